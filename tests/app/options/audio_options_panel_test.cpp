/*
 * Drives the audio options page on a laid-out screen and checks together what it shows, what it
 * holds and what reaches userProps.xml. The fixture opens the options box, reads the settings of
 * an install and a save folder, loads the page and shows it; the tests then press, drag and click.
 * A change shows in the panel at once and is reported by takeChanged, while the file is written on
 * the release of a slider or on the click of a mute or speaker button. A second fixture adds a
 * sound system over a generated music package, which fills the station and song lists.
 */
#include "app/options/audio_options_panel.h"

#include "support/captured_warnings.h"
#include "support/options_page_fixture.h"
#include "support/options_scripts.h"
#include "support/sound_install.h"
#include "support/wait_until.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace app {
namespace {

namespace fs = std::filesystem;
namespace optionScripts = wrn::test::options;
using Props = std::map<std::string, std::string>;

std::string uint32Props(const Props& values) { return optionScripts::propsFileText(values, "AnyUint32"); }

// Slider numbers index tracks and thumbs alike: 0 is the voices, 1 the effects, 2 the music, and
// kQuality the sound quality with its shorter track.
class AudioOptionsPanelTest : public wrn::test::OptionsPageFixture<AudioOptionsPanel> {
protected:
    // Settings are read before load, so the controls can be placed from them. Calling this twice
    // must work, as the missing-script test does.
    void loadPage() {
        panel->readSettings(install.install(), install.save());
        panel->load();
    }
    void openAndShow() {
        openPage();
        loadPage();
        panel->show(true);
    }

    // Looks in the save folder's file and not in the panel, so a test can tell a held change from
    // a written one. A missing key gives an empty string.
    std::string saved(const std::string& key) const {
        const auto& values = wrn::content::readUserProps(install.save()).values;
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }

    int track(int slider) const { return panel->tracks[static_cast<std::size_t>(slider)]; }
    int trackX(int slider) const { return screen->origin(track(slider)).x; }
    int trackY(int slider) const { return screen->origin(track(slider)).y; }
    // Top edge of the thumb's first piece in a picture with rows 12 pixels high: 12 at rest, 24
    // hovered, 36 pressed. Row 0 is the track's own.
    int thumbRow(int slider) const { return at(panel->thumbs[static_cast<std::size_t>(slider)][0]).imagePart[1]; }
    // Press, move and release on the slider at x offsets in its track.
    void drag(int slider, int from, int to) {
        const int y = trackY(slider) + 5;
        EXPECT_TRUE(panel->mouseDown(trackX(slider) + from, y));
        panel->mouseMove(trackX(slider) + to, y);
        panel->mouseUp(trackX(slider) + to, y);
    }
};

TEST_F(AudioOptionsPanelTest, readSettingsTakesTheSaveFoldersOptionsAndTheNewestGlobalProps) {
    openPage();
    wrn::test::writeFile(install.addRes("The Zora 2") / "Config" / "globalProps.xml",
                         uint32Props({{"AudioPerformance", "0"}}));
    wrn::test::writeFile(config() / "userProps.xml", uint32Props({{"MusicVolume", "30"}}));
    panel->readSettings(install.install(), install.save());
    EXPECT_EQ(panel->settings.saveFolder, install.save());
    EXPECT_FLOAT_EQ(panel->levels()[2], 0.3f);
    EXPECT_EQ(panel->performance(), 0.0f); // "AudioPerformance" 0 + 1 is quality 1
    // The file's 0 has to win over the fallback 7: a stored zero isn't a missing value.
    EXPECT_EQ(panel->number("AudioPerformance", 7), 0);
    EXPECT_EQ(panel->number("Missing", 7), 7);
    EXPECT_TRUE(panel->flag("Missing", true));

    panel->load();
    AudioOptionsPanel other(*screen, *menu);
    // Loaded before it takes the settings, so its thumbs already stand somewhere and takeSettings
    // itself has to move them.
    other.load();
    other.takeSettings(*panel);
    EXPECT_EQ(other.settings.values, panel->settings.values);
    EXPECT_EQ(other.settings.saveFolder, install.save());
    EXPECT_EQ(screen->x(other.thumbs[2][0]), panel->thumbX(2)) << "the values shown again";
    // The thumb can travel 210 - 18 = 192 pixels, and 0.3 * 192 = 57.6 is rounded to 58.
    EXPECT_EQ(screen->x(other.thumbs[2][0]), 58) << "0.3 of 192";
}

TEST_F(AudioOptionsPanelTest, aMissingScriptWarnsOnceAndTheMouseAndClicksPassBy) {
    openPage({});
    // Two loads in one capture show that the warning comes once for the panel, not once for each
    // load.
    const std::string warnings = wrn::test::warned([&] {
        loadPage();
        loadPage();
    });
    EXPECT_EQ(wrn::test::occurrences(warnings,
                                     "audio options: the panel's script is missing, so Audio Options opens nothing"),
              1u);
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kAudioButton)));
    EXPECT_FALSE(panel->mouseDown(150, 250));
    panel->show(true);
    EXPECT_EQ(menu->openPage, -1);
}

