/*
 * Looks up a window's attributes and turns their text into strings, flags, numbers and number
 * lists. The typed lookups start from get, and number and list pass the text on to toNumber, the
 * one place where digits are read. Bad text doesn't throw: a missing key and an unreadable value
 * give the same empty result, so a caller that must tell them apart has to ask get.
 */
#include "ui/script/window.h"

#include <limits>

namespace wrn::ui {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isScriptSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isScriptSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

int digitValue(char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return 99;
}

} // namespace

// The prefix is looked for before the sign, so "0x-10" gives -16 while "-0x10" fails at the x. A
// bare "0x" is too short for a prefix and also fails at the x.
std::optional<std::int64_t> toNumber(std::string_view text, int base) {
    text = trimmed(text);
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;

    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const auto radix = static_cast<std::uint64_t>(base);
    std::uint64_t magnitude = 0;
    for (char byte : text) {
        int digit = digitValue(byte);
        if (digit >= base) return std::nullopt;
        // Tested before multiplying, since unsigned overflow would wrap silently and let an
        // overlong number through as a small one.
        if (magnitude > (kMax - static_cast<std::uint64_t>(digit)) / radix) return std::nullopt;
        magnitude = magnitude * radix + static_cast<std::uint64_t>(digit);
    }
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    if (negative) {
        // The signed range reaches one further below zero, so a magnitude of exactly 2^63 passes
        // here and fails for a positive number.
        if (magnitude > kLimit) return std::nullopt;
        // Negating in unsigned arithmetic reaches -2^63 without overflowing a signed value.
        return static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
    }
    if (magnitude >= kLimit) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<std::string_view> Window::get(std::string_view key) const {
    for (const auto& [name, value] : attributes) {
        if (name == key) return std::string_view(value);
    }
    return std::nullopt;
}

std::string Window::text(std::string_view key) const { return std::string(get(key).value_or(std::string_view())); }

bool Window::flag(std::string_view key) const { return get(key) == std::string_view("yes"); }

std::optional<std::int32_t> Window::number(std::string_view key) const {
    std::optional<std::string_view> value = get(key);
    if (!value) return std::nullopt;
    std::optional<std::int64_t> parsed = toNumber(*value, 10);
    if (!parsed) return std::nullopt;
    // 4294967295 becomes -1 here.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*parsed));
}

std::vector<std::int64_t> Window::list(std::string_view key) const {
    std::optional<std::string_view> value = get(key);
    if (!value || value->size() < 2) return {};
    // The brackets are taken as they stand; only the opening one picks the base.
    const int base = value->front() == '{' ? 16 : 10;
    std::string_view inside = value->substr(1, value->size() - 2);
    // One closing comma is allowed, so "(1,2,)" gives 1 and 2, but "(1,,2)" has an empty piece and
    // the whole list comes back empty.
    if (!inside.empty() && inside.back() == ',') inside.remove_suffix(1);
    if (inside.empty()) return {};

    std::vector<std::int64_t> numbers;
    while (true) {
        std::size_t comma = inside.find(',');
        std::optional<std::int64_t> piece = toNumber(inside.substr(0, comma), base);
        if (!piece) return {};
        numbers.push_back(*piece);
        if (comma == std::string_view::npos) return numbers;
        inside.remove_prefix(comma + 1);
    }
}

} // namespace wrn::ui
