/*
 * Checks the parsers for fireplaces, staircases, tool proxies and sculpt brushes, whose keys are
 * accepted in either case. The four differ in scope: a text resource or tip may hold for the rest
 * of the text or only for the open entry. They differ on repeated ids as well: staircases keep the
 * first definition, the others start the entry afresh. Each test calls its add method twice on one
 * BuildScripts, since nothing but the stored entries may pass from one text to the next.
 */
#include "content/build_scripts/build_scripts.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

using Brush = BuildScripts::SculptBrush;

// Text resource and tip are running values of the text, copied into a fireplace when its header is
// read. The catalog text index goes straight to the open fireplace instead. "mantle early" has no
// fireplace and is dropped.
TEST(BuildScriptsFireplaces, copiesTheFilesTextsAtEachHeader) {
    BuildScripts scripts;
    scripts.addFireplaces("mantle early\n"
                          "CatalogTextResource FireTexts 12\n"
                          "FIREPLACE 1\nMantle m1\nchimneyHearth h1\nchimneytop t1\nchimneytopfp f1\n"
                          "chimneyfoundation c1\ncatalogtextindex 3\n"
                          "buildtipindex 6\n"
                          "catalogtextresource Broken\n"
                          "fireplace 2\n");
    const BuildScripts::Fireplace& first = scripts.fireplaces.at(1);
    EXPECT_EQ(first.mantleModel, "m1");
    EXPECT_EQ(first.hearthModel, "h1");
    EXPECT_EQ(first.chimneyTopModel, "t1");
    EXPECT_EQ(first.chimneyTopFpModel, "f1");
    EXPECT_EQ(first.chimneyFoundationModel, "c1");
    EXPECT_EQ(first.catalogTextIndex, 3);
    EXPECT_EQ(first.catalogTextResource, "FireTexts");
    EXPECT_EQ(first.catalogTextInstance, 12u);
    EXPECT_EQ(first.buildTipIndex, 0) << "the tip came after its header";
    EXPECT_EQ(scripts.fireplaces.at(2).buildTipIndex, 6);
    // "catalogtextresource Broken" has no number and so changes nothing. Fireplace 2 still copies
    // FireTexts, along with the tip 6 that came too late for fireplace 1.
    EXPECT_EQ(scripts.fireplaces.at(2).catalogTextResource, "FireTexts");

    scripts.addFireplaces("fireplace 1\nchimneytop t2\n");
    const BuildScripts::Fireplace& redefined = scripts.fireplaces.at(1);
    EXPECT_EQ(redefined.chimneyTopModel, "t2");
    // The mantle m1 is gone too: the second header replaces the whole record, it doesn't merge
    // into it.
    EXPECT_EQ(redefined.mantleModel + redefined.catalogTextResource, "") << "a new text starts without texts";
    EXPECT_EQ(redefined.catalogTextIndex, -1);
}

// A staircase is stored once the next header or the end of the text closes it, and only if its id
// is still free. The second block for 10 is therefore lost, and landing 99 with it.
TEST(BuildScriptsStaircases, keepsTheFirstDefinitionOfAnId) {
    BuildScripts scripts;
    scripts.addStaircases("objectid landing 1\n"
                          "CATALOGTEXTRESOURCE StairTexts 4\nBuildTipIndex 2\n"
                          "ModularStairs 10\n"
                          "objectid Landing 1A2B3C4D\nobjectid placeholder 0x10\nobjectid STEP ff\n"
                          "objectid topstep 20\nobjectid bottomstep 0X21\nobjectid rail 5\nobjectid step\n"
                          "catalogtextindex 8\nnotincatalog\n"
                          "modularstairs 10\nobjectid landing 99\n"
                          "modularstairs 11\nobjectid step 5\n");
    ASSERT_EQ(scripts.staircases.size(), 2u) << "the last staircase is stored at the end of the text";
    const BuildScripts::Staircase& first = scripts.staircases.at(10);
    // Object ids are hexadecimal with or without 0x: "20" gives 0x20, which is 32, and "ff" gives
    // 255. The "rail" role matches none of the fields checked here.
    EXPECT_EQ(first.landingObject, 0x1A2B3C4Du);
    EXPECT_EQ(first.placeholderObject, 0x10u);
    EXPECT_EQ(first.stepObject, 0xFFu) << "a role with no number changes nothing";
    EXPECT_EQ(first.topStepObject, 0x20u);
    EXPECT_EQ(first.bottomStepObject, 0x21u);
    EXPECT_EQ(first.catalogTextResource, "StairTexts");
    EXPECT_EQ(first.catalogTextInstance, 4u);
    EXPECT_EQ(first.catalogTextIndex, 8);
    EXPECT_EQ(first.buildTipIndex, 2);
    EXPECT_FALSE(first.inCatalog);
    EXPECT_EQ(scripts.staircases.at(11).stepObject, 5u);

    // Staircases go against the fireplaces here: for a repeated id the earlier text wins.
    scripts.addStaircases("modularstairs 11\nobjectid step 6\n");
    EXPECT_EQ(scripts.staircases.at(11).stepObject, 5u) << "a later pack's definition is dropped";
}

