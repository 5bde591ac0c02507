/*
 * Takes platforms off the lot, either over a dragged area or as the single tile hit with the
 * sledgehammer. demolishPlatform clears the ids in the platform grid first, then the steps remove
 * what rested on them or no longer divides anything, close the cut edges and lower the terrain.
 * They share a Demolish, whose sum runs below zero as money is due back, and a SmashedPlatform
 * that records each change. If a wall refuses to go, putBack reverses the work from that record;
 * otherwise keepDemolition stores it for undo and pays out. smashPlatform and smashPlatformSide
 * find the tile and pass it on.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/floor_rules.h"
#include "app/tools/floor_support.h"
#include "app/tools/platform_area.h"
#include "app/tools/platform_steps.h"
#include "app/tools/platform_supports.h"
#include "app/tools/terrain_tools.h"
#include "content/build/floors.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace app {
namespace {

using wrn::content::BuildScripts;
using wrn::content::WallManager;
using wrn::content::WallSegment;

constexpr double kResale = 0.8;                      // of a price, paid back for what is taken away
constexpr double kPerQuarter = 0.25;                 // a platform's price is per tile, a quarter a quarter
constexpr std::uint16_t kFloorGoesOnGround = 2;      // an object's flag: the floor under it may go
constexpr std::uint16_t kFloorGoesAboveGround = 512; // the same above the ground storey
// The two wall styles of platform sides: the sledgehammer on one takes the platform tile behind it.
constexpr std::array<std::uint32_t, 2> kPlatformSideStyles{16, 23};

// Without the interface no price is known, and the platform then pays back nothing.
int platformPriceOf(const LotUi* ui, std::int32_t id) { return ui && id != kNoPlatform ? ui->platformPrice(id) : 0; }

// The id a side of a wall reads as when a demolition asks whether the wall still divides anything.
std::int32_t asDivided(const PlatformList& platforms, std::int32_t id) {
    // Alike ids are folded into one and a stage counts as no platform, so plain equality tells
    // whether the wall is still needed.
    return listedKind(platforms, id, kStageKind) ? kNoPlatform : alikePlatform(id);
}

} // namespace

// Empties the area's quarters whatever platform they hold, and returns the tiles that had a deck
// so that their columns can be found afterwards, when the grid no longer shows them.
std::vector<PlatformArea::Corner> PlatformSteps::clearQuarters(Game& game, Demolish& d, wrn::array3d::Array3D& grid,
                                                               Game::SmashedPlatform& record) {
    const PlatformList& platforms = game.lotLife->assets.buildScripts.platforms;
    std::vector<PlatformArea::Corner> deckTiles;
    std::set<PlatformArea::Corner> seen;
    for (const auto& [x, y, q] : d.area->quarters()) {
        const std::int32_t id = platformAt(grid, d.g, x, y, q);
        if (id == kNoPlatform) continue;
        // A tile is visited once for each of its quarters in the area; the set lists it once.
        if (listedKind(platforms, id, kDeckKind) && seen.insert({x, y}).second) deckTiles.push_back({x, y});
        setPlatformAt(grid, d.g, x, y, q, kNoPlatform);
        record.regions.push_back({d.g, x, y, q, id, kNoPlatform});
        // The resale value is rounded down before it is quartered. A price of 99 gives 79, so each
        // quarter adds -19.75 and a whole tile -79. Fractions stay in the sum until keepDemolition
        // cuts them off.
        d.sum += std::floor(platformPriceOf(game.lotUi.get(), id) * kResale) * -kPerQuarter;
    }
    return deckTiles;
}

// Sells the columns standing on the storey above the cleared deck tiles. The amounts go into the
// record but not into the sum, unlike those of objects sold with walls.
void PlatformSteps::sellDeckColumns(Game& game, const Demolish& d, const std::vector<PlatformArea::Corner>& tiles,
                                    Game::SmashedPlatform& record) {
    for (const PlatformArea::Corner& tile : tiles)
        for (const std::uint32_t column : columnsOn(game.lotLife->simulation->world(), tile, d.storey + 1))
            if (const std::optional<int> amount = game.sellWithWall(column))
                record.soldObjects.emplace_back(column, *amount);
}

// The top storey's floor goes where the objects on the tile let it; a stage only clears its own quarters, and
// shows the floor of a platform below it again.
void PlatformSteps::clearTopFloors(Game& game, Demolish& d, Game::SmashedPlatform& record) {
    const BuildScripts& scripts = game.lotLife->assets.buildScripts;
    wrn::content::Lot& lot = *game.lotRecord;
    const wrn::array3d::Array3D& grid = *platformGrid(lot);
    std::set<std::array<int, 3>> stageQuarters;
    // Position 4 of a region is the id before clearing. The grid itself can no longer tell which
    // quarters held a stage.
    for (const std::array<std::int32_t, 6>& region : record.regions)
        if (listedKind(scripts.platforms, region[4], kStageKind))
            stageQuarters.insert({region[1], region[2], region[3]});
    // The flag that lets a floor go depends on the storey. The top lies on the ground index when a
    // stage at storey 0 is cleared; a deck at storey 0 has its top one higher and uses the other
    // flag.
    const std::uint16_t mayGo = d.top == d.ground ? kFloorGoesOnGround : kFloorGoesAboveGround;
    for (const auto& [x, y, q] : d.area->quarters()) {
        if (d.stage && !stageQuarters.contains({x, y, q})) continue;
        bool blocked = false;
        // One object without the flag is enough to keep the floor of this quarter.
        for (const wrn::content::TerrainObject& object : game.terrainObjects(x, y, d.top - d.ground))
            blocked = blocked || (object.flags & mayGo) == 0;
        if (blocked) continue;
        std::string pattern;
        if (d.stage) {
            // A stage lies on the same grid index as the top floor of the platform below it, so
            // that platform's id is found one index down. Another stage there does not count, and
            // the pattern then stays empty.
            const std::int32_t below = platformAt(grid, d.g - 1, x, y, q);
            const auto floor = scripts.platformFloorPatterns.find(below);
            if (listedPlatform(scripts.platforms, below) && !listedKind(scripts.platforms, below, kStageKind) &&
                floor != scripts.platformFloorPatterns.end())
                pattern = floor->second;
        }
        if (wrn::content::floorPatternAt(lot, d.top, x, y, q) != pattern)
            record.floorsAfter.push_back({d.top, x, y, q, pattern, 0});
    }
    const LotUi* ui = game.lotUi.get();
    // The cost is worked out while the old floors still lie there, so this has to come before
    // setFloors.
    d.sum += floorStrokeCost(lot, record.floorsAfter, FloorStroke::remove,
                             [ui](const std::string& name) { return ui ? ui->floorPrice(name) : std::nullopt; });
    record.floorsBefore = wrn::content::setFloors(lot, record.floorsAfter);
}

// Takes the stage sides that have no stage left on either side. Where a stage remains beside the
// cleared area, its side stays to close the new edge.
void PlatformSteps::removeStageSidesBetween(Game& game, Demolish& d, const wrn::array3d::Array3D& grid,
                                            Game::SmashedPlatform& record) {
    const PlatformList& platforms = game.lotLife->assets.buildScripts.platforms;
    for (const WallSegment& segment : stageSidesWithin(*game.wallManager, *d.area, d.storey)) {
        const auto [s, r] = sideIds(grid, d.g, segment);
        if (listedKind(platforms, s, kStageKind) || listedKind(platforms, r, kStageKind)) continue;
        const std::optional<WallManager::Kept> removed = game.wallManager->removeStageSide(segment);
        if (!removed) continue;
        record.stageSidesRemoved.push_back(placedOf(*removed));
        // Each side is cut to whole money by itself: a price of 16 gives 12.8 and pays back 12.
        if (game.lotUi) d.sum -= std::trunc(game.lotUi->wallStylePrice(removed->style) * kResale);
    }
}

// The walls inside that no longer divide anything go with what hangs on them; a wall that may not go gives its
// first reason, and the caller puts everything back.
std::optional<int> PlatformSteps::removeWallsBetween(Game& game, Demolish& d, const wrn::array3d::Array3D& grid,
                                                     Game::SmashedPlatform& record) {
    // The cleared quarters already read as no platform, so a wall between two of them has equal
    // sides and goes, while one that borders a remaining deck or foundation stays.
    const BuildScripts& scripts = game.lotLife->assets.buildScripts;
    std::set<std::uint32_t> soldIds;
    // Columns sold by sellDeckColumns are entered first, so one that also hangs on a wall is not
    // sold and paid for again.
    for (const auto& [object, amount] : record.soldObjects)
        soldIds.insert(object);
    for (const WallSegment& segment : wallsWithin(*game.wallManager, *d.area, d.storey)) {
        const std::optional<WallManager::Kept> wall = game.wallManager->keptOn(segment);
        if (!wall) continue;
        const auto [s, r] = sideIds(grid, d.g, segment);
        if (asDivided(scripts.platforms, s) != asDivided(scripts.platforms, r)) continue;
        const auto style = scripts.wallStyles.find(wall->style);
        if (style == scripts.wallStyles.end() || (style->second.deleteTools & kLevelRoomTool) == 0) continue;
        std::vector<std::uint32_t> objects;
        // The record may already hold walls and objects from earlier turns of the loop. The caller
        // has to pass it to putBack when a reason comes back.
        if (const std::vector<int> reasons = game.demolishRefusals(segment, objects); !reasons.empty())
            return reasons.front();
        if (!game.wallManager->remove(segment)) continue;
        record.wallsRemoved.push_back(placedOf(*wall));
        if (game.lotUi) d.sum -= std::trunc(game.lotUi->wallStylePrice(wall->style) * kResale);
        for (const std::uint32_t object : objects) {
            // An object named by several walls is sold with the first of them.
            if (!soldIds.insert(object).second) continue;
            if (const std::optional<int> amount = game.sellWithWall(object)) {
                record.soldObjects.emplace_back(object, *amount);
                d.sum -= *amount;
            }
        }
    }
    return std::nullopt;
}

// Reverses the steps up to removeWallsBetween, the only one that can refuse. Cut sides, terrain
// and new columns come later in demolishPlatform, so there is nothing of them to restore. The sold
// objects include the deck columns.
void PlatformSteps::putBack(Game& game, wrn::array3d::Array3D& grid, const Game::SmashedPlatform& record) {
    for (const auto& [object, amount] : record.soldObjects)
        game.lotLife->handRestore(object, 0);
    for (auto wall = record.wallsRemoved.rbegin(); wall != record.wallsRemoved.rend(); ++wall)
        game.wallManager->add(wall->style, wall->pattern1, wall->pattern2, wall->segment);
    wrn::content::setFloors(*game.lotRecord, record.floorsBefore);
    // The id before clearing goes back into each quarter, which completes the return to the state
    // before clearQuarters.
    for (const std::array<std::int32_t, 6>& region : record.regions)
        setPlatformAt(grid, region[0], region[1], region[2], region[3], region[4]);
}

// Side walls, or stage sides, along the cut where a platform remains beside the cleared area.
void PlatformSteps::putUpCutSides(Game& game, const Demolish& d, const wrn::array3d::Array3D& grid,
                                  Game::SmashedPlatform& record) {
    const BuildScripts& scripts = game.lotLife->assets.buildScripts;
    for (const WallSegment& edge : d.area->outline(d.storey)) {
        const auto [s, r] = sideIds(grid, d.g, edge);
        // Inside the outline everything has been cleared, so differing ids mean that a platform
        // remains outside. An edge that still has a wall keeps it.
        if (alikePlatform(s) == alikePlatform(r) || game.wallManager->has(edge)) continue;
        // One of the two sides is the cleared one; the id comes from the other.
        const std::int32_t id = s != kNoPlatform ? s : r;
        const BuildScripts::Platform* entry = listedPlatform(scripts.platforms, id);
        if (!entry) continue;
        const auto style = scripts.wallStyles.find(entry->wallStyle);
        const std::string pattern = style == scripts.wallStyles.end() ? "" : style->second.defaultPattern;
        // The remaining platform decides what closes the edge, not the one taken away: a stage
        // gets a stage side, a deck or foundation a wall in its own style.
        if (entry->kind == kStageKind) {
            if (!game.wallManager->stageSideOn(edge) && game.wallManager->addStageSide(edge, pattern, pattern))
                record.stageSidesAdded.push_back({edge, WallManager::kStageSideStyle, pattern, pattern});
        } else if (game.wallManager->add(entry->wallStyle, pattern, pattern, edge)) {
            record.wallsAdded.push_back({edge, entry->wallStyle, pattern, pattern});
        }
    }
}

// Lowers the corners under the removed top. It runs after the ids are cleared and the cut sides
// are up, so the support it asks about is that of the changed lot.
void PlatformSteps::lowerTop(Game& game, const Demolish& d, Game::SmashedPlatform& record) {
    wrn::content::Lot& lot = *game.lotRecord;
    wrn::content::TerrainEdit edit = game.levelEdit(record.terrain);
    const std::array<int, 4> box = TerrainToolSteps::gridBox(lot);
    // The edit gets its own support object, worked out once before a corner moves. Terrain corners
    // are turned back into lot corners and grid indices: with the ground at index 1, a corner of
    // level 1 is looked up at index 2.
    edit.floorHeld = [support = floorSupport(lot, game.lotLife->assets, nullptr, {}), ground = d.ground,
                      box](const wrn::content::TerrainCorner& corner) {
        return support.allowed(corner.level + ground, corner.x - box[0], corner.y - box[1]);
    };
    // As in raiseTop, a stage's top is its own storey and that of the other kinds the storey
    // above.
    const int topLevel = d.stage ? d.storey : d.storey + 1;
    for (const auto& [x, y] : d.area->topCorners())
        edit.platformRemoved({x + box[0], y + box[1], topLevel});
}

void PlatformSteps::keepDemolition(Game& game, Game::SmashedPlatform record, double sum) {
    // Truncation goes towards zero, so a sum of -79.75 pays out 79. Free building moves no money
    // at all.
    const int amount = game.buildFree() ? 0 : static_cast<int>(std::trunc(sum));
    // Has to be read before the move, which leaves the record without heights.
    const bool terrainMoved = !record.terrain.heights().empty();
    game.platformRecords.push_back(std::move(record));
    // The new record is the last one, and togglePlatform will need exactly this index to undo the
    // demolition.
    if (game.buyHand) game.buyHand->recordPlatform(static_cast<std::uint32_t>(game.platformRecords.size() - 1), amount);
    game.lotLife->handPay(amount);
    if (amount != 0) game.showHandMoney(amount);
    game.floorTool.blockCache.clear();
    game.wallsChanged();
    if (terrainMoved) game.groundChanged();
    game.floorsChanged();
}

// A returned number is the first reason of a wall that may not go, and the platform is then back
// in place. An empty result means that no wall refused; it also comes back when the lot, the grid
// or the wall manager is missing and nothing was done.
std::optional<int> Game::demolishPlatform(const PlatformArea& area, int storey, bool stage) {
    if (!lotLife || !lotLife->simulation || !lotRecord) return std::nullopt;
    wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    if (!grid) return std::nullopt;
    PlatformSteps::Demolish d{&area, storey, stage, wrn::content::groundGridLevel(*lotRecord)};
    // With the ground at index 1, storey 0 has its ids at index 1. The floor on a deck or
    // foundation there is at index 2, the floor on a stage at index 1.
    d.g = d.ground + storey;
    d.top = stage ? d.g : d.g + 1;

    startWallManager();
    if (!wallManager) return std::nullopt;
    stopFloorTool();
    SmashedPlatform record;
    // The grid comes first, because the following steps judge walls, sides and floors by the ids
    // that are left.
    const std::vector<PlatformArea::Corner> deckTiles = PlatformSteps::clearQuarters(*this, d, *grid, record);
    PlatformSteps::sellDeckColumns(*this, d, deckTiles, record);
    PlatformSteps::clearTopFloors(*this, d, record);
    if (stage) {
        PlatformSteps::removeStageSidesBetween(*this, d, *grid, record);
    } else if (const std::optional<int> refused = PlatformSteps::removeWallsBetween(*this, d, *grid, record)) {
        // Returning here skips the save, the payment and the new entry in platformRecords, so a
        // refused demolition leaves nothing to undo.
        PlatformSteps::putBack(*this, *grid, record);
        return refused;
    }
    PlatformSteps::putUpCutSides(*this, d, *grid, record);
    wallManager->save();
    PlatformSteps::lowerTop(*this, d, record);
    // The outline is that of the cleared area, now the edge of whatever remains around it. Stages
    // have no columns to lay again.
    if (!stage) relayColumns(area.outline(storey), d.g, record);
    PlatformSteps::keepDemolition(*this, std::move(record), d.sum);
    return std::nullopt;
}

// Here level is the grid index of the floor that was hit, and the platform lies one index below
// it. True means that a platform was hit, even if a wall then refused; false means that there was
// nothing here to take.
bool Game::smashPlatform(int level, int x, int y) {
    if (!lotLife || !lotLife->simulation || !lotRecord) return false;
    const wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    const int ground = wrn::content::groundGridLevel(*lotRecord);
    if (!grid || level <= ground) return false;
    const PlatformList& platforms = lotLife->assets.buildScripts.platforms;
    // All four quarters have to hold the same id. A tile cut by a diagonal edge gives -1 and is
    // not taken.
    const std::int32_t id = platformRegion(*grid, level - 1, x, y, kWholeTile);
    // A foundation is only taken away from the ground storey.
    const bool takes =
        listedKind(platforms, id, kDeckKind) || (listedKind(platforms, id, kFoundationKind) && level == ground + 1);
    if (!takes) return false;
    // The index is turned into a storey: with the ground at 1, a floor at index 2 belongs to the
    // platform of storey 0.
    const std::optional<int> refused =
        demolishPlatform(PlatformArea::square(x, y, x + 1, y + 1), level - ground - 1, false);
    if (!refused) {
        playUiSound("ui_object_sell");
        return true;
    }
    // The tip stands at the middle of the tile, and y is passed before x because the call expects
    // that order.
    const std::array<float, 3> at =
        lotLife->scenePointAt(static_cast<float>(y) + 0.5f, static_cast<float>(x) + 0.5f, level - ground, lotScene);
    if (const std::string text = TerrainToolSteps::refusalText(*this, *refused); !text.empty()) showWorldTip(text, at);
    playUiSound("ui_error");
    return true;
}

// Lets a hit on a platform's side count as a hit on the platform behind it. Walls of other styles
// return false and are left alone.
bool Game::smashPlatformSide(const WallSegment& wall) {
    if (!wallManager || !lotRecord || !lotLife) return false;
    const wrn::array3d::Array3D* grid = platformGrid(*lotRecord);
    if (!grid) return false;
    const std::optional<std::uint32_t> style = wallManager->styleOn(wall);
    if (!style ||
        std::find(kPlatformSideStyles.begin(), kPlatformSideStyles.end(), *style) == kPlatformSideStyles.end())
        return false;
    const PlatformList& platforms = lotLife->assets.buildScripts.platforms;
    const int g = wall.level + wrn::content::groundGridLevel(*lotRecord);
    // The sides are tried in the order of sidesOf, and the first with a deck or foundation is
    // taken. For a diagonal wall the mask covers just the half of the tile on that side.
    for (const Side& side : sidesOf(wall)) {
        const std::int32_t id = platformRegion(*grid, g, side.x, side.y, side.quarters);
        if (!listedKind(platforms, id, kFoundationKind) && !listedKind(platforms, id, kDeckKind)) continue;
        // The id was read at g, but smashPlatform expects the index of the floor on top, which is
        // one higher. Its answer is not used: the wall counts as dealt with once a platform is
        // found behind it.
        smashPlatform(g + 1, side.x, side.y);
        return true;
    }
    return false;
}

} // namespace app
