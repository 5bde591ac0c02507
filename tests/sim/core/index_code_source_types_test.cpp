/*
 * Builds small in-memory packages of object definitions, slot tables and behaviors, and checks the
 * types that an IndexCodeSource makes of them. Each test adds its packages to a CodeIndex first
 * and constructs the source after that. Lookups then go by GUID, by group or by multi-tile master
 * id, and the answers are compared with the raw words written into the definitions. The damaged
 * entries are checked through what reaches stderr, so those tests start the capture before the
 * source exists.
 */
#include "sim/core/index_code_source.h"

#include "sim/core/code_index_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using test::CodePackageBuilder;
using test::definitionWords;
using testing::CodeIndex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::linesWith;

constexpr std::uint32_t kTypesGroup = 0x7F000101;

// GUID 0xA1 is defined in both packages: instance 1 named "first" and instance 3 named "second".
// The type comes from the package added first, and the GUID appears once in either list, at the
// place of its first definition.
TEST(IndexCodeSourceTypes, firstDefinitionOfAGuidIsTheTypeAndEveryDefinitionIsListed) {
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 1, definitionWords(0xA1, 16), "first")
                 .objd(kTypesGroup, 2, definitionWords(0xA2, 16), "only in package 0"));
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 3, definitionWords(0xA1, 16), "second")
                 .objd(kTypesGroup, 4, definitionWords(0xA3, 16), "only in package 1"));
    IndexCodeSource source(code.index);
    const ObjectType* type = source.objectType(0xA1);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->definition.name, "first");
    EXPECT_EQ(type->group, kTypesGroup);
    EXPECT_EQ(type->instance, 1);
    EXPECT_THAT(source.objectTypeGuids(), ElementsAre(0xA1u, 0xA2u, 0xA3u));
    EXPECT_THAT(source.objectDefinitionGuids(), ElementsAre(0xA1u, 0xA2u, 0xA3u));
    EXPECT_FALSE(source.objectType(0xA4));

    // Refusing package 0 keeps 0xA1 for its second definition, listed at that place.
    source.definitionFilter = [](std::uint64_t package) { return package != 0; };
    EXPECT_THAT(source.objectDefinitionGuids(), ElementsAre(0xA1u, 0xA3u));
    // Refusing package 1 drops 0xA3, which has no other definition, but keeps 0xA1, whose first
    // definition is in package 0.
    source.definitionFilter = [](std::uint64_t package) { return package != 1; };
    EXPECT_THAT(source.objectDefinitionGuids(), ElementsAre(0xA1u, 0xA2u));
    // The filter leaves the types as they are.
    EXPECT_THAT(source.objectTypeGuids(), ElementsAre(0xA1u, 0xA2u, 0xA3u));
    // 0xA3 comes from the package that the filter refuses at this point, and its type can still be
    // looked up.
    EXPECT_TRUE(source.objectType(0xA3));
}

// Word 14 is the low half of the GUID and word 15 the high half: 0x1234 << 16 | 0x5678 gives
// 0x12345678. A definition that ends early loses the halves it has no words for.
TEST(IndexCodeSourceTypes, guidIsWords14And15) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> words;
        std::uint32_t guid;
    };
    // The shorter cases are cut from this vector, so they differ from it in length alone. With 15
    // words the 0x5678 in word 14 survives; with 14 words both halves are gone.
    std::vector<std::uint16_t> sixteen(16, 0);
    sixteen[14] = 0x5678;
    sixteen[15] = 0x1234;
    std::vector<std::uint16_t> fifteen(sixteen.begin(), sixteen.begin() + 15);
    std::vector<std::uint16_t> fourteen(sixteen.begin(), sixteen.begin() + 14);
    const Case cases[] = {
        {"both halves", sixteen, 0x12345678},
        {"exactly 15 words: the high half is 0", fifteen, 0x5678},
        {"fewer than 15 words: 0", fourteen, 0},
    };
    for (const Case& c : cases) {
        // A fresh index for each case keeps the GUID list down to the one definition under test.
        CodeIndex code;
        code.add(CodePackageBuilder().objd(kTypesGroup, 1, c.words));
        IndexCodeSource source(code.index);
        // The 14-word case expects a list holding 0, not an empty list: a definition too short for
        // a GUID is still a type, filed under GUID 0.
        EXPECT_THAT(source.objectTypeGuids(), ElementsAre(c.guid)) << c.what;
    }
}

// Makes one slot entry. The type decides which list the entry lands in, the height decides the
// container kind, and x serves as a tag by which the checks recognize the entry. The ranges and
// stored18 are the same for all entries, so they can't account for a difference.
test::SlotEntrySpec slotOf(std::uint16_t type, float x, float height = 0.0f) {
    test::SlotEntrySpec entry;
    entry.type = type;
    entry.x = x;
    entry.height = height;
    entry.range1 = entry.range2 = entry.range3 = 1.0f;
    entry.stored18 = 1.0f;
    return entry;
}

