/*
 * Compares looks made from a seeded generator with a second calculation that takes the same draws
 * in a fixed order. A hand-made catalog keeps the choices at each step few enough to be written
 * out in the replay. Both sides start from the same seed, and the results are compared part by
 * part, then by the generator's final state. As each draw moves the state on, one step added,
 * dropped or moved in either side shifts what comes after it.
 */
#include "scene/zora/made_look.h"

#include "scene/zora/made_look_fixture.h"
#include "support/draw_replay.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A made look against a replay of its draws, written out step by step on the test's own generator.
namespace wrn::scene {
namespace {

using madelook::entry;
using madelook::family;
using madelook::Instances;
using madelook::instancesOf;
using madelook::key;
using madelook::kNoTone;
using madelook::links;
using madelook::named;
using madelook::piece;
using test::catalogKey;

constexpr std::uint32_t kOverlay = catalogtype::kTextureOverlay;
constexpr std::uint32_t kHatHair = 10, kPlainHair = 11, kOtherHair = 12, kSkinBody = 13;
constexpr std::uint32_t kTopA = 20, kTopB = 21, kBottom = 22, kBodyA = 23, kBodyB = 24;
// Categories 8, 16, 64 and 512 are missing from this mask, and in those the replay swaps the hat
// hair for the plain one.
constexpr std::uint32_t kHatCategories = 1 | 2 | 4 | 32 | 256 | 1024 | 4096;

// The order of the parts matters, because the replay uses a draw as an index: with instances 30
// and 31, a draw of 1 means 31. The last number of the overlays splits them into the groups that
// are drawn from separately: 30 and 31, 32 and 33, 34 alone and 35 alone.
OutfitCatalog drawCatalog() {
    return test::CatalogBuilder()
        .add(named(1, catalogtype::kSkinTone, 'a'))
        .add(named(2, catalogtype::kSkinTone, 'b'))
        .add(named(3, catalogtype::kHairTone, 'c'))
        .add(named(4, catalogtype::kHairTone, 'd'))
        .add(piece(kHatHair, 1, kHatCategories, 0x2, 'f'))
        .add(piece(kPlainHair, 1, 0, 0, 'f'))
        .add(piece(kOtherHair, 1, 0, 0, 'e'))
        .add(piece(kSkinBody, 8, 128, 0))
        .add(piece(kTopA, 4, 1, 4))
        .add(piece(kTopB, 4, 1, 4 | 1))
        .add(piece(kBottom, 16, 1 | 2, 4))
        .add(piece(kBodyA, 8, 1 | 2, 4))
        .add(piece(kBodyB, 8, 4, 0x10))
        .add(named(30, kOverlay, '0', 1))
        .add(named(31, kOverlay, '0', 1))
        .add(named(32, kOverlay, '5', 3))
        .add(named(33, kOverlay, '6', 3))
        .add(named(34, kOverlay, '0', 0))
        .add(named(35, kOverlay, '0', 5))
        .add(named(40, catalogtype::kFaceTemplate, '7'))
        .add(named(41, catalogtype::kFaceTemplate, '8'))
        .build();
}

struct FillChoices {
    std::vector<std::uint32_t> bodies, tops, bottoms;
};

// The outfits of one fill, the catalog's choices per category written out by hand.
void replayFill(test::DrawReplay& replay, Instances& outfits, const std::map<std::uint32_t, FillChoices>& choices) {
    for (std::uint32_t c : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 256u, 512u, 4096u}) {
        // The draw is taken before the category is looked up, so categories without any choice use
        // one up as well. Moving it below the check would shift the draws that follow.
        const std::uint32_t u = replay.draw();
        auto it = choices.find(c);
        if (it == choices.end()) continue;
        const FillChoices& at = it->second;
        // Clears the part types that can't be worn with the new one, then draws from the list. The
        // second fill works on the outfits of the first, so a body left from there has to go when
        // a top or bottom is put on.
        auto put = [&](std::uint32_t type, const std::vector<std::uint32_t>& from,
                       std::initializer_list<std::uint32_t> cleared) {
            for (std::uint32_t t : cleared)
                outfits.erase(key(c, t));
            outfits[key(c, type)] = {from[replay.below(static_cast<std::uint32_t>(from.size()))]};
        };
        // The threshold is about 0.51 of the 32-bit range, so a category that has bodies takes one
        // in about 49 of 100 draws, before tops and bottoms are looked at.
        if (u > 0x828F5C28 && !at.bodies.empty()) {
            put(8, at.bodies, {8, 16, 4});
            continue;
        }
        if (!at.tops.empty()) put(4, at.tops, {8, 4});
        // Without bottoms a body is used after all, and it clears a top put on just before.
        // Category 4 of the second fill has bodies alone, so it ends with body 24 whatever the
        // draw was.
        if (!at.bottoms.empty())
            put(16, at.bottoms, {8, 16});
        else if (!at.bodies.empty())
            put(8, at.bodies, {8, 16, 4});
    }
}

struct Expected {
    Instances outfits;
    std::string skin, hair, eyes, faceTemplate;
    std::vector<std::uint32_t> overlays;
};

Expected replayLook(std::uint32_t age, std::uint32_t gender, test::DrawReplay& replay) {
    Expected look;
    // Category-128 defaults: the first part of fitness 0 of each type; the family-less hairs fit every category.
    look.outfits[key(128, 8)] = {kSkinBody};
    look.outfits[key(128, 1)] = {kPlainHair};
    // Top 21 can be drawn here but not in the second fill, where category 1 offers top 20 alone
    // and body 24 is added for category 4.
    replayFill(replay, look.outfits, {{1, {{kBodyA}, {kTopA, kTopB}, {kBottom}}}, {2, {{kBodyA}, {}, {kBottom}}}});
    look.hair = family("cd"[replay.below(2)]);
    // One draw picks the hair for all the categories below, rather than one draw for each of them.
    const std::uint32_t hair = std::vector<std::uint32_t>{kHatHair, kPlainHair, kOtherHair}[replay.below(3)];
    for (std::uint32_t c : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 256u, 512u, 1024u, 4096u}) {
        // The plain hair is of the hat hair's family and fits every category, so it stands in
        // where the hat hair doesn't fit. The swap takes no draw.
        const bool swapped = hair == kHatHair && (c == 8 || c == 16 || c == 64 || c == 512);
        look.outfits[key(c, 1)] = {swapped ? kPlainHair : hair};
    }
    look.overlays.push_back(30 + replay.below(2));
    // A single draw sets both the eye colour and its overlay: 0 gives family 5 with overlay 32,
    // and 1 gives family 6 with overlay 33.
    const std::uint32_t eyes = replay.below(2);
    look.eyes = family("56"[eyes]);
    look.overlays.push_back(32 + eyes);
    // Gender and age are tested first, so for gender 1 or for ages 1 and 2 the chance is never
    // drawn. Putting the chance first would use up a draw for them too.
    if (gender == 2 && age != 1 && age != 2 && !replay.chance(0x428F5C29))
        look.overlays.push_back(34 + replay.below(1));
    if (!replay.chance(0xE8F5C290)) look.overlays.push_back(35 + replay.below(1));
    look.faceTemplate = family("78"[replay.below(2)]);
    // Runs after the hair, overlays and face have been drawn, and may replace the clothes of the
    // first fill.
    replayFill(replay, look.outfits,
               {{1, {{kBodyA}, {kTopA}, {kBottom}}}, {2, {{kBodyA}, {}, {kBottom}}}, {4, {{kBodyB}, {}, {}}}});
    // The skin tone is the last draw, although the look's other colours were settled earlier.
    look.skin = family("ab"[replay.below(2)]);
    return look;
}

