/*
 * Checks how a person's sixteen motives move over time and how the mood is worked out from them. A
 * tick counts itself; once sixty ticks have passed since lastMotiveUpdate it decays the motives,
 * copies them to motivesBeforeUpdate and recomputes the mood, and then it applies motiveChanges,
 * which also run on the ticks between. The mood is a weighted mean plus a bias, clamped and then
 * capped by temperature, and it is stored in motives 3 and 4. Decay, changes and mood are also
 * tested on their own, outside a tick.
 */
#include "sim/autonomy/motive_update.h"

#include "advertisement_fixture.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/sim_globals.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::zoraWith;
namespace data = test::ad_data;

constexpr std::size_t kTemperature = 20;
constexpr std::size_t kTickCount = 27;
constexpr std::size_t kDecaySwitch = 29;
// Bit n of this field leaves motive n out of the mood.
constexpr std::size_t kLeftOut = 118;
// A nonzero value here replaces motive 13 in the mood; at 0 the motive's own value is used.
constexpr std::size_t kMotive13 = 121;
// Added to the weighted mean before the clamp.
constexpr std::size_t kBias = 163;
// The bit of the packs argument that turns the temperature caps on.
constexpr unsigned kTemperaturePacks = 1u << 7;
constexpr std::uint32_t kCapOwner = 0xD216EE01;
constexpr std::uint32_t kCapGroup = 0x7F00C0C0;
// A rate of 720 moves a motive by 1 per decay. The float type matters: widened to double, the step
// is slightly more than 1/720, and the exact comparisons below build on that.
constexpr float kStep = 1.0f / 720.0f;

// Counts how often each text table is read.
class CountingCode : public test::MemoryCodeSource {
public:
    std::map<std::uint16_t, int> reads;
    std::optional<std::string> string(std::uint32_t group, std::uint16_t id, std::size_t index) override {
        // Counts before the lookup, so asking for a missing text counts as well.
        ++reads[id];
        return MemoryCodeSource::string(group, id, index);
    }
};

// A table of flat weight curves.
void addWeights(test::MemoryCodeSource& code, std::uint16_t table, const std::array<float, 16>& weights) {
    // A curve of one point gives the same weight at any motive value, which lets the tests work
    // out means by hand.
    std::vector<std::string> texts;
    for (float weight : weights)
        texts.push_back("(0;" + std::to_string(weight) + ")");
    code.texts[{kGlobalGroup, table}] = texts;
}

std::array<float, 16> ones() {
    std::array<float, 16> weights{};
    weights.fill(1.0f);
    return weights;
}

// Life stage 30 selects weight table 551, the one that tests using adult() fill.
SimObject adult() { return zoraWith({{data::kLifeStage, 30}}); }

TEST(DecayMotives, movesEachDecayingMotiveByItsRateAndModifier) {
    struct Row {
        const char* what;
        std::size_t motive;
        std::int16_t rate;
        std::size_t rateField;
        // The percentage by which a falling rate is reduced.
        std::int16_t modifier;
        std::size_t modifierField; // 0 for none
        double moved;
    };
    // A falling rate moves the motive by rate * (100 - modifier) / 100 / 720, so -6 with modifier
    // 50 gives -3 / 720. Modifiers of 100 and more stop the fall, and a negative one does not
    // speed it up. In the last two rows fields 223 and 224 belong to motives 8 and 15, and must
    // not affect motives 0 and 1.
    const std::vector<Row> rows = {
        {"a rate of 0", 15, 0, 101, 50, 224, 0},
        {"a falling rate halved", 8, -6, 97, 50, 223, -3.0 * kStep},
        {"a rising rate ignores the modifier", 9, 6, 95, 50, 221, 6.0 * kStep},
        {"modifier 100 stops it", 14, -6, 99, 100, 225, 0},
        {"modifier 150 stops it", 7, -6, 93, 150, 219, 0},
        {"modifier -50 leaves it whole", 5, -6, 96, -50, 222, -6.0 * kStep},
        {"modifier 0 leaves it whole", 6, -6, 94, 0, 220, -6.0 * kStep},
        {"motive 0 has no modifier", 0, -6, 100, 100, 223, -6.0 * kStep},
        {"motive 1 has no modifier", 1, -720, 106, 100, 224, -1.0},
    };
    for (const Row& row : rows) {
        SimObject zora = adult();
        zora.ensurePersonData()[row.rateField] = row.rate;
        zora.ensurePersonData()[row.modifierField] = row.modifier;
        // All motives start at 10, so a rate applied to the wrong motive shows up too.
        zora.motives.fill(10.0f);
        decayMotives(zora);
        for (std::size_t motive = 0; motive < 16; ++motive) {
            // The sum is formed in double and rounded to float once, as decayMotives does it, so
            // an exact comparison holds.
            float expected = motive == row.motive ? static_cast<float>(10.0 + row.moved) : 10.0f;
            EXPECT_EQ(zora.motives[motive], expected) << row.what << ", motive " << motive;
        }
    }
}

