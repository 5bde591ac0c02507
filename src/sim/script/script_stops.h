#pragma once

#include <cstdint>

struct lua_State;

namespace wrn::sim::lua_detail {

// Thrown by an API function to end the script; the guard turns it into a Lua error with its text. The text is
// cut to 255 characters.
class ScriptStop {
public:
    explicit ScriptStop(const char* text);
    const char* text() const { return text_; }

private:
    char text_[256];
};

[[noreturn]] void stopScript(const char* text);
// Records the game error's code in the current call, then stops.
[[noreturn]] void gameError(lua_State* L, std::int16_t code, const char* text);
// With the text every game error has unless its function gives another.
[[noreturn]] void gameError(lua_State* L, std::int16_t code);
// Formats into 256 characters, then a game error with code 155.
[[noreturn]] void scriptCheckError(lua_State* L, const char* format);
[[noreturn]] void scriptCheckError(lua_State* L, const char* format, std::int16_t value);
[[noreturn]] void scriptCheckError(lua_State* L, const char* format, int value);
[[noreturn]] void scriptCheckError(lua_State* L, const char* format, int value, const char* text);
// Records what the script needed and this build lacks (a function or one of its cases), then stops with
// "unsupported script function".
[[noreturn]] void stopUnsupported(lua_State* L, const char* what);

inline constexpr std::int16_t kScriptCheckErrorCode = 155;

} // namespace wrn::sim::lua_detail
