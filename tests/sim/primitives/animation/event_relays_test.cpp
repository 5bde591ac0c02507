/*
 * Pins down what the relays for overlays, animations and looks tell, in which order and with which
 * arguments, and that the relay step, which may skip objects, tells the same. A typical test lays
 * records on a person, calls one relay at chosen times and compares the probe's list. A clip
 * event's moment is the clip's start plus the event's time divided by the size of the speed; 9997
 * is told at a clip's fade-out, 9998 and 9999 at its end. Runs may change or remove what is being
 * relayed, so several tests do just that from afterTold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/animation/event_relays_fixture.h"

namespace wrn::test {
namespace {

using sim::AnimationEvent;
using Ids = std::vector<std::int16_t>;

// ---- overlays

TEST_F(EventRelayTest, OverlayPastItsLengthTellsItsEventsFadeOutAndThenItsEndOnceErased) {
    sim::SimObject& zora = person();
    // The moments are 1100, 1500 and 1900, so a call at 1550 tells the first two. The third
    // carries a sound, which is played instead of starting a run.
    events["wave"] = {{100.0f, 5, ""}, {500.0f, 0, ""}, {900.0f, 0, "splash"}};
    zora.overlays.push_back(overlay("wave", 1000.0, 1000.0f));

    tellOverlays(zora, 1550.0);
    EXPECT_EQ(toldIds(), (Ids{5, 0})); // id 0 is told for an overlay
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].args, (std::array<std::int16_t, 5>{5, kStack, 55, 1, 0})); // progress from the relay's time
    EXPECT_EQ(told[0].eventTime, 1100.0);
    EXPECT_EQ(told[1].eventTime, 1500.0);
    EXPECT_EQ(told[1].args[2], 55);
    EXPECT_EQ(told[0].stackObject, kStack);
    EXPECT_FALSE(world.eventTime);
    ASSERT_EQ(zora.overlays.size(), 1u);
    EXPECT_EQ(zora.overlays[0].nextEvent, 2u);
    EXPECT_TRUE(sounds.empty());

    told.clear();
    // Due by now are the fade-out at 2000 - 200 = 1800, the sound at 1900 and the end at 2000.
    // Progress would be 110 percent and is held at 100.
    tellOverlays(zora, 2100.0);
    EXPECT_EQ(sounds, std::vector<std::string>{std::to_string(zora.id) + " splash"});
    EXPECT_EQ(toldIds(), (Ids{9997, 9998, 9999}));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].eventTime, 1800.0);
    EXPECT_EQ(told[0].overlays, 1u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(told[i].eventTime, 2000.0);
        EXPECT_EQ(told[i].args[2], 100);
        EXPECT_EQ(told[i].overlays, 0u); // erased before its end is told
    }
    EXPECT_TRUE(zora.overlays.empty());
    EXPECT_FALSE(world.eventTime);
    EXPECT_TRUE(failures.empty());
}

// The length covers the whole showing: three plays still end at 2000, and speed -2 moves the
// events (400 / 2 and 1200 / 2 give 1200 and 1600) but not the end. A play count of -1 has no end,
// and a silent overlay is still erased when its time is up.
TEST_F(EventRelayTest, OverlayRepeatSpeedAndSilenceDecideWhatIsTold) {
    struct Case {
        const char* what;
        std::int16_t repeat;
        float speed;
        bool silent;
        double time;
        Ids told;
        std::vector<double> moments;
        bool stays;
    };
    // Events at 400 and 1200 ms of the clip; it starts at 1000, lasts 1000 and fades out over its last 200.
    const std::vector<Case> cases{
        {"once, halfway", 1, 1.0f, false, 1500.0, {3}, {1400.0}, true},
        {"three times: no events", 3, 1.0f, false, 2000.0, {9997, 9998, 9999}, {1800.0, 2000.0, 2000.0}, false},
        {"without end: nothing", -1, 1.0f, false, 5000.0, {}, {}, true},
        {"silent, not yet over", 1, 1.0f, true, 1999.0, {}, {}, true},
        {"silent, over", 1, 1.0f, true, 2000.0, {}, {}, false},
        {"speed -2 halves event times", 1, -2.0f, false, 1700.0, {3, 4}, {1200.0, 1600.0}, true},
        {"speed 0 counts as 1", 1, 0.0f, false, 1500.0, {3}, {1400.0}, true},
    };
    for (const Case& c : cases) {
        sim::SimObject& zora = person();
        events["clap"] = {{400.0f, 3, ""}, {1200.0f, 4, ""}};
        sim::PlayingOverlay made = overlay("clap", 1000.0, 1000.0f);
        made.playCount = c.repeat;
        made.speed = c.speed;
        made.silent = c.silent;
        zora.overlays.push_back(made);
        told.clear();
        tellOverlays(zora, c.time);
        EXPECT_EQ(toldIds(), c.told) << c.what;
        for (std::size_t i = 0; i < told.size() && i < c.moments.size(); ++i)
            EXPECT_EQ(told[i].eventTime, c.moments[i]) << c.what << " " << i;
        EXPECT_EQ(zora.overlays.size(), c.stays ? 1u : 0u) << c.what;
    }
}

// Of the 100 due events the call tells 64; the other 36 and the fade-out at 1300 are dropped with
// the overlay. The 9998 and 9999 of the end come on top of the limit, which makes 66.
TEST_F(EventRelayTest, OverlayTellsAtMostSixtyFourItemsAndIsErasedAllTheSame) {
    sim::SimObject& zora = person();
    for (int i = 0; i < 100; ++i)
        events["many"].push_back(AnimationEvent{static_cast<float>(i), static_cast<std::int32_t>(i + 1), ""});
    zora.overlays.push_back(overlay("many", 1000.0, 500.0f));
    tellOverlays(zora, 3000.0);
    ASSERT_EQ(told.size(), 66u);
    EXPECT_EQ(told[63].args[0], 64);
    EXPECT_EQ(told[64].args[0], 9998);
    EXPECT_EQ(told[65].args[0], 9999);
    EXPECT_TRUE(zora.overlays.empty());
}

// Events at or before updatedAtMs are skipped: 300 falls at exactly 1300 and is passed over, 301
// is told. The mark is cleared once used, so it holds for one call.
TEST_F(EventRelayTest, OverlayPassesOverEventsUpToItsUpdatedAtTime) {
    sim::SimObject& zora = person();
    events["nod"] = {{100.0f, 1, ""}, {300.0f, 2, ""}, {301.0f, 3, ""}};
    sim::PlayingOverlay made = overlay("nod", 1000.0, 1000.0f);
    made.updatedAtMs = 1300.0;
    zora.overlays.push_back(made);
    tellOverlays(zora, 1500.0);
    EXPECT_EQ(toldIds(), (Ids{3}));
    EXPECT_FALSE(zora.overlays[0].updatedAtMs);
}

// Both moments are 1800: 1000 + 800 for the event, 2000 - 200 for the fade-out. On the tie the
// event goes first, and stopping is set once the fade-out is told.
TEST_F(EventRelayTest, OverlayEventAtTheFadeOutMomentGoesFirst) {
    sim::SimObject& zora = person();
    events["bow"] = {{800.0f, 8, ""}};
    zora.overlays.push_back(overlay("bow", 1000.0, 1000.0f));
    tellOverlays(zora, 1800.0);
    EXPECT_EQ(toldIds(), (Ids{8, 9997}));
    EXPECT_TRUE(zora.overlays[0].stopping);
}

TEST_F(EventRelayTest, OverlayWithoutAFadeOutLengthFadesOverTheBlendTime) {
    sim::SimObject& zora = person();
    sim::PlayingOverlay made = overlay("sway", 1000.0, 1000.0f);
    // With no length of its own the fade takes 233.33 ms, so its moment is about 1766.67: not due
    // at 1766, due at 1767.
    made.fadeOutMs.reset();
    zora.overlays.push_back(made);
    tellOverlays(zora, 1766.0);
    EXPECT_TRUE(told.empty());
    tellOverlays(zora, 1767.0);
    ASSERT_EQ(toldIds(), (Ids{9997}));
    EXPECT_NEAR(*told[0].eventTime, 1000.0 + 1000.0 - 233.33333, 1e-3);
}

// The probe's 99 replaces the 5 in the object's thread, and the failing run after it does not put
// the old value back. A failed run goes to the callback and leaves no entry in told.
TEST_F(EventRelayTest, OverlayRunsHandTheirTemporariesBackAndFailuresOn) {
    sim::SimObject& zora = person();
    zora.thread.temps[0] = 5;
    events["fail"] = {{10.0f, 1, ""}};
    sim::PlayingOverlay failing = overlay("fail", 1000.0, 1000.0f);
    failing.eventTree = kFailingTree;
    zora.overlays.push_back(overlay("nod", 1000.0, 1000.0f));
    zora.overlays.push_back(failing);
    events["nod"] = {{10.0f, 1, ""}};
    tellOverlays(zora, 1100.0);
    EXPECT_EQ(zora.thread.temps[0], kWritten);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(failures, std::vector<sim::Outcome>{sim::Outcome::error});
}

// A tree id of 0 means there is nothing to run: event 1 and the end at 1100 pass without a run,
// while the sound still plays and the overlay still goes.
TEST_F(EventRelayTest, OverlayWithoutAnEventTreeTellsNothingButSoundsAndIsErased) {
    sim::SimObject& zora = person();
    events["hum"] = {{10.0f, 1, ""}, {20.0f, 0, "hum"}};
    sim::PlayingOverlay made = overlay("hum", 1000.0, 100.0f);
    made.eventTree = 0;
    zora.overlays.push_back(made);
    tellOverlays(zora, 2000.0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(zora.overlays.empty());
}

// During its first run the first overlay is erased, so its event 2 is dropped and the second
// overlay moves to the front of the vector. The relay has to find its record again after a run, as
// a kept reference or index would now name another overlay or none.
TEST_F(EventRelayTest, AnEventRunThatRemovesTheOverlayOrItsObjectEndsIt) {
    sim::SimObject& zora = person();
    events["a"] = {{10.0f, 1, ""}, {20.0f, 2, ""}};
    zora.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    zora.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    afterTold = [](sim::SimObject& me, std::size_t count) {
        if (count == 1) me.overlays.erase(me.overlays.begin());
    };
    tellOverlays(zora, 1050.0);
    EXPECT_EQ(toldIds(), (Ids{1, 1, 2})); // the second overlay goes on

    sim::SimObject& other = person();
    other.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    other.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    told.clear();
    // Once the object is off the lot, neither event 2 nor the second overlay is told.
    afterTold = [this](sim::SimObject& me, std::size_t) { world.remove(me); };
    tellOverlays(other, 1050.0);
    EXPECT_EQ(toldIds(), (Ids{1}));
}

// The new overlay's event at 1010 is due already, yet the running call ignores it. The push may
// move the vector's storage, so a reference to an overlay does not last over a run.
TEST_F(EventRelayTest, OverlaysLaidByAnEventRunWaitForTheNextCall) {
    sim::SimObject& zora = person();
    events["a"] = {{10.0f, 1, ""}};
    zora.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    afterTold = [this](sim::SimObject& me, std::size_t) {
        if (me.overlays.size() < 2) me.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    };
    tellOverlays(zora, 1050.0);
    EXPECT_EQ(toldIds(), (Ids{1}));
    told.clear();
    tellOverlays(zora, 1050.0);
    EXPECT_EQ(toldIds(), (Ids{1}));
}

// ---- animations

TEST_F(EventRelayTest, AnimationEventsComeBeforeTheFadeOutAndEndAndThoseBeforeTheStop) {
    sim::SimObject& zora = person();
    zora.thread.temps[0] = 5;
    // At 1800 three things fall together and go in this order: the event, the fade-out as 9997,
    // the stop set by cutAtMs as -1. The event at 1900 has a sound, which is played, and its id 9
    // starts no run.
    events["walk"] = {{800.0f, 7, ""}, {850.0f, 0, ""}, {900.0f, 9, "step"}};
    sim::PlayingAnimation clip = animation("walk", 1000.0, 1000.0f);
    clip.cutAtMs = 1800.0;
    zora.animation = clip;
    tellAnimations(zora, 2100.0);
    EXPECT_EQ(toldIds(), (Ids{7, 9997, -1, 9998, 9999})); // id 0 is consumed, not told
    ASSERT_EQ(told.size(), 5u);
    const std::vector<double> moments{1800.0, 1800.0, 1800.0, 2000.0, 2000.0};
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].eventTime, moments[i]) << i;
        EXPECT_EQ(told[i].args[1], kStack);
        EXPECT_EQ(told[i].args[2], 100);
    }
    EXPECT_EQ(sounds, std::vector<std::string>{std::to_string(zora.id) + " step"});
    EXPECT_EQ(zora.thread.temps[0], 5); // animation runs leave the temporaries
    ASSERT_TRUE(zora.animation);        // never removed here
    // This state and cutEventRun keep the end and the stop from being told again; 2 means the end
    // was told, 1 that the fade-out has passed.
    EXPECT_EQ(zora.animation->endEventState, 2);
    EXPECT_TRUE(zora.animation->cutEventRun);
    EXPECT_EQ(zora.animation->nextEvent, 3u);

    told.clear();
    tellAnimations(zora, 5000.0);
    EXPECT_TRUE(told.empty()); // the stop and the end are told once
}

// The fade-out moment is 1500 - 200 = 1300. At 1400 it has passed, so the state moves to 1, but
// noFadeOutEvent keeps 9997 from being told.
TEST_F(EventRelayTest, AnimationThatEndsAtOnceTellsItsEndWithoutAFadeOut) {
    sim::SimObject& zora = person();
    sim::PlayingAnimation clip = animation("sit", 1000.0, 500.0f);
    clip.noFadeOutEvent = true;
    zora.animation = clip;
    tellAnimations(zora, 1400.0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(zora.animation->endEventState, 1);
    tellAnimations(zora, 1500.0);
    EXPECT_EQ(toldIds(), (Ids{9998, 9999}));
}

// Order goes by record and not by moment: the event at 1030 of the second animation comes before
// the one at 1020 of the animation.
TEST_F(EventRelayTest, SecondAnimationIsToldBeforeTheAnimation) {
    sim::SimObject& zora = person();
    events["old"] = {{10.0f, 1, ""}, {30.0f, 3, ""}};
    events["new"] = {{20.0f, 2, ""}};
    zora.secondAnimation = animation("old", 1000.0, 1000.0f);
    zora.animation = animation("new", 1000.0, 1000.0f);
    tellAnimations(zora, 1100.0);
    EXPECT_EQ(toldIds(), (Ids{1, 3, 2}));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].args[2], 10); // the progress at the relay's time
}

// The limit of 64 counts per call. An animation is not erased, so the other 36 events follow in
// the next call; at 1500 the fade-out at 1800 is not due.
TEST_F(EventRelayTest, AnimationTellsAtMostSixtyFourItemsACall) {
    sim::SimObject& zora = person();
    for (int i = 0; i < 100; ++i)
        events["many"].push_back(AnimationEvent{static_cast<float>(i), static_cast<std::int32_t>(i + 1), ""});
    zora.animation = animation("many", 1000.0, 1000.0f);
    tellAnimations(zora, 1500.0);
    EXPECT_EQ(told.size(), 64u);
    tellAnimations(zora, 1500.0);
    EXPECT_EQ(told.size(), 100u);
}

// With no sound callback the event at 1010 is still used up, and its id 1 is not told in its
// place. With no event list the relay does nothing for the clip, so even at 5000 the end state
// stays 0.
TEST_F(EventRelayTest, AnimationsNeedTheEventListAndSoundsNeedTheSoundCallback) {
    sim::SimObject& zora = person();
    events["hop"] = {{10.0f, 1, "thud"}, {20.0f, 2, ""}};
    zora.animation = animation("hop", 1000.0, 1000.0f);
    world.animationSound = nullptr;
    tellAnimations(zora, 1015.0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(zora.animation->nextEvent, 1u); // consumed silently

    world.animationEvents = nullptr;
    tellAnimations(zora, 5000.0);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(zora.animation->endEventState, 0);
}

TEST_F(EventRelayTest, AnimationPassesOverUpdatedEventsAndStopsWhenItsZoraGoes) {
    sim::SimObject& zora = person();
    events["hop"] = {{10.0f, 1, ""}, {20.0f, 2, ""}, {30.0f, 3, ""}};
    sim::PlayingAnimation clip = animation("hop", 1000.0, 1000.0f);
    // The size of the speed counts, so the moments are 1005, 1010 and 1015. The first equals
    // updatedAtMs and is passed over; the run for the second removes the zora, and the third is
    // not told.
    clip.speed = -2.0f;
    clip.updatedAtMs = 1005.0;
    zora.animation = clip;
    afterTold = [this](sim::SimObject& me, std::size_t) { world.remove(me); };
    tellAnimations(zora, 1100.0);
    EXPECT_EQ(toldIds(), (Ids{2}));
    EXPECT_EQ(told[0].eventTime, 1010.0);
}

// ---- looks

constexpr auto kPoint = static_cast<std::int16_t>(0xA034); // point byte 0x0A above byte 0x34

sim::LookController::Change change(std::uint32_t id, std::int32_t state, std::int32_t percent = 40,
                                   std::int32_t remaining = 300) {
    return sim::LookController::Change{id, state, 1000.0, percent, remaining};
}

sim::LookTarget lookTarget(std::uint32_t id, std::uint16_t tree, std::int16_t object = 5) {
    sim::LookTarget target;
    target.id = id;
    target.target = object;
    // In person data the two bytes come back as one value: 0x0A twelve bits up is 0xA000, and with
    // 0x34 below it 0xA034.
    target.operandByte14 = 0x0A;
    target.operandByte8 = 0x34;
    target.eventTree = tree;
    target.eventGroup = kObjectGroup;
    target.eventStackObject = EventRelayTest::kStack;
    return target;
}

// A look run gets the state, the stack object, the percent and the remaining time, the last held
// between -1 and 32767: -5 arrives as -1 and 40000 as 32767. States 9905 and 9906 get a second run
// with 9999 and the same other arguments.
TEST_F(EventRelayTest, LookStatesAreToldOnceOrTwiceWithTheirEndAndRemainingTime) {
    struct Case {
        std::int32_t state;
        std::int32_t remaining;
        std::vector<std::array<std::int16_t, 5>> runs;
    };
    const std::vector<Case> cases{
        {9901, 300, {{9901, kStack, 40, 300, 0}}},
        {9904, -5, {{9904, kStack, 40, -1, 1}}},
        {9905, 40000, {{9905, kStack, 40, 32767, 0}, {9999, kStack, 40, 32767, 0}}},
        {9906, 0, {{9906, kStack, 40, 0, 1}, {9999, kStack, 40, 0, 1}}},
    };
    for (const Case& c : cases) {
        sim::SimObject& zora = person();
        zora.thread.temps[0] = 1;
        zora.lookTargets.push_back(lookTarget(1, kEventTree));
        told.clear();
        const std::vector<sim::LookController::Change> changes{change(1, c.state, 40, c.remaining)};
        sim::tellLookStates(world, vm, zora.id, changes, collectFailures());
        ASSERT_EQ(told.size(), c.runs.size()) << c.state;
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].args, c.runs[i]) << c.state << " " << i;
            EXPECT_FALSE(told[i].eventTime);
        }
        EXPECT_EQ(zora.thread.temps[0], kWritten); // look runs hand their temporaries back
    }
}

// Of five changes two start a run. Target 1 has tree 0, id 7 has no target and state 0 is not
// told; the second change for target 2 reaches the probe and the one for target 3 fails.
TEST_F(EventRelayTest, LookChangesWithoutATreeATargetOrAStateArePassedOver) {
    sim::SimObject& zora = person();
    zora.lookTargets = {lookTarget(1, 0), lookTarget(2, kEventTree), lookTarget(3, kFailingTree)};
    const std::vector<sim::LookController::Change> changes{change(1, 9901), change(7, 9901), change(2, 0),
                                                           change(2, 9902), change(3, 9902)};
    sim::tellLookStates(world, vm, zora.id, changes, collectFailures());
    EXPECT_EQ(toldIds(), (Ids{9902}));
    EXPECT_EQ(failures, std::vector<sim::Outcome>{sim::Outcome::error});
}

// Targets with an id below the lowest request in use go. A current request in state 9905 no longer
// counts, so with current 2 and next 4 just target 4 stays, while in state 9904 it still does.
// With no request in use nothing is dropped.
TEST_F(EventRelayTest, LookTargetsOlderThanTheRequestsInUseAreDropped) {
    struct Case {
        const char* what;
        std::optional<std::uint32_t> current, next;
        std::int32_t currentState;
        std::vector<std::uint32_t> kept;
    };
    const std::vector<Case> cases{
        {"next and current", 3u, 4u, 9902, {3, 4}}, {"current below next", 2u, 4u, 9901, {2, 3, 4}},
        {"current over", 2u, 4u, 9905, {4}},        {"only current", 3u, {}, 9904, {3, 4}},
        {"none in use", {}, {}, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        sim::SimObject& zora = person();
        for (std::uint32_t id = 1; id <= 4; ++id)
            zora.lookTargets.push_back(lookTarget(id, kEventTree));
        if (c.current) {
            zora.look.current = sim::LookRequest{};
            zora.look.current->id = *c.current;
            zora.look.current->state = c.currentState;
        }
        if (c.next) {
            zora.look.next = sim::LookRequest{};
            zora.look.next->id = *c.next;
        }
        sim::tellLookStates(world, vm, zora.id, {}, collectFailures());
        std::vector<std::uint32_t> kept;
        for (const sim::LookTarget& target : zora.lookTargets)
            kept.push_back(target.id);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// State 9905 would be followed by 9999 and then by the second change, but the removal ends the
// call after one run. The clean-up is left out too: next is 3, which would otherwise drop targets
// 1 and 2.
TEST_F(EventRelayTest, ALookRunThatRemovesTheZoraEndsTheBatch) {
    sim::SimObject& zora = person();
    zora.lookTargets = {lookTarget(1, kEventTree), lookTarget(2, kEventTree)};
    zora.look.next = sim::LookRequest{};
    zora.look.next->id = 3;
    afterTold = [this](sim::SimObject& me, std::size_t) { world.remove(me); };
    const std::vector<sim::LookController::Change> changes{change(1, 9905), change(2, 9901)};
    sim::tellLookStates(world, vm, zora.id, changes, collectFailures());
    EXPECT_EQ(toldIds(), (Ids{9905}));
    EXPECT_EQ(zora.lookTargets.size(), 2u);
}

// Entries 41 to 44 hold the target object, its point, the state and the duration. The duration
// loses its fraction, is held between 0 and 32767 and reads -1 when the look holds forever.
// Without a current look, without a target of its id or in state 9905 the entries read 0, 0, 9900,
// 0.
TEST_F(EventRelayTest, NoteLookShowsTheCurrentLookInPersonData) {
    struct Case {
        const char* what;
        bool hasCurrent;
        std::int32_t state;
        bool forever;
        float duration;
        std::uint32_t targetId;
        std::array<std::int16_t, 4> data;
    };
    const std::vector<Case> cases{
        {"holding", true, 9902, false, 350.7f, 1, {5, kPoint, 9902, 350}},
        {"forever", true, 9902, true, 0.0f, 1, {5, kPoint, 9902, -1}},
        {"long", true, 9901, false, 40000.0f, 1, {5, kPoint, 9901, 32767}},
        {"negative", true, 9901, false, -3.0f, 1, {5, kPoint, 9901, 0}},
        {"no target for it", true, 9901, false, 10.0f, 2, {0, 0, 9900, 0}},
        {"over", true, 9905, false, 10.0f, 1, {0, 0, 9900, 0}},
        {"none", false, 0, false, 0.0f, 1, {0, 0, 9900, 0}},
    };
    for (const Case& c : cases) {
        // This object comes without person data, which shows that noteLook() makes it when it is
        // missing.
        sim::SimObject& zora = object();
        ASSERT_FALSE(zora.personData);
        zora.lookTargets.push_back(lookTarget(c.targetId, kEventTree));
        if (c.hasCurrent) {
            sim::LookRequest request;
            request.id = 1;
            request.state = c.state;
            request.holdsForever = c.forever;
            request.duration = c.duration;
            zora.look.current = request;
        }
        sim::noteLook(zora);
        ASSERT_TRUE(zora.personData) << c.what;
        const sim::PersonData& data = *zora.personData;
        EXPECT_EQ((std::array<std::int16_t, 4>{data[41], data[42], data[43], data[44]}), c.data) << c.what;
    }
}

// ---- the relay step

TEST_F(EventRelayTest, RelayTellsEveryLiveObjectInIdOrderAndNamesTheFailedOne) {
    sim::SimObject& first = person();
    sim::SimObject& gone = object();
    sim::SimObject& third = object();
    events["a"] = {{10.0f, 1, ""}};
    sim::PlayingOverlay failing = overlay("a", 1000.0, 1000.0f);
    failing.eventTree = kFailingTree;
    // The failure of this overlay is reported with the third object's id and does not keep the
    // animation of the same object from being told.
    third.overlays.push_back(failing);
    third.animation = animation("a", 1000.0, 1000.0f);
    first.animation = animation("a", 1000.0, 1000.0f);
    first.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    gone.overlays.push_back(overlay("a", 1000.0, 1000.0f));
    world.remove(gone);
    std::vector<std::int16_t> failedIds;
    sim::relayEvents(world, vm, 1500.0, [&](std::int16_t id, const sim::RunResult&) { failedIds.push_back(id); });
    std::vector<std::int16_t> objects;
    for (const Told& each : told)
        objects.push_back(each.object);
    EXPECT_EQ(objects, (std::vector<std::int16_t>{first.id, first.id, third.id}));
    EXPECT_EQ(failedIds, (std::vector<std::int16_t>{third.id}));
}

TEST_F(EventRelayTest, LookRelayNotesTheLookAndNamesTheZora) {
    sim::SimObject& zora = person();
    zora.lookTargets = {lookTarget(1, kFailingTree)};
    sim::LookRequest request;
    request.id = 1;
    request.state = 9901;
    zora.look.current = request;
    std::vector<std::int16_t> failedIds;
    const std::vector<sim::LookController::Change> changes{change(1, 9901)};
    sim::relayLookStates(world, vm, zora.id, changes,
                         [&](std::int16_t id, const sim::RunResult&) { failedIds.push_back(id); });
    EXPECT_EQ(failedIds, (std::vector<std::int16_t>{zora.id}));
    // The state is written to person data even though the look's run failed.
    EXPECT_EQ((*zora.personData)[43], 9901);
}

// ---- what the relay step remembers

// Objects with every kind of record, some edited between calls and one edited by an event run of another object.
// Told through the relay step, which passes over objects it remembers to have nothing due, and through the two
// relays called on every object at every call, they must be told the same.
TEST_F(EventRelayTest, RelayStepTellsWhatTheRelaysTellOfEveryObjectAtEveryCall) {
    events["a"] = {{100.0f, 1, ""}, {250.0f, 2, "a sound"}, {400.0f, 0, ""}, {900.0f, 3, ""}};
    events["b"] = {{50.0f, 4, ""}};
    // Times that go back (200 to 150, 1000 to 990), repeat (420) and leap (2000 to 5000) test what
    // the step remembers about the next due moment.
    const std::vector<double> times{50.0, 200.0, 150.0, 420.0, 420.0, 700.0, 1000.0, 990.0, 1300.0, 2000.0, 5000.0};

    // Ids may differ from one play to the other, so a place in the list is compared instead.
    struct Seen {
        std::size_t object; // the object's place in the list made for the run
        std::array<std::int16_t, 5> args;
        std::optional<double> eventTime;
        bool operator==(const Seen&) const = default;
    };
    auto play = [&](bool throughTheStep) {
        std::vector<sim::SimObject*> made{&person(), &person(), &object(), &person()};
        sim::PlayingOverlay once = overlay("a", 0.0, 1000.0f);
        sim::PlayingOverlay silent = overlay("b", 0.0, 300.0f);
        silent.silent = true;
        sim::PlayingOverlay thrice = overlay("a", 100.0, 500.0f);
        thrice.playCount = 3;
        sim::PlayingOverlay endless = overlay("b", 0.0, 100.0f);
        endless.playCount = -1;
        made[0]->overlays = std::vector<sim::PlayingOverlay>{once, silent, thrice, endless};
        made[1]->animation = animation("a", 0.0, 1200.0f);
        sim::PlayingAnimation atOnce = animation("b", 0.0, 200.0f);
        atOnce.noFadeOutEvent = true;
        made[1]->secondAnimation = atOnce;
        made[3]->animation = animation("a", 500.0, 800.0f);
        made[3]->animation->speed = -2.0f;
        sim::PlayingOverlay updated = overlay("a", 0.0, 2000.0f);
        updated.speed = 0.0f;
        updated.updatedAtMs = 300.0;
        made[3]->overlays.push_back(updated);
        const std::size_t before = told.size();
        afterTold = [&, before](sim::SimObject&, std::size_t count) {
            // The third run is the 9998 at the end of made[1]'s second animation, in the call at
            // 200. made[2] had no records until then, so the step must notice an overlay whose
            // event at 50 is already due.
            if (count == before + 3) made[2]->overlays.push_back(overlay("b", 0.0, 400.0f));
        };
        for (std::size_t step = 0; step < times.size(); ++step) {
            if (step == 4) made[1]->animation->cutAtMs = 800.0;
            // The overlay called once is still at the front here: it lasts until 1000, and the
            // call before this one was at 700.
            if (step == 6) made[0]->overlays[0].stopping = true;
            if (step == 8) made[3]->animation = animation("b", 1000.0, 500.0f);
            if (throughTheStep) {
                sim::relayEvents(world, vm, times[step], [](std::int16_t, const sim::RunResult&) {});
                continue;
            }
            for (sim::SimObject* each : made) {
                tellOverlays(*each, times[step]);
                tellAnimations(*each, times[step]);
            }
        }
        // The hook holds a reference to made, which ends with this function, so it must not
        // outlive the play.
        afterTold = nullptr;
        std::vector<Seen> seen;
        for (std::size_t i = before; i < told.size(); ++i) {
            const auto at = std::find_if(made.begin(), made.end(),
                                         [&](const sim::SimObject* each) { return each->id == told[i].object; });
            seen.push_back({static_cast<std::size_t>(at - made.begin()), told[i].args, told[i].eventTime});
        }
        for (sim::SimObject* each : made)
            world.remove(*each);
        // The second play needs a lot without the first one's objects, since the step goes over
        // all live objects.
        world.purge();
        return seen;
    };
    const std::vector<Seen> everyObject = play(false);
    const std::size_t soundsTold = sounds.size();
    const std::vector<Seen> throughTheStep = play(true);
    // Keeps the comparison from passing with two empty lists.
    EXPECT_GT(everyObject.size(), 20u);
    EXPECT_EQ(throughTheStep, everyObject);
    EXPECT_EQ(sounds.size(), 2 * soundsTold);
}

// A step that finds nothing due lets the next ones pass over every object at once, until a clip record or the set of
// live objects changes or the earliest due moment comes; each is seen at the next call.
TEST_F(EventRelayTest, RelayStepAfterAQuietOneSeesEveryChangeAtTheNextCall) {
    // A clip starting at 0 has this event due at 500, one starting at -400 at 100. So a change
    // that brings in a record starting at -400, or moves one there, must lead to a run at 300,
    // ahead of the remembered 500.
    events["a"] = {{500.0f, 1, ""}};
    using Change = std::function<void(sim::SimObject & playing, sim::SimObject & idle, sim::SimObject & kept)>;
    struct Case {
        const char* what;
        Change change;
        double time;
        Ids told;
    };
    const Change none = [](sim::SimObject&, sim::SimObject&, sim::SimObject&) {};
    const std::vector<Case> cases{
        {"nothing changed, before the due moment", none, 499.0, {}},
        {"the due moment came", none, 500.0, {1, 1}},
        {"an overlay laid",
         [&](sim::SimObject&, sim::SimObject& idle, sim::SimObject&) {
             idle.overlays.push_back(overlay("a", -400.0, 5000.0f));
         },
         300.0,
         {1}},
        {"an animation put on",
         [&](sim::SimObject&, sim::SimObject& idle, sim::SimObject&) {
             idle.animation = animation("a", -400.0, 5000.0f);
         },
         300.0,
         {1}},
        {"a second animation put on",
         [&](sim::SimObject&, sim::SimObject& idle, sim::SimObject&) {
             idle.secondAnimation = animation("a", -400.0, 5000.0f);
         },
         300.0,
         {1}},
        {"a noted overlay moved",
         [](sim::SimObject& playing, sim::SimObject&, sim::SimObject&) { playing.overlays[0].startMs = -400.0; },
         300.0,
         {1}},
        {"a noted animation moved",
         [](sim::SimObject& playing, sim::SimObject&, sim::SimObject&) { playing.animation->startMs = -400.0; },
         300.0,
         {1}},
        {"a kept object back on the lot",
         [&](sim::SimObject&, sim::SimObject&, sim::SimObject& kept) { world.restoreKept(kept); },
         300.0,
         {1}},
    };
    const sim::ObjectRunFailed ignored = [](std::int16_t, const sim::RunResult&) {};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        sim::SimObject& playing = person();
        sim::SimObject& idle = person();
        sim::SimObject& kept = person();
        playing.overlays.push_back(overlay("a", 0.0, 5000.0f));
        playing.animation = animation("a", 0.0, 5000.0f);
        kept.overlays.push_back(overlay("a", -400.0, 5000.0f));
        world.keepSold(kept);
        sim::relayEvents(world, vm, 100.0, ignored);
        sim::relayEvents(world, vm, 200.0, ignored);
        // After the second call with nothing due the world holds a quiet mark that lasts until
        // 500, the earliest due moment on the lot.
        ASSERT_TRUE(world.relayQuiet);
        EXPECT_EQ(world.relayQuiet->untilMs, 500.0);
        EXPECT_TRUE(told.empty());

        each.change(playing, idle, kept);
        sim::relayEvents(world, vm, each.time, ignored);
        EXPECT_EQ(toldIds(), each.told);
        told.clear();
        for (sim::SimObject* made : {&playing, &idle, &kept})
            world.remove(*made);
        world.purge();
    }
}

TEST_F(EventRelayTest, RelayStepRemembersNothingWithoutTheEventLists) {
    sim::SimObject& zora = person();
    events["a"] = {{100.0f, 1, ""}};
    zora.overlays.push_back(overlay("a", 0.0, 5000.0f));
    const auto lists = world.animationEvents;
    // A call without the lists must leave no quiet mark: the event at 100 is still owed, and the
    // second call at the same time tells it.
    world.animationEvents = nullptr;
    sim::relayEvents(world, vm, 1000.0, [](std::int16_t, const sim::RunResult&) {});
    EXPECT_TRUE(told.empty());
    world.animationEvents = lists;
    sim::relayEvents(world, vm, 1000.0, [](std::int16_t, const sim::RunResult&) {});
    EXPECT_EQ(toldIds(), Ids{1}) << "the list the lot now gives is asked";
}

} // namespace
} // namespace wrn::test
