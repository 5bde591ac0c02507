/*
 * Checks how addNewTypes makes type table entries for live objects whose GUID the lot's table
 * lacks, and how typeTableRecord prepares the table for writing. TypeTableLot holds what a save
 * needs: the types the code source knows, the live objects, the table and the owners that receive
 * the result. A test changes these first and then calls added, which packs the table into a
 * package image and runs addNewTypes on it. New entries land in the owners along with three maps
 * between groups, type ids, GUIDs and saved values, and typeTableRecord later reads the saved
 * values back from there.
 */
#include "sim/saving/lot/type_table.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::definitionOf;
namespace word = test::objd_word;

constexpr std::uint32_t kTableGroup = 0xFFFFFFFF;
// Already in the table under id 5. The two GUIDs below are not, so objects of those are what leads
// to new entries.
constexpr std::uint32_t kKnownGuid = 0x0A0A0001;
constexpr std::uint32_t kGuid = 0x0B0B0001;
constexpr std::uint32_t kOtherGuid = 0x0B0B0002;
constexpr std::uint32_t kGroup = 0x7F000100;
constexpr std::uint32_t kOtherGroup = 0x7F000200;
constexpr std::uint32_t kSemiGroup = 0x7F000300;
constexpr std::size_t kWordCount = 80;

// A definition of the GUID with the given words; `count` words in all.
objd::ObjectDefinition definitionFor(std::uint32_t guid, std::vector<std::pair<std::size_t, std::uint16_t>> words = {},
                                     std::size_t count = kWordCount, std::string name = "chair") {
    objd::ObjectDefinition definition = definitionOf({}, count, std::move(name));
    // The GUID is split over two words: 0x0B0B0001 has 0x0001 as its low word and 0x0B0B as its
    // high one. They are added last, so they win over a given word with the same index.
    words.emplace_back(word::kGuidLow, static_cast<std::uint16_t>(guid & 0xFFFF));
    words.emplace_back(word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16));
    // Words past the end are dropped. A short definition thus lacks its later values, its GUID
    // included, without any write outside the vector.
    for (auto [index, value] : words)
        if (index < count) definition.words[index] = value;
    return definition;
}

// A lot's type table, a World and a code source for one save.
struct TypeTableLot {
    test::MemoryCodeSource code;
    World world;
    TypeOwners owners;
    // Tests may still change the table up to the call of image or added, since the bytes are made
    // from it then.
    objt::ObjectTypeTable table{.header0 = 85, .header1 = 7, .entries = {}};

    TypeTableLot() {
        // The higher id comes first, so the last entry's id is not the highest. Numbering on from
        // the last entry would give 3 instead of 6.
        table.entries.push_back(objt::Entry{.guid = kKnownGuid, .id = 5, .name = "known", .word = 11});
        table.entries.push_back(objt::Entry{.guid = 0x0A0A0002, .id = 2, .name = "older"});
    }

    // Makes the type known to the code source without putting an object on the lot. place does the
    // reverse, and an object placed that way gets an entry only if its type was added as well.
    const ObjectType& addType(objd::ObjectDefinition definition, std::uint32_t group = kGroup) {
        ObjectType type;
        type.group = group;
        type.definition = std::move(definition);
        return code.addType(std::move(type));
    }
    SimObject& place(int id, objd::ObjectDefinition definition, std::uint32_t group = kGroup) {
        return *world.restore(id, group, std::move(definition));
    }
    // A type and one live object of it.
    SimObject& placeNew(int id, std::uint32_t guid, std::vector<std::pair<std::size_t, std::uint16_t>> words = {},
                        std::size_t count = kWordCount, std::uint32_t group = kGroup) {
        addType(definitionFor(guid, words, count), group);
        return place(id, definitionFor(guid, words, count), group);
    }

