/*
 * Starts a small lot and checks what the start leaves behind: which trees ran and in what order,
 * which objects were reset, removed or made, and how a failing tree is counted. Each test builds a
 * MiniInstall, fills a LotStart and passes both to startLot, then reads the simulation it returns.
 * By then the start is over, so hooks and changed object state have to go in through beforeStart.
 * StartLog puts tree runs and reset calls into one list, which lets a test check their order
 * against each other.
 */
#include "sim/core/lot_simulation.h"

#include "sim/core/lot_simulation_fixture.h"
#include "support/recording_resets.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::LotStart;
using test::MiniInstall;
using test::MiniInstallOptions;
using test::startLot;
using testing::ElementsAre;
namespace mini = test::mini;

// One log of the runs the step callback sees ("run 3 0x1002") and of the reset entries' calls.
struct StartLog {
    std::vector<std::string> lines;

    // Both callbacks keep a pointer to this StartLog, so it has to stay alive and in place until
    // startLot has returned.
    LotStart start() {
        LotStart start;
        start.step = [this](const StepInfo& step) {
            lines.push_back(fmt::format("run {} 0x{:04X}", step.me, step.treeId));
        };
        start.beforeStart = [this](LotSimulation& sim) { test::installRecordingResets(sim.vm().hooks, lines); };
        return start;
    }
};

TEST(LotStart, StartsEveryObjectInIdOrder) {
    MiniInstall mini;
    StartLog log;
    std::unique_ptr<LotSimulation> sim = startLot(mini, log.start());
    EXPECT_THAT(log.lines, ElementsAre("run 1 0x1002", "run 2 0x1002", "run 3 0x1002", "run 4 0x1002", "run 5 0x1002"));
    // The default install has unchanged code, so each object gets just its 0x1002 run and no reset
    // follows.
    EXPECT_EQ(sim->errors().resetCount, 0u);
    EXPECT_TRUE(sim->errors().kinds.empty());
}

TEST(LotStart, GivesZoraWithoutAnInteractionStateState1) {
    MiniInstall mini;
    LotStart start;
    start.beforeStart = [&](LotSimulation& sim) {
        // The three objects cover the rule: a Zora at 0 is raised to 1, a Zora at 2 keeps its
        // value, and a lamp at 0 stays at 0 because it is no Zora.
        sim.world().find(mini.zoraId(0))->interactionState = 0;
        sim.world().find(mini.zoraId(1))->interactionState = 2;
    };
    std::unique_ptr<LotSimulation> sim = startLot(mini, start);
    EXPECT_EQ(sim->world().find(mini.zoraId(0))->interactionState, 1);
    EXPECT_EQ(sim->world().find(mini.zoraId(1))->interactionState, 2);
    EXPECT_EQ(sim->world().find(mini.lampId(0))->interactionState, 0);
}

TEST(LotStart, ResetsObjectsWhoseCodeChangedAndRestartsZora) {
    MiniInstallOptions options;
    options.lamps = 2;
    options.parts = 1;
    options.zora = 1;
    options.changedLamps = true;
    options.changedZora = true;
    MiniInstall mini(options);
    StartLog log;
    std::unique_ptr<LotSimulation> sim = startLot(mini, log.start());

    // The part (3) is finished after every other object; the Zora (4) is restarted, never reset.
    EXPECT_THAT(log.lines, ElementsAre("run 1 0x1002", "reset 1", "run 1 0x1000", "finish 1", "run 1 0x1043", //
                                       "run 2 0x1002", "reset 2", "run 2 0x1000", "finish 2", "run 2 0x1043", //
                                       "run 3 0x1002", "reset 3",                                             //
                                       "run 4 0x1002", "reset zora 4", "run 4 0x1003", "run 4 0x1043",        //
                                       "run 3 0x1000", "finish 3", "run 3 0x1043"));
    // Objects 1, 2 and 3 were reset and Zora 4 was restarted; the restart counts as a reset too.
    EXPECT_EQ(sim->errors().resetCount, 4u);
}

