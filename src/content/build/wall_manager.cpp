/*
 * Routes each wall, fence or arch to the layers its style calls for, and keeps the entry lists and
 * pattern use in step with them. A style number is first turned into a set of flags by layersOf();
 * add and remove then go through the layers by those flags, with the edge id in the layer of all
 * walls as the key of the wall's entry. For layers with a room grid, roomByPoint() is handed to
 * the WallLayer as the callback that names the room beside a segment. Layer edits reach the graph
 * map only through save(), while entries are changed in place.
 */
#include "content/build/wall_manager.h"

#include "content/build/wall_entries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace wrn::content {
namespace {

using namespace walls;

constexpr std::uint32_t kMainWallGraph = 5;
constexpr std::uint32_t kPlacementRoomGrid = 9;
constexpr std::uint32_t kSupportRoomGrid = 10;
constexpr std::uint32_t kLightRoomGrid = 11;
constexpr std::uint32_t kPlatformGrid = 20;
// Four 32-bit values, one for each quarter of the tile.
constexpr std::size_t kPlatformCellBytes = 16;
constexpr std::int32_t kStageRegion = 4;
// Every arch entry gets these two fixed patterns; they are neither added to nor released from the
// pattern map.
constexpr std::int16_t kArchPattern1 = 601;
constexpr std::int16_t kArchPattern2 = 21600;
constexpr std::uint32_t kInvisibleStyle = 3; // its light boundary counts only inside placement rooms

bool placeable(float value) { return std::isfinite(value) && std::fabs(value) < 1000000.0f; }

// Two positions that match the same vertex can be at most 63 steps apart, one 32 steps to one side
// of it and the other 31 to the other, hence the limit of 64.
bool near(float a, float b) {
    std::int64_t difference = std::int64_t(orderedFloat(a)) - orderedFloat(b);
    return difference > -64 && difference < 64;
}

// A fence has no style record of its own, so its flags are fixed here. It is not rendered, which
// keeps it out of the drawn layers, and it always blocks placement; only a greenhouse fence that
// is no half wall bears load.
WallStyle fenceStyle(const WallManager::Fence& fence) {
    WallStyle style;
    style.hasThickness = true;
    style.rendered = false;
    style.spansToBasedCeiling = false;
    style.spansToRoof = false;
    style.spansFloorToFloor = true;
    style.mayCutAway = true;
    style.mayChangeSurface = true;
    style.blocksLight = false;
    style.bearsLoad = fence.greenhouse && !fence.halfWall;
    style.blocksPlacement = true;
    style.requiresFlatBottom = true;
    style.requiresFlatTop = true;
    style.mayPlaceDiagonally = true;
    style.submersible = true;
    style.requiresSupportUnderneath = true;
    style.blocksLocomotion = true;
    style.deleteTools = 15;
    style.verticalSpan = 1;
    style.wallKind = 0;
    return style;
}

// Returns -1 for a span without a drawn layer, and callers then skip the drawing step.
int drawnLayer(std::int32_t verticalSpan) {
    switch (verticalSpan) {
    case 1:
        return kFloorToFloor;
    case 2:
        return kFloorToRoof;
    case 4:
        return kBasedCeiling;
    default:
        return -1;
    }
}

} // namespace

namespace walls {

bool segmentFits(const WallSegment& s) {
    if (!placeable(s.x1) || !placeable(s.y1) || !placeable(s.x2) || !placeable(s.y2)) return false;
    // A vertex matches positions from 32 steps below it to 31 above, so ends nearer than 64 steps on both axes
    // could be taken for one vertex.
    return !(near(s.x1, s.x2) && near(s.y1, s.y2));
}

// Direction counts: the same wall given from its other end does not match.
bool runsAsStored(const WallSegment& a, const WallSegment& b) {
    return a.level == b.level && withinFloatSteps(a.x1, b.x1) && withinFloatSteps(a.y1, b.y1) &&
           withinFloatSteps(a.x2, b.x2) && withinFloatSteps(a.y2, b.y2);
}

} // namespace walls

