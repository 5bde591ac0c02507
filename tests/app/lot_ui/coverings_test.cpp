/*
 * Tests build mode's floor and wall coverings, fences, half walls and fence arches: what is listed
 * and in which order, how items are found, priced and chosen, and where their pictures come from.
 * The fixtures write packages and scripts first and then call built(), which makes the UI. A frame
 * in build mode loads the lists and starts a task that prepares cached pictures, and a later frame
 * takes its result. Pictures still lacking are made while a grid is shown, within a limit per
 * call, and misses are remembered so they are not tried again.
 */
#include "build_catalog_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace app::build_catalogs {
namespace {

using wrn::content::CoveringKind;
using namespace std::chrono_literals;

constexpr std::uint32_t kFloorTile = 0xABCD;
constexpr std::uint32_t kWallBrick = 0x1234;
constexpr std::uint32_t kFloorOak = 0xEF;
constexpr std::uint32_t kNineDigits = 0x55; // its file name is nine hexadecimal digits
constexpr std::uint32_t kWallAbcd = 0x777;  // its file name reads as the floor tile's GUID

// Entries made here differ in their instance and properties alone, so a package needs a different
// instance for each of them.
wrn::test::RawEntry coveringEntry(std::uint32_t instance, const Properties& properties) {
    return {wrn::content::kCoveringSetType, 1, instance, 0, propertySet(properties), {}, {}};
}

wrn::test::RawEntry fenceEntry(std::uint32_t instance, const Properties& properties) {
    return {wrn::content::kFenceSetType, 1, instance, 0, propertySet(properties), {}, {}};
}

std::string shownCatalogWindow() {
    namespace lot = wrn::test::lot_ui;
    return lot::catalogWindowText(lot::kCatalogWindow, lot::kSmallAreaHeight, lot::kLargeAreaHeight, true);
}

// Pixels are stored row by row with four bytes each, red first. In a picture 40 wide, (20, 20)
// starts at byte (20 * 40 + 20) * 4 = 3280. The coordinates are not checked and must lie inside
// the picture.
std::uint8_t red(const wrn::tga::Pixels* picture, std::uint32_t x, std::uint32_t y) {
    return picture->rgba[(static_cast<std::size_t>(y) * picture->width + x) * 4];
}

// Green is the second of a pixel's four bytes, hence the 1 added to the offset.
std::uint8_t green(const wrn::tga::Pixels* picture, std::uint32_t x, std::uint32_t y) {
    return picture->rgba[(static_cast<std::size_t>(y) * picture->width + x) * 4 + 1];
}

class Coverings : public BuildCatalogFixture {
protected:
    // Instances 3 to 5 leave out the subsort, name and description, so they are listed with an
    // empty category. Costs, GUIDs and file names each sort these five differently, which lets a
    // test tell which one gives the order.
    void writeCoverings() {
        patterns(
            "coverings.package",
            {coveringEntry(1, {{"type", "floor"},
                               {"guid", std::to_string(kFloorTile)},
                               {"filename", "floor_abcd"},
                               {"subsort", "tile"},
                               {"name", "Blue tile"},
                               {"description", "Cool."},
                               {"cost", "5"}}),
             coveringEntry(2, {{"type", "wall"},
                               {"guid", std::to_string(kWallBrick)},
                               {"filename", "wall_brick"},
                               {"subsort", "brick"},
                               {"name", "Red brick"},
                               {"cost", "7"}}),
             coveringEntry(
                 3, {{"type", "floor"}, {"guid", std::to_string(kFloorOak)}, {"filename", "Floor_Oak"}, {"cost", "3"}}),
             coveringEntry(
                 4,
                 {{"type", "floor"}, {"guid", std::to_string(kNineDigits)}, {"filename", "123456789"}, {"cost", "9"}}),
             coveringEntry(
                 5, {{"type", "wall"}, {"guid", std::to_string(kWallAbcd)}, {"filename", "abcd"}, {"cost", "11"}})});
    }

