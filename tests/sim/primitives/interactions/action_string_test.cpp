/*
 * Runs Action String steps, which either name an interaction or give it an icon, and checks where
 * the result goes. While a pie menu is being built, the fixture's pointers in lot.vm are set and
 * the step adds an offer or sets the offered icon. Otherwise it writes to the person's running
 * interaction, or to the at-once one in `continued` when a flags bit asks for it. textForm() and
 * iconForm() pack the operands; numbers or references that lead nowhere stop the step with an
 * error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/vm/offered_action.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint16_t kActionStringOpcode = 50;
constexpr std::uint16_t kActionStrings = 302;
constexpr std::uint32_t kOwnGroup = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemiGroup = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint8_t kLocalOwner = 25;

// Action String's operands: the where byte 2, the flags byte 3 and the string number in bytes 14-15.
bhav::Instruction textForm(std::uint16_t number, std::uint8_t where = 0, std::uint8_t flags = 0) {
    bhav::Instruction made = instructionOf(kActionStringOpcode, {});
    made.operands[2] = where;
    made.operands[3] = flags;
    made.operands[14] = static_cast<std::uint8_t>(number);
    made.operands[15] = static_cast<std::uint8_t>(number >> 8);
    return made;
}

// The icon form: a GUID in bytes 5-8 (byte 2 bit 5), else the object in local 0; the index in byte 10.
bhav::Instruction iconForm(std::uint32_t guid, std::uint8_t index, std::uint8_t where = 0, std::uint8_t flags = 0) {
    bhav::Instruction made = instructionOf(kActionStringOpcode, {});
    made.operands[2] = where;
    made.operands[3] = flags;
    // Low byte first: 0xABCD becomes 0xCD, 0xAB, 0, 0.
    for (int i = 0; i < 4; ++i)
        made.operands[5 + i] = static_cast<std::uint8_t>(guid >> (8 * i));
    // textForm() leaves bytes 9 to 11 at 0; an icon instruction has 1 here whatever its index.
    made.operands[9] = 1;
    made.operands[10] = index;
    made.operands[11] = kLocalOwner;
    return made;
}

class ActionString : public ::testing::Test {
protected:
    ActionString() : zora(lot.person()), other(lot.add(ObjectSpec{})) {
        sim::vm_detail::installInteractionPrimitives(lot.vm.hooks);
        lot.setMe(zora);
        lot.setStack(other.id);
    }

    void texts(std::uint32_t group, std::vector<std::string> entries) {
        lot.code.texts[{group, kActionStrings}] = std::move(entries);
    }
    // Pretends a pie menu is being built: offers go to `offers` and the icon to `offeredIcon`.
    void buildingMenu() {
        // The addresses stay in lot.vm for the rest of the test, so each later step counts as
        // building a menu.
        lot.vm.offeredActions = &offers;
        lot.vm.icon = &offeredIcon;
    }

    // Has to stand before the two references: members are initialized in declaration order, and
    // both refer to objects the lot creates.
    PrimitiveHarness lot;
    sim::SimObject& zora;
    sim::SimObject& other;
    std::vector<sim::OfferedAction> offers;
    sim::InteractionIcon offeredIcon;
};

struct GroupCase {
    const char* what;
    // No value means that the group has no table, as opposed to a table whose entry is empty or
    // missing.
    std::optional<std::vector<std::string>> own;
    std::optional<std::vector<std::string>> semi;
    std::optional<std::vector<std::string>> global;
    std::uint8_t where;
    std::string name;
};

// Number 3 reads entry 2. An empty entry counts as no text, so the search goes on from the own
// group to the semi-global and then the global one. Where bits 0x04 and 0x08 limit it to the
// global or the semi-global group, even though the own group has a text.
TEST_F(ActionString, TheNumberNamesTheEntryBeforeItInTheFirstGroupWithAText) {
    const GroupCase cases[] = {
        {"own group", {{"a", "b", "own"}}, {{"", "", "semi"}}, {{"", "", "global"}}, 0, "own"},
        {"own text empty", {{"a", "b", ""}}, {{"", "", "semi"}}, {{"", "", "global"}}, 0, "semi"},
        {"only the global group", {{"a"}}, std::nullopt, {{"", "", "global"}}, 0, "global"},
        {"global only", {{"", "", "own"}}, {{"", "", "semi"}}, {{"", "", "global"}}, 0x04, "global"},
        {"semi-global only", {{"", "", "own"}}, {{"", "", "semi"}}, {{"", "", "global"}}, 0x08, "semi"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        lot.code.texts.clear();
        if (c.own) texts(kOwnGroup, *c.own);
        if (c.semi) texts(kSemiGroup, *c.semi);
        if (c.global) texts(sim::kGlobalGroup, *c.global);
        StepAnswer answer = lot.step(textForm(3, c.where));
        EXPECT_FALSE(answer.stopped) << answer.message;
        EXPECT_TRUE(answer.branch);
        EXPECT_EQ(zora.actionText, c.name);
    }
}

TEST_F(ActionString, AMissingNumberOrTextStops) {
    texts(kOwnGroup, {"a", ""});
    texts(kSemiGroup, {"semi"});
    lot.thread.temps[0] = 2;
    struct Case {
        bhav::Instruction instruction;
        const char* detail;
    };
    // Number 2 meets an empty own entry and a semi-global table of one. 0x04 looks in the global
    // group, which has no table, so the own "a" doesn't help. Where bit 0x10 takes the number from
    // temp 0, and the detail reports that 2, not the operand's 7.
    const Case cases[] = {{textForm(0), "0"}, {textForm(2), "2"}, {textForm(1, 0x04), "1"}, {textForm(7, 0x10), "2"}};
    for (const Case& c : cases) {
        StepAnswer answer = lot.step(c.instruction);
        EXPECT_TRUE(answer.stopped);
        EXPECT_EQ(answer.outcome, Outcome::error);
        EXPECT_EQ(answer.message, "missing action string in table");
        EXPECT_EQ(answer.detail, c.detail);
    }
}

TEST_F(ActionString, TheExpandedTextNamesTheRunningOrTheAtOnceInteraction) {
    texts(kOwnGroup, {"Eat $Local:0"});
    lot.frame().locals[0] = 12;
    ASSERT_TRUE(lot.step(textForm(1)).branch);
    EXPECT_EQ(zora.actionText, "Eat 12");

    zora.continued.emplace();
    lot.frame().locals[0] = 13;
    // Here 0x10 is in the flags byte and selects the at-once interaction; in the where byte the
    // same bit selects temp 0.
    ASSERT_TRUE(lot.step(textForm(1, 0, 0x10)).branch);
    EXPECT_EQ(zora.continued->name, "Eat 13");
    EXPECT_EQ(zora.actionText, "Eat 12");

    // An object that is no person has no interaction to name.
    lot.setMe(other);
    ASSERT_TRUE(lot.step(textForm(1)).branch);
    EXPECT_EQ(other.actionText, "");
}

TEST_F(ActionString, WhileAMenuIsBuiltTheTextIsOffered) {
    texts(kOwnGroup, {"Play"});
    buildingMenu();
    offeredIcon = {4, 0x1234, 2};
    ttab::Interaction tested;
    tested.number = 6;
    lot.tested = tested;
    // Temp n holds 10 + n, so the expected arguments tell their source: 10 is temp 0, 14 temp 4
    // (flag 0x04) and 15 temp 5 (flag 0x08). Flags 0x01 and 0x02 give kinds 1 and 2, and 0x03
    // gives 1.
    lot.thread.temps = {10, 11, 12, 13, 14, 15, 16, 17};
    struct Case {
        std::uint8_t flags;
        std::array<std::int16_t, 4> args;
        std::uint32_t kind;
    };
    const std::int16_t stack = other.id;
    const Case cases[] = {{0x00, {stack, 10, 0, 0}, 0},  {0x01, {stack, 10, 0, 0}, 1},  {0x02, {stack, 10, 0, 0}, 2},
                          {0x03, {stack, 10, 0, 0}, 1},  {0x04, {stack, 10, 14, 0}, 0}, {0x08, {stack, 10, 0, 15}, 0},
                          {0x0E, {stack, 10, 14, 15}, 2}};
    for (const Case& c : cases) {
        offers.clear();
        ASSERT_TRUE(lot.step(textForm(1, 0, c.flags)).branch);
        ASSERT_EQ(offers.size(), 1u);
        const sim::OfferedAction& made = offers[0];
        EXPECT_EQ(made.name, "Play");
        EXPECT_EQ(made.args, c.args) << int{c.flags};
        EXPECT_EQ(made.value, c.kind) << int{c.flags};
        EXPECT_EQ(made.icon.object, 4);
        EXPECT_EQ(made.icon.guid, 0x1234u);
        ASSERT_TRUE(made.interaction);
        EXPECT_EQ(made.interaction->number, 6u);
    }
    EXPECT_EQ(zora.actionText, "");
}

TEST_F(ActionString, TheIconFormSetsTheOfferedIconWithAnIndexOfAtLeast1) {
    buildingMenu();
    lot.thread.temps = {0, 5, 0x5678, 0x0012, 0, 0, 0, 0};
    ASSERT_TRUE(lot.step(iconForm(0xABCD, 0, 0x20)).branch);
    EXPECT_EQ(offeredIcon.object, 0);
    EXPECT_EQ(offeredIcon.guid, 0xABCDu);
    EXPECT_EQ(offeredIcon.value, 1u);
    // With these bits the operands' GUID 0 and index 3 are passed over: temp 3 is the high word
    // and temp 2 the low one, 0x0012 and 0x5678 making 0x125678, and temp 1 gives index 5.
    ASSERT_TRUE(lot.step(iconForm(0, 3, 0x20 | 0x40 | 0x80)).branch);
    EXPECT_EQ(offeredIcon.guid, 0x125678u);
    EXPECT_EQ(offeredIcon.value, 5u);
    lot.frame().locals[0] = other.id;
    ASSERT_TRUE(lot.step(iconForm(0, 3)).branch);
    EXPECT_EQ(offeredIcon.object, other.id);
    EXPECT_EQ(offeredIcon.guid, 0u);
    EXPECT_EQ(offeredIcon.value, 3u);
}

TEST_F(ActionString, OutsideAMenuTheIconGoesToTheAtOnceOrRunningInteraction) {
    lot.frame().locals[0] = other.id;
    ASSERT_TRUE(lot.step(iconForm(0, 3)).branch);
    EXPECT_EQ(zora.actionIcon.object, 0); // nothing runs

    zora.running.emplace();
    ASSERT_TRUE(lot.step(iconForm(0, 0)).branch);
    EXPECT_EQ(zora.actionIcon.object, other.id);
    // Outside a menu an index of 0 is kept, not raised to 1.
    EXPECT_EQ(zora.actionIcon.value, 0u);

    zora.continued.emplace();
    ASSERT_TRUE(lot.step(iconForm(0x99, 2, 0x20, 0x20)).branch);
    EXPECT_EQ(zora.continued->iconKind, 0);
    EXPECT_EQ(zora.continued->iconData, sim::iconDataOf(0x99, 2));
    EXPECT_EQ(zora.actionIcon.object, other.id);
    // An at-once interaction is still there, but without flag 0x20 the icon goes to the running
    // one.
    ASSERT_TRUE(lot.step(iconForm(0x99, 2, 0x20)).branch);
    EXPECT_EQ(zora.actionIcon.guid, 0x99u);
}

TEST_F(ActionString, ABadIconStops) {
    lot.frame().locals[0] = 999;
    StepAnswer missing = lot.step(iconForm(0, 1));
    EXPECT_TRUE(missing.stopped);
    EXPECT_EQ(missing.message, "could not find object reference");
    EXPECT_EQ(missing.detail, "999");
    // Local 0 still holds 999, but where bit 0x20 turns to the GUID, and a GUID of 0 is refused.
    StepAnswer crappy = lot.step(iconForm(0, 1, 0x20));
    EXPECT_TRUE(crappy.stopped);
    EXPECT_EQ(crappy.outcome, Outcome::error);
    EXPECT_EQ(crappy.message, "you sent me a crappy GUID, please fix it");
    EXPECT_EQ(crappy.detail, "0");
}

} // namespace
} // namespace wrn::test
