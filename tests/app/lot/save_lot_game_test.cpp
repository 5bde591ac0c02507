/*
 * Runs the game's lot save against a sample lot in a save folder on disk and checks the returned
 * text, the files, the log and the marks the save clears. A test calls start() first, which builds
 * the game around a held folder lock, and then play() if it needs a lot to save. An empty text
 * means the lot was saved; anything else is the reason it was not. The shown save needs two
 * runShownSave calls: the first leaves the popup standing, the second saves, closes it and hands
 * the text to the callback. Tests of the popup alone skip play() and expect "not on a lot".
 */
#include "../game/game_fixture.h"

#include "app/dialogs/quit_box.h"
#include "app/live_lot/lot_life.h"
#include "app/pictures/family_picture.h"
#include "app/tools/buy_hand.h"
#include "content/build/floors.h"
#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"
#include "save_lot_checks.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"
#include "support/sample_pictures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace app::gametest {
namespace {

using namespace savetest;

// The id and size go into the synthetic script that start() writes. The tests look the window up
// by this id and work out its centred position from this size, so script and expectations cannot
// drift apart.
constexpr std::uint32_t kPopupId = 0x4906A001;
constexpr int kPopupWidth = 300;
constexpr int kPopupHeight = 90;

// A game over a synthetic install, with or without the saving popup's script, whose save folder is the sample's
// with its lock held; `play` makes the sample's live lot the game's shown lot. The settling of the hand is noted.
class GameSaveTest : public GameTest {
protected:
    // Members of this class are destroyed before those of the base, which holds the game. Without
    // the reset the game would outlive the lot, the lock it points to and the list its settleHand
    // callback writes to.
    ~GameSaveTest() override { game.reset(); } // the live lot's assets and scene are the fixture's

    // Order matters here: the interface files and the lock must be in place before makeGame(), and
    // the seam can be replaced only once the game exists. With popupScript false the bare menu
    // entries are written alone, so the game finds no script for the popup.
    Game& start(bool popupScript = true) {
        std::vector<wrn::test::RawEntry> entries = wrn::test::bareMenuEntries();
        if (popupScript)
            entries.push_back(wrn::test::scriptEntry(
                SavingPopup::kScriptGroup, SavingPopup::kScript,
                fmt::format("<LEGACY iid=IGZWinGen id=0x{:08X} area=(0,0,{},{}) winflag_visible=yes>\n", kPopupId,
                            kPopupWidth, kPopupHeight)));
        writeUi(std::move(entries));
        wroteUi = true;
        lock = std::make_unique<wrn::paths::SaveFolderLock>(lot.sample().save());
        EXPECT_TRUE(lock->held) << lock->refusal;
        options.saveFolderLock = lock.get();
        makeGame();
        // Stands in for the real settling of the hand and just notes its two switches, so a test
        // can check both how often a save settled the hand and with which arguments.
        GameTestAccess::seams(*game).settleHand = [this](bool keepHistory, bool cancel) {
            settles.emplace_back(keepHistory, cancel);
        };
        return *game;
    }

    // May be called again on the same game: the live lot is handed over once, while the other
    // fields are set afresh each time. The refusal table relies on this to undo what the previous
    // row spoiled.
    void play() {
        // The fixture's live lot is moved from here, so anything a test wants to read through
        // lot.life must be read before play().
        if (!GameTestAccess::hasLotLife(*game)) GameTestAccess::putLotLife(*game, std::move(lot.life));
        GameTestAccess::lotShown(*game) = true;
        GameTestAccess::lotPackageOf(*game) = lot.sample().lotPackage();
        GameTestAccess::hoodFolder(*game) = lot.sample().neighborhoodFolder();
        GameTestAccess::playedLotNumber(*game) = wrn::test::sample::kLotNumber;
        GameTestAccess::lotUnsaved(*game) = true;
        options.saveFolderLock = lock.get();
    }

