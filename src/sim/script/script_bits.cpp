/*
 * Lua functions for bit operations, object GUID packing and float rounding. Each reads its
 * arguments from the Lua stack, pushes its results and returns how many it pushed.
 */
#include "sim/script/script_bits.h"

#include "lua50/lua.h"
#include "sim/script/script_values.h"

#include <bit>
#include <cstdint>

namespace wrn::sim::lua_detail {
namespace {

// The float whose bits are kRoundingBits: adding it leaves the rounded integer in the low mantissa bits.
constexpr float kRoundingFloat = 12582912.0f;
constexpr std::uint32_t kRoundingBits = 0x4B400000;
static_assert(std::bit_cast<std::uint32_t>(kRoundingFloat) == kRoundingBits);

// Bits count from 1: 1 is the lowest and 32 the highest. The mask with 31 wraps other numbers, so
// 33 means bit 1 again and 0 means bit 32.
std::uint32_t bitMask(lua_State* L) { return std::uint32_t{1} << ((argUnsigned(L, 2) - 1) & 31); }

int pushResult(lua_State* L, std::uint32_t value) {
    pushUnsigned(L, value);
    return 1;
}

} // namespace

int isBitSet(lua_State* L) {
    lua_pushboolean(L, (argUnsigned(L, 1) & bitMask(L)) != 0);
    return 1;
}

int setBit(lua_State* L) { return pushResult(L, argUnsigned(L, 1) | bitMask(L)); }
int clearBit(lua_State* L) { return pushResult(L, argUnsigned(L, 1) & ~bitMask(L)); }
int bitwiseAnd(lua_State* L) { return pushResult(L, argUnsigned(L, 1) & argUnsigned(L, 2)); }
int bitwiseOr(lua_State* L) { return pushResult(L, argUnsigned(L, 1) | argUnsigned(L, 2)); }
int bitwiseXOr(lua_State* L) { return pushResult(L, argUnsigned(L, 1) ^ argUnsigned(L, 2)); }
// Shifting a 32-bit value by 32 or more is undefined in C++, so the count wraps: 32 shifts by 0.
int bitShiftLeft(lua_State* L) { return pushResult(L, argUnsigned(L, 1) << (argUnsigned(L, 2) & 31)); }
int bitShiftRight(lua_State* L) { return pushResult(L, argUnsigned(L, 1) >> (argUnsigned(L, 2) & 31)); }

// 0x1234 and 0x5678 give 0x12345678; bits above the low 16 of either are dropped.
int createObjectGuid(lua_State* L) { return pushResult(L, (argUnsigned(L, 1) << 16) + (argUnsigned(L, 2) & 0xFFFF)); }

int splitObjectGuid(lua_State* L) {
    std::uint32_t guid = argUnsigned(L, 1);
    pushUnsigned(L, guid >> 16);
    pushUnsigned(L, guid & 0xFFFF);
    return 2;
}

// Ties go to the even integer; exact only for magnitudes below 4194304, as scripts have always had it.
int roundFloat(lua_State* L) {
    // 2.5 becomes 12582914.5, which a float can't hold, so it rounds to 12582914 and subtracting
    // the bits leaves 2.
    float shifted = singleOf(lua_tonumber(L, 1)) + kRoundingFloat;
    auto rounded = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(shifted) - kRoundingBits);
    lua_pushnumber(L, rounded);
    return 1;
}

} // namespace wrn::sim::lua_detail
