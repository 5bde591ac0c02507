#pragma once

#include "content/build/wall_fixture.h"
#include "content/build/wall_manager.h"
#include "content/lot/lot.h"

#include <map>
#include <memory>
#include <set>

// A small played lot for the wall manager's tests: every wall graph (each with the outside room 0), the three room
// grids over an 8 by 8 storey, bounds over the whole storey, and a few wall, fence and arch styles.
namespace wrn::content::testing {

// Layer indices, as the manager keeps its layers.
enum Layer : int {
    kFloorToFloor = 0,
    kBasedCeiling = 1,
    kFloorToRoof = 2,
    kArches = 3,
    kLightBlocking = 4,
    kLoadBearing = 5,
    kPlacementBlocking = 6,
    kAllWalls = 7,
    kHalfWalls = 8,
    kKeepsLight = 9,
    kStageSides = 10,
    kStageHalfWalls = 11,
};

// Styles the fixture's scripts and fence callback know.
enum Style : unsigned {
    kWall = 1,          // drawn floor to floor, blocks light, bears load, blocks placement
    kRoofWall = 2,      // drawn to the roof
    kInvisible = 3,     // not drawn, blocks light only; its light boundary counts only inside placement rooms
    kCeilingWall = 4,   // drawn to the based ceiling
    kStairWall = 5,     // span 3: drawn from no layer
    kLightOnly = 6,     // not drawn, blocks light only
    kStageWallKind = 7, // wallKind 2: no layers
    kArch = 50,
    kArchAndWall = 51,
    kFence = 60,       // no posts between its ends, 1.2 high
    kSpacedFence = 61, // a post every second tile, 1.5 high
    kHalfWall = 62,
    kGreenhouse = 63,
    kGreenhouseHalfWall = 64,
    kOtherSpacedFence = 65, // a post every third tile, 1.0 high
    kLowFence = 66,         // -1 high: never gives its style to a post
};

struct WallLot {
    explicit WallLot(const std::set<std::uint32_t>& missingGraphs = {}, bool withRoomGrids = true) {
        for (std::uint32_t instance : kWallLayerInstances)
            if (!missingGraphs.count(instance)) lot.wallGraphs[instance] = wallGraph({}, {0}, {});
        if (withRoomGrids)
            for (std::uint32_t instance : {9u, 10u, 11u})
                lot.grids[instance] = roomArray(1, 8, 8, 0);
        lot.worldBounds = WorldBounds{0, 0, 0, 7, 7, 0};

        auto style = [&](unsigned id, bool rendered, std::int32_t span, bool light, bool load, bool placement,
                         std::int32_t kind = 0) {
            WallStyle wall;
            wall.rendered = rendered;
            wall.verticalSpan = span;
            wall.blocksLight = light;
            wall.bearsLoad = load;
            wall.blocksPlacement = placement;
            wall.wallKind = kind;
            scripts.wallStyles[id] = wall;
        };
        style(kWall, true, 1, true, true, true);
        style(kRoofWall, true, 2, true, true, true);
        style(kInvisible, false, 1, true, false, false);
        style(kCeilingWall, true, 4, true, true, true);
        style(kStairWall, true, 3, true, true, true);
        style(kLightOnly, false, 1, true, false, false);
        style(kStageWallKind, true, 1, true, true, true, 2);
        style(kArchAndWall, true, 1, true, true, true);
        style(300, true, 1, true, true, true);
        style(301, true, 1, true, true, true);
        scripts.fenceArchIds = {kArch, kArchAndWall};

        fences[kFence] = {false, 0, 1.2f, false, false};
        fences[kSpacedFence] = {false, 2, 1.5f, false, false};
        fences[kHalfWall] = {true, 0, 0.5f, false, false};
        fences[kGreenhouse] = {false, 0, 2.0f, false, true};
        fences[kGreenhouseHalfWall] = {true, 0, 0.5f, false, true};
        fences[kOtherSpacedFence] = {false, 3, 1.0f, false, false};
        fences[kLowFence] = {false, 0, -1.0f, false, false};
    }

    // A stage quarter grid over the storey (four 32-bit region kinds per tile), all 0.
    void addStageGrid() { lot.grids[20] = roomArray(1, 8, 8, 0, 16); }
    void markStage(int x, int y, int quarterIndex) {
        auto cell = lot.grids[20].at(0, x, y);
        cell[std::size_t(quarterIndex) * 4] = 4;
    }

    WallManager& make(bool withFences = true) {
        manager = std::make_unique<WallManager>(lot.wallGraphs, lot.grids, lot.wallLayer, lot.wallPatterns,
                                                wallBoundsOf(lot), scripts);
        if (withFences)
            manager->fence = [this](unsigned id) -> std::optional<WallManager::Fence> {
                auto found = fences.find(id);
                if (found == fences.end()) return std::nullopt;
                return found->second;
            };
        manager->posts = &lot.fencePosts;
        manager->stageEntries = &lot.stageWallLayer;
        manager->archEntries = &lot.archWallLayer;
        manager->stagePatterns = &lot.stagePatterns;
        return *manager;
    }

    // Which layers hold the segment, one bit per layer index.
    unsigned holding(const WallSegment& segment) const {
        unsigned bits = 0;
        for (int i = 0; i < 12; ++i) {
            const WallLayer* layer = manager->layers().layers[std::size_t(i)].get();
            if (layer && layer->contains(segment)) bits |= 1u << i;
        }
        return bits;
    }

    std::size_t edgesIn(int index) const { return manager->layers().layers[std::size_t(index)]->edges().size(); }

    // Every layer as it would be saved, to show that nothing changed.
    std::vector<std::vector<std::uint8_t>> snapshot() const {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const auto& layer : manager->layers().layers)
            bytes.push_back(layer ? wallgraph::write(layer->saved()) : std::vector<std::uint8_t>{});
        return bytes;
    }

    std::uint16_t room(std::uint32_t grid, int x, int y, int quarterIndex = 0) const {
        return roomsOf(lot.grids.at(grid), 0, x, y)[std::size_t(quarterIndex)];
    }

    Lot lot;
    BuildScripts scripts;
    std::map<unsigned, WallManager::Fence> fences;
    std::unique_ptr<WallManager> manager;
};

inline unsigned bitsOf(std::initializer_list<int> layers) {
    unsigned bits = 0;
    for (int layer : layers)
        bits |= 1u << layer;
    return bits;
}

// The one-tile walls round a rectangle, counter-clockwise.
inline std::vector<WallSegment> square(int x0, int y0, int x1, int y1, int level = 0) {
    std::vector<WallSegment> walls;
    for (int x = x0; x < x1; ++x)
        walls.push_back({float(x), float(y0), float(x + 1), float(y0), level});
    for (int y = y0; y < y1; ++y)
        walls.push_back({float(x1), float(y), float(x1), float(y + 1), level});
    for (int x = x1; x > x0; --x)
        walls.push_back({float(x), float(y1), float(x - 1), float(y1), level});
    for (int y = y1; y > y0; --y)
        walls.push_back({float(x0), float(y), float(x0), float(y - 1), level});
    return walls;
}

} // namespace wrn::content::testing
