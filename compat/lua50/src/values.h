// Conversions and formatting shared by the API, the collector and the libraries.
#pragma once

#include "state.h"

#include <cstdarg>

namespace wrn::lua50 {

const char* typeName(int tt);

// Numbers, and strings that convert.
bool toNumber(const Value* v, lua_Number* result);
// Turns a number in `v` into its text in place; false for anything but strings and numbers.
bool toStringInPlace(lua_State* L, Value* v);

// Pushes the formatted text: %% %s %d %f %c only.
const char* pushVFString(lua_State* L, const char* fmt, va_list args);
const char* pushFString(lua_State* L, const char* fmt, ...);

} // namespace wrn::lua50
