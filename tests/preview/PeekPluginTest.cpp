// The plug-in as a loaded module: its factory, interface query and reference counts, the
// entry points it exports, the libraries it was linked from, and the installed layout in
// which the thumbnailer finds it.
#include "PeekDocuments.h"
#include "preview/PloriaPeekInterface.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

PLPeekInterfaceTable* tableOf(void* instance)
{
    return *static_cast<PLPeekInterfaceTable**>(instance);
}

struct Plugin {
    Plugin()
        : library(QStringLiteral(PLORIA_PEEK_PLUGIN))
    {
        // The module's registrations with Qt must outlive the test process's use of it.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
        factory = reinterpret_cast<PLPeekFactoryFunction>(library.resolve(kPLPeekFactoryName));
        count = reinterpret_cast<PLPeekInstanceCountFunction>(library.resolve(kPLPeekInstanceCountName));
    }
    QLibrary library;
    PLPeekFactoryFunction factory = nullptr;
    PLPeekInstanceCountFunction count = nullptr;
};

TEST(PeekPluginTest, FactoryQueryAndReferenceCounts)
{
    Plugin plugin;
    ASSERT_TRUE(plugin.factory);
    ASSERT_TRUE(plugin.count);
    EXPECT_EQ(plugin.factory(nullptr, &kQLGeneratorCallbacksInterfaceID), nullptr);
    EXPECT_EQ(plugin.factory(nullptr, nullptr), nullptr);
    EXPECT_EQ(plugin.count(&kPloriaPeekFactoryID), 0u);

    void* instance = plugin.factory(nullptr, &kQLGeneratorTypeID);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(plugin.count(&kPloriaPeekFactoryID), 1u);
    PLPeekInterfaceTable* table = tableOf(instance);
    EXPECT_EQ(table->reserved, nullptr);
    EXPECT_EQ(table->GenerateThumbnailForURL, nullptr);

    // Any other interface: no pointer and the no-interface answer.
    void* out = &out;
    EXPECT_EQ(table->QueryInterface(instance, kQLGeneratorTypeID, &out), std::int32_t(0x80000004u));
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(table->QueryInterface(instance, kQLGeneratorCallbacksInterfaceID, &out), 0);
    EXPECT_EQ(out, instance);
    EXPECT_NE(table->GenerateThumbnailForURL, nullptr);
    EXPECT_NE(table->CancelThumbnailGeneration, nullptr);
    EXPECT_NE(table->GeneratePreviewForURL, nullptr);
    EXPECT_NE(table->CancelPreviewGeneration, nullptr);
    // The query added a reference.
    EXPECT_EQ(table->AddRef(instance), 3u);
    EXPECT_EQ(table->Release(instance), 2u);
    EXPECT_EQ(table->Release(instance), 1u);
    EXPECT_EQ(plugin.count(&kPloriaPeekFactoryID), 1u);
    EXPECT_EQ(table->Release(instance), 0u);
    EXPECT_EQ(plugin.count(&kPloriaPeekFactoryID), 0u);
}

TEST(PeekPluginTest, RequestWithoutContextDrawsNothingAndSaysSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.plox"));
    ASSERT_TRUE(peekdocs::writeFile(file, peekdocs::archiveOf({}, 11)));
    Plugin plugin;
    void* instance = plugin.factory(nullptr, &kQLGeneratorTypeID);
    ASSERT_NE(instance, nullptr);
    void* generator = nullptr;
    ASSERT_EQ(tableOf(instance)->QueryInterface(instance, kQLGeneratorCallbacksInterfaceID, &generator), 0);
    PLPeekInterfaceTable* table = tableOf(generator);

    struct Asked {
        int contexts = 0;
        int flushes = 0;
        double width = 0;
        double height = 0;
    } asked;
    PLPeekRequest request { &asked,
        [](PLPeekRequest* r, double w, double h) -> QPainter* {
            auto* a = static_cast<Asked*>(r->host);
            ++a->contexts;
            a->width = w;
            a->height = h;
            return nullptr;
        },
        [](PLPeekRequest* r, QPainter*) { ++static_cast<Asked*>(r->host)->flushes; } };
    const QByteArray path = file.toUtf8();
    EXPECT_EQ(
        table->GenerateThumbnailForURL(generator, &request, path.constData(), "", nullptr, { 256, 256 }),
        kPLPeekNoContextErr);
    // The context asked for is the drawing area; the host fits it.
    EXPECT_EQ(asked.contexts, 1);
    EXPECT_EQ(asked.width, peekdocs::kPage.width);
    EXPECT_EQ(asked.height, peekdocs::kPage.height);
    EXPECT_EQ(asked.flushes, 0);
    const QByteArray url = QUrl::fromLocalFile(file).toEncoded();
    EXPECT_EQ(
        table->GeneratePreviewForURL(generator, &request, url.constData(), "", nullptr), kPLPeekNoContextErr);
    EXPECT_EQ(asked.contexts, 2);

    const QByteArray missing = dir.filePath(QStringLiteral("none.plox")).toUtf8();
    EXPECT_EQ(
        table->GenerateThumbnailForURL(generator, &request, missing.constData(), "", nullptr, { 256, 256 }),
        kPLPeekReadErr);
    EXPECT_EQ(asked.contexts, 2);
    EXPECT_EQ(table->Release(generator), 1u);
    EXPECT_EQ(table->Release(generator), 0u);
}

