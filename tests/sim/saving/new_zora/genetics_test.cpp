/*
 * Checks how a child's genes are made from two parents' genes and a run of random draws. The
 * inheritance tests run childGenome or inheritFace from a seed, then make the draws they expect
 * with a DrawReplay on the same seed. They compare the genes and also the final generator state,
 * so a draw too many or too few fails even where the genes come out right. The replay calls must
 * therefore stay in the order in which the tested code draws. A small catalog made here decides
 * the order of hair, eye and skin alleles.
 */
#include "sim/saving/new_zora/genetics.h"

#include "support/draw_replay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using genetics::inheritFace;
using genetics::skinGene;

// A set coin takes the recessive allele.
const std::string& allele(test::DrawReplay& replay, const Gene& gene) {
    return replay.coin() ? gene.recessive : gene.dominant;
}

// Eight regions are reported but only six draws are made: cheek repeats the outcome of mouth and
// cheekbones that of eyes.
constexpr int kFaceDraws = 6;
constexpr std::uint32_t kSeeds = 24; // enough for both sides of every coin the tests look at

content::GeneticsCatalog catalog() {
    content::GeneticsCatalog made;
    // "same" shares the value 1 with "h1", which gives the hair test a pair the catalog can't put
    // in order.
    made.hairs = {{"h3", 3}, {"h1", 1}, {"same", 1}};
    made.eyes = {{"e1", 1}, {"e2", 2}};
    // Tones between 1 and 3 in catalog order: s1, s3, s2, s2b.
    made.skins = {{"s0", 0}, {"s1", 1}, {"s3", 3}, {"s4", 4}, {"s2", 2}, {"s2b", 2.5f}, {"z0", 0}};
    return made;
}

TEST(ChildGenome, twoEmptyParentsGiveOnlyAnEmptyFaceGeneAfterSixDraws) {
    for (std::uint32_t seed = 0; seed < 4; ++seed) {
        SimRandom random{seed};
        FaceRegions regions;
        Genome child = childGenome({}, {}, catalog(), random, &regions);
        // The face gene is written even with both alleles empty, so a child's genome always has
        // gene 5.
        EXPECT_EQ(child, (Genome{{5, {"", ""}}}));
        test::DrawReplay replay{seed};
        replay.skip(kFaceDraws);
        EXPECT_EQ(random.state, replay.state());
        std::vector<std::string> names;
        for (const auto& region : regions)
            names.push_back(region.first);
        EXPECT_EQ(names,
                  (std::vector<std::string>{"nose", "brow", "mouth", "cheek", "eyes", "cheekbones", "jaw", "ears"}));
    }
}

TEST(ChildGenome, aPlainGeneTakesOneAllelePerParentOrderedByAThirdCoin) {
    for (std::uint32_t gene : {7u, 8u, 9u, 10u, 12u, 13u, 14u, 15u})
        for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
            Genome first{{gene, {"A", "a"}}};
            Genome second{{gene, {"B", "b"}}};
            SimRandom random{seed};
            Genome child = childGenome(first, second, catalog(), random, nullptr);

            test::DrawReplay replay{seed};
            // The two picks are separate statements because each one draws. As arguments of one
            // function call their order would be unspecified.
            std::string a = allele(replay, first.at(gene));
            std::string b = allele(replay, second.at(gene));
            Gene expected = replay.coin() ? Gene{b, a} : Gene{a, b};
            // The face draws come last, after the coins of genes numbered above 5 too, not in the
            // order of the gene numbers.
            replay.skip(kFaceDraws);
            EXPECT_EQ(child.at(gene), expected) << gene << " seed " << seed;
            // The two are the gene under test and the face gene 5.
            EXPECT_EQ(child.size(), 2u);
            EXPECT_EQ(random.state, replay.state());
        }
}

TEST(ChildGenome, aGeneOnlyOneParentHoldsStillDrawsBothCoins) {
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        Genome first{{9, {"A", "a"}}};
        SimRandom random{seed};
        Genome child = childGenome(first, {}, catalog(), random, nullptr);

        test::DrawReplay replay{seed};
        std::string a = allele(replay, first.at(9));
        // Both alleles are empty, so the result doesn't matter, but without this draw the order
        // coin below would be read from the wrong place.
        replay.coin(); // the second parent's empty gene
        Gene expected = replay.coin() ? Gene{"", a} : Gene{a, ""};
        replay.skip(kFaceDraws);
        EXPECT_EQ(child.at(9), expected) << seed;
        EXPECT_EQ(random.state, replay.state());
    }
}

