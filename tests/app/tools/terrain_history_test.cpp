/*
 * Checks that the terrain tools' strokes can be undone and redone without loss. Strokes run
 * through the game, each landing in one terrain history, and the tests compare the lot record's
 * raw bytes, the drawn ground vertices and the funds before and after the hand's undo and redo.
 * The fixture's hook on the game's build steps collects their names in one list, which a test
 * clears before the change it wants to observe.
 */
#include "terrain_game.h"

#include "app/tools/floor_support.h"
#include "diag/timings.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_ground.h"
#include "scene/lot/lot_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr std::uint32_t kWaterHeights = 15222;

// The level tool and the three brushes on the sloped sample lot; the build steps that a terrain change starts
// are written down.
class TerrainHistory : public TerrainGame {
protected:
    // The hook captures this fixture and fills its step list, so it must not outlive the fixture.
    TerrainHistory() {
        addBrushes(profilePicture(22, 200, 4), 2, 0.002f);
        GameTestAccess::buildStepStarts(*game) = [this](std::string_view step) { steps.emplace_back(step); };
    }
    // Runs before the base destructor resets the game; by then the step list is already destroyed,
    // so the hook has to be gone first.
    ~TerrainHistory() override { GameTestAccess::buildStepStarts(*game) = nullptr; }

    // Water standing two steps high over the whole lot, so that the corners the tools move are flooded again.
    void addWater() {
        const wrn::array3d::Array3D& heights = record().grids.at(kCornerHeights);
        wrn::terrain::Array2D water{0, heights.sizeX, heights.sizeY, 4, {}};
        const auto bits = std::bit_cast<std::uint32_t>(2 * kStep);
        // One float per corner, stored low byte first: 2 * 0.1875 = 0.375 has the bits 0x3EC00000
        // and goes in as 00 00 C0 3E.
        for (std::size_t cell = 0; cell < std::size_t{heights.sizeX} * heights.sizeY; ++cell)
            for (int i = 0; i < 4; ++i)
                water.cells.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        record().flatGrids[kWaterHeights] = std::move(water);
    }
    // Gives an empty vector when the record has no such grid, so a lot without water still
    // compares equal to itself.
    std::vector<std::uint8_t> waterBytes() {
        const auto found = record().flatGrids.find(kWaterHeights);
        return found == record().flatGrids.end() ? std::vector<std::uint8_t>{} : found->second.cells;
    }
    bool stepRan(std::string_view step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); }

    std::vector<std::string> steps;
};

TEST_F(TerrainHistory, UndoAndRedoSwapTheStrokesRecordAndCarryItOutward) {
    const std::vector<std::uint8_t> start = heightBytes();
    levelDrag({8.2f, 3.3f}, {10.3f, 4.2f});
    const std::vector<std::uint8_t> end = heightBytes();
    ASSERT_NE(end, start);
    ASSERT_EQ(history().size(), 1u);

    // Undo must come first: it exchanges the record's heights with the lot's, and the redo pass
    // exchanges them back.
    for (const bool redo : {false, true}) {
        steps.clear();
        renderer.vertexUpdates.clear();
        // Each pass plants a cache entry and presses the level tool to anchor it, because the
        // later checks for an empty cache and no anchor would otherwise pass without the toggle
        // doing anything.
        tool().blockCache[{ground, 1, 1}] = true;
        levelAt(2.5f, 2.5f);
        game->levelButton(true);
        wrn::diag::setTimings(true);
        // This first result is dropped, so the text read after the toggle isn't filled by earlier
        // work.
        wrn::diag::takeTimings();
        ASSERT_TRUE(redo ? hand().redo(*life) : hand().undo(*life));
        const std::string timings = wrn::diag::takeTimings();
        wrn::diag::setTimings(false);
        EXPECT_EQ(heightBytes(), redo ? end : start) << "byte for byte";
        EXPECT_FALSE(level().anchor) << "the level tool stopped";
        EXPECT_TRUE(tool().blockCache.empty());
        EXPECT_FALSE(renderer.vertexUpdates.empty()) << "the ground moved";
        EXPECT_TRUE(stepRan("redraw walls")) << "the walls followed";
        EXPECT_TRUE(stepRan("lot heights")) << "the lot's shape followed";
        EXPECT_NE(timings.find("floors: draw again"), std::string::npos) << timings;
    }
    ASSERT_EQ(history().size(), 1u) << "the same record both ways";

    steps.clear();
    // The history holds one record at index 0, so 1 is the first index past its end and 7 lies
    // well beyond; neither may change heights or start a build step.
    game->toggleLevelled(1, false);
    game->toggleLevelled(7, true);
    EXPECT_EQ(heightBytes(), end) << "an index past the history";
    EXPECT_TRUE(steps.empty());
}

