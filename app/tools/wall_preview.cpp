/*
 * Shows a dragged wall plan by really putting it into the lot's wall model and terrain, then
 * undoing it when the plan changes. showPlannedWalls compares the plan with the one last shown,
 * takes the earlier preview out and lays the new segments one by one, each checked by the terrain
 * edit. wallPreview records the walls, posts and terrain changes made; it is both the undo list
 * and what placeWalls later keeps. An entry dropped from it without being undone therefore stays
 * in the lot.
 */
#include "app/tools/wall_preview.h"

#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/floor_support.h"
#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/lot_simulation.h"

#include <bit>
#include <optional>
#include <string>

namespace app {
namespace {

constexpr std::uint32_t kPreviewNoChoiceStyle = 1;
constexpr std::int32_t kPreviewArchKind = 2;
constexpr std::int32_t kPreviewRoomPlan = 1;
constexpr std::int32_t kPreviewDiagonalRoomPlan = 2;
constexpr std::int32_t kPreviewSkippedOnly = 65; // refuses one piece, never the plan
constexpr int kPreviewNoQuarterBit = 8;

bool previewNoTerrain(const wrn::content::TerrainChanges& changes) {
    return changes.heights().empty() && changes.water().empty();
}

// Whether segment `next` carries on the run `segment` is part of: from its end, the same way.
bool previewCarriesOn(const wrn::content::WallSegment& segment, const wrn::content::WallSegment& next) {
    // The lengths must match as well as the direction: (0,0)-(1,0) then (1,0)-(2,0) carries on,
    // while (1,0)-(1,1) starts a new run because its step is (0,1), not (1,0).
    return next.x1 == segment.x2 && next.y1 == segment.y2 && next.x2 - next.x1 == segment.x2 - segment.x1 &&
           next.y2 - next.y1 == segment.y2 - segment.y1;
}

// Half walls are looked up first and get "blank"; a guid without a wall style gives an empty
// string.
std::string previewPatternOf(const wrn::scene::Assets& assets, std::uint32_t guid) {
    if (const wrn::scene::Assets::Fence* fence = assets.fence(guid); fence && fence->isHalfWall) return "blank";
    const auto style = assets.buildScripts.wallStyles.find(guid);
    return style == assets.buildScripts.wallStyles.end() ? std::string() : style->second.defaultPattern;
}

} // namespace

wrn::content::WallSegment wallSegmentOf(const WallTool::Piece& piece) {
    const auto& [from, to] = piece;
    // A piece starting at x 3, y 7, level 1 gets x1 = 7, y1 = 3 on level 0.
    return {static_cast<float>(from.y), static_cast<float>(from.x), static_cast<float>(to.y), static_cast<float>(to.x),
            from.level - 1};
}

wrn::content::TerrainCorner terrainCornerOf(const WallTool::Corner& corner) {
    return {corner.y, corner.x, corner.level - 1};
}

std::vector<wrn::content::WallSegment> plannedSegments(const WallTool::Plan& plan) {
    std::vector<wrn::content::WallSegment> segments;
    segments.reserve(plan.runs.size());
    for (const WallTool::Piece& piece : plan.runs)
        segments.push_back(wallSegmentOf(piece));
    return segments;
}

bool sameSegments(const WallTool::Plan& plan, const std::vector<wrn::content::WallSegment>& segments) {
    // Order counts, so the same pieces in another order are a different plan. An empty plan
    // matches an empty list, which makes clearing an already cleared preview cost nothing.
    if (plan.runs.size() != segments.size()) return false;
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (!(wallSegmentOf(plan.runs[i]) == segments[i])) return false;
    return true;
}

void Game::showPlannedWalls(const WallTool::Plan& plan) {
    // A caller that wants an unchanged plan laid afresh must empty planned first, as placeWalls
    // does.
    if (sameSegments(plan, wallPreview.planned)) return;
    if (!lotRecord || !lotScene.lotWalls) return;
    // Stored before the outcome is known, so a refused plan is not tried again, with its error
    // sound, while the drag holds still.
    wallPreview.planned = plannedSegments(plan);
    const std::vector<wrn::content::WallSegment>& planned = wallPreview.planned;
    startWallManager();
    takeOutPlannedWalls();
    // Read before the record is emptied: the ground must be redrawn even if the new plan leaves
    // the terrain alone.
    const bool hadTerrain = !previewNoTerrain(wallPreview.terrain);
    wallPreview.terrain.toggle(*lotRecord);
    wallPreview.terrain = {};
    wallPreview.allowed = true;

    wrn::scene::Assets& shown = lotLife ? lotLife->assets : *assets.get();
    const wrn::content::BuildScripts& scripts = shown.buildScripts;
    const std::optional<LotUi::WallToolChoice> choice = lotUi ? lotUi->wallToolChoice() : std::nullopt;
    const std::uint32_t guid = choice ? choice->id : kPreviewNoChoiceStyle;
    const std::string pattern = previewPatternOf(shown, guid);
    wrn::content::TerrainEdit::Refusals refusals;
    // With an empty plan only the undo above takes effect, and allowed stays true.
    if (!planned.empty() && wallTool.dragStart) {
        wrn::content::Lot& lot = *lotRecord;
        const std::optional<std::uint8_t> beachSide =
            lotLife ? lotLife->simulation->world().beachSide : std::optional<std::uint8_t>{};
        wrn::content::TerrainEdit edit(
            lot, *wallManager, scripts, [this](int x, int y, int level) { return terrainObjects(x, y, level); },
            wallPreview.terrain, beachSide);
        const wrn::sim::FloorSupport support = floorSupport(lot, shown, nullptr, {});
        edit.setHeldUp([&support, &lot](const wrn::content::TileQuarter& quarter) {
            const int level = wrn::content::gridIndex(lot, quarter.level);
            if (level <= support.groundLevel) return true;
            // Only the lowest set quarter is asked about: quarters 0b0110 gives bit 2. Zero is
            // handled apart because countr_zero would return the full width of the type.
            const int bit = quarter.quarters == 0 ? kPreviewNoQuarterBit : 1 << std::countr_zero(quarter.quarters);
            return support.regionBelow(level, quarter.x, quarter.y, bit);
        });
        const wrn::content::TerrainCorner start = terrainCornerOf(*wallTool.dragStart);
        // The corner where the drag began sets the height that every section and the room's inside
        // are flattened to.
        const float height = edit.height(start);
        const bool fenceLike = shown.fence(guid) || scripts.fenceArchIds.count(guid);
        const wrn::content::WallRules rules = wallRules(shown, scripts, guid);
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < planned.size() && wallPreview.allowed; ++i) {
            const wrn::content::WallSegment& segment = planned[i];
            wrn::content::TerrainEdit::Refusals found;
            bool ok = edit.flattenSection(segment, height, guid, found);
            // checkWall stands before "&& ok" so that it runs, and can report, even when
            // flattening has failed.
            if (rules.kind != kPreviewArchKind) ok = edit.checkWall(segment, rules, found) && ok;
            // Only the first reason decides. If it is kPreviewSkippedOnly, the loop goes on to the
            // next piece; any other reason refuses the whole plan.
            if (!found.empty() && found.front().reason != kPreviewSkippedOnly) {
                refusals = std::move(found);
                wallPreview.allowed = false;
                break;
            }
            // A wall that already stands is not added to placed, so it is neither charged for nor
            // removed by the undo.
            if (ok && !wallManager->has(segment) && wallManager->add(guid, pattern, pattern, segment))
                wallPreview.placed.push_back({segment, guid, pattern, pattern});
            if (i + 1 < planned.size() && previewCarriesOn(segment, planned[i + 1])) continue;
            // Posts wait until the run is complete. If segments 0 to 2 are straight and 3 turns, i
            // = 2 passes the range [0, 3) and the next run starts at 3.
            if (fenceLike)
                addPlannedPosts(guid, {planned.begin() + static_cast<std::ptrdiff_t>(runStart),
                                       planned.begin() + static_cast<std::ptrdiff_t>(i) + 1});
            runStart = i + 1;
        }
        if (!wallPreview.allowed) {
            takeOutPlannedWalls();
        } else if (plan.kind == kPreviewRoomPlan || plan.kind == kPreviewDiagonalRoomPlan) {
            const wrn::content::TerrainCorner end = terrainCornerOf(plan.end);
            // If the inside is refused, the walls stay in the preview, but allowed is false and
            // placeWalls takes them out on release.
            wallPreview.allowed = plan.kind == kPreviewRoomPlan
                                      ? edit.flattenBox(start, end, height, guid, refusals)
                                      : edit.flattenDiamond(start, end, height, guid, refusals);
            if (wallPreview.allowed) refusals.clear();
        }
    }
    if (!refusals.empty() && lotLife) {
        // The coordinates are swapped back and the level raised by one, undoing terrainCornerOf.
        const wrn::content::TerrainRefusal& first = refusals.front();
        showRefusal(first.reason, lotLife->scenePointAt(first.y, first.x, first.level + 1, lotScene));
    }
    wallsChanged();
    if (hadTerrain || !previewNoTerrain(wallPreview.terrain)) groundChanged();
}

