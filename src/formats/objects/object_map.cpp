/*
 * Reads and writes a lot's object map and its object groups, with two readers for each. The lookup
 * readers, parse and parseGroups, skip the name, throw on bad data and build maps in which a
 * repeated id or key keeps its later value. The record readers keep name, order and repeats, and
 * give nothing for input they refuse, so that the write functions can store the record again. The
 * writers emit fields in the order the record readers take them, so a change to one side needs the
 * same change on the other.
 */
#include "formats/objects/object_map.h"

#include "formats/binary_reader.h"
#include "formats/lossless_read.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace wrn::objm {
namespace {

// Keeps the name header byte for byte, padding included. The array holds 64 bytes, so
// kNameHeaderSize must not exceed that.
void copyName(BinaryReader& reader, std::array<std::uint8_t, 64>& name) {
    auto bytes = reader.bytes(kNameHeaderSize);
    std::copy(bytes.begin(), bytes.end(), name.begin());
}

// Reads a text only when its length uses the fewest 7-bit groups, so that writing it gives the same bytes.
std::optional<std::string> shortestText(BinaryReader& reader) {
    std::size_t start = reader.pos;
    std::string text = reader.varString();
    BinaryWriter again;
    again.text(text);
    // A five-letter text takes 6 bytes when written: one for the length, five for the letters. If
    // the stored length was padded to two bytes, 7 were read, and 7 against 6 gives nothing.
    if (reader.pos - start != again.bytes.size()) return std::nullopt;
    return text;
}

std::vector<std::uint32_t> words(BinaryReader& reader) {
    std::size_t count = reader.checkedCount(reader.u32(), 4);
    std::vector<std::uint32_t> values(count);
    for (std::uint32_t& value : values)
        value = reader.u32();
    return values;
}

std::vector<std::int16_t> groupValues(BinaryReader& reader) {
    std::size_t count = reader.checkedCount(reader.u32(), 2);
    std::vector<std::int16_t> values(count);
    for (std::int16_t& value : values)
        value = reader.i16();
    return values;
}

// Accepts versions 148 to 190 and 197 to 216. Both 191 and 196 are refused, so mapRecord can treat
// all it accepts below 191 as the form without subscriptions.
bool lossless(std::uint32_t version) {
    return version >= 148 && version <= kWrittenVersion && (version < 191 || version > 196);
}

std::optional<std::vector<Subscription>> subscriptions(BinaryReader& reader) {
    std::vector<Subscription> result(reader.checkedCount(reader.u32(), 8));
    for (Subscription& subscription : result) {
        subscription.id = reader.u32();
        // Five bytes is the least a subscriber takes: a 32-bit object id and one length byte for
        // an empty text. The count is checked against that before the list is resized.
        subscription.subscribers.resize(reader.checkedCount(reader.u32(), 5));
        for (Subscriber& subscriber : subscription.subscribers) {
            subscriber.object = reader.u32();
            std::optional<std::string> text = shortestText(reader);
            if (!text) return std::nullopt;
            subscriber.text = std::move(*text);
        }
    }
    return result;
}

std::optional<MapRecord> mapRecord(BinaryReader& reader) {
    MapRecord record;
    copyName(reader, record.name);
    if (reader.u32() != 0) return std::nullopt;
    record.version = reader.u32();
    if (!lossless(record.version) || reader.u32() != kResourceType) return std::nullopt;
    record.oldForm = record.version < 191;
    record.objects.resize(reader.checkedCount(reader.u32(), 8));
    for (auto& [id, type] : record.objects) {
        id = reader.u32();
        type = reader.u32();
    }
    record.waits = words(reader);
    record.waitWord = reader.u32();
    record.values = words(reader);
    if (reader.u32() != 0) return std::nullopt;
    std::optional<std::string> text = shortestText(reader);
    if (!text) return std::nullopt;
    record.text = std::move(*text);
    if (record.version >= 197) {
        auto read = subscriptions(reader);
        if (!read) return std::nullopt;
        record.subscriptions = std::move(*read);
    }
    // Bytes left over have no member to hold them and would be lost on writing, so they make the
    // whole record unreadable.
    if (reader.left() != 0) return std::nullopt;
    return record;
}

} // namespace

