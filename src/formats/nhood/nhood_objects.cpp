/*
 * Reads the neighborhood objects in their stored order: plants, roads, bridges, decorations. Each
 * section starts with its own version and a count, which is tested against the bytes left before
 * any memory is reserved. There are no offsets to jump by, so every reader must consume exactly
 * its element's size, and values that aren't kept are still read or skipped. Plants and
 * decorations go through one header reader that yields the version steering the rest of the
 * element; roads and bridges share roadTile.
 */
#include "formats/nhood/nhood_objects.h"

#include "formats/binary_reader.h"
#include "formats/lot/build_record_frame.h"

#include <stdexcept>
#include <string>

namespace wrn::nhood {

namespace {

// 1 + 12 + 16 + 1 for the tile, 80 for the corners, 4 for the texture, 6 skipped and 4 for the
// part count make 124.
constexpr std::size_t kRoadBytes = 124; // a road without parts
constexpr std::size_t kRoadPartBytes = 64;

// Plants and decorations share a layout: below the threshold section version only a position is stored.
struct PlacedLayout {
    const char* kind;
    std::uint16_t threshold;
    std::size_t oldBytes;
    std::size_t newBytes;
};

// These are the smallest sizes. Plants: 12 for a bare position, or 1 + 12 + 16 + 1 = 30 with
// marker, rotation and own version.
constexpr PlacedLayout kPlantLayout{"plant", 6, 12, 30};
// Four bytes more than a plant in both layouts, because a decoration stores its angle in every
// version.
constexpr PlacedLayout kDecorationLayout{"decoration", 7, 16, 34};

[[noreturn]] void badCount(const char* kind) {
    throw std::runtime_error(std::string("neighborhood objects: bad ") + kind + " count");
}

std::size_t placedCount(BinaryReader& reader, const PlacedLayout& layout, std::uint16_t section) {
    std::uint32_t count = reader.u32();
    std::size_t smallest = section < layout.threshold ? layout.oldBytes : layout.newBytes;
    // Dividing avoids the overflow that count times size could cause. With 70 bytes left and
    // 30-byte plants, a count of 3 is refused and 2 passes.
    if (count > reader.left() / smallest) badCount(layout.kind);
    return count;
}

template <std::size_t N> void readFloats(BinaryReader& reader, std::array<float, N>& into) {
    for (float& value : into)
        value = reader.f32();
}

// The placement and the object's own version.
std::uint8_t placedHeader(BinaryReader& reader, const PlacedLayout& layout, std::uint16_t section,
                          PlacedObject& object) {
    if (section < layout.threshold) {
        readFloats(reader, object.position);
        // Old elements have no version of their own, so the section's stands in; it is below the
        // threshold of 6 or 7 and fits a byte.
        return static_cast<std::uint8_t>(section);
    }
    std::uint8_t marker = reader.u8();
    readFloats(reader, object.position);
    readFloats(reader, object.rotation);
    // The four floats must be read even when they are dropped, or the version byte after them
    // would be misread.
    if (marker < 2) object.rotation = {};
    return reader.u8();
}

// Scales the first two coordinates and leaves the third, the height, as stored.
void scaleOldPosition(PlacedObject& object) {
    object.position[0] *= 1.25f;
    object.position[1] *= 1.25f;
}

PlacedObject readPlant(BinaryReader& reader, std::uint16_t section) {
    PlacedObject plant;
    std::uint8_t own = placedHeader(reader, kPlantLayout, section, plant);
    if (own >= 7) plant.angle = reader.f32();
    if (own >= 8) plant.guid = reader.u32();
    if (own <= 2) scaleOldPosition(plant);
    // Versions 4 and 5 end with 16 more bytes, passed over so that the next plant starts in the
    // right place.
    if (own == 4 || own == 5) reader.skip(16);
    return plant;
}

PlacedObject readDecoration(BinaryReader& reader, std::uint16_t section) {
    PlacedObject decoration;
    std::uint8_t own = placedHeader(reader, kDecorationLayout, section, decoration);
    // The guid comes before the angle here, the reverse of a plant.
    if (own >= 8) decoration.guid = reader.u32();
    decoration.angle = reader.f32();
    if (own <= 2) scaleOldPosition(decoration);
    // Up to version 6 the stored rotation is not used, so the angle alone turns the decoration;
    // plants have no such rule.
    if (own <= 6) decoration.rotation = {};
    if (own >= 4 && own <= 6) reader.skip(16);
    return decoration;
}

// A road's tile, then its part list, which is passed over: nothing here draws parts, but they must not shift
// every road, bridge and decoration after them.
void roadTile(BinaryReader& reader, RoadTile& road) {
    reader.u8();
    readFloats(reader, road.position);
    readFloats(reader, road.rotation);
    reader.u8();
    readFloats(reader, road.corners);
    road.texture = reader.u32();
    reader.skip(4 + 2); // the last value and the two bytes
    std::uint32_t parts = reader.u32();
    // Checked before the skip, so a count that can't fit is reported as a bad count.
    if (parts > reader.left() / kRoadPartBytes) badCount("road part");
    reader.skip(std::size_t(parts) * kRoadPartBytes);
}

template <typename Item, typename ReadItem> std::vector<Item> readSection(std::size_t count, ReadItem readItem) {
    std::vector<Item> items;
    // Reserves the full count at once, so callers must have bounded it first, as each one in
    // parseObjects does.
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(readItem());
    return items;
}

} // namespace

Objects parseObjects(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Objects objects;
    objects.version = reader.u32();

    std::uint16_t plantSection = reader.u16();
    std::size_t plants = placedCount(reader, kPlantLayout, plantSection);
    objects.plants = readSection<PlacedObject>(plants, [&] { return readPlant(reader, plantSection); });

    reader.u16(); // road section version
    std::uint32_t roads = reader.u32();
    if (roads > reader.left() / kRoadBytes) badCount("road");
    objects.roads = readSection<RoadTile>(roads, [&] {
        RoadTile road;
        roadTile(reader, road);
        return road;
    });

    std::uint16_t bridgeSection = reader.u16();
    std::uint32_t bridges = reader.u32();
    // A bridge is a road's 124 bytes plus 12 + 16 + 12 = 40, and one more byte from section
    // version 3: 164 or 165.
    if (bridges > reader.left() / (bridgeSection <= 2 ? 164 : 165)) badCount("bridge");
    objects.bridges = readSection<Bridge>(bridges, [&] {
        Bridge bridge;
        // Fills the RoadTile base and passes over the parts, which lie before the bridge's own
        // values.
        roadTile(reader, bridge);
        if (bridgeSection >= 3) reader.u8();
        reader.skip(12);
        readFloats(reader, bridge.turn);
        reader.skip(12);
        return bridge;
    });

    std::uint16_t decorationSection = reader.u16();
    std::size_t decorations = placedCount(reader, kDecorationLayout, decorationSection);
    objects.decorations =
        readSection<PlacedObject>(decorations, [&] { return readDecoration(reader, decorationSection); });
    return objects;
}

} // namespace wrn::nhood
