#pragma once

#include "formats/objects/xobj.h"
#include "formats/scene/cobject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whole objects kept outside a lot: their saved-object parts with named groups of values, and their scene records.
namespace wrn::archive {

inline constexpr std::uint32_t kLayout = 4;
inline constexpr std::uint32_t kVersion = 216;
inline constexpr int kMaxDepth = 16; // pair lists nested deeper are refused

using Key = std::array<std::uint32_t, 3>;

struct Value {
    std::uint8_t type = 0;    // 0 to 2 a number, 3 a boolean, 4 a text, 5 a nested list of pairs
    std::uint32_t number = 0; // types 0 to 3
    std::string text;         // type 4
    std::vector<Value> pairs; // type 5: keys and values alternating
    bool operator==(const Value&) const = default;
};

struct NamedValues {
    std::uint32_t value = 0;
    std::string name;
    std::vector<Value> values; // keys and values alternating
    bool operator==(const NamedValues&) const = default;
};

struct Part {
    xobj::SavedObject object; // the archived form of kind Object
    std::vector<NamedValues> groups;
    bool operator==(const Part&) const = default;
};

struct Object {
    std::uint32_t id = 0;
    std::uint32_t value = 0;
    std::vector<Part> parts; // at least one
    cobject::Record sceneRecord;
    bool operator==(const Object&) const = default;
};

struct Record {
    std::vector<Key> keys;
    std::vector<Object> objects;
    bool operator==(const Record&) const = default;
};

// Nothing unless the bytes are an archive that writes back to exactly them. Never throws.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
// Throws std::runtime_error for what the archive can't hold or couldn't be read back.
std::vector<std::uint8_t> writeRecord(const Record& record);

} // namespace wrn::archive
