// Print placement: the objects' rectangle widened by the print margin lands at the top
// left of the printable area, never enlarged, shrunk just enough to fit both ways.
#include "document/PLPrintLayout.h"
#include "graph/objects/PLFigureObject.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<PLFigureObject> box(const platform::Rect& frame, qint64 state = PLSelectState::kNotSelected)
{
    auto f = std::make_shared<PLFigureObject>(
        PLSign::kFigure, 0, -1, 0, 0, std::nullopt, frame, 0, 1.0, platform::Color::blackColor(), 0, 0);
    f->setFSelectState(state);
    return f;
}

TEST(PLPrintLayout, ScaleAndOffsetTable)
{
    const platform::Size printable(500, 700);
    struct Case {
        const char* name;
        PLObjectArray objects;
        double scale;
        platform::Point offset;
    };
    const Case cases[] = {
        { "fits: printed at its own size", { box({ 100, 50, 200, 100 }) }, 1.0, { 98, 48 } },
        { "twice as wide, as high: half size", { box({ 2, 2, 996, 696 }) }, 2.0, { 0, 0 } },
        { "too high only", { box({ 2, 2, 96, 1396 }) }, 2.0, { 0, 0 } },
        { "hidden objects take no room",
            { box({ 100, 50, 200, 100 }), box({ 0, 0, 5000, 5000 }, PLSelectState::kHidden) }, 1.0,
            { 98, 48 } },
        { "no objects", {}, 1.0, { 0, 0 } },
    };
    for (const Case& c : cases) {
        const PLPrintLayout layout = PLPrintLayout::forObjects(c.objects, printable);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.name;
        EXPECT_EQ(layout.offset, c.offset) << c.name;
        EXPECT_EQ(layout.frame, platform::Rect(0, 0, 500, 700)) << c.name;
    }
}

} // namespace
