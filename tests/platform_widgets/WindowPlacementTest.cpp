// Where windows go: frames kept inside the screen's available area, first places beside or
// cascaded from the main window, also on a small screen.
#include "platform/widgets/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, FramesStayInsideTheAvailableArea)
{
    // A 1366 x 768 screen with a 30-pixel panel at the bottom.
    const QRect small(0, 0, 1366, 738);
    struct Case {
        const char* name;
        QRect frame;
        QRect wanted;
    };
    const Case cases[] = {
        { "inside: unchanged", QRect(100, 100, 600, 400), QRect(100, 100, 600, 400) },
        { "below the bottom: moved up", QRect(100, 500, 600, 400), QRect(100, 338, 600, 400) },
        { "right of the screen: moved left", QRect(1200, 10, 600, 400), QRect(766, 10, 600, 400) },
        { "above and left: moved in", QRect(-50, -20, 300, 200), QRect(0, 0, 300, 200) },
        { "taller than the screen: shrunk", QRect(10, 10, 500, 1000), QRect(10, 0, 500, 738) },
        // A frame saved on a larger screen on the left of this one.
        { "far away: brought back whole", QRect(-3000, 2000, 1600, 1000), QRect(0, 0, 1366, 738) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::clampedInto(c.frame, small), c.wanted) << c.name;
    // A screen whose origin is not the desktop's (a second monitor, or the logical
    // coordinates of a scale factor of 2).
    EXPECT_EQ(
        platform::clampedInto(QRect(0, 0, 400, 300), QRect(1920, 0, 960, 600)), QRect(1920, 0, 400, 300));
}

TEST(WindowPlacement, FirstPlacesBesideOrCascadedFromTheMainWindow)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect document(100, 50, 700, 600);
    EXPECT_EQ(platform::placeBeside(QSize(400, 500), document, screen), QRect(800, 50, 400, 500))
        << "to the right";
    const QRect rightDocument(1000, 50, 550, 600);
    EXPECT_EQ(platform::placeBeside(QSize(400, 500), rightDocument, screen), QRect(600, 50, 400, 500))
        << "to the left when the right has no room";
    const QRect wideDocument(50, 50, 1500, 900);
    const QRect over = platform::placeBeside(QSize(400, 500), wideDocument, screen);
    EXPECT_TRUE(screen.contains(over)) << "over the document, but on the screen";
    EXPECT_LT(over.intersected(wideDocument).width(), 400) << "as little of it as the screen allows";
    // A second panel goes below the first rather than over it.
    const QRect palette(800, 50, 80, 110);
    EXPECT_EQ(
        platform::placeBeside(QSize(370, 330), document, screen, { palette }), QRect(800, 160, 370, 330));
    // Below the palette rather than below the worksheet, in whichever order they come.
    const QRect sheet(1277, 0, 643, 637);
    const QRect tools(628, 28, 74, 105);
    for (const QList<QRect>& taken : { QList<QRect> { sheet, tools }, QList<QRect> { tools, sheet } })
        EXPECT_EQ(
            platform::placeBeside(QSize(369, 327), QRect(28, 28, 600, 587), QRect(0, 0, 1920, 1080), taken),
            QRect(628, 133, 369, 327));
    // With no room beside the document that is free of panels, the document is covered
    // rather than a panel.
    const QRect small(0, 0, 1366, 738);
    const QRect worksheet(723, 0, 643, 640);
    const QRect spot = platform::placeBeside(
        QSize(370, 330), QRect(60, 100, 600, 600), small, { worksheet, QRect(661, 0, 80, 110) });
    EXPECT_TRUE(small.contains(spot));
    EXPECT_TRUE(spot.intersected(worksheet).isEmpty()) << spot.x() << "," << spot.y();

    EXPECT_EQ(platform::placeCascaded(QSize(700, 600), QRect(), screen), QRect(0, 0, 700, 600));
    EXPECT_EQ(platform::placeCascaded(QSize(700, 600), document, screen), QRect(128, 78, 700, 600));
    EXPECT_EQ(
        platform::placeCascaded(QSize(700, 600), QRect(850, 380, 700, 600), screen), QRect(0, 0, 700, 600))
        << "a cascade leaving the screen starts again at the top";
    // A window larger than a small screen is shrunk to it.
    EXPECT_EQ(
        platform::placeCascaded(QSize(900, 900), QRect(), QRect(0, 0, 800, 570)), QRect(0, 0, 800, 570));
}

TEST(WindowPlacement, APanelPlacedBesideWindowsNotFramedYetClearsTheirFrames)
{
    // The window manager's title bar and borders, known before it has framed anything.
    const QMargins decoration(1, 22, 1, 5);
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect frame;
        QRect client;
        QRect wanted;
    };
    const Case cases[] = {
        { "not framed yet: the frame it is about to get", QRect(700, 80, 80, 110), QRect(700, 80, 80, 110),
            QRect(699, 58, 82, 137) },
        { "framed: its own frame", QRect(699, 58, 90, 140), QRect(700, 80, 80, 110),
            QRect(699, 58, 90, 140) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::expectedFrame(c.frame, c.client, decoration), c.wanted) << c.name;
    EXPECT_EQ(
        platform::expectedFrame(QRect(5, 5, 50, 50), QRect(5, 5, 50, 50), QMargins()), QRect(5, 5, 50, 50))
        << "nothing frames it";

    // The palette was just shown beside the document: the attributes panel placed below it
    // must clear the palette's title bar and bottom border once the manager frames both.
    const QRect document(0, 0, 699, 640);
    const QRect paletteClient(700, 22, 80, 110);
    const QRect palette = platform::expectedFrame(paletteClient, paletteClient, decoration);
    const QRect attributes
        = platform::placeBeside(QSize(370, 330).grownBy(decoration), document, screen, { palette });
    EXPECT_TRUE(attributes.intersected(paletteClient.marginsAdded(decoration)).isEmpty())
        << attributes.x() << "," << attributes.y();
}

} // namespace
