// Rectangles with margins, and the exported and copied PDF, EPS and TIFF checked by
// decoding them: page boxes, backgrounds and text.
#include "CanvasObjectsFixture.h"
#include "TestSupport.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/export/PLObjectExporter.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"

#include <QFile>
#include <QRegularExpression>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

using namespace canvasfixture;
using platform::Rect;

namespace {

// Two figures whose union is (100, 100, 200, 150), a hidden one far away, and a selected
// text inside the union.
PLObjectArray sampleObjects()
{
    PLObjectArray objects { figure(0, Rect(100, 100, 80, 40)), figure(1, Rect(220, 200, 80, 50)),
        figure(2, Rect(500, 500, 50, 50)), text(3, "Selected", Rect(120, 160, 60, 14)) };
    objects[2]->setFSelectState(PLSelectState::kHidden);
    objects[3]->setFSelectState(PLSelectState::kSelected);
    return objects;
}

QImage renderPdf(const QByteArray& pdf, QSizeF& pageSize)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->numPages() != 1) {
        ADD_FAILURE() << "unreadable PDF";
        return {};
    }
    // Splash paints opaque pixels; the QPainter backend keeps a transparent page.
    doc->setRenderBackend(Poppler::Document::QPainterBackend);
    doc->setPaperColor(Qt::transparent);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    pageSize = page->pageSizeF();
    return page->renderToImage(72, 72);
}

void save(const QByteArray& data, const QString& name)
{
    QFile file(testsupport::outputPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

TEST(ObjectRects, MarginsAndSelection)
{
    PLScopedPrefs prefs;
    const PLObjectArray objects = sampleObjects();
    EXPECT_EQ(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true), Rect(85, 85, 230, 180));
    EXPECT_EQ(PLObjectRects::rectForAllObjectsIncludeMargin(objects, false), Rect(98, 98, 204, 154));
    EXPECT_EQ(PLObjectRects::rectForSelectedObjectsWithMargin(objects, false), Rect(120, 160, 60, 14));
    EXPECT_EQ(PLObjectRects::rectForSelectedObjectsWithMargin(objects, true), Rect(105, 145, 90, 44));
    EXPECT_EQ(PLObjectRects::sizeFromOneOfTheTwoRoutine(objects), platform::Size(90, 44));
    objects[3]->setFSelectState(PLSelectState::kNotSelected);
    EXPECT_EQ(PLObjectRects::sizeFromOneOfTheTwoRoutine(objects), platform::Size(230, 180));
    prefs.model().setPrefsInt(-40, PLExportedObjectsMargin);
    EXPECT_EQ(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true), Rect(100, 100, 200, 150));
    for (const auto& o : objects)
        o->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true), Rect());
}

TEST(ObjectRects, AnchorOfAGroupCountsFlatLines)
{
    const PLObjectArray flat { line(0, { 50, 80 }, { 150, 80 }) };
    EXPECT_EQ(PLObjectRects::pointForSpecifiedObjects(flat, true), platform::Point(100, 80));
    EXPECT_EQ(PLObjectRects::pointForSpecifiedObjects(flat, false), platform::Point(50, 79));
    const PLObjectArray two { figure(0, Rect(0, 0, 10, 10)), figure(1, Rect(30, 50, 10, 10)) };
    EXPECT_EQ(PLObjectRects::pointForSpecifiedObjects(two, true), platform::Point(20, 30));
}

TEST(ObjectExport, ExportedPdfIsWhiteAndMarginLargerClipboardPdfTransparent)
{
    PLScopedPrefs prefs;
    const PLObjectArray objects = sampleObjects();
    const Rect r = PLObjectRects::rectForAllObjectsIncludeMargin(objects, true);
    const QByteArray exported = PLObjectExporter::pdfData(objects, r, PLObjectExporter::Background::White);
    const QByteArray copied = PLObjectExporter::pdfData(objects, r, PLObjectExporter::Background::None);
    save(exported, "export_objects.pdf");
    QSizeF size;
    const QImage white = renderPdf(exported, size);
    // The union is 200 x 150; the default margin adds 15 on every side.
    EXPECT_NEAR(size.width(), 230, 1e-6);
    EXPECT_NEAR(size.height(), 180, 1e-6);
    ASSERT_FALSE(white.isNull());
    EXPECT_EQ(white.pixelColor(0, 0), QColor(Qt::white));
    const QImage clear = renderPdf(copied, size);
    ASSERT_FALSE(clear.isNull());
    EXPECT_EQ(clear.pixelColor(0, 0).alpha(), 0);
    // The figure's outline is drawn where it lies: its left edge 15 points in.
    EXPECT_GT(clear.pixelColor(15, 30).alpha(), 0);
}

TEST(ObjectExport, ExportOfAGraphCarriesItsTextAndTheBoxInTheEps)
{
    PLScopedPrefs prefs;
    const PLObjectArray objects { graph(0, Rect(40, 30, 300, 200)) };
    const Rect r = PLObjectExporter::pageRect(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true));
    const QByteArray pdf = PLObjectExporter::pdfData(objects, r, PLObjectExporter::Background::White);
    save(pdf, "export_graph.pdf");
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    QStringList words;
    for (const auto& box : doc->page(0)->textList())
        words << box->text();
    EXPECT_TRUE(words.contains(QStringLiteral("6"))) << words.join(u' ').toStdString();

    const QByteArray eps = PLObjectExporter::epsData(objects, r);
    save(eps, "export_graph.eps");
    ASSERT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    const QRegularExpression box(QStringLiteral("%%BoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(eps.left(4096)));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).toDouble(), 0);
    EXPECT_EQ(m.captured(2).toDouble(), 0);
    EXPECT_EQ(m.captured(3).toDouble(), r.width());
    EXPECT_EQ(m.captured(4).toDouble(), r.height());
}

TEST(ObjectExport, TiffOfTheSelectionHasAWhiteCorner)
{
    PLScopedPrefs prefs;
    ASSERT_TRUE(PLObjectExporter::canWriteTiff()) << "the TIFF image plug-in is not installed";
    const PLObjectArray objects = sampleObjects();
    const Rect r = PLObjectRects::rectForSelectedObjectsWithMargin(objects, true);
    const QByteArray tiff = PLObjectExporter::tiffData(objects, r);
    const QImage image = QImage::fromData(tiff, "TIFF");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(90, 44));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(89, 43), QColor(Qt::white));
}
