// The built program on the sample writer's install, played on its lot as a player plays it: entering, saving,
// live mode, the lot UI's buttons, their sounds and the buy catalog.
#include "game_program.h"

#include "app/crash/catcher.h"

#include "app/camera/lot_view.h"
#include "app/camera/orbit.h"
#include "app/catalog/buy_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/lot/lot_task.h"
#include "app/lot_ui/lot_ui.h"
#include "app/panels/live_panel.h"
#include "app/pictures/family_picture.h"

#include "content/lot/lot_reader.h"
#include "content/settings/cameras.h"
#include "content/settings/user_props.h"
#include "content/ui/ui_data.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/built_paths.h"
#include "support/live_panel_scripts.h"
#include "support/lot_ui_scripts.h"
#include "support/options_scripts.h"
#include "support/program_output.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"
#include "support/sample_pictures.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/x_display.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

TEST_F(MenuGameProgram, entersTheScriptedLotShowsItAndWritesItsPicture) {
    const fs::path path = temp / "lot.png";
    const wrn::test::ProgramOutput output =
        wrn::test::runCaptured(wrn::test::gameProgram(),
                               {install().string(), "--menu", "--user", save().string(), "--play", "0", "--lot", "1",
                                "--no-audio", "--shot", path.string()},
                               temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "step", "entering lot 1")) << output.out;
    EXPECT_TRUE(hasLineWith(output.out, "info: lot 1 shown after ", " s")) << output.out;
    EXPECT_TRUE(hasLineWith(output.out, "step: the lot's simulation is ready after ", " s")) << output.out;
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    EXPECT_EQ(output.err.find("won't come to life"), std::string::npos) << output.err;
    EXPECT_TRUE(fs::exists(path));
}

// The played lot's first frame as the built program draws it, 1280 x 800, and where a point of its neighborhood
// lands in it.
class PlayedLotPicture : public MenuGameProgram {
protected:
    std::optional<wrn::tga::Pixels> picture(const fs::path& path, wrn::test::ProgramOutput* shown = nullptr) {
        const wrn::test::ProgramOutput output =
            wrn::test::runCaptured(wrn::test::gameProgram(),
                                   {install().string(), "--menu", "--user", save().string(), "--play", "0", "--lot",
                                    "1", "--seed", "1", "--no-audio", "--shot", path.string()},
                                   temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        if (shown) *shown = output;
        return readPicture(path);
    }

    // The lot camera as the lot task leaves it: at the view the sample lot was saved with, moved to the lot's place
    // in its neighborhood.
    std::array<float, 2> pixelOf(const std::array<float, 3>& point) const {
        const std::optional<wrn::camera::Config> live = wrn::content::findCamera(install(), "Live");
        const fs::path lotPackage = temp / "sample" / "Save" / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
        const std::optional<wrn::savedcamera::ViewState> saved = live ? readSavedView(lotPackage, *live) : std::nullopt;
        EXPECT_TRUE(saved) << "the sample lot's saved view";
        if (!saved) return {};
        Orbit orbit;
        LotView view;
        applyLiveCamera(*live, orbit);
        applySavedView(*saved, *live, orbit, view);
        for (std::size_t axis = 0; axis < 2; ++axis)
            orbit.focus[axis] += 10.0f * static_cast<float>(wrn::test::sample::kLotCell[axis]);
        return screenPoint(orbit.camera(), 1280, 800, point);
    }
};

std::array<std::uint8_t, 3> colourAt(const wrn::tga::Pixels& picture, const std::array<float, 2>& at) {
    const std::uint8_t* rgb =
        &picture.rgba[(static_cast<std::size_t>(at[1]) * picture.width + static_cast<std::size_t>(at[0])) * 4];
    return {rgb[0], rgb[1], rgb[2]};
}

// The lot stands in the ground of its neighborhood: none of the picture's four corners, which look past the lot
// on every side, holds a pixel of the black the lot view clears to.
TEST_F(PlayedLotPicture, drawsTheGroundOfTheNeighborhoodAroundThePlayedLot) {
    const std::optional<wrn::tga::Pixels> shown = picture(temp / "ground.png");
    ASSERT_TRUE(shown);
    constexpr std::uint32_t kCorner = 32;
    for (const std::uint32_t top : {0u, shown->height - kCorner})
        for (const std::uint32_t left : {0u, shown->width - kCorner}) {
            std::size_t clear = 0;
            for (std::uint32_t y = top; y < top + kCorner; ++y)
                for (std::uint32_t x = left; x < left + kCorner; ++x)
                    if (colourAt(*shown, {float(x), float(y)}) == std::array<std::uint8_t, 3>{0, 0, 0}) ++clear;
            EXPECT_EQ(clear, 0u) << "the corner square at (" << left << ", " << top << ")";
        }
}

// Whether a pixel shows the colour under some light: the colour scaled by one brightness, each channel within 16.
bool litAs(const std::array<std::uint8_t, 3>& pixel, const std::array<std::uint8_t, 3>& colour) {
    const float brightness = float(pixel[0] + pixel[1] + pixel[2]) / float(colour[0] + colour[1] + colour[2]);
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(float(pixel[c]) - brightness * float(colour[c])) > 16) return false;
    return brightness > 0.2f;
}

std::size_t pixelsLitAs(const wrn::tga::Pixels& picture, const std::array<std::uint8_t, 3>& colour) {
    std::size_t found = 0;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x)
            found += litAs(colourAt(picture, {float(x), float(y)}), colour);
    return found;
}

