/*
 * Fills an in-memory code source through its public maps and reads everything back through the
 * CodeSource interface, as code under test would. Each query is checked with a key that was
 * stored, and many also with a near miss, so an answer can't come from a default. The checks run
 * in order on one source: adding made types late changes what the source holds, so the lookups of
 * unknown GUIDs come first.
 */
#include "support/memory_code_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using ::testing::ElementsAre;

// The GUID is stored low word first: 0x10 gives word 14 = 0x10 and word 15 = 0. The default group
// and instance 0x80 form the key under which the function table is stored below.
ObjectType typeWithGuid(std::uint32_t guid, std::uint32_t group = 0x7F000301) {
    ObjectType type;
    type.group = group;
    type.instance = 0x80;
    type.definition.words.assign(16, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    return type;
}

TEST(MemoryCodeSource, answersWhatItHoldsAndNothingElse) {
    test::MemoryCodeSource source;
    bhav::Behavior tree;
    tree.name = "tree";
    source.addBehavior(1, 0x1000, tree);
    source.constantValues[codeKey(1, 0x1000)] = {7};
    source.semiGlobalGroups[1] = 2;
    // The reference is held while another type is added, and its address is compared later, so
    // adding a type must not move the earlier ones.
    const ObjectType& master = source.addType(typeWithGuid(0x10));
    source.addType(typeWithGuid(0x11));
    source.masters[0x11] = 0x10;
    // No type has GUID 0x99, so of these two parts multiTileParts gives just one.
    source.parts[0x10] = {0x11, 0x99};
    source.texts[{1, 0x20}] = {"a", "b"};
    source.descriptions[{1, 0x20}] = {"about a"};
    source.catalogTexts[{1, 0x21}] = {"catalog"};
    source.interactionTexts[{1, 0x22}] = {"interaction"};
    source.images[{1, 5}] = tga::Pixels{4, 2, std::vector<std::uint8_t>(32)};
    source.treeIds[{1, "tree"}] = 0x1000;
    source.interactionTables[codeKey(1, 0x10)] = std::make_shared<const ttab::InteractionTable>();
    source.functions[codeKey(0x7F000301, 0x80)] = {{1, 2}};
    source.ages[1] = {{"age", "adult"}};
    source.characterResources[{0xAC598EAC, 1}] = {1, 2};
    source.resourcesByGroup[{3, 1}] = {{4, {4}}};
    source.everyResource[1] = {{{3, 1, 4, 0}, {4}}};
    source.tuningFile.emplace();
    source.routingSlots.emplace_back();

    CodeSource& code = source;
    EXPECT_EQ(code.behavior(1, 0x1000)->name, "tree");
    EXPECT_FALSE(code.behavior(2, 0x1000));
    EXPECT_THAT(*code.constants(1, 0x1000), ElementsAre(7));
    EXPECT_FALSE(code.constants(1, 0x1001));
    EXPECT_EQ(code.semiGlobalGroup(1), 2u);
    // A group without an entry answers with itself: 1 maps to 2, but 3 stays 3.
    EXPECT_EQ(code.semiGlobalGroup(3), 3u);
    EXPECT_EQ(code.objectType(0x10), &master);
    EXPECT_FALSE(code.objectType(0x12));
    EXPECT_EQ(code.string(1, 0x20, 1), "b");
    EXPECT_EQ(code.string(1, 0x20, 2), std::nullopt);
    EXPECT_EQ(code.stringDescription(1, 0x20, 0), "about a");
    EXPECT_EQ(code.catalogString(1, 0x21, 0), "catalog");
    EXPECT_EQ(code.interactionString(1, 0x22, 0), "interaction");
    // The 4 by 2 image holds 32 bytes, four per pixel. It is given when the last argument is 4 and
    // refused when it is 3.
    EXPECT_TRUE(code.image(1, 5, 4));
    EXPECT_FALSE(code.image(1, 5, 3));
    EXPECT_EQ(code.behaviorByName(1, "tree"), 0x1000);
    EXPECT_EQ(code.behaviorByName(1, "other"), std::nullopt);
    EXPECT_TRUE(code.interactionTable(1, 0x10));
    ASSERT_TRUE(code.objectFunctions(master));
    EXPECT_EQ((*code.objectFunctions(master))[0].actionTree, 2);
    // GUID 0x10 is held already, so nothing is added and null comes back; 0x12 is new and is
    // accepted.
    EXPECT_EQ(code.addMadeObjectType(typeWithGuid(0x10)), nullptr);
    EXPECT_TRUE(code.addMadeObjectType(typeWithGuid(0x12)));
    EXPECT_EQ(guidOf(*code.multiTileMaster(*code.objectType(0x11))), 0x10u);
    EXPECT_FALSE(code.multiTileMaster(master));
    ASSERT_EQ(code.multiTileParts(master).size(), 1u);
    // The made type 0x12 was accepted above but appears in neither list.
    EXPECT_THAT(code.objectTypeGuids(), ElementsAre(0x10u, 0x11u));
    EXPECT_THAT(code.objectDefinitionGuids(), ElementsAre(0x10u, 0x11u));
    EXPECT_EQ(code.ageData(1)->at("age"), "adult");
    EXPECT_FALSE(code.ageData(2));
    EXPECT_EQ(code.characterResource(0xAC598EAC, 1), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(code.groupResources(3, 1).size(), 1u);
    EXPECT_TRUE(code.groupResources(3, 2).empty());
    EXPECT_EQ(code.everyGroupResource(1).size(), 1u);
    EXPECT_TRUE(code.tunings());
    EXPECT_EQ(code.globalSlots().size(), 1u);
}

} // namespace
} // namespace wrn::sim