    // The orbit with the "Live" camera over a lot whose saved view was read and applied, its height eased since.
    void loadCamera() {
        // The record in the package (x 8, y 6) differs on purpose from the view to restore (x 6.5,
        // y 8.25), so a test can tell a rewritten record from one left alone. The orbit's focus is
        // at height 1.4 against the loaded 1.0, while its other coordinates and its yaw match what
        // was loaded.
        addSavedCamera(lot.sample().lotPackage(), "Live");
        liveOrbitEasedSinceLoading(GameTestAccess::orbit(*game));
        const LoadedCamera loaded = viewLoadedForLiveOrbit();
        GameTestAccess::viewToRestore(*game) = loaded.view;
        GameTestAccess::restoreFocus(*game) = loaded.focus;
        GameTestAccess::restoreYaw(*game) = loaded.yaw;
    }

    // Keyed by relative path, so comparing two results shows added and missing files as well as
    // changed bytes.
    Files saveFolder() const { return filesBelow(lot.sample().save()); }

    // Members are destroyed in reverse order, so the lock declared below goes before the fixture
    // that supplies its folder.
    wrn::test::LiveLotFixture lot;
    std::unique_ptr<wrn::paths::SaveFolderLock> lock;
    std::vector<std::pair<bool, bool>> settles;
};

// Each row spoils one precondition. The expected settle count shows how far the save got: 0 when
// it was refused at the checks for a lot and a lock, 1 when it passed them and then failed to read
// a package.
TEST_F(GameSaveTest, refusalsWriteNothingAndSettleTheHandOnlyPastTheLock) {
    start();
    const fs::path elsewhere = lot.sample().save() / "Neighborhoods" / "N002";
    fs::create_directories(elsewhere);
    struct Row {
        const char* name;
        bool life;
        std::function<void(Game&)> change;
        std::string text;
        std::size_t settles;
    };
    // The row without a live lot goes first: the others put the sample's in.
    const Row rows[] = {
        {"no live lot", false, [](Game&) {}, "no lot is being played", 0},
        {"no lot shown", true, [](Game& g) { GameTestAccess::lotShown(g) = false; }, "no lot is being played", 0},
        {"no package path", true, [](Game& g) { GameTestAccess::lotPackageOf(g).clear(); }, "no lot is being played",
         0},
        {"no lock", true, [this](Game&) { options.saveFolderLock = nullptr; },
         "the save folder is not held by this game", 0},
        {"lot package missing", true,
         [this](Game& g) {
             GameTestAccess::lotPackageOf(g) = lot.sample().neighborhoodFolder() / "Lots" / "N001_Lot7.package";
         },
         "the lot's package could not be read", 1},
        {"neighborhood package missing", true, [&](Game& g) { GameTestAccess::hoodFolder(g) = elsewhere; },
         "the neighborhood's package could not be read", 1},
    };
    // The rows share one game. For example, the "no lock" row leaves the lock pointer null, and
    // play() at the start of the next row puts it back, so that row gets as far as its missing lot
    // package.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.life) {
            play();
        } else {
            // Shown flag and package path are set by hand, so the missing live lot is the one
            // thing left to refuse.
            GameTestAccess::lotShown(*game) = true;
            GameTestAccess::lotPackageOf(*game) = lot.sample().lotPackage();
        }
        row.change(*game);
        // Cleared after the row's change and right before the save, so the count belongs to this
        // row alone.
        settles.clear();
        const Files before = saveFolder();
        // Success is an empty text, so the start value must be something else; otherwise a save
        // that never ran would look like one that succeeded.
        std::string text = "not run";
        logged([&] { text = game->saveLot(); });
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(settles.size(), row.settles);
        // The row without a live lot skips play(), which is what sets the mark, so the check is
        // waived there.
        EXPECT_TRUE(GameTestAccess::lotUnsaved(*game) || !row.life) << "the mark stays";
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both folders on a
        // mismatch.
        EXPECT_TRUE(saveFolder() == before) << "a refused save writes nothing";
    }
}

