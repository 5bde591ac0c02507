/*
 * Drives the main menu through a whole Game made by the MenuTest fixture, and tests the functions
 * that read tile files on their own. A test writes its neighborhoods and options first, calls
 * makeGame, then runs single steps through GameTestAccess and reads the outcome from screen().
 * inMenu, inTile and inPreview turn window ids into handles, which also index screen().windows.
 * Loops over several cases reset the game before the next one is made.
 */
#include "app/menu/main_menu.h"

#include "app/cursors/cursors.h"
#include "app/lot_ui/lot_ui.h"
#include "menu_fixture.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace app::gametest {
namespace {

namespace fs = std::filesystem;

// Opaque white, four bytes a pixel. Multiplying as std::size_t keeps large sides from overflowing
// 32 bits.
wrn::tga::Pixels blankPicture(std::uint32_t width, std::uint32_t height) {
    return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
}

// A frame of 11 pixels on each side must stay out of view, so 822 x 622 counts as 800 x 600. The
// larger scale wins, to leave no gap: on 1280 x 800 that is 1.6 rather than 1.33, giving 1280 x
// 960. A picture 22 wide has nothing left between its frames, and the window must stay as it was.
TEST_F(MenuTest, fitsTheBackdropSoItsPictureLessTheFrameCoversTheUi) {
    const struct {
        std::uint32_t pictureWidth, pictureHeight;
        std::int32_t windowWidth, windowHeight;
        bool fitted;
        int width, height; // when fitted
    } cases[] = {
        {822, 622, 800, 600, true, 800, 600}, {822, 622, 1280, 800, true, 1280, 960}, {22, 500, 800, 600, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureWidth << " x " << c.pictureHeight << " on " << c.windowWidth);
        options.windowWidth = c.windowWidth;
        options.windowHeight = c.windowHeight;
        Game& made = makeGame();
        const int backdrop = inMenu(0xDA36C7D);
        ASSERT_GE(backdrop, 0);
        screen().setImage(backdrop, blankPicture(c.pictureWidth, c.pictureHeight));
        // Clears any part set while the game was made, so the case without a fit starts from a
        // known state.
        screen().setImagePart(backdrop, {});
        const wrn::ui::Point menuAt = made.menuPosition();
        const auto before = screen().windows[static_cast<std::size_t>(backdrop)];
        GameTestAccess::fitBackdrop(made);
        const auto& after = screen().windows[static_cast<std::size_t>(backdrop)];
        if (!c.fitted) {
            EXPECT_EQ(after.width, before.width);
            EXPECT_EQ(after.height, before.height);
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.imagePart, before.imagePart);
        } else {
            EXPECT_EQ(after.width, c.width);
            EXPECT_EQ(after.height, c.height);
            // Positions are relative to the menu, so the menu's own place is taken off. A height
            // of 960 on 800 puts the top at (800 - 960) / 2 = -80 on the screen.
            EXPECT_EQ(after.x, (c.windowWidth - c.width) / 2 - menuAt.x);
            EXPECT_EQ(after.y, (c.windowHeight - c.height) / 2 - menuAt.y);
            const int right = static_cast<int>(c.pictureWidth) - 11;
            const int bottom = static_cast<int>(c.pictureHeight) - 11;
            EXPECT_EQ(after.imagePart, (wrn::ui::Edges{11, 11, right, bottom}));
        }
        game.reset();
    }
}