// The lot for sale stands beside the played lot, within the ground shown around it. With the options left alone
// it shows as its imposter; with real houses chosen (the extra large view distance and "lotRealHouses") it is
// built as its house, whose floor shows at its middle, and its imposter is nowhere.
TEST_F(PlayedLotPicture, drawsTheLotBesideAsItsHouseWhenRealHousesAreChosen) {
    using wrn::test::kForSaleImposterColour;
    using wrn::test::kGroundColour;
    const float x = 10.0f * static_cast<float>(wrn::test::sample::kForSaleCell[0]) + 5;
    const float y = 10.0f * static_cast<float>(wrn::test::sample::kForSaleCell[1]) + 5;
    const std::array<float, 2> imposterMiddle = pixelOf({x, y, wrn::test::kImposterHeight});
    const std::array<float, 2> floorMiddle = pixelOf({x, y, 0});
    for (const std::array<float, 2>& at : {imposterMiddle, floorMiddle})
        ASSERT_TRUE(at[0] > 0 && at[0] < 1280 && at[1] > 0 && at[1] < 800) << at[0] << " " << at[1];

    const std::optional<wrn::tga::Pixels> imposters = picture(temp / "imposters.png");
    ASSERT_TRUE(imposters);
    EXPECT_TRUE(litAs(colourAt(*imposters, imposterMiddle), kForSaleImposterColour));
    EXPECT_FALSE(litAs(colourAt(*imposters, floorMiddle), kGroundColour));

    ASSERT_TRUE(wrn::content::saveUserProps(save(), {{"optionLotSkirtSizeIncrease", {"3", false}}}));
    ASSERT_TRUE(wrn::content::saveZelProps(save(), {{"lotRealHouses", {"true", true}}}));
    wrn::test::ProgramOutput output;
    const std::optional<wrn::tga::Pixels> house = picture(temp / "house.png", &output);
    ASSERT_TRUE(house);
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", "lot view: 1 neighbors to build as real houses"))
        << output.out;
    EXPECT_TRUE(hasLineWith(output.out, "info: lot view: lot 2 shows as a real house (", ")")) << output.out;
    const std::array<std::uint8_t, 3> middle = colourAt(*house, floorMiddle);
    EXPECT_TRUE(litAs(middle, kGroundColour)) << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]);
    EXPECT_GT(pixelsLitAs(*imposters, kForSaleImposterColour), 1000u);
    EXPECT_EQ(pixelsLitAs(*house, kForSaleImposterColour), 0u);
}

// Where a lot package puts each Zora: its saved tile place (first, second) and storey, by object id.
using ZoraPlaces = std::map<std::int16_t, std::array<float, 3>>;

ZoraPlaces savedZoraPlaces(const fs::path& lotPackage) {
    ZoraPlaces places;
    const wrn::content::Lot lot = wrn::content::loadLot(lotPackage);
    for (const wrn::content::LotObject& object : lot.objects) {
        if (!object.type || object.type->kind != wrn::objt::kPersonKind) continue;
        const wrn::xobj::SavedObject& saved = object.saved;
        places[saved.data[wrn::sim::object_data::kOwnId]] = {saved.floats[4], saved.floats[5],
                                                             static_cast<float>(saved.valueA)};
    }
    return places;
}

// Where the lot's simulation, loaded as a run loads it, starts each of those Zora.
ZoraPlaces loadedZoraPlaces(const fs::path& install, const fs::path& lotPackage, const ZoraPlaces& zora) {
    wrn::sim::LotSimulation simulation(install, lotPackage, nullptr, 1u, std::nullopt);
    ZoraPlaces places;
    for (const auto& [id, place] : zora)
        if (const wrn::sim::SimObject* object = simulation.world().find(id))
            places[id] = {static_cast<float>(object->x / 65536.0), static_cast<float>(object->y / 65536.0),
                          static_cast<float>(object->level)};
    return places;
}