// Text resource and tip belong to the open proxy, so the two lines above the first header reach
// neither proxy, and proxy 5 doesn't inherit ProxyTexts or tip 4 from its neighbour.
TEST(BuildScriptsToolProxies, keepsTextsAndTipsPerProxy) {
    BuildScripts scripts;
    scripts.addToolProxies("catalogtextresource Early 1\nbuildtipindex 9\n"
                           "UserToolProxy 0xAAE62C5B\nThumbnailResource 0x7F000010 12\n"
                           "catalogtextresource ProxyTexts 3\nbuildtipindex 4\ncatalogtextindex 2\n"
                           "usertoolproxy 5\nthumbnailresource 7\n");
    const BuildScripts::ToolProxy& proxy = scripts.toolProxies.at(0xAAE62C5B);
    // Group and instance are set together and each may be hexadecimal or decimal. A line with one
    // number, as for proxy 5, sets neither.
    EXPECT_EQ(proxy.thumbnailGroup, 0x7F000010u);
    EXPECT_EQ(proxy.thumbnailInstance, 12u);
    EXPECT_EQ(proxy.catalogTextResource, "ProxyTexts");
    EXPECT_EQ(proxy.catalogTextInstance, 3u);
    EXPECT_EQ(proxy.buildTipIndex, 4);
    EXPECT_EQ(proxy.catalogTextIndex, 2);
    const BuildScripts::ToolProxy& other = scripts.toolProxies.at(5);
    EXPECT_EQ(other.thumbnailGroup, 0u) << "one word changes nothing";
    EXPECT_EQ(other.catalogTextResource, "") << "the text resource belongs to the proxy";
    EXPECT_EQ(other.buildTipIndex, 0);

    // 2867211355 is 0xAAE62C5B in decimal. It is above 2147483647, so ids need the full unsigned
    // 32-bit range.
    scripts.addToolProxies("usertoolproxy 2867211355\ncatalogtextindex 6\n");
    ASSERT_EQ(scripts.toolProxies.size(), 2u) << "hexadecimal and decimal ids name one proxy";
    const BuildScripts::ToolProxy& redefined = scripts.toolProxies.at(0xAAE62C5B);
    EXPECT_EQ(redefined.catalogTextIndex, 6);
    EXPECT_EQ(redefined.thumbnailGroup, 0u);
    EXPECT_EQ(redefined.catalogTextResource, "");
}

// Brushes are found by name, not by number. A known name is reset where it stands, a new one goes
// to the end.
TEST(BuildScriptsSculptBrushes, resetsBrushesInPlaceByExactName) {
    BuildScripts scripts;
    scripts.addSculptBrushes("operationname lower\n"
                             "catalogTextResource BrushTexts 9\n"
                             "sculptBrush Soft\noperationName Smoothen\nprofiletextureid 0x30\n"
                             "sculptbrushstrength 0.35\nthumbnailresource 0x10 17\nbuildtipindex 3\n"
                             "catalogtextindex 4\nnotincatalog\n"
                             "sculptbrush Hard\noperationname LOWER\nsculptbrushstrength strong\n"
                             "sculptbrush Flat\noperationname flatten\nsculptbrushstrength 2\n");
    ASSERT_EQ(scripts.sculptBrushes.size(), 3u);
    const Brush& brush = scripts.sculptBrushes[0];
    // "Smoothen" and, in the second text, "smooth" both select this operation.
    EXPECT_EQ(brush.operation, Brush::Operation::smooth);
    EXPECT_EQ(brush.profileTexture, 0x30u);
    EXPECT_FLOAT_EQ(brush.strength, 0.35f);
    EXPECT_EQ(brush.thumbnailGroup, 0x10u);
    EXPECT_EQ(brush.thumbnailInstance, 17u);
    EXPECT_EQ(brush.buildTipIndex, 3);
    EXPECT_EQ(brush.catalogTextIndex, 4);
    EXPECT_FALSE(brush.inCatalog);
    EXPECT_EQ(brush.catalogTextResource, "BrushTexts");
    EXPECT_EQ(brush.catalogTextInstance, 9u);
    const Brush& hard = scripts.sculptBrushes[1];
    EXPECT_EQ(hard.operation, Brush::Operation::lower);
    // "strong" isn't a number and reads as 0.
    EXPECT_EQ(hard.strength, 0.0f);
    EXPECT_EQ(hard.buildTipIndex, 0) << "the tip belongs to the brush";
    EXPECT_EQ(hard.catalogTextResource, "BrushTexts") << "the text resource is file-wide";
    // "flatten" is no known operation and ends up as raise, so a misspelt name gives a raising
    // brush, not an error.
    EXPECT_EQ(scripts.sculptBrushes[2].operation, Brush::Operation::raise);
    EXPECT_FLOAT_EQ(scripts.sculptBrushes[2].strength, 2.0f);

    scripts.addSculptBrushes("SCULPTBRUSH Soft\noperationname smooth\nsculptbrush soft\n");
    ASSERT_EQ(scripts.sculptBrushes.size(), 4u);
    // Fetched again, because the list has grown from three brushes to four and the references
    // taken above may no longer hold.
    const Brush& soft = scripts.sculptBrushes[0];
    EXPECT_EQ(soft.name, "Soft");
    EXPECT_EQ(soft.operation, Brush::Operation::smooth);
    EXPECT_EQ(soft.profileTexture, 0u) << "reset in place by the second text";
    EXPECT_EQ(soft.catalogTextResource, "") << "the second text has no text resource";
    EXPECT_TRUE(soft.inCatalog);
    EXPECT_EQ(scripts.sculptBrushes[1].name, "Hard");
    // The key matches in either case but the name doesn't: SCULPTBRUSH Soft finds the old brush,
    // "soft" makes a fourth.
    EXPECT_EQ(scripts.sculptBrushes[3].name, "soft") << "names are case-sensitive";
}

} // namespace
} // namespace wrn::content
