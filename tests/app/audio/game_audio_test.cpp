/*
 * Checks which calls the game makes on its sound port, and that it stays quiet when there is none.
 * The recording port writes calls down as text, so a test compares strings in the order the calls
 * came. Starting a game makes calls of its own, so a test of a single action clears the record
 * after the game is made, while a test of the start reads those calls. Options and saved files are
 * put in place before makeGame, because the start reads them.
 */
#include "app/game/game.h"
#include "app/lot_ui/lot_ui.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/audio_options_panel.h"

#include "app/game/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace app {
namespace {

// The game with its sound through a recording port, or without sound.
class GameSoundTest : public gametest::GameTest {
protected:
    // recordSound has to come before makeGame for the game to be built on the port; without it the
    // game has no sound.
    Game& soundGame() {
        recordSound();
        Game& made = makeGame();
        soundRecord.calls.clear();
        return made;
    }
    // Both page helpers return references into the running game, so a test can change a setting
    // through them, but only after a game is made.
    AudioValues& lotPage() { return GameTestAccess::lotUi(*game)->audioOptions.settings.values; }
    AudioValues& hoodPage() { return GameTestAccess::hoodUi(*game).audioOptions.settings.values; }
    // A round of the index wait leaves one such line in the log, so the count is the number of
    // rounds waited.
    long delays() const { return std::count(log.begin(), log.end(), "delay 20"); }
};

TEST_F(GameSoundTest, noAudioMakesNoSoundAndPlaysNothing) {
    Game& made = makeGame();
    GameTestAccess::ensureAudio(made);
    EXPECT_EQ(GameTestAccess::sound(made), nullptr);
    EXPECT_FALSE(made.hasAudio());
    EXPECT_EQ(made.playUiSound("ui_error"), std::nullopt);
    EXPECT_EQ(made.playUiSoundId(7), std::nullopt);
}

TEST_F(GameSoundTest, theSoundIsMadeOnceWithTheInstallTheMusicFolderAndTheMuteOption) {
    for (const bool mute : {false, true}) {
        SCOPED_TRACE(mute);
        soundRecord = {};
        options.mute = mute;
        recordSound();
        Game& made = makeGame();
        // makeGame has set the sound up already, so this further request must add nothing: the
        // comparisons below allow exactly one call of a kind.
        GameTestAccess::ensureAudio(made);
        ASSERT_NE(GameTestAccess::sound(made), nullptr);
        const std::vector<std::string> expected = {
            "addInstall " + install.install().generic_string(),
            "setMusicFolder " + (install.save() / "Music").generic_string(),
            std::string("setMuted ") + (mute ? "true" : "false"),
        };
        EXPECT_EQ(soundRecord.callsOf("add"), std::vector<std::string>{expected[0]});
        EXPECT_EQ(soundRecord.callsOf("setMusicFolder"), std::vector<std::string>{expected[1]});
        EXPECT_EQ(soundRecord.callsOf("setMuted"), std::vector<std::string>{expected[2]});
        game.reset();
    }
}

TEST_F(GameSoundTest, uiSoundsGoToThePortByNameAndById) {
    recordSound();
    Game& made = makeGame();
    soundRecord.calls.clear();
    // The record hands out ids counting up from here, so the two plays return 41 and 42. The
    // recorded text shows 0x1234 in decimal, 4660.
    soundRecord.nextId = 41;
    EXPECT_EQ(made.playUiSound("ui_object_buy"), 41u);
    EXPECT_EQ(made.playUiSoundId(0x1234), 42u);
    EXPECT_EQ(soundRecord.calls, (std::vector<std::string>{"playUi ui_object_buy", "playUiId 4660"}));
}

TEST_F(GameSoundTest, theAudioPageDrivesItsRowsGroupsVolumesBeforeMutes) {
    Game& made = soundGame();
    GameTestAccess::lotShown(made) = true;
    // The levels differ so that a call shows which row it comes from. The first row drives group 1
    // and also mutes group 6, which gets no volume; the second drives 0, 5, 7 and 8, the third 4
    // and 3, the fourth 2. The fifth level is the performance value: 1.25 doubled is 2.5, sent as
    // 3.
    lotPage() = {.levels = {0.3f, 0.4f, 0.5f, 0.6f, 1.25f}, .speakerMode = 0, .muted = {true, false, true, false}};
    GameTestAccess::applyAudioOptions(made);
    EXPECT_EQ(soundRecord.calls, (std::vector<std::string>{
                                     "setPerformanceLevel 3",
                                     "setGroupVolume 1 0.3",
                                     "setGroupMuted 1 true",
                                     "setGroupMuted 6 true",
                                     "setGroupVolume 0 0.4",
                                     "setGroupVolume 5 0.4",
                                     "setGroupVolume 7 0.4",
                                     "setGroupVolume 8 0.4",
                                     "setGroupMuted 0 false",
                                     "setGroupMuted 5 false",
                                     "setGroupMuted 7 false",
                                     "setGroupMuted 8 false",
                                     "setGroupVolume 4 0.5",
                                     "setGroupVolume 3 0.5",
                                     "setGroupMuted 4 true",
                                     "setGroupMuted 3 true",
                                     "setGroupVolume 2 0.6",
                                     "setGroupMuted 2 false",
                                 }));
}

TEST_F(GameSoundTest, thePerformanceValueDoubledRoundsHalvesAwayFromZero) {
    // 1.25 is the telling case: doubled it is 2.5, where rounding halves to even would give 2.
    // 0.75 gives 1.5, which is 2 either way.
    const std::pair<float, int> cases[] = {{1.25f, 3}, {0.75f, 2}, {0.5f, 1}, {1.0f, 2}, {0.0f, 0}};
    Game& made = soundGame();
    for (const auto& [performance, level] : cases) {
        SCOPED_TRACE(performance);
        soundRecord.calls.clear();
        hoodPage().levels[4] = performance;
        GameTestAccess::applyAudioOptions(made);
        EXPECT_EQ(soundRecord.callsOf("setPerformanceLevel"),
                  std::vector<std::string>{"setPerformanceLevel " + std::to_string(level)});
    }
}

TEST_F(GameSoundTest, theLotsPageIsReadWhileTheLotViewIsActiveElseTheNeighborhoods) {
    Game& made = soundGame();
    // The pages get different levels, so reading the wrong one changes the recorded string.
    lotPage().levels[0] = 0.25f;
    hoodPage().levels[0] = 0.75f;
    for (const bool onLot : {true, false}) {
        SCOPED_TRACE(onLot);
        soundRecord.calls.clear();
        GameTestAccess::lotShown(made) = onLot;
        GameTestAccess::applyAudioOptions(made);
        EXPECT_EQ(soundRecord.callsOf("setGroupVolume 1 "),
                  std::vector<std::string>{onLot ? "setGroupVolume 1 0.25" : "setGroupVolume 1 0.75"});
    }
}

TEST_F(GameSoundTest, underMuteThePagesVolumesStillArriveAfterTheMute) {
    options.mute = true;
    recordSound();
    makeGame();
    const auto muted = std::find(soundRecord.calls.begin(), soundRecord.calls.end(), "setMuted true");
    const auto volume = std::find(soundRecord.calls.begin(), soundRecord.calls.end(), "setGroupVolume 1 1");
    // Both must be found first: a missing volume call would be the end iterator, which also
    // compares as later than the mute.
    ASSERT_NE(muted, soundRecord.calls.end());
    ASSERT_NE(volume, soundRecord.calls.end());
    EXPECT_LT(muted, volume);
    // One full pass over the page gives 8 volumes and 9 mutes, the extra mute being group 6.
    EXPECT_EQ(soundRecord.callsOf("setGroupVolume").size(), 8u);
    EXPECT_EQ(soundRecord.callsOf("setGroupMuted").size(), 9u);
}

TEST_F(GameSoundTest, theStartingPagesComeFromTheSaveFoldersOptionFile) {
    // The file holds a volume out of 100 and whether a group is on, so 40 becomes 0.4 and false
    // becomes muted.
    wrn::test::writeFile(install.save() / "Config" / "userProps.xml",
                         "<?xml version=\"1.0\"?>\n<Properties>\n"
                         "<AnyUint32 key=\"VOXVolume\">40</AnyUint32>\n"
                         "<AnyBoolean key=\"SoundMasterGroupAmbienceEnabled\">false</AnyBoolean>\n"
                         "</Properties>\n");
    recordSound();
    makeGame();
    EXPECT_EQ(soundRecord.callsOf("setGroupVolume 1 "), std::vector<std::string>{"setGroupVolume 1 0.4"});
    EXPECT_EQ(soundRecord.callsOf("setGroupMuted 2 "), std::vector<std::string>{"setGroupMuted 2 true"});
    EXPECT_EQ(GameTestAccess::hoodUi(*game).audioOptions.settings.values, lotPage());
}

TEST_F(GameSoundTest, theIndexWaitCountsItsRoundsAndGivesUpAfterFifteenHundred) {
    // The round that finds the index ready counts too: ready after 3 updates means 3 updates and 3
    // delays.
    soundRecord.readyAfter = 3;
    Game& made = soundGame();
    soundRecord.updates = 0;
    log.clear();
    EXPECT_TRUE(GameTestAccess::waitForAudioIndex(made));
    EXPECT_EQ(soundRecord.updates, 3);
    EXPECT_EQ(delays(), 3);

    // Without a value the index never becomes ready, so the wait runs to its limit.
    soundRecord.readyAfter = std::nullopt;
    soundRecord.updates = 0;
    log.clear();
    EXPECT_FALSE(GameTestAccess::waitForAudioIndex(made));
    EXPECT_EQ(soundRecord.updates, 1500);
    EXPECT_EQ(delays(), 1500);
}

TEST_F(GameSoundTest, withoutSoundTheIndexWaitIsFalseAtOnce) {
    Game& made = makeGame();
    log.clear();
    EXPECT_FALSE(GameTestAccess::waitForAudioIndex(made));
    // Entering the wait loop at all would leave delays in the log.
    EXPECT_EQ(delays(), 0);
}

TEST_F(GameSoundTest, thePucksZoomSoundsPlayWhenTurnedOnAndTheRotateLoopStopsOnRelease) {
    Game& made = soundGame();
    // The sounds get ids 9, 10 and 11 in playing order, which is why the rotate loop is stopped as
    // 11. Holding a button over several frames plays once; a zoom-in after the release plays
    // again.
    soundRecord.nextId = 9;
    for (int frame = 0; frame < 3; ++frame)
        GameTestAccess::playPuckSounds(made, true, false, false);
    GameTestAccess::playPuckSounds(made, false, true, false);
    GameTestAccess::playPuckSounds(made, false, false, true);
    GameTestAccess::playPuckSounds(made, false, false, true);
    GameTestAccess::playPuckSounds(made, false, false, false);
    GameTestAccess::playPuckSounds(made, false, false, false);
    GameTestAccess::playPuckSounds(made, true, false, false);
    EXPECT_EQ(soundRecord.calls,
              (std::vector<std::string>{"playUi ui_button_zoom_in", "playUi ui_button_zoom_out",
                                        "playUi ui_button_rotate_lp", "stop 11", "playUi ui_button_zoom_in"}));
}

TEST_F(GameSoundTest, aPressPlaysTheWindowsClickSoundThroughTheScreen) {
    Game& made = soundGame();
    wrn::ui::Screen& screen = GameTestAccess::screen(made);
    wrn::ui::Window button;
    // The braces make the list hexadecimal, and its third number is the sound: ABCD is 43981.
    button.attributes = {{"iid", "IGZWinBtn"}, {"area", "(0,0,40,20)"}, {"btnclicksnd", "{1,2,ABCD}"}};
    const int window = screen.addWindows({button}, 0, 0, -1);
    GameTestAccess::playPressSound(made, window);
    EXPECT_EQ(soundRecord.calls, std::vector<std::string>{"playUiId 43981"});
    ASSERT_TRUE(screen.onPress);
    soundRecord.calls.clear();
    screen.onPress(window);
    EXPECT_EQ(soundRecord.calls, std::vector<std::string>{"playUiId 43981"});
}

TEST_F(GameSoundTest, withoutALotTheEventsKeysAndFrameOnlyUpdate) {
    Game& made = soundGame();
    // None of these may reach the port, so the later update is the only call in the record.
    GameTestAccess::onSoundEvent(made, "door_open", 5, false);
    GameTestAccess::onAnimationSound(made, 5, "step");
    GameTestAccess::playKeySound(made, 4, false);
    EXPECT_EQ(GameTestAccess::soundPlace(made, 5), std::nullopt);
    GameTestAccess::updateAudio(made);
    EXPECT_EQ(soundRecord.calls, std::vector<std::string>{"update"});
}

} // namespace
} // namespace app
