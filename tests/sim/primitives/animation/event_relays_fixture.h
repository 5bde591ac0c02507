/*
 * Lets tests see what the event relays run, with which arguments and at which moment. A relay
 * starts kEventTree, whose single node is the probe; the probe appends a Told, writes to the
 * temporaries and then calls afterTold, where a test can change the lot in the middle of a relay.
 * The world's callbacks read the events map and fill sounds, and failed runs arrive in failures.
 * The lists grow until a test clears them.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/primitives/animation/event_relays.h"
#include "sim/vm/vm_fixture.h"
#include "support/probe_primitive.h"

namespace wrn::test {

// A lot whose event trees are a probe that records what each run is told; the lot knows the events of the
// animations a test names.
class EventRelayTest : public VmTest {
public:
    static constexpr std::uint16_t kEventTree = 0x0100;
    // Its one node leaves through the error exit without reaching the probe, so a run of it shows
    // in failures and not in told.
    static constexpr std::uint16_t kFailingTree = 0x0101;
    // Public because lookTarget() in the tests, a free function, reads it.
    static constexpr std::int16_t kStack = 17;
    static constexpr std::int16_t kWritten = 99; // what the probe writes into temporary 0

protected:
    struct Told {
        std::int16_t object;
        std::array<std::int16_t, 5> args;
        std::optional<double> eventTime;
        std::int16_t stackObject;
        std::size_t overlays; // the object's overlays while the run goes on
    };

    EventRelayTest() {
        probe.install(vm, kProbeOpcode);
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            sim::SimObject& me = run.me();
            Told seen{me.id, {}, world.eventTime, frame.stackObject, me.overlays.size()};
            for (std::size_t i = 0; i < seen.args.size(); ++i)
                seen.args[i] = frame.params[i];
            told.push_back(seen);
            // A changed value lets a test tell whether the relay hands the temporaries back to the
            // object's thread or leaves them as they were.
            run.thread.temps[0] = kWritten;
            // Comes last, since the hook may remove me from the lot; the count includes the run
            // just recorded.
            if (afterTold) afterTold(me, told.size());
        };
        addGlobal(kEventTree, tree("event", {node(kProbeOpcode)}, 5));
        addGlobal(kFailingTree, tree("fails", {node(kTrueOpcode, bhav::kErrorExit)}, 5));
        world.animationEvents = [this](const std::string& name) -> const std::vector<sim::AnimationEvent>& {
            // A name no test filled gets an empty list, so clips such as "sit" have no events of
            // their own.
            return events[name];
        };
        world.animationSound = [this](std::int16_t object, const std::string& sound) {
            sounds.push_back(std::to_string(object) + " " + sound);
        };
    }

    sim::PlayingOverlay overlay(const std::string& name, double start, float length) {
        sim::PlayingOverlay made;
        made.name = name;
        made.startMs = start;
        made.lengthMs = length;
        made.eventTree = kEventTree;
        made.eventGroup = kObjectGroup;
        made.eventStackObject = kStack;
        // With start 1000 and length 1000 the fade-out falls at 1800 and the end at 2000.
        made.fadeOutMs = 200.0f;
        return made;
    }

    sim::PlayingAnimation animation(const std::string& name, double start, float length) {
        sim::PlayingAnimation made;
        made.name = name;
        made.startMs = start;
        made.lengthMs = length;
        made.eventTree = kEventTree;
        made.eventGroup = kObjectGroup;
        made.eventStackObject = kStack;
        made.endEvents = true;
        made.fadeOutMs = 200.0f;
        return made;
    }

    sim::RunFailed collectFailures() {
        return [this](const sim::RunResult& result) { failures.push_back(result.outcome); };
    }

    void tellOverlays(sim::SimObject& object, double time) {
        sim::tellOverlayEvents(world, vm, object.id, collectFailures(), time);
    }
    void tellAnimations(sim::SimObject& object, double time) {
        sim::tellAnimateZoraEvents(world, vm, object.id, collectFailures(), time);
    }

    // The first argument of every run told, in order.
    std::vector<std::int16_t> toldIds() const {
        std::vector<std::int16_t> ids;
        for (const Told& each : told)
            ids.push_back(each.args[0]);
        return ids;
    }

    ProbePrimitive probe;
    std::map<std::string, std::vector<sim::AnimationEvent>> events;
    std::vector<Told> told;
    std::vector<std::string> sounds;
    std::vector<sim::Outcome> failures;
    // Runs inside the probe after a run is recorded, with the number of runs so far.
    std::function<void(sim::SimObject& me, std::size_t count)> afterTold;
};

} // namespace wrn::test
