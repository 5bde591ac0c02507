/*
 * Checks how saveQueue rewrites a person's saved interactions from the live object: the running
 * one, the second one, the one to come next, both queues and the motive entries. The live side is
 * built with zoraOf and queuedOf, the earlier saved side with idleState and savedOf, and saved
 * runs the two through saveQueue and hands back the new state with the counters. A queued
 * interaction whose link names a saved id continues that saved form; one without a match is made
 * fresh and draws a serial. The counters hold the last id and serial given out and start at 40 and
 * 700 unless a test says otherwise, so 41 and 701 are the first ones a save draws.
 */
#include "sim/saving/lot/saved_queue.h"

#include "sim/loading/saved_state.h"
#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::blankInteraction;
using lot_save_detail::nextInteractionId;
using lot_save_detail::nextInteractionSerial;
using lot_save_detail::saveQueue;

constexpr std::int16_t kZoraId = 4;

// A saved interaction that isn't blank, with the id and serial given.
xobj::SavedInteraction savedOf(std::int16_t id, std::uint32_t serial, std::int16_t target = 9) {
    xobj::SavedInteraction saved;
    saved.word0 = 0x51;
    saved.word1 = serial;
    saved.owner = kZoraId;
    saved.target = target;
    saved.otherObject = target;
    saved.shortA = 3;
    saved.interaction = 2;
    saved.priority = 50;
    saved.tree = 0x1001;
    // Stored as the bits of a float. Later tests look for these same bits to see that word2 was
    // carried over from the saved form and not computed anew.
    saved.word2 = std::bit_cast<std::uint32_t>(0.25f);
    saved.flags = 0x0A00;
    // The id fills slots 3 and 4, as it does in a blank interaction. Slot 2 is the word that goes
    // with the queued interaction's sub flag and starts at 0 here.
    saved.values5 = {1, 2, 0, id, id};
    // Differs from the "Sit" of queuedOf, so a test can tell which side a written name came from.
    saved.name = "saved";
    saved.shortB = 6;
    return saved;
}

// A queued interaction of the player's choice on object 9, restored from nothing.
QueuedInteraction queuedOf(std::int16_t id = 0, std::optional<std::int16_t> restoredFrom = std::nullopt) {
    QueuedInteraction queued;
    queued.target = 9;
    queued.index = 3;
    queued.actionTree = 0x1002;
    queued.priority = 50;
    queued.args = {1, 2, 3, 4};
    queued.origin = 1;
    queued.name = "Sit";
    // The first two values end up in slots 3 and 4 of the saved form, and the + 1 keeps them
    // apart: id 70 is written as 70, 71. The third is the id of the saved form to continue. So
    // queuedOf(20, 25) is {20, 21, 25}: it goes by 20 now but looks for a saved 25.
    queued.link.values = {id, static_cast<std::int16_t>(id + 1), restoredFrom.value_or(0)};
    // The flag separates "restored from id 0" from "not restored", since both leave 0 in the third
    // value.
    queued.link.flag = restoredFrom.has_value();
    return queued;
}

SimObject zoraOf() {
    SimObject zora;
    zora.id = kZoraId;
    return zora;
}

// What one save leaves behind. The counters are returned too, because many tests judge a save by
// how many ids and serials it drew.
struct Saved {
    xobj::PersonState state;
    SaveCounters counters;
};

// State and counters are taken by value, and saveQueue changes these copies. A caller can
// therefore pass the same state to two saves and compare the results, as the motive test does.
Saved saved(xobj::PersonState state, const SimObject& zora, SaveCounters counters = {40, 700},
            const AutonomyTunings& tunings = {}) {
    saveQueue(state, zora, counters, tunings);
    return {std::move(state), counters};
}

// The state a Zora with nothing running had: blank slots of id 1.
xobj::PersonState idleState() {
    xobj::PersonState state;
    // Id 1 lies well away from the 41 that a save draws first, so a blank that was left alone
    // can't be mistaken for a new one.
    state.interactionA = blankInteraction(1);
    state.interactionB = blankInteraction(1);
    return state;
}

