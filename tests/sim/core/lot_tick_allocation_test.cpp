/*
 * Checks that ticking a lot of sleeping trees makes no allocation request once a few ticks have
 * gone by.
 */
#include "support/allocation_watch.h"

#include <gtest/gtest.h>

#include "sim/core/selection.h"

#include "lot_tick_fixture.h"

namespace wrn::test {
namespace {

TEST_F(TickTest, AWarmTickOfALotWhoseTreesSleepAllocatesNothing) {
    const sim::ObjectType& thing = addType(0x10, 4, {});
    const sim::ObjectType& person = addType(0x11, 4, {}, true);
    addTree(kFunctionTrees + 7, {sleep(3, 0)});
    for (int i = 0; i < 40; ++i)
        startMain(make(thing), i % 2 == 0 ? kMainTree : kFunctionTrees + 7);
    for (int i = 0; i < 4; ++i) {
        sim::SimObject& zora = make(person);
        (*zora.personData)[sim::selection_data::kFlags] = 1;
        startMain(zora);
    }
    std::int64_t relayed = 0;
    lot.relayEvents = [&relayed](double) { ++relayed; };
    // The longest sleep is 3 ticks, so five ticks let each tree wake and fall asleep again, and a
    // Zora gets selected, before counting starts.
    for (int i = 0; i < 5; ++i)
        lot.tick();
    ASSERT_NE(vm.globals[3], 0) << "a Zora is selected, so the selection is only checked";

    allocation::start();
    for (int i = 0; i < 20; ++i)
        lot.tick();
    allocation::stop();
    EXPECT_EQ(allocation::requests.load(), 0u);
    // The relay runs once a tick, in the 5 warm-up ticks and the 20 counted ones.
    EXPECT_EQ(relayed, 25);
    EXPECT_TRUE(errors.kinds.empty());
}

} // namespace
} // namespace wrn::test
