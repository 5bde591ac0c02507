/*
 * Checks how the search draws one of its scored candidates and how it sorts them. The choice tests
 * put a known state in the lot's generator, run a search and compare the chosen object with the
 * pick that drawBelow works out; seedFor finds a state that forces wanted picks. The sort tests
 * run both sortChoices overloads against a written-out quicksort, because the order among ties
 * decides which candidate a pick names.
 */
#include "sim/autonomy/find_best_interaction.h"

#include "autonomy_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using test::adultInteraction;
using test::AutonomyLot;

// The draw, written out: x = s × 1103515245 + 12345 in 64 bits, its low half the new state, bits 16 to 47 the
// value, and (value × k) >> 32 the pick.
std::uint32_t drawBelow(std::uint32_t& state, std::uint32_t k) {
    // From state 1, x and the new state are 1103527590, value is 16838 and, for k = 10, the pick
    // is 168380 >> 32 = 0.
    std::uint64_t x = std::uint64_t{state} * 1103515245u + 12345u;
    state = static_cast<std::uint32_t>(x & 0xFFFFFFFFu);
    auto value = static_cast<std::uint32_t>((x >> 16) & 0xFFFFFFFFu);
    return static_cast<std::uint32_t>((std::uint64_t{value} * k) >> 32);
}

// The first seed from which the given draws come out as asked.
std::uint32_t seedFor(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& kAndPick) {
    // The loop has no end of its own, so each pick must be below its k. The draws share one state:
    // the second starts from what the first left.
    for (std::uint32_t seed = 1;; ++seed) {
        std::uint32_t state = seed;
        bool fits = true;
        for (auto [k, pick] : kAndPick)
            fits = fits && drawBelow(state, k) == pick;
        if (fits) return seed;
    }
}

TEST(AutonomyChoice, picksTheDrawnOneOfTheBestFew) {
    for (std::int32_t count : {10, 3, 0}) {
        for (std::uint32_t seed : {1u, 20786u, 0xDEADBEEFu, 12345678u, 0xFFFFFFFFu}) {
            AutonomyLot lot;
            lot.tunings.randomSelectionCount = count;
            std::vector<std::int16_t> ids;
            // Bases run from 2000 to 7500, so the last id scores best; a pick of at most 9 reaches
            // down to ids[2].
            for (std::int16_t i = 0; i < 12; ++i)
                ids.push_back(lot.add({adultInteraction(3, static_cast<std::int16_t>(2000 + 500 * i))}).id);
            lot.random.state = seed;
            std::uint32_t state = seed;
            // A count of 0 makes k 0, which gives pick 0, the best candidate, and still moves the
            // state on.
            std::uint32_t pick = drawBelow(state, static_cast<std::uint32_t>(std::min(count, 12)));
            std::optional<AutonomyChoice> choice = lot.find();
            ASSERT_TRUE(choice);
            EXPECT_EQ(choice->object, ids[11 - pick]) << count << " " << seed;
            EXPECT_EQ(lot.random.state, state);
        }
    }
}

TEST(AutonomyChoice, drawsNothingWithoutCandidates) {
    AutonomyLot lot;
    lot.random.state = 77;
    EXPECT_FALSE(lot.find());
    EXPECT_EQ(lot.random.state, 77u);
}

// Four candidates of motive 5, of which the last two may not start, and after them a fifth of motive 0 that the
// second pass, on the worst motives, adds.
struct TwoPasses : AutonomyLot {
    std::vector<std::int16_t> ids;
    TwoPasses() {
        // The first operand byte is a motive mask: 0x20 is bit 5, so the first pass scores motive
        // 5 and leaves the fifth candidate out.
        operands = {0x20, 0, 0, 1};
        for (std::int16_t base : {9000, 8000, 7000, 6000})
            ids.push_back(add({adultInteraction(3, base, 5)}).id);
        ids.push_back(add({adultInteraction(3, 5000, 0)}).id);
        // The callback holds this lot's address, so a TwoPasses must not be copied or moved.
        mayStart = [this](const SimObject& object, const ttab::Interaction&) {
            return object.id != ids[2] && object.id != ids[3];
        };
    }
};

TEST(AutonomyChoice, aPickPastThePassingCandidatesChoosesNothingInThatPass) {
    struct Row {
        std::uint32_t secondPick;
        std::optional<std::size_t> chosen; // of ids
    };
    // The draw counts the candidates before mayStart is asked, four and then five, while the pick
    // counts along those that pass. In the first pass 3 lies beyond ids[0] and ids[1], so nothing
    // is chosen. In the second ids[0], ids[1] and ids[4] pass: 2 gives ids[4], 1 gives ids[1] and
    // 3 again gives nothing.
    for (Row row : {Row{2, 4}, Row{3, std::nullopt}, Row{1, 1}}) {
        TwoPasses lot;
        lot.random.state = seedFor({{4, 3}, {5, row.secondPick}});
        std::optional<AutonomyChoice> choice = lot.find();
        ASSERT_EQ(choice.has_value(), row.chosen.has_value()) << row.secondPick;
        if (choice) {
            EXPECT_EQ(choice->object, lot.ids[*row.chosen]) << row.secondPick;
        }
    }
}