// Posts along a fence run, only at the ends of its segments that were really placed.
void Game::addPlannedPosts(std::uint32_t style, const std::vector<wrn::content::WallSegment>& run) {
    // A corner qualifies only through a placed segment of this same run; skipped pieces and other
    // runs of the plan do not count.
    const auto allowed = [this, &run](float x, float y) {
        for (const PlacedWall& wall : wallPreview.placed) {
            const wrn::content::WallSegment& s = wall.segment;
            if (!((s.x1 == x && s.y1 == y) || (s.x2 == x && s.y2 == y))) continue;
            if (std::find(run.begin(), run.end(), s) != run.end()) return true;
        }
        return false;
    };
    // The run must hold at least one segment; the caller's range always includes the current one.
    const wrn::content::WallSegment& first = run.front();
    const wrn::content::WallSegment& last = run.back();
    const wrn::content::WallManager::PostChanges changes = wallManager->addRunPosts(
        style, first.x1, first.y1, last.x2, last.y2, first.level, static_cast<int>(run.size()), allowed);
    wallPreview.postsAdded.insert(wallPreview.postsAdded.end(), changes.added.begin(), changes.added.end());
    // Each pair holds the post as it was, then as it is now; the undo uses the first half.
    for (const wrn::fencepostlayer::Post& before : changes.restyled)
        wallPreview.postsChanged.emplace_back(before,
                                              wallManager->postAt(before.x, before.y, before.level).value_or(before));
}

void Game::takeOutPlannedWalls() {
    if (wallManager) {
        // Undo goes backwards. A post restyled from A to B and then from B to C has two entries,
        // and only the reverse order ends at A. Restyled posts come before added ones because a
        // post added by one run and restyled by the next is in both lists, and restoring it last
        // would put it back for good.
        for (auto change = wallPreview.postsChanged.rbegin(); change != wallPreview.postsChanged.rend(); ++change) {
            wallManager->removePost(change->first.x, change->first.y, change->first.level);
            wallManager->addPost(change->first);
        }
        for (auto post = wallPreview.postsAdded.rbegin(); post != wallPreview.postsAdded.rend(); ++post)
            wallManager->removePost(post->x, post->y, post->level);
        for (auto wall = wallPreview.placed.rbegin(); wall != wallPreview.placed.rend(); ++wall)
            wallManager->remove(wall->segment);
    }
    wallPreview.postsChanged.clear();
    wallPreview.postsAdded.clear();
    wallPreview.placed.clear();
}

} // namespace app
