#pragma once

#include "content/lot/lot.h"
#include "support/lot_package_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// A point of a wall or fence post in the lot's own axes, in tiles.
struct LotPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A lot made in code in the lot's own axes, as the scene layer reads it: grid cells are (grid level, x, y) with the
// grid levels counted from the lowest storey, corners run from 0 to the size, and walls, fence posts and roofs
// take the storeys as the lot stores them. `lot()` is the lot as reading `package()` gives it back: the main wall
// graph is also the covered graph, and every other wall graph the lot's layers name is there, empty.
class LotBuilder {
public:
    static constexpr std::uint32_t kFloorGrid = 0;          // 8 bytes a tile: a signed 16-bit pattern per quarter
    static constexpr std::uint32_t kHeightGrid = 1;         // a float per corner
    static constexpr std::uint32_t kQuarterKindGrid = 20;   // 16 bytes a tile: a signed 32-bit kind per quarter
    static constexpr std::uint32_t kQuarterFlagGrid = 21;   // a byte per quarter, 0 where the ground is open
    static constexpr std::uint32_t kFloorTurnGrid = 32;     // 2 bytes a tile: a 4-bit turn code per quarter
    static constexpr std::uint32_t kPondGrid = 15222;       // a float per corner: the pond water's level
    static constexpr std::uint32_t kFirstPaintGrid = 23740; // + n: a byte per terrain point, paint n's alpha
    static constexpr int kPaintPointsPerTile = 4;
    static constexpr std::uint32_t kMainGraph = 5;
    static constexpr std::uint32_t kCoveredGraph = 0x18;
    static constexpr std::uint32_t kStageGraph = 0x1C;

    LotBuilder(int sizeX, int sizeY, int storeys = 1, int lowestStorey = 0);

    LotBuilder& floor(int level, int x, int y, int quarter, std::int16_t pattern);
    LotBuilder& quarterKind(int level, int x, int y, int quarter, std::int32_t kind);
    LotBuilder& quarterFlag(int level, int x, int y, int quarter, std::uint8_t value);
    LotBuilder& floorTurn(int level, int x, int y, int quarter, std::uint8_t code);
    LotBuilder& height(int level, int x, int y, float height);
    LotBuilder& floorPattern(std::uint16_t id, std::string name);
    LotBuilder& wallPattern(std::uint16_t id, std::string name);
    LotBuilder& stagePattern(std::uint16_t id, std::string name);

    // A wall of the main graph and its layer entry. Points at one place on one storey are shared.
    LotBuilder& wall(std::uint32_t id, int storey, LotPoint from, LotPoint to, std::uint32_t style,
                     std::int16_t patternA = -1, std::int16_t patternB = -1);
    LotBuilder& stageWall(std::uint32_t id, int storey, LotPoint from, LotPoint to, std::uint32_t style,
                          std::int16_t patternA = -1, std::int16_t patternB = -1);
    // An arch layer entry on a wall of the main graph.
    LotBuilder& arch(std::uint32_t wallId, std::uint32_t style, std::int16_t patternA = -1, std::int16_t patternB = -1);
    LotBuilder& fencePost(int storey, LotPoint at, std::uint32_t value);
    LotBuilder& roof(const roofs::Roof& roof);
    // A corner tile from 1 to 255; the direction in eighths of a turn: 0, 2, 4 or 6.
    LotBuilder& poolCorner(int x, int y, int direction);
    // The pond water level at a corner; the other corners keep 0.
    LotBuilder& pond(int x, int y, float level);
    LotBuilder& terrainTexture(std::string baseTexture);
    // A paint layer with this alpha at every terrain point (kPaintPointsPerTile a tile side, both edges).
    LotBuilder& paint(std::string texture, std::uint8_t alpha);
    LotBuilder& paintAlpha(std::size_t paint, int i, int j, std::uint8_t alpha);

    // An object type; objects name it by its id.
    LotBuilder& objectType(const objt::Entry& type);
    // An object with its saved state (data field 0x0B its id) and, with a model, its scene record: the model,
    // the place (position, then quaternion), saved joints and blends.
    LotBuilder& object(std::uint16_t id, std::uint16_t typeId, std::string model = {},
                       const std::array<float, 7>& place = {0, 0, 0, 0, 0, 0, 1},
                       const std::vector<cobject::SavedJoint>& joints = {},
                       const std::vector<cobject::SavedBlend>& blends = {});
    // Zeroes an object's saved words but its id, and stands it at (x, y) on the storey (1 the ground), turned by
    // `direction` eighths (2 unturned), held by nothing and without saved material changes.
    LotBuilder& standing(std::uint16_t id, float x, float y, std::int32_t storey = 1, std::int16_t direction = 2);
    // Puts an object added before into a slot of another, as their saved states record it.
    LotBuilder& hold(std::uint16_t container, std::int16_t slot, std::uint16_t object);

    content::Lot& lot() { return lot_; }
    const content::Lot& lot() const { return lot_; }
    // Every record of the lot, written through the lot package builder.
    LotPackageBuilder package() const;

private:
    array3d::Array3D& tileGrid(std::uint32_t instance, std::size_t cellSize);
    std::span<std::uint8_t> cell(std::uint32_t instance, std::size_t cellSize, int level, int x, int y);
    std::int32_t pointOf(wallgraph::WallGraph& graph, int storey, LotPoint at);
    wallgraph::WallGraph emptyGraph() const;
    void keepGraphs();
    content::LotObject& objectOf(std::uint16_t id);

    content::Lot lot_;
    std::map<std::uint32_t, cobject::Record> scenes_; // by object
    int sizeX_;
    int sizeY_;
    int storeys_;
};

} // namespace wrn::test
