// Fuzz entry point for the thumbnailer's reading and drawing: any bytes must be refused,
// or read and drawn into a small thumbnail, without a crash, a hang or unbounded memory.
// Built as a libFuzzer target with clang, and run over the seed corpus by a CTest with
// every build.
#include "preview/plugin/PLDocument_QL.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_thumbnail";
    static char* argv[] = { name, nullptr };
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PLDocument_QL document;
    if (document.readFromData(bytes, QString()) != 0)
        return 0;
    // Drawn as a 64-pixel thumbnail, the way the host fits the drawing area.
    const platform::Size area = document.fDrawArea();
    const double scale = 64.0 / std::max(area.width, area.height);
    QImage image(
        std::max(1, int(area.width * scale)), std::max(1, int(area.height * scale)), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.scale(scale, scale);
    document.drawDocumentInContext(painter);
    return 0;
}
