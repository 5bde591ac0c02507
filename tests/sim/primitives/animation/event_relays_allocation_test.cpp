/*
 * Requires that relaying look states and animation events requests no memory once a first round
 * has grown what the relays and the interpreter reuse. Both tests lay overlays, clips and look
 * targets with events due at 1500 ms, run one warm round and then count allocation requests over
 * many identical rounds. A round first sets the nextEvent fields back to 0, because a told event
 * would otherwise not be due again. One test calls the relays directly, the other goes through the
 * lot simulation's own methods.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/core/lot_simulation_fixture.h"
#include "sim/primitives/animation/event_relays.h"
#include "sim/vm/vm_fixture.h"
#include "support/allocation_watch.h"

namespace wrn::test {
namespace {

namespace watch = allocation;

constexpr std::uint16_t kEventTree = 0x0100;

// Objects whose overlays and animations have events due on every call, once the relays and the interpreter's
// spares have grown.
TEST_F(VmTest, WarmRelaysAllocateNothing) {
    addGlobal(kEventTree, tree("event", {node(kTrueOpcode, 1), node(kTrueOpcode)}, 5));
    std::map<std::string, std::vector<sim::AnimationEvent>> events;
    // Both events are due at 1500: the clips start at 1000, so their moments are 1010 and 1020.
    // The long name matters, as copying it inside a relay would request heap memory and be
    // counted.
    events["a clip with a name too long for small strings"] = {{10.0f, 1, ""}, {20.0f, 2, "a sound"}};
    world.animationEvents = [&events](const std::string& name) -> const std::vector<sim::AnimationEvent>& {
        // operator[] would insert, and so allocate, for a name the map lacks; the one name used
        // here is entered above.
        return events[name];
    };
    int sounds = 0;
    world.animationSound = [&sounds](std::int16_t, const std::string&) { ++sounds; };
    std::vector<sim::SimObject*> zora;
    for (int i = 0; i < 5; ++i) {
        sim::SimObject& made = person();
        sim::PlayingOverlay overlay;
        overlay.name = "a clip with a name too long for small strings";
        overlay.startMs = 1000.0;
        overlay.lengthMs = 1000.0f;
        overlay.eventTree = kEventTree;
        overlay.eventGroup = kObjectGroup;
        made.overlays.assign(3, overlay);
        sim::PlayingAnimation clip;
        clip.name = overlay.name;
        clip.startMs = 1000.0;
        clip.lengthMs = 1000.0f;
        clip.eventTree = kEventTree;
        clip.eventGroup = kObjectGroup;
        made.animation = clip;
        made.secondAnimation = clip;
        sim::LookTarget target;
        target.id = 1;
        target.eventTree = kEventTree;
        target.eventGroup = kObjectGroup;
        // No look request is set on the object, so the relay finds none in use and keeps these
        // targets for all rounds.
        made.lookTargets.assign(4, target);
        zora.push_back(&made);
    }
    int failures = 0;
    // Made once out here, because building the callback or the list of changes inside the watched
    // loop could allocate by itself.
    const sim::ObjectRunFailed failed = [&failures](std::int16_t, const sim::RunResult&) { ++failures; };
    const std::vector<sim::LookController::Change> changes{{1, 9902, 1000.0, 50, 200}, {1, 9905, 1000.0, 100, 0}};
    auto relayAll = [&] {
        for (sim::SimObject* made : zora) {
            for (sim::PlayingOverlay& overlay : made->overlays)
                overlay.nextEvent = 0;
            made->animation->nextEvent = 0;
            made->secondAnimation->nextEvent = 0;
            sim::relayLookStates(world, vm, made->id, changes, failed);
        }
        // At 1500 the clips, which last until 2000, are not over, so no overlay is erased and the
        // next round finds the same records.
        sim::relayEvents(world, vm, 1500.0, failed);
    };
    relayAll();
    const int soundsWarm = sounds;

    watch::start();
    for (int i = 0; i < 100; ++i)
        relayAll();
    // Stopped before the checks, since a failing check builds a message that allocates.
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    EXPECT_EQ(failures, 0);
    // One warm round and 100 watched ones make 101, so a round that skipped its events would show
    // here.
    EXPECT_EQ(sounds, soundsWarm * 101);
}

// The lot simulation's own relays over the mini install's lot, whose start trees end in a probe that counts runs.
TEST(LotRelays, WarmRelaysOfTheLotSimulationAllocateNothing) {
    MiniInstallOptions options;
    options.startProbe = true;
    MiniInstall mini(options);
    int runs = 0;
    LotStart start;
    start.beforeStart = [&runs](sim::LotSimulation& started) {
        started.vm().hooks.primitives[mini::kProbeOpcode] = [&runs](sim::vm_detail::Execution&,
                                                                    const bhav::Instruction&, sim::Frame&) {
            ++runs;
            return true;
        };
    };
    std::unique_ptr<sim::LotSimulation> lot = startLot(mini, start);
    runs = 0; // the start trees' own
    sim::World& world = lot->world();
    world.genetics(); // its load runs on a thread of its own, whose allocations the watch would count
    const std::vector<sim::AnimationEvent> events{{10.0f, 1, ""}, {20.0f, 2, "a sound"}};
    world.animationEvents = [&events](const std::string&) -> const std::vector<sim::AnimationEvent>& { return events; };
    world.animationSound = [](std::int16_t, const std::string&) {};
    const std::int16_t zora = mini.zoraId(0);
    for (std::int16_t id = 1; id <= zora; ++id) {
        // The result of find() is dereferenced unchecked, so the ids from 1 to the zora's must all
        // be on the lot.
        sim::SimObject& made = *world.find(id);
        const std::uint32_t group = id == zora ? mini::kTemplateGroup : mini::kLampGroup;
        sim::PlayingOverlay overlay;
        overlay.name = "a clip with a name too long for small strings";
        overlay.startMs = 1000.0;
        overlay.lengthMs = 1000.0f;
        overlay.eventTree = mini::kStartTree;
        overlay.eventGroup = group;
        made.overlays.assign(2, overlay);
        sim::PlayingAnimation clip;
        clip.name = overlay.name;
        clip.startMs = 1000.0;
        clip.lengthMs = 1000.0f;
        clip.eventTree = mini::kStartTree;
        clip.eventGroup = group;
        made.animation = clip;
    }
    sim::LookTarget target;
    target.id = 1;
    target.eventTree = mini::kStartTree;
    target.eventGroup = mini::kTemplateGroup;
    world.find(zora)->lookTargets.assign(2, target);
    const std::vector<sim::LookController::Change> changes{{1, 9902, 1000.0, 50, 200}, {1, 9905, 1000.0, 100, 0}};
    auto relayAll = [&] {
        for (std::int16_t id = 1; id <= zora; ++id) {
            sim::SimObject& made = *world.find(id);
            for (sim::PlayingOverlay& overlay : made.overlays)
                overlay.nextEvent = 0;
            made.animation->nextEvent = 0;
        }
        lot->tellLookStates(zora, changes);
        lot->tellAnimationEvents(1500.0);
    };
    relayAll();
    const int runsWarm = runs;
    // With no runs in the warm round the product check below would hold as 0 = 0 and prove
    // nothing.
    ASSERT_GT(runsWarm, 0);

    watch::start();
    for (int i = 0; i < 50; ++i)
        relayAll();
    watch::stop();
    EXPECT_EQ(watch::requests.load(), 0u);
    EXPECT_EQ(runs, runsWarm * 51);
    // These methods take no failure callback, so the lot's own error list takes the place of the
    // failure count in the test above.
    EXPECT_TRUE(lot->errors().kinds.empty());
}

} // namespace
} // namespace wrn::test
