#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::ui {

// One window of a UI script: its attributes as written (quoted values unquoted, list values with their brackets)
// and its child windows. A plain value; the meaning of the keys belongs to whoever shows the window.
struct Window {
    std::vector<std::pair<std::string, std::string>> attributes; // in script order, duplicates kept
    std::vector<Window> children;

    // Every lookup takes the first attribute whose key matches byte for byte.
    std::optional<std::string_view> get(std::string_view key) const;
    std::string text(std::string_view key) const;
    bool flag(std::string_view key) const;                          // only "yes" is true
    std::optional<std::int32_t> number(std::string_view key) const; // low 32 bits, no range check
    std::vector<std::int64_t> list(std::string_view key) const;     // "(" decimal, "{" hexadecimal; empty when bad
};

// The scripts' number rule: trimmed, "0x" switches to base 16, a "-" after the prefix, no "+". Nothing when the
// text isn't a number or falls outside a signed 64-bit value.
std::optional<std::int64_t> toNumber(std::string_view text, int base);

// The six ASCII whitespace bytes; a byte from 0x80 up never is one.
constexpr bool isScriptSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

} // namespace wrn::ui
