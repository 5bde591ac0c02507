#include "scene/bounce/lit_ground.h"

#include <gtest/gtest.h>

#include <thread>

namespace wrn::scene {
namespace {

// The switch is process-wide: each test leaves it off as a fresh run has it.
class BounceLightSwitch : public testing::Test {
protected:
    void TearDown() override { litground::setOn(false); }
};

TEST_F(BounceLightSwitch, isOffUntilSwitchedAndFollowsEverySetting) {
    EXPECT_FALSE(litground::on());
    litground::setOn(true);
    EXPECT_TRUE(litground::on());
    litground::setOn(true);
    EXPECT_TRUE(litground::on());
    litground::setOn(false);
    EXPECT_FALSE(litground::on());
}

// Lighting tasks read the switch on threads of their own after the command line set it.
TEST_F(BounceLightSwitch, isSeenFromAnotherThread) {
    litground::setOn(true);
    bool seen = false;
    std::thread reader([&seen] { seen = litground::on(); });
    reader.join();
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace wrn::scene
