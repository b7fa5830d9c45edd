// The tool palette and the attributes panel with two real document windows: changes reach
// only the main window's canvas and its selected objects that take them, as one undo step
// whose undo reports the old value to the panel; the reports per object kind; tools; the
// default font and the font panel.
#include "CanvasTestSupport.h"
#include "PanelsTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "document/PLCanvasSettings.h"
#include "document/panels/PLPanelNotifications.h"
#include "document/widgets/panels/PLAttributesController.h"
#include "document/widgets/panels/PLColorWell.h"
#include "document/widgets/panels/PLFontPanel.h"
#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLToolPaletteController.h"

#include "document/widgets/PLDocumentWindow.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRegendObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/document/DocumentController.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/MainWindowTracker.h"
#include "shared/PLPrefModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>
#include <memory>
#include <set>

namespace {

using Keys = std::set<QString>;

Keys keysOf(const QVariantMap& map)
{
    Keys keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.insert(it.key());
    return keys;
}

// The reports canvases post, in order.
struct ReportRecorder {
    ReportRecorder()
    {
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const QString& name :
            { PLGraphViewObjectAttributesNotification, PLGraphViewChangedAttributesNotification,
                PLToolPaletteToolDidChangeNotification, PLGraphToolChangedToolPaletteNotification })
            center.addObserver(
                this, name, nullptr, [this](const platform::Notification& n) { posted.push_back(n); });
    }
    ~ReportRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<platform::Notification> named(const QString& name) const
    {
        std::vector<platform::Notification> found;
        for (const auto& n : posted)
            if (n.name == name)
                found.push_back(n);
        return found;
    }
    std::vector<platform::Notification> posted;
};

class PanelsPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller_.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
        controller_.setWindowFactory(PLDocumentWindow::makeWindowController);
        for (PloriaDoc*& doc : { std::ref(a_), std::ref(b_) }) {
            doc = dynamic_cast<PloriaDoc*>(controller_.openUntitledDocument());
            ASSERT_NE(doc, nullptr);
            PLDocumentWindow::windowOf(doc->graphView())->show();
        }
        main(*a_);
    }
    void TearDown() override
    {
        for (platform::Document* d : controller_.documents()) {
            d->updateChangeCount(platform::ChangeKind::Cleared);
            controller_.closeDocument(*d);
        }
        controller_.releaseClosedDocuments();
    }
    static PLGraphView& canvasOf(PloriaDoc& doc)
    {
        return PLDocumentWindow::windowOf(doc.graphView())->graphView();
    }
    static void main(PloriaDoc& doc)
    {
        platform::MainWindowTracker::shared().setMainWindow(PLDocumentWindow::windowOf(doc.graphView()));
    }
    // Ends the event's undo step, as returning to the event loop does.
    static void endEvent(PloriaDoc& doc) { doc.undoManager().endEventGroup(); }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    platform::DocumentController& controller_ = platform::DocumentController::sharedDocumentController();
    PloriaDoc* a_ = nullptr;
    PloriaDoc* b_ = nullptr;
};

std::shared_ptr<PLLineObject> line(qint64 id)
{
    return std::make_shared<PLLineObject>(PLSign::kLine, id, -1, 0, 0, std::nullopt,
        platform::Rect(20, 20, 80, 40), platform::Point(20, 20), 1.0, 1, 0, platform::Color::blackColor(), 0);
}

std::shared_ptr<PLRegendObject> legend(qint64 id)
{
    return std::make_shared<PLRegendObject>(PLSign::kRegend, id, -1, PLOptionCode::kRegend, 0,
        platform::Color::whiteColor(), platform::Rect(150, 60, 48, 14), 1, 1, 3, 3, 1);
}

} // namespace