// A scripted run that lives on the lot for a few frames and saves it; a second run on the same save folder shows the
// saved lot and brings it to life, with the household where the first run left it.
TEST_F(MenuGameProgram, savesThePlayedLotSoThatTheNextRunLoadsIt) {
    const fs::path userFolder = temp / "sample" / "Save";
    const fs::path lotPackage = userFolder / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    const std::string before = fileText(lotPackage);
    ASSERT_FALSE(before.empty());
    const ZoraPlaces loadedFirst = savedZoraPlaces(lotPackage);
    ASSERT_EQ(loadedFirst.size(), 3u);
    const auto play = [&](std::vector<std::string> extra, const char* picture) {
        std::vector<std::string> arguments{
            install().string(), "--menu", "--user", userFolder.string(), "--play", "0", "--lot", "1", "--no-audio"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--shot", (temp / picture).string()});
        return wrn::test::runCaptured(wrn::test::gameProgram(), arguments, temp.path(), {"XDG_DATA_HOME"},
                                      {"HOME=" + (temp / "home").string()});
    };

    const wrn::test::ProgramOutput saved = play({"--unpaused", "--run", "3", "--save-lot"}, "s.png");
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_TRUE(hasLineWith(saved.out, "info: saved the lot: ", " faces")) << saved.out;
    EXPECT_EQ((saved.out + saved.err).find("the lot could not be saved"), std::string::npos) << saved.err;
    EXPECT_NE(fileText(lotPackage), before) << "the lot's package is written again";
    // The run shows its simulation only through what it saves: the household's places there are the run's own, not
    // the ones it loaded, and a simulation loaded from the saved lot, as the next run loads it, starts them there.
    const ZoraPlaces savedPlaces = savedZoraPlaces(lotPackage);
    ASSERT_EQ(savedPlaces.size(), loadedFirst.size());
    EXPECT_NE(savedPlaces, loadedFirst) << "the household walked during the run";
    EXPECT_EQ(loadedZoraPlaces(install(), lotPackage, savedPlaces), savedPlaces);

    const wrn::test::ProgramOutput loaded = play({}, "t.png");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_TRUE(hasLineWith(loaded.out, "info: lot 1 shown after ", " s")) << loaded.out;
    EXPECT_TRUE(hasLineWith(loaded.out, "step: the lot's simulation is ready after ", " s")) << loaded.out;
    EXPECT_EQ(loaded.err.find("couldn't load the"), std::string::npos) << loaded.err;
    EXPECT_TRUE(fs::exists(temp / "t.png"));
}

// The family pictures a save's neighborhood package holds, by key, read as a player's next run reads them.
std::map<std::uint64_t, std::vector<std::uint8_t>> familyPictures(const fs::path& package) {
    std::map<std::uint64_t, std::vector<std::uint8_t>> pictures;
    wrn::dbpf::Package read(package);
    for (const wrn::dbpf::IndexEntry& entry : read.entries)
        if (entry.key.type != wrn::dbpf::kCompressionDirectoryType)
            pictures[std::uint64_t{entry.key.type} << 32 | entry.key.instance] = read.read(entry);
    return pictures;
}

// Saving the played lot puts the household's family picture into the neighborhood's family-pictures package beside
// the other family's, lit on its stage; a second save replaces it rather than adding another.
TEST_F(MenuGameProgram, savingTheLotPutsTheHouseholdsFamilyPictureBesideTheOtherFamilysAndASecondSaveReplacesIt) {
    const fs::path userFolder = temp / "sample" / "Save";
    const fs::path package = wrn::test::sampleFamilyPictures(userFolder / "Neighborhoods" / "N001");
    const auto before = familyPictures(package);
    ASSERT_EQ(before.size(), 1u);
    const std::uint64_t other = std::uint64_t{kFamilyPictureType} << 32 | wrn::test::kOtherFamily;
    const std::uint64_t household = std::uint64_t{kFamilyPictureType} << 32 | wrn::test::sample::kFamily;
    ASSERT_TRUE(before.contains(other));
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        const wrn::test::ProgramOutput saved = wrn::test::runCaptured(
            wrn::test::gameProgram(),
            {install().string(), "--menu", "--user", userFolder.string(), "--play", "0", "--lot", "1", "--seed", "1",
             "--no-audio", "--save-lot", "--shot", (temp / (std::string(run) + ".png")).string()},
            temp.path(), {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        EXPECT_TRUE(hasLineWith(saved.out, "info: saved the lot: ", " faces")) << saved.out;
        EXPECT_EQ(saved.err.find("family picture"), std::string::npos) << saved.err;
        const auto after = familyPictures(package);
        ASSERT_EQ(after.size(), 2u) << "one picture of the household, whatever the number of saves";
        EXPECT_EQ(after.at(other), before.at(other)) << "the other family's picture is left as it was";
        ASSERT_TRUE(after.contains(household));
        const std::optional<wrn::tga::Pixels> picture = wrn::image::decode(after.at(household), 4096);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, kFamilyPictureSide);
        EXPECT_EQ(picture->height, kFamilyPictureSide);
        // The household stands lit on the stage: where the picture is opaque its colour isn't black.
        std::size_t opaque = 0;
        std::size_t lit = 0;
        for (std::size_t at = 0; at + 3 < picture->rgba.size(); at += 4) {
            if (picture->rgba[at + 3] < 200) continue;
            ++opaque;
            lit += picture->rgba[at] + picture->rgba[at + 1] + picture->rgba[at + 2] > 60 ? 1 : 0;
        }
        EXPECT_GT(opaque, 1000u) << "the household is in the picture";
        EXPECT_GT(lit * 2, opaque) << lit << " of " << opaque << " opaque pixels lit";
        const fs::path kept = temp / "family_picture.png";
        wrn::test::writeFile(kept, wrn::test::stbPng(*picture));
        keepForAPerson(kept, "saved_family_picture.png");
    }
}

// Where the line with that text stands in the output; npos when none has it.
std::size_t lineAt(const std::string& out, const std::string& text) {
    const std::size_t at = out.find(text);
    return at == std::string::npos ? at : out.rfind('\n', at);
}

// How many of the skewer's member rings a picture shows: runs of a mood colour down the middle of the column, over
// the control panel (the sample's moods aren't known, so any of the mood colours). A ring around a drawn portrait
// shows as its band above the portrait and its band below: a run that starts far below an upper band is that
// ring's lower band.
int skewerRings(const wrn::tga::Pixels& picture) {
    namespace lot_ui = wrn::test::lot_ui;
    const std::uint32_t x = lot_ui::kSkewerAnchorX + lot_ui::kThumbSide / 2;
    const std::uint32_t panelTop = picture.height - static_cast<std::uint32_t>(lot_ui::kControl.height);
    int rings = 0;
    bool inRing = false;
    bool upperBand = false; // the last run may be a ring's band above its portrait
    std::uint32_t lastMood = 0;
    for (std::uint32_t y = panelTop - 6 * lot_ui::kThumbSide; y < panelTop; ++y) {
        bool mood = false;
        for (const lot_ui::PanelColour& colour : lot_ui::kMoodRowColours) {
            const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
            mood = mood || distance(picture, x, y, rgb) <= 8; // the buy panel is 20 from the reddest
        }
        if (mood && !inRing) {
            const bool lowerBand = upperBand && y - lastMood > static_cast<std::uint32_t>(lot_ui::kThumbSide / 4);
            rings += lowerBand ? 0 : 1;
            upperBand = !lowerBand;
        }
        if (mood) lastMood = y;
        inRing = mood;
    }
    return rings;
}

// How many portraits the skewer's column shows: runs of rows across the column holding the sample face's pale
// colour, which neither the column, its mood rings nor the tracked marker have.
int skewerPortraits(const wrn::tga::Pixels& picture) {
    namespace lot_ui = wrn::test::lot_ui;
    const std::uint32_t panelTop = picture.height - static_cast<std::uint32_t>(lot_ui::kControl.height);
    int portraits = 0;
    bool inPortrait = false;
    for (std::uint32_t y = panelTop - 6 * lot_ui::kThumbSide; y < panelTop; ++y) {
        int face = 0;
        for (std::uint32_t x = lot_ui::kSkewerAnchorX; x < lot_ui::kSkewerAnchorX + lot_ui::kThumbSide; ++x) {
            const std::uint8_t* p = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
            face += p[0] > 180 && p[1] > 150 && p[2] > 100 ? 1 : 0;
        }
        const bool row = face >= 3;
        portraits += row && !inPortrait ? 1 : 0;
        inPortrait = row;
    }
    return portraits;
}

// A picture run on the lot: the lot is shown and comes to life, and the household's portraits are drawn before the
// picture. No Zora of the sample's household is selected, so the lot opens paused in buy mode even with
// "--unpaused"; the live button takes it back to live mode, where it runs, and three seconds later the household
// has moved on.
TEST_F(MenuGameProgram, thePlayedLotOpensPausedInBuyModeAndRunsOnceLiveModeIsClicked) {
    const fs::path still = temp / "still.png";
    const wrn::test::ProgramOutput paused = playFirst(still, {"--lot", "1"});
    EXPECT_TRUE(hasLineWith(paused.out, "info: lot 1 shown after ", " s")) << paused.out;
    EXPECT_TRUE(hasLineWith(paused.out, "step: the lot's simulation is ready after ", " s")) << paused.out;
    EXPECT_TRUE(wrn::test::hasLogLine(paused.out, "step", "paused")) << paused.out;
    const std::size_t drawn = lineAt(paused.out, "step: household portraits drawn");
    ASSERT_NE(drawn, std::string::npos) << paused.out;
    EXPECT_LT(drawn, lineAt(paused.out, "info: wrote " + still.string())) << paused.out;

    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::string liveX = std::to_string(8 + 16), liveY = std::to_string(panelTop + 8 + 16);
    const fs::path moved = temp / "moved.png";
    const wrn::test::ProgramOutput running =
        playFirst(moved, {"--lot", "1", "--unpaused", "--ui-click", liveX, liveY, "--run", "3"});
    const std::size_t pausedAt = lineAt(running.out, "step: paused");
    ASSERT_NE(pausedAt, std::string::npos) << "buy mode pauses: " << running.out;
    const std::size_t unpausedAt = lineAt(running.out, "step: unpaused");
    ASSERT_NE(unpausedAt, std::string::npos) << running.out;
    EXPECT_LT(pausedAt, unpausedAt) << running.out;
    for (const wrn::test::ProgramOutput* output : {&paused, &running})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;
    const std::optional<wrn::tga::Pixels> before = readPicture(still);
    const std::optional<wrn::tga::Pixels> after = readPicture(moved);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->rgba, after->rgba);
    // The household's column stands on the control panel in live mode only, one ring a member.
    EXPECT_EQ(skewerRings(*before), 0) << "buy mode hides the column";
    EXPECT_EQ(skewerRings(*after), 3) << "the sample's household of three";
    // Each ring holds the member's portrait, drawn from the lot's Zora.
    EXPECT_EQ(skewerPortraits(*before), 0);
    EXPECT_EQ(skewerPortraits(*after), 3);
    keepForAPerson(moved, "skewer_portraits.png");
}

