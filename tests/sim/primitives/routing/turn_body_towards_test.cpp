/*
 * Checks the Turn Body Towards primitive, in which a person picks a heading, may run a pre-route
 * tree, plays a turn clip and may run an arrival tree. Most tests call one step directly and read
 * the kind it returns: 0 ended with a branch, 1 clip playing, 2 push the pre-route tree, 3 push
 * the arrival tree. Between steps the progress lives in the person's turnRecord, the note, so a
 * test can begin in the middle by writing one. The last test goes through the VM, where the trees
 * really run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/core/object_type.h"
#include "sim/primitives/routing/turn_body_towards.h"
#include "sim/slots/slot_place.h"
#include "sim/vm/vm_fixture.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_clips.h"
#include "support/walking_lot.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Execution = sim::vm_detail::Execution;
using TurnStep = Execution::TurnStep;

constexpr std::uint32_t kZoraGuid = 0x00000555;
constexpr std::uint32_t kThingGuid = 0x00000666;
constexpr std::uint16_t kPreRouteTree = 0x1001;
constexpr std::uint16_t kArrivalTree = 0x1002;
constexpr std::uint16_t kMainTree = 0x1003;
constexpr std::uint8_t kLiteral = 7; // the data owner whose index is the value
constexpr float kNear = 1e-5f;
constexpr float kDegree = sim::kPi / 180.0f;
constexpr double kNow = 1000.0;

// Tiles to 16.16 fixed point, the unit of an object's x and y: 1.5 tiles give 98304.
std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(std::lround(tiles * 65536.0f)); }

// The mode fills operands 0 and 1, low byte first, and the further bytes start at operand 2. Mode
// 256 becomes 0, 1, which a reader of the first byte alone would take for mode 0.
bhav::Instruction turnTo(std::uint16_t mode, std::initializer_list<std::uint8_t> more = {}) {
    bhav::Instruction instruction =
        instructionOf(22, {static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(mode >> 8)});
    std::size_t at = 2;
    for (std::uint8_t byte : more)
        instruction.operands[at++] = byte;
    return instruction;
}

// Modes 19 to 24 aim at slot `slot` of the object named by a literal id.
bhav::Instruction turnToSlot(std::uint16_t mode, std::int16_t object, std::uint8_t slot) {
    // Operand 2 is the data owner, 3 and 4 the id, 5 the slot. Id 999 (0x03E7) is stored as 0xE7,
    // 0x03.
    return turnTo(mode, {kLiteral, static_cast<std::uint8_t>(object), static_cast<std::uint8_t>(object >> 8), slot});
}

// The low half of the guid is also the type's instance number. giveTrees builds its code key from
// the same half, so the two must stay in step or the person's trees aren't found.
sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind) {
    sim::ObjectType type;
    type.group = PrimitiveHarness::kCodeGroup;
    type.instance = static_cast<std::uint16_t>(guid);
    type.definition.words.assign(16, 0);
    type.definition.words[sim::kKindWord] = kind;
    type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

void giveGuid(sim::SimObject& object, std::uint32_t guid) {
    object.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
    object.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
}

slot::Entry slotAt(float x, float y) {
    slot::Entry entry;
    entry.x = x;
    entry.y = y;
    return entry;
}

// y runs against the heading's sine, hence the minus: seen from (1, 1), the point (3, 0) lies at
// atan2(1, 2), about 26.6 degrees, and (5, 3) at about -26.6.
float headingFromZora(float x, float y) { return std::atan2(-(y - 1.0f), x - 1.0f); } // the Zora stands at (1, 1)

// The Zora of a walking lot, facing 0 (heading pi/2) at (1, 1), turns; its type names the pre-route and arrival
// trees the test asks for, each answering as set, and the live lot knows turn clips of 600 ms.
class TurnBodyTowards : public ::testing::Test {
protected:
    TurnBodyTowards() {
        sim::vm_detail::installTurnBodyTowards(lot.vm.hooks);
        lot.world.simulationTime = kNow;
        giveGuid(lot.zora, kZoraGuid);
        lot.code.addType(typeOf(kZoraGuid, sim::kPersonKind));
        // Clip lengths are kept by name, so each clip found for an adult gets one here and an
        // angle without a clip is passed over. A clip whose length is missing from this map isn't
        // played.
        for (float turn : {-135.0f, -90.0f, -45.0f, 45.0f, 90.0f, 135.0f, 180.0f}) {
            if (const std::optional<sim::TurnClip> clip = sim::turnClip(0.0f, turn * kDegree, WalkingLot::kAdult))
                lot.lengths[clip->name] = 600.0f;
        }
    }

    // Entries 37 and 38 of the type's function table name the two trees, so the table needs 39
    // entries. Both trees are registered in any case; the table entries decide whether they run.
    // An entry set by an earlier call stays set.
    void giveTrees(bool preRoute, bool arrival, bool answer = true) {
        std::vector<objf::Function>& functions =
            lot.code.functions[sim::codeKey(PrimitiveHarness::kCodeGroup, static_cast<std::uint16_t>(kZoraGuid))];
        functions.resize(39);
        // Both exits of the single node lead to the same return, so the tree's answer doesn't
        // depend on what the node yields.
        const std::uint16_t exit = answer ? bhav::kReturnTrue : bhav::kReturnFalse;
        if (preRoute) functions[37].actionTree = kPreRouteTree;
        if (arrival) functions[38].actionTree = kArrivalTree;
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kPreRouteTree,
                             tree("pre-route", {node(kTrueOpcode, exit, exit)}));
        lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kArrivalTree,
                             tree("arrival", {node(kTrueOpcode, exit, exit)}));
    }

    // Makes one step. The returned step says what comes next and answer says whether the run
    // stopped, so a test that looks at the kind alone can miss a stop.
    TurnStep turn(const bhav::Instruction& instruction) {
        TurnStep step;
        answer =
            lot.attempt([&](Execution& run, StepAnswer&) { step = run.turnBodyTowards(instruction, lot.frame()); });
        return step;
    }

    // Asks for the heading alone, without trees, note or the check for turns too small to make.
    // Direction and current heading are handed in, so a test can choose them apart from the
    // person's own state.
    std::optional<float> target(const bhav::Instruction& instruction, std::uint8_t direction = 0,
                                float heading = sim::kPi / 2) {
        std::optional<float> found;
        answer = lot.attempt([&](Execution& run, StepAnswer&) {
            found = run.turnTarget(instruction, lot.frame(), lot.zora, direction, heading);
        });
        return found;
    }

    sim::SimObject& thing(float x, float y) {
        sim::SimObject& made = lot.add(ObjectSpec{.guid = kThingGuid, .x = fixed(x), .y = fixed(y)});
        return made;
    }

    // An object whose type has one targeting slot, two routing slots and three container slots.
    sim::SimObject& slotHolder() {
        sim::ObjectType type = typeOf(kThingGuid, 4);
        // The lists have 1, 2 and 3 entries, so a mode that reads the wrong list is caught: slot 1
        // is missing here but present in the other two. With the object at (5, 1) the first slots
        // lie at (5, 3), (5, -1) and (3, 1), three different headings from the Zora.
        type.targetSlots = {slotAt(0.0f, 2.0f)};
        type.routingSlots = {slotAt(0.0f, -2.0f), slotAt(0.0f, 0.0f)};
        type.containerSlots = {slotAt(-2.0f, 0.0f), slotAt(0.0f, 0.0f), slotAt(0.0f, 0.0f)};
        lot.code.addType(type);
        return thing(5.0f, 1.0f);
    }

    // A note the lot's frame owns.
    void keepNote(sim::TurnRecord note) {
        // A note counts only for the instruction it was made by. Without the frame's group, tree
        // and node the step would throw it away and start over. frameIndex stays as the caller
        // gave it.
        note.frameTreeGroup = lot.frame().group;
        note.frameTree = lot.frame().treeId;
        note.frameNode = lot.frame().node;
        lot.zora.turnRecord = note;
    }

    void expectDone(const TurnStep& step, bool branch) {
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(step.kind, 0u);
        EXPECT_EQ(step.branch, branch);
    }

    WalkingLot lot;
    StepAnswer answer;
};

TEST_F(TurnBodyTowards, StopsWithTheirOutcomes) {
    struct Row {
        const char* name;
        bhav::Instruction instruction;
        bool plainMe;
        Outcome outcome;
        std::string message;
        std::string detail;
    };
    sim::SimObject& holder = slotHolder();
    // Modes run from 0 to 26, so 27 is the first past the end. Mode 4 is valid for the Zora, so
    // the first row can fail only because me isn't a person. Each slot number is one past the end
    // of its list, for the toward modes and the away modes alike.
    const std::vector<Row> rows = {
        {"not a person", turnTo(4), true, Outcome::error, "Turn Body Towards on an object that is not a person", ""},
        {"mode 27", turnTo(27), false, Outcome::error, "Turn Body Towards mode out of range", "27"},
        {"mode 0x0100", turnTo(256), false, Outcome::error, "Turn Body Towards mode out of range", "256"},
        {"no camera", turnTo(1), false, Outcome::unsupported, "Turn Body Towards needs the camera", ""},
        {"targeting slot 1", turnToSlot(19, holder.id, 1), false, Outcome::error, "Slot number out of range", "1"},
        {"routing slot 2", turnToSlot(20, holder.id, 2), false, Outcome::error, "Slot number out of range", "2"},
        {"container slot 3", turnToSlot(21, holder.id, 3), false, Outcome::error, "Slot number out of range", "3"},
        {"away, targeting 1", turnToSlot(22, holder.id, 1), false, Outcome::error, "Slot number out of range", "1"},
        {"away, routing 2", turnToSlot(23, holder.id, 2), false, Outcome::error, "Slot number out of range", "2"},
        {"away, container 3", turnToSlot(24, holder.id, 3), false, Outcome::error, "Slot number out of range", "3"},
    };
    sim::SimObject& plain = thing(2.0f, 2.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lot.setMe(row.plainMe ? plain : lot.zora);
        turn(row.instruction);
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, row.outcome);
        EXPECT_EQ(answer.message, row.message);
        EXPECT_EQ(answer.detail, row.detail);
    }
    // The last slot of each list is there.
    lot.setMe(lot.zora);
    for (auto [mode, slot] : {std::pair{19, 0}, std::pair{20, 1}, std::pair{21, 2}, std::pair{24, 2}}) {
        target(turnToSlot(static_cast<std::uint16_t>(mode), holder.id, static_cast<std::uint8_t>(slot)));
        EXPECT_FALSE(answer.stopped) << mode << " " << answer.message;
    }
}

TEST_F(TurnBodyTowards, TargetHeadingsByMode) {
    sim::SimObject& stack = thing(3.0f, 0.0f);
    lot.setStack(stack.id);
    sim::SimObject& holder = slotHolder();
    // No compass direction has this heading, so the relative modes show that they add to the
    // heading handed in and not to a rounded facing.
    const float current = 0.25f;
    struct Row {
        const char* name;
        bhav::Instruction instruction;
        std::uint8_t direction;
        float expected;
    };
    const float toStack = headingFromZora(3.0f, 0.0f);
    // Away from the stack object means toward its mirror point through the Zora: (3, 0) seen from
    // (1, 1) becomes (-1, 2). Compass modes are the direction plus 4, so mode 9 is direction 5.
    // Modes 25 and 26 both use the direction as handed in; for mode 26 the facing was added before
    // this call.
    const std::vector<Row> rows = {
        {"toward the stack object", turnTo(2), 0, toStack},
        {"away from it", turnTo(3), 0, std::atan2(-(2.0f - 1.0f), -1.0f - 1.0f)},
        {"compass 0", turnTo(4), 0, sim::compassHeading(0)},
        {"compass 5", turnTo(9), 0, sim::compassHeading(5)},
        {"compass 7", turnTo(11), 0, sim::compassHeading(7)},
        {"plus 45", turnTo(12), 0, current + 45 * kDegree},
        {"plus 90", turnTo(13), 0, current + 90 * kDegree},
        {"plus 135", turnTo(14), 0, current + 135 * kDegree},
        {"minus 45", turnTo(15), 0, current - 45 * kDegree},
        {"minus 90", turnTo(16), 0, current - 90 * kDegree},
        {"minus 135", turnTo(17), 0, current - 135 * kDegree},
        {"plus 180", turnTo(18), 0, current + 180 * kDegree},
        {"targeting slot", turnToSlot(19, holder.id, 0), 0, headingFromZora(5.0f, 3.0f)},
        {"routing slot", turnToSlot(20, holder.id, 0), 0, headingFromZora(5.0f, -1.0f)},
        {"container slot", turnToSlot(21, holder.id, 0), 0, headingFromZora(3.0f, 1.0f)},
        {"away from the targeting slot", turnToSlot(22, holder.id, 0), 0, headingFromZora(5.0f, 3.0f) + sim::kPi},
        {"away from the routing slot", turnToSlot(23, holder.id, 0), 0, headingFromZora(5.0f, -1.0f) + sim::kPi},
        {"away from the container slot", turnToSlot(24, holder.id, 0), 0, headingFromZora(3.0f, 1.0f) + sim::kPi},
        {"temp direction", turnTo(25), 6, sim::compassHeading(6)},
        {"facing plus temp", turnTo(26), 3, sim::compassHeading(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<float> heading = target(row.instruction, row.direction, current);
        ASSERT_FALSE(answer.stopped) << answer.message;
        ASSERT_TRUE(heading);
        // Headings a full circle apart are the same, so the difference is wrapped first; pi and
        // -pi would otherwise be about 6.28 apart.
        EXPECT_NEAR(sim::wrapAngle(*heading - row.expected), 0.0f, kNear);
    }
    // Mode 0 aims at nothing, and with no heading the step ends at once with true.
    EXPECT_FALSE(target(turnTo(0)));
}

TEST_F(TurnBodyTowards, StackAndSlotTargetsStartFromTheSlotGoalBase) {
    // The stack object sits in a container's slot one tile to the container's side.
    sim::ObjectType containerType = typeOf(0x777, 4);
    containerType.containerSlots = {slotAt(0.0f, 1.0f)};
    lot.code.addType(containerType);
    sim::SimObject& container = lot.add(ObjectSpec{.guid = 0x777, .slots = 1, .x = fixed(4.0f), .y = fixed(4.0f)});
    sim::SimObject& held = thing(4.0f, 4.0f);
    held.objectData[sim::object_data::kContainer] = container.id;
    held.objectData[sim::object_data::kContainerSlot] = 0;
    const sim::SimObject base = sim::slotGoalBase(lot.world, lot.code, held);
    // If the base were the held object's own spot, a heading taken from either would pass and the
    // test would prove nothing.
    ASSERT_NE(std::pair(base.x, base.y), std::pair(held.x, held.y));
    lot.setStack(held.id);
    const std::optional<float> heading = target(turnTo(2));
    ASSERT_TRUE(heading);
    EXPECT_NEAR(*heading, headingFromZora(base.x / 65536.0f, base.y / 65536.0f), kNear);
}

TEST_F(TurnBodyTowards, CameraTargetAsksTheLiveLot) {
    std::vector<std::tuple<std::int16_t, std::uint8_t, float>> asked;
    std::optional<std::pair<float, float>> point = std::pair{1.0f, 3.0f};
    // point is captured by reference, so the reset further down changes what this callback
    // answers.
    lot.world.cameraPoint = [&](const bhav::Instruction& instruction, const sim::Frame&, const sim::SimObject& zora,
                                std::uint8_t direction, float heading) {
        EXPECT_EQ(instruction.operands[0], 1);
        asked.emplace_back(zora.id, direction, heading);
        return point;
    };
    const std::optional<float> heading = target(turnTo(1), 4, 0.5f);
    ASSERT_TRUE(heading);
    // The point (1, 3) differs from the Zora's place in y alone, so the heading is atan2(-2, 0),
    // or -pi/2.
    EXPECT_NEAR(*heading, -sim::kPi / 2, kNear);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(lot.zora.id, std::uint8_t{4}, 0.5f));
    point.reset();
    // A camera that gives no point just leaves the turn without a target. With no camera callback
    // at all the instruction stops as unsupported.
    EXPECT_FALSE(target(turnTo(1)));
    EXPECT_FALSE(answer.stopped);
}

TEST_F(TurnBodyTowards, CurrentHeadingIsTheExactOneOnlyWhileItAgreesWithTheFacing) {
    giveTrees(true, false);
    struct Row {
        const char* name;
        std::optional<float> exact;
        std::int16_t facing;
        float expectedFrom;
    };
    // Facing 2 is heading 0, and 0.1 radians (about 6 degrees) is still nearest to it, so the
    // exact value is kept. Facing 3 disagrees and its own compass heading is used. The pre-route
    // tree makes the step pause once both headings are in the note, where they can be read.
    for (const Row& row : {Row{"agrees", 0.1f, 2, 0.1f}, Row{"disagrees", 0.1f, 3, sim::compassHeading(3)},
                           Row{"none", std::nullopt, 5, sim::compassHeading(5)}}) {
        SCOPED_TRACE(row.name);
        // A note left by the row before belongs to the same frame and would be carried on instead
        // of made anew.
        lot.zora.turnRecord.reset();
        lot.zora.heading = row.exact;
        lot.zora.objectData[sim::object_data::kDirection] = row.facing;
        const TurnStep step = turn(turnTo(13)); // 90 degrees on
        ASSERT_EQ(step.kind, 2u);
        ASSERT_TRUE(lot.zora.turnRecord);
        EXPECT_FLOAT_EQ(lot.zora.turnRecord->fromHeading, row.expectedFrom);
        EXPECT_FLOAT_EQ(lot.zora.turnRecord->toHeading, sim::snapHeading(row.expectedFrom + 90 * kDegree));
    }
}

TEST_F(TurnBodyTowards, FacingPlusTempWrapsToTheDirection) {
    giveTrees(true, false);
    lot.zora.objectData[sim::object_data::kDirection] = 7;
    // 7 + 9 = 16, which wraps to direction 0, as there are 8 directions.
    lot.thread.temps[0] = 9;
    const TurnStep step = turn(turnTo(26));
    ASSERT_EQ(step.kind, 2u);
    EXPECT_EQ(lot.zora.turnRecord->direction, 0);
    EXPECT_FLOAT_EQ(lot.zora.turnRecord->toHeading, sim::snapHeading(sim::compassHeading(0)));
    lot.zora.turnRecord.reset();
    // Mode 25 leaves out the facing, still 7: 13 alone wraps to 5, while 7 + 13 = 20 would wrap to
    // 4.
    lot.thread.temps[0] = 13;
    turn(turnTo(25));
    EXPECT_EQ(lot.zora.turnRecord->direction, 5);
}

TEST_F(TurnBodyTowards, EndsAtOnceWithoutATurnToMake) {
    giveTrees(true, true);
    lot.zora.objectData[sim::object_data::kDirection] = 2; // heading 0
    struct Row {
        const char* name;
        float stackAngle; // degrees from the Zora; NAN: no stack object
        bhav::Instruction instruction;
        bool branch;
    };
    sim::SimObject* gone = nullptr;
    // A turn of 20 degrees either way is too small to make and counts as done. With nothing to aim
    // at the mode decides: toward the stack object ends false, a slot mode ends true. Both trees
    // are named, so kind 0 also shows that neither is pushed for a turn that isn't made.
    for (const Row& row :
         {Row{"mode 0", 0.0f, turnTo(0), true}, Row{"20 degrees off", 20.0f, turnTo(2), true},
          Row{"20 degrees the other way", -20.0f, turnTo(2), true}, Row{"no stack object", NAN, turnTo(2), false},
          Row{"a missing slot object", NAN, turnToSlot(19, 999, 0), true}}) {
        SCOPED_TRACE(row.name);
        if (gone) lot.world.remove(*gone);
        gone = nullptr;
        lot.setStack(0);
        if (!std::isnan(row.stackAngle)) {
            // The Zora faces heading 0, so this angle is the size of the turn itself.
            const float a = row.stackAngle * kDegree;
            gone = &thing(1.0f + 2.0f * std::cos(a), 1.0f - 2.0f * std::sin(a));
            lot.setStack(gone->id);
        }
        expectDone(turn(row.instruction), row.branch);
        EXPECT_FALSE(lot.zora.turnRecord);
        EXPECT_FALSE(lot.zora.animation);
    }
    // 30 degrees is worth a turn: the pre-route tree comes first.
    lot.setStack(thing(1.0f + 2.0f * std::cos(30 * kDegree), 1.0f - 2.0f * std::sin(30 * kDegree)).id);
    EXPECT_EQ(turn(turnTo(2)).kind, 2u);
}

TEST_F(TurnBodyTowards, NoteOfAnotherInstructionIsThrownAway) {
    giveTrees(true, false);
    // These values all differ from the 1 that the rows write, so a single changed field makes the
    // old note foreign.
    lot.frame().group = PrimitiveHarness::kCodeGroup;
    lot.frame().treeId = kMainTree;
    lot.frame().node = 3;
    struct Row {
        const char* name;
        void (*change)(sim::TurnRecord&);
    };
    for (const Row& row : {Row{"frame index", [](sim::TurnRecord& note) { note.frameIndex = 1; }},
                           Row{"tree group", [](sim::TurnRecord& note) { note.frameTreeGroup = 1; }},
                           Row{"tree", [](sim::TurnRecord& note) { note.frameTree = 1; }},
                           Row{"node", [](sim::TurnRecord& note) { note.frameNode = 1; }}}) {
        SCOPED_TRACE(row.name);
        sim::TurnRecord old{.frameIndex = 0,
                            .frameTreeGroup = PrimitiveHarness::kCodeGroup,
                            .frameTree = kMainTree,
                            .frameNode = 3,
                            .mode = 2,
                            .targetMode = true,
                            .preRouteValue = false,
                            .preRouteReturned = true};
        row.change(old);
        lot.zora.turnRecord = old;
        // Kept, the note's refused pre-route would end the turn with false.
        const TurnStep step = turn(turnTo(13));
        EXPECT_EQ(step.kind, 2u);
        ASSERT_TRUE(lot.zora.turnRecord);
        EXPECT_EQ(lot.zora.turnRecord->mode, 13);
        EXPECT_EQ(lot.zora.turnRecord->frameNode, 3);
        EXPECT_EQ(lot.zora.turnRecord->frameTree, kMainTree);
        EXPECT_FALSE(lot.zora.turnRecord->preRouteReturned);
    }
}

TEST_F(TurnBodyTowards, PushesThePreRouteTreeOrGoesOnAtOnce) {
    giveTrees(true, false);
    const TurnStep pushed = turn(turnTo(6)); // compass 2: a quarter turn from facing 0
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(pushed.kind, 2u);
    EXPECT_EQ(pushed.group, PrimitiveHarness::kCodeGroup);
    EXPECT_EQ(pushed.tree, kPreRouteTree);
    EXPECT_EQ(pushed.behavior, lot.code.behavior(PrimitiveHarness::kCodeGroup, kPreRouteTree));
    ASSERT_TRUE(lot.zora.turnRecord);
    const sim::TurnRecord& note = *lot.zora.turnRecord;
    EXPECT_EQ(note.frameIndex, 0u);
    EXPECT_EQ(note.mode, 6);
    EXPECT_FALSE(note.targetMode);
    EXPECT_FLOAT_EQ(note.fromHeading, sim::kPi / 2);
    EXPECT_FLOAT_EQ(note.toHeading, 0.0f);
    EXPECT_FALSE(note.preRouteReturned);
    EXPECT_FALSE(lot.zora.animation);

    // With no function table there is no pre-route tree. The step notes it as returned with true
    // and starts the clip in the same call.
    lot.code.functions.clear();
    lot.zora.turnRecord.reset();
    const TurnStep atOnce = turn(turnTo(6));
    EXPECT_EQ(atOnce.kind, 1u); // the turn clip plays
    ASSERT_TRUE(lot.zora.turnRecord);
    EXPECT_TRUE(lot.zora.turnRecord->preRouteReturned);
    EXPECT_TRUE(lot.zora.turnRecord->preRouteValue);
    EXPECT_TRUE(lot.zora.animation);
}

TEST_F(TurnBodyTowards, RefusedPreRouteEndsByMode) {
    // A refused pre-route ends the turn, true for modes 4 and up and false for the target modes
    // below 4. Mode 1 would stop here for want of a camera if the target were worked out first, so
    // the row also shows that the note is settled before that.
    for (auto [mode, branch] : {std::pair{4, true}, std::pair{26, true}, std::pair{2, false}, std::pair{1, false}}) {
        SCOPED_TRACE(mode);
        keepNote({.mode = static_cast<std::uint16_t>(mode),
                  .targetMode = mode < 4,
                  .preRouteValue = false,
                  .preRouteReturned = true});
        expectDone(turn(turnTo(static_cast<std::uint16_t>(mode))), branch);
        EXPECT_FALSE(lot.zora.turnRecord);
        EXPECT_FALSE(lot.zora.animation);
    }
}

TEST_F(TurnBodyTowards, ReturnedArrivalEndsByModeAndTarget) {
    sim::SimObject& stack = thing(3.0f, 1.0f);
    struct Row {
        const char* name;
        std::uint16_t mode;
        bool endedByTime;
        bool stackThere;
        bool branch;
    };
    // Only the modes below 4 can end false here. They need both a turn that ran its time and a
    // stack object that is still there; without either one the branch is false. The compass row
    // ends true even though no clip ended by time.
    for (const Row& row :
         {Row{"compass", 4, false, true, true}, Row{"relative", 12, true, true, true},
          Row{"toward, ended by time", 2, true, true, true}, Row{"toward, no turn clip", 2, false, true, false},
          Row{"toward, the object gone", 2, true, false, false}}) {
        SCOPED_TRACE(row.name);
        lot.setStack(row.stackThere ? stack.id : 0);
        keepNote({.mode = row.mode,
                  .targetMode = row.mode < 4,
                  .preRouteValue = true,
                  .preRouteReturned = true,
                  .endedByTime = row.endedByTime,
                  .arrivalPushed = true,
                  .arrivalReturned = true});
        expectDone(turn(turnTo(row.mode)), row.branch);
        EXPECT_FALSE(lot.zora.turnRecord);
    }
}

TEST_F(TurnBodyTowards, TurnClipPlaysAndTheHeadingFollowsItsRootTurn) {
    // Each millisecond of clip time turns the root by 0.001 radians, so 160 ms give 0.16.
    lot.turnPerMs = 0.001f;
    std::vector<bool> mirrored;
    for (auto [mode, direction] : {std::pair{4, 0}, std::pair{8, 4}}) { // a left turn and a right one
        SCOPED_TRACE(mode);
        // Both turns must start from the same time, facing and empty records. A note or clip left
        // by the left turn would carry over into the right one.
        lot.world.simulationTime = kNow;
        lot.zora.animation.reset();
        lot.zora.secondAnimation.reset();
        lot.zora.turnRecord.reset();
        lot.zora.heading.reset();
        lot.zora.objectData[sim::object_data::kDirection] = 2; // heading 0
        giveTrees(false, true);
        lot.frame().group = PrimitiveHarness::kCodeGroup;
        lot.frame().treeId = kMainTree;
        lot.frame().node = 2;

        ASSERT_EQ(turn(turnTo(static_cast<std::uint16_t>(mode))).kind, 1u) << answer.message;
        const std::optional<sim::TurnClip> expected =
            sim::turnClip(0.0f, sim::compassHeading(direction), WalkingLot::kAdult);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(lot.zora.animation);
        // This has to be a copy: the clip leaves lot.zora.animation when the turn ends, and its
        // values are still compared after that.
        const sim::PlayingAnimation clip = *lot.zora.animation;
        mirrored.push_back(clip.mirrored);
        EXPECT_EQ(clip.name, expected->name);
        EXPECT_EQ(clip.mirrored, expected->mirror);
        EXPECT_EQ(clip.startMs, kNow);
        EXPECT_FLOAT_EQ(clip.speed, 1.6f);
        // At speed 1.6 the 600 ms clip lasts 375 ms of simulation time. The fades are worked out
        // from this shorter length.
        EXPECT_FLOAT_EQ(clip.lengthMs, 600.0f / 1.6f);
        const auto [fadeIn, fadeOut] = sim::animateFades(600.0f / 1.6f, false, true);
        EXPECT_TRUE(clip.fadesSet);
        EXPECT_FLOAT_EQ(clip.fadeInMs, fadeIn);
        EXPECT_FLOAT_EQ(clip.fadeOutMs, fadeOut);
        ASSERT_TRUE(clip.heading);
        EXPECT_FLOAT_EQ(*clip.heading, 0.0f);
        EXPECT_EQ(std::make_tuple(clip.frameDepth, clip.frameTreeGroup, clip.frameTree, clip.frameNode),
                  std::make_tuple(std::uint64_t{0}, PrimitiveHarness::kCodeGroup, kMainTree, std::uint16_t{2}));

        // 100 ms in, the clip's root has turned by its time at speed 1.6.
        lot.world.simulationTime = kNow + 100.0;
        // Emptied to count the questions of the next step alone: it asks for the root's turn once,
        // at 100 x 1.6 = 160 ms of clip time.
        lot.turnAsks.clear();
        EXPECT_EQ(turn(turnTo(static_cast<std::uint16_t>(mode))).kind, 1u);
        ASSERT_EQ(lot.turnAsks.size(), 1u);
        EXPECT_FLOAT_EQ(lot.turnAsks[0], 160.0f);
        const float angle = 0.16f;
        ASSERT_TRUE(lot.zora.heading);
        // A mirrored clip turns the other way round, so the root's angle counts as negative.
        EXPECT_FLOAT_EQ(*lot.zora.heading, clip.mirrored ? -angle : angle);

        // Past its length less its fade-out the turn ends on the target's heading and the arrival tree follows.
        lot.world.simulationTime = kNow + clip.lengthMs - clip.fadeOutMs + 1.0;
        const TurnStep arrival = turn(turnTo(static_cast<std::uint16_t>(mode)));
        EXPECT_EQ(arrival.kind, 3u);
        EXPECT_EQ(arrival.tree, kArrivalTree);
        EXPECT_FALSE(lot.zora.animation);
        ASSERT_TRUE(lot.zora.secondAnimation);
        // The ended clip isn't dropped but moves on to be the second animation.
        EXPECT_EQ(lot.zora.secondAnimation->name, clip.name);
        ASSERT_TRUE(lot.zora.heading);
        // The root motion alone wouldn't get here: a whole clip gives 600 x 0.001 = 0.6 radians,
        // and the quarter turn needs about 1.57. Ending the turn sets the target heading outright.
        EXPECT_FLOAT_EQ(*lot.zora.heading, sim::snapHeading(sim::compassHeading(direction)));
        EXPECT_EQ(lot.zora.objectData[sim::object_data::kDirection] & 7, direction);
        ASSERT_TRUE(lot.zora.turnRecord);
        EXPECT_TRUE(lot.zora.turnRecord->endedByTime);
        EXPECT_TRUE(lot.zora.turnRecord->arrivalPushed);
    }
    EXPECT_EQ(mirrored, (std::vector<bool>{mirrored[0], !mirrored[0]})); // the two turns go opposite ways round
}

TEST_F(TurnBodyTowards, EndedClipWithoutAnArrivalTreeEndsTrue) {
    ASSERT_EQ(turn(turnTo(6)).kind, 1u); // no pre-route tree: the clip starts at once
    lot.world.simulationTime = kNow + 10000.0;
    expectDone(turn(turnTo(6)), true);
    EXPECT_FALSE(lot.zora.turnRecord);
    EXPECT_FLOAT_EQ(*lot.zora.heading, 0.0f);
}

TEST_F(TurnBodyTowards, WithoutATurnClipTheHeadingStays) {
    struct Row {
        const char* name;
        bool lengthKnown;
        std::int16_t age; // a baby has no turn clips
        std::uint16_t mode;
        bool branch;
    };
    sim::SimObject& stack = thing(3.0f, 1.0f); // a quarter turn to the right
    lot.setStack(stack.id);
    // Kept aside because the first two rows empty the lot's map and the last one needs it full
    // again.
    const std::map<std::string, float> lengths = lot.lengths;
    for (const Row& row :
         {Row{"unknown length", false, WalkingLot::kAdult, 6, true},
          Row{"unknown length, toward", false, WalkingLot::kAdult, 2, false}, Row{"no turn clip", true, 0, 6, true}}) {
        SCOPED_TRACE(row.name);
        lot.zora.heading = sim::kPi / 2;
        lot.zora.objectData[sim::object_data::kDirection] = 0;
        // Person data 58 is the age by which the clip is chosen. At age 0 there is none, even with
        // all lengths known.
        lot.zora.ensurePersonData()[58] = row.age;
        lot.lengths = row.lengthKnown ? lengths : std::map<std::string, float>{};
        // With no clip to play the person isn't turned at all, not even set to the target heading.
        // The instruction ends in this same step, false for the target mode and true for the
        // compass mode.
        expectDone(turn(turnTo(row.mode)), row.branch);
        EXPECT_FALSE(lot.zora.turnRecord);
        EXPECT_FALSE(lot.zora.animation);
        EXPECT_FLOAT_EQ(*lot.zora.heading, sim::kPi / 2);
        EXPECT_EQ(lot.zora.objectData[sim::object_data::kDirection], 0);
    }
}

TEST_F(TurnBodyTowards, TargetGoneBeforeTheClipPushesTheArrivalTree) {
    giveTrees(false, true);
    // The pre-route has answered true and no clip has started yet. endedByTime begins as true so
    // that the check below can see the step clear it.
    keepNote({.mode = 2, .targetMode = true, .preRouteValue = true, .preRouteReturned = true, .endedByTime = true});
    lot.setStack(0);
    const TurnStep step = turn(turnTo(2));
    EXPECT_EQ(step.kind, 3u);
    EXPECT_EQ(step.tree, kArrivalTree);
    ASSERT_TRUE(lot.zora.turnRecord);
    EXPECT_FALSE(lot.zora.turnRecord->endedByTime);
    EXPECT_TRUE(lot.zora.turnRecord->arrivalPushed);
    // With no arrival tree to push, the lost target ends the instruction itself, false for mode 2.
    lot.code.functions.clear();
    expectDone(turn(turnTo(2)), false);
    EXPECT_FALSE(lot.zora.turnRecord);
}

// Through the run loop: the pre-route and arrival trees' answers come back into the note, the clip spans ticks.
TEST_F(TurnBodyTowards, RunLoopCarriesTheTurnOverItsTrees) {
    lot.code.addBehavior(PrimitiveHarness::kCodeGroup, kMainTree, tree("main", {turnTo(6)}));
    struct Row {
        const char* name;
        bool treesAnswer;
        sim::Outcome firstRun;
        sim::Outcome lastRun;
    };
    // When the trees answer true, the first run goes through the pre-route tree, starts the clip
    // and sleeps; the resume finds the clip over, goes through the arrival tree and returns. When
    // they answer false, the pre-route tree ends the turn within the first run, still with true
    // because mode 6 is a compass mode.
    for (const Row& row : {Row{"trees answer true", true, Outcome::sleeping, Outcome::returnedTrue},
                           Row{"pre-route refuses", false, Outcome::returnedTrue, Outcome::returnedTrue}}) {
        SCOPED_TRACE(row.name);
        lot.world.simulationTime = kNow;
        // Thread, note and clip of the row before are dropped, so the second row begins a new turn
        // from facing 0.
        lot.zora.thread = sim::ThreadState{};
        lot.zora.heading.reset();
        lot.zora.objectData[sim::object_data::kDirection] = 0;
        lot.zora.turnRecord.reset();
        lot.zora.animation.reset();
        giveTrees(true, true, row.treesAnswer);
        const sim::RunResult first = lot.vm.run(lot.zora, kMainTree, {});
        EXPECT_EQ(first.outcome, row.firstRun) << first.message;
        // A run that didn't sleep has nothing to resume, and its note must already be gone.
        if (row.firstRun != Outcome::sleeping) {
            EXPECT_FALSE(lot.zora.turnRecord);
            continue;
        }
        lot.world.simulationTime = kNow + 10000.0;
        const sim::RunResult last = lot.vm.resume(lot.zora);
        EXPECT_EQ(last.outcome, row.lastRun) << last.message;
        EXPECT_FALSE(lot.zora.turnRecord);
        // Mode 6 is compass direction 2, heading 0, a quarter turn from the pi/2 of facing 0.
        EXPECT_FLOAT_EQ(*lot.zora.heading, 0.0f);
    }
}

} // namespace
} // namespace wrn::test
