/*
 * Counts the memory requests of a Vm that has already run the same trees, and checks that further
 * runs make none. Finished runs leave their buffers and frame stacks in the Vm's spares for later
 * ones to take, up to a limit that the last test measures. Each watched stretch needs a warm-up
 * before it.
 */
#include <gtest/gtest.h>

#include "sim/vm/vm_fixture.h"
#include "support/allocation_watch.h"

namespace wrn::test {
namespace {

namespace watch = allocation;

// A main thread that sleeps, then calls a tree that returns, and sleeps again: a warm tick.
TEST_F(VmTest, WarmResumesAllocateNothing) {
    sleepFor(1);
    addGlobal(0x0100, tree("main", {node(kSleepOpcode, 1), node(0x0101, 0, bhav::kErrorExit)}, 2, 2));
    addGlobal(0x0101, tree("called", {node(kTrueOpcode)}, 6, 3));
    sim::SimObject& me = person();
    me.thread.temps[0] = 1;
    ASSERT_EQ(vm.execute(me.thread, kObjectGroup, &me, nullptr, {}).outcome, sim::Outcome::error); // idle
    std::uint16_t id = 0x0100;
    ASSERT_EQ(vm.execute(me.thread, kObjectGroup, &me, &id, {}).outcome, sim::Outcome::sleeping);
    // Warm-up, so that the stack and the buffers have reached the size the watched runs need.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(vm.execute(me.thread, kObjectGroup, &me, nullptr, {}).outcome, sim::Outcome::sleeping);

    watch::start();
    // The loop keeps only a sum and a flag, so that the gtest checks stay outside the watched
    // stretch.
    std::uint64_t steps = 0;
    bool allSlept = true;
    for (int i = 0; i < 1000; ++i) {
        sim::RunResult result = vm.execute(me.thread, kObjectGroup, &me, nullptr, {});
        allSlept = allSlept && result.outcome == sim::Outcome::sleeping;
        steps += result.steps;
    }
    watch::stop();
    EXPECT_TRUE(allSlept);
    // Each resume takes three steps: the call, the called tree's single node, and the sleep again.
    EXPECT_EQ(steps, 3000u);
    EXPECT_EQ(watch::requests.load(), 0u);
}

// Events and check trees on fresh threads, once warm, take every frame stack and buffer from the spares.
TEST_F(VmTest, WarmEventsAndChecksAllocateNothing) {
    addGlobal(0x0100, tree("called", {node(kTrueOpcode, 1), node(0x0101, 2), node(kTrueOpcode)}, 2, 2));
    addGlobal(0x0101, tree("inner", {node(kTrueOpcode)}, 6, 3));
    sim::SimObject& me = person();
    ttab::Interaction interaction;
    interaction.motiveEffects.assign(3, std::vector<ttab::MotiveEffect>(16));
    std::vector<sim::OfferedAction> offered;
    sim::InteractionIcon icon;
    auto both = [&] {
        std::uint64_t steps = vm.runEvent(me, kObjectGroup, 0x0100, 0, {}, false).steps;
        return steps + vm.runCheck(me, kObjectGroup, 0x0100, 0, {}, interaction, offered, &icon).steps;
    };
    // Each of the two runs takes four steps, three in the outer tree and one in the inner. This
    // first pass is also the warm-up.
    ASSERT_EQ(both(), 8u);

    watch::start();
    std::uint64_t steps = 0;
    for (int i = 0; i < 1000; ++i)
        steps += both();
    watch::stop();
    EXPECT_EQ(steps, 8000u);
    EXPECT_EQ(watch::requests.load(), 0u);
}

TEST_F(VmTest, SparesHoldAtMostSixtyFourOfEach) {
    sim::Vm deep{code, sim::Limits{100000, 200, 300000}, &world};
    for (int i = 0; i < 100; ++i) {
        // Tree i calls tree i + 1 and the hundredth answers true, so 100 frames are open at once;
        // of their buffers 64 are kept as spares.
        auto id = static_cast<std::uint16_t>(0x0100 + i);
        std::uint16_t opcode = i + 1 < 100 ? static_cast<std::uint16_t>(id + 1) : kTrueOpcode;
        code.addBehavior(sim::kGlobalGroup, id, tree("t", {node(opcode)}, 0, 1));
    }
    std::uint16_t id = 0x0100;
    ASSERT_EQ(deep.execute(thread, kObjectGroup, nullptr, &id, {}).outcome, sim::Outcome::returnedTrue);
    EXPECT_EQ(deep.spares.buffers.size(), 64u);

    std::vector<sim::ThreadState> threads(70);
    id = 0x0100 + 99;
    for (sim::ThreadState& each : threads) {
        // A known capacity, to tell at the end whether the thread still has its own stack.
        each.frames.reserve(2);
        ASSERT_EQ(deep.execute(each, kObjectGroup, nullptr, &id, {}).outcome, sim::Outcome::returnedTrue);
    }
    EXPECT_EQ(deep.spares.stacks.size(), 64u);
    EXPECT_EQ(threads.back().frames.capacity(), 2u); // not taken: the spares were full
}

} // namespace
} // namespace wrn::test
