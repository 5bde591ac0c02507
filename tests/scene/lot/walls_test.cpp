/*
 * Checks four free functions about walls and the objects near them: where a line crosses zero,
 * which points of an object hide with walls, where an object meets the floor, and which saved
 * height it keeps. Each test runs a table of inputs against expected answers, and no state passes
 * between tests.
 */
#include "scene/lot/walls.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace wrn::test {
namespace {

// The crossing is the fraction of the way from a to b where the value is zero, a / (a - b): -1 and
// 3 give 0.25. A value as near zero as 0.00005 counts as on neither side.
TEST(TopCrossing, AnswersOnlyForValuesClearlyOnEitherSide) {
    struct Row {
        float a, b;
        std::optional<float> crossing;
    };
    for (const Row& row : {Row{1, -1, 0.5f}, Row{-1, 3, 0.25f}, Row{3, -1, 0.75f}, Row{0.00005f, -1, std::nullopt},
                           Row{1, -0.00005f, std::nullopt}, Row{1, 2, std::nullopt}, Row{-1, -2, std::nullopt},
                           Row{0, 0, std::nullopt}}) {
        std::optional<float> crossing = scene::topCrossing(row.a, row.b);
        ASSERT_EQ(crossing.has_value(), row.crossing.has_value()) << row.a << " " << row.b;
        if (crossing) {
            EXPECT_FLOAT_EQ(*crossing, *row.crossing);
        }
    }
}

// Flag 0x400 must be set. Sides 0x5F sets bits 0 to 4 and 6, giving six points, the last two at
// the centre; bit 5 adds none, and bit 12, as in 0x105F, empties the answer.
TEST(HidesWithWalls, GivesTheSidesPointsInBitOrderOnlyForAnObjectFlaggedToHide) {
    using Points = std::vector<std::array<float, 2>>;
    struct Row {
        short flags, sides;
        Points points;
    };
    const Points all{{0, 0.5f}, {-0.5f, 0}, {0, -0.5f}, {0.5f, 0}, {0, 0}, {0, 0}};
    for (const Row& row : {Row{0x400, 0x5F, all}, Row{0x7FFF, 0x0C, {{0, -0.5f}, {0.5f, 0}}}, Row{0x400, 0x20, {}},
                           Row{0x400, 0x40, {{0, 0}}}, Row{0x3FF, 0x5F, {}}, Row{0x400, 0x105F, {}}, Row{0x400, 0, {}},
                           Row{-1, 0x0FFF, all}})
        EXPECT_EQ(scene::hidesWithWalls(row.flags, row.sides), row.points) << row.flags << " " << row.sides;
}

// Only flag 4 moves the point, so 0x0B leaves it alone and 0x0F doesn't. A direction step is an
// eighth of a turn, from +x at 0 to -y at 2; diagonals also move 0.5 in all.
TEST(FloorPoint, MovesAnEdgeObjectHalfATileAlongItsDirection) {
    struct Row {
        int direction;
        short flags;
        float x, y;
    };
    for (const Row& row : {Row{0, 4, 2.5f, 1}, Row{2, 4, 2, 0.5f}, Row{4, 4, 1.5f, 1}, Row{6, 4, 2, 1.5f},
                           Row{1, 4, 2 + 0.5f * 0.70710678f, 1 - 0.5f * 0.70710678f}, Row{0, 0, 2, 1},
                           Row{2, 0x0B, 2, 1}, Row{2, 0x0F, 2, 0.5f}}) {
        std::array<float, 2> point = scene::floorPoint(2, 1, row.direction, row.flags);
        EXPECT_NEAR(point[0], row.x, 1e-6f) << row.direction << " " << row.flags;
        EXPECT_NEAR(point[1], row.y, 1e-6f) << row.direction << " " << row.flags;
    }
}

TEST(SavedHeight, AnswersWhileTheObjectStandsWithinAHundredthOfItsSavedPlace) {
    content::Lot lot;
    lot.savedPositions[7] = {3, 4, 1.25f};
    content::LotObject object;
    object.instance = 7;
    struct Row {
        float x, y;
        bool answers;
    };
    for (const Row& row : {Row{3, 4, true}, Row{3.0095f, 4, true}, Row{3, 3.9905f, true}, Row{3.011f, 4, false},
                           Row{3, 4.011f, false}, Row{2.989f, 3.989f, false}}) {
        object.saved.floats[4] = row.x;
        object.saved.floats[5] = row.y;
        EXPECT_EQ(scene::savedHeight(lot, object), row.answers ? std::optional<float>(1.25f) : std::nullopt)
            << row.x << " " << row.y;
    }
    // Saved places are looked up by instance, so standing where object 7 was saved gives object 8
    // nothing.
    object.instance = 8;
    object.saved.floats[4] = 3;
    object.saved.floats[5] = 4;
    EXPECT_EQ(scene::savedHeight(lot, object), std::nullopt);
}

} // namespace
} // namespace wrn::test