TEST(MakeLookDraws, FollowTheFixedOrder) {
    struct Case {
        std::uint32_t age, gender;
    };
    const OutfitCatalog catalog = drawCatalog();
    std::map<std::uint32_t, int> hairsSeen;
    std::size_t mostOverlays = 0;
    for (const Case& c : {Case{8, 2}, Case{8, 1}, Case{2, 2}, Case{1, 2}, Case{64, 2}}) {
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            // The product wraps at 32 bits, which spreads the small seeds over the whole range.
            // The replay below must be given the very same value.
            OutfitRandom random{seed * 2654435761u};
            const MadeLook made = makeLook({c.age, c.gender, 0}, {}, catalog, random);
            test::DrawReplay replay{seed * 2654435761u};
            // Age 64 is expected to be made like age 8.
            const Expected expected = replayLook(c.age == 64 ? 8 : c.age, c.gender, replay);
            SCOPED_TRACE(testing::Message() << "age " << c.age << " gender " << c.gender << " seed " << seed);
            EXPECT_EQ(instancesOf(made.look.outfits), expected.outfits);
            EXPECT_EQ(made.look.properties.at("skincolor"), expected.skin);
            EXPECT_EQ(made.look.properties.at("haircolor"), expected.hair);
            EXPECT_EQ(made.look.properties.at("eyecolor"), expected.eyes);
            EXPECT_EQ(made.faceTemplate, expected.faceTemplate);
            std::vector<std::uint32_t> overlays;
            for (const scenegraph::Link& overlay : made.overlays)
                overlays.push_back(overlay.instance);
            EXPECT_EQ(overlays, expected.overlays);
            EXPECT_TRUE(made.problems.empty());
            // Catches a surplus or missing draw at the very end, which would leave the look itself
            // unchanged.
            EXPECT_EQ(random.state, replay.state());
            // The hat hair fits category 1, so no swap happens there and this list shows the hair
            // that was really drawn.
            ++hairsSeen[made.look.outfits.at(key(1, 1)).front().instance];
            mostOverlays = std::max(mostOverlays, overlays.size());
        }
    }
    // The seeds reach every hair and both chance overlays.
    EXPECT_EQ(hairsSeen.size(), 3u);
    // Four is one overlay of 30 or 31, one for the eyes, and both 34 and 35.
    EXPECT_EQ(mostOverlays, 4u);
}

} // namespace
} // namespace wrn::scene