TEST(SavedQueue, aBlankInteractionIsEmptyButForItsIdsLinkIndexAndFlags) {
    xobj::SavedInteraction expected;
    expected.otherObject = -1;
    expected.interaction = -1;
    expected.flags = 0x10;
    // Both id slots get the same number, unlike a queued interaction's link, where the two can
    // differ.
    expected.values5 = {0, 0, 0, 12, 12};
    EXPECT_EQ(blankInteraction(12), expected);
    EXPECT_TRUE(xobj::isBlank(blankInteraction(12)));
    // Id 0 is blank as well, so blankness is not a matter of having an id.
    EXPECT_TRUE(xobj::isBlank(blankInteraction(0)));
}

// Ids are 16 bits wide and 0 stands for no id, so the step after 0xFFFF wraps to 0 and must move
// on to 1. Serials are signed: adding 1 to the largest would overflow, which is undefined in C++,
// so they go back to 1 before that.
TEST(SavedQueue, idsSkipZeroAndSerialsStartAgainAtOne) {
    struct Case {
        SaveCounters counters;
        std::uint16_t id;
        std::int32_t serial;
    };
    for (Case c : {Case{{0, 0}, 1, 1}, Case{{41, 700}, 42, 701},
                   Case{{0xFFFF, std::numeric_limits<std::int32_t>::max()}, 1, 1}}) {
        // A copy, because both functions advance the counters they are given. Each must return the
        // number it has just stored as the last one.
        SaveCounters counters = c.counters;
        EXPECT_EQ(nextInteractionId(counters), c.id);
        EXPECT_EQ(counters.lastInteractionId, c.id);
        EXPECT_EQ(nextInteractionSerial(counters), c.serial);
        EXPECT_EQ(counters.lastInteractionSerial, c.serial);
    }
}

// The id for the running slot's blank comes from interactionStamp if the object has one, and
// otherwise from the counter.
TEST(SavedQueue, aZoraWithNothingRunningGetsABlankOfItsIdleIdOrOfTheNextId) {
    SimObject zora = zoraOf();
    // Starting at 0xFFFF also shows that this path uses the skipping step: the blank gets 1, not
    // 0.
    Saved fresh = saved(idleState(), zora, {0xFFFF, 0});
    EXPECT_EQ(fresh.state.interactionA, blankInteraction(1));
    // One id was drawn. Had the second slot's blank been replaced too, the counter would stand at
    // 2.
    EXPECT_EQ(fresh.counters.lastInteractionId, 1);

    // With an idle id at hand neither counter moves, so saving an idle Zora again and again uses
    // up no ids.
    zora.interactionStamp = 12;
    Saved idle = saved(idleState(), zora);
    EXPECT_EQ(idle.state.interactionA, blankInteraction(12));
    EXPECT_EQ(idle.counters.lastInteractionId, 40) << "no id used";
    EXPECT_EQ(idle.counters.lastInteractionSerial, 700);
}

// The second interaction survives when the saved running one isn't blank and its id is the nonzero
// id that runs now. Otherwise it is replaced by a blank with the next id, unless it is blank
// already, in which case it keeps its own id.
TEST(SavedQueue, aSecondInteractionBecomesBlankUnlessTheRunningOneGoesOn) {
    struct Case {
        const char* name;
        bool running;
        std::int16_t runningId;
        xobj::SavedInteraction savedRunning;
        xobj::SavedInteraction second;
        bool blanked;
    };
    for (const Case& c : {
             // The running id is checked against the saved one: 30 against 30 keeps the second
             // interaction, 29 against 30 blanks it. In the id 0 case both sides say 0 and would
             // match, yet it is blanked, because 0 is no id.
             Case{"nothing runs", false, 0, savedOf(30, 5), savedOf(31, 6), true},
             Case{"the running one goes on", true, 30, savedOf(30, 5), savedOf(31, 6), false},
             Case{"another id runs", true, 29, savedOf(30, 5), savedOf(31, 6), true},
             Case{"id 0 runs", true, 0, savedOf(0, 5), savedOf(31, 6), true},
             Case{"the saved running one is blank", true, 30, blankInteraction(30), savedOf(31, 6), true},
             Case{"a blank second interaction stays", false, 0, savedOf(30, 5), blankInteraction(7), false},
         }) {
        SimObject zora = zoraOf();
        // Gives the running slot's blank an id of its own. Without it the cases where nothing runs
        // would draw one more id, and the counter would no longer show what the second slot alone
        // used.
        zora.interactionStamp = 12;
        if (c.running) zora.running = queuedOf(c.runningId, c.runningId);
        xobj::PersonState state = idleState();
        state.interactionA = c.savedRunning;
        state.interactionB = c.second;
        Saved after = saved(state, zora);
        EXPECT_EQ(after.state.interactionB, c.blanked ? blankInteraction(41) : c.second) << c.name;
        EXPECT_EQ(after.counters.lastInteractionId, c.blanked ? 41 : 40) << c.name;
    }
}