ObjectMap parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    ObjectMap map;
    map.firstValue = reader.u32();
    map.version = reader.u32();
    if (reader.u32() != kResourceType) throw std::runtime_error("ObjM: bad magic");
    std::uint32_t count = reader.u32();
    // Dividing the bytes left avoids the overflow that count * 8 could have in 32 bits: 0x20000001
    // * 8 would wrap to 8 and pass.
    if (count > reader.left() / 8) throw std::runtime_error("ObjM: object count exceeds data");
    map.order.reserve(count);
    for (std::uint32_t at = 0; at < count; ++at) {
        auto id = reader.i32();
        // For the pairs (5, 10), (7, 11), (5, 12), typeIds ends with 5 mapped to 12, while order
        // holds 5, 7, 5. So order can be longer than typeIds.
        map.typeIds[id] = reader.i32();
        map.order.push_back(id);
    }
    // The wait table is optional here: with fewer than four bytes left there is no room for its
    // count, and the map is returned with empty waits.
    if (reader.left() <= 3) return map;
    std::uint32_t waitCount = reader.u32();
    if (waitCount >= 0x8000 || waitCount > reader.left() / 4) throw std::runtime_error("ObjM: wait table exceeds data");
    map.waits.resize(waitCount);
    for (std::int16_t& wait : map.waits)
        wait = static_cast<std::int16_t>(reader.u32());
    return map;
}

ObjectGroups parseGroups(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    ObjectGroups groups;
    groups.version = reader.u32();
    if (groups.version != 1 && groups.version != 2)
        throw std::runtime_error("ObjM groups: unknown version " + std::to_string(groups.version));
    std::size_t count = reader.checkedCount(reader.u32(), 8);
    for (std::size_t at = 0; at < count; ++at) {
        std::uint32_t key = reader.u32();
        // A repeated key replaces the earlier group, and the map sorts by key. Use
        // readGroupsRecord where stored order or repeats matter.
        groups.groups[key] = groupValues(reader);
    }
    // Version 1 has a further counted list of 32-bit values after the groups. It is stepped over
    // and not kept.
    if (groups.version == 1) reader.skip(4 * reader.checkedCount(reader.u32(), 4));
    return groups;
}

std::optional<MapRecord> readMapRecord(std::span<const std::uint8_t> bytes) { return readOrNothing(bytes, mapRecord); }

// Writes the version 216 layout whatever record.version and oldForm say, so a record read from
// below 197 gains a subscription count of 0. The two literal zeros stand where mapRecord insists
// on zero, which is why the record has no members for them.
std::vector<std::uint8_t> writeMapRecord(const MapRecord& record) {
    BinaryWriter writer;
    writer.bytes.assign(record.name.begin(), record.name.end());
    writer.u32(0);
    writer.u32(kWrittenVersion);
    writer.u32(kResourceType);
    writer.u32(static_cast<std::uint32_t>(record.objects.size()));
    for (const auto& [id, type] : record.objects) {
        writer.u32(id);
        writer.u32(type);
    }
    writer.u32(static_cast<std::uint32_t>(record.waits.size()));
    for (std::uint32_t wait : record.waits)
        writer.u32(wait);
    writer.u32(record.waitWord);
    writer.u32(static_cast<std::uint32_t>(record.values.size()));
    for (std::uint32_t value : record.values)
        writer.u32(value);
    writer.u32(0);
    writer.text(record.text);
    writer.u32(static_cast<std::uint32_t>(record.subscriptions.size()));
    for (const Subscription& subscription : record.subscriptions) {
        writer.u32(subscription.id);
        writer.u32(static_cast<std::uint32_t>(subscription.subscribers.size()));
        for (const Subscriber& subscriber : subscription.subscribers) {
            writer.u32(subscriber.object);
            writer.text(subscriber.text);
        }
    }
    // A member isn't moved implicitly on return; without std::move the whole buffer would be
    // copied.
    return std::move(writer.bytes);
}

std::optional<GroupsRecord> readGroupsRecord(std::span<const std::uint8_t> bytes) {
    return readOrNothing(bytes, [](BinaryReader& reader) -> std::optional<GroupsRecord> {
        GroupsRecord record;
        copyName(reader, record.name);
        // Only version 2 is taken, the one writeGroupsRecord stores; parseGroups also reads
        // version 1.
        if (reader.u32() != 2) return std::nullopt;
        record.groups.resize(reader.checkedCount(reader.u32(), 8));
        for (GroupEntry& group : record.groups) {
            group.key = reader.u32();
            group.values = groupValues(reader);
        }
        if (reader.left() != 0) return std::nullopt;
        return record;
    });
}

std::vector<std::uint8_t> writeGroupsRecord(const GroupsRecord& record) {
    BinaryWriter writer;
    writer.bytes.assign(record.name.begin(), record.name.end());
    writer.u32(2);
    writer.u32(static_cast<std::uint32_t>(record.groups.size()));
    for (const GroupEntry& group : record.groups) {
        writer.u32(group.key);
        writer.u32(static_cast<std::uint32_t>(group.values.size()));
        for (std::int16_t value : group.values)
            writer.u16(static_cast<std::uint16_t>(value));
    }
    return std::move(writer.bytes);
}

} // namespace wrn::objm