    dbpf::PackageImage image() const {
        std::vector<std::uint8_t> bytes = objt::write(table);
        dbpf::PackageImage image;
        // An unrelated resource comes first, so the table has to be found by its key and not by
        // its place. Tests that change the image count on the table being last, at index 1.
        image.resources.push_back({{0x20, 0x30, 1, 0}, {1, 2, 3}, false, 3});
        image.resources.push_back(
            {{objt::kResourceType, kTableGroup, 0, 0}, bytes, false, static_cast<std::uint32_t>(bytes.size())});
        image.dataOrder = {0, 1};
        return image;
    }
    // The new types that one save's addNewTypes makes.
    const std::vector<objt::Entry>& added() {
        // The result stays in this object's owners, and the returned reference points into them.
        // Cases that must not see each other's types therefore use a TypeTableLot each.
        addNewTypes(image(), world, code, owners);
        return owners.newTypes;
    }
    objt::Entry onlyAdded() {
        const std::vector<objt::Entry>& entries = added();
        EXPECT_EQ(entries.size(), 1u);
        // Calling front on an empty vector is undefined, so a failed size check goes on with an
        // empty entry.
        return entries.empty() ? objt::Entry{} : entries.front();
    }
    void giveNeighbor(std::int16_t id, std::uint32_t guid) {
        auto neighborhood = std::make_shared<SavedNeighborhood>();
        // Starts from a copy of the present neighborhood, so neighbors given earlier stay when a
        // new one replaces it.
        if (world.neighborhood) *neighborhood = *world.neighborhood;
        neighborhood->neighbors[id].guid = guid;
        world.neighborhood = std::move(neighborhood);
    }
};

// Lets tests use the lot's members directly, while looping tests make a separate TypeTableLot for
// each case.
class TypeTableTest : public ::testing::Test, protected TypeTableLot {};

bhav::Behavior treeOf(std::uint32_t version, std::vector<std::uint16_t> calls = {}) {
    bhav::Behavior tree;
    tree.treeVersion = version;
    // One instruction per call, with the called tree's number as its first field. This is how a
    // tree is made to call another.
    for (std::uint16_t call : calls)
        tree.instructions.push_back(bhav::Instruction{call, 0, 0, 0, {}});
    return tree;
}

TEST_F(TypeTableTest, anImageWithoutATypeTableLeavesTheOwnersAsTheyWere) {
    placeNew(4, kGuid);
    // One key is set beforehand, so the checks tell "left alone" from "cleared": the size has to
    // stay 1.
    owners.typeIdOfGroup[kOtherGroup] = 3;
    dbpf::PackageImage bare = image();
    // The table is the last resource, and its place in dataOrder has to go with it, or the order
    // would name a resource that isn't there.
    bare.resources.pop_back();
    bare.dataOrder.pop_back();
    addNewTypes(bare, world, code, owners);
    EXPECT_TRUE(owners.newTypes.empty());
    EXPECT_EQ(owners.typeIdOfGroup.size(), 1u);
    EXPECT_TRUE(owners.groupOfTypeId.empty());
    EXPECT_TRUE(owners.savedValuesOfGuid.empty());
}

TEST_F(TypeTableTest, numbersNewTypesFromTheHighestIdInObjectIdOrderOncePerGuid) {
    // The save goes by object id, not by order of placing: 4 gives kGuid type id 6, 6 gives
    // kOtherGuid type id 7, and 9 repeats kGuid and adds nothing.
    placeNew(9, kGuid);
    place(4, definitionFor(kGuid));
    placeNew(6, kOtherGuid);
    const std::vector<objt::Entry>& entries = added();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].guid, kGuid);
    EXPECT_EQ(entries[0].id, 6);
    EXPECT_EQ(entries[1].guid, kOtherGuid);
    EXPECT_EQ(entries[1].id, 7);
}

