/*
 * Turns plain test values into neighborhood records and gathers them, as bytes, in one package.
 * The record functions fill structs that keep floats as 32-bit words, and the byte functions
 * serialize a lot or a camera, through the record writer or by hand. The folder's adders all end
 * in raw(), which appends to the package in memory and completes the record's key. Nothing reaches
 * the disk until write(), so that call comes last.
 */
#include "support/neighborhood_package.h"

#include "support/byte_builder.h"

#include <bit>
#include <utility>

namespace wrn::test {

namespace {

// Keeps the float's bit pattern instead of converting its value: 1.0f becomes 0x3F800000.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The description as the record writer takes it; what the build doesn't read stays zero.
nhood::LotDescriptionRecord recordOf(const LotSpec& lot) {
    nhood::LotDescriptionRecord record;
    record.info.width = lot.width;
    record.info.depth = lot.depth;
    record.info.lotType = lot.lotType;
    record.info.roads = lot.sideFlags;
    record.info.baseRotation = lot.side;
    record.info.infoWord = lot.flags;
    record.x = lot.x;
    record.y = lot.y;
    record.elevationBits = bits(lot.elevation);
    record.lotNumber = lot.number;
    record.rotation = lot.rotation;
    record.extraText = lot.groundTexture;
    record.apartmentBase = lot.apartmentBase;
    record.tenants = lot.tenants;
    record.info.name = lot.name;
    record.info.description = lot.description;
    // The info tail: two words, then the apartment count and the two rent figures.
    record.info.infoTail[8] = lot.apartments;
    // Both figures go low byte first, into bytes 9 to 12 and 13 to 16. A firstRent of 300 (0x12C)
    // puts 0x2C in byte 9 and 0x01 in byte 10.
    for (std::size_t i = 0; i < 4; ++i) {
        record.info.infoTail[9 + i] = static_cast<std::uint8_t>(lot.firstRent >> (8 * i));
        record.info.infoTail[13 + i] = static_cast<std::uint8_t>(lot.secondRent >> (8 * i));
    }
    return record;
}

} // namespace

nhood::TerrainRecord terrainRecord(std::uint32_t width, std::uint32_t height,
                                   const std::function<float(int x, int y)>& heightAt, float seaLevel,
                                   const std::string& typeName) {
    nhood::TerrainRecord record;
    // Both sizes must be at least 1, since 0 less one wraps to 0xFFFFFFFF.
    record.wordA = width - 1;
    record.wordB = height - 1;
    record.seaLevelBits = bits(seaLevel);
    record.typeName = typeName;
    record.width = width;
    record.height = height;
    record.heights.reserve(std::size_t(width) * height);
    // Vertex (x, y) lands at y * width + x, so with a width of 3 the vertex (2, 1) is entry 5.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            record.heights.push_back(bits(heightAt(int(x), int(y))));
    return record;
}

nhood::PlacedRecord placedRecord(const std::array<float, 3>& position, std::uint32_t type, float angle,
                                 const std::array<float, 4>& tint) {
    // The tint travels in the record's rotation field, while the turn is the separate angle word.
    return {.position = position, .rotation = tint, .angle = bits(angle), .guid = type};
}

nhood::RoadRecord roadRecord(float x, float y, std::uint32_t roadId) {
    std::array<float, 20> corners{};
    // Each corner takes five floats: x, y, z, u, v. For a road at (10, 20), corner 2 fills entries
    // 10 to 14 with 12, 24, 6, 2, -2.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto f = float(i);
        corners[i * 5] = x + f;
        corners[i * 5 + 1] = y + 2 * f;
        corners[i * 5 + 2] = 3 * f;
        corners[i * 5 + 3] = f;
        corners[i * 5 + 4] = -f;
    }
    return roadRecord(x, y, roadId, corners);
}

nhood::RoadRecord roadRecord(float x, float y, std::uint32_t roadId, const std::array<float, 20>& corners) {
    nhood::RoadRecord road;
    road.position = {x, y, 0};
    road.rotation = {0, 0, 0, 1};
    for (std::size_t i = 0; i < corners.size(); ++i)
        road.values[i] = bits(corners[i]);
    road.values[20] = roadId;
    return road;
}

