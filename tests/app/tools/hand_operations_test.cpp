#include "support/hand_lot.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

TEST(HandLot, loads) {
    HandLot lot;
    EXPECT_TRUE(lot.life->lotObject(static_cast<std::uint32_t>(lot.zora())));
    sim::SimObject& lead = lot.makeGroup();
    EXPECT_EQ(lot.life->handGroup(static_cast<std::uint32_t>(lead.id)).size(), 2u);
}

} // namespace
} // namespace wrn::test