// An entry needs a live object, a GUID missing from the table and a type in the code source. Each
// case takes away one of the three, and the owners' maps must stay empty along with the list.
TEST_F(TypeTableTest, objectsOfNoNewTypeTheGameKnowsMakeNothing) {
    struct Case {
        const char* name;
        void (*arrange)(TypeTableLot&);
    };
    for (const Case& c : {
             Case{"a removed object",
                  [](TypeTableLot& t) {
                      SimObject& object = t.placeNew(4, kGuid);
                      t.world.removeOne(object);
                  }},
             Case{"a GUID the table knows", [](TypeTableLot& t) { t.placeNew(4, kKnownGuid); }},
             Case{"a GUID the code source lacks", [](TypeTableLot& t) { t.place(4, definitionFor(kGuid)); }},
         }) {
        TypeTableLot fixture;
        c.arrange(fixture);
        EXPECT_TRUE(fixture.added().empty()) << c.name;
        EXPECT_TRUE(fixture.owners.typeIdOfGroup.empty()) << c.name;
    }
}

// 32767 is the largest value of a signed 16-bit number. Starting from 32766, the type of object 3
// gets the last id and that of object 8 gets no entry. A table already at 32767 or beyond gives
// out none.
TEST_F(TypeTableTest, handsOutTypeIdsUpTo32767Only) {
    struct Case {
        std::uint16_t highest;
        std::vector<std::uint16_t> ids;
    };
    for (const Case& c : {Case{5, {6, 7}}, Case{32766, {32767}}, Case{32767, {}}, Case{40000, {}}}) {
        TypeTableLot fixture;
        // The other entry has id 2, so this one remains the highest.
        fixture.table.entries[0].id = c.highest;
        fixture.placeNew(3, kGuid);
        fixture.placeNew(8, kOtherGuid);
        std::vector<std::uint16_t> ids;
        for (const objt::Entry& entry : fixture.added())
            ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.highest;
    }
}

TEST_F(TypeTableTest, storesTheTypesSavedValuesAsHalves) {
    // Init: 0x1234 + 0x4444 + (0x1234 << 16) = 0x12345678; main: 1 + (1 << 16).
    code.addBehavior(kGroup, 4096, treeOf(0x1234, {4097}));
    // No function names this tree. It counts towards the init value because tree 4096 calls it.
    code.addBehavior(kGroup, 4097, treeOf(0x4444));
    code.addBehavior(kGroup, 4098, treeOf(1));
    const ObjectType& type = addType(definitionFor(kGuid, {{word::kAttributeCount, 3}, {word::kArrayCount, 4}}));
    // The first function is init and the second main, each with its tree's number as the second
    // value.
    code.functions[codeKey(type.group, type.instance)] = {{0, 4096}, {0, 4098}};
    place(4, type.definition);

    objt::Entry entry = onlyAdded();
    // Each 32-bit value is stored low half first: 0x12345678 becomes 0x5678, 0x1234, and main's
    // 0x00010001 becomes 1, 1. The attribute count 3 and the array count 4 follow, each with a 0
    // behind it.
    EXPECT_EQ(entry.values, (std::array<std::int16_t, 10>{0x5678, 0x1234, 1, 1, 3, 0, 4, 0, 0, 0}));
    EXPECT_EQ(owners.savedValuesOfGuid.at(kGuid), savedTypeValues(code, type));
}

TEST_F(TypeTableTest, countsTheSemiGlobalGroupsTypeStringsInValues8And9) {
    struct Case {
        const char* name;
        bool ownGroup;
        std::size_t strings;
        std::int16_t count;
    };
    // 40000 doesn't fit a signed 16-bit value and would turn into -25536, so the count stops at
    // 32767. A group that is its own semi-global group counts as having none, although its list
    // holds three strings.
    for (const Case& c : {Case{"three strings", false, 3, 3}, Case{"none", false, 0, 0},
                          Case{"its own group", true, 3, 0}, Case{"at most 32767", false, 40000, 32767}}) {
        TypeTableLot fixture;
        std::uint32_t semi = c.ownGroup ? kGroup : kSemiGroup;
        fixture.code.semiGlobalGroups[kGroup] = semi;
        fixture.code.texts[{semi, 256}] = std::vector<std::string>(c.strings, "type");
        // A second list with a count of its own shows that list 256 alone is counted.
        fixture.code.texts[{semi, 257}] = std::vector<std::string>(5, "other list");
        fixture.placeNew(4, kGuid);
        objt::Entry entry = fixture.onlyAdded();
        EXPECT_EQ(entry.values[8], c.count) << c.name;
        EXPECT_EQ(entry.values[9], 0) << c.name;
    }
}

