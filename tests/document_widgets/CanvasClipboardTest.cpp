// The canvas's Edit commands, drag and drop and export: copy and paste between
// documents, the lone text, damaged own-type data, duplicate, cut, a drop from the same
// canvas refused and from another taken, and export with its failures reported.
#include "CanvasEventSupport.h"
#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "document/clipboard/PLExportAlerts.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/editing/PLToolKind.h"
#include "document/export/PLObjectExporter.h"
#include "document/panels/PLPanelNotifications.h"
#include "document/widgets/PLCanvasActions.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Strings.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <poppler-qt6.h>

namespace {

using canvastest::figure;
using platform::Point;
using platform::Rect;
namespace ev = canvasevents;

std::shared_ptr<PLTextObject> text(qint64 id, const QString& string, const Rect& frame, qint64 mother = -1,
    qint64 option = 0, bool editable = true)
{
    return std::make_shared<PLTextObject>(PLSign::kText, id, mother, option, 0, std::nullopt, frame, string,
        platform::Font("Helvetica", 12), platform::Color::blackColor(), editable, true);
}

// Two documents, each with its canvas, as two windows of the program.
class CanvasClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (PLGraphView* view : { &viewA_, &viewB_ })
            view->setViewFrameSize({ 600, 500 });
        QApplication::clipboard()->clear();
    }
    void TearDown() override { PLGraphView::setDragStarter(nullptr); }
    static void select(const PLObjectArray& objects)
    {
        for (const auto& o : objects)
            o->setFSelectState(PLSelectState::kSelected);
    }
    static std::vector<PLObjectRef> selectedOf(const PloriaDoc& doc)
    {
        std::vector<PLObjectRef> selected;
        for (const auto& o : doc.fObjectArray()) {
            if (o->fSelectState() == PLSelectState::kSelected)
                selected.push_back(o);
        }
        return selected;
    }
    static QSet<QString> clipboardFormats()
    {
        const QStringList formats = QApplication::clipboard()->mimeData()->formats();
        return QSet<QString>(formats.begin(), formats.end());
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    platform::ScopedScriptedFileDialogs dialogs_;
    PloriaDoc docA_;
    PloriaDoc docB_;
    PLGraphView viewA_ { docA_ };
    PLGraphView viewB_ { docB_ };
};

