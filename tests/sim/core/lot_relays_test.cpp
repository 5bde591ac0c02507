/*
 * Starts a small lot, gives its objects overlays, animations and look targets by hand, and checks
 * which event trees the LotSimulation runs for them, in what order and at what time. The event
 * trees end in a probe primitive that appends to `told`, which the tests read afterwards. Runs
 * that fail don't reach the probe and are looked up in the simulation's errors instead. A test can
 * also set afterTold to change the world in the middle of a relay.
 */
#include "sim/core/lot_simulation.h"

#include "sim/core/clip_records.h"
#include "sim/core/lot_simulation_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::LotStart;
using test::MiniInstall;
using test::MiniInstallOptions;
using test::startLot;
namespace mini = test::mini;

// Running this tree ends in Outcome::missingCode, which the tests use for an event that fails.
constexpr std::uint16_t kMissingTree = 0x1FFF;

// The mini install's lot, whose start trees end in a probe that notes each event run once the lot has started:
// the object, the event and stack object it was told and the World's event time during the run.
class LotRelays : public ::testing::Test {
protected:
    struct Told {
        std::int16_t object;
        std::int16_t event;
        std::int16_t stackObject;
        std::optional<double> eventTime;
    };

    LotRelays() : mini(probed()) {
        LotStart start;
        // The probe has to be hooked in before the lot starts, because the start trees that call
        // it run during startLot().
        start.beforeStart = [this](LotSimulation& started) {
            started.vm().hooks.primitives[mini::kProbeOpcode] = [this](vm_detail::Execution& run,
                                                                       const bhav::Instruction&, Frame& frame) {
                // `sim` is assigned when startLot() returns. Until then it is null, and the probe
                // answers true without noting anything, so `told` begins empty.
                if (!sim) return true;
                // Noted before afterTold runs, since that may remove the object this run belongs
                // to.
                told.push_back({run.me().id, frame.params[0], frame.params[1], run.world().eventTime});
                if (afterTold) afterTold(run.me());
                return true;
            };
        };
        sim = startLot(mini, start);
        sim->world().animationEvents = [this](const std::string& name) -> const std::vector<AnimationEvent>& {
            // A name without events gets an empty list inserted, so there is always an element for
            // the returned reference to point to.
            return events[name];
        };
    }

    // Static because the constructor calls it to initialize `mini`, before the other members
    // exist.
    static MiniInstallOptions probed() {
        MiniInstallOptions options;
        options.startProbe = true;
        return options;
    }

    // Every start tree answers true after the probe; Zora keep theirs in the template's group.
    std::uint32_t groupOf(std::int16_t id) const {
        // Relies on the lot giving its lamps lower ids than its Zora: in these tests lamps are 1
        // to 3 and Zora 4 and 5.
        return id >= mini.zoraId(0) ? mini::kTemplateGroup : mini::kLampGroup;
    }

    // An overlay that reports its events to the start tree with the probe. The stack object is
    // just a number by which a test tells one relay from another. The fade begins 50 ms before the
    // end, so a length of 150 from 0 puts it at 100.
    PlayingOverlay overlay(std::int16_t id, double start, float length, std::int16_t stackObject) const {
        PlayingOverlay made;
        made.name = "overlay";
        made.startMs = start;
        made.lengthMs = length;
        made.fadeOutMs = 50.0f;
        made.eventTree = mini::kStartTree;
        made.eventGroup = groupOf(id);
        made.eventStackObject = stackObject;
        return made;
    }

    PlayingAnimation animation(std::int16_t id, double start, float length, std::int16_t stackObject) const {
        PlayingAnimation made;
        made.name = "animation";
        made.startMs = start;
        made.lengthMs = length;
        made.fadeOutMs = 50.0f;
        made.endEvents = true;
        made.eventTree = mini::kStartTree;
        made.eventGroup = groupOf(id);
        made.eventStackObject = stackObject;
        return made;
    }