TEST_F(AudioOptionsPanelTest, theSlidersPiecesStandAtTheirPlacesWithTheirPictureParts) {
    openAndShow();
    // A thumb is a share of its track but not narrower than its two 9-pixel caps: 210 / 21 = 10 is
    // raised to 18, while 90 / 3 = 30 stands.
    EXPECT_EQ(panel->thumbWidths[0], 18) << "210 / 21 is 10, at least 18";
    EXPECT_EQ(panel->thumbWidths[AudioOptionsPanel::kQuality], 30) << "90 / 3";
    EXPECT_FALSE(screen->visible(screen->find(panel->page, 0x0299)));
    EXPECT_FALSE(screen->visible(screen->find(panel->page, 0x0201)));

    struct Piece {
        int x;
        int width;
        wrn::ui::Edges part;
    };
    // No volume is saved in this test, so the slider stands at full level and the thumb at 210 -
    // 18 = 192.
    const int thumbX = optionScripts::kTrackWidth - 18; // full level
    // Three track pieces come first, then the thumb's three; both use the same picture columns and
    // differ by row. The thumb's middle has width 0 because its caps fill all 18 pixels, the right
    // one starting at 192 + 18 - 9 = 201.
    const Piece expected[6] = {{0, 9, {0, 0, 9, 12}},
                               {9, optionScripts::kTrackWidth - 18, {9, 0, 27, 12}},
                               {optionScripts::kTrackWidth - 9, 9, {27, 0, 36, 12}},
                               {thumbX, 9, {0, 12, 9, 24}},
                               {thumbX + 9, 0, {9, 12, 27, 24}},
                               {thumbX + 18 - 9, 9, {27, 12, 36, 24}}};
    const std::vector<int>& pieces = screen->children(track(0));
    ASSERT_EQ(pieces.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(screen->x(pieces[k]), expected[k].x);
        EXPECT_EQ(screen->y(pieces[k]), 0);
        EXPECT_EQ(screen->width(pieces[k]), expected[k].width);
        EXPECT_EQ(screen->height(pieces[k]), 12);
        EXPECT_EQ(at(pieces[k]).imagePart, expected[k].part);
        EXPECT_TRUE(at(pieces[k]).ignoreMouse);
        EXPECT_NE(at(pieces[k]).image, -1);
    }

    const int y = trackY(0) + 5;
    // 192 + 4 lies on the thumb, so the press grabs it where it stands and only the picture row
    // changes.
    panel->mouseMove(trackX(0) + thumbX + 4, y);
    EXPECT_EQ(thumbRow(0), 24) << "hovered";
    EXPECT_TRUE(panel->mouseDown(trackX(0) + thumbX + 4, y));
    EXPECT_EQ(thumbRow(0), 36) << "pressed";
    panel->mouseUp(trackX(0) + thumbX + 4, y);
    EXPECT_EQ(thumbRow(0), 24) << "released on the thumb";
    panel->mouseMove(trackX(0), y - 40);
    EXPECT_EQ(thumbRow(0), 12);
}

