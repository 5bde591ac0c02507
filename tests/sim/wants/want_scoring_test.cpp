/*
 * Checks the score a want candidate gets from its tree node: a weighted ratio of the node's
 * factors, spread over the node's score range and scaled by how fresh the parent want still is.
 * Tests set up saved person data, tokens or relationships, describe a node, and compare the result
 * of the fixture's score helper with a number worked out by hand. The saved neighborhood and the
 * entered world are separate, so a change to saved data counts once the world has been entered or
 * given the neighborhood again. The last two tests run the whole scoring stage over several
 * candidates and check their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/neighborhood/inventory.h"

#include "want_refill_fixture.h"

namespace wrn::test {
namespace {

constexpr std::uint32_t kA = 0x4001;
constexpr std::uint32_t kAspirationToken = 0x53D08989;

// Scores one candidate of node 1 of a tree whose root is want 0x4001.
class WantScoring : public WantsTest {
protected:
    WantScoring() { define(kA); }

    // Rebuilds the trees and the refill on each call, so calls within a test don't affect one
    // another, while the world and its neighborhood carry over. Tree pointers kept from an earlier
    // call are no longer valid after it.
    float score(want_trees::Node scored, std::int32_t total = 0, std::optional<std::uint32_t> parentStamp = {},
                swaf::Want candidate = want(kA)) {
        trees->clear();
        scored.wantId = kA;
        child(wantTree(1, node(kA)), 0, scored);
        // Entered just once: a test that has already entered keeps what it then changed in the
        // world, such as a token in an inventory. A test that edits saved data after this point
        // has to pass the neighborhood to the world itself.
        if (!world.neighborhood) enter();
        // Assigned on each call, so a test may alter the definitions between two scores, even
        // after entering.
        world.wantDefinitions = definitions;
        refill = sim::Refill{};
        refill.use(bound, kWantZora);
        refill.definitions = definitions;
        refill.scoringTotal = total;
        const want_trees::Tree* tree = &trees->front();
        std::int32_t parent = -1;
        // The candidate names its parent by index into the refill's items, so the parent is pushed
        // first and becomes item 0. Without a stamp the index stays -1, which means no parent.
        if (parentStamp) {
            refill.items.push_back({sim::RefillWant::of(want(kA, {*parentStamp})), {tree, 0, -1}});
            parent = 0;
        }
        return refill.score({sim::RefillWant::of(candidate), {tree, 1, parent}, 0.0f});
    }

    // A node of the one factor, weighing 1000, with a score range of 0 to 1000: it scores the factor's value × 1000.
    static want_trees::Node weighing(want_trees::Ads want_trees::Node::*factor, std::vector<std::string> keys = {},
                                     std::int32_t min = 0, std::int32_t max = 0, std::int32_t index = 0) {
        // The node's full score equals the factor's weight, 1000, so an expected score reads
        // directly as thousandths: 250 is a factor value of 0.25.
        want_trees::Node made = node(kA, 1000);
        want_trees::Ads& ads = made.*factor;
        ads.weight = 1000;
        ads.keys = std::move(keys);
        ads.min = min;
        ads.max = max;
        ads.index = index;
        return made;
    }

    // Edits the saved neighbor, not the world's copy. Follow a change with enter() or
    // setNeighborhood(), unless the first score call is still to come and will enter by itself.
    std::vector<std::int16_t>& personData() { return hood.saved.neighbors[kWantZora].personData; }

    // Call it after enter(): the inventory is looked up in the world and dereferenced without a
    // check. Tokens are appended, so the order of calls is the order in which they are held.
    void holdToken(std::vector<std::int16_t> values, bool counted = false) {
        sim::Inventory& inventory = *world.inventory(sim::inventory_kind::kNeighbor, kWantZora);
        auto token = std::make_shared<sim::InventoryToken>();
        token->guid = kAspirationToken;
        token->properties = std::move(values);
        (counted ? inventory.countedTokens : inventory.singularTokens).push_back(token);
    }

    // Declared before the refill and so destroyed after it, which keeps the context alive for as
    // long as the refill that score() hands it to.
    sim::WantContext bound = context();
    sim::Refill refill;
};

// The stamp and the total are in seconds while the lifetime is in hours, so a lifetime of 2 spans
// 7200 units of the total.
struct FreshnessCase {
    const char* name;
    bool regeneration;
    std::int32_t lifetime; // hours
    std::optional<std::uint32_t> parentStamp;
    std::int32_t total;
    float score; // of 100
};

class Freshness : public WantScoring, public ::testing::WithParamInterface<FreshnessCase> {};

TEST_P(Freshness, fallsOverTheLifetimeSinceTheParentWasFulfilled) {
    const FreshnessCase& c = GetParam();
    // No factor has a weight, so the ratio is 1 and the score is 100 times the freshness alone.
    want_trees::Node fresh = node(kA);
    fresh.regeneration = c.regeneration;
    fresh.lifetime = c.lifetime;
    EXPECT_FLOAT_EQ(score(fresh, c.total, c.parentStamp), c.score);
}

// Freshness is 1 minus the elapsed share of the lifetime: at 4600 with stamp 1000, 3600 of 7200
// seconds have passed, which leaves 50. Without regeneration it stays at 0 from 8200 on. With it,
// the elapsed time wraps: at 10000, 9000 seconds are one lifetime plus 1800, so 75 is left, and at
// 15400 two whole lifetimes bring back 100. A stamp of 0 counts as no stamp, and a lifetime of 0
// never ages the want.
INSTANTIATE_TEST_SUITE_P(Lifetimes, Freshness,
                         ::testing::Values(FreshnessCase{"noParent", false, 2, std::nullopt, 5000, 100},
                                           FreshnessCase{"anUnstampedParent", false, 2, 0u, 5000, 100},
                                           FreshnessCase{"halfway", false, 2, 1000u, 4600, 50},
                                           FreshnessCase{"atTheEnd", false, 2, 1000u, 8200, 0},
                                           FreshnessCase{"past", false, 2, 1000u, 9000, 0},
                                           FreshnessCase{"noLifetime", false, 0, 1000u, 90000, 100},
                                           FreshnessCase{"regeneratingFresh", true, 2, 1000u, 1000, 100},
                                           FreshnessCase{"regeneratingHalfway", true, 2, 1000u, 4600, 50},
                                           FreshnessCase{"regeneratingAgain", true, 2, 1000u, 10000, 75},
                                           FreshnessCase{"regeneratingRestarts", true, 2, 1000u, 15400, 100},
                                           FreshnessCase{"regeneratingWithoutLifetime", true, 0, 1000u, 4600, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WantScoring, theAgeFactorCountsWhenItsKeysNameTheAgeGroup) {
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::age, {"Teen", "Adult"})), 1000);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::age, {"Teen"})), 0);
    personData()[58] = 17;
    // The score call above has already entered, so the changed age reaches the world through this
    // call alone.
    world.setNeighborhood(hood.share());
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::age, {"Teen"})), 1000);
    // Cuts the data off before index 58, so the age is absent instead of zero.
    personData().resize(40);
    world.setNeighborhood(hood.share());
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::age, {"Baby"})), 1000) << "a missing age is a baby's";
}

// Aspirations are bit values here: 1 is Romance, 2 Family, 4 Fortune and 256 GrilledCheese, so 6
// is Family and Fortune together.
struct AspirationCase {
    const char* name;
    std::int16_t aspiration; // person data 46
    std::optional<std::int16_t> token;
    std::vector<std::string> keys;
    std::optional<std::int32_t> scoreOverride;
    float score;
};

class AspirationFactor : public WantScoring, public ::testing::WithParamInterface<AspirationCase> {};

TEST_P(AspirationFactor, fromTheAspirationAndItsToken) {
    const AspirationCase& c = GetParam();
    personData()[46] = c.aspiration;
    // Entering comes before holdToken, which needs the world's inventory, and it keeps score()
    // from entering again afterwards.
    enter();
    // The first value is the token's aspiration. The 9 after it has no effect on the score: the
    // next test gets the same 750 from a token holding 4 alone.
    if (c.token) holdToken({*c.token, 9});
    want_trees::Node scored = weighing(&want_trees::Node::aspiration, c.keys);
    if (c.scoreOverride) scored.scoreOverride = {*c.scoreOverride, true};
    EXPECT_FLOAT_EQ(score(scored), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, AspirationFactor,
    ::testing::Values(AspirationCase{"noAspiration", 0, std::nullopt, {"None", "Family"}, std::nullopt, 0},
                      AspirationCase{"withoutToken", 2, std::nullopt, {"Family"}, std::nullopt, 1000},
                      AspirationCase{"mixedWithTheToken", 2, 4, {"GrowUp"}, std::nullopt, 0},
                      AspirationCase{"theMixNamed", 6, 4, {"Family"}, std::nullopt, 1000},
                      AspirationCase{"theTokensAspiration", 2, 4, {"Fortune"}, std::nullopt, 750},
                      AspirationCase{"aSecondAspiration", 1, 256, {"GrilledCheese"}, std::nullopt, 550},
                      AspirationCase{"aNegativeScore", 2, 4, {"Fortune"}, -1, 0},
                      AspirationCase{"theSameAspiration", 2, 2, {"None"}, std::nullopt, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WantScoring, theAspirationTokenIsLookedForAmongTheSingularTokensFirst) {
    personData()[46] = 2;
    enter();
    // This counted token, a Romance one, is added first, yet the singular token holding 4 decides:
    // Fortune scores and Romance does not.
    holdToken({1}, true);
    holdToken({}, false); // no values: passed by
    holdToken({4}, false);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::aspiration, {"Fortune"})), 750);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::aspiration, {"Romance"})), 0);
}

TEST_F(WantScoring, moodPersonalityRelationshipAndAspirationScore) {
    // Personality data are centred on 500: 750 is 0.5 towards nice, and 0 is 1 towards lazy. The
    // known keys are averaged, (0.5 + 1) / 2 = 0.75, and the unknown key Tall is left out of the
    // count. Mean is the opposite of nice, -0.5 here, and is raised to 0.
    personData()[2] = 750; // nice 0.5
    personData()[3] = 0;   // lazy 1
    personData()[162] = 15;
    // The fifth value is the one that is scored, 50 on a range of 0 to 100. The second
    // relationship stops at four values and so has nothing to score.
    hood.saved.relationships[{kWantZora, 2}] = {0, 0, 0, 0, 50};
    hood.saved.relationships[{kWantZora, 3}] = {0, 0, 0, 0};
    // The stored 15 stands for a score of 150, halfway between the thresholds 100 and 200, which
    // gives level -25. On the range -100 to 100 that is 75 / 200 = 0.375. With no thresholds,
    // level 0 lies in the middle of the range.
    definitions->aspirationLevels[0] = {0, 100, 200, 300, 400, 500, 600};
    enter();
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personality, {"Nice", "Lazy", "Tall"})), 750);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personality, {"Mean"})), 0) << "clamped";
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personality, {"Tall"})), 0);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::mood, {}, 0, 100)), 0) << "not on the lot: mood 0";

    const want_trees::Node relationship = weighing(&want_trees::Node::relationship, {}, 0, 100);
    EXPECT_FLOAT_EQ(score(relationship, 0, {}, want(kA, {}, 1, 2)), 500);
    EXPECT_FLOAT_EQ(score(relationship, 0, {}, want(kA, {}, 1, 3)), 0) << "four values";
    EXPECT_FLOAT_EQ(score(relationship, 0, {}, want(kA, {}, 2, 2)), 0) << "not about a Zora";

    const want_trees::Node level = weighing(&want_trees::Node::aspirationScore, {}, -100, 100);
    EXPECT_FLOAT_EQ(score(level), 375) << "level -25 of score 150";
    definitions->aspirationLevels.clear();
    EXPECT_FLOAT_EQ(score(level), 500) << "no thresholds for the age: level 0";
}

TEST_F(WantScoring, moodIsTheZorasOnTheLot) {
    const sim::ObjectType& person = addType(kWantZoraGuid, 0, {}, true);
    sim::SimObject& zora = make(person);
    enter();
    // The mood loses its fraction before it is scored: 50.7 counts as 50 of 100.
    zora.motives[3] = 50.7f;
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::mood, {}, 0, 100)), 500);
    zora.motives[3] = -25.3f;
    // -25.3 becomes -25, and 75 / 100 gives 750. Rounding down to -26 would give 740.
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::mood, {}, -100, 0)), 750) << "truncated toward zero";
    zora.motives[3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::mood, {}, -100, 0)), 0) << "no number: the score is 0";
}

struct RampCase {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int16_t value;
    float score;
};

class Ramp : public WantScoring, public ::testing::WithParamInterface<RampCase> {};

// Factor index 10 reads element 9, since the factor's indices count from 1.
TEST_P(Ramp, ofThePersonDataFactor) {
    const RampCase& c = GetParam();
    personData()[9] = c.value;
    enter();
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personData, {}, c.min, c.max, 10)), c.score);
}

// The value is (data - min) / (max - min), held between 0 and 1. For 20 to 60, data 30 give 10 /
// 40 = 0.25. With the ends swapped, (30 - 60) / (20 - 60) = 0.75, so the ramp falls. Equal ends
// make a step that already passes at the limit itself, without dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Ramp,
    ::testing::Values(RampCase{"risingBelow", 20, 60, 10, 0}, RampCase{"risingInside", 20, 60, 30, 250},
                      RampCase{"risingAbove", 20, 60, 70, 1000}, RampCase{"fallingBelow", 60, 20, 10, 1000},
                      RampCase{"fallingInside", 60, 20, 30, 750}, RampCase{"fallingAbove", 60, 20, 70, 0},
                      RampCase{"stepAt", 30, 30, 30, 1000}, RampCase{"stepBelow", 30, 30, 29, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WantScoring, personDataIndicesRunFrom1To231) {
    personData()[0] = 60;
    personData()[230] = 60;
    enter();
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personData, {}, 0, 60, 1)), 1000);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personData, {}, 0, 60, 231)), 1000);
    // On a range of -60 to 0 a data value of 0 would score 1000. The expected 0 therefore shows
    // that an index outside 1 to 231 gives no score, instead of being read as a value of 0.
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personData, {}, -60, 0, 0)), 0);
    EXPECT_FLOAT_EQ(score(weighing(&want_trees::Node::personData, {}, -60, 0, 232)), 0);
}

// The sources are filled from the lowest rank to the highest, each with its own number: 30, 60 and
// 15 of 60 give 500, 1000 and 250, so the score tells which source was read.
TEST_F(WantScoring, personDataComeFromTheLotElseTheWorldsCopyElseTheNeighborhood) {
    personData()[9] = 30;
    enter();
    const want_trees::Node scored = weighing(&want_trees::Node::personData, {}, 0, 60, 10);
    EXPECT_FLOAT_EQ(score(scored), 500);
    (*world.neighborPersonData(kWantZora))[9] = 60;
    EXPECT_FLOAT_EQ(score(scored), 1000);
    const sim::ObjectType& person = addType(kWantZoraGuid, 0, {}, true);
    sim::SimObject& zora = make(person);
    (*zora.personData)[9] = 15;
    EXPECT_FLOAT_EQ(score(scored), 250);
}

TEST_F(WantScoring, aSuperZeroFactorAtZeroScoresNothing) {
    want_trees::Node scored = weighing(&want_trees::Node::personData, {}, 0, 60, 10);
    // The age has no weight, so it adds nothing to the sum and can only bar the node. With the
    // Adult key passing, the final 500 comes from the person data alone, 30 of 60.
    scored.age.superZero = true;
    scored.age.keys = {"Teen"};
    EXPECT_FLOAT_EQ(score(scored), 0);
    scored.age.keys = {"Adult"};
    EXPECT_FLOAT_EQ(score(scored), 0) << "the age passes; person data 9 is 0, no bar";
    personData()[9] = 30;
    world.setNeighborhood(hood.share());
    EXPECT_FLOAT_EQ(score(scored), 500);
}

// The weights add up to 4 and the kept sum is 2, so the ratio is 0.5 and the score 20 + 0.5 × 100
// = 70. With the untruncated 2.5 it would be 82.5.
TEST_F(WantScoring, theWeightedSumIsTruncatedAsItGrows) {
    want_trees::Node scored = node(kA);
    scored.minScore = 20;
    scored.maxScore = 120;
    scored.age.weight = 1;
    scored.age.keys = {"Adult"};                   // 1 × 1
    scored.personData = {3, false, {}, 0, 60, 10}; // 0.5 × 3: the sum 2.5 is kept as 2
    personData()[9] = 30;
    enter();
    EXPECT_FLOAT_EQ(score(scored), 70);
    scored.lifetime = 2;
    // Half of the lifetime has passed. Freshness scales the finished score, minimum included, so
    // 70 becomes 35, which is below the node's minimum of 20 to 120 only in larger falls.
    EXPECT_FLOAT_EQ(score(scored, 4600, 1000u), 35) << "times the freshness";
    want_trees::Node unweighed = node(kA);
    unweighed.minScore = 20;
    unweighed.maxScore = 120;
    EXPECT_FLOAT_EQ(score(unweighed), 120) << "no weight: the ratio is 1";
}

TEST_F(WantScoring, theStageScoresCandidatesOfOneNodeEachByItsOwnSubject) {
    hood.saved.relationships[{kWantZora, 2}] = {0, 0, 0, 0, 50};
    const want_trees::Node relationship = weighing(&want_trees::Node::relationship, {}, 0, 100);
    // Besides checking the score, this call prepares the trees, the world and the refill that the
    // rest of the test uses.
    ASSERT_FLOAT_EQ(score(relationship, 0, {}, want(kA, {}, 1, 2)), 500);
    child(wantTree(2, node(kA)), 0, weighing(&want_trees::Node::relationship, {}, 0, 200)); // half as much
    // Taken after the second tree is added, so the pointers match where the trees are then kept.
    const want_trees::Tree* first = &(*trees)[0];
    const want_trees::Tree* second = &(*trees)[1];
    // The trees alternate, and candidates of one node name a Zora with a relationship, one without, or no Zora.
    const std::vector<std::pair<const want_trees::Tree*, swaf::Want>> made{
        {first, want(kA, {}, 2, 2)}, {first, want(kA, {}, 1, 2)},  {second, want(kA, {}, 1, 3)},
        {first, want(kA, {}, 1, 2)}, {second, want(kA, {}, 1, 2)}, {first, want(kA, {}, 1, 3)}};
    for (const auto& [tree, subject] : made)
        refill.candidates.push_back({sim::RefillWant::of(subject), {tree, 1, -1}, 0.0f});
    // Scores and sorts in one go. The mixed order above would expose a value carried over from the
    // previous candidate's tree or subject.
    refill.scoreAndSort();
    std::vector<std::pair<std::int32_t, float>> scores;
    for (const sim::Refill::Candidate& candidate : refill.candidates) {
        EXPECT_FLOAT_EQ(candidate.score, refill.score(candidate)) << "as scored alone";
        scores.emplace_back(candidate.want.argumentType == 1 ? candidate.want.argument : 0, candidate.score);
    }
    // Tree 1 gives 50 / 100 and tree 2 gives 50 / 200. The three zeros stand in the order in which
    // they were added, so equal scores keep their order.
    EXPECT_EQ(scores,
              (std::vector<std::pair<std::int32_t, float>>{{2, 500}, {2, 500}, {2, 250}, {0, 0}, {3, 0}, {3, 0}}));
}

TEST_F(WantScoring, theStageOrdersTheCandidatesBestFirst) {
    define(0x4002);
    define(0x4003);
    // The nodes have no weighted factor, so each scores its maximum: 10, 30 and 20. They are added
    // out of order so that the sort has something to do.
    wantTree(1, node(kA, 10));
    wantTree(2, node(0x4002, 30));
    wantTree(3, node(0x4003, 20));
    enter();
    gathered();
    // One step takes the gathered candidates through scoring, after which the work waits at the
    // placing stage.
    steps(1);
    ASSERT_EQ(work()->stage, sim::RefillWork::kPlace);
    EXPECT_EQ(candidateIds(work()->refill), (std::vector<std::uint32_t>{0x4002, 0x4003, kA}));
    EXPECT_FLOAT_EQ(work()->refill.candidates.front().score, 30);
}

} // namespace
} // namespace wrn::test
