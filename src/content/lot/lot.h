#pragma once

#include "formats/lot/array3d.h"
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/lot_texture.h"
#include "formats/lot/roofs.h"
#include "formats/lot/string_map.h"
#include "formats/lot/terrain_grid.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "formats/nhood/data_tables.h"
#include "formats/nhood/neighbor_remap.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/scene/cobject.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One lot as read from its package: every record the system uses, each as its format reader gives it.
namespace wrn::content {

// The lot's bounds from its cWorldDB record. x and y are inclusive tile bounds, so the lot covers the
// coordinates minX to maxX + 1 and minY to maxY + 1.
struct WorldBounds {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t minLevel = 0; // as read; nothing uses it
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t maxLevel = 0; // the top storey
};

struct CurvedPoolCorner {
    std::int32_t x = 0;         // tile, 1 to 255
    std::int32_t y = 0;         // tile, 1 to 255
    std::int32_t direction = 0; // eighths of a turn: 0, 2, 4 or 6
};

struct LotObject {
    std::uint32_t instance = 0;   // the key of its records and of its object map entry
    std::uint32_t recordType = 0; // XOBJ, XMTO or PERS: the record its state was read from
    std::optional<objt::Entry> type;
    xobj::SavedObject saved;
};

struct LotProblem {
    std::uint32_t instance = 0; // of the record, or of the object
    std::string message;
};

// The wall graphs the wall manager edits, in the order it makes its layers.
inline constexpr std::array<std::uint32_t, 12> kWallLayerInstances{0x16, 0x08, 0x17, 0x13, 0x07, 0x06,
                                                                   0x05, 0x18, 0x19, 0x1A, 0x1C, 0x1F};
inline constexpr std::array<std::uint32_t, 2> kLayerGraphInstances{0x07, 0x06};

// Grids start at the lowest storey; only the storey helpers apply the main wall graph's lowest-storey offset.
struct Lot {
    std::optional<WorldBounds> worldBounds;
    objt::ObjectTypeTable objectTypes;
    objm::ObjectMap objectMap;
    objm::ObjectGroups objectGroups;
    std::vector<LotObject> objects; // one per instance, ascending
    std::vector<LotProblem> problems;
    std::uint64_t skippedRecords = 0;              // saved-object and scene records left out while matching objects
    std::optional<wallgraph::WallGraph> wallGraph; // instance 5
    std::map<std::uint32_t, wallgraph::WallGraph> layerGraphs; // instances 7 and 6
    std::map<std::uint32_t, array3d::Array3D> grids;           // every c3DArray but the list grid
    std::map<std::uint32_t, array3d::ListGrid> listGrids;      // the c3DArray of instance 0x0C
    std::map<std::uint16_t, stringmap::Entry> floorPatterns;
    std::map<std::uint16_t, stringmap::Entry> wallPatterns;
    std::vector<walllayer::Entry> roomWallCoverings;          // keyed on the main wall graph's walls
    std::map<std::uint32_t, wallgraph::WallGraph> wallGraphs; // what the wall manager edits
    std::vector<walllayer::Entry> wallLayer;                  // keyed on wall graph 0x18's walls, as stored
    std::optional<wallgraph::WallGraph> stageWallGraph;
    std::vector<walllayer::Entry> stageWallLayer;
    std::vector<walllayer::Entry> archWallLayer;
    std::map<std::uint16_t, stringmap::Entry> stagePatterns;
    std::vector<fencepostlayer::Post> fencePosts;
    std::vector<roofs::Roof> roofs;
    std::vector<CurvedPoolCorner> curvedPoolCorners;
    std::optional<terrain::LotTexture> terrainTextures;
    std::map<std::uint32_t, terrain::Array2D> flatGrids;
    std::map<std::uint32_t, std::string> sceneObjectNames;
    std::map<std::uint32_t, std::vector<cobject::SavedAnimation>> savedAnimations;
    std::map<std::uint32_t, std::vector<cobject::SavedJoint>> savedJoints;
    std::map<std::uint32_t, std::vector<cobject::SavedBlend>> savedBlends;
    std::map<std::uint32_t, std::array<float, 3>> savedPositions;
    std::map<std::uint32_t, datatables::DataTables> dataTables;
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<std::int32_t>> relationships;
    std::vector<std::int16_t> simulatorGlobals;
    std::optional<std::uint32_t> simulatorStamp; // versions above 211 keep it behind the globals
    std::optional<neighbor_remap::NeighborRemap> neighborRemap;
    bool neighborRemapUnreliable = false;
};

} // namespace wrn::content