    // Two coverings have a cached picture. The floor's 64 × 64 is larger than a 40-pixel grid cell
    // and has to be scaled; the wall's 20 × 20 is smaller and is centred. The other three
    // coverings have none.
    LotUi& withCoverings() {
        writeCoverings();
        thumbnails({coveringPictureEntry(CoveringKind::floor, kFloorTile, flatPicture(64, 64, {30, 200, 30, 255})),
                    coveringPictureEntry(CoveringKind::wall, kWallBrick, flatPicture(20, 20, {200, 30, 30, 255}))});
        return built();
    }
};

TEST_F(Coverings, areListedOnceInCatalogOrderForBuildModeAndTheEyedropper) {
    LotUi& ui = withCoverings();
    ui.setMode(LotUi::buy);
    frame(ui);
    EXPECT_TRUE(ui.buildModePanel.coverings.empty()) << "buy mode lists them only for the eyedropper";
    ui.tool = LotUi::eyedropper;
    frame(ui);
    // This is the order of the file names compared without case: 123456789, abcd, floor_abcd,
    // Floor_Oak, wall_brick. If case counted, Floor_Oak would come before abcd, as capitals sort
    // first in ASCII.
    const std::vector<std::tuple<std::uint32_t, bool, std::string>> expected{{kNineDigits, false, ""},
                                                                             {kWallAbcd, true, ""},
                                                                             {kFloorTile, false, "tile"},
                                                                             {kFloorOak, false, ""},
                                                                             {kWallBrick, true, "brick"}};
    std::vector<std::tuple<std::uint32_t, bool, std::string>> listed;
    for (const BuildPanel::CoveringEntry& entry : ui.buildModePanel.coverings)
        listed.emplace_back(entry.item, entry.wall, entry.category);
    EXPECT_EQ(listed, expected);
    // Emptying the panel's list by hand shows whether build mode would fill it a second time. The
    // UI's own five coverings stay loaded.
    ui.buildModePanel.coverings.clear();
    ui.setMode(LotUi::build);
    frame(ui);
    EXPECT_TRUE(ui.buildModePanel.coverings.empty()) << "listed once";
    EXPECT_EQ(ui.coverings.size(), 5u);
}

// A name of up to eight hexadecimal digits is tried as a GUID of the asked kind, then as a file
// name, and last as a file name with the kind put in front. Case does not matter, and a covering
// of the other kind is never returned.
TEST_F(Coverings, areFoundByGuidOrFileNameOfTheAskedKind) {
    LotUi& ui = withCoverings();
    ui.setMode(LotUi::build);
    frame(ui);
    struct Row {
        const char* name;
        CoveringKind kind;
        std::optional<std::uint32_t> found;
    };
    // "0x55" and "55" differ because x is not a hexadecimal digit: the first can be nothing but a
    // file name, and none matches, while the second is read as GUID 0x55.
    const std::vector<Row> rows{
        {"0000abcd", CoveringKind::floor, kFloorTile},
        {"ABCD", CoveringKind::floor, kFloorTile},
        {"abcd", CoveringKind::floor, kFloorTile},
        {"abcd", CoveringKind::wall, kWallAbcd}, // no wall of that GUID: the wall's file name
        {"floor_abcd", CoveringKind::floor, kFloorTile},
        {"FLOOR_ABCD", CoveringKind::floor, kFloorTile},
        {"floor_abcd", CoveringKind::wall, std::nullopt},
        {"oak", CoveringKind::floor, kFloorOak}, // tried again as "floor_oak"
        {"brick", CoveringKind::wall, kWallBrick},
        {"brick", CoveringKind::floor, std::nullopt},
        {"123456789", CoveringKind::floor, kNineDigits}, // nine digits: a file name
        {"0x55", CoveringKind::floor, std::nullopt},
        {"55", CoveringKind::floor, kNineDigits},
        {"", CoveringKind::floor, std::nullopt},
    };
    for (const Row& row : rows) {
        const wrn::content::Covering* found = ui.covering(row.name, row.kind);
        // Whether something was found is compared first, because a null pointer must not be read
        // for its guid.
        ASSERT_EQ(found != nullptr, row.found.has_value()) << row.name;
        if (found) {
            EXPECT_EQ(found->guid, *row.found) << row.name;
        }
    }
    EXPECT_EQ(ui.floorPrice("oak"), 3);
    EXPECT_EQ(ui.wallCoveringPrice("wall_brick"), 7);
    // No match gives no price at all, which differs from a price of zero.
    EXPECT_EQ(ui.wallCoveringPrice("oak"), std::nullopt);

    EXPECT_FALSE(ui.floorChoice()) << "no floor chosen";
    ui.chosenFloor = kFloorTile;
    // The same GUID is set as both choices; it is a floor's, so the wall choice finds nothing of
    // its kind.
    ui.chosenWallCovering = kFloorTile; // not a wall covering
    const std::optional<LotUi::CoveringChoice> floor = ui.floorChoice();
    ASSERT_TRUE(floor);
    // The picture name is the GUID as eight lower-case hexadecimal digits with leading zeros, a
    // form that covering() also accepts.
    EXPECT_EQ(floor->pictureName, "0000abcd");
    EXPECT_EQ(floor->cost, 5);
    EXPECT_FALSE(ui.wallCoveringChoice());
}

// Pictures can reach coveringPictures from the task or from a direct request. When the task's
// result is taken in, an entry already there must win, or a picture in use would be replaced.
TEST_F(Coverings, theTasksPicturesArriveUnderTheGridSizeWithoutReplacingAnyAskedFor) {
    LotUi& ui = withCoverings();
    ui.setMode(LotUi::build);
    frame(ui);
    ASSERT_TRUE(ui.coveringPicturesTask.valid());
    openBuildList(ui, 4, 0xB5A0); // every wall covering
    ASSERT_EQ(ui.buildModePanel.shownList, BuildPanel::wallCoverings);
    // Waiting here means the next frame is sure to find the task finished, however slow its thread
    // is.
    ui.coveringPicturesTask.wait();
    // A 1 × 1 picture serves as a marker: had the task's 40-pixel version replaced it, the width
    // below would be 40.
    ui.coveringPictures[{kFloorTile, 40}] = flatPicture(1, 1, {0, 0, 0, 255}); // asked for before the task ended
    frame(ui);
    EXPECT_FALSE(ui.coveringPicturesTask.valid()) << "taken and dropped";
    EXPECT_EQ(ui.coveringPictures.at({kFloorTile, 40})->width, 1u);
    const std::optional<wrn::tga::Pixels>& brick = ui.coveringPictures.at({kWallBrick, 40});
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->width, 40u);
    EXPECT_GT(red(&*brick, 20, 20), 150) << "the 20 × 20 picture centred";
    // Byte 3 is the alpha of the top left pixel. The 20-pixel picture has a margin of (40 - 20) /
    // 2 = 10, so that corner is transparent.
    EXPECT_EQ(brick->rgba[3], 0);
    // Of the two wall coverings, the one with file name "abcd" comes before "wall_brick" in
    // catalog order, so opening the list picks it.
    EXPECT_EQ(ui.chosenWallCovering, kWallAbcd) << "the list's first pick";
    EXPECT_TRUE(ui.wallCoveringPicked);
}

