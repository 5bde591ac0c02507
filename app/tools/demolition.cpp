/*
 * Previews and commits the removal of walls along a dragged line. The preview is no mere drawing:
 * showDemolishPlan really takes walls out of the wall manager and sellWithWall takes objects off
 * the lot, while demolishPreview records every change so that takeBackDemolition can undo it. Each
 * new plan therefore begins by undoing the last, then runs demolishSegment over the segments and
 * fixDemolishPosts over their corners. keepDemolished ends the cycle by moving those records into
 * builtWalls and paying the refund, or by undoing a plan that isn't allowed.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "app/tools/wall_preview.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/placement/placement_walls.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace app {
namespace {

// Minus one tile in 16.16 fixed point, the position that demolishRefusals treats as standing on no
// tile.
constexpr std::int32_t kDemolishOffTiles = -65536;
constexpr std::size_t kDemolishFacingCell = 1;
constexpr std::size_t kDemolishContainerCell = 2;
constexpr std::size_t kDemolishWallFlagsCell = 13;
constexpr std::size_t kDemolishParentCell = 34;
constexpr std::size_t kDemolishWallNeededCell = 62;
constexpr std::size_t kDemolishSaleWord = 40;
constexpr std::uint16_t kDemolishNotForSale = 0x0C00;
constexpr std::uint8_t kDemolishPartitionTool = 0x01;
constexpr int kDemolishNeedsTheWall = 27;
constexpr int kDemolishSkippedOnly = 65;
constexpr int kDemolishNoWall = 66;
constexpr int kDemolishSomeoneBeside = 75;
constexpr double kDemolishWallRefundShare = 0.8;

// Tells the codes worth showing to the player from those that only mean a segment was passed over.
bool demolishShownCode(int code) { return code != kDemolishSkippedOnly && code != kDemolishNoWall; }

// The tiles a wall touches, in the wall model's order: the two it parts, or the one a diagonal crosses.
std::vector<std::array<int, 2>> demolishTilesBeside(const wrn::content::WallSegment& segment) {
    // Taking the smaller end makes the result independent of the direction the wall was drawn in.
    // A wall from (5, 4) to (5, 3) gives e = 5 and f = 3, so it parts tiles (4, 3) and (5, 3).
    const int e = static_cast<int>(std::floor(std::min(segment.x1, segment.x2)));
    const int f = static_cast<int>(std::floor(std::min(segment.y1, segment.y2)));
    if (segment.x1 == segment.x2) return {{e - 1, f}, {e, f}};
    if (segment.y1 == segment.y2) return {{e, f - 1}, {e, f}};
    return {{e, f}};
}

std::int16_t demolishCell(const wrn::sim::SimObject& object, std::size_t index) { return object.objectData[index]; }

} // namespace

// True only on a live lot with no household and nobody selected. keepDemolished then leaves the
// funds alone, though the refund is still recorded and shown.
bool Game::buildFree() const {
    return lotLife && !lotLife->simulation->world().lotHousehold() && lotLife->selected() == 0;
}

void Game::finishRelease() {
    startPuff();
    playUiSound("ui_build_wall_mup");
}

// Returns the codes that forbid removing this wall, in ascending order, and appends to `objects`
// the lead of each object that needs it. The list is filled even when a code is returned, so the
// caller has to look at the codes first. One lead can appear several times when several parts of
// its group need the wall.
std::vector<int> Game::demolishRefusals(const wrn::content::WallSegment& segment, std::vector<std::uint32_t>& objects) {
    if (!lotLife) return {};
    const std::vector<std::array<int, 2>> tiles = demolishTilesBeside(segment);
    using Edge = wrn::sim::PlacementWalls::Edge;
    const Edge wall{static_cast<int>(segment.x1), static_cast<int>(segment.y1), static_cast<int>(segment.x2),
                    static_cast<int>(segment.y2)};
    // An edge may be given from either end, so both directions are compared.
    const Edge backwards{wall.x2, wall.y2, wall.x1, wall.y1};
    std::set<int> codes;
    for (const auto& [id, object] : lotLife->simulation->world().objects) {
        if (object->removed || object->x == kDemolishOffTiles || object->y == kDemolishOffTiles) continue;
        // Object levels count one higher than wall levels here: a wall on level 0 is matched with
        // objects on level 1.
        if (object->level != segment.level + 1) continue;
        // The route plane has the wall model's two coordinates swapped.
        const std::array<int, 2> tile{object->y >> 16, object->x >> 16};
        if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) continue;
        if (wrn::sim::isPerson(*object)) {
            // A person blocks the wall only when standing free on the tile; one with a parent or
            // inside a container doesn't count.
            if (demolishCell(*object, kDemolishParentCell) == 0 && demolishCell(*object, kDemolishContainerCell) <= 0)
                codes.insert(kDemolishSomeoneBeside);
            continue;
        }
        const auto wallFlags = static_cast<unsigned short>(demolishCell(*object, kDemolishWallFlagsCell));
        // Turns the facing into the rotation neededEdges takes, kept in 0 to 7. C++ remainders
        // keep the sign, hence the added 8: facing 0 gives 2, facing 3 gives -1 and so 7, facing 6
        // gives -4 and so 4.
        const auto turn = static_cast<short>(((2 - demolishCell(*object, kDemolishFacingCell)) % 8 + 8) % 8);
        for (const Edge& edge : wrn::sim::PlacementWalls::neededEdges(wallFlags, tile[0], tile[1], turn)) {
            if (edge != wall && edge != backwards) continue;
            // Only a parentless object whose cell is 1 or more forbids the removal. The others
            // that need the edge are merely listed, to be sold together with the wall.
            if (demolishCell(*object, kDemolishParentCell) == 0 && demolishCell(*object, kDemolishWallNeededCell) >= 1)
                codes.insert(kDemolishNeedsTheWall);
            objects.push_back(lotLife->handLead(static_cast<std::uint32_t>(id)));
            // One matching edge is enough; going on could list the same object again.
            break;
        }
    }
    return {codes.begin(), codes.end()};
}

// Takes the object off the lot and returns what it pays back, which may be 0. No value means that
// handKeep failed, and the caller then records neither the object nor a refund.
std::optional<int> Game::sellWithWall(std::uint32_t object) {
    if (!lotLife) return std::nullopt;
    const std::optional<LotLife::HandSale> sale = lotLife->handSale(object);
    int refund = sale ? sale->value : 0;
    if (const wrn::sim::SimObject* found = lotLife->lotObject(object); found) {
        const std::vector<std::uint16_t>& words = found->definition.words;
        // Either of the two flag bits makes the object worth nothing, but it still goes with the
        // wall.
        if (kDemolishSaleWord < words.size() && (words[kDemolishSaleWord] & kDemolishNotForSale) != 0) refund = 0;
    }
    if (!lotLife->handKeep(object, 0)) return std::nullopt;
    return refund;
}

void Game::showDemolishPlan(const std::vector<Piece>& pieces) {
    std::vector<wrn::content::WallSegment> segments;
    for (const Piece& piece : pieces)
        segments.push_back(wallSegmentOf(piece));
    // An unchanged plan is left standing, so a cursor that moves without changing the pieces
    // doesn't undo and redo the whole preview.
    if (segments == demolishPreview.planned) return;
    if (!lotRecord || !lotScene.lotWalls) return;
    demolishPreview.planned = segments;
    startWallManager();
    // Has to come before any new removal: the segments are tested against the walls as they stood
    // before the preview.
    takeBackDemolition();
    std::set<int> codes;
    // A false result stops the plan at that segment. Walls already removed stay in the preview's
    // lists until the next undo.
    for (const wrn::content::WallSegment& segment : segments)
        if (!demolishSegment(segment, codes)) break;
    if (demolishPreview.allowed && !segments.empty()) fixDemolishPosts(segments);
    // The set is sorted, so the lowest code worth showing wins: with 27 and 75 both present, 27 is
    // shown.
    const auto shown = std::find_if(codes.begin(), codes.end(), demolishShownCode);
    if (shown != codes.end() && lotLife) {
        const int level = wallTool.dragStart ? wallTool.dragStart->level : 1;
        showRefusal(*shown, lotLife->scenePointAt(wallTool.cursor[0], wallTool.cursor[1], level, lotScene));
    }
    wallsChanged();
}

// The last demolish preview put back as it was, each list last first.
void Game::takeBackDemolition() {
    DemolishPreview& d = demolishPreview;
    // Posts were fixed after the walls and objects were taken, so they are put back first. The
    // walls follow, then the objects.
    for (auto post = d.postsAdded.rbegin(); post != d.postsAdded.rend(); ++post)
        wallManager->removePost(post->x, post->y, post->level);
    for (auto post = d.postsRemoved.rbegin(); post != d.postsRemoved.rend(); ++post)
        wallManager->addPost(*post);
    for (auto change = d.postsChanged.rbegin(); change != d.postsChanged.rend(); ++change) {
        wallManager->removePost(change->first.x, change->first.y, change->first.level);
        wallManager->addPost(change->first);
    }
    for (auto wall = d.removed.rbegin(); wall != d.removed.rend(); ++wall)
        wallManager->add(wall->style, wall->pattern1, wall->pattern2, wall->segment);
    if (lotLife)
        for (auto object = d.objects.rbegin(); object != d.objects.rend(); ++object)
            lotLife->handRestore(object->first, 0);
    // The new plan is already stored when showDemolishPlan calls this, so it has to outlive the
    // reset of everything else.
    const std::vector<wrn::content::WallSegment> planned = std::move(d.planned);
    d = {};
    d.planned = planned;
}

// Tries to remove one wall and records what is needed to undo it. Returns true to go on with the
// next segment, also when this one was skipped because it has no wall or can't go with this tool.
bool Game::demolishSegment(const wrn::content::WallSegment& segment, std::set<int>& codes) {
    DemolishPreview& d = demolishPreview;
    const std::optional<wrn::content::WallManager::Kept> kept = wallManager->keptOn(segment);
    if (!kept) {
        codes.insert(kDemolishNoWall);
        return true;
    }
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    const auto style = shown.buildScripts.wallStyles.find(kept->style);
    // Roof, level-room and stair walls go only with what made them.
    if (style != shown.buildScripts.wallStyles.end() && (style->second.deleteTools & kDemolishPartitionTool) == 0)
        return true;
    std::vector<std::uint32_t> objects;
    const std::vector<int> found = demolishRefusals(segment, objects);
    // A refused wall stays up and none of its listed objects are sold.
    if (!found.empty()) {
        codes.insert(found.begin(), found.end());
        d.allowed = !demolishShownCode(*codes.begin());
        return d.allowed;
    }
    if (!wallManager->remove(segment)) return true;
    d.removed.push_back({kept->segment, kept->style, kept->pattern1, kept->pattern2});
    const int price = lotUi ? lotUi->wallStylePrice(kept->style) : 0;
    // Cut to a whole number for each wall, not for the sum: a price of 72 gives 57.6 and so 57,
    // and two such walls give 114, not 115.
    d.refund += static_cast<int>(std::trunc(kDemolishWallRefundShare * price));
    for (const std::uint32_t object : objects) {
        // An object can need several walls of the same plan, or be listed more than once for one
        // wall. It must be sold and refunded once.
        const bool taken = std::any_of(d.objects.begin(), d.objects.end(),
                                       [object](const std::pair<std::uint32_t, int>& o) { return o.first == object; });
        if (taken) continue;
        if (const std::optional<int> refund = sellWithWall(object)) {
            d.objects.emplace_back(object, *refund);
            d.refund += *refund;
        }
    }
    return true;
}

// The posts at every corner of the pieces follow the walls that are left.
void Game::fixDemolishPosts(const std::vector<wrn::content::WallSegment>& segments) {
    // Expects the segments to be a non-empty chain on one level, each starting where the last
    // ended: the corners are the first start and then every end, so three segments give four
    // corners. It runs after the walls are gone, since needsPost has to judge what is left.
    DemolishPreview& d = demolishPreview;
    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    const int level = segments.front().level;
    std::vector<std::array<float, 2>> corners{{segments.front().x1, segments.front().y1}};
    for (const wrn::content::WallSegment& segment : segments)
        corners.push_back({segment.x2, segment.y2});
    for (const auto& [x, y] : corners) {
        const std::optional<wrn::fencepostlayer::Post> post = wallManager->postAt(x, y, level);
        const bool needed = wallManager->needsPost(x, y, level);
        if (!post && needed) {
            if (const std::optional<std::uint32_t> style = wallManager->postStyleAt(x, y, level)) {
                const wrn::fencepostlayer::Post added{level, x, y, *style};
                if (wallManager->addPost(added)) d.postsAdded.push_back(added);
            }
        } else if (post && !needed) {
            // An unneeded post goes only if its value names a fence or a fence arch; other posts
            // stay.
            const bool fenceLike = shown.fence(post->value) || shown.buildScripts.fenceArchIds.count(post->value);
            if (fenceLike && wallManager->removePost(x, y, level)) d.postsRemoved.push_back(*post);
        } else if (post) {
            // A post that is still needed may have to change with its walls. The former one is
            // kept first in the pair, because the undo puts that one back.
            if (const std::optional<wrn::fencepostlayer::Post> before = wallManager->refreshPost(x, y, level))
                d.postsChanged.emplace_back(*before, wallManager->postAt(x, y, level).value_or(*before));
        }
    }
}

// Makes the preview lasting. Returns true only if walls were really removed; a plan that isn't
// allowed is undone by showing an empty one.
bool Game::keepDemolished() {
    DemolishPreview& d = demolishPreview;
    if (d.removed.empty()) return false;
    if (!d.allowed) {
        showDemolishPlan({});
        return false;
    }
    BuiltWalls& kept = builtWalls.emplace_back();
    // Moving the lists out leaves the preview empty, so the next takeBackDemolition can't put the
    // demolished walls back.
    kept.walls = std::exchange(d.removed, {});
    kept.demolished = true;
    kept.soldObjects = std::exchange(d.objects, {});
    kept.postsAdded = std::exchange(d.postsAdded, {});
    kept.postsRemoved = std::exchange(d.postsRemoved, {});
    kept.postsChanged = std::exchange(d.postsChanged, {});
    // Without this, dragging over the same segments again would look like an unchanged plan and be
    // ignored.
    d.planned.clear();
    const int refund = std::exchange(d.refund, 0);
    // The sum is formed in 64 bits, so a large balance plus the refund can't overflow an int.
    if (lotLife && !buildFree())
        wrn::sim::setFunds(lotLife->globals(), std::int64_t{wrn::sim::funds(lotLife->globals())} + refund);
    // The index names the entry added above, so nothing else may be appended to builtWalls in
    // between. The amount is a cost, so a refund of 57 is passed as -57.
    if (buyHand) buyHand->recordWalls(static_cast<std::uint32_t>(builtWalls.size() - 1), -refund);
    supportChanged();
    lotShapeChanged();
    if (refund > 0) {
        showHandMoney(-refund);
        playUiSound("ui_object_sell");
    }
    return true;
}

} // namespace app
