#pragma once

#include "content/settings/user_props.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The options the options pages read, as pure functions of the option sets they are read from, so that they are
// tested and fuzzed without a screen.
namespace app {

// The audio page's settings as read: levels of voices, effects, music, ambience (0..1) and the sound quality
// (0, 0.5 or 1); the speaker mode (0 stereo, 1 "4.0", 2 "5.1"); the mutes of voices, effects, music, ambience.
struct AudioValues {
    std::array<float, 5> levels{1, 1, 1, 1, 1};
    int speakerMode = 0;
    std::array<bool, 4> muted{};

    friend bool operator==(const AudioValues&, const AudioValues&) = default;
};

// The value of a text that is exactly a whole 32-bit decimal number; nothing otherwise.
std::optional<int> wholeNumber(std::string_view text);

// The user options, then the global options, then the fallback. A number found reads 0 unless it is a whole
// 32-bit decimal; a flag is taken from a source only when it is exactly "true" or "false".
int audioNumber(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
                int fallback);
bool audioFlag(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const char* key,
               bool fallback);

AudioValues readAudioValues(const wrn::content::UserProps& user, const wrn::content::UserProps& global);

// The game options that shape what is drawn around a played lot and in the neighborhood.
struct LotViewOptions {
    std::optional<std::int32_t> skirtSize{}; // terrain tiles, 1 to 256; none: the install's margin
    bool lotImpostersInLot = false;
    bool neighborhoodOccupantsInLot = false;
    bool realHouses = false; // the neighbours' own houses around the lot
    bool highImposters = false;
    float propFadeSquared = 0; // the squared prop-fade distance

    friend bool operator==(const LotViewOptions&, const LotViewOptions&) = default;
};

// The Lot Imposters choice of the game options page.
enum class LotImposters : std::uint8_t { original = 0, high = 1, realHouses = 2 };

// The option sets the game options page reads: the user's, the game's defaults and the Graphics Rules text.
struct GameOptionSets {
    const wrn::content::UserProps& user;
    const wrn::content::UserProps& global;
    std::string_view rules;
};

// The user's value of the key, else the game's default, else the fallback; on only for exactly "true".
bool gameFlag(const wrn::content::UserProps& user, const wrn::content::UserProps& global, const std::string& key,
              bool fallback);
// Real Houses when "lotRealHouses" is "true", else High when "lotHighImposters" is "true", else Original.
LotImposters readLotImposters(const wrn::content::UserProps& own);
// The user's "optionLotSkirtSizeIncrease" is exactly "3" (the Extra Large View Distance).
bool realHousesAllowed(const wrn::content::UserProps& user);
// The choice, but Real Houses shows as High while real houses aren't allowed.
LotImposters shownImposters(LotImposters choice, const wrn::content::UserProps& user);
// The leading decimal integer (an optional sign, then digits), saturated to 64 bits; 0 when there is none.
std::int64_t leadingInteger(std::string_view text);
// The leading digits as an unsigned number, saturated to 64 bits; 0 when there are none.
std::uint64_t leadingDigits(std::string_view text);
LotViewOptions readLotView(const GameOptionSets& sets, LotImposters choice);

} // namespace app
