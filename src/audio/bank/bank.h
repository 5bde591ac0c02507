#pragma once

#include "audio/bank/sound_names.h"
#include "audio/bank/sound_tuning.h"
#include "formats/code/propset.h"
#include "formats/code/str.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// Everything the install's sound packages hold, indexed once: samples, tracks with their settings and samples,
// property sets, songs by station and their titles, music categories, event masks, aliases and the tuning.
// Sample bytes stay in the packages and are read on demand.
namespace wrn::audio {

inline constexpr std::uint32_t kSampleType = 0x2026960B;
inline constexpr std::uint32_t kTrackSettingsType = 0x0B9EB87E;
inline constexpr std::uint32_t kHitListType = 0x7B1ACFCD;
inline constexpr std::uint32_t kSoundPropertySetType = 0xEBFEE33F;
inline constexpr std::uint32_t kStringTableType = 0x53545223;

// The music categories' property set in each package, under any group.
inline constexpr std::uint32_t kMusicCategoriesInstance = 0xFFD3706D;
inline constexpr std::uint32_t kMusicCategoriesInstanceHigh = 0x38888A91;

// Made song keys are this + the song's number.
inline constexpr std::uint64_t kFirstSongKey = 0x4D555349FE000000;

// The most sample keys all tracks together hold.
inline constexpr std::size_t kMaxTrackSamples = 4194304;

struct Location {
    std::uint32_t segment = 0; // the package's place in the bank's package list
    dbpf::IndexEntry entry;
};

using LocationMap = std::unordered_map<std::uint64_t, Location>;

// The key of an entry: instance-high above instance.
std::uint64_t soundResourceKey(const dbpf::ResourceKey& key);

// Enters one package's entries of the type, keeping keys already present: the last entry of a key within the
// package wins, and an earlier package wins over later ones.
void addSegment(LocationMap& map, std::uint32_t segment, std::span<const dbpf::IndexEntry> entries, std::uint32_t type);

// Title ids are 0xFF000000 + the CRC-24 of a title text.
class SongTitles {
public:
    // Fills each id named by the table's language-1 texts, written and lower-cased, unless it has titles.
    void add(const str::StringTable& table);
    // The language's title, else the English one; null when the id has none.
    const std::string* title(std::uint32_t id, std::uint8_t language) const;

private:
    std::unordered_map<std::uint32_t, std::map<std::uint8_t, std::string>> titles_;
};

class Bank {
public:
    struct Track {
        TrackSettings settings;
        std::uint32_t firstSample = 0; // the track's slice of the bank's sample-key list
        std::uint32_t sampleCount = 0;
    };

    using MusicCategories = std::vector<std::pair<std::string, std::vector<std::string>>>;

    // Fills an empty bank. Bad game data is warned about and left out; only errors finding the packs or listing a
    // folder reach the caller, and the bank keeps what it had gathered.
    void load(const std::filesystem::path& install);

    // A key below 2^32 that isn't a whole key is taken as an instance.
    const Track* track(SoundKey key) const;
    std::span<const SampleKey> samples(const Track& track) const;
    // Empty bytes when the key is absent or the read fails.
    std::vector<std::uint8_t> readSample(SampleKey key);
    std::vector<std::uint8_t> read(const Location& location);
    // Empty when the key is absent or the set doesn't parse.
    propset::Map propertySet(SoundKey key);

    const std::vector<SampleKey>& songs(std::string_view station) const;
    std::uint32_t songId(SampleKey key) const; // 0 for a key that isn't a made song key
    std::string songTitle(std::uint32_t id, std::uint8_t language) const;
    std::uint32_t listedMask(std::string_view name) const;
    std::uint32_t songCount() const { return songCount_; }
    std::size_t trackCount() const { return tracks_.size(); }

    const MusicCategories& musicCategories() const { return categories_; }
    const AliasMap& aliases() const { return aliases_; }
    const Tuning& tuning() const { return tuning_; }

private:
    void addPackage(const std::filesystem::path& path, LocationMap& hitLists, LocationMap& settings);
    void addSongs(const dbpf::Package& package, std::uint32_t segment);
    void addCategories(dbpf::Package& package);
    void readTracks(const LocationMap& hitLists, const LocationMap& settings);
    void readPropertySets();
    void loadTitles(const std::filesystem::path& install);

    std::uint32_t songCount_ = 0;
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> songsSeen_; // group, instance, high
    std::vector<dbpf::Package> packages_;
    LocationMap samples_;
    LocationMap propertySets_;
    std::unordered_map<SoundKey, Track> tracks_;
    std::unordered_map<std::uint32_t, SoundKey> instances_;
    std::vector<SampleKey> sampleKeys_;
    std::unordered_map<std::uint32_t, std::vector<SampleKey>> stationSongs_;
    std::unordered_map<SampleKey, std::uint32_t> songIds_;
    SongTitles titles_;
    MusicCategories categories_;
    std::unordered_map<SoundKey, std::uint32_t> eventMasks_;
    AliasMap aliases_;
    Tuning tuning_{};
};

} // namespace wrn::audio
