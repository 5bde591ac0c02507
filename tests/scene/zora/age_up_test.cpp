/*
 * Ages a character's data to a new age and checks which properties, faces, hairs and skin lists
 * come out. The tests start from a child's AgeData, give ageUp a set of faces and a catalog, and
 * compare the lists by instance. The random state is passed in and changed by the call, so some
 * tests also check how far it has moved. A refused change returns no data and must leave that
 * state alone.
 */
#include "scene/zora/made_look.h"

#include "scene/zora/made_look_fixture.h"
#include "support/draw_replay.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using madelook::entry;
using madelook::family;
using madelook::Instances;
using madelook::instancesOf;
using madelook::key;
using madelook::links;
using madelook::piece;
using test::catalogKey;

// The hair tone that the elder test expects after a change to age 16. The grey part there carries
// it, so the property and the search must agree on it.
const std::string kTeenHair = "00000005-0000-0000-0000-000000000000";

// A girl child with a skeleton, the given lists and a skin tone the catalogs here lack.
AgeData child(Instances lists = {}, std::string species = "1", std::string age = "2") {
    // The skeleton key and the four skeleton properties are filled in so that a test can see them
    // left out of the result.
    AgeData data{.properties = {{"age", age},
                                {"gender", "1"},
                                {"species", species},
                                {"skincolor", "unknown"},
                                {"skeltype", "1"},
                                {"skelgroup", "2"},
                                {"skelinst", "3"},
                                {"skeletonkeyidx", "0"},
                                {"stretch", "1"}},
                 .skeleton = catalogKey(1)};
    for (const auto& [listKey, instances] : lists)
        data.outfits[listKey] = links(instances);
    return data;
}

// Gender 1 matches the one child() gives, so the age decides whether a face fits.
CatalogPart face(std::uint32_t instance, std::uint32_t age) {
    CatalogPart made = entry(instance);
    made.age = age;
    made.gender = 1;
    return made;
}

CatalogPart aged(CatalogPart part, std::uint32_t age) {
    part.age = age;
    return part;
}

// Age 32, species 2 and the step from 2 straight to 64 are refused. The step to 64 is not refused
// in itself, since the next test makes it from age 8. The state must still be 99 afterwards, or a
// refused call would shift later random choices.
TEST(AgeUp, SomeZoraDoNotAgeUpAndDrawNothing) {
    struct Case {
        AgeData present;
        std::uint32_t newAge;
    };
    const Case cases[] = {{child({}, "1", "32"), 1}, {child({}, "2"), 4}, {child(), 64}};
    for (const Case& c : cases) {
        OutfitRandom random{99};
        EXPECT_FALSE(ageUp(c.present, c.newAge, {face(70, 4)}, OutfitCatalog{}, random));
        EXPECT_EQ(random.state, 99u);
    }
}

TEST(AgeUp, CarriesThePropertiesOverWithTheNewAge) {
    OutfitRandom random{7};
    // Face 71 has age 8 and must be passed over for 70, which has the new age 4.
    const std::optional<AgeData> teen = ageUp(child({{key(1, 32), {60}}}), 4, {face(70, 4), face(71, 8)}, {}, random);
    ASSERT_TRUE(teen);
    EXPECT_EQ(teen->properties,
              (std::map<std::string, std::string>{{"age", "4"},
                                                  {"gender", "1"},
                                                  {"species", "1"},
                                                  {"skincolor", "00000002-0000-0000-0000-000000000000"},
                                                  {"stretch", "0.94"}}));
    EXPECT_FALSE(teen->skeleton);
    // The 13 category bits run from 1 to 4096. Without 128 and 2048, 11 categories get the face
    // under part kind 2, and the child's own list of 60 stays as it was.
    Instances expected = {{key(1, 32), {60}}};
    for (std::uint32_t i = 0; i < 13; ++i)
        if ((1u << i) != 128 && (1u << i) != 2048) expected[key(1u << i, 2)] = {70};
    EXPECT_EQ(instancesOf(teen->outfits), expected);
    // The state must equal that of a generator seeded with 7 after 20 draws, so one draw more or
    // fewer fails here even when the lists come out right.
    test::DrawReplay replay{7};
    replay.skip(20);
    EXPECT_EQ(random.state, replay.state());

    // Stretch depends on the new age: it became 0.94 at 4 but stays 1 at 64.
    OutfitRandom grown{7};
    const std::optional<AgeData> young = ageUp(child({}, "1", "8"), 64, {face(72, 64)}, {}, grown);
    ASSERT_TRUE(young);
    EXPECT_EQ(young->properties.at("stretch"), "1");
    EXPECT_EQ(instancesOf(young->outfits).at(key(1, 2)), std::vector<std::uint32_t>{72});
}

