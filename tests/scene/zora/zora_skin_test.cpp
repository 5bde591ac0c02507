/*
 * Builds small outfit catalogs and checks which entry defaultSkinPart picks, then pairs such a
 * catalog with a LookInstall to check the material overrides defaultSkinSet reads for that entry.
 * Catalog entry and installed part are tied by instance number, so both must use the same one. The
 * remaining tests need no catalog and call plain rule functions on tones, looks and part types.
 */
#include "scene/zora/zora_look.h"

#include "scene/zora/look_fixture.h"
#include "support/outfit_catalog_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The default skin of a Zora without skin parts of its own, and the small rules the skin composites use.
namespace wrn::test {
namespace {

using scene::CatalogPart;

constexpr const char* kAdultTone = "00000002-0000-0000-0000-000000000000";

// The defaults describe a part the default skin search accepts, so a row can change one argument
// to rule it out: category 1 or another tone gives no match.
CatalogPart skinPart(std::uint32_t instance, std::uint32_t partType, std::uint32_t category = 0x80,
                     const char* tone = kAdultTone) {
    CatalogPart part;
    part.key = catalogKey(instance);
    part.age = 8;
    part.gender = 1;
    part.species = 1;
    part.parts = partType;
    part.categories = category;
    part.skinTone = scene::catalogGuid(tone);
    return part;
}

struct DefaultCase {
    const char* name;
    std::vector<CatalogPart> parts;
    std::uint32_t found; // the instance, 0 for none
};

class DefaultSkinPart : public testing::TestWithParam<DefaultCase> {};

// The search is asked with 64 while skinPart sets age 8, so a match doesn't need equal ages. A
// null result is turned into 0, so no row may use instance 0 for a real part.
TEST_P(DefaultSkinPart, IsTheAdultSkinBodyElseBottomElseTop) {
    CatalogBuilder builder;
    for (const CatalogPart& part : GetParam().parts)
        builder.add(part);
    const scene::OutfitCatalog catalog = builder.build();
    const CatalogPart* found = scene::defaultSkinPart(catalog, 64, 1, 1);
    EXPECT_EQ(found ? found->key.instance : 0u, GetParam().found);
}

// The first row adds top, bottom and body in that order. Taking the first part added would give 3,
// but the part type decides and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, DefaultSkinPart,
    testing::Values(DefaultCase{"Body", {skinPart(3, 4), skinPart(2, 16), skinPart(1, 8)}, 1},
                    DefaultCase{"BottomWithoutBody", {skinPart(3, 4), skinPart(2, 16)}, 2},
                    DefaultCase{"TopAlone", {skinPart(3, 4)}, 3}, DefaultCase{"OtherCategory", {skinPart(1, 8, 1)}, 0},
                    DefaultCase{"OtherTone", {skinPart(1, 8, 0x80, "00000003-0000-0000-0000-000000000000")}, 0},
                    DefaultCase{"None", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultSkinSet, IsTheOverridesOfTheDefaultSkinPart) {
    LookInstall install;
    install.addPart(1, {.model = "skin", .material = "adult"});
    auto assets = install.open();
    CatalogBuilder builder;
    const scene::OutfitCatalog catalog = builder.add(skinPart(1, 8)).build();
    EXPECT_EQ(overridesText(scene::defaultSkinSet(*assets, catalog, 8, 1, 1)), "adult@s");
    EXPECT_TRUE(scene::defaultSkinSet(*assets, scene::OutfitCatalog{}, 8, 1, 1).empty());
}

TEST(DefaultSkinSet, APartWithAnUnreadableModelWarnsOnceAndGivesNothing) {
    LookInstall install;
    install.addPart(1, {.material = "adult"});
    install.sceneResources.push_back({sceneKey(scenetype::kCres, "missing_cres"), {1, 2, 3}});
    auto assets = install.open();
    CatalogBuilder builder;
    const scene::OutfitCatalog catalog = builder.add(skinPart(1, 8)).build();
    // Capturing must start before the first call, since that one may already print the warning.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(scene::defaultSkinSet(*assets, catalog, 8, 1, 1).empty());
    EXPECT_TRUE(scene::defaultSkinSet(*assets, catalog, 8, 1, 1).empty());
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string text = "Zora: the default skin can't be read: ";
    EXPECT_THAT(warnings, testing::HasSubstr(text));
    // Equal first and last positions mean the text occurs once. Two failed searches would also be
    // equal, so this relies on the check above.
    EXPECT_EQ(warnings.find(text), warnings.rfind(text));
}

// Letter case is ignored, but the dashes are part of the match: the same digits without them don't
// count.
TEST(AlienSkin, IsTheAlienToneInAnyCaseWithItsDashes) {
    EXPECT_TRUE(scene::alienSkin("6BAF064A-85AD-4E37-8D81-A987E9F8DA46"));
    EXPECT_TRUE(scene::alienSkin("6baf064a-85ad-4e37-8d81-a987e9f8da46"));
    EXPECT_FALSE(scene::alienSkin("6BAF064A85AD4E378D81A987E9F8DA46"));
    EXPECT_FALSE(scene::alienSkin(kAdultTone));
}

struct UnderCase {
    const char* top;
    const char* body;
    bool bottom;
    const char* skin;
};

class SkinUnderClothes : public testing::TestWithParam<UnderCase> {};

TEST_P(SkinUnderClothes, IsTheBottomSkinElseBodyElseTop) {
    scene::ZoraLook look;
    look.topSkin = GetParam().top;
    look.bodySkin = GetParam().body;
    // Set in every row, so the rows with bottom false also show that it is ignored: with no top or
    // body skin the answer is empty, not legs.
    look.bottomSkin = "legs";
    EXPECT_EQ(scene::skinUnderClothes(look, GetParam().bottom), GetParam().skin);
}

INSTANTIATE_TEST_SUITE_P(Looks, SkinUnderClothes,
                         testing::Values(UnderCase{"chest", "whole", true, "legs"},
                                         UnderCase{"chest", "whole", false, "whole"},
                                         UnderCase{"chest", "", false, "chest"}, UnderCase{"", "", false, ""}));

// The loop tries each value up to 0x400, combined bits included, so the rule must compare whole
// values: 5 holds the bits of 1 and 4 and still gives false.
TEST(WearsLastEntryOnly, HoldsForHairTopBodyAndBottomOnly) {
    const std::set<std::uint32_t> lastOnly{1, 4, 8, 16};
    for (std::uint32_t partType = 0; partType <= 0x400; ++partType)
        EXPECT_EQ(scene::wearsLastEntryOnly(partType), lastOnly.contains(partType)) << partType;
    // The low 16 bits of this value are 4, so a rule that cut the type down to 16 bits would
    // wrongly take it for a top.
    EXPECT_FALSE(scene::wearsLastEntryOnly(0x10004));
}

} // namespace
} // namespace wrn::test
