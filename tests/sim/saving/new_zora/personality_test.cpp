/*
 * Checks how a child's personality is drawn from its parents, how signs map to table rows, and how
 * a made Zora's person data is filled. The childPersonality tests search for a seed whose opening
 * draws suit the case, using replayedStart to predict them, and then hand in parent values that
 * lead to a known share of the point pool. Final generator states are compared as well, which
 * shows whether any raising cycle drew. The last tests replay the sign draw and the face region
 * draws of fillMadeZoraPersonData over a vector of known filler values.
 */
#include "sim/saving/new_zora/personality.h"

#include "support/draw_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::DrawReplay;

// Each order draw is an index into the traits still left, so this starting order has to be the one
// childPersonality uses.
constexpr std::array<std::uint64_t, 5> kTraits{6, 2, 5, 7, 3};

// What childPersonality draws before its cycles: the trait order, then for each trait its source (0 the first
// parent, 1 the second, 2 a drawn value) and a drawn value; `after` holds the generator past those draws.
struct Start {
    std::vector<std::uint64_t> order;
    std::array<std::uint32_t, 5> sources{};
    // Stays 0 for a trait whose source is a parent.
    std::array<std::int16_t, 5> drawn{};
    DrawReplay after{0};
};

Start replayedStart(std::uint32_t seed) {
    Start start;
    start.after = DrawReplay{seed};
    std::vector<std::uint64_t> left(kTraits.begin(), kTraits.end());
    while (!left.empty()) {
        // If the first draw is 1, trait 2 is picked and 6, 5, 7, 3 remain; a 1 next picks 5. The
        // value is copied out before erase, which invalidates the iterator.
        auto at = left.begin() + start.after.below(static_cast<std::uint32_t>(left.size()));
        start.order.push_back(*at);
        left.erase(at);
    }
    for (std::size_t i = 0; i < 5; ++i) {
        start.sources[i] = start.after.below(3);
        // The value is drawn right after its own source and only for source 2, so the number of
        // draws differs from seed to seed.
        if (start.sources[i] == 2) start.drawn[i] = static_cast<std::int16_t>(start.after.below(10) * 100 + 100);
    }
    return start;
}

// With no drawn value among the five, the parent function alone sets what goes into the pool's
// sharing.
bool parentsOnly(const Start& start) {
    return std::none_of(start.sources.begin(), start.sources.end(), [](std::uint32_t source) { return source == 2; });
}

// The first seed from `from` on whose start passes the test.
template <typename Test> std::pair<std::uint32_t, Start> firstSeed(Test test, std::uint32_t from = 0) {
    // The search has no upper limit, so the test passed in must be one that some seed can meet.
    for (std::uint32_t seed = from;; ++seed)
        if (Start start = replayedStart(seed); test(start)) return {seed, start};
}

// A parent function giving the traits, by their place in the order, the values listed.
auto valuesInOrder(const std::vector<std::uint64_t>& order, std::array<std::int16_t, 5> values) {
    // The order is captured by value, so the function stays usable after the arguments are gone.
    // It ignores which parent is asked, and the trait must be in the order, or the index would run
    // past the array.
    return [order, values](bool, std::uint64_t trait) -> std::int16_t {
        return values[std::find(order.begin(), order.end(), trait) - order.begin()];
    };
}

Personality inOrder(const std::vector<std::uint64_t>& order, std::array<std::int16_t, 5> values) {
    Personality result;
    for (std::size_t i = 0; i < order.size(); ++i)
        result[order[i]] = values[i];
    return result;
}

TEST(ChildPersonality, drawsTheTraitOrderThenOneParentPerTrait) {
    auto [seed, start] = firstSeed(parentsOnly);
    std::vector<std::pair<bool, std::uint64_t>> asked;
    SimRandom random{seed};
    Personality values = childPersonality(
        [&](bool first, std::uint64_t trait) -> std::int16_t {
            asked.emplace_back(first, trait);
            // Five times 700 is exactly the 3,500 points there are with the flag set, so nothing
            // is cut and nothing is left for a cycle.
            return 700;
        },
        random, true);

    ASSERT_EQ(asked.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(asked[i].second, start.order[i]);
        EXPECT_EQ(asked[i].first, start.sources[i] == 0);
    }
    EXPECT_EQ(values, inOrder(start.order, {700, 700, 700, 700, 700}));
    EXPECT_EQ(random.state, start.after.state());
}

