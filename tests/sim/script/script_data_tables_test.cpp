/*
 * Exercises the data tables that scripts keep on objects and neighbors, from Lua and by looking at
 * the C++ maps the calls leave behind. Each test builds its own TablesLot, and runs on the same
 * lot see the tables left by earlier ones. failureOf() gives the code and text a snippet ended
 * with, while lot.text() and lot.number() read globals that a script has set. Numeric keys are
 * reduced to integers, and table ids are unsigned 32-bit inside but signed in Lua, which explains
 * many of the expected values.
 */
#include "sim/script/script_api_fixture.h"
#include "sim/script/script_data_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::sim {
namespace {

using test_lua::Failure;
using test_lua::failureOf;
using test_lua::ScriptLot;

constexpr std::uint32_t kLampGuid = 0x0000A1A1;

// Builds a key or value to look up in DataTable::values; kind says which member counts.
DataValue integer(std::int32_t value) {
    DataValue made;
    made.kind = DataValue::Integer;
    made.integer = value;
    return made;
}

// The same number in the other kind: real(1.0f) and integer(1) are different keys.
DataValue real(float value) {
    DataValue made;
    made.kind = DataValue::Number;
    made.number = value;
    return made;
}

// Object 1 is a lamp; neighbor 4 has one stored table (id 9, "kept").
struct TablesLot : ScriptLot {
    TablesLot() {
        // The first object added gets id 1, which the snippets and lampTables() rely on.
        add(kLampGuid);
        SavedNeighborhood saved;
        // Only neighbor 4 is entered, so the tests can use neighbor 5 as an unknown one.
        saved.neighbors[4].guid = 0xA11A;
        saved.dataTables[4][9].name = "kept";
        setNeighborhood(saved);
    }
    // Returns the live map, not a copy, and needs the lamp to be in the world, since the result of
    // find() is dereferenced directly.
    std::map<std::uint32_t, DataTable>& lampTables() { return world.find(1)->dataTables; }
};

TEST(ScriptDataTables, failWithTheirTexts) {
    struct Case {
        const char* snippet;
        Failure failure;
    };
    // A missing object gives 155 with its id in the text, a missing neighbor 55 with a general
    // text. The Index in the type errors is the argument's position with self counted: in
    // t:setTableValue(1, 1, print) self is 1, the table id 2, the key 3 and print 4.
    // setTableFromCopy(8, 5) also complains about the type of its copy before noticing that table
    // 8 is missing.
    const Case cases[] = {
        {"ObjectDataTable.new(5)", {155, "Could not find object: 5"}},
        {"NeighborDataTable.new(5)", {55, "Object Error running script!"}},
        {"ObjectDataTable.newTable(nil, 1)", {155, "Data table method called without its table"}},
        {"ObjectDataTable.hasTable(5, 1)", {155, "Data table method called without its table"}},
        {"local t = ObjectDataTable.new(1) t:newTable(3) t:newTable(3)",
         {155, "Unable to create a new data table with id 3--table already exists!"}},
        {"ObjectDataTable.new(1):getTableKeys(8)", {155, "Table with id 8 does not exist"}},
        {"ObjectDataTable.new(1):setTableValue(8, 1, 1)", {155, "Table with id 8 does not exist"}},
        {"ObjectDataTable.new(1):getTableName(-2)", {155, "Table with id -2 does not exist"}},
        {"local t = ObjectDataTable.new(1) t:newTable(1) t:setTableValue(1, 1, print)",
         {155, "Unsupported type for data table! Index: 4 == function."}},
        // Keys are converted before a missing table is noticed.
        {"ObjectDataTable.new(1):getTableValue(77, nil)", {155, "Unsupported type for data table! Index: 3 == nil."}},
        {"ObjectDataTable.new(1):hasTableValue(77, print)",
         {155, "Unsupported type for data table! Index: 3 == function."}},
        {"nDataTable.GetObjectTableValue(1, 77, nil)", {155, "Unsupported type for data table! Index: 3 == nil."}},
        {"ObjectDataTable.new(1):setTableFromCopy(8, 5)", {155, "Unsupported type for data table copy"}},
        {"nDataTable.GetObjectTableValue(5, 1, 1)", {155, "Could not find object: 5"}},
        {"nDataTable.GetNeighborTableValue(5, 1, 1)", {55, "Object Error running script!"}},
    };
    // All cases share this lot, so tables 1 and 3 stay once a snippet has made them. Cases about a
    // missing table therefore use ids such as 8, 77 and -2, which no snippet creates.
    TablesLot lot;
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(lot, c.snippet), c.failure) << c.snippet;
    // Without a world even object 1 and neighbor 4 fail, in the same way as unknown ids.
    lot.withWorld = false;
    EXPECT_EQ(failureOf(lot, "ObjectDataTable.new(1)"), (Failure{155, "Could not find object: 1"}));
    EXPECT_EQ(failureOf(lot, "NeighborDataTable.new(4)"), (Failure{55, "Object Error running script!"}));
}