TEST_F(TypeTableTest, takesTheKindAndTheMultiTileRoleFromTheDefinition) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::uint16_t>> words;
        std::size_t count;
        std::uint16_t kind;
        std::uint32_t role;
        std::string entryName;
    };
    // The role is 0 for a type that isn't a part, 1 for a part and 3 for the lead. Sub index
    // 0xFFFF makes a lead just where the master word is set, as the last case shows. Definitions
    // too short to hold a kind get 0.
    for (const Case& c : {
             Case{"a plain type", {{word::kKind, 7}}, kWordCount, 7, 0, "Chair"},
             Case{"nine values", {}, 9, 0, 0, "Chair"},
             Case{"ten values", {{word::kKind, 4}}, 10, 4, 0, "Chair"},
             Case{"a part", {{word::kMultiTileMaster, 1}, {word::kSubIndex, 2}}, kWordCount, 0, 1, ""},
             Case{"a part of eleven values", {{word::kMultiTileMaster, 1}}, 11, 0, 1, ""},
             Case{"the lead", {{word::kMultiTileMaster, 1}, {word::kSubIndex, 0xFFFF}}, kWordCount, 0, 3, "Chair"},
             Case{"not a part", {{word::kSubIndex, 0xFFFF}}, kWordCount, 0, 0, "Chair"},
         }) {
        TypeTableLot fixture;
        // Every case has a catalog text, so an empty name can't come from a missing one: it is the
        // mark of a part that isn't the lead.
        fixture.code.catalogTexts[{kGroup, 0}] = {"Chair"};
        // A definition of fewer than 15 values has GUID 0.
        fixture.placeNew(4, c.count > word::kGuidHigh ? kGuid : 0, c.words, c.count);
        objt::Entry entry = fixture.onlyAdded();
        EXPECT_EQ(entry.kind, c.kind) << c.name;
        EXPECT_EQ(entry.flags, c.role) << c.name;
        EXPECT_EQ(entry.name, c.entryName) << c.name;
    }
}

TEST_F(TypeTableTest, namesATypeByItsCatalogTextElseByItsDefinitionName) {
    struct Case {
        const char* name;
        std::size_t count;
        std::vector<std::string> list0;
        std::vector<std::string> list5;
        std::string expected;
    };
    // Value 41 exists from 42 values on and then picks the list, here list 5; a definition of 41
    // values uses list 0. If the picked list is missing or its text is empty, list 0 isn't tried:
    // the name becomes the definition's own with a star in front, "*chair".
    for (const Case& c : {
             Case{"the list value 41 names", 42, {"zero"}, {"Sofa", "second"}, "Sofa"},
             Case{"list 0 below 42 values", 41, {"zero"}, {"Sofa"}, "zero"},
             Case{"no catalog text", 42, {"zero"}, {}, "*chair"},
             Case{"an empty catalog text", 42, {}, {""}, "*chair"},
         }) {
        TypeTableLot fixture;
        // An empty vector leaves the key out altogether, which differs from a list holding one
        // empty string, as in the last case.
        if (!c.list0.empty()) fixture.code.catalogTexts[{kGroup, 0}] = c.list0;
        if (!c.list5.empty()) fixture.code.catalogTexts[{kGroup, 5}] = c.list5;
        fixture.placeNew(4, kGuid, {{41, 5}}, c.count);
        EXPECT_EQ(fixture.onlyAdded().name, c.expected) << c.name;
    }
}

