/*
 * Steps Change Outfit on a person and checks which source, category and keys it settles on. The
 * source comes from the stack object, the operand or the temps and goes to the world's buildOutfit
 * callback, which buildWith sets to record requests and give a fixed answer. The answered keys, or
 * without an answer the known keys or the type's age data, decide whether the category can be
 * worn. A change shows in outfitPending, outfitChange and person data 8, while person data 119 and
 * 120 hold the remembered source. The callback has to be set before the step that is to use it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/code/propset.h"
#include "sim/core/object_type.h"
#include "sim/vm/opcodes.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::World;

constexpr std::uint32_t kTypeGroup = 0x7F0000A0;
constexpr std::uint32_t kSourceGuid = 0x0BAD0F0E; // the stack object's
constexpr std::uint32_t kOperandGuid = 0x12345678;
// The low half, 0xFFEE, is negative as a 16-bit temp, so joining the halves with sign extension
// would spoil the high half, 0x00C0.
constexpr std::uint32_t kTempsGuid = 0x00C0FFEE;

// Bits 0, 1 and 6 each name a source and are tried in that order; the first one set decides.
constexpr std::uint8_t kFromStack = 0x01;
constexpr std::uint8_t kFromOperand = 0x02;
constexpr std::uint8_t kCategoryOperand = 0x04;
constexpr std::uint8_t kRemember = 0x08;
constexpr std::uint8_t kRebuild = 0x10;
constexpr std::uint8_t kForgetFirst = 0x20;
constexpr std::uint8_t kFromTemps = 0x40;

// Category 2 has the catalogs' flag 8, category 13 flag 4096.
constexpr std::uint32_t kCategory2 = 8u << 16;
// A key is the category's flag in the upper 16 bits plus the part in the lower ones: 4 for a top,
// 8 for a whole body, 16 for a bottom. The whole body of category 2 is therefore 0x00080008.
constexpr std::uint32_t kCategory13 = 4096u << 16;

// Change Outfit of the literal target into the category of byte 8 (or of temp 2 with bit 2), bytes 4-7 the
// operand's source GUID.
bhav::Instruction changeOutfitOf(std::uint8_t flags, std::uint8_t category, int target) {
    // Bytes 1 to 3 point at temp 2 in each instruction, but they count only with kCategoryOperand;
    // otherwise byte 8 is the category. The target and the GUID go low byte first.
    return instructionOf(sim::opcode::kChangeOutfit,
                         {flags, kTempOwner, 2, 0, lowByte(kOperandGuid), highByte(kOperandGuid),
                          lowByte(kOperandGuid >> 16), highByte(kOperandGuid >> 16), category, kLiteralOwner,
                          lowByte(target), highByte(target)});
}

// Me (id 1) is the Zora that changes; its type has age data, which the tests fill. The stack object (id 2) is a
// Zora whose outfit may be taken. Person data 119 and 120 start at 7 and 9 to show when they change.
class ChangeOutfit : public ZoraPrimitives {
protected:
    ChangeOutfit() {
        sim::ObjectType type;
        type.group = kTypeGroup;
        // Me's own definition ties the type to me, and the group ties it to its age data.
        type.definition = me->definition;
        lot.code.addType(type);
        // An empty entry still counts as age data; a type is without age data when the entry is
        // absent.
        lot.code.ages[kTypeGroup] = {};
        source = &lot.person(kSourceGuid);
        lot.setStack(source->id);
        lot.thread.temps[0] = static_cast<std::int16_t>(kTempsGuid & 0xFFFF);
        lot.thread.temps[1] = static_cast<std::int16_t>(kTempsGuid >> 16);
        data()[119] = 7;
        data()[120] = 9;
    }

    sim::PersonData& data() { return me->ensurePersonData(); }

    // A live lot that builds outfits: notes each request and answers with `answer`.
    void buildWith(std::optional<World::BuiltOutfit> answer) {
        // The callback holds its own copy of the answer and appends to the fixture's `requests`.
        // Calling buildWith again replaces the callback but keeps the requests noted so far.
        lot.world.buildOutfit = [this, answer](const sim::SimObject& zora, const World::OutfitBuildRequest& request) {
            EXPECT_EQ(zora.id, me->id);
            requests.push_back(request);
            return answer;
        };
    }

    // Person data 8 holds the category put on, 0 at the start. The stored source in 119 and 120 is
    // left out on purpose, since it can change without an outfit being worn.
    void expectUnchanged() {
        EXPECT_FALSE(me->outfitPending);
        EXPECT_EQ(data()[8], 0);
    }

    sim::SimObject* source = nullptr;
    std::vector<World::OutfitBuildRequest> requests;
};

TEST_F(ChangeOutfit, theTargetMustBeALivePerson) {
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    expectStop(lot.step(changeOutfitOf(0, 2, 40)), Outcome::error, "invalid object id", "40");
    expectStop(lot.step(changeOutfitOf(0, 2, lamp.id)), Outcome::error, "object referred to must be a person",
               std::to_string(lamp.id));
    // A removed person gets the same message as an id that names no object.
    lot.world.remove(*source);
    expectStop(lot.step(changeOutfitOf(0, 2, source->id)), Outcome::error, "invalid object id",
               std::to_string(source->id));
}

struct SourceCase {
    const char* name;
    std::uint8_t flags;
    bool stackLive;
    // Empty when no source is expected; the request then carries 0.
    std::optional<std::uint32_t> source;
};

class OutfitSources : public ChangeOutfit, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(OutfitSources, firstOfBits0_1And6NamesTheSource) {
    const SourceCase& c = GetParam();
    if (!c.stackLive) lot.world.remove(*source);
    // The answer holds the whole body of category 2, so the change goes through in each case and
    // just the source differs.
    buildWith(World::BuiltOutfit{.keys = {kCategory2 + 8}, .sourceUsed = true});
    expectAnswer(lot.step(changeOutfitOf(c.flags, 2, me->id)), true);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sourceGuid, c.source.value_or(0));
    EXPECT_TRUE(me->outfitPending);
    EXPECT_EQ(me->outfitChange.category, 2);
    // Unlike the request, the pending change keeps a missing source as empty and not as 0.
    EXPECT_EQ(me->outfitChange.sourceGuid, c.source);
    // A used source is remembered in its two halves; without one they stay.
    EXPECT_EQ(std::uint32_t{static_cast<std::uint16_t>(data()[119])}, c.source ? *c.source & 0xFFFFu : 7u);
    // For 0x00C0FFEE the halves are 0xFFEE in 119 and 0x00C0 here. They are stored signed, so the
    // cast to 16 unsigned bits comes before widening to keep the sign from spreading.
    EXPECT_EQ(std::uint32_t{static_cast<std::uint16_t>(data()[120])}, c.source ? *c.source >> 16 : 9u);
}

// The case stackNotLive also sets the operand's bit and still expects no source: bit 0 has
// decided, and a removed stack object doesn't pass the choice on.
INSTANTIATE_TEST_SUITE_P(
    Flags, OutfitSources,
    ::testing::Values(SourceCase{"stack", kFromStack, true, kSourceGuid},
                      SourceCase{"stackBeforeOperand", kFromStack | kFromOperand, true, kSourceGuid},
                      SourceCase{"stackNotLive", kFromStack | kFromOperand, false, std::nullopt},
                      SourceCase{"operand", kFromOperand, true, kOperandGuid},
                      SourceCase{"operandBeforeTemps", kFromOperand | kFromTemps, true, kOperandGuid},
                      SourceCase{"temps", kFromTemps, true, kTempsGuid}, SourceCase{"none", 0, true, std::nullopt}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

TEST_F(ChangeOutfit, theRequestCarriesRebuildAndRemember) {
    // An answer without keys makes no outfit, so the two requests can be compared without a change
    // in between.
    buildWith(World::BuiltOutfit{});
    lot.step(changeOutfitOf(kRebuild, 2, me->id));
    lot.step(changeOutfitOf(kRemember, 2, me->id));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].rebuild);
    EXPECT_FALSE(requests[0].remember);
    EXPECT_FALSE(requests[1].rebuild);
    EXPECT_TRUE(requests[1].remember);
    expectUnchanged();
}

TEST_F(ChangeOutfit, takingItsOwnOutfitRemembersNoSource) {
    buildWith(World::BuiltOutfit{.keys = {}, .sourceUsed = true});
    // Me becomes its own source. The stored halves then go from 7 and 9 to 0, not to me's GUID,
    // even though nothing ends up worn.
    lot.setStack(me->id);
    expectAnswer(lot.step(changeOutfitOf(kFromStack, 2, me->id)), true);
    EXPECT_EQ(data()[119], 0);
    EXPECT_EQ(data()[120], 0);
    // The answer lacks the category's outfit, so nothing is worn.
    expectUnchanged();
}

TEST_F(ChangeOutfit, aSourceTheLiveLotDidNotUseIsNotRemembered) {
    // `sourceUsed` decides only about remembering: the pending change still names the operand's
    // GUID.
    buildWith(World::BuiltOutfit{.keys = {kCategory2 + 8}, .sourceUsed = false});
    lot.step(changeOutfitOf(kFromOperand, 2, me->id));
    EXPECT_EQ(data()[119], 7);
    EXPECT_EQ(data()[120], 9);
    EXPECT_EQ(me->outfitChange.sourceGuid, kOperandGuid);
}

TEST_F(ChangeOutfit, theCategoryComesFromAnOperandWithBit2) {
    // This answer can dress category 13 alone. The first step takes category 2 from byte 8 and
    // changes nothing; the second takes 13 from temp 2.
    buildWith(World::BuiltOutfit{.keys = {kCategory13 + 8}});
    lot.thread.temps[2] = 13;
    lot.step(changeOutfitOf(0, 2, me->id));
    expectUnchanged();
    lot.step(changeOutfitOf(kCategoryOperand, 2, me->id));
    EXPECT_EQ(data()[8], 13);
    EXPECT_EQ(me->outfitChange.category, 13);
    EXPECT_FALSE(me->outfitChange.sourceGuid);
}

enum class Type { withAgeData, withoutAgeData, none };

struct ClearCase {
    const char* name;
    Type type;
    std::uint8_t flags;
    bool cleared;
};

class OutfitSourceClears : public ChangeOutfit, public ::testing::WithParamInterface<ClearCase> {};

// Bit 5 forgets the stored source before the type is looked at, bit 4 only for a type with age data; without age
// data nothing else happens.
TEST_P(OutfitSourceClears, forgetTheStoredSource) {
    const ClearCase& c = GetParam();
    if (c.type == Type::none) lot.code.types.clear();
    // A missing type loses its age data too, so the two cases without age data differ just in
    // whether the type is found.
    if (c.type != Type::withAgeData) lot.code.ages.clear();
    buildWith(World::BuiltOutfit{.keys = {kCategory2 + 8}});
    expectAnswer(lot.step(changeOutfitOf(c.flags, 2, me->id)), true);
    EXPECT_EQ(data()[119], c.cleared ? 0 : 7);
    EXPECT_EQ(data()[120], c.cleared ? 0 : 9);
    // The lot is asked to build only for a type with age data, although the step answers true in
    // each case.
    EXPECT_EQ(requests.size(), c.type == Type::withAgeData ? 1u : 0u);
    EXPECT_EQ(me->outfitPending, c.type == Type::withAgeData);
}

// The case `neither` puts an outfit on and still keeps 7 and 9, so wearing one without a source
// doesn't clear the stored GUID.
INSTANTIATE_TEST_SUITE_P(Flags, OutfitSourceClears,
                         ::testing::Values(ClearCase{"bit5WithoutAType", Type::none, kForgetFirst, true},
                                           ClearCase{"bit5WithoutAgeData", Type::withoutAgeData, kForgetFirst, true},
                                           ClearCase{"bit4WithoutAType", Type::none, kRebuild, false},
                                           ClearCase{"bit4WithoutAgeData", Type::withoutAgeData, kRebuild, false},
                                           ClearCase{"bit4WithAgeData", Type::withAgeData, kRebuild, true},
                                           ClearCase{"neither", Type::withAgeData, 0, false}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST_F(ChangeOutfit, aSourceWithoutAnAnswerWarnsOnceAndChangesNothing) {
    // These keys could dress category 2, so the unchanged outfit shows that a step with a source
    // doesn't fall back to them.
    lot.world.outfitKeysByGuid[kZoraGuid] = {kCategory2 + 8};
    testing::internal::CaptureStderr();
    expectAnswer(lot.step(changeOutfitOf(kFromOperand, 2, me->id)), true);
    // The first step ran with no callback set, this one gets a callback without an answer. Both
    // take the same way out with one warning between them, and just the second leaves a request.
    buildWith(std::nullopt);
    expectAnswer(lot.step(changeOutfitOf(kFromOperand, 2, me->id)), true);
    const std::string log = testing::internal::GetCapturedStderr();
    expectUnchanged();
    EXPECT_EQ(requests.size(), 1u);
    const std::string warning = "Change Outfit: an outfit from a source isn't worn yet (PR-63)";
    const std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

TEST_F(ChangeOutfit, noAnswerWithoutASourceFallsBackToTheKnownKeys) {
    // The same empty answer as in the test above, but now no source bit is set, so the known keys
    // are used and category 2 is put on.
    buildWith(std::nullopt);
    lot.world.outfitKeysByGuid[kZoraGuid] = {kCategory2 + 8};
    expectAnswer(lot.step(changeOutfitOf(0, 2, me->id)), true);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(data()[8], 2);
    EXPECT_TRUE(me->outfitPending);
    EXPECT_FALSE(me->outfitChange.sourceGuid);
}

// Where the keys come from when the live lot can't answer, and when they make an outfit of a category.
struct OwnershipCase {
    const char* name;
    std::optional<World::OutfitKeys> known; // the keys ageing left, by the Zora's GUID
    // Property names with their values as text; they matter only when `known` is empty.
    propset::Map ageData;
    std::uint8_t category;
    bool changes;
};

class OutfitOwnership : public ChangeOutfit, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(OutfitOwnership, decidesTheChange) {
    const OwnershipCase& c = GetParam();
    // No callback is set, so the keys decide. An entry with an empty list is not the same as no
    // entry: the first means that there are no outfits, the second sends the step to the age data.
    if (c.known) lot.world.outfitKeysByGuid[kZoraGuid] = *c.known;
    lot.code.ages[kTypeGroup] = c.ageData;
    expectAnswer(lot.step(changeOutfitOf(0, c.category, me->id)), true);
    EXPECT_EQ(me->outfitPending, c.changes);
    EXPECT_EQ(data()[8], c.changes ? c.category : 0);
    if (c.changes) {
        EXPECT_EQ(me->outfitChange.category, c.category);
        EXPECT_FALSE(me->outfitChange.sourceGuid);
    }
}

// Age data holds its numbers as decimal text, so the keys are written that way.
std::string key(std::uint32_t value) { return std::to_string(value); }

// A category needs a whole body, or a top and a bottom together. In the age data listcnt is the
// number of entries, lkN a key and lsN whether it is shown: 0 hides it, 1 and 3 both show it. With
// listcntStd the names are lksN and lssN. The count is capped at the number of properties, so
// three properties with a count of 3 reach lk2, while a count of 9 still ends before lk3. Numbers
// without a key are passed over.
INSTANTIATE_TEST_SUITE_P(
    Keys, OutfitOwnership,
    ::testing::Values(
        OwnershipCase{"topAlone", World::OutfitKeys{kCategory2 + 4}, {}, 2, false},
        OwnershipCase{"bottomAlone", World::OutfitKeys{kCategory2 + 16}, {}, 2, false},
        OwnershipCase{"topAndBottom", World::OutfitKeys{kCategory2 + 4, kCategory2 + 16}, {}, 2, true},
        OwnershipCase{"wholeBody", World::OutfitKeys{kCategory2 + 8}, {}, 2, true},
        OwnershipCase{"anotherCategory", World::OutfitKeys{kCategory13 + 8}, {}, 2, false},
        OwnershipCase{"category13", World::OutfitKeys{kCategory13 + 4, kCategory13 + 16}, {}, 13, true},
        // Keys ageing left win over the age data, even when they are none.
        OwnershipCase{"knownKeysBeforeAgeData",
                      World::OutfitKeys{},
                      {{"listcnt", "1"}, {"lk0", key(kCategory2 + 8)}, {"ls0", "1"}},
                      2,
                      false},
        OwnershipCase{
            "ageData",
            std::nullopt,
            {{"listcnt", "2"}, {"lk0", key(kCategory2 + 4)}, {"ls0", "1"}, {"lk1", key(kCategory2 + 16)}, {"ls1", "3"}},
            2,
            true},
        OwnershipCase{
            "ageDataEntryNotShown",
            std::nullopt,
            {{"listcnt", "2"}, {"lk0", key(kCategory2 + 4)}, {"ls0", "1"}, {"lk1", key(kCategory2 + 16)}, {"ls1", "0"}},
            2,
            false},
        OwnershipCase{"standardAgeData",
                      std::nullopt,
                      {{"listcntStd", "1"}, {"lks0", key(kCategory2 + 8)}, {"lss0", "1"}},
                      2,
                      true},
        // With "listcntStd" the plain names are not read.
        OwnershipCase{"standardAgeDataReadsNoPlainNames",
                      std::nullopt,
                      {{"listcntStd", "1"}, {"listcnt", "1"}, {"lk0", key(kCategory2 + 8)}, {"ls0", "1"}},
                      2,
                      false},
        OwnershipCase{"countWithinTheProperties",
                      std::nullopt,
                      {{"listcnt", "3"}, {"lk2", key(kCategory2 + 8)}, {"ls2", "1"}},
                      2,
                      true},
        OwnershipCase{"countCappedAtThePropertyCount",
                      std::nullopt,
                      {{"listcnt", "9"}, {"lk3", key(kCategory2 + 8)}, {"ls3", "1"}},
                      2,
                      false}),
    [](const ::testing::TestParamInfo<OwnershipCase>& info) { return info.param.name; });

} // namespace
} // namespace wrn::test
