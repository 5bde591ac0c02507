/*
 * Builds the Audio page from its UI script, keeps its windows in step with `settings` and answers
 * clicks on it. readSettings fills the settings, load makes the page and looks up its controls,
 * and show opens it through the options menu. A click on a mute or a speaker button changes the
 * settings, redraws them, raises `changed` for takeChanged to hand over, and goes to userProps.xml
 * at once. Songs are switched directly in the sound system instead. While no page is loaded `page`
 * is negative, which the methods that open, remove or click the page test first.
 */
#include "app/options/audio_options_panel.h"

#include "app/widgets/window_recipes.h"
#include "content/install/installed_packs.h"
#include "diag/log.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace app {

namespace {

// Same order as kMutes, so the index of a mute button is also the index of its key.
constexpr const char* kEnabledKeys[4] = {"SoundMasterGroupVoxEnabled", "SoundMasterGroupFXEnabled",
                                         "SoundMasterGroupMusicEnabled", "SoundMasterGroupAmbienceEnabled"};
// Indexed by the speaker mode, in the order of kSpeakers; these are the texts saved for the
// choice.
constexpr const char* kSpeakerTexts[3] = {"stereo", "4.0", "5.1"};
constexpr const char* kStereoTip = "Wrenhold plays in stereo for now. The choice is saved.";

// Gives the first slot holding the window, or -1. Unset slots hold -1 as well, so a window of -1
// would match one; clicked turns negative windows away before asking.
int indexOf(const auto& handles, int window) {
    const auto found = std::find(handles.begin(), handles.end(), window);
    return found == handles.end() ? -1 : static_cast<int>(found - handles.begin());
}

} // namespace

AudioOptionsPanel::AudioOptionsPanel(wrn::ui::Screen& screen, OptionsMenu& menu) : screen(screen), menu(menu) {
    // The thumbs start as zeros from their initializer, and zero isn't the mark for "no window",
    // so they are set to -1 here.
    forgetWindows();
}

void AudioOptionsPanel::readSettings(const std::filesystem::path& installFolder,
                                     const std::filesystem::path& saveFolder) {
    settings.saveFolder = saveFolder;
    settings.user = wrn::content::readUserProps(saveFolder);
    const std::optional<std::filesystem::path> global = wrn::content::newestDataFile(
        wrn::content::findProducts(installFolder), std::filesystem::path("Res") / "Config" / "globalProps.xml");
    // Without an installed globalProps.xml the global options are simply empty, and the user's own
    // options are still read.
    settings.global = global ? wrn::content::readPropsFile(*global) : wrn::content::UserProps{};
    settings.values = readAudioValues(settings.user, settings.global);
}

int AudioOptionsPanel::number(const char* key, int fallback) const {
    return audioNumber(settings.user, settings.global, key, fallback);
}

bool AudioOptionsPanel::flag(const char* key, bool fallback) const {
    return audioFlag(settings.user, settings.global, key, fallback);
}

// Neither raises `changed` nor saves: the values come from a panel that has done both for its own
// clicks.
void AudioOptionsPanel::takeSettings(const AudioOptionsPanel& other) {
    settings = other.settings;
    showValues();
}

// Only drops the handles and what belongs to the loaded page; it removes no window and leaves the
// settings, `openTab` and `changed` alone. Clearing `pressedSlider` also ends a drag, so captured
// doesn't go on reporting a slider that is gone.
void AudioOptionsPanel::forgetWindows() {
    page = -1;
    tracks.fill(-1);
    for (std::array<int, 3>& thumb : thumbs)
        thumb.fill(-1);
    thumbWidths.fill(0);
    mutes.fill(-1);
    speakers.fill(-1);
    tabs.fill(-1);
    stationHolder = stationsUp = stationsDown = -1;
    songsList = OptionsList{};
    stationButtons.clear();
    stationNames.clear();
    songs.clear();
    firstStation = 0;
    pickedStation = 0;
    pressedSlider = -1;
    hoveredSlider = -1;
}