// Finds wall entries by id within one layer edit, whose room callbacks ask for many styles: a sorted list is
// searched by halves, any other is indexed once. Either way the answer is the first entry a scan would meet.
class WallManager::StyleLookup {
public:
    // Keeps a reference and examines the list only once, so the list must outlive the lookup and
    // stay unchanged while it is used.
    explicit StyleLookup(const std::vector<walllayer::Entry>& entries) : entries_(entries) {}

    const walllayer::Entry* first(std::uint32_t id) {
        // Put off until the first question, so an edit that never asks for a style does not pay
        // for a pass over the list.
        if (!ready_) prepare();
        if (sorted_) {
            // lower_bound stops at the first of equal ids, which is the one a scan from the start
            // would find.
            auto found =
                std::lower_bound(entries_.begin(), entries_.end(), id,
                                 [](const walllayer::Entry& entry, std::uint32_t v) { return entry.wallId < v; });
            return found != entries_.end() && found->wallId == id ? &*found : nullptr;
        }
        auto found = firstOf_.find(id);
        return found != firstOf_.end() ? &entries_[found->second] : nullptr;
    }

private:
    void prepare() {
        ready_ = true;
        sorted_ =
            std::is_sorted(entries_.begin(), entries_.end(),
                           [](const walllayer::Entry& a, const walllayer::Entry& b) { return a.wallId < b.wallId; });
        if (sorted_) return;
        // emplace ignores an id already present, so the earliest index wins: for ids 7, 3, 7 the
        // id 7 leads to index 0.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            firstOf_.emplace(entries_[i].wallId, i);
    }

    const std::vector<walllayer::Entry>& entries_;
    bool ready_ = false;
    bool sorted_ = false;
    std::unordered_map<std::uint32_t, std::size_t> firstOf_;
};

WallBounds wallBoundsOf(const Lot& lot) {
    if (!lot.worldBounds) return {};
    const WorldBounds& world = *lot.worldBounds;
    return {world.minX, world.minY, world.minLevel, world.maxX, world.maxY, world.maxLevel};
}

WallManager::WallManager(std::map<std::uint32_t, wallgraph::WallGraph>& wallGraphs,
                         std::map<std::uint32_t, array3d::Array3D>& grids, std::vector<walllayer::Entry>& wallEntries,
                         PatternMap& patterns, WallBounds bounds, const BuildScripts& scripts)
    : wallGraphs_(&wallGraphs), wallEntries_(&wallEntries), patterns_(&patterns), bounds_(bounds), scripts_(&scripts) {
    // A layer whose graph is not in the map stays null, and the methods here treat that as a layer
    // without walls.
    for (std::size_t i = 0; i < kWallLayerInstances.size(); ++i) {
        auto graph = wallGraphs.find(kWallLayerInstances[i]);
        if (graph != wallGraphs.end()) layers_.layers[i] = std::make_unique<WallLayer>(graph->second);
    }
    auto main = wallGraphs.find(kMainWallGraph);
    // Must be known before the room grids are made below, since each of them is given the base
    // level.
    if (main != wallGraphs.end()) baseLevel_ = static_cast<std::int32_t>(main->second.header[2]);
    auto grid = [&](std::uint32_t instance) -> array3d::Array3D* {
        auto found = grids.find(instance);
        return found != grids.end() ? &found->second : nullptr;
    };
    stageGrid_ = grid(kPlatformGrid);
    if (array3d::Array3D* rooms = grid(kLightRoomGrid)) layers_.lightRooms.emplace(*rooms, baseLevel_, bounds_);
    if (array3d::Array3D* rooms = grid(kSupportRoomGrid)) layers_.loadRooms.emplace(*rooms, baseLevel_, bounds_);
    if (array3d::Array3D* rooms = grid(kPlacementRoomGrid)) layers_.placementRooms.emplace(*rooms, baseLevel_, bounds_);
}

// With no fence callback set, no style counts as a fence.
std::optional<WallManager::Fence> WallManager::fenceOf(unsigned style) const {
    if (!fence) return std::nullopt;
    return fence(style);
}

bool WallManager::holds(int index, const WallSegment& segment) const {
    WallLayer* edited = layer(index);
    return edited && edited->contains(segment);
}

