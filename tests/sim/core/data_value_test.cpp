/*
 * Checks how data values order as map keys and how stored data tables turn into maps of them. The
 * small builders at the top set one kind and one field, and the tests feed the results to
 * operator<, toDataValue and toDataTables. Pairs are compared in both directions, because the maps
 * rely on that order to tell keys apart. The conversion tests look entries up with freshly built
 * keys, so they lean on the ordering too.
 */
#include "sim/core/data_value.h"

#include "support/build_record_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using datatables::ValueType;

// The member pointer picks the field, and the others keep their defaults. T is deduced from the
// pointer and from the value, so both must have exactly the same type or the call doesn't compile.
template <typename T> DataValue made(std::uint8_t kind, T DataValue::*field, T value) {
    DataValue made;
    made.kind = kind;
    made.*field = std::move(value);
    return made;
}

DataValue number(float value) { return made(DataValue::Number, &DataValue::number, value); }
DataValue integer(std::int32_t value) { return made(DataValue::Integer, &DataValue::integer, value); }
DataValue unsignedValue(std::uint32_t value) { return made(DataValue::Unsigned, &DataValue::unsignedInteger, value); }
DataValue boolean(bool value) { return made(DataValue::Boolean, &DataValue::boolean, value); }
DataValue text(std::string value) { return made(DataValue::Text, &DataValue::text, std::move(value)); }

template <typename T> datatables::Value stored(ValueType type, T datatables::Value::*field, T value) {
    datatables::Value stored;
    stored.type = type;
    stored.*field = std::move(value);
    return stored;
}

datatables::Value storedInteger(std::int32_t value) {
    return stored(ValueType::I32, &datatables::Value::i32Value, value);
}
datatables::Value storedText(std::string value) {
    return stored(ValueType::Text, &datatables::Value::textValue, std::move(value));
}
datatables::Value storedTable(std::vector<datatables::Entry> entries) {
    return stored(ValueType::Table, &datatables::Value::entries, std::move(entries));
}

// Converts anew at each call, so two calls give two table objects with identical pairs, which the
// TwoKeys case needs.
DataValue nestedTable() { return toDataValue(storedTable({{storedInteger(1), storedText("one")}})); }

// SameKey means that neither side is below the other, which is how a map recognises one key.
// TwoKeys means that exactly one side is below, without saying which.
enum class Order { Below, Above, SameKey, TwoKeys };

struct OrderCase {
    const char* name;
    DataValue left;
    DataValue right;
    Order order;
};

TEST(DataValue, ordersKeys) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Several rows across kinds pick values that would order the other way by value alone: 1000.0
    // is above -5, yet the number must come first because its kind ranks lower.
    const std::vector<OrderCase> cases = {
        {"a number below an integer", number(1000.0f), integer(-5), Order::Below},
        {"an integer below an unsigned", integer(7), unsignedValue(1), Order::Below},
        {"an unsigned below a boolean", unsignedValue(9), boolean(false), Order::Below},
        {"a boolean below a text", boolean(true), text(""), Order::Below},
        {"a text below a table", text("zzz"), nestedTable(), Order::Below},
        {"1.0 below NaN", number(1.0f), number(nan), Order::Below},
        {"two NaNs", number(nan), number(-nan), Order::SameKey},
        {"equal numbers", number(2.5f), number(2.5f), Order::SameKey},
        {"integer 5 below unsigned 5", integer(5), unsignedValue(5), Order::Below},
        {"signed -1 below 1", integer(-1), integer(1), Order::Below},
        {"unsigned 0xFFFFFFFF above 1", unsignedValue(0xFFFFFFFF), unsignedValue(1), Order::Above},
        {"false below true", boolean(false), boolean(true), Order::Below},
        {"ab below abc", text("ab"), text("abc"), Order::Below},
        {"B below a", text("B"), text("a"), Order::Below},
        {"a byte 0x80 above z", text("\x80"), text("z"), Order::Above},
        {"equal texts", text("same"), text("same"), Order::SameKey},
        {"tables of identical pairs", nestedTable(), nestedTable(), Order::TwoKeys},
    };
    for (const OrderCase& row : cases) {
        SCOPED_TRACE(row.name);
        bool below = row.left < row.right;
        bool above = row.right < row.left;
        switch (row.order) {
        case Order::Below:
            EXPECT_TRUE(below && !above);
            break;
        case Order::Above:
            EXPECT_TRUE(above && !below);
            break;
        case Order::SameKey:
            EXPECT_TRUE(!below && !above);
            break;
        case Order::TwoKeys:
            EXPECT_NE(below, above);
            break;
        }
    }
}

TEST(DataValue, copyOfANestedTableSharesIt) {
    DataValue original = nestedTable();
    DataValue copy = original;
    ASSERT_NE(original.table, nullptr);
    EXPECT_EQ(copy.table.get(), original.table.get());
    // The shared table makes the copy the same key, whereas two separately built tables with
    // identical pairs are two keys.
    EXPECT_FALSE(original < copy || copy < original);
}