TEST(DecayMotives, addsInDoubleWithTheSinglePrecisionStepAndClampsEveryMotive) {
    EXPECT_EQ(static_cast<double>(kStep), 0.0013888889225199819);
    SimObject zora = adult();
    // Here a product and sum in single precision would give -0.999187112.
    zora.ensurePersonData()[100] = -1000;
    zora.motives[0] = 0.389701843f;
    decayMotives(zora);
    EXPECT_EQ(zora.motives[0], static_cast<float>(static_cast<double>(0.389701843f) - 1000 * 0.0013888889225199819));
    // This is the float next to the single-precision result, so the test can tell one rounding at
    // the end from a rounding at each step.
    EXPECT_EQ(zora.motives[0], -0.999187052f);
    zora.motives.fill(150.0f);
    // Motives 2 and 11 have no decay rate, yet they are clamped as well.
    zora.motives[2] = -300.0f;
    decayMotives(zora);
    EXPECT_EQ(zora.motives[2], -100.0f);
    EXPECT_EQ(zora.motives[11], 100.0f);
    EXPECT_EQ(zora.motives[0], 100.0f);
}

TEST(MotiveRateField, givesTheRateIndexOfTheNineDecayingMotives) {
    const std::map<std::size_t, std::size_t> rates = {{15, 101}, {8, 97}, {9, 95},  {14, 99}, {7, 93},
                                                      {5, 96},   {6, 94}, {0, 100}, {1, 106}};
    // Runs past motive 15 because indexes without a motive must also answer 0, the value for no
    // rate.
    for (std::size_t motive = 0; motive < 20; ++motive) {
        auto found = rates.find(motive);
        EXPECT_EQ(motiveRateField(motive), found != rates.end() ? found->second : 0u) << motive;
    }
}

TEST(ApplyMotiveChanges, movesTowardTheLimitAndNeverPastIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        float start;
        float perTick;
        float limit;
        float after;
    };
    // The sign of perTick gives the direction, and the limit stops movement that way without
    // pulling back a value already beyond it: 60 rising toward 50 stays 60. A NaN counts as a
    // rise, so 10 ends at the limit of 50 and 60 stays where it is.
    const std::vector<Row> rows = {
        {"grows", 10, 2, 50, 12},
        {"stops at the limit", 49, 2, 50, 50},
        {"falls", 10, -2, -50, 8},
        {"stops falling at the limit", -49, -2, -50, -50},
        {"already past a rising limit", 60, 2, 50, 60},
        {"already past a falling limit", -60, -2, -50, -60},
        {"at its limit", 50, 2, 50, 50},
        {"a rise toward a lower limit", 10, 2, 5, 10},
        {"a NaN grows and stops at the limit", 10, nan, 50, 50},
        {"a NaN does not fall", 60, nan, 50, 60},
    };
    for (const Row& row : rows) {
        SimObject zora = adult();
        zora.motives[7] = row.start;
        zora.motiveChanges = {{7, row.perTick, row.limit}};
        applyMotiveChanges(zora);
        EXPECT_EQ(zora.motives[7], row.after) << row.what;
    }
}

