// Numbers to text and back, independent of the C locale.
#pragma once

#include "lua50/lua.h"

#include <cstddef>

namespace wrn::lua50 {

constexpr size_t kNumberTextSize = 32;

// "%.14g" with "inf", "-inf" and "nan"; writes a terminated text and returns its length.
size_t numberToText(lua_Number n, char* out);

// A decimal numeral with optional sign, fraction and exponent, white space allowed around it.
bool textToNumber(const char* text, size_t len, lua_Number* result);

} // namespace wrn::lua50
