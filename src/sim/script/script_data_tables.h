#pragma once

#include "sim/core/data_value.h"

#include <cstdint>

struct lua_State;

// "ObjectDataTable", "NeighborDataTable" and "nDataTable": scripts' own tables of typed keys and values, kept per
// object and per neighbor.
namespace wrn::sim::lua_detail {

// Each conversion of one script argument may take this many values, at any depth.
inline constexpr std::uint32_t kConversionBudget = 0x100000;

// The script value at the index as a data value; numbers become integers with `integers`, else reals. Raises the
// texts of a table nested too deep, too large or of an unsupported type.
DataValue toDataValue(lua_State* L, int index, bool integers, int depth, std::uint32_t& budget);
void pushDataValue(lua_State* L, const DataValue& value, int depth);

int newObjectDataTable(lua_State* L);
int newNeighborDataTable(lua_State* L);
int newTable(lua_State* L);
int removeTable(lua_State* L);
int clearTable(lua_State* L);
int hasTable(lua_State* L);
int removeAllTables(lua_State* L);
int getTableIds(lua_State* L);
int getTableKeys(lua_State* L);
int getTableValues(lua_State* L);
int getTableCopy(lua_State* L);
int setTableFromCopy(lua_State* L);
int getTableValue(lua_State* L);
int setTableValue(lua_State* L);
int setTableValueAsInt(lua_State* L);
int removeTableValue(lua_State* L);
int hasTableValue(lua_State* L);
int getTableName(lua_State* L);
int setTableName(lua_State* L);
int getObjectTableValue(lua_State* L);
int getNeighborTableValue(lua_State* L);

} // namespace wrn::sim::lua_detail
