/*
 * Checks loadBuildScripts from end to end: the fixture writes script files into a synthetic
 * install, finds its products and loads them into one BuildScripts. The tests cover which files
 * are read, in which order, and how a later pack's text changes what an earlier one stored.
 * Scripts have to be written before load() is called, since that is when the install is searched.
 * The last test skips the files and feeds generated text to the parsers directly, looking at
 * limits only.
 */
#include "content/build_scripts/build_scripts.h"

#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// Loading ranks kBase before kLater. The override tests depend on that order, whichever pack is
// written first.
constexpr std::string_view kBase = "The Zora 2";
constexpr std::string_view kLater = "EP1";

// gtest builds a new fixture for each test, so each starts with an install of its own and an empty
// `printed`.
class BuildScriptsLoad : public testing::Test {
protected:
    // Catalog/Scripts lies next to the folder or file that addPack returns, hence parent_path().
    // Tests that write several scripts come through here once per file, so addPack is called again
    // for a pack that already exists.
    fs::path scriptsFolder(std::string_view pack) {
        return install->addPack(pack).parent_path() / "Catalog" / "Scripts";
    }

    void script(std::string_view pack, std::string_view file, std::string_view text) {
        test::writeFile(scriptsFolder(pack) / file, text);
    }

    // Loads with the console captured, so that a test sees whatever the loader printed.
    BuildScripts load() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // findProducts runs anew at each load, so it sees the packs and files written up to this
        // moment.
        BuildScripts scripts = loadBuildScripts(findProducts(install->install()));
        // Holds the output of the latest load only, stdout first and then stderr.
        printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return scripts;
    }

    // A pointer, so that a test can swap in a fresh install halfway, as the member-by-member test
    // does for each row.
    std::unique_ptr<test::SyntheticInstall> install = std::make_unique<test::SyntheticInstall>();
    std::string printed;
};

// The members are listed by hand. One added to BuildScripts has to be added here as well, or the
// test for an empty install won't notice when it is filled.
bool isEmpty(const BuildScripts& s) {
    return s.floorPatterns.empty() && s.wallPatterns.empty() && s.wallStyles.empty() && s.wallTextResource.empty() &&
           s.wallTextInstance == 0 && s.roofPatterns.empty() && s.fenceArchIds.empty() && s.fenceArches.empty() &&
           s.archTextResource.empty() && s.archTextInstance == 0 && s.fences.empty() && s.fenceTextResource.empty() &&
           s.fenceTextInstance == 0 && s.platformFloorPatterns.empty() && s.platforms.empty() &&
           s.platformTextResource.empty() && s.platformTextInstance == 0 && s.fireplaces.empty() &&
           s.staircases.empty() && s.platformCatalog.empty() && s.toolProxies.empty() && s.sculptBrushes.empty();
}

// Three ways to have no scripts: a pack without the folder, a pack whose folder is empty, and no
// products at all.
TEST_F(BuildScriptsLoad, givesTheEmptyValueForAnInstallWithoutScripts) {
    install->addPack(kBase);
    install->addPack(kLater);
    fs::create_directories(scriptsFolder(kLater)); // a folder without files
    EXPECT_TRUE(isEmpty(load()));
    // Refers to the load() above. The direct call below isn't captured.
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(isEmpty(loadBuildScripts({})));
}

