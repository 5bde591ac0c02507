#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Named tables of typed values that object scripts keep per object and per neighbor.
namespace wrn::datatables {

constexpr std::uint32_t kResourceType = 0x3053CF74;

enum class ValueType : std::uint8_t { F32 = 0, I32 = 1, U32 = 2, Bool = 3, Text = 4, Table = 5 };

struct Entry;

// Only the member of its type is meaningful; the others stay zero or empty.
struct Value {
    ValueType type = ValueType::I32;
    float f32Value = 0;
    std::int32_t i32Value = 0;
    std::uint32_t u32Value = 0;
    bool boolValue = false;
    std::string textValue;
    std::vector<Entry> entries; // a nested table
};

struct Entry {
    Value key;
    Value value;
};

struct Table {
    std::uint32_t id = 0;
    std::string name;
    std::vector<Entry> entries;
};

struct DataTables {
    std::uint32_t version = 0;
    std::vector<Table> tables;
    std::size_t unreadBytes = 0; // left after the last table
};

DataTables parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::datatables
