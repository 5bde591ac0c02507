/*
 * Steps single Sound Event and Effect Stop/Start instructions and compares what reaches the
 * World's soundEvent and effect callbacks with what each case expects. A shared fixture builds the
 * types, name lists, neighborhood and objects, and its callbacks copy what they are given into two
 * vectors. The case tables hold operands and expected results; a test body sets the stack, frame
 * group or temps, encodes the instruction and steps it. The stop or branch is checked before the
 * vectors, because a stopped step leaves no command to look at.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/effect_command.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/opcodes.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::EffectCommand;
using sim::Outcome;
using sim::SimObject;
namespace opcode = sim::opcode;

// Put before a two-byte operand by both instruction builders, so that the two bytes count as the
// value itself.
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint32_t kCode = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemiGlobal = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint32_t kGlobal = sim::kGlobalGroup;
constexpr std::uint32_t kLoneGroup = 0x7F000009;   // has no semi-global group
constexpr std::uint32_t kPersonGroup = 0x7F000011; // its list 144 lacks entry 0
constexpr std::uint32_t kJointsGroup = 0x7F000012; // of the shared person joints' type
constexpr std::uint32_t kPersonJointsGuid = 0x7FD96B54;
constexpr std::uint32_t kZoraGuid = 0x00000101;
// The hex letters show that a picture name writes the guid in lower case, as in
// BalloonEffectThumbnail_0xabcd0300.
constexpr std::uint32_t kPlainGuid = 0xABCD0300;
constexpr std::uint32_t kNamedGuid = 0x00000317; // of kind 17
constexpr std::uint32_t kLeadGuid = 0x00000400;
constexpr std::uint32_t kPartGuid = 0x00000401;
constexpr std::int16_t kNeighbor = 5;
constexpr std::int16_t kNamedNeighbor = 6;
// An id that no object of the fixture may get; stops that concern it report it as the text "99".
constexpr std::int16_t kMissing = 99;

// With high, splits a 16-bit operand into two bytes, low byte first. The masks keep negative
// values whole: -3 becomes 0xFD and 0xFF, which join again to 0xFFFD.
std::uint8_t low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

// The bone is an index into the joint names of list 144. 0xFFFFFFFF stands for no joint, and an
// effect at such a slot goes out without a slot name instead of stopping.
slot::Entry slotNamed(std::uint32_t nameIndex) {
    slot::Entry entry;
    entry.bone = nameIndex;
    return entry;
}

// The guid is spread over two 16-bit words, so 0xABCD0300 is stored as 0x0300 and 0xABCD. The
// picture value follows from the guid, which makes it different for each type here: word 72 holds
// 0x0310 and word 73 holds 2, together 0x20310.
sim::ObjectType typeOf(std::uint32_t guid, std::uint16_t kind, std::uint32_t group) {
    sim::ObjectType type;
    type.group = group;
    // Words 72 and 73 give the type's picture value.
    type.definition = definitionOf({{objd_word::kKind, kind},
                                    {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                    {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                    {72, static_cast<std::uint16_t>(guid + 0x10)},
                                    {73, 0x0002}});
    return type;
}

// A sound event as the World's callback was handed it.
struct Sound {
    std::string event;
    std::int16_t object = 0;
    bool stop = false;
    bool operator==(const Sound&) const = default;
};

// A lot whose World records every sound and effect handed over. Me is a placed Zora that neighbor 5 stands for;
// the plain object's type has one slot in each list, naming joints 1, none and 0 of its list 144.
class SoundEffects : public ::testing::Test {
protected:
    // The references that add returns are kept as pointers for the whole test, so they have to
    // stay valid while later objects are added.
    SoundEffects() {
        sim::vm_detail::installObjectPrimitives(lot.vm.hooks);
        sim::ObjectType plain = typeOf(kPlainGuid, 4, kCode);
        // One slot in each list, each with another bone, tells the lists apart: the container slot
        // gives joint_b, the routing slot no name and the target slot joint_a. Slot 1 or higher is
        // therefore missing in all three.
        plain.containerSlots = {slotNamed(1)};
        plain.routingSlots = {slotNamed(0xFFFFFFFF)};
        plain.targetSlots = {slotNamed(0)};
        lot.code.addType(plain);
        sim::ObjectType zora = typeOf(kZoraGuid, sim::kPersonKind, kPersonGroup);
        zora.containerSlots = {slotNamed(0), slotNamed(1)};
        lot.code.addType(zora);
        lot.code.addType(typeOf(kPersonJointsGuid, sim::kPersonKind, kJointsGroup));
        lot.code.addType(typeOf(kNamedGuid, 17, kCode));
        lot.code.addType(typeOf(kLeadGuid, 4, kCode));
        lot.code.addType(typeOf(kPartGuid, 4, kCode));
        // Makes the lead's type the one that is pictured for a part, so a picture of the part
        // carries guid 0x400 and not 0x401.
        lot.code.masters[kPartGuid] = kLeadGuid;
        lot.code.texts[{kCode, 144}] = {"joint_a", "joint_b"};
        // The entry counts as present though it has no text, so this type keeps its own list and
        // slot 1 gives own_joint. The shared list is used once entry 0 is gone altogether.
        lot.code.texts[{kPersonGroup, 144}] = {"", "own_joint"}; // an empty entry 0 is there
        // Both names differ from those of the Zora's own list, so a slot name shows which list it
        // came from.
        lot.code.texts[{kJointsGroup, 144}] = {"shared_0", "shared_1"};

        NeighborhoodBuilder hood;
        hood.neighbor(kNeighbor, kZoraGuid);
        // Neighbor 6 stands for a type that is not of the person kind, which lets a picture case
        // show that kind 17 also looks up its neighbor.
        hood.neighbor(kNamedNeighbor, kNamedGuid);
        lot.world.setNeighborhood(hood.share());

        // The position is what makes me a placed object. The sound test adds a second Zora of the
        // same type without one, and that Zora's sounds are dropped.
        me = &lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = kZoraGuid, .x = 65536, .y = 65536});
        // The picture case about the want of a plain object expects this object's id as the text
        // "2", so adding another object ahead of it can break that case.
        plainObject = &lot.add(ObjectSpec{.guid = kPlainGuid, .definitionWords = 80});
        lead = &lot.add(ObjectSpec{.guid = kLeadGuid, .multiTile = 1});
        part = &lot.add(ObjectSpec{.guid = kPartGuid, .multiTile = 1});
        // Both tiles carry the lead's id as their group, the lead included. An effect asked for on
        // the part is then handed over with the lead's id.
        lead->objectData[sim::object_data::kGroup] = lead->id;
        part->objectData[sim::object_data::kGroup] = lead->id;
        lot.setMe(*me);
        lot.setStack(plainObject->id);
        // The callbacks write into the fixture's own vectors through this. A test that wants no
        // callback sets the member to nullptr after the fixture is built.
        lot.world.soundEvent = [this](const std::string& event, std::int16_t object, bool stop) {
            sounds.push_back({event, object, stop});
        };
        lot.world.effect = [this](const EffectCommand& command) { effects.push_back(command); };
    }

    PrimitiveHarness lot;
    SimObject* me = nullptr;
    SimObject* plainObject = nullptr;
    SimObject* lead = nullptr;
    SimObject* part = nullptr;
    std::vector<Sound> sounds;
    std::vector<EffectCommand> effects;
};

// Sound Event: the word, the target flags, and the operand at bytes 6-8 as a literal.
bhav::Instruction soundEvent(std::int16_t word, std::uint8_t target, std::int16_t operand = 0) {
    // Bytes 0 and 1 hold the word, byte 4 the target flags, byte 6 the literal mark and bytes 7
    // and 8 the operand's value. The operand matters just for negative words, which take their
    // index from it.
    return instructionOf(opcode::kSoundEvent,
                         {low(word), high(word), 0, 0, target, 0, kLiteral, low(operand), high(operand)});
}

// Selects what is changed before the step: the stack value for zeroStack, missingStack and
// unplacedZora, or me's object data for mutedMe. The remaining values leave the fixture's stack
// object, the plain object, in place.
enum class Listener { stackObject, zeroStack, missingStack, unplacedZora, unplacedObject, mutedMe };

struct SoundCase {
    const char* name;
    std::int16_t word;
    std::uint8_t target;
    std::int16_t operand;
    Listener listener;
    // Runs the instruction from a group that has no semi-global group, so a word that asks for
    // that list finds nothing.
    bool loneFrameGroup;
    // Without a value nothing may be handed over, yet the primitive must still answer true and not
    // stop. An object of -1 stands for the stack object, since real ids are not known until the
    // fixture has run.
    std::optional<Sound> heard; // the object 0 stands for me
};

class SoundEvent : public SoundEffects, public ::testing::WithParamInterface<SoundCase> {};

// GoogleTest builds a new fixture for each case, so changes to the frame, the stack or me's data
// do not reach the next one.
TEST_P(SoundEvent, PlaysTheNamedEventOnItsObject) {
    const SoundCase& c = GetParam();
    // Eight entries, so index 9 is past the end, while entry 0 exists but names no event. Both
    // must be silent, and the text prefixes of the four lists show which list was read.
    lot.code.texts[{kCode, 16690}] = {"", "frame_1", "frame_2", "frame_3", "frame_4", "frame_5", "frame_6", "frame_7"};
    lot.code.texts[{kSemiGlobal, 16690}] = {"semi_0", "semi_1", "semi_2", "semi_3", "semi_4", "semi_5"};
    lot.code.texts[{kGlobal, 16690}] = {"global_0", "global_1", "global_2", "global_3"};
    // Entry 5 is present on purpose: if word 20005 fell back to the frame's list when there is no
    // semi-global group, lone_5 would be heard and the case would fail.
    lot.code.texts[{kLoneGroup, 16690}] = {"lone_0", "lone_1", "lone_2", "lone_3", "lone_4", "lone_5"};
    if (c.loneFrameGroup) lot.frame().codeGroup = kLoneGroup;
    SimObject& unplacedZora = lot.person(kZoraGuid);
    switch (c.listener) {
    case Listener::zeroStack:
        lot.setStack(0);
        break;
    case Listener::missingStack:
        lot.setStack(kMissing);
        break;
    case Listener::unplacedZora:
        lot.setStack(unplacedZora.id);
        break;
    case Listener::mutedMe:
        // With bit 0x2 set in this word the object makes no sound, though the event name is found.
        me->objectData[34] = 0x2;
        break;
    default:
        break;
    }
    const StepAnswer answer = lot.step(soundEvent(c.word, c.target, c.operand));
    ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message;
    EXPECT_TRUE(answer.branch) << c.name;
    // Compared as a whole vector, so a sound too many fails just as a missing one does.
    std::vector<Sound> expected;
    if (c.heard) {
        // Replaces the two placeholders with real ids. The missing id 99 passes through unchanged,
        // because the primitive hands over a stack value even when no object has it.
        expected.push_back(*c.heard);
        if (expected[0].object == 0) expected[0].object = me->id;
        if (expected[0].object == -1) expected[0].object = plainObject->id;
    }
    EXPECT_EQ(sounds, expected) << c.name;
}

constexpr std::int16_t kMe = 0;
constexpr std::int16_t kStack = -1;
constexpr Listener kDefault = Listener::unplacedObject; // the stack object is a plain object without a place

// Words from 10000 read the global list and words from 20000 the semi-global one: 20005 - 20000 =
// 5 gives semi_5. Negative words choose the list in the same way but take the index from the
// operand, so -10003 with operand 1 gives global_1. -32768 has no positive counterpart in 16 bits,
// so negating it as such would not work. Target 0xFF contains bit 1 and still means me, while its
// bit 6 stops the sound as usual. A plain object without a place is heard; a Zora without one is
// not.
INSTANTIATE_TEST_SUITE_P(
    Words, SoundEvent,
    ::testing::Values(
        SoundCase{"20005: the semi-global list", 20005, 0, 0, kDefault, false, Sound{"semi_5", kMe, false}},
        SoundCase{"10003: the global list", 10003, 0, 0, kDefault, false, Sound{"global_3", kMe, false}},
        SoundCase{"7: the frame's list", 7, 0, 0, kDefault, false, Sound{"frame_7", kMe, false}},
        SoundCase{"-3: the index from the operand", -3, 0, 2, kDefault, false, Sound{"frame_2", kMe, false}},
        SoundCase{"-10003: the global list by the operand", -10003, 0, 1, kDefault, false,
                  Sound{"global_1", kMe, false}},
        SoundCase{"-32768: the semi-global list by the operand", -32768, 0, 4, kDefault, false,
                  Sound{"semi_4", kMe, false}},
        SoundCase{"20005 without a semi-global group", 20005, 0, 0, kDefault, true, std::nullopt},
        SoundCase{"3 of a group without a semi-global group", 3, 0, 0, kDefault, true, Sound{"lone_3", kMe, false}},
        SoundCase{"a negative index", -3, 0, -1, kDefault, false, std::nullopt},
        SoundCase{"an empty name", 0, 0, 0, kDefault, false, std::nullopt},
        SoundCase{"past the list", 9, 0, 0, kDefault, false, std::nullopt},
        SoundCase{"bit 1: the stack object, even without a place", 1, 0x02, 0, kDefault, false,
                  Sound{"frame_1", kStack, false}},
        SoundCase{"255: me", 1, 0xFF, 0, kDefault, false, Sound{"frame_1", kMe, true}},
        SoundCase{"bit 6 stops it", 1, 0x40, 0, kDefault, false, Sound{"frame_1", kMe, true}},
        SoundCase{"bits 1 and 6", 1, 0x42, 0, kDefault, false, Sound{"frame_1", kStack, true}},
        SoundCase{"a stack value of 0 is me", 1, 0x02, 0, Listener::zeroStack, false, Sound{"frame_1", kMe, false}},
        SoundCase{"an id no object has", 1, 0x02, 0, Listener::missingStack, false, Sound{"frame_1", kMissing, false}},
        SoundCase{"a Zora without a place", 1, 0x02, 0, Listener::unplacedZora, false, std::nullopt},
        SoundCase{"object data 34 bit 0x2", 1, 0, 0, Listener::mutedMe, false, std::nullopt}));

TEST_F(SoundEffects, soundEventsWithoutACallbackHandNothingOver) {
    // The name is a real one, so the missing callback is the sole reason that nothing is recorded.
    lot.code.texts[{kCode, 16690}] = {"frame_0"};
    lot.world.soundEvent = nullptr;
    const StepAnswer answer = lot.step(soundEvent(0, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_TRUE(answer.branch);
    EXPECT_TRUE(sounds.empty());
}

// Effect Stop/Start: action, object (literal id), name index, slot, slot list, flags, picture flags, the picture
// operand (a literal) and the picture text's entry.
struct EffectOperands {
    // The defaults make a working instruction: action 0 with name 0 of the frame's list, no slot
    // and no picture. A case therefore sets just the fields it is about.
    std::uint8_t action = 0;
    // 0 is replaced by the plain object's id in run, so a case cannot use it as a real id.
    std::int16_t object = 0;
    std::int16_t nameIndex = 0;
    std::uint8_t slot = 0;
    // 0 picks the container slots, 1 the routing slots and 2 the target slots; 3 means no slot,
    // and then the slot number is not used.
    std::uint8_t slotList = 3;
    // Holds name and picture choices together: 0x01 and 0x02 select the global and semi-global
    // name lists, 0x08 takes the name index from temp 0, 0x04, 0x10 and 0x20 choose a picture
    // rule, and 0xC0 asks for the value and the pair.
    std::uint8_t flags = 0;
    std::uint8_t pictureFlags = 0;
    std::int16_t picture = 0;
    std::uint8_t pictureText = 0;
};

bhav::Instruction effect(const EffectOperands& o) {
    // Sixteen bytes whose order is fixed: the object follows its literal mark in bytes 2 and 3,
    // the name index is in 4 and 5, the slot in 6, the slot list in 9, the two flag bytes in 10
    // and 11, and the picture follows its own mark in 13 and 14. Shifting one entry would move all
    // later operands.
    return instructionOf(opcode::kEffectStopStart,
                         {o.action, kLiteral, low(o.object), high(o.object), low(o.nameIndex), high(o.nameIndex),
                          o.slot, 0, 0, o.slotList, o.flags, o.pictureFlags, kLiteral, low(o.picture), high(o.picture),
                          o.pictureText});
}

// The objects an effect case names.
enum class Who { given, me, plain, part, untyped, stranger, missing };

class Effects : public SoundEffects {
protected:
    Effects() {
        // Entry 2 exists without a name and entry 7 is past the end; both stop with the same
        // message, and the detail gives the index that was tried.
        lot.code.texts[{kCode, 143}] = {"fx_frame_0", "fx_frame_1", ""};
        lot.code.texts[{kSemiGlobal, 143}] = {"fx_semi_0"};
        lot.code.texts[{kGlobal, 143}] = {"fx_global_0", "fx_global_1"};
        // Entry 0 would be found if a missing semi-global group fell back to the frame's own list.
        // The case expects a stop instead.
        lot.code.texts[{kLoneGroup, 143}] = {"fx_lone_0"};
    }

    StepAnswer run(EffectOperands operands) {
        if (operands.object == 0) operands.object = plainObject->id;
        return lot.step(effect(operands));
    }

    // The id of an object a case names; `given` keeps the case's own value.
    std::int16_t idOf(Who who, std::int16_t given) const {
        switch (who) {
        case Who::me:
            return me->id;
        case Who::plain:
            return plainObject->id;
        case Who::part:
            return part->id;
        case Who::untyped:
            return untyped->id;
        case Who::stranger:
            return stranger->id;
        case Who::missing:
            return kMissing;
        default:
            return given;
        }
    }

    // These two objects are added after the base fixture is complete and before the constructor
    // body above runs, so the ids of the first four objects do not shift. No type is registered
    // for this guid, so even slot 0 is missing on it.
    SimObject* untyped = &lot.add(ObjectSpec{.guid = 0x999});
    SimObject* stranger = &lot.person(0x555); // no neighbor stands for it
};

struct NameCase {
    const char* name;
    // Decides the object operand, except for given, which leaves the number in operands alone.
    Who on;
    EffectOperands operands;
    bool loneFrameGroup;
    const char* message; // empty: no stop
    // The offending number as text, such as the missing object's id, the name index or the slot.
    const char* detail;
    const char* effectName;
    const char* slotName;
};

class EffectNames : public Effects, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EffectNames, NameTheEffectAndItsSlotOrStop) {
    const NameCase& c = GetParam();
    if (c.loneFrameGroup) lot.frame().codeGroup = kLoneGroup;
    EffectOperands operands = c.operands;
    operands.object = idOf(c.on, operands.object);
    // Set for all cases, so the one with flag 0x08 and name index 0 must give fx_frame_1, and the
    // others show that the temp is ignored without that flag.
    lot.thread.temps[0] = 1;
    const StepAnswer answer = run(operands);
    if (*c.message) {
        ASSERT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
        // A stop must come before anything is handed over, not after a first command.
        EXPECT_TRUE(effects.empty()) << c.name;
        return;
    }
    ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message << " " << answer.detail;
    EXPECT_TRUE(answer.branch) << c.name;
    // Actions 10 to 13 hand over no command, so the checks below would have nothing to read. Their
    // name index of 7 also shows that the name is not looked up.
    if (operands.action >= 10 && operands.action <= 13) {
        EXPECT_TRUE(effects.empty()) << c.name;
        return;
    }
    // Guards the access to the first command. The size is not fixed at one, because action 4 hands
    // over two.
    ASSERT_FALSE(effects.empty()) << c.name;
    EXPECT_EQ(effects[0].name, c.effectName) << c.name;
    EXPECT_EQ(effects[0].slotName, c.slotName) << c.name;
    // For a part the command names the lead, so the operand's own id would be the wrong thing to
    // compare with.
    EXPECT_EQ(effects[0].object, c.on == Who::part ? lead->id : operands.object) << c.name;
}

constexpr const char* kNone = "";

// Name index -1 is accepted when no slot is asked for, and the effect goes out without a name;
// with a slot list it stops as missing. The slot is checked for actions 0, 3, 6 and 15 here, while
// action 4 ignores a slot that does not exist. A slot number is an index into the chosen list, and
// that slot's bone then picks the joint name: container slot 0 of the plain type has bone 1 and so
// gives joint_b.
INSTANTIATE_TEST_SUITE_P(
    Operands, EffectNames,
    ::testing::Values(
        NameCase{"no object", Who::missing, {}, false, "effect's object does not exist", "99", kNone, kNone},
        NameCase{"the frame's list", Who::plain, {.nameIndex = 1}, false, kNone, kNone, "fx_frame_1", kNone},
        NameCase{"bit 0: the global list",
                 Who::plain,
                 {.nameIndex = 1, .flags = 0x01},
                 false,
                 kNone,
                 kNone,
                 "fx_global_1",
                 kNone},
        NameCase{"bit 1: the semi-global list", Who::plain, {.flags = 0x02}, false, kNone, kNone, "fx_semi_0", kNone},
        NameCase{"bit 1 without a semi-global group",
                 Who::plain,
                 {.flags = 0x02},
                 true,
                 "effect name is missing",
                 "0",
                 kNone,
                 kNone},
        NameCase{"bit 3: the index from temp 0",
                 Who::plain,
                 {.nameIndex = 0, .flags = 0x08},
                 false,
                 kNone,
                 kNone,
                 "fx_frame_1",
                 kNone},
        NameCase{
            "a negative index", Who::plain, {.nameIndex = -2}, false, "effect name is missing", "-2", kNone, kNone},
        NameCase{"an empty entry", Who::plain, {.nameIndex = 2}, false, "effect name is missing", "2", kNone, kNone},
        NameCase{"past the list", Who::plain, {.nameIndex = 7}, false, "effect name is missing", "7", kNone, kNone},
        NameCase{"-1 names none", Who::plain, {.action = 4, .nameIndex = -1}, false, kNone, kNone, kNone, kNone},
        NameCase{"-1 at no slot list", Who::plain, {.nameIndex = -1, .slotList = 3}, false, kNone, kNone, kNone, kNone},
        NameCase{"-1 at a slot",
                 Who::plain,
                 {.nameIndex = -1, .slotList = 0},
                 false,
                 "effect name is missing",
                 "-1",
                 kNone,
                 kNone},
        NameCase{"actions 10 to 13 look for no name",
                 Who::plain,
                 {.action = 11, .nameIndex = 7},
                 false,
                 kNone,
                 kNone,
                 kNone,
                 kNone},
        NameCase{"a container slot", Who::plain, {.slotList = 0}, false, kNone, kNone, "fx_frame_0", "joint_b"},
        NameCase{
            "a routing slot without a name", Who::plain, {.slotList = 1}, false, kNone, kNone, "fx_frame_0", kNone},
        NameCase{
            "a target slot", Who::plain, {.action = 15, .slotList = 2}, false, kNone, kNone, "fx_frame_0", "joint_a"},
        NameCase{
            "a stop at a slot", Who::plain, {.action = 3, .slotList = 0}, false, kNone, kNone, "fx_frame_0", "joint_b"},
        NameCase{"a slot past the list",
                 Who::plain,
                 {.slot = 3, .slotList = 0},
                 false,
                 "effect's slot does not exist",
                 "3",
                 kNone,
                 kNone},
        NameCase{"action 6 at a missing slot",
                 Who::plain,
                 {.action = 6, .slot = 1, .slotList = 2},
                 false,
                 "effect's slot does not exist",
                 "1",
                 kNone,
                 kNone},
        NameCase{"action 4 needs no slot",
                 Who::plain,
                 {.action = 4, .slot = 3, .slotList = 0},
                 false,
                 kNone,
                 kNone,
                 "fx_frame_0",
                 kNone},
        NameCase{"an object without a type",
                 Who::untyped,
                 {.slotList = 0},
                 false,
                 "effect's slot does not exist",
                 "0",
                 kNone,
                 kNone},
        NameCase{"a Zora's own joint names",
                 Who::me,
                 {.slot = 1, .slotList = 0},
                 false,
                 kNone,
                 kNone,
                 "fx_frame_0",
                 "own_joint"},
        NameCase{"a multi-tile part names its lead", Who::part, {}, false, kNone, kNone, "fx_frame_0", kNone}));

TEST_F(Effects, aZoraTypeWithoutJointZeroReadsTheSharedJointNames) {
    // Takes entry 0 away altogether, unlike the fixture's entry without text. Container slot 1 has
    // bone 1, so the name becomes entry 1 of the shared person joints.
    lot.code.texts[{kPersonGroup, 144}] = {};
    const StepAnswer answer = run({.object = me->id, .slot = 1, .slotList = 0});
    ASSERT_FALSE(answer.stopped) << answer.message;
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].slotName, "shared_1");
}

// What a picture case expects: a stop, or the command's picture fields.
struct Picture {
    const char* message = ""; // empty: no stop
    const char* detail = "";
    // The defaults from here on describe a command without a picture, so an empty Picture expects
    // that the effect is handed over all the same.
    std::string name{};
    std::uint32_t guid = 0;
    std::int16_t neighbor = 0;
    std::uint32_t value = 0;
    bool option = false;
    // Filled just by the rule that reads the neighbor from temp 6; the other rules report a
    // neighbor in the field above.
    std::optional<std::int16_t> neighborForPicture{};
    std::optional<std::int16_t> want{}; // its id
    // A text rule passes the picture operand on as a number, even when no text is found.
    std::int16_t textValue = 0;
};

struct PictureCase {
    const char* name;
    EffectOperands operands;
    // Decides the picture operand in the same way as an object operand; given keeps the number in
    // operands.
    Who pictured;
    std::array<std::int16_t, 3> temps; // 4, 5 and 6
    Picture expected;
};

class EffectPictures : public Effects, public ::testing::WithParamInterface<PictureCase> {
protected:
    EffectPictures() {
        // The three lists have their texts at different entries, so entry 0 gives frame_text, 1
        // gives semi_text and 2 gives global_text. An entry that has no text, or is past the end
        // in one list, is looked for in the others, and entry 3 is found in none.
        lot.code.texts[{kCode, 149}] = {"frame_text", ""};
        lot.code.texts[{kSemiGlobal, 149}] = {"", "semi_text"};
        lot.code.texts[{kGlobal, 149}] = {"", "", "global_text"};
        // Temp 4 chooses wants at 0 and fears at 1, and temp 5 is the slot. Temps 0 and 1 thus
        // reach id 42, and temps 1 and 0 reach id 43. Want slot 2 exists but stays empty, which is
        // no reason to stop.
        lot.world.neighborWants(kNeighbor)[1].id = 42;
        lot.world.neighborFears(kNeighbor)[0].id = 43;
    }
};

TEST_P(EffectPictures, FollowTheFirstRuleTheFlagsAskFor) {
    const PictureCase& c = GetParam();
    const Picture& expected = c.expected;
    EffectOperands operands = c.operands;
    operands.picture = idOf(c.pictured, operands.picture);
    // Temps 4 to 6 mean different things to different rules: 4 and 5 are a guid or a want's place,
    // and 6 is a value or a neighbor.
    lot.thread.temps[4] = c.temps[0];
    lot.thread.temps[5] = c.temps[1];
    lot.thread.temps[6] = c.temps[2];
    const StepAnswer answer = run(operands);
    if (*expected.message) {
        ASSERT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
        EXPECT_EQ(answer.message, expected.message) << c.name;
        EXPECT_EQ(answer.detail, expected.detail) << c.name;
        EXPECT_TRUE(effects.empty()) << c.name;
        return;
    }
    ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message << " " << answer.detail;
    ASSERT_EQ(effects.size(), 1u) << c.name;
    const EffectCommand& command = effects[0];
    EXPECT_EQ(command.pictureName, expected.name) << c.name;
    EXPECT_EQ(command.pictureGuid, expected.guid) << c.name;
    EXPECT_EQ(command.pictureNeighbor, expected.neighbor) << c.name;
    EXPECT_EQ(command.pictureValue, expected.value) << c.name;
    EXPECT_EQ(command.pictureOption, expected.option) << c.name;
    EXPECT_EQ(command.neighborForPicture, expected.neighborForPicture) << c.name;
    // Presence is compared first, because the command holds a whole want and the case holds just
    // its id.
    EXPECT_EQ(command.want.has_value(), expected.want.has_value()) << c.name;
    if (command.want && expected.want) {
        EXPECT_EQ(command.want->id, *expected.want) << c.name;
    }
    EXPECT_EQ(command.textValue, expected.textValue) << c.name;
}

// This and the next two belong in the flags byte. The picture flags reuse the same bits, so 0x04
// asks for a type here but for a guid from the temps there; the two sets must not be mixed.
constexpr std::uint8_t kType = 0x04;
constexpr std::uint8_t kText = 0x20;
constexpr std::uint8_t kNeighborFlag = 0x10;
// From here to kWant the values belong in the picture flags. This one pictures me's type and
// leaves the picture operand unused.
constexpr std::uint8_t kMyType = 0x01;
// Does not change which picture is chosen; it is passed on as pictureOption.
constexpr std::uint8_t kOption = 0x02;
// Temp 4 is the low half of the guid and temp 5 the high half: 0x0300 and 0xABCD give 0xABCD0300.
// A guid with no type gives no picture and no stop.
constexpr std::uint8_t kTypeInTemps = 0x04;
// Replaces the type's own value with temp 6 read as an unsigned 16-bit number, so -2 arrives as
// 0xFFFE and is not sign-extended to 32 bits.
constexpr std::uint8_t kValueInTemp = 0x08;
// Hands temp 6 over as it is; 777 is accepted although the neighborhood has no such neighbor.
constexpr std::uint8_t kNeighborInTemp = 0x10;
// The picture operand must be a Zora, and a neighbor must stand for it, or the step stops.
constexpr std::uint8_t kWant = 0x20;
constexpr std::array<std::int16_t, 3> kNoTemps{};
constexpr const char* kZoraBalloon = "BalloonEffectThumbnail_0x00000101";
constexpr const char* kPlainBalloon = "BalloonEffectThumbnail_0xabcd0300";
// 0x0101 + 0x10 = 0x0111 in the low word and 2 in the high word.
constexpr std::uint32_t kZoraValue = 0x20111; // words 72 and 73 of the Zora's type

// The first rule that is asked for wins, in the order neighbor in temp 6, type, text, neighbor,
// want. A chosen rule that finds nothing does not pass on to the next: me's id is no neighbor's
// number, so the neighbor rule gives no picture even with a want asked for. Missing things differ
// too: an unknown type or neighbor leaves the picture out, but a pictured object that does not
// exist stops the step. A picture by neighbor carries no value, unlike one by type.
INSTANTIATE_TEST_SUITE_P(
    Rules, EffectPictures,
    ::testing::Values(
        PictureCase{"the neighbor in temp 6 comes first",
                    {.flags = kType, .pictureFlags = kNeighborInTemp | kMyType},
                    Who::given,
                    {0, 0, 777},
                    {.neighborForPicture = 777}},
        PictureCase{
            "my type",
            {.flags = kType, .pictureFlags = kMyType | kOption},
            Who::given,
            kNoTemps,
            {.name = kZoraBalloon, .guid = kZoraGuid, .neighbor = kNeighbor, .value = kZoraValue, .option = true}},
        PictureCase{"a type from temps 4 and 5",
                    {.flags = kType, .pictureFlags = kTypeInTemps},
                    Who::given,
                    {0x0300, static_cast<std::int16_t>(0xABCD), 0},
                    {.name = kPlainBalloon, .guid = kPlainGuid, .value = 0x20310}},
        PictureCase{"a type of kind 17 names its neighbor",
                    {.flags = kType, .pictureFlags = kTypeInTemps},
                    Who::given,
                    {0x0317, 0, 0},
                    {.name = "BalloonEffectThumbnail_0x00000317",
                     .guid = kNamedGuid,
                     .neighbor = kNamedNeighbor,
                     .value = 0x20327}},
        PictureCase{
            "a type the code lacks", {.flags = kType, .pictureFlags = kTypeInTemps}, Who::given, {0x0555, 0, 0}, {}},
        PictureCase{"the pictured object's type, the value from temp 6",
                    {.flags = kType, .pictureFlags = kValueInTemp},
                    Who::plain,
                    {0, 0, -2},
                    {.name = kPlainBalloon, .guid = kPlainGuid, .value = 0xFFFE}},
        PictureCase{"a part pictures its lead's type",
                    {.flags = kType},
                    Who::part,
                    kNoTemps,
                    {.name = "BalloonEffectThumbnail_0x00000400", .guid = kLeadGuid, .value = 0x20410}},
        PictureCase{"no pictured object",
                    {.flags = kType},
                    Who::missing,
                    kNoTemps,
                    {.message = "effect picture's object does not exist", .detail = "99"}},
        PictureCase{"a text of the frame's group",
                    {.flags = kText, .picture = 42, .pictureText = 0},
                    Who::given,
                    kNoTemps,
                    {.name = "frame_text", .textValue = 42}},
        PictureCase{"a text of the semi-global group",
                    {.flags = kText, .picture = 42, .pictureText = 1},
                    Who::given,
                    kNoTemps,
                    {.name = "semi_text", .textValue = 42}},
        PictureCase{"a text of the global group",
                    {.flags = kText, .picture = 42, .pictureText = 2},
                    Who::given,
                    kNoTemps,
                    {.name = "global_text", .textValue = 42}},
        PictureCase{
            "no text", {.flags = kText, .picture = 42, .pictureText = 3}, Who::given, kNoTemps, {.textValue = 42}},
        PictureCase{"a neighbor",
                    {.flags = kNeighborFlag, .picture = kNeighbor},
                    Who::given,
                    kNoTemps,
                    {.name = kZoraBalloon, .guid = kZoraGuid, .neighbor = kNeighbor}},
        PictureCase{
            "a neighbor the neighborhood lacks", {.flags = kNeighborFlag, .picture = 9}, Who::given, kNoTemps, {}},
        PictureCase{"a want", {.pictureFlags = kWant}, Who::me, {0, 1, 0}, {.want = 42}},
        PictureCase{"a fear", {.pictureFlags = kWant}, Who::me, {1, 0, 0}, {.want = 43}},
        PictureCase{"an empty want slot", {.pictureFlags = kWant}, Who::me, {0, 2, 0}, {}},
        PictureCase{"a want past the slots",
                    {.pictureFlags = kWant},
                    Who::me,
                    {0, 50, 0},
                    {.message = "effect picture's want does not exist", .detail = "50"}},
        PictureCase{"a negative want slot",
                    {.pictureFlags = kWant},
                    Who::me,
                    {1, -1, 0},
                    {.message = "effect picture's want does not exist", .detail = "-1"}},
        PictureCase{"a Zora no neighbor stands for",
                    {.pictureFlags = kWant},
                    Who::stranger,
                    {0, 1, 0},
                    {.message = "effect picture's want does not exist", .detail = "1"}},
        PictureCase{"the want of no Zora",
                    {.pictureFlags = kWant},
                    Who::missing,
                    {0, 1, 0},
                    {.message = "effect picture's object is not a Zora", .detail = "99"}},
        PictureCase{"the want of a plain object",
                    {.pictureFlags = kWant},
                    Who::plain,
                    {0, 1, 0},
                    {.message = "effect picture's object is not a Zora", .detail = "2"}},
        PictureCase{"a type comes before a text",
                    {.flags = kType | kText, .pictureFlags = kMyType},
                    Who::given,
                    kNoTemps,
                    {.name = kZoraBalloon, .guid = kZoraGuid, .neighbor = kNeighbor, .value = kZoraValue}},
        PictureCase{"a text comes before a neighbor",
                    {.flags = kText | kNeighborFlag, .picture = kNeighbor},
                    Who::given,
                    kNoTemps,
                    {.name = "frame_text", .textValue = kNeighbor}},
        PictureCase{
            "a neighbor comes before a want", {.flags = kNeighborFlag, .pictureFlags = kWant}, Who::me, {0, 1, 0}, {}},
        PictureCase{"action 1 has a picture",
                    {.action = 1, .flags = kType, .pictureFlags = kMyType},
                    Who::given,
                    kNoTemps,
                    {.name = kZoraBalloon, .guid = kZoraGuid, .neighbor = kNeighbor, .value = kZoraValue}},
        PictureCase{
            "action 2 has none", {.action = 2, .flags = kType, .pictureFlags = kMyType}, Who::missing, kNoTemps, {}}));

struct Handed {
    std::uint8_t kind;
    std::uint8_t state;
    bool flag;
    bool otherFlag;
    // Says just whether the pair is there; its contents are the same for all cases and are checked
    // in the test body.
    bool pair;
    bool fromAction8;
    std::int16_t value;
};

struct ActionCase {
    std::uint8_t action;
    std::uint8_t flags;
    // In the order of handing over. An empty list means that the action hands over nothing and
    // still answers true.
    std::vector<Handed> handed;
};

class EffectActions : public Effects, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EffectActions, HandTheirCommandsInOrder) {
    const ActionCase& c = GetParam();
    // Three different numbers show where each field comes from: temp 1 is the value, and temps 2
    // and 3 are the pair.
    lot.thread.temps[1] = 9;
    lot.thread.temps[2] = 20;
    lot.thread.temps[3] = 30;
    const StepAnswer answer = run({.action = c.action, .flags = c.flags});
    const std::string action = "action " + std::to_string(c.action);
    ASSERT_FALSE(answer.stopped) << action << ": " << answer.message;
    EXPECT_TRUE(answer.branch) << action;
    // Has to end the test on a difference, since the loop indexes the expected list by the count
    // of real commands.
    ASSERT_EQ(effects.size(), c.handed.size()) << action;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const EffectCommand& got = effects[i];
        const Handed& want = c.handed[i];
        EXPECT_EQ(got.kind, want.kind) << action << ", command " << i;
        EXPECT_EQ(got.state, want.state) << action << ", command " << i;
        EXPECT_EQ(got.flag, want.flag) << action << ", command " << i;
        EXPECT_EQ(got.otherFlag, want.otherFlag) << action << ", command " << i;
        EXPECT_EQ(got.fromAction8, want.fromAction8) << action << ", command " << i;
        EXPECT_EQ(got.value, want.value) << action << ", command " << i;
        // The pair is read just below, so a wrong presence ends the test here.
        ASSERT_EQ(got.pair.has_value(), want.pair) << action << ", command " << i;
        if (got.pair) {
            EXPECT_EQ(*got.pair, (std::array<std::int16_t, 2>{20, 30})) << action;
        }
        EXPECT_EQ(got.name, "fx_frame_0") << action;
        EXPECT_EQ(got.object, plainObject->id) << action;
    }
}

// Sets the top two flag bits together. The second case of action 0 leaves both clear and then
// expects value 0 and no pair.
constexpr std::uint8_t kValueAndPair = 0xC0;

// With the same flags throughout, the differences come from the action alone. The pair goes out
// with actions 0, 1 and 15, while the stops, 2 and 3, carry neither value nor pair. Action 4 hands
// over two commands, state 2 and then state 5, and that order is part of what is checked. Action 8
// has the same kind and state as the first of them and differs by flag and fromAction8. The
// numbers 16 and 255 hand over nothing and do not stop.
INSTANTIATE_TEST_SUITE_P(
    Table, EffectActions,
    ::testing::Values(
        ActionCase{0, kValueAndPair, {{0, 0, false, false, true, false, 9}}},
        ActionCase{0, 0, {{0, 0, false, false, false, false, 0}}},
        ActionCase{1, kValueAndPair, {{0, 0, true, false, true, false, 9}}},
        ActionCase{15, kValueAndPair, {{0, 0, false, true, true, false, 9}}},
        ActionCase{2, kValueAndPair, {{2, 0, false, false, false, false, 0}}},
        ActionCase{3, kValueAndPair, {{2, 0, true, false, false, false, 0}}},
        ActionCase{4, kValueAndPair, {{3, 2, false, false, false, false, 9}, {3, 5, false, false, false, false, 9}}},
        ActionCase{5, kValueAndPair, {{3, 7, true, false, false, false, 9}}},
        ActionCase{6, kValueAndPair, {{1, 0, false, false, false, false, 9}}}, ActionCase{7, kValueAndPair, {}},
        ActionCase{8, kValueAndPair, {{3, 2, true, false, false, true, 9}}},
        ActionCase{9, kValueAndPair, {{3, 0, true, false, false, false, 9}}}, ActionCase{10, kValueAndPair, {}},
        ActionCase{13, kValueAndPair, {}}, ActionCase{14, kValueAndPair, {{3, 0, false, false, false, false, 9}}},
        ActionCase{16, kValueAndPair, {}}, ActionCase{255, kValueAndPair, {}}));

TEST_F(Effects, settingAnEffectsStateWarnsOnce) {
    testing::internal::CaptureStderr();
    // Repeating 10 and mixing in 12 and 13 shows that these actions share one warning, not one for
    // each action.
    for (std::uint8_t action : {10, 12, 10, 13})
        EXPECT_TRUE(run({.action = action}).branch);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "Effect Stop/Start: setting an effect's state isn't done yet";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    // The search starts one character after the first hit, so it can find just a second warning.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    EXPECT_TRUE(effects.empty());
}

// Object and name are still checked when nobody listens, so a faulty instruction stops in the same
// way with or without a callback. The picture is skipped: its missing object 99 would stop the
// step if the callback were set.
TEST_F(Effects, withoutACallbackNothingIsHandedButTheOperandsStillStop) {
    lot.world.effect = nullptr;
    StepAnswer answer = run({.flags = kType, .pictureFlags = 0, .picture = kMissing});
    ASSERT_FALSE(answer.stopped) << "the picture is not looked at: " << answer.message;
    EXPECT_TRUE(answer.branch);
    answer = run({.nameIndex = 7});
    EXPECT_EQ(answer.message, "effect name is missing");
    answer = run({.object = kMissing});
    EXPECT_EQ(answer.message, "effect's object does not exist");
    EXPECT_TRUE(effects.empty());
}

} // namespace
} // namespace wrn::test
