// The allocator of object identifiers: gaps first, never one in use or handed out, and
// an identifier free again only once the last object carrying it has left.
#include "graph/objects/PLObjectIdPool.h"
#include "graph/objects/PLFigureObject.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<PLObject> figure(qint64 id)
{
    return std::make_shared<PLFigureObject>(PLSign::kFigure, id, -1, 0, 0, std::nullopt,
        platform::Rect(0, 0, 5, 5), 0, 1.0, platform::Color::blackColor(), 0, 0);
}

} // namespace

TEST(PLObjectIdPool, HandsOutGapsFirstAndNeverTwice)
{
    // A damaged file may repeat an identifier or carry a negative one.
    PLObjectIdPool ids(PLObjectArray { figure(0), figure(2), figure(2), figure(5), figure(-1) });
    EXPECT_EQ(ids.smallestFree(), 1);
    EXPECT_EQ(ids.smallestFree(), 1) << "asking takes nothing";
    std::vector<qint64> handed;
    for (int i = 0; i < 4; ++i)
        handed.push_back(ids.next());
    EXPECT_EQ(handed, (std::vector<qint64> { 1, 3, 4, 6 }));

    ids.release(2);
    EXPECT_EQ(ids.smallestFree(), 7) << "another object still carries 2";
    ids.release(2);
    EXPECT_EQ(ids.smallestFree(), 2);
    EXPECT_EQ(ids.next(), 2);
    ids.release(-1);
    EXPECT_EQ(ids.next(), 7);
}