// The walls-down button through the lot UI, as a player clicks it: the control panel's wall-mode button opens the
// wall menu, whose first button takes the walls down. The picture comes a second later, once a lot frame has cut
// the walls again (the clicks' own frame is drawn before).
TEST_F(MenuGameProgram, theWallsDownButtonTakesThePlayedLotsWallsDown) {
    namespace lot_ui = wrn::test::lot_ui;
    const int panelTop = 800 - lot_ui::kControl.height;
    const std::string wallModeX = std::to_string(340 + 16), wallModeY = std::to_string(panelTop + 8 + 16);
    const std::string downX = std::to_string(330 + 4 + 16), downY = std::to_string(panelTop + 44 + 8 + 16);
    const wrn::test::ProgramOutput plain = playFirst(temp / "up.png", {"--lot", "1", "--run", "1"});
    const wrn::test::ProgramOutput down =
        playFirst(temp / "down.png",
                  {"--lot", "1", "--ui-click", wallModeX, wallModeY, "--ui-click", downX, downY, "--run", "1"});
    EXPECT_TRUE(wrn::test::hasLogLine(down.out, "step", "view: walls down")) << down.out;
    EXPECT_FALSE(wrn::test::hasLogLine(plain.out, "step", "view: walls down")) << plain.out;
    for (const wrn::test::ProgramOutput* output : {&plain, &down})
        EXPECT_EQ(output->err.find("couldn't load the"), std::string::npos) << output->err;

    const std::optional<wrn::tga::Pixels> up = readPicture(temp / "up.png");
    const std::optional<wrn::tga::Pixels> cut = readPicture(temp / "down.png");
    ASSERT_TRUE(up && cut);
    // The camera eases in real time, so the two views may differ a little: compare how much wall each shows. The
    // lot opens with its walls cut away, the far ones standing.
    const int upWalls = lotPixels(*up, wallShade);
    const int downWalls = lotPixels(*cut, wallShade);
    EXPECT_GT(upWalls, 20000) << "the far walls stand in the plain picture";
    EXPECT_LT(downWalls * 4, upWalls) << upWalls << " wall pixels standing, " << downWalls << " down";
}