// Entries of walls come first, then those of arches, then stage sides, which have one fixed style
// and no entry here. A wall whose edge has no entry falls through to the later tests, and 0 means
// that none of them matched.
std::uint32_t WallManager::styleOf(const WallSegment& segment) const {
    if (WallLayer* all = layer(kAllWalls))
        if (auto ref = all->find(segment))
            if (const walllayer::Entry* entry = firstEntry(*wallEntries_, std::uint32_t(ref->edge->id)))
                return entry->style;
    if (WallLayer* arches = layer(kArches); arches && archEntries)
        if (auto ref = arches->find(segment))
            if (const walllayer::Entry* entry = firstEntry(*archEntries, std::uint32_t(ref->edge->id)))
                return entry->style;
    if (holds(kStageSides, segment)) return kStageSideStyle;
    return 0;
}

// Null means no wall stands here; 0 means a wall stands here but no style was found for it.
std::optional<std::uint32_t> WallManager::styleOn(const WallSegment& segment) const {
    if (!holds(kAllWalls, segment)) return std::nullopt;
    return styleOf(segment);
}

// The fence test comes first, so a number known both as a fence and as a scripted style is treated
// as a fence. On a null result add() accepts the style only if it is an arch, and remove() refuses
// the wall.
std::optional<WallStyle> WallManager::layersOf(unsigned style) const {
    if (std::optional<Fence> asFence = fenceOf(style)) return fenceStyle(*asFence);
    if (style == 300 || style == kStageSideStyle) return std::nullopt;
    auto found = scripts_->wallStyles.find(style);
    if (found == scripts_->wallStyles.end() || found->second.wallKind != 0) return std::nullopt;
    return found->second;
}

bool WallManager::isHalfWall(unsigned style) const {
    std::optional<Fence> asFence = fenceOf(style);
    return asFence && asFence->halfWall;
}

bool WallManager::has(const WallSegment& segment) const { return holds(kAllWalls, segment); }

bool WallManager::archOn(const WallSegment& segment) const { return holds(kArches, segment); }

bool WallManager::dividesOn(const WallSegment& segment) const { return holds(kPlacementBlocking, segment); }

bool WallManager::halfWallOn(const WallSegment& segment, bool onStage) const {
    return holds(onStage ? kStageHalfWalls : kHalfWalls, segment);
}

bool WallManager::stageSideOn(const WallSegment& segment) const { return holds(kStageSides, segment); }

// Leaves out arches, which live in a layer of their own and are read with archesAt().
std::vector<WallManager::WallAt> WallManager::wallsAt(float x, float y, int level) const {
    std::vector<WallAt> walls;
    if (WallLayer* all = layer(kAllWalls))
        for (const WallSegment& segment : all->segmentsAt(x, y, level))
            walls.push_back({segment, styleOf(segment)});
    return walls;
}

std::vector<WallSegment> WallManager::archesAt(float x, float y, int level) const {
    WallLayer* arches = layer(kArches);
    return arches ? arches->segmentsAt(x, y, level) : std::vector<WallSegment>{};
}