TEST(ApplyMotiveChanges, appliesEntriesInOrderAndSkipsMotivesPast15) {
    SimObject zora = adult();
    // Indexes 16 and 255 name no motive. The entry after them must still apply, which the fall of
    // motive 15 shows.
    zora.motiveChanges = {{5, 3, 100}, {5, 4, 5}, {16, 1, 100}, {255, 1, 100}, {15, -1, -100}};
    applyMotiveChanges(zora);
    EXPECT_EQ(zora.motives[5], 5.0f); // 3, then 4 more stopped at 5
    EXPECT_EQ(zora.motives[15], -1.0f);
    // An index of 16 wrapped to four bits would land on motive 0, so that one is among the motives
    // checked.
    for (std::size_t motive : {0u, 1u, 4u, 6u, 14u})
        EXPECT_EQ(zora.motives[motive], 0.0f) << motive;
}

// Sets up a person whose motive 0 moves by decay alone and whose motive 7 moves by a change entry
// alone, so a test can tell which step of the tick ran.
class MotiveTick : public ::testing::Test {
protected:
    MotiveTick() {
        addWeights(code, 551, ones());
        zora = adult();
        zora.ensurePersonData()[100] = -720; // motive 0 falls by 1 a decay
        zora.motives[0] = 50.0f;
        zora.motiveChanges = {{7, 0.5f, 100.0f}};
    }

    // Must stay ahead of update, which is constructed from it: members are built in the order they
    // are declared.
    CountingCode code;
    // With packs at 0, temperature plays no part in these tests.
    MotiveUpdate update{code, 0};
    SimObject zora;
};

TEST_F(MotiveTick, decaysOnceEverySixtyTicksAndRecomputesTheMood) {
    zora.lastMotiveUpdate = 100;
    // At 59 ticks after the last update there is no decay, but the change entry still adds its
    // 0.5.
    update.tick(zora, 159);
    EXPECT_EQ(zora.motives[0], 50.0f);
    EXPECT_EQ(zora.lastMotiveUpdate, 100);
    EXPECT_EQ(zora.motives[7], 0.5f);
    update.tick(zora, 160);
    EXPECT_EQ(zora.lastMotiveUpdate, 160);
    EXPECT_EQ(zora.motives[0], 49.0f);
    EXPECT_EQ(zora.motivesBeforeUpdate[0], 49.0f);
    EXPECT_EQ(zora.motivesBeforeUpdate[3], 0.0f); // copied before the mood
    EXPECT_EQ(zora.motivesBeforeUpdate[7], 0.5f); // before this tick's changes
    EXPECT_EQ(zora.motives[7], 1.0f);
    // Mean of the 12 motives in the mood: 49 for motive 0, 0.5 for motive 7, 0 elsewhere with motive 3 at 0.
    EXPECT_FLOAT_EQ(zora.motives[3], (49.0f + 0.5f) / 12.0f);
    EXPECT_EQ(zora.motives[4], zora.motives[3]);
    update.tick(zora, 219);
    EXPECT_EQ(zora.motives[0], 49.0f);
    update.tick(zora, 500); // a late tick decays once, from then on
    EXPECT_EQ(zora.motives[0], 48.0f);
    EXPECT_EQ(zora.lastMotiveUpdate, 500);
}

TEST_F(MotiveTick, decaysOnceEveryTwoMinutesOfTheGameClock) {
    std::vector<std::int16_t> globals(global::kCount, 0);
    std::vector<int> minutesAtDecay;
    // In 240 ticks decay falls on ticks 60, 120, 180 and 240. Two game minutes between them means
    // 30 ticks to a minute.
    for (long long tick = 1; tick <= 60 * 4; ++tick) {
        advanceClock(globals);
        float before = zora.motives[0];
        update.tick(zora, tick);
        // Nothing but decay moves motive 0 here, so a difference marks a decay.
        if (zora.motives[0] != before) minutesAtDecay.push_back(globals[global::kMinute]);
    }
    ASSERT_EQ(minutesAtDecay.size(), 4u);
    for (std::size_t i = 1; i < minutesAtDecay.size(); ++i)
        EXPECT_EQ(minutesAtDecay[i] - minutesAtDecay[i - 1], 2) << i;
}