// Word 20 of a definition names a slot table in the same group. Entries of type 3 become routing
// slots, type 0 container slots and type 4 target slots, each list keeping the table's order. The
// entry of type 1 (x = 4) goes into none of them, so six entries yield 2 + 2 + 1 slots.
TEST(IndexCodeSourceTypes, slotTableGivesTheContainerCountAndThreeLists) {
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 1, definitionWords(0xB1, 21, {{20, 0x30}}))
                 .slot(kTypesGroup, 0x30,
                       {.entries = {slotOf(3, 1.0f), slotOf(0, 2.0f), slotOf(4, 3.0f), slotOf(1, 4.0f),
                                    slotOf(0, 5.0f, 1.5f), slotOf(3, 6.0f)}})
                 // Word 20 is read only past 20 words, and 0 names no table.
                 .objd(kTypesGroup, 2, definitionWords(0xB2, 20))
                 .objd(kTypesGroup, 3, definitionWords(0xB3, 21, {{20, 0}}))
                 .slot(kTypesGroup, 0, {.entries = {slotOf(0, 1.0f)}})
                 // A table the index lacks is no failure.
                 .objd(kTypesGroup, 4, definitionWords(0xB4, 21, {{20, 0x31}})));
    ::testing::internal::CaptureStderr();
    // The capture spans both the constructor and the lookup, so a message written by either one
    // would fail the check below.
    IndexCodeSource source(code.index);
    const ObjectType* type = source.objectType(0xB1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->containerSlotCount, 2u);
    ASSERT_EQ(type->routingSlots.size(), 2u);
    EXPECT_EQ(type->routingSlots[0].x, 1.0f);
    EXPECT_EQ(type->routingSlots[1].x, 6.0f);
    ASSERT_EQ(type->containerSlots.size(), 2u);
    EXPECT_EQ(type->containerSlots[0].x, 2.0f);
    EXPECT_EQ(type->containerSlots[0].containerKind, 1u); // settled: no height gives kind 1
    EXPECT_EQ(type->containerSlots[1].x, 5.0f);
    EXPECT_EQ(type->containerSlots[1].containerKind, 5u); // settled: a height gives kind 5
    ASSERT_EQ(type->targetSlots.size(), 1u);
    EXPECT_EQ(type->targetSlots[0].x, 3.0f);
    // 0xB2 ends at word 19, 0xB3 holds 0 in word 20, and 0xB4 names table 0x31, which isn't in the
    // index. The group does have a table with id 0 and one container entry, so a count of 0 for
    // 0xB3 shows that the value 0 is not looked up.
    for (std::uint32_t guid : {0xB2u, 0xB3u, 0xB4u}) {
        const ObjectType* plain = source.objectType(guid);
        ASSERT_TRUE(plain) << guid;
        EXPECT_EQ(plain->containerSlotCount, 0u) << guid;
        EXPECT_TRUE(plain->routingSlots.empty() && plain->containerSlots.empty() && plain->targetSlots.empty());
    }
}

TEST(IndexCodeSourceTypes, unreadableSlotsLeaveTheTypeWithoutSlots) {
    CodeIndex code;
    // damaged() spoils the entry added just before it, here slot table 0x30, which both
    // definitions name. The definitions themselves stay readable.
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 1, definitionWords(0xC1, 21, {{20, 0x30}}))
                 .slot(kTypesGroup, 0x30, {.entries = {slotOf(0, 1.0f)}})
                 .damaged()
                 .objd(kTypesGroup, 2, definitionWords(0xC2, 21, {{20, 0x30}})));
    ::testing::internal::CaptureStderr();
    IndexCodeSource source(code.index);
    const ObjectType* type = source.objectType(0xC1);
    std::string log = ::testing::internal::GetCapturedStderr();
    // The log must hold exactly one such line, although two definitions point at the damaged
    // table.
    EXPECT_EQ(linesWith(log, "objects: slots that can't be read are left out: slot: bad magic"), 1) << log;
    // Losing the slots must not lose the type: it is still found, with a count of 0 and an empty
    // list.
    ASSERT_TRUE(type);
    EXPECT_EQ(type->containerSlotCount, 0u);
    EXPECT_TRUE(type->containerSlots.empty());
    EXPECT_TRUE(source.objectType(0xC2));
}

