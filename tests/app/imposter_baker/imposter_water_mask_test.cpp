/*
 * Bakes small flat lots and checks which tiles the bake job marks as having water above the
 * ground. Each case changes the water of a fresh lot, runs the baker until it has drawn, and then
 * reads the stride and the tile array from the job. The same loop checks that a canvas copy of the
 * lot ground's material is kept exactly when a mask is expected.
 */
#include "baker_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <set>

namespace app::bakertest::water {
namespace {

using Access = ImposterBakerAccess;

// Whether the prepared scene kept a copy of a lot-ground material as canvas: the copy is no longer lot ground.
bool canvasKept(const std::vector<wrn::scene::Material>& materials) {
    for (const wrn::scene::Material& ground : materials)
        if (ground.lotGround)
            for (const wrn::scene::Material& copy : materials)
                if (!copy.lotGround && copy.name == ground.name && copy.texture == ground.texture) return true;
    return false;
}

// The cells are raw bytes, so each corner's float is split into four, lowest byte first. A side of
// 66 gives 66 * 66 * 4 = 17424 bytes.
wrn::terrain::Array2D waterGrid(std::uint32_t side, float level) {
    wrn::terrain::Array2D grid{.width = side, .height = side, .cellSize = 4, .cells = {}};
    const auto bits = std::bit_cast<std::uint32_t>(level);
    for (std::uint32_t i = 0; i < side * side; ++i)
        for (int b = 0; b < 4; ++b)
            grid.cells.push_back(std::uint8_t(bits >> (8 * b)));
    return grid;
}

// The lot tiles with water above the ground at a corner are marked, over a water grid of at most 65 corners a side.
TEST_F(BakerTest, theWaterMaskMarksTheTilesWithWaterAboveTheGroundOnlyForRealisticWater) {
    using Tiles = std::set<std::array<int, 2>>;
    struct Case {
        const char* name;
        std::function<void(wrn::test::LotBuilder&)> water;
        bool realistic;
        int stride;
        Tiles marked;
    };
    const Tiles aroundCorner{{2, 3}, {3, 3}, {2, 4}, {3, 4}}; // the tiles that share corner (3, 4)
    const Case cases[] = {
        {"water above a corner of tile (3, 4)", [](wrn::test::LotBuilder& lot) { lot.pond(3, 4, 0.5f); }, true, 65,
         aroundCorner},
        {"water below the ground", [](wrn::test::LotBuilder& lot) { lot.pond(3, 4, -0.5f); }, true, 0, {}},
        {"a grid of 66 corners a side",
         [](wrn::test::LotBuilder& lot) {
             // The level is the same at every corner, so the expected empty mask comes from the 66
             // corners a side and not from where the water lies.
             lot.lot().flatGrids[wrn::test::LotBuilder::kPondGrid] = waterGrid(66, 0.5f);
         },
         true,
         0,
         {}},
        {"a grid of 65 corners a side",
         [](wrn::test::LotBuilder& lot) {
             // The new grid has to be set before the pond is added, or it would overwrite it. With
             // -1 everywhere else, the raised corner (7, 7) alone marks tiles: 6 and 7 on both
             // axes.
             lot.lot().flatGrids[wrn::test::LotBuilder::kPondGrid] = waterGrid(65, -1);
             lot.pond(7, 7, 0.5f);
         },
         true, 65, Tiles{{6, 6}, {7, 6}, {6, 7}, {7, 7}}},
        {"without realistic water", [](wrn::test::LotBuilder& lot) { lot.pond(3, 4, 0.5f); }, false, 0, {}},
    };
    std::uint32_t number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wrn::test::LotBuilder lot = flatLot();
        c.water(lot);
        // Each case takes the next number for its lot file, so no two cases share one.
        auto made = baker({lotFile(number++, withImposter(lot.package(), {{"A", {0, 0, 0.25f, 0.25f}}}, true))}, true,
                          c.realistic);
        ASSERT_TRUE(untilDrawn(*made));
        const ImposterBaker::Job& job = *Access::job(*made);
        EXPECT_EQ(job.waterStride, c.stride);
        Tiles marked;
        // Tiles lie row by row, 65 to a row whatever the lot's size: index 263 is 4 * 65 + 3,
        // which is tile (3, 4).
        for (std::size_t i = 0; i < job.waterTiles.size(); ++i)
            if (job.waterTiles[i] != 0) marked.insert({int(i % 65), int(i / 65)});
        EXPECT_EQ(marked, c.marked);
        // An array full of zeros would also give an empty set above, so a case without a mask asks
        // for an array with no elements.
        if (c.stride == 0) {
            EXPECT_TRUE(job.waterTiles.empty());
        }
        EXPECT_EQ(canvasKept(renderer.preparedMaterials), c.stride != 0);
    }
}

} // namespace
} // namespace app::bakertest::water