TEST_F(MotiveTick, countsEveryTickInPersonData27WithA16BitWrap) {
    zora.ensurePersonData()[kTickCount] = 32766;
    update.tick(zora, 1);
    EXPECT_EQ((*zora.personData)[kTickCount], 32767);
    update.tick(zora, 2);
    EXPECT_EQ((*zora.personData)[kTickCount], -32768);
    // Starts without person data. The tick creates it and then counts itself there.
    SimObject fresh;
    fresh.definition = test::personDefinition();
    update.tick(fresh, 1);
    ASSERT_TRUE(fresh.personData);
    EXPECT_EQ((*fresh.personData)[kTickCount], 1);
}

TEST_F(MotiveTick, theDecaySwitchStopsDecayThenChangesButNotTheCount) {
    struct Row {
        std::int16_t decaySwitch;
        float motive0;
        float motive7;
    };
    // Values 1 and -1 stop the decay but let the change entry add its 0.5; 2 and 300 stop both.
    // Motive 3 staying at 0 shows that the mood is not recomputed, while lastMotiveUpdate moves on
    // regardless, so the sixty ticks are used up.
    for (const Row& row : {Row{1, 50, 0.5f}, Row{2, 50, 0}, Row{300, 50, 0}, Row{-1, 50, 0.5f}}) {
        // Each row works on a copy, so the tick count and motives start again from the fixture's
        // values.
        SimObject zoraHere = zora;
        zoraHere.ensurePersonData()[kDecaySwitch] = row.decaySwitch;
        update.tick(zoraHere, 60);
        EXPECT_EQ(zoraHere.lastMotiveUpdate, 60) << row.decaySwitch;
        EXPECT_EQ(zoraHere.motives[0], row.motive0) << row.decaySwitch;
        EXPECT_EQ(zoraHere.motives[3], 0.0f) << row.decaySwitch;
        EXPECT_EQ(zoraHere.motives[7], row.motive7) << row.decaySwitch;
        EXPECT_EQ((*zoraHere.personData)[kTickCount], 1) << row.decaySwitch;
    }
}

TEST_F(MotiveTick, leavesObjectsThatAreNotPersonsAlone) {
    // Word 9 is present but does not mark a person, so the tick leaves even its own count at 0.
    zora.definition = test::definitionOf({{9, 4}}, 16);
    SimObject before = zora;
    update.tick(zora, 600);
    EXPECT_EQ(zora.motives, before.motives);
    EXPECT_EQ(zora.lastMotiveUpdate, 0);
    EXPECT_EQ((*zora.personData)[kTickCount], 0);
    // Nine words run from 0 to 8, and an absent word 9 does not count as a person either.
    zora.definition = test::definitionOf({{9, 2}}, 9); // word 9 missing
    update.tick(zora, 600);
    EXPECT_EQ(zora.lastMotiveUpdate, 0);
}

class Mood : public ::testing::Test {
protected:
    CountingCode code;
};

TEST_F(Mood, takesTheWeightTableByPersonData) {
    for (std::uint16_t table = 550; table <= 563; ++table) {
        std::array<float, 16> weights = ones();
        weights[0] = table; // motive 0 at 10 and motive 1 at 0 give a mood of 10 × w / (w + 10)
        addWeights(code, table, weights);
    }
    auto moodOf = [&](SimObject zora) {
        MotiveUpdate update(code, 0);
        zora.motives[0] = 10.0f;
        update.updateMood(zora);
        // Twelve motives count, and the eleven besides motive 0 weigh 1 and stand at 0. Table 551
        // gives a mood of 5510 / 562 = 9.804, from which this line gets back about 551; lround
        // removes the float error.
        float w = zora.motives[3] * 11 / (10 - zora.motives[3]); // solves 10w / (w + 11) for w
        return static_cast<int>(std::lround(w));
    };
    auto pet = [](std::int16_t species, std::int16_t stage) {
        return zoraWith({{data::kSpecies, species}, {data::kLifeStage, stage}});
    };
    auto person = [](std::int16_t stage) { return zoraWith({{data::kLifeStage, stage}}); };
    // Species 4 and -2 get 551 at stages 60 and 5 alike, so life stage makes no difference there.
    // Growing early has no effect on this choice: stage 10 still takes 553, while the score curves
    // move to the grown table. Species 1 and 2 share 560 when young.
    const std::vector<std::pair<SimObject, int>> rows = {
        {zoraWith({}), 555}, {pet(1, 51), 556}, {pet(1, 50), 557},
        {pet(1, 19), 557},   {pet(1, 18), 560}, {pet(2, 51), 558},
        {pet(2, 30), 559},   {pet(2, 3), 560},  {pet(3, 51), 561},
        {pet(3, 30), 562},   {pet(3, 0), 563},  {pet(4, 60), 551},
        {pet(-2, 5), 551},   {person(51), 550}, {person(50), 551},
        {person(19), 551},   {person(18), 552}, {person(16), 552},
        {person(15), 553},   {person(3), 553},  {person(2), 554},
        {person(1), 555},    {person(-3), 555}, {zoraWith({{data::kLifeStage, 10}, {data::kGrownEarly, 1}}), 553},
    };
    for (const auto& [zora, table] : rows)
        EXPECT_EQ(moodOf(zora), table) << "stage " << personDataValue(zora, data::kLifeStage) << ", species "
                                       << personDataValue(zora, data::kSpecies);
}

