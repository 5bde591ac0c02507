/*
 * Feeds short wall scripts to addWallStyles and checks the WallStyle records that end up in
 * wallStyles under the number after the word wall. The table tests give each row a fresh
 * BuildScripts and a "wall 1" line of its own, so no row can see what another one set. The last
 * two tests call addWallStyles more than once on the same object, because they are about what
 * lasts: styles and the text resource stay from text to text, while the build tip list lasts from
 * wall to wall within one text.
 */
#include "content/build_scripts/build_scripts.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

using Clone = WallStyle::CatalogClone;

// Turns the clones into plain tuples so that EXPECT_EQ can compare and print a whole list at once.
// The order is thumbnail group, thumbnail instance, text index, build tip index: {0, 0, 5, 9} has
// no thumbnail, text 5 and tip 9.
std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> clonesOf(const WallStyle& style) {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t, std::int32_t>> list;
    for (const Clone& clone : style.catalogClones)
        list.emplace_back(clone.thumbnailGroup, clone.thumbnailInstance, clone.catalogTextIndex, clone.buildTipIndex);
    return list;
}

// The result refers into the map of scripts, so the BuildScripts has to outlive it; callers keep
// both in one loop body.
const WallStyle& onlyStyle(const BuildScripts& scripts) {
    EXPECT_EQ(scripts.wallStyles.size(), 1u);
    return scripts.wallStyles.begin()->second;
}

TEST(BuildScriptsWalls, setsEachKeyOfAStyle) {
    BuildScripts scripts;
    // The values mix false, FALSE and False on purpose: the word has to count in any case.
    scripts.addWallStyles("wall 7\n"
                          "wallThickness none\n"
                          "notRendered\n"
                          "invisibleLightBlocking\n"
                          "requiresFlatBottom false\n"
                          "requiresFlatTop FALSE\n"
                          "mayPlaceDiagonally False\n"
                          "blocksLocomotion false\n"
                          "requiresSupportUnderneath false\n"
                          "submersible false\n"
                          "blocksPlacement false\n"
                          "mayCutAway false\n"
                          "mayChangeSurface false\n"
                          "blocksLight false\n"
                          "bearsLoad false\n"
                          "deleteTool Roof\n"
                          "verticalSpan FloorToRoof\n"
                          "defaultPattern Brick_Red\n");
    const WallStyle& style = scripts.wallStyles.at(7);
    EXPECT_FALSE(style.hasThickness);
    EXPECT_FALSE(style.rendered);
    // The kind comes from invisibleLightBlocking. A style without that key has kind 0, and
    // stageWall gives 2.
    EXPECT_EQ(style.wallKind, 1);
    for (bool value :
         {style.requiresFlatBottom, style.requiresFlatTop, style.mayPlaceDiagonally, style.blocksLocomotion,
          style.requiresSupportUnderneath, style.submersible, style.blocksPlacement, style.mayCutAway,
          style.mayChangeSurface, style.blocksLight, style.bearsLoad}) {
        EXPECT_FALSE(value);
    }
    // deleteTools is a set of bits: partition 1, roof 2, levelroom 4, modularstairs 8. A style
    // that names no tool has all four, 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(style.deleteTools, 2);
    EXPECT_EQ(style.verticalSpan, 2);
    // The span word sets both the number and the flags. A new style starts with spansFloorToFloor
    // on, so FloorToRoof has to switch that one off as well as its own on.
    EXPECT_TRUE(style.spansToRoof);
    EXPECT_FALSE(style.spansFloorToFloor);
    EXPECT_FALSE(style.spansToBasedCeiling);
    // Pattern names are stored in lower case, whatever the script writes.
    EXPECT_EQ(style.defaultPattern, "brick_red");
}

