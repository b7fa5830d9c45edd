// Gesture arithmetic: the rotation angle about the pivot, the move threshold and the box
// of a new text.
#include "document/editing/PLGestureGeometry.h"

#include <gtest/gtest.h>

using platform::Point;

TEST(GestureGeometry, RotationAngleSeenFromThePivot)
{
    const Point pivot(100, 100);
    struct Case {
        const char* name;
        Point pointer;
        qint64 expected;
    };
    const Case cases[] = {
        { "right", { 150, 100 }, 0 },
        { "above", { 100, 40 }, 90 },
        { "left", { 20, 100 }, 180 },
        { "below", { 100, 130 }, 270 },
        { "upper right diagonal", { 110, 90 }, 45 },
        { "just below the right, rounds to 359", { 200, 101 }, 359 },
        { "nearly straight right below, 360 becomes 0", { 200, 100.5 }, 0 },
        { "on the pivot keeps the angle", { 100, 100 }, 37 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLGestureGeometry::rotationAngle(pivot, c.pointer, 37), c.expected) << c.name;
}

TEST(GestureGeometry, MoveStartsAtTwoPointsEitherWay)
{
    const Point press(50, 50);
    struct Case {
        Point pointer;
        bool started;
    };
    const Case cases[] = {
        { { 51.9, 50 }, false },
        { { 51.9, 51.9 }, false },
        { { 48.1, 48.1 }, false },
        { { 52, 50 }, true },
        { { 50, 48 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLGestureGeometry::moveStarted(press, c.pointer), c.started)
            << c.pointer.x << "," << c.pointer.y;
}

TEST(GestureGeometry, NewTextBoxIsOneLineAtLeast24Wide)
{
    const Point press(100, 50);
    const double h = 14;
    // A click: 24 points wide, top 2 points above the click.
    const auto click = PLGestureGeometry::textBoxBand(press, press, h);
    EXPECT_EQ(PLGestureGeometry::textBoxRect(click, press, h), platform::Rect(100, 48, 24, 16));
    // A drag to the left starts the box at the release point.
    const auto left = PLGestureGeometry::textBoxBand(press, Point(40, 90), h);
    EXPECT_EQ(left, platform::Rect(40, 50, 60, 14));
    EXPECT_EQ(PLGestureGeometry::textBoxRect(left, press, h), platform::Rect(40, 48, 60, 16));
}
