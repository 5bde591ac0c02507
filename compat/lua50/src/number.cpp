/*
 * Converts between lua_Number and decimal text without regard to the process locale: to_chars has
 * none, and strtod_l is given a fixed C locale. textToNumber checks the whole text by hand before
 * converting it, so forms that strtod would take, such as hexadecimal, inf and nan, are refused.
 */
#include "number.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace wrn::lua50 {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

size_t numberToText(lua_Number n, char* out) {
    if (std::isnan(n)) {
        std::memcpy(out, "nan", 4);
        return 3;
    }
    if (std::isinf(n)) {
        const char* text = n < 0 ? "-inf" : "inf";
        size_t len = std::strlen(text);
        std::memcpy(out, text, len + 1);
        return len;
    }
    // One byte is held back for the terminator. Fourteen significant digits fit easily:
    // -1.2345678901234e-308 has 21 characters. 9007199254740992 comes out as 9.007199254741e+15.
    auto result = std::to_chars(out, out + kNumberTextSize - 1, n, std::chars_format::general, 14);
    *result.ptr = '\0';
    return static_cast<size_t>(result.ptr - out);
}

bool textToNumber(const char* text, size_t len, lua_Number* result) {
    const char* end = text + len;
    const char* p = text;
    while (p < end && isSpace(*p)) {
        ++p;
    }
    const char* start = p;
    if (p < end && (*p == '+' || *p == '-')) {
        ++p;
    }
    const char* digits = p;
    while (p < end && isDigit(*p)) {
        ++p;
    }
    bool whole = p > digits;
    bool fraction = false;
    if (p < end && *p == '.') {
        ++p;
        const char* fractionDigits = p;
        while (p < end && isDigit(*p)) {
            ++p;
        }
        fraction = p > fractionDigits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (!whole && !fraction) {
        return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        const char* exponent = p;
        while (p < end && isDigit(*p)) {
            ++p;
        }
        if (p == exponent) {
            return false;
        }
    }
    const char* numeralEnd = p;
    while (p < end && isSpace(*p)) {
        ++p;
    }
    if (p != end) {
        return false;
    }
    // The numeral is checked above; strtod in the C locale only converts it (with its overflow rules).
    char local[64];
    size_t numeralLen = static_cast<size_t>(numeralEnd - start);
    // strtod needs a terminated text, which the input need not be. Up to 63 characters fit the
    // local array; a longer numeral goes to the heap, and a failed allocation is reported as no
    // number.
    char* copy = numeralLen < sizeof(local) ? local : static_cast<char*>(std::malloc(numeralLen + 1));
    if (copy == nullptr) {
        return false;
    }
    std::memcpy(copy, start, numeralLen);
    copy[numeralLen] = '\0';
    *result = strtod_l(copy, nullptr, cLocale());
    if (copy != local) {
        std::free(copy);
    }
    return true;
}

} // namespace wrn::lua50