// Each key has its own reading of its value, so the rows can't be generalised from one key to the
// next.
TEST(BuildScriptsWalls, readsFlagsThicknessAndDeleteToolsByTheirOwnRules) {
    struct Case {
        std::string_view lines;
        bool mayCutAway;
        bool hasThickness;
        std::uint8_t deleteTools;
    };
    // A flag is off just for the word false, in any case; a bare key switches it back on, and "no"
    // leaves it true. Thickness is stricter: "none" counts in lower case alone, so None keeps it,
    // and another word after none restores it. An unknown delete tool keeps the earlier choice (8
    // after hammer), and two tools on one line give the full 15. The key itself is case-sensitive,
    // so MayCutAway changes nothing.
    const Case cases[] = {
        {"mayCutAway false\nmayCutAway\n", true, true, 15},
        {"mayCutAway FALSE\n", false, true, 15},
        {"mayCutAway no\n", true, true, 15},
        {"wallThickness None\n", true, true, 15},
        {"wallThickness none\nwallThickness thick\n", true, true, 15},
        {"wallThickness none\n", true, false, 15},
        {"deleteTool partition\n", true, true, 1},
        {"deleteTool LevelRoom\n", true, true, 4},
        {"deleteTool modularstairs\ndeleteTool hammer\n", true, true, 8},
        {"deleteTool roof partition\n", true, true, 15},
        {"MayCutAway false\n", true, true, 15},
    };
    for (const Case& c : cases) {
        BuildScripts scripts;
        // The rows hold bare keys, and keys reach a style just after a wall line, so the text has
        // to open style 1 first.
        scripts.addWallStyles("wall 1\n" + std::string(c.lines));
        const WallStyle& style = onlyStyle(scripts);
        EXPECT_EQ(style.mayCutAway, c.mayCutAway) << c.lines;
        EXPECT_EQ(style.hasThickness, c.hasThickness) << c.lines;
        EXPECT_EQ(style.deleteTools, c.deleteTools) << c.lines;
    }
}

TEST(BuildScriptsWalls, setsTheSpanFlagsFromTheSpanWord) {
    struct Case {
        std::string_view lines;
        std::int32_t span;
        bool basedCeiling, roof, floorToFloor;
        std::int32_t kind;
    };
    // The first row is the default: span 1 with the floor-to-floor flag. An unknown word such as
    // upward also gives span 1 but leaves all three flags off, so the number alone doesn't tell
    // the two apart. stageWall clears the flag too and sets kind 2; a verticalSpan line after it
    // turns the flag on again without touching the kind.
    const Case cases[] = {
        {"", 1, false, false, true, 0},
        {"verticalSpan fixedheight", 0, false, false, false, 0},
        {"verticalSpan FloorToFloor", 1, false, false, true, 0},
        {"verticalSpan floortostairs", 3, false, false, false, 0},
        {"verticalSpan floorToFloorBasedCeiling", 4, true, false, false, 0},
        {"verticalSpan upward", 1, false, false, false, 0},
        {"stageWall", 1, false, false, false, 2},
        {"stageWall\nverticalSpan floortofloor", 1, false, false, true, 2},
    };
    for (const Case& c : cases) {
        BuildScripts scripts;
        scripts.addWallStyles("wall 1\n" + std::string(c.lines));
        const WallStyle& style = onlyStyle(scripts);
        EXPECT_EQ(style.verticalSpan, c.span) << c.lines;
        EXPECT_EQ(style.spansToBasedCeiling, c.basedCeiling) << c.lines;
        EXPECT_EQ(style.spansToRoof, c.roof) << c.lines;
        EXPECT_EQ(style.spansFloorToFloor, c.floorToFloor) << c.lines;
        EXPECT_EQ(style.wallKind, c.kind) << c.lines;
    }
}

TEST(BuildScriptsWalls, fillsCatalogClonesWithTheCarriedBuildTips) {
    using Clones = decltype(clonesOf(WallStyle{}));
    // The rows carry a name because the scripts alone don't say which rule they are about; the
    // name is printed on failure.
    struct Case {
        const char* name;
        std::string_view lines;
        Clones clones;
    };
    // Tips and text indices pair up by position: tips 4 9 with texts 3 5 7 give 3-4, 5-9 and 7-0.
    // A thumbnail at position 2 grows the list to three clones, and those without a text keep
    // index -1. Its numbers take C prefixes, so 0x10 and octal 020 are both 16. Positions run from
    // 0 to 15, and a line without exactly three numbers is dropped. notInCatalog empties the list
    // and blocks later clone lines of the same wall.
    const Case cases[] = {
        {"tips beside text indices",
         "buildTipIndices 4 9\ncatalogTextIndex 3 5 7",
         {{0, 0, 3, 4}, {0, 0, 5, 9}, {0, 0, 7, 0}}},
        {"a thumbnail at position 2 fills two default clones",
         "thumbnailResource 2 0x10 020",
         {{0, 0, -1, 0}, {0, 0, -1, 0}, {16, 16, -1, 0}}},
        {"thumbnail and text of one clone", "thumbnailResource 0 5 6\ncatalogTextIndices 1", {{5, 6, 1, 0}}},
        {"position 16 is past the limit", "thumbnailResource 16 1 1", {}},
        {"a negative position", "thumbnailResource -1 1 1", {}},
        {"two numbers", "thumbnailResource 0 1", {}},
        {"four numbers", "thumbnailResource 0 1 2 3", {}},
        {"not in the catalog", "catalogTextIndex 1\nnotInCatalog\ncatalogTextIndex 2\nthumbnailResource 0 1 1", {}},
        {"at most 16 text indices", "catalogTextIndex 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         [] {
             // The script names 18 indices, 0 to 17; the expected list stops at 15, so 16 and 17
             // are dropped without spoiling the rest.
             Clones clones;
             for (std::int32_t m = 0; m < 16; ++m)
                 clones.emplace_back(0, 0, m, 0);
             return clones;
         }()},
    };
    for (const Case& c : cases) {
        BuildScripts scripts;
        scripts.addWallStyles("wall 1\n" + std::string(c.lines));
        EXPECT_EQ(clonesOf(onlyStyle(scripts)), c.clones) << c.name;
    }
}

