/*
 * Turns the lot's wall-layer entries into walls with end points, keeping the entries' order. Both
 * functions build a lookup over the wall graph, filter the entries by style and resolve an entry's
 * wall id to two points. They differ on an id that does not resolve: wallPieces() drops the entry,
 * while fullHeightWalls() keeps a record marked invalid.
 */
#include "sim/rooms/wall_pieces.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace wrn::sim {
namespace {

// Styles that are no walls of the outline.
constexpr std::uint32_t kLeftOutStyles[] = {300, 301};

// The ends of the wall graph's edges by edge id.
class Edges {
public:
    explicit Edges(const content::Lot& lot) {
        // Without a graph the id list stays empty, so ends() returns before it touches the unset
        // points_.
        if (!lot.wallGraph) return;
        points_.emplace(*lot.wallGraph);
        for (const wallgraph::Wall& wall : lot.wallGraph->walls)
            byId_.emplace_back(wall.id, &wall);
        // Stable, so that the first of an id wins.
        std::stable_sort(byId_.begin(), byId_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Both ends of the edge, or none when the edge or an end is missing.
    std::optional<std::pair<wallgraph::Point, wallgraph::Point>> ends(std::uint32_t id) const {
        auto found = std::lower_bound(byId_.begin(), byId_.end(), id,
                                      [](const auto& entry, std::uint32_t wanted) { return entry.first < wanted; });
        if (found == byId_.end() || found->first != id) return std::nullopt;
        const wallgraph::Point* from = (*points_)(found->second->from);
        const wallgraph::Point* to = (*points_)(found->second->to);
        if (!from || !to) return std::nullopt;
        return std::pair{*from, *to};
    }

private:
    std::optional<wallgraph::PointIndex> points_;
    // Points into the lot's own walls, so an Edges must not outlive the lot it was built from.
    std::vector<std::pair<std::uint32_t, const wallgraph::Wall*>> byId_;
};

} // namespace

std::vector<WallPiece> wallPieces(const content::Lot& lot, const content::BuildScripts& scripts) {
    std::vector<WallPiece> pieces;
    const Edges edges(lot);
    for (const walllayer::Entry& entry : lot.roomWallCoverings) {
        // A style word of 0x0002012C has the low half 300, so its entry is left out.
        const std::uint32_t style = wallStyleId(entry);
        if (scripts.fenceArchIds.contains(style) ||
            std::ranges::find(kLeftOutStyles, style) != std::end(kLeftOutStyles))
            continue;
        if (auto ends = edges.ends(entry.wallId)) pieces.push_back({ends->first, ends->second, style});
    }
    return pieces;
}

std::vector<FullHeightWall> fullHeightWalls(const content::Lot& lot, const content::BuildScripts& scripts) {
    std::vector<FullHeightWall> walls;
    const Edges edges(lot);
    for (const walllayer::Entry& entry : lot.roomWallCoverings) {
        auto style = scripts.wallStyles.find(wallStyleId(entry));
        if (style == scripts.wallStyles.end() || !style->second.rendered || !style->second.spansFloorToFloor) continue;
        // The empty record keeps the number of records equal to the number of entries that pass
        // the style test.
        if (auto ends = edges.ends(entry.wallId))
            walls.push_back({ends->first, ends->second, true});
        else
            walls.push_back({});
    }
    return walls;
}

} // namespace wrn::sim
