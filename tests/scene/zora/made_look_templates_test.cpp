/*
 * Checks how outfit templates change a made look: which templates apply to the requested Zora,
 * which of their lists and properties are taken over, and how their hair is brought into the
 * look's tone. Most tests build a catalog and a template with the fixture, run makeLook() from a
 * fixed seed and compare lists by instance number. The steps behind it, inHairColour(),
 * pickOutfit() and putOn(), are also called directly. The generator's state is compared where a
 * step must not use up draws.
 */
#include "scene/zora/catalog_draws.h"
#include "scene/zora/made_look.h"

#include "scene/zora/made_look_fixture.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using madelook::family;
using madelook::Instances;
using madelook::instancesOf;
using madelook::key;
using madelook::links;
using madelook::named;
using madelook::piece;
using test::catalogKey;

// The lists are written as instance numbers and become links here; with no lists given, the
// template carries properties alone.
AgeData outfit(std::map<std::string, std::string> properties, Instances lists = {}) {
    AgeData data{.properties = std::move(properties)};
    for (const auto& [listKey, instances] : lists)
        data.outfits[listKey] = links(instances);
    return data;
}

// Each element is a std::string, so the comparison is by text and not by pointer.
long count(const std::vector<std::string>& problems, const char* text) {
    return std::count(problems.begin(), problems.end(), text);
}

CatalogPart toned(CatalogPart part, char hairDigit) {
    part.hairTone = family(hairDigit);
    return part;
}

TEST(MakeLookTemplates, OneOfAnotherZoraIsIgnored) {
    const OutfitCatalog catalog = test::CatalogBuilder().add(piece(5, 4, 1, 4)).build();
    // The run without templates gives both the lists and the generator state that the runs below
    // must reach from the same seed.
    OutfitRandom plainRandom{11};
    const MadeLook plain = makeLook({8, 1, 2}, {}, catalog, plainRandom);
    // Each set differs from the request in one property: age 16 for 8, gender 2 for 1, or species
    // 2 where the made look has 1. The list {99} would show in the outfits if such a template were
    // put on.
    for (const auto& properties : std::vector<std::map<std::string, std::string>>{
             {{"age", "16"}, {"gender", "1"}, {"validparts", "32"}},
             {{"age", "8"}, {"gender", "2"}, {"validparts", "32"}},
             {{"age", "8"}, {"gender", "1"}, {"species", "2"}, {"validparts", "32"}}}) {
        OutfitRandom random{11};
        const MadeLook made = makeLook({8, 1, 2}, {outfit(properties, {{key(1, 8), {99}}})}, catalog, random);
        EXPECT_EQ(instancesOf(made.look.outfits), instancesOf(plain.look.outfits));
        EXPECT_TRUE(made.problems.empty());
        // An equal state shows that passing over the template took no draw, which would have
        // shifted the choices after it.
        EXPECT_EQ(random.state, plainRandom.state);
    }
}

TEST(MakeLookTemplates, AFaceLockDrawsNoFaceAndSaysSoOnce) {
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(named(30, catalogtype::kTextureOverlay, '0', 1))
                                      .add(named(40, catalogtype::kFaceTemplate, '7'))
                                      .build();
    // An empty text stands for leaving the property out, which then reads as 0xFFFF. All three
    // cases put the face list on.
    for (const char* validparts : {"", "255", "8"}) {
        std::map<std::string, std::string> properties = {{"age", "8"}, {"gender", "1"}};
        if (*validparts) properties["validparts"] = validparts;
        const AgeData locking = outfit(properties, {{key(1, 2), {50}}});
        OutfitRandom random{5};
        // The same template goes in twice, which tells problems reported once for the look from
        // those reported for each template: the face gives one in total, while kNotPutOn gives
        // two, one for each.
        const MadeLook made = makeLook({8, 1, 1}, {locking, locking}, catalog, random);
        SCOPED_TRACE(validparts);
        EXPECT_TRUE(made.overlays.empty());
        EXPECT_TRUE(made.faceTemplate.empty());
        EXPECT_EQ(count(made.problems, kFaceNotMade), 1);
        EXPECT_EQ(instancesOf(made.look.outfits).at(key(1, 2)), std::vector<std::uint32_t>{50});
        // 0xFFFF has the skin bit, which is only reported.
        EXPECT_EQ(count(made.problems, kNotPutOn), *validparts && validparts[0] == '8' ? 0 : 2);
    }
}

