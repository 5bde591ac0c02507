/*
 * Turns sound event names into the track names and keys under which resources are looked up, and
 * unpacks hit lists into sample keys. An event's mask starts as words in modifierMask and is
 * completed by eventMask; trackName then walks its bits and builds the variant's name, calling
 * voxSuffix for the speaker's part. The alias table is keyed by a hash of the lower-cased name, so
 * aliasMap and trackName have to hash in the same way. The functions share no mutable state.
 */
#include "audio/bank/sound_names.h"

#include "audio/bank/ascii_text.h"
#include "formats/binary_reader.h"
#include "formats/hash.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wrn::audio {
namespace {

// The name modifier words and their bits; bits 0 and 13 have none.
constexpr std::array<std::pair<std::string_view, int>, 19> kModifierWords{{
    {"destsurfacetype", 1},
    {"sourcesurfacetype", 2},
    {"cleaningskill", 3},
    {"cookingskill", 4},
    {"socialskill", 5},
    {"repairskill", 6},
    {"gardeningskill", 7},
    {"musicskill", 8},
    {"creativeskill", 9},
    {"literacyskill", 10},
    {"physicalskill", 11},
    {"logicskill", 12},
    {"objectquality", 14},
    {"objectqualityeffect", 15},
    {"destfootstep", 16},
    {"sourcefootstep", 17},
    {"vox", 18},
    {"stitcher", 19},
    {"alias", 20},
}};

constexpr std::size_t kHitListHeader = 8;
constexpr std::size_t kHitListEntry = 8;

// The age band's letter, from the effective age (a young speaker of 19 or more speaks as 18).
char ageLetter(const Speaker& speaker) {
    if (speaker.species != 0) return 'n';
    std::int32_t age = speaker.young != 0 && speaker.age >= 19 ? 18 : speaker.age;
    if (age < 2) return 'b';
    if (age == 2) return 'p';
    if (age < 16) return 'c';
    if (age < 19) return 't';
    if (age > 50) return 'e';
    return 'a';
}

char kindLetter(const Speaker& speaker) {
    // The letters for species 1 to 3 ignore the speaker's sex.
    switch (speaker.species) {
    case 0:
        return speaker.sex == 0 ? 'm' : speaker.sex == 1 ? 'f' : '?';
    case 1:
        return 'd';
    case 2:
        return 'l';
    case 3:
        return 'k';
    default:
        return '?';
    }
}

char voiceLetter(const Speaker& speaker) {
    // The flag is tested first, so it wins over species and youth. Otherwise a person of 19 to 50
    // has two voices and other ages have one: voice 3 gives "b" at age 30 (3 % 2 = 1) but "a" at
    // age 60 (3 % 1 = 0).
    if (speaker.flags & 1) return 'g';
    if (speaker.species != 0 || speaker.young != 0) return 'a';
    std::int32_t voices = speaker.age >= 19 && speaker.age <= 50 ? 2 : 1;
    return static_cast<char>('a' + speaker.voice % voices);
}

void appendPart(std::string& name, const std::optional<std::string>& part) {
    if (!part) return;
    name += '_';
    name += *part;
}

} // namespace

SoundKey soundKey(std::string_view name) {
    std::string lowered = hash::lowered(name);
    // A 24-bit CRC can't carry into the top byte, so that byte stays 0xFF.
    std::uint32_t instance = 0xFF000000u + hash::crc24(lowered);
    return SoundKey(hash::crc32(lowered)) << 32 | instance;
}

std::uint32_t modifierMask(std::string_view text) {
    std::uint32_t mask = 0;
    while (true) {
        std::size_t comma = text.find(',');
        std::string word = hash::lowered(detail::trimmedAscii(text.substr(0, comma)));
        for (const auto& [modifier, bit] : kModifierWords)
            if (word == modifier) mask |= 1u << bit;
        // The test follows the lookup so that the last word counts too: "vox, alias" sets bits 18
        // and 20, giving 0x140000.
        if (comma == std::string_view::npos) return mask;
        text.remove_prefix(comma + 1);
    }
}

std::uint32_t eventMask(std::string_view name, std::uint32_t listed) {
    std::uint32_t mask = listed | 1u << kAliasBit;
    if (name.starts_with("vox")) mask |= 1u << kVoxBit;
    return mask;
}

std::string voxSuffix(const Speaker& speaker) {
    // The length depends on the real age, while the first letter uses the effective one. A woman
    // of 30 with voice 3 gives "afb"; with young set she gives "tfa".
    std::string suffix(1, ageLetter(speaker));
    if (speaker.age <= 2) return suffix;
    if (speaker.age < 16) return suffix + ((speaker.flags & 1) ? 'g' : 'a');
    return suffix + kindLetter(speaker) + voiceLetter(speaker);
}

AliasMap aliasMap(const propset::Map& aliases) {
    AliasMap map;
    for (const auto& [alias, target] : aliases)
        map.try_emplace(hash::crc32(hash::lowered(alias)), target);
    return map;
}

std::string trackName(std::string_view eventName, std::uint32_t mask, const NameInputs& inputs,
                      const AliasMap& aliases) {
    std::string name(eventName);
    // Bits run from low to high, which fixes the order of the suffixes and puts the alias step
    // (20) after the others, so the lookup sees the finished name. A name without an alias stays
    // as built.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask & 1u << bit)) continue;
        if (bit == kDestSurfaceBit) appendPart(name, inputs.destSurface);
        if (bit == kSourceSurfaceBit) appendPart(name, inputs.sourceSurface);
        if (bit == kObjectQualityBit) appendPart(name, inputs.objectQuality);
        if (bit == kVoxBit && inputs.speaker) name += '_' + voxSuffix(*inputs.speaker);
        if (bit == kAliasBit) {
            auto found = aliases.find(hash::crc32(hash::lowered(name)));
            if (found != aliases.end()) name = found->second;
        }
    }
    return name;
}

std::vector<SampleKey> hitListSamples(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHitListHeader) return {};
    BinaryReader reader{bytes, 4};
    std::uint32_t count = reader.u32();
    // Dividing the space left avoids the overflow that multiplying the count could cause: 24 bytes
    // leave room for (24 - 8) / 8 = 2 entries.
    if (count == 0 || count > (bytes.size() - kHitListHeader) / kHitListEntry) return {};
    std::vector<SampleKey> samples(std::min<std::size_t>(count, kMaxHitListSamples));
    for (SampleKey& sample : samples) {
        // The low half is stored first; reading it in its own statement fixes the order of the two
        // reads.
        std::uint32_t instance = reader.u32();
        sample = SampleKey(reader.u32()) << 32 | instance;
    }
    return samples;
}

} // namespace wrn::audio
