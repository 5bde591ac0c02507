// Buying and building on the played lot: each waits for the capability it needs and says which issue builds it.
#include "play/played_session.h"

#include <gtest/gtest.h>

namespace wrn::play {
namespace {

// Bought in buy mode and paid for, then saved: the catalog's object is taken into the buy hand and paid, but the
// hand's put-down and payment glue (t-03 with n-08) and the drawing of objects made during play (l-11) aren't built,
// so nothing can be put on a ground tile in the built program yet.
TEST_F(PlayedSession, anObjectBoughtInBuyModeIsSavedOnItsTileAndPaidFor) {
    GTEST_SKIP() << "waits for t-03 (the buy hand's put-down and payment in the game, with n-08) and l-11 (objects "
                    "made during play drawn)";
}

// A wall dragged and a floor tile laid, saved, then undone in a second run.
TEST_F(PlayedSession, aWallAndAFloorTileBuiltAreSavedAndPaidForAndUndoneAgain) {
    GTEST_SKIP() << "waits for t-05 (the wall tool) and t-08 (the floor tool)";
}

} // namespace
} // namespace wrn::play
