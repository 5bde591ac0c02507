#include "scene/lot/walls.h"

#include "content/lot/storey_levels.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using Points = std::vector<std::array<float, 2>>;
using scene::WallMask;

TEST(DoorwayEdges, GiveTheSideMidpointsInBitOrderForDoorsAndWindowsOnly) {
    struct Row {
        int kind;
        short sides;
        Points edges;
    };
    const Row rows[] = {
        {8, 5, {{0, 0.5f}, {0, -0.5f}}},
        {9, 0x0F, {{0, 0.5f}, {-0.5f, 0}, {0, -0.5f}, {0.5f, 0}}},
        {8, 0x10, {}}, // only bits 0 to 3 are edges
        {2, 5, {}},
        {10, 1, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scene::doorwayEdges(row.kind, row.sides), row.edges) << row.kind << " " << row.sides;
}

TEST(DoorwaysOf, PlaceTheEdgesThroughTheObjectsFrameOnItsStorey) {
    const LotBuilder lot(8, 8, 2);
    // Direction 2 is a turn of 0: the frame's x and y are the lot's.
    std::vector<scene::Doorway> doorways = scene::doorwaysOf(lot.lot(), 8, 1, 3.5f, 2.5f, 1, 2, 7);
    ASSERT_EQ(doorways.size(), 1u);
    EXPECT_NEAR(doorways[0].x, 3.5f, 1e-6f);
    EXPECT_NEAR(doorways[0].y, 3.0f, 1e-6f);
    EXPECT_EQ(doorways[0].level, content::gridLevel(lot.lot(), 1));
    EXPECT_EQ(doorways[0].object, 7u);
    // Direction 0 turns the frame a quarter: the object's +y edge lies toward the lot's -x.
    doorways = scene::doorwaysOf(lot.lot(), 9, 1, 3.5f, 2.5f, 1, 0, 7);
    ASSERT_EQ(doorways.size(), 1u);
    EXPECT_NEAR(doorways[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(doorways[0].y, 2.5f, 1e-5f);
}

TEST(DoorwaysOf, GiveNoneOffTheLot) {
    const LotBuilder lot(8, 8);
    for (const std::array<float, 2> at : {std::array<float, 2>{-0.01f, 1}, {1, 256.01f}, {NAN, 1}, {1, INFINITY}})
        EXPECT_TRUE(scene::doorwaysOf(lot.lot(), 8, 1, at[0], at[1], 1, 2, 1).empty()) << at[0] << " " << at[1];
    EXPECT_EQ(scene::doorwaysOf(lot.lot(), 8, 1, 256, 0, 1, 2, 1).size(), 1u);
}

void expectMask(const WallMask& mask, const WallMask& expected) {
    EXPECT_EQ(mask.x, expected.x);
    EXPECT_EQ(mask.y, expected.y);
    EXPECT_EQ(mask.storeyOffset, expected.storeyOffset);
    EXPECT_EQ(mask.direction, expected.direction);
    EXPECT_EQ(mask.material, expected.material);
}

TEST(WallMasks, ReadTheOffsetsStoreysAndDirectionFromTheNameInAnyCase) {
    const auto masks = scene::wallMasks({"door_1e_0_0_n_wallmask_txmt", "Door_0_2N_1_SE_WallMask_TXMT",
                                         "my_door_3w_12s_99999_nw_wallmask_txmt", "plain_txmt"});
    ASSERT_EQ(masks.size(), 2u);
    ASSERT_EQ(masks.at("door").size(), 2u);
    expectMask(masks.at("door")[0], {1, 0, 0, "n", "door_1e_0_0_n_wallmask"});
    expectMask(masks.at("door")[1], {0, -2, 1, "se", "Door_0_2N_1_SE_WallMask"});
    ASSERT_EQ(masks.at("my_door").size(), 1u);
    expectMask(masks.at("my_door")[0], {-3, 12, 99999, "nw", "my_door_3w_12s_99999_nw_wallmask"});
}

TEST(WallMasks, RefuseNamesThePatternDoesNotMatch) {
    const std::string longModel(255 - std::string("_0_0_0_n_wallmask_txmt").size(), 'm');
    const std::vector<std::string> refused{
        "door_123456e_0_0_n_wallmask_txmt", // six digits
        "door_0_0_123456_n_wallmask_txmt",
        "door_0_0_n_wallmask_txmt",    // a field missing
        "_0_0_0_n_wallmask_txmt",      // no model name
        "door_1_0_0_n_wallmask_txmt",  // an offset without its letter
        "door_1n_0_0_n_wallmask_txmt", // x takes e or w
        "door_0_1e_0_n_wallmask_txmt", // y takes n or s
        "door_e_0_0_n_wallmask_txmt",
        "door_0_0_0_x_wallmask_txmt",
        "door_0_0_0_nn_wallmask_txmt",
        "door_0_0_0_n_wallmask_txmtx", // a wrong suffix
        "door_0_0_0_n_wallmask",
        "do\nor_0_0_0_n_wallmask_txmt",             // a line end the pattern's "." does not take
        "m" + longModel + "_0_0_0_n_wallmask_txmt", // 256 bytes
    };
    for (const std::string& name : refused)
        EXPECT_TRUE(scene::wallMasks({name}).empty()) << name;
    EXPECT_EQ(scene::wallMasks({longModel + "_0_0_0_n_wallmask_txmt"}).size(), 1u); // 255 bytes
    // The model name may hold underscores and digits of its own.
    EXPECT_EQ(scene::wallMasks({"a_1e_2_1e_0_0_n_wallmask_txmt"}).count("a_1e_2"), 1u);
}

// A name far past the 255-byte limit is refused without being scanned as a pattern would.
TEST(WallMasks, ReadManyNamesAndOneHugeOne) {
    std::vector<std::string> names;
    names.reserve(200000);
    names.push_back(std::string(1000000, 'a') + "_0_0_0_n_wallmask_txmt");
    for (int i = 1; i < 200000; ++i)
        names.push_back("model" + std::to_string(i % 5000) + (i % 2 ? "_1e_0_0_n_wallmask_txmt" : "_surface_txmt"));
    const auto masks = scene::wallMasks(names);
    EXPECT_EQ(masks.size(), 5000u / 2);
    EXPECT_EQ(masks.at("model1").size(), 200000u / 5000);
}

scene::ThickWall wallBetween(scene::WallPoint from, scene::WallPoint to, int level = 0) {
    scene::ThickWall wall;
    wall.start = from;
    wall.end = to;
    wall.level = level;
    return wall;
}

TEST(WallCuts, AMaskNorthOfTheObjectCutsTheFirstWallAtItsEdgeOnTheRightSide) {
    // The object at (3.5, 2.5) unturned: a mask "n" at (0, 0) lies at the local (0, -0.5), the lot's (3.5, 2).
    const scene::Transform place = scene::Transform::at(3.5f, 2.5f, 0, 0);
    const std::vector<scene::ThickWall> walls{
        wallBetween({3, 2}, {4, 2}, 1), // the right spot on another storey
        wallBetween({3, 2}, {4, 2}),    // first at the spot
        wallBetween({4, 2}, {3, 2}),    // second at the spot: never cut
        wallBetween({3, 3}, {4, 3}),
    };
    const std::vector<WallMask> masks{{0, 0, 0, "n", "door_mask"}};
    std::vector<scene::WallCut> cuts = scene::wallCuts(walls, masks, place, 0);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].wall, 1u);
    // The mask faces +y, to the left of the wall running +x: its second side.
    EXPECT_FALSE(cuts[0].firstSide);
    EXPECT_EQ(cuts[0].material, "door_mask");
    // Turned half a turn the mask faces -y, to the wall's right, at (3.5, 3).
    cuts = scene::wallCuts(walls, masks, scene::Transform::at(3.5f, 2.5f, 0, std::numbers::pi_v<float>), 0);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].wall, 3u);
    EXPECT_TRUE(cuts[0].firstSide);
    // One storey up.
    cuts = scene::wallCuts(walls, {{0, 0, 1, "n", "up"}}, place, 0);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].wall, 0u);
}

TEST(WallCuts, OffsetAndDiagonalMasksAndOnesThatPointNowhere) {
    const scene::Transform place = scene::Transform::at(0.5f, 0.5f, 0, 0);
    const std::vector<scene::ThickWall> walls{
        wallBetween({1, 0}, {2, 0}),  // 1e: local (1, -0.5) is the lot's (1.5, 0)
        wallBetween({1, 1}, {0, 2}),  // a diagonal elsewhere
        wallBetween({0, -1}, {1, 0}), // ne at 1s: a diagonal mask's point is (x, -y), the lot's (0.5, -0.5)
    };
    const std::vector<WallMask> masks{{1, 0, 0, "n", "a"}, {0, 1, 0, "ne", "b"}, {0, 0, 0, "x", "c"}, {}};
    const std::vector<scene::WallCut> cuts = scene::wallCuts(walls, masks, place, 0);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].wall, 0u);
    EXPECT_EQ(cuts[0].material, "a");
    EXPECT_EQ(cuts[1].wall, 2u);
    // (1, 1) faces the wall running (1, 1) straight on: neither right nor left, so not the first side.
    EXPECT_FALSE(cuts[1].firstSide);
}

} // namespace
} // namespace wrn::test
