/*
 * Runs seeded sequences of random wall and floor edits, merges each edit into a scene already
 * drawn, and compares the result with a scene built whole from the edited lot. An edit changes the
 * lot first and then redraws from it, so the shown scene and the lot advance together. The fixture
 * is shared by the runs, while the lot, the wall manager and the shown scene belong to one run.
 * The seed fixes the random draws, and the edits are logged as text for a failure message.
 */
#include "merge_lot.h"
#include "seen_walls.h"

#include "content/build/floors.h"
#include "support/lot_scene_check.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace app::mergetest {
namespace {

constexpr int kRuns = 300;
constexpr std::array<const char*, 3> kFloorChoices{"wood", "stone", ""};

// One run of random edits on a fresh copy of the lot, each merged into the shown scene as the build tools merge it.
class EditRun {
public:
    EditRun(MergeLot& fixture, unsigned seed) : fixture(fixture), random(seed), lot(fixture.base.lot()) {
        walls = fixture.wallsOf(lot);
        // The wall builder and the image index are kept between edits of one shown scene, so a new
        // scene must start without those of the run before.
        fixture.wallBuilder.reset();
        fixture.imageIndexByKey.clear();
        shown = fixture.fresh(lot);
    }

    void edit() {
        const int kind = pick(3);
        if (kind == 0) return addWall();
        if (kind == 1) return removeWall();
        layFloor();
    }

    MergeLot& fixture;
    std::mt19937 random;
    wrn::content::Lot lot;
    std::unique_ptr<wrn::content::WallManager> walls;
    Scene shown;
    std::ostringstream edits;
    bool changedWalls = false;

private:
    // Both ends of the distribution are included, hence count - 1: pick(3) gives 0, 1 or 2. The
    // count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    wrn::content::WallSegment segment() {
        // Starts run from 1 to 10 and a segment is one tile long, so its far end reaches 11 at
        // most and stays off the lot's border at 0 and 12.
        const float x = float(1 + pick(MergeLot::kSide - 2)), y = float(1 + pick(MergeLot::kSide - 2));
        const bool alongX = pick(2) == 0;
        return {x, y, alongX ? x + 1 : x, alongX ? y : y + 1, pick(2)};
    }

    // The manager's walls are saved into the lot before the redraws read it. The empty set redraws
    // the floors of all levels. This also runs after a refused edit, so merging an unchanged lot
    // is tested too.
    void wallsChanged() {
        MergeLot::keep(*walls, lot);
        fixture.redrawWalls(shown, lot, [](std::size_t) { return std::optional<bool>(true); });
        fixture.redrawFloors(shown, lot, {});
    }

    void addWall() {
        const wrn::content::WallSegment at = segment();
        const char* outside = MergeLot::I::kCoverings[std::size_t(pick(4))];
        const bool added = walls->add(MergeLot::I::kPlainStyle, outside, "tiles", at);
        edits << "add wall " << at.x1 << "," << at.y1 << " - " << at.x2 << "," << at.y2 << " storey " << at.level << " "
              << outside << (added ? "" : " (refused)") << "\n";
        changedWalls = changedWalls || added;
        wallsChanged();
    }

    void removeWall() {
        // One of the walls standing, or a spot where there may be none.
        wrn::content::WallSegment at = segment();
        const auto graph = lot.wallGraphs.find(wrn::test::LotBuilder::kMainGraph);
        // With walls standing, one pick in four still keeps the random segment. The emptiness
        // tests come first because pick needs a count above zero.
        if (graph == lot.wallGraphs.end() || graph->second.walls.empty() || pick(4) == 0) {
            edits << "remove wall at a random spot ";
        } else {
            const std::vector<wrn::wallgraph::Wall>& standing = graph->second.walls;
            const wrn::wallgraph::Wall& wall = standing[std::size_t(pick(int(standing.size())))];
            const auto point = [&](std::int32_t id) {
                for (const wrn::wallgraph::Point& p : graph->second.points)
                    if (p.id == id) return p;
                return wrn::wallgraph::Point{};
            };
            const wrn::wallgraph::Point a = point(wall.from), b = point(wall.to);
            // The ends are copied out of the graph before the manager is asked to remove the wall.
            at = {a.x, a.y, b.x, b.y, a.level};
            edits << "remove a standing wall ";
        }
        const bool removed = walls->remove(at);
        edits << at.x1 << "," << at.y1 << " - " << at.x2 << "," << at.y2 << " storey " << at.level
              << (removed ? "" : " (none there)") << "\n";
        changedWalls = changedWalls || removed;
        wallsChanged();
    }

    void layFloor() {
        const wrn::content::FloorQuarter quarter{.level = pick(2),
                                                 .x = pick(MergeLot::kSide),
                                                 .y = pick(MergeLot::kSide),
                                                 .quarter = pick(4),
                                                 .pattern = kFloorChoices[std::size_t(pick(3))]};
        wrn::content::setFloors(lot, {quarter});
        edits << "floor " << (quarter.pattern.empty() ? "(none)" : quarter.pattern) << " on level " << quarter.level
              << " at " << quarter.x << "," << quarter.y << " quarter " << quarter.quarter << "\n";
        // Just the edited level is redrawn, so the merge has to leave the other level's floors as
        // they were.
        fixture.redrawFloors(shown, lot, {quarter.level});
    }
};

TEST(MergeProperty, mergedEditsDrawWhatAWholeBuildOfTheEditedLotDraws) {
    MergeLot fixture;
    int runsWithWallChanges = 0;
    for (unsigned seed = 1; seed <= unsigned(kRuns); ++seed) {
        EditRun run(fixture, seed);
        const int count = 1 + int(run.random() % 8);
        for (int e = 0; e < count; ++e)
            run.edit();
        runsWithWallChanges += run.changedWalls;
        const Scene whole = fixture.fresh(run.lot);
        const std::string trace = "seed " + std::to_string(seed) + ", edits:\n" + run.edits.str();
        ASSERT_EQ(wallAndFloorTriangles(run.shown), wallAndFloorTriangles(whole)) << trace;
        ASSERT_EQ(wallRecords(run.shown), wallRecords(whole)) << trace;
        ASSERT_EQ(keptWalls(run.shown), keptWalls(whole)) << trace;
        ASSERT_EQ(wrn::test::checkLotScene(run.shown), std::vector<std::string>{}) << trace;
    }
    // More than 75 of the 300 runs must have had a wall edit accepted, otherwise the comparisons
    // could pass on floor edits alone.
    EXPECT_GT(runsWithWallChanges, kRuns / 4) << "the edits reach the lot's walls";
}

} // namespace
} // namespace app::mergetest
