/*
 * Checks how a Zora's look is put together from a character's age data: which outfit entries are
 * worn, which materials become skins and overlays, and how plain values are read. Most tests hand
 * properties and lists of part indexes to lookOf and compare the resulting ZoraLook through short
 * texts, such as 8:m2 for part type 8 with model m2. Two table-driven suites cover the picking
 * rules and the number parsing, and single tests cover overlays, overrides and the locale. The
 * last two tests set up a LookInstall themselves and fill it before calling open.
 */
#include "scene/zora/zora_look.h"

#include "scene/zora/look_fixture.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <optional>

namespace wrn::test {
namespace {

using scene::ZoraLook;

// Joins the skins as scalp/top/bottom/body. An unset skin leaves its place empty, so t7///t2 means
// scalp t7 and body t2, and /// means no skin at all.
std::string skinsText(const ZoraLook& look) {
    return look.scalpSkin + "/" + look.topSkin + "/" + look.bottomSkin + "/" + look.bodySkin;
}

struct WornCase {
    const char* name;
    TextValues properties;
    // Each list is keyed by category and part type and holds indexes into the character's
    // references, counted from 0.
    std::vector<OutfitListValues> lists;
    // When empty, the activecat property decides the category. A value here overrides it: with
    // activecat 2 and 1u, the list under category 1 is worn.
    std::optional<std::uint32_t> category;
    // The text is compared exactly, so order counts: skin hair used as a fallback comes last, as
    // in 2:m9 8:m2 1:m7.
    const char* worn;
    const char* skins;
};

class WornParts : public LookTest, public testing::WithParamInterface<WornCase> {};

// Worn parts and skins need separate checks because one list can feed both or just one: with
// activecat 128 the skin body list gives 8:m2 and the body skin t2, while with activecat 1 a skin
// hair list gives only the scalp skin.
TEST_P(WornParts, AreTheListsEntriesTheRulesPick) {
    const WornCase& row = GetParam();
    const ZoraLook look = lookOf(row.properties, row.lists, row.category);
    EXPECT_EQ(wornText(look), row.worn);
    EXPECT_EQ(skinsText(look), row.skins);
}

// Hair, tops, bodies and bottoms wear just the last entry of a list, while a face list wears all
// of them. A body is dropped beside a filled top and bottom, but kept beside an empty top list.
// Category 128 (0x80) holds skin parts: when it is active, hair and face come from category 8, and
// skin hair is worn only if category 8 has none. In CategoryFilter the last top is part 10 and
// nothing is worn, so part 1 does not step in. Index 40 has no reference and is skipped without
// losing index 0.
INSTANTIATE_TEST_SUITE_P(
    Lists, WornParts,
    testing::Values(
        WornCase{"SkinBodyWithHeadFromCategory8",
                 {{"activecat", "128"}},
                 {{listKey(0x80, 8), lookEntries({1, 2})},
                  {listKey(0x80, 1), lookEntries({7})},
                  {listKey(8, 1), lookEntries({8})},
                  {listKey(8, 2), lookEntries({9})}},
                 {},
                 "1:m8 2:m9 8:m2",
                 "t7///t2"},
        WornCase{"SkinHairWhenCategory8HasNone",
                 {{"activecat", "128"}},
                 {{listKey(0x80, 8), lookEntries({1, 2})},
                  {listKey(0x80, 1), lookEntries({7})},
                  {listKey(8, 2), lookEntries({9})}},
                 {},
                 "2:m9 8:m2 1:m7",
                 "t7///t2"},
        WornCase{"SkinTopAndBottom",
                 {{"activecat", "128"}},
                 {{listKey(0x80, 4), lookEntries({3, 4})}, {listKey(0x80, 16), lookEntries({5, 6})}},
                 {},
                 "4:m4 16:m6",
                 "/t4/t6/"},
        WornCase{"HairOfThreeWearsTheThird",
                 {{"activecat", "1"}},
                 {{listKey(1, 1), lookEntries({1, 2, 3})}},
                 {},
                 "1:m3",
                 "///"},
        WornCase{"FaceOfThreeWearsAll",
                 {{"activecat", "1"}},
                 {{listKey(1, 2), lookEntries({1, 2, 3})}},
                 {},
                 "2:m1 2:m2 2:m3",
                 "///"},
        WornCase{"OneTopDropsTheBody",
                 {{"activecat", "1"}},
                 {{listKey(1, 8), lookEntries({1})},
                  {listKey(1, 4), lookEntries({2})},
                  {listKey(1, 16), lookEntries({3, 4})}},
                 {},
                 "4:m2 16:m4",
                 "///"},
        WornCase{"BodyBesideAnEmptyTop",
                 {{"activecat", "1"}},
                 {{listKey(1, 8), lookEntries({1, 2})}, {listKey(1, 4), {}}},
                 {},
                 "8:m2",
                 "///"},
        WornCase{"WornHairOnceBesideSkinHair",
                 {{"activecat", "1"}},
                 {{listKey(0x80, 1), lookEntries({7})}, {listKey(1, 1), lookEntries({8})}},
                 {},
                 "1:m8",
                 "t7///"},
        WornCase{
            "AnyPartCategory", {{"activecat", "2"}}, {{listKey(0x400, 4), lookEntries({10})}}, 0x400u, "4:m10", "///"},
        WornCase{"CategoryFilter", {{"activecat", "2"}}, {{listKey(2, 4), lookEntries({1, 10})}}, {}, "", "///"},
        WornCase{"CallersCategoryWins", {{"activecat", "2"}}, {{listKey(1, 4), lookEntries({1})}}, 1u, "4:m1", "///"},
        WornCase{"IndexPastTheReferences", {{"activecat", "1"}}, {{listKey(1, 2), {0, 40}}}, {}, "2:m1", "///"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts 1 and 11 both get a place in bodyOverlayOverrides, but part 11 brings no overrides, so its
// place is empty and bodyOverlay stays t1. Code that walks the overlays must accept such empty
// sets.
TEST_F(LookTest, BodyOverlaysGiveMaterialsOnly) {
    const ZoraLook look = lookOf({{"activecat", "1"}},
                                 {{listKey(0x800, 8), lookEntries({1, 11})}, {listKey(0x800, 1), lookEntries({2})}});
    EXPECT_EQ(wornText(look), "");
    EXPECT_EQ(look.bodyOverlay, "t1");
    EXPECT_EQ(look.hairOverlay, "t2");
    // A wrong size has to end the test here, since the next lines index both elements.
    ASSERT_EQ(look.bodyOverlayOverrides.size(), 2u);
    EXPECT_EQ(overridesText(look.bodyOverlayOverrides[0]), "t1@s");
    EXPECT_TRUE(look.bodyOverlayOverrides[1].empty());
}

// The two results pick from opposite ends of one list. Of parts 3, 4 and 11, the overrides kept
// for type 4 are those of part 3, while topSkin is t4, because part 11 has no overrides. Nothing
// is worn, as activecat is 1 and the list belongs to 0x80.
TEST_F(LookTest, SkinOverridesKeepTheFirstPartAndSkinsTheLastWithOverrides) {
    const ZoraLook look = lookOf({{"activecat", "1"}}, {{listKey(0x80, 4), lookEntries({3, 4, 11})}});
    EXPECT_EQ(overridesText(look.skinOverrides.at(4)), "t3@s");
    EXPECT_EQ(look.topSkin, "t4");
    EXPECT_EQ(wornText(look), "");
}

TEST_F(LookTest, APartKeepsItsModelKeyAndOverrides) {
    const ZoraLook look = lookOf({{"activecat", "1"}}, {{listKey(1, 4), lookEntries({5})}});
    ASSERT_EQ(look.parts.size(), 1u);
    EXPECT_EQ(look.parts[0].modelKey->instance, LookInstall::modelLink("m5").instance);
    EXPECT_EQ(overridesText(look.parts[0].overrides), "t5@s");
    EXPECT_EQ(look.parts[0].meshEdit, nullptr);
}

struct ValueCase {
    const char* name;
    TextValues properties;
    std::uint32_t species;
    float stretch;
};

class LookValues : public LookTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(LookValues, AreReadFromTheProperties) {
    const ZoraLook look = lookOf(GetParam().properties, {});
    EXPECT_EQ(look.species, GetParam().species);
    EXPECT_FLOAT_EQ(look.stretch, GetParam().stretch);
}

// Species 0 and a missing species both become 1. Stretch takes the number its text starts with, so
// 1.5xy gives 1.5, and is held between 0.02 and 50: 0 becomes 0.02 and 100 becomes 50. Text
// without a number, nan and a missing property give the neutral 1 instead of a limit.
INSTANTIATE_TEST_SUITE_P(Properties, LookValues,
                         testing::Values(ValueCase{"SpeciesZero", {{"species", "0"}}, 1, 1.0f},
                                         ValueCase{"SpeciesFour", {{"species", "4"}}, 4, 1.0f},
                                         ValueCase{"StretchWithLetters", {{"stretch", "1.5xy"}}, 1, 1.5f},
                                         ValueCase{"StretchTooLarge", {{"stretch", "100"}}, 1, 50.0f},
                                         ValueCase{"StretchZero", {{"stretch", "0"}}, 1, 0.02f},
                                         ValueCase{"StretchNoNumber", {{"stretch", "abc"}}, 1, 1.0f},
                                         ValueCase{"StretchNan", {{"stretch", "nan"}}, 1, 1.0f},
                                         ValueCase{"NoStretch", {}, 1, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a comma locale, a parser that follows the locale would stop at the point in 1.5 and give
// 1. The locale must be in force before lookOf runs; without it the check would pass and prove
// nothing, so the assert ends the test.
TEST_F(LookTest, StretchIgnoresTheDecimalMarkOfTheLocale) {
    CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    EXPECT_FLOAT_EQ(lookOf({{"stretch", "1.5"}}, {}).stretch, 1.5f);
}

// No category is passed, so activecat supplies it. The skin tone is kept as text, and abc comes
// through unchanged although it isn't a GUID.
TEST_F(LookTest, ValuesComeFromTheAgeData) {
    const ZoraLook look = lookOf({{"activecat", "4"}, {"age", "8"}, {"gender", "2"}, {"skincolor", "abc"}}, {});
    EXPECT_EQ(look.category, 4u);
    EXPECT_EQ(look.age, 8u);
    EXPECT_EQ(look.gender, 2u);
    EXPECT_EQ(look.skinTone, "abc");
}

// Missing age data isn't fatal: a look is still returned, with the reason in problems. Category,
// age and gender are 0, but species and stretch fall back to 1.
TEST(ZoraLook, AFileWithoutAgeDataIsAnEmptyLook) {
    LookInstall install;
    const auto file = install.character("N001", "N001_User00002.package", {});
    auto assets = install.open();
    const ZoraLook look = scene::zoraLook(*assets, file);
    EXPECT_EQ(look.category, 0u);
    EXPECT_EQ(look.age, 0u);
    EXPECT_EQ(look.gender, 0u);
    EXPECT_EQ(look.species, 1u);
    EXPECT_FLOAT_EQ(look.stretch, 1.0f);
    EXPECT_TRUE(look.parts.empty());
    EXPECT_EQ(look.problems, std::vector<std::string>{"no age data"});
}

// The age data and its reference list belong together by sharing a group and instance 1. The
// outfit list holds index 0, which the reference list turns into the link to part 4, so the result
// carries resolved keys instead of indexes. A group without such a pair gives an empty optional.
TEST(CharacterGroupAgeData, IsTheGroupsOwnPairInTheSceneIndex) {
    constexpr std::uint32_t kGroup = 0x7F0000C1;
    LookInstall install;
    install.sceneResources = {propertyResource({scene::catalogtype::kAgeData, kGroup, 1, 0},
                                               ageDataValues({{"age", "16"}}, {{listKey(1, 2), {0}}})),
                              {{scene::catalogtype::kReferences, kGroup, 1, 0}, referenceList({partLink(4)})}};
    auto assets = install.open();
    const std::optional<scene::AgeData> data = scene::characterGroupAgeData(*assets, kGroup);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->properties.at("age"), "16");
    EXPECT_EQ(data->outfits.at(listKey(1, 2)).front().instance, 4u);
    EXPECT_FALSE(scene::characterGroupAgeData(*assets, kGroup + 1));
}

} // namespace
} // namespace wrn::test