    // The id must belong to an object still in the world; the pointer is used unchecked.
    SimObject& object(std::int16_t id) { return *sim->world().find(id); }

    // Declared before `sim`, so it is built first and destroyed after it.
    MiniInstall mini;
    std::unique_ptr<LotSimulation> sim;
    std::map<std::string, std::vector<AnimationEvent>> events;
    std::vector<Told> told;
    // Called with the object after each noted event; empty unless a test sets it.
    std::function<void(SimObject& me)> afterTold;
};

TEST_F(LotRelays, TellsEveryLiveObjectsOverlaysThenAnimationsInIdOrderAndJudgesFailuresUnderTheirIds) {
    const std::int16_t zora = mini.zoraId(0);
    // The objects are filled out of id order, and this Zora gets its animation before its overlay,
    // so the expected order can't simply be the order of these lines.
    object(mini.zoraId(1)).overlays.push_back(overlay(mini.zoraId(1), 0.0, 100.0f, 51));
    object(zora).animation = animation(zora, 0.0, 100.0f, 41);
    object(zora).overlays.push_back(overlay(zora, 0.0, 100.0f, 40));
    object(mini.lampId(1)).animation = animation(mini.lampId(1), 0.0, 100.0f, 21);
    PlayingOverlay failing = overlay(mini.lampId(2), 0.0, 100.0f, 31);
    failing.eventTree = kMissingTree;
    object(mini.lampId(2)).overlays.push_back(failing);
    object(mini.lampId(0)).overlays.push_back(overlay(mini.lampId(0), 0.0, 100.0f, 11));
    // Removed before the relay, so stack object 11 must not appear among the events.
    sim->world().remove(object(mini.lampId(0)));

    // At 1000 ms each overlay and animation is long past its 100 ms, so all three closing events,
    // 9997 to 9999, are due in one call.
    sim->tellAnimationEvents(1000.0);

    std::vector<std::array<std::int16_t, 3>> seen;
    for (const Told& each : told)
        seen.push_back({each.object, each.event, each.stackObject});
    using Seen = std::vector<std::array<std::int16_t, 3>>;
    EXPECT_EQ(seen, (Seen{{2, 9997, 21},
                          {2, 9998, 21},
                          {2, 9999, 21},
                          {4, 9997, 40},
                          {4, 9998, 40},
                          {4, 9999, 40},
                          {4, 9997, 41},
                          {4, 9998, 41},
                          {4, 9999, 41},
                          {5, 9997, 51},
                          {5, 9998, 51},
                          {5, 9999, 51}}));
    ASSERT_EQ(sim->errors().kinds.size(), 1u);
    const ErrorKind& kind = sim->errors().kinds.begin()->second;
    EXPECT_EQ(kind.first.outcome, Outcome::missingCode);
    // The failing overlay's three events are counted under one kind, filed under lamp 3. They
    // don't keep the Zora after it from being told.
    EXPECT_EQ(kind.count, 3u);
    EXPECT_EQ(kind.object, mini.lampId(2));
    EXPECT_EQ(sim->world().simulationTime, 0.0) << "telling events ahead moves no time";
}

TEST_F(LotRelays, TheTickRelaysUpToTheSimulationTimeBeforeItStepsTheObjects) {
    // Fades out 100 ms after its start, which the third tick passes.
    object(mini.lampId(0)).overlays.push_back(overlay(mini.lampId(0), 0.0, 150.0f, 11));
    sim->tick();
    sim->tick();
    EXPECT_TRUE(told.empty());
    sim->tick();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].event, 9997);
    // The run sees the event's own time, 0 + 150 - 50 = 100, and the world's event time is empty
    // again once the run is over.
    EXPECT_EQ(told[0].eventTime, std::optional<double>(100.0));
    EXPECT_FALSE(sim->world().eventTime.has_value());
    sim->pausedPass();
    sim->pausedPass();
    EXPECT_EQ(told.size(), 1u) << "paused, the lot relays nothing";
}