// The order in which ids are drawn shows in the saved data. With no idle id both slots draw one:
// the second interaction gets 41 and the running slot 42. Swapping the two steps would swap the
// ids.
TEST(SavedQueue, theSecondInteractionTakesItsIdBeforeTheRunningBlank) {
    xobj::PersonState state = idleState();
    state.interactionB = savedOf(31, 6);
    Saved after = saved(state, zoraOf());
    EXPECT_EQ(after.state.interactionB, blankInteraction(41));
    EXPECT_EQ(after.state.interactionA, blankInteraction(42));
}

TEST(SavedQueue, writesTheNextInteractionOrRemovesIt) {
    xobj::PersonState state = idleState();
    // An interaction left from the earlier save. The live object has none to continue with, so it
    // has to go and not linger.
    state.extraInteraction = savedOf(33, 9);
    EXPECT_FALSE(saved(state, zoraOf()).state.extraInteraction);

    SimObject zora = zoraOf();
    zora.continued = queuedOf(50);
    Saved after = saved(idleState(), zora);
    ASSERT_TRUE(after.state.extraInteraction);
    EXPECT_EQ(after.state.extraInteraction->values5[3], 50);
    // The blank made for the running slot takes an id but no serial, so the first serial, 701, is
    // still there for this one.
    EXPECT_EQ(after.state.extraInteraction->word1, 701u);
}

TEST(SavedQueue, splitsTheQueueBySubInteractionKeepingItsOrder) {
    SimObject zora = zoraOf();
    for (std::int16_t id : {51, 52, 53, 54}) {
        QueuedInteraction queued = queuedOf(id);
        // Even ids are sub-interactions: 52 and 54 go to queueB, 51 and 53 to queueA.
        queued.sub = id % 2 == 0;
        zora.queue.push_back(queued);
    }
    xobj::PersonState state = idleState();
    // Nothing in the live queue was restored from 60 or 61, so both entries disappear. The queues
    // are replaced, not added to.
    state.queueA = {savedOf(60, 1)};
    state.queueB = {savedOf(61, 2)};
    Saved after = saved(state, zora);
    ASSERT_EQ(after.state.queueA.size(), 2u);
    ASSERT_EQ(after.state.queueB.size(), 2u);
    EXPECT_EQ(after.state.queueA[0].values5[3], 51);
    EXPECT_EQ(after.state.queueA[1].values5[3], 53);
    EXPECT_EQ(after.state.queueB[0].values5[3], 52);
    EXPECT_EQ(after.state.queueB[1].values5[3], 54);
    // A sub-interaction is marked by the word's top bit. As a signed 16-bit number 0x8000 is
    // -32768, hence the cast.
    EXPECT_EQ(after.state.queueB[0].values5[2], static_cast<std::int16_t>(0x8000));
    // Serials follow the live queue and not the two saved ones: 51, 52, 53 and 54 get 701, 702,
    // 703 and 704. Filling queueA first and queueB after it would give 53 the serial 702.
    EXPECT_EQ(after.state.queueA[0].word1, 701u) << "serials in queue order";
    EXPECT_EQ(after.state.queueB[1].word1, 704u);
}

TEST(SavedQueue, motiveEntriesBecomeTheZorasWidenedFromAByte) {
    SimObject zora = zoraOf();
    // 200 is above 127, so it would turn into -56 if the byte were widened as a signed one.
    zora.motiveChanges = {{3, 1.5f, -2.0f}, {200, 0.5f, 4.0f}};
    xobj::PersonState state = idleState();
    // The entries saved earlier don't survive: they are replaced by the live changes, and an
    // object without changes ends up with an empty list.
    state.entries = {{7, 1, 2}};
    EXPECT_EQ(saved(state, zora).state.entries,
              (std::vector<xobj::PersonValueEntry>{
                  {3, std::bit_cast<std::uint32_t>(1.5f), std::bit_cast<std::uint32_t>(-2.0f)},
                  {200, std::bit_cast<std::uint32_t>(0.5f), std::bit_cast<std::uint32_t>(4.0f)}}));
    EXPECT_TRUE(saved(state, zoraOf()).state.entries.empty());
}