// The sound a new player hears: clicking Live, then the live panel's pause button under SDL's disk driver, plays
// the button's click sound from the sample's sound package into the driver's file; "--mute" writes only silence.
TEST_F(MenuGameProgram, thePauseButtonsClickSoundIsHeardUnlessMuted) {
    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::string liveX = std::to_string(8 + 16), liveY = std::to_string(panelTop + 8 + 16);
    // The live panel stands on the control panel's top left corner.
    const int pauseTop = panelTop - wrn::test::lot_ui::kLive.height + wrn::test::lot_ui::kPauseButtonY;
    const std::string pauseX = std::to_string(wrn::test::lot_ui::kPauseButtonX + 16);
    const std::string pauseY = std::to_string(pauseTop + 16);
    const auto heard = [&](bool mute) {
        const fs::path file = temp / (mute ? "muted.raw" : "heard.raw");
        std::vector<std::string> arguments{install().string(),
                                           "--menu",
                                           "--user",
                                           save().string(),
                                           "--play",
                                           "0",
                                           "--lot",
                                           "1",
                                           "--seed",
                                           "1",
                                           "--unpaused",
                                           "--run",
                                           "2",
                                           "--ui-click-at",
                                           "0.5",
                                           liveX,
                                           liveY,
                                           "--ui-click-at",
                                           "1",
                                           pauseX,
                                           pauseY,
                                           "--shot",
                                           (temp / "paused.png").string()};
        if (mute) arguments.emplace_back("--mute");
        const wrn::test::ProgramOutput output = wrn::test::runCaptured(
            wrn::test::gameProgram(), arguments, temp.path(), {"XDG_DATA_HOME"},
            {"HOME=" + (temp / "home").string(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string()});
        EXPECT_EQ(output.exitCode, 0) << output.err;
        const std::size_t unpausedAt = lineAt(output.out, "step: unpaused");
        EXPECT_NE(unpausedAt, std::string::npos) << "the Live click: " << output.out;
        EXPECT_NE(output.out.find("step: paused", unpausedAt), std::string::npos) << "the pause click: " << output.out;
        const std::vector<std::uint8_t> bytes = wrn::test::readFile(file);
        EXPECT_GT(bytes.size(), 0u) << "the driver wrote nothing";
        return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte != 0; });
    };
    EXPECT_TRUE(heard(false)) << "only silence was written";
    EXPECT_FALSE(heard(true)) << "a muted run made a sound";
}
// Whether a catalog cell shows the picture of that colour along its diagonal, inside the cell's frame.
template <typename Colour>
void expectCellShows(const wrn::tga::Pixels& picture, wrn::ui::Point cell, const Colour& colour,
                     const std::string& what) {
    const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
    for (const int d : {14, 22, 30})
        EXPECT_LE(
            distance(picture, static_cast<std::uint32_t>(cell.x + d), static_cast<std::uint32_t>(cell.y + d), rgb), 2)
            << what << " at " << d;
}

// Whether the grid starts at the sub-panel's right edge in the picture: the panel's own colour from that edge up to
// the first cell, along the cell's middle row.
void expectGridFromTheSubPanelsEdge(const wrn::tga::Pixels& picture, wrn::ui::Screen& screen, int subPanel, int grid,
                                    int firstCell, const wrn::test::lot_ui::PanelColour& panel) {
    const int edge = screen.origin(subPanel).x + screen.width(subPanel);
    EXPECT_EQ(screen.origin(grid).x, edge);
    const wrn::ui::Point first = screen.origin(firstCell);
    const std::uint8_t colour[3] = {panel[0], panel[1], panel[2]};
    for (int x = edge; x < first.x; x += 3)
        EXPECT_LE(distance(picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(first.y + 22), colour), 2)
            << "the panel at " << x;
}

// Buy mode as a new player opens it: the buy button, then the first category. The grid lists the sample's seats,
// the planter before the dearer bed, each cell showing its object's own picture from the game's files.
TEST_F(MenuGameProgram, theBuyCatalogsFirstCategoryShowsItsObjectsPicturesCheapestFirst) {
    using namespace wrn::test::sample;
    // Where the buttons and cells stand: the same lot screens over the install's UI at the window's size.
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    // A pixel where a click reaches the button: the sample's buy panel lays its tool holder over the first
    // category's lower half.
    auto clickable = [&](int button) { return clickablePoint(screen, button); };
    const auto buy = clickable(screen.find(ui.controlPanel, LotUi::kBuyButton));
    ASSERT_TRUE(buy);
    ui.setMode(LotUi::buy);
    std::vector<BuyPanel::Entry> seats;
    for (const std::uint32_t guid : {kPlanterGuid, kBedGuid})
        seats.push_back({guid, 0x1});
    ui.buyModePanel.setCatalog(seats);
    const int category = screen.find(ui.buyModePanel.categoryFrame, 0xA100);
    const auto first = clickable(category);
    ASSERT_TRUE(first);
    ASSERT_EQ(ui.clicked(category), LotUi::Action::none);
    const CatalogGrid& grid = ui.buyModePanel.grid;
    ASSERT_EQ(grid.items.size(), 2u);

    const fs::path shot = temp / "buy.png";
    const wrn::test::ProgramOutput output = playFirst(
        shot, {"--lot", "1", "--ui-click", buy->first, buy->second, "--ui-click", first->first, first->second});
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    const std::uint32_t cheapestFirst[] = {kPlanterGuid, kBedGuid};
    for (std::size_t i = 0; i < 2; ++i) {
        const CatalogFacts& facts = *std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                                  [&](const CatalogFacts& f) { return f.guid == cheapestFirst[i]; });
        expectCellShows(*picture, screen.origin(grid.cells[0][i]), facts.colour,
                        std::string(facts.name) + " in cell " + std::to_string(i));
    }
    expectGridFromTheSubPanelsEdge(*picture, screen, ui.buyModePanel.subPanels[0], grid.window, grid.cells[0][0],
                                   wrn::test::lot_ui::kBuy.colour);
    keepForAPerson(shot, "buy.png");
}