TEST_F(AudioOptionsPanelTest, aPressAwayFromTheThumbCentresItOnThePointerAndTheReleaseSavesTheLevel) {
    openAndShow();
    const int y = trackY(0) + 5;
    EXPECT_TRUE(panel->mouseDown(trackX(0) + 92, y));
    // The thumb's left edge goes to 92 - 9 = 83, and 83 / 192 = 0.432 becomes 0.43, a whole
    // percent. Placed again from 0.43 it stands at 82.56, so the check of its centre below allows
    // one pixel of rounding.
    EXPECT_FLOAT_EQ(panel->levels()[0], 0.43f);
    EXPECT_TRUE(panel->takeChanged());
    const int thumbLeft = screen->x(panel->thumbs[0][0]);
    EXPECT_LE(std::abs(thumbLeft + 9 - 92), 1) << "the thumb's centre under the pointer";
    EXPECT_EQ(saved("VOXVolume"), "") << "nothing saved before the release";
    panel->mouseUp(trackX(0) + 92, y);
    EXPECT_EQ(saved("VOXVolume"), "43");
    EXPECT_EQ(optionScripts::elementOf(userText(), "VOXVolume"), "AnyUint32");

    // At full level this thumb covers 192 to 210, so 200 grabs it. The pull to -500 leaves the
    // track, and the level is held at 0.
    EXPECT_TRUE(panel->mouseDown(trackX(1) + 200, trackY(1) + 2));
    panel->mouseMove(trackX(1) - 500, trackY(1) + 2);
    panel->mouseUp(trackX(1) - 500, trackY(1) + 2);
    EXPECT_EQ(saved("FXVolume"), "0") << "dragged past the left end";
    // Offset 15 is below the 12-pixel-high track, so the press isn't taken.
    EXPECT_FALSE(panel->mouseDown(trackX(1) + 100, trackY(1) + 15)) << "between two tracks";
}

// The levels 0, 0.5 and 1 are saved as 1, 2 and 3, that is 1 + 2 * level. The rows share one page,
// so each starts where the one before left the thumb.
TEST_F(AudioOptionsPanelTest, theQualitySliderSnapsToItsThreeStepsAndWritesOneToThree) {
    openAndShow();
    struct Row {
        int to;
        float level;
        const char* saved;
    };
    // The quality track is 90 wide with a 30 wide thumb: 60 pixels of room; pressed away from the thumb, the
    // pointer is the thumb's centre.
    const Row rows[] = {{15, 0.0f, "1"}, {40, 0.5f, "2"}, {45, 0.5f, "2"},
                        {70, 1.0f, "3"}, {89, 1.0f, "3"}, {20, 0.0f, "1"}};
    const int quality = AudioOptionsPanel::kQuality;
    // The thumb's left edge is the pointer less 15, held within 0 to 60, and goes to the nearest
    // step. For 40 it is 25, and 25 / 60 = 0.42 becomes 0.5; for 89 it is 74, held at 60, which
    // gives 1; for 20 it is 5, and 0.08 becomes 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        const int y = trackY(quality) + 5;
        // The 30-pixel thumb stands at 0, 30 or 60. From 0 it ends well before 85; from 30 or 60
        // it starts past 5. A press on the thumb would keep the grabbed point instead of centring
        // it, and the expected steps would shift.
        const int press = screen->x(panel->thumbs[quality][0]) < 45 ? 85 : 5; // away from the thumb
        EXPECT_TRUE(panel->mouseDown(trackX(quality) + press, y));
        panel->mouseMove(trackX(quality) + row.to, y);
        EXPECT_EQ(panel->performance(), row.level);
        panel->mouseUp(trackX(quality) + row.to, y);
        EXPECT_EQ(saved("optionSoundQuality"), row.saved);
    }
}

