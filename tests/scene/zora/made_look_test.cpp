/*
 * Checks the random generator behind made looks and the look it gives without templates. The
 * generator is held to fixed numbers and to the lot's SimRandom, because the same seed must give
 * the same choices. The makeLook() tests then use an empty or one-entry catalog, where the
 * defaults, the stored request and the number of draws can be told exactly.
 */
#include "scene/zora/made_look.h"

#include "scene/zora/made_look_fixture.h"
#include "sim/vm/sim_random.h"
#include "support/draw_replay.h"
#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

TEST(OutfitRandom, StepsAsTheGamesGenerator) {
    OutfitRandom zero{0};
    EXPECT_EQ(zero.next(), 0u);
    OutfitRandom one{1};
    // The upper half of the new state is the lower half of the draw: 1103527590 >> 16 is 16838,
    // the first draw. The second draw has bits above those 16 too, so both arrays are needed to
    // pin a step down.
    const std::uint32_t states[] = {1103527590, 2524885223, 662824084};
    const std::uint32_t draws[] = {16838, 1507104382, 3204589441};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(one.next(), draws[i]);
        EXPECT_EQ(one.state, states[i]);
    }
    OutfitRandom tens{1};
    EXPECT_EQ(tens.below(10), 0u);
    // below(n) is the draw times n, shifted right by 32: the second draw, 1507104382, gives 3 for
    // n = 10 and 350 for n = 1000. The remainder of the draw would give other numbers.
    EXPECT_EQ(tens.below(10), 3u);
    EXPECT_EQ(tens.below(10), 7u);
    OutfitRandom thousand{1};
    thousand.below(1000);
    EXPECT_EQ(thousand.below(1000), 350u);
    OutfitRandom none{77};
    // A range of zero gives 0 and leaves the state alone, so an empty choice doesn't move later
    // ones.
    EXPECT_EQ(none.below(0), 0u);
    EXPECT_EQ(none.state, 77u);
}

TEST(OutfitRandom, DrawsAsTheLotsGenerator) {
    for (std::uint32_t seed : {0u, 1u, 20786u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        OutfitRandom ours{seed};
        sim::SimRandom lots{seed};
        // The ranges run from 1 to the largest 32-bit number, where a product kept in 32 bits
        // would overflow. Comparing the state after each call shows the first step that differs.
        for (std::uint32_t n : {1u, 2u, 7u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
            EXPECT_EQ(ours.below(n), lots.below(n)) << seed << " " << n;
            EXPECT_EQ(ours.state, lots.state);
        }
    }
}

TEST(MakeLook, EmptyCatalogKeepsTheDefaultsAndDrawsOnceACategoryAFill) {
    OutfitRandom random{4242};
    const MadeLook made = makeLook({8, 1, 0}, {}, OutfitCatalog{}, random);
    const std::map<std::string, std::string> expected = {{"age", "8"},
                                                         {"gender", "1"},
                                                         {"species", "1"},
                                                         {"fitness", "0"},
                                                         {"stretch", "1"},
                                                         {"skincolor", "b9a94827-7544-450c-a8f4-6f643ae89a71"},
                                                         {"eyecolor", "00000000-0000-0000-0000-000000000000"},
                                                         {"haircolor", "00000001-0000-0000-0000-000000000000"}};
    EXPECT_EQ(made.look.properties, expected);
    EXPECT_TRUE(made.look.outfits.empty());
    EXPECT_TRUE(made.faceTemplate.empty());
    EXPECT_TRUE(made.overlays.empty());
    EXPECT_TRUE(made.problems.empty());
    test::DrawReplay replay{4242};
    // Finding nothing still costs its draws: the state must be the one 20 steps after the seed.
    // Skipping a draw when nothing fits would change the looks made from a given seed.
    replay.skip(20);
    EXPECT_EQ(random.state, replay.state());
}

TEST(MakeLook, StoresTheRequestedAgeAndAStockTone) {
    struct Case {
        NewCharacter request;
        const char* age;
        const char* stretch;
        const char* skin;
    };
    // Age 64 is stored as asked although parts are looked up for another age, age 4 is the one
    // with a stretch below 1, and a third number of 3 becomes the stock tone's text.
    const Case cases[] = {
        {{64, 2, 0}, "64", "1", "b9a94827-7544-450c-a8f4-6f643ae89a71"},
        {{4, 1, 0}, "4", "0.94", "b9a94827-7544-450c-a8f4-6f643ae89a71"},
        {{8, 1, 3}, "8", "1", "00000003-0000-0000-0000-000000000000"},
    };
    for (const Case& c : cases) {
        OutfitRandom random{9};
        const MadeLook made = makeLook(c.request, {}, OutfitCatalog{}, random);
        EXPECT_EQ(made.look.properties.at("age"), c.age);
        EXPECT_EQ(made.look.properties.at("stretch"), c.stretch);
        EXPECT_EQ(made.look.properties.at("skincolor"), c.skin);
    }
}

TEST(MakeLook, AYoungAdultDrawsFromTheGrownCatalog) {
    CatalogPart tone = named(1, catalogtype::kSkinTone, 'a');
    // entry() fits age 64 as well, so the tone is narrowed to 8. It can then be drawn only if a
    // request for 64 looks in the catalog as 8.
    tone.age = 8;
    OutfitRandom random{3};
    const MadeLook made = makeLook({64, 1, 0}, {}, test::CatalogBuilder().add(tone).build(), random);
    EXPECT_EQ(made.look.properties.at("skincolor"), family('a'));
}

} // namespace
} // namespace wrn::scene
