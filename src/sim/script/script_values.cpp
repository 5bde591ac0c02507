/*
 * Reads script numbers as fixed-width integers by narrowing one clamped 64-bit value, so oversized
 * numbers wrap instead of hitting an undefined conversion.
 */
#include "sim/script/script_values.h"

#include "lua50/lua.h"

#include <algorithm>
#include <cmath>

namespace wrn::sim::lua_detail {

std::int64_t wholeNumber(double value) {
    // Clamping would let NaN through to the integer cast, where it is undefined.
    if (std::isnan(value)) return 0;
    // 9e18 lies just below 2^63, so the cast fits.
    return static_cast<std::int64_t>(std::clamp(value, -9e18, 9e18));
}

std::int64_t argInteger(lua_State* L, int index) { return wholeNumber(lua_tonumber(L, index)); }

std::int32_t argInt(lua_State* L, int index) { return static_cast<std::int32_t>(argUnsigned(L, index)); }

std::uint32_t argUnsigned(lua_State* L, int index) { return static_cast<std::uint32_t>(argInteger(L, index)); }

// Keeps the low 16 bits: 40000 reads as -25536.
std::int16_t argShort(lua_State* L, int index) { return static_cast<std::int16_t>(argInteger(L, index)); }

float singleOf(double value) {
    constexpr double kLargest = 3.4028234663852886e38;
    if (std::isnan(value)) return static_cast<float>(value);
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

void pushUnsigned(lua_State* L, std::uint32_t value) { lua_pushnumber(L, static_cast<double>(value)); }

} // namespace wrn::sim::lua_detail