// True if any of the eight tile quarters that meet at the corner belongs to the stage region.
bool WallManager::cornerOnStage(float x, float y, int level) const {
    if (!stageGrid_ || stageGrid_->cellSize != kPlatformCellBytes) return false;
    float roundX = std::nearbyint(x); // ties to even
    float roundY = std::nearbyint(y);
    // Checked before the conversion to integers; written as a negated comparison, it also turns
    // away NaN.
    if (!(std::fabs(roundX) < 2147483648.0f) || !(std::fabs(roundY) < 2147483648.0f)) return false;
    std::int64_t cx = static_cast<std::int64_t>(roundX);
    std::int64_t cy = static_cast<std::int64_t>(roundY);
    struct Touching {
        int dx, dy;
        int quarters[2]; // indices of the quarter bits that touch the corner
    };
    // Quarter indices are bit positions: 0 is the low x side, 1 high y, 2 high x and 3 low y. For
    // the corner (5, 3), tile (4, 2) touches it with its high sides, 1 and 2, and tile (5, 3) with
    // its low sides, 0 and 3.
    constexpr Touching kTiles[] = {{-1, -1, {1, 2}}, {0, -1, {0, 1}}, {0, 0, {0, 3}}, {-1, 0, {2, 3}}};
    // The grid counts its layers from the base level: with base -4, level 2 is layer 6. The
    // difference is taken in 64 bits and range checked before it is narrowed to int.
    std::int64_t layerIndex = std::int64_t(level) - baseLevel_;
    if (level < bounds_.minLevel || level > bounds_.maxLevel || layerIndex < 0 ||
        layerIndex > std::numeric_limits<int>::max())
        return false;
    for (const Touching& tile : kTiles) {
        std::int64_t tx = cx + tile.dx;
        std::int64_t ty = cy + tile.dy;
        // A corner on the edge of the lot touches tiles outside it; these are skipped and the
        // others still count.
        if (tx < bounds_.minX || tx > bounds_.maxX || ty < bounds_.minY || ty > bounds_.maxY) continue;
        if (!stageGrid_->contains(int(layerIndex), int(tx), int(ty))) continue;
        for (int quarter : tile.quarters)
            if (std::int32_t(stageGrid_->u32(int(layerIndex), int(tx), int(ty), std::size_t(quarter))) == kStageRegion)
                return true;
    }
    return false;
}

// Both ends must touch the stage; a half wall with only one end there goes to the ordinary layer.
int WallManager::halfWallLayer(const WallSegment& segment) const {
    bool onStage =
        cornerOnStage(segment.x1, segment.y1, segment.level) && cornerOnStage(segment.x2, segment.y2, segment.level);
    return onStage ? kStageHalfWalls : kHalfWalls;
}

std::uint16_t WallManager::roomByPoint(const WallSegment& segment, int grid) const {
    return roomByPoint(segment, grid, nullptr);
}

std::uint16_t WallManager::roomByPoint(const WallSegment& segment, int grid, StyleLookup* styles) const {
    // A point a third of a tile from the tile's centre towards the quarter's sides lies in one quarter only.
    TileQuarter left = leftQuarter(segment);
    // For a left quarter with bit 1 in tile (4, 2), the sample is about (4.17, 2.5).
    double x = double(left.x) + 0.5;
    double y = double(left.y) + 0.5;
    if (left.quarters & 1) x -= 1.0 / 3;
    if (left.quarters & 4) x += 1.0 / 3;
    if (left.quarters & 2) y += 1.0 / 3;
    if (left.quarters & 8) y -= 1.0 / 3;
    TileQuarter sample = quarterAt(float(x), float(y), segment.level);

    const std::optional<RoomGrid>* rooms = grid == 0   ? &layers_.lightRooms
                                           : grid == 1 ? &layers_.loadRooms
                                                       : &layers_.placementRooms;
    // Where the placement grid says room 0, a wall of the invisible style has its light room read
    // as 0 whatever the light grid holds. Every other style goes on to the grid.
    if (grid == 0 && layers_.placementRooms && layers_.placementRooms->roomAt(sample) == 0) {
        std::uint32_t style = 0;
        if (styles) {
            WallLayer* all = layer(kAllWalls);
            auto ref = all ? all->find(segment) : std::nullopt;
            const walllayer::Entry* entry = ref ? styles->first(std::uint32_t(ref->edge->id)) : nullptr;
            // The lookup covers only the wall entries; without one there, styleOf() still tries
            // arches and stage sides.
            style = entry ? entry->style : styleOf(segment);
        } else {
            style = styleOf(segment);
        }
        if (style == kInvisibleStyle) return 0;
    }
    return *rooms ? (*rooms)->roomAt(sample) : kNoRoom;
}

// Null for layers without rooms, and also when the grid such a layer would use is absent. The
// WallLayer then edits walls only.
RoomGrid* WallManager::roomsOfLayer(int index) {
    std::optional<RoomGrid>* rooms = index == kLightBlocking       ? &layers_.lightRooms
                                     : index == kLoadBearing       ? &layers_.loadRooms
                                     : index == kPlacementBlocking ? &layers_.placementRooms
                                                                   : nullptr;
    return rooms && *rooms ? &**rooms : nullptr;
}