TEST_F(MenuTest, theBeaconStepsThroughItsStripAndStopsWhenHidden) {
    Game& made = makeGame();
    const int beacon = GameTestAccess::beaconWindow(made);
    ASSERT_GE(beacon, 0);
    ASSERT_TRUE(GameTestAccess::beacon(made)) << "the sample's four-frame strip animates";
    const int w = wrn::test::kBeaconSide;
    // A strip lower than the window shows only its own height.
    screen().setImage(beacon, blankPicture(4 * w, 40));
    // Starts over with the new strip, whose width of 4 * w holds four frames.
    GameTestAccess::playBeacon(made);
    ASSERT_TRUE(GameTestAccess::beacon(made));
    const auto part = [&] { return screen().windows[static_cast<std::size_t>(beacon)].imagePart; };
    EXPECT_EQ(part(), (wrn::ui::Edges{0, 0, w, 40}));
    // The scripted clock counts nanoseconds, hence the million per millisecond. One frame later
    // the part must have moved right by w.
    scripted.now += GameTestAccess::beacon(made)->msPerFrame * 1'000'000ull;
    GameTestAccess::showBeacon(made);
    EXPECT_EQ(part(), (wrn::ui::Edges{w, 0, 2 * w, 40}));

    screen().setVisible(menu(), false);
    GameTestAccess::showBeacon(made);
    EXPECT_FALSE(GameTestAccess::beacon(made)) << "a hidden parent drops the animation";

    // The menu is shown again first, so that the single frame alone can be why no animation is
    // kept.
    screen().setVisible(menu(), true);
    screen().setImage(beacon, blankPicture(w, w));
    GameTestAccess::playBeacon(made);
    EXPECT_FALSE(GameTestAccess::beacon(made)) << "a strip of one frame is never kept";
}

TEST_F(MenuTest, picksEachZoraWithOneDrawPerLineThatListsPictures) {
    std::vector<wrn::test::RawEntry> entries = wrn::test::sampleMenuEntries();
    const std::uint8_t first[3] = {10, 20, 30};
    const std::uint8_t second[3] = {40, 50, 60};
    for (const auto& [instance, rgb] : {std::pair{0x1Au, first}, std::pair{0x2Bu, second}}) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 4; ++i)
            rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        entries.push_back(
            wrn::test::pictureEntry(wrn::test::kZoraPictureGroup, instance, wrn::test::rgbaTgaFile(2, 2, rgba)));
    }
    writeUi(entries);
    wroteUi = true;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Game& made = makeGame();
        // The lines the table gives, in place of the sample's.
        const int properties = inMenu(0x4DC1DCE2);
        // Loops over a copy, because remove changes the list of children.
        for (const int child : std::vector<int>(screen().children(properties)))
            screen().remove(child);
        // The first line lists two hexadecimal ids, split by a semicolon. The others list nothing,
        // use another name or lack the equals sign, and must cost no draw.
        for (const char* line : {"kUpperLeft=1A;2B", "kLowerRight=;;", "other=3", "noequals"}) {
            wrn::ui::Window window;
            window.attributes = {{"iid", "IGZWinGen"}, {"caption", line}};
            screen().add(window, properties);
        }
        const int lowerRight = inMenu(227);
        const auto lowerBefore = colourOf(lowerRight);

        std::mt19937 random(seed);
        // A second generator with the same seed foretells the pick: an even first draw means 1A,
        // an odd one 2B. Its next number equals that of random only if both have drawn equally
        // often, which shows that pickMenuZora drew once.
        std::mt19937 reference(seed);
        GameTestAccess::pickMenuZora(made, random);
        const bool takesFirst = reference() % 2 == 0;
        EXPECT_EQ(colourOf(inMenu(225)), opaque(takesFirst ? first : second));
        EXPECT_EQ(colourOf(lowerRight), lowerBefore) << "\";;\" lists nothing";
        EXPECT_EQ(random(), reference()) << "one draw, for the one line with pictures";
        game.reset();
    }
}

