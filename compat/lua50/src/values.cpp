/*
 * Converts values between numbers and strings and formats short messages onto the Lua stack.
 * Numeric text goes through textToNumber and numberToText, and new text is interned by newString.
 * Formatting builds its output in the state's shared buffer through Appender, then pushes one
 * finished string.
 */
#include "values.h"

#include "calls.h"
#include "memory.h"
#include "number.h"
#include "strings.h"

namespace wrn::lua50 {

const Value kNilValue = {};

const char* typeName(int tt) {
    static const char* const names[] = {"nil",      "boolean",  "userdata", "number", "string", "table",
                                        "function", "userdata", "thread",   "proto",  "upval"};
    if (tt == LUA_TNONE) {
        return "no value";
    }
    // Keeps the index inside names, whose order must follow the type tags.
    if (tt < 0 || tt > kTUpval) {
        return "?";
    }
    return names[tt];
}

bool toNumber(const Value* v, lua_Number* result) {
    if (v->tt == LUA_TNUMBER) {
        *result = v->n;
        return true;
    }
    if (v->tt == LUA_TSTRING) {
        return textToNumber(stringText(v), asString(v)->len, result);
    }
    return false;
}

bool toStringInPlace(lua_State* L, Value* v) {
    if (v->tt == LUA_TSTRING) {
        return true;
    }
    if (v->tt != LUA_TNUMBER) {
        return false;
    }
    char text[kNumberTextSize];
    size_t len = numberToText(v->n, text);
    setObject(v, newString(L, text, len));
    return true;
}

namespace {

struct Appender {
    lua_State* L;
    size_t len = 0;

    void add(const char* text, size_t n) {
        // The pointer is asked for on each call rather than kept, so a buffer that moves while
        // growing does no harm.
        char* data = reserveBuffer(L, len + n);
        std::memcpy(data + len, text, n);
        len += n;
    }
};

} // namespace

const char* pushVFString(lua_State* L, const char* fmt, va_list args) {
    Appender out{L};
    reserveBuffer(L, 64);
    const char* p = fmt;
    while (true) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.add(p, std::strlen(p));
            break;
        }
        out.add(p, static_cast<size_t>(percent - p));
        char number[kNumberTextSize];
        switch (percent[1]) {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (s == nullptr) {
                s = "(null)";
            }
            out.add(s, std::strlen(s));
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            out.add(&c, 1);
            break;
        }
        case 'd':
            out.add(number, numberToText(static_cast<lua_Number>(va_arg(args, int)), number));
            break;
        case 'f':
            out.add(number, numberToText(static_cast<lua_Number>(va_arg(args, double)), number));
            break;
        case '%':
            out.add("%", 1);
            break;
        // A lone % at the end is copied as it is: "100%" gives "100%". p then rests on the
        // terminator, so the next pass appends nothing and stops.
        case '\0':
            out.add("%", 1);
            p = percent + 1;
            continue;
        // An unknown letter is copied along with its % and takes no argument.
        default:
            out.add(percent, 2);
            break;
        }
        p = percent + 2;
    }
    TString* s = newString(L, L->g->buffer.data, out.len);
    checkStack(L, 1);
    setObject(L->top, s);
    ++L->top;
    // Points into the pushed string, so it is valid only as long as that string is alive.
    return s->data();
}

const char* pushFString(lua_State* L, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const char* result = pushVFString(L, fmt, args);
    va_end(args);
    return result;
}

} // namespace wrn::lua50
