/*
 * Checks how a Zora's hair is found in the catalog for a category and a hair tone, and how the
 * chosen hairs are written back into the outfit lists. Small tables of hairs and tone entries are
 * turned into a catalog, and the hair functions are run against age data made by hand. The tests
 * go from reading the present hairs into slots, through telling stock tones from custom ones and
 * choosing one hair, to wearing a whole set of slots, where that choice is made category by
 * category.
 */
#include "scene/zora/hair_choice.h"

#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using test::catalogKey;

const std::string kZero = "00000000-0000-0000-0000-000000000000";
const std::string kTone1 = "00000001-0000-0000-0000-000000000000";
const std::string kTone2 = "00000002-0000-0000-0000-000000000000";
const std::string kTone3 = "00000003-0000-0000-0000-000000000000";
const std::string kTone4 = "00000004-0000-0000-0000-000000000000";
const std::string kTone5 = "00000005-0000-0000-0000-000000000000";
const std::string kCustom = "abcdef01-0000-0000-0000-000000000000";
const std::string kSkin1 = "11111111-0000-0000-0000-000000000000";
const std::string kSkin2 = "22222222-0000-0000-0000-000000000000";
constexpr std::uint32_t kCategory = 4;

// The table rows below fill these fields by position, so their order must not change. A tone, skin
// tone or category mask of zero places no limit on the hair, and flag 1 hides it, which the choice
// treats as a last resort.
struct Hair {
    std::uint32_t instance = 0;
    std::string family{};
    std::string tone = kZero;
    std::uint32_t flags = 0;
    std::uint32_t age = 8;
    std::uint32_t gender = 1;
    std::uint32_t categories = 0;
    std::string skinTone = kZero;
};

CatalogPart hairPart(const Hair& hair) {
    CatalogPart part;
    part.key = catalogKey(hair.instance);
    part.age = hair.age;
    part.gender = hair.gender;
    part.species = 1;
    part.parts = parttype::kHair;
    part.flags = hair.flags;
    part.categories = hair.categories;
    part.hairTone = catalogGuid(hair.tone);
    part.skinTone = catalogGuid(hair.skinTone);
    part.family = catalogGuid(hair.family);
    return part;
}

struct ToneEntry {
    std::string tone;
    std::uint32_t age = 8;
    std::uint32_t gender = 1;
};

// Tone entries are separate catalog parts of their own type, added after the hairs and in the
// given order. They start at instance 0x1000 to stay clear of the hairs' small numbers.
OutfitCatalog hairCatalog(const std::vector<Hair>& hairs, const std::vector<ToneEntry>& tones = {}) {
    test::CatalogBuilder builder;
    for (const Hair& hair : hairs)
        builder.add(hairPart(hair));
    std::uint32_t instance = 0x1000;
    for (const ToneEntry& tone : tones) {
        CatalogPart entry;
        entry.key = catalogKey(instance++, catalogtype::kHairTone);
        entry.age = tone.age;
        entry.gender = tone.gender;
        entry.species = 1;
        entry.family = catalogGuid(tone.tone);
        builder.add(entry);
    }
    return builder.build();
}

// Values are text, as in the age data itself. The skin of zeros is the default, so that a hair's
// skin tone matters just in the cases that set another.
AgeData adult(std::string gender = "1", std::string skin = kZero) {
    return AgeData{.properties = {{"age", "8"}, {"gender", gender}, {"skincolor", skin}}};
}

// A list key holds the category in its upper 16 bits and the part type in the lower ones, so
// category 4 gives 0x40000 with the hair type added.
std::uint32_t hairList(std::uint32_t category) { return (category << 16) | parttype::kHair; }

TEST(HairSlots, GiveEachCategorysLastHairOrNothing) {
    AgeData data;
    // The last entry counts, so slot 0 gets instance 2 and not 1. An empty list, as for category
    // 2, leaves its slot empty just like a missing one.
    data.outfits[hairList(1)] = {catalogKey(1), catalogKey(2)};
    data.outfits[hairList(2)] = {};
    // This is a face list, so slot 3, for category 8, has to stay empty.
    data.outfits[(8u << 16) | parttype::kFace] = {catalogKey(3)};
    data.outfits[hairList(4096)] = {catalogKey(4)};
    const HairSlots slots = hairSlots(data);
    // Slot i stands for category 1 << i, so category 4096 is slot 12.
    for (std::size_t i = 0; i < kHairSlotCount; ++i) {
        SCOPED_TRACE(i);
        if (i == 0)
            EXPECT_EQ(slots[i]->instance, 2u);
        else if (i == 12)
            EXPECT_EQ(slots[i]->instance, 4u);
        else
            EXPECT_FALSE(slots[i]);
    }
}