TEST(ScriptDataTables, keepTablesOfAnObject) {
    TablesLot lot;
    // Table names may be left out or given as a number: newTable(0) has the name "" and
    // newTable(2, 7) the name "7". setTableValue keeps 2.5 as it is, while setTableValueAsInt
    // stores the integer 2.
    ASSERT_TRUE(lot.run(R"(
        local t = ObjectDataTable.new(1)
        t:newTable(-1, "all ones")
        t:newTable(0)
        t:newTable(2, 7)
        t:setTableValue(-1, 1, 2.5)
        t:setTableValueAsInt(-1, 2, 2.5)
        t:setTableValue(-1, "name", "lamp")
        t:setTableValue(-1, true, {10, 20})
        t:setTableValue(0, 1.2, "first")
        t:setTableValue(0, 1.7, "second")
        Ids = t:getTableIds()[1] .. "," .. t:getTableIds()[2] .. "," .. t:getTableIds()[3]
        Names = t:getTableName(-1) .. "|" .. t:getTableName(0) .. "|" .. t:getTableName(2)
        Value, Int = t:getTableValue(-1, 1), t:getTableValue(-1, 2)
        Met = t:getTableValue(0, 1)
        Nested = t:getTableValue(-1, true)[2]
        Missing = tostring(t:getTableValue(99, 1)) .. tostring(t:getTableValue(-1, 42)) .. tostring(t:hasTableValue(99, 1))
        Has = tostring(t:hasTable(2)) .. tostring(t:hasTableValue(-1, "name")) .. tostring(t:hasTable(3))
        local keys = t:getTableKeys(-1)
        Keys = table.getn(keys)
        t:removeTableValue(-1, "name")
        Removed = tostring(t:removeTable(2)) .. tostring(t:removeTable(2)) .. tostring(t:clearTable(0))
            .. tostring(t:clearTable(5))
        t:setTableName(0, nil)
        Read = nDataTable.GetObjectTableValue(1, -1, 1)
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Ids"), "0,2,-1"); // ascending as unsigned, pushed as signed
    EXPECT_EQ(lot.text("Names"), "all ones||7");
    EXPECT_EQ(lot.number("Value"), 2.5);
    EXPECT_EQ(lot.number("Int"), 2);
    EXPECT_EQ(lot.text("Met"), "second"); // 1.2 and 1.7 are the key 1; the later visited wins
    EXPECT_EQ(lot.number("Nested"), 20);
    // Reading a value from missing table 99, or under missing key 42, gives nil and hasTableValue
    // gives false, whereas getTableKeys fails for a missing table.
    EXPECT_EQ(lot.text("Missing"), "nilnilfalse");
    EXPECT_EQ(lot.text("Has"), "truetruefalse");
    // The keys 1, 2, "name" and true, counted before "name" is removed; that is why three values
    // are left below.
    EXPECT_EQ(lot.number("Keys"), 4);
    // Removing table 2 works once and then gives false; clearing works for table 0 and gives false
    // for table 5, which doesn't exist.
    EXPECT_EQ(lot.text("Removed"), "truefalsetruefalse");
    EXPECT_EQ(lot.number("Read"), 2.5);

    const auto& tables = lot.lampTables();
    ASSERT_EQ(tables.size(), 2u);
    // Id -1 from the script is stored as 0xFFFFFFFF, which also makes it the last one in Ids.
    const DataTable& ones = tables.at(0xFFFFFFFF);
    EXPECT_EQ(ones.values.size(), 3u);
    ASSERT_TRUE(ones.values.contains(integer(1)));
    EXPECT_EQ(ones.values.at(integer(1)).kind, DataValue::Number);
    EXPECT_EQ(ones.values.at(integer(1)).number, 2.5f);
    EXPECT_EQ(ones.values.at(integer(2)).kind, DataValue::Integer);
    EXPECT_EQ(ones.values.at(integer(2)).integer, 2);
    EXPECT_FALSE(ones.values.contains(real(1.0f))); // keys are integers
    // clearTable drops the values but keeps the table, unlike removeTable.
    EXPECT_TRUE(tables.at(0).values.empty());
    EXPECT_EQ(tables.at(0).name, "");
}

TEST(ScriptDataTables, keepNeighborTablesInTheWorldsCopy) {
    TablesLot lot;
    ASSERT_TRUE(lot.run(R"(
        local t = NeighborDataTable.new(4)
        Kept = t:getTableName(9)
        t:setTableValue(9, 1, 3)
        t:removeAll()
        t:newTable(1)
        t:setTableValue(1, "k", false)
        Read = tostring(nDataTable.GetNeighborTableValue(4, 1, "k"))
    )")) << lot.call.message;
    EXPECT_EQ(lot.text("Kept"), "kept");
    // A stored false comes back as false and is not mistaken for a missing value, which would read
    // "nil".
    EXPECT_EQ(lot.text("Read"), "false");
    const auto& tables = lot.world.neighborDataTables(4);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_TRUE(tables.contains(1));
    // The loaded neighborhood keeps table 9 in spite of removeAll, and without values in spite of
    // setTableValue(9, 1, 3): the script changed only what neighborDataTables(4) returns.
    EXPECT_EQ(lot.world.neighborhood->dataTables.at(4).at(9).name, "kept");
    EXPECT_TRUE(lot.world.neighborhood->dataTables.at(4).at(9).values.empty());
}

TEST(ScriptDataTables, copyWholeTablesBothWays) {
    TablesLot lot;
    ASSERT_TRUE(lot.run(R"(
        local t = ObjectDataTable.new(1)
        t:newTable(1)
        t:setTableValue(1, 5, "old")
        t:setTableFromCopy(1, {a = 1, [2] = {true, "x"}})
        local copy = t:getTableCopy(1)
        Copied = copy.a .. "," .. copy[2][2] .. "," .. tostring(copy[5])
        local values = t:getTableValues(1)
        Values = table.getn(values)
        t:newTable(2)
        t:setTableFromCopy(2, {[1.2] = "a", [1.7] = "b"})
        Met = table.getn(t:getTableKeys(2))
    )")) << lot.call.message;
    // setTableFromCopy replaces the whole content, so the earlier key 5 is gone, while the nested
    // {true, "x"} survives the way in and out.
    EXPECT_EQ(lot.text("Copied"), "1,x,nil");
    EXPECT_EQ(lot.number("Values"), 2);
    EXPECT_EQ(lot.number("Met"), 1); // both keys are the integer 1
}

TEST(ScriptDataTables, refuseTablesNestedTooDeepOrTooLargeAndLeaveTheTables) {
    TablesLot lot;
    ASSERT_TRUE(lot.run("ObjectDataTable.new(1):newTable(1)")) << lot.call.message;
    // Wraps the number 1 in depth tables, so nested(2) stores {{1}}; 32 levels are the most
    // accepted.
    auto nested = [](int depth) {
        return "local v = 1 for i = 1, " + std::to_string(depth) +
               " do v = {v} end ObjectDataTable.new(1):setTableValue(1, 1, v)";
    };
    EXPECT_EQ(failureOf(lot, nested(32)), test_lua::kRanToItsEnd);
    EXPECT_EQ(failureOf(lot, nested(33)), (Failure{155, "Data table nested too deep."}));
    // Makes a flat table of the given number of pairs; 524287 are accepted and one more is
    // refused.
    auto wide = [](int pairs) {
        return "local v = {} for i = 1, " + std::to_string(pairs) +
               " do v[i] = true end ObjectDataTable.new(1):setTableValue(1, 2, v)";
    };
    EXPECT_EQ(failureOf(lot, wide(524287)), test_lua::kRanToItsEnd);
    // Key 1 holds the 32 nested levels and key 2 the wide table.
    EXPECT_EQ(lot.lampTables().at(1).values.size(), 2u);
    // Key 2 is removed first so that the count shows whether the refused store below added
    // anything; it has to stay at 1.
    EXPECT_EQ(failureOf(lot, "ObjectDataTable.new(1):removeTableValue(1, 2)"), test_lua::kRanToItsEnd);
    EXPECT_EQ(failureOf(lot, wide(524288)), (Failure{155, "Data table too large."}));
    EXPECT_EQ(lot.lampTables().at(1).values.size(), 1u);

    // A nested value pushed back is the one stored.
    ASSERT_TRUE(lot.run(R"(
        local v = ObjectDataTable.new(1):getTableValue(1, 1)
        for i = 1, 32 do v = v[1] end
        Innermost = v
    )")) << lot.call.message;
    // Exactly 32 steps lead to the number, so the refused store of 33 levels did not replace the
    // earlier value under key 1.
    EXPECT_EQ(lot.number("Innermost"), 1);
}

} // namespace
} // namespace wrn::sim
