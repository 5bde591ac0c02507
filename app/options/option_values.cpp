/*
 * Turns stored option texts into typed, range-limited values and leaves the sets it reads
 * unchanged. readAudioValues looks its keys up through audioNumber and audioFlag, which try the
 * user's set before the global one. readLotView gets its skirt size and flags through rulesValue,
 * where the level saved for a Graphics Rules option comes before the global set. A malformed text
 * becomes 0, turns a flag off or is passed over, depending on the helper, so the helpers can't be
 * swapped for one another.
 */
#include "app/options/option_values.h"

#include "content/settings/graphics_rules.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace app {
namespace {

constexpr const char* kVolumeKeys[4] = {"VOXVolume", "FXVolume", "MusicVolume", "AmbienceVolume"};
constexpr const char* kEnabledKeys[4] = {"SoundMasterGroupVoxEnabled", "SoundMasterGroupFXEnabled",
                                         "SoundMasterGroupMusicEnabled", "SoundMasterGroupAmbienceEnabled"};
constexpr int kFullVolume = 100;

// Points into props, so the result must not outlive it. Null means the key is missing, which
// callers tell apart from an empty text.
const std::string* textOf(const wrn::content::UserProps& props, const char* key) {
    const auto found = props.values.find(key);
    return found == props.values.end() ? nullptr : &found->second;
}

float qualityLevel(int quality) {
    if (quality <= 1) return 0.0f;
    return quality == 2 ? 0.5f : 1.0f;
}

// Looks in the user's set alone; a missing key or any other text gives 0.
int speakerMode(const wrn::content::UserProps& user) {
    const std::string* text = textOf(user, "SoundOutputMode");
    if (!text) return 0;
    if (*text == "4.0") return 1;
    if (*text == "5.1") return 2;
    return 0;
}

constexpr std::int64_t kLargestSkirt = 256;
constexpr std::uint64_t kFarthestFade = 65535;
constexpr float kDefaultFadeSquared = 50.0f * 50.0f;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from the start, saturating at the largest value.
std::uint64_t digitsFrom(std::string_view text) {
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) break;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the value can't wrap: 1844674407370955161 can still take a
        // final 5, which gives the 64-bit maximum, but a final 6 returns the maximum instead.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::numeric_limits<std::uint64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

// A Graphics Rules option's property: the level the user saved picks it, else the game's default under the
// property key.
std::optional<std::string> rulesValue(const GameOptionSets& sets, std::string_view option, const char* property) {
    if (std::optional<std::string> value = wrn::content::savedOptionProp(sets.user, sets.rules, option, property))
        return value;
    if (const std::string* text = textOf(sets.global, property)) return *text;
    return std::nullopt;
}

bool rulesFlag(const GameOptionSets& sets, std::string_view option, const char* property) {
    // A missing property is an empty optional, which differs from "false", so the flag is on
    // unless the text is exactly "false".
    return rulesValue(sets, option, property) != "false";
}

float fadeSquared(const GameOptionSets& sets) {
    const char* key = "neighborhoodPropFadeDistance";
    const std::string* text = textOf(sets.user, key);
    if (!text) text = textOf(sets.global, key);
    if (!text) return kDefaultFadeSquared;
    // Capped before squaring: 65535 squared is 4294836225, while an uncapped distance could wrap
    // 64 bits. "100" gives 10000, and a text with no leading digits gives 0, not the default.
    const std::uint64_t distance = std::min(leadingDigits(*text), kFarthestFade);
    return static_cast<float>(distance * distance);
}

} // namespace

std::optional<int> wholeNumber(std::string_view text) {
    if (text.starts_with('+')) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" stops at the p and gives nothing, as does 2147483648,
    // which doesn't fit an int.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int audioNumber(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
                int fallback) {
    // The first set that has the key ends the search, so a user text "loud" reads 0 even when the
    // global set holds "80".
    for (const wrn::content::UserProps* source : {&user, &global})
        if (const std::string* text = textOf(*source, key)) return wholeNumber(*text).value_or(0);
    return fallback;
}