TEST_F(MenuTest, setsUpThreeTilesAndAPageCountForTheNeighborhoods) {
    // A page holds three tiles and the count is rounded up, with a minimum of one: 7 neighborhoods
    // need 3 pages, and 0 still give 1.
    const struct {
        int neighborhoods;
        std::int32_t pages;
    } cases[] = {{0, 1}, {3, 1}, {4, 2}, {7, 3}};
    // Neighborhoods stay on disk between cases, so each case adds just the missing ones: the case
    // of 4 writes N004 alone.
    int written = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.neighborhoods);
        for (; written < c.neighborhoods; ++written)
            addHood({"N00" + std::to_string(written + 1), "Hood", "", videoOf(hoodColour(written + 1)), {}});
        testing::internal::CaptureStdout();
        Game& made = makeGame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(wrn::test::hasLogLine(out, "info", std::to_string(c.neighborhoods) + " neighborhoods")) << out;
        EXPECT_EQ(GameTestAccess::pageCount(made), c.pages);

        // Three tiles and the two gaps of 4 between them, hence the 8, are centred as one block.
        const int x0 = (wrn::test::kTileContainerWidth - 3 * wrn::test::kTileWidth - 8) / 2;
        const int y = (wrn::test::kTileContainerHeight - wrn::test::kTileHeight) / 2;
        for (int i = 0; i < 3; ++i) {
            const int tile = GameTestAccess::tileWindows(made)[static_cast<std::size_t>(i)];
            ASSERT_GE(tile, 0);
            EXPECT_EQ(screen().parent(tile), inMenu(0x1006));
            EXPECT_EQ(screen().x(tile), x0 + i * (wrn::test::kTileWidth + 4));
            EXPECT_EQ(screen().y(tile), y);
        }
        // There is a picture for each neighborhood, not just for the three on the first page.
        auto& pictures = GameTestAccess::tilePictures(made);
        ASSERT_EQ(pictures.size(), static_cast<std::size_t>(c.neighborhoods));
        for (int k = 0; k < c.neighborhoods; ++k)
            EXPECT_EQ(pictures[static_cast<std::size_t>(k)].get(), videoOf(hoodColour(k + 1))) << "in list order";
        game.reset();
    }
}

TEST_F(MenuTest, withoutNeighborhoodsEveryTileAndPageButtonIsHidden) {
    makeGame();
    for (const int tile : GameTestAccess::tileWindows(*game))
        EXPECT_FALSE(screen().visible(tile));
    EXPECT_FALSE(screen().visible(inMenu(kPreviousPage)));
    EXPECT_FALSE(screen().visible(inMenu(kNextPage)));
}

TEST_F(MenuTest, theSecondPageOfFourShowsOneTileAndThePreviousButton) {
    addHoods(4);
    Game& made = makeGame();
    EXPECT_TRUE(screen().visible(inMenu(kNextPage)));
    EXPECT_FALSE(screen().visible(inMenu(kPreviousPage)));
    // Pages count from 0, and the new number takes effect on screen with showPage. Tile 0 then
    // holds index 1 * 3 + 0 = 3, which is Hood 4.
    GameTestAccess::page(made) = 1;
    GameTestAccess::showPage(made);
    const auto& tiles = GameTestAccess::tileWindows(made);
    EXPECT_TRUE(screen().visible(tiles[0]));
    EXPECT_FALSE(screen().visible(tiles[1]));
    EXPECT_FALSE(screen().visible(tiles[2]));
    EXPECT_TRUE(screen().visible(inMenu(kPreviousPage)));
    EXPECT_FALSE(screen().visible(inMenu(kNextPage)));
    EXPECT_EQ(screen().text(inTile(0, 0xA5)), "Hood 4");
    EXPECT_EQ(colourOf(inTile(0, 0xA1)), opaque(hoodColour(4)));
}

TEST_F(MenuTest, aTileShowsItsVideosFirstFrameElseItsPictureElseWhatItShowed) {
    const std::uint8_t pictureColour[3] = {200, 30, 30};
    // N001 has both, so the video must win. The three bytes of N002 are no video, which leads on
    // to the picture file.
    addHood({"N001", "With a video", "", videoOf({5, 6, 7}), pngOf(pictureColour)});
    addHood({"N002", "With a picture", "", {1, 2, 3}, pngOf(pictureColour)});
    addHood({"N003", "With neither", "", {}, {}});
    Game& made = makeGame();
    EXPECT_EQ(colourOf(inTile(0, 0xA1)), opaque({5, 6, 7}));
    EXPECT_EQ(colourOf(inTile(1, 0xA1)), opaque(pictureColour));
    EXPECT_EQ(screen().windows[static_cast<std::size_t>(inTile(2, 0xA1))].image, -1);
    for (int tile = 0; tile < 3; ++tile)
        EXPECT_EQ(screen().tip(inTile(tile, 0xA2)), wrn::test::kTileTipText);

    const std::uint8_t earlier[3] = {9, 9, 9};
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {earlier[0], earlier[1], earlier[2], 255});
    // Gives the tile an image by hand, as if an earlier page had filled it, to see that showPage
    // doesn't clear it.
    screen().setImage(inTile(2, 0xA1), {2, 2, rgba});
    GameTestAccess::showPage(made);
    EXPECT_EQ(colourOf(inTile(2, 0xA1)), opaque(earlier)) << "without either the window keeps what it showed";
}