void AudioOptionsPanel::load() {
    // A second load starts from nothing, so no earlier page stays on the screen.
    remove();
    page = loadScript(screen, kPanelScripts, kScript, 0, 0, menu.menuWindow);
    if (page < 0) {
        page = -1;
        WRN_WARN_ONCE("audio options: the panel's script is missing, so Audio Options opens nothing");
        return;
    }
    menu.placePage(page);
    findControls();
    // Needs the tracks from findControls. The quality thumb is a third of its track, matching its
    // three levels; a volume thumb is a 21st, but at least 18 wide. On a 210-wide track that gives
    // 70 and, instead of 10, 18.
    for (int slider = 0; slider < 5; ++slider)
        addSlider(tracks[static_cast<std::size_t>(slider)], slider == kQuality ? 3 : 21, 1,
                  thumbWidths[static_cast<std::size_t>(slider)]);
    screen.setTip(speakers[1], kStereoTip);
    screen.setTip(speakers[2], kStereoTip);
    for (const std::uint32_t id : kHiddenOnLoad)
        screen.setVisible(screen.find(page, id), false);

    OptionsList::RowStyle style;
    style.layout = {.rowHeight = 19, .rowGap = 5, .barX = 286, .barY = 15, .barLength = 241, .placeBar = true};
    style.width = 0;
    style.height = 17;
    style.rowScriptGroup = kPanelScripts;
    style.rowScriptInstance = kSongRowScript;
    songsList.attach(screen, screen.find(page, kSongsList), style);
    songsList.multiple = true;
    openTab = 0;
    showTab();
    showValues();
}

// Slot k of each array takes the control of id k, so an index found in clicked can be used
// directly as a tab, mute group or speaker mode.
void AudioOptionsPanel::findControls() {
    for (std::size_t k = 0; k < kTracks.size(); ++k)
        tracks[k] = screen.find(page, kTracks[k]);
    for (std::size_t k = 0; k < kMutes.size(); ++k)
        mutes[k] = screen.find(page, kMutes[k]);
    for (std::size_t k = 0; k < kSpeakers.size(); ++k)
        speakers[k] = screen.find(page, kSpeakers[k]);
    for (std::size_t k = 0; k < kTabs.size(); ++k)
        tabs[k] = screen.find(page, kTabs[k]);
    stationHolder = screen.find(page, kStationHolder);
    stationsUp = screen.find(page, kStationsUp);
    stationsDown = screen.find(page, kStationsDown);
}

void AudioOptionsPanel::remove() {
    if (page < 0) return;
    // The menu must let go of the page while the handle is still valid; afterwards forgetWindows
    // has cleared it.
    if (menu.openPage == page) menu.close();
    screen.remove(page);
    forgetWindows();
}

void AudioOptionsPanel::show(bool on) {
    // Does nothing when the page didn't load or is already in the wanted state.
    if (page < 0 || isOpen() == on) return;
    if (!on) {
        menu.close();
        return;
    }
    // Values and tab are refreshed before the page appears, as they may have changed while it was
    // closed.
    showValues();
    showTab();
    menu.open(page, OptionsMenu::kAudioButton);
}