TEST(BuildScriptsWalls, carriesTheTipListToLaterStylesOfTheText) {
    BuildScripts scripts;
    // Wall 2 has no tip line of its own, yet its clone gets tip 8 from the line under wall 1.
    scripts.addWallStyles("wall 1\n"
                          "catalogTextIndex 3\n"
                          "buildTipIndices 8\n"
                          "notInCatalog\n"
                          "wall 2\n"
                          "catalogTextIndex 4\n");
    EXPECT_EQ(clonesOf(scripts.wallStyles.at(1)), decltype(clonesOf(WallStyle{})){})
        << "the later tip list and notInCatalog";
    EXPECT_EQ(clonesOf(scripts.wallStyles.at(2)), (decltype(clonesOf(WallStyle{})){{0, 0, 4, 8}}))
        << "the tips carried, the not-in-catalog state cleared by the next wall";

    // Wall 1 above ends up empty through notInCatalog, so it can't show what the late tip list did
    // to its clone. This text leaves that key out: the clone is there, and its tip is still 0.
    BuildScripts early;
    early.addWallStyles("wall 1\ncatalogTextIndex 3\nbuildTipIndices 8\n");
    EXPECT_EQ(early.wallStyles.at(1).catalogClones.at(0).buildTipIndex, 0) << "a later tip list changes nothing";

    // The same object is used again, so a tip 8 here would mean that the list had outlived its
    // text.
    scripts.addWallStyles("wall 3\ncatalogTextIndex 5\n");
    EXPECT_EQ(scripts.wallStyles.at(3).catalogClones.at(0).buildTipIndex, 0) << "a new text starts without tips";
}

TEST(BuildScriptsWalls, resetsARedefinedStyleAndIgnoresKeysBeforeTheFirstWall) {
    BuildScripts scripts;
    // The two keys before the first wall fare differently: notRendered needs a style and is lost,
    // while the text resource belongs to BuildScripts itself and is kept. Its number is decimal,
    // so reading 0x20 stops at the x and gives 0, unlike the thumbnail numbers, which accept 0x.
    scripts.addWallStyles("notRendered\n"
                          "catalogTextResource WallTexts 0x20\n"
                          "wall 12\n"
                          "bearsLoad false\n"
                          "catalogTextIndex 1\n"
                          "defaultPattern tile\n");
    EXPECT_EQ(scripts.wallTextResource, "WallTexts");
    EXPECT_EQ(scripts.wallTextInstance, 0u) << "the instance is read in decimal";
    ASSERT_EQ(scripts.wallStyles.size(), 1u);
    EXPECT_TRUE(scripts.wallStyles.at(12).rendered) << "notRendered came before any wall";

    // Style 12 already exists with three keys set. Naming it again starts from the defaults
    // instead of merging: bearsLoad is true again, and the clones and the pattern are gone.
    scripts.addWallStyles("wall 12\nnotRendered\ncatalogTextResource Other\nwall abc\n");
    const WallStyle& style = scripts.wallStyles.at(12);
    EXPECT_FALSE(style.rendered);
    EXPECT_TRUE(style.bearsLoad);
    EXPECT_TRUE(style.catalogClones.empty());
    EXPECT_EQ(style.defaultPattern, "");
    EXPECT_EQ(scripts.wallTextResource, "WallTexts") << "a text resource without its instance is ignored";
    EXPECT_TRUE(scripts.wallStyles.contains(0)) << "an id that isn't a number is 0";
}

} // namespace
} // namespace wrn::content
