/*
 * Ends a running script by throwing. The ways to stop all end in stopScript, and those that know
 * more, an error code or the name of an unsupported function, write it into the current call
 * first, because nothing after the throw runs.
 */
#include "sim/script/script_stops.h"

#include "sim/script/script_call_scope.h"

#include <cstdio>

namespace wrn::sim::lua_detail {
namespace {

// The formats are the API's own fixed texts, never a script's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args> [[noreturn]] void formattedCheckError(lua_State* L, const char* format, Args... args) {
    // The buffer may die with this frame, since ScriptStop copies the text. Longer results are cut
    // to 255 characters plus the terminator.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    gameError(L, kScriptCheckErrorCode, text);
}
#pragma GCC diagnostic pop

} // namespace

// Copied through "%s", so a percent sign in the text stays as it is.
ScriptStop::ScriptStop(const char* text) { std::snprintf(text_, sizeof text_, "%s", text); }

void stopScript(const char* text) { throw ScriptStop(text); }

void gameError(lua_State* L, std::int16_t code, const char* text) {
    call(L).errorCode = code;
    stopScript(text);
}

void gameError(lua_State* L, std::int16_t code) { gameError(L, code, "Object Error running script!"); }

void scriptCheckError(lua_State* L, const char* format) { formattedCheckError(L, format); }
void scriptCheckError(lua_State* L, const char* format, std::int16_t value) {
    formattedCheckError(L, format, static_cast<int>(value));
}
void scriptCheckError(lua_State* L, const char* format, int value) { formattedCheckError(L, format, value); }
void scriptCheckError(lua_State* L, const char* format, int value, const char* text) {
    formattedCheckError(L, format, value, text);
}

void stopUnsupported(lua_State* L, const char* what) {
    call(L).unsupportedName = what;
    stopScript("unsupported script function");
}

} // namespace wrn::sim::lua_detail