const WallLayer::Edge* WallManager::addTo(int index, const WallSegment& segment) {
    WallLayer* edited = layer(index);
    if (!edited) return nullptr;
    RoomGrid* rooms = roomsOfLayer(index);
    // Without a grid the WallLayer returns before it asks for any room, so this callback only
    // fills the parameter.
    if (!rooms) return edited->add(segment, nullptr, [](const WallSegment&) -> std::uint16_t { return 0; });
    // The grid number follows the same mapping as roomsOfLayer(), so the callback reads the very
    // grid that the edit floods.
    int grid = index == kLightBlocking ? 0 : index == kLoadBearing ? 1 : 2;
    // Made anew for each edit, since entries may change between edits but not during one.
    StyleLookup styles(*wallEntries_);
    return edited->add(segment, rooms, [&](const WallSegment& s) { return roomByPoint(s, grid, &styles); });
}

bool WallManager::removeFrom(int index, const WallSegment& segment) {
    WallLayer* edited = layer(index);
    if (!edited) return false;
    RoomGrid* rooms = roomsOfLayer(index);
    if (!rooms) return edited->remove(segment, nullptr, [](const WallSegment&) -> std::uint16_t { return 0; });
    int grid = index == kLightBlocking ? 0 : index == kLoadBearing ? 1 : 2;
    StyleLookup styles(*wallEntries_);
    return edited->remove(segment, rooms, [&](const WallSegment& s) { return roomByPoint(s, grid, &styles); });
}

bool WallManager::tileInBounds(const TileQuarter& q) const {
    return q.x >= bounds_.minX && q.x <= bounds_.maxX && q.y >= bounds_.minY && q.y <= bounds_.maxY &&
           q.level >= bounds_.minLevel && q.level <= bounds_.maxLevel;
}

// The tests before the first addTo() change nothing, so a refused wall leaves layers, entries and
// patterns as they were.
bool WallManager::add(unsigned style, const std::string& pattern1, const std::string& pattern2,
                      const WallSegment& segment) {
    // A segment of one vertex would add no edge yet leave an entry behind.
    if (!segmentFits(segment)) return false;
    std::optional<Fence> asFence = fenceOf(style);
    bool halfWall = asFence && asFence->halfWall;
    bool arch = scripts_->fenceArchIds.count(style) > 0;
    std::optional<WallStyle> routed = layersOf(style);
    if (!arch && !routed) return false;
    // One side inside the bounds is enough, which lets a wall stand on the outer edge of the lot.
    if (!tileInBounds(leftQuarter(segment)) && !tileInBounds(leftQuarter(segment.reversed()))) return false;
    // A segment carries either a wall or an arch, not both. WallLayer::add() itself accepts
    // duplicates, so the test has to be made here.
    if (holds(kAllWalls, segment) || holds(kArches, segment)) return false;
    if (arch) return addArch(style, segment);

    const WallLayer::Edge* edge = addTo(kAllWalls, segment);
    // A stage side may already have put this boundary here, and a second edge on the same segment
    // must not be added.
    if (routed->blocksPlacement && !holds(kPlacementBlocking, segment)) addTo(kPlacementBlocking, segment);
    if (halfWall) addTo(halfWallLayer(segment), segment);
    if (routed->bearsLoad) addTo(kLoadBearing, segment);
    if (routed->blocksLight && !holds(kLightBlocking, segment)) addTo(kLightBlocking, segment);
    if (routed->rendered)
        if (int drawn = drawnLayer(routed->verticalSpan); drawn >= 0) addTo(drawn, segment);

    if (layer(kAllWalls)) {
        walllayer::Entry entry{std::uint32_t(edge ? edge->id : -1), style, -1, -1};
        // Walls and half walls carry two patterns; a full fence keeps -1 for both. remove()
        // releases under the same condition, so each add is matched by one release per side, also
        // when both sides use the same pattern.
        if (!asFence || halfWall) {
            addPattern(pattern1);
            addPattern(pattern2);
            // Ids above 32767 are stored as negative numbers: 40000 becomes -25536, and
            // patternOf() turns it back into 40000.
            entry.patternA = storedPattern(patternId(pattern1));
            entry.patternB = storedPattern(patternId(pattern2));
        }
        insertEntry(*wallEntries_, entry);
    }
    return true;
}