TEST(AutonomyChoice, scoresTheOffersOfEarlierPassesAgainInLaterOnes) {
    struct Row {
        std::uint32_t secondPick; // of three: the offer twice, then the plain candidate
        bool offerChosen;
    };
    for (Row row : {Row{1, true}, Row{2, false}, Row{0, true}}) {
        AutonomyLot lot;
        lot.operands = {0x20, 0, 0, 1};
        // At base 1000 it is worth 0.1 itself, below the default family minimum of 0.2; what
        // counts is the offer of 9000 from its check tree.
        ttab::Interaction offering = adultInteraction(3, 1000, 5);
        offering.checkTree = 4097;
        lot.add({offering});
        std::int16_t plain = lot.add({adultInteraction(4, 5000, 0)}).id;
        lot.mayChange = [](const SimObject&, const ttab::Interaction& interaction) { return interaction.number == 3; };
        lot.checkTree = [](SimObject&, const ttab::Interaction& interaction, ttab::Interaction&, InteractionIcon&,
                           std::vector<AutonomyOffer>& offers) {
            AutonomyOffer offer{"Offered", {}, {}, interaction};
            test::setPersonEntry(offer.interaction, 0, 5, test::effect(9000));
            offers.push_back(offer);
            return true;
        };
        // With the offer scored once per pass the second draw is among three; scored once it would be among two,
        // where a draw of 1 of 3 (also 1 of 2) names the plain candidate.
        lot.random.state = seedFor({{1, 0}, {3, row.secondPick}});
        std::optional<AutonomyChoice> choice = lot.find();
        ASSERT_TRUE(choice) << row.secondPick;
        EXPECT_EQ(choice->name == "Offered", row.offerChosen) << row.secondPick;
        if (!row.offerChosen) {
            EXPECT_EQ(choice->object, plain);
        }
    }
}

TEST(AutonomyChoice, goesOnWithMorePassesOnlyWithinTheCheckTreeBudget) {
    for (std::int32_t budget : {1, 2}) {
        AutonomyLot lot;
        lot.operands = {0, 0, 0, 0};
        lot.tunings.worstMotiveCount = 1;
        lot.tunings.checkTreeBudget = budget;
        // Motive 0 is the worse of the two, so interaction 3 is asked about first and interaction
        // 4 waits for a later pass. A budget of 1 is used up by then, a budget of 2 isn't.
        lot.zora->motives[0] = -50.0f;
        lot.zora->motives[5] = -10.0f;
        lot.add({adultInteraction(3, 5000, 0)});
        lot.add({adultInteraction(4, 5000, 5)});
        ASSERT_TRUE(lot.find());
        std::vector<std::uint32_t> asked =
            budget == 1 ? std::vector<std::uint32_t>{3} : std::vector<std::uint32_t>{3, 4};
        EXPECT_EQ(lot.changeAsked, asked);
    }
}

TEST(ChoiceScores, compareWithinTheTieMargin) {
    const float tie = 1e-7f;
    const float past = std::nextafter(tie, 1.0f);
    // The margin itself still ties, the next float up doesn't. A positive result means the second
    // score is higher, so an ascending sort puts high scores first.
    EXPECT_EQ(compareChoiceScores(0.0f, tie), 0);
    EXPECT_EQ(compareChoiceScores(0.0f, -tie), 0);
    EXPECT_EQ(compareChoiceScores(0.0f, past), 1);
    EXPECT_EQ(compareChoiceScores(0.0f, -past), -1);
    EXPECT_EQ(compareChoiceScores(past, 0.0f), -1);
    EXPECT_EQ(compareChoiceScores(1.0f, std::nextafter(1.0f, 2.0f)), 1); // 1.19e-7 apart
    EXPECT_EQ(compareChoiceScores(0.5f, std::nextafter(0.5f, 1.0f)), 0); // 5.96e-8 apart
    EXPECT_EQ(compareChoiceScores(0.3f, 0.3f), 0);
}

