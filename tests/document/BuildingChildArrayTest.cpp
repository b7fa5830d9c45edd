// The indexed editing pass gives the array and identifiers that removing, appending and
// scanning object by object give; the purge of hidden objects frees orphaned children;
// the legend mode is one undo step that undo and redo alternate.
#include "BuildingTestSupport.h"

#include "graph/objects/PLFigureObject.h"

#include <algorithm>
#include <random>

using namespace buildingtest;
using platform::Point;
using platform::Rect;

namespace {

std::shared_ptr<PLObject> child(qint64 id, qint64 mother, qint64 role, qint64 service, bool hidden = false)
{
    auto o = std::make_shared<PLFigureObject>(PLSign::kFigure, id, mother, role, service, std::nullopt,
        Rect(double(id), 0, 10, 10), 0, 1.0, platform::Color::blackColor(), 0, 0);
    if (hidden)
        o->setFSelectState(PLSelectState::kHidden);
    return o;
}

// The reference: the plain array walked and scanned for every operation.
struct Naive {
    PLObjectArray objects;
    std::optional<std::size_t> findLast(qint64 m, qint64 r, qint64 s) const
    {
        for (std::size_t i = objects.size(); i-- > 0;)
            if (objects[i]->fMotherObjectId() == m && objects[i]->fOptionCode() == r
                && objects[i]->fServiceCode() == s)
                return i;
        return std::nullopt;
    }
    std::optional<std::size_t> findFirstVisible(qint64 m, qint64 r, qint64 s) const
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->fMotherObjectId() == m && objects[i]->fOptionCode() == r
                && objects[i]->fServiceCode() == s && objects[i]->fSelectState() != PLSelectState::kHidden)
                return i;
        return std::nullopt;
    }
    qint64 smallestFree() const
    {
        for (qint64 id = 0;; ++id)
            if (std::none_of(
                    objects.begin(), objects.end(), [id](const auto& o) { return o->fObjectId() == id; }))
                return id;
    }
};

class ChildArray : public BuildingFixture { };

} // namespace

TEST_F(ChildArray, IndexedPassMatchesObjectByObjectEditing)
{
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 20; ++round) {
        Naive naive;
        // Repeated identifiers and identities, gaps and hidden objects, as files may hold.
        for (int i = 0; i < 40; ++i)
            naive.objects.push_back(child(pick(30), pick(3) - 1, 10 * pick(3), pick(5), pick(4) == 0));
        document.setFObjectArray(naive.objects);
        PLChildArrayEditor editor(document);
        for (int step = 0; step < 200; ++step) {
            const qint64 m = pick(3) - 1, r = 10 * pick(3), s = pick(5);
            switch (pick(4)) {
            case 0: { // replace, as a display operation does
                const auto mine = editor.findLast(m, r, s);
                const auto theirs = naive.findLast(m, r, s);
                ASSERT_EQ(mine.has_value(), theirs.has_value());
                if (mine) {
                    ASSERT_EQ(editor.objectAt(*mine), naive.objects[*theirs]);
                    editor.remove(*mine);
                    naive.objects.erase(naive.objects.begin() + std::ptrdiff_t(*theirs));
                }
                ASSERT_EQ(editor.assignProperObjectId(), naive.smallestFree());
                auto made = child(editor.assignProperObjectId(), m, r, s);
                editor.append(made);
                naive.objects.push_back(made);
                break;
            }
            case 1: {
                const auto mine = editor.findFirstVisible(m, r, s);
                const auto theirs = naive.findFirstVisible(m, r, s);
                ASSERT_EQ(mine.has_value(), theirs.has_value());
                if (mine) {
                    ASSERT_EQ(editor.objectAt(*mine), naive.objects[*theirs]);
                }
                break;
            }
            case 2: {
                editor.removeChildrenInRange(m, r, 2, 3, nullptr);
                std::erase_if(naive.objects, [&](const auto& o) {
                    return o->fMotherObjectId() == m && o->fOptionCode() == r && o->fServiceCode() >= 2
                        && o->fServiceCode() <= 3;
                });
                break;
            }
            default: { // take one out without a replacement
                const auto mine = editor.findLast(m, r, s);
                const auto theirs = naive.findLast(m, r, s);
                ASSERT_EQ(mine.has_value(), theirs.has_value());
                if (mine) {
                    editor.remove(*mine);
                    naive.objects.erase(naive.objects.begin() + std::ptrdiff_t(*theirs));
                }
                ASSERT_EQ(editor.assignProperObjectId(), naive.smallestFree());
            }
            }
        }
        editor.commit();
        ASSERT_EQ(document.fObjectArray(), naive.objects) << "round " << round;
    }
}