// The scripted runs' save is the game's: the sample lot saved right after loading loads again and lives.
TEST_F(GameSaveTest, anUntouchedLotSavesWithTheLoadedCameraAndLoadsAgain) {
    start();
    std::size_t objects = 0;
    // Counts what the log line below must report: objects with a positive id that are not marked
    // removed. It has to run before play() moves the live lot away.
    for (const auto& [id, object] : lot.life->simulation->world().objects)
        objects += id > 0 && !object->removed ? 1 : 0;
    play();
    loadCamera();
    ASSERT_TRUE(GameTestAccess::buyHand(*game));
    // play() has already set the game's own unsaved mark. The hand keeps a separate one, and a
    // successful save must clear both.
    GameTestAccess::buyHand(*game)->changed = true;
    const Bytes before = wrn::test::readFile(lot.sample().lotPackage());
    std::string text = "not run";
    const Logged log = logged([&] { text = GameTestAccess::seams(*game).saveLot(); });
    ASSERT_EQ(text, "") << log.err;

    const std::string line =
        "saved the lot: " + std::to_string(objects) + " objects, 0 of them new, 0 left out, 0 build records, " +
        std::to_string(lot.sample().zora().size()) + " Zora descriptions, 0 new character files, 0 looks, 0 faces";
    EXPECT_TRUE(wrn::test::hasLogLine(log.out, "info", line)) << log.out;
    EXPECT_EQ(settles, (std::vector<std::pair<bool, bool>>{{false, false}})) << "both switches off, once";
    EXPECT_FALSE(GameTestAccess::lotUnsaved(*game));
    EXPECT_FALSE(GameTestAccess::buyHand(*game)->changed) << "the hand's mark is cleared too";
    EXPECT_NE(wrn::test::readFile(lot.sample().lotPackage()), before);

    const std::optional<wrn::savedcamera::Slot> slot = savedCameraSlot(lot.sample().lotPackage(), "Live");
    ASSERT_TRUE(slot);
    // Bit patterns are compared, so the loaded view must come back exactly and not recomputed with
    // rounding. The expected 6.5 is neither the 8 first stored in the package nor the focus's 20,
    // and z stays 0.5 although the focus has risen by 0.4: that easing alone does not count as a
    // moved camera.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(slot->x), std::bit_cast<std::uint32_t>(6.5f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(slot->y), std::bit_cast<std::uint32_t>(8.25f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(slot->z), std::bit_cast<std::uint32_t>(0.5f)) << "the loaded z";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(slot->yaw), std::bit_cast<std::uint32_t>(1.0f));

    const wrn::content::Lot loaded = wrn::content::loadLot(lot.sample().lotPackage());
    EXPECT_TRUE(loaded.problems.empty());
    LoadedSimulation again = loadSimulation(lot.sample().install(), lot.sample().lotPackage(), 1234u, {});
    ASSERT_TRUE(again.simulation);
    // Nothing is asserted in the loop; the test fails here if the reloaded lot throws or crashes
    // while it runs.
    for (int tick = 0; tick < 100; ++tick)
        again.simulation->tick();
}

// Entries keep the package's index order, which the picture test relies on when it compares by
// position. The compression directory is skipped so that sizes and positions refer to the
// resources alone.
std::vector<std::pair<wrn::dbpf::ResourceKey, Bytes>> packageEntries(const fs::path& path) {
    wrn::dbpf::Package package(wrn::test::readFile(path));
    std::vector<std::pair<wrn::dbpf::ResourceKey, Bytes>> entries;
    for (const wrn::dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type != wrn::test::kCompressionDirectoryType)
            entries.emplace_back(entry.key, package.read(entry));
    return entries;
}

// The household stands on the sample's stage for the picture, drawn here by a renderer that answers a grey one.
// A build change that moved the ground asks the next save, and only that one, to write the lot's build records.
TEST_F(GameSaveTest, aBuildChangeThatAskedForItHasTheNextSaveWriteTheBuildRecords) {
    start();
    play();
    GameTestAccess::lotRecord(*game) =
        std::make_shared<wrn::content::Lot>(wrn::content::loadLot(lot.sample().lotPackage()));
    // Goes through the seam and returns the info log, since the number of build records written
    // can be read there.
    const auto save = [this] {
        std::string text = "not run";
        const Logged log = logged([&] { text = GameTestAccess::seams(*game).saveLot(); });
        EXPECT_EQ(text, "") << log.err;
        return log.out;
    };
    // The leading space is part of the match: without it, "10 build records," would also be found
    // and pass for zero.
    EXPECT_NE(save().find(" 0 build records,"), std::string::npos) << "nothing asked for them";
    GameTestAccess::buildRecordsChanged(*game) = true;
    const std::string written = save();
    EXPECT_EQ(written.find(" 0 build records,"), std::string::npos) << written;
    EXPECT_FALSE(GameTestAccess::buildRecordsChanged(*game));
    EXPECT_NE(save().find(" 0 build records,"), std::string::npos) << "not again";
}