TEST_F(AudioOptionsPanelTest, muteAndSpeakerClicksSaveAtOnceInTheirForms) {
    openAndShow();
    EXPECT_TRUE(panel->clicked(panel->mutes[0]));
    EXPECT_TRUE(panel->muted()[0]);
    EXPECT_TRUE(screen->checked(panel->mutes[0]));
    EXPECT_TRUE(panel->takeChanged());
    // The key says enabled while the box says muted, so the saved value is the opposite of the
    // check.
    EXPECT_EQ(saved("SoundMasterGroupVoxEnabled"), "false");
    EXPECT_EQ(optionScripts::elementOf(userText(), "SoundMasterGroupVoxEnabled"), "AnyBoolean");
    EXPECT_TRUE(panel->clicked(panel->mutes[0]));
    EXPECT_EQ(saved("SoundMasterGroupVoxEnabled"), "true");

    const char* texts[] = {"stereo", "4.0", "5.1"};
    // Each click picks a mode other than the one before; the inner loop then checks that one
    // button is checked and the other two are clear.
    for (const int mode : {2, 1, 0}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(panel->clicked(panel->speakers[static_cast<std::size_t>(mode)]));
        EXPECT_TRUE(panel->takeChanged());
        EXPECT_EQ(saved("SoundOutputMode"), texts[mode]);
        EXPECT_EQ(optionScripts::elementOf(userText(), "SoundOutputMode"), "AnyString");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(screen->checked(panel->speakers[static_cast<std::size_t>(k)]), k == mode);
    }
    EXPECT_EQ(screen->tip(panel->speakers[0]), "");
    for (const std::size_t k : {1u, 2u})
        EXPECT_EQ(screen->tip(panel->speakers[k]), "Wrenhold plays in stereo for now. The choice is saved.");
}

// A failed write doesn't undo the choice: the panel keeps it and still reports a change. Mutes,
// speakers, levels and quality each have a warning of their own.
TEST_F(AudioOptionsPanelTest, aSettingThatCannotBeSavedIsKeptAndWarnsOncePerSetting) {
    openAndShow();
    // A plain file in the place of the config folder, so userProps.xml can't be created under it.
    wrn::test::writeFile(config(), "not a folder");
    const std::string warnings = wrn::test::warned([&] {
        panel->clicked(panel->mutes[1]);
        panel->clicked(panel->mutes[1]);
        panel->clicked(panel->speakers[1]);
        drag(0, 20, 20);
        drag(AudioOptionsPanel::kQuality, 5, 5);
    });
    EXPECT_EQ(wrn::test::occurrences(warnings, "audio options: a mute could not be saved to userProps.xml"), 1u);
    EXPECT_EQ(wrn::test::occurrences(warnings, "audio options: the speaker choice could not be saved"), 1u);
    EXPECT_EQ(wrn::test::occurrences(warnings, "audio options: a level could not be saved"), 1u);
    EXPECT_EQ(wrn::test::occurrences(warnings, "audio options: the sound quality could not be saved"), 1u);
    EXPECT_EQ(panel->settings.values.speakerMode, 1);
    EXPECT_TRUE(panel->takeChanged());
}

TEST_F(AudioOptionsPanelTest, theMenusAudioButtonOpensAndClosesThePageAndClosedItTakesNothing) {
    openPage();
    loadPage();
    const int audioButton = screen->find(box, OptionsMenu::kAudioButton);
    EXPECT_FALSE(panel->clicked(panel->mutes[0])) << "closed";
    EXPECT_FALSE(panel->mouseDown(trackX(0) + 5, trackY(0) + 5));
    EXPECT_TRUE(panel->clicked(audioButton));
    EXPECT_EQ(menu->openPage, panel->page);
    EXPECT_TRUE(panel->clicked(screen->find(panel->page, 0x0CC3BA9B))) << "swallowed inside the page";
    EXPECT_FALSE(panel->clicked(screen->find(box, OptionsMenu::kGameButton)));
    EXPECT_TRUE(panel->clicked(audioButton));
    EXPECT_EQ(menu->openPage, -1);
    // Removed while open: the menu has to let go of the page, and the panel's window numbers
    // return to -1.
    panel->show(true);
    panel->remove();
    EXPECT_EQ(menu->openPage, -1);
    EXPECT_EQ(panel->page, -1);
    EXPECT_EQ(panel->tracks[0], -1);
}

// setAudio isn't called here. A category tab still names its one station, since that name needs no
// sound system, but there are no songs to list.
TEST_F(AudioOptionsPanelTest, withoutAnAudioSystemBothListsStayEmpty) {
    openAndShow();
    EXPECT_TRUE(panel->stationButtons.empty());
    EXPECT_TRUE(panel->songsList.rowWindows.empty());
    EXPECT_TRUE(panel->clicked(panel->tabs[3]));
    EXPECT_EQ(panel->stationNames, (std::vector<std::string>{"nhood"}));
    EXPECT_TRUE(panel->songsList.rowWindows.empty());
}

