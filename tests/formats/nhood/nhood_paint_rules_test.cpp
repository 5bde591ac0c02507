/*
 * Checks how the terrain paint rules are read from INI-like text into tunables, paints and terrain
 * types, and how a paint's spread curve is evaluated. parsePaintRules starts from defaults, and
 * each line it understands in a known section changes one value or entry. Bad input is not
 * reported as an error: values are clamped, cut to 8 bits or replaced by a default, and lines with
 * too few items are left out. The tests therefore compare results and expect no failures.
 */
#include "formats/nhood/nhood_paint_rules.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace wrn::nhood {
namespace {

TEST(PaintRules, emptyTextGivesTheDefaults) {
    PaintRules rules = parsePaintRules("");
    EXPECT_TRUE(rules.paintInfos.empty());
    EXPECT_TRUE(rules.terrainTypes.empty());
    EXPECT_EQ(rules.maxBeachAltitude, 4.0f);
    EXPECT_EQ(rules.maxBeachWidthInCells, 2);
    EXPECT_EQ(rules.heightRangeForTemperatureDistribution, 500.0f);
    EXPECT_EQ(rules.cliffAngleMin, 52.0f);
    EXPECT_EQ(rules.cliffAngleMax, 56.0f);
    EXPECT_EQ(rules.waterDepthThresholdForPaint, 50.0f);
    EXPECT_EQ(rules.maxRoadProximityValue, 20);
    EXPECT_EQ(rules.textureVariantGridSize, 4);
}

// Each row sets one key, so the other two columns hold the defaults 2, 20 and 500. The two
// integers are clamped, to 0 through 253 and to 1 through 255. The height range is not clamped:
// zero, a negative value or infinity gives back 500, and 1e39 counts as infinity because it is too
// large for a float.
TEST(PaintRules, clampsTheTunables) {
    struct Case {
        const char* line;
        std::int32_t beachWidth;
        std::int32_t roadProximity;
        float heightRange;
    } cases[] = {
        {"MaxBeachWidthInCells = -5", 0, 20, 500},
        {"MaxBeachWidthInCells = 999", 253, 20, 500},
        {"MaxRoadProximityValue = 0", 2, 1, 500},
        {"MaxRoadProximityValue = 300", 2, 255, 500},
        {"HeightRangeForTemperatureDistribution = 0", 2, 20, 500},
        {"HeightRangeForTemperatureDistribution = -1", 2, 20, 500},
        {"HeightRangeForTemperatureDistribution = inf", 2, 20, 500},
        {"HeightRangeForTemperatureDistribution = 1e39", 2, 20, 500},
        {"HeightRangeForTemperatureDistribution = 250.5", 2, 20, 250.5f},
    };
    for (const Case& c : cases) {
        PaintRules rules = parsePaintRules(std::string("[NHoodTerrainTunables]\n") + c.line + "\n");
        EXPECT_EQ(rules.maxBeachWidthInCells, c.beachWidth) << c.line;
        EXPECT_EQ(rules.maxRoadProximityValue, c.roadProximity) << c.line;
        EXPECT_EQ(rules.heightRangeForTemperatureDistribution, c.heightRange) << c.line;
    }
    // The text mixes both kinds of line ending and repeats a key: the later MaxBeachAltitude
    // replaces 7.5. Unlike the height range, this value may become infinite. The grid size of 9
    // has no effect because it stands in the wrong section.
    PaintRules others = parsePaintRules("[NHoodTerrainTunables]\r\nMaxBeachAltitude=7.5\r\nCliffAngleMin = 40\r\n"
                                        "CliffAngleMax = 0x10\nWaterDepthThresholdForPaint = 1e1\n"
                                        "TextureVariantGridSize = 9\nMaxBeachAltitude = -1e39\n"
                                        "[NHoodTerrainRenderTunables]\n"
                                        "TextureVariantGridSize = 0x10\n[nhoodterraintunables]\nCliffAngleMin = 1\n");
    EXPECT_EQ(others.maxBeachAltitude, -std::numeric_limits<float>::infinity()) << "past a float, as strtof reads it";
    EXPECT_EQ(others.cliffAngleMin, 40.0f) << "section names are compared with their case";
    EXPECT_EQ(others.cliffAngleMax, 16.0f) << "strtof reads hexadecimal floats";
    EXPECT_EQ(others.waterDepthThresholdForPaint, 10.0f);
    EXPECT_EQ(others.textureVariantGridSize, 16) << "only the render section sets it";
}

TEST(PaintRules, readsPaintInfosWithTheirSpread) {
    // The items are strength, text, level and text, then pairs for the spread, and a line needs
    // the first four. Levels are held within 1 to 100, so 0 becomes 1 and 250 becomes 100. The key
    // 0x105 is 261, whose low 8 bits give paint 5. Its line ends at the semicolon, so 7 and 8
    // never become a second pair.
    PaintRules rules = parsePaintRules("[PaintInfos]\n"
                                       "1 = 0.5, grass, 0, detail\n"
                                       "2 = 1, sand, 250, x, 0, 1, 10\n"
                                       "3 = 2, rock, -4, y, 0, 1, 10, 0\n"
                                       "4 = 2, dirt, 50\n"
                                       "0x105 = 3, hex, 1, z, 5, 6 ; a comment, 7, 8\n"
                                       "3 = 9, again, 2, w\n");
    ASSERT_EQ(rules.paintInfos.size(), 4u) << "three items are too few";
    const PaintInfo& grass = rules.paintInfos.at(1);
    EXPECT_EQ(grass.strength, 0.5f);
    EXPECT_EQ(grass.firstText, "grass");
    EXPECT_EQ(grass.level, 1);
    EXPECT_EQ(grass.secondText, "detail");
    EXPECT_TRUE(grass.spread.empty());
    EXPECT_EQ(rules.paintInfos.at(2).level, 100);
    EXPECT_EQ(rules.paintInfos.at(2).spread.size(), 1u) << "the seventh item has no partner";
    const PaintInfo& again = rules.paintInfos.at(3);
    EXPECT_EQ(again.firstText, "again") << "a later line replaces the paint whole";
    EXPECT_TRUE(again.spread.empty());
    const PaintInfo& hex = rules.paintInfos.at(5);
    EXPECT_EQ(hex.firstText, "hex") << "0x105 cut to 8 bits";
    EXPECT_EQ(hex.spread, (std::vector<std::pair<float, float>>{{5, 6}}));

    // The level is read with C number prefixes: 017 is 1 times 8 plus 7, or 15. A bare 0x gives 0,
    // which the lower limit then raises to 1.
    PaintRules levels = parsePaintRules("[PaintInfos]\r\n1 = 1, a, 1, b\r\n2 = 1, a, 017, b\n3 = 1, a, 0x, b\n");
    EXPECT_EQ(levels.paintInfos.at(1).level, 1);
    EXPECT_EQ(levels.paintInfos.at(1).secondText, "b") << "a carriage return before the line feed is trimmed";
    EXPECT_EQ(levels.paintInfos.at(2).level, 15) << "a leading 0 reads octal";
    EXPECT_EQ(levels.paintInfos.at(3).level, 1) << "0x with no digit reads as 0";
}

TEST(PaintRules, fillsTerrainTypesAndTheirPaintMaps) {
    // Naming a map section is enough to create its terrain type, so the three entries are
    // Temperate, the empty name and Dry. A map has 32 rows of 16 paints. The value 5 is used in
    // Temperate only for the rows outside 0 to 31, which lets the loop below notice if one of them
    // lands anywhere in the map.
    PaintRules rules = parsePaintRules("no section = 1, 2\n"
                                       "[TerrainTypeInfos]\n"
                                       "Temperate = 12, 0x1FF\n"
                                       "Desert = 3\n"
                                       "[PaintMapTable_Temperate]\n"
                                       "0 = 1, 2, 3\n"
                                       "31 = 9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,7\n"
                                       "32 = 5\n"
                                       "-1 = 5\n"
                                       "0 = 4\n"
                                       "[PaintMapTable_]\n"
                                       "1 = ,5\n"
                                       "[PaintMapTable_Dry\n"
                                       "2 = 8,\n");
    ASSERT_EQ(rules.terrainTypes.size(), 3u) << "Desert has too few items; the map sections make entries";
    const TerrainTypeInfo& temperate = rules.terrainTypes.at("Temperate");
    EXPECT_EQ(temperate.cliffPaint, 12);
    // 0x1FF is 511 and keeps its low 8 bits, 255.
    EXPECT_EQ(temperate.beachPaint, 0xFF);
    EXPECT_EQ(temperate.paintMap[0][0], 4) << "a later row overwrites what it gives";
    EXPECT_EQ(temperate.paintMap[0][1], 2) << "and leaves the rest";
    EXPECT_EQ(temperate.paintMap[0][2], 3);
    EXPECT_EQ(temperate.paintMap[31][15], 9) << "items past the sixteenth are ignored";
    for (const auto& row : temperate.paintMap)
        for (std::uint8_t paint : row)
            EXPECT_NE(paint, 5) << "rows 32 and -1 are ignored";
    const TerrainTypeInfo& unnamed = rules.terrainTypes.at("");
    EXPECT_EQ(unnamed.paintMap[1][0], 0) << "an empty item reads as 0";
    EXPECT_EQ(unnamed.paintMap[1][1], 5);
    const TerrainTypeInfo& dry = rules.terrainTypes.at("Dry");
    EXPECT_EQ(dry.paintMap[2][0], 8) << "a section name without its bracket runs to the end of the line";
    EXPECT_EQ(dry.paintMap[2][1], 0) << "a comma at the end adds no item";
}

TEST(PaintRules, readsNumbersTheSameUnderADecimalCommaLocale) {
    test::CommaDecimalLocale comma;
    // Without this check the test would pass on a machine that lacks such a locale, having shown
    // nothing. Under a decimal comma, strtof stops at the point and would read 2.75 as 2.
    ASSERT_TRUE(comma.active()) << comma.why();
    PaintRules rules = parsePaintRules("[NHoodTerrainTunables]\nMaxBeachAltitude = 2.75\n[PaintInfos]\n"
                                       "1 = 0.5, a, 1, b, 1.5, 0.25\n");
    EXPECT_EQ(rules.maxBeachAltitude, 2.75f);
    EXPECT_EQ(rules.paintInfos.at(1).strength, 0.5f);
    EXPECT_EQ(rules.paintInfos.at(1).spread, (std::vector<std::pair<float, float>>{{1.5f, 0.25f}}));
}

TEST(PaintRules, spreadsAlongTheCurveInTheGivenOrder) {
    PaintInfo info;
    EXPECT_EQ(spreadAt(info, 3), 0.0);
    // Outside the points the curve keeps its end values: 1 before the first point and 0 from the
    // last one on.
    info.spread = {{0, 1}, {10, 0}};
    EXPECT_EQ(spreadAt(info, -3), 1.0);
    EXPECT_NEAR(spreadAt(info, 5), 0.5, 1e-6);
    EXPECT_EQ(spreadAt(info, 10), 0.0);
    EXPECT_EQ(spreadAt(info, 12), 0.0);
    // At 7 the first segment, from 0 to 10, already matches and gives 7. Sorted points would put 7
    // between (5, 100) and (10, 10) and give 64. Past the end, the value comes from the point
    // listed last, 100, and not from the one with the largest position.
    info.spread = {{0, 0}, {10, 10}, {5, 100}};
    EXPECT_NEAR(spreadAt(info, 7), 7.0, 1e-6) << "the points are not sorted";
    EXPECT_EQ(spreadAt(info, 20), 100.0);
}

} // namespace
} // namespace wrn::nhood
