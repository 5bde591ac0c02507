/*
 * Builds a graph of half edges from wall pieces and walks it to gather the pieces around a room.
 * The constructor merges ends that round to one key and stores each piece as two opposite half
 * edges at neighbouring indices, by which next() finds a reverse. nearest() picks a wall beside a
 * point and turns it to have the point on its right; mostlyGreenhouse() starts its walk there and
 * counts styles. around() makes the same walk from a given piece.
 */
#include "sim/rooms/wall_outline.h"

#include "diag/log.h"
#include "sim/rooms/room_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::sim {
namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kMaxCoordinate = 512.0f;
constexpr int kMaxLevel = 16;

bool inReach(const wallgraph::Point& end) {
    return std::isfinite(end.x) && std::isfinite(end.y) && std::fabs(end.x) <= kMaxCoordinate &&
           std::fabs(end.y) <= kMaxCoordinate && end.level >= -kMaxLevel && end.level <= kMaxLevel;
}

// Rounding lets ends with small float differences meet: 3.001 gives 768.256 and so 768, the key of
// 3. The reach test on pieces keeps these products within 131072.
WallOutline::Key keyOf(float x, float y, int level) {
    return {static_cast<int>(std::lround(x * 256.0f)), static_cast<int>(std::lround(y * 256.0f)), level};
}

// Squared distance from p to the segment s-t.
float squaredDistance(float px, float py, float sx, float sy, float tx, float ty) {
    const float dx = tx - sx, dy = ty - sy;
    const float toStartX = px - sx, toStartY = py - sy;
    // The projection scaled by the squared length, so the three cases need no square root, and a
    // segment of no length leaves before the division. For (0.5, 0.25) against (0, 0)-(1, 0),
    // cross is -0.25 and the result 0.0625.
    const float along = toStartX * dx + toStartY * dy;
    const float lengthSquared = dx * dx + dy * dy;
    if (along <= 0.0f || lengthSquared == 0.0f) return toStartX * toStartX + toStartY * toStartY;
    if (along >= lengthSquared) {
        const float toEndX = px - tx, toEndY = py - ty;
        return toEndX * toEndX + toEndY * toEndY;
    }
    const float cross = toStartX * dy - toStartY * dx;
    return cross * cross / lengthSquared;
}

// The corners of a tile's six unit pieces, as offsets from its lower corner, in the order they are tried.
constexpr int kTilePieces[6][4] = {{1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}, {1, 1, 0, 0}};

} // namespace

WallOutline::WallOutline(const std::vector<WallPiece>& pieces) {
    std::size_t count = pieces.size();
    if (count > kMaxPieces) {
        WRN_WARN_ONCE("rooms: more than 65536 wall pieces, the rest are left out of the wall outline");
        count = kMaxPieces;
    }
    halfEdges.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const WallPiece& piece = pieces[i];
        if (!inReach(piece.from) || !inReach(piece.to) || piece.from.level != piece.to.level) continue;
        const std::size_t first = vertexOf(piece.from), second = vertexOf(piece.to);
        // A piece whose ends share a vertex has no direction, and one whose vertices are already
        // joined, either way round, is a duplicate: the first piece keeps its style.
        if (first == second || edge(first, second)) continue;
        const float dx = piece.to.x - piece.from.x, dy = piece.to.y - piece.from.y;
        // The size before the push is the index the half edge is about to get. The two pushes must
        // stay together, so that the pair's indices differ only in the lowest bit.
        vertices[first].edges.push_back(halfEdges.size());
        halfEdges.push_back({first, second, piece.style, std::atan2(dy, dx)});
        vertices[second].edges.push_back(halfEdges.size());
        halfEdges.push_back({second, first, piece.style, std::atan2(-dy, -dx)});
    }
    for (Vertex& vertex : vertices)
        std::stable_sort(vertex.edges.begin(), vertex.edges.end(),
                         [this](std::size_t a, std::size_t b) { return halfEdges[a].angle < halfEdges[b].angle; });
}