TEST_F(Mood, needsAll16TextsAndReadsEachTableOnce) {
    MotiveUpdate update(code, 0);
    // One text short, so there are no weights and updateMood leaves motive 3 at its -7.
    code.texts[{kGlobalGroup, 551}] = std::vector<std::string>(15, "(0;1)");
    SimObject zora = adult();
    zora.motives[0] = 30.0f;
    zora.motives[3] = -7.0f;
    update.updateMood(zora);
    update.updateMood(zora);
    EXPECT_EQ(zora.motives[3], -7.0f);
    EXPECT_EQ(update.moodWeights(zora), nullptr);
    EXPECT_EQ(code.reads[551], 16); // the 16th is missing; the table is not asked again

    // Another life stage uses another table, so reads of a complete table are counted apart from
    // the failed one.
    addWeights(code, 552, ones());
    SimObject teen = zoraWith({{data::kLifeStage, 17}});
    teen.motives[0] = 26.0f;
    update.updateMood(teen);
    update.updateMood(teen);
    EXPECT_EQ(code.reads[552], 16);
    EXPECT_NE(update.moodWeights(teen), nullptr);
}

TEST_F(Mood, leavesOutMotivesAndTakesMotive13FromPersonData121) {
    std::array<float, 16> weights{};
    // Weights run from 1 to 16 and values go up in tens, so taking in a wrong motive or weight
    // changes the result.
    for (std::size_t motive = 0; motive < 16; ++motive)
        weights[motive] = static_cast<float>(motive + 1);
    addWeights(code, 551, weights);
    SimObject zora = adult();
    for (std::size_t motive = 0; motive < 16; ++motive)
        zora.motives[motive] = 10.0f * static_cast<float>(motive);
    // The motives left out disappear from the divisor as well as from the sum.
    zora.ensurePersonData()[kLeftOut] = 1 << 0 | 1 << 5;
    zora.ensurePersonData()[kMotive13] = -40;
    float weightedSum = 0;
    float weightSum = 0;
    // These ten remain of the twelve that count; motives 2, 10, 11 and 12 take no part in the
    // mood. The sums are 6880 and 90, a mean of about 76.4.
    for (std::size_t motive : {1u, 3u, 4u, 6u, 7u, 8u, 9u, 13u, 14u, 15u}) {
        float value = motive == 13 ? -40.0f : 10.0f * static_cast<float>(motive);
        weightedSum += value * weights[motive];
        weightSum += weights[motive];
    }
    MotiveUpdate update(code, 0);
    const MotiveCurves* curves = update.moodWeights(zora);
    ASSERT_NE(curves, nullptr);
    EXPECT_FLOAT_EQ(weightedMood(*curves, zora), weightedSum / weightSum);
    zora.ensurePersonData()[kBias] = 200;
    // weightedMood does not clamp and returns about 276.4 here. The cut to 100 happens in
    // updateMood.
    EXPECT_FLOAT_EQ(weightedMood(*curves, zora), weightedSum / weightSum + 200);
    update.updateMood(zora);
    EXPECT_EQ(zora.motives[3], 100.0f);
    EXPECT_EQ(zora.motives[4], 100.0f);
}