nhood::BridgeRecord bridgeRecord(const std::array<float, 3>& position, std::uint32_t modelWord,
                                 const std::array<float, 4>& turn) {
    nhood::BridgeRecord bridge;
    // Fills only the road half of the bridge, with modelWord in the texture id's place. roadRecord
    // sets the position's z to 0, so the full position has to be assigned after this, not before.
    static_cast<nhood::RoadRecord&>(bridge) = roadRecord(position[0], position[1], modelWord);
    bridge.position = position;
    for (std::size_t i = 0; i < 4; ++i)
        bridge.bridgeValues[3 + i] = bits(turn[i]);
    return bridge;
}

std::vector<std::uint8_t> lotDescriptionBytes(const LotSpec& lot) {
    return nhood::writeLotDescriptionRecord(recordOf(lot));
}

std::vector<std::uint8_t> olderLotDescriptionBytes(const LotSpec& lot) {
    // The bytes carry no field names, so the order and width of each write are the format. The
    // spec's rotation, names, ground texture, tenants and apartment figures have no effect here.
    ByteBuilder out;
    out.u16(7).u16(5); // version, sub-version: the flags word but no names
    out.u32(lot.width).u32(lot.depth);
    out.u8(lot.lotType).u8(lot.sideFlags).u8(lot.side);
    out.u32(lot.flags);
    out.u32(0);            // no info list
    out.text32("old lot"); // versions up to 9 keep a text here
    out.u32(lot.x).u32(lot.y).u32(bits(lot.elevation));
    out.u32(0); // versions up to 11 keep a word here
    out.u32(lot.number);
    return out.bytes;
}

std::vector<std::uint8_t> savedCameraBytes(const nhood::SavedView& view) {
    std::vector<std::uint8_t> bytes(115, 0);
    // Writes low byte first and one byte at a time, which also works at offsets such as 81 that
    // aren't multiples of four. An offset must leave room for four bytes within the 115.
    const auto put = [&](std::size_t at, float value) {
        const std::uint32_t word = bits(value);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
    };
    put(72, view.distance);
    put(81, view.yaw);
    put(89, view.x);
    put(93, view.y);
    put(97, view.z);
    return bytes;
}

// The folder member is declared before name, so it is initialized first and reads the parameter
// before the move. Swapping the two members in the class would break the path.
NeighborhoodFolder::NeighborhoodFolder(const std::filesystem::path& parent, std::string name)
    : folder(parent / name), name(std::move(name)) {}

NeighborhoodFolder& NeighborhoodFolder::terrain(const nhood::TerrainRecord& record) {
    return raw(nhood::kTerrainType, 0, nhood::writeTerrainRecord(record));
}

NeighborhoodFolder& NeighborhoodFolder::objects(const nhood::ObjectsRecord& record) {
    return raw(nhood::kObjectsType, 0, nhood::writeObjectsRecord(record));
}

NeighborhoodFolder& NeighborhoodFolder::lot(const LotSpec& lot) {
    return raw(nhood::kLotDescriptionType, lot.number, lotDescriptionBytes(lot));
}

NeighborhoodFolder& NeighborhoodFolder::olderLot(const LotSpec& lot) {
    return raw(nhood::kLotDescriptionType, lot.number, olderLotDescriptionBytes(lot));
}

NeighborhoodFolder& NeighborhoodFolder::camera(const nhood::SavedView& view) {
    return raw(nhood::kSavedCameraType, 0, savedCameraBytes(view));
}

// Relies on package.raw putting the new record last, as back() is the one that gets the counter.
// The counter rises with each call whatever the type, so two lots of the same number still differ
// in instanceHigh.
NeighborhoodFolder& NeighborhoodFolder::raw(std::uint32_t type, std::uint32_t instance,
                                            std::vector<std::uint8_t> bytes) {
    // Each record its own key, so two of a kind both stay in the index.
    package.raw(type, instance, std::move(bytes));
    package.records.back().key.instanceHigh = nextInstance++;
    return *this;
}

void NeighborhoodFolder::write() const {
    std::filesystem::create_directories(folder / "Lots");
    package.write(folder / (name + "_Neighborhood.package"));
}

std::filesystem::path NeighborhoodFolder::lotPackage(std::uint32_t number) const {
    // Only composes the path and makes no file. Lot 12 under the default name gives
    // N001/Lots/N001_Lot12.package, the number unpadded.
    return folder / "Lots" / (name + "_Lot" + std::to_string(number) + ".package");
}

} // namespace wrn::test
