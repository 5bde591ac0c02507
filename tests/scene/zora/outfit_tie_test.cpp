#include "scene/zora/outfit_catalog.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "sim/core/object_type.h"
#include "sim/vm/opcodes.h"
#include "support/skins_fixture.h"
#include "support/zora_primitive_fixture.h"

#include <gtest/gtest.h>

#include <set>

// The simulation's Change Outfit wearing what a Zora's age data lists, as the live lot will answer it: the keys of
// the working copy's lists that have entries.
namespace wrn::test {
namespace {

constexpr std::uint32_t kTypeGroup = 0x7F0000B0;
constexpr std::uint32_t kCategory1 = 128u << 16; // the list keys' flag of outfit category 1

std::set<std::uint32_t> wornKeys(const TextValues& ageData, const std::vector<scenegraph::Link>& references) {
    const scene::AgeData data = scene::workingCopy(
        scene::readAgeData(propset::parse(propertySet(ageData)), reflist::parse(referenceList(references))));
    std::set<std::uint32_t> keys;
    for (const auto& [key, list] : data.outfits)
        if (!list.empty()) keys.insert(key);
    return keys;
}

class AgeDataOutfits : public ZoraPrimitives {
protected:
    AgeDataOutfits() {
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.definition = me->definition;
        lot.code.addType(type);
        lot.code.ages[kTypeGroup] = {};
    }

    // Change Outfit of me into category 1, the live lot answering from the age data's lists.
    void changeInto(const std::vector<OutfitListValues>& lists) {
        const std::set<std::uint32_t> keys = wornKeys(ageDataValues({{"age", "8"}}, lists), {{0xEBCF3E27, 0, 1, 0}});
        lot.world.buildOutfit = [keys](const sim::SimObject&, const sim::World::OutfitBuildRequest&) {
            return sim::World::BuiltOutfit{.keys = keys};
        };
        expectAnswer(lot.step(instructionOf(sim::opcode::kChangeOutfit, {0, 0, 0, 0, 0, 0, 0, 0, 1, kLiteralOwner,
                                                                         lowByte(me->id), highByte(me->id)})),
                     true);
    }

    bool wearsCategory1() { return me->outfitPending && me->ensurePersonData()[8] == 1; }
};

TEST_F(AgeDataOutfits, ATopAndBottomAreWornInPlaceOfTheBodyBesideThem) {
    changeInto({{kCategory1 + 8, {0}}, {kCategory1 + 4, {0}}, {kCategory1 + 16, {0}}});
    EXPECT_TRUE(wearsCategory1());
}

TEST_F(AgeDataOutfits, ABodyAloneIsWorn) {
    changeInto({{kCategory1 + 8, {0}}});
    EXPECT_TRUE(wearsCategory1());
}

TEST_F(AgeDataOutfits, ATopAloneIsNoOutfit) {
    changeInto({{kCategory1 + 4, {0}}});
    EXPECT_FALSE(me->outfitPending);
    EXPECT_EQ(me->ensurePersonData()[8], 0);
}

// The working copy drops the body beside the top, and a top without a bottom is no whole outfit.
TEST_F(AgeDataOutfits, ABodyBesideATopWithoutABottomIsNoOutfit) {
    changeInto({{kCategory1 + 8, {0}}, {kCategory1 + 4, {0}}, {kCategory1 + 16, {}}});
    EXPECT_FALSE(me->outfitPending);
}

} // namespace
} // namespace wrn::test