// 25 radio stations "st01" … "st25", the odd ones titled in capitals; "st15" has four songs, two of equal titles
// but for case and one without a title; the "buy" category's station has one song.
class AudioOptionsStationsTest : public AudioOptionsPanelTest {
protected:
    static constexpr int kStations = 25;
    static constexpr std::uint32_t kUntitled = 0x0000abcd;

    static std::string station(int n) { return fmt::format("st{:02d}", n); }

    // Writes the music to disk, waits until the system has read it, and then opens the page over
    // it. A fatal failure in here keeps the test body from running.
    void SetUp() override {
        AudioOptionsPanelTest::SetUp();
        wrn::test::RawPackageBuilder package = wrn::test::soundPackage();
        std::vector<std::pair<std::string, std::string>> categories;
        std::vector<std::string> titles{"beta", "Echo", "ECHO"};
        for (int n = 1; n <= kStations; ++n) {
            categories.emplace_back(station(n), station(n));
            if (n % 2 == 1) titles.push_back(fmt::format("ST{:02d}", n));
        }
        package.add(wrn::test::musicCategoriesEntry(categories));
        for (const char* title : {"beta", "Echo", "ECHO"})
            package.add(wrn::test::songEntry("st15", title, wrn::test::xaSample(1, 1000)));
        // The group that makes the sample a song of st15. crc24 gives at most 0xFFFFFF, so the sum
        // keeps 0xFF in its top byte.
        const std::uint32_t group = 0xFF000000 + wrn::hash::crc24("st15");
        package.add(wrn::test::soundEntry(wrn::test::kSoundSampleType, kUntitled, wrn::test::xaSample(1, 1000), group));
        package.add(wrn::test::songEntry("buy", "beta", wrn::test::xaSample(1, 1000)));
        wrn::test::writeSoundPackage(install, "The Zora 2", "Music.package", package);
        wrn::test::writeMusicTitles(install, "The Zora 2", wrn::test::musicTitlesPackage(titles));

        system = std::make_unique<wrn::audio::System>([] { return 0.0; }, [](double) {});
        system->setMusicFolder(music);
        system->addInstall(install.install());
        // The system gets ready through its updates, so update has to run inside the wait.
        ASSERT_TRUE(wrn::test::waitUntil([&] {
            system->update();
            return system->ready();
        }));
        openPage();
        panel->setAudio(system.get());
        loadPage();
        panel->show(true);
    }

    std::vector<std::string> captions() const {
        std::vector<std::string> texts;
        for (const int button : panel->stationButtons)
            texts.push_back(screen->text(button));
        return texts;
    }
    // Station numbers count from 1, one more than the button's index. The 25 buttons exist
    // together, and scrolling changes which of them are visible.
    std::vector<int> shown() const {
        std::vector<int> stations;
        for (std::size_t i = 0; i < panel->stationButtons.size(); ++i)
            if (screen->visible(panel->stationButtons[i])) stations.push_back(static_cast<int>(i) + 1);
        return stations;
    }
    std::vector<std::string> songRows() const {
        std::vector<std::string> rows;
        for (const OptionsList::RowControls& row : panel->songsList.rowControls)
            rows.push_back(screen->text(row.text));
        return rows;
    }

    // The order of these members matters: music is built from musicScratch, and destruction runs
    // in reverse, so the system goes before the folder it writes to.
    wrn::test::TempFolder musicScratch;
    fs::path music = musicScratch / "Music";
    std::unique_ptr<wrn::audio::System> system;
};

