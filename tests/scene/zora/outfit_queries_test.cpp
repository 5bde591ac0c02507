/*
 * Looks up and filters parts in a small outfit catalog and compares which parts come back and in
 * what order. part() and toned() make parts that fit nearly everything, each test narrows a field
 * or two, CatalogBuilder turns them into a catalog, and instances() reduces the returned pointers
 * to numbers. findPart goes by key, filterParts and findParts by bit masks and tones, and
 * fitsFilter judges a single part. The two kinds of request treat ages differently: a PartFilter
 * without them asks nothing, while a PartQuery with zero ages matches nothing.
 */
#include "scene/zora/outfit_catalog.h"

#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::scene {
namespace {

using test::catalogKey;

const std::string kNoTone(32, '0');
const std::string kToneA = "6baf064a85ad4e378d81a987e9f8da46";
const std::string kToneB = "00000000000000000000000000000abc";

// Fits every Zora unless the test says otherwise.
CatalogPart part(std::uint32_t instance, std::uint32_t parts) {
    return {.key = catalogKey(instance),
            .age = 0x7F,
            .gender = 3,
            .species = 1,
            .parts = parts,
            .skinTone = kNoTone,
            .hairTone = kNoTone,
            .family = kNoTone};
}

CatalogPart toned(std::uint32_t instance, std::string tone) {
    CatalogPart made = part(instance, 4);
    made.skinTone = std::move(tone);
    return made;
}

// Keeps order and repeats, since the listing tests compare both. The entries are borrowed
// pointers, so their catalog has to be alive during the call.
std::vector<std::uint32_t> instances(const std::vector<const CatalogPart*>& found) {
    std::vector<std::uint32_t> numbers;
    for (const CatalogPart* entry : found)
        numbers.push_back(entry->key.instance);
    return numbers;
}

TEST(FindPart, LooksForOverlayKeysAmongTheOverlays) {
    CatalogPart overlay = part(5, 0);
    overlay.key = catalogKey(5, catalogtype::kTextureOverlay);
    CatalogPart mesh = part(6, 0);
    mesh.key = catalogKey(6, catalogtype::kMeshOverlay);
    const OutfitCatalog catalog = test::CatalogBuilder().add(part(3, 4)).add(overlay).add(mesh).build();
    // The mesh overlay was added last yet sits at index 0: overlays aren't kept in order of
    // addition, so the expected addresses follow the built order.
    EXPECT_EQ(findPart(catalog, catalogKey(5, catalogtype::kTextureOverlay)), &catalog.overlays[1]);
    EXPECT_EQ(findPart(catalog, catalogKey(6, catalogtype::kMeshOverlay)), &catalog.overlays[0]);
    EXPECT_EQ(findPart(catalog, catalogKey(5)), nullptr);
    EXPECT_EQ(findPart(catalog, catalogKey(3)), &catalog.parts[0]);
    // A kPart key whose other fields differ from those of catalogKey(3) finds nothing, so the type
    // isn't enough for a match.
    EXPECT_EQ(findPart(catalog, {catalogtype::kPart, 0, 3, 1}), nullptr);
    EXPECT_EQ(findPart(catalog, catalogKey(4)), nullptr);
}

TEST(FilterParts, ListsEachSelectedBitInTurnUpToTheLimit) {
    CatalogPart tooYoung = part(5, 4);
    tooYoung.age = 1;
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(part(3, 4))
                                      .add(part(1, 16))
                                      .add(part(2, 0x14))
                                      .add(tooYoung)
                                      .add(part(9, 0))
                                      .add(part(4, 8))
                                      .build();
    const PartFilter filter{.parts = 0x14, .ages = 8};
    // Mask 0x14 is bits 4 and 16. Bit 4 gives parts 2 and 3, bit 16 gives 1 and 2, and part 2 has
    // both bits, so it is listed twice. Part 5 is dropped because its age 1 shares no bit with 8,
    // and part 4 because its part bit is 8.
    EXPECT_EQ(instances(filterParts(catalog, filter, 100)), (std::vector<std::uint32_t>{2, 3, 1, 2}));
    // The limit counts repeats as entries too, so 3 cuts off the second 2.
    EXPECT_EQ(instances(filterParts(catalog, filter, 3)), (std::vector<std::uint32_t>{2, 3, 1}));
    EXPECT_TRUE(filterParts(catalog, filter, 0).empty());
    // A part of no part type is never listed, whatever the bits.
    EXPECT_EQ(instances(filterParts(catalog, {.parts = 0x3FFF}, 100)), (std::vector<std::uint32_t>{2, 3, 5, 4, 1, 2}));
    EXPECT_EQ(instances(findParts(catalog, {.ages = 0x7F, .genders = 3, .parts = 0x3FFF})),
              (std::vector<std::uint32_t>{2, 3, 5, 4, 1, 2}));
}

TEST(FindParts, MatchesAgeGenderSpeciesAndCategories) {
    CatalogPart dog = part(1, 4);
    dog.species = 2;
    CatalogPart male = part(2, 4);
    male.gender = 1;
    CatalogPart formal = part(3, 4);
    formal.categories = 4;
    CatalogPart anyCategory = part(4, 4);
    const OutfitCatalog catalog = test::CatalogBuilder().add(dog).add(male).add(formal).add(anyCategory).build();
    EXPECT_EQ(instances(findParts(catalog, {.ages = 8, .genders = 2, .parts = 4})),
              (std::vector<std::uint32_t>{1, 3, 4}));
    // Species 1 drops the dog and category 1 drops the formal part (4 & 1 is 0), but part 4 has no
    // categories set and stays.
    EXPECT_EQ(instances(findParts(catalog, {.ages = 8, .genders = 1, .species = 1, .parts = 4, .categories = 1})),
              (std::vector<std::uint32_t>{2, 4}));
    EXPECT_TRUE(findParts(catalog, {.ages = 0, .genders = 3, .parts = 4}).empty());
}

TEST(PartTones, AZeroFilterToneIsAWildcardAndAZeroQueryToneIsNot) {
    const OutfitCatalog catalog =
        test::CatalogBuilder().add(toned(1, kToneA)).add(toned(2, kToneB)).add(toned(3, kNoTone)).build();
    EXPECT_EQ(instances(filterParts(catalog, {.parts = 4, .skinTone = kNoTone}, 10)),
              (std::vector<std::uint32_t>{1, 2, 3}));
    // Braces, hyphens and capitals don't matter in the comparison, and the untoned part 3 still
    // fits a filter that asks for tone A.
    EXPECT_EQ(instances(filterParts(catalog, {.parts = 4, .skinTone = "{6BAF064A-85AD-4E37-8D81-A987E9F8DA46}"}, 10)),
              (std::vector<std::uint32_t>{1, 3}));
    const PartQuery query{.ages = 8, .genders = 1, .parts = 4, .skinTone = ""};
    EXPECT_EQ(instances(findParts(catalog, query)), (std::vector<std::uint32_t>{3}));
    // The short "ABC" isn't taken for kToneB with its leading zeros: part 2 stays out here and
    // comes back when the full 32 digits are given.
    EXPECT_EQ(instances(findParts(catalog, {.ages = 8, .genders = 1, .parts = 4, .skinTone = "ABC"})),
              (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(instances(findParts(catalog, {.ages = 8, .genders = 1, .parts = 4, .skinTone = kToneB})),
              (std::vector<std::uint32_t>{2, 3}));
}

struct FilterCase {
    const char* name;
    PartFilter filter;
    bool fits;
};

class FitsFilter : public testing::TestWithParam<FilterCase> {};

// The part: adult and elder, female, a person, categories 2, flags 5, family kToneA, hair tone kToneB.
TEST_P(FitsFilter, PassesEachRowOfTheFilter) {
    // Age 0x18 holds two bits, so a row asking for just 0x10 still fits: one shared bit is enough.
    // Required flags are stricter: 5 & 3 is 1, not 3, so ARequiredFlagMissing doesn't fit.
    CatalogPart tested = part(1, 4);
    tested.age = 0x18;
    tested.gender = 2;
    tested.categories = 2;
    tested.flags = 5;
    tested.family = kToneA;
    tested.hairTone = kToneB;
    EXPECT_EQ(fitsFilter(tested, GetParam().filter), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FitsFilter,
    testing::Values(FilterCase{"NothingAsked", {}, true}, FilterCase{"ItsSpecies", {.species = 3}, true},
                    FilterCase{"OtherSpecies", {.species = 8}, false}, FilterCase{"ItsAge", {.ages = 0x10}, true},
                    FilterCase{"OtherAge", {.ages = 4}, false}, FilterCase{"OtherGender", {.genders = 1}, false},
                    FilterCase{"CategoriesZero", {.categories = 0}, true},
                    FilterCase{"OtherCategories", {.categories = 1}, false},
                    FilterCase{"RequiredFlagsAllSet", {.requiredFlags = 5}, true},
                    FilterCase{"ARequiredFlagMissing", {.requiredFlags = 3}, false},
                    FilterCase{"AnExcludedFlagSet", {.excludedFlags = 4}, false},
                    FilterCase{"NoExcludedFlagSet", {.excludedFlags = 2}, true},
                    FilterCase{"ItsFamilyInAnyForm", {.family = "6BAF064A-85AD-4E37-8D81-A987E9F8DA46"}, true},
                    FilterCase{"OtherFamily", {.family = kToneB}, false},
                    FilterCase{"ItsHairTone", {.hairTone = "00000000-0000-0000-0000-000000000ABC"}, true},
                    FilterCase{"OtherHairTone", {.hairTone = kToneA}, false},
                    FilterCase{"AnyHairTone", {.hairTone = ""}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The reverse of the CategoriesZero row: here it is the part that has none set. A plain TEST can
// share the fixture's name because the parameterised suite is registered as Rows/FitsFilter.
TEST(FitsFilter, APartWithoutCategoriesFitsAnyCategory) { EXPECT_TRUE(fitsFilter(part(1, 4), {.categories = 0x10})); }

TEST(HasSkinTone, FindsATonesFamilyForItsSpeciesAgeAndGender) {
    CatalogPart tone = part(1, 0);
    tone.key = catalogKey(1, catalogtype::kSkinTone);
    tone.species = 1;
    tone.age = 0x18;
    tone.gender = 2;
    tone.family = kToneA;
    const OutfitCatalog catalog = test::CatalogBuilder().add(tone).build();
    ASSERT_EQ(catalog.skinTones.size(), 1u);
    EXPECT_TRUE(hasSkinTone(catalog, "{6BAF064A-85AD-4E37-8D81-A987E9F8DA46}", 1, 8, 2));
    // Each refusal changes one argument of a fitting call: the species, then the age (4 isn't in
    // 0x18), then the gender, then the tone.
    EXPECT_FALSE(hasSkinTone(catalog, kToneA, 2, 8, 2));
    EXPECT_FALSE(hasSkinTone(catalog, kToneA, 1, 4, 2));
    EXPECT_FALSE(hasSkinTone(catalog, kToneA, 1, 8, 1));
    EXPECT_FALSE(hasSkinTone(catalog, kToneB, 1, 8, 2));
}

} // namespace
} // namespace wrn::scene