TEST_F(CanvasClipboardTest, GraphWithChildrenPastesIntoAnotherDocumentWithNewIdentifiers)
{
    auto g = canvastest::graph(0, Rect(40, 40, 300, 200), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    auto label = text(1, "Y", Rect(120, 80, 10, 10), 0, PLOptionCode::kCurveLabel, false);
    auto title = text(2, "Title", Rect(150, 42, 10, 10), 0, PLOptionCode::kTitle, false);
    auto free = figure(3, Rect(400, 400, 30, 30));
    docA_.setFObjectArray({ g, label, title, free });
    select({ g, label, title });
    viewA_.copy();
    EXPECT_EQ(clipboardFormats(),
        (QSet<QString> { PLObjectsPasteboardType, "application/pdf", "image/tiff", "image/png" }));

    auto b0 = figure(0, Rect(10, 10, 20, 20));
    auto b1 = figure(1, Rect(50, 10, 20, 20));
    docB_.setFObjectArray({ b0, b1 });
    b1->setFSelectState(PLSelectState::kSelected);
    viewB_.editor().setFKindOfTool(PLToolKind::kOval);
    viewB_.paste();
    const PLObjectArray& b = docB_.fObjectArray();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b1->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(b[2]->fObjectId(), 2);
    EXPECT_EQ(b[3]->fObjectId(), 3);
    EXPECT_EQ(b[4]->fObjectId(), 4);
    EXPECT_EQ(b[3]->fMotherObjectId(), 2);
    EXPECT_EQ(b[4]->fMotherObjectId(), 2);
    EXPECT_EQ(b[3]->fOptionCode(), PLOptionCode::kCurveLabel);
    EXPECT_EQ(b[4]->fOptionCode(), PLOptionCode::kTitle);
    EXPECT_EQ(selectedOf(docB_), (std::vector<PLObjectRef> { b[2], b[3], b[4] }));
    EXPECT_EQ(viewB_.editor().fKindOfTool(), PLToolKind::kSelect);
    // Centred on the visible part: a canvas outside any scroller shows its whole bounds.
    const Point centre = PLObjectRects::pointForSpecifiedObjects({ b[2], b[3], b[4] }, true);
    EXPECT_NEAR(centre.x, 300, 1e-9);
    EXPECT_NEAR(centre.y, 250, 1e-9);
    // The source stays as it was.
    EXPECT_EQ(g->fObjectId(), 0);
    EXPECT_EQ(label->fMotherObjectId(), 0);

    docB_.undoManager().undo();
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(b[i]->fSelectState(), PLSelectState::kHidden) << i;
    EXPECT_EQ(viewB_.editor().fKindOfTool(), PLToolKind::kOval);
    EXPECT_EQ(b1->fSelectState(), PLSelectState::kSelected);
}

TEST_F(CanvasClipboardTest, LoneTextCopiesAsTextAndPlainTextPastesAsAnEditableText)
{
    auto t = text(0, "Hello", Rect(20, 20, 10, 10));
    docA_.setFObjectArray({ t });
    select({ t });
    viewA_.copy();
    EXPECT_EQ(clipboardFormats(), (QSet<QString> { PLObjectsPasteboardType, "text/plain" }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Hello"));

    QApplication::clipboard()->setText(QStringLiteral("From elsewhere"));
    viewB_.editor().setFCurrentFont(platform::Font("Times-Roman", 14));
    viewB_.paste();
    ASSERT_EQ(docB_.fObjectArray().size(), 1u);
    auto* pasted = dynamic_cast<PLTextObject*>(docB_.fObjectArray().front().get());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->fTextStorage().string(), QStringLiteral("From elsewhere"));
    EXPECT_TRUE(pasted->fIsEditable());
    EXPECT_EQ(pasted->currentFont(), platform::Font("Times-Roman", 14));
    EXPECT_EQ(pasted->fObjectRect(), pasted->resetObjectRect()) << "sized to its text";
    EXPECT_NEAR(pasted->fObjectRect().midX(), 300, 1e-9);
    EXPECT_NEAR(pasted->fObjectRect().midY(), 250, 1e-9);
}

TEST_F(CanvasClipboardTest, WithoutTiffACopyCarriesPngAndSaysSoOnce)
{
    PLObjectExporter::setTiffWritingSuppressed(true);
    PLExportAlerts::resetTiffOutputAlert();
    auto a = figure(0, Rect(10, 10, 20, 20));
    auto b = figure(1, Rect(50, 10, 20, 20));
    docA_.setFObjectArray({ a, b });
    select({ a, b });
    viewA_.copy();
    viewA_.copy();
    PLObjectExporter::setTiffWritingSuppressed(false);
    EXPECT_EQ(
        clipboardFormats(), (QSet<QString> { PLObjectsPasteboardType, "application/pdf", "image/png" }));
    EXPECT_FALSE(QImage::fromData(QApplication::clipboard()->mimeData()->data("image/png")).isNull());
    ASSERT_EQ(alerts_->shown().size(), 1u) << "told once, not at every copy";
    EXPECT_EQ(alerts_->shown().front().title,
        platform::localizedString("alertOnTiffOutput_01", "PLErrorLocalizable"));
    PLExportAlerts::resetTiffOutputAlert();
}

TEST_F(CanvasClipboardTest, DamagedOwnTypeDataAddsNothing)
{
    auto f = figure(0, Rect(10, 10, 20, 20));
    f->setFSelectState(PLSelectState::kSelected);
    docB_.setFObjectArray({ f });
    auto* data = new QMimeData;
    data->setData(PLObjectsPasteboardType, QByteArray("\xd9\xd9\xf7 damaged", 11));
    // The damaged own type is preferred and refused; the text beside it is not used.
    data->setText(QStringLiteral("not taken"));
    QApplication::clipboard()->setMimeData(data);
    viewB_.paste();
    EXPECT_EQ(docB_.fObjectArray().size(), 1u);
    EXPECT_EQ(f->fSelectState(), PLSelectState::kNotSelected)
        << "a paste deselects even when it adds nothing";
    EXPECT_FALSE(viewB_.editor().readObjectsFromPasteboard(data, Point(100, 100), true));
}

TEST_F(CanvasClipboardTest, PastedFramesFarBeyondThePageAreBoundedBeforeTheRepaint)
{
    // A graph whose frame is -1e300 points wide: its repaint area once overflowed the
    // integer rectangle it became.
    QFile file(testsupport::fixturePath(QStringLiteral("clipboard/paste-graph-width-minus-1e300.cbor")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto* data = new QMimeData;
    data->setData(PLObjectsPasteboardType, file.readAll());
    QApplication::clipboard()->setMimeData(data);
    viewB_.show();
    viewB_.paste();
    viewB_.grab();
    ASSERT_FALSE(docB_.fObjectArray().empty());
    for (const PLObjectRef& o : docB_.fObjectArray()) {
        for (const Rect& r : { o->fObjectRect(), o->dispObjectRect(), o->drawingBounds() }) {
            for (double v : { r.x(), r.y(), r.width(), r.height() })
                EXPECT_LE(std::fabs(v), 2.0e6) << "kind " << o->fSign();
        }
    }
}

TEST_F(CanvasClipboardTest, ABulkChangeIsAnnouncedToThePanelsOnce)
{
    // Each announcement makes the panels read the whole canvas: one per pasted object made
    // a large paste quadratic.
    int announcements = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(&announcements, PLGraphViewObjectAttributesNotification, &viewB_.editor(),
        [&announcements](const platform::Notification&) { ++announcements; });
    PLObjectArray copied;
    for (int i = 0; i < 40; ++i)
        copied.push_back(figure(i, Rect(10 + 12 * (i % 10), 10 + 12 * (i / 10), 10, 10)));
    select(copied);
    docA_.setFObjectArray(copied);
    viewA_.copy();
    auto old = figure(0, Rect(300, 300, 20, 20));
    old->setFSelectState(PLSelectState::kSelected);
    docB_.setFObjectArray({ old });
    QAction undoAction;

    struct Case {
        const char* name;
        std::function<void()> act;
        std::size_t objects;
    };
    const Case cases[] = {
        { "paste", [&] { viewB_.paste(); }, 41 },
        { "duplicate", [&] { viewB_.editor().duplicate(); }, 81 },
        { "select all", [&] { viewB_.editor().selectAll(); }, 81 },
        { "delete", [&] { viewB_.editor().deleteSelectedObjects(); }, 81 },
        { "undo", [&] { viewB_.performAction(PLCanvasAction::kUndo, undoAction); }, 81 },
    };
    for (const Case& c : cases) {
        announcements = 0;
        c.act();
        docB_.undoManager().endEventGroup();
        EXPECT_EQ(announcements, 1) << c.name;
        EXPECT_EQ(docB_.fObjectArray().size(), c.objects) << c.name;
    }
    EXPECT_EQ(selectedOf(docB_).size(), 81u) << "the undo showed what the deletion hid";
    center.removeObserver(&announcements);
}

TEST_F(CanvasClipboardTest, DuplicateCutAndSelectAll)
{
    auto a = figure(0, Rect(10, 10, 20, 20));
    auto hidden = figure(2, Rect(50, 50, 20, 20));
    auto c = figure(3, Rect(100, 100, 20, 20));
    hidden->setFSelectState(PLSelectState::kHidden);
    docA_.setFObjectArray({ a, hidden, c });
    select({ a, c });
    viewA_.editor().duplicate();
    const PLObjectArray& objects = docA_.fObjectArray();
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[3]->fObjectId(), 1) << "the smallest free identifiers";
    EXPECT_EQ(objects[4]->fObjectId(), 4);
    EXPECT_EQ(objects[3]->fObjectRect(), Rect(25, 25, 20, 20));
    EXPECT_EQ(objects[4]->fObjectRect(), Rect(115, 115, 20, 20));
    EXPECT_EQ(selectedOf(docA_), (std::vector<PLObjectRef> { objects[3], objects[4] }));
    EXPECT_EQ(a->fObjectRect(), Rect(10, 10, 20, 20));

    docA_.undoManager().endEventGroup();
    viewA_.cut();
    EXPECT_EQ(objects[3]->fSelectState(), PLSelectState::kHidden);
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(PLObjectsPasteboardType));
    docA_.undoManager().endEventGroup();
    docA_.undoManager().undo();
    EXPECT_EQ(objects[3]->fSelectState(), PLSelectState::kSelected);

    viewA_.editor().selectAll();
    EXPECT_EQ(selectedOf(docA_).size(), 4u);
    EXPECT_EQ(hidden->fSelectState(), PLSelectState::kHidden) << "hidden objects stay hidden";
}

TEST_F(CanvasClipboardTest, DropFromTheSameCanvasIsRefusedAndAnotherCanvasCopies)
{
    auto a = figure(0, Rect(100, 100, 80, 60));
    a->setFSelectState(PLSelectState::kSelected);
    docA_.setFObjectArray({ a });
    std::unique_ptr<QMimeData> dragged;
    PLGraphView::setDragStarter([&](PLGraphView&, std::unique_ptr<QMimeData> data, const QPixmap&,
                                    const QPoint&) { dragged = std::move(data); });
    ev::press(viewA_, { 120, 120 });
    ev::drag(viewA_, { 200, 150 });
    ev::drag(viewA_, { 650, 150 });
    ASSERT_TRUE(dragged);

    QDragEnterEvent enterOwn(QPoint(300, 300), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    enterOwn.setAccepted(false);
    QApplication::sendEvent(&viewA_, &enterOwn);
    EXPECT_FALSE(enterOwn.isAccepted()) << "a canvas never takes its own drag";
    EXPECT_FALSE(viewA_.fHighlighted());
    QDropEvent dropOwn(QPointF(300, 300), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    dropOwn.setAccepted(false);
    QApplication::sendEvent(&viewA_, &dropOwn);
    EXPECT_FALSE(dropOwn.isAccepted());
    EXPECT_EQ(docA_.fObjectArray().size(), 1u);

    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&viewB_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(viewB_.fHighlighted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(&viewB_, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(viewB_.fHighlighted());
    ASSERT_EQ(docB_.fObjectArray().size(), 1u);
    const Rect copied = docB_.fObjectArray().front()->fObjectRect();
    EXPECT_EQ(copied, Rect(260, 270, 80, 60)) << "centred on the drop point";
    EXPECT_EQ(a->fObjectRect(), Rect(100, 100, 80, 60)) << "the source stays where it was";
}

TEST_F(CanvasClipboardTest, ExportWritesTheFileOrSaysWhyNot)
{
    docA_.setFObjectArray({ figure(0, Rect(100, 100, 200, 100)), figure(1, Rect(250, 150, 50, 100)) });
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath("out.pdf");
    dialogs_->answerNext({ pdfPath });
    viewA_.exportAs(false);
    ASSERT_EQ(dialogs_->shown().size(), 1u);
    EXPECT_EQ(dialogs_->shown().back().fileName,
        platform::localizedString("default_file_name_export", "PLLocalizable2") + QStringLiteral(".pdf"));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf.readAll());
    ASSERT_TRUE(doc);
    // The union is 200 x 150; the margin of 15 adds 30 each way.
    EXPECT_EQ(doc->page(0)->pageSizeF(), QSizeF(230, 180));

    const QString epsPath = folder.filePath("out");
    dialogs_->answerNext({ epsPath });
    viewA_.exportAs(true);
    QFile eps(epsPath + ".eps");
    ASSERT_TRUE(eps.open(QIODevice::ReadOnly)) << "the extension is added";
    const QString head = QString::fromLatin1(eps.read(2048));
    EXPECT_TRUE(head.contains(QRegularExpression("%%BoundingBox: 0 0 230 180\\b")))
        << head.left(300).toStdString();
    EXPECT_TRUE(alerts_->shown().empty());

    // Cancelling writes nothing and says nothing; a failed write is reported.
    dialogs_->answerNext({ QString() });
    viewA_.exportAs(false);
    EXPECT_TRUE(alerts_->shown().empty());
    dialogs_->answerNext({ folder.filePath("missing-folder/out.pdf") });
    viewA_.exportAs(false);
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(
        alerts_->shown().front().title, platform::localizedString("errOnExport_01", "PLErrorLocalizable"));
    EXPECT_TRUE(alerts_->shown().front().text.contains("missing-folder"));
}

} // namespace
