#pragma once

#include <string_view>

// The game's sound texts trim only the six ASCII white-space characters, whatever the user's locale.
namespace wrn::audio::detail {

inline bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace wrn::audio::detail