TEST_F(TypeTableTest, packsDefinitionValues29And30IntoTheSecondTrailingValue) {
    placeNew(4, kGuid, {{29, 0x1111}, {30, 0x2222}});
    // Value 29 is the low half and value 30 the high one.
    EXPECT_EQ(onlyAdded().word, 0x22221111u);

    TypeTableLot shorter;
    // Thirty values end at index 29, so the high half is missing and counts as 0.
    shorter.placeNew(4, kGuid, {{29, 0x1111}}, 30);
    EXPECT_EQ(shorter.onlyAdded().word, 0x1111u);
}

// The GUID leads to the neighbor, and the neighbor's id to the first name. Neighbor 7 has no name
// on the lot, and its entry stays nameless instead of falling back to the definition's "*chair" as
// other types do.
TEST_F(TypeTableTest, namesAMadeZorasTypeByTheFirstNameGivenOnTheLot) {
    giveNeighbor(3, kGuid);
    giveNeighbor(7, kOtherGuid);
    placeNew(4, kGuid, {{word::kKind, 2}});
    placeNew(5, kOtherGuid, {{word::kKind, 2}});
    owners.madeZoraIds = {3, 7};
    world.firstNames[3] = "Ada";
    const std::vector<objt::Entry>& entries = added();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Ada");
    EXPECT_EQ(entries[0].kind, 2);
    EXPECT_EQ(entries[1].name, "");
}

// A Zora's type gets an entry if the neighbor with its GUID is among those this save makes. An
// object that fails this must not mark the GUID as done, or a later object of the same GUID would
// be passed over.
TEST_F(TypeTableTest, aZoraWhoseFileThisSaveDoesNotMakeGetsNoEntryAndLeavesItsGuidUnknown) {
    giveNeighbor(3, kGuid);
    owners.madeZoraIds = {3};
    addType(definitionFor(kGuid, {{word::kKind, 2}}));
    // Its own definition no longer says person, so it stands for no neighbor.
    place(2, definitionFor(kGuid));
    place(6, definitionFor(kGuid, {{word::kKind, 2}}));
    objt::Entry entry = onlyAdded();
    EXPECT_EQ(entry.guid, kGuid);
    // The type id after the table's highest, 5. That the object's id is 6 too is chance.
    EXPECT_EQ(entry.id, 6);

    TypeTableLot notMade;
    notMade.giveNeighbor(3, kGuid);
    // Neighbor 3 has the GUID, but the save makes neighbor 4, so neither an entry nor saved values
    // may appear.
    notMade.owners.madeZoraIds = {4};
    notMade.placeNew(2, kGuid, {{word::kKind, 2}});
    EXPECT_TRUE(notMade.added().empty());
    EXPECT_TRUE(notMade.owners.savedValuesOfGuid.empty());
}

TEST_F(TypeTableTest, entersEachNewTypeIntoTheOwnersMapsKeepingKeysTheyHold) {
    placeNew(4, kGuid);
    placeNew(5, kOtherGuid, {}, kWordCount, kOtherGroup);
    // The new types get ids 6 and 7. Group kGroup already maps to 99, type id 7 to 0x111, and
    // kGuid has saved values, so those three stay. The keys not yet held are still added, even
    // where the same type's other keys were taken.
    owners.typeIdOfGroup[kGroup] = 99;
    owners.groupOfTypeId[7] = 0x111;
    owners.savedValuesOfGuid[kGuid] = {7, 7};
    added();
    EXPECT_EQ(owners.typeIdOfGroup, (std::unordered_map<std::uint32_t, std::uint16_t>{{kGroup, 99}, {kOtherGroup, 7}}));
    EXPECT_EQ(owners.groupOfTypeId, (std::unordered_map<std::uint16_t, std::uint32_t>{{6, kGroup}, {7, 0x111}}));
    EXPECT_EQ(owners.savedValuesOfGuid.at(kGuid), (SavedTypeValues{7, 7}));
    EXPECT_EQ(owners.savedValuesOfGuid.at(kOtherGuid), savedTypeValues(code, *code.objectType(kOtherGuid)));
}