std::size_t WallOutline::vertexOf(const wallgraph::Point& end) {
    auto [found, added] = vertexIndex.try_emplace(keyOf(end.x, end.y, end.level), vertices.size());
    // The first end to reach a key sets the vertex's position; later ends take it over.
    if (added) vertices.push_back({end.x, end.y, end.level, {}});
    return found->second;
}

std::optional<std::size_t> WallOutline::vertex(float x, float y, int level) const {
    auto found = vertexIndex.find(keyOf(x, y, level));
    if (found == vertexIndex.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> WallOutline::edge(std::size_t from, std::size_t to) const {
    if (from >= vertices.size()) return std::nullopt;
    for (std::size_t e : vertices[from].edges)
        if (halfEdges[e].to == to) return e;
    return std::nullopt;
}

std::size_t WallOutline::next(std::size_t e) const {
    const std::size_t reverse = e ^ 1;
    const float reverseAngle = halfEdges[reverse].angle;
    std::size_t best = reverse;
    float bestTurn = kFullTurn;
    for (std::size_t candidate : vertices[halfEdges[e].to].edges) {
        if (candidate == reverse) continue;
        // The turn from the reverse direction, brought above 0 and up to a full turn; the smallest
        // is the sharpest right. Arriving along +x, the reverse is at pi: a piece toward -y turns
        // by pi/2 and beats one toward +y, which turns by 3pi/2. The result is the same where
        // atan2 gave -pi for pi.
        float turn = halfEdges[candidate].angle - reverseAngle;
        while (turn <= 0.0f)
            turn += kFullTurn;
        if (turn < bestTurn) {
            bestTurn = turn;
            best = candidate;
        }
    }
    return best;
}

std::optional<std::pair<std::size_t, std::size_t>> WallOutline::nearest(const RoomMap& rooms, float x, float y,
                                                                        int level) const {
    // Written so that a NaN fails. The far bounds count as inside, since the search below looks up
    // vertices and reads no tile.
    if (!(x >= 0.0f && x <= float(rooms.sizeX) && y >= 0.0f && y <= float(rooms.sizeY))) return std::nullopt;
    if (level < rooms.lowestLevel || level >= rooms.lowestLevel + rooms.levelCount) return std::nullopt;
    for (int at = level; at >= rooms.lowestLevel; --at) {
        std::optional<std::size_t> found = nearestOnLevel(x, y, at);
        if (!found) continue;
        const HalfEdge& winner = halfEdges[*found];
        const Vertex &s = vertices[winner.from], &t = vertices[winner.to];
        // Negative when the point is right of s to t: for (2, 3) to (3, 3) and the point (2.5,
        // 2.8) it is -0.2, so the pair keeps its order.
        const float cross = (s.x - x) * (t.y - y) - (s.y - y) * (t.x - x);
        if (cross <= 0.0f) return std::pair{winner.from, winner.to};
        return std::pair{winner.to, winner.from};
    }
    return std::nullopt;
}

std::optional<std::size_t> WallOutline::nearestOnLevel(float x, float y, int level) const {
    std::optional<std::size_t> best;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](std::size_t e) {
        const Vertex &s = vertices[halfEdges[e].from], &t = vertices[halfEdges[e].to];
        const float distance = squaredDistance(x, y, s.x, s.y, t.x, t.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = e;
        }
    };
    const float tileX = std::floor(x), tileY = std::floor(y);
    for (const auto& piece : kTilePieces) {
        auto from = vertex(tileX + float(piece[0]), tileY + float(piece[1]), level);
        auto to = vertex(tileX + float(piece[2]), tileY + float(piece[3]), level);
        if (!from || !to) continue;
        if (auto e = edge(*from, *to)) consider(*e);
    }
    // Pieces longer than a tile are met only through this corner: (2.6, 4.2) looks at the walls
    // leaving (3, 4). On equal distance the piece considered first stays.
    if (auto corner = vertex(std::floor(x + 0.5f), std::floor(y + 0.5f), level))
        for (std::size_t e : vertices[*corner].edges)
            consider(e);
    return best;
}

namespace {

struct Tile {
    int level, x, y;
};

// The room's first tile by level, then x, then y. Each level is read in storage order (y, then x), keeping the
// lowest x found: once a row has a hit, later rows only need the part before it.
std::optional<Tile> firstTileOf(const RoomMap& rooms, int room) {
    const auto number = static_cast<std::uint32_t>(room);
    for (int level = rooms.lowestLevel; level < rooms.lowestLevel + rooms.levelCount; ++level) {
        std::optional<Tile> first;
        for (int y = 0; y < rooms.sizeY; ++y) {
            const int end = first ? first->x : rooms.sizeX;
            // A row's quarters lie side by side, four to a tile.
            const std::uint32_t* row = &rooms.quarters[rooms.index(level, 0, y, 0)];
            const std::uint32_t* found = std::find(row, row + std::size_t(end) * 4, number);
            if (found != row + std::size_t(end) * 4) first = Tile{level, int((found - row) / 4), y};
        }
        if (first) return first;
    }
    return std::nullopt;
}

} // namespace

bool WallOutline::mostlyGreenhouse(const RoomMap& rooms, int room, const std::set<std::uint32_t>& styles) const {
    // firstTileOf() takes addresses into the quarters, so an empty map has to leave here.
    if (rooms.quarters.empty()) return false;
    const std::optional<Tile> tile = firstTileOf(rooms, room);
    if (!tile) return false;
    const auto inRoom = [&](int quarter) {
        return static_cast<int>(rooms.quarterRoom(tile->level, tile->x, tile->y, quarter)) == room;
    };
    // Lean a third of a tile toward the room's quarters, so the nearest wall is one of its own.
    const float third = 1.0f / 3.0f;
    float x = float(tile->x) + 0.5f, y = float(tile->y) + 0.5f;
    // Opposite quarters cancel out, so a room filling the tile is sampled near its centre; one
    // holding just quarter 1 of tile (4, 7) is sampled at about (4.83, 7.5).
    if (inRoom(1)) x += third;
    if (inRoom(3)) x -= third;
    if (inRoom(2)) y += third;
    if (inRoom(0)) y -= third;
    auto piece = nearest(rooms, x, y, tile->level);
    if (!piece) return false;
    auto start = edge(piece->first, piece->second);
    if (!start) return false;
    std::size_t steps = 0, counted = 0, e = *start;
    // The step limit ends a walk that does not return to its start, as can happen when overlapping
    // pieces leave a vertex at the same angle. A piece with the room on both sides is counted once
    // per side.
    do {
        ++steps;
        if (styles.contains(halfEdges[e].style)) ++counted;
        e = next(e);
    } while (e != *start && steps <= halfEdges.size());
    // With 5 steps 3 must match, and with 4 steps also 3, as an even half is not enough.
    return counted > steps / 2;
}

std::vector<WallPiece> WallOutline::around(const WallPiece& piece) const {
    auto from = vertex(piece.from.x, piece.from.y, piece.from.level);
    auto to = vertex(piece.to.x, piece.to.y, piece.to.level);
    if (!from || !to) return {};
    // The direction counts: the same piece given from its other end walks the outline on its other
    // side.
    auto start = edge(*from, *to);
    if (!start) return {};
    std::vector<WallPiece> pieces;
    std::size_t e = *start;
    do {
        const Vertex &s = vertices[halfEdges[e].from], &t = vertices[halfEdges[e].to];
        pieces.push_back({{0, s.x, s.y, s.level}, {0, t.x, t.y, t.level}, halfEdges[e].style});
        e = next(e);
    } while (e != *start && pieces.size() <= halfEdges.size());
    return pieces;
}

} // namespace wrn::sim
