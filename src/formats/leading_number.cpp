/*
 * Reads a number from the start of a text by two routes, neither of which looks at the process
 * locale. parseLeading first measures how far the number reaches and then gives just that stretch
 * to std::from_chars, so the grammar is decided here and the conversion there. strtofC, stofC and
 * strtoulC copy the text and call the C library with one shared "C" locale object, so they follow
 * the C library's wider grammar. atoiC does its own arithmetic so that it can saturate.
 */
#include "formats/leading_number.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

namespace wrn::detail {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Folds A to Z by arithmetic because std::tolower depends on the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds the case of text but not of word, so word must be given in lower case.
bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(text[i]) != word[i]) return false;
    return true;
}

std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - at;
}

// The length of digits [ "." digits ] [ exponent ] at the start, 0 when there is no digit at all.
std::size_t decimalLength(std::string_view text) {
    std::size_t length = digitsAt(text, 0);
    std::size_t digits = length;
    if (length < text.size() && text[length] == '.') {
        std::size_t fraction = digitsAt(text, length + 1);
        digits += fraction;
        // The point is taken even with no digits after it: "5." gives 2 and ".5" gives 2, while a
        // lone "." is turned down by the digit count below.
        length += 1 + fraction;
    }
    if (digits == 0) return 0;
    if (length < text.size() && (text[length] == 'e' || text[length] == 'E')) {
        std::size_t at = length + 1;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponent = digitsAt(text, at);
        // An exponent counts only when it has digits, so "3e+" keeps length 1 and leaves "e+"
        // unread, while "3e+5" gives 4.
        if (exponent > 0) length = at + exponent;
    }
    return length;
}

template <typename T> std::optional<T> parseLeadingAs(std::string_view text, std::size_t* used) {
    bool negative = !text.empty() && text[0] == '-';
    std::size_t signLength = negative ? 1 : 0;
    std::string_view rest = text.substr(signLength);

    auto give = [&](T value, std::size_t length) -> std::optional<T> {
        if (used) *used = signLength + length;
        return negative ? -value : value;
    };
    // The longer word must be tried first, or "infinity" would match "inf" and report 3 characters
    // instead of 8. With a sign, "-inf" reports 4.
    if (startsWithWord(rest, "infinity")) return give(std::numeric_limits<T>::infinity(), 8);
    if (startsWithWord(rest, "inf")) return give(std::numeric_limits<T>::infinity(), 3);
    if (startsWithWord(rest, "nan")) return give(std::numeric_limits<T>::quiet_NaN(), 3);

    std::size_t length = decimalLength(rest);
    if (length == 0) return std::nullopt;
    // from_chars never consults the locale, so a comma-decimal locale can't change the result.
    T value = 0;
    // Starts at the sign, since from_chars accepts a leading minus. A value out of range, such as
    // "1e999", comes back as an error and gives nothing, with used left untouched.
    auto [end, error] = std::from_chars(text.data(), text.data() + signLength + length, value);
    if (error != std::errc() || end != text.data() + signLength + length) return std::nullopt;
    if (used) *used = signLength + length;
    return value;
}

} // namespace

template <> std::optional<float> parseLeading<float>(std::string_view text, std::size_t* used) {
    return parseLeadingAs<float>(text, used);
}

template <> std::optional<double> parseLeading<double>(std::string_view text, std::size_t* used) {
    return parseLeadingAs<double>(text, used);
}

} // namespace wrn::detail

namespace wrn::detail {
namespace {

locale_t cLocale() {
    // Created on the first call and kept for the life of the process, so the callers share one
    // object and must not free it.
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool isCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

float strtofC(std::string_view text, std::size_t* used) {
    std::string copy(text); // the C functions need the terminating zero
    char* end = nullptr;
    float value = ::strtof_l(copy.c_str(), &end, cLocale());
    // When nothing is a number, strtof_l leaves end at the start, which makes this 0. A zero byte
    // inside the text ends the reading there.
    if (used) *used = static_cast<std::size_t>(end - copy.c_str());
    return value;
}

std::optional<float> stofC(std::string_view text) {
    std::string copy(text);
    char* end = nullptr;
    // The C library sets errno on a range error but doesn't clear it on success, so a stale ERANGE
    // would otherwise reject a good value.
    errno = 0;
    const float value = ::strtof_l(copy.c_str(), &end, cLocale());
    if (end == copy.c_str() || errno == ERANGE) return std::nullopt;
    return value;
}

unsigned long strtoulC(std::string_view text) {
    std::string copy(text);
    // Base 0 lets the prefix choose the base: "0x1F" gives 31, "010" gives 8 and "10" gives 10.
    return ::strtoul_l(copy.c_str(), nullptr, 0, cLocale());
}

std::int32_t atoiC(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isCSpace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::int64_t value = 0;
    // Capping after each digit keeps the 64-bit product from overflowing on long input. The cap is
    // one past INT32_MAX so that its negation is exactly INT32_MIN: "-99999999999" gives
    // -2147483648, and the same digits without the sign are lowered to 2147483647 below.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), std::int64_t(INT32_MAX) + 1);
    value = negative ? -value : std::min<std::int64_t>(value, INT32_MAX);
    return static_cast<std::int32_t>(value);
}

} // namespace wrn::detail