TEST_F(TypeTableTest, leavesTheImageAsItWasAndPassesAnUnreadableTablesErrorOut) {
    placeNew(4, kGuid);
    dbpf::PackageImage read = image();
    addNewTypes(read, world, code, owners);
    // image builds the bytes anew from the unchanged table, so equality shows that the call added
    // its types to the owners and not to the package.
    EXPECT_EQ(read.resources[1].bytes, image().resources[1].bytes);

    TypeOwners untouched;
    // Flipping all eight bits makes sure the byte differs, whatever it was.
    read.resources[1].bytes[64] ^= 0xFF;
    try {
        addNewTypes(read, world, code, untouched);
        // Without this the test would pass if nothing were thrown.
        ADD_FAILURE() << "a table that doesn't read was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "objt: bad magic");
    }
    // The table is read before anything is entered, so a failed call leaves no half-made types
    // behind.
    EXPECT_TRUE(untouched.newTypes.empty());
}

TEST_F(TypeTableTest, rewritesTheSignaturesOfKnownTypesNotKept) {
    table.entries.push_back(objt::Entry{.guid = kGuid, .values = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, .id = 8, .name = ""});
    table.entries.push_back(
        objt::Entry{.guid = kOtherGuid, .values = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, .id = 9, .name = ""});
    // Each 64-bit value is cut into four 16-bit pieces, lowest first: 0x0002000100040003 gives 3,
    // 4, 1, 2, and the second value gives 7, 8, 5, 6.
    owners.savedValuesOfGuid[kKnownGuid] = {0x0002000100040003ull, 0x0006000500080007ull};
    // These saved values must not be used, because the GUID is in the kept set passed below: its
    // entry keeps the fives. The entry of kGuid keeps its nines for another reason, as the owners
    // hold no saved values for it.
    owners.savedValuesOfGuid[kOtherGuid] = {1, 1};
    objt::ObjectTypeTable written = lot_save_detail::typeTableRecord(table, owners, {kOtherGuid});

    objt::ObjectTypeTable expected = table;
    expected.entries[0].values = {3, 4, 1, 2, 7, 8, 5, 6, 0, 0};
    EXPECT_EQ(written.header0, table.header0);
    EXPECT_EQ(written.header1, table.header1);
    EXPECT_EQ(written.entries, expected.entries);
}

TEST_F(TypeTableTest, writesNewEntriesAsMadeAndReadsThemBack) {
    placeNew(4, kGuid);
    placeNew(6, kOtherGuid, {{word::kMultiTileMaster, 1}, {word::kSubIndex, 0xFFFF}});
    code.catalogTexts[{kGroup, 0}] = {"Lamp"};
    addNewTypes(image(), world, code, owners);
    ASSERT_EQ(owners.newTypes.size(), 2u);
    objt::ObjectTypeTable types = table;
    // Differs from the 85 expected after reading back, which shows that this header value isn't
    // carried through from the table given.
    types.header0 = 3;
    types.entries.insert(types.entries.end(), owners.newTypes.begin(), owners.newTypes.end());

    objt::ObjectTypeTable written = lot_save_detail::typeTableRecord(types, owners, {});
    // addNewTypes also stored the new types' saved values, so typeTableRecord rewrites these
    // entries as well. They come out equal because both ways cut the values up alike.
    EXPECT_TRUE(std::equal(written.entries.end() - 2, written.entries.end(), owners.newTypes.begin()));

    objt::ObjectTypeTable read = objt::parse(objt::write(written));
    EXPECT_EQ(read.header0, 85u);
    EXPECT_EQ(read.header1, written.header1);
    EXPECT_EQ(read.entries, written.entries);
    for (const objt::Entry& entry : owners.newTypes) {
        // Looks up by type id, since that is what each new entry must be found under once the
        // table is read again.
        const objt::Entry* found = read.find(entry.id);
        ASSERT_NE(found, nullptr) << entry.id;
        EXPECT_EQ(*found, entry);
    }
}

} // namespace
} // namespace wrn::sim
