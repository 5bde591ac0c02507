/*
 * Checks how script files and text tables become the build catalogs' lists, prices, texts and
 * pictures, and how a pick in a list becomes a choice. The fixtures write their scripts, objects
 * and thumbnails first and then call built(), which opens the UI in live mode. The tests of lists
 * other than the fireplaces switch to build mode and run a frame() to fill them. A click is set in
 * grid.clickedItem and takes effect in the next frame. Wall tools, platforms and elevation tools
 * count from 1 in the grid but from 0 in the chosen index, so item 3 is index 2.
 */
#include "app/lot_ui/scripted_texts.h"
#include "build_catalog_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace app::build_catalogs {
namespace {

using Operation = wrn::content::BuildScripts::SculptBrush::Operation;

// Pixels lie row by row, four bytes each: (20, 20) in a picture 40 wide starts at byte (20 * 40 +
// 20) * 4 = 3280. The caller must keep x and y inside the picture.
std::array<std::uint8_t, 4> rgbaAt(const wrn::tga::Pixels& picture, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
}

// Index i stands for texts 3i to 3i + 2, which are price, name and description, so index 2 reads
// texts 6, 7 and 8. All three must exist for a result. Tips count from 1, and a tip of 0 or past
// the end leaves the description as it is.
TEST(ThreeTexts, takeAnItemsPriceNameAndDescriptionWithItsBuildTip) {
    const std::vector<std::string> nine{"1", "a", "b", "2", "c", "d", "12abc", "Oak stairs", "Sturdy."};
    const std::vector<std::string> tips{"Hold shift.", "Two", "Three"};
    struct Row {
        const char* name;
        std::vector<std::string> table;
        std::int32_t index;
        std::int32_t tip;
        std::optional<ItemTexts> expected;
    };
    // A price is read from the front of its text up to the first character that can't belong to
    // the number, and no digits give 0. Numbers too long for 32 bits stop at the nearest limit
    // instead of wrapping.
    const std::vector<Row> rows{
        {"index 2: texts 7 and 8, text 6's number", nine, 2, 0, ItemTexts{"Oak stairs", "Sturdy.", 12}},
        {"a negative index", nine, -1, 0, std::nullopt},
        {"no text 11", nine, 3, 0, std::nullopt},
        {"a price without digits", {"abc", "n", "d"}, 0, 0, ItemTexts{"n", "d", 0}},
        {"white space and a sign", {" \t-40 dollars", "n", "d"}, 0, 0, ItemTexts{"n", "d", -40}},
        {"tip 1", nine, 2, 1, ItemTexts{"Oak stairs", "Sturdy.\n\nHold shift.", 12}},
        {"tip 3, the last", nine, 2, 3, ItemTexts{"Oak stairs", "Sturdy.\n\nThree", 12}},
        {"tip 0", nine, 2, 0, ItemTexts{"Oak stairs", "Sturdy.", 12}},
        {"tip 4, past the tips", nine, 2, 4, ItemTexts{"Oak stairs", "Sturdy.", 12}},
        {"a long price",
         {"99999999999", "n", "d"},
         0,
         0,
         ItemTexts{"n", "d", std::numeric_limits<std::int32_t>::max()}},
        {"a long debt",
         {"-99999999999", "n", "d"},
         0,
         0,
         ItemTexts{"n", "d", std::numeric_limits<std::int32_t>::min()}},
        {"the lowest price",
         {"-2147483648", "n", "d"},
         0,
         0,
         ItemTexts{"n", "d", std::numeric_limits<std::int32_t>::min()}},
    };
    for (const Row& row : rows) {
        const std::optional<ItemTexts> made = threeTexts(row.table, row.index, tips, row.tip);
        ASSERT_EQ(made.has_value(), row.expected.has_value()) << row.name;
        if (!made) continue;
        EXPECT_EQ(made->name, row.expected->name) << row.name;
        EXPECT_EQ(made->description, row.expected->description) << row.name;
        EXPECT_EQ(made->price, row.expected->price) << row.name;
    }
    EXPECT_EQ(indexedPrice(std::vector<std::string>{"5", "n", "d", "7"}, 1), 7) << "a price needs only its own text";
    EXPECT_EQ(indexedPrice(std::vector<std::string>{"5"}, 1), std::nullopt);
    EXPECT_EQ(indexedPrice(std::vector<std::string>{"5"}, -1), std::nullopt);
}

class BuildCatalogs : public BuildCatalogFixture {};

// Lower ids choose first: fireplace 2 takes Stone's first type, 0x300, so 5 finds it used. Brick
// costs 100 and leads the list; 0x300 and 0x100 both cost 300, so fireplace 2 goes before 7.
// Fireplace 4 has no type, and fireplace 6 points at text index 9, which has no texts.
TEST_F(BuildCatalogs, fireplacesTakeTheFirstTypeOfTheirNameAndTheObjectsPriceInIdOrderOfEqualPrices) {
    script("fireplaces.txt", "catalogtextresource BuildTexts 10\n"
                             "buildtipindex 1\n"
                             "fireplace 5\nmantle Stone\ncatalogtextindex 0\n"
                             "fireplace 2\nmantle STONE\ncatalogtextindex 1\n"
                             "fireplace 3\nmantle Brick\ncatalogtextindex 2\n"
                             "fireplace 4\nmantle Nothing\ncatalogtextindex 0\n"
                             "fireplace 6\nmantle Wood\ncatalogtextindex 9\n"
                             "fireplace 7\nmantle Clay\ncatalogtextindex 0\n");
    // Added before stone and with a lower guid, so neither the order of adding nor the guid
    // explains why it ends up last.
    addObject(0x100, "clay", 300);
    addObject(0x300, "stone", 300);
    addObject(0x301, "Stone", 100); // the same name, later in the code source
    addObject(0x200, "brick", 100);
    addObject(0x050, "wood", 10);
    // Cached pictures are found by fireplace id. Picture 5 is blue, so the red found for 0x300
    // shows that fireplace 2 supplied it.
    thumbnails({buildModePicture(wrn::content::kFireplacePictureType, 2, flatPicture(64, 32, {200, 30, 30, 255})),
                buildModePicture(wrn::content::kFireplacePictureType, 5, flatPicture(8, 8, {0, 0, 200, 255}))});
    LotUi& ui = built({textTable(10, {"999", "Clay hearth", "Warm.", "999", "Stone hearth", "Grand.", "999",
                                      "Brick hearth", "Plain."}),
                       textTable(kTipTable, {"Mind the sparks."})});
    frame(ui); // live mode: fireplaces load in any mode
    EXPECT_EQ(ui.buildModePanel.fireplaces, (std::vector<std::uint32_t>{0x200, 0x300, 0x100}));
    EXPECT_EQ(ui.scriptedTexts.size(), 3u) << "no type, a name taken by a lower id and a bad text index are left out";
    const LotUi::ScriptedItemText& stone = ui.scriptedTexts.at(0x300);
    EXPECT_EQ(stone.name, "Stone hearth");
    EXPECT_EQ(stone.description, "Grand.\n\nMind the sparks.");
    EXPECT_EQ(stone.price, 300) << "the object's price, not the text's";
    EXPECT_EQ(ui.scriptedTexts.at(0x200).price, 100);
    ASSERT_TRUE(stone.small && stone.large);
    EXPECT_EQ(stone.small->width, 40u);
    EXPECT_EQ(stone.small->height, 40u);
    // The thumbnails are kept as JPEG, which doesn't keep exact values, so red 200 is tested as
    // more than 150.
    EXPECT_GT(rgbaAt(*stone.small, 20, 20)[0], 150) << "scaled to fill";
    EXPECT_EQ(stone.large->width, 117u);
    EXPECT_EQ(rgbaAt(*stone.large, 5, 5)[3], 0) << "smaller pictures are centred on a clear canvas";
    // The 64 by 32 picture isn't enlarged on the large canvas. Centring leaves about (117 - 64) /
    // 2 = 26 clear columns and (117 - 32) / 2 = 42 clear rows before it, so (5, 5) is clear and
    // (58, 58) is covered.
    EXPECT_GT(rgbaAt(*stone.large, 58, 58)[0], 150);
    EXPECT_EQ(rgbaAt(*stone.large, 58, 40)[3], 0) << "the 32 rows start at row 42";
    EXPECT_FALSE(ui.scriptedTexts.at(0x200).small) << "no cached picture, none";
    EXPECT_FALSE(ui.scriptedTexts.at(0x200).large);
}

// Staircases 9 and 4 cost the same; 6 isn't in the catalog and 7's step has no object type.
class Staircases : public BuildCatalogFixture {
protected:
    LotUi& withStaircases() {
        // Object ids are hexadecimal with or without 0x, and part names match in any case, so Step
        // 500 finds 0x500. The step gives a staircase its object; the landing's 0x900 is not
        // listed. Staircases 6, 7 and 8 share text index 2, but only 8 reaches the list.
        script("modularstairs.txt", "catalogtextresource BuildTexts 11\n"
                                    "modularstairs 9\nobjectid step 0x400\ncatalogtextindex 0\n"
                                    "modularstairs 4\nobjectid Step 500\nobjectid landing 900\ncatalogtextindex 1\n"
                                    "modularstairs 6\nobjectid step 600\ncatalogtextindex 2\nnotincatalog\n"
                                    "modularstairs 7\nobjectid step 700\ncatalogtextindex 2\n"
                                    "modularstairs 8\nobjectid step 800\ncatalogtextindex 2\n");
        // 0x700 is absent, which drops staircase 7. 0x600 does exist, so it is notincatalog that
        // keeps staircase 6 out. The object price of 1 differs from the prices in the texts.
        for (const std::uint32_t guid : {0x400u, 0x500u, 0x600u, 0x800u, 0x900u})
            addObject(guid, "stairs", 1);
        return built(
            {textTable(11, {"200", "Oak stairs", "Sturdy.", "200", "Iron stairs", "Cold.", "50", "Rope", "Swings."})});
    }
};

TEST_F(Staircases, listedInBuildModeByPriceThenStaircaseIdWithTheTextsPrice) {
    LotUi& ui = withStaircases();
    frame(ui);
    EXPECT_TRUE(ui.buildModePanel.staircases.empty()) << "staircases load in build mode";
    ui.setMode(LotUi::build);
    frame(ui);
    // Staircase 8 costs 50 and comes first. The other two cost 200, so id 4, object 0x500, goes
    // before id 9, object 0x400, though its guid is higher.
    EXPECT_EQ(ui.buildModePanel.staircases, (std::vector<std::uint32_t>{0x800, 0x500, 0x400}));
    EXPECT_EQ(ui.staircaseIds, (std::map<std::uint32_t, std::int32_t>{{0x400, 9}, {0x500, 4}, {0x800, 8}}));
    EXPECT_EQ(ui.staircasePrice(4), 200);
    EXPECT_EQ(ui.staircasePrice(8), 50);
    EXPECT_EQ(ui.staircasePrice(6), std::nullopt);
    EXPECT_EQ(ui.staircasePrice(7), std::nullopt);
    EXPECT_EQ(ui.scriptedTexts.at(0x500).price, 200) << "a staircase's price is its text's";
}

TEST_F(Staircases, aClickedStaircaseIsChosenAndDescribedWithoutTakingAnObject) {
    LotUi& ui = withStaircases();
    ui.setMode(LotUi::build);
    frame(ui);
    openBuildList(ui, 5, 0xB640);
    CatalogGrid& grid = ui.buildModePanel.grid;
    ASSERT_EQ(grid.items, (std::vector<std::uint32_t>{0x800, 0x500, 0x400}));
    frame(ui); // the list's first pick
    EXPECT_EQ(ui.chosenStaircase, 8);
    // Reads the flag and clears it, so that the check after the click can't pass on this first
    // pick.
    EXPECT_TRUE(std::exchange(ui.staircasePicked, false));
    grid.clickedItem = 0x500;
    frame(ui);
    EXPECT_EQ(ui.chosenStaircase, 4);
    EXPECT_TRUE(ui.staircasePicked);
    EXPECT_FALSE(ui.pickedObject) << "a staircase is no object to place";
    EXPECT_EQ(ui.describedItems.at(&grid), 0x500u);
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kTitle)), "Iron stairs   §200");
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kText)), "Cold.");
}