// The module holds the graph model's drawing and decoding, never the document, the
// sources or the preferences, and exports only the plug-in's own entry points.
TEST(PeekPluginTest, LinksOnlyDecodingAndDrawing)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), { QStringLiteral("-C"), QStringLiteral(PLORIA_PEEK_PLUGIN) });
    ASSERT_TRUE(nm.waitForFinished(60000));
    const QString symbols = QString::fromLocal8Bit(nm.readAllStandardOutput());
    ASSERT_TRUE(symbols.contains(QLatin1String("PLGraphObject::drawObjectInRect")));
    for (const char* foreign :
        { "PloriaDoc::", "PLDataSource::", "PLExpSource::", "PLPrefModel::", "EVCalcEngine::" })
        EXPECT_FALSE(symbols.contains(QLatin1String(foreign))) << foreign;

    nm.start(QStringLiteral("nm"),
        { QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(PLORIA_PEEK_PLUGIN) });
    ASSERT_TRUE(nm.waitForFinished(60000));
    QStringList exported;
    for (const QString& line :
        QString::fromLocal8Bit(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts.at(1) == QLatin1String("T"))
            exported << parts.at(2);
    }
    exported.sort();
    EXPECT_EQ(exported,
        (QStringList { QStringLiteral("QuickLookGeneratorPluginFactory"),
            QStringLiteral("QuickLookGeneratorPluginInstanceCount") }));
}

TEST(PeekPluginTest, InstallsIntoAPrefixWhereTheThumbnailerFindsItsPlugin)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(PLORIA_CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(PLORIA_BUILD_DIR), QStringLiteral("--prefix"),
            prefix.path() });
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QDir root(prefix.path());
    const QString thumbnailer = root.filePath(QStringLiteral("bin/ploria-thumbnailer"));
    EXPECT_TRUE(QFileInfo(thumbnailer).isExecutable());
    QStringList plugins;
    QDirIterator it(
        prefix.path(), { QStringLiteral("PloriaPeek.so") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        plugins << root.relativeFilePath(it.next());
    ASSERT_EQ(plugins.size(), 1);
    EXPECT_TRUE(plugins.first().startsWith(QLatin1String("lib"))) << plugins.first().toStdString();
    EXPECT_TRUE(plugins.first().endsWith(QLatin1String("/ploria/PloriaPeek.so")));

    // The PDF reader, which the plug-in's drawing of PDF pictures loads, beside it.
    EXPECT_TRUE(QFileInfo::exists(
        root.filePath(QFileInfo(plugins.first()).path() + QStringLiteral("/PloriaPdf.so"))));

    QFile entry(root.filePath(QStringLiteral("share/thumbnailers/ploria.thumbnailer")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(entryText.startsWith(QLatin1String("[Thumbnailer Entry]\n")));
    EXPECT_TRUE(entryText.contains(QLatin1String("\nExec=ploria-thumbnailer -s %s %i %o\n")));
    EXPECT_TRUE(entryText.contains(QLatin1String("\nMimeType=application/x-ploria;\n")));

    QFile mime(root.filePath(QStringLiteral("share/mime/packages/ploria.xml")));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QString mimeText = QString::fromUtf8(mime.readAll());
    EXPECT_TRUE(mimeText.contains(QLatin1String("type=\"application/x-ploria\"")));
    EXPECT_TRUE(mimeText.contains(QLatin1String("pattern=\"*.plox\"")));

    // Run from its installed place, away from the build folder.
    const QString document = root.filePath(QStringLiteral("doc.plox"));
    ASSERT_TRUE(peekdocs::writeFile(document,
        peekdocs::archiveOf({ peekdocs::filledRect(1, platform::Rect(0, 0, 300, 200), Qt::blue) }, 11)));
    QProcess run;
    run.start(thumbnailer,
        { QStringLiteral("-s"), QStringLiteral("64"), document, root.filePath(QStringLiteral("t.png")) });
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(root.filePath(QStringLiteral("t.png"))).size(), QSize(64, 43));
}

} // namespace