// True means the click was used up. The menu's Audio button is tested before isOpen because it
// also has to work while the page is closed.
bool AudioOptionsPanel::clicked(int window) {
    if (page < 0 || window < 0) return false;
    if (window == screen.find(menu.menuWindow, OptionsMenu::kAudioButton)) {
        if (isOpen())
            menu.close();
        else
            show(true);
        return true;
    }
    if (!isOpen()) return false;
    if (const int tab = indexOf(tabs, window); tab >= 0) {
        openTab = tab;
        showTab();
        return true;
    }
    if (const int station = indexOf(stationButtons, window); station >= 0) {
        pickStation(station);
        return true;
    }
    if (window == stationsUp || window == stationsDown) {
        // One row per click; the clamp holds the first shown station between 0 and
        // lastFirstStation().
        firstStation = std::clamp(firstStation + (window == stationsUp ? -1 : 1), 0, lastFirstStation());
        placeStations();
        return true;
    }
    if (songsList.clicked(window)) {
        const int row = songsList.lastToggled;
        const bool picked = pickedStation >= 0 && pickedStation < std::ssize(stationNames);
        // The row and the station are checked against the current lists, and without a sound
        // system the click is still used up but switches no song.
        if (row >= 0 && row < std::ssize(songs) && picked && audio) {
            wrn::audio::MusicSong& song = songs[static_cast<std::size_t>(row)];
            // The list has already flipped its check, so the song takes the new state from there
            // and passes it on.
            song.on = songsList.checks[static_cast<std::size_t>(row)];
            audio->setSongOn(stationNames[static_cast<std::size_t>(pickedStation)], song.id, song.on);
        }
        return true;
    }
    if (const int group = indexOf(mutes, window); group >= 0) {
        bool& muted = settings.values.muted[static_cast<std::size_t>(group)];
        muted = !muted;
        showValues();
        changed = true;
        saveMute(group);
        return true;
    }
    if (const int mode = indexOf(speakers, window); mode >= 0) {
        settings.values.speakerMode = mode;
        showValues();
        changed = true;
        if (!wrn::content::saveUserString(settings.saveFolder, "SoundOutputMode", kSpeakerTexts[mode]))
            WRN_WARN_ONCE("audio options: the speaker choice could not be saved to userProps.xml");
        return true;
    }
    // A click on any other part of the page counts as handled, so it doesn't reach what lies
    // behind.
    return screen.inside(window, page);
}

// Reading clears the mark, so one change is reported once.
bool AudioOptionsPanel::takeChanged() { return std::exchange(changed, false); }

void AudioOptionsPanel::showValues() {
    for (int slider = 0; slider < 5; ++slider) {
        const auto s = static_cast<std::size_t>(slider);
        const int x = thumbX(slider);
        const int width = thumbWidths[s];
        screen.move(thumbs[s][0], x, 0);
        // The caps are 9 wide, so the middle starts 9 in and the right cap ends at the thumb's
        // width. A thumb of 18 has both caps touching and a middle of no width.
        screen.move(thumbs[s][1], x + 9, 0);
        screen.move(thumbs[s][2], x + width - 9, 0);
    }
    for (std::size_t k = 0; k < mutes.size(); ++k)
        screen.setChecked(mutes[k], settings.values.muted[k]);
    for (std::size_t k = 0; k < speakers.size(); ++k)
        screen.setChecked(speakers[k], static_cast<int>(k) == settings.values.speakerMode);
}

void AudioOptionsPanel::saveVolume(int slider) {
    static constexpr const char* kVolumeKeys[4] = {"VOXVolume", "FXVolume", "MusicVolume", "AmbienceVolume"};
    const float level = settings.values.levels[static_cast<std::size_t>(slider)];
    if (slider == kQuality) {
        // The quality levels 0, 0.5 and 1 are saved as 1, 2 and 3. This case must return before
        // kVolumeKeys is used, since that has no entry for slider 4.
        const std::string text = std::to_string(std::lround(level * 2) + 1);
        if (!wrn::content::saveUserProps(settings.saveFolder, {{"optionSoundQuality", {text, false}}}))
            WRN_WARN_ONCE("audio options: the sound quality could not be saved to userProps.xml");
        return;
    }
    // Saved as a whole percentage, 0.37 as 37; rounding keeps a float just under a step from
    // losing one.
    const std::string text = std::to_string(std::lround(level * 100));
    if (!wrn::content::saveUserProps(settings.saveFolder, {{kVolumeKeys[slider], {text, false}}}))
        WRN_WARN_ONCE("audio options: a level could not be saved to userProps.xml");
}

void AudioOptionsPanel::saveMute(int group) {
    const bool muted = settings.values.muted[static_cast<std::size_t>(group)];
    // The key says whether the group is enabled, the opposite of muted, so a muted group is
    // written as "false".
    if (!wrn::content::saveUserProps(settings.saveFolder, {{kEnabledKeys[group], {muted ? "false" : "true", true}}}))
        WRN_WARN_ONCE("audio options: a mute could not be saved to userProps.xml");
}

} // namespace app