TEST(MakeLookTemplates, TakeOverEyesLooksAndRecolouredHair) {
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(named(3, catalogtype::kHairTone, 'c'))
                                      .add(toned(piece(10, 1, 0, 0, 'f'), 'd'))
                                      .add(toned(piece(11, 1, 0, 0, 'f'), 'c'))
                                      .build();
    // The parts add up to 0x54, or 84, which putOn() reads from the property as decimal text. The
    // fitness and eye colour are then expected in the made look along with the lists.
    const AgeData dressed = outfit({{"age", "8"},
                                    {"gender", "1"},
                                    {"validparts", std::to_string(0x10 | 0x04 | 0x40)},
                                    {"eyecolor", "eyes"},
                                    {"fitness", "3"}},
                                   {{key(1, 32), {60}}, {key(4, 1), {10}}, {key(1, 1), {10}}});
    // The only hair tone in the catalog is c, so the look gets c whatever the seed. Hair 10 has
    // tone d and is exchanged for 11, which shares family f and has tone c.
    OutfitRandom random{8};
    const MadeLook made = makeLook({8, 1, 2}, {dressed}, catalog, random);
    const Instances lists = instancesOf(made.look.outfits);
    EXPECT_EQ(made.look.properties.at("eyecolor"), "eyes");
    EXPECT_EQ(made.look.properties.at("fitness"), "3");
    EXPECT_EQ(lists.at(key(1, 32)), std::vector<std::uint32_t>{60});
    EXPECT_EQ(lists.at(key(1, 1)), std::vector<std::uint32_t>{11}); // in the look's drawn tone c
    EXPECT_TRUE(made.problems.empty());
}

TEST(MakeLookTemplates, AHairThatFitsNoOutfitIsReported) {
    // Categories 1 limits the hair to that one category. The other categories find nothing that
    // fits and report it, while the list for category 1 still holds hair 10.
    CatalogPart onlyEveryday = piece(10, 1, 1, 0, 'f');
    const OutfitCatalog catalog = test::CatalogBuilder().add(onlyEveryday).build();
    const AgeData dressed = outfit({{"age", "8"}, {"gender", "1"}, {"validparts", "4"}}, {{key(1, 1), {10}}});
    OutfitRandom random{8};
    const MadeLook made = makeLook({8, 1, 2}, {dressed}, catalog, random);
    EXPECT_GE(count(made.problems, kHairUnknown), 1);
    EXPECT_EQ(instancesOf(made.look.outfits).at(key(1, 1)), std::vector<std::uint32_t>{10});
}

TEST(InHairColour, KeepsOrRecoloursEachKey) {
    // With the target tone 9, these parts cover the ways a key can go: 10 has no tone, 11 is
    // already in it, 13 has a stock tone and 16 has no relative in family a, so they stay. Hair 12
    // becomes 11 through family f and 15 becomes 14 through family e.
    CatalogPart plain = piece(10, 1, 0, 0x4, 'c'); // toneless, so it fits any tone
    CatalogPart inTarget = toned(piece(11, 1, 0, 0x4, 'f'), '9');
    CatalogPart other = toned(piece(12, 1, 0, 0x4, 'f'), '3');
    CatalogPart stock = piece(13, 1, 0, 0, 'f');
    stock.hairTone = catalogGuid("00000006-0000-0000-0000-000000000000");
    CatalogPart flaglessTarget = toned(piece(14, 1, 0, 0, 'e'), '9');
    CatalogPart flagged = toned(piece(15, 1, 0, 0x4, 'e'), '3');
    CatalogPart lonely = toned(piece(16, 1, 0, 0, 'a'), '3');
    CatalogPart grey = toned(piece(17, 1, 0, 0, 'b'), '3');
    CatalogPart greyed = piece(18, 1, 0, 0, 'b');
    greyed.hairTone = catalogGuid("00000002-0000-0000-0000-000000000000");
    const OutfitCatalog catalog = test::CatalogBuilder()
                                      .add(plain)
                                      .add(inTarget)
                                      .add(other)
                                      .add(stock)
                                      .add(flaglessTarget)
                                      .add(flagged)
                                      .add(lonely)
                                      .add(grey)
                                      .add(greyed)
                                      .build();
    OutfitRandom random{1};
    draws::CatalogDraws work{catalog, random, 8, {}};
    draws::Looks looks{.species = 1, .age = 8, .gender = 1, .hairTone = family('9')};
    // Key 99 isn't in the catalog and comes back unchanged. The result keeps the order and length
    // of the input, so 11 appears twice, once as itself and once in place of 12.
    const std::vector<scenegraph::Link> keys = links({99, 10, 11, 12, 13, 15, 16});
    // The single list is put under a made-up key 0 so that instancesOf() can turn it into numbers.
    EXPECT_EQ(instancesOf({{0, work.inHairColour(keys, 1, looks)}}).at(0),
              (std::vector<std::uint32_t>{99, 10, 11, 11, 13, 14, 16}));
    looks.hairTone = "00000000-0000-0000-0000-000000000000";
    EXPECT_EQ(instancesOf({{0, work.inHairColour(links({17}), 1, looks)}}).at(0), std::vector<std::uint32_t>{18});
    // The replacement is found without a draw, so the state is still the seed.
    EXPECT_EQ(random.state, 1u);
}