// While the floor tool hovers, what it would lay under the cursor stands in the build model; the save writes the
// floors without it and leaves the model as it was before the preview.
TEST_F(GameSaveTest, theFloorToolsPreviewUnderTheCursorIsNotSaved) {
    start();
    play();
    GameTestAccess::lotRecord(*game) =
        std::make_shared<wrn::content::Lot>(wrn::content::loadLot(lot.sample().lotPackage()));
    wrn::content::Lot& record = *GameTestAccess::lotRecord(*game);
    constexpr int kX = 3;
    constexpr int kY = 4;
    std::vector<wrn::content::FloorQuarter> preview;
    std::vector<std::string> before;
    for (int quarter = 0; quarter < 4; ++quarter) {
        preview.push_back({0, kX, kY, quarter, "previewed", 0});
        // The old pattern is read before setFloors changes the model; these four values are what
        // both the file and the model must show after the save.
        before.push_back(wrn::content::floorPatternAt(record, 0, kX, kY, quarter));
    }
    auto& tool = GameTestAccess::floorTool(*game);
    // Puts the tool in the state it has while hovering: the preview is laid in the model, and the
    // tool holds both the plan and what setFloors returned for it, from which the old floor can be
    // put back.
    tool.replaced = wrn::content::setFloors(record, preview);
    tool.plan = preview;
    ASSERT_EQ(wrn::content::floorPatternAt(record, 0, kX, kY, 0), "previewed");
    // Without this mark the save would write no build records, and the file would lack the preview
    // whether or not the save had taken it out.
    GameTestAccess::buildRecordsChanged(*game) = true;

    std::string text = "not run";
    const Logged log = logged([&] { text = game->saveLot(); });
    ASSERT_EQ(text, "") << log.err;
    const wrn::content::Lot saved = wrn::content::loadLot(lot.sample().lotPackage());
    for (int quarter = 0; quarter < 4; ++quarter) {
        EXPECT_EQ(wrn::content::floorPatternAt(saved, 0, kX, kY, quarter), before[quarter]) << quarter;
        EXPECT_EQ(wrn::content::floorPatternAt(record, 0, kX, kY, quarter), before[quarter]) << quarter;
    }
    // The pattern table is searched too, because a name could linger there with no quarter using
    // it.
    for (const auto& [id, entry] : saved.floorPatterns)
        EXPECT_NE(entry.name, "previewed") << id;
}

// Two saves are needed: the first grows the package from one entry to two, and the second must
// leave it at two, which shows that the household's entry is replaced and not appended again.
TEST_F(GameSaveTest, theSavePutsTheHouseholdsFamilyPictureBesideTheOtherFamilysAndReplacesItTheNextTime) {
    start();
    play();
    // Four bytes per pixel, each 128. The buffer has to match the side length, because the saved
    // picture is decoded below and its size checked.
    renderer.picture = wrn::scene::Image{kFamilyPictureSide, kFamilyPictureSide,
                                         Bytes(std::size_t{kFamilyPictureSide} * kFamilyPictureSide * 4, 128)};
    const fs::path pictures = wrn::test::sampleFamilyPictures(lot.sample().neighborhoodFolder());
    const auto before = packageEntries(pictures);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before[0].first, familyPictureKey(wrn::test::kOtherFamily));
    for (const char* save : {"first save", "second save"}) {
        SCOPED_TRACE(save);
        // Cleared for each round, so the count of one drawing applies to that save and not to both
        // together.
        renderer.calls.clear();
        std::string text = "not run";
        const Logged log = logged([&] { text = game->saveLot(); });
        ASSERT_EQ(text, "") << log.err;
        EXPECT_EQ(log.err.find("family picture"), std::string::npos) << log.err;
        EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "drawInstancesToImage"), 1);
        const auto after = packageEntries(pictures);
        ASSERT_EQ(after.size(), 2u) << "the household's picture replaces the one the first save wrote";
        EXPECT_EQ(after[0], before[0]) << "the other family's picture is left as it was";
        EXPECT_EQ(after[1].first, familyPictureKey(wrn::test::sample::kFamily));
        const std::optional<wrn::tga::Pixels> picture = wrn::image::decode(after[1].second, 4096);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, kFamilyPictureSide);
        EXPECT_EQ(picture->height, kFamilyPictureSide);
    }
    EXPECT_TRUE(GameTestAccess::lotScene(*game).actors.empty()) << "the picture Zora are taken out again";
}

