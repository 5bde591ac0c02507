#include "app/tools/buy_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace wrn::test {
namespace {

using app::BuyHand;

// Facings 0, 2, 4 and 6 shown up-right, down-right, down-left and up-left, screen y running down.
std::array<float, 2> diagonalView(std::int16_t facing) {
    switch (facing) {
    case 0:
        return {1, -1};
    case 2:
        return {1, 1};
    case 4:
        return {-1, 1};
    default:
        return {-1, -1};
    }
}

struct DragCase {
    const char* name;
    int dx, dy;
    std::optional<std::pair<std::int16_t, int>> expected;
};

TEST(DragTurn, turnsToTheFacingShownNearestTheMiddleOfTheDragsQuadrant) {
    const DragCase cases[] = {
        {"16 pixels turn nothing", 10, -6, std::nullopt},
        {"16 pixels straight down turn nothing", 0, 16, std::nullopt},
        {"17 pixels turn", 10, -7, std::pair<std::int16_t, int>{0, 0}},
        {"right and a little up", 30, -1, std::pair<std::int16_t, int>{0, 0}},
        {"right and a little down", 30, 1, std::pair<std::int16_t, int>{2, 3}},
        {"down and left", -20, 25, std::pair<std::int16_t, int>{4, 2}},
        {"up and left", -20, -25, std::pair<std::int16_t, int>{6, 1}},
    };
    for (const DragCase& c : cases)
        EXPECT_EQ(BuyHand::dragTurn(c.dx, c.dy, diagonalView), c.expected) << c.name;
}

TEST(DragTurn, givesTiesToTheLowerFacingAndNeedsAScreenDirection) {
    // Facings 2 and 4 both shown straight down: a drag down and to the left is as near to either.
    const auto straightDown = [](std::int16_t facing) -> std::array<float, 2> {
        if (facing == 2 || facing == 4) return {0, 1};
        return {0, -1};
    };
    EXPECT_EQ(BuyHand::dragTurn(-20, 20, straightDown), (std::pair<std::int16_t, int>{2, 2}));
    EXPECT_EQ(BuyHand::dragTurn(20, 20, straightDown), (std::pair<std::int16_t, int>{2, 3}));
    // Facing 0's error is capped, but every error is at most pi, so a tie with it still goes to facing 0.
    const auto allUp = [](std::int16_t) { return std::array<float, 2>{0, -1}; };
    EXPECT_EQ(BuyHand::dragTurn(5, -40, allUp), (std::pair<std::int16_t, int>{0, 0}));
    EXPECT_THROW(BuyHand::dragTurn(30, 30, {}), std::bad_function_call);
}

} // namespace
} // namespace wrn::test
