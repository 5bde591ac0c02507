/*
 * Starts two simulations from one sample lot, ticks them in step and demands equal whole-world
 * hashes every hundred ticks. When the hashes part, the labelled differences are printed.
 */
#include "e2e/live_lot.h"
#include "e2e/world_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

TEST(LotReplay, TwoRunsOfTheSameLotRepeatEachOtherTickForTick) {
    constexpr int kTicks = 5000;
    constexpr int kEvery = 100;
    test::TempFolder folder;
    const test::SampleInstall sample(folder.path());
    test::LiveSampleLot first = test::startSampleLot(sample, sample.lotPackage());
    test::LiveSampleLot second = test::startSampleLot(sample, sample.lotPackage());

    // The bound is inclusive, so states are compared from tick 0, before either run has moved, to
    // tick 5000; the hundred ticks after that last comparison feed only the error check.
    for (int tick = 0; tick <= kTicks; tick += kEvery) {
        const test::WorldState one = test::wholeState(*first);
        const test::WorldState other = test::wholeState(*second);
        ASSERT_EQ(test::hashOf(one), test::hashOf(other)) << "the runs part at tick " << tick << ":\n"
                                                          << testing::PrintToString(test::differences(one, other));
        for (int step = 0; step < kEvery; ++step) {
            first->tick();
            second->tick();
        }
    }
    EXPECT_TRUE(first->errors().kinds.empty());
}

} // namespace
} // namespace wrn::sim
