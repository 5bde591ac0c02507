/*
 * Stores script values in typed tables kept per object or neighbor and turns them back into Lua
 * values. Handle methods go through selfTables, which finds the owner's tables from the id in
 * argument 1, then pick a table by the id in argument 2. Values enter through toDataValue and
 * leave through pushDataValue; both recurse into nested tables under a depth limit, and entering
 * values also under a budget.
 */
#include "sim/script/script_data_tables.h"

#include "lua50/lua.h"
#include "sim/core/world.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <map>
#include <memory>
#include <string>

namespace wrn::sim::lua_detail {
namespace {

using Tables = std::map<std::uint32_t, DataTable>;

// Depth counts from 0, so 32 nested levels pass and the next one is refused.
constexpr int kDeepestTable = 31;
constexpr std::uint8_t kNeighborHandle = 1;

Tables& objectTables(lua_State* L, std::int16_t id) { return objectOrNamedError(L, id).dataTables; }

Tables& neighborTables(lua_State* L, std::int16_t id) {
    World* world = call(L).world;
    // Without a World every neighbor counts as missing and raises the same error.
    if (!world || !world->neighbor(id)) gameError(L, kMissingNeighborError);
    return world->neighborDataTables(id);
}

// The tables of the handle in argument 1.
Tables& selfTables(lua_State* L) {
    ScriptInstance* self = selfInstance(L);
    if (!self) scriptCheckError(L, "Data table method called without its table");
    // The handle holds an id, not a pointer, so the owner is looked up again on every call and one
    // that has gone raises an error.
    auto id = static_cast<std::int16_t>(self->value);
    return self->kind == kNeighborHandle ? neighborTables(L, id) : objectTables(L, id);
}

// Ids are unsigned inside and signed towards scripts: -1 is kept as 4294967295, while the error
// texts and getTableIds turn it back into -1.
std::uint32_t tableIdArg(lua_State* L) { return static_cast<std::uint32_t>(argInt(L, 2)); }

DataTable& tableOrError(lua_State* L, Tables& tables, std::uint32_t id) {
    auto found = tables.find(id);
    if (found == tables.end()) scriptCheckError(L, "Table with id %d does not exist", static_cast<int>(id));
    return found->second;
}

// For callers that answer nil or false for a missing table, where tableOrError would raise.
DataTable* tableIfAny(Tables& tables, std::uint32_t id) {
    auto found = tables.find(id);
    return found != tables.end() ? &found->second : nullptr;
}

DataValue converted(lua_State* L, int index, bool integers) {
    // Each conversion starts with a full budget, so a key and its value do not share one.
    std::uint32_t budget = kConversionBudget;
    return toDataValue(L, index, integers, 0, budget);
}

std::string textArg(lua_State* L, int index) {
    if (lua_isnil(L, index) || lua_isnone(L, index)) return {};
    const char* text = lua_tostring(L, index);
    return text ? std::string(text, lua_strlen(L, index)) : std::string();
}

DataValue tableOf(lua_State* L, int index, int depth, std::uint32_t& budget) {
    // Every level keeps its key and value on the Lua stack while deeper ones run; 32 levels need
    // 64 slots, more than the 20 Lua guarantees a C function, so room is requested per level.
    if (depth > kDeepestTable || !lua_checkstack(L, 3)) scriptCheckError(L, "Data table nested too deep.");
    DataMap pairs;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // Numbers inside a table become reals and its keys integers, whatever the caller asked for
        // the outer value; setTableValueAsInt therefore affects only a plain number.
        DataValue value = toDataValue(L, -1, false, depth + 1, budget);
        DataValue key = toDataValue(L, -2, true, depth + 1, budget);
        // Should two Lua keys convert to the same data key, the one visited last wins.
        pairs[std::move(key)] = std::move(value);
        // Only the value is popped, since lua_next needs the key to find the next pair.
        lua_pop(L, 1);
    }
    DataValue made;
    made.kind = DataValue::Table;
    made.table = std::make_shared<const DataMap>(std::move(pairs));
    return made;
}

int pushList(lua_State* L, const DataMap& values, bool keys) {
    lua_newtable(L);
    int at = 0;
    for (const auto& [key, value] : values) {
        pushDataValue(L, keys ? key : value, 0);
        lua_rawseti(L, -2, ++at);
    }
    return 1;
}

void pushPairs(lua_State* L, const DataMap& values, int depth) {
    lua_newtable(L);
    for (const auto& [key, value] : values) {
        pushDataValue(L, key, depth);
        pushDataValue(L, value, depth);
        lua_rawset(L, -3);
    }
}

int storeValue(lua_State* L, bool integers) {
    Tables& tables = selfTables(L);
    // Key and value are converted before the table is looked up, so a failed conversion changes
    // nothing and its error comes ahead of the one for a missing table.
    DataValue key = converted(L, 3, true);
    DataValue value = converted(L, 4, integers);
    tableOrError(L, tables, tableIdArg(L)).values[std::move(key)] = std::move(value);
    return 0;
}

int pushLookedUp(lua_State* L, Tables& tables, std::uint32_t id, int keyIndex) {
    DataValue key = converted(L, keyIndex, true);
    DataTable* table = tableIfAny(tables, id);
    auto found = table ? table->values.find(key) : DataMap::iterator{};
    // The table is tested first because without one the iterator is only a placeholder that must
    // not be compared. A missing table and a missing key both give nil.
    if (table && found != table->values.end())
        pushDataValue(L, found->second, 0);
    else
        lua_pushnil(L);
    return 1;
}

} // namespace

