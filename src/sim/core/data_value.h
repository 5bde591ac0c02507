#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "formats/nhood/data_tables.h"

namespace wrn::sim {

struct DataValue;
bool operator<(const DataValue& left, const DataValue& right);

using DataMap = std::map<DataValue, DataValue>;

// One typed value of a script's data table. Only the field of its kind is meaningful; the others stay zero,
// false, empty or null. A nested table never changes once made, so copies of the value share it.
struct DataValue {
    enum Kind : std::uint8_t { Number = 0, Integer = 1, Unsigned = 2, Boolean = 3, Text = 4, Table = 5 };

    std::uint8_t kind = Number;
    float number = 0.0f;
    std::int32_t integer = 0;
    std::uint32_t unsignedInteger = 0;
    bool boolean = false;
    std::string text;
    std::shared_ptr<const DataMap> table;
};

// Values order by kind first; among numbers every NaN is one key, above all others; two nested tables are the
// same key only when they are the same shared table.
bool operator<(const DataValue& left, const DataValue& right);

struct DataTable {
    std::string name;
    DataMap values;
};

DataValue toDataValue(const datatables::Value& stored);

// Stored tables that share an id become one table: a later pair with an equal key replaces the value, and the
// later table's name wins.
std::map<std::uint32_t, DataTable> toDataTables(const datatables::DataTables& stored);

} // namespace wrn::sim