TEST(ChildPersonality, aDrawnValueIsAHundredTimesBelowTenPlusAHundred) {
    // The other four traits take a parent's 1000, which uses up the pool.
    for (std::uint32_t from = 0, seen = 0; seen < 4; ++from, ++seen) {
        // The one drawn trait has to be the first in the order, where the pool is still full.
        // Fourth, after three traits at 1000, it could get no more than the 500 left.
        auto [seed, start] = firstSeed(
            [](const Start& s) { return s.sources[0] == 2 && std::count(s.sources.begin(), s.sources.end(), 2u) == 1; },
            from);
        // Moves the search past this seed, so that the four rounds use four different ones.
        from = seed;
        SimRandom random{seed};
        Personality values = childPersonality([](bool, std::uint64_t) -> std::int16_t { return 1000; }, random, true);
        EXPECT_EQ(values.at(start.order[0]), start.drawn[0]) << seed;
        EXPECT_EQ(random.state, start.after.state());
    }
}

TEST(ChildPersonality, theLastTraitGetsWhatThePoolHasLeft) {
    auto [seed, start] = firstSeed(parentsOnly);
    SimRandom random{seed};
    // The first four values take 3,500, the whole pool with the flag set, so the last parent's 800
    // is cut to 0.
    Personality values = childPersonality(valuesInOrder(start.order, {1000, 1000, 1000, 500, 800}), random, true);
    EXPECT_EQ(values, inOrder(start.order, {1000, 1000, 1000, 500, 0}));
    EXPECT_EQ(random.state, start.after.state()); // no cycle drew
}

TEST(ChildPersonality, withNoMiddleTraitACycleRaisesEveryTraitInOrder) {
    // All five at 100 leave 3,000 points; seeds whose first pass shares them out below 1,000 run just that pass.
    int seen = 0;
    for (std::uint32_t from = 0; seen < 3; ++from) {
        auto [seed, start] = firstSeed(parentsOnly, from);
        from = seed;
        DrawReplay replay = start.after;
        std::int32_t pool = 3000;
        std::array<std::int16_t, 5> expected{};
        bool wholePass = true;
        for (std::size_t i = 0; i < 5; ++i) {
            if (pool <= 0) wholePass = false;
            std::int32_t raised = 100;
            if (wholePass) {
                // From a pool of 3,000 a draw of 4 raises 100 to 600 and leaves 2,500. A draw of
                // 20 would give 2,200, is capped at 1000 and costs only 900.
                raised = std::min<std::int32_t>(1000, 200 + static_cast<std::int32_t>(replay.below(pool / 100)) * 100);
                pool -= raised - 100;
            }
            expected[i] = static_cast<std::int16_t>(raised);
        }
        // A pool used up before the fifth trait means an incomplete pass, and one still above
        // 1,000 would start another, so neither kind of seed fits the one-pass prediction.
        if (!wholePass || pool > 1000) continue;
        ++seen;
        SimRandom random{seed};
        Personality values = childPersonality(valuesInOrder(start.order, {100, 100, 100, 100, 100}), random, true);
        EXPECT_EQ(values, inOrder(start.order, expected)) << seed;
        EXPECT_EQ(random.state, replay.state()) << seed;
    }
}

TEST(ChildPersonality, aRaiseFromAPoolOf50AddsAHundredAndEndsTheCycles) {
    // With the flag clear, five parents' values summing to 2,450 leave 50; the first middle trait is raised.
    auto [seed, start] = firstSeed(parentsOnly);
    // A pool of 50 allows no extra steps, as 50 / 100 is 0, yet the raise still takes its draw.
    start.after.skip(1);
    SimRandom random{seed};
    Personality values = childPersonality(valuesInOrder(start.order, {500, 500, 500, 500, 450}), random, false);
    // The raise costs 100 and takes the pool to -50. The overdraft isn't taken back from the
    // trait.
    EXPECT_EQ(values, inOrder(start.order, {600, 500, 500, 500, 450}));
    EXPECT_EQ(random.state, start.after.state());
}