TEST_F(LotRelays, AnEventRunThatRemovesItsOverlayOrItsObjectEndsThatRelay) {
    // Named events at 10 and 20 ms, looked up by the name that overlay() gives. Both are due at
    // 500 ms, while the fade of a 1000 ms overlay starts at 950 and stays out of the picture.
    events["overlay"] = {{10.0f, 1, ""}, {20.0f, 2, ""}};
    const std::int16_t first = mini.lampId(0);
    const std::int16_t second = mini.lampId(1);
    object(first).overlays.push_back(overlay(first, 0.0, 1000.0f, 11));
    object(first).animation = animation(first, 0.0, 100.0f, 12);
    object(second).overlays.push_back(overlay(second, 0.0, 1000.0f, 21));
    object(second).animation = animation(second, 0.0, 100.0f, 22);
    object(mini.lampId(2)).animation = animation(mini.lampId(2), 0.0, 100.0f, 32);
    // Both changes happen during event 1. Clearing the overlays of the first lamp cancels its
    // event 2 but leaves its animation; removing the second lamp cancels its event 2 and its
    // animation too.
    afterTold = [&](SimObject& me) {
        if (me.id == first) me.overlays.clear();
        if (me.id == second) sim->world().remove(me);
    };

    sim->tellAnimationEvents(500.0);

    std::vector<std::array<std::int16_t, 2>> seen;
    for (const Told& each : told)
        seen.push_back({each.object, each.event});
    using Seen = std::vector<std::array<std::int16_t, 2>>;
    // The third lamp still gets its events, so removing an object during the relay doesn't stop
    // the objects after it.
    EXPECT_EQ(seen, (Seen{{1, 1}, {1, 9997}, {1, 9998}, {1, 9999}, {2, 1}, {3, 9997}, {3, 9998}, {3, 9999}}));
}

TEST_F(LotRelays, TellsTheLookStatesOfAZoraThenNotesItsLook) {
    const std::int16_t zora = mini.zoraId(1);
    SimObject& looking = object(zora);
    LookTarget target;
    target.id = 3;
    target.target = mini.lampId(0);
    target.operandByte14 = 2;
    target.operandByte8 = 5;
    target.eventTree = mini::kStartTree;
    target.eventGroup = mini::kTemplateGroup;
    target.eventStackObject = 61;
    // Same target and stack object under id 4, but with a tree that fails, so one of the two
    // changes below gives a noted event and the other an error.
    LookTarget failing = target;
    failing.id = 4;
    failing.eventTree = kMissingTree;
    looking.lookTargets = {target, failing};
    LookRequest request;
    request.id = 3;
    request.state = 9902;
    request.duration = 1500.5f;
    looking.look.current = request;
    // The first field picks the look target by id and the second is the state told as the event.
    const std::vector<LookController::Change> changes{{3, 9902, 10.0, 40, 200}, {4, 9903, 10.0, 100, 0}};

    sim->tellLookStates(zora, changes);

    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].object, zora);
    EXPECT_EQ(told[0].event, 9902);
    EXPECT_EQ(told[0].stackObject, 61);
    ASSERT_EQ(sim->errors().kinds.size(), 1u);
    EXPECT_EQ(sim->errors().kinds.begin()->second.object, zora);
    const PersonData& data = *object(zora).personData;
    EXPECT_EQ(data[41], mini.lampId(0));
    // Byte 14 goes above the low 12 bits and byte 8 below: 2 << 12 | 5 is 8197.
    EXPECT_EQ(data[42], 2 << 12 | 5);
    EXPECT_EQ(data[43], 9902);
    // The duration is stored as a whole number, so 1500.5 becomes 1500.
    EXPECT_EQ(data[44], 1500);

    sim->tellLookStates(999, changes);
    EXPECT_EQ(told.size(), 1u) << "nothing for a Zora that isn't there";
}

} // namespace
} // namespace wrn::sim
