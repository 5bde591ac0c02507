/*
 * Checks how the BuildScripts parsers for patterns, roofs, fences and platforms turn script text
 * into maps and lists. Each test passes literal text to an add method and then reads the public
 * members, without touching files. A header line such as "deck 3" opens an entry and the lines
 * below it describe that entry, so several texts start with a stray line that has no entry to land
 * on. A second call on the same object plays the part of a later text, and shows what a
 * redefinition resets and what it keeps.
 */
#include "content/build_scripts/build_scripts.h"

#include <gtest/gtest.h>

namespace wrn::content {
namespace {

using Patterns = std::map<std::string, std::string>;

// With the flag false only floorPattern opens a pattern. The wallPattern line is skipped, so Plain
// stays current and its second material replaces floor_plain. The bare floorPattern closes Plain:
// "nowhere" neither replaces floor_plain_2 nor makes an entry. Header_Only has no material and so
// isn't stored.
TEST(BuildScriptsPatterns, mapsLowerCasedNamesToMaterials) {
    BuildScripts scripts;
    scripts.addPatterns("material orphan\n"
                        "floorPattern Marble_Black\n"
                        "material floor_marble\n"
                        "floorPattern Plain\n"
                        "wallPattern Ignored\n"
                        "material floor_plain\n"
                        "material floor_plain_2\n"
                        "floorPattern\n"
                        "material nowhere\n"
                        "floorPattern Header_Only\n",
                        false);
    EXPECT_EQ(scripts.floorPatterns, (Patterns{{"marble_black", "floor_marble"}, {"plain", "floor_plain_2"}}));
    EXPECT_TRUE(scripts.wallPatterns.empty());

    // With the flag true the roles swap: floorPattern is skipped and brick, still current, takes
    // Wall_Brick_2. Names are lower-cased, but materials keep their case.
    scripts.addPatterns("wallPattern Brick\nmaterial Wall_Brick\nfloorPattern Other\nmaterial Wall_Brick_2\n", true);
    EXPECT_EQ(scripts.wallPatterns, (Patterns{{"brick", "Wall_Brick_2"}}));
    scripts.addPatterns("material carried_over\n", true);
    EXPECT_EQ(scripts.wallPatterns.at("brick"), "Wall_Brick_2") << "no current pattern carries into a new text";
}

// Roof keys are matched with their case, so "RoofTop ignored" leaves the top at "top". The early
// rooftop line has no pattern and creates none, hence the size of 1.
TEST(BuildScriptsPatterns, resetsARedefinedRoofPattern) {
    BuildScripts scripts;
    scripts.addRoofPatterns("rooftop early\nroofPattern 7\nrooftop top\nroofunder under\nroofedges edge\n"
                            "rooftrim trim\nRoofTop ignored\n");
    const RoofPatternTextures& first = scripts.roofPatterns.at(7);
    EXPECT_EQ(first.topTexture, "top");
    EXPECT_EQ(first.underTexture, "under");
    EXPECT_EQ(first.edgeTexture, "edge");
    EXPECT_EQ(first.trimTexture, "trim");
    EXPECT_EQ(scripts.roofPatterns.size(), 1u);

    scripts.addRoofPatterns("roofPattern 7\nrooftop Top_2\n");
    const RoofPatternTextures& second = scripts.roofPatterns.at(7);
    EXPECT_EQ(second.topTexture, "Top_2");
    // Joining the three strings checks at once that each is empty: a repeated header clears the
    // fields that its new lines don't set.
    EXPECT_EQ(second.underTexture + second.edgeTexture + second.trimTexture, "");
}

TEST(BuildScriptsFences, resetsArchesInPlaceAndKeepsEveryId) {
    BuildScripts scripts;
    scripts.addFenceArches("archCenterModel early\n"
                           "catalogTextResource ArchTexts 0x10\n"
                           "fenceArch 3\narchCenterModel c3\narchEastModel e3\narchWestModel w3\narchPostModel p3\n"
                           "catalogTextIndex -2\nnotInCatalog\n"
                           "fenceArch 4\narchCenterModel c4\n"
                           "fenceArch 9\n");
    EXPECT_EQ(scripts.archTextResource, "ArchTexts");
    // The text instance isn't read as hexadecimal here: 0x10 gives 0, not 16.
    EXPECT_EQ(scripts.archTextInstance, 0u);
    ASSERT_NE(scripts.arch(3), nullptr);
    EXPECT_EQ(scripts.arch(3)->eastModel, "e3");
    EXPECT_EQ(scripts.arch(3)->catalogTextIndex, -2);
    EXPECT_FALSE(scripts.arch(3)->inCatalog);
    EXPECT_EQ(scripts.arch(2), nullptr);

    scripts.addFenceArches("fenceArch 3\narchPostModel p3b\n");
    // ids 3, 4 and 9 were listed by the first text, so defining 3 again must not add a fourth.
    ASSERT_EQ(scripts.fenceArches.size(), 3u);
    EXPECT_EQ(scripts.fenceArches[0].id, 3u) << "the redefinition keeps its place";
    EXPECT_EQ(scripts.fenceArches[1].id, 4u);
    const BuildScripts::FenceArch& redefined = scripts.fenceArches[0];
    EXPECT_EQ(redefined.centerModel + redefined.eastModel + redefined.westModel, "");
    EXPECT_EQ(redefined.postModel, "p3b");
    EXPECT_EQ(redefined.catalogTextIndex, -1);
    EXPECT_TRUE(redefined.inCatalog);
    // fenceArchIds has to agree with fenceArches: arch 9 is a bare header, yet it is in both.
    EXPECT_EQ(scripts.fenceArchIds, (std::set<std::uint32_t>{3, 4, 9})) << "an arch without models counts too";
}

// The list runs 20, 10, 0. Fence 20 is defined again by the second text but keeps the first place.
TEST(BuildScriptsFences, listsFencesInOrderOfFirstDefinition) {
    BuildScripts scripts;
    scripts.addFences("catalogTextIndex 5\nfence 20\ncatalogTextIndex 1\nfence 10\nnotInCatalog\nfence x\n"
                      "catalogTextResource FenceTexts 9\n");
    scripts.addFences("catalogTextIndex 6\nfence 20\nnotInCatalog\n");
    ASSERT_EQ(scripts.fences.size(), 3u);
    EXPECT_EQ(scripts.fences[0].id, 20u);
    EXPECT_EQ(scripts.fences[0].catalogTextIndex, -1) << "reset by the second text; its first line had no fence";
    EXPECT_FALSE(scripts.fences[0].inCatalog);
    EXPECT_EQ(scripts.fences[1].id, 10u);
    EXPECT_FALSE(scripts.fences[1].inCatalog);
    EXPECT_EQ(scripts.fences[2].id, 0u) << "an id that isn't a number is 0";
    // The second text names no text resource, so the one from the first text stays.
    EXPECT_EQ(scripts.fenceTextResource, "FenceTexts");
    EXPECT_EQ(scripts.fenceTextInstance, 9u);
}

// Kinds follow the header word: foundation 0, deck 1, pool 2, stage 3. The wallStyle above the
// first header is dropped.
TEST(BuildScriptsPlatforms, readsThePlatformRecords) {
    BuildScripts scripts;
    scripts.addPlatforms("wallStyle 9\n"
                         "deck 3\nwallStyle 301\nfloorPattern Deck_Wood\ncatalogTextIndices 4 5\n"
                         "supportLayout Legs-Corners-FloodFill\nsupportObject 0x1F\nsupportObjectUpperLevel 017\n"
                         "catalogTextResource PlatformTexts 3\n"
                         "stage 4\nsupportLayout -EDGEFILL\nsupportObject 31\n"
                         "pool 5\nfoundation 6\nDeck 7\n");
    const BuildScripts::Platform& deck = scripts.platforms.at(3);
    EXPECT_EQ(deck.kind, 1);
    EXPECT_EQ(deck.wallStyle, 301u);
    EXPECT_EQ(deck.catalogTextIndex, 4);
    // Layout words add up, whatever their case. "-EDGEFILL" alone gives 2 and "-corners" alone
    // gives 4, so the other 1 of this 5 comes from the rest of Legs-Corners-FloodFill.
    EXPECT_EQ(deck.supportLayout, 5);
    EXPECT_EQ(deck.supportObject, 0x1Fu);
    // 017 is 1 * 8 + 7 = 15, while 0x1F and plain 31 both give 31.
    EXPECT_EQ(deck.supportObjectUpperLevel, 15u) << "a leading 0 reads as octal";
    EXPECT_EQ(scripts.platforms.at(4).kind, 3);
    EXPECT_EQ(scripts.platforms.at(4).supportLayout, 2);
    EXPECT_EQ(scripts.platforms.at(4).supportObject, 31u);
    EXPECT_EQ(scripts.platforms.at(5).kind, 2);
    EXPECT_EQ(scripts.platforms.at(6).kind, 0);
    EXPECT_FALSE(scripts.platforms.contains(7)) << "header keys are exact";
    EXPECT_EQ(scripts.platformTextResource, "PlatformTexts");
    EXPECT_EQ(scripts.platformFloorPatterns, (std::map<std::int32_t, std::string>{{3, "deck_wood"}}));

    // A repeated header replaces the whole platform record. The floor pattern lives in a separate
    // map, which changes only when a floorPattern line comes.
    scripts.addPlatforms("deck 3\nsupportLayout -corners\n");
    EXPECT_EQ(scripts.platforms.at(3).wallStyle, 0u);
    EXPECT_EQ(scripts.platforms.at(3).supportObject, 0u);
    EXPECT_EQ(scripts.platforms.at(3).supportLayout, 4);
    EXPECT_EQ(scripts.platformFloorPatterns.at(3), "deck_wood") << "kept without a new floorPattern line";
    scripts.addPlatforms("deck 3\nfloorPattern Stone\n");
    EXPECT_EQ(scripts.platformFloorPatterns.at(3), "stone");
}

// Turns the catalog into tuples of id, kind, variant, text index and tip index, so that a whole
// list fits one comparison. On the way it checks that each position equals the index. That check
// has to be an EXPECT, because gtest's ASSERT macros can't be used in a function that returns a
// value.
std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>>
entriesOf(const BuildScripts& scripts) {
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>> list;
    for (std::size_t at = 0; at < scripts.platformCatalog.size(); ++at) {
        const BuildScripts::PlatformEntry& entry = scripts.platformCatalog[at];
        EXPECT_EQ(entry.position, static_cast<std::int32_t>(at));
        list.emplace_back(entry.platformId, entry.kind, entry.variant, entry.catalogTextIndex, entry.buildTipIndex);
    }
    return list;
}

TEST(BuildScriptsPlatforms, listsOneOrTwoCatalogEntriesPerPlatform) {
    using Entries = decltype(entriesOf(BuildScripts{}));
    BuildScripts scripts;
    scripts.addPlatformCatalog("catalogTextIndex 1 2\n"
                               "buildTipIndices 2\n"
                               "deck 3\ncatalogTextIndex 4 6\n"
                               "stage 5\ncatalogTextIndices 10 11\n"
                               "buildTipIndices 7 8 9\n"
                               "pool 6\ncatalogTextIndex 12\n");
    // The deck has two texts and gets variants 0 and 1, the stage gets one entry, and the pool
    // with one text gets a second entry with text -1. The tip in force at a header counts: the
    // stage keeps 2, since "7 8 9" comes after its header. Variant 1 has tip 0 even for the pool,
    // whose list has three tips.
    EXPECT_EQ(entriesOf(scripts),
              (Entries{{3, 1, 0, 4, 2}, {3, 1, 1, 6, 0}, {5, 3, 0, 10, 2}, {6, 2, 0, 12, 7}, {6, 2, 1, -1, 0}}));

    scripts.addPlatformCatalog("deck 3\ncatalogTextIndex 20 21\nfoundation 8\ncatalogTextIndex 30 31\n");
    // Five entries, none for the known deck and two for the foundation make 7, so the foundation's
    // first entry is at index 5.
    EXPECT_EQ(scripts.platformCatalog.size(), 7u) << "a listed id adds nothing, a new one its two entries";
    EXPECT_EQ(std::get<3>(entriesOf(scripts)[0]), 4) << "the first definition's texts stay";
    EXPECT_EQ(std::get<3>(entriesOf(scripts)[5]), 30);
    EXPECT_EQ(std::get<4>(entriesOf(scripts)[5]), 0) << "the tip list belongs to its text";
}

TEST(BuildScriptsPlatforms, stopsTheCatalogAt511Entries) {
    // The limit is tested per platform, not per entry: 509 grows to 511, 510 still takes both
    // entries and ends at 512, and 511 takes none.
    for (std::size_t present : {509u, 510u, 511u}) {
        BuildScripts scripts;
        scripts.platformCatalog.resize(present);
        // Filler ids start at 1000, so deck 3 counts as a new platform and isn't skipped as
        // already listed.
        for (std::size_t at = 0; at < present; ++at)
            scripts.platformCatalog[at].platformId = 1000 + int(at);
        scripts.addPlatformCatalog("deck 3\ncatalogTextIndex 4 5\n");
        EXPECT_EQ(scripts.platformCatalog.size(), present < 511 ? present + 2 : present) << present;
        // At 511 the last entry is still a filler, so only the other two sizes can look for the
        // deck's second text there.
        if (present < 511) {
            EXPECT_EQ(scripts.platformCatalog.back().catalogTextIndex, 5);
        }
    }
}

} // namespace
} // namespace wrn::content