TEST(ChildGenome, genesFourAndElevenAreNeverPassedOnThoughTheirCoinsAreDrawn) {
    Genome first{{4, {"A", "a"}}, {11, {"C", "c"}}};
    Genome second{{4, {"B", "b"}}};
    SimRandom random{7};
    Genome child = childGenome(first, second, catalog(), random, nullptr);
    EXPECT_FALSE(child.contains(4));
    EXPECT_FALSE(child.contains(11));
    test::DrawReplay replay{7};
    // Two allele coins for each of the two genes and no order coin, then the face: ten draws. Gene
    // 11 costs both coins though only the first parent holds it.
    replay.skip(2 + 2 + kFaceDraws);
    EXPECT_EQ(random.state, replay.state());
}

TEST(ChildGenome, hairAndEyesGoByDominanceAndACoinWhereTheCatalogDoesntDecide) {
    struct Case {
        std::uint32_t gene;
        std::string a;
        std::string b;
        bool decided; // the catalog orders the two
        Gene decidedGene;
    };
    // The lower catalog value goes first whichever parent gave it: h3 (3) with h1 (1) makes {h1,
    // h3}. Names match without regard to case and keep their spelling. The catalog doesn't decide
    // for equal values, the same name twice, an unknown name, or a hair name in gene 3, which is
    // looked up among the eyes.
    for (const Case& c :
         {Case{1, "h3", "h1", true, {"h1", "h3"}}, Case{1, "H1", "h3", true, {"H1", "h3"}},
          Case{3, "e2", "e1", true, {"e1", "e2"}}, Case{1, "h1", "same", false, {}}, Case{1, "h1", "h1", false, {}},
          Case{1, "unknown", "h1", false, {}}, Case{3, "h1", "e1", false, {}}})
        for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
            // With both alleles alike the two allele coins are still drawn but can't change what
            // is passed on.
            Genome first{{c.gene, {c.a, c.a}}};
            Genome second{{c.gene, {c.b, c.b}}};
            SimRandom random{seed};
            Genome child = childGenome(first, second, catalog(), random, nullptr);

            test::DrawReplay replay{seed};
            replay.skip(2);
            // The order coin is drawn only when the catalog doesn't decide, so a decided pair
            // costs eight draws in all and an undecided one nine.
            Gene expected = c.decided ? c.decidedGene : (replay.coin() ? Gene{c.b, c.a} : Gene{c.a, c.b});
            replay.skip(kFaceDraws);
            EXPECT_EQ(child.at(c.gene), expected) << c.a << ' ' << c.b << " seed " << seed;
            EXPECT_EQ(random.state, replay.state());
        }
}

TEST(SkinGene, fillsTheShownTonesEmptyAllelesFromTheTonesPassedOn) {
    struct Case {
        Genome genome;
        Gene expected;
    };
    // Each allele falls back by itself: gene 6 {s, ""} over gene 2 {p, q} gives {s, q}. A genome
    // with neither gene gives two empty alleles.
    for (const Case& c : {Case{{{2, {"p", "q"}}}, {"p", "q"}}, Case{{{2, {"p", "q"}}, {6, {"s", ""}}}, {"s", "q"}},
                          Case{{{2, {"p", "q"}}, {6, {"", "t"}}}, {"p", "t"}},
                          Case{{{2, {"p", "q"}}, {6, {"s", "t"}}}, {"s", "t"}}, Case{{}, {"", ""}}})
        EXPECT_EQ(skinGene(c.genome), c.expected);
}