// Wall styles 7 (two tools) and 3 (one), and style 5 whose only tool has no texts.
class WallTools : public BuildCatalogFixture {
protected:
    static constexpr std::uint32_t kPictures = 0x499DB772;

    LotUi& withWallTools() {
        // A plural key gives one value per tool, so style 7 has two tools and style 3 has one. The
        // tips run alongside: tool 0 has tip 0, which is none, and tool 1 has tip 1. Picture
        // 0x7001 is named here but not added below, which leaves that tool without one.
        script("walls.txt", "catalogTextResource BuildTexts 12\n"
                            "buildTipIndices 0 1\n"
                            "wall 7\nthumbnailResource 0 0x499DB772 0x7000\nthumbnailResource 1 0x499DB772 0x7001\n"
                            "catalogTextIndices 0 1\n"
                            "wall 3\nthumbnailResource 0 0x499DB772 0x7002\ncatalogTextIndex 2\n"
                            "wall 5\ncatalogTextIndex 9\n");
        // Text index 4 holds only a price, 55, with no name or description after it, so deck 2
        // gets a price but no entry. The pool has all its texts, yet stays out of the list because
        // it is a pool.
        script("deckfoundations.txt", "catalogTextResource BuildTexts 13\n"
                                      "foundation 1\ncatalogTextIndices 0 1\n"
                                      "deck 5\ncatalogTextIndex 2\n"
                                      "pool 3\ncatalogTextIndices 3 3\n"
                                      "deck 2\ncatalogTextIndices 4 4\n");
        thumbnails({buildModePicture(wrn::content::kPlatformPictureType, 2, flatPicture(20, 20, {0, 200, 0, 255}))});
        return built(
            {textTable(12, {"100", "Plain wall", "Bare.", "150", "Brick wall", "Red.", "80", "Low wall", "Short."}),
             textTable(13, {"10", "Foundation", "Raised.", "12", "Tall foundation", "Higher.", "30", "Deck", "Wooden.",
                            "40", "Pool", "Wet.", "55"}),
             textTable(kTipTable, {"Drag to draw."}),
             wrn::test::pictureEntry(kPictures, 0x7000, flatTga(20, 10, {10, 10, 220, 255})),
             wrn::test::pictureEntry(kPictures, 0x7002, flatTga(200, 100, {220, 10, 10, 255}))});
    }
};