TEST(RaiseTrait, addsAtLeastAHundredUpToTheCapAndThePoolPays) {
    struct Case {
        std::int16_t value;
        std::int32_t pool;
    };
    // These cover a full trait, pools too small or already negative, the cap and a negative value.
    // At 400 with a pool of -50 the trait still gains 100, and the pool goes to -150.
    for (Case c : {Case{1000, 300}, Case{500, 50}, Case{100, 3000}, Case{950, 500}, Case{400, -50}, Case{-200, 900}})
        for (std::uint32_t seed = 0; seed < 8; ++seed) {
            DrawReplay replay{seed};
            std::int32_t steps = std::max(c.pool / 100, 0);
            std::int32_t expected =
                std::min<std::int32_t>(1000, c.value + 100 + static_cast<std::int32_t>(replay.below(steps)) * 100);
            Personality values{{6, c.value}};
            std::int32_t pool = c.pool;
            SimRandom random{seed};
            personality::raiseTrait(values, 6, pool, random);
            EXPECT_EQ(values.at(6), expected) << c.value << ' ' << c.pool;
            // The pool pays for the gain actually made: 950 with a pool of 500 reaches 1000 on any
            // draw and leaves 450.
            EXPECT_EQ(pool, c.pool - (expected - c.value));
            EXPECT_EQ(random.state, replay.state());
        }
}

TEST(RaiseTrait, aTraitAt1000StaysWithThePoolUnchanged) {
    Personality values{{2, 1000}};
    std::int32_t pool = 2000;
    SimRandom random{5};
    personality::raiseTrait(values, 2, pool, random);
    EXPECT_EQ(values.at(2), 1000);
    EXPECT_EQ(pool, 2000);
    DrawReplay replay{5};
    // The draw is made even though a full trait can't gain anything from it.
    replay.skip(1);
    EXPECT_EQ(random.state, replay.state());
}

TEST(ChildPersonality, withTheFlagClearThePoolIs2500) {
    auto [seed, start] = firstSeed(parentsOnly);
    SimRandom random{seed};
    // 2,500 is all shared out by the parents' values, so nothing is left for a cycle.
    Personality values = childPersonality(valuesInOrder(start.order, {1000, 1000, 400, 300, 200}), random, false);
    // The first three values take 2,400, so the fourth gets 100 of its 300 and the last gets
    // nothing.
    EXPECT_EQ(values, inOrder(start.order, {1000, 1000, 400, 100, 0}));
    EXPECT_EQ(random.state, start.after.state());

    // 900 left with the flag set is not above its floor of 1,000: no cycle either.
    random = SimRandom{seed};
    values = childPersonality(valuesInOrder(start.order, {1000, 1000, 600, 0, 0}), random, true);
    EXPECT_EQ(values, inOrder(start.order, {1000, 1000, 600, 0, 0}));
    EXPECT_EQ(random.state, start.after.state());
}

TEST(ZodiacSign, findsTheNearestRowAndKeepsTheLowerSignOnATie) {
    EXPECT_EQ(zodiacSign({{6, 800}, {2, 300}, {5, 300}, {7, 500}, {3, 600}}), 1);
    EXPECT_EQ(zodiacSign({}), 4); // rows 4 and 11 are both 133 away
    // Since a tie keeps the lower sign, this also shows that no two rows are the same: the later
    // one would come back as the earlier.
    for (std::int16_t sign = 1; sign <= 12; ++sign)
        EXPECT_EQ(zodiacSign(signPersonality(sign)), sign);
}

TEST(SignTables, personalityAspirationAndPetValueBySign) {
    EXPECT_EQ(signPersonality(5), (Personality{{6, 1000}, {2, 300}, {5, 400}, {7, 400}, {3, 400}}));
    EXPECT_EQ(signPersonality(12), (Personality{{6, 300}, {2, 700}, {5, 300}, {7, 500}, {3, 700}}));
    EXPECT_TRUE(signPersonality(0).empty());
    EXPECT_TRUE(signPersonality(13).empty());

    // The change comes at age 16: below it sign 6 gives 64, from 16 on the sign's own value.
    EXPECT_EQ(signAspiration(6, 15), 64);
    EXPECT_EQ(signAspiration(6, 16), 32);
    EXPECT_EQ(signAspiration(13, 16), 0);
    const std::array<std::int16_t, 12> aspirations{16, 1, 4, 2, 16, 32, 1, 4, 32, 4, 2, 32};
    const std::array<std::int16_t, 12> petValues{97, 538, 324, 144, 360, 529, 298, 85, 390, 521, 162, 644};
    for (std::int16_t sign = 1; sign <= 12; ++sign) {
        EXPECT_EQ(signAspiration(sign, 40), aspirations[sign - 1]) << sign;
        EXPECT_EQ(signPetValue(sign), petValues[sign - 1]) << sign;
    }
    for (std::int16_t sign : {0, 13, -1})
        EXPECT_EQ(signPetValue(sign), 0) << sign;
}

std::vector<std::int16_t> personData(std::int16_t species, std::int16_t age, std::int16_t gender) {
    // The filler 77 makes a stray write show up when the whole vector is compared.
    std::vector<std::int16_t> values(231, 77);
    values[186] = species;
    values[58] = age;
    values[65] = gender;
    return values;
}

