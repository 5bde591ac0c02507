/*
 * Lays a deck, foundation or stage on the lot, and later undoes or redoes it from a record.
 * buildPlatform first writes the new ids into the platform grid, so that the steps which remove
 * walls or stage sides and put up new ones can compare the ids on both sides of an edge as they
 * will be. The steps share a Build, which describes the job, and a SmashedPlatform, which collects
 * what they changed. The finished record goes into platformRecords, and togglePlatform finds it
 * there by index and replays it, in reverse order for undo.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tools/buy_hand.h"
#include "app/tools/floor_support.h"
#include "app/tools/platform_area.h"
#include "app/tools/platform_steps.h"
#include "app/tools/terrain_tools.h"
#include "content/build/floors.h"
#include "content/lot/room_wall_coverings.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace app {

using wrn::content::BuildScripts;
using wrn::content::WallManager;
using wrn::content::WallSegment;

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether a wall between the ids S and R goes when a platform of `built` is laid over both its ends. A stage
// counts as no platform here; the two alike ids compare equal, and each is looked up as itself.
bool wallGoes(const PlatformList& platforms, std::int32_t s, std::int32_t r, std::uint32_t wallStyle,
              const BuildScripts::Platform& built) {
    // With a stage read as no platform, a wall between a stage and bare ground has nothing on
    // either side and stays.
    const auto asSide = [&](std::int32_t id) { return listedKind(platforms, id, kStageKind) ? kNoPlatform : id; };
    s = asSide(s);
    r = asSide(r);
    // The same platform on both sides leaves the wall nothing to divide, so it goes. No platform
    // on either side means that the wall stays.
    if (alikePlatform(s) == alikePlatform(r)) return s != kNoPlatform;
    if ((s == kNoPlatform) != (r == kNoPlatform)) {
        // With a platform on one side only, the wall stays if it has that platform's own side
        // style, since it then closes its edge. Beside a platform whose wallStyle is 7, a wall of
        // style 7 stays and one of style 5 goes. An unlisted platform keeps no wall.
        const BuildScripts::Platform* other = listedPlatform(platforms, s == kNoPlatform ? r : s);
        return !other || other->wallStyle != wallStyle;
    }
    // Two different platforms meet here. Only a new foundation takes the wall between them, and
    // only if at least one of the two sides is a foundation.
    return built.kind == kFoundationKind &&
           (listedKind(platforms, s, kFoundationKind) || listedKind(platforms, r, kFoundationKind));
}

} // namespace

// The members start out empty and the assignment fills them, so both kinds of move share one list
// of members.
Game::SmashedPlatform::SmashedPlatform(SmashedPlatform&& other) noexcept { *this = std::move(other); }

Game::SmashedPlatform& Game::SmashedPlatform::operator=(SmashedPlatform&& other) noexcept {
    if (this == &other) return *this;
    // Each exchange leaves an empty value behind, so a moved-from record has nothing left to
    // replay, and anything needed from it must be read before the move. A member added to the
    // record must be added here too, or a move would drop it.
    regions = std::exchange(other.regions, {});
    floorsBefore = std::exchange(other.floorsBefore, {});
    floorsAfter = std::exchange(other.floorsAfter, {});
    wallsRemoved = std::exchange(other.wallsRemoved, {});
    wallsAdded = std::exchange(other.wallsAdded, {});
    stageSidesRemoved = std::exchange(other.stageSidesRemoved, {});
    stageSidesAdded = std::exchange(other.stageSidesAdded, {});
    soldObjects = std::exchange(other.soldObjects, {});
    columns = std::exchange(other.columns, {});
    terrain = std::exchange(other.terrain, {});
    return *this;
}

void PlatformSteps::markQuarters(wrn::array3d::Array3D& grid, const Build& b, Game::SmashedPlatform& record) {
    for (const auto& [x, y, q] : b.area->quarters()) {
        const std::int32_t before = platformAt(grid, b.g, x, y, q);
        // A quarter that already holds this id is left out, so the record lists real changes only.
        if (before == b.scriptId) continue;
        setPlatformAt(grid, b.g, x, y, q, b.scriptId);
        // A region is grid index, tile x, tile y, quarter, id before, id after. togglePlatform and
        // the demolition steps read these by position, so the order must not change.
        record.regions.push_back({b.g, x, y, q, before, b.scriptId});
    }
}

void PlatformSteps::raiseTop(Game& game, const Build& b, float height, Game::SmashedPlatform& record) {
    wrn::content::TerrainEdit edit = game.levelEdit(record.terrain);
    const std::array<int, 4> box = TerrainToolSteps::gridBox(*game.lotRecord);
    // A stage raises its own storey, the other kinds the storey above them: at level 0 a stage
    // moves corners of level 0 and a deck those of level 1. The box offset turns lot corners into
    // terrain grid corners.
    const int topLevel = b.entry->kind == kStageKind ? b.level : b.level + 1;
    for (const auto& [x, y] : b.area->topCorners())
        edit.platformAdded({x + box[0], y + box[1], topLevel}, height);
}

// Takes the stage sides that now have a stage on both sides, such as the seam where a new stage
// joins an old one. This needs the ids markQuarters has written; before that, the seam would still
// read as an outer edge.
void PlatformSteps::removeStageSides(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                                     Game::SmashedPlatform& record) {
    const PlatformList& platforms = game.lotLife->assets.buildScripts.platforms;
    for (const WallSegment& segment : stageSidesWithin(*game.wallManager, *b.area, b.level)) {
        const auto [s, r] = sideIds(grid, b.g, segment);
        if (!listedKind(platforms, s, kStageKind) || !listedKind(platforms, r, kStageKind)) continue;
        if (const std::optional<WallManager::Kept> removed = game.wallManager->removeStageSide(segment))
            record.stageSidesRemoved.push_back(placedOf(*removed));
    }
}

// Walls inside the platform that it makes pointless go, with what hangs on them; one wall that may not go
// puts back everything this step took.
void PlatformSteps::removeWallsInside(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                                      Game::SmashedPlatform& record) {
    // Removed walls and sold objects stay in local lists until the loop has finished, so a refusal
    // leaves no trace of them in the record and the build goes on with the walls standing.
    const PlatformList& platforms = game.lotLife->assets.buildScripts.platforms;
    const auto& styles = game.lotLife->assets.buildScripts.wallStyles;
    std::vector<Game::PlacedWall> removed;
    std::vector<std::pair<std::uint32_t, int>> sold;
    std::set<std::uint32_t> soldIds;
    for (const WallSegment& segment : wallsWithin(*game.wallManager, *b.area, b.level)) {
        // The wall's style and patterns are read while it still stands, because putting it back or
        // undoing the build needs them.
        const std::optional<WallManager::Kept> wall = game.wallManager->keptOn(segment);
        if (!wall) continue;
        const auto [s, r] = sideIds(grid, b.g, segment);
        if (!wallGoes(platforms, s, r, wall->style, *b.entry)) continue;
        const auto style = styles.find(wall->style);
        // A style that is not listed, or that does not allow this tool, keeps its wall. That is no
        // refusal, and the other walls may still go.
        if (style == styles.end() || (style->second.deleteTools & kLevelRoomTool) == 0) continue;
        std::vector<std::uint32_t> objects;
        // This also fills objects with what goes along with the wall, so it has to be asked before
        // the wall is removed.
        if (!game.demolishRefusals(segment, objects).empty()) {
            for (const auto& [object, refund] : sold)
                game.lotLife->handRestore(object, 0);
            // The walls return in the opposite order of their removal.
            for (auto back = removed.rbegin(); back != removed.rend(); ++back)
                game.wallManager->add(back->style, back->pattern1, back->pattern2, back->segment);
            return;
        }
        if (!game.wallManager->remove(segment)) continue;
        removed.push_back(placedOf(*wall));
        // An object can be named by more than one wall. The set lets it be sold once, so its
        // refund is not counted twice.
        for (const std::uint32_t object : objects)
            if (soldIds.insert(object).second)
                if (const std::optional<int> refund = game.sellWithWall(object)) sold.emplace_back(object, *refund);
    }
    record.wallsRemoved.insert(record.wallsRemoved.end(), removed.begin(), removed.end());
    record.soldObjects.insert(record.soldObjects.end(), sold.begin(), sold.end());
}

// Side walls, or stage sides, along the outline where the platform meets something else.
void PlatformSteps::putUpSides(Game& game, const Build& b, const wrn::array3d::Array3D& grid,
                               Game::SmashedPlatform& record) {
    const BuildScripts& scripts = game.lotLife->assets.buildScripts;
    for (const WallSegment& edge : b.area->outline(b.level)) {
        const auto [s, r] = sideIds(grid, b.g, edge);
        // An edge between alike platforms, or with none on either side, needs no side.
        if (alikePlatform(s) == alikePlatform(r)) continue;
        std::uint32_t style = b.entry->wallStyle;
        const bool sFoundation = listedKind(scripts.platforms, s, kFoundationKind);
        const bool rFoundation = listedKind(scripts.platforms, r, kFoundationKind);
        // A foundation at the edge decides the style, whichever kind is being built, so a deck
        // laid against a foundation gets the foundation's wall. If both sides are foundations, the
        // one on side r wins because it is looked up last.
        if (sFoundation) style = scripts.platforms.at(s).wallStyle;
        if (rFoundation) style = scripts.platforms.at(r).wallStyle;
        const auto styleEntry = scripts.wallStyles.find(style);
        const std::string pattern = styleEntry == scripts.wallStyles.end() ? "" : styleEntry->second.defaultPattern;
        // A stage gets a stage side unless it meets a foundation; there a real wall in the
        // foundation's style goes up instead. What already stands on the edge is kept and not
        // recorded, so undo will not remove it.
        if (b.entry->kind == kStageKind && !sFoundation && !rFoundation) {
            if (!game.wallManager->stageSideOn(edge) && game.wallManager->addStageSide(edge, pattern, pattern))
                record.stageSidesAdded.push_back({edge, WallManager::kStageSideStyle, pattern, pattern});
        } else if (!game.wallManager->has(edge) && game.wallManager->add(style, pattern, pattern, edge)) {
            record.wallsAdded.push_back({edge, style, pattern, pattern});
        }
    }
}

void PlatformSteps::layTopFloor(Game& game, const Build& b, Game::SmashedPlatform& record) {
    const auto& patterns = game.lotLife->assets.buildScripts.platformFloorPatterns;
    const auto pattern = patterns.find(b.scriptId);
    // A platform without a floor pattern of its own leaves the floor above it as it was.
    if (pattern == patterns.end()) return;
    game.floorTool.blockCache.clear();
    wrn::content::Lot& lot = *game.lotRecord;
    // Support is worked out here, after the new ids and sides are in place, so the new platform
    // can count for its own top floor.
    const wrn::sim::FloorSupport support =
        floorSupport(lot, game.lotLife->assets, &game.lotLife->simulation->world(), {});
    for (const auto& [x, y, q] : b.area->quarters()) {
        // Support is asked for only above the ground index. A stage at level 0 has its top on the
        // ground index and skips that question, but objects can still block the floor there.
        if ((b.ground < b.top && !support.allowed(b.top, x, y)) || game.floorObjectsBlock(b.top, x, y)) continue;
        // Pattern names are compared without regard to case, so a floor that differs only in its
        // spelling is not laid again.
        if (lowered(wrn::content::floorPatternAt(lot, b.top, x, y, q)) == lowered(pattern->second)) continue;
        record.floorsAfter.push_back({b.top, x, y, q, pattern->second, 0});
    }
    // setFloors hands back what lay there before, which is what undo lays again.
    record.floorsBefore = wrn::content::setFloors(lot, record.floorsAfter);
}

// What the objects sold with removed walls bring back is taken off the charge; the columns' sales are not.
int PlatformSteps::charge(const Game::SmashedPlatform& record, int cost, std::size_t soldWithWalls) {
    // With a cost of 500 and two wall objects sold for 40 and 60, the charge is 400. It can fall
    // below zero when the refunds exceed the cost.
    int refunds = 0;
    for (std::size_t i = 0; i < soldWithWalls && i < record.soldObjects.size(); ++i)
        refunds += record.soldObjects[i].second;
    return cost - refunds;
}

// Does nothing without a running simulation, a platform grid and a listed entry for scriptId. All
// of this is checked before the first change, since the steps themselves do not check it again.
void Game::buildPlatform(int scriptId, const PlatformArea& area, int level, float height, int cost) {
    if (!lotLife || !lotLife->simulation || !lotRecord) return;
    wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    const BuildScripts::Platform* entry = listedPlatform(lotLife->assets.buildScripts.platforms, scriptId);
    if (!grid || !entry) return;
    PlatformSteps::Build b{scriptId, entry, &area, level, wrn::content::groundGridLevel(*lotRecord)};
    // With the ground at grid index 1 and level 0, g is 1. A stage then has its floor at index 1
    // too, a deck or foundation at index 2.
    b.g = level + b.ground;
    b.top = entry->kind == kStageKind ? b.g : b.g + 1;

    startWallManager();
    if (!wallManager) return;
    stopFloorTool();
    SmashedPlatform record;
    PlatformSteps::markQuarters(*grid, b, record);
    PlatformSteps::raiseTop(*this, b, height, record);
    if (entry->kind == kStageKind)
        PlatformSteps::removeStageSides(*this, b, *grid, record);
    else
        PlatformSteps::removeWallsInside(*this, b, *grid, record);
    // Counted before relayColumns gets the record, so that charge can tell the objects sold with
    // walls from later entries.
    const std::size_t soldWithWalls = record.soldObjects.size();
    PlatformSteps::putUpSides(*this, b, *grid, record);
    wallManager->save();
    wrn::content::refreshRoomWalls(*lotRecord);
    PlatformSteps::layTopFloor(*this, b, record);
    if (entry->kind != kStageKind) relayColumns(area.outline(level), b.g, record);

    const int amount = buildFree() ? 0 : PlatformSteps::charge(record, cost, soldWithWalls);
    // Read before the record is moved away, because the move empties its terrain.
    const bool terrainMoved = !record.terrain.heights().empty();
    platformRecords.push_back(std::move(record));
    // The hand keeps only the index of the record, so entries of platformRecords must not be
    // removed or reordered while it may still be used.
    if (buyHand) buyHand->recordPlatform(static_cast<std::uint32_t>(platformRecords.size() - 1), amount);
    lotLife->handPay(amount);
    if (amount != 0) showHandMoney(amount);
    floorTool.blockCache.clear();
    wallsChanged();
    if (terrainMoved) groundChanged();
    floorsChanged();
}

// Replays a record without asking again about support, refusals or prices; no money moves here. An
// index past the end is ignored.
void Game::togglePlatform(unsigned index, bool redo) {
    if (!lotRecord || index >= platformRecords.size()) return;
    wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    if (!grid) return;
    startWallManager();
    if (!wallManager) return;
    stopFloorTool();
    SmashedPlatform& r = platformRecords[index];
    WallManager& walls = *wallManager;
    // The argument picks the id to write: 4 is the one before the build or demolition, 5 the one
    // after it.
    const auto setRegions = [&](std::size_t which) {
        for (const std::array<std::int32_t, 6>& region : r.regions)
            setPlatformAt(*grid, region[0], region[1], region[2], region[3], region[which]);
    };
    const auto add = [&](const PlacedWall& w) { walls.add(w.style, w.pattern1, w.pattern2, w.segment); };
    // A stage side is put back without a style, which addStageSide does not take.
    const auto addSide = [&](const PlacedWall& w) { walls.addStageSide(w.segment, w.pattern1, w.pattern2); };
    // Redo runs through regions, floors, sold objects, walls, stage sides, terrain and columns,
    // and undo runs through the same groups backwards. A new kind of change needs a place in both
    // branches, at mirrored positions.
    if (redo) {
        setRegions(5);
        wrn::content::setFloors(*lotRecord, r.floorsAfter);
        if (lotLife)
            for (const auto& [object, refund] : r.soldObjects)
                lotLife->handKeep(object, 0);
        for (const PlacedWall& w : r.wallsRemoved)
            walls.remove(w.segment);
        std::for_each(r.wallsAdded.begin(), r.wallsAdded.end(), add);
        for (const PlacedWall& w : r.stageSidesRemoved)
            walls.removeStageSide(w.segment);
        std::for_each(r.stageSidesAdded.begin(), r.stageSidesAdded.end(), addSide);
        // The same call serves undo and redo, so the two have to alternate for the terrain to
        // match the rest.
        r.terrain.toggle(*lotRecord);
        if (lotLife)
            for (const std::uint32_t column : r.columns)
                lotLife->handRestore(column, 0);
    } else {
        // Columns go the opposite way to sold objects: they are put away on undo and brought back
        // on redo.
        if (lotLife)
            for (auto column = r.columns.rbegin(); column != r.columns.rend(); ++column)
                lotLife->handKeep(*column, 0);
        r.terrain.toggle(*lotRecord);
        for (auto w = r.stageSidesAdded.rbegin(); w != r.stageSidesAdded.rend(); ++w)
            walls.removeStageSide(w->segment);
        std::for_each(r.stageSidesRemoved.rbegin(), r.stageSidesRemoved.rend(), addSide);
        for (auto w = r.wallsAdded.rbegin(); w != r.wallsAdded.rend(); ++w)
            walls.remove(w->segment);
        std::for_each(r.wallsRemoved.rbegin(), r.wallsRemoved.rend(), add);
        if (lotLife)
            for (const auto& [object, refund] : r.soldObjects)
                lotLife->handRestore(object, 0);
        wrn::content::setFloors(*lotRecord, r.floorsBefore);
        setRegions(4);
    }
    // The replay changed floors, walls and perhaps the ground, so cached answers are dropped
    // before the rest of the game is told.
    floorTool.blockCache.clear();
    wallsChanged();
    if (!r.terrain.heights().empty()) groundChanged();
    floorsChanged();
}

} // namespace app
