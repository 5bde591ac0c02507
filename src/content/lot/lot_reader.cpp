/*
 * Walks a package's index once and passes each entry, by resource type, to a reader that fills the
 * lot. Work that needs several records waits until the walk ends, because nothing here relies on
 * the order of the index; LotReading carries what those later steps need. loadLot then sets the
 * raw wall layer aside, fills in missing wall graphs, re-keys the coverings to the main graph and
 * matches the saved objects. Core records are read bare, so their exceptions leave loadLot, while
 * the others go through a catch that turns a failure into a problem. When an instance repeats,
 * members filled by emplace keep the first record and assigned ones the last.
 */
#include "content/lot/lot_reader.h"

#include "content/lot/lot_ground.h"
#include "content/lot/lot_reading.h"
#include "content/lot/room_wall_coverings.h"
#include "formats/binary_reader.h"
#include "formats/lot/lot_records.h"
#include "formats/nhood/simi.h"
#include "formats/nhood/srel.h"
#include "formats/scenegraph/scenegraph_light.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace wrn::content {

namespace {

using detail::LotReading;

constexpr std::uint32_t kWorldDbType = 0x49FF7D76;
constexpr std::uint32_t kRemapMarkerType = 0x2DB5C0F4;
constexpr std::uint32_t kRemapInstance = 2;
// The grids of these two instances hold lists in their cells and need a different parser from the
// other grids of their type.
constexpr std::uint32_t kByteListGrid = 0x5CEE;
constexpr std::uint32_t kListGrid = 0x0C;

namespace graph {
constexpr std::uint32_t kMain = 5;
constexpr std::uint32_t kCovered = 0x18;
constexpr std::uint32_t kStage = 0x1C;
} // namespace graph

// A failure of the record adds a problem named by its area, and the walk goes on.
template <typename Read> void guarded(LotReading& reading, const dbpf::IndexEntry& entry, const char* area, Read read) {
    // The callbacks parse before they assign, so a throw leaves the member with its earlier value.
    // Anything not derived from std::exception still passes through.
    try {
        read();
    } catch (const std::exception& error) {
        reading.lot.problems.push_back({entry.key.instance, std::string(area) + error.what()});
    }
}

// Skips the name header and two words, then checks the length-prefixed class name before trusting
// the layout that follows. The exception for another name is caught by the guard in readEntry, and
// the lot's bounds stay as they were.
WorldBounds readWorldBounds(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    reader.skipNameHeader();
    reader.u32();
    reader.u32();
    std::uint8_t nameLength = reader.u8();
    if (reader.text(nameLength) != "cWorldDB") throw std::runtime_error("cWorldDB: unexpected class name");
    auto value = [&] { return reader.i32(); };
    WorldBounds bounds;
    // Every call moves the reader on by one number, so these six statements must keep the stored
    // order: the three minimums, then the three maximums.
    bounds.minX = value();
    bounds.minY = value();
    bounds.minLevel = value();
    bounds.maxX = value();
    bounds.maxY = value();
    bounds.maxLevel = value();
    return bounds;
}

// Graphs that are kept only in the wallGraphs map, with no member of their own in the lot or the
// reading.
bool isPlainLayerGraph(std::uint32_t instance) {
    return instance == 0x16 || instance == 0x08 || instance == 0x17 || instance == 0x13 || instance == 0x19 ||
           instance == 0x1A || instance == 0x1F;
}

// Stores a graph in wallGraphs and, for the instances that later steps use directly, in a member
// of its own as well. The two are separate copies, so a change to one must be carried over to the
// other, as refreshRoomWalls does. Instances that match no branch are ignored.
void readWallGraph(LotReading& reading, const dbpf::IndexEntry& entry) {
    std::uint32_t instance = entry.key.instance;
    Lot& lot = reading.lot;
    // Reading waits until a branch calls this, so a graph of an unknown instance costs no read and
    // can't fail.
    auto parse = [&] { return wallgraph::parse(reading.package.read(entry)); };
    if (instance == graph::kMain) {
        lot.wallGraph = parse();
        lot.wallGraphs[instance] = *lot.wallGraph;
    } else if (instance == kLayerGraphInstances[0] || instance == kLayerGraphInstances[1]) {
        // The right side of an assignment is evaluated first, so a graph that fails to parse
        // leaves no empty entry in the map.
        lot.layerGraphs[instance] = parse();
        lot.wallGraphs[instance] = lot.layerGraphs[instance];
    } else if (instance == graph::kCovered) {
        guarded(reading, entry, "wall graph: ", [&] {
            // Kept in the reading too, because loadLot needs the graph as it was read to match the
            // walls that the wall layer names.
            reading.coveredGraph = parse();
            lot.wallGraphs[instance] = *reading.coveredGraph;
        });
    } else if (instance == graph::kStage) {
        guarded(reading, entry, "stage wall graph: ", [&] {
            lot.stageWallGraph = parse();
            lot.wallGraphs[instance] = *lot.stageWallGraph;
        });
    } else if (isPlainLayerGraph(instance)) {
        guarded(reading, entry, "wall graph: ", [&] { lot.wallGraphs[instance] = parse(); });
    }
}

void readWallLayer(LotReading& reading, const dbpf::IndexEntry& entry) {
    auto into = [&](std::vector<walllayer::Entry>& member, const char* area) {
        guarded(reading, entry, area, [&] { member = walllayer::parse(reading.package.read(entry)); });
    };
    switch (entry.key.instance) {
    case 4:
        // These entries still name walls of graph 0x18; loadLot re-keys them to the main graph
        // after the walk.
        into(reading.lot.roomWallCoverings, "wall layer: ");
        break;
    case 0x1D:
        into(reading.lot.stageWallLayer, "stage wall layer: ");
        break;
    case 0x12:
        into(reading.lot.archWallLayer, "arch wall layer: ");
        break;
    default:
        break;
    }
}

void readStringMap(LotReading& reading, const dbpf::IndexEntry& entry) {
    auto into = [&](std::map<std::uint16_t, stringmap::Entry>& member, const char* area) {
        // Assignment replaces the whole map, so a second record of the instance doesn't merge with
        // the first: the last one that parses wins.
        guarded(reading, entry, area, [&] { member = stringmap::parse(reading.package.read(entry)); });
    };
    switch (entry.key.instance) {
    case 0x0E:
        into(reading.lot.floorPatterns, "pattern map: ");
        break;
    case 0x0D:
        into(reading.lot.wallPatterns, "pattern map: ");
        break;
    case 0x1E:
        into(reading.lot.stagePatterns, "stage pattern map: ");
        break;
    default:
        break;
    }
}

// A later record of an instance already held is still read, so that its failure is reported, then dropped.
template <typename Map, typename Parse>
void readFirstWins(LotReading& reading, const dbpf::IndexEntry& entry, const char* area, Map& member, Parse parse) {
    guarded(reading, entry, area, [&] { member.emplace(entry.key.instance, parse(reading.package.read(entry))); });
}

// The instance packs both sides of the relationship, the high 16 bits first and each half signed:
// 0x0003FFFF becomes the key (3, -1). The order matters, so (3, -1) and (-1, 3) are separate
// entries.
void readRelationship(LotReading& reading, const dbpf::IndexEntry& entry) {
    guarded(reading, entry, "relationship: ", [&] {
        srel::Relationship relationship = srel::parse(reading.package.read(entry));
        std::uint32_t instance = entry.key.instance;
        std::pair<std::int16_t, std::int16_t> key{static_cast<std::int16_t>(instance >> 16),
                                                  static_cast<std::int16_t>(instance & 0xFFFF)};
        // The entry is created only after the parse has succeeded, so a failed record leaves no
        // empty relationship behind.
        std::vector<std::int32_t>& values = reading.lot.relationships[key];
        values.assign(relationship.values.size(), 0);
        std::transform(relationship.values.begin(), relationship.values.end(), values.begin(),
                       [](std::uint32_t value) { return static_cast<std::int32_t>(value); });
    });
}

void readSimulator(LotReading& reading, const dbpf::IndexEntry& entry) {
    guarded(reading, entry, "simulator state: ", [&] {
        simi::SimulatorState state = simi::parse(reading.package.read(entry));
        // Keeps only as many globals as the version stores, and never more than were parsed. A
        // negative count becomes 0 before the unsigned comparison, where it would otherwise turn
        // huge: a count of 40 with 32 parsed globals gives 32, and -1 gives 0.
        std::size_t stored =
            std::min<std::size_t>(std::max(simi::savedGlobalCount(state.version), 0), state.globals.size());
        reading.lot.simulatorGlobals.assign(state.globals.begin(), state.globals.begin() + stored);
        reading.lot.simulatorStamp = state.simulatorValue;
    });
}

// Has its own catch in place of guarded, because a failure must also mark the remap as unreliable.
// Nothing in the walk clears that mark, so it holds even if a later record parses.
void readNeighborRemap(LotReading& reading, const dbpf::IndexEntry& entry) {
    try {
        reading.lot.neighborRemap = neighbor_remap::parse(reading.package.read(entry));
    } catch (const std::exception& error) {
        reading.lot.neighborRemapUnreliable = true;
        reading.lot.problems.push_back({entry.key.instance, std::string("neighbor remap: ") + error.what()});
    }
}

// One read serves both readers: the scene object's name first, then what the object saved.
void readSceneObject(LotReading& reading, const dbpf::IndexEntry& entry) {
    Lot& lot = reading.lot;
    std::uint32_t instance = entry.key.instance;
    // Set before anything is parsed, so even an unreadable scene record counts. matchObjects looks
    // for mismatched scene data only when this is set.
    reading.hadSceneObjects = true;
    // Declared outside the first callback so that the second can parse the same bytes without
    // another read.
    std::vector<std::uint8_t> bytes;
    bool named = false;
    guarded(reading, entry, "scene object: ", [&] {
        bytes = reading.package.read(entry);
        lot.sceneObjectNames[instance] = scenegraph::parseSceneObject(bytes).name;
        named = true;
    });
    // Without a name the second parse is skipped, so one bad record adds one problem. If only the
    // second parse fails, the name stays.
    if (!named) return;
    guarded(reading, entry, "saved animations: ", [&] {
        cobject::SavedObject saved = cobject::parse(bytes);
        // The object's type may not be known yet, so the mark is stored here and compared with the
        // type in matchObjects. A later scene record overwrites the mark and the name, while the
        // emplace calls below keep the first data found.
        reading.personMarks[instance] = saved.firstClass == cobject::kPerson.id;
        if (!saved.animations.empty()) lot.savedAnimations.emplace(instance, std::move(saved.animations));
        if (!saved.joints.empty()) lot.savedJoints.emplace(instance, std::move(saved.joints));
        if (!saved.blends.empty()) lot.savedBlends.emplace(instance, std::move(saved.blends));
        if (saved.position) lot.savedPositions.emplace(instance, *saved.position);
    });
}

// Chooses the reader by type and, where a type has several uses, by instance. Cases that parse
// outside guarded let the exception end the load: the object type table, the object map and the
// pool corners here, and the core graphs in readWallGraph.
void readEntry(LotReading& reading, const dbpf::IndexEntry& entry) {
    Lot& lot = reading.lot;
    std::uint32_t instance = entry.key.instance;
    auto bytes = [&] { return reading.package.read(entry); };
    switch (entry.key.type) {
    case kWorldDbType:
        guarded(reading, entry, "world bounds: ", [&] { lot.worldBounds = readWorldBounds(bytes()); });
        break;
    case objt::kResourceType:
        lot.objectTypes = objt::parse(bytes());
        // Reached only when the parse has returned; matchObjects relies on both flags to tell an
        // absent table from an empty one.
        reading.readObjectTypes = true;
        break;
    case objm::kResourceType:
        // One resource type carries two records: the map is essential and read bare, the groups
        // are optional and guarded. Other instances are passed over.
        if (instance == objm::kMapInstance) {
            lot.objectMap = objm::parse(bytes());
            reading.readObjectMap = true;
        } else if (instance == objm::kGroupsInstance) {
            guarded(reading, entry, "object groups: ", [&] { lot.objectGroups = objm::parseGroups(bytes()); });
        }
        break;
    case wallgraph::kClassId:
        readWallGraph(reading, entry);
        break;
    case walllayer::kClassId:
        readWallLayer(reading, entry);
        break;
    case stringmap::kClassId:
        readStringMap(reading, entry);
        break;
    case array3d::kClassId:
        if (instance == kListGrid)
            readFirstWins(reading, entry, "grid: ", lot.listGrids, array3d::parseLists);
        else
            readFirstWins(reading, entry, "grid: ", lot.grids, array3d::parse);
        break;
    case terrain::kArray2DClassId:
        // Both parsers fill the same flatGrids map, since the instance alone tells the two layouts
        // apart.
        if (instance == kByteListGrid)
            readFirstWins(reading, entry, "flat grid: ", lot.flatGrids, terrain::parseByteLists);
        else
            readFirstWins(reading, entry, "flat grid: ", lot.flatGrids, terrain::parseArray2D);
        break;
    case terrain::kLotTextureClassId:
        guarded(reading, entry, "terrain textures: ", [&] { lot.terrainTextures = terrain::parseLotTexture(bytes()); });
        break;
    case fencepostlayer::kClassId:
        guarded(reading, entry, "fence posts: ", [&] { lot.fencePosts = fencepostlayer::parse(bytes()); });
        break;
    case roofs::kClassId:
        guarded(reading, entry, "roofs: ", [&] { lot.roofs = roofs::parse(bytes()); });
        break;
    case lotrecords::kPoolCornersKind:
        // curvedPoolCorners turns a malformed record into an empty list by itself, so what can
        // still throw here is the package read.
        lot.curvedPoolCorners = curvedPoolCorners(bytes());
        break;
    case datatables::kResourceType:
        readFirstWins(reading, entry, "data tables: ", lot.dataTables, datatables::parse);
        break;
    case srel::kResourceType:
        readRelationship(reading, entry);
        break;
    case simi::kMagic:
        readSimulator(reading, entry);
        break;
    case neighbor_remap::kResourceType:
        if (instance == kRemapInstance) readNeighborRemap(reading, entry);
        break;
    case kRemapMarkerType:
        // The presence of the marker is enough; its bytes are never read.
        if (instance == kRemapInstance) lot.neighborRemapUnreliable = true;
        break;
    case cobject::kResourceType:
        readSceneObject(reading, entry);
        break;
    case xobj::kObjectResourceType:
    case xobj::kXmtoResourceType:
    case xobj::kPersonResourceType:
        // Only noted here, because the type table and object map that decide how to read it may
        // come later in the index. The pointer refers into package.entries, which must not change
        // before matchObjects has run.
        reading.savedRecords.push_back({instance, &entry});
        break;
    default:
        break;
    }
}

// Every wall layer instance gets a graph once the covered graph is there: an empty one shaped like it.
void fillMissingWallGraphs(Lot& lot) {
    auto covered = lot.wallGraphs.find(graph::kCovered);
    if (covered == lot.wallGraphs.end()) return;
    // Copying the covered graph keeps its other header words, among them words 2 and 5, which the
    // storey code reads as lowest storey and storey count.
    wallgraph::WallGraph empty = covered->second;
    empty.header[6] = 0;
    empty.header[7] = 0;
    empty.points.clear();
    empty.walls.clear();
    empty.values = {0};
    // try_emplace leaves graphs that were really read untouched and adds the empty one only where
    // an instance is absent.
    for (std::uint32_t instance : kWallLayerInstances)
        lot.wallGraphs.try_emplace(instance, empty);
}

} // namespace

Lot loadLot(const std::filesystem::path& path) {
    dbpf::Package package(path);
    return loadLot(package);
}

Lot loadLot(dbpf::Package& package) {
    LotReading reading{package, {}, {}, {}, {}};
    for (const dbpf::IndexEntry& entry : package.entries)
        readEntry(reading, entry);
    Lot& lot = reading.lot;
    // Must come before the coverings are re-keyed: wallLayer keeps the entries under the wall ids
    // of graph 0x18, from which refreshRoomWalls can derive the coverings again.
    lot.wallLayer = lot.roomWallCoverings;
    fillMissingWallGraphs(lot);
    // If either graph is absent there is nothing to match, and the coverings keep the wall ids
    // they were read with.
    if (lot.wallGraph && reading.coveredGraph)
        lot.roomWallCoverings = coveringsOfRoomWalls(*lot.wallGraph, *reading.coveredGraph, lot.roomWallCoverings);
    detail::matchObjects(reading);
    // The lot is a member of reading, not a local variable, so without the move the whole lot
    // would be copied.
    return std::move(reading.lot);
}

} // namespace wrn::content
