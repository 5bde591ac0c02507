#pragma once

#include "audio/bank/sound_names.h"
#include "formats/code/propset.h"
#include "formats/code/str.h"
#include "formats/hash.h"
#include "support/byte_builder.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/xa_encoder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sound files in the packs of a SyntheticInstall.
namespace wrn::test {

inline constexpr std::uint32_t kSoundSampleType = 0x2026960B;
inline constexpr std::uint32_t kSoundTrackSettingsType = 0x0B9EB87E;
inline constexpr std::uint32_t kSoundHitListType = 0x7B1ACFCD;
inline constexpr std::uint32_t kSoundPropertySetType = 0xEBFEE33F;
inline constexpr std::uint32_t kSoundStringTableType = 0x53545223;

// Writes the package into the pack's TZData/Res/Sound folder, adding the pack; returns its path.
inline std::filesystem::path writeSoundPackage(SyntheticInstall& install, std::string_view pack,
                                               std::string_view fileName, const RawPackageBuilder& package) {
    std::filesystem::path path = install.addRes(pack) / "Sound" / fileName;
    writeFile(path, package.build());
    return path;
}

// Adds the pack and writes an empty package of the file name into its TZData/Res/Sound folder; returns its path.
inline std::filesystem::path addSoundPackage(SyntheticInstall& install, std::string_view pack,
                                             std::string_view fileName) {
    return writeSoundPackage(install, pack, fileName, RawPackageBuilder{});
}

// Adds the pack and writes a text file into its TZData/Sys folder.
inline void addSysFile(SyntheticInstall& install, std::string_view pack, std::string_view fileName,
                       std::string_view content) {
    writeFile(install.addRes(pack).parent_path() / "Sys" / fileName, content);
}

// A package builder with 24-byte index entries, so that every resource has an instance-high.
inline RawPackageBuilder soundPackage() {
    RawPackageBuilder package;
    package.indexMinorVersion = 2;
    return package;
}

// One resource under a 64-bit key (instance-high above instance).
inline RawEntry soundEntry(std::uint32_t type, std::uint64_t key, std::vector<std::uint8_t> bytes,
                           std::uint32_t group = 0) {
    RawEntry entry;
    entry.type = type;
    entry.group = group;
    entry.instance = static_cast<std::uint32_t>(key);
    entry.instanceHigh = static_cast<std::uint32_t>(key >> 32);
    entry.bytes = std::move(bytes);
    return entry;
}

// A hit list naming the sample keys.
inline std::vector<std::uint8_t> hitListBytes(const std::vector<std::uint64_t>& samples) {
    ByteBuilder list;
    list.u32(0).u32(static_cast<std::uint32_t>(samples.size()));
    for (std::uint64_t sample : samples)
        list.u32(static_cast<std::uint32_t>(sample)).u32(static_cast<std::uint32_t>(sample >> 32));
    return list.bytes;
}

// A binary property set of text values, in the order given.
inline std::vector<std::uint8_t> soundSetBytes(const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<propset::Property> properties;
    for (const auto& [key, value] : values)
        properties.push_back({propset::AnyString, key, 0, value, {}});
    return propset::writeBinary(properties);
}

// A string table of (language, text) entries in order.
inline std::vector<std::uint8_t> titleTableBytes(const std::vector<std::pair<std::uint8_t, std::string>>& entries) {
    str::Record record;
    for (const auto& [language, text] : entries)
        record.entries.push_back({language, text, {}});
    return str::writeRecord(record);
}

// Writes the pack's TZData/Res/Text/MusicTitles.package.
inline std::filesystem::path writeMusicTitles(SyntheticInstall& install, std::string_view pack,
                                              const RawPackageBuilder& package) {
    std::filesystem::path path = install.addRes(pack) / "Text" / "MusicTitles.package";
    writeFile(path, package.build());
    return path;
}

// Song titles are found by the id 0xFF000000 + CRC-24 of their text, and a song's id is its sample's instance.
inline std::uint32_t songTitleId(std::string_view title) { return 0xFF000000 + hash::crc24(title); }

// A song of the station: a sample in the station's group (the low half of its sound key) whose instance is the
// id of its title.
inline RawEntry songEntry(std::string_view station, std::string_view title, std::vector<std::uint8_t> bytes) {
    const std::uint32_t group = 0xFF000000 + hash::crc24(hash::lowered(station));
    return soundEntry(kSoundSampleType, songTitleId(title), std::move(bytes), group);
}

// The music categories' set: each category's name and its comma-separated stations.
inline RawEntry musicCategoriesEntry(const std::vector<std::pair<std::string, std::string>>& categories) {
    constexpr std::uint64_t kCategoriesKey = 0x38888A91FFD3706D;
    return soundEntry(kSoundPropertySetType, kCategoriesKey, soundSetBytes(categories));
}

// A "MusicTitles.package" of one string table holding the English titles.
inline RawPackageBuilder musicTitlesPackage(const std::vector<std::string>& titles) {
    std::vector<std::pair<std::uint8_t, std::string>> entries;
    for (const std::string& title : titles)
        entries.emplace_back(1, title);
    RawPackageBuilder package;
    package.add(kSoundStringTableType, 0, 0, titleTableBytes(entries));
    return package;
}

// A track of one XA sample, for addTracks.
struct SoundTrack {
    std::string name;
    std::vector<std::uint8_t> sample;                            // its stored bytes
    std::vector<std::pair<std::string, std::string>> settings{}; // the track's settings, none when empty
};

// A cosine of the amplitude, long enough for the seconds at the rate.
inline std::vector<std::int16_t> cosine(double seconds, std::uint32_t rate, double amplitude) {
    std::vector<std::int16_t> values(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int16_t>(std::lround(amplitude * std::cos(i * 0.05)));
    return values;
}

inline std::vector<std::uint8_t> xaSample(double seconds, std::uint32_t rate) {
    XaFields fields;
    fields.rate = rate;
    return encodeXa(cosine(seconds, rate, 8000), fields);
}

// The sample key of a package's first track; the others follow it.
inline constexpr std::uint64_t kFirstTrackSample = 0xFF000100;

// One package of the tracks, sample keys kFirstTrackSample and up.
inline RawPackageBuilder tracksPackage(const std::vector<SoundTrack>& tracks) {
    RawPackageBuilder package = soundPackage();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::uint64_t sample = kFirstTrackSample + i;
        package.add(soundEntry(kSoundSampleType, sample, tracks[i].sample));
        const audio::SoundKey key = audio::soundKey(tracks[i].name);
        package.add(soundEntry(kSoundHitListType, key, hitListBytes({sample})));
        if (!tracks[i].settings.empty())
            package.add(soundEntry(kSoundTrackSettingsType, key, soundSetBytes(tracks[i].settings)));
    }
    return package;
}

// Lets a UI script's click sound id (a key whose instance-high is 0) play the sample of the package's track.
inline void addClickSound(RawPackageBuilder& package, std::uint32_t clickSound, std::size_t track) {
    package.add(soundEntry(kSoundHitListType, clickSound, hitListBytes({kFirstTrackSample + track})));
}

// Writes one package of the tracks into the base game's pack.
inline void addTracks(SyntheticInstall& install, const std::vector<SoundTrack>& tracks) {
    writeSoundPackage(install, "The Zora 2", "Tracks.package", tracksPackage(tracks));
}

} // namespace wrn::test
