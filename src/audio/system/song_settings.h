#pragma once

#include "audio/bank/sound_names.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

// What the player chose to hear of a station: the small "settings" file in the station's music folder, and the
// shuffled endless order its songs play in.
namespace wrn::audio {

inline constexpr std::uint32_t kSongSettingsMagic = 0x2BEA4862;
inline constexpr std::uint8_t kSongSettingsVersion = 2;
inline constexpr std::uint32_t kSongEntryMarker = 0xCBA908E1;

// Song id (as the bank gives it) to its on flag; a song the map lacks is on.
using SongSettings = std::map<std::uint32_t, bool>;

// Nothing for a file that isn't exactly a settings file; a repeated id keeps its last entry.
std::optional<SongSettings> parseSongSettings(std::span<const std::uint8_t> bytes);
// Entries in ascending id order.
std::vector<std::uint8_t> writeSongSettings(const SongSettings& settings);

// 64-bit FNV-1a of the name's bytes: the same name gives the same shuffle on every run.
std::uint64_t nameHash(std::string_view name);

class Playlist {
public:
    Playlist(std::vector<SampleKey> songs, std::uint32_t seed);

    bool empty() const { return songs_.empty(); }
    std::size_t size() const { return songs_.size(); }
    // Callers never ask an empty playlist.
    SampleKey upcoming();
    SampleKey take();
    void reshuffle();

private:
    std::vector<SampleKey> songs_;
    std::vector<std::size_t> order_;
    std::size_t position_ = 0;
    bool taken_ = false;
    std::size_t last_ = 0;
    std::mt19937 random_;
};

} // namespace wrn::audio
