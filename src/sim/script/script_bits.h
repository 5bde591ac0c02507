#pragma once

struct lua_State;

// The global bit and number helpers. Operands are read as unsigned 32-bit values and results pushed unsigned;
// bits are numbered from 1, and bit 0 wraps to the top bit.
namespace wrn::sim::lua_detail {

int isBitSet(lua_State* L);
int setBit(lua_State* L);
int clearBit(lua_State* L);
int bitwiseAnd(lua_State* L);
int bitwiseOr(lua_State* L);
int bitwiseXOr(lua_State* L);
int bitShiftLeft(lua_State* L);
int bitShiftRight(lua_State* L);
int createObjectGuid(lua_State* L);
int splitObjectGuid(lua_State* L);
int roundFloat(lua_State* L);

} // namespace wrn::sim::lua_detail