// Buy mode's lighting category as a new player opens it: the buy button, then the category. The game's files hold
// no picture of the sample lamp, so the renderer draws one from the lamp's model, and the cell shows it: cyan, the
// lamp's own colour lit, not the panel's.
TEST_F(MenuGameProgram, theLampsCatalogPictureIsDrawnFromItsModelWhenTheGamesFilesLackIt) {
    using namespace wrn::test::sample;
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    const auto buy = clickablePoint(screen, screen.find(ui.controlPanel, LotUi::kBuyButton));
    ASSERT_TRUE(buy);
    ui.setMode(LotUi::buy);
    ui.buyModePanel.setCatalog({{kLampGuid, 0x80}});
    const int category = screen.find(ui.buyModePanel.categoryFrame, 0xA800);
    const auto lamps = clickablePoint(screen, category);
    ASSERT_TRUE(lamps);
    ASSERT_EQ(ui.clicked(category), LotUi::Action::none);
    const CatalogGrid& grid = ui.buyModePanel.grid;
    ASSERT_EQ(grid.items, (std::vector<std::uint32_t>{kLampGuid}));

    const fs::path shot = temp / "lamp_catalog.png";
    const wrn::test::ProgramOutput output = playFirst(shot, {"--lot", "1", "--ui-click", buy->first, buy->second,
                                                             "--ui-click", lamps->first, lamps->second, "--run", "2"});
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    EXPECT_EQ((output.out + output.err).find("catalog pictures isn't"), std::string::npos) << output.out;
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    const wrn::ui::Point cell = screen.origin(grid.cells[0][0]);
    const auto x = static_cast<std::size_t>(cell.x + 22);
    const auto y = static_cast<std::size_t>(cell.y + 22);
    const std::uint8_t* middle = &picture->rgba[(y * picture->width + x) * 4];
    EXPECT_GT(int{middle[1]}, int{middle[0]} + 60) << "green over red: " << int{middle[0]} << " " << int{middle[1]};
    EXPECT_GT(int{middle[2]}, int{middle[0]} + 60) << "blue over red: " << int{middle[0]} << " " << int{middle[2]};
    keepForAPerson(shot, "lamp_catalog.png");
}

// Build mode as a new player opens it: Build, then the walls category. The grid's first cell shows the sample wall
// tool's picture, the thumbnail its build script names.
TEST_F(MenuGameProgram, theBuildCatalogsWallsCategoryShowsTheSampleWallToolsPicture) {
    using namespace wrn::test::sample;
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    const auto build = clickablePoint(screen, screen.find(ui.controlPanel, LotUi::kBuildButton));
    ASSERT_TRUE(build);
    ui.setMode(LotUi::build);
    ui.buildModePanel.setTools({1});
    const int walls = screen.find(ui.buildModePanel.categoryFrame, 0xA100);
    const auto first = clickablePoint(screen, walls);
    ASSERT_TRUE(first);
    ASSERT_EQ(ui.clicked(walls), LotUi::Action::none);
    const CatalogGrid& grid = ui.buildModePanel.grid;
    ASSERT_EQ(grid.items.size(), 1u);

    const fs::path shot = temp / "build.png";
    const wrn::test::ProgramOutput output = playFirst(
        shot, {"--lot", "1", "--ui-click", build->first, build->second, "--ui-click", first->first, first->second});
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    expectCellShows(*picture, screen.origin(grid.cells[0][0]), kWallToolColour, "the wall tool's picture");
    expectGridFromTheSubPanelsEdge(*picture, screen, ui.buildModePanel.subPanels[0], grid.window, grid.cells[0][0],
                                   wrn::test::lot_ui::kBuild.colour);
    keepForAPerson(shot, "build.png");
}

// Build mode's fireplaces as a new player finds them: Build, the category of panel 9, then its fireplace button.
// The grid lists the sample's fireplace, its cell showing the type's own picture, as no build-mode thumbnail is
// cached for it.
TEST_F(MenuGameProgram, theBuildCatalogsFireplaceButtonShowsTheSampleFireplace) {
    using namespace wrn::test::sample;
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    const auto build = clickablePoint(screen, screen.find(ui.controlPanel, LotUi::kBuildButton));
    ASSERT_TRUE(build);
    ui.setMode(LotUi::build);
    ui.buildModePanel.setFireplaces({kFireplaceGuid});
    const int category = screen.find(ui.buildModePanel.categoryFrame, 0xAA00);
    const auto panel = clickablePoint(screen, category);
    ASSERT_TRUE(panel);
    ASSERT_EQ(ui.clicked(category), LotUi::Action::none);
    ASSERT_EQ(ui.buildModePanel.panel, 9);
    const int button = screen.find(ui.buildModePanel.area, 0xBA30);
    const auto fireplaces = clickablePoint(screen, button);
    ASSERT_TRUE(fireplaces);
    ASSERT_EQ(ui.clicked(button), LotUi::Action::none);
    const CatalogGrid& grid = ui.buildModePanel.grid;
    ASSERT_EQ(grid.items, std::vector<std::uint32_t>{kFireplaceGuid});

    const fs::path shot = temp / "fireplaces.png";
    const wrn::test::ProgramOutput output =
        playFirst(shot, {"--lot", "1", "--ui-click", build->first, build->second, "--ui-click", panel->first,
                         panel->second, "--ui-click", fireplaces->first, fireplaces->second});
    EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    expectCellShows(*picture, screen.origin(grid.cells[0][0]), kFireplaceFacts.colour, "the fireplace's picture");
    keepForAPerson(shot, "fireplaces.png");
}