bool WallManager::remove(const WallSegment& segment) {
    WallLayer* all = layer(kAllWalls);
    std::optional<WallLayer::Ref> ref = all ? all->find(segment) : std::nullopt;
    if (!ref) return removeArch(segment);
    // Read before the entry is erased, because the style comes from that entry.
    std::uint32_t style = styleOf(segment);
    std::optional<Fence> asFence = fenceOf(style);
    bool halfWall = asFence && asFence->halfWall;
    std::optional<WallStyle> routed = layersOf(style);
    // Nothing has been changed up to here, so a wall of a style that cannot be routed stays whole.
    if (!routed) return false;

    // Copied now, since removeFrom() destroys the edge that ref points to.
    auto id = std::uint32_t(ref->edge->id);
    if (walllayer::Entry* entry = firstEntry(*wallEntries_, id)) {
        if (!asFence || halfWall) {
            releasePattern(patternOf(entry->patternA));
            releasePattern(patternOf(entry->patternB));
        }
        eraseFirstEntry(*wallEntries_, id);
    }
    removeFrom(kAllWalls, segment);
    // Looks up where the half wall really lies instead of working it out from the stage grid
    // again, which may have changed since the wall was added.
    if (halfWall) removeFrom(holds(kStageHalfWalls, segment) ? kStageHalfWalls : kHalfWalls, segment);
    // A stage side on the same segment keeps the placement boundary.
    if (holds(kPlacementBlocking, segment) && !holds(kStageSides, segment)) removeFrom(kPlacementBlocking, segment);
    if (routed->bearsLoad) removeFrom(kLoadBearing, segment);
    if (holds(kLightBlocking, segment)) {
        // A rendered wall leaves its light boundary behind only if the light-keeping layer holds
        // the segment. For one that is not rendered, such as a fence, a drawn wall of span 1 or 2
        // on the same segment keeps it.
        bool kept = routed->rendered ? holds(kKeepsLight, segment)
                                     : holds(kFloorToFloor, segment) || holds(kFloorToRoof, segment);
        if (!kept) removeFrom(kLightBlocking, segment);
    }
    if (routed->rendered)
        if (int drawn = drawnLayer(routed->verticalSpan); drawn >= 0) removeFrom(drawn, segment);
    return true;
}

bool WallManager::addArch(unsigned style, const WallSegment& segment) {
    if (!segmentFits(segment)) return false;
    // Without the arch layer or the list of arch entries nothing is added, so an arch made here
    // has both its edge and its entry.
    if (!layer(kArches) || !archEntries || holds(kArches, segment)) return false;
    const WallLayer::Edge* edge = addTo(kArches, segment);
    // Arches have their own list because each layer numbers its edges from its own counter: a wall
    // and an arch can both have id 12.
    insertEntry(*archEntries, {std::uint32_t(edge ? edge->id : -1), style, kArchPattern1, kArchPattern2});
    return true;
}

bool WallManager::removeArch(const WallSegment& segment) {
    WallLayer* arches = layer(kArches);
    std::optional<WallLayer::Ref> ref = arches ? arches->find(segment) : std::nullopt;
    if (!ref) return false;
    // The entry goes first, as its key is read from the edge that the next step destroys. With no
    // list of arch entries the edge is still removed.
    if (archEntries) eraseFirstEntry(*archEntries, std::uint32_t(ref->edge->id));
    removeFrom(kArches, segment);
    return true;
}

// Replaces each loaded layer's graph in the map as a whole. Layers that were absent at
// construction are passed over, so no empty graphs are created for them.
void WallManager::save() {
    for (std::size_t i = 0; i < kWallLayerInstances.size(); ++i)
        if (layers_.layers[i]) (*wallGraphs_)[kWallLayerInstances[i]] = layers_.layers[i]->saved();
}

} // namespace wrn::content
