// The image-format plug-ins out of sight: Qt's own formats still read and nothing of the
// plug-ins is loaded while they are hidden; restored, they are there again, also for the
// plug-in searches made while they were hidden; reading a picture restores them itself.
#include "platform/drawing/Image.h"
#include "platform/drawing/ImagePlugins.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

bool tiffPluginMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("imageformats/libqtiff");
}

// Answers the exit code of the child: 0 when every step held, else the failed step.
int hideReadRestore()
{
    platform::ImagePlugins::hide();
    if (!platform::ImagePlugins::hidden())
        return 1;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The style's own pictures are PNG, which Qt reads by itself.
    const QImage png = QImage::fromData(encoded(picture, "png"), "png");
    if (png.size() != picture.size() || png.pixel(3, 3) != picture.pixel(3, 3))
        return 2;
    if (QImageWriter::supportedImageFormats().contains("tiff") || tiffPluginMapped())
        return 3;
    platform::ImagePlugins::restore();
    if (platform::ImagePlugins::hidden() || !QImageWriter::supportedImageFormats().contains("tiff"))
        return 4;
    const QByteArray tiff = encoded(picture, "tiff");
    if (tiff.isEmpty())
        return 5;
    platform::ImagePlugins::hide();
    const platform::Image read = platform::Image::fromData(tiff);
    if (platform::ImagePlugins::hidden() || !read.isValid())
        return 6;
    return 0;
}

} // namespace

TEST(ImagePlugins, HiddenUntilRestoredAndReadingRestoresThem)
{
    const QString tiffPlugin
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqtiff.so");
    if (!QFile::exists(tiffPlugin))
        GTEST_SKIP() << "no TIFF plug-in on this machine";
    // A process of its own, started afresh, in which no image has been read: in this one
    // other tests have made Qt's plug-in searches already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(hideReadRestore()), testing::ExitedWithCode(0), "");
}