TEST_F(WallTools, everyCatalogToolOfEveryStyleInIdOrderBecomesAnEntry) {
    LotUi& ui = withWallTools();
    ui.setMode(LotUi::build);
    frame(ui);
    ASSERT_EQ(ui.wallTools.size(), 3u);
    // Styles are sorted by id although walls.txt has 7 before 3, and the tools of a style keep
    // their own order. Style 5 points at text index 9, past the table, and gives no entry.
    const std::vector<std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::string>> expected{
        {3, 0, 80, "Low wall"}, {7, 0, 100, "Plain wall"}, {7, 1, 150, "Brick wall"}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const LotUi::WallToolEntry& tool = ui.wallTools[k];
        EXPECT_EQ(std::tuple(tool.style, tool.tool, tool.price, tool.name), expected[k]) << k;
    }
    EXPECT_EQ(ui.wallTools[2].description, "Red.\n\nDrag to draw.") << "the second tool's tip is tip 1";
    EXPECT_EQ(ui.wallTools[1].description, "Bare.");
    EXPECT_EQ(ui.buildModePanel.wallTools, (std::vector<std::uint32_t>{1, 2, 3}));
    ASSERT_TRUE(ui.wallTools[0].small);
    EXPECT_GT(rgbaAt(*ui.wallTools[0].small, 20, 20)[0], 200) << "the 200 × 100 picture scaled to 40 × 40";
    ASSERT_TRUE(ui.wallTools[1].small);
    EXPECT_EQ(rgbaAt(*ui.wallTools[1].small, 10, 14)[3], 0) << "20 × 10 centred at (10, 15)";
    EXPECT_GT(rgbaAt(*ui.wallTools[1].small, 10, 15)[2], 200);
    EXPECT_FALSE(ui.wallTools[2].small) << "tool 1 of style 7 names no picture";
    // A style costs what its tool 0 costs, not the 150 of tool 1; a style that isn't known costs
    // 0.
    EXPECT_EQ(ui.wallStylePrice(7), 100);
    EXPECT_EQ(ui.wallStylePrice(9), 0);
}

