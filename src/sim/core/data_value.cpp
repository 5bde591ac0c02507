/*
 * Converts parsed data tables into ordered maps and supplies the order those maps sort by.
 * toDataTables fills one table per id through addPairs, which converts both halves of a pair with
 * toDataValue; a nested table leads from toDataValue back into addPairs, so the recursion goes as
 * deep as the data nests.
 */
#include "sim/core/data_value.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace wrn::sim {
namespace {

bool numberBelow(float left, float right) {
    // A plain < is false both ways for NaN, which would make it equivalent to every number and
    // break the map's ordering. Here (1, NaN) gives true, while (NaN, 1) and (NaN, NaN) give
    // false.
    if (std::isnan(left)) return false;
    if (std::isnan(right)) return true;
    return left < right;
}

bool textBelow(const std::string& left, const std::string& right) {
    // Bytes compare as 0 to 255 whatever the signedness of char, so 0x7A sorts before 0xC3.
    auto unsignedByte = [](char c) { return static_cast<unsigned char>(c); };
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](char a, char b) { return unsignedByte(a) < unsignedByte(b); });
}

void addPairs(DataMap& values, std::span<const datatables::Entry> pairs) {
    for (const datatables::Entry& pair : pairs)
        values[toDataValue(pair.key)] = toDataValue(pair.value);
}

} // namespace

bool operator<(const DataValue& left, const DataValue& right) {
    if (left.kind != right.kind) return left.kind < right.kind;
    switch (left.kind) {
    case DataValue::Number:
        return numberBelow(left.number, right.number);
    case DataValue::Integer:
        return left.integer < right.integer;
    case DataValue::Unsigned:
        return left.unsignedInteger < right.unsignedInteger;
    case DataValue::Boolean:
        return !left.boolean && right.boolean;
    case DataValue::Text:
        return textBelow(left.text, right.text);
    default:
        // std::less orders unrelated pointers, which the built-in < doesn't promise. The order
        // follows addresses, so it can differ between runs.
        return std::less<const void*>{}(left.table.get(), right.table.get());
    }
}

DataValue toDataValue(const datatables::Value& stored) {
    DataValue value;
    // The stored type's number becomes the kind, so both enumerations must keep the same
    // numbering.
    value.kind = static_cast<std::uint8_t>(stored.type);
    switch (stored.type) {
    case datatables::ValueType::F32:
        value.number = stored.f32Value;
        break;
    case datatables::ValueType::I32:
        value.integer = stored.i32Value;
        break;
    case datatables::ValueType::U32:
        value.unsignedInteger = stored.u32Value;
        break;
    case datatables::ValueType::Bool:
        value.boolean = stored.boolValue;
        break;
    case datatables::ValueType::Text:
        value.text = stored.textValue;
        break;
    case datatables::ValueType::Table: {
        auto nested = std::make_shared<DataMap>();
        addPairs(*nested, stored.entries);
        value.table = std::move(nested);
        break;
    }
    }
    return value;
}

std::map<std::uint32_t, DataTable> toDataTables(const datatables::DataTables& stored) {
    std::map<std::uint32_t, DataTable> tables;
    for (const datatables::Table& table : stored.tables) {
        DataTable& entry = tables[table.id];
        entry.name = table.name;
        addPairs(entry.values, table.entries);
    }
    return tables;
}

} // namespace wrn::sim