TEST_F(GameSaveTest, aMovedCameraIsSavedInTheLotsFrameAndWithoutACameraTheOldRecordStays) {
    start();
    play();
    loadCamera();
    // Moved and turned a quarter, so a focus saved without conversion could not match. The focus
    // below lies (-4, 8, 1.5) from this origin before the turn is undone.
    const wrn::scene::Transform placement = wrn::scene::Transform::at(100, 50, 2, std::numbers::pi_v<float> / 2);
    GameTestAccess::lotPlacement(*game) = placement;
    Orbit& orbit = GameTestAccess::orbit(*game);
    orbit.focus = {96, 58, 3.5f}; // panned
    orbit.yaw = 2.5f;             // and turned
    orbit.distance = 25;
    orbit.pitchMix = 0.25f;
    LotView& view = GameTestAccess::lotView(*game);
    // With the lowest storey at -1 and storey 1 shown, the saved number is 1 - (-1) = 2.
    view.lowestStorey = -1;
    view.storey = 1;
    view.setWallMode(2);
    std::string text = "not run";
    const Logged log = logged([&] { text = game->saveLot(); });
    ASSERT_EQ(text, "") << log.err;

    const std::optional<wrn::savedcamera::Slot> slot = savedCameraSlot(lot.sample().lotPackage(), "Live");
    ASSERT_TRUE(slot);
    Orbit::Point local = orbit.focus;
    placement.rigidInverse().apply(local.data(), true);
    EXPECT_EQ(slot->x, local[1]) << "swapped into the game's axes";
    EXPECT_EQ(slot->y, local[0]);
    EXPECT_EQ(slot->z, local[2]);
    // Repeats the conversion in float, because the comparison below is exact and double arithmetic
    // could differ in the last bit. If the placement's turn reads back as 1.5708, the result is
    // 1.5708 - (2.5 - 1.5708), about 0.6416. fmod keeps the sign of its first argument, so a
    // negative result needs a full turn added to land in the range from 0 to 2 pi.
    float yaw = std::fmod(1.5707964f - (2.5f - std::atan2(placement.m[4], placement.m[0])), 6.2831855f);
    if (yaw < 0) yaw += 6.2831855f;
    EXPECT_EQ(slot->yaw, yaw);
    EXPECT_EQ(slot->distance, 25);
    EXPECT_EQ(slot->value, 0.25f);
    // The slot's extra fields are floats that carry the bits of an integer. Converting the value
    // instead would turn the stored 2 into a tiny fraction and then 0.
    EXPECT_EQ(std::bit_cast<std::int32_t>(slot->extra1), 2) << "the shown storey above the lowest";
    EXPECT_EQ(std::bit_cast<std::int32_t>(slot->extra2), view.wallViewIndex());

    // With no camera set there is no view to write. The focus is moved as well, so a record
    // written anyway would show a different x.
    orbit.config.reset();
    orbit.focus = {0, 0, 0};
    text = "not run";
    logged([&] { text = game->saveLot(); });
    ASSERT_EQ(text, "");
    const std::optional<wrn::savedcamera::Slot> kept = savedCameraSlot(lot.sample().lotPackage(), "Live");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->x, slot->x) << "no view handed on";
    EXPECT_EQ(kept->yaw, slot->yaw);
}

