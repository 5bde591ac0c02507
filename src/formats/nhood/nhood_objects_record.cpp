/*
 * Keeps a version-203 objects record without loss, where the drawing parser drops parts and unused
 * values. Versions and marker bytes aren't stored in the structs: reading demands the fixed value
 * and throws NotWritten otherwise, and writing emits the same constant, so a record that was read
 * can be reproduced. The four lists follow each other without offsets, in the order plants, roads,
 * bridges, decorations. Each read helper has a write twin that must keep the same field order.
 */
#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"
#include "formats/lot/lot_records_reader.h"
#include "formats/nhood/nhood_objects.h"

// The version-203 objects record kept whole, so that the neighborhood save writes it back exactly.
namespace wrn::nhood {

namespace {

using lotrecords::NotWritten;
using lotrecords::Reader;

constexpr std::uint32_t kRecordVersion = 203;
// Shared by the plant and decoration sections; roads and bridges share the next one.
constexpr std::uint16_t kPlacedSection = 8;
constexpr std::uint16_t kRoadSection = 3;
constexpr std::uint8_t kTileMarker = 2;
constexpr std::uint8_t kPlacedMarker = 8;
constexpr std::uint8_t kRoadMarker = 3;
// 1 marker, 12 position, 16 rotation, 1 marker, then 4 + 4 for angle and guid: 38.
constexpr std::size_t kPlacedBytes = 38;
// 30 for the tile, 22 words of 4 = 88, two bytes and a 4-byte part count: 124, the size of a road
// without parts.
constexpr std::size_t kRoadBytes = 124;
// The road's 124, one marker byte and ten words of 4: 165.
constexpr std::size_t kBridgeBytes = 165;
constexpr std::size_t kPartBytes = 64;

// Plants store the angle before the guid, decorations the guid before the angle; the rest of their
// layout is the same.
enum class PlacedOrder { AngleFirst, GuidFirst };

// For bytes that have no field in the record: a different value would be lost on writing, so the
// whole record is turned down.
void expect8(Reader& in, std::uint8_t value) {
    if (in.u8() != value) throw NotWritten{};
}

void expect16(Reader& in, std::uint16_t value) {
    if (in.u16() != value) throw NotWritten{};
}

// The section version is tested before the count is read, since the element size passed here holds
// for that version alone.
std::size_t listCount(Reader& in, std::uint16_t section, std::size_t elementBytes) {
    expect16(in, section);
    return in.count(elementBytes);
}

template <std::size_t N> void readFloats(Reader& in, std::array<float, N>& into) {
    for (float& value : into)
        value = in.f32();
}

template <std::size_t N> void writeFloats(BinaryWriter& out, const std::array<float, N>& values) {
    for (float value : values)
        out.f32(value);
}

// Opens every element of all four lists; the closing marker is the one part that differs, 8 for
// placed objects and 3 for roads and bridges.
void readTile(Reader& in, std::array<float, 3>& position, std::array<float, 4>& rotation, std::uint8_t marker) {
    expect8(in, kTileMarker);
    readFloats(in, position);
    readFloats(in, rotation);
    expect8(in, marker);
}

void writeTile(BinaryWriter& out, const std::array<float, 3>& position, const std::array<float, 4>& rotation,
               std::uint8_t marker) {
    out.bytes.push_back(kTileMarker);
    writeFloats(out, position);
    writeFloats(out, rotation);
    out.bytes.push_back(marker);
}

PlacedRecord readPlaced(Reader& in, PlacedOrder order) {
    PlacedRecord placed;
    readTile(in, placed.position, placed.rotation, kPlacedMarker);
    // Both words are read before either is assigned, so the order on disk stays separate from the
    // order of the fields. For a decoration the first word is the guid.
    std::uint32_t first = in.u32();
    std::uint32_t second = in.u32();
    placed.angle = order == PlacedOrder::AngleFirst ? first : second;
    placed.guid = order == PlacedOrder::AngleFirst ? second : first;
    return placed;
}

void writePlaced(BinaryWriter& out, const PlacedRecord& placed, PlacedOrder order) {
    writeTile(out, placed.position, placed.rotation, kPlacedMarker);
    out.u32(order == PlacedOrder::AngleFirst ? placed.angle : placed.guid);
    out.u32(order == PlacedOrder::AngleFirst ? placed.guid : placed.angle);
}

void readRoad(Reader& in, RoadRecord& road) {
    readTile(in, road.position, road.rotation, kRoadMarker);
    // Twenty corner values, the texture key and one more word, held as raw bits so that no float
    // conversion touches them.
    for (std::uint32_t& value : road.values)
        value = in.u32();
    road.byteA = in.u8();
    road.byteB = in.u8();
    // The count stands after the two bytes, and each part is sixteen words, 64 bytes.
    road.parts.resize(in.count(kPartBytes));
    for (RoadPart& part : road.parts)
        for (std::uint32_t& word : part.words)
            word = in.u32();
}

void writeRoad(BinaryWriter& out, const RoadRecord& road) {
    writeTile(out, road.position, road.rotation, kRoadMarker);
    for (std::uint32_t value : road.values)
        out.u32(value);
    out.bytes.push_back(road.byteA);
    out.bytes.push_back(road.byteB);
    buildframe::writeCount(out, road.parts.size());
    for (const RoadPart& part : road.parts)
        for (std::uint32_t word : part.words)
            out.u32(word);
}

// Makes all items first and fills them in place, in stored order, because each call moves the same
// reader forward.
template <typename Item, typename ReadItem> std::vector<Item> readList(std::size_t count, ReadItem readItem) {
    std::vector<Item> items(count);
    for (Item& item : items)
        readItem(item);
    return items;
}

} // namespace

std::optional<ObjectsRecord> readObjectsRecord(std::span<const std::uint8_t> bytes) {
    return lotrecords::keep(
        bytes,
        [](Reader& in) {
            in.expect(kRecordVersion);
            ObjectsRecord record;
            // The section version and count are read while the arguments are evaluated, so they
            // are consumed before the first element.
            record.plants =
                readList<PlacedRecord>(listCount(in, kPlacedSection, kPlacedBytes),
                                       [&](PlacedRecord& plant) { plant = readPlaced(in, PlacedOrder::AngleFirst); });
            record.roads = readList<RoadRecord>(listCount(in, kRoadSection, kRoadBytes),
                                                [&](RoadRecord& road) { readRoad(in, road); });
            record.bridges =
                readList<BridgeRecord>(listCount(in, kRoadSection, kBridgeBytes), [&](BridgeRecord& bridge) {
                    // Reads the RoadRecord base with its parts; the extra marker and the ten words
                    // follow after the last part, not after the fixed road fields.
                    readRoad(in, bridge);
                    expect8(in, kRoadMarker);
                    for (std::uint32_t& value : bridge.bridgeValues)
                        value = in.u32();
                });
            record.decorations =
                readList<PlacedRecord>(listCount(in, kPlacedSection, kPlacedBytes), [&](PlacedRecord& decoration) {
                    decoration = readPlaced(in, PlacedOrder::GuidFirst);
                });
            return record;
        },
        lotrecords::NameHeader::None);
}

// Must mirror readObjectsRecord step for step, with a section version and count before each list,
// even an empty one.
std::vector<std::uint8_t> writeObjectsRecord(const ObjectsRecord& record) {
    BinaryWriter out;
    out.u32(kRecordVersion);
    out.u16(kPlacedSection);
    buildframe::writeCount(out, record.plants.size());
    for (const PlacedRecord& plant : record.plants)
        writePlaced(out, plant, PlacedOrder::AngleFirst);
    out.u16(kRoadSection);
    buildframe::writeCount(out, record.roads.size());
    for (const RoadRecord& road : record.roads)
        writeRoad(out, road);
    out.u16(kRoadSection);
    buildframe::writeCount(out, record.bridges.size());
    for (const BridgeRecord& bridge : record.bridges) {
        writeRoad(out, bridge);
        // The second marker of a bridge; writeRoad has already put one in the tile, and the reader
        // expects both.
        out.bytes.push_back(kRoadMarker);
        for (std::uint32_t value : bridge.bridgeValues)
            out.u32(value);
    }
    out.u16(kPlacedSection);
    buildframe::writeCount(out, record.decorations.size());
    for (const PlacedRecord& decoration : record.decorations)
        writePlaced(out, decoration, PlacedOrder::GuidFirst);
    return std::move(out.bytes);
}

} // namespace wrn::nhood
