#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line syntax that every build script shares, and the ways its values are read.
namespace wrn::content::scriptlines {

enum class KeyCase { exact, lowered };

// Calls `apply(key, value)` for every line that holds a key: "#" cuts the line wherever it stands, the key is the
// first word, the value the rest without any double quote and trimmed of spaces, tabs and carriage returns.
template <typename Apply> void forEachLine(std::string_view text, KeyCase keyCase, Apply&& apply);

// The number at the start of the value (an optional sign, then digits of the base; 0 takes "0x" as hexadecimal and
// a leading 0 as octal, 16 allows "0x"), 0 when there is none. Wraps past 64 bits, so every cut keeps the low bits.
std::uint64_t leadingNumber(std::string_view value, int base);
inline std::uint32_t u32(std::string_view value, int base = 10) {
    return static_cast<std::uint32_t>(leadingNumber(value, base));
}
inline std::int32_t i32(std::string_view value, int base = 10) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(leadingNumber(value, base)));
}

// The float at the start of the value, read the same in every locale; 0 when there is none.
float leadingFloat(std::string_view value);

// True unless the value is "false" in any case.
bool flag(std::string_view value);

// The value's parts between runs of white space.
std::vector<std::string_view> words(std::string_view value);

// The first `limit` words read as numbers in the base; a word that isn't one gives 0.
std::vector<std::int64_t> numbers(std::string_view value, int base, std::size_t limit);

struct TextResource {
    std::string name;
    std::uint32_t instance = 0;
};

// A "catalogTextResource" value: a name and a decimal instance; nothing when either is missing or the instance
// doesn't begin with a number.
std::optional<TextResource> textResource(std::string_view value);
// Sets the name and instance from a "catalogTextResource" value; a line that isn't whole changes neither.
void assignTextResource(std::string_view value, std::string& name, std::uint32_t& instance);

std::string lowered(std::string_view text);

// The line splitting itself, shared by every instantiation of forEachLine.
struct Line {
    std::string_view key;
    std::string value;
    std::string loweredKey;
};
bool splitLine(std::string_view line, KeyCase keyCase, Line& out);

template <typename Apply> void forEachLine(std::string_view text, KeyCase keyCase, Apply&& apply) {
    Line line;
    while (!text.empty()) {
        std::size_t lineFeed = text.find('\n');
        std::string_view raw = text.substr(0, lineFeed);
        text.remove_prefix(lineFeed == std::string_view::npos ? text.size() : lineFeed + 1);
        if (!splitLine(raw, keyCase, line)) continue;
        apply(keyCase == KeyCase::lowered ? std::string_view(line.loweredKey) : line.key, std::string_view(line.value));
    }
}

} // namespace wrn::content::scriptlines
