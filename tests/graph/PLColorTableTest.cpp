// The 27-colour palette and its picker: the table values, the swatch grid in the picker's
// unflipped coordinates, what a click does (driven by simulated mouse events), what is
// redrawn, and the pixels of the palette and its mark.
#include "graph/render/PLColorTable.h"
#include "platform/runtime/NotificationCenter.h"
#include "graph/widgets/PLColorTableView.h"

#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using platform::Color;
using platform::Point;
using platform::Rect;

TEST(PLColorTable, EveryIndexHasItsColourAndOthersAreBlack)
{
    const double expected[27][3] = {
        { 0.0, 0.0, 0.0 },
        { 0.4, 0.4, 0.4 },
        { 0.8, 0.8, 0.8 },
        { 0.0, 0.0, 1.0 },
        { 0.0, 1.0, 0.0 },
        { 1.0, 0.0, 0.0 },
        { 0.0, 0.0, 0.6 },
        { 0.0, 0.6, 0.0 },
        { 0.6, 0.0, 0.0 },
        { 0.0, 0.4, 1.0 },
        { 0.4, 1.0, 0.0 },
        { 1.0, 0.0, 0.4 },
        { 0.4, 0.0, 1.0 },
        { 0.0, 1.0, 0.4 },
        { 1.0, 0.4, 0.0 },
        { 0.0, 0.6, 1.0 },
        { 0.6, 1.0, 0.0 },
        { 1.0, 0.0, 0.6 },
        { 0.6, 0.0, 1.0 },
        { 0.0, 1.0, 0.6 },
        { 1.0, 0.6, 0.0 },
        { 0.0, 1.0, 1.0 },
        { 1.0, 1.0, 0.0 },
        { 1.0, 0.0, 1.0 },
        { 0.0, 0.6, 0.6 },
        { 0.6, 0.6, 0.0 },
        { 0.6, 0.0, 0.6 },
    };
    for (int i = 0; i < 27; ++i) {
        const Color c = PLColorTable::rgbColorAtIndex(i);
        EXPECT_EQ(c, Color::calibratedRGB(expected[i][0], expected[i][1], expected[i][2], 1.0))
            << "index " << i;
        EXPECT_EQ(c.space(), Color::Space::CalibratedRGB);
    }
    for (qint64 outside : { qint64(-1), qint64(27), qint64(1000), std::numeric_limits<qint64>::min(),
             std::numeric_limits<qint64>::max() }) {
        EXPECT_EQ(PLColorTable::rgbColorAtIndex(outside), Color::calibratedRGB(0, 0, 0, 1.0)) << outside;
    }
    EXPECT_EQ(PLColorTableView::rgbColorAtIndex(26), Color::calibratedRGB(0.6, 0.0, 0.6));
}

namespace {

// Records every area the picker asks to have redrawn.
class RecordingPicker : public PLColorTableView {
public:
    std::vector<Rect> updates;

protected:
    void setNeedsDisplayInRect(const Rect& viewRect) override
    {
        updates.push_back(viewRect);
        PLColorTableView::setNeedsDisplayInRect(viewRect);
    }
};

// The centre of swatch k in widget coordinates (y down) of a 56-point-high picker.
QPoint widgetCentreOfSwatch(int k)
{
    const int column = k / 3;
    const int row = k % 3;
    return QPoint(2 + 18 * column + 8, 2 + 18 * row + 8);
}

class PLColorTableViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "PLColorTableToSLListNotification", &picker, [this](const platform::Notification& n) {
                posted.push_back(static_cast<const PLColorTableView*>(n.object)->fCurrentColorIndex());
                EXPECT_TRUE(n.userInfo.isEmpty());
            });
    }
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    void click(const QPoint& at) { QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, at); }

    RecordingPicker picker;
    std::vector<qint64> posted;
};

} // namespace