TEST_F(WallTools, theFirstPickChoosesWithoutArmingAndAClickArmsAndDescribes) {
    LotUi& ui = withWallTools();
    ui.setMode(LotUi::build);
    frame(ui);
    ui.chosenWallTool = 2;
    openBuildList(ui, 0); // the wall tools
    ASSERT_EQ(ui.buildModePanel.shownList, BuildPanel::wallToolList);
    CatalogGrid& grid = ui.buildModePanel.grid;
    frame(ui);
    EXPECT_EQ(ui.chosenWallTool, 0u);
    EXPECT_FALSE(ui.wallToolPicked) << "opening the list doesn't arm the wall tool";
    EXPECT_TRUE(grid.shown.at(0).pictureShown);
    grid.clickedItem = 3;
    frame(ui);
    EXPECT_EQ(ui.chosenWallTool, 2u);
    EXPECT_TRUE(ui.wallToolPicked);
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kTitle)), "Brick wall   §150");
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kText)), "Red.\n\nDrag to draw.");
    const std::optional<LotUi::WallToolChoice> choice = ui.wallToolChoice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(std::tuple(choice->id, choice->tool, choice->price), std::tuple(7u, 1, 150));
    grid.clickedItem = 4; // past the list
    // Cleared so that a pick made from item 4 would be seen; with three tools the last valid item
    // is 3.
    ui.wallToolPicked = false;
    frame(ui);
    EXPECT_EQ(ui.chosenWallTool, 2u);
    EXPECT_FALSE(ui.wallToolPicked);
    ui.chosenWallTool = 3;
    EXPECT_FALSE(ui.wallToolChoice());
}