TEST_F(MenuTest, aTilePictureOverTheLimitReadsAsNoneAndTheTileShowsThePictureFile) {
    const std::uint8_t pictureColour[3] = {30, 200, 30};
    addHood({"N001", "Huge", "", {}, pngOf(pictureColour)});
    // addHood got no video, so the file is made here. resize_file stretches its four bytes to 65
    // MiB without the test holding them in memory.
    const fs::path huge = neighborhoodsFolder() / "N001" / "N001_Neighborhood.reia";
    wrn::test::writeFile(huge, "RIFF");
    fs::resize_file(huge, std::uintmax_t{65} << 20);
    Game& made = makeGame();
    EXPECT_TRUE(GameTestAccess::tilePictures(made).at(0).get().empty());
    EXPECT_EQ(colourOf(inTile(0, 0xA1)), opaque(pictureColour));
}

TEST(TilePictures, readAtMostFourAtOnceAndAnswerInListOrder) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int most = 0;
    int done = 0;
    // Set by the first reader to leave and then kept. Without it a waiting reader could wake after
    // others have left, find running below four again and sit out the rest of its minute.
    bool released = false;
    // Each read waits until four run together (or a minute passes), so a missing limit would let more in.
    const MenuFileReader read = [&](const fs::path& file) {
        std::unique_lock lock(mutex);
        most = std::max(most, ++running);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::minutes(1), [&] { return released || running >= kMostTileReads; });
        released = true;
        --running;
        ++done;
        changed.notify_all();
        // The file's name is returned as its contents, so each picture tells which file it came
        // from.
        const std::string name = file.filename().string();
        return std::vector<std::uint8_t>(name.begin(), name.end());
    };
    std::vector<fs::path> files;
    for (int k = 0; k < 12; ++k)
        files.push_back("folder/file" + std::to_string(k));
    const auto pictures = startTilePictures(files, read);
    ASSERT_EQ(pictures.size(), files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string name = files[k].filename().string();
        EXPECT_EQ(pictures[k].get(), std::vector<std::uint8_t>(name.begin(), name.end()));
    }
    // Every get has returned, so all reads are over and the counters can be read without the
    // mutex. Reads that ran one after another would leave most at 1.
    EXPECT_EQ(most, kMostTileReads);
    EXPECT_EQ(done, 12);
}