TEST_F(BuildScriptsLoad, readsEachOfTheTwelveFiles) {
    script(kBase, "floorPatterns.txt", "floorPattern Tile\nmaterial floor_tile\n");
    script(kBase, "wallPatterns.txt", "wallPattern Brick\nmaterial wall_brick\n");
    script(kBase, "walls.txt", "wall 1\n");
    script(kBase, "roofPatterns.txt", "roofPattern 2\n");
    script(kBase, "fencearches.txt", "fenceArch 3\n");
    script(kBase, "fences.txt", "fence 4\n");
    // This one file fills both platforms and platformCatalog.
    script(kBase, "deckfoundations.txt", "deck 5\n");
    script(kBase, "fireplaces.txt", "fireplace 6\n");
    script(kBase, "modularstairs.txt", "modularstairs 7\n");
    script(kBase, "userToolProxies.txt", "usertoolproxy 8\n");
    script(kBase, "terrainSculptBrushes.txt", "sculptbrush Soft\n");
    // A second file beside walls.txt, so the check needs a file system that tells the two names
    // apart. Were it read, wall 99 would make a second style.
    script(kBase, "Walls.TXT", "wall 99\n");
    BuildScripts scripts = load();
    EXPECT_EQ(scripts.floorPatterns.at("tile"), "floor_tile");
    EXPECT_EQ(scripts.wallPatterns.at("brick"), "wall_brick");
    EXPECT_EQ(scripts.wallStyles.size(), 1u) << "file names are exact";
    EXPECT_TRUE(scripts.wallStyles.contains(1));
    EXPECT_TRUE(scripts.roofPatterns.contains(2));
    EXPECT_NE(scripts.arch(3), nullptr);
    ASSERT_EQ(scripts.fences.size(), 1u);
    EXPECT_EQ(scripts.fences[0].id, 4u);
    EXPECT_TRUE(scripts.platforms.contains(5));
    // A deck with no text line gets a single entry, not the two that it gets when two texts are
    // given.
    ASSERT_EQ(scripts.platformCatalog.size(), 1u) << "the platform file is read a second time for the catalog";
    EXPECT_EQ(scripts.platformCatalog[0].platformId, 5);
    EXPECT_TRUE(scripts.fireplaces.contains(6));
    EXPECT_TRUE(scripts.staircases.contains(7));
    EXPECT_TRUE(scripts.toolProxies.contains(8));
    ASSERT_EQ(scripts.sculptBrushes.size(), 1u);
    EXPECT_EQ(printed, "");
}

// The extra package makes the base folder turn up twice, before and after the later pack. Wall 1
// tells the orders apart: reading base, later, base would leave it not rendered and bearing load,
// while reading each folder once leaves it rendered and bearing none.
TEST_F(BuildScriptsLoad, readsAFolderOnceAtItsFirstPackage) {
    // The stuff objects package loads after every other, and shares the base game's scripts folder.
    fs::path objects = install->addPack(kBase).parent_path() / "Objects";
    test::writeFile(objects / "spobjects.package", test::RawPackageBuilder{}.build());
    script(kBase, "walls.txt", "wall 1\nnotRendered\n");
    script(kLater, "walls.txt", "wall 1\nbearsLoad false\n");
    BuildScripts scripts = load();
    const WallStyle& style = scripts.wallStyles.at(1);
    EXPECT_TRUE(style.rendered) << "the base game's walls were read again after the later pack's";
    EXPECT_FALSE(style.bearsLoad);
}

// The file has the name of an object package but can't be parsed as one. Loading must neither fail
// nor print anything, and the later pack's wall 1 must still replace the base game's.
TEST_F(BuildScriptsLoad, keepsThePacksOrderWhenAnObjectPackageCantBeRanked) {
    test::writeFile(install->addPack(kBase).parent_path() / "Objects" / "objects.package", "not a package");
    script(kBase, "walls.txt", "wall 1\nnotRendered\n");
    script(kLater, "walls.txt", "wall 1\nbearsLoad false\n");
    BuildScripts scripts = load();
    EXPECT_TRUE(scripts.wallStyles.at(1).rendered) << "the later pack still comes last";
    EXPECT_FALSE(scripts.wallStyles.at(1).bearsLoad);
    EXPECT_EQ(printed, "");
}

