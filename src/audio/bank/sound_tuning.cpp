/*
 * Converts the text values of property sets into typed sound settings. Values pass through
 * numberAtStart, which yields a finite number or nothing, and then through a clamp or a test
 * against zero before they reach a field. trackSettings starts from defaults and dispatches on
 * hexadecimal keys, while the four read functions look up named keys and write into a Tuning the
 * caller owns. Those four write separate fields, so none undoes another's work.
 */
#include "audio/bank/sound_tuning.h"

#include "formats/leading_number.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace wrn::audio {
namespace {

// Bounds the work on one value; it must stay at least 27 (9 groups of 3 levels) for the longest
// list read here.
constexpr std::size_t kMaxListNumbers = 64;
constexpr double kFar = 1000000.0;
constexpr double kLargestU32 = 4294967295.0;

std::string_view withoutLeadingSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The finite number at the start of the text after its spaces.
std::optional<double> numberAtStart(std::string_view text) {
    std::optional<double> value = wrn::detail::parseLeading<double>(withoutLeadingSpaces(text));
    // Infinity and NaN have to stop here: std::clamp passes NaN through, and converting it to an
    // integer is undefined.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<double> find(const propset::Map& values, const std::string& key) {
    auto found = values.find(key);
    // A missing key and a value without a number look the same to callers, which then leave the
    // field as it was.
    if (found == values.end()) return std::nullopt;
    return numberAtStart(found->second);
}

// The leading numbers of a comma-separated value, up to the first piece without one.
std::vector<double> list(const propset::Map& values, const std::string& key) {
    std::vector<double> numbers;
    auto found = values.find(key);
    if (found == values.end()) return numbers;
    std::string_view text = found->second;
    while (numbers.size() < kMaxListNumbers) {
        std::size_t comma = text.find(',');
        std::optional<double> number = numberAtStart(text.substr(0, comma));
        // Places in a list have meaning, so reading stops instead of skipping a bad piece, which
        // would shift the later numbers: "1,x,3" gives just 1.
        if (!number) break;
        numbers.push_back(*number);
        if (comma == std::string_view::npos || comma + 1 == text.size()) break;
        text.remove_prefix(comma + 1);
    }
    return numbers;
}

// Clamping happens in double, before the narrowing, so the result fits the float.
float clamped(double value, double low, double high) { return static_cast<float>(std::clamp(value, low, high)); }

std::uint32_t unsignedOf(double value) {
    // Limits are applied before the cast because converting an out-of-range double is undefined.
    // -5 gives 0, 2.9 gives 2 and 5000000000 gives 4294967295.
    return value > 0 ? static_cast<std::uint32_t>(std::min(value, kLargestU32)) : 0;
}

// Fractions are cut toward zero, so 0.5 becomes 0, which means no limit just as -1 does.
int limitOf(double value) { return static_cast<int>(clamped(value, -1, 4096)); }

// Seconds in the text, milliseconds in the tuning.
double millisecondsOf(double seconds) { return static_cast<double>(clamped(seconds, 0, 60)) * 1000.0; }

void setFloat(const propset::Map& values, const std::string& key, float& field, double low, double high) {
    if (std::optional<double> value = find(values, key)) field = clamped(*value, low, high);
}

template <typename Field, std::size_t kPlaces, typename Convert>
void setList(const propset::Map& values, const std::string& key, std::array<Field, kPlaces>& fields, Convert convert) {
    std::vector<double> numbers = list(values, key);
    // A short list changes the leading places and leaves the rest; numbers beyond the array are
    // ignored.
    for (std::size_t n = 0; n < std::min(numbers.size(), kPlaces); ++n)
        fields[n] = convert(numbers[n]);
}

// A track-settings key: "0x" or "0X", then hexadecimal digits whose value fits in 32 bits.
std::optional<std::uint32_t> hexKey(std::string_view key) {
    // At least one digit is required, so "0x" alone is refused.
    if (key.size() < 3 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : key.substr(2)) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Testing after each digit keeps the 64-bit value from overflowing however long the key
        // is; leading zeros are accepted.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The two volume factors, each 1024 for unity.
struct VolumeFactors {
    // Both factors are held back until the whole map is read, because either may come first or be
    // absent; an absent one counts as unity.
    double first = 1024;
    double second = 1024;
};

void setTrackField(TrackSettings& settings, VolumeFactors& volume, std::uint32_t key, double value) {
    // Keys not listed here are ignored. Flags are true for any number but 0, so 0.5 and -1 both
    // set them.
    switch (key) {
    case 0xFFF7B8DF:
        settings.loops = value != 0;
        break;
    case 0xFFCC156F:
        settings.positional = value != 0;
        break;
    case 0xFFAAB623:
        settings.minDistance = clamped(value, 0, kFar);
        break;
    case 0xFFA6A614:
        settings.maxDistance = clamped(value, 0, kFar);
        break;
    case 0xFF050A94:
        settings.priority = clamped(value, 0, 1000000000.0);
        break;
    case 0xFF90AAC8:
        volume.first = value;
        break;
    case 0xFF53DBF3:
        volume.second = value;
        break;
    case 0xFF595FFD:
        settings.fadeTime = unsignedOf(value);
        break;
    case 0xFFE1CF85:
        settings.chance = unsignedOf(value);
        break;
    case 0xFF303B1B:
        settings.mode = unsignedOf(value);
        break;
    case 0xFF0150F2:
        settings.rolloffScale = clamped(value, 0, kFar);
        break;
    case 0xFFFBD55D:
        settings.keep = value != 0;
        break;
    default:
        break;
    }
}

} // namespace

TrackSettings trackSettings(const propset::Map& values) {
    TrackSettings settings;
    VolumeFactors volume;
    // Two spellings of one key, say with an extra leading zero, set the same field, and the later
    // one in the map's order stays.
    for (const auto& [key, text] : values) {
        std::optional<std::uint32_t> field = hexKey(key);
        std::optional<double> value = numberAtStart(text);
        if (field && value) setTrackField(settings, volume, *field, *value);
    }
    // Factors of 512 and 2048 give 0.5 * 2 = 1. The clamp applies to the product, not to each
    // factor.
    settings.volume = clamped(volume.first / 1024 * (volume.second / 1024), 0, 16);
    // This also catches negative scales, which the clamp turned into 0: "-3" ends as 1.
    if (settings.rolloffScale == 0) settings.rolloffScale = 1.0f;
    return settings;
}

void readManagerTuning(const propset::Map& values, Tuning& tuning) {
    setList(values, "MaxPlayingSoundsPerPerformanceLevel", tuning.maxPlaying, limitOf);
    std::vector<double> byGroup = list(values, "MaxPlayingSoundsPerPerformanceLevelByGroup");
    // The flat list holds the levels of group 0, then those of group 1, and so on: number 7 goes
    // to group 7 / 3 = 2, level 7 % 3 = 1.
    for (std::size_t n = 0; n < std::min<std::size_t>(byGroup.size(), kSoundGroups * kPerformanceLevels); ++n)
        tuning.maxPlayingByGroup[n / kPerformanceLevels][n % kPerformanceLevels] = limitOf(byGroup[n]);
    auto speedFactor = [](double value) { return clamped(value, 0, 8); };
    setList(values, "SimSpeedPitchMultipliers", tuning.simSpeedPitch, speedFactor);
    setList(values, "SimSpeedVolumeMultipliers", tuning.simSpeedVolume, speedFactor);
    setFloat(values, "SecondaryListenerInfluence", tuning.secondaryListenerInfluence, 0, 1);
    setFloat(values, "RolloffAspectRatio", tuning.rolloffAspectRatio, 0, kFar);
    setFloat(values, "ListenerAttenuationPositionsScalar", tuning.listenerAttenuationPositionsScalar, -1000, 1000);
    setFloat(values, "2dMusicVolumeScalar", tuning.musicVolumeScalar2d, 0, 1);
}

void readListenerTuning(const propset::Map& values, Tuning& tuning) {
    setFloat(values, "rolloff", tuning.rolloff, 0, kFar);
    setFloat(values, "listenerminheight", tuning.listenerMinHeight, -1000, 1000);
    setFloat(values, "listenertocameraoffset", tuning.listenerToCameraOffset, -1000, 1000);
}

void readDippingTuning(const propset::Map& values, Tuning& tuning) {
    setFloat(values, "sfxdippingvolume", tuning.sfxDippingVolume, 0, 1);
    setFloat(values, "voxdippingvolume", tuning.voxDippingVolume, 0, 1);
    setFloat(values, "musicdippingvolume", tuning.musicDippingVolume, 0, 1);
    // The two dipping times are given in seconds: "0.5" is stored as 500, and "90" is held to 60
    // seconds, stored as 60000.
    if (std::optional<double> seconds = find(values, "dippingstarttime"))
        tuning.dippingStartTime = millisecondsOf(*seconds);
    if (std::optional<double> seconds = find(values, "dippingstoptime"))
        tuning.dippingStopTime = millisecondsOf(*seconds);
}

void readMusicTuning(const propset::Map& values, Tuning& tuning) {
    setFloat(values, "defaultmusicvolume", tuning.defaultMusicVolume, 0, 1);
    setFloat(values, "musicpriority", tuning.musicPriority, 0, kFar);
    setFloat(values, "musicmindistance", tuning.musicMinDistance, 0, kFar);
    setFloat(values, "musicmaxdistance", tuning.musicMaxDistance, 0, kFar);
    // Unlike the dipping times, this value is already in milliseconds and isn't scaled; a fraction
    // is dropped.
    if (std::optional<double> value = find(values, "trackfadeouttime"))
        tuning.trackFadeOutTime = static_cast<std::uint32_t>(clamped(*value, 0, 60000));
}

} // namespace wrn::audio
