// A list of moved paths: which paths it holds as the shape moved, which whole, what it
// makes of each, how it moves with its graph, and its packed archive form.
#include "platform/drawing/MovedPaths.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/runtime/Progress.h"

#include <gtest/gtest.h>

#include <QCborMap>
#include <QtEndian>

using platform::BezierPath;
using platform::MovedPaths;
using platform::Point;
using platform::Rect;

namespace {

// A circle of radius 1.5 at the origin, as a series' symbol shape.
BezierPath circle()
{
    BezierPath p = BezierPath::pathWithOvalInRect(Rect(-1.5, -1.5, 3, 3));
    p.setLineWidth(0.7);
    return p;
}

// Every point of `shape` plus `d`, built point by point.
BezierPath movedBy(const BezierPath& shape, Point d)
{
    platform::AffineTransform t;
    t.translate(d.x, d.y);
    return t.transformPath(shape);
}

// The list the tests share: moved circles, an empty path, a path of another shape, an
// empty path with a stroke state of its own.
MovedPaths sample(std::vector<BezierPath>& expected)
{
    MovedPaths list(circle());
    list.appendMoved({ 10.25, 20.5 });
    expected.push_back(movedBy(circle(), { 10.25, 20.5 }));
    list.appendEmpty();
    expected.push_back(BezierPath());
    const BezierPath again = movedBy(circle(), { -3, 4 });
    list.append(again);
    expected.push_back(again);
    BezierPath square = BezierPath::pathWithRect(Rect(1, 2, 3, 4));
    square.setLineWidth(0.7);
    list.append(square);
    expected.push_back(square);
    BezierPath wideEmpty;
    wideEmpty.setLineWidth(0.7);
    list.append(wideEmpty);
    expected.push_back(wideEmpty);
    return list;
}

} // namespace

TEST(MovedPaths, HoldsMovedShapesEmptyPathsAndOtherPathsApart)
{
    std::vector<BezierPath> expected;
    const MovedPaths list = sample(expected);
    using Kind = MovedPaths::Kind;
    const Kind kinds[] = { Kind::Moved, Kind::Empty, Kind::Moved, Kind::Own, Kind::Own };
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.ownCount(), 2u);
    BezierPath scratch;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.kindAt(i), kinds[i]) << i;
        EXPECT_TRUE(list.pathAt(i) == expected[i]) << i;
        // The scratch path is reused whatever it held before.
        EXPECT_TRUE(list.pathAt(i, scratch) == expected[i]) << i;
    }
    EXPECT_EQ(list.offsetAt(2), Point(-3, 4));

    // A path only nearly the shape moved is held whole, so nothing is lost.
    MovedPaths near(circle());
    BezierPath off = movedBy(circle(), { 1, 1 });
    off.lineTo({ 0.1, 0.2 });
    near.append(off);
    EXPECT_EQ(near.kindAt(0), Kind::Own);
    EXPECT_TRUE(near.pathAt(0) == off);

    // Without a shape, the first path becomes it.
    MovedPaths decoded;
    const BezierPath first = BezierPath::pathWithRect(Rect(1, 2, 3, 4));
    const BezierPath second = BezierPath::pathWithRect(Rect(6, 8, 3, 4));
    decoded.append(first);
    decoded.append(second);
    EXPECT_EQ(decoded.ownCount(), 0u);
    EXPECT_EQ(decoded.offsetAt(1), Point(5, 6));
    EXPECT_TRUE(decoded.pathAt(1) == second);
}

