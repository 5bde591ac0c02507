#pragma once

#include <cstdint>

struct lua_State;

// How API functions read their arguments and push their results. A missing or non-numeric argument reads as 0;
// integers wrap in the width they are read with.
namespace wrn::sim::lua_detail {

// 0 for NaN; otherwise limited to +-9e18 and truncated toward zero.
std::int64_t wholeNumber(double value);
std::int64_t argInteger(lua_State* L, int index);
std::int32_t argInt(lua_State* L, int index);
std::uint32_t argUnsigned(lua_State* L, int index);
std::int16_t argShort(lua_State* L, int index);
// Single precision, limited to the largest finite float; NaN stays NaN.
float singleOf(double value);
void pushUnsigned(lua_State* L, std::uint32_t value);

} // namespace wrn::sim::lua_detail
