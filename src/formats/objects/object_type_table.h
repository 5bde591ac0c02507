#pragma once

#include "formats/objects/xobj.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A lot's object type table (objt): one entry per object type on the lot, found by the 16-bit id the object
// map gives each object.
namespace wrn::objt {

inline constexpr std::uint32_t kResourceType = 0x6F626A74; // "objt"
inline constexpr std::uint16_t kPersonKind = 2;
inline constexpr std::uint32_t kXmtoFlag = 0x1; // the object's saved record is an XMTO record

struct Entry {
    std::uint32_t guid = 0;
    std::array<std::int16_t, 10> values{};
    std::uint16_t id = 0;
    std::uint16_t kind = 0; // kPersonKind for a person
    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t word = 0;
    bool operator==(const Entry&) const = default;
};

struct ObjectTypeTable {
    std::uint32_t header0 = 0; // always written as 85
    std::uint32_t header1 = 0;
    std::vector<Entry> entries;

    // The first entry with that id, or null.
    const Entry* find(std::uint16_t id) const;
};

// Which saved-object record an object of the entry's type keeps: PERS for a person, else XMTO by the entry's
// flag, else XOBJ.
struct SavedRecordType {
    std::uint32_t type = xobj::kObjectResourceType;
    xobj::RecordKind kind = xobj::RecordKind::Object;
};
SavedRecordType savedRecordType(const Entry& entry);

ObjectTypeTable parse(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write(const ObjectTypeTable& table);

} // namespace wrn::objt