TEST_F(AudioOptionsStationsTest, theRadioTabShowsTenStationsWithThePickedOneLastWhenOpenedAgain) {
    ASSERT_EQ(panel->stationButtons.size(), 25u);
    const std::vector<std::string> texts = captions();
    EXPECT_EQ(texts[0], "ST01") << "the station's title";
    EXPECT_EQ(texts[1], "St02") << "no title: the name, its first letter in upper case";
    EXPECT_EQ(screen->id(panel->stationButtons[3]), 0x00B00003u);
    EXPECT_EQ(screen->parent(panel->stationButtons[0]), panel->stationHolder);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Index 14 is st15. Opened again, the list puts it last of ten: the first index shown is 14 -
    // 9 = 5, which is station 6.
    panel->pickStation(14);
    panel->show(false);
    panel->show(true);
    EXPECT_EQ(panel->pickedStation, 14) << "still listed, still picked";
    EXPECT_EQ(shown(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    for (int i = 5; i < 15; ++i) {
        SCOPED_TRACE(i);
        const int button = panel->stationButtons[static_cast<std::size_t>(i)];
        EXPECT_EQ(screen->y(button), 11 + 20 * (i - 5));
        EXPECT_EQ(screen->checked(button), i == 14);
    }

    // Ten clicks move the first index from 5 to 15, the furthest with 25 stations in ten rows. The
    // other twenty are still taken but scroll no further.
    for (int k = 0; k < 30; ++k)
        EXPECT_TRUE(panel->clicked(screen->find(panel->page, AudioOptionsPanel::kStationsDown)));
    EXPECT_EQ(shown().back(), 25) << "the down button stops at the last station";
    EXPECT_EQ(shown().front(), 16);
    EXPECT_TRUE(panel->clicked(screen->find(panel->page, AudioOptionsPanel::kStationsUp)));
    EXPECT_EQ(shown().front(), 15);
}

TEST_F(AudioOptionsStationsTest, songsAreSortedByTitleIgnoringCaseAndACheckSwitchesTheSongInTheStationsFile) {
    EXPECT_TRUE(panel->clicked(panel->stationButtons[14]));
    const std::vector<std::string> rows = songRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "0x0000abcd") << "an empty title sorts first and shows its id";
    EXPECT_EQ(rows[1], "beta");
    // The system's order of the two is read, not assumed; the sort has to keep it for titles equal
    // but for case.
    std::vector<std::string> echoes;
    for (const wrn::audio::MusicSong& song : system->musicSongs("st15"))
        if (song.title == "Echo" || song.title == "ECHO") echoes.push_back(song.title);
    EXPECT_EQ((std::vector<std::string>{rows[2], rows[3]}), echoes) << "equal titles keep the system's order";
    EXPECT_EQ(panel->songsList.checks, (std::vector<bool>{true, true, true, true}));

    const fs::path settings = music / "st15" / "settings";
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_TRUE(panel->clicked(panel->songsList.rowControls[1].check));
    EXPECT_TRUE(fs::exists(settings)) << "the station's settings file is written";
    // Starts as true, so a list without beta fails the check too.
    bool betaOn = true;
    for (const wrn::audio::MusicSong& song : system->musicSongs("st15"))
        if (song.title == "beta") betaOn = song.on;
    EXPECT_FALSE(betaOn);
    EXPECT_FALSE(panel->songs[1].on);
}

TEST_F(AudioOptionsStationsTest, aCategoryTabShowsItsOneStationAndTheRadioTabThenPicksTheFirst) {
    // A pick far from 0, so the 0 found after coming back can't be the old pick kept.
    panel->pickStation(14);
    EXPECT_TRUE(panel->clicked(panel->tabs[1]));
    EXPECT_TRUE(screen->checked(panel->tabs[1]));
    EXPECT_FALSE(screen->checked(panel->tabs[0]));
    EXPECT_EQ(panel->stationNames, (std::vector<std::string>{"buy"}));
    EXPECT_TRUE(panel->stationButtons.empty()) << "buttons only on the radio tab";
    EXPECT_EQ(songRows(), (std::vector<std::string>{"beta"}));
    // One control with two places: 170 across on the category tab and 277 on the radio tab.
    const int moved = screen->find(panel->page, AudioOptionsPanel::kMovedByTab);
    EXPECT_EQ(screen->x(moved), 170);
    EXPECT_EQ(screen->y(moved), 96);
    EXPECT_FALSE(screen->visible(screen->find(panel->page, 0x0200)));
    EXPECT_TRUE(screen->visible(screen->find(panel->page, 0x0100)));

    EXPECT_TRUE(panel->clicked(panel->tabs[0]));
    EXPECT_EQ(panel->pickedStation, 0);
    EXPECT_EQ(screen->x(moved), 277);
    EXPECT_TRUE(screen->visible(screen->find(panel->page, 0x0200)));
    EXPECT_FALSE(screen->visible(screen->find(panel->page, 0x0100)));
    EXPECT_TRUE(screen->checked(panel->stationButtons[0]));
}

} // namespace
} // namespace app
