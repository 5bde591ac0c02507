/*
 * Collects a test lot in memory through chained calls and then writes it out as a lot package.
 * Most calls change lot_ directly, as raw cell bytes or as list entries, and scenes_ holds the
 * scene records of objects that have a model. Wall calls also refresh the copies of the wall
 * graphs, so that lot_ can be used without being packed first. A type has to be added before its
 * objects, an object before it is stood or held, and a paint before its alpha is changed.
 * package() changes nothing, so building can go on after it.
 */
#include "support/lot_builder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace wrn::test {

namespace {

// Bytes in one cell of each grid. A floor cell is four 16-bit patterns, a height one float, a kind
// cell four 32-bit numbers, a flag cell four bytes, and a turn cell two bytes with two four-bit
// codes each.
constexpr std::size_t kFloorCell = 8;
constexpr std::size_t kHeightCell = 4;
constexpr std::size_t kQuarterKindCell = 16;
constexpr std::size_t kQuarterFlagCell = 4;
constexpr std::size_t kFloorTurnCell = 2;

constexpr std::uint32_t kWallLayer = 4;
constexpr std::uint32_t kArchLayer = 0x12;
constexpr std::uint32_t kStageLayer = 0x1D;
constexpr std::uint32_t kFloorPatterns = 0x0E;
constexpr std::uint32_t kWallPatterns = 0x0D;
constexpr std::uint32_t kStagePatterns = 0x1E;

// A saved object's data fields that say where it is held.
constexpr std::size_t kContainerField = 2;
constexpr std::size_t kContainerSlotField = 3;
constexpr std::size_t kDirectionField = 1;
constexpr std::size_t kIdField = 0x0B;
// These two index the saved object's floats, while the fields above index its data.
constexpr std::size_t kXFloat = 4;
constexpr std::size_t kYFloat = 5;
constexpr std::uint32_t kHeldByNothing = 0xFFFFFFFF;
constexpr std::uint16_t kTypeTableHeader = 85; // what the type table's writer stores

// Writes the lowest byte first and drops what lies above the given count: 0x0102 in two bytes
// becomes 02 01. The caller has to make sure that the bytes fit, since the span isn't checked
// here.
void putLittleEndian(std::span<std::uint8_t> to, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        to[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Called before the cell is fetched, so a wrong quarter throws before any grid is made for it.
void checkQuarter(int quarter) {
    if (quarter < 0 || quarter > 3) throw std::out_of_range("LotBuilder: a tile has four quarters");
}

// The fill is per byte, not per cell, so for cells wider than one byte it only gives a plain value
// when it is 0.
terrain::Array2D emptyFlatGrid(int width, int height, std::size_t cellSize, std::uint8_t fill) {
    terrain::Array2D grid;
    grid.version = 1;
    grid.width = std::uint32_t(width);
    grid.height = std::uint32_t(height);
    grid.cellSize = cellSize;
    grid.cells.assign(std::size_t(width) * std::size_t(height) * cellSize, fill);
    return grid;
}

// Gives the byte offset of a point, with the points stored row by row: in a grid 5 wide with
// 4-byte cells, (2, 1) is at (1 × 5 + 2) × 4 = 28. Negative numbers are refused before the casts,
// which would turn them into large ones.
std::size_t flatCell(const terrain::Array2D& grid, int x, int y) {
    if (x < 0 || y < 0 || std::uint32_t(x) >= grid.width || std::uint32_t(y) >= grid.height)
        throw std::out_of_range("LotBuilder: a point outside the lot");
    return (std::size_t(y) * grid.width + std::size_t(x)) * grid.cellSize;
}

cobject::Record sceneRecord(const std::string& model, const std::array<float, 7>& place,
                            const std::vector<cobject::SavedJoint>& joints,
                            const std::vector<cobject::SavedBlend>& blends) {
    cobject::Record record;
    record.object.name = model;
    record.object.place = place;
    for (const cobject::SavedJoint& joint : joints)
        record.object.joints.push_back({joint.name, joint.position, joint.rotation});
    for (const cobject::SavedBlend& blend : blends)
        record.object.morphs.push_back({blend.name, blend.secondName, blend.weight});
    return record;
}

} // namespace

LotBuilder::LotBuilder(int sizeX, int sizeY, int storeys, int lowestStorey)
    : sizeX_(sizeX), sizeY_(sizeY), storeys_(storeys) {
    if (sizeX < 1 || sizeY < 1 || storeys < 1) throw std::invalid_argument("LotBuilder: an empty lot");
    // Heights belong to tile corners, so this grid is one larger each way: a lot of 3 × 2 tiles
    // has 4 × 3 corners. It is made here and not on first use, and height() relies on that.
    lot_.grids[kHeightGrid] =
        emptyGrid(std::uint32_t(storeys), std::uint32_t(sizeX + 1), std::uint32_t(sizeY + 1), kHeightCell);
    lot_.wallGraph = emptyWallGraph(lowestStorey, std::uint32_t(sizeX), std::uint32_t(sizeY), std::uint32_t(storeys));
    lot_.wallGraph->values = {0};
    lot_.objectTypes.header0 = kTypeTableHeader;
    // Has to come after the main graph is set up, since it copies that graph.
    keepGraphs();
}

// Makes the grid on first use, so a lot holds only the tile grids that a test has touched. The
// cell size counts only at that moment; later calls get the grid as it is, so each instance has to
// be used with one size throughout.
array3d::Array3D& LotBuilder::tileGrid(std::uint32_t instance, std::size_t cellSize) {
    auto [found, added] = lot_.grids.try_emplace(instance);
    if (added)
        found->second = emptyGrid(std::uint32_t(storeys_), std::uint32_t(sizeX_), std::uint32_t(sizeY_), cellSize);
    return found->second;
}

// The span points into the grid, so writing to it changes the lot.
std::span<std::uint8_t> LotBuilder::cell(std::uint32_t instance, std::size_t cellSize, int level, int x, int y) {
    std::span<std::uint8_t> at = tileGrid(instance, cellSize).at(level, x, y);
    if (at.empty()) throw std::out_of_range("LotBuilder: a cell outside the lot");
    return at;
}

LotBuilder& LotBuilder::floor(int level, int x, int y, int quarter, std::int16_t pattern) {
    checkQuarter(quarter);
    // Each quarter takes two bytes, so quarter 3 is at bytes 6 and 7. The cast keeps a negative
    // pattern's bits: -1 is stored as FF FF.
    putLittleEndian(cell(kFloorGrid, kFloorCell, level, x, y), std::size_t(quarter) * 2, std::uint16_t(pattern), 2);
    return *this;
}

LotBuilder& LotBuilder::quarterKind(int level, int x, int y, int quarter, std::int32_t kind) {
    checkQuarter(quarter);
    // Four bytes a quarter: quarter 2 starts at byte 8.
    putLittleEndian(cell(kQuarterKindGrid, kQuarterKindCell, level, x, y), std::size_t(quarter) * 4,
                    std::uint32_t(kind), 4);
    return *this;
}

LotBuilder& LotBuilder::quarterFlag(int level, int x, int y, int quarter, std::uint8_t value) {
    checkQuarter(quarter);
    cell(kQuarterFlagGrid, kQuarterFlagCell, level, x, y)[std::size_t(quarter)] = value;
    return *this;
}

LotBuilder& LotBuilder::floorTurn(int level, int x, int y, int quarter, std::uint8_t code) {
    checkQuarter(quarter);
    // Quarters 0 and 1 share the first byte, 2 and 3 the second.
    std::uint8_t& byte = cell(kFloorTurnGrid, kFloorTurnCell, level, x, y)[std::size_t(quarter) / 2];
    // Even quarters in the low four bits, odd ones in the high four.
    const int shift = quarter % 2 == 0 ? 0 : 4;
    // Clears just this quarter's four bits, so its neighbour's code stays: with 0x05 in the byte,
    // code 0x0A for quarter 1 gives 0xA5. Code bits above the low four are dropped.
    byte = static_cast<std::uint8_t>((byte & ~(0x0F << shift)) | (code & 0x0F) << shift);
    return *this;
}

// Here x and y name a corner, so they may equal the lot's size, one more than a tile's may.
LotBuilder& LotBuilder::height(int level, int x, int y, float height) {
    std::span<std::uint8_t> at = lot_.grids.at(kHeightGrid).at(level, x, y);
    if (at.empty()) throw std::out_of_range("LotBuilder: a corner outside the lot");
    putLittleEndian(at, 0, std::bit_cast<std::uint32_t>(height), 4);
    return *this;
}

LotBuilder& LotBuilder::floorPattern(std::uint16_t id, std::string name) {
    // The id is both the key and part of the entry, and adding the same id again replaces its
    // name.
    lot_.floorPatterns[id] = {std::move(name), id};
    return *this;
}

LotBuilder& LotBuilder::wallPattern(std::uint16_t id, std::string name) {
    lot_.wallPatterns[id] = {std::move(name), id};
    return *this;
}

LotBuilder& LotBuilder::stagePattern(std::uint16_t id, std::string name) {
    lot_.stagePatterns[id] = {std::move(name), id};
    return *this;
}

// Walls that meet have to share a point, so an existing one with the same storey and exactly equal
// coordinates is used again. New ids count up from 1: a wall makes points 1 and 2, and a second
// one going on from its end uses 2 and adds 3.
std::int32_t LotBuilder::pointOf(wallgraph::WallGraph& graph, int storey, LotPoint at) {
    for (const wallgraph::Point& point : graph.points)
        if (point.level == storey && point.x == at.x && point.y == at.y) return point.id;
    const auto id = static_cast<std::int32_t>(graph.points.size() + 1);
    graph.points.push_back({id, at.x, at.y, storey});
    return id;
}

// Starts from a copy of the main graph so that the rest of the header stays the same, and then
// empties what describes walls.
wallgraph::WallGraph LotBuilder::emptyGraph() const {
    wallgraph::WallGraph empty = *lot_.wallGraph;
    empty.header[6] = 0;
    empty.header[7] = 0;
    empty.points.clear();
    empty.walls.clear();
    empty.values = {0};
    return empty;
}

// The covered graph is the main graph itself, so the room walls keep the stored layer's entries.
void LotBuilder::keepGraphs() {
    // These are copies, so they go stale with each change to a graph; wall() and stageWall()
    // therefore end by calling this. The loop at the end fills in an empty graph only where an
    // instance has none.
    lot_.wallGraphs[kMainGraph] = *lot_.wallGraph;
    lot_.wallGraphs[kCoveredGraph] = *lot_.wallGraph;
    if (lot_.stageWallGraph) lot_.wallGraphs[kStageGraph] = *lot_.stageWallGraph;
    for (std::uint32_t instance : content::kWallLayerInstances)
        if (!lot_.wallGraphs.contains(instance)) lot_.wallGraphs[instance] = emptyGraph();
}

LotBuilder& LotBuilder::wall(std::uint32_t id, int storey, LotPoint from, LotPoint to, std::uint32_t style,
                             std::int16_t patternA, std::int16_t patternB) {
    wallgraph::WallGraph& graph = *lot_.wallGraph;
    // A braced list is evaluated from left to right, so the start point gets its id before the end
    // point.
    graph.walls.push_back({id, pointOf(graph, storey, from), 0, pointOf(graph, storey, to), 0});
    // The wall's id links the graph entry to its style and patterns, which are kept twice: in the
    // stored layer and as the room walls' coverings.
    lot_.wallLayer.push_back({id, style, patternA, patternB});
    lot_.roomWallCoverings.push_back({id, style, patternA, patternB});
    keepGraphs();
    return *this;
}

LotBuilder& LotBuilder::stageWall(std::uint32_t id, int storey, LotPoint from, LotPoint to, std::uint32_t style,
                                  std::int16_t patternA, std::int16_t patternB) {
    // The stage graph exists only once a stage wall is added, and it numbers its points from 1 on
    // its own, apart from the main graph's.
    if (!lot_.stageWallGraph) lot_.stageWallGraph = emptyGraph();
    wallgraph::WallGraph& graph = *lot_.stageWallGraph;
    graph.walls.push_back({id, pointOf(graph, storey, from), 0, pointOf(graph, storey, to), 0});
    lot_.stageWallLayer.push_back({id, style, patternA, patternB});
    keepGraphs();
    return *this;
}

// Adds only a layer entry for a wall id and no wall, so the graphs don't change and needn't be
// copied again. The id isn't checked against the walls.
LotBuilder& LotBuilder::arch(std::uint32_t wallId, std::uint32_t style, std::int16_t patternA, std::int16_t patternB) {
    lot_.archWallLayer.push_back({wallId, style, patternA, patternB});
    return *this;
}

LotBuilder& LotBuilder::fencePost(int storey, LotPoint at, std::uint32_t value) {
    lot_.fencePosts.push_back({storey, at.x, at.y, value});
    return *this;
}

LotBuilder& LotBuilder::roof(const roofs::Roof& roof) {
    lot_.roofs.push_back(roof);
    return *this;
}

LotBuilder& LotBuilder::poolCorner(int x, int y, int direction) {
    lot_.curvedPoolCorners.push_back({x, y, direction});
    return *this;
}

LotBuilder& LotBuilder::pond(int x, int y, float level) {
    auto [found, added] = lot_.flatGrids.try_emplace(kPondGrid);
    // Ponds have one float for each tile corner, and the zero bytes make every corner not set by a
    // call 0.0.
    if (added) found->second = emptyFlatGrid(sizeX_ + 1, sizeY_ + 1, 4, 0);
    putLittleEndian(found->second.cells, flatCell(found->second, x, y), std::bit_cast<std::uint32_t>(level), 4);
    return *this;
}

LotBuilder& LotBuilder::terrainTexture(std::string baseTexture) {
    if (!lot_.terrainTextures) lot_.terrainTextures.emplace();
    lot_.terrainTextures->firstName = std::move(baseTexture);
    return *this;
}

LotBuilder& LotBuilder::paint(std::string texture, std::uint8_t alpha) {
    if (!lot_.terrainTextures) lot_.terrainTextures.emplace();
    std::vector<std::string>& paints = lot_.terrainTextures->paints;
    // Taken before the texture is added, so the first paint gets kFirstPaintGrid itself and the
    // next one the instance after it.
    const auto instance = kFirstPaintGrid + static_cast<std::uint32_t>(paints.size());
    paints.push_back(std::move(texture));
    lot_.flatGrids[instance] =
        emptyFlatGrid(sizeX_ * kPaintPointsPerTile + 1, sizeY_ * kPaintPointsPerTile + 1, 1, alpha);
    return *this;
}

LotBuilder& LotBuilder::paintAlpha(std::size_t paint, int i, int j, std::uint8_t alpha) {
    // The paint is its place in the order of the paint() calls, from 0; a number without a grid
    // makes at() throw.
    terrain::Array2D& grid = lot_.flatGrids.at(kFirstPaintGrid + static_cast<std::uint32_t>(paint));
    grid.cells[flatCell(grid, i, j)] = alpha;
    return *this;
}

LotBuilder& LotBuilder::objectType(const objt::Entry& type) {
    lot_.objectTypes.entries.push_back(type);
    return *this;
}

LotBuilder& LotBuilder::object(std::uint16_t id, std::uint16_t typeId, std::string model,
                               const std::array<float, 7>& place, const std::vector<cobject::SavedJoint>& joints,
                               const std::vector<cobject::SavedBlend>& blends) {
    const objt::Entry* type = lot_.objectTypes.find(typeId);
    if (!type) throw std::invalid_argument("LotBuilder: an object of a type not added");
    // The type decides both the record's type and the kind of the sample data that the object
    // starts with.
    const objt::SavedRecordType record = objt::savedRecordType(*type);
    content::LotObject object{id, record.type, *type, sampleLotObject(id, record.kind)};
    // Objects are kept sorted by id, whereas the map's order list keeps the order of the calls:
    // adding 7 and then 3 gives the objects 3, 7 and the order 7, 3.
    auto at =
        std::lower_bound(lot_.objects.begin(), lot_.objects.end(), id,
                         [](const content::LotObject& o, std::uint32_t instance) { return o.instance < instance; });
    lot_.objects.insert(at, std::move(object));
    lot_.objectMap.version = objm::kWrittenVersion;
    lot_.objectMap.typeIds[id] = typeId;
    lot_.objectMap.order.push_back(id);
    // Without a model the object has its saved data and map entry but no scene record, name,
    // joints, blends or position.
    if (model.empty()) return *this;
    scenes_[id] = sceneRecord(model, place, joints, blends);
    lot_.sceneObjectNames[id] = model;
    if (!joints.empty()) lot_.savedJoints[id] = joints;
    if (!blends.empty()) lot_.savedBlends[id] = blends;
    // A place that isn't finite still goes into the scene record, but it gives no saved position.
    if (std::isfinite(place[0]) && std::isfinite(place[1]) && std::isfinite(place[2]))
        lot_.savedPositions[id] = {place[0], place[1], place[2]};
    return *this;
}

content::LotObject& LotBuilder::objectOf(std::uint16_t id) {
    for (content::LotObject& object : lot_.objects)
        if (object.instance == id) return object;
    throw std::invalid_argument("LotBuilder: no such object");
}

// Rewrites where the object is saved as standing, on its own and not in a container.
LotBuilder& LotBuilder::standing(std::uint16_t id, float x, float y, std::int32_t storey, std::int16_t direction) {
    xobj::SavedObject& saved = objectOf(id).saved;
    // Clears the container and slot fields as well, so hold() has to come after standing() for the
    // same object; the other way round the holding is lost.
    saved.data.fill(0);
    saved.data[kIdField] = static_cast<std::int16_t>(id);
    saved.data[kDirectionField] = direction;
    saved.floats[kXFloat] = x;
    saved.floats[kYFloat] = y;
    saved.valueA = static_cast<std::uint32_t>(storey);
    saved.valueC = std::bit_cast<std::uint32_t>(0.0f);
    saved.valueD = kHeldByNothing;
    if (saved.tail) saved.tail->materialOverrides.clear();
    return *this;
}

LotBuilder& LotBuilder::hold(std::uint16_t container, std::int16_t slot, std::uint16_t object) {
    // Called only for its check: it throws if the container hasn't been added. The holding itself
    // is written in the held object alone.
    objectOf(container);
    xobj::SavedObject& held = objectOf(object).saved;
    held.data[kContainerField] = static_cast<std::int16_t>(container);
    held.data[kContainerSlotField] = slot;
    return *this;
}

LotPackageBuilder LotBuilder::package() const {
    LotPackageBuilder out;
    // Types are written only along with objects, so a lot that has types but no object gets no
    // type table.
    if (!lot_.objects.empty()) {
        out.objectTypes(lot_.objectTypes);
        objm::MapRecord map;
        // Follows the order of the object() calls, not the sorted ids, so that the map in the
        // package has the same order as the one in lot_.
        for (std::int32_t id : lot_.objectMap.order)
            map.objects.emplace_back(std::uint32_t(id), std::uint32_t(lot_.objectMap.typeIds.at(id)));
        out.objectMap(map);
        for (const content::LotObject& object : lot_.objects)
            out.savedObject(object.instance, object.saved, objt::savedRecordType(*object.type).kind);
        for (const auto& [instance, record] : scenes_)
            out.sceneObject(instance, record);
    }
    // The main graph goes out under both instances, as in keepGraphs. The empty graphs made there
    // for other layers aren't written.
    out.wallGraph(kMainGraph, *lot_.wallGraph);
    out.wallGraph(kCoveredGraph, *lot_.wallGraph);
    // Written even without walls, while the layers and pattern maps below are left out when empty.
    out.wallLayer(kWallLayer, lot_.wallLayer);
    if (lot_.stageWallGraph) out.wallGraph(kStageGraph, *lot_.stageWallGraph);
    if (!lot_.stageWallLayer.empty()) out.wallLayer(kStageLayer, lot_.stageWallLayer);
    if (!lot_.archWallLayer.empty()) out.wallLayer(kArchLayer, lot_.archWallLayer);
    if (!lot_.floorPatterns.empty()) out.stringMap(kFloorPatterns, lot_.floorPatterns);
    if (!lot_.wallPatterns.empty()) out.stringMap(kWallPatterns, lot_.wallPatterns);
    if (!lot_.stagePatterns.empty()) out.stringMap(kStagePatterns, lot_.stagePatterns);
    for (const auto& [instance, grid] : lot_.grids)
        out.grid(instance, grid);
    for (const auto& [instance, grid] : lot_.flatGrids)
        out.flatGrid(instance, grid);
    if (lot_.terrainTextures) out.terrainTextures(*lot_.terrainTextures);
    if (!lot_.fencePosts.empty()) out.fencePosts(lot_.fencePosts);
    if (!lot_.roofs.empty()) out.roofs(lot_.roofs);
    // Each corner becomes four words, the first of them zero: a corner at (2, 3) with direction 1
    // gives 0, 2, 3, 1.
    if (!lot_.curvedPoolCorners.empty()) {
        std::vector<std::uint32_t> words;
        for (const content::CurvedPoolCorner& corner : lot_.curvedPoolCorners)
            words.insert(words.end(),
                         {0, std::uint32_t(corner.x), std::uint32_t(corner.y), std::uint32_t(corner.direction)});
        out.poolCorners(words);
    }
    return out;
}

} // namespace wrn::test