// The ground meshes of a scene, each primitive's positions in turn.
std::vector<std::vector<float>> groundPositions(const wrn::scene::Scene& scene) {
    std::vector<std::vector<float>> positions;
    if (!scene.lotGround) return positions;
    for (const int mesh : scene.lotGround->meshes)
        for (const wrn::scene::Primitive& primitive : scene.meshes.at(static_cast<std::size_t>(mesh)).primitives)
            positions.push_back(primitive.positions);
    return positions;
}

TEST_F(TerrainHistory, StrokesAreDrawnAsABuildOfTheChangedLotDrawsIt) {
    renderer.vertexUpdates.clear();
    levelDrag({8.2f, 3.3f}, {10.3f, 4.2f});
    chooseBrush(Operation::raise);
    sculptStroke(12, 6, 300);
    ASSERT_EQ(history().size(), 2u);

    // A second scene is built from the already changed record with the same assets. The tile
    // filter holds the support by reference, so the support has to live until addLot has run.
    wrn::scene::SceneBuilder builder{.assets = life->assets};
    const wrn::sim::FloorSupport support = floorSupport(record(), life->assets, &life->simulation->world(), {});
    builder.gridTileShown = [&support](int level, int x, int y) { return support.allowed(level, x, y); };
    wrn::scene::addLot(builder, record(), lot.sample().lotPackage(), false);
    const std::vector<std::vector<float>> fresh = groundPositions(builder.scene);
    const std::vector<std::vector<float>> shown = groundPositions(scene());
    ASSERT_FALSE(fresh.empty());
    // The counts are asserted before the loops index both sides; positions may then differ by
    // rounding up to 1e-5, as one side was updated in place and the other computed afresh.
    ASSERT_EQ(shown.size(), fresh.size());
    for (std::size_t p = 0; p < fresh.size(); ++p) {
        ASSERT_EQ(shown[p].size(), fresh[p].size());
        for (std::size_t i = 0; i < fresh[p].size(); ++i)
            ASSERT_NEAR(shown[p][i], fresh[p][i], 1e-5f) << "primitive " << p << " value " << i;
    }

    ASSERT_FALSE(renderer.vertexUpdates.empty());
    // The update list is keyed by mesh, and a stroke may send new vertices for ground meshes only.
    const std::set<int> ground(scene().lotGround->meshes.begin(), scene().lotGround->meshes.end());
    for (const auto& [mesh, ranges] : renderer.vertexUpdates)
        EXPECT_TRUE(ground.contains(static_cast<int>(mesh))) << mesh;
}

// The lot's corner heights, its water and the household's funds.
struct TerrainState {
    std::vector<std::uint8_t> heights;
    std::vector<std::uint8_t> water;
    std::int32_t funds = 0;
    bool operator==(const TerrainState&) const = default;
};

// Seeded runs of random level drags and raise, lower and smooth strokes: undoing all of them gives the heights,
// the water and the funds as they started, and redoing all gives them as they ended.
TEST_F(TerrainHistory, UndoingEverythingGivesTheStartBack) {
    // Water and funds are set before the start state is taken, so undoing has to return to these
    // values.
    addWater();
    wrn::sim::setFunds(life->globals(), 1000000);
    const auto state = [this] { return TerrainState{heightBytes(), waterBytes(), funds()}; };
    const TerrainState start = state();
    std::size_t strokes = 0;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        // A failing seed, handed on to the check below, replays the same strokes with the same
        // standard library; the distributions' results may differ between libraries.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(0.5f, 15.5f);
        std::uniform_int_distribution<int> kind(0, 3);
        std::uniform_int_distribution<int> held(0, 300);
        for (int step = 0; step < 8; ++step) {
            const int chosen = kind(random);
            // Braced initialisers are evaluated left to right, which fixes the order of the draws.
            const std::array<float, 2> from{coordinate(random), coordinate(random)};
            const std::array<float, 2> to{coordinate(random), coordinate(random)};
            if (chosen == 0) {
                screens().tool = LotUi::levelling;
                levelDrag(from, to);
            } else {
                // Kinds 1, 2 and 3 become operations 0, 1 and 2, the raise, lower and smooth
                // brushes in the order addBrushes lists them.
                chooseBrush(static_cast<Operation>(chosen - 1));
                sculpt().size = static_cast<int>(seed % 3);
                // A hold under 10 ms gets no frame between press and release, while 300 ms gets
                // 30, so very short clicks are covered too.
                sculptStroke(from[0], from[1], static_cast<std::uint64_t>(held(random)));
            }
        }
        strokes += hand().undoList.size();
        undoAndRedoAll(state, start, state(), seed);
        // A fatal assertion inside the helper returns from the helper alone, so the loop has to
        // stop here itself.
        if (HasFatalFailure()) return;
    }
    // 100 seeds of 8 make 800 attempts; this bound keeps the test from passing on strokes that
    // mostly changed nothing.
    EXPECT_GT(strokes, 400u) << "most drags and strokes moved the ground";
}

} // namespace
} // namespace app::handtest