// Each base file ends with an entry still open, and most later files hold only lines that need
// one. If a parser kept its current entry between texts, those lines would change the base game's
// entries. All values must therefore still be the defaults.
TEST_F(BuildScriptsLoad, carriesNoCurrentEntryIntoTheNextPacksFile) {
    script(kBase, "fences.txt", "fence 1\n");
    script(kBase, "fencearches.txt", "fenceArch 1\n");
    script(kBase, "walls.txt", "wall 1\n");
    script(kBase, "roofPatterns.txt", "roofPattern 1\n");
    script(kBase, "deckfoundations.txt", "deck 1\n");
    script(kBase, "fireplaces.txt", "fireplace 1\n");
    script(kBase, "modularstairs.txt", "modularstairs 1\n");
    script(kBase, "userToolProxies.txt", "usertoolproxy 1\n");
    script(kBase, "terrainSculptBrushes.txt", "sculptbrush a\n");
    script(kLater, "fences.txt", "catalogTextIndex 5\n");
    script(kLater, "fencearches.txt", "archCenterModel m\n");
    script(kLater, "walls.txt", "notRendered\n");
    script(kLater, "roofPatterns.txt", "rooftop t\n");
    // Two lines, because two parsers read this file: wallStyle would show up in platforms,
    // catalogTextIndex in platformCatalog.
    script(kLater, "deckfoundations.txt", "wallStyle 9\ncatalogTextIndex 5\n");
    script(kLater, "fireplaces.txt", "mantle m\n");
    // Staircases need a header here. An open staircase is stored when its text ends, so both 1 and
    // 2 must be present.
    script(kLater, "modularstairs.txt", "modularstairs 2\n");
    script(kLater, "userToolProxies.txt", "catalogtextindex 5\n");
    script(kLater, "terrainSculptBrushes.txt", "sculptbrushstrength 3\n");
    BuildScripts scripts = load();
    EXPECT_EQ(scripts.fences[0].catalogTextIndex, -1);
    EXPECT_EQ(scripts.arch(1)->centerModel, "");
    EXPECT_TRUE(scripts.wallStyles.at(1).rendered);
    EXPECT_EQ(scripts.roofPatterns.at(1).topTexture, "");
    EXPECT_EQ(scripts.platforms.at(1).wallStyle, 0u);
    EXPECT_EQ(scripts.platformCatalog[0].catalogTextIndex, -1);
    EXPECT_EQ(scripts.fireplaces.at(1).mantleModel, "");
    EXPECT_EQ(scripts.staircases.size(), 2u) << "each text stores its own open staircase";
    EXPECT_EQ(scripts.toolProxies.at(1).catalogTextIndex, -1);
    EXPECT_EQ(scripts.sculptBrushes[0].strength, 0.0f);
}