// The cache file is looked at first, then coveringTexture is asked, and if that gives nothing the
// miss is stored under GUID and size.
TEST_F(Coverings, aMissingPictureIsDrawnFromTheTextureAndKeptInTheCacheFile) {
    LotUi& ui = withCoverings();
    std::vector<std::pair<std::uint32_t, bool>> asked;
    // The callback records each question before answering, so the tests can count how often it was
    // asked as well as what for. It has a texture for the oak floor and for nothing else.
    ui.coveringTexture = [&](std::uint32_t guid, bool wall) -> std::optional<wrn::tga::Pixels> {
        asked.emplace_back(guid, wall);
        if (guid != kFloorOak) return std::nullopt;
        return flatPicture(16, 16, {20, 20, 240, 255});
    };
    const wrn::tga::Pixels* oak = ui.coveringPicture(kFloorOak, false, 117);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->width, 117u);
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint32_t, bool>>{{kFloorOak, false}}));
    // A separate reader on the same path proves that the thumbnail reached the disk, not just the
    // UI's memory.
    wrn::content::CoveringColors reread(thumbnailsFile());
    const std::optional<wrn::tga::Pixels> kept = reread.picture(CoveringKind::floor, "000000ef", 512);
    ASSERT_TRUE(kept) << "the drawn thumbnail is in the file";
    // The thumbnail is stored 128 wide though 117 was asked for, so the size in the file does not
    // depend on who asked first.
    EXPECT_EQ(kept->width, 128u);

    EXPECT_EQ(ui.coveringPicture(kNineDigits, false, 40), nullptr);
    EXPECT_EQ(ui.coveringPicture(kNineDigits, false, 40), nullptr);
    EXPECT_TRUE(ui.coveringPictures.contains({kNineDigits, 40})) << "the miss is kept";
    // The two questions are one for the oak and one for the nine-digit floor, whose second call
    // was answered by the remembered miss.
    EXPECT_EQ(asked.size(), 2u) << "and not made again";

    ui.coveringTexture = nullptr;
    EXPECT_EQ(ui.coveringPicture(kWallAbcd, true, 40), nullptr) << "neither a cached picture nor a texture";
    EXPECT_TRUE(ui.coveringPictures.contains({kWallAbcd, 40}));
    // The callback has been cleared by now, so this picture can come from nowhere but the cache
    // file.
    const wrn::tga::Pixels* tile = ui.coveringPicture(kFloorTile, false, 40);
    ASSERT_NE(tile, nullptr);
    EXPECT_GT(green(tile, 5, 5), 150) << "the cached 64 × 64 picture scaled to 40";
}