TEST_F(GameSaveTest, aShownSaveRunsInTheFrameAfterItsPopupClosesItAndHandsOnItsText) {
    Game& made = start();
    play();
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    // Some other window is made modal first, so the test can tell that closing the popup gives the
    // modal state back to it and does not merely clear it.
    const std::int32_t earlierModal = GameTestAccess::menuWindow(made);
    screen.modal = earlierModal;
    const Bytes before = wrn::test::readFile(lot.sample().lotPackage());
    std::vector<std::string> texts;
    made.saveLotShown([&](const std::string& text) { texts.push_back(text); });

    const std::int32_t popup = GameTestAccess::savingPopup(made).window;
    ASSERT_GE(popup, 0);
    EXPECT_EQ(screen.findTop(kPopupId), popup);
    EXPECT_EQ(GameTestAccess::savingPopupWindow(made), popup) << "it counts as an open dialog";
    EXPECT_EQ(screen.x(popup), (made.uiSize().width - kPopupWidth) / 2);
    EXPECT_EQ(screen.y(popup), (made.uiSize().height - kPopupHeight) / 2);
    EXPECT_EQ(screen.modal, popup);

    logged([&] { GameTestAccess::runShownSave(made); });
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(wrn::test::readFile(lot.sample().lotPackage()), before) << "the popup is drawn first";
    EXPECT_EQ(screen.findTop(kPopupId), popup);

    const Logged log = logged([&] { GameTestAccess::runShownSave(made); });
    EXPECT_EQ(texts, std::vector<std::string>{""}) << log.err;
    EXPECT_NE(wrn::test::readFile(lot.sample().lotPackage()), before);
    EXPECT_EQ(screen.findTop(kPopupId), -1);
    EXPECT_EQ(screen.modal, earlierModal);
    EXPECT_EQ(GameTestAccess::savingPopupWindow(made), -1);

    // A third call has nothing pending and must not call the callback again.
    logged([&] { GameTestAccess::runShownSave(made); });
    EXPECT_EQ(texts.size(), 1u) << "called once";
}

// The second ask takes the place of the first before a frame has run, so the first callback is
// dropped without being called. The popup of the first ask must go too, or it would stay on screen
// with nothing left to close it.
TEST_F(GameSaveTest, twoAsksInOneFrameLeaveOnePopupAndOnlyTheSecondHearsTheText) {
    Game& made = start();
    std::vector<std::string> first;
    std::vector<std::string> second;
    made.saveLotShown([&](const std::string& text) { first.push_back(text); });
    made.saveLotShown([&](const std::string& text) { second.push_back(text); });
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    ASSERT_EQ(screen.findTop(kPopupId), GameTestAccess::savingPopup(made).window);
    GameTestAccess::runShownSave(made);
    GameTestAccess::runShownSave(made);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"not on a lot"});
    EXPECT_EQ(screen.findTop(kPopupId), -1) << "neither popup is left";
}

// A missing script costs the popup but not the save. The wait of one frame stays the same, so
// callers see the same timing either way.
TEST_F(GameSaveTest, withoutThePopupsScriptNothingIsShownAndTheSaveStillRuns) {
    Game& made = start(false);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    const std::int32_t modal = screen.modal;
    std::vector<std::string> texts;
    made.saveLotShown([&](const std::string& text) { texts.push_back(text); });
    EXPECT_FALSE(GameTestAccess::savingPopup(made).isOpen());
    EXPECT_EQ(GameTestAccess::savingPopupWindow(made), -1);
    EXPECT_EQ(screen.modal, modal);
    GameTestAccess::runShownSave(made);
    EXPECT_TRUE(texts.empty());
    GameTestAccess::runShownSave(made);
    EXPECT_EQ(texts, std::vector<std::string>{"not on a lot"});
}

// The callback asks again while the first request is being finished. The request must therefore be
// cleared before the callback runs; clearing it afterwards would wipe out the new one and leave
// its popup standing.
TEST_F(GameSaveTest, aCallbackThatAsksForAnotherSaveGetsIt) {
    Game& made = start();
    std::vector<std::string> texts;
    std::function<void(const std::string&)> again = [&](const std::string& text) { texts.push_back("again: " + text); };
    made.saveLotShown([&](const std::string& text) {
        texts.push_back(text);
        made.saveLotShown(again);
    });
    for (int frame = 0; frame < 2; ++frame)
        GameTestAccess::runShownSave(made);
    EXPECT_EQ(texts, std::vector<std::string>{"not on a lot"});
    // The second request starts its own two frames, so its popup is still open at this point and
    // its text comes only after the next two calls.
    EXPECT_TRUE(GameTestAccess::savingPopup(made).isOpen());
    for (int frame = 0; frame < 2; ++frame)
        GameTestAccess::runShownSave(made);
    EXPECT_EQ(texts, (std::vector<std::string>{"not on a lot", "again: not on a lot"}));
    EXPECT_FALSE(GameTestAccess::savingPopup(made).isOpen());
}

