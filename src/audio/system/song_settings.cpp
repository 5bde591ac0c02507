/*
 * Turns a station's song choices into bytes and back, and deals its songs in shuffled rounds.
 * Reader and writer share one layout: a ten-byte header ending in the entry count, then nine bytes
 * per song. In a Playlist, upcoming looks at the next song and shuffles when a round is used up,
 * while take also moves past it.
 */
#include "audio/system/song_settings.h"

#include "formats/binary_reader.h"

#include <numeric>
#include <utility>

namespace wrn::audio {

namespace {

constexpr std::size_t kHeaderSize = 10;
constexpr std::size_t kEntrySize = 9;

} // namespace

std::optional<SongSettings> parseSongSettings(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    BinaryReader reader{bytes};
    if (reader.u32() != kSongSettingsMagic || reader.u8() != kSongSettingsVersion) return std::nullopt;
    reader.u8(); // reserved
    const std::uint64_t count = reader.u32();
    // The count is 64 bits wide, so the product cannot wrap, and a false count is refused before
    // the loop. Two entries need exactly 28 bytes.
    if (bytes.size() != kHeaderSize + kEntrySize * count) return std::nullopt;
    SongSettings settings;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (reader.u32() != kSongEntryMarker) return std::nullopt;
        const std::uint32_t id = reader.u32();
        settings.insert_or_assign(id, reader.u8() != 0);
    }
    return settings;
}

std::vector<std::uint8_t> writeSongSettings(const SongSettings& settings) {
    BinaryWriter writer;
    writer.u32(kSongSettingsMagic);
    writer.bytes.push_back(kSongSettingsVersion);
    writer.bytes.push_back(0);
    writer.u32(static_cast<std::uint32_t>(settings.size()));
    for (const auto& [id, on] : settings) {
        writer.u32(kSongEntryMarker);
        writer.u32(id);
        writer.bytes.push_back(on ? 1 : 0);
    }
    return std::move(writer.bytes);
}

std::uint64_t nameHash(std::string_view name) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001B3;
    }
    return hash;
}

// The position starts at the end, so the first upcoming call shuffles.
Playlist::Playlist(std::vector<SampleKey> songs, std::uint32_t seed)
    : songs_(std::move(songs)), order_(songs_.size()), position_(songs_.size()), random_(seed) {}

void Playlist::reshuffle() {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    for (std::size_t i = order_.size(); i-- > 1;) {
        const std::size_t j = random_() % (i + 1);
        std::swap(order_[i], order_[j]);
    }
    // Keeps a song from playing twice in a row across rounds: after song 2, the order 2, 0, 1
    // becomes 0, 2, 1.
    if (order_.size() >= 2 && taken_ && order_[0] == last_) std::swap(order_[0], order_[1]);
    position_ = 0;
}

SampleKey Playlist::upcoming() {
    if (position_ >= order_.size()) reshuffle();
    return songs_[order_[position_]];
}

SampleKey Playlist::take() {
    const SampleKey song = upcoming();
    last_ = order_[position_];
    taken_ = true;
    ++position_;
    return song;
}

} // namespace wrn::audio