// Continuing keeps what the queued interaction doesn't carry, such as word0 and the serial, and
// takes the rest, such as the name, from the live side.
TEST(SavedQueue, aRestoredInteractionContinuesItsSavedFormWithoutANewSerial) {
    SimObject zora = zoraOf();
    zora.queue = {queuedOf(20, 20)};
    xobj::PersonState state = idleState();
    xobj::SavedInteraction first = savedOf(20, 777);
    xobj::SavedInteraction second = savedOf(20, 888);
    // Two saved interactions share id 20, and word0 tells them apart. The search meets queueA
    // before queueB, so 0x51 has to come back.
    second.word0 = 0x99;
    state.queueA = {first};
    state.queueB = {second};
    Saved after = saved(state, zora);
    ASSERT_EQ(after.state.queueA.size(), 1u);
    const xobj::SavedInteraction& written = after.state.queueA[0];
    EXPECT_EQ(written.word1, 777u);
    EXPECT_EQ(written.word0, 0x51u) << "the first saved one of the id counts";
    EXPECT_EQ(written.shortA, 3) << "kept from the saved form";
    EXPECT_EQ(written.word2, std::bit_cast<std::uint32_t>(0.25f));
    EXPECT_EQ(written.shortB, 6);
    EXPECT_EQ(written.name, "Sit");
    EXPECT_EQ(after.counters.lastInteractionSerial, 700);
}

TEST(SavedQueue, anInteractionWhoseSavedFormIsGoneIsMadeFreshWithTheNextSerial) {
    SimObject zora = zoraOf();
    // The interaction now goes by 20 but was restored from 25. The saved list holds a 20, which
    // must not be taken for its earlier form: the lookup uses the link's third value.
    zora.queue = {queuedOf(20, 25)};
    xobj::PersonState state = idleState();
    state.queueA = {savedOf(20, 777)};
    Saved after = saved(state, zora);
    ASSERT_EQ(after.state.queueA.size(), 1u);
    EXPECT_EQ(after.state.queueA[0].word1, 701u);
    // Not the 0x51 of the saved 20, which proves that nothing was copied from it.
    EXPECT_EQ(after.state.queueA[0].word0, 0u);
    EXPECT_EQ(after.counters.lastInteractionSerial, 701);
}

// The flags a fresh saved interaction gets from one queued interaction.
std::uint32_t freshFlagsOf(const QueuedInteraction& queued) {
    SimObject zora = zoraOf();
    zora.queue = {queued};
    // queuedOf leaves sub off, so the result lands in queueA. If it went elsewhere, at would throw
    // instead of reading past the end.
    return saved(idleState(), zora).state.queueA.at(0).flags;
}

// A fresh form has no earlier flags, so they are built from the source. Source 2 starts from
// 0xC00, source 1 from 0x00C, and source 0 adds a bit for each of its flags. A hidden name adds
// 0x80, except for the player's choice.
TEST(SavedQueue, freshFlagsFollowTheSourceTheShownNameAndTheCarriedFlag) {
    struct Case {
        const char* name;
        std::uint8_t origin;
        bool runFlag, atHead, skipped, cancelled, nameShown, carried;
        std::uint32_t flags;
    };
    // For a push of source 0 the bits add up: cancelled 0x4000, carried 0x400 and 0x1, hidden name
    // 0x80, together 0x4481. At the head is 0x40 and skipped is 0x2, so with cancelled they make
    // 0x4042. The carried player's choice gains 0x1 alone: 0x00C becomes 0x00D. An unknown source
    // ignores its flags and gets no more than the hidden name's bit.
    for (const Case& c : {
             Case{"another push", 2, true, false, false, false, false, false, 0xC80},
             Case{"another push, name shown", 2, false, false, false, false, true, false, 0xC00},
             Case{"the player's choice never hides its name", 1, true, true, true, true, false, false, 0x00C},
             Case{"the player's choice, carried", 1, false, false, false, false, true, true, 0x00D},
             Case{"a push with no flags", 0, false, false, false, false, true, false, 0},
             Case{"a push of all four flags", 0, true, true, true, true, true, false, 0x4042},
             Case{"a push run flag has no saved bit", 0, true, false, false, false, true, false, 0},
             Case{"a push at the head", 0, false, true, false, false, true, false, 0x040},
             Case{"a push skipped", 0, false, false, true, false, true, false, 0x002},
             Case{"a push cancelled, name hidden, carried", 0, false, false, false, true, false, true, 0x4481},
             Case{"an unknown source", 5, true, true, true, true, false, false, 0x080},
         }) {
        QueuedInteraction queued = queuedOf();
        queued.origin = c.origin;
        queued.runFlag = c.runFlag;
        queued.atHead = c.atHead;
        queued.skipped = c.skipped;
        queued.cancelled = c.cancelled;
        queued.nameShown = c.nameShown;
        queued.carriedFlag = c.carried;
        EXPECT_EQ(freshFlagsOf(queued), c.flags) << c.name;
    }
}