// Each row: one member, an earlier and a later pack's script for it, and what the combined value holds.
TEST_F(BuildScriptsLoad, combinesThePacksMemberByMember) {
    struct Case {
        const char* member;
        std::string_view file;
        std::string_view earlier;
        std::string_view later;
        // Receives the combined result of both packs. The rows return nothing, so a failed ASSERT
        // leaves that row's check only and the loop goes on to the next row.
        std::function<void(const BuildScripts&)> check;
    };
    const Case cases[] = {
        {"floor patterns", "floorPatterns.txt", "floorPattern A\nmaterial one\n", "floorPattern a\nmaterial two\n",
         [](const BuildScripts& s) {
             // "A" and "a" become one key after lower-casing, so the later material replaces the
             // earlier one and no second entry appears.
             EXPECT_EQ(s.floorPatterns, (std::map<std::string, std::string>{{"a", "two"}}));
         }},
        {"wall patterns", "wallPatterns.txt", "wallPattern A\nmaterial one\n", "wallPattern a\nmaterial two\n",
         [](const BuildScripts& s) { EXPECT_EQ(s.wallPatterns.at("a"), "two"); }},
        {"wall styles", "walls.txt", "wall 12\nbearsLoad false\ndefaultPattern brick\n", "wall 12\nnotRendered\n",
         [](const BuildScripts& s) {
             // The later header replaces the style as a whole: bearsLoad returns to true and the
             // default pattern to empty, although the later script mentions neither.
             const WallStyle& style = s.wallStyles.at(12);
             EXPECT_FALSE(style.rendered);
             EXPECT_TRUE(style.bearsLoad);
             EXPECT_EQ(style.defaultPattern, "");
         }},
        {"wall text resource", "walls.txt", "catalogTextResource First 1\n",
         "catalogTextResource Second 2\ncatalogTextResource Broken\n",
         [](const BuildScripts& s) {
             // "Broken" lacks a number, so that line is ignored and the valid one before it
             // stands.
             EXPECT_EQ(s.wallTextResource, "Second");
             EXPECT_EQ(s.wallTextInstance, 2u);
         }},
        {"arch text resource", "fencearches.txt", "catalogTextResource First 1\n", "catalogTextResource Second 2\n",
         [](const BuildScripts& s) { EXPECT_EQ(s.archTextResource + std::to_string(s.archTextInstance), "Second2"); }},
        {"fence text resource", "fences.txt", "catalogTextResource First 1\n", "catalogTextResource Second 2\n",
         [](const BuildScripts& s) {
             // Name and number are joined, so one comparison fails if either comes from the
             // earlier pack.
             EXPECT_EQ(s.fenceTextResource + std::to_string(s.fenceTextInstance), "Second2");
         }},
        {"platform text resource", "deckfoundations.txt", "catalogTextResource First 1\n",
         "catalogTextResource Second 2\n",
         [](const BuildScripts& s) {
             EXPECT_EQ(s.platformTextResource + std::to_string(s.platformTextInstance), "Second2");
         }},
        {"roof patterns", "roofPatterns.txt", "roofPattern 7\nrooftop a\nroofunder b\nroofedges c\nrooftrim d\n",
         "roofPattern 7\nrooftop e\n",
         [](const BuildScripts& s) {
             const RoofPatternTextures& roof = s.roofPatterns.at(7);
             // The bar separates the texture that must be set from the three that must be empty. A
             // leftover under texture would give "e|b".
             EXPECT_EQ(roof.topTexture + "|" + roof.underTexture + roof.edgeTexture + roof.trimTexture, "e|");
         }},
        {"fence arches", "fencearches.txt", "fenceArch 3\narchCenterModel c\nfenceArch 4\n",
         "fenceArch 5\nfenceArch 3\narchPostModel p\n",
         [](const BuildScripts& s) {
             // The order is 3, 4, 5. Arch 5 stands first in the later script but goes to the end,
             // because 3 and 4 already have their places.
             ASSERT_EQ(s.fenceArches.size(), 3u);
             EXPECT_EQ(s.fenceArches[0].id, 3u);
             // "c" has gone with the reset, which leaves only the new post model.
             EXPECT_EQ(s.fenceArches[0].centerModel + s.fenceArches[0].postModel, "p");
             EXPECT_EQ(s.fenceArches[2].id, 5u);
         }},
        {"fences", "fences.txt", "fence 3\ncatalogTextIndex 1\nfence 4\n", "fence 5\nfence 3\nnotInCatalog\n",
         [](const BuildScripts& s) {
             ASSERT_EQ(s.fences.size(), 3u);
             EXPECT_EQ(s.fences[0].id, 3u);
             // Text index 1 came from the earlier definition and falls back to -1, the value for
             // none given.
             EXPECT_EQ(s.fences[0].catalogTextIndex, -1);
             EXPECT_FALSE(s.fences[0].inCatalog);
             EXPECT_EQ(s.fences[2].id, 5u);
         }},
        {"platforms and their floor patterns", "deckfoundations.txt",
         "deck 3\nwallStyle 4\nsupportObject 9\nfloorPattern Wood\ndeck 4\nfloorPattern Stone\n",
         "deck 3\ndeck 4\nfloorPattern Tile\n",
         [](const BuildScripts& s) {
             EXPECT_EQ(s.platforms.at(3).wallStyle, 0u);
             EXPECT_EQ(s.platforms.at(3).supportObject, 0u);
             // Deck 3 loses its wall style and support object but keeps its floor pattern, since
             // the later script has no floorPattern line for it. Deck 4 has one, so stone becomes
             // tile.
             EXPECT_EQ(s.platformFloorPatterns.at(3), "wood");
             EXPECT_EQ(s.platformFloorPatterns.at(4), "tile");
         }},
        {"platform catalog", "deckfoundations.txt", "deck 3\ncatalogTextIndex 1 2\n",
         "deck 3\ncatalogTextIndex 7 8\nstage 5\n",
         [](const BuildScripts& s) {
             // The same file follows the opposite rule in the catalog: deck 3 is already listed,
             // so texts 7 and 8 are dropped and only stage 5 is added.
             ASSERT_EQ(s.platformCatalog.size(), 3u);
             EXPECT_EQ(s.platformCatalog[0].catalogTextIndex, 1);
             EXPECT_EQ(s.platformCatalog[1].catalogTextIndex, 2);
             EXPECT_EQ(s.platformCatalog[2].platformId, 5);
         }},
        {"fireplaces", "fireplaces.txt", "catalogtextresource T 1\nfireplace 1\nmantle m\nchimneytop t\n",
         "fireplace 1\nmantle n\n",
         [](const BuildScripts& s) {
             const BuildScripts::Fireplace& fireplace = s.fireplaces.at(1);
             // The text resource T is gone as well. It held for the earlier text only, and the
             // later one names none.
             EXPECT_EQ(fireplace.mantleModel + "|" + fireplace.chimneyTopModel + fireplace.catalogTextResource, "n|");
         }},
        {"tool proxies", "userToolProxies.txt", "usertoolproxy 1\nthumbnailresource 2 3\ncatalogtextindex 4\n",
         "usertoolproxy 1\ncatalogtextindex 5\n",
         [](const BuildScripts& s) {
             // The thumbnail 2 3 isn't kept from the earlier pack: a proxy defined again starts
             // from its defaults.
             EXPECT_EQ(s.toolProxies.at(1).thumbnailGroup, 0u);
             EXPECT_EQ(s.toolProxies.at(1).catalogTextIndex, 5);
         }},
        {"staircases", "modularstairs.txt", "modularstairs 1\nobjectid step 10\n",
         "modularstairs 1\nobjectid step 20\nobjectid landing 30\n",
         [](const BuildScripts& s) {
             // The number 10 is hexadecimal, hence 0x10. The landing stays 0 because the later
             // definition is dropped whole; it doesn't even fill roles that the first one left
             // open.
             EXPECT_EQ(s.staircases.at(1).stepObject, 0x10u);
             EXPECT_EQ(s.staircases.at(1).landingObject, 0u);
         }},
        {"sculpt brushes", "terrainSculptBrushes.txt", "sculptbrush Soft\nprofiletextureid 3\nsculptbrush Hard\n",
         "sculptbrush New\nsculptbrush Soft\nsculptbrushstrength 1\n",
         [](const BuildScripts& s) {
             // New comes first in the later script but last in the list, behind Soft and Hard.
             ASSERT_EQ(s.sculptBrushes.size(), 3u);
             EXPECT_EQ(s.sculptBrushes[0].name, "Soft");
             EXPECT_EQ(s.sculptBrushes[0].profileTexture, 0u);
             EXPECT_EQ(s.sculptBrushes[0].strength, 1.0f);
             EXPECT_EQ(s.sculptBrushes[2].name, "New");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Rows share file names, so without a fresh install the scripts of one row would be loaded
        // with the next. The new install is built before the old one is destroyed, so for a moment
        // both exist.
        install = std::make_unique<test::SyntheticInstall>();
        script(kBase, c.file, c.earlier);
        script(kLater, c.file, c.later);
        c.check(load());
    }
}

// Random bytes, very long lines and numbers past 64 bits reach every parser without harm.
TEST(BuildScriptsInput, takesAnyBytesInEveryScript) {
    // One row per parser, with addPatterns in both its modes. A new add method is covered here
    // only once it has a row.
    const std::vector<std::function<void(BuildScripts&, std::string_view)>> parsers = {
        [](BuildScripts& s, std::string_view t) { s.addPatterns(t, false); },
        [](BuildScripts& s, std::string_view t) { s.addPatterns(t, true); },
        [](BuildScripts& s, std::string_view t) { s.addWallStyles(t); },
        [](BuildScripts& s, std::string_view t) { s.addRoofPatterns(t); },
        [](BuildScripts& s, std::string_view t) { s.addFenceArches(t); },
        [](BuildScripts& s, std::string_view t) { s.addFences(t); },
        [](BuildScripts& s, std::string_view t) { s.addPlatforms(t); },
        [](BuildScripts& s, std::string_view t) { s.addFireplaces(t); },
        [](BuildScripts& s, std::string_view t) { s.addStaircases(t); },
        [](BuildScripts& s, std::string_view t) { s.addPlatformCatalog(t); },
        [](BuildScripts& s, std::string_view t) { s.addToolProxies(t); },
        [](BuildScripts& s, std::string_view t) { s.addSculptBrushes(t); },
    };
    // An unsigned 64-bit number has at most 20 decimal digits, so 300 digits overflow it by far.
    const std::string huge = std::string(300, '9');
    const std::string keys = "wall fence fenceArch deck stage pool foundation fireplace modularstairs usertoolproxy "
                             "sculptbrush thumbnailResource catalogTextIndex buildTipIndices objectid "
                             "catalogTextResource supportObject profiletextureid sculptbrushstrength roofPattern";
    // The fixed seed gives the same texts on each run of a build, so a failure can be repeated.
    std::mt19937 random(32);
    // The first text is one line without a break or a known key. The second puts overflowing
    // numbers in decimal, hexadecimal and negative form behind real keys.
    std::vector<std::string> texts = {std::string(100000, 'x'),
                                      "wall " + huge + "\nthumbnailResource " + huge + " 0x" + huge + " -" + huge};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int piece = 0; piece < 40; ++piece) {
            switch (random() % 4) {
            case 0:
                // Cuts the key list at a random spot, which yields whole keys, halves and
                // neighbours run together. The start is below the size, so substr can't throw.
                text += keys.substr(random() % keys.size(), 1 + random() % 20);
                break;
            case 1:
                // The hexadecimal form has 0 to 39 digits: from a bare "0x", through values that
                // fit, to ones past the 16 digits of 64 bits.
                text += random() % 2 ? huge : "0x" + huge.substr(0, random() % 40);
                break;
            case 2:
                // The range covers the zero byte and the values from 128 up, which are negative
                // where char is signed.
                text += static_cast<char>(random() % 256);
                break;
            default:
                // The literal has six characters: line feed, space, quote, hash, tab and carriage
                // return. The index stays below 6, so its closing zero byte is never picked.
                text += "\n \"#\t\r"[random() % 6];
            }
        }
        texts.push_back(std::move(text));
    }
    for (const auto& parse : parsers) {
        // Shared by all texts of one parser, so that entries pile up and the limits below are put
        // to the test.
        BuildScripts scripts;
        for (const std::string& text : texts) {
            parse(scripts, text);
            // The half may end in the middle of a word, and the byte behind it is usually more
            // text, not a terminator. A parser has to go by the length of the view.
            parse(scripts, std::string_view(text).substr(0, text.size() / 2));
        }
        // The bound is 512 and not 511, because a platform met at 510 entries may still add two.
        EXPECT_LE(scripts.platformCatalog.size(), 512u);
        // The clone list of a wall style holds 16 entries at most, however many lines ask for
        // more.
        for (const auto& [id, style] : scripts.wallStyles)
            EXPECT_LE(style.catalogClones.size(), 16u);
    }
}

} // namespace
} // namespace wrn::content