// The limit spreads costly pictures over several frames. The callback finds nothing, but an
// attempt counts against the limit all the same, so made rises by one for every picture tried.
TEST_F(Coverings, aGridFrameMakesAtMostFourUncachedPictures) {
    LotUi& ui = built();
    std::size_t made = 0;
    ui.coveringTexture = [&](std::uint32_t, bool) -> std::optional<wrn::tga::Pixels> {
        ++made;
        return std::nullopt;
    };
    screen->screenSize = {460, 400};
    CatalogGrid grid;
    grid.attach(*screen, addScript(shownCatalogWindow(), 0, 0));
    std::vector<std::uint32_t> items;
    for (std::uint32_t guid = 1; guid <= 12; ++guid)
        items.push_back(guid);
    grid.setItems(items, 1);
    grid.fit();
    // Six cells are the fewest that show the limit at work: one has a cached picture, four are
    // tried and at least one has to wait.
    ASSERT_GE(grid.shown.size(), 6u);
    ui.coveringPictures[{1, 40}] = flatPicture(40, 40, {1, 2, 3, 255});
    ui.showCoveringCatalog(grid, false);
    EXPECT_EQ(made, 4u);
    EXPECT_TRUE(grid.shown[0].pictureShown) << "a cached picture shows whatever the count";
    ui.showCoveringCatalog(grid, false);
    // The second call passes over the four remembered misses and tries up to four more. A grid of
    // 7 cells has 6 without a picture, so the total is 6; with 9 or more it is 8.
    EXPECT_EQ(made, std::min<std::size_t>(8, grid.shown.size() - 1));
}

// Scripted fences 31, 32, 33 (not in the catalog) and 34 (no texts), the pack's fence 40, half walls 31 and 50, and
// arches 71 and 72.
class Fences : public Coverings {
protected:
    // With threeArches the script also shows arch 73. Arch 74 uses the same texts but is marked
    // notInCatalog, so it never counts towards the shown arches.
    LotUi& withFences(bool threeArches = false) {
        // A text index counts groups of three texts: price, name and description. Index 1 is
        // therefore "100", "Iron", "Black.", and index 9 lies past the table's three groups, which
        // leaves fence 34 without texts.
        script("fences.txt", "catalogTextResource BuildTexts 20\n"
                             "fence 31\ncatalogTextIndex 0\n"
                             "fence 32\ncatalogTextIndex 1\n"
                             "fence 33\ncatalogTextIndex 2\nnotInCatalog\n"
                             "fence 34\ncatalogTextIndex 9\n");
        script("fencearches.txt", std::string("catalogTextResource BuildTexts 21\n"
                                              "fenceArch 71\ncatalogTextIndex 0\n"
                                              "fenceArch 72\ncatalogTextIndex 1\n") +
                                      (threeArches ? "fenceArch 73\ncatalogTextIndex 2\n" : "") +
                                      "fenceArch 74\ncatalogTextIndex 2\nnotInCatalog\n");
        // A pack's fence names its text table by group and id, and that table runs name,
        // description, price, unlike the scripts' tables, which begin with the price.
        patterns("fences.package",
                 {fenceEntry(1, {{"guid", "40"}, {"stringsetgroupid", "2"}, {"stringsetid", "1"}}),
                  fenceEntry(2, {{"guid", "31"}, {"ishalfwall", "1"}, {"stringsetgroupid", "2"}, {"stringsetid", "2"}}),
                  fenceEntry(3, {{"guid", "50"}, {"ishalfwall", "1"}, {"stringsetgroupid", "2"}, {"stringsetid", "3"}}),
                  wrn::test::tableEntry(2, 1, {{1, "Stone fence"}, {1, "Heavy."}, {1, "200"}}),
                  wrn::test::tableEntry(2, 2, {{1, "Half picket"}, {1, ""}, {1, "60"}}),
                  wrn::test::tableEntry(2, 3, {{1, "Low wall"}, {1, ""}, {1, "65"}})});
        // Id 71 has a red picture of the fence kind and a green one of the arch kind, so the
        // colour shown tells which was used. Fences 34 and 40 have no picture.
        thumbnails({buildModePicture(wrn::content::kFencePictureType, 32, flatPicture(30, 30, {200, 30, 30, 255})),
                    buildModePicture(wrn::content::kFencePictureType, 71, flatPicture(8, 8, {200, 30, 30, 255})),
                    buildModePicture(wrn::content::kFenceArchPictureType, 71, flatPicture(80, 80, {30, 200, 30, 255})),
                    buildModePicture(wrn::content::kFencePictureType, 50, flatPicture(40, 40, {30, 30, 200, 255}))});
        return built({textTable(20, {"300", "Picket", "White.", "100", "Iron", "Black.", "5", "Hidden", "Gone."}),
                      textTable(21, {"90", "Wide arch", "Grand.", "20", "Narrow arch", "Slim.", "50", "Round arch",
                                     "Curved."})});
    }
};

