/*
 * Checks how an animation instruction's operand bytes become fields and how an animation's name is
 * then chosen from text lists. Each name test writes texts into the harness lot under a group and
 * a list, may install the clip library's answers on the world, and then asks an execution for a
 * name. Whether a clip is known decides many results, so tests add and erase clips between calls
 * on the same lot. The social tests build on the same fixture and add a partner, whose age and
 * species count as much as those of the acting person.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/animation/vm_animation.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::vm_detail::kGlobalAnimationGroup;
// In the name tests the own group is searched first, then the semi-global one, then
// kGlobalAnimationGroup.
constexpr std::uint32_t kOwn = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemi = PrimitiveHarness::kSemiGlobalGroup;

// Fields of the operand block as one comparable row.
struct OperandRow {
    // All fields are plain int, so flags, bytes and signed values share one row type. The row has
    // no stream operator, so a failed comparison prints raw bytes, which is why the test adds the
    // case index to its message.
    int id, idFromParam, mirrored, mirrorFromTemp, speedFromTemp, speed, eventTree, list, byte7, priority, byte13,
        valueOwner, valueIndex;
    // The defaulted comparison covers every member, so a field added to the row is compared
    // without further work here.
    bool operator==(const OperandRow&) const = default;
};

// The values must stand in the order in which OperandRow declares its members. As all of them are
// int, two swapped entries would still compile and would compare the wrong fields.
OperandRow rowOf(const sim::AnimateOperands& o) {
    return {o.animationId, o.idFromParam, o.mirrored, o.mirrorFromTemp, o.speedFromTemp, o.speed,     o.eventTree,
            o.list,        o.byte7,       o.priority, o.byte13,         o.valueOwner,    o.valueIndex};
}

TEST(AnimateOperands, DecodesEachFieldFromItsByteAndBit) {
    // The sixth value is the speed, whose default is 32; every other field defaults to zero.
    const OperandRow defaults{0, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        std::vector<std::uint8_t> bytes;
        OperandRow expected;
    };
    // Edits a copy of the defaults, so a case names only the fields that differ. The comparison of
    // the whole row then also shows that the byte under test leaks into no other field.
    auto with = [&](auto edit) {
        OperandRow row = defaults;
        edit(row);
        return row;
    };
    // The speed byte is filled with 32 because a zero there decodes to speed 0 and not to the
    // default. The tested value is written last, so for position 3 it replaces the speed argument.
    auto block = [](std::size_t at, std::uint8_t value, std::uint8_t speed = 32) {
        std::vector<std::uint8_t> bytes(16, 0);
        bytes[3] = speed;
        bytes[at] = value;
        return bytes;
    };
    // Thirteen bytes are too few, while the fourteen of the third case are decoded. Two-byte
    // fields have their low byte first: 0x34, 0x12 give the id 0x1234, 0x10 in byte 5 gives the
    // event tree 0x1000, and 1 in byte 11 gives the value index 0x100. The speed is signed, so
    // 0xE0 is 224 - 256 = -32, whereas the list byte 0x81 stays positive. A priority of 9 comes
    // out as 3.
    const std::vector<Case> cases{
        {std::vector<std::uint8_t>(13, 0xFF), defaults}, // too short: every field keeps its default
        {{}, defaults},
        {{0x34, 0x12, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, with([](OperandRow& r) { r.id = 0x1234; })},
        {block(2, 0x04), with([](OperandRow& r) { r.idFromParam = 1; })},
        {block(2, 0x01), with([](OperandRow& r) { r.mirrored = 1; })},
        {block(2, 0x02), with([](OperandRow& r) { r.speedFromTemp = 1; })},
        {block(2, 0xC8), defaults}, // bits 3, 6 and 7 are read by the primitive itself
        {block(8, 0x01), with([](OperandRow& r) { r.mirrorFromTemp = 1; })},
        {block(8, 0x0A), defaults},
        {block(3, 0xE0, 0xE0), with([](OperandRow& r) { r.speed = -32; })},
        {block(3, 0, 0), with([](OperandRow& r) { r.speed = 0; })},
        {block(4, 0x78), with([](OperandRow& r) { r.eventTree = 0x78; })},
        {block(5, 0x10), with([](OperandRow& r) { r.eventTree = 0x1000; })},
        {block(6, 0x81), with([](OperandRow& r) { r.list = 0x81; })},
        {block(7, 0x55), with([](OperandRow& r) { r.byte7 = 0x55; })},
        {block(9, 0x08), with([](OperandRow& r) { r.valueOwner = 8; })},
        {block(10, 0x02), with([](OperandRow& r) { r.valueIndex = 2; })},
        {block(11, 0x01), with([](OperandRow& r) { r.valueIndex = 0x100; })},
        {block(12, 2), with([](OperandRow& r) { r.priority = 2; })},
        {block(12, 9), with([](OperandRow& r) { r.priority = 3; })},
        {block(13, 0x42), with([](OperandRow& r) { r.byte13 = 0x42; })},
    };
    // Counts by index so that a failure can name its case.
    for (std::size_t at = 0; at < cases.size(); ++at)
        EXPECT_EQ(rowOf(sim::animateOperands(cases[at].bytes)), cases[at].expected) << "case " << at;
}

// Fixture with one person as the acting object. The lot must be declared before the reference to
// that person, since members are initialised in declaration order and the person comes from the
// lot.
class AnimationNamesTest : public ::testing::Test {
protected:
    AnimationNamesTest() : me(lot.person()) { lot.setMe(me); }

    // Grows the list just far enough to hold the id and never shrinks it. Writing id 7 into a new
    // list makes eight entries, of which 0 to 6 are empty strings, and an empty entry counts as
    // none in the group search.
    void text(std::uint32_t group, std::uint16_t list, std::uint16_t id, std::string value) {
        auto& entries = lot.code.texts[{group, list}];
        if (entries.size() <= id) entries.resize(id + 1);
        entries[id] = std::move(value);
    }
    // Being in the map is what makes a clip known; no test here looks at the length itself. The
    // installed answers read the map at the time of the call, so clips may be added or erased
    // after installing.
    void knows(const std::string& name) { clips.clips[name] = FakeClipLibrary::Clip{.lengthMs = 500.0f}; }
    // The age is person data 58. The tests take 8 for a child, 17 for a teen and 30 for an adult.
    void setAge(sim::SimObject& zora, std::int16_t age) { zora.ensurePersonData()[58] = age; }
    // The species is person data 186: 0 passes as human in the social tests, and 1 is a dog.
    void setSpecies(sim::SimObject& zora, std::int16_t species) { zora.ensurePersonData()[186] = species; }

    // Makes a new execution for each call, so texts and clips changed between two calls are seen
    // by the second. The category may be null when a test does not need it.
    std::optional<std::string> entry(std::uint16_t list, std::uint16_t id, bool acceptUnknown,
                                     std::uint8_t* category = nullptr) {
        auto execution = lot.execution();
        return execution.animationEntry(lot.frame(), list, id, acceptUnknown, category);
    }

    PrimitiveHarness lot;
    FakeClipLibrary clips;
    sim::SimObject& me;
};

// Texts are added from the last group searched to the first, so each new one has to win over those
// already there.
TEST_F(AnimationNamesTest, TheFirstGroupWithAnEntryDecides) {
    clips.installLength(lot.world);
    knows("own");
    knows("semi");
    knows("global");
    text(kGlobalAnimationGroup, 140, 1, "global");
    EXPECT_EQ(entry(140, 1, false), "global");
    text(kSemi, 140, 1, "semi");
    EXPECT_EQ(entry(140, 1, false), "semi");
    text(kOwn, 140, 1, ""); // empty passes on
    EXPECT_EQ(entry(140, 1, false), "semi");
    text(kOwn, 140, 1, "own");
    EXPECT_EQ(entry(140, 1, false), "own");
    // An own entry the lot does not know gives none although the groups after it have known ones.
    text(kOwn, 140, 1, "unheard");
    EXPECT_EQ(entry(140, 1, false), std::nullopt);
    // With acceptUnknown set, the name is returned without the clip being known.
    EXPECT_EQ(entry(140, 1, true), "unheard");
    // acceptUnknown does not help here, as no group has an entry with id 2.
    EXPECT_EQ(entry(140, 2, true), std::nullopt);
}

// With no length answer installed the world cannot tell known clips from unknown ones, so the name
// passes even though acceptUnknown is false.
TEST_F(AnimationNamesTest, WithoutTheLengthAnswerEveryEntryIsAccepted) {
    text(kOwn, 140, 0, "anything");
    EXPECT_EQ(entry(140, 0, false), "anything");
}

// The word in brackets and the space before it are cut off, and the word selects the category:
// "gesture" gives 5.
TEST_F(AnimationNamesTest, TheNameLosesItsCategoryWord) {
    text(kOwn, 140, 3, "a-wave (gesture)");
    std::uint8_t category = 0;
    EXPECT_EQ(entry(140, 3, false, &category), "a-wave");
    EXPECT_EQ(category, 5);
    text(kOwn, 140, 4, "a-sit");
    EXPECT_EQ(entry(140, 4, false, &category), "a-sit");
    // The variable still held 5 from the call before, so the 1 shows that a name without a
    // category word writes its category too.
    EXPECT_EQ(category, 1);
}

// Only category 1 is refined. Without the target type answer it stays 1; with it, a clip whose
// targetType2 is true gives 3 and one where it is false gives 2. Category 6 passes through
// although the clip is the same.
TEST_F(AnimationNamesTest, CategoryOneIsResolvedByTheTargetTypeAnswer) {
    auto category = [&](const std::string& name, std::uint8_t found) {
        auto execution = lot.execution();
        return int(execution.entryCategory(name, found));
    };
    EXPECT_EQ(category("a-carry", 1), 1);
    clips.installTargetType(lot.world);
    clips.clips["a-carry"].targetType2 = true;
    clips.clips["a-sit"].targetType2 = false;
    EXPECT_EQ(category("a-carry", 1), 3);
    EXPECT_EQ(category("a-sit", 1), 2);
    EXPECT_EQ(category("a-carry", 6), 6);
}

// A default object is not a person, so the lookup stops with an error before any name is found.
// The attempt helper turns that stop into an answer whose fields can be compared.
TEST_F(AnimationNamesTest, SpecialAnimationsNeedAPerson) {
    sim::SimObject& chair = lot.add(ObjectSpec{});
    StepAnswer answer =
        lot.attempt([&](auto& execution, StepAnswer&) { execution.specialAnimationName(chair, 0, nullptr); });
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "not a person");
    EXPECT_EQ(answer.detail, "animation list 0x80");
}

// Two lists matter here: the one for the person's age, 130 for a child, and the adult list 129.
// Each erased clip moves the answer one step along the fallback.
TEST_F(AnimationNamesTest, SpecialAnimationsFallBackOnTheAdultList) {
    clips.installLength(lot.world);
    setAge(me, 8); // a child: list 130
    auto special = [&](std::uint16_t id, std::uint8_t* category = nullptr) {
        auto execution = lot.execution();
        return execution.specialAnimationName(me, id, category);
    };
    text(kGlobalAnimationGroup, 130, 0, "c-idle (idle)");
    text(kGlobalAnimationGroup, 129, 0, "a-idle (reaction)");
    knows("c-idle");
    knows("a-idle");
    std::uint8_t category = 0;
    EXPECT_EQ(special(0, &category), "c-idle");
    EXPECT_EQ(category, 4);
    clips.clips.erase("c-idle"); // the child's clip is unknown: the adult's wins
    EXPECT_EQ(special(0, &category), "a-idle");
    EXPECT_EQ(category, 6);
    clips.clips.erase("a-idle"); // neither known: the age list's entry stays the answer
    EXPECT_EQ(special(0), "c-idle");
    text(kGlobalAnimationGroup, 129, 1, "a-only");
    knows("a-only");
    EXPECT_EQ(special(1), "a-only"); // missing in the age list
    // Id 2 is in neither list, so there is no entry to fall back on and no name.
    EXPECT_EQ(special(2), std::nullopt);
    // Only the global group is read.
    text(kOwn, 130, 3, "own");
    EXPECT_EQ(special(3), std::nullopt);
    // An adult reads list 129 alone.
    setAge(me, 30);
    // The clip "a-idle" was erased above, so this also shows that an adult's entry is returned
    // when its clip is unknown.
    EXPECT_EQ(special(0), "a-idle");
}

// Adds a child as the interaction target of the adult. The base fixture is built first, so the lot
// and the acting person exist when the partner is created. The text goes into the semi-global
// group, which leaves the own group free to override it.
class SocialAnimationTest : public AnimationNamesTest {
protected:
    SocialAnimationTest() : partner(lot.person()) {
        me.interactionTarget = partner.id;
        setAge(me, 30);
        setAge(partner, 8);
        text(kSemi, 131, 2, "hug (animation)");
    }
    StepAnswer social(std::uint16_t id, std::string& name) {
        return lot.attempt([&](auto& execution, StepAnswer&) {
            name = execution.socialAnimation(lot.frame(), me, id).value_or("<none>");
        });
    }
    sim::SimObject& partner;
};

// The acting person's letter comes first: age 30 gives "a", the partner's age 8 gives "c", and
// with the category word removed the name is "a2c-hug". No length answer is installed, so the
// composed name is taken without a check.
TEST_F(SocialAnimationTest, PrefixesTheTwoAges) {
    std::string name;
    EXPECT_FALSE(social(2, name).stopped);
    EXPECT_EQ(name, "a2c-hug");
    // The own group's entry now comes before the semi-global "hug".
    text(kOwn, 131, 2, "kiss");
    EXPECT_FALSE(social(2, name).stopped);
    EXPECT_EQ(name, "a2c-kiss");
    // An id without an entry gives no name, but it is not an error.
    EXPECT_FALSE(social(5, name).stopped);
    EXPECT_EQ(name, "<none>");
}

// The names are tried in the order t2t, a2t, t2a, a2a, so the acting person is grown first, then
// the partner alone, then both. Each case but the last also knows the next candidate, which proves
// that the earlier one wins.
TEST_F(SocialAnimationTest, RetriesWithGrownAges) {
    clips.installLength(lot.world);
    setAge(me, 17); // a teen
    setAge(partner, 17);
    struct Case {
        std::vector<std::string> known;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{"t2t-hug", "a2t-hug"}, "t2t-hug"},
        {{"a2t-hug", "t2a-hug"}, "a2t-hug"},
        {{"t2a-hug", "a2a-hug"}, "t2a-hug"},
        {{"a2a-hug"}, "a2a-hug"},
    };
    for (const Case& c : cases) {
        // Clips left from the previous case would let an earlier candidate match.
        clips.clips.clear();
        for (const std::string& known : c.known)
            knows(known);
        std::string name;
        EXPECT_FALSE(social(2, name).stopped);
        EXPECT_EQ(name, c.expected);
    }
    // With no candidate known the search stops, and the detail gives the first name tried, with
    // neither age grown.
    clips.clips.clear();
    std::string name;
    StepAnswer answer = social(2, name);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "Invalid animation type specified in animation string");
    EXPECT_EQ(answer.detail, "t2t-hug");
}

// A missing target and a target that is no person give the same error. A pet on either side gives
// the outcome unsupported instead.
TEST_F(SocialAnimationTest, NeedsAHumanPartner) {
    const std::string nonPerson =
        "Trying to perform an animation from the Social Interaction list against a non person.";
    std::string name;
    me.interactionTarget = 0;
    StepAnswer answer = social(2, name);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, nonPerson);
    me.interactionTarget = lot.add(ObjectSpec{}).id;
    answer = social(2, name);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, nonPerson);

    me.interactionTarget = partner.id;
    for (sim::SimObject* pet : {&me, &partner}) {
        setSpecies(*pet, 1);
        answer = social(2, name);
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, Outcome::unsupported);
        EXPECT_EQ(answer.message, "social animations with pets not implemented");
        // Back to human, so that in the second round the partner alone is the pet.
        setSpecies(*pet, 0);
    }
}

// The order table runs from the weakest place to the strongest, so every text added must replace
// the answer before it. Read backwards, a puppy's search is 407 and 405 in the group, 407 and 405
// in the semi-global group, then 134 in the group and in the semi-global group.
TEST_F(AnimationNamesTest, ObjectTextTriesItsListsInOrder) {
    constexpr std::uint32_t kObjectGroup = 0x7F000010;
    constexpr std::uint32_t kObjectSemi = 0x7F000011;
    lot.code.semiGlobalGroups[kObjectGroup] = kObjectSemi;
    auto textOf = [&](std::uint32_t group, const sim::SimObject* zora) {
        auto execution = lot.execution();
        return execution.objectAnimationText(group, zora, 7);
    };
    // A puppy (species 1, age 8): its own list, the grown list 405, in the group and then the semi-global group.
    setSpecies(me, 1);
    setAge(me, 8);
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> order{{kObjectSemi, 134},  {kObjectGroup, 134},
                                                                     {kObjectSemi, 405},  {kObjectSemi, 407},
                                                                     {kObjectGroup, 405}, {kObjectGroup, 407}};
    // Text that is found nowhere comes back as an empty string.
    EXPECT_EQ(textOf(kObjectGroup, &me), "");
    for (auto [group, list] : order) {
        text(group, list, 7, std::to_string(group) + "/" + std::to_string(list));
        EXPECT_EQ(textOf(kObjectGroup, &me), std::to_string(group) + "/" + std::to_string(list));
    }
    // A grown dog reads only its own list before 134.
    setAge(me, 30);
    // With the group's 405 gone, the answer must come from the semi-global 405; the group's 407 is
    // still there and must be passed over.
    lot.code.texts.erase({kObjectGroup, 405});
    EXPECT_EQ(textOf(kObjectGroup, &me), std::to_string(kObjectSemi) + "/405");
    // Without a Zora only list 134; group 0 is skipped.
    EXPECT_EQ(textOf(kObjectGroup, nullptr), std::to_string(kObjectGroup) + "/134");
    text(0, 134, 7, "zero");
    // Group 0 is made its own semi-global group, so the text would be found if either step read
    // group 0.
    lot.code.semiGlobalGroups[0] = 0;
    EXPECT_EQ(textOf(0, nullptr), "");
}

// Replaces the "a2o" prefix by "c2o" for ages 3 to 15, both ends included, and only if the child's
// clip is known. Without the length answer nothing counts as known here, so the name stays as it
// is.
TEST_F(AnimationNamesTest, ChildClipsOnlyForChildrenAndKnownClips) {
    auto child = [&](std::int16_t age, const std::string& name) {
        setAge(me, age);
        auto execution = lot.execution();
        return execution.childClip(me, name);
    };
    EXPECT_EQ(child(8, "a2o-sit"), "a2o-sit"); // without the length answer
    clips.installLength(lot.world);
    EXPECT_EQ(child(8, "a2o-sit"), "a2o-sit");
    knows("c2o-sit");
    EXPECT_EQ(child(8, "a2o-sit"), "c2o-sit");
    EXPECT_EQ(child(3, "a2o-sit"), "c2o-sit");
    EXPECT_EQ(child(15, "a2o-sit"), "c2o-sit");
    // Ages 2 and 16 lie just outside the range, so the known child clip is not used.
    EXPECT_EQ(child(2, "a2o-sit"), "a2o-sit");
    EXPECT_EQ(child(16, "a2o-sit"), "a2o-sit");
    EXPECT_EQ(child(8, "a2a-sit"), "a2a-sit");
}

} // namespace
} // namespace wrn::test