// The same sort written out from the procedure on raw pointers, as the game's library does it.
void referenceSort(AutonomyChoice* base, std::size_t count) {
    auto comp = [](const AutonomyChoice* a, const AutonomyChoice* b) {
        return compareChoiceScores(a->score, b->score);
    };
    auto swap = [](AutonomyChoice* a, AutonomyChoice* b) {
        if (a != b) std::swap(*a, *b);
    };
    if (count < 2) return;
    // The larger part is put off and the smaller sorted next, so the range in work at least halves
    // with each entry and 64 are enough.
    AutonomyChoice* lostack[64];
    AutonomyChoice* histack[64];
    int stkptr = 0;
    AutonomyChoice* lo = base;
    AutonomyChoice* hi = base + (count - 1);
recurse:
    std::size_t size = static_cast<std::size_t>(hi - lo) + 1;
    if (size <= 8) {
        // Selection sort from the top end. On a tie the first one found stays the maximum and goes
        // last, so two equal elements A, B come out as B, A.
        AutonomyChoice* h = hi;
        while (h > lo) {
            AutonomyChoice* max = lo;
            for (AutonomyChoice* p = lo + 1; p <= h; ++p)
                if (comp(p, max) > 0) max = p;
            swap(max, h);
            --h;
        }
    } else {
        AutonomyChoice* mid = lo + size / 2;
        if (comp(lo, mid) > 0) swap(lo, mid);
        if (comp(lo, hi) > 0) swap(lo, hi);
        if (comp(mid, hi) > 0) swap(mid, hi);
        AutonomyChoice* loguy = lo;
        AutonomyChoice* higuy = hi;
        for (;;) {
            if (mid > loguy) {
                do {
                    ++loguy;
                } while (loguy < mid && comp(loguy, mid) <= 0);
            }
            if (mid <= loguy) {
                do {
                    ++loguy;
                } while (loguy <= hi && comp(loguy, mid) <= 0);
            }
            do {
                --higuy;
            } while (higuy > mid && comp(higuy, mid) > 0);
            if (higuy < loguy) break;
            swap(loguy, higuy);
            // The pivot is held by address, so when the swap moves it mid has to follow, or later
            // comparisons would use another element.
            if (mid == higuy) mid = loguy;
        }
        // Stepped back up so that the loops below can step down past elements equal to the pivot,
        // which then belong to neither part.
        ++higuy;
        if (mid < higuy) {
            do {
                --higuy;
            } while (higuy > mid && comp(higuy, mid) == 0);
        }
        if (mid >= higuy) {
            do {
                --higuy;
            } while (higuy > lo && comp(higuy, mid) == 0);
        }
        if (higuy - lo >= hi - loguy) {
            if (lo < higuy) {
                lostack[stkptr] = lo;
                histack[stkptr] = higuy;
                ++stkptr;
            }
            if (loguy < hi) {
                lo = loguy;
                goto recurse;
            }
        } else {
            if (loguy < hi) {
                lostack[stkptr] = loguy;
                histack[stkptr] = hi;
                ++stkptr;
            }
            if (lo < higuy) {
                hi = higuy;
                goto recurse;
            }
        }
    }
    --stkptr;
    if (stkptr >= 0) {
        lo = lostack[stkptr];
        hi = histack[stkptr];
        goto recurse;
    }
}

TEST(ChoiceSort, ordersTiesAsTheGamesQuicksortDoes) {
    std::mt19937 random(12345);
    // Few distinct scores; in the second set some lie within the tie margin of each other without being equal, so
    // that ties don't chain and only the procedure itself says the order.
    const std::vector<float> plain = {0.3f, 0.5f, 0.5f, 0.7f, 0.2f, 1.0f};
    // Floats near 0.3 lie 2.98e-8 apart, so adding or taking 5e-8 lands two steps away: both
    // results tie with 0.3, but they are 1.19e-7 apart and don't tie with each other.
    const std::vector<float> chained = {0.3f, 0.3f + 5e-8f, 0.5f, 0.5f, 0.7f, 0.2f, 0.3f - 5e-8f, 1.0f};
    for (int trial = 0; trial < 3000; ++trial) {
        const std::vector<float>& scores = trial % 2 ? chained : plain;
        std::size_t count = random() % 60;
        std::vector<AutonomyChoice> choices(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Ids carry the starting position, so the order among equal scores shows.
            choices[i].object = static_cast<std::int16_t>(i + 1);
            choices[i].score = scores[random() % scores.size()];
        }
        std::vector<AutonomyChoice> expected = choices;
        referenceSort(expected.data(), expected.size());
        std::vector<ScoredChoice> scored(count);
        for (std::size_t i = 0; i < count; ++i)
            scored[i] = {choices[i].score, static_cast<std::uint32_t>(i)};
        sortChoices(choices);
        sortChoices(scored);
        std::vector<std::int16_t> got, gotScored, want;
        for (std::size_t i = 0; i < count; ++i) {
            got.push_back(choices[i].object);
            gotScored.push_back(static_cast<std::int16_t>(scored[i].index + 1));
            want.push_back(expected[i].object);
        }
        ASSERT_EQ(got, want) << "trial " << trial;
        ASSERT_EQ(gotScored, want) << "trial " << trial;
        // With the chained scores two neighbors may stand out of order, as ties there aren't
        // transitive.
        for (std::size_t i = 1; i < count && &scores == &plain; ++i)
            ASSERT_LE(compareChoiceScores(choices[i - 1].score, choices[i].score), 0) << "trial " << trial;
    }
}

} // namespace
} // namespace wrn::sim