TEST_F(Fences, listThePacksAndTheScriptsShownFencesByPriceThenTheArches) {
    LotUi& ui = withFences();
    frame(ui);
    EXPECT_FALSE(ui.fencesLoaded) << "fences load in build mode";
    ui.setMode(LotUi::build);
    frame(ui);
    EXPECT_EQ(ui.buildModePanel.halfWalls, (std::vector<std::uint32_t>{31, 50}));
    // Prices in this order are 0, 100, 200 and 300 for the fences, then 90 and 20 for the arches,
    // which follow the fences whatever they cost. Fence 33 and arch 74 are notInCatalog and stay
    // out.
    EXPECT_EQ(ui.buildModePanel.fences, (std::vector<std::uint32_t>{34, 32, 40, 31, 71, 72}))
        << "two arches in script order";
    EXPECT_EQ(ui.archIds, (std::set<std::uint32_t>{71, 72}));
    EXPECT_EQ(ui.fences[0], (wrn::content::CatalogFence{34, "", "", 0, true})) << "a bad text index: no texts";
    EXPECT_EQ(ui.fences[1], (wrn::content::CatalogFence{32, "Iron", "Black.", 100, true}));
    EXPECT_EQ(ui.fences[4], (wrn::content::CatalogFence{71, "Wide arch", "Grand.", 90, true}));

    // Id 31 is both the scripted fence "Picket" at 300 and the half wall "Half picket" at 60. The
    // name lookup tries fences first and the price lookup half walls first, so the two answers
    // come from different items.
    EXPECT_EQ(ui.fenceName(31), "Picket") << "a fence before a half wall";
    EXPECT_EQ(ui.fenceName(50), "Low wall");
    EXPECT_EQ(ui.fenceName(99), "");
    EXPECT_EQ(ui.wallStylePrice(31), 60) << "a half wall before a fence";
    EXPECT_EQ(ui.wallStylePrice(40), 200);

    // The task has to be finished before the frames below, or its pictures might not yet be there
    // to check.
    ui.fencePicturesTask.wait();
    openBuildList(ui, 9, BuildPanel::kFencesButton);
    ASSERT_EQ(ui.buildModePanel.shownList, BuildPanel::fenceList);
    frame(ui);
    EXPECT_FALSE(ui.fencePicturesTask.valid());
    const std::optional<wrn::tga::Pixels>& arch = ui.fencePictures.at({71, 40});
    ASSERT_TRUE(arch);
    EXPECT_GT(green(&*arch, 20, 20), 150) << "an arch's picture is the arch picture";
    EXPECT_TRUE(ui.fencePictures.at({50, 40})) << "half walls' pictures too";
    EXPECT_TRUE(ui.fencePictures.at({32, 40}));
    EXPECT_FALSE(ui.fencePictures.contains({40, 40})) << "none cached";
}

// With a third shown arch the arches go by price: 72 at 20, 73 at 50 and 71 at 90. The fences in
// front of them keep their order.
TEST_F(Fences, threeArchesAreSortedByPrice) {
    LotUi& ui = withFences(true);
    ui.setMode(LotUi::build);
    frame(ui);
    EXPECT_EQ(ui.buildModePanel.fences, (std::vector<std::uint32_t>{34, 32, 40, 31, 72, 73, 71}));
}