TEST_F(ChildArray, PurgeRemovesHiddenObjectsAndFreesOrphans)
{
    auto deletedGraph = child(4, -1, 0, 0, true);
    deletedGraph->setFSign(PLSign::kGraph);
    auto keptGraph = child(5, -1, 0, 0);
    keptGraph->setFSign(PLSign::kGraph);
    auto orphan = child(6, 4, 10, 0);
    auto sibling = child(7, 5, 10, 0);
    auto hiddenChild = child(8, 5, 80, 0, true);
    document.setFObjectArray({ deletedGraph, orphan, keptGraph, sibling, hiddenChild });
    canvas.clearAllHideObjects();
    EXPECT_EQ(document.fObjectArray(), (PLObjectArray { orphan, keptGraph, sibling }));
    // A later graph given identifier 4 must not adopt the deleted graph's label.
    EXPECT_EQ(orphan->fMotherObjectId(), -1);
    EXPECT_EQ(sibling->fMotherObjectId(), 5);
}

TEST_F(ChildArray, LegendModeIsOneUndoStepThatUndoAndRedoAlternate)
{
    setSources({ QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3") });
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    const auto g = graph();
    ASSERT_EQ(g->fShowRegendDataLabel(), 0);
    auto label = children(PLOptionCode::kCurveLabel).at(0);
    label->moveBy(Point(30, 30));

    PLGraphBuilder(canvas).regendOperationOfGraphObject(g, 1);
    EXPECT_EQ(g->fShowRegendDataLabel(), 1);
    ASSERT_EQ(canvas.undoStack.size(), 1u);
    ASSERT_EQ(children(PLOptionCode::kRegend).size(), 2u);
    // The unchanged label stays, moved beside its new legend.
    ASSERT_EQ(children(PLOptionCode::kCurveLabel).at(0), label);
    const Rect legend = children(PLOptionCode::kRegend).at(0)->dispObjectRect();
    EXPECT_DOUBLE_EQ(label->fObjectRect().x(), legend.maxX() + 2.0);

    PLGraphBuilder(canvas).regendOperationOfGraphObject(g, 2);
    EXPECT_TRUE(children(PLOptionCode::kRegend).empty());
    EXPECT_TRUE(children(PLOptionCode::kCurveLabel).empty());
    canvas.undo();
    EXPECT_EQ(g->fShowRegendDataLabel(), 1);
    EXPECT_EQ(children(PLOptionCode::kRegend).size(), 2u);
    EXPECT_EQ(children(PLOptionCode::kCurveLabel).size(), 2u);
    canvas.redo();
    EXPECT_EQ(g->fShowRegendDataLabel(), 2);
    EXPECT_TRUE(children(PLOptionCode::kRegend).empty());

    // A hidden (deleted) legend comes back visible at its old place when mode 1 is chosen
    // again; every legend is made anew, in series order.
    canvas.undo();
    auto hidden = children(PLOptionCode::kRegend).at(1);
    ASSERT_EQ(hidden->fServiceCode(), 1);
    hidden->moveBy(Point(15, 9));
    hidden->setFSelectState(PLSelectState::kHidden);
    const Point place = hidden->fObjectRect().origin;
    PLGraphBuilder(canvas).regendOperationOfGraphObject(g, 1);
    const auto back = children(PLOptionCode::kRegend);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(back[1]->fServiceCode(), 1);
    EXPECT_EQ(back[1]->fObjectRect().origin, place);
}