// The first seed whose sign draw gives `sign`.
std::uint32_t seedForSign(std::int16_t sign) {
    // The sign must be from 1 to 12, since the draw gives no other and the loop would not end.
    for (std::uint32_t seed = 0;; ++seed)
        if (DrawReplay{seed}.below(12) + 1 == static_cast<std::uint32_t>(sign)) return seed;
}

TEST(FillMadeZoraPersonData, leavesFewerThan200ValuesAlone) {
    // One short of 200, the least that has an index 199, where a pet's value goes. Neither the
    // values nor the generator may change.
    std::vector<std::int16_t> values(199, 5);
    SimRandom random{9};
    EXPECT_EQ(fillMadeZoraPersonData(values, 0x12345678, random), "");
    EXPECT_EQ(values, std::vector<std::int16_t>(199, 5));
    EXPECT_EQ(random.state, 9u);
}

TEST(FillMadeZoraPersonData, aPetGetsItsSignTypeAndPetValueOnly) {
    std::vector<std::int16_t> values = personData(2, 20, 0);
    SimRandom random{seedForSign(8)};
    EXPECT_EQ(fillMadeZoraPersonData(values, 0x1234ABCD, random), "");
    std::vector<std::int16_t> expected = personData(2, 20, 0);
    expected[70] = 8;
    // Only the low 16 bits of the number are stored: 0xABCD, which is -21555 as a signed value.
    expected[88] = static_cast<std::int16_t>(0xABCD);
    expected[199] = 85;
    EXPECT_EQ(values, expected);
    DrawReplay replay{seedForSign(8)};
    // The sign is the only draw for a pet; no face regions are drawn.
    replay.skip(1);
    EXPECT_EQ(random.state, replay.state());
}

TEST(FillMadeZoraPersonData, aPersonGetsTheSignsPersonalityAspirationCopiesAndFaceRegions) {
    struct Case {
        std::int16_t age;
        std::int16_t gender;
    };
    // Cheekbones stand before eyes here, the reverse of the order childGenome reports, and the
    // draws follow this order.
    const std::array<const char*, 8> regions{"nose", "brow", "mouth", "cheek", "cheekbones", "eyes", "jaw", "ears"};
    // The chance in a hundred that a region is left out: with 66, draws 0 to 65 omit it and 66 to
    // 99 add it.
    const std::array<std::uint32_t, 8> malePercents{66, 66, 50, 50, 50, 50, 66, 50};
    const std::array<std::uint32_t, 8> femalePercents{50, 50, 66, 50, 66, 66, 50, 50};
    // Ages 10 and 16 lie on either side of the aspiration limit, and gender 2 shows that any value
    // but 1 goes by the male percentages.
    for (Case c : {Case{20, 0}, Case{20, 1}, Case{10, 0}, Case{16, 2}})
        for (std::uint32_t seed = 0; seed < 12; ++seed) {
            std::vector<std::int16_t> values = personData(0, c.age, c.gender);
            SimRandom random{seed};
            std::string text = fillMadeZoraPersonData(values, 0x00010002, random);

            DrawReplay replay{seed};
            auto sign = static_cast<std::int16_t>(replay.below(12) + 1);
            std::vector<std::int16_t> expected = personData(0, c.age, c.gender);
            expected[70] = sign;
            expected[88] = 2;
            // The trait numbers serve directly as person data indices.
            for (auto [index, value] : signPersonality(sign))
                expected[index] = value;
            expected[46] = c.age < 16 ? 64 : signAspiration(sign, c.age);
            // The copies must follow the personality, since they repeat the new values. For sign
            // 5, indices 47 to 51 become 400, 300, 400, 1000, 400.
            const std::array<std::size_t, 5> copied{7, 2, 3, 6, 5};
            for (std::size_t i = 0; i < 5; ++i)
                expected[47 + i] = expected[copied[i]];
            std::string expectedText;
            // Each region has its own draw, cheek and cheekbones included, so a person costs nine
            // draws with the sign.
            for (std::size_t i = 0; i < 8; ++i)
                if (replay.below(100) >= (c.gender == 1 ? femalePercents[i] : malePercents[i]))
                    expectedText += std::string(regions[i]) + ",";
            EXPECT_EQ(values, expected) << seed;
            EXPECT_EQ(text, expectedText) << seed;
            EXPECT_EQ(random.state, replay.state());
        }
}

} // namespace
} // namespace wrn::sim