TEST_F(WallTools, platformKindsListVariantZeroThenOneWithoutPools) {
    LotUi& ui = withWallTools();
    ui.setMode(LotUi::build);
    frame(ui);
    // Keyed by platform id, with the pool and the unlisted deck 2 included. Foundation 1 has
    // variants at 10 and 12, and the first one's price stands for it.
    EXPECT_EQ(ui.platformPrices, (std::map<std::int32_t, std::int32_t>{{1, 10}, {2, 55}, {3, 40}, {5, 30}}));
    EXPECT_EQ(ui.platformPrice(2), 55) << "a price needs only its own text";
    EXPECT_EQ(ui.platformPrice(99), 0);
    std::vector<std::int32_t> positions;
    for (const auto& [entry, text] : ui.platformKinds)
        positions.push_back(entry.position);
    // The first pass takes variant 0 of foundation 1 and of deck 5; the second takes variant 1,
    // which only the foundation has among the listed kinds. The positions equal the script's text
    // indices 0, 2 and 1.
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 2, 1})) << "deck 5's one entry in the first pass only";
    EXPECT_EQ(ui.platformKinds[1].second.name, "Deck");
    ASSERT_TRUE(ui.platformKinds[1].second.small) << "entry 2's cached picture";
    EXPECT_GT(rgbaAt(*ui.platformKinds[1].second.small, 20, 20)[1], 150);
    EXPECT_FALSE(ui.platformKinds[0].second.small);
    EXPECT_EQ(ui.buildModePanel.platforms, (std::vector<std::uint32_t>{1, 2, 3}));

    openBuildList(ui, 1);
    ASSERT_EQ(ui.buildModePanel.shownList, 6);
    frame(ui);
    EXPECT_TRUE(std::exchange(ui.platformPicked, false)) << "a platform's first pick arms the tool";
    ui.buildModePanel.grid.clickedItem = 2;
    frame(ui);
    EXPECT_TRUE(ui.platformPicked);
    const std::optional<LotUi::PlatformChoice> choice = ui.platformChoice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->entry.platformId, 5);
    EXPECT_EQ(choice->price, 30);
    ui.chosenPlatform = 3;
    EXPECT_FALSE(ui.platformChoice());
}