// The sample's lamps that a lot package holds, each with its saved place (first, second) and storey.
// A lamp bought as a new player buys one: Buy, the lamps' category, the sample lamp's cell, then the pointer over an
// empty floor tile of the east room, a press and a release there, and the lot saved. The saved lot holds one lamp
// more, standing in the middle of its tile on the ground storey, the household paid the lamp's price, and the
// picture shows the lamp where the pointer put it down.
TEST_F(MenuGameProgram, aLampBoughtFromTheCatalogAndPutDownIsSavedOnItsTileAndPaidFor) {
    using namespace wrn::test::sample;
    const fs::path shipped = temp / "sample" / "Save" / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    const std::vector<std::array<float, 3>> before = savedLamps(shipped);
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = buyALampClicks(install());
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const fs::path shot = temp / "bought.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const fs::path saved = save() / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
    std::vector<std::array<float, 3>> after = savedLamps(saved);
    ASSERT_EQ(after.size(), before.size() + 1) << output.out;
    for (const std::array<float, 3>& lamp : before)
        after.erase(std::remove(after.begin(), after.end(), lamp), after.end());
    ASSERT_EQ(after.size(), 1u) << "the lot's own lamps stay where they stood";
    const std::array<float, 3> bought = after.front();
    EXPECT_EQ(bought[0] - std::floor(bought[0]), 0.5f) << bought[0];
    EXPECT_EQ(bought[1] - std::floor(bought[1]), 0.5f) << bought[1];
    EXPECT_EQ(bought[2], 1.0f);
    EXPECT_GT(bought[0], static_cast<float>(kHouseSide / 2)) << "in the east room";
    const CatalogFacts& lamp = *std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                             [](const CatalogFacts& f) { return f.guid == kLampGuid; });
    EXPECT_EQ(wrn::sim::funds(wrn::content::loadLot(saved).simulatorGlobals), kHouseholdFunds - lamp.price);

    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    const wrn::test::SampleLook& look = *wrn::test::sampleLook(kLampGuid);
    const std::uint8_t colour[3] = {look.colour[0], look.colour[1], look.colour[2]};
    // Lit by the day and by its own light: its foot stands under the pointer, its pole and shade above it.
    int nearest = std::numeric_limits<int>::max();
    for (int y = kEastRoomFloor[1] - 60; y <= kEastRoomFloor[1]; ++y)
        for (int x = kEastRoomFloor[0] - 20; x <= kEastRoomFloor[0] + 20; ++x)
            nearest = std::min(
                nearest, distance(*picture, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour));
    EXPECT_LE(nearest, 40) << "the lamp at the pointer";
    keepForAPerson(shot, "bought.png");
}

// The live panel as a new player opens its relationships tab: Live (the lot opens in buy mode), then the tab's button
// on the maximised panel. The relationships page stands in the page holder with its every-relationship filter checked;
// a second click on the button closes it.
TEST_F(MenuGameProgram, theRelationshipsTabOpensItsPageOnTheLivePanelAndASecondClickClosesIt) {
    // Where the button and the page stand: the same lot screens over the install's UI at the window's size.
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    ui.setMode(LotUi::live);
    const int button = screen.find(screen.find(ui.livePanel, live_ids::kMaximizedTabBar), live_ids::kTabButtons[1]);
    const wrn::ui::Point at = screen.origin(button);
    const int x = at.x + screen.width(button) / 2;
    const int y = at.y + screen.height(button) / 2;
    ASSERT_EQ(screen.buttonAt(x, y), button);
    ASSERT_EQ(ui.clicked(button), LotUi::Action::none);
    const wrn::ui::Point page = screen.origin(ui.liveZora.relationshipsPage);
    const wrn::ui::Point inPage{page.x + screen.width(ui.liveZora.relationshipsPage) / 2,
                                page.y + screen.height(ui.liveZora.relationshipsPage) / 2};
    const std::array<int, 5>& filters = ui.liveZora.relationshipsPanel.views[0].filters;
    ASSERT_GE(filters[0], 0);
    ASSERT_GE(filters[4], 0);

    const int panelTop = 800 - wrn::test::lot_ui::kControl.height;
    const std::vector<std::string> live{"--ui-click", std::to_string(8 + 16), std::to_string(panelTop + 8 + 16)};
    const std::vector<std::string> tab{"--ui-click", std::to_string(x), std::to_string(y)};
    std::vector<std::string> once{"--lot", "1"};
    for (const std::vector<std::string>* part : {&live, &tab})
        once.insert(once.end(), part->begin(), part->end());
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), tab.begin(), tab.end());
    const fs::path opened = temp / "tab.png";
    const fs::path closed = temp / "tab_closed.png";
    for (const auto& [path, arguments] : {std::pair{opened, once}, std::pair{closed, twice}}) {
        const wrn::test::ProgramOutput output = playFirst(path, arguments);
        EXPECT_EQ(output.err.find("couldn't load the"), std::string::npos) << output.err;
    }
    const std::optional<wrn::tga::Pixels> open = readPicture(opened);
    const std::optional<wrn::tga::Pixels> shut = readPicture(closed);
    ASSERT_TRUE(open && shut);
    const wrn::test::panels::Colour colour = wrn::test::panels::pageScript(live_ids::kRelationshipsScript).colour;
    const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
    const auto px = static_cast<std::uint32_t>(inPage.x);
    const auto py = static_cast<std::uint32_t>(inPage.y);
    EXPECT_LE(distance(*open, px, py, rgb), 2) << "the page in its holder";
    EXPECT_GT(distance(*shut, px, py, rgb), 30) << "the page closed again";
    // Filter 5, every relationship, is the page's first filter: its button checked, the others not.
    const auto frameAt = [&](int filter, int frame) {
        const wrn::ui::Point corner = screen.origin(filters[static_cast<std::size_t>(filter - 1)]);
        const wrn::test::panels::Colour& look = wrn::test::panels::kTabFrameColours[static_cast<std::size_t>(frame)];
        const std::uint8_t wanted[3] = {look[0], look[1], look[2]};
        return distance(*open, static_cast<std::uint32_t>(corner.x + 10), static_cast<std::uint32_t>(corner.y + 10),
                        wanted) <= 2;
    };
    EXPECT_TRUE(frameAt(5, 2)) << "filter 5's button in its checked look";
    EXPECT_TRUE(frameAt(1, 1)) << "filter 1's button unchecked";
    keepForAPerson(opened, "tab.png");
}