TEST(PickOutfit, ChoosesByTheSeedAlone) {
    // Age 0 and gender 0 match whatever is asked for. Age 8 with gender 2 therefore fits the
    // second and the third entry, age 16 with gender 1 only the first, and age 32 with gender 1
    // none, which gives a null pointer.
    const std::vector<AgeData> list = {outfit({{"age", "16"}, {"gender", "1"}}),
                                       outfit({{"age", "0"}, {"gender", "2"}}),
                                       outfit({{"age", "8"}, {"gender", "0"}})};
    for (std::uint32_t seed : {0u, 1u, 77u})
        EXPECT_EQ(pickOutfit(list, 16, 1, seed), &list[0]);
    EXPECT_EQ(pickOutfit(list, 32, 1, 1), nullptr);
    for (std::uint32_t seed : {1u, 2u, 3u, 0x9000u}) {
        OutfitRandom step{seed};
        // Scales one draw to the two matching entries. The product needs 64 bits: from seed 1 the
        // draw is 16838, and 33676 >> 32 is 0, which picks list[1].
        const std::uint32_t index = static_cast<std::uint32_t>((std::uint64_t{step.next()} * 2) >> 32);
        EXPECT_EQ(pickOutfit(list, 8, 2, seed), &list[1 + index]) << seed;
    }
}

TEST(PutOn, DressesAsTheValidPartsSay) {
    AgeData target =
        outfit({{"age", "8"}, {"stretch", "1"}}, {{key(1, 8), {1}}, {key(2048, 4), {2}}, {key(4, 8), {3}}});
    // The list for type 4 in category 1 replaces that category's whole outfit, so the old type 8
    // piece goes as well. Category 4 has no list here and stays as it was, and the list in
    // category 128 isn't put on.
    const AgeData tops = outfit({{"validparts", std::to_string(0x20 | 0x80 | 0x03)}, {"age", "16"}, {"stretch", "0.9"}},
                                {{key(1, 4), {5}}, {key(128, 4), {6}}});
    EXPECT_EQ(putOn(target, tops), std::vector<std::string>{kNotPutOn});
    EXPECT_EQ(target.properties.at("age"), "16");
    EXPECT_EQ(target.properties.at("stretch"), "0.9");
    EXPECT_EQ(instancesOf(target.outfits), (Instances{{key(1, 4), {5}}, {key(2048, 4), {2}}, {key(4, 8), {3}}}));
    // With 1024 the template's list in category 2048 replaces the one there, this time without a
    // problem. Categories 1 and 4 keep what the first call left.
    const AgeData special = outfit({{"validparts", "1024"}}, {{key(2048, 1), {7}}});
    EXPECT_TRUE(putOn(target, special).empty());
    EXPECT_EQ(instancesOf(target.outfits), (Instances{{key(1, 4), {5}}, {key(2048, 1), {7}}, {key(4, 8), {3}}}));
}

} // namespace
} // namespace wrn::scene