TEST_F(Fences, aClickedFenceIsChosenArmsTheWallToolAndIsDescribed) {
    LotUi& ui = withFences();
    ui.setMode(LotUi::build);
    frame(ui);
    openBuildList(ui, 9, BuildPanel::kFencesButton);
    CatalogGrid& grid = ui.buildModePanel.grid;
    frame(ui);
    // Opening the list chooses its first item but does not arm the wall tool; that takes a click.
    EXPECT_EQ(ui.chosenFence, 34u) << "the list's first pick";
    EXPECT_FALSE(ui.wallToolPicked);
    grid.clickedItem = 40;
    frame(ui);
    EXPECT_EQ(ui.chosenFence, 40u);
    // exchange reads the flag and clears it in one step, so the later check that it is false tests
    // the next click and not this one.
    EXPECT_TRUE(std::exchange(ui.wallToolPicked, false));
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kTitle)), "Stone fence   §200");
    EXPECT_EQ(screen->text(screen->find(grid.popup, CatalogGrid::kText)), "Heavy.");
    const std::optional<LotUi::WallToolChoice> choice = ui.wallToolChoice();
    ASSERT_TRUE(choice);
    EXPECT_EQ(std::tuple(choice->id, choice->tool, choice->price), std::tuple(40u, 0, 200));
    // A clicked id that the shown list lacks leaves both the choice and the flag as they were.
    grid.clickedItem = 50; // a half wall, not in this list
    frame(ui);
    EXPECT_EQ(ui.chosenFence, 40u);
    EXPECT_FALSE(ui.wallToolPicked);
    // Zero means nothing is chosen, and the next frame fills the gap with the list's first item.
    ui.chosenFence = 0;
    frame(ui);
    EXPECT_EQ(ui.chosenFence, 34u) << "no choice: the first listed";

    openBuildList(ui, 0, BuildPanel::kHalfWallsButton);
    ASSERT_EQ(ui.buildModePanel.shownList, BuildPanel::halfWallList);
    frame(ui);
    EXPECT_EQ(ui.chosenHalfWall, 31u);
    // chosenFence still holds 34, so the answer below shows that the wall tool follows the list on
    // show, not the last fence chosen.
    ui.chosenHalfWall = 50;
    const std::optional<LotUi::WallToolChoice> half = ui.wallToolChoice();
    ASSERT_TRUE(half);
    EXPECT_EQ(std::tuple(half->id, half->tool, half->price), std::tuple(50u, 0, 65));
    ui.chosenHalfWall = 40;
    EXPECT_FALSE(ui.wallToolChoice()) << "a fence isn't a listed half wall";
}

// Cached pictures cost nothing against the time limit, so they must still appear after it has run
// out, even behind an item that was skipped.
TEST_F(Fences, uncachedPicturesStopOnceTwelveMillisecondsHavePassed) {
    LotUi& ui = withFences();
    ui.setMode(LotUi::build);
    frame(ui);
    ui.fencePicturesTask.wait();
    openBuildList(ui, 9, BuildPanel::kFencesButton);
    screen->screenSize = {460, 400};
    CatalogGrid grid;
    grid.attach(*screen, addScript(shownCatalogWindow(), 0, 0));
    // Items with and without a picture from the task alternate. To show 71 in the third cell, the
    // grid has to go on past 40, which is out of time.
    grid.setItems({32, 40, 71, 34}, 1);
    grid.fit();
    ASSERT_GE(grid.shown.size(), 4u);
    // Every look at the clock after the first finds 12 ms gone.
    int looks = 0;
    // The first look sets the start of the time allowed and the later ones read 12 ms more, so the
    // limit is reached before the first uncached picture without any real waiting.
    ui.steadyClock = [&] { return now + (looks++ == 0 ? 0ms : 12ms); };
    ui.showFenceCatalog(grid, ui.fences, ui.chosenFence);
    EXPECT_TRUE(grid.shown[0].pictureShown) << "32's picture came from the task";
    EXPECT_TRUE(grid.shown[2].pictureShown);
    EXPECT_FALSE(ui.fencePictures.contains({40, 40})) << "not made once the time was up";
    // A clock that stands still never uses up the time, so both remaining items are tried in one
    // call.
    ui.steadyClock = [this] { return now; };
    ui.showFenceCatalog(grid, ui.fences, ui.chosenFence);
    EXPECT_TRUE(ui.fencePictures.contains({40, 40}));
    EXPECT_TRUE(ui.fencePictures.contains({34, 40}));
}

} // namespace
} // namespace app::build_catalogs