TEST(TilePictures, aFileThatIsMissingEmptyOrTooLargeReadsAsNothing) {
    wrn::test::TempFolder folder;
    const fs::path small = folder / "small";
    wrn::test::writeFile(small, "abc");
    const fs::path empty = folder / "empty";
    wrn::test::writeFile(empty, "");
    const fs::path limit = folder / "limit";
    wrn::test::writeFile(limit, "x");
    // Exactly the limit must still be read in full, while one byte more reads as empty.
    fs::resize_file(limit, kLargestMenuFile);
    const fs::path over = folder / "over";
    wrn::test::writeFile(over, "x");
    fs::resize_file(over, kLargestMenuFile + 1);
    EXPECT_EQ(readMenuFile(small), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    // Missing, empty, a folder and too large all give an empty vector rather than an exception, so
    // a caller has one case to handle.
    EXPECT_TRUE(readMenuFile(folder / "missing").empty());
    EXPECT_TRUE(readMenuFile(empty).empty());
    EXPECT_TRUE(readMenuFile(folder.path()).empty()) << "a folder";
    EXPECT_EQ(readMenuFile(limit).size(), kLargestMenuFile);
    EXPECT_TRUE(readMenuFile(over).empty());
}

TEST_F(MenuTest, thePreviewShowsTheNeighborhoodAndItsSubNeighborhoodButtons) {
    const std::uint8_t pictureColour[3] = {90, 10, 160};
    using wrn::test::neighborhoodIdEntry;
    addHood({"N001", "Bay", "", videoOf({1, 2, 3}), pngOf(pictureColour), {neighborhoodIdEntry("N001", 1, 1, "", 0)}});
    // The sub-neighborhoods beside it: a university, a downtown without its second name, a suburb of a pack that
    // isn't installed, a holiday place, and one holiday place of another neighborhood.
    const std::vector<wrn::test::RawEntry> subHoods[] = {{neighborhoodIdEntry("N001", 2, 2, "U001", 1)},
                                                         {neighborhoodIdEntry("N001", 3, 3, "", 2)},
                                                         {neighborhoodIdEntry("N001", 4, 4, "S001", 3)},
                                                         {neighborhoodIdEntry("N001", 5, 6, "V001", 10)},
                                                         {neighborhoodIdEntry("N002", 6, 5, "V002", 10)}};
    // The last number of a record is its kind and the text before it the second name. The N002
    // record lies in N001's folder too, so the folder alone doesn't tell whose it is.
    for (std::size_t k = 0; k < std::size(subHoods); ++k)
        wrn::test::writePackage(neighborhoodsFolder() / "N001" / ("N001_Sub" + std::to_string(k) + ".package"),
                                subHoods[k]);
    Game& made = makeGame();
    // Bits 1, 2 and 10 match the kinds of the university, downtown and holiday records. The
    // suburb's 3 is left out, so its complete record isn't enough.
    GameTestAccess::installedPacks(made) = 1u << 1 | 1u << 2 | 1u << 10;
    const int suburb = inPreview(0x2009);
    // Disabled beforehand, because a button whose pack is missing is left alone and this state
    // must be found again below.
    screen().setEnabled(suburb, false);
    GameTestAccess::chosenNeighborhood(made) = 0;
    GameTestAccess::showPreview(made);

    EXPECT_EQ(screen().text(inPreview(0x2003)), "Bay");
    EXPECT_EQ(screen().text(inPreview(0x2002)), wrn::test::kNoDescriptionText);
    // The preview shows the picture file although N001 has a video, unlike a tile, where the video
    // comes first.
    EXPECT_EQ(colourOf(inPreview(0x2001)), opaque(pictureColour));
    const auto enabled = [&](int h) { return screen().windows[static_cast<std::size_t>(h)].state != 3; };
    EXPECT_TRUE(enabled(inPreview(0x2007)));
    EXPECT_EQ(screen().tip(inPreview(0x2007)), "Visit Bay's university");
    EXPECT_FALSE(enabled(inPreview(0x2008))) << "a record without its second name doesn't count";
    // A button that isn't enabled keeps the sample's tip; an enabled one gets the neighborhood's
    // name put in.
    EXPECT_EQ(screen().tip(inPreview(0x2008)), wrn::test::kSubHoodTips[1]);
    EXPECT_FALSE(enabled(suburb)) << "the pack isn't installed: the button keeps its state";
    EXPECT_EQ(screen().tip(suburb), wrn::test::kSubHoodTips[2]);
    EXPECT_TRUE(enabled(inPreview(0x2010)));
    EXPECT_EQ(screen().tip(inPreview(0x2010)), "Take a holiday from Bay");
    EXPECT_TRUE(screen().visible(preview()));
    EXPECT_EQ(screen().modal, preview());
}

TEST_F(MenuTest, thePreviewGivesANeighborhoodsOwnDescription) {
    addHood({"N001", "Bay", "A bay by the sea.", {}, {}});
    Game& made = makeGame();
    GameTestAccess::chosenNeighborhood(made) = 0;
    GameTestAccess::showPreview(made);
    EXPECT_EQ(screen().text(inPreview(0x2002)), "A bay by the sea.");
}

TEST_F(MenuTest, opensTheChosenNeighborhoodOnceWhileItsBuildRuns) {
    addHoods(2);
    Game& made = makeGame();
    // An unfulfilled promise acts as a build still under way, so the first openNeighborhood must
    // leave it alone and log nothing.
    std::promise<Game::Built> running;
    GameTestAccess::hoodBuild(made) = running.get_future();
    GameTestAccess::chosenNeighborhood(made) = 1;
    testing::internal::CaptureStdout();
    GameTestAccess::openNeighborhood(made);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("opening neighborhood"), std::string::npos);
    // The held build is now finished but not yet collected. That no longer blocks, and the next
    // openNeighborhood puts a new build in its place.
    running.set_value({});

    std::filesystem::path builtFolder;
    GameTestAccess::hoodBuilder(made) = [&](const Game::BuildInputs& inputs) {
        builtFolder = inputs.folder;
        return Game::Built{};
    };
    testing::internal::CaptureStdout();
    GameTestAccess::openNeighborhood(made);
    auto& build = GameTestAccess::hoodBuild(made);
    ASSERT_TRUE(build.valid());
    // Waiting lets frame find the build finished, and makes sure that builtFolder is written
    // before it is read.
    build.wait();
    GameTestAccess::frame(made);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrn::test::hasLogLine(out, "step", "opening neighborhood N002")) << out;
    EXPECT_EQ(builtFolder.filename(), "N002");
    EXPECT_FALSE(build.valid()) << "the loop took the finished build";
    EXPECT_TRUE(GameTestAccess::hoodShown(made));
    EXPECT_FALSE(screen().visible(menu())) << "the neighborhood replaces the menu";
}