TEST(DataValue, convertsEachKindIntoItsOwnFieldOnly) {
    datatables::Value stored;
    stored.type = ValueType::U32;
    stored.u32Value = 0xFFFFFFFE;
    stored.i32Value = 99; // not of its kind: dropped
    DataValue value = toDataValue(stored);
    EXPECT_EQ(value.kind, DataValue::Unsigned);
    EXPECT_EQ(value.unsignedInteger, 0xFFFFFFFEu);
    EXPECT_EQ(value.integer, 0);

    stored = {};
    stored.type = ValueType::F32;
    stored.f32Value = -0.5f;
    stored.textValue = "ignored";
    value = toDataValue(stored);
    EXPECT_EQ(value.kind, DataValue::Number);
    EXPECT_EQ(value.number, -0.5f);
    EXPECT_TRUE(value.text.empty());
    EXPECT_EQ(value.table, nullptr);
}

// Three pairs come in and two entries remain: key 5 first gets "first", then "second" overwrites
// it, and key 6 between them is untouched.
TEST(DataValue, lastOfEqualKeysWinsInANestedTable) {
    DataValue value = toDataValue(storedTable({{storedInteger(5), storedText("first")},
                                               {storedInteger(6), storedText("other")},
                                               {storedInteger(5), storedText("second")}}));
    ASSERT_EQ(value.kind, DataValue::Table);
    ASSERT_EQ(value.table->size(), 2u);
    EXPECT_EQ(value.table->at(integer(5)).text, "second");
    EXPECT_EQ(value.table->at(integer(6)).text, "other");
}

TEST(DataValue, tablesOfOneIdMergeUnderTheLaterName) {
    datatables::DataTables stored;
    // Id 3 comes twice, so its pairs {1: a, 2: b} and {2: B, 4: d} merge into {1: a, 2: B, 4: d}.
    // Id 9 has neither name nor pairs and still counts, hence two tables.
    stored.tables = {{3, "early", {{storedInteger(1), storedText("a")}, {storedInteger(2), storedText("b")}}},
                     {9, "", {}},
                     {3, "late", {{storedInteger(2), storedText("B")}, {storedInteger(4), storedText("d")}}}};
    std::map<std::uint32_t, DataTable> tables = toDataTables(stored);
    ASSERT_EQ(tables.size(), 2u);
    const DataTable& merged = tables.at(3);
    EXPECT_EQ(merged.name, "late");
    ASSERT_EQ(merged.values.size(), 3u);
    EXPECT_EQ(merged.values.at(integer(1)).text, "a");
    EXPECT_EQ(merged.values.at(integer(2)).text, "B");
    EXPECT_EQ(merged.values.at(integer(4)).text, "d");
}

TEST(DataValue, tableWithoutPairsKeepsItsName) {
    datatables::DataTables stored;
    stored.tables = {{0xFFFFFFFF, "empty", {}}};
    std::map<std::uint32_t, DataTable> tables = toDataTables(stored);
    ASSERT_EQ(tables.count(0xFFFFFFFF), 1u);
    EXPECT_EQ(tables.at(0xFFFFFFFF).name, "empty");
    EXPECT_TRUE(tables.at(0xFFFFFFFF).values.empty());
}

TEST(DataValue, convertsTablesNestedAsDeepAsTheReaderReads) {
    constexpr int kDepth = 32; // the deepest nesting the data tables reader accepts
    test::BuildRecordBuilder record;
    record.u32(7).u32(1).u32(3).countedText("deep").u32(1).u8(1).u32(0); // one table, one pair keyed integer 0
    // Each round writes the value for the key before it. Rounds 0 to 30 write a table of one pair
    // plus that pair's key, and round 31 writes a table with count 0, which needs no key and ends
    // the record.
    for (int level = 0; level < kDepth; ++level) {
        bool innermost = level + 1 == kDepth;
        record.u8(5).u32(innermost ? 0 : 1); // a nested table of one pair, the innermost of none
        if (!innermost) record.u8(1).u32(0);
    }
    std::map<std::uint32_t, DataTable> tables = toDataTables(datatables::parse(record.bytes()));

    // The pointer walks into maps owned by the tables above them, so `tables` must outlive the
    // walk. The outer table isn't counted: 32 steps lead from its values to the innermost, empty
    // map.
    const DataMap* nested = &tables.at(3).values;
    int depth = 0;
    while (!nested->empty()) {
        const DataValue& value = nested->at(integer(0));
        // Stops before a value of another kind, whose table pointer could be null, is followed.
        ASSERT_EQ(value.kind, DataValue::Table);
        nested = value.table.get();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
}

// With a plain float comparison NaN would be neither below nor above 1.0, and an ordered map would
// take them for one key. Here NaN ranks above 1.0 and equals a NaN of the other sign, so "second"
// overwrites "first" and the NaN entry comes last.
TEST(DataValue, nanKeysAreOneEntryOfAMap) {
    DataMap values;
    values[number(std::nanf(""))] = text("first");
    values[number(-std::numeric_limits<float>::quiet_NaN())] = text("second");
    values[number(1.0f)] = text("one");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.begin()->second.text, "one");
    EXPECT_EQ(values.rbegin()->second.text, "second");
}

} // namespace
} // namespace wrn::sim