// Goes through a save and then restoredInteraction, so both directions have to agree on bit 0x400.
// For a continued interaction the saved flags decide, and the live carriedFlag is not consulted.
TEST(SavedQueue, theCarriedFlagAloneSurvivesASaveAndReload) {
    struct Case {
        const char* name;
        bool carried, run;
        std::optional<std::uint32_t> restoredFlags;
        bool carriedBack;
    };
    for (const Case& c : {
             Case{"carried, not run", true, false, std::nullopt, true},
             Case{"run, not carried", false, true, std::nullopt, false},
             Case{"restored with 0x400", false, false, 0x0400u, true},
             Case{"restored without it", true, true, 0x0000u, false},
         }) {
        SimObject zora = zoraOf();
        xobj::PersonState state = idleState();
        // Both arms have to be the same optional type, hence the spelled-out std::optional.
        // Without restored flags the link stays off and the save takes the fresh path.
        QueuedInteraction queued =
            queuedOf(c.restoredFlags ? 20 : 0, c.restoredFlags ? std::optional<std::int16_t>(20) : std::nullopt);
        // Source 0 is the one where 0x400 depends on carriedFlag. Source 2 sets that bit in any
        // case, and the player's choice doesn't set it even when carried.
        queued.origin = 0;
        queued.carriedFlag = c.carried;
        queued.runFlag = c.run;
        if (c.restoredFlags) {
            xobj::SavedInteraction from = savedOf(20, 5);
            from.flags = *c.restoredFlags;
            state.queueA = {from};
        }
        zora.queue = {queued};
        Saved after = saved(state, zora);
        ASSERT_EQ(after.state.queueA.size(), 1u) << c.name;

        World world;
        std::optional<QueuedInteraction> back = restoredInteraction(after.state.queueA[0], world);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->carriedFlag, c.carriedBack) << c.name;
        // Holds in the cases with run set, too: the run flag has no bit in the saved form, so a
        // reload can't bring it back.
        EXPECT_FALSE(back->runFlag) << c.name;
    }
}

// shortA takes the pusher, with a negative one written as -1, so -300 becomes -1. The attenuation
// is the tuning's low value for code 2 and the interaction's own tableWeight for code 0.
TEST(SavedQueue, aFreshInteractionKeepsItsQueueValueAndTakesItsAttenuation) {
    AutonomyTunings tunings{.lowAttenuation = 0.5f, .visitorLowAttenuation = 0.75f};
    struct Case {
        const char* name;
        std::int16_t pusher;
        std::int16_t visitorData;
        std::uint32_t code;
        std::int16_t queueValue;
        float attenuation;
    };
    for (const Case& c : {
             Case{"a resident", 7, 0, 2, 7, 0.5f},
             Case{"a visitor", -1, 1, 2, -1, 0.75f},
             Case{"a negative queue value", -300, 0, 0, -1, 3.5f},
         }) {
        SimObject zora = zoraOf();
        // Word 32 of the person data chooses between the two tunings: 0 gives the resident's 0.5,
        // 1 the visitor's 0.75.
        zora.ensurePersonData()[32] = c.visitorData;
        QueuedInteraction queued = queuedOf();
        queued.pusher = c.pusher;
        queued.tableValue = c.code;
        queued.tableWeight = 3.5f;
        zora.queue = {queued};
        Saved after = saved(idleState(), zora, {40, 700}, tunings);
        ASSERT_EQ(after.state.queueA.size(), 1u) << c.name;
        EXPECT_EQ(after.state.queueA[0].shortA, c.queueValue) << c.name;
        EXPECT_EQ(after.state.queueA[0].word2, std::bit_cast<std::uint32_t>(c.attenuation)) << c.name;
    }
}

