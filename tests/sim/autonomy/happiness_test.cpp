/*
 * Checks the steps from a zora's motives to one happiness figure. scoreCurves picks a table of
 * sixteen texts and parses it, KeptMotiveCurves must give the same curves when one instance is
 * read repeatedly, and scoredMotives supplies the values to put through them. happiness sums the
 * curves of the motives that count, and HappinessAfter must match it when changes are added to the
 * values. The tables are plain texts in a MemoryCodeSource, so tests edit them between calls to
 * see whether a change is noticed.
 */
#include "sim/autonomy/happiness.h"

#include "advertisement_fixture.h"
#include "sim/core/code_source.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using test::zoraWith;
namespace data = test::ad_data;

// Passed to scoreCurves as the zora's own group. The table named by definition word 51 is looked
// up here, while tables 650 to 664 sit in kGlobalGroup.
constexpr std::uint32_t kOwnGroup = 0x7F00B0B0;
constexpr std::size_t kFlags = 84;

// Sixteen curves whose curve 0 is flat at the table's id, so a curve tells which table it came from.
void addMarkedTable(test::MemoryCodeSource& code, std::uint32_t group, std::uint16_t table) {
    std::vector<std::string> texts(16, "(0;1)");
    texts[0] = "(0;" + std::to_string(table) + ")";
    code.texts[{group, table}] = texts;
}

std::optional<int> tableOf(test::MemoryCodeSource& code, const SimObject& zora) {
    std::optional<MotiveCurves> curves = scoreCurves(code, zora, kOwnGroup);
    if (!curves) return std::nullopt;
    // A curve of one point is flat, so reading it at 0 gives the table's id: "(0;657)" gives 657.
    return static_cast<int>((*curves)[0](0.0f));
}

TEST(ScoreCurves, pickTheTableByFlagDefinitionKindAndLifeStage) {
    test::MemoryCodeSource code;
    for (std::uint16_t table = 650; table <= 664; ++table)
        addMarkedTable(code, kGlobalGroup, table);
    addMarkedTable(code, kOwnGroup, 900);
    struct Row {
        const char* what;
        SimObject zora;
        int table;
    };
    auto pet = [](std::int16_t species, std::int16_t stage) {
        return zoraWith({{data::kSpecies, species}, {data::kLifeStage, stage}});
    };
    auto person = [](std::int16_t stage) { return zoraWith({{data::kLifeStage, stage}}); };
    SimObject flagged = pet(1, 30);
    // Without this bit, species 1 at stage 30 takes 657, so a result of 664 shows that the flag
    // goes first.
    flagged.ensurePersonData()[kFlags] = 1 << 9;
    SimObject ownTable = person(30);
    // With 52 words, word 51 is the last one present.
    ownTable.definition = test::definitionOf({{9, 2}, {51, 900}}, 52);
    SimObject shortDefinition = person(30);
    // The 51 words end at word 50, so the choice falls back to the life stage and gives 651.
    shortDefinition.definition = test::definitionOf({{9, 2}}, 51);
    SimObject otherFlags = person(30);
    otherFlags.ensurePersonData()[kFlags] = static_cast<std::int16_t>(~(1 << 9));
    std::vector<Row> rows;
    rows.push_back({"flag bit 9 over everything", flagged, 664});
    rows.push_back({"definition word 51 in the own group", ownTable, 900});
    rows.push_back({"a definition too short for word 51", shortDefinition, 651});
    rows.push_back({"other flag bits", otherFlags, 651});
    // Species 1, 2 and 3 have tables of their own. Species 4 and -1 get 651 at stage 30, just as a
    // person does.
    const std::vector<std::pair<SimObject, int>> kinds = {
        {pet(1, 30), 657}, {pet(1, 60), 656}, {pet(2, 30), 659}, {pet(2, 60), 658}, {pet(3, 30), 662},
        {pet(3, 60), 661}, {pet(1, 5), 660},  {pet(3, 5), 663},  {pet(4, 30), 651}, {pet(-1, 30), 651},
    };
    for (const auto& [zora, table] : kinds)
        rows.push_back({"a pet kind", zora, table});
    // The rows sit on both sides of each limit: 51 gives 650, 50 and 19 give 651, 18 and 16 give
    // 652, 15 and 3 give 653, 2 gives 654, and 1 or a negative stage gives 655.
    const std::vector<std::pair<std::int16_t, int>> stages = {
        {51, 650}, {50, 651}, {19, 651}, {18, 652}, {16, 652}, {15, 653}, {3, 653}, {2, 654}, {1, 655}, {-4, 655},
    };
    for (auto [stage, table] : stages)
        rows.push_back({"a person's life stage", person(stage), table});
    // Growing early lifts stage 10 from table 653 to 651, but the next row shows that it does not
    // pull stage 60 down from 650.
    rows.push_back({"grown early", zoraWith({{data::kLifeStage, 10}, {data::kGrownEarly, 1}}), 651});
    rows.push_back({"elder and grown early", zoraWith({{data::kLifeStage, 60}, {data::kGrownEarly, 1}}), 650});
    rows.push_back({"no person data", zoraWith({}), 655});
    for (const Row& row : rows)
        EXPECT_EQ(tableOf(code, row.zora), row.table) << row.what;
}