DataValue toDataValue(lua_State* L, int index, bool integers, int depth, std::uint32_t& budget) {
    // Makes a relative index absolute, as tableOf pushes onto the stack and would shift it: with
    // five values, -1 becomes 5. Pseudo-indices such as the registry's stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    if (budget == 0) scriptCheckError(L, "Data table too large.");
    // Tables, keys and values each cost one, so a table holding a single plain pair takes three.
    --budget;
    DataValue value;
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        value.kind = DataValue::Boolean;
        value.boolean = lua_toboolean(L, index) != 0;
        return value;
    case LUA_TNUMBER:
        if (integers) {
            value.kind = DataValue::Integer;
            value.integer = argInt(L, index);
        } else {
            value.kind = DataValue::Number;
            value.number = singleOf(lua_tonumber(L, index));
        }
        return value;
    case LUA_TSTRING:
        value.kind = DataValue::Text;
        // lua_tostring would turn a number into a string in place and upset lua_next if that
        // number were a key; in this case the value is already a string.
        value.text.assign(lua_tostring(L, index), lua_strlen(L, index));
        return value;
    case LUA_TTABLE:
        return tableOf(L, index, depth, budget);
    default:
        scriptCheckError(L, "Unsupported type for data table! Index: %d == %s.", index,
                         lua_typename(L, lua_type(L, index)));
    }
}

void pushDataValue(lua_State* L, const DataValue& value, int depth) {
    switch (value.kind) {
    case DataValue::Number:
        lua_pushnumber(L, value.number);
        return;
    case DataValue::Integer:
        lua_pushnumber(L, value.integer);
        return;
    case DataValue::Unsigned:
        pushUnsigned(L, value.unsignedInteger);
        return;
    case DataValue::Boolean:
        lua_pushboolean(L, value.boolean);
        return;
    case DataValue::Text:
        lua_pushlstring(L, value.text.data(), value.text.size());
        return;
    default:
        if (depth > kDeepestTable || !lua_checkstack(L, 3)) scriptCheckError(L, "Data table nested too deep.");
        // A table value without a map comes out as an empty Lua table.
        pushPairs(L, value.table ? *value.table : DataMap{}, depth + 1);
    }
}

int newObjectDataTable(lua_State* L) {
    std::int16_t id = argShort(L, 1);
    // Called only for its error, so no handle is made for a missing object.
    objectOrNamedError(L, id);
    return pushInstance(L, "ObjectDataTable", id);
}

int newNeighborDataTable(lua_State* L) {
    std::int16_t id = argShort(L, 1);
    neighborTables(L, id);
    pushInstance(L, "NeighborDataTable", id);
    // Without this mark selfTables would take the neighbor's id for an object's.
    static_cast<ScriptInstance*>(lua_touserdata(L, -1))->kind = kNeighborHandle;
    return 1;
}