TEST_F(PanelsPalette, AColourReachesOnlyTheMainCanvasAndItsObjectsThatTakeIt)
{
    PLAttributesController panel;
    const auto theLine = line(1);
    const auto theLegend = legend(2);
    const auto otherLine = line(1);
    a_->setFObjectArray({ theLine, theLegend });
    b_->setFObjectArray({ otherLine });
    for (const auto& o : { std::static_pointer_cast<PLObject>(theLine),
             std::static_pointer_cast<PLObject>(theLegend), std::static_pointer_cast<PLObject>(otherLine) })
        o->setFSelectState(PLSelectState::kSelected);
    const platform::Color red = platform::Color::calibratedRGB(1, 0, 0);
    const auto legendBefore = platform::KeyedArchiver::archivedDataWithRootObject(theLegend);
    a_->undoManager().removeAllActions();

    ReportRecorder reports;
    panel.graphViewColorWell()->takeColor(red);
    endEvent(*a_);
    EXPECT_EQ(theLine->currentForeColor(), red);
    EXPECT_EQ(platform::KeyedArchiver::archivedDataWithRootObject(theLegend), legendBefore);
    EXPECT_EQ(canvasOf(*a_).editor().fCurrentColor(), red);
    EXPECT_EQ(canvasOf(*b_).editor().fCurrentColor(), platform::Color::blackColor());
    EXPECT_EQ(otherLine->currentForeColor(), platform::Color::blackColor());
    EXPECT_EQ(a_->undoManager().undoStepCount(), 1);
    EXPECT_TRUE(a_->isDocumentEdited());
    EXPECT_FALSE(b_->isDocumentEdited());

    // One undo: the line, then the canvas colour, and last the report of the old colour.
    a_->undoManager().undo();
    EXPECT_EQ(theLine->currentForeColor(), platform::Color::blackColor());
    EXPECT_EQ(canvasOf(*a_).editor().fCurrentColor(), platform::Color::blackColor());
    const auto oneValue = reports.named(PLGraphViewChangedAttributesNotification);
    ASSERT_EQ(oneValue.size(), 1u);
    EXPECT_EQ(keysOf(oneValue[0].userInfo), Keys { PLPanelKey::sSelectedColor });
    EXPECT_EQ(panel.fSelectedColor(), platform::Color::blackColor());
    EXPECT_EQ(panel.graphViewColorWell()->color(), platform::Color::blackColor());

    // Redo brings back the line's colour and the canvas colour, and shows it in the panel.
    a_->undoManager().redo();
    EXPECT_EQ(theLine->currentForeColor(), red);
    EXPECT_EQ(platform::KeyedArchiver::archivedDataWithRootObject(theLegend), legendBefore);
    EXPECT_EQ(canvasOf(*a_).editor().fCurrentColor(), red);
    EXPECT_EQ(panel.fSelectedColor(), red);
    EXPECT_EQ(panel.graphViewColorWell()->color(), red);
}