// The lot screen's save action asks for the game's shown save, and not again while its popup stands.
TEST_F(GameSaveTest, theLotsSaveActionOpensTheGamesPopupOnce) {
    Game& made = start();
    std::vector<std::string> texts;
    // Asked through the lot screen's actions and not through the game, yet the game's own popup
    // must open and the text must come back after the same two frames.
    GameTestAccess::lotActions(made).saveLotShown([&](const std::string& text) { texts.push_back(text); });
    EXPECT_TRUE(GameTestAccess::savingPopup(made).isOpen());
    EXPECT_EQ(GameTestAccess::savingPopupWindow(made), GameTestAccess::savingPopup(made).window);
    GameTestAccess::runShownSave(made);
    GameTestAccess::runShownSave(made);
    EXPECT_EQ(texts, std::vector<std::string>{"not on a lot"});
}

// The frame that saves does so right after its events, before anything of it is drawn.
TEST_F(GameSaveTest, theFrameLoopRunsTheShownSaveRightAfterTheEvents) {
    Game& made = start();
    std::vector<std::string> seenAt;
    // The log here is the fixture's list of steps, not a captured output. Its last entry at the
    // moment of the callback tells which step of the frame came just before the save.
    made.saveLotShown([&](const std::string& text) { seenAt.push_back(text + " after " + log.back()); });
    GameTestAccess::frame(made);
    EXPECT_TRUE(seenAt.empty());
    // Emptied so that the showSprites found below must come from the frame that saved, not from
    // the one before.
    log.clear();
    GameTestAccess::frame(made);
    EXPECT_EQ(seenAt, std::vector<std::string>{"not on a lot after events"});
    EXPECT_NE(std::find(log.begin(), log.end(), "showSprites"), log.end()) << "the frame went on";
}

// The quit box's save button: the lot is saved behind the popup, then left for the neighborhood or the game quits.
class QuitBoxSaveTest : public GameSaveTest, public testing::WithParamInterface<bool> {};

// The parameter is true for leaving to the neighborhood and false for quitting. Leaving hides the
// lot and keeps the game running; quitting stops the game with the lot still shown.
TEST_P(QuitBoxSaveTest, savesThenLeavesOrQuits) {
    const bool leaving = GetParam();
    Game& made = start();
    play();
    // The game must count as running beforehand, or the check that quitting stops it would prove
    // nothing.
    GameTestAccess::setRunning(made);
    const std::vector<std::uint8_t> before = wrn::test::readFile(lot.sample().lotPackage());
    GameTestAccess::openQuitBox(made, true, leaving);
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    logged(
        [&] { GameTestAccess::windowClicked(made, screen.find(GameTestAccess::quitBoxWindow(made), QuitBox::kYes)); });
    EXPECT_TRUE(GameTestAccess::lotShown(made)) << "nothing before the save";
    logged([&] { GameTestAccess::runShownSave(made); });
    // Captured apart from the earlier frame, so the save line and the leaving or quitting line
    // must both appear in this one call.
    const Logged saved = logged([&] { GameTestAccess::runShownSave(made); });
    EXPECT_NE(saved.out.find("saved the lot: "), std::string::npos) << saved.out << saved.err;
    EXPECT_EQ(saved.err.find("could not be saved"), std::string::npos) << saved.err;
    EXPECT_NE(wrn::test::readFile(lot.sample().lotPackage()), before);
    EXPECT_EQ(GameTestAccess::lotShown(made), !leaving);
    EXPECT_EQ(GameTestAccess::running(made), leaving);
    EXPECT_EQ(saved.out.find("back to the neighborhood") != std::string::npos, leaving) << saved.out;
    EXPECT_EQ(saved.out.find("quitting (quit box)") != std::string::npos, !leaving) << saved.out;
    // The freeing task holds the live lot, whose assets are the fixture's.
    if (GameTestAccess::lotFreeing(made).valid()) GameTestAccess::lotFreeing(made).wait();
}

INSTANTIATE_TEST_SUITE_P(LeavingOrQuitting, QuitBoxSaveTest, testing::Bool());

} // namespace
} // namespace app::gametest
