/*
 * Checks small helpers for lot objects, surface grids and material names, mostly through tables of
 * cases. The extra-tile test needs a whole install: it writes an object definition into a package,
 * opens the assets and lets the helper find the definition by the GUID in the object's type entry.
 * The surface tests read a grid in which one quarter of one tile is open, and the cutout test
 * works on plain strings.
 */
#include "scene/lot/lot_helpers.h"

#include "scene/assets/open_assets.h"
#include "support/code_package_builder.h"
#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace wrn::test {
namespace {

using scenegraph::MaterialOverride;

constexpr std::uint32_t kGroup = 0x7F000001;
constexpr std::uint32_t kGuid = 0x00AB1234;
constexpr std::uint32_t kOwnId = 12;

// The defaults describe an object with a type entry and a lead, 3, other than its own id, 12. A
// row therefore sets just what it tests.
struct ExtraTileCase {
    std::string name;
    bool typed = true;
    std::optional<std::vector<std::uint16_t>> words; // the definition, none for no definition
    std::int16_t lead = 3;
    bool extra = false;
};

// Definitions under 16 words hold no GUID words, so they are found under GUID 0.
std::vector<std::uint16_t> shortWords(std::size_t count, std::uint16_t word10, std::uint16_t word11 = 0) {
    std::vector<std::uint16_t> words(count, 0);
    // The guards let a row be too short for a word: with ten words there is no word 10 to set.
    if (count > 10) words[10] = word10;
    if (count > 11) words[11] = word11;
    return words;
}

std::uint32_t guidOf(const std::vector<std::uint16_t>& words) { return words.size() >= 16 ? kGuid : 0; }

class ExtraTile : public testing::TestWithParam<ExtraTileCase> {};

TEST_P(ExtraTile, NeedsAGroupDefinitionAndAnotherLead) {
    const ExtraTileCase& row = GetParam();
    SceneInstall install;
    // The type entry has to carry the GUID the definition is found under. With kGuid for a short
    // definition the lookup would miss, and the row would test the wrong thing.
    std::uint32_t guid = row.words ? guidOf(*row.words) : kGuid;
    CodePackageBuilder objects;
    if (row.words) objects.objd(kGroup, 1, *row.words);
    // The package is written before the assets are opened, so the definition is there to be found.
    objects.write(install.objectsPackage("The Zora 2", {}));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    content::LotObject object;
    object.instance = kOwnId;
    if (row.typed) {
        object.type.emplace();
        object.type->guid = guid;
    }
    // Slot 19 of the saved data is where the helper finds the lead.
    object.saved.data[19] = row.lead;
    EXPECT_EQ(scene::isExtraTile(*assets, object), row.extra);
}

// An extra tile needs a nonzero word 10, a word 11 other than 0xFFFF, and a lead above 0 that
// isn't the object's own id. Eleven words are enough: word 11 is then absent and rules nothing
// out.
INSTANTIATE_TEST_SUITE_P(
    Objects, ExtraTile,
    testing::Values(
        ExtraTileCase{.name = "noTypeEntry", .typed = false, .words = definitionWords(kGuid, 16, {{10, 1}})},
        ExtraTileCase{.name = "noDefinition", .words = std::nullopt},
        ExtraTileCase{.name = "tenWords", .words = shortWords(10, 0)},
        ExtraTileCase{.name = "wordTenZero", .words = definitionWords(kGuid, 16, {{10, 0}, {11, 2}})},
        ExtraTileCase{.name = "wordElevenNoLead", .words = definitionWords(kGuid, 16, {{10, 1}, {11, 0xFFFF}})},
        ExtraTileCase{.name = "leadZero", .words = definitionWords(kGuid, 16, {{10, 1}}), .lead = 0},
        ExtraTileCase{.name = "leadNegative", .words = definitionWords(kGuid, 16, {{10, 1}}), .lead = -4},
        ExtraTileCase{.name = "leadItself", .words = definitionWords(kGuid, 16, {{10, 1}}), .lead = kOwnId},
        ExtraTileCase{.name = "otherLead", .words = definitionWords(kGuid, 16, {{10, 1}, {11, 2}}), .extra = true},
        ExtraTileCase{.name = "elevenWordsOtherLead", .words = shortWords(11, 5), .extra = true}),
    [](const testing::TestParamInfo<ExtraTileCase>& info) { return info.param.name; });

// One tile's cell of a one-byte-a-quarter surface grid, with only `open` at 0.
array3d::Array3D surfaceWithOpenQuarter(int open, std::size_t cellSize = 4) {
    array3d::Array3D grid = emptyGrid(1, 2, 2, cellSize);
    std::fill(grid.cells.begin(), grid.cells.end(), 1);
    // A zero byte means open. The opening is in tile (1, 0), so a test has to look there, and a
    // negative `open` leaves every quarter closed.
    if (open >= 0) grid.at(0, 1, 0)[std::size_t(open)] = 0;
    return grid;
}

// A point within a tile, as fractions from 0 to 1, and the quarter that should answer for it.
struct QuarterCase {
    float fx, fy;
    int quarter;
};

class SurfaceOpen : public testing::TestWithParam<QuarterCase> {};

TEST_P(SurfaceOpen, ReadsTheQuarterOfTheNearestEdge) {
    const QuarterCase& row = GetParam();
    // Opening the quarters in turn shows that the expected one is read and that the other three
    // have no say. Adding 1 to fx moves the point into tile (1, 0), where the opening is.
    for (int open = 0; open < 4; ++open)
        EXPECT_EQ(scene::surfaceOpen(surfaceWithOpenQuarter(open), 0, 1 + row.fx, row.fy), open == row.quarter)
            << row.fx << " " << row.fy << " open " << open;
}

// Quarter 0 is the edge at low x, 1 at high y, 2 at high x and 3 at low y. On a tie the lowest
// number wins: (0.75, 0.75) is as near to 1 as to 2 and gives 1, and the centre gives 0.
INSTANTIATE_TEST_SUITE_P(Points, SurfaceOpen,
                         testing::Values(QuarterCase{0.5f, 0.5f, 0}, QuarterCase{0.9f, 0.5f, 2},
                                         QuarterCase{0.1f, 0.5f, 0}, QuarterCase{0.5f, 0.9f, 1},
                                         QuarterCase{0.5f, 0.1f, 3}, QuarterCase{0.25f, 0.25f, 0},
                                         QuarterCase{0.75f, 0.75f, 1}, QuarterCase{0.75f, 0.25f, 2}));

TEST(SurfaceOpen, IsFalseOffTheGridOrForOtherCells) {
    const array3d::Array3D open = emptyGrid(2, 2, 2, 4);
    EXPECT_TRUE(scene::surfaceOpen(open, 0, 0.5f, 1.5f));
    // The grid is open throughout, so a false can only mean that the point is off it. -0.1 would
    // truncate to tile 0, so the sign has to count before any conversion; 2.0 is the first value
    // past the last tile; and NaN fails every ordered comparison.
    for (auto [x, y] : {std::pair{-0.1f, 0.5f}, {0.5f, -0.1f}, {2.0f, 0.5f}, {0.5f, 2.0f}, {NAN, 0.5f}})
        EXPECT_FALSE(scene::surfaceOpen(open, 0, x, y)) << x << " " << y;
    EXPECT_FALSE(scene::surfaceOpen(open, 2, 0.5f, 0.5f));
    EXPECT_FALSE(scene::surfaceOpen(emptyGrid(1, 2, 2, 8), 0, 0.5f, 0.5f));
}

TEST(SurfaceQuarterOpen, ReadsOneQuarterOfAFourByteCell) {
    const array3d::Array3D grid = surfaceWithOpenQuarter(2);
    EXPECT_TRUE(scene::surfaceQuarterOpen(grid, 0, 1, 0, 2));
    EXPECT_FALSE(scene::surfaceQuarterOpen(grid, 0, 1, 0, 1));
    // These grids hold only zeros, which would read as open, so each false comes from a limit:
    // quarter 4 is past the last one, x 2 is past the last tile, and an eight-byte cell is the
    // wrong size.
    EXPECT_FALSE(scene::surfaceQuarterOpen(emptyGrid(1, 2, 2, 4), 0, 1, 0, 4));
    EXPECT_FALSE(scene::surfaceQuarterOpen(emptyGrid(1, 2, 2, 4), 0, 2, 0, 0));
    EXPECT_FALSE(scene::surfaceQuarterOpen(emptyGrid(1, 2, 2, 8), 0, 1, 0, 0));
}

// Each override is a material name followed by the subset it applies to.
struct CutoutCase {
    std::string name;
    std::string material;
    std::string subset;
    std::vector<MaterialOverride> overrides;
    std::string result;
};

class SavedCutout : public testing::TestWithParam<CutoutCase> {};

TEST_P(SavedCutout, TakesTheOverridesCutoutTail) {
    const CutoutCase& row = GetParam();
    EXPECT_EQ(scene::withSavedCutout(row.material, row.subset, row.overrides), row.result);
}

// The tail runs from "-cutout" to the end of the name. It is found, and the subset matched,
// whatever the case, but it is copied as the override spells it. The last override for the subset
// decides alone: if it has no tail, an earlier one isn't used and the name keeps its own. An empty
// subset matches nothing, not even an override whose subset is empty too.
INSTANTIATE_TEST_SUITE_P(
    Names, SavedCutout,
    testing::Values(CutoutCase{"plainNameGainsTheTail",
                               "wall_brick",
                               "Wall",
                               {{"wall_paint-CutOut-Door_A", "wALL"}},
                               "wall_brick-CutOut-Door_A"},
                    CutoutCase{"ownTailReplaced",
                               "wall_brick-cutout-window_b",
                               "wall",
                               {{"x-cutout-Door_C", "wall"}},
                               "wall_brick-cutout-Door_C"},
                    CutoutCase{"lastMatchCounts",
                               "w",
                               "wall",
                               {{"a-cutout-first", "wall"}, {"b-cutout-second", "WALL"}, {"c-cutout-other", "trim"}},
                               "w-cutout-second"},
                    CutoutCase{"lastMatchWithoutCutoutLeavesTheName",
                               "w-cutout-own",
                               "wall",
                               {{"a-cutout-first", "wall"}, {"plain", "wall"}},
                               "w-cutout-own"},
                    CutoutCase{"emptySubset", "w", "", {{"a-cutout-x", ""}}, "w"},
                    CutoutCase{"noMatchingOverride", "w", "wall", {{"a-cutout-x", "trim"}}, "w"},
                    CutoutCase{"noOverrides", "w", "wall", {}, "w"}),
    [](const testing::TestParamInfo<CutoutCase>& info) { return info.param.name; });

} // namespace
} // namespace wrn::test