// The lamp gets id 1 and the parts get 2 and 3. The lamp finishes in its own turn, the parts
// afterwards in the order in which their turns came.
TEST(LotStart, FinishesMultiTilePartsInTheOrderPutAside) {
    MiniInstallOptions options;
    options.lamps = 1;
    options.parts = 2;
    options.zora = 0;
    options.changedLamps = true;
    MiniInstall mini(options);
    StartLog log;
    std::unique_ptr<LotSimulation> sim = startLot(mini, log.start());
    std::vector<std::string> finished;
    for (const std::string& line : log.lines)
        if (line.starts_with("finish")) finished.push_back(line);
    EXPECT_THAT(finished, ElementsAre("finish 1", "finish 2", "finish 3"));
    EXPECT_EQ(log.lines.back(), "run 3 0x1043");
}

TEST(LotStart, TracesOnlyTheStartsInstructions) {
    MiniInstall mini;
    StartLog log;
    std::unique_ptr<LotSimulation> sim = startLot(mini, log.start());
    // The count is taken before a further function runs on the lamp. It must not grow, since the
    // step callback is taken off the vm once the start ends.
    const std::size_t traced = log.lines.size();
    sim->runObjectFunction(mini.lampId(0), 2);
    EXPECT_EQ(log.lines.size(), traced);
    EXPECT_FALSE(sim->vm().onStep);
}

TEST(LotStart, PurgesWhatTheStartRemovedAndListsWhatItMade) {
    MiniInstallOptions options;
    options.startProbe = true;
    MiniInstall mini(options);
    std::int16_t made = 0;
    LotStart start;
    start.beforeStart = [&](LotSimulation& sim) {
        // The probe is called from the start trees, so lamp 0 is removed while its own tree is
        // still running, and lamp 1 makes an object in the middle of the start.
        sim.vm().hooks.primitives[mini::kProbeOpcode] = [&](vm_detail::Execution& run, const bhav::Instruction&,
                                                            Frame&) {
            if (run.me().id == mini.lampId(0)) run.world().remove(run.me());
            if (run.me().id == mini.lampId(1)) made = run.world().create(0x7F000123, run.me().definition, 0)->id;
            return true;
        };
    };
    std::unique_ptr<LotSimulation> sim = startLot(mini, start);

    // This lookup also finds objects that are only marked as removed, so null means that the lamp
    // was really purged.
    EXPECT_EQ(sim->world().findIncludingRemoved(mini.lampId(0)), nullptr);
    EXPECT_EQ(sim->world().removedCount, 0);
    EXPECT_EQ(sim->savedGuids.count(static_cast<std::uint32_t>(mini.lampId(0))), 0u);
    // If the probe never ran for lamp 1, made would still be 0 and the set comparison below would
    // mean nothing.
    ASSERT_NE(made, 0);
    EXPECT_EQ(sim->createdAtStart(), (std::unordered_set<std::int16_t>{made}));
    EXPECT_TRUE(sim->errors().kinds.empty());
}

TEST(LotStart, JudgesAStartTreeThatFails) {
    MiniInstallOptions options;
    options.startProbe = true;
    MiniInstall mini(options);
    LotStart start;
    // Without a primitive for the probe every start tree stops.
    start.beforeStart = [](LotSimulation& sim) { sim.vm().hooks.primitives[mini::kProbeOpcode] = nullptr; };
    testing::internal::CaptureStderr();
    std::unique_ptr<LotSimulation> sim = startLot(mini, start);
    std::string log = testing::internal::GetCapturedStderr();
    // This has to be an ASSERT, because the next line dereferences begin(), which is not allowed
    // on an empty container.
    ASSERT_EQ(sim->errors().kinds.size(), 1u);
    const ErrorKind& kind = sim->errors().kinds.begin()->second;
    // All five objects fail in the same way, so they share one kind with a count of 5. The kind
    // names the first of them, lamp 0 with id 1.
    EXPECT_EQ(kind.count, 5u);
    EXPECT_EQ(kind.object, mini.lampId(0));
    EXPECT_THAT(log, testing::HasSubstr("simulation: object 1 at tick 0: "));
    EXPECT_THAT(log, testing::HasSubstr("in start (0x7F00B001 0x1002) at 1"));
}

} // namespace
} // namespace wrn::sim