TEST(HairSlots, TellStockHairTonesFromCustomOnes) {
    // Braces around the text are accepted, while the nil tone, the empty text and 6 are not stock.
    // A digit set in another place also rules a tone out, even if the rest looks like tone 1.
    const std::pair<std::string, bool> cases[] = {
        {kTone5, true},
        {"{00000005-0000-0000-0000-000000000000}", true},
        {"{0000000A-0000-0000-0000-000000000000}", false},
        {kTone1, true},
        {"00000006-0000-0000-0000-000000000000", false},
        {kZero, false},
        {"10000001-0000-0000-0000-000000000000", false},
        {"00000001-0000-0000-0000-000000000001", false},
        {"", false},
    };
    for (const auto& [tone, stock] : cases)
        EXPECT_EQ(isStockHairTone(tone), stock) << tone;
}

TEST(OutfitHair, FindsTheHairTheCatalogGivesForTheCategoryAndTone) {
    struct Case {
        const char* name;
        std::vector<Hair> hairs;
        std::vector<ToneEntry> tones;
        std::string tone;
        // Applies to a wished hair with a custom tone. A stock tone that differs from the asked
        // one is replaced even when this is true.
        bool keepCustom;
        std::uint32_t expected; // 0 for none
        AgeData zora = adult();
        // The instance of the hair to start from, whose family is preferred; it need not be in the
        // catalog.
        std::uint32_t wished = 1;
    };
    // The cases follow the order of the search. A wished hair without a tone, or with a kept
    // custom one, stays as it is. Next come hairs of the asked tone: the wished family first, then
    // others, shown ones before hidden ones. When nothing there can be used, the catalog's tone
    // entries that fit the age and gender are walked. In the first walk, tones 3 and 4 are skipped
    // for age 16 and gender 2, and tone 1 offers hair 2 of family b and hair 3 of family a, so 3
    // wins.
    const Case cases[] = {
        {"toneless fitting hair, asked tone 2", {{1, "a"}, {2, "a", kTone2}}, {}, kTone2, false, 1},
        {"toneless fitting hair, asked tone 5", {{1, "a"}, {2, "a", kTone5}}, {}, kTone5, false, 1},
        {"custom tone kept", {{1, "a", kCustom}, {2, "a", kTone2}}, {}, kTone2, true, 1},
        {"custom tone not kept", {{1, "a", kCustom}, {2, "a", kTone2}}, {}, kTone2, false, 2},
        {"stock tone never kept", {{1, "a", kTone1}, {2, "a", kTone2}}, {}, kTone2, true, 2},
        {"own category only", {{1, "a", kZero, 0, 8, 1, 8}, {2, "a", kZero, 0, 8, 1, 4}}, {}, kTone1, false, 2},
        {"family's first shown hair",
         {{1, "a", kTone1}, {2, "a", kTone2, 1}, {3, "a", kTone2}, {4, "a", kTone2}},
         {},
         kTone2,
         false,
         3},
        {"family all hidden: the last",
         {{1, "a", kTone1}, {2, "a", kTone2, 1}, {3, "a", kTone2, 1}},
         {},
         kTone2,
         false,
         3},
        {"no family: first shown of the tone",
         {{1, "a", kTone1}, {2, "b", kTone2, 1}, {3, "b"}, {4, "c", kTone2}, {5, "c", kTone2}},
         {},
         kTone2,
         false,
         4},
        {"no family, none of the tone shown: last shown",
         {{1, "a", kTone1}, {2, "b", kTone2, 1}, {3, "b"}, {4, "c"}, {5, "c", kTone2, 1}},
         {},
         kTone2,
         false,
         4},
        {"tone walk: first same-family hair, skipped entries of other ages and genders",
         {{1, "a", kTone5}, {2, "b", kTone1}, {3, "a", kTone1}, {4, "a", kTone3}, {5, "a", kTone4}},
         {{kTone3, 16}, {kTone4, 8, 2}, {kTone1}},
         kTone2,
         false,
         3},
        {"tone walk: last shown hair met",
         {{1, "a", kTone5}, {2, "b", kTone1}, {3, "b", kTone1, 1}, {4, "c", kTone3}, {5, "c", kTone3, 1}},
         {{kTone1}, {kTone3}},
         kTone2,
         false,
         4},
        {"tone walk after an all-hidden list",
         {{1, "a", kTone5}, {2, "b", kTone2, 1}, {3, "b", kTone1}},
         {{kTone1}},
         kTone2,
         false,
         3},
        {"nothing anywhere", {{1, "a", kTone5}}, {}, kTone2, false, 0},
        {"wished hair the catalog lacks", {{2, "a"}}, {}, kTone2, false, 0, adult(), 9},
        {"gender 1 is a girl", {{1, "a", kTone1}, {2, "a", kTone1, 0, 8, 2}}, {}, kTone1, false, 1, adult("1")},
        {"gender 0 is a boy", {{1, "a", kTone1}, {2, "a", kTone1, 0, 8, 2}}, {}, kTone1, false, 2, adult("0")},
        {"gender 3 is a boy", {{1, "a", kTone1}, {2, "a", kTone1, 0, 8, 2}}, {}, kTone1, false, 2, adult("3")},
        {"skin of zeros restricts nothing",
         {{1, "a", kTone1, 0, 8, 1, 0, kSkin1}, {2, "a", kTone1}},
         {},
         kTone1,
         false,
         1,
         adult("1", kZero)},
        {"another skin leaves the hair out",
         {{1, "a", kTone1, 0, 8, 1, 0, kSkin1}, {2, "a", kTone1}},
         {},
         kTone1,
         false,
         2,
         adult("1", kSkin2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutfitCatalog catalog = hairCatalog(c.hairs, c.tones);
        const std::optional<scenegraph::Link> hair =
            outfitHair(catalog, c.zora, catalogKey(c.wished), kCategory, c.tone, c.keepCustom);
        // Zero can mean none because no hair in the table has instance 0.
        if (c.expected == 0) {
            EXPECT_FALSE(hair);
        } else {
            // The assertion has to stop the test before the empty optional is dereferenced, which
            // also means that later cases don't run after such a failure.
            ASSERT_TRUE(hair);
            EXPECT_TRUE(sameKey(*hair, catalogKey(c.expected))) << hair->instance;
        }
    }
}

TEST(WearHairs, FitsEachSlotsHairToItsCategoryAndLeavesTheRestAlone) {
    // Hair 2 is the one hair of tone 2, and it fits categories 1, 16, 128 and 2048 but not 8. Slot
    // 3 thus finds nothing, while slots 7 and 11 would find it if they were fitted.
    constexpr std::uint32_t kNotForCategory8 = 1 | 16 | 128 | 2048;
    const OutfitCatalog catalog = hairCatalog({{1, "a", kTone1}, {2, "a", kTone2, 0, 8, 1, kNotForCategory8}});
    AgeData data = adult();
    // Two entries show that the whole list is replaced: both 9 and 1 are gone afterwards, and hair
    // 2 is left alone in it.
    data.outfits[hairList(1)] = {catalogKey(9), catalogKey(1)};
    data.outfits[hairList(2)] = {catalogKey(5)};
    data.outfits[hairList(4)] = {catalogKey(7)};
    data.outfits[hairList(8)] = {catalogKey(1)};
    data.outfits[hairList(128)] = {catalogKey(1)};
    data.outfits[hairList(2048)] = {catalogKey(1)};
    // The copy must be taken before the hairs are worn, since the lists are changed in place.
    const AgeData before = data;

    // Slot 1 is left empty on purpose: category 2 then keeps its list with 5, as no hair was
    // chosen for it.
    HairSlots slots;
    slots[0] = catalogKey(1);  // becomes the tone's hair
    slots[2] = catalogKey(99); // the catalog lacks it
    slots[3] = catalogKey(1);  // nothing of the tone for category 8
    slots[4] = catalogKey(1);  // category 16 had no list
    slots[7] = catalogKey(1);
    slots[11] = catalogKey(1);
    wearHairs(data, catalog, slots, kTone2);

    EXPECT_EQ(data.properties.at("haircolor"), kTone2);
    const std::vector<scenegraph::Link> toneHair{catalogKey(2)};
    // Passing both ends of both ranges makes lists of different length unequal instead of reading
    // past the shorter one.
    auto same = [](const std::vector<scenegraph::Link>& a, const std::vector<scenegraph::Link>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameKey);
    };
    EXPECT_TRUE(same(data.outfits.at(hairList(1)), toneHair));
    EXPECT_TRUE(same(data.outfits.at(hairList(2)), before.outfits.at(hairList(2))));
    EXPECT_TRUE(same(data.outfits.at(hairList(4)), before.outfits.at(hairList(4))));
    // A hair that is in the catalog but has no match for the tone removes the list, unlike the
    // unknown hair of slot 2, whose list stays.
    EXPECT_FALSE(data.outfits.contains(hairList(8)));
    EXPECT_TRUE(same(data.outfits.at(hairList(16)), toneHair));
    // Hair 2 fits here and in category 2048, yet hair 1 remains, so these two categories are
    // passed by and not merely without a match.
    EXPECT_TRUE(same(data.outfits.at(hairList(128)), before.outfits.at(hairList(128))));
    EXPECT_TRUE(same(data.outfits.at(hairList(2048)), before.outfits.at(hairList(2048))));
    // Category 8 goes and category 16 comes, so six lists remain six, and no other list was added.
    EXPECT_EQ(data.outfits.size(), before.outfits.size());
}

} // namespace
} // namespace wrn::scene