// The saved form of one queued interaction restored from `from`.
xobj::SavedInteraction continued(const xobj::SavedInteraction& from, QueuedInteraction queued) {
    // The queued interaction must not be a sub-interaction, since the result is read from queueA.
    SimObject zora = zoraOf();
    // Overwrites the link's third value and leaves the first two, so the caller's own id is still
    // what gets written.
    queued.link.values[2] = from.values5[3];
    queued.link.flag = true;
    zora.queue = {queued};
    xobj::PersonState state = idleState();
    state.queueA = {from};
    return saved(state, zora).state.queueA.at(0);
}

TEST(SavedQueue, theSavedFormTakesTheQueuedInteractionsFields) {
    QueuedInteraction queued = queuedOf(70);
    queued.priority = -3;
    queued.iconData = {1, 2, 3, 4, 5, 6, 7, 8};
    xobj::SavedInteraction written = continued(savedOf(20, 5), queued);
    EXPECT_EQ(written.owner, kZoraId);
    EXPECT_EQ(written.target, 9);
    EXPECT_EQ(written.interaction, 3);
    EXPECT_EQ(written.tree, 0x1002);
    EXPECT_EQ(written.priority, -3);
    EXPECT_EQ(written.arguments, (std::array<std::int16_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(written.name, "Sit");
    // Four icon bytes are packed into each word with the first one lowest: 1, 2, 3, 4 give
    // 0x04030201.
    EXPECT_EQ(written.word3, 0x04030201u);
    EXPECT_EQ(written.word4, 0x08070605u);
    // Slots 0 and 1 are kept from the saved form, slot 2 is 0 because this is no sub-interaction,
    // and 70, 71 come from the link and replace the saved 20, 20.
    EXPECT_EQ(written.values5, (std::array<std::int16_t, 5>{1, 2, 0, 70, 71}));

    queued.negativeIndex = true;
    // The flag wins over the index itself, which is still 3.
    EXPECT_EQ(continued(savedOf(20, 5), queued).interaction, -1);
}

TEST(SavedQueue, theLinkIsNoneTheLinkTheIconObjectOrTheTarget) {
    struct Case {
        const char* name;
        bool noLink;
        std::int16_t link, icon;
        std::int16_t expected;
    };
    // The first that applies wins, and 0 counts as not set. The first case has both a link and an
    // icon object and still gives -1, so iconMissing is looked at before either; the last one
    // falls through to target 9.
    for (const Case& c : {Case{"no link", true, 5, 6, -1}, Case{"the link", false, 5, 6, 5},
                          Case{"the icon object", false, 0, 6, 6}, Case{"the target", false, 0, 0, 9}}) {
        QueuedInteraction queued = queuedOf(70);
        queued.iconMissing = c.noLink;
        queued.iconKind = c.link;
        queued.iconObject = c.icon;
        EXPECT_EQ(continued(savedOf(20, 5), queued).otherObject, c.expected) << c.name;
    }
}

TEST(SavedQueue, thePushedWordChangesOnlyWhenItDisagrees) {
    struct Case {
        std::int16_t savedWord;
        bool sub;
        std::int16_t expected;
    };
    // Any nonzero word agrees with a sub-interaction, so 0x1234 stays as it is and isn't reduced
    // to 0x8000. A 0 becomes 0x8000 for a sub-interaction, and a nonzero word becomes 0 for any
    // other.
    for (Case c : {Case{0x1234, true, 0x1234}, Case{0, true, static_cast<std::int16_t>(0x8000)}, Case{0x1234, false, 0},
                   Case{0, false, 0}}) {
        xobj::SavedInteraction from = savedOf(20, 5);
        from.values5[2] = c.savedWord;
        QueuedInteraction queued = queuedOf(70);
        queued.sub = c.sub;
        // Sets up by hand what continued does, because a sub-interaction is written to queueB,
        // where continued doesn't look.
        SimObject zora = zoraOf();
        queued.link.values[2] = 20;
        queued.link.flag = true;
        zora.queue = {queued};
        xobj::PersonState state = idleState();
        state.queueA = {from};
        xobj::PersonState after = saved(state, zora).state;
        const xobj::SavedInteraction& written = c.sub ? after.queueB.at(0) : after.queueA.at(0);
        EXPECT_EQ(written.values5[2], c.expected) << c.savedWord << " " << c.sub;
    }
}

// The override comes first: it clears 0x201C, adds startBits and replaces shortB. The saved and
// icon flags are added after it. A shown name takes 0x80 away.
TEST(SavedQueue, flagsTakeTheOverrideTheSavedAndIconFlagsAndLoseTheHiddenName) {
    struct Case {
        const char* name;
        bool nameShown, override, savedFlag, iconGone;
        std::uint32_t flags;
        std::int16_t flagWord;
    };
    // For the override, 0xFFFF without 0x201C is 0xDFE3, and adding 0x30003 gives 0x3DFE3. The
    // last case shows the order: 0x10 is among the cleared bits yet is set in the result 0x3DF73,
    // so the flags making up 0x110 have to be added after the clearing.
    for (const Case& c : {
             Case{"nothing set", false, false, false, false, 0xFFFF, 6},
             Case{"the name was shown", true, false, false, false, 0xFF7F, 6},
             Case{"an override", false, true, false, false, (0xFFFF & ~0x201Cu) | 0x30003u, 0x55},
             Case{"the saved flag", true, false, true, false, 0xFF7F, 6},
             Case{"the icon went", false, false, false, true, 0xFFFF, 6},
             Case{"all", true, true, true, true, ((0xFFFF & ~0x201Cu) | 0x30003u | 0x110u) & ~0x80u, 0x55},
         }) {
        xobj::SavedInteraction from = savedOf(20, 5);
        // With all 16 bits set, any bit that gets cleared shows up. Bits that get added don't,
        // which is why the check after the loop starts from 0.
        from.flags = 0xFFFF;
        QueuedInteraction queued = queuedOf(70);
        queued.nameShown = c.nameShown;
        queued.startChecked = c.override;
        queued.startBits = 0x30003;
        queued.startValue = 0x55;
        queued.savedFlag = c.savedFlag;
        queued.iconGone = c.iconGone;
        xobj::SavedInteraction written = continued(from, queued);
        EXPECT_EQ(written.flags, c.flags) << c.name;
        EXPECT_EQ(written.shortB, c.flagWord) << c.name;
    }
    xobj::SavedInteraction plain = savedOf(20, 5);
    plain.flags = 0;
    QueuedInteraction queued = queuedOf(70);
    queued.savedFlag = true;
    queued.iconGone = true;
    EXPECT_EQ(continued(plain, queued).flags, 0x110u);
}

// Fills every part of the state that saveQueue writes, then sends the record through write and
// parse. A field that one side handles differently from the other breaks the comparison.
TEST(SavedQueue, aRewrittenPersonStateReadsBackWhole) {
    xobj::SavedObject record = test::sampleLotObject(kZoraId, xobj::RecordKind::Person);
    ASSERT_TRUE(record.person);
    // A reference into the record, so the save below changes what is written out. That is why
    // saveQueue is called directly and not through saved, which works on a copy.
    xobj::PersonState& state = record.person->state;
    state.interactionA = savedOf(20, 5);
    state.queueA = {savedOf(21, 6)};

    SimObject zora = zoraOf();
    zora.running = queuedOf(20, 20);
    QueuedInteraction next = queuedOf(22);
    next.origin = 2;
    next.iconData = {9, 8, 7, 6, 5, 4, 3, 2};
    zora.continued = next;
    QueuedInteraction restored = queuedOf(21, 21);
    QueuedInteraction sub = queuedOf(23);
    sub.sub = true;
    sub.startChecked = true;
    sub.startBits = 0x1;
    sub.startValue = 0x42;
    // Mixes a continued, a sub- and a fresh interaction: 21 and 24 go to queueA and 23 to queueB,
    // which the size checks below rely on.
    zora.queue = {restored, sub, queuedOf(24)};
    zora.motiveChanges = {{2, 0.5f, 1.0f}};
    SaveCounters counters{40, 700};
    saveQueue(state, zora, counters, {});
    ASSERT_EQ(state.queueA.size(), 2u);
    ASSERT_EQ(state.queueB.size(), 1u);
    ASSERT_TRUE(state.extraInteraction);

    xobj::SavedObject back =
        xobj::parse(xobj::write(record, xobj::RecordKind::Person), xobj::kWrittenVersion, xobj::RecordKind::Person);
    ASSERT_TRUE(back.person);
    EXPECT_EQ(back.person->state, state);
}

} // namespace
} // namespace wrn::sim