// The second and third definitions are damaged, so 0xD2 and 0xD3 must show up neither as types nor
// in the list of definitions, while 0xD1 is unaffected.
TEST(IndexCodeSourceTypes, unreadableDefinitionAddsNothing) {
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 1, definitionWords(0xD1, 16))
                 .objd(kTypesGroup, 2, definitionWords(0xD2, 16))
                 .damaged()
                 .objd(kTypesGroup, 3, definitionWords(0xD3, 16))
                 .damaged());
    ::testing::internal::CaptureStderr();
    IndexCodeSource source(code.index);
    EXPECT_THAT(source.objectTypeGuids(), ElementsAre(0xD1u));
    std::string log = ::testing::internal::GetCapturedStderr();
    // Two definitions fail to read, yet one line is expected for both.
    EXPECT_EQ(linesWith(log, "objects: an object definition that can't be read is left out: BinaryReader"), 1) << log;
    EXPECT_THAT(source.objectDefinitionGuids(), ElementsAre(0xD1u));
}

// A made type is one added by the program instead of read from a package. It can be looked up by
// GUID like the others, but objectTypeGuids() goes on listing just the loaded ones.
TEST(IndexCodeSourceTypes, madeTypeJoinsTheTableButNotTheGuidList) {
    CodeIndex code;
    code.add(CodePackageBuilder().objd(kTypesGroup, 1, definitionWords(0xE1, 16), "loaded"));
    IndexCodeSource source(code.index);
    ObjectType taken;
    taken.definition.words = definitionWords(0xE1, 16);
    taken.definition.name = "made";
    // The GUID in the words, 0xE1, already belongs to a loaded type. The add is refused with a
    // null pointer and the loaded type keeps its name.
    EXPECT_EQ(source.addMadeObjectType(taken), nullptr);
    EXPECT_EQ(source.objectType(0xE1)->definition.name, "loaded");

    ObjectType made = taken;
    made.definition.words = definitionWords(0xE2, 16);
    const ObjectType* added = source.addMadeObjectType(made);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->definition.name, "made");
    // The add returns the very entry that lookups give, so the caller may use either pointer.
    EXPECT_EQ(source.objectType(0xE2), added);
    EXPECT_THAT(source.objectTypeGuids(), ElementsAre(0xE1u));
    // The refusal also holds between made types: 0xE2 is taken by the first add.
    EXPECT_EQ(source.addMadeObjectType(made), nullptr);
}

// Word 70 of the person definition holds 0xF2, the GUID of its template. As long as no type has
// that GUID, the person's group uses its own code; once the type is added, the template's group
// supplies it.
TEST(IndexCodeSourceTypes, madeTemplateTypeGivesAPersonGroupItsCode) {
    constexpr std::uint32_t kPerson = 0x7F000111;
    constexpr std::uint32_t kTemplate = 0x7F000112;
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .objd(kPerson, 1, definitionWords(0xF1, 72, {{9, 2}, {70, 0xF2}}))
                 .bhav(kPerson, 0x1000, {.name = "own"})
                 .bhav(kTemplate, 0x1000, {.name = "template"}));
    IndexCodeSource source(code.index);
    // Asking before the add matters. It shows that an answer given without the template doesn't
    // stick, because the same call below must return the other behavior.
    EXPECT_EQ(source.behavior(kPerson, 0x1000)->name, "own");
    ObjectType made;
    made.group = kTemplate;
    made.definition.words = definitionWords(0xF2, 16);
    ASSERT_TRUE(source.addMadeObjectType(made));
    EXPECT_EQ(source.privateCodeGroup(kPerson), kTemplate);
    EXPECT_EQ(source.behavior(kPerson, 0x1000)->name, "template");
}

// Exactly `count` definition words of a multi-tile tile: the master id in word 10, the sub-index in word 11, the
// GUID where there are words for it (0 below 16 words) and a lead mark in word 63.
std::vector<std::uint16_t> tileWords(std::uint32_t guid, std::size_t count, std::uint16_t master,
                                     std::uint16_t subIndex, std::uint16_t lead = 0) {
    std::vector<std::uint16_t> words(count, 0);
    if (count > 10) words[10] = master;
    if (count > 11) words[11] = subIndex;
    if (count > 15) {
        words[14] = static_cast<std::uint16_t>(guid);
        words[15] = static_cast<std::uint16_t>(guid >> 16);
    }
    // at() throws if a lead mark is asked for with fewer than 64 words. A lead of 0 writes
    // nothing, which lets the shorter definitions through.
    if (lead != 0) words.at(63) = lead;
    return words;
}