TEST(ScoreCurves, needAllSixteenTextsAndAreReadAfreshEachTime) {
    test::MemoryCodeSource code;
    SimObject zora = zoraWith({{data::kLifeStage, 30}});
    // The sixteenth text is missing, and no partial set of curves is answered.
    code.texts[{kGlobalGroup, 651}] = std::vector<std::string>(15, "(0;1)");
    EXPECT_FALSE(scoreCurves(code, zora, kOwnGroup));
    addMarkedTable(code, kGlobalGroup, 651);
    EXPECT_EQ(tableOf(code, zora), 651);
    code.texts[{kGlobalGroup, 651}][0] = "(0;7)";
    EXPECT_EQ(tableOf(code, zora), 7);
}

TEST(KeptMotiveCurves, followTheTextsAndTheTableAsTheyChange) {
    test::MemoryCodeSource code;
    SimObject zora = zoraWith({{data::kLifeStage, 30}});
    KeptMotiveCurves kept;
    const auto keptTable = [&]() -> std::optional<int> {
        const MotiveCurves* curves = kept.read(code, zora, kOwnGroup);
        if (!curves) return std::nullopt;
        return static_cast<int>((*curves)[0](0.0f));
    };
    // The failure must not stick: the same KeptMotiveCurves answers 651 as soon as the table is
    // complete.
    code.texts[{kGlobalGroup, 651}] = std::vector<std::string>(15, "(0;1)");
    EXPECT_FALSE(keptTable()) << "a missing text";
    addMarkedTable(code, kGlobalGroup, 651);
    addMarkedTable(code, kGlobalGroup, 650);
    EXPECT_EQ(keptTable(), 651);
    code.texts[{kGlobalGroup, 651}][0] = "(0;7)";
    EXPECT_EQ(keptTable(), 7) << "a changed text";
    zora.ensurePersonData()[data::kLifeStage] = 60;
    EXPECT_EQ(keptTable(), 650) << "another table";
    // Changes curve 3 and leaves curve 0 alone, so comparing just the first text would miss it. On
    // the line from (-10;-5) to (10;5), the value at 2 is 1.
    code.texts[{kGlobalGroup, 650}][3] = "(-10;-5)(10;5)";
    const MotiveCurves* curves = kept.read(code, zora, kOwnGroup);
    ASSERT_TRUE(curves);
    EXPECT_EQ((*curves)[3](2.0f), (*scoreCurves(code, zora, kOwnGroup))[3](2.0f));
    EXPECT_EQ((*curves)[3](2.0f), 1.0f);
}