class ElevationTools : public BuildCatalogFixture {
protected:
    LotUi& withBrushes(bool levelTool) {
        // The script's order is Raise, Smooth, Lower while their text indices are 2, 0 and 3, so
        // sorting by text index is what puts Smooth first. Index 1 is left for the level tool.
        script("terrainSculptBrushes.txt",
               "catalogtextresource BuildTexts 14\n"
               "sculptbrush Raise\noperationname raise\ncatalogtextindex 2\n"
               "sculptbrush Smooth\noperationname smooth\ncatalogtextindex 0\n"
               "sculptbrush Lower\noperationname lower\ncatalogtextindex 3\nnotincatalog\n");
        // The level tool is no sculpt brush: it comes from this proxy, and without the file the
        // list holds brushes alone.
        if (levelTool)
            script("userToolProxies.txt", "usertoolproxy 0xAAE62C5B\ncatalogtextresource BuildTexts 14\n"
                                          "catalogtextindex 1\nthumbnailresource 0x499DB772 0x7003\n");
        return built({textTable(14, {"10", "Smooth", "Soft.", "20", "Level", "Flat.", "30", "Raise", "Up.", "40",
                                     "Lower", "Down."}),
                      wrn::test::pictureEntry(0x499DB772, 0x7003, flatTga(40, 40, {90, 90, 90, 255}))});
    }
};

TEST_F(ElevationTools, theLevelToolSitsAmongTheBrushesByItsTextIndex) {
    LotUi& ui = withBrushes(true);
    ui.chosenElevation = 2;
    ui.setMode(LotUi::build);
    frame(ui);
    EXPECT_EQ(ui.chosenElevation, 0u);
    ASSERT_EQ(ui.elevationTools.size(), 3u);
    EXPECT_EQ(std::tuple(ui.elevationTools[0].isBrush, ui.elevationTools[0].text.name), std::tuple(true, "Smooth"));
    EXPECT_EQ(std::tuple(ui.elevationTools[1].isBrush, ui.elevationTools[1].text.name), std::tuple(false, "Level"));
    EXPECT_EQ(std::tuple(ui.elevationTools[2].isBrush, ui.elevationTools[2].text.name), std::tuple(true, "Raise"));
    EXPECT_TRUE(ui.elevationTools[1].text.small) << "the proxy's thumbnail";
    EXPECT_EQ(ui.buildModePanel.elevationTools, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(ui.sculptBrushes.size(), 3u) << "every brush, in the catalog or not";
    EXPECT_EQ(ui.levelPrice(), 20);

    const std::optional<LotUi::ElevationChoice> smooth = ui.elevationChoice();
    ASSERT_TRUE(smooth && smooth->brush);
    EXPECT_EQ(smooth->brush->operation, Operation::smooth);
    EXPECT_EQ(smooth->price, 10);
    ui.chosenElevation = 1;
    // This choice exists but holds no brush, which is what tells the level tool from the sculpting
    // brushes.
    const std::optional<LotUi::ElevationChoice> level = ui.elevationChoice();
    ASSERT_TRUE(level);
    EXPECT_FALSE(level->brush);
    EXPECT_EQ(level->price, 20);
    ui.chosenElevation = 3;
    EXPECT_FALSE(ui.elevationChoice());

    // Looked up by operation and not by place in the list, so it finds Lower and its price from
    // text index 3, though notincatalog keeps it out of elevationTools.
    const std::optional<LotUi::ElevationChoice> lower = ui.sculptBrush(Operation::lower);
    ASSERT_TRUE(lower && lower->brush);
    EXPECT_EQ(lower->brush->name, "Lower") << "a brush that isn't in the catalog";
    EXPECT_EQ(lower->price, 40);
    EXPECT_EQ(ui.sculptBrush(Operation::raise)->price, 30);

    ui.chosenElevation = 0;
    openBuildList(ui, 6);
    ASSERT_EQ(ui.buildModePanel.shownList, 7);
    // Drops the list's own pick, so that the frame below has the click to turn into a choice: item
    // 2 is index 1.
    ui.buildModePanel.grid.pickedItem.reset();
    ui.buildModePanel.grid.clickedItem = 2;
    frame(ui);
    EXPECT_EQ(ui.chosenElevation, 1u);
    EXPECT_TRUE(ui.elevationPicked);
    EXPECT_FALSE(ui.elevationChoice()->brush) << "the level tool";
}

TEST_F(ElevationTools, withoutTheLevelToolsProxyItsPriceIsNothing) {
    LotUi& ui = withBrushes(false);
    ui.setMode(LotUi::build);
    frame(ui);
    // Smooth and Raise remain, as Lower isn't in the catalog. The text table still holds the level
    // tool's 20, but with no proxy pointing at it the price is 0.
    EXPECT_EQ(ui.elevationTools.size(), 2u);
    EXPECT_EQ(ui.levelPrice(), 0);
}

} // namespace
} // namespace app::build_catalogs