TEST_F(PLColorTableViewTest, SwatchGridIsUnflippedWithIndexZeroAtTheTopLeft)
{
    ASSERT_EQ(picker.size(), QSize(164, 56));
    const auto& r = picker.fColorTableRect();
    EXPECT_EQ(r[0], Rect(2, 38, 16, 16));
    EXPECT_EQ(r[1], Rect(2, 20, 16, 16));
    EXPECT_EQ(r[2], Rect(2, 2, 16, 16));
    EXPECT_EQ(r[3], Rect(20, 38, 16, 16));
    EXPECT_EQ(r[26], Rect(146, 2, 16, 16));
    EXPECT_EQ(picker.rectForUpdateAtIndex(26), Rect(144, 0, 20, 20));
    EXPECT_EQ(picker.rectForUpdateAtIndex(-1), Rect());
    EXPECT_EQ(picker.rectForUpdateAtIndex(27), Rect());

    struct Case {
        Point p;
        qint64 index;
    };
    const Case cases[] = {
        { { 10, 46 }, 0 },
        { { 2, 54 }, 0 }, // left and top edges belong to the swatch
        { { 2, 38 }, -1 }, // its bottom edge does not
        { { 18, 46 }, -1 }, // nor its right edge
        { { 19, 46 }, -1 }, // the gap between two columns
        { { 10, 37 }, -1 }, // the gap between two rows
        { { 161.9, 2.1 }, 26 },
        { { 170, 10 }, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker.indexOfSwatchAtPoint(c.p), c.index) << c.p.x << "," << c.p.y;
}

TEST_F(PLColorTableViewTest, ClicksPickOnlyWhenEnabledNamedAndNew)
{
    EXPECT_EQ(picker.fCurrentColorIndex(), -1);
    EXPECT_FALSE(picker.fMouseDownEnabled());
    EXPECT_TRUE(picker.fNoteName().isEmpty());

    click(widgetCentreOfSwatch(5));
    EXPECT_EQ(picker.fCurrentColorIndex(), -1) << "picking starts disabled";

    picker.setFMouseDownEnabled(true);
    click(widgetCentreOfSwatch(5));
    EXPECT_EQ(picker.fCurrentColorIndex(), -1) << "no note name: nothing happens";
    EXPECT_TRUE(picker.fMouseDownEnabled());
    EXPECT_TRUE(posted.empty());

    picker.setFNoteName("PLColorTableToSLListNotification");
    click(widgetCentreOfSwatch(5));
    EXPECT_EQ(posted, std::vector<qint64> { 5 });
    EXPECT_EQ(picker.fCurrentColorIndex(), 5);
    EXPECT_FALSE(picker.fMouseDownEnabled()) << "each pick switches picking off";
    EXPECT_EQ(picker.updates, std::vector<Rect> { picker.rectForUpdateAtIndex(5) });

    click(widgetCentreOfSwatch(7));
    EXPECT_EQ(picker.fCurrentColorIndex(), 5) << "ignored until the owner enables picking again";

    picker.setFMouseDownEnabled(true);
    click(widgetCentreOfSwatch(5));
    click(QPoint(19, 10)); // the gap between columns 0 and 1
    EXPECT_EQ(posted.size(), 1u) << "the marked swatch and a gap post nothing";
    EXPECT_TRUE(picker.fMouseDownEnabled());

    picker.updates.clear();
    click(widgetCentreOfSwatch(7));
    EXPECT_EQ(posted, (std::vector<qint64> { 5, 7 }));
    EXPECT_EQ(picker.updates,
        (std::vector<Rect> { picker.rectForUpdateAtIndex(5), picker.rectForUpdateAtIndex(7) }));
}

TEST_F(PLColorTableViewTest, OwnerReenablesPickingAfterApplyingTheColour)
{
    // The symbol-and-line list applies the colour and then switches picking on again.
    platform::NotificationCenter::defaultCenter().addObserver(&posted, "PLColorTableToSLListNotification",
        &picker, [this](const platform::Notification&) { picker.setFMouseDownEnabled(true); });
    picker.setFNoteName("PLColorTableToSLListNotification");
    picker.setFMouseDownEnabled(true);
    for (int k : { 3, 26, 0 })
        click(widgetCentreOfSwatch(k));
    platform::NotificationCenter::defaultCenter().removeObserver(&posted);
    EXPECT_EQ(posted, (std::vector<qint64> { 3, 26, 0 }));
}

TEST_F(PLColorTableViewTest, SetColorIndexAcceptsMinusOneToTwentySixAndRedrawsOldAndNew)
{
    picker.setColorIndex(4);
    EXPECT_EQ(picker.fCurrentColorIndex(), 4);
    EXPECT_EQ(picker.updates, std::vector<Rect> { picker.rectForUpdateAtIndex(4) });

    picker.updates.clear();
    for (qint64 ignored : { qint64(-2), qint64(27), qint64(4) })
        picker.setColorIndex(ignored);
    EXPECT_EQ(picker.fCurrentColorIndex(), 4);
    EXPECT_TRUE(picker.updates.empty());

    picker.setColorIndex(9);
    EXPECT_EQ(picker.updates,
        (std::vector<Rect> { picker.rectForUpdateAtIndex(4), picker.rectForUpdateAtIndex(9) }));

    picker.updates.clear();
    picker.clearColorIndex();
    EXPECT_EQ(picker.fCurrentColorIndex(), -1);
    EXPECT_EQ(picker.updates, std::vector<Rect> { picker.rectForUpdateAtIndex(9) }) << "only the old swatch";
    EXPECT_TRUE(posted.empty()) << "marking programmatically posts nothing";

    picker.setFCurrentColorIndex(12);
    EXPECT_EQ(picker.fCurrentColorIndex(), 12);
    EXPECT_EQ(picker.updates.size(), 1u) << "the plain setter redraws nothing";
}

TEST_F(PLColorTableViewTest, PaintsTheTableColoursAndFramesTheMarkedSwatch)
{
    picker.setColorIndex(4);
    const QImage image = picker.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(164, 56));
    for (int k = 0; k < 27; ++k) {
        const QPoint c = widgetCentreOfSwatch(k);
        EXPECT_EQ(QColor(image.pixel(c)).rgb(), PLColorTable::rgbColorAtIndex(k).toQColor().rgb())
            << "swatch " << k;
    }
    // Swatch 4 (column 1, row 1) covers widget pixels x 20..35, y 20..35.
    const QRgb knob = Color::knobColor().toQColor().rgb();
    EXPECT_EQ(image.pixel(19, 27), knob) << "knob frame just outside the swatch";
    EXPECT_EQ(image.pixel(27, 36), knob);
    EXPECT_EQ(image.pixel(20, 27), qRgb(255, 255, 255)) << "white frame on the swatch's own edge";
    EXPECT_EQ(image.pixel(27, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(21, 27), PLColorTable::rgbColorAtIndex(4).toQColor().rgb());
    EXPECT_NE(image.pixel(1, 27), knob) << "unmarked swatches have no frame";
}