TEST_F(PanelsPalette, ReportKeysFollowTheKindOfTheSingleSelectedObject)
{
    using namespace PLPanelKey;
    const platform::Rect frame(40, 40, 120, 80);
    auto oval = std::make_shared<PLFigureObject>(
        PLSign::kFigure, 1, -1, 0, 0, std::nullopt, frame, 1, 1.0, platform::Color::blackColor(), 0, 0);
    auto text = std::make_shared<PLTextObject>(PLSign::kText, 1, -1, 0, 0, std::nullopt, frame,
        QStringLiteral("A"), platform::Font("Helvetica", 12), platform::Color::blackColor(), true, true);
    auto image = std::make_shared<PLImageObject>(
        PLSign::kImage, 1, -1, 0, 0, std::nullopt, frame, std::optional<platform::Image>());
    struct Case {
        const char* kind;
        std::shared_ptr<PLObject> object;
        Keys keys;
    };
    const Case cases[] = {
        { "graph",
            canvastest::graph(1, platform::Rect(40, 40, 300, 200), canvastest::parsedSource("1 2\n2 3")),
            { sSelectedColor, sSelectedBGColor, sSelectedLineWidth, sRectSize, sAngle, sExportedSize } },
        { "text", text, { sSelectedColor, sSelectedBGColor, sRectSize, sAngle, sExportedSize } },
        { "line", line(1),
            { sSelectedColor, sSelectedLineWidth, sSelectedArrow, sSelectedLineType, sRectSize,
                sExportedSize } },
        { "rectangle", canvastest::figure(1, frame),
            { sSelectedColor, sSelectedBGColor, sSelectedLineWidth, sSelectedLineType, sSelectedRoundRect,
                sRectSize, sAngle, sExportedSize } },
        { "oval", oval,
            { sSelectedColor, sSelectedBGColor, sSelectedLineWidth, sSelectedLineType, sRectSize, sAngle,
                sExportedSize } },
        { "legend", legend(1), { sSelectedBGColor, sRectSize, sExportedSize } },
        { "image", image, { sRectSize, sExportedSize } },
        { "nothing selected", nullptr,
            { sSelectedColor, sSelectedBGColor, sSelectedLineWidth, sSelectedArrow, sSelectedLineType,
                sSelectedRoundRect, sExportedSize } },
    };
    PLAttributesController panel;
    for (const Case& c : cases) {
        if (c.object) {
            c.object->setFSelectState(PLSelectState::kSelected);
            a_->setFObjectArray({ c.object });
        } else {
            a_->setFObjectArray({});
        }
        ReportRecorder reports;
        canvasOf(*a_).editor().noteAttributesToAttPalette();
        EXPECT_EQ(canvasOf(*a_).editor().selectedOnlyOneObject(), c.object) << c.kind;
        const auto full = reports.named(PLGraphViewObjectAttributesNotification);
        ASSERT_EQ(full.size(), 1u) << c.kind;
        EXPECT_EQ(keysOf(full[0].userInfo), c.keys) << c.kind;
        // The panel enables exactly the controls of the keys present.
        EXPECT_EQ(panel.roundRectPopUpButton()->isEnabled(), c.keys.count(sSelectedRoundRect) == 1) << c.kind;
        EXPECT_EQ(panel.graphViewColorWell()->isEnabled(), c.keys.count(sSelectedColor) == 1) << c.kind;
        EXPECT_EQ(panel.arrowTypeMatrix()->isEnabled(), c.keys.count(sSelectedArrow) == 1) << c.kind;
        EXPECT_EQ(panel.objectAngleTextField()->isEnabled(), c.keys.count(sAngle) == 1) << c.kind;
    }
    // Nothing on the canvas: no size, no angle and no export size.
    EXPECT_EQ(panel.obectWidthTextField()->text(), QStringLiteral("-"));
    EXPECT_EQ(panel.objectAngleTextField()->text(), QStringLiteral("-"));
    EXPECT_EQ(panel.exportedWidthField()->text(), QStringLiteral("-"));
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(PanelsPalette, ThePanelShowsSizesAnglesAndTheSplitArrow)
{
    PLAttributesController panel;
    auto rectangle = canvastest::figure(1, platform::Rect(40, 40, 120.44, 80));
    rectangle->changeAngle(30);
    rectangle->setFSelectState(PLSelectState::kSelected);
    a_->setFObjectArray({ rectangle });
    canvasOf(*a_).editor().noteAttributesToAttPalette();
    EXPECT_EQ(panel.obectWidthTextField()->text(), QStringLiteral("120.4pt"));
    EXPECT_EQ(panel.objectHeightTextField()->text(), QStringLiteral("80.0pt"));
    EXPECT_EQ(panel.objectAngleTextField()->text(), QStringLiteral("30") + QChar(0x00BA));
    EXPECT_NE(panel.exportedWidthField()->text(), QStringLiteral("-"));

    rectangle->setFSelectState(PLSelectState::kNotSelected);
    canvasOf(*a_).editor().setFArrowType(1);
    canvasOf(*a_).editor().setFArrowOnLine(2);
    ReportRecorder reports;
    canvasOf(*a_).editor().noteAttributesToAttPalette();
    EXPECT_EQ(reports.posted.front().userInfo.value(PLPanelKey::sSelectedArrow).toLongLong(), 12);
    EXPECT_EQ(panel.arrowTypeMatrix()->selectedRow(), 1);
    EXPECT_EQ(panel.arrowOnLineMatrix()->selectedRow(), 2);
    EXPECT_EQ(panel.obectWidthTextField()->text(), QStringLiteral("-"));
    EXPECT_FALSE(panel.obectWidthTextField()->isEnabled());

    // Each control posts for the main canvas, which takes the value.
    panel.lineTypeMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(canvasOf(*a_).editor().fLineType(), 1);
    panelstest::choose(panel.roundRectPopUpButton(), 3);
    EXPECT_EQ(canvasOf(*a_).editor().fRoundRect(), 3);
    panel.arrowOnLineMatrix()->cellAtRow(0)->click();
    EXPECT_EQ(canvasOf(*a_).editor().fArrowOnLine(), 0);
    EXPECT_EQ(canvasOf(*a_).editor().fArrowType(), 1);
    panel.lineWidthSlider()->setValue(35);
    EXPECT_DOUBLE_EQ(canvasOf(*a_).editor().fLineWidth(), 3.5);
    panel.transparencySlider()->setValue(40);
    EXPECT_DOUBLE_EQ(canvasOf(*a_).editor().fBackGroundColor()->alphaComponent(), 0.4);
    EXPECT_EQ(canvasOf(*b_).editor().fLineType(), 0);
}

// The slider's handle, where a person grabs it.
QPoint handleCentre(const QSlider& slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
        .center();
}

void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(PanelsPalette, TypedWidthAndOpacityActAsTheSlidersWouldAndADragIsOneStep)
{
    PLAttributesController panel;
    PLGraphView& canvas = canvasOf(*a_);
    auto theLine = line(1);
    auto box = canvastest::figure(2, platform::Rect(120, 60, 80, 50));
    theLine->setFSelectState(PLSelectState::kSelected);
    box->setFSelectState(PLSelectState::kSelected);
    a_->setFObjectArray({ theLine, box });
    canvas.editor().noteAttributesToAttPalette();
    a_->undoManager().removeAllActions();
    const auto type = [](QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };

    struct Case {
        const char* typed;
        double width; // the value taken, bounded as the slider bounds it
        const char* shown;
    };
    const Case widths[] = { { "3.5", 3.5, "3.5" }, { " 7.26 ", 7.3, "7.3" }, { "35", 20.0, "20.0" },
        { "-2", 0.0, "0.0" }, { "1e1", 10.0, "10.0" } };
    for (const Case& c : widths) {
        type(panel.lineWidthTextField(), QString::fromLatin1(c.typed));
        endEvent(*a_);
        EXPECT_DOUBLE_EQ(canvas.editor().fLineWidth(), c.width) << c.typed;
        EXPECT_DOUBLE_EQ(theLine->fLineWidth(), c.width) << c.typed;
        EXPECT_EQ(panel.lineWidthSlider()->value(), int(std::lround(c.width * 10))) << c.typed;
        EXPECT_EQ(panel.lineWidthTextField()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    const qsizetype steps = a_->undoManager().undoStepCount();
    EXPECT_EQ(steps, qsizetype(std::size(widths)));

    // Not a number: refused, and nothing is lost.
    for (const char* bad : { "abc", "", "nan", "2,5" }) {
        type(panel.lineWidthTextField(), QString::fromLatin1(bad));
        endEvent(*a_);
        EXPECT_DOUBLE_EQ(canvas.editor().fLineWidth(), 10.0) << bad;
        EXPECT_DOUBLE_EQ(theLine->fLineWidth(), 10.0) << bad;
        EXPECT_EQ(panel.lineWidthTextField()->text(), QStringLiteral("10.0")) << bad;
    }
    EXPECT_EQ(a_->undoManager().undoStepCount(), steps);

    // The opacity field likewise, on the background's alpha.
    const double alphas[][2] = { { 0.25, 0.25 }, { 5, 1.0 }, { -1, 0.0 } };
    for (const auto& [typed, alpha] : alphas) {
        type(panel.transparencyTextField(), QString::number(typed));
        EXPECT_DOUBLE_EQ(canvas.editor().fBackGroundColor()->alphaComponent(), alpha) << typed;
        EXPECT_DOUBLE_EQ(box->fBackGroundColor()->alphaComponent(), alpha) << typed;
        EXPECT_EQ(panel.transparencySlider()->value(), int(std::lround(alpha * 100))) << typed;
    }
    type(panel.transparencyTextField(), QStringLiteral("half"));
    EXPECT_DOUBLE_EQ(canvas.editor().fBackGroundColor()->alphaComponent(), 0.0);
    EXPECT_EQ(panel.transparencyTextField()->text(), QStringLiteral("0.00"));

    // One drag of the width slider, five moves with the event loop between them, is one
    // change: one undo step that undo takes back whole.
    a_->undoManager().removeAllActions();
    QSlider& slider = *panel.lineWidthSlider();
    QPoint at = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) {
        at -= QPoint(6, 0);
        sendMouse(slider, QEvent::MouseMove, at, Qt::LeftButton);
        endEvent(*a_);
    }
    sendMouse(slider, QEvent::MouseButtonRelease, at, Qt::NoButton);
    endEvent(*a_);
    const double dragged = canvas.editor().fLineWidth();
    EXPECT_LT(dragged, 10.0);
    EXPECT_DOUBLE_EQ(theLine->fLineWidth(), dragged);
    EXPECT_EQ(panel.lineWidthTextField()->text(), QString::number(dragged, 'f', 1));
    EXPECT_EQ(a_->undoManager().undoStepCount(), 1);
    a_->undoManager().undo();
    EXPECT_DOUBLE_EQ(theLine->fLineWidth(), 10.0);
    EXPECT_DOUBLE_EQ(canvas.editor().fLineWidth(), 10.0);
}

TEST_F(PanelsPalette, ToolsPostOnlyNewPicksAndTheTextToolDeselects)
{
    PLToolPaletteController palette;
    auto rectangle = canvastest::figure(1, platform::Rect(40, 40, 120, 80));
    rectangle->setFSelectState(PLSelectState::kSelected);
    a_->setFObjectArray({ rectangle });
    ReportRecorder reports;
    QTest::mouseClick(palette.cellOfTool(0), Qt::LeftButton);
    EXPECT_TRUE(reports.named(PLToolPaletteToolDidChangeNotification).empty());

    QTest::mouseClick(palette.cellOfTool(1), Qt::LeftButton);
    EXPECT_EQ(reports.named(PLToolPaletteToolDidChangeNotification).size(), 1u);
    EXPECT_EQ(canvasOf(*a_).editor().fKindOfTool(), 1);
    EXPECT_EQ(canvasOf(*b_).editor().fKindOfTool(), 0);
    EXPECT_EQ(rectangle->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(canvasOf(*a_).cursor().shape(), Qt::IBeamCursor);
    // The canvas reports its tool back; the palette keeps it without posting.
    EXPECT_EQ(reports.named(PLGraphToolChangedToolPaletteNotification).size(), 1u);
    EXPECT_EQ(palette.fSelectedTool(), 1);
    QTest::mouseClick(palette.cellOfTool(1), Qt::LeftButton);
    EXPECT_EQ(reports.named(PLToolPaletteToolDidChangeNotification).size(), 1u);

    // Undo sets the old tool back and the palette shows it.
    endEvent(*a_);
    a_->undoManager().undo();
    EXPECT_EQ(canvasOf(*a_).editor().fKindOfTool(), 0);
    EXPECT_EQ(palette.fSelectedTool(), 0);
    EXPECT_TRUE(palette.cellOfTool(0)->isChecked());

    // Another window becoming main shows its own tool.
    canvasOf(*b_).editor().setFKindOfTool(4);
    main(*b_);
    EXPECT_EQ(palette.fSelectedTool(), 4);
    EXPECT_TRUE(palette.cellOfTool(4)->isChecked());
    EXPECT_EQ(palette.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(palette.cellOfTool(2)->focusPolicy(), Qt::NoFocus);
}

TEST_F(PanelsPalette, TheDefaultFontMarksEveryDocumentAndTheFontPanelConvertsTheCanvasFont)
{
    auto text = std::make_shared<PLTextObject>(PLSign::kText, 1, -1, 0, 0, std::nullopt,
        platform::Rect(40, 40, 10, 10), QStringLiteral("Note"), platform::Font("Helvetica", 20),
        platform::Color::blackColor(), true, true);
    text->setFSelectState(PLSelectState::kSelected);
    a_->setFObjectArray({ text });
    canvasOf(*b_).editor().setFCurrentFont(platform::Font("Courier", 30));
    platform::NotificationCenter::defaultCenter().postNotification(PLFontAttrsChangeNotification, nullptr);
    EXPECT_EQ(canvasOf(*b_).editor().fCurrentFont(), PLCanvasSettings::newCanvas().fCurrentFont);
    EXPECT_TRUE(a_->isDocumentEdited());
    EXPECT_TRUE(b_->isDocumentEdited());
    EXPECT_DOUBLE_EQ(text->currentFont().pointSize(), 20.0);

    PLGraphView& canvas = canvasOf(*a_);
    canvas.editor().setFCurrentFont(platform::Font("Helvetica", 9));
    canvas.orderFrontFontPanel();
    PLFontPanel& fonts = PLFontPanel::sharedFontPanel();
    QFont picked(QStringLiteral("DejaVu Serif"));
    picked.setPointSizeF(20);
    fonts.chooseFont(picked);
    // The text takes the canvas's font converted: the family picked, the canvas's size.
    EXPECT_EQ(text->currentFont().requestedFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(text->currentFont().pointSize(), 9.0);
    EXPECT_EQ(canvas.editor().fCurrentFont(), platform::Font("Helvetica", 9));
    endEvent(*a_);
    a_->undoManager().undo();
    EXPECT_EQ(text->currentFont(), platform::Font("Helvetica", 20));
    fonts.dialog()->hide();
}

TEST_F(PanelsPalette, ClosingTheLastDocumentWindowClosesThePanels)
{
    PLToolPaletteController palette;
    PLAttributesController panel;
    palette.show();
    panel.show();
    for (platform::Document* d : controller_.documents()) {
        d->updateChangeCount(platform::ChangeKind::Cleared);
        controller_.closeDocument(*d);
    }
    EXPECT_FALSE(palette.isVisible());
    EXPECT_FALSE(panel.isVisible());
}

// Both palettes keep their frames between sessions, under their autosave names, and a
// frame saved on a larger screen comes back inside this one.
TEST_F(PanelsPalette, ThePalettesKeepTheirFramesOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto check = [&](auto make, const QString& name) {
        const QString key = QStringLiteral("PLWindowFrame ") + name;
        QPoint movedTo;
        {
            auto first = make();
            first->show();
            movedTo = available.topLeft() + QPoint(37, 41);
            first->move(movedTo);
            first->hide();
        }
        EXPECT_FALSE(gPrefs->prefsObjectForKey(key).toByteArray().isEmpty()) << qPrintable(name);
        {
            auto again = make();
            again->show();
            EXPECT_EQ(again->frameGeometry().topLeft(), movedTo) << qPrintable(name);
            // Far right and below, as on a second screen that is gone now.
            again->move(available.bottomRight() + QPoint(400, 300));
            again->hide();
        }
        auto away = make();
        away->show();
        EXPECT_TRUE(available.contains(away->frameGeometry()))
            << qPrintable(name) << " " << away->frameGeometry().x() << "," << away->frameGeometry().y();
    };
    check([] { return std::make_unique<PLToolPaletteController>(); }, QStringLiteral("PLToolPaletteFrame"));
    check([] { return std::make_unique<PLAttributesController>(); }, QStringLiteral("PLAttributesFrame"));
}

TEST_F(PanelsPalette, ScreenshotOfThePalettesOverAGraph)
{
    PLToolPaletteController palette;
    PLAttributesController panel;
    auto g = canvastest::graph(
        1, platform::Rect(40, 40, 300, 200), canvastest::parsedSource("1 2\n2 3\n3 1\n4 5"));
    g->setFSelectState(PLSelectState::kSelected);
    a_->setFObjectArray({ g });
    canvasOf(*a_).editor().noteAttributesToAttPalette();
    palette.adjustSize();
    panel.adjustSize();
    const QImage page = canvasOf(*a_).grab().toImage();
    const QImage tools = palette.grab().toImage();
    const QImage attributes = panel.grab().toImage();
    QImage shot(page.width() + tools.width() + attributes.width() + 20,
        std::max({ page.height(), tools.height(), attributes.height() }), QImage::Format_ARGB32);
    shot.fill(Qt::lightGray);
    QPainter painter(&shot);
    painter.drawImage(0, 0, page);
    painter.drawImage(page.width() + 10, 0, tools);
    painter.drawImage(page.width() + tools.width() + 20, 0, attributes);
    painter.end();
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("panel_palettes.png"))));
}