// A game option as a new player changes it on the sample lot: the options button, the box's Game Options button,
// then the first button (value 0) of "rotateCameraZora1Mode". The choice is in the save folder's option file, as a
// boolean, when the run ends.
TEST_F(MenuGameProgram, aClickedGameOptionIsSavedIntoTheSaveFoldersOptionFile) {
    // Where the buttons stand: the same lot screens over the install's UI at the window's size.
    LotScreens lot(install());
    wrn::ui::Screen& screen = lot.screen;
    LotUi& ui = lot.ui;
    const auto options = clickablePoint(screen, screen.find(ui.controlPanel, LotUi::kOptionsButton));
    ASSERT_TRUE(options);
    ui.setMode(LotUi::options);
    const int gameButton = screen.find(ui.optionsPanel, OptionsMenu::kGameButton);
    const auto game = clickablePoint(screen, gameButton);
    ASSERT_TRUE(game);
    ASSERT_EQ(ui.clicked(gameButton), LotUi::Action::none);
    ASSERT_EQ(ui.optionsMenu.openPage, ui.gameOptions.page);
    const auto first = clickablePoint(screen, screen.find(screen.find(ui.gameOptions.page, 160), 1));
    ASSERT_TRUE(first);

    const wrn::test::ProgramOutput output =
        playFirst(temp / "options.png", {"--lot", "1", "--ui-click", options->first, options->second, "--ui-click",
                                         game->first, game->second, "--ui-click", first->first, first->second});
    EXPECT_EQ(wrn::content::readUserProps(save()).values["rotateCameraZora1Mode"], "false") << output.out;
    for (const std::string* stream : {&output.out, &output.err})
        EXPECT_EQ(stream->find("the panel's script is missing"), std::string::npos) << *stream;
    const std::vector<std::uint8_t> bytes = wrn::test::readFile(save() / "Config" / "userProps.xml");
    EXPECT_EQ(wrn::test::options::elementOf({bytes.begin(), bytes.end()}, "rotateCameraZora1Mode"), "AnyBoolean");
}

// How many pixels of the rows from `top` to the control panel are within a few steps of the panel's colour.
int panelPixels(const wrn::tga::Pixels& picture, std::uint32_t top, const wrn::test::lot_ui::PanelColour& colour) {
    const std::uint8_t rgb[3] = {colour[0], colour[1], colour[2]};
    const std::uint32_t panelTop = picture.height - static_cast<std::uint32_t>(wrn::test::lot_ui::kControl.height);
    int count = 0;
    for (std::uint32_t y = top; y < panelTop; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x)
            count += distance(picture, x, y, rgb) <= 12 ? 1 : 0;
    return count;
}

// The lot screens as a player first meets them: live mode's panel over the control panel along the bottom edge,
// then the buy panel in its place once the buy button is clicked.
TEST_F(MenuGameProgram, theLotScreensShowLiveModesPanelAndTheBuyPanelOnceItsButtonIsClicked) {
    namespace lot_ui = wrn::test::lot_ui;
    const int panelTop = 800 - lot_ui::kControl.height;
    const std::string buttonY = std::to_string(panelTop + lot_ui::kBuyButtonY);
    const std::string liveX = std::to_string(8 + 16), buyX = std::to_string(lot_ui::kBuyButtonX);
    playFirst(temp / "live.png", {"--lot", "1", "--ui-click", liveX, buttonY});
    playFirst(temp / "buy.png", {"--lot", "1", "--ui-click", liveX, buttonY, "--ui-click", buyX, buttonY});
    const std::optional<wrn::tga::Pixels> live = readPicture(temp / "live.png");
    const std::optional<wrn::tga::Pixels> buy = readPicture(temp / "buy.png");
    ASSERT_TRUE(live && buy);

    const std::uint8_t control[3] = {lot_ui::kControl.colour[0], lot_ui::kControl.colour[1],
                                     lot_ui::kControl.colour[2]};
    for (const wrn::tga::Pixels* picture : {&*live, &*buy})
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(lot_ui::kControl.width); x += 16)
            EXPECT_LE(distance(*picture, x, picture->height - 1, control), 12) << x;

    const std::uint32_t above = static_cast<std::uint32_t>(panelTop - lot_ui::kBuy.height);
    const int livePanel = lot_ui::kLive.width * 100; // most of the live panel's back
    const int buyPanel = lot_ui::kLive.width * lot_ui::kBuy.height;
    EXPECT_GT(panelPixels(*live, above, lot_ui::kLive.colour), livePanel);
    EXPECT_EQ(panelPixels(*live, above, lot_ui::kBuy.colour), 0);
    EXPECT_GT(panelPixels(*buy, above, lot_ui::kBuy.colour), buyPanel);
    EXPECT_EQ(panelPixels(*buy, above, lot_ui::kLive.colour), 0);
}

} // namespace
} // namespace app
