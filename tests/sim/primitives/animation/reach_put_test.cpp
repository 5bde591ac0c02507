/*
 * Drives the Reach/Put primitive, opcode 116, through its whole course on a small lot with a
 * person, a shelf and a cup. The first run picks a clip, starts it on the person and records the
 * reach. Later runs of the same instruction wait, move the cup when the clip reaches event 0, and
 * answer when the clip ends. Tests set the clock by hand between runs and read the animation, the
 * reach record and the slots. Since the record lives on the person between runs, a test that needs
 * a fresh start resets it or builds a new lot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/core/object_type.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/vm_fixture.h"
#include "sim/walking/headings.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"
#include "support/probe_primitive.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::object_data::kContainer;
using sim::object_data::kContainerSlot;
using sim::object_data::kDirection;

// The group for texts and trees that belong to the objects' own code. Clip names are looked up
// here first, then in the semi-global group, then in the global one.
constexpr std::uint32_t kOwn = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemi = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint32_t kShelfGuid = 0x0C000001;
// Goes in byte 3 and makes the reference in bytes 4 and 5 a plain object id.
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint16_t kReachClips = 146;
constexpr std::uint16_t kAdultList = 129;
// Object positions are fixed point with 65536 to the tile, so 5 * kOne + kOne / 2 is the centre of
// tile 5.
constexpr std::int32_t kOne = 65536;
// The usual fade in milliseconds. Clips too short to hold two of these get shorter fades.
constexpr float kFade = 233.33333f;
using Answer = std::pair<std::int32_t, bool>;
// A first value of 1 means the instruction has not finished and must be run again. With 0 it has
// finished, and the second value is the branch it takes.
constexpr Answer kWait{1, false};
constexpr Answer kTrue{0, true};
constexpr Answer kFalse{0, false};

// These go in byte 10. Other byte values are legal too and act as a take.
enum Mode : std::uint8_t { kTake = 0, kPutInSlot = 1, kPutOnFloor = 2 };

// The operands of one Reach/Put instruction; the reference is a literal id.
struct Reach {
    std::uint8_t mode = kTake;
    std::int16_t reference = 0;
    std::uint8_t slot = 0;  // byte 6
    std::uint8_t flags = 0; // byte 9
    std::uint16_t stages = 0;
    std::uint16_t objectClip = 0;
    std::uint8_t entry = 0; // byte 15
};

// Words are stored low byte first. The reference passes through an unsigned type so that a
// negative id also splits cleanly into two bytes.
bhav::Instruction reachOf(const Reach& r) {
    const auto reference = static_cast<std::uint16_t>(r.reference);
    return instructionOf(116, {0, 0, 0, kLiteral, static_cast<std::uint8_t>(reference),
                               static_cast<std::uint8_t>(reference >> 8), r.slot, 0, 0, r.flags, r.mode,
                               static_cast<std::uint8_t>(r.stages), static_cast<std::uint8_t>(r.stages >> 8),
                               static_cast<std::uint8_t>(r.objectClip), static_cast<std::uint8_t>(r.objectClip >> 8),
                               r.entry});
}

// Me is an adult facing +x at (5.5, 5.5) with two hands; a shelf one tile ahead holds a cup in slot 0, half a
// tile up. Every reach clip "reach-N" of list entry N lasts 500 ms with event 0 at 300. The time is 1000 ms.
struct ReachLot {
    // The objects are added in the order me, shelf, cup, so each new lot gives them the same ids,
    // with the shelf as 2. Some tests rely on this and reuse one lot's operands in another. The
    // cup copies the shelf's position, so `shelf` must be initialised before it.
    ReachLot()
        : me(lot.add(
              ObjectSpec{.kind = sim::kPersonKind, .slots = 2, .x = 5 * kOne + kOne / 2, .y = 5 * kOne + kOne / 2})),
          shelf(
              lot.add(ObjectSpec{.guid = kShelfGuid, .slots = 2, .x = 6 * kOne + kOne / 2, .y = 5 * kOne + kOne / 2})),
          cup(lot.add(ObjectSpec{.x = shelf.x, .y = shelf.y})) {
        sim::vm_detail::installReachPut(lot.vm.hooks);
        sim::ObjectType type;
        type.group = kOwn;
        type.definition = shelf.definition;
        slot::Entry entry;
        entry.height = 0.5f;
        // One entry for each of the shelf's two slots. The clip choice reads these heights, so
        // tests change them to move the cup up or down.
        type.containerSlots = {entry, entry};
        lot.code.addType(type);
        lot.setMe(me);
        // Cell 58 holds the age that decides between adult and child clips: 30 counts as an adult
        // here, and 10 as a child in later tests.
        me.ensurePersonData()[58] = 30;
        me.objectData[kDirection] = 2;
        hold(shelf, 0, cup);
        // Tree id and node are copied into the reach record. They tell a later run whether the
        // reach belongs to this instruction, so they have to stay the same between the runs of one
        // reach.
        lot.frame().treeId = 0x1001;
        lot.frame().node = 3;
        lot.setStack(cup.id);
        lot.world.simulationTime = 1000.0;
        clips.installLength(lot.world);
        clips.installEvents(lot.world);
        for (std::uint16_t n = 0; n < 16; ++n)
            reachClip(n, "reach-" + std::to_string(n));
        // A floor put has no holder to name its clip: only the global group does.
        text(sim::kGlobalGroup, kReachClips, 8, "reach-8");
    }

    // Containment is stored on both sides, the holder's slot and the held object's container
    // fields. This writes both but does not clear a former holder, so the caller has to do that
    // first.
    void hold(sim::SimObject& holder, std::int16_t slot, sim::SimObject& held) {
        holder.slotContents[static_cast<std::size_t>(slot)] = held.id;
        held.objectData[kContainer] = holder.id;
        held.objectData[kContainerSlot] = slot;
    }
    void text(std::uint32_t group, std::uint16_t list, std::uint16_t entry, const std::string& value) {
        auto& entries = lot.code.texts[{group, list}];
        // Filling a high entry first creates the lower ones as blanks, so entries can be set in
        // any order.
        if (entries.size() <= entry) entries.resize(entry + 1);
        entries[entry] = value;
    }
    void reachClip(std::uint16_t entry, const std::string& name, float length = 500.0f, float event0 = 300.0f) {
        text(kOwn, kReachClips, entry, name);
        known(name, length, event0);
    }
    void known(const std::string& name, float length, std::optional<float> event0 = std::nullopt) {
        clips.clips[name].lengthMs = length;
        // Without an event time, events set earlier under this name are left as they are.
        if (event0) clips.clips[name].events = {{0, *event0}};
    }
    void at(double now) { lot.world.simulationTime = now; }

    Answer run(const Reach& reach) {
        // An attempt that stops never assigns the answer, and -1 matches none of the three
        // expected answers, so a stop can't pass for one of them.
        Answer answer{-1, false};
        // Each call is one run of the instruction at the current time. The outcome of the attempt
        // is kept in `stopped`, since the returned pair can't express an error.
        stopped = lot.attempt([&](sim::vm_detail::Execution& execution, StepAnswer&) {
            answer = execution.reachPut(reachOf(reach), lot.frame());
        });
        return answer;
    }
    Reach take() const { return Reach{.mode = kTake, .reference = cup.id}; }
    Reach putOnShelf(std::uint8_t slot = 1) const {
        return Reach{.mode = kPutInSlot, .reference = shelf.id, .slot = slot};
    }
    // Moves the cup into me's hand 0.
    void cupInHand() {
        // Id 0 marks an empty slot. Without this the shelf would still list the cup while the hand
        // holds it.
        shelf.slotContents[0] = 0;
        hold(me, 0, cup);
    }

    PrimitiveHarness lot;
    FakeClipLibrary clips;
    sim::SimObject& me;
    sim::SimObject& shelf;
    sim::SimObject& cup;
    StepAnswer stopped;
};

class ReachPutTest : public ::testing::Test, public ReachLot {};

TEST(ReachPut, StopsOnBadOperandsAndMissingClips) {
    struct Case {
        const char* name;
        std::function<Reach(ReachLot&)> setUp;
        std::string message;
        std::string detail;
    };
    const std::vector<Case> cases{
        {"me not a person",
         [](ReachLot& t) {
             // Any kind but a person's is refused before the operands matter, even for a cup that
             // could be taken.
             t.me.definition.words[sim::kKindWord] = 4;
             return t.take();
         },
         "Reach/Put on an object that is not a person", ""},
        {"missing object to take", [](ReachLot&) { return Reach{.mode = kTake, .reference = 99}; },
         "could not find object reference", "99"},
        {"removed container",
         [](ReachLot& t) {
             // The shelf has id 2, and once it is removed the literal reference finds nothing.
             t.lot.world.remove(t.shelf);
             return t.putOnShelf();
         },
         "could not find object reference", std::to_string(2)},
        {"hand from temp 3 past me's slots",
         [](ReachLot& t) {
             t.me.slotContents.resize(1);
             // Flag 0x02 chooses the hand from temp 3, and any nonzero value seems too wide a
             // choice to pass through: 5 is reported as hand 1, which a person cut down to one
             // slot doesn't have.
             t.lot.thread.temps[3] = 5;
             Reach reach = t.take();
             reach.flags = 0x02;
             return reach;
         },
         "the Zora has no such hand slot", "1"},
        {"slot past the container's",
         [](ReachLot& t) {
             // The shelf has slots 0 and 1, so 2 is the first number past the end.
             t.cupInHand();
             return t.putOnShelf(2);
         },
         "bad slot number", "2"},
        {"negative slot from temp 0",
         [](ReachLot& t) {
             t.cupInHand();
             t.lot.thread.temps[0] = -1;
             Reach reach = t.putOnShelf();
             // Flag 0x01 takes the slot from temp 0 instead of byte 6. The value is signed, so the
             // lower bound needs its own case.
             reach.flags = 0x01;
             return reach;
         },
         "bad slot number", "-1"},
        {"no reach clip entry",
         [](ReachLot& t) {
             // The default take is half a tile up and one tile away, which selects entry 5. With
             // no name to report, the detail is the entry number.
             t.text(kOwn, kReachClips, 5, "");
             return t.take();
         },
         "Missing reach animation", "5"},
        {"clip the lot does not know",
         [](ReachLot& t) {
             // The text still names the clip, so this time the detail is the name.
             t.clips.clips.erase("reach-5");
             return t.take();
         },
         "Missing reach animation", "reach-5"},
        {"clip without event 0",
         [](ReachLot& t) {
             // An event with another number does not help: the transfer time comes from event 0
             // alone.
             t.clips.clips["reach-5"].events = {{1, 100.0f}};
             return t.take();
         },
         "Reach animation does not contain event 0", "reach-5"},
    };
    for (const Case& c : cases) {
        // Setups remove objects and shrink slot lists, so each case gets a lot of its own.
        ReachLot t;
        const Reach reach = c.setUp(t);
        t.run(reach);
        EXPECT_TRUE(t.stopped.stopped) << c.name;
        EXPECT_EQ(t.stopped.outcome, Outcome::error) << c.name;
        EXPECT_EQ(t.stopped.message, c.message) << c.name;
        EXPECT_EQ(t.stopped.detail, c.detail) << c.name;
        // A stop must not leave a record behind, or the next run would try to go on with a reach
        // that never began.
        EXPECT_FALSE(t.me.reaching) << c.name;
    }
}

TEST_F(ReachPutTest, AnswersAtOnceWhenThereIsNothingToMove) {
    cupInHand();
    // The cup is already in the hand that would take it, so the take succeeds without a clip.
    EXPECT_EQ(run(take()), kTrue);
    EXPECT_FALSE(me.animation);
    EXPECT_FALSE(me.reaching);

    // Hand 1 is empty while the cup is in hand 0. A put with nothing to move answers false, unlike
    // the take above, and neither counts as an error.
    lot.thread.temps[3] = 1;
    EXPECT_EQ(run(Reach{.mode = kPutOnFloor, .flags = 0x02}), kFalse) << "an empty hand";
    me.slotContents[1] = 99;
    EXPECT_EQ(run(Reach{.mode = kPutInSlot, .reference = shelf.id, .flags = 0x02}), kFalse)
        << "a held id naming no object";
    EXPECT_FALSE(me.animation);
    EXPECT_FALSE(stopped.stopped) << stopped.message;
}

TEST(ReachPut, ChoosesTheClipByRiseDistanceAndKind) {
    struct Case {
        const char* name;
        float rise;
        float distance; // tiles ahead of me
        std::uint8_t mode;
        std::uint8_t flags;
        std::uint8_t given;
        std::string clip;
    };
    // The entry is a sum. The rise picks 0 to 3, a far object adds 4 and a put into a slot adds 8:
    // half a tile up at one tile away is 1 + 4 = 5 for a take and 5 + 8 = 13 for a put. The floor
    // put expects 8, with nothing added for its distance. Flag 0x08 skips the sum and uses byte
    // 15, so 11 is played where the sum would give 3 + 4 = 7.
    const std::vector<Case> cases{
        {"low and near", 0.2f, 0.5f, kTake, 0, 0, "reach-0"},
        {"middle", 0.5f, 0.5f, kTake, 0, 0, "reach-1"},
        {"high", 0.8f, 0.5f, kTake, 0, 0, "reach-2"},
        {"top", 1.2f, 0.5f, kTake, 0, 0, "reach-3"},
        {"middle and far", 0.5f, 1.0f, kTake, 0, 0, "reach-5"},
        {"a put at the same spot", 0.5f, 1.0f, kPutInSlot, 0, 0, "reach-13"},
        {"below the hand", -0.5f, 0.5f, kTake, 0, 0, "reach-0"},
        {"the floor ahead", 0.5f, 1.0f, kPutOnFloor, 0, 0, "reach-8"},
        {"given by byte 15", 1.2f, 1.0f, kTake, 0x08, 11, "reach-11"},
    };
    for (const Case& c : cases) {
        ReachLot t;
        // Both slots get the same height, so the rise does not depend on which slot is used.
        t.lot.code.types.at(kShelfGuid).containerSlots[0].height = c.rise;
        t.lot.code.types.at(kShelfGuid).containerSlots[1].height = c.rise;
        t.shelf.x = t.me.x + static_cast<std::int32_t>(c.distance * kOne);
        // The cup's position is its own copy and does not follow the shelf, so both are moved.
        t.cup.x = t.shelf.x;
        Reach reach = t.take();
        if (c.mode != kTake) {
            t.cupInHand();
            // Slot 0 is free for the put because the cup has just left it for the hand.
            reach = c.mode == kPutInSlot ? t.putOnShelf(0) : Reach{.mode = kPutOnFloor};
        }
        reach.flags = c.flags;
        reach.entry = c.given;
        EXPECT_EQ(t.run(reach), kWait) << c.name << ": " << t.stopped.message << " " << t.stopped.detail;
        ASSERT_TRUE(t.me.animation) << c.name;
        EXPECT_EQ(t.me.animation->name, c.clip) << c.name;
    }
}

TEST_F(ReachPutTest, ReadsTheClipTextFromTheHolderItsSemiGlobalGroupThenTheGlobalGroup) {
    // The shelf's own group has an empty entry 5, so its semi-global group's text is the one.
    text(kOwn, kReachClips, 5, "");
    // The word in brackets is not part of the clip's name, which is why the name alone is
    // registered below.
    text(kSemi, kReachClips, 5, "semi-reach (carry)");
    known("semi-reach", 400.0f, 100.0f);
    EXPECT_EQ(run(take()), kWait);
    EXPECT_EQ(me.animation->name, "semi-reach");

    // A take from the floor reads only the global group.
    ReachLot floor;
    // Clearing both sides puts the cup on the floor, still one tile ahead. Low and far gives 0 +
    // 4, so entry 4 is the one read.
    floor.shelf.slotContents[0] = 0;
    floor.cup.objectData[kContainer] = 0;
    floor.text(sim::kGlobalGroup, kReachClips, 4, "global-reach");
    floor.known("global-reach", 400.0f, 100.0f);
    EXPECT_EQ(floor.run(floor.take()), kWait);
    EXPECT_EQ(floor.me.animation->name, "global-reach");
}

TEST_F(ReachPutTest, AChildUsesTheChildsClipWhenTheLotKnowsIt) {
    me.ensurePersonData()[58] = 10;
    reachClip(5, "a2o-reach");
    // The lot has no child's clip of this name yet, so the adult's name from the text is played as
    // it stands.
    EXPECT_EQ(run(take()), kWait);
    EXPECT_EQ(me.animation->name, "a2o-reach");
    known("c2o-reach", 600.0f, 200.0f);
    // Without the reset the next run would go on with the reach already recorded and never choose
    // a clip again.
    me.reaching.reset();
    EXPECT_EQ(run(take()), kWait);
    EXPECT_EQ(me.animation->name, "c2o-reach");
    // The times follow the clip really played: event 0 of the child's clip is at 200, so the
    // transfer falls at 1000 + 200.
    EXPECT_DOUBLE_EQ(me.reaching->transferAtMs, 1200.0);
}

TEST_F(ReachPutTest, PlaysTheReachClipOnMeAndRecordsTheReach) {
    clips.installTargetType(lot.world);
    clips.clips["reach-5"].targetType2 = true; // the clip's category stays unresolved all the same
    reachClip(5, "reach-5", 300.0f, 120.0f);
    me.lastClipEnded = true;
    // Temp 3 with flag 0x02 chooses hand 1. That hand mirrors the clip and appears as the record's
    // slot.
    lot.thread.temps[3] = 1;
    Reach reach = take();
    reach.flags = 0x02;
    ASSERT_EQ(run(reach), kWait);

    ASSERT_TRUE(me.animation);
    const sim::PlayingAnimation& clip = *me.animation;
    EXPECT_EQ(clip.name, "reach-5");
    EXPECT_DOUBLE_EQ(clip.startMs, 1000.0);
    EXPECT_FLOAT_EQ(clip.speed, 1.0f);
    EXPECT_FLOAT_EQ(clip.lengthMs, 300.0f);
    EXPECT_TRUE(clip.mirrored);
    EXPECT_TRUE(clip.blendIn && clip.blendOut);
    EXPECT_EQ(clip.priority, 2);
    EXPECT_EQ(clip.category, 1);
    EXPECT_TRUE(clip.fadesSet);
    // Two usual fades need about 467 ms and the clip lasts 300, so each fade is cut to half the
    // clip.
    EXPECT_FLOAT_EQ(clip.fadeInMs, 150.0f);
    EXPECT_FLOAT_EQ(clip.fadeOutMs, 150.0f);
    EXPECT_EQ(clip.eventTree, 0);
    EXPECT_FALSE(clip.endEvents);
    EXPECT_EQ(clip.frameDepth, 0u);
    EXPECT_EQ(clip.frameTreeGroup, kOwn);
    EXPECT_EQ(clip.frameTree, 0x1001);
    EXPECT_EQ(clip.frameNode, 3);
    ASSERT_TRUE(clip.hasReachPlace);
    // The place to reach for is the shelf's position in tiles, with the slot's height above it.
    EXPECT_FLOAT_EQ(clip.reachX, 6.5f);
    EXPECT_FLOAT_EQ(clip.reachY, 5.5f);
    EXPECT_EQ(clip.reachLevel, 1);
    EXPECT_FLOAT_EQ(clip.reachHeight, 0.5f);
    EXPECT_FLOAT_EQ(clip.reachHeading, 0.0f);
    EXPECT_FALSE(me.lastClipEnded);

    ASSERT_TRUE(me.reaching);
    const sim::Reaching& record = *me.reaching;
    EXPECT_EQ(record.mode, kTake);
    EXPECT_EQ(record.object, cup.id);
    // For a take the goal is a hand, so the container is 0 and the shelf appears as the place the
    // cup comes from.
    EXPECT_EQ(record.container, 0);
    EXPECT_EQ(record.slot, 1);
    EXPECT_EQ(record.fromContainer, shelf.id);
    EXPECT_EQ(record.stackObject, cup.id);
    // Both moments are fixed when the reach starts: 1000 + 120 for event 0 and 1000 + 300 for the
    // end.
    EXPECT_DOUBLE_EQ(record.transferAtMs, 1120.0);
    EXPECT_DOUBLE_EQ(record.endAtMs, 1300.0);
    EXPECT_FALSE(record.transferred);
    EXPECT_EQ(record.frameTree, 0x1001);
    EXPECT_EQ(record.frameNode, 3);

    // A long clip keeps the usual fades.
    reachClip(5, "reach-5", 1000.0f, 400.0f);
    me.reaching.reset();
    run(take());
    EXPECT_FLOAT_EQ(me.animation->fadeInMs, kFade);
    EXPECT_FLOAT_EQ(me.animation->fadeOutMs, kFade);
}

TEST(ReachPut, AFloorPutReachesForTheTileCentreAhead) {
    struct Case {
        const char* name;
        std::optional<float> heading;
        float x, y;
    };
    // Without an exact heading the facing is used, here +x with heading 0. Headings grow toward
    // -y, so a quarter turn from +x puts the spot one tile down in y, from 5.5 to 4.5.
    const std::vector<Case> cases{
        {"facing +x", std::nullopt, 6.5f, 5.5f},
        {"an exact heading toward -y", sim::kPi / 2.0f, 5.5f, 4.5f},
    };
    for (const Case& c : cases) {
        ReachLot t;
        t.cupInHand();
        t.me.heading = c.heading;
        t.me.level = 2;
        ASSERT_EQ(t.run(Reach{.mode = kPutOnFloor}), kWait) << c.name;
        const sim::PlayingAnimation& clip = *t.me.animation;
        EXPECT_FLOAT_EQ(clip.reachX, c.x) << c.name;
        EXPECT_FLOAT_EQ(clip.reachY, c.y) << c.name;
        EXPECT_EQ(clip.reachLevel, 2) << c.name;
        EXPECT_FLOAT_EQ(clip.reachHeight, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(clip.reachHeading, c.heading.value_or(0.0f)) << c.name;
    }
}

// Mode bytes past the floor put take as mode 0 does.
TEST(ReachPut, TakesTheObjectAtEvent0AndAnswersAtTheClipsEnd) {
    for (const std::uint8_t mode : {0, 3, 255}) {
        ReachLot t;
        const Reach reach{.mode = mode, .reference = t.cup.id};
        ASSERT_EQ(t.run(reach), kWait) << int(mode);
        // Both moments are inclusive. At 1299.9 the cup is still on the shelf and at 1300.0 it is
        // in the hand, yet the answer waits until 1500.0, when the 500 ms clip ends.
        t.at(1299.9);
        EXPECT_EQ(t.run(reach), kWait);
        EXPECT_EQ(t.cup.objectData[kContainer], t.shelf.id) << "not before event 0";
        t.at(1300.0);
        EXPECT_EQ(t.run(reach), kWait);
        EXPECT_TRUE(t.me.reaching->transferred);
        EXPECT_EQ(t.me.slotContents[0], t.cup.id) << int(mode);
        EXPECT_EQ(t.shelf.slotContents[0], 0);
        // Both sides of the containment have to change together: the shelf's slot is emptied, the
        // hand filled and the cup's own fields updated.
        EXPECT_EQ(t.cup.objectData[kContainer], t.me.id);
        EXPECT_EQ(t.cup.objectData[kContainerSlot], 0);
        t.at(1499.9);
        EXPECT_EQ(t.run(reach), kWait);
        t.at(1500.0);
        EXPECT_EQ(t.run(reach), kTrue);
        EXPECT_FALSE(t.me.reaching);
    }
}

TEST_F(ReachPutTest, PutsIntoTheSlotAtEvent0) {
    cupInHand();
    ASSERT_EQ(run(putOnShelf(1)), kWait);
    EXPECT_EQ(me.reaching->container, shelf.id);
    EXPECT_EQ(me.reaching->slot, 1);
    // A long gap between runs must not lose the transfer, so the end is handled after it in the
    // same run.
    at(2000.0); // past both moments: the transfer and the end in one run
    EXPECT_EQ(run(putOnShelf(1)), kTrue);
    EXPECT_EQ(shelf.slotContents[1], cup.id);
    EXPECT_EQ(me.slotContents[0], 0);
    EXPECT_EQ(cup.objectData[kContainer], shelf.id);
    EXPECT_EQ(cup.objectData[kContainerSlot], 1);
}

TEST(ReachPut, PutsOnTheFloorAheadFacingAwayFromMe) {
    struct Case {
        const char* name;
        std::int16_t meFacing;
        std::int16_t notches;
        std::int16_t direction;
    };
    // The object is turned to face against me, four of the eight directions on: 2 becomes 6, and 6
    // becomes 10 - 8 = 2. Notches that don't divide the result move it one step on, so 6 with
    // notches of 4 becomes 7. It is a single step and not a search for the next multiple.
    const std::vector<Case> cases{
        {"no notches", 2, 0, 6},
        {"notches of 2 divide -2", 2, 2, 6},
        {"notches of 4 turn one step on", 2, 4, 7},
        {"facing the back", 6, 0, 2},
    };
    for (const Case& c : cases) {
        ReachLot t;
        t.cupInHand();
        t.me.objectData[kDirection] = c.meFacing;
        t.cup.objectData[23] = c.notches;
        // The drop must clear an exact heading given earlier, or it would remain beside the new
        // direction.
        t.cup.heading = 1.0f;
        std::vector<std::string> asked;
        // The lot is asked before the object is put down. Noting each call as text checks the
        // arguments and also that there was just one question.
        t.lot.world.floorDropAllowed = [&](const sim::SimObject& object, float x, float y, int level,
                                           std::int16_t direction) {
            asked.push_back(std::to_string(object.id) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(level) + " " + std::to_string(direction));
            return true;
        };
        ASSERT_EQ(t.run(Reach{.mode = kPutOnFloor}), kWait) << c.name;
        t.at(1300.0);
        EXPECT_EQ(t.run(Reach{.mode = kPutOnFloor}), kWait) << c.name;
        // Facing 2 looks toward +x and 6 toward -x, so the tile ahead of 5.5 is centred on 6.5 or
        // 4.5.
        const float x = c.meFacing == 2 ? 6.5f : 4.5f;
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0], std::to_string(t.cup.id) + " " + std::to_string(x) + " " + std::to_string(5.5f) + " 1 " +
                                std::to_string(c.direction))
            << c.name;
        EXPECT_EQ(t.me.slotContents[0], 0) << c.name;
        EXPECT_EQ(t.cup.objectData[kContainer], 0) << c.name;
        EXPECT_EQ(t.cup.x, static_cast<std::int32_t>(x * kOne)) << c.name;
        EXPECT_EQ(t.cup.y, 5 * kOne + kOne / 2) << c.name;
        EXPECT_EQ(t.cup.objectData[kDirection], c.direction) << c.name;
        EXPECT_FALSE(t.cup.heading) << c.name;
    }
}

TEST(ReachPut, ARefusedTransferAnswersFalseAtEvent0) {
    struct Case {
        const char* name;
        std::function<Reach(ReachLot&)> setUp;
        std::function<bool(ReachLot&)> unchanged;
    };
    // A refused transfer must leave both sides of the containment as they were, so the slot and
    // the cup's own field are checked together.
    auto cupStaysInHand = [](ReachLot& t) {
        return t.me.slotContents[0] == t.cup.id && t.cup.objectData[kContainer] == t.me.id;
    };
    const std::vector<Case> cases{
        {"slot taken by another object",
         [](ReachLot& t) {
             t.cupInHand();
             sim::SimObject& plate = t.lot.add(ObjectSpec{});
             // The plate is in the slot before the reach starts, yet the reach still begins.
             // Whether the goal is free is decided at event 0.
             t.hold(t.shelf, 1, plate);
             return t.putOnShelf(1);
         },
         cupStaysInHand},
        {"hand taken meanwhile",
         [](ReachLot& t) {
             t.lot.thread.temps[3] = 1;
             sim::SimObject& plate = t.lot.add(ObjectSpec{});
             t.hold(t.me, 1, plate);
             Reach reach = t.take();
             reach.flags = 0x02;
             return reach;
         },
         [](ReachLot& t) { return t.shelf.slotContents[0] == t.cup.id; }},
        {"floor spot off the lot",
         [](ReachLot& t) {
             t.cupInHand();
             // At about 255.8 and facing +x, the spot ahead falls in tile 256, which the put has
             // to refuse.
             t.me.x = 255 * kOne + kOne * 8 / 10;
             return Reach{.mode = kPutOnFloor};
         },
         cupStaysInHand},
        {"floor check refuses",
         [](ReachLot& t) {
             t.cupInHand();
             t.lot.world.floorDropAllowed = [](const sim::SimObject&, float, float, int, std::int16_t) {
                 return false;
             };
             return Reach{.mode = kPutOnFloor};
         },
         cupStaysInHand},
        {"taking the chair me sits in",
         [](ReachLot& t) {
             t.shelf.slotContents[0] = 0;
             t.cup.objectData[kContainer] = 0;
             t.cup.slotContents.assign(1, 0);
             // The cup acts as the chair here. Moving it into a hand of the person it holds would
             // make each contain the other.
             t.hold(t.cup, 0, t.me);
             t.text(sim::kGlobalGroup, kReachClips, 4, "reach-4"); // a take from the floor
             return t.take();
         },
         [](ReachLot& t) { return t.me.slotContents[0] == 0 && t.me.objectData[kContainer] == t.cup.id; }},
        {"putting a box into a bag inside it",
         [](ReachLot& t) {
             t.cupInHand();
             t.cup.slotContents.assign(1, 0);
             sim::SimObject& bag = t.lot.add(ObjectSpec{.slots = 1});
             // The box holds the bag, so putting the box into the bag would close a loop of
             // containers. The check has to look at what the moved object contains as well as at
             // the goal slot.
             t.hold(t.cup, 0, bag);
             return Reach{.mode = kPutInSlot, .reference = bag.id};
         },
         cupStaysInHand},
    };
    for (const Case& c : cases) {
        ReachLot t;
        const Reach reach = c.setUp(t);
        ASSERT_EQ(t.run(reach), kWait) << c.name << ": " << t.stopped.message;
        t.at(1299.0);
        EXPECT_EQ(t.run(reach), kWait) << c.name;
        t.at(1300.0);
        // A refusal ends the reach at event 0, without waiting for the clip to end at 1500, and
        // drops the record.
        EXPECT_EQ(t.run(reach), kFalse) << c.name;
        EXPECT_FALSE(t.me.reaching) << c.name;
        EXPECT_TRUE(c.unchanged(t)) << c.name;
    }
}

// The hand-off trees are one probe each; the probe notes who ran it with what and scribbles on the temps.
struct HandOffLot : ReachLot {
    struct Seen {
        std::string tree;
        std::int16_t me;
        std::int16_t stackObject;
        std::vector<std::int16_t> params;
    };

    HandOffLot() {
        probe.install(lot.vm, kProbeOpcode);
        // The body captures `this`, so the lot must stay where it was built for as long as the
        // probe can run.
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            seen.push_back(
                {frame.tree->name, run.meOrNull ? run.meOrNull->id : std::int16_t{0}, frame.stackObject, frame.params});
            // Each tree spoils a temp on purpose, which lets a test see whether the change reaches
            // the object's own thread.
            run.thread.temps[0] = 999;
            // Just the tree named in `failing` stops, with the outcome the test picked. The trees
            // before it run to their end.
            if (frame.tree->name == failing) sim::vm_detail::stop(failure, "it broke", "at 4");
        };
        // Each tree is put in a different group, so finding all three also covers the search
        // through own, semi-global and global code.
        named(kOwn, 0x1100, "CT - Reach - Events");
        named(kSemi, 0x2100, "CT - Grab");
        named(sim::kGlobalGroup, 0x0100, "CT - Put");
        // The two objects start with different temps, so a mix-up between their threads would show
        // as well as a plain overwrite.
        shelf.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};
        cup.thread.temps = {8, 7, 6, 5, 4, 3, 2, 1};
    }
    void named(std::uint32_t group, std::uint16_t id, const std::string& name) {
        lot.code.treeIds[{group, name}] = id;
        lot.code.addBehavior(group, id, tree(name, {node(kProbeOpcode)}, 5));
    }
    std::vector<std::string> trees() const {
        std::vector<std::string> names;
        for (const Seen& s : seen)
            names.push_back(s.tree);
        return names;
    }

    ProbePrimitive probe;
    std::vector<Seen> seen;
    std::string failing;
    Outcome failure = Outcome::unsupported;
};

class ReachHandOffTest : public ::testing::Test, public HandOffLot {};

TEST_F(ReachHandOffTest, RunsTheContainersThenTheObjectsTreeAsCheckTrees) {
    run(take());
    at(1300.0);
    EXPECT_EQ(run(take()), kWait);
    ASSERT_EQ(trees(), (std::vector<std::string>{"CT - Reach - Events", "CT - Grab"}));
    // Each tree runs with its owner as me: first the shelf the cup came from, then the cup itself.
    EXPECT_EQ(seen[0].me, shelf.id);
    EXPECT_EQ(seen[1].me, cup.id);
    // The second parameter carries the id of the moved object, and both trees receive the same
    // list.
    for (const Seen& s : seen)
        EXPECT_EQ(s.params, (std::vector<std::int16_t>{0, cup.id, 0, 0, 0})) << s.tree;
    // The probe wrote 999 into temp 0 on each run. Seeing the old values shows that the trees work
    // on temps apart from the objects' own.
    EXPECT_EQ(shelf.thread.temps, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(cup.thread.temps, (std::array<std::int16_t, 8>{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(ReachHandOffTest, APutRunsTheContainersTreeAndPut) {
    cupInHand();
    run(putOnShelf(1));
    at(1300.0);
    EXPECT_EQ(run(putOnShelf(1)), kWait);
    EXPECT_EQ(trees(), (std::vector<std::string>{"CT - Reach - Events", "CT - Put"}));
    // For a put the container is the shelf the cup goes into, where for a take it is the one the
    // cup leaves.
    EXPECT_EQ(seen[0].me, shelf.id);

    // A floor put has no container; a refused take runs Put as well.
    for (const bool floor : {true, false}) {
        HandOffLot t;
        Reach reach = t.take();
        if (floor) {
            t.cupInHand();
            reach = Reach{.mode = kPutOnFloor};
        } else {
            // A filled hand makes the transfer fail at event 0. The cup then stays where it was,
            // so the object's tree is Put and not Grab.
            t.hold(t.me, 0, t.lot.add(ObjectSpec{}));
        }
        t.run(reach);
        t.at(1300.0);
        t.run(reach);
        const std::vector<std::string> expected =
            floor ? std::vector<std::string>{"CT - Put"} : std::vector<std::string>{"CT - Reach - Events", "CT - Put"};
        EXPECT_EQ(t.trees(), expected) << floor;
    }
}

TEST(ReachHandOff, AnUnsupportedOrMissingCodeEndStopsTheReachAndOthersAreIgnored) {
    for (const Outcome outcome : {Outcome::unsupported, Outcome::missingCode, Outcome::error}) {
        HandOffLot t;
        t.failing = "CT - Grab";
        t.failure = outcome;
        t.run(t.take());
        t.at(1300.0);
        const Answer answer = t.run(t.take());
        // An ordinary error inside a hand-off tree ends that tree alone. The reach goes on and
        // still waits for its clip to end.
        if (outcome == Outcome::error) {
            EXPECT_EQ(answer, kWait);
            EXPECT_FALSE(t.stopped.stopped);
            continue;
        }
        EXPECT_TRUE(t.stopped.stopped) << int(outcome);
        EXPECT_EQ(t.stopped.outcome, outcome);
        // The tree's name is put before its message, and the detail passes through unchanged.
        EXPECT_EQ(t.stopped.message, "CT - Grab: it broke");
        EXPECT_EQ(t.stopped.detail, "at 4");
        // The object is moved before the trees run, so a stop in one of them does not undo the
        // take.
        EXPECT_EQ(t.cup.objectData[kContainer], t.me.id) << "the take had happened";
    }
}

TEST_F(ReachPutTest, TheObjectPlaysItsHandOffClip) {
    text(kOwn, 134, 7, "o-lift (gesture)");
    known("o-lift", 1000.0f);
    known("o-generic-resettozero-pose", 100.0f);
    sim::PlayingAnimation sitting;
    sitting.name = "o-sit";
    // The cup already plays a clip, which should move to the second place when the hand-off clip
    // takes the first.
    cup.animation = sitting;
    Reach reach = take();
    reach.objectClip = 7;
    run(reach);
    // The name is settled when the reach starts and kept in the record, while the cup begins to
    // play it at event 0.
    EXPECT_EQ(me.reaching->objectClip, "o-lift");
    lot.world.eventTime = 1250.0;
    at(1300.0);
    run(reach);
    ASSERT_TRUE(cup.animation);
    EXPECT_EQ(cup.animation->name, "o-lift");
    // The clip starts at the world's event time, 1250, and not at the simulation time of the run,
    // 1300.
    EXPECT_DOUBLE_EQ(cup.animation->startMs, 1250.0);
    EXPECT_FLOAT_EQ(cup.animation->lengthMs, 1000.0f);
    EXPECT_FLOAT_EQ(cup.animation->speed, 1.0f);
    EXPECT_TRUE(cup.animation->blendIn && cup.animation->blendOut);
    EXPECT_FLOAT_EQ(cup.animation->fadeInMs, kFade);
    EXPECT_FLOAT_EQ(cup.animation->fadeOutMs, kFade);
    ASSERT_TRUE(cup.secondAnimation);
    EXPECT_EQ(cup.secondAnimation->name, "o-sit");

    ReachLot pose;
    pose.known("o-generic-resettozero-pose", 100.0f);
    // Flag 0x10 asks for the reset pose and wins over the object clip entry, which is still 7. The
    // operands come from the first lot and fit here because the cup has the same id in both.
    reach.flags = 0x10;
    pose.run(reach);
    pose.at(1300.0);
    pose.run(reach);
    ASSERT_TRUE(pose.cup.animation);
    EXPECT_EQ(pose.cup.animation->name, "o-generic-resettozero-pose");
    // The two fades together take 99.99 ms, just under the length of the pose.
    EXPECT_FLOAT_EQ(pose.cup.animation->fadeInMs, 49.995f); // shrunk to fit the 100 ms pose
}

// Reach stages for the four cases the clip times make, each with its stages text in me's adult list.
TEST(ReachPut, LaysTheArmStagesOverTheReachClip) {
    // The expected numbers for one overlay. A length of 0 stands for a stage that plays on without
    // an end, and its own length is then not compared.
    struct Laid {
        std::uint8_t layer;
        double startMs;
        float lengthMs; // 0 with playCount -1
        float fadeIn, fadeOut;
    };
    struct Case {
        const char* name;
        bool put;
        float length, event0;
        std::string stages;
        std::vector<Laid> laid;
    };
    // For a take, the first stage starts 0.6 of the way to event 0: 1000 + 0.6 * 300 = 1180. Alone
    // it lasts to the clip's end, 1180 + 320 = 1500. With a second stage it ends at about 1766.67,
    // just when that stage, started at 1533.33, has faded in. A put lays one stage from the start
    // and ends it soon after event 0: 1400 + 138 = 1538 for the long clip. The short one lasts 192
    // ms, so its fades are 96 each.
    const std::vector<Case> cases{
        {"a take with one stage", false, 500.0f, 300.0f, "arm-a", {{1, 1180.0, 320.0f, 70.0f, 225.0f}}},
        {"a take with two stages",
         false,
         1000.0f,
         400.0f,
         "arm-a, arm-b",
         {{1, 1240.0, 526.66667f, 110.0f, kFade}, {2, 1533.33334, 0.0f, kFade, 0.0f}}},
        {"a short put", true, 500.0f, 100.0f, "arm-a,arm-b", {{1, 1000.0, 192.0f, 96.0f, 96.0f}}},
        {"a long put", true, 1000.0f, 400.0f, "arm-a", {{1, 1000.0, 538.0f, kFade, 138.0f}}},
    };
    for (const Case& c : cases) {
        ReachLot t;
        t.known("arm-a", 2000.0f);
        t.known("arm-b", 2000.0f);
        t.text(kOwn, kAdultList, 4, c.stages);
        Reach reach = t.take();
        if (c.put) {
            t.cupInHand();
            reach = t.putOnShelf(1);
        }
        // The entry has to match the one the primitive will choose, 13 for the put and 5 for the
        // take, or the case's clip times would not be used.
        t.reachClip(c.put ? 13 : 5, "reach", c.length, c.event0);
        reach.stages = 4;
        ASSERT_EQ(t.run(reach), kWait) << c.name << ": " << t.stopped.message;
        // The stages are laid in the run that starts the reach, though some of them start later
        // than the current time.
        ASSERT_EQ(t.me.overlays.size(), c.laid.size()) << c.name;
        for (std::size_t i = 0; i < c.laid.size(); ++i) {
            const sim::PlayingOverlay& o = t.me.overlays[i];
            const Laid& want = c.laid[i];
            EXPECT_EQ(o.name, i == 0 ? "arm-a" : "arm-b") << c.name;
            EXPECT_EQ(o.layer, want.layer) << c.name << " " << i;
            EXPECT_NEAR(o.startMs, want.startMs, 1e-3) << c.name << " " << i;
            EXPECT_EQ(o.playCount, want.lengthMs > 0.0f ? 1 : -1) << c.name << " " << i;
            if (want.lengthMs > 0.0f) {
                EXPECT_NEAR(o.lengthMs, want.lengthMs, 1e-3) << c.name << " " << i;
            }
            // An unset fade turns into -1, which matches none of the expected values, so it can't
            // pass for a fade of 0.
            EXPECT_NEAR(o.fadeInMs.value_or(-1.0f), want.fadeIn, 1e-3) << c.name << " " << i;
            EXPECT_NEAR(o.fadeOutMs.value_or(-1.0f), want.fadeOut, 1e-3) << c.name << " " << i;
            EXPECT_FALSE(o.mirrored) << c.name;
            // The arm of the first stage aims at the object, so that stage alone carries the place
            // to reach for.
            EXPECT_EQ(o.reachPlace.has_value(), i == 0) << c.name << " " << i;
        }
    }
}

TEST_F(ReachPutTest, StageNamesCategoriesAndTheirText) {
    clips.installTargetType(lot.world);
    me.ensurePersonData()[58] = 10; // a child: list 130 first, with the child's clips where the lot knows them
    known("arm-a", 2000.0f);
    known("c2o-arm", 2000.0f);
    known("a2o-arm", 2000.0f);
    known("hold-b", 2000.0f);
    text(kOwn, 130, 4, "");
    text(kSemi, 130, 4, "ignored, because the own group's list 129 comes first");
    // The word in brackets sets the category, 9 for this one, and is cut from the name before the
    // child's clip is looked for.
    text(kOwn, kAdultList, 4, "a2o-arm (receptivity),hold-b");
    Reach reach = take();
    reach.stages = 4;
    lot.thread.temps[3] = 1;
    reach.flags = 0x02;
    ASSERT_EQ(run(reach), kWait) << stopped.message;
    ASSERT_EQ(me.overlays.size(), 2u);
    EXPECT_EQ(me.overlays[0].name, "c2o-arm");
    EXPECT_EQ(me.overlays[0].category, 9);
    EXPECT_TRUE(me.overlays[0].mirrored);
    ASSERT_TRUE(me.overlays[0].reachPlace);
    // The arm and the body have to aim at one spot, so the overlay's place is compared with the
    // clip's own.
    EXPECT_FLOAT_EQ(me.overlays[0].reachPlace->x, me.animation->reachX);
    EXPECT_FLOAT_EQ(me.overlays[0].reachPlace->height, me.animation->reachHeight);
    EXPECT_EQ(me.overlays[1].name, "hold-b");
    EXPECT_EQ(me.overlays[1].category, 3) << "no category word reads as carry";
    EXPECT_EQ(me.overlays[1].lengthMs, 2000.0f);

    // The semi-global group's text serves when the own group has none; unknown names lay nothing.
    ReachLot semi;
    semi.clips.installTargetType(semi.lot.world);
    semi.known("hold-b", 2000.0f);
    semi.text(kSemi, kAdultList, 4, "nowhere,hold-b");
    reach.flags = 0;
    semi.run(reach);
    ASSERT_EQ(semi.me.overlays.size(), 1u);
    EXPECT_EQ(semi.me.overlays[0].name, "hold-b");
    // The layer comes from the position in the text and not from the number of stages laid: the
    // second name keeps layer 2 though the first laid nothing.
    EXPECT_EQ(semi.me.overlays[0].layer, 2);

    // A first name without a category word is resolved by the lot's answer.
    ReachLot resolved;
    resolved.clips.installTargetType(resolved.lot.world);
    resolved.known("arm-a", 2000.0f);
    // This answer of the lot makes the category 3. The main reach clip is not resolved in this way
    // and keeps its category whatever the lot says.
    resolved.clips.clips["arm-a"].targetType2 = true;
    resolved.text(kOwn, kAdultList, 4, "arm-a");
    resolved.run(reach);
    ASSERT_EQ(resolved.me.overlays.size(), 1u);
    EXPECT_EQ(resolved.me.overlays[0].category, 3);
}

TEST_F(ReachPutTest, APutFadesOutTheCarryOverlaysOnItsHandsSide) {
    cupInHand();
    auto overlay = [](std::uint8_t category, bool mirrored, bool stopping = false) {
        sim::PlayingOverlay o;
        o.name = "carry";
        o.startMs = 0.0;
        o.lengthMs = 10000.0f;
        o.category = category;
        o.mirrored = mirrored;
        o.stopping = stopping;
        return o;
    };
    // One overlay should fade: a carry, category 3, that is not mirrored and so belongs to hand 0.
    // The others differ from it in one point each: the side, the category, or being on the way out
    // already.
    me.overlays = {overlay(3, false), overlay(3, true), overlay(4, false), overlay(3, false, true)};
    ASSERT_EQ(run(putOnShelf(1)), kWait);
    EXPECT_TRUE(me.overlays[0].stopping);
    // The overlay began at 0 and the time is 1000, so cutting it to 1000 plus one fade lets it
    // fade out from now.
    EXPECT_FLOAT_EQ(me.overlays[0].lengthMs, 1000.0f + kFade);
    EXPECT_FLOAT_EQ(me.overlays[0].fadeOutMs.value_or(0.0f), kFade);
    EXPECT_FALSE(me.overlays[1].stopping) << "the other hand";
    EXPECT_FALSE(me.overlays[2].stopping) << "not a carry";
    EXPECT_FLOAT_EQ(me.overlays[3].lengthMs, 10000.0f) << "stopping already";

    // A take leaves them.
    ReachLot reach;
    reach.me.overlays = {overlay(3, false)};
    reach.run(reach.take());
    EXPECT_FALSE(reach.me.overlays[0].stopping);
}

TEST_F(ReachPutTest, AReachOfAnotherFrameIsDroppedAndOneOfThisFrameGoesOn) {
    ASSERT_EQ(run(take()), kWait);
    at(1100.0);
    EXPECT_EQ(run(take()), kWait);
    // The start time is what tells the cases apart: a restarted clip would begin at 1100 and move
    // the transfer along with it.
    EXPECT_DOUBLE_EQ(me.animation->startMs, 1000.0) << "this frame's reach goes on";
    EXPECT_DOUBLE_EQ(me.reaching->transferAtMs, 1300.0);

    // Another node means another instruction, so the record of the old one is dropped and a new
    // reach starts at 1100, with its transfer at 1100 + 300.
    lot.frame().node = 4;
    EXPECT_EQ(run(take()), kWait);
    EXPECT_DOUBLE_EQ(me.animation->startMs, 1100.0) << "a new reach";
    EXPECT_DOUBLE_EQ(me.reaching->transferAtMs, 1400.0);
    EXPECT_EQ(me.reaching->frameNode, 4);

    // A reach the frame can't start again leaves none behind.
    lot.frame().node = 5;
    // With the cup already in hand, the take at node 5 answers at once and records nothing. The
    // reach left by node 4 still has to go, or it would move the cup later.
    cupInHand();
    EXPECT_EQ(run(take()), kTrue);
    EXPECT_FALSE(me.reaching);
}

} // namespace
} // namespace wrn::test