// The skin rule's cases, each over both sides of its coins.
TEST(ChildGenome, skinRule) {
    // What is expected of the passed gene 2 and the shown gene 6. Between shows one drawn tone in
    // both alleles and passes the parents' alleles in parent order. FirstLeads shows and passes
    // them in parent order without a coin. ByCoin lets a coin order both genes alike.
    // PassedOnlyByCoin lets it order gene 2 and leaves gene 6 out.
    enum class Then { Between, FirstLeads, ByCoin, PassedOnlyByCoin };
    struct Case {
        const char* name;
        Genome first;
        Genome second;
        Then then;
    };
    // S0 with s0 counts as pure in spite of the case, while s0 with z0 doesn't, although both
    // tones have the value 0.
    const std::vector<Case> cases{
        {"tones 1 and 3", {{2, {"s1", "s1"}}}, {{2, {"s3", "s3"}}}, Then::Between},
        {"the first pure", {{6, {"S0", "s0"}}}, {{2, {"s2", "s2"}}}, Then::FirstLeads},
        {"neither pure", {{2, {"s1", "s1"}}}, {{2, {"s0", "z0"}}}, Then::ByCoin},
        {"both pure", {{2, {"s0", "s0"}}}, {{2, {"s0", "S0"}}}, Then::ByCoin},
        {"no such tone", {{2, {"s1", "s1"}}}, {{2, {"pink", "pink"}}}, Then::PassedOnlyByCoin},
    };
    // The end tones 1 and 3 count as between. The draw is an index into this list, so its order
    // matters as much as its content.
    const std::vector<std::string> between{"s1", "s3", "s2", "s2b"};
    for (const Case& c : cases)
        for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
            SimRandom random{seed};
            Genome child = childGenome(c.first, c.second, catalog(), random, nullptr);

            test::DrawReplay replay{seed};
            replay.skip(2); // gene 2's own coins
            // The skin rule draws its own allele coins over the merged genes, and its result is
            // what ends up in gene 2, not the pick of the two coins skipped above.
            std::string m = allele(replay, skinGene(c.first));
            std::string f = allele(replay, skinGene(c.second));
            std::optional<Gene> shown;
            Gene passed{m, f};
            if (c.then == Then::Between) {
                std::string pick = between[replay.below(4)];
                shown = Gene{pick, pick};
            } else if (c.then == Then::FirstLeads) {
                shown = passed;
            } else {
                if (replay.coin()) passed = Gene{f, m};
                if (c.then == Then::ByCoin) shown = passed;
            }
            // These follow the skin rule's draws and are made if either parent holds gene 6,
            // though the rule alone decides what the child shows.
            if (c.first.contains(6) || c.second.contains(6)) replay.skip(2); // gene 6's coins
            replay.skip(kFaceDraws);
            EXPECT_EQ(child.at(2), passed) << c.name << " seed " << seed;
            EXPECT_EQ(child.contains(6) ? std::optional(child.at(6)) : std::nullopt, shown)
                << c.name << " seed " << seed;
            EXPECT_EQ(random.state, replay.state()) << c.name;
        }
}

TEST(InheritFace, aRegionOnlyTheFirstParentHasIsDecidedByACoin) {
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        SimRandom random{seed};
        Genome child;
        FaceRegions regions;
        inheritFace({{5, {"nose,", ""}}}, {}, random, child, &regions);

        test::DrawReplay replay{seed};
        bool fromSecond = replay.coin();
        replay.skip(kFaceDraws - 1);
        // The flag is true when the region comes from the first parent.
        EXPECT_EQ(regions.front(), (std::pair<std::string, bool>{"nose", !fromSecond}));
        // When the coin picks the second parent, which has no nose, the region is dropped, leaving
        // an empty allele.
        EXPECT_EQ(child.at(5), (Gene{fromSecond ? "" : "nose,", ""})) << seed;
        EXPECT_EQ(random.state, replay.state());
    }
}

TEST(InheritFace, aRegionOnlyTheSecondParentHasComesFromItTwoTimesInThree) {
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        SimRandom random{seed};
        Genome child;
        FaceRegions regions;
        // The nose stands in the second allele and never reaches the child: only the first allele
        // is read for regions, and the child's second one stays empty.
        inheritFace({}, {{5, {"jaw,", "nose,"}}}, random, child, &regions);

        test::DrawReplay replay{seed};
        replay.skip(4); // nose, brow, mouth, eyes
        // Jaw has the fifth draw; the one skipped after it belongs to ears.
        bool fromSecond = replay.chance(0xAB851EB9);
        replay.skip(1);
        ASSERT_EQ(regions.size(), 8u);
        EXPECT_EQ(regions[6], (std::pair<std::string, bool>{"jaw", !fromSecond}));
        EXPECT_EQ(child.at(5), (Gene{fromSecond ? "jaw," : "", ""})) << seed;
        EXPECT_EQ(random.state, replay.state());
    }
}

TEST(InheritFace, findsRegionsInsideLongerWordsButNeverWritesTheCheeks) {
    for (std::uint32_t seed = 0; seed < kSeeds; ++seed) {
        SimRandom random{seed};
        Genome child;
        FaceRegions regions;
        std::string both = "bigears,cheek,cheekbones,";
        inheritFace({{5, {both, ""}}}, {{5, {both, ""}}}, random, child, &regions);
        // Both parents hold ears, so the child gets it whatever the draw. It is written as plain
        // "ears,", not as the word it was found in.
        EXPECT_EQ(child.at(5), (Gene{"ears,", ""})) << seed;
        EXPECT_EQ(regions[3].first, "cheek");
        EXPECT_EQ(regions[5].first, "cheekbones");
        EXPECT_EQ(regions[3].second, regions[2].second);
        EXPECT_EQ(regions[5].second, regions[4].second);
        test::DrawReplay replay{seed};
        replay.skip(kFaceDraws);
        EXPECT_EQ(random.state, replay.state());
    }
}

} // namespace
} // namespace wrn::sim