bool audioFlag(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
               bool fallback) {
    // A user text that is neither "true" nor "false" falls through to the global set, unlike a
    // malformed number in audioNumber.
    if (const std::optional<bool> found = user.flag(key)) return *found;
    return global.flag(key).value_or(fallback);
}

AudioValues readAudioValues(const wrn::content::UserProps& user, const wrn::content::UserProps& global) {
    AudioValues values;
    for (std::size_t row = 0; row < 4; ++row) {
        // Clamped before scaling, so "150" gives level 1 and "-5" gives 0.
        const int volume = std::clamp(audioNumber(user, global, kVolumeKeys[row], kFullVolume), 0, kFullVolume);
        values.levels[row] = static_cast<float>(volume) / static_cast<float>(kFullVolume);
        values.muted[row] = !audioFlag(user, global, kEnabledKeys[row], true);
    }
    // Qualities above 3 count as 3, so the fallback stops there too rather than overflowing.
    const int performance = std::min(audioNumber(user, global, "AudioPerformance", 1), 2);
    // With neither key stored, performance is 1, the quality 2 and the level 0.5. A stored
    // optionSoundQuality wins even when malformed: it reads 0, which gives level 0.
    values.levels[4] = qualityLevel(std::min(audioNumber(user, global, "optionSoundQuality", performance + 1), 3));
    values.speakerMode = speakerMode(user);
    return values;
}

bool gameFlag(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const std::string& key,
              bool fallback) {
    // The first set with the key decides, so a user text "True" turns the flag off even if the
    // global set says "true".
    for (const wrn::content::UserProps* source : {&user, &global})
        if (const std::string* text = textOf(*source, key.c_str())) return *text == "true";
    return fallback;
}

LotImposters readLotImposters(const wrn::content::UserProps& own) {
    if (own.flag("lotRealHouses") == true) return LotImposters::realHouses;
    if (own.flag("lotHighImposters") == true) return LotImposters::high;
    return LotImposters::original;
}

bool realHousesAllowed(const wrn::content::UserProps& user) {
    const std::string* text = textOf(user, "optionLotSkirtSizeIncrease");
    return text && *text == "3";
}

LotImposters shownImposters(LotImposters choice, const wrn::content::UserProps& user) {
    if (choice == LotImposters::realHouses && !realHousesAllowed(user)) return LotImposters::high;
    return choice;
}

std::int64_t leadingInteger(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    const std::uint64_t magnitude = digitsFrom(text);
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Catches a magnitude of 2^63 too: with a minus sign that is exactly the smallest value, which
    // the negation below could not reach from a positive one.
    if (magnitude > largest) return negative ? std::numeric_limits<std::int64_t>::min() : largest;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

std::uint64_t leadingDigits(std::string_view text) { return digitsFrom(text); }

LotViewOptions readLotView(const GameOptionSets& sets, LotImposters choice) {
    LotViewOptions view;
    // With no value the skirt size stays empty. A text without a number reads 0 and is raised to
    // 1, and "300" is lowered to 256, all before narrowing to 32 bits.
    if (const std::optional<std::string> skirt = rulesValue(sets, "LotSkirtSizeIncrease", "lotSkirtSizeIncrease"))
        view.skirtSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(leadingInteger(*skirt), 1, kLargestSkirt));
    view.lotImpostersInLot = rulesFlag(sets, "EnableLotImpostersInLot", "enableLotImpostersInLot");
    view.neighborhoodOccupantsInLot =
        rulesFlag(sets, "EnableNeighborhoodOccupantsInLot", "enableNeighborhoodOccupantsInLot");
    // Reads lotImpostersInLot, so it must come after that is set. When the choice is allowed but
    // lotImpostersInLot is off, neither realHouses nor highImposters is set.
    view.realHouses = choice == LotImposters::realHouses && realHousesAllowed(sets.user) && view.lotImpostersInLot;
    view.highImposters = shownImposters(choice, sets.user) == LotImposters::high;
    view.propFadeSquared = view.realHouses ? 0.0f : fadeSquared(sets);
    return view;
}

} // namespace app