TEST(MovedPaths, MovesWithATransformAsItsPathsWould)
{
    std::vector<BezierPath> expected;
    MovedPaths list = sample(expected);
    platform::AffineTransform t;
    t.translate(5, -2);
    t.scale(2, 0.5);
    list.transform(t);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BezierPath want = t.transformPath(expected[i]);
        const BezierPath got = list.pathAt(i);
        ASSERT_EQ(got.elementCount(), want.elementCount()) << i;
        EXPECT_EQ(got.lineWidth(), want.lineWidth()) << i;
        for (int e = 0; e < got.elementCount(); ++e) {
            for (int k = 0; k < BezierPath::pointCount(got.elementAt(e).type); ++k) {
                EXPECT_NEAR(got.elementAt(e).points[k].x, want.elementAt(e).points[k].x, 1e-12);
                EXPECT_NEAR(got.elementAt(e).points[k].y, want.elementAt(e).points[k].y, 1e-12);
            }
        }
    }
}

TEST(MovedPaths, PackedFormKeepsEveryPathAndNoPlaceForEmptyOnes)
{
    std::vector<BezierPath> expected;
    MovedPaths list = sample(expected);
    for (int i = 0; i < 100; ++i)
        list.appendEmpty();
    const auto packed = platform::packedPathsToCbor(list);
    ASSERT_TRUE(packed);
    const QCborMap m = packed->toMap();
    // 101 empty paths: kind 3 and no offset each.
    EXPECT_EQ(m.value(QStringLiteral("kinds")).toByteArray().count('\3'), 101);
    EXPECT_EQ(m.value(QStringLiteral("offsets")).toByteArray().size(), 4 * 16);
    const auto decoded = platform::movedPathsFromCbor(*packed);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == list);
    EXPECT_EQ(decoded->ownCount(), 2u);
    // The reader of plain lists reads the same form.
    const auto plain = platform::packedPathsFromCbor(*packed);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), list.size());
    EXPECT_TRUE((*plain)[2] == expected[2]);

    // Paths of their own with another stroke state have no packed form.
    BezierPath thick = BezierPath::pathWithRect(Rect(0, 0, 1, 1));
    thick.setLineWidth(3);
    list.append(thick);
    EXPECT_FALSE(platform::packedPathsToCbor(list));
    // A long list writes its kinds compressed; a compressed list announcing more kinds
    // than any list may hold is refused before it is expanded.
    MovedPaths line;
    for (int i = 0; i < 5000; ++i)
        line.appendEmpty();
    line.append(expected[3]);
    const QCborMap compressed = platform::packedPathsToCbor(line)->toMap();
    EXPECT_FALSE(compressed.contains(QStringLiteral("kinds")));
    EXPECT_LT(compressed.value(QStringLiteral("compressedKinds")).toByteArray().size(), 200);
    const auto longDecoded = platform::movedPathsFromCbor(compressed);
    ASSERT_TRUE(longDecoded);
    EXPECT_TRUE(*longDecoded == line);
    QCborMap lying = compressed;
    QByteArray announce = compressed.value(QStringLiteral("compressedKinds")).toByteArray();
    qToBigEndian<quint32>(0x7fffffff, announce.data());
    lying.insert(QStringLiteral("compressedKinds"), announce);
    EXPECT_FALSE(platform::movedPathsFromCbor(lying));
}

// Reading the symbols of a long series lets the opening's monitor turn the event loop; a
// cancel answered there stops the opening at its next step and leaves this list whole.
TEST(MovedPaths, ReadingALongPackedListPollsTheMonitor)
{
    struct Monitor : platform::ProgressMonitor {
        int calls = 0;
        bool progress(double) override { return ++calls < 2; }
    };
    MovedPaths list(circle());
    for (int i = 0; i < 140000; ++i)
        list.appendMoved({ double(i % 1000), double(i / 1000) });
    const auto packed = platform::packedPathsToCbor(list);
    ASSERT_TRUE(packed);
    Monitor monitor;
    std::optional<MovedPaths> decoded;
    {
        const platform::ProgressScope scope(&monitor);
        decoded = platform::movedPathsFromCbor(*packed);
        EXPECT_TRUE(platform::progressCancelled());
    }
    EXPECT_EQ(monitor.calls, 2) << "once every 65,536 paths, the second cancelling";
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == list);
}
