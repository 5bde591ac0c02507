// string.format: 5.0's options, with integer conversions by the library's int rule.
#include "lib_string.h"
#include "lua50/lauxlib.h"
#include "work_charge.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace wrn::lua50 {

namespace {

constexpr const char* kFlags = "-+ #0";
// "%" + flags + two width digits + "." + two precision digits + the option, and a zero.
constexpr size_t kMaxConversionSize = 16;
// Enough for any number under the two-digit width and precision limits ("%99.99f" of 1e308 needs ~410).
constexpr size_t kMaxItemSize = 512;

// Numbers are written with '.', whatever locale the program runs under.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies one conversion "%...X" into `conversion` and answers the option's position.
const char* scanConversion(lua_State* L, const char* f, char* conversion) {
    const char* start = f;
    size_t flags = std::strspn(f, kFlags);
    if (flags >= std::strlen(kFlags) + 1) {
        luaL_error(L, "invalid format (repeated flags)");
    }
    f += flags;
    for (int part = 0; part < 2; ++part) {
        if (isDigit(*f)) {
            ++f;
        }
        if (isDigit(*f)) {
            ++f;
        }
        if (isDigit(*f)) {
            luaL_error(L, "invalid format (width or precision too long)");
        }
        if (part == 0 && *f == '.') {
            ++f;
        } else {
            break;
        }
    }
    conversion[0] = '%';
    std::memcpy(conversion + 1, start, static_cast<size_t>(f - start) + 1);
    conversion[f - start + 2] = '\0';
    return f;
}

void addQuoted(lua_State* L, luaL_Buffer* b, int arg) {
    size_t len;
    const char* s = luaL_checklstring(L, arg, &len);
    luaL_putchar(b, '"');
    for (size_t i = 0; i < len; ++i) {
        switch (s[i]) {
        case '"':
        case '\\':
        case '\n':
            luaL_putchar(b, '\\');
            luaL_putchar(b, s[i]);
            break;
        case '\0':
            luaL_addlstring(b, "\\000", 4);
            break;
        default: // 5.0 leaves a carriage return raw
            luaL_putchar(b, s[i]);
            break;
        }
    }
    luaL_putchar(b, '"');
}

template <typename... Args> int formatItem(char* out, const char* conversion, Args... args) {
    locale_t previous = uselocale(cLocale());
    int n = std::snprintf(out, kMaxItemSize, conversion, args...);
    uselocale(previous);
    return n;
}

} // namespace

int stringFormat(lua_State* L) {
    int arg = 1;
    size_t len;
    const char* f = luaL_checklstring(L, arg, &len);
    const char* end = f + len;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (f < end) {
        if (*f != '%') {
            luaL_putchar(&b, *f++);
            continue;
        }
        if (*++f == '%') {
            luaL_putchar(&b, *f++);
            continue;
        }
        char conversion[kMaxConversionSize];
        char item[kMaxItemSize];
        int n = 0;
        ++arg;
        f = scanConversion(L, f, conversion);
        switch (*f++) {
        case 'c':
        case 'd':
        case 'i':
            n = formatItem(item, conversion, luaL_checkint(L, arg));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            n = formatItem(item, conversion, static_cast<unsigned>(luaL_checkint(L, arg)));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            n = formatItem(item, conversion, luaL_checknumber(L, arg));
            break;
        case 'q':
            addQuoted(L, &b, arg);
            continue;
        case 's': {
            size_t slen;
            const char* s = luaL_checklstring(L, arg, &slen);
            if (std::strchr(conversion, '.') == nullptr && slen >= 100) {
                // Too long to go through the item buffer, and nothing to cut: kept whole.
                lua_pushvalue(L, arg);
                luaL_addvalue(&b);
                continue;
            }
            n = formatItem(item, conversion, s);
            break;
        }
        default:
            luaL_error(L, "invalid option to `format'");
        }
        size_t written = n > 0 ? static_cast<size_t>(n) : 0;
        luaL_addlstring(&b, item, written < kMaxItemSize ? written : kMaxItemSize - 1);
    }
    luaL_pushresult(&b);
    charge(L, Work{.bytes = lua_strlen(L, -1)});
    return 1;
}

} // namespace wrn::lua50