TEST_F(Mood, withAllWeightsZeroIsTheBiasClamped) {
    // With a weight sum of 0 there is no mean to divide out, so it counts as 0 and the bias alone
    // is left: 12 stays 12 and -500 is clamped to -100.
    addWeights(code, 551, std::array<float, 16>{});
    MotiveUpdate update(code, 0);
    SimObject zora = adult();
    zora.motives.fill(40.0f);
    for (auto [bias, mood] : std::vector<std::pair<std::int16_t, float>>{{12, 12}, {-500, -100}, {0, 0}}) {
        zora.ensurePersonData()[kBias] = bias;
        update.updateMood(zora);
        EXPECT_EQ(zora.motives[3], mood) << bias;
        EXPECT_EQ(zora.motives[4], mood) << bias;
    }
}

TEST_F(Mood, temperatureLowersTheMoodToTheCapOfTheFirstThresholdReached) {
    addWeights(code, 551, ones());
    // Thresholds are tried from the first on, and the one reached picks the cap at the same
    // position in the other table. A temperature of 39 misses 40, reaches 20 and takes the second
    // cap, 10.
    code.constantValues[codeKey(kGlobalGroup, 383)] = {40, 20, 0, -20, -40, 99};
    ObjectType owner;
    owner.group = kCapGroup;
    // Words 14 and 15 hold the low and high halves of GUID 0xD216EE01. The group of the type with
    // that GUID is where the caps are read from.
    owner.definition = test::definitionOf({{14, 0xEE01}, {15, 0xD216}}, 16);
    code.addType(owner);
    code.constantValues[codeKey(kCapGroup, 0x1017)] = {-150, 10, 20, 30, 40, 0};
    struct Row {
        std::int16_t temperature;
        float mood; // motive 3
    };
    // With every motive at 60 the mood is 60 before the caps.
    const std::vector<Row> rows = {{45, -150}, {40, -150}, {39, 10},  {20, 10},  {5, 20},
                                   {-1, 30},   {-20, 30},  {-39, 40}, {-40, 40}, {-41, 60}};
    MotiveUpdate update(code, kTemperaturePacks);
    for (const Row& row : rows) {
        SimObject zora = adult();
        zora.motives.fill(60.0f);
        zora.ensurePersonData()[kTemperature] = row.temperature;
        update.updateMood(zora);
        EXPECT_EQ(zora.motives[3], row.mood) << row.temperature;
        // Motive 4 is held to -100, while motive 3 takes the cap of -150 as it stands.
        EXPECT_EQ(zora.motives[4], std::max(row.mood, -100.0f)) << row.temperature;
    }
    // 0x7F sets bits 0 to 6 and leaves bit 7 clear, so a temperature of 45 does not lower the
    // mood.
    MotiveUpdate withoutPack(code, 0x7F);
    SimObject hot = adult();
    hot.motives.fill(60.0f);
    hot.ensurePersonData()[kTemperature] = 45;
    withoutPack.updateMood(hot);
    EXPECT_EQ(hot.motives[3], 60.0f);
}

TEST_F(Mood, missingTemperatureConstantsLeaveZeroThresholdsAndCaps) {
    addWeights(code, 551, ones());
    // One threshold and no type to supply caps: 35 reaches 30, the cap counts as 0, and the mood
    // drops from 60 to 0.
    code.constantValues[codeKey(kGlobalGroup, 383)] = {30};
    MotiveUpdate update(code, kTemperaturePacks);
    SimObject zora = adult();
    zora.motives.fill(60.0f);
    zora.ensurePersonData()[kTemperature] = 35;
    update.updateMood(zora);
    EXPECT_EQ(zora.motives[3], 0.0f); // threshold 30, cap 0 without the type
    zora.motives.fill(-20.0f);
    zora.ensurePersonData()[kTemperature] = -5; // the thresholds not read are 0: -5 reaches none
    update.updateMood(zora);
    EXPECT_EQ(zora.motives[3], -20.0f);
}

} // namespace
} // namespace wrn::sim