TEST_F(MenuTest, theChooserCoversTheGameAndItsBackButtonGivesItBack) {
    addHoods(1);
    Game& made = makeGame();
    // Puts the game into a shown neighborhood by hand; with the menu hidden, showBeacon then drops
    // the animation.
    GameTestAccess::hoodShown(made) = true;
    screen().setVisible(menu(), false);
    GameTestAccess::showBeacon(made);
    ASSERT_FALSE(GameTestAccess::beacon(made));

    GameTestAccess::showChooser(made);
    EXPECT_FALSE(screen().visible(inMenu(0xDA36C7D)));
    EXPECT_FALSE(screen().visible(inMenu(kHiddenOverGame)));
    EXPECT_TRUE(screen().visible(inMenu(kBackPanel)));
    EXPECT_TRUE(screen().visible(menu()));
    EXPECT_TRUE(GameTestAccess::beacon(made)) << "the beacon plays again";
    EXPECT_EQ(screen().modal, menu());
    EXPECT_FALSE(GameTestAccess::worldTakesMouse(made));
    EXPECT_EQ(screen().topLevel.back(), preview()) << "the preview stays over the menu";

    // A first click on a tile is remembered. Going back must forget it, or the first click after
    // the chooser opens again could count as a second.
    click(inTile(0, 0xA2));
    ASSERT_TRUE(GameTestAccess::firstClickWaits(made));
    click(inMenu(0xA3));
    EXPECT_FALSE(screen().visible(menu()));
    EXPECT_EQ(screen().modal, -1);
    EXPECT_TRUE(GameTestAccess::worldTakesMouse(made));
    EXPECT_FALSE(GameTestAccess::firstClickWaits(made));

    // closeChooser called directly has to end in the same state as the back button.
    GameTestAccess::showChooser(made);
    GameTestAccess::closeChooser(made);
    EXPECT_FALSE(screen().visible(menu()));
    EXPECT_TRUE(GameTestAccess::worldTakesMouse(made));
}

// Over a played lot the chooser puts the lot's screen aside, not the neighborhood's, shows the arrow, and gives the
// lot's screen back when it closes.
TEST_F(MenuTest, theChooserOverALotHidesTheLotsScreenAndShowsTheArrow) {
    addHoods(1);
    Game& made = makeGame();
    // The lot's screen exists before a lot is played, so setting lotShown is enough here.
    LotUi* lotUi = GameTestAccess::lotUi(made);
    ASSERT_NE(lotUi, nullptr);
    GameTestAccess::lotShown(made) = true;
    screen().setVisible(menu(), false);
    // Starts from cursor 3, so that the arrow, 1, expected below has to come from showChooser.
    GameTestAccess::cursors(made).show(3);

    GameTestAccess::showChooser(made);
    // showChooser sets this flag and closeChooser must clear it, or the lot's screen would stay
    // hidden.
    EXPECT_TRUE(lotUi->hiddenForFreeCamera);
    EXPECT_EQ(GameTestAccess::cursors(made).current, 1);
    EXPECT_TRUE(screen().visible(menu()));

    GameTestAccess::closeChooser(made);
    EXPECT_FALSE(lotUi->hiddenForFreeCamera);
    EXPECT_FALSE(screen().visible(menu()));
    EXPECT_TRUE(GameTestAccess::worldTakesMouse(made));
}

} // namespace
} // namespace app::gametest
