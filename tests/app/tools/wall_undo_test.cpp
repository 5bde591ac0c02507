#include "listed_lot.h"
#include "wall_game.h"

#include "content/lot/build_records_writer.h"
#include "formats/package/package_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using Segment = wrn::content::WallSegment;

class WallUndo : public WallGame {
protected:
    // The lot's build records and walls as `listedLot` gives them, and the funds.
    struct State {
        std::vector<std::uint8_t> records;
        std::map<std::uint32_t, std::vector<std::string>> walls;
        std::int32_t funds = 0;
        bool operator==(const State&) const = default;
    };
    State state() {
        ListedLot listed = listedLot(record(), kAllWallsGraph);
        State made;
        made.records = std::move(listed.records);
        made.walls = std::move(listed.walls);
        made.funds = funds();
        return made;
    }
};

TEST_F(WallUndo, undoAndRedoOfABuildGiveTheLotBeforeAndAfter) {
    const auto before = state();
    drag({2, 2}, {2, 5});
    const auto after = state();
    ASSERT_NE(after, before);
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(standing({segment(2, 2, 2, 3), segment(2, 4, 2, 5)}), (std::vector<bool>{false, false}));
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(hand().redo(*life));
    EXPECT_EQ(standing({segment(2, 2, 2, 3), segment(2, 4, 2, 5)}), (std::vector<bool>{true, true}));
    EXPECT_EQ(state(), after);
}

TEST_F(WallUndo, anIdPastTheListDoesNothing) {
    drag({2, 2}, {4, 2});
    const auto after = state();
    game->toggleBuiltWalls(1, false);
    game->toggleBuiltWalls(7, true);
    EXPECT_EQ(state(), after);
}

// Seeded runs of random builds, rooms and demolitions: undoing every change gives the lot's records and funds as
// they started, and redoing every one gives them as they ended.
TEST_F(WallUndo, undoingEverythingGivesTheStartBack) {
    // Only the records and funds are compared here; what each change draws is compared with whole builds by the
    // redraw's own seeded runs. Without light maps the walls and floors aren't drawn again, which is most of a
    // change's time.
    GameTestAccess::lotScene(*game).lightMaps.reset();
    const auto start = state();
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> coordinate(2, 14);
        std::uniform_int_distribution<int> operation(0, 2);
        for (int step = 0; step < 12; ++step) {
            const int kind = operation(random);
            modifiers = {kind == 2, kind == 1, false};
            const std::array<int, 2> from{coordinate(random), coordinate(random)};
            drag(from, {coordinate(random), coordinate(random)});
        }
        modifiers = {};
        undoAndRedoAll([this] { return state(); }, start, state(), seed);
        if (HasFatalFailure()) return;
    }
}

} // namespace
} // namespace app::handtest
