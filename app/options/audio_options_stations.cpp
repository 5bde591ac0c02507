/*
 * Fills the audio page for the open tab. showTab() replaces stationNames with the radio stations
 * or with a single category, settles pickedStation and firstStation, and only then lets
 * showStations() and showSongs() draw from them. Once the buttons exist, a new pick or a new first
 * row goes through placeStations(), which shows, moves and checks them without building them
 * again. A category is treated as a station, so its songs come through the same call as a radio
 * station's.
 */
#include "app/options/audio_options_panel.h"

#include "app/widgets/window_recipes.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

// The audio page's music: its five tabs, the radio stations ten at a time and the picked station's songs.
namespace app {

namespace {

constexpr std::array<const char*, 4> kCategories{"buy", "build", "nhood", "cas"};
constexpr int kStationWidth = 116;
constexpr int kStationHeight = 20;
constexpr int kStationsTop = 11;
constexpr int kMovedXOnRadio = 277;
constexpr int kMovedXOnCategories = 170;

wrn::ui::Window stationButton(std::uint32_t id) {
    wrn::ui::Window window;
    window.attributes = {{"iid", "IGZWinBtn"},
                         {"winflag_visible", "yes"},
                         {"id", controlId(id)},
                         {"area", areaOf(kStationWidth, kStationHeight)},
                         {"image", imageName(kPanelPictures, AudioOptionsPanel::kStationPicture)},
                         {"style", "toggle"},
                         {"showcaption", "yes"},
                         {"font", "OptionsText"},
                         {"colorfontnormal", kTextNormalColour},
                         {"colorfonthilited", kTextHighlightedColour},
                         {"gutters", "(8,3,8,3)"},
                         {"align", "left"}};
    return window;
}

std::string capitalised(std::string name) {
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Only A to Z are folded to lower case. Comparing as unsigned char puts bytes above 127 after the
// plain letters, whether or not char is signed.
bool titleBefore(const wrn::audio::MusicSong& a, const wrn::audio::MusicSong& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(
        a.title.begin(), a.title.end(), b.title.begin(), b.title.end(),
        [&](char x, char y) { return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y)); });
}

} // namespace

// The highest firstStation that still fills the list: with ten shown, 25 stations give 15, and
// seven give 0 instead of -3.
int AudioOptionsPanel::lastFirstStation() const {
    return std::max(static_cast<int>(stationNames.size()) - kShownStations, 0);
}

void AudioOptionsPanel::showTab() {
    if (page < 0) return;
    for (std::size_t k = 0; k < tabs.size(); ++k)
        screen.setChecked(tabs[k], static_cast<int>(k) == openTab);
    for (const std::uint32_t id : kRadioOnly)
        screen.setVisible(screen.find(page, id), openTab == 0);
    for (const std::uint32_t id : kCategoryOnly)
        screen.setVisible(screen.find(page, id), openTab != 0);
    const int moved = screen.find(page, kMovedByTab);
    screen.move(moved, openTab == 0 ? kMovedXOnRadio : kMovedXOnCategories, screen.y(moved));

    // The name must be taken before stationNames is replaced below, because a row number means
    // nothing in the new list. Looking the name up again keeps the pick when the radio list is
    // read anew.
    const bool inRange = pickedStation >= 0 && pickedStation < static_cast<int>(stationNames.size());
    const std::string remembered = inRange ? stationNames[static_cast<std::size_t>(pickedStation)]
                                           : (stationNames.empty() ? std::string() : stationNames.front());
    // Tab 0 is the radio and tabs 1 to 4 are kCategories[0] to [3], so tab 3 lists just "nhood".
    if (openTab == 0)
        stationNames = audio ? audio->musicStations("") : std::vector<std::string>{};
    else
        stationNames = {kCategories[static_cast<std::size_t>(openTab - 1)]};
    pickedStation = 0;
    if (openTab == 0) {
        const auto found = std::find(stationNames.begin(), stationNames.end(), remembered);
        if (found != stationNames.end()) pickedStation = static_cast<int>(found - stationNames.begin());
    }
    // Scrolls just far enough to put the pick in the tenth row: station 12 of 25 gives min(3, 15)
    // = 3, so 3 to 12 are shown.
    firstStation = pickedStation < 9 ? 0 : std::min(pickedStation - 9, lastFirstStation());
    showStations();
    showSongs();
}

void AudioOptionsPanel::showStations() {
    for (const int button : stationButtons)
        screen.remove(button);
    stationButtons.clear();
    if (openTab == 0 && stationHolder >= 0) {
        for (std::size_t i = 0; i < stationNames.size(); ++i) {
            // The button's id less kFirstStation is its index in stationNames, also for stations
            // scrolled out of view.
            const int button =
                screen.addWindows({stationButton(kFirstStation + static_cast<std::uint32_t>(i))}, 0, 0, stationHolder);
            const std::string title = audio ? audio->musicTitle(stationNames[i]) : std::string();
            screen.setText(button, title.empty() ? capitalised(stationNames[i]) : title);
            stationButtons.push_back(button);
        }
    }
    placeStations();
}

void AudioOptionsPanel::placeStations() {
    for (std::size_t i = 0; i < stationButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        const int button = stationButtons[i];
        // With firstStation 3, station 5 lands at (5 - 3) * 20 + 11 = 51.
        const bool shown = index >= firstStation && index < firstStation + kShownStations;
        screen.setVisible(button, shown);
        if (shown) screen.move(button, 0, (index - firstStation) * kStationHeight + kStationsTop);
        screen.setChecked(button, index == pickedStation);
    }
}

void AudioOptionsPanel::pickStation(int station) {
    pickedStation = station;
    placeStations();
    showSongs();
}

void AudioOptionsPanel::showSongs() {
    songs.clear();
    if (audio && pickedStation >= 0 && pickedStation < static_cast<int>(stationNames.size()))
        songs = audio->musicSongs(stationNames[static_cast<std::size_t>(pickedStation)]);
    // Sorting comes before the rows are made, so row i stays songs[i]. Equal titles keep the order
    // audio gave them. Untitled songs come first and show their id, 42 as 0x0000002a.
    std::stable_sort(songs.begin(), songs.end(), titleBefore);
    std::vector<std::string> rows;
    std::vector<bool> checks;
    for (const wrn::audio::MusicSong& song : songs) {
        rows.push_back(song.title.empty() ? fmt::format("0x{:08x}", song.id) : song.title);
        checks.push_back(song.on);
    }
    songsList.setRows(std::move(rows));
    songsList.setChecks(checks);
}

} // namespace app
