#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A lot's object map (ObjM instance 1: which objects it holds and of which type entry, and the record
// version of every saved object) and its object groups (ObjM instance 2).
namespace wrn::objm {

inline constexpr std::uint32_t kResourceType = 0x4F626A4D; // "ObjM"
inline constexpr std::uint32_t kMapInstance = 1;
inline constexpr std::uint32_t kGroupsInstance = 2;
inline constexpr std::uint32_t kWrittenVersion = 216;

struct ObjectMap {
    std::uint32_t firstValue = 0;
    std::uint32_t version = 0;                              // the record version of the lot's saved objects
    std::unordered_map<std::int32_t, std::int32_t> typeIds; // object id to type entry id; a repeated id keeps the later
    std::vector<std::int32_t> order;                        // object ids as stored, repeats included
    std::vector<std::int16_t> waits;                        // the low 16 bits of each stored entry
};

struct ObjectGroups {
    std::uint32_t version = 0; // 1 or 2
    std::map<std::uint32_t, std::vector<std::int16_t>> groups;
};

struct Subscriber {
    std::uint32_t object = 0;
    std::string text;
    bool operator==(const Subscriber&) const = default;
};

struct Subscription {
    std::uint32_t id = 0; // the message id
    std::vector<Subscriber> subscribers;
    bool operator==(const Subscription&) const = default;
};

// The object map kept whole, for writing back.
struct MapRecord {
    std::array<std::uint8_t, 64> name{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> objects; // object id, type id
    std::vector<std::uint32_t> waits;
    std::uint32_t waitWord = 0;
    std::vector<std::uint32_t> values;
    std::string text;
    std::vector<Subscription> subscriptions; // empty in records below version 197
    std::uint32_t version = 0;               // as read; always written as 216
    bool oldForm = false;                    // read below version 191, without subscriptions
    bool operator==(const MapRecord&) const = default;
};

struct GroupEntry {
    std::uint32_t key = 0;
    std::vector<std::int16_t> values;
    bool operator==(const GroupEntry&) const = default;
};

struct GroupsRecord {
    std::array<std::uint8_t, 64> name{};
    std::vector<GroupEntry> groups; // in stored order
    bool operator==(const GroupsRecord&) const = default;
};

ObjectMap parse(std::span<const std::uint8_t> bytes);
ObjectGroups parseGroups(std::span<const std::uint8_t> bytes);

// Nothing when writing the record again wouldn't give the same bytes; never throws.
std::optional<MapRecord> readMapRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeMapRecord(const MapRecord& record);
std::optional<GroupsRecord> readGroupsRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeGroupsRecord(const GroupsRecord& record);

} // namespace wrn::objm
