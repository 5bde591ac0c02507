#pragma once

#include "formats/code/propset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How the game's sound event names become track names and 64-bit resource keys, and how a hit list names a
// track's samples.
namespace wrn::audio {

// Keys of sound resources: instance-high in the upper 32 bits, instance in the lower.
using SoundKey = std::uint64_t;  // a track, event or property set
using SampleKey = std::uint64_t; // a sound sample

// The name modifier bits of an event's mask that change its track name.
inline constexpr int kDestSurfaceBit = 1;
inline constexpr int kSourceSurfaceBit = 2;
inline constexpr int kObjectQualityBit = 14;
inline constexpr int kVoxBit = 18;
inline constexpr int kAliasBit = 20;

// The speaking character's traits that choose the voice suffix.
struct Speaker {
    std::int16_t age = 0;
    std::uint16_t sex = 0;   // 0 male, 1 female
    std::uint16_t flags = 0; // bit 0: the voice letter "g"
    std::int16_t voice = 0;
    std::uint16_t young = 0;   // nonzero: speaks as 18 at most, always voice letter "a"
    std::uint16_t species = 0; // 0 a person; 1, 2, 3 the other kinds
};

// What chooses the variant of an event's track; an absent part adds nothing to the name.
struct NameInputs {
    std::optional<std::string> destSurface;
    std::optional<std::string> sourceSurface;
    std::optional<std::string> objectQuality;
    std::optional<Speaker> speaker;
};

// CRC-32 of a lower-cased alias name to the track name it stands for, as written.
using AliasMap = std::unordered_map<std::uint32_t, std::string>;

// The most sample keys one hit list gives.
inline constexpr std::size_t kMaxHitListSamples = 4096;

// Instance 0xFF000000 + CRC-24 and instance-high CRC-32 of the name lower-cased (A to Z only).
SoundKey soundKey(std::string_view name);
// The bits of the comma-separated modifier words; other words and empty pieces set nothing.
std::uint32_t modifierMask(std::string_view text);
// The listed mask with the alias bit, and the vox bit too for a name that begins "vox".
std::uint32_t eventMask(std::string_view name, std::uint32_t listed);
// One to three letters: age band, then kind and voice for a speaker of 16 or more.
std::string voxSuffix(const Speaker& speaker);
// The "aliases" property set as an alias map; of two names with the same CRC-32 the first in key order stays.
AliasMap aliasMap(const propset::Map& aliases);
// The event name with a suffix for each acting bit of the mask, then sent through the alias map once.
std::string trackName(std::string_view eventName, std::uint32_t mask, const NameInputs& inputs,
                      const AliasMap& aliases);
// The sample keys of a hit-list resource; none when it is short or its count doesn't fit, the first 4096 at most.
std::vector<SampleKey> hitListSamples(std::span<const std::uint8_t> bytes);

} // namespace wrn::audio