TEST(ScoredMotives, takeMotive13FromPersonData121WhenSet) {
    SimObject zora = zoraWith({{data::kLifeStage, 30}});
    for (std::size_t motive = 0; motive < 16; ++motive)
        zora.motives[motive] = static_cast<float>(motive) + 0.5f;
    EXPECT_EQ(scoredMotives(zora), zora.motives);
    // Until this line the field is 0, which counts as not set, and motive 13 keeps its own 13.5.
    zora.ensurePersonData()[121] = -40;
    std::array<float, 16> expected = zora.motives;
    expected[13] = -40.0f;
    EXPECT_EQ(scoredMotives(zora), expected);
}

TEST(Happiness, sumsTheScoredMotivesCurvesTimesATenth) {
    MotiveCurves curves;
    // At 100 the curve of motive n gives 2 to the power n, so the binary digits of the sum show
    // which motives were counted.
    for (std::size_t motive = 0; motive < 16; ++motive)
        curves[motive] = ScoreCurve::parse("(0;0)(100;" + std::to_string(1 << motive) + ")");
    std::array<float, 16> values{};
    values.fill(100.0f);
    // Bits of the motives each kind scores.
    float person = 0b1110'0011'1110'1001;
    // Differs from the person's bits in two places: motive 1 counts for a pet and motive 13 does
    // not.
    float pet = 0b1100'0011'1110'1011;
    EXPECT_FLOAT_EQ(happiness(curves, values, true), person * 0.1f);
    EXPECT_FLOAT_EQ(happiness(curves, values, false), pet * 0.1f);
    // Motive 5 adds 32 at 100 and 16 at 50, so the sum drops by 16.
    values[5] = 50.0f;
    EXPECT_FLOAT_EQ(happiness(curves, values, true), (person - 16) * 0.1f);
    // An empty curve scores 0, which also takes away the 1 of motive 0: 16 + 1 = 17.
    curves[0] = ScoreCurve{};
    EXPECT_FLOAT_EQ(happiness(curves, values, true), (person - 17) * 0.1f);
}

// Worked out from the curves at the values as they were, it must still give happiness() of the changed values to
// the bit, whichever motives change, by nothing, or from -0 to +0.
TEST(HappinessAfter, agreesWithHappinessOfTheChangedValuesToTheBit) {
    MotiveCurves curves;
    // The short segments around 0 have different slopes, so even a small change can move a value
    // from one segment to another.
    for (std::size_t motive = 0; motive < 16; ++motive)
        curves[motive] = ScoreCurve::parse("(-100;-" + std::to_string(40 + motive) +
                                           ")(-0.5;-0.25)(0;-0)(0.3;0.1)(100;" + std::to_string(15 + motive % 4) + ")");
    // The fixed seed makes the engine give the same sequence in each run.
    std::mt19937 random(1217);
    std::uniform_real_distribution<float> spread(-120.0f, 120.0f);
    for (int round = 0; round < 300; ++round) {
        std::array<float, 16> values{};
        for (float& value : values)
            value = round % 3 == 0 ? -0.0f : spread(random);
        // About a quarter of the changes reach up to 1.2 either way; the others are +0 or -0.
        // Adding +0 to -0 gives +0 while adding -0 leaves -0, so a change of zero can still alter
        // the bits.
        std::array<float, 16> changes{};
        for (float& change : changes)
            change = random() % 4 == 0 ? spread(random) * 0.01f : random() % 2 ? 0.0f : -0.0f;
        for (bool person : {true, false}) {
            std::array<float, 16> after = values;
            for (std::size_t motive = 0; motive < 16; ++motive)
                after[motive] += changes[motive];
            // Built from the values before the change; the changes come in afterwards through a
            // callable indexed by motive.
            const HappinessAfter fromValues(curves, values, person);
            const float expected = happiness(curves, after, person);
            const float found = fromValues([&changes](std::size_t motive) { return changes[motive]; });
            // Compared as bits, because == takes +0 and -0 as equal.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(found), std::bit_cast<std::uint32_t>(expected))
                << "round " << round << (person ? ", a person" : ", a pet");
        }
    }
}

} // namespace
} // namespace wrn::sim