// Tiles belong together when group and master id (word 10) agree; the tile whose sub-index (word
// 11) is 0xFFFF is the master. All three groups here use id 5, so a lookup that ignored the group
// would mix them up.
TEST(IndexCodeSourceTypes, multiTilePartsAndMasterByGroupAndMasterId) {
    constexpr std::uint32_t kOther = 0x7F000102;
    constexpr std::uint32_t kNoLead = 0x7F000103;
    CodeIndex code;
    code.add(CodePackageBuilder()
                 .objd(kTypesGroup, 1, tileWords(0x100, 20, 5, 0))      // a part before its master
                 .objd(kTypesGroup, 2, tileWords(0x101, 16, 5, 0xFFFF)) // the master
                 .objd(kTypesGroup, 3, tileWords(0x102, 64, 5, 1, 1))   // the first lead part
                 .objd(kTypesGroup, 4, tileWords(0x103, 64, 5, 2))      // word 63 is 0
                 .objd(kTypesGroup, 5, tileWords(0x104, 64, 5, 3, 7))   // a second lead part keeps its place
                 .objd(kTypesGroup, 6, tileWords(0x100, 20, 5, 0))      // a second definition of a part
                 .objd(kTypesGroup, 7, tileWords(0x105, 63, 5, 4))      // too short for word 63
                 .objd(kTypesGroup, 8, tileWords(0x106, 16, 5, 0xFFFF)) // a second master is not taken
                 .objd(kOther, 1, tileWords(0x200, 16, 5, 0xFFFF))      // the same id in another group
                 .objd(kOther, 2, tileWords(0x201, 64, 5, 1, 1))        //
                 .objd(kNoLead, 1, tileWords(0x300, 16, 5, 0xFFFF))     // no part has word 63
                 .objd(kNoLead, 2, tileWords(0x301, 64, 5, 1))          //
                 .objd(kNoLead, 3, tileWords(0, 11, 5, 0))              // 11 words: a part, not a master
                 .objd(kTypesGroup, 9, tileWords(0x400, 16, 0, 0xFFFF)) // master id 0: no multi-tile object
                 .objd(kTypesGroup, 10, definitionWords(0x401, 16)));
    IndexCodeSource source(code.index);
    auto guidsOf = [](const std::vector<const ObjectType*>& types) {
        std::vector<std::uint32_t> guids;
        for (const ObjectType* type : types)
            guids.push_back(guidOf(*type));
        return guids;
    };
    const ObjectType* part = source.objectType(0x100);
    ASSERT_TRUE(part);
    // The first part with a nonzero word 63, 0x102, moves to the front. The others follow in the
    // order of their definitions, 0x100 is listed once despite its second definition, and the
    // masters are left out.
    EXPECT_THAT(guidsOf(source.multiTileParts(*part)), ElementsAre(0x102u, 0x100u, 0x103u, 0x104u, 0x105u));
    EXPECT_THAT(guidsOf(source.multiTileParts(*source.objectType(0x101))),
                ElementsAre(0x102u, 0x100u, 0x103u, 0x104u, 0x105u));
    ASSERT_TRUE(source.multiTileMaster(*part));
    EXPECT_EQ(guidOf(*source.multiTileMaster(*part)), 0x101u);
    // Even the second master, 0x106, is answered with the first one found for the id.
    EXPECT_EQ(guidOf(*source.multiTileMaster(*source.objectType(0x106))), 0x101u);

    const ObjectType* otherPart = source.objectType(0x201);
    EXPECT_EQ(guidOf(*source.multiTileMaster(*otherPart)), 0x200u);
    EXPECT_THAT(guidsOf(source.multiTileParts(*otherPart)), ElementsAre(0x201u));

    // Without a lead part the list is empty, although 0x301 and the 11-word tile do belong to
    // master 0x300.
    EXPECT_TRUE(source.multiTileParts(*source.objectType(0x301)).empty());
    // With 11 words this tile has a master id but no sub-index and no GUID, so it is found under
    // GUID 0 and still leads to its master.
    const ObjectType* elevenWords = source.objectType(0);
    ASSERT_TRUE(elevenWords);
    EXPECT_EQ(guidOf(*source.multiTileMaster(*elevenWords)), 0x300u);

    for (std::uint32_t guid : {0x400u, 0x401u}) {
        EXPECT_TRUE(source.multiTileParts(*source.objectType(guid)).empty()) << guid;
        EXPECT_FALSE(source.multiTileMaster(*source.objectType(guid))) << guid;
    }
    // This type was never added to the source; the lookup works from its group and words. Ten
    // words end at word 9, so there is no master id to read, even though they are filled with 5,
    // an id this group uses.
    ObjectType tenWords;
    tenWords.group = kTypesGroup;
    tenWords.definition.words.assign(10, 5);
    EXPECT_TRUE(source.multiTileParts(tenWords).empty());
    EXPECT_FALSE(source.multiTileMaster(tenWords));
}

} // namespace
} // namespace wrn::sim