int newTable(lua_State* L) {
    Tables& tables = selfTables(L);
    std::uint32_t id = tableIdArg(L);
    // Has to be checked first, because the subscript below would quietly return the existing table
    // and rename it.
    if (tables.contains(id))
        scriptCheckError(L, "Unable to create a new data table with id %d--table already exists!",
                         static_cast<int>(id));
    tables[id].name = textArg(L, 3);
    return 0;
}

int removeTable(lua_State* L) {
    lua_pushboolean(L, selfTables(L).erase(tableIdArg(L)) != 0);
    return 1;
}

int clearTable(lua_State* L) {
    DataTable* table = tableIfAny(selfTables(L), tableIdArg(L));
    // Unlike removeTable, this keeps the table and its name.
    if (table) table->values.clear();
    lua_pushboolean(L, table != nullptr);
    return 1;
}

int hasTable(lua_State* L) {
    lua_pushboolean(L, selfTables(L).contains(tableIdArg(L)));
    return 1;
}

int removeAllTables(lua_State* L) {
    selfTables(L).clear();
    return 0;
}

int getTableIds(lua_State* L) {
    Tables& tables = selfTables(L);
    lua_newtable(L);
    int at = 0;
    for (const auto& entry : tables) {
        lua_pushnumber(L, static_cast<std::int32_t>(entry.first));
        lua_rawseti(L, -2, ++at);
    }
    return 1;
}

int getTableKeys(lua_State* L) {
    Tables& tables = selfTables(L);
    return pushList(L, tableOrError(L, tables, tableIdArg(L)).values, true);
}

int getTableValues(lua_State* L) {
    Tables& tables = selfTables(L);
    return pushList(L, tableOrError(L, tables, tableIdArg(L)).values, false);
}

int getTableCopy(lua_State* L) {
    Tables& tables = selfTables(L);
    // Starts at depth 1, as the outer table made here is itself level 0.
    pushPairs(L, tableOrError(L, tables, tableIdArg(L)).values, 1);
    return 1;
}

int setTableFromCopy(lua_State* L) {
    Tables& tables = selfTables(L);
    // The copy is converted completely before the old values are replaced, so an error leaves them
    // in place. The table's name is not touched.
    DataValue copy = converted(L, 3, false);
    if (copy.kind != DataValue::Table) scriptCheckError(L, "Unsupported type for data table copy");
    tableOrError(L, tables, tableIdArg(L)).values = *copy.table;
    return 0;
}

int getTableValue(lua_State* L) { return pushLookedUp(L, selfTables(L), tableIdArg(L), 3); }

int setTableValue(lua_State* L) { return storeValue(L, false); }

int setTableValueAsInt(lua_State* L) { return storeValue(L, true); }

int removeTableValue(lua_State* L) {
    Tables& tables = selfTables(L);
    DataValue key = converted(L, 3, true);
    // An absent key is no error, but an absent table is.
    tableOrError(L, tables, tableIdArg(L)).values.erase(key);
    return 0;
}

int hasTableValue(lua_State* L) {
    Tables& tables = selfTables(L);
    DataValue key = converted(L, 3, true);
    DataTable* table = tableIfAny(tables, tableIdArg(L));
    lua_pushboolean(L, table && table->values.contains(key));
    return 1;
}

int getTableName(lua_State* L) {
    Tables& tables = selfTables(L);
    const std::string& name = tableOrError(L, tables, tableIdArg(L)).name;
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int setTableName(lua_State* L) {
    Tables& tables = selfTables(L);
    tableOrError(L, tables, tableIdArg(L)).name = textArg(L, 3);
    return 0;
}

int getObjectTableValue(lua_State* L) {
    // Needs no handle: the arguments are the owner's id, the table id and the key.
    Tables& tables = objectTables(L, argShort(L, 1));
    return pushLookedUp(L, tables, static_cast<std::uint32_t>(argInt(L, 2)), 3);
}

int getNeighborTableValue(lua_State* L) {
    Tables& tables = neighborTables(L, argShort(L, 1));
    return pushLookedUp(L, tables, static_cast<std::uint32_t>(argInt(L, 2)), 3);
}

} // namespace wrn::sim::lua_detail
