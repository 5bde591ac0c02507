#pragma once

#include "app/options/option_values.h"
#include "app/options/options_menu.h"
#include "app/widgets/options_list.h"
#include "audio/system/system.h"
#include "content/settings/user_props.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The Audio page of the options menu: four sound levels with their mutes, the sound quality and the speaker mode,
// read from the save folder's option file and the install's global options and saved there at once, and the
// player's music by station and song. The lot screens and the neighborhood screen each own one; the game copies
// one's settings into the other and applies them to the sound system.
class AudioOptionsPanel {
public:
    // What `takeSettings` copies.
    struct Settings {
        std::filesystem::path saveFolder;
        wrn::content::UserProps user;
        wrn::content::UserProps global; // the newest installed "Res/Config/globalProps.xml"
        AudioValues values;
    };

    static constexpr std::uint32_t kScript = 0x49060F01;
    static constexpr std::uint32_t kSongRowScript = 0x49060F04;
    static constexpr std::uint32_t kTrackPicture = 0xE9F50515;
    static constexpr std::uint32_t kThumbPicture = 0xE9F50510;
    static constexpr std::uint32_t kStationPicture = 0xE9F50546;
    static constexpr std::uint32_t kFirstStation = 0x00B00000; // + the station's index
    // Voices, effects, music, ambience, then the quality.
    static constexpr std::array<std::uint32_t, 5> kTracks{0x0B31, 0x0B01, 0x0B41, 0x0B21, 0x0B11};
    static constexpr std::array<std::uint32_t, 4> kMutes{0x10, 0x11, 0x12, 0x13};
    static constexpr std::array<std::uint32_t, 3> kSpeakers{0x0A01, 0x0A03, 0x0A04};
    static constexpr std::array<std::uint32_t, 5> kTabs{0x0D06, 0x0D02, 0x0D03, 0x0D04, 0x0D05};
    static constexpr std::uint32_t kStationHolder = 0x0400;
    static constexpr std::uint32_t kStationsUp = 0x02AA;
    static constexpr std::uint32_t kStationsDown = 0x02BB;
    static constexpr std::array<std::uint32_t, 3> kRadioOnly{0x0200, 0x00CC, 0x0D07};
    static constexpr std::array<std::uint32_t, 3> kCategoryOnly{0x0100, 0x00DD, 0x0D08};
    static constexpr std::uint32_t kMovedByTab = 0x0CC3BA9B;
    static constexpr std::array<std::uint32_t, 2> kHiddenOnLoad{0x0299, 0x0201};
    static constexpr std::uint32_t kSongsList = 0x0297;
    static constexpr int kQuality = 4; // the quality slider's index
    static constexpr int kShownStations = 10;
    static constexpr int kPieceHeight = 12;

    AudioOptionsPanel(wrn::ui::Screen& screen, OptionsMenu& menu);

    void readSettings(const std::filesystem::path& installFolder, const std::filesystem::path& saveFolder);
    int number(const char* key, int fallback) const;
    bool flag(const char* key, bool fallback) const;
    // The settings, then the values shown again.
    void takeSettings(const AudioOptionsPanel& other);
    // The owner's sound system for the stations and songs; null without sound.
    void setAudio(wrn::audio::System* system) { audio = system; }
    wrn::audio::System* audioSystem() const { return audio; }

    // The four volumes in page order, the performance value (the quality level) and the four mutes.
    const std::array<float, 5>& levels() const { return settings.values.levels; }
    float performance() const { return settings.values.levels[kQuality]; }
    const std::array<bool, 4>& muted() const { return settings.values.muted; }

    void load();
    void remove();
    void show(bool on);
    bool isOpen() const { return page >= 0 && menu.openPage == page; }
    bool clicked(int window);
    bool mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    bool wheel(int x, int y, int delta);
    // A slider or the songs' scroll bar is held: the page takes every move and the release.
    bool captured() const { return pressedSlider >= 0 || songsList.rows.bar.pressed != GameScrollBar::kNone; }
    void tick(unsigned long long ms);
    bool takeChanged();

    void showValues();
    void showTab();
    void showStations();
    void placeStations();
    void pickStation(int station);
    void showSongs();
    void showFrame(int slider);
    int thumbX(int slider) const;
    bool onThumb(int slider, int x, int y) const;
    void setFromX(int slider, int x);
    void saveVolume(int slider);
    void saveMute(int group);
    // One slider piece under the parent at (0, 0): a picture piece of the picture at that size.
    int addPicture(int parent, std::uint32_t group, std::uint32_t instance, int width, int height);
    // The track's and the thumb's pieces; thumb width = multiplier × W / divisor, at least 18, at most W.
    void addSlider(int track, int divisor, int multiplier, int& thumbWidth);

    Settings settings;

    wrn::ui::Screen& screen;
    OptionsMenu& menu;
    int page = -1;
    std::array<int, 5> tracks{-1, -1, -1, -1, -1};
    std::array<std::array<int, 3>, 5> thumbs{}; // left cap, middle, right cap of each slider's thumb; -1 for none
    std::array<int, 5> thumbWidths{};
    std::array<int, 4> mutes{-1, -1, -1, -1};
    std::array<int, 3> speakers{-1, -1, -1};
    std::array<int, 5> tabs{-1, -1, -1, -1, -1};
    int openTab = 0;
    int stationHolder = -1;
    int stationsUp = -1;
    int stationsDown = -1;
    OptionsList songsList;
    std::vector<int> stationButtons;
    std::vector<std::string> stationNames; // of the open tab
    int firstStation = 0;                  // the first shown station row
    int pickedStation = 0;                 // into the names
    std::vector<wrn::audio::MusicSong> songs;
    int pressedSlider = -1;
    int hoveredSlider = -1;
    int grab = 0;
    bool changed = false;
    unsigned long long lastTick = 0;

private:
    void findControls();
    void forgetWindows();
    int lastFirstStation() const;

    wrn::audio::System* audio = nullptr;
};

} // namespace app
