#pragma once

#include "content/settings/user_props.h"

#include <array>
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

} // namespace app
