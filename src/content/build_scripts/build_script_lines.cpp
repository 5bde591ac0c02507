/*
 * Splits script lines into a key and a value, and reads values as numbers, flags, word lists or
 * text resources. Reading is lenient: a number takes the leading part that fits and is zero when
 * nothing does, so callers get no error from it.
 */
#include "content/build_scripts/build_script_lines.h"

#include "paths/path_text.h"

#include <charconv>

namespace wrn::content::scriptlines {
namespace {

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// Narrower than isBlank: a newline, vertical tab or form feed at the end of a value stays in it.
bool isTrimmed(char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; }

// The 99 for other characters is above every base up to 36, so it ends the digit loop in
// leadingNumber.
int digitValue(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'z') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'Z') return byte - 'A' + 10;
    return 99;
}

// A hex digit must follow the x. With base 0, "0xg" is therefore read as octal and gives 0.
bool hexPrefixAt(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
           digitValue(text[at + 2]) < 16;
}

} // namespace

// Blank and comment-only lines return false and leave out untouched. The line name "Oak Wall" #
// old gives the key name and the value Oak Wall; a # inside quotes cuts the line too.
bool splitLine(std::string_view line, KeyCase keyCase, Line& out) {
    line = line.substr(0, line.find('#'));
    std::size_t keyStart = 0;
    while (keyStart < line.size() && isBlank(line[keyStart]))
        ++keyStart;
    if (keyStart == line.size()) return false;
    std::size_t keyEnd = keyStart;
    while (keyEnd < line.size() && !isBlank(line[keyEnd]))
        ++keyEnd;
    out.key = line.substr(keyStart, keyEnd - keyStart);
    if (keyCase == KeyCase::lowered) out.loweredKey = lowered(out.key);

    out.value.clear();
    for (char byte : line.substr(keyEnd)) {
        if (byte != '"') out.value.push_back(byte);
    }
    std::size_t first = 0;
    while (first < out.value.size() && isTrimmed(out.value[first]))
        ++first;
    std::size_t last = out.value.size();
    while (last > first && isTrimmed(out.value[last - 1]))
        --last;
    // The tail goes first, because erasing the front would shift the index in last.
    out.value.erase(last);
    out.value.erase(0, first);
    return true;
}

// Base 0 picks the base from the prefix: "0x1F" gives 31, "010" gives 8 and "12abc" gives 12.
// Overflow wraps at 64 bits, and a minus sign wraps as well, so the cast in numbers turns "-1"
// back into -1.
std::uint64_t leadingNumber(std::string_view value, int base) {
    std::size_t at = 0;
    while (at < value.size() && isBlank(value[at]))
        ++at;
    bool negative = false;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) negative = value[at++] == '-';
    if ((base == 0 || base == 16) && hexPrefixAt(value, at)) {
        base = 16;
        at += 2;
    } else if (base == 0) {
        base = at < value.size() && value[at] == '0' ? 8 : 10;
    }
    std::uint64_t number = 0;
    for (; at < value.size(); ++at) {
        int digit = digitValue(value[at]);
        if (digit >= base) break;
        number = number * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    return negative ? std::uint64_t{0} - number : number;
}

float leadingFloat(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size() && isBlank(value[at]))
        ++at;
    // from_chars takes no plus sign.
    if (at + 1 < value.size() && value[at] == '+' && value[at + 1] != '-') ++at;
    float number = 0;
    auto [end, error] = std::from_chars(value.data() + at, value.data() + value.size(), number);
    return error == std::errc() ? number : 0.0f;
}

// Only "false", in any letter case, is false; an empty value and "0" count as true.
bool flag(std::string_view value) { return lowered(value) != "false"; }

// The parts are views into the given text and are valid only as long as it is.
std::vector<std::string_view> words(std::string_view value) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (true) {
        while (at < value.size() && isBlank(value[at]))
            ++at;
        if (at == value.size()) return parts;
        std::size_t end = at;
        while (end < value.size() && !isBlank(value[end]))
            ++end;
        parts.push_back(value.substr(at, end - at));
        at = end;
    }
}

// A word that is no number still takes its place in the list, as 0.
std::vector<std::int64_t> numbers(std::string_view value, int base, std::size_t limit) {
    std::vector<std::int64_t> list;
    for (std::string_view word : words(value)) {
        if (list.size() == limit) break;
        list.push_back(static_cast<std::int64_t>(leadingNumber(word, base)));
    }
    return list;
}

std::optional<TextResource> textResource(std::string_view value) {
    std::vector<std::string_view> parts = words(value);
    if (parts.size() < 2) return std::nullopt;
    std::string_view instance = parts[1];
    // Words are never empty, so front is valid here. The second word needs a digit after at most
    // one sign; later words are ignored.
    std::size_t digit = instance.front() == '-' || instance.front() == '+' ? 1 : 0;
    if (digit >= instance.size() || instance[digit] < '0' || instance[digit] > '9') return std::nullopt;
    return TextResource{std::string(parts[0]), u32(instance)};
}

// When the value does not parse, name and instance keep what they held.
void assignTextResource(std::string_view value, std::string& name, std::uint32_t& instance) {
    if (std::optional<TextResource> resource = textResource(value)) {
        name = std::move(resource->name);
        instance = resource->instance;
    }
}

std::string lowered(std::string_view text) { return paths::lowerAscii(std::string(text)); }

} // namespace wrn::content::scriptlines