// Both candidates have the family and age wanted. The brown one has the adult's present tone, so a
// search made before the tone changes would find 9 instead of 11.
TEST(AgeUp, AnElderSearchesEveryHairInTheGreyTone) {
    CatalogPart present = piece(10, 1, 0, 0, 'f');
    present.age = 8;
    CatalogPart grey = aged(piece(11, 1, 0, 0, 'f'), 16);
    grey.hairTone = catalogGuid(kTeenHair);
    CatalogPart brown = aged(piece(9, 1, 0, 0, 'f'), 16);
    brown.hairTone = family('3');
    const OutfitCatalog catalog = test::CatalogBuilder().add(present).add(grey).add(brown).build();
    AgeData adult = child({{key(1, 1), {10}}}, "1", "8");
    adult.properties["haircolor"] = family('3');
    OutfitRandom random{7};
    const std::optional<AgeData> elder = ageUp(adult, 16, {face(70, 16)}, catalog, random);
    ASSERT_TRUE(elder);
    EXPECT_EQ(elder->properties.at("haircolor"), kTeenHair);
    EXPECT_EQ(instancesOf(elder->outfits).at(key(1, 1)), std::vector<std::uint32_t>{11});
}

TEST(AgeUp, RefitsHairsInTheirFamily) {
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(aged(piece(10, 1, 0, 0, 'f'), 2))
                                      .add(aged(piece(11, 1, 8, 0, 'f'), 4))     // a fresh search in 8 finds it first
                                      .add(aged(piece(12, 1, 1 | 8, 0, 'f'), 4)) // found for 1, kept for 8
                                      .add(aged(piece(20, 1, 0, 0), 2))
                                      .add(aged(piece(21, 1, 0, 0), 4))
                                      .add(aged(piece(22, 1, 0, 4), 4)) // asked for first without a family
                                      .add(aged(piece(30, 1, 2048, 0, 'a'), 2 | 4))
                                      .add(aged(piece(31, 8, 2048, 0, 'b'), 2))
                                      .add(aged(piece(32, 8, 2048, 0, 'b'), 4))
                                      .build();
    // Hair 10 is worn in categories 1 and 8. The search for 1 gives 12, and that answer is used
    // again for 8, although 11 would come first there. Instance 99 isn't in the catalog: alone it
    // stays, but beside 20 it gives way to what the refit of 20 finds. Part 30 already fits age 4
    // and is kept, while 31 is exchanged for 32 of its own family.
    const AgeData present = child({{key(1, 1), {10}},
                                   {key(8, 1), {10}},
                                   {key(16, 1), {99}},
                                   {key(32, 1), {99, 20}},
                                   {key(2048, 1), {30}},
                                   {key(2048, 8), {31}}});
    OutfitRandom random{3};
    const std::optional<AgeData> teen = ageUp(present, 4, {face(70, 4)}, catalog, random);
    ASSERT_TRUE(teen);
    const Instances lists = instancesOf(teen->outfits);
    EXPECT_EQ(lists.at(key(1, 1)), std::vector<std::uint32_t>{12});
    EXPECT_EQ(lists.at(key(8, 1)), std::vector<std::uint32_t>{12});
    EXPECT_EQ(lists.at(key(16, 1)), std::vector<std::uint32_t>{99}); // nothing new, so the present list stays
    EXPECT_EQ(lists.at(key(32, 1)), std::vector<std::uint32_t>{22});
    EXPECT_EQ(lists.at(key(2048, 1)), std::vector<std::uint32_t>{30});
    EXPECT_EQ(lists.at(key(2048, 8)), std::vector<std::uint32_t>{32});
}

// The new age's skin lists are the catalog's defaults either way; only the tone differs.
TEST(AgeUp, KeepsAKnownSkinToneAndReplacesAnUnknownOne) {
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(madelook::named(1, catalogtype::kSkinTone, 'a'))
                                      .add(aged(piece(13, 8, 128, 0), 4))
                                      .build();
    struct Case {
        std::string tone, expectedTone;
        std::uint32_t skinBody;
    };
    // Tone 'a' is in the catalog and survives; "unknown" isn't and is replaced by the tone with
    // the leading 2. In both cases the present skin list of 50 gives way to part 13, the catalog's
    // part for age 4.
    for (const Case& c :
         {Case{family('a'), family('a'), 13}, Case{"unknown", "00000002-0000-0000-0000-000000000000", 13}}) {
        AgeData present = child({{key(128, 8), {50}}});
        present.properties["skincolor"] = c.tone;
        OutfitRandom random{1};
        const std::optional<AgeData> teen = ageUp(present, 4, {face(70, 4)}, catalog, random);
        ASSERT_TRUE(teen);
        EXPECT_EQ(teen->properties.at("skincolor"), c.expectedTone);
        EXPECT_EQ(instancesOf(teen->outfits).at(key(128, 8)), std::vector<std::uint32_t>{c.skinBody});
    }
}

} // namespace
} // namespace wrn::scene
