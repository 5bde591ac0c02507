#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The neighborhood's plants, roads, bridges and decorations.
namespace wrn::nhood {

constexpr std::uint32_t kObjectsType = 0xABD0DC63;

struct PlacedObject {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{}; // zero where the version carries none
    float angle = 0;                 // degrees about the vertical axis
    std::uint32_t guid = 0;          // the object type
};

struct RoadTile {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};
    std::array<float, 20> corners{}; // four groups of five
    std::uint32_t texture = 0;       // key among the neighborhood road textures
};

struct Bridge : RoadTile {
    std::array<float, 4> turn{}; // a quaternion; a piece whose turn isn't of unit length is left out
};

struct Objects {
    std::uint32_t version = 0;
    std::vector<PlacedObject> plants;
    std::vector<RoadTile> roads;
    std::vector<Bridge> bridges;
    std::vector<PlacedObject> decorations;
};

struct PlacedRecord {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};
    std::uint32_t angle = 0; // the float's bits
    std::uint32_t guid = 0;
};

struct RoadPart {
    std::array<std::uint32_t, 16> words{};
};

struct RoadRecord {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};
    std::array<std::uint32_t, 22> values{}; // the corners, the texture key and one more word
    std::uint8_t byteA = 0;
    std::uint8_t byteB = 0;
    std::vector<RoadPart> parts;
};

struct BridgeRecord : RoadRecord {
    std::array<std::uint32_t, 10> bridgeValues{}; // the fourth to seventh are the turn
};

// Kept whole, for record version 203 only.
struct ObjectsRecord {
    std::vector<PlacedRecord> plants;
    std::vector<RoadRecord> roads;
    std::vector<BridgeRecord> bridges;
    std::vector<PlacedRecord> decorations;
};

Objects parseObjects(std::span<const std::uint8_t> bytes);

std::optional<ObjectsRecord> readObjectsRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeObjectsRecord(const ObjectsRecord& record);

} // namespace wrn::nhood
