#include "scene/lighting/room_light.h"

#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::scene::roomsamples {
namespace {

const Settings kSettings{.roomSaturation = 0.5f, .roomCeilingStrength = 0.75f, .roomPortalStrength = 2};

struct Asked {
    std::int32_t level;
    float x;
    float y;

    friend bool operator==(const Asked&, const Asked&) = default;
};

// Inputs that answer room 2 everywhere (room 0 on the listed quarters of tile (0, 0)), the floor light (1, 2, 4)
// and the wall light (0.5, 0.5, 0.5), and note where the floor light was read.
LotInputs inputsNoting(std::vector<Asked>& asked) {
    LotInputs inputs;
    inputs.quarterRoom = [](std::int32_t, std::int32_t x, std::int32_t y, int quarter) {
        return std::int16_t(x == 0 && y == 0 && quarter == 2 ? 0 : 2);
    };
    inputs.floorAt = [&asked](std::int32_t level, float x, float y) {
        asked.push_back({level, x, y});
        return Color{1, 2, 4};
    };
    inputs.roomOfKey = [](const wallruns::Key& key) { return std::int16_t(key.y >= 0 ? 2 : 0); };
    inputs.wallAt = [](const wallruns::Key&) { return Color{0.5f, 0.5f, 0.5f}; };
    return inputs;
}

TEST(RoomSamplesFloors, AddEachFlooredQuarterOfARoomReadAThirdTowardItsEdge) {
    // Two storeys, the lower one below ground: grid level 1 is storey 0.
    test::LotBuilder builder(2, 2, 2, -1);
    builder.floorPattern(7, "wood")
        .floor(1, 1, 0, 0, 7)  // counts
        .floor(1, 1, 0, 1, 0)  // no floor
        .floor(1, 1, 0, 3, 9)  // a pattern the lot doesn't know
        .floor(1, 0, 0, 2, 7)  // room 0
        .floor(0, 0, 1, 1, 7); // counts, a storey below ground
    std::vector<Asked> asked;
    LotInputs inputs = inputsNoting(asked);
    std::vector<std::string> colours;
    inputs.patternColor = [&](bool isFloor, const std::string& name) -> std::optional<Color> {
        colours.push_back((isFloor ? "floor " : "wall ") + name);
        return Color{1, 0, 0.5f};
    };
    const std::map<std::int16_t, Samples> rooms = gather(builder.lot(), inputs, {}, kSettings);
    EXPECT_EQ(asked, (std::vector<Asked>{{-1, 0.5f, 1.5f + 0.33333334f}, {0, 1.5f - 0.33333334f, 0.5f}}));
    EXPECT_EQ(colours, (std::vector<std::string>{"floor wood", "floor wood"}));
    ASSERT_EQ(rooms.size(), 1u);
    const Samples& room = rooms.at(2);
    EXPECT_EQ(room.weights[4], 2);
    EXPECT_EQ(room.weights[5], 2);
    // Per quarter: light x 0.25 x (saturation x (colour - 1) + 1) up, light x 0.25 x ceiling strength down.
    EXPECT_EQ(room.sums[4], (Color{2 * 0.25f, 2 * (2 * 0.25f * 0.5f), 2 * (4 * 0.25f * 0.75f)}));
    EXPECT_EQ(room.sums[5], (Color{2 * (0.25f * 0.75f), 2 * (2 * 0.25f * 0.75f), 2 * (4 * 0.25f * 0.75f)}));
}

TEST(RoomSamplesFloors, TakeGreyForAPatternWithoutAColour) {
    test::LotBuilder builder(1, 1);
    builder.floorPattern(7, "wood").floor(0, 0, 0, 0, 7);
    std::vector<Asked> asked;
    LotInputs inputs = inputsNoting(asked);
    for (const bool silent : {false, true}) {
        if (silent) inputs.patternColor = [](bool, const std::string&) { return std::optional<Color>{}; };
        const std::map<std::int16_t, Samples> rooms = gather(builder.lot(), inputs, {}, Settings{.roomSaturation = 1});
        ASSERT_EQ(rooms.count(2), 1u) << silent;
        EXPECT_EQ(rooms.at(2).sums[4], (Color{0.25f * 0.5f, 2 * 0.25f * 0.5f, 4 * 0.25f * 0.5f})) << silent;
    }
}

TEST(RoomSamplesWalls, AddEachSideFacingARoomWithANamedPatternOnce) {
    test::LotBuilder builder(4, 4);
    builder.wallPattern(3, "paper").wallPattern(4, "").wall(1, 0, {0, 0}, {2, 0}, 1, 3, 3); // its +y side faces room 2
    builder.wall(2, 0, {2, 0}, {0, 0}, 1, 3, 3);                                            // the same wall again
    builder.wall(3, 0, {0, 1}, {0, 3}, 1, 4, 9);    // an empty name and a missing pattern
    builder.wall(4, 0, {3, 1}, {3, 1.5f}, 1, 3, 3); // keyed in tile (3, 1)
    std::vector<Asked> asked;
    const LotInputs inputs = inputsNoting(asked);
    const std::map<std::int16_t, Samples> rooms = gather(builder.lot(), inputs, {}, kSettings);
    ASSERT_EQ(rooms.size(), 1u);
    const Samples& room = rooms.at(2);
    // The wall along +x faces -y on its first side (room 0) and +y on its second: reflected light
    // 0.5 x 0.5 x (0.5 x (0.5 - 1) + 1) = 0.1875 with weight 1 toward +y.
    EXPECT_FLOAT_EQ(room.weights[2], 1);
    EXPECT_FLOAT_EQ(room.sums[2][0], 0.1875f);
    // The short wall's two sides each add a whole weight along x, one each way.
    EXPECT_FLOAT_EQ(room.weights[0], 1);
    EXPECT_FLOAT_EQ(room.weights[1], 1);
    EXPECT_EQ(room.weights[3], 0);
}

TEST(RoomSamplesPortals, AddTheLightOfPortalsIntoRoomsOnly) {
    test::LotBuilder builder(1, 1);
    std::vector<Asked> asked;
    const std::map<std::int16_t, Samples> rooms =
        gather(builder.lot(), inputsNoting(asked),
               {{.room = 3, .directionX = 0.5f, .directionY = -1, .light = {1, 0, 0}},
                {.room = 0, .directionX = 1, .directionY = 1, .light = {5, 5, 5}}},
               kSettings);
    ASSERT_EQ(rooms.size(), 1u);
    const Samples& room = rooms.at(3);
    EXPECT_EQ(room.sums[0], (Color{1, 0, 0}));
    EXPECT_EQ(room.weights[0], 0.5f);
    EXPECT_EQ(room.sums[3], (Color{2, 0, 0}));
    EXPECT_EQ(room.weights[3], 1);
}

TEST(RoomSamplesWalls, AddNothingWithoutTheirCallbacksOrAnUnusableLength) {
    test::LotBuilder builder(2, 2);
    builder.wallPattern(3, "paper").wall(1, 0, {0, 0}, {2, 0}, 1, 3, 3);
    std::vector<Asked> asked;
    LotInputs inputs = inputsNoting(asked);
    inputs.wallAt = {};
    EXPECT_TRUE(gather(builder.lot(), inputs, {}, kSettings).empty());
    roomlight::Samples samples;
    addWall(samples, 1, 1, 1, 1, {1, 1, 1}, {1, 1, 1}, kSettings);
    EXPECT_EQ(samples.weights, (std::array<float, 6>{}));
}

} // namespace
} // namespace wrn::scene::roomsamples
