/*
 * Loads a stored wall graph into linked vertices, edges and faces, edits it wall by wall and turns
 * it back into a record. The constructor sorts points and faces, then links each wall into the
 * rings around its two ends; add and remove do the same for single walls. When a room grid is
 * passed, an edit also changes rooms: a face walk seeds the grid, the grid floods, and the roomOf
 * callback then tells which other edges border the room. Every element sits in its own unique_ptr,
 * so pointers and Refs outlive sorting and insertion in the lists.
 */
#include "content/build/wall_layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace wrn::content {
namespace {

// Positions in the header of the counters that give new points and walls their ids. They are
// raised in header_ itself, so saved() carries them along.
constexpr std::size_t kNextPointWord = 6;
constexpr std::size_t kNextWallWord = 7;
constexpr float kFarthest = 1000000.0f; // stored points at or past this are dropped

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;
constexpr float kQuarterPi = kPi / 4;
// Worked out in double and rounded once, as angle() does with the result of atan2.
constexpr float kThreeQuarterPi = static_cast<float>(3 * std::numbers::pi / 4);

bool placeable(float value) { return std::isfinite(value) && std::fabs(value) < kFarthest; }

// Strict order by level, then x, then y, without tolerance. Every binary search over vertices_
// depends on it.
bool before(const WallLayer::Vertex& vertex, int level, float x, float y) {
    if (vertex.level != level) return vertex.level < level;
    if (vertex.x < x) return true;
    if (x < vertex.x) return false;
    return vertex.y < y;
}

// Tells whether a ray along one axis, starting at one quarter, meets another. Bits 1 and 4 are a
// tile's low and high x sides, bits 8 and 2 its low and high y sides. From tile (5, 2) with bit 8
// the ray runs towards greater y, so bit 2 in tile (5, 4) counts, while bit 2 in tile (5, 1) or
// bit 1 in tile (5, 4) does not.
bool crosses(const TileQuarter& from, const TileQuarter& q) {
    unsigned m0 = from.quarters;
    unsigned m = q.quarters;
    bool acrossY = (m & (2u | 8u)) != 0;
    bool acrossX = (m & (1u | 4u)) != 0;
    switch (m0) {
    case 3:
    case 6:
    case 8:
        // Within the starting tile a quarter counts if it shares a bit with the start; a start on
        // the far side, bit 8, crosses the whole tile and so meets bit 2 as well.
        return acrossY && q.x == from.x && (q.y > from.y || (q.y == from.y && ((m & m0) != 0 || m0 == 8)));
    case 2:
    case 9:
    case 12:
        return acrossY && q.x == from.x && (q.y < from.y || (q.y == from.y && ((m & m0) != 0 || m0 == 2)));
    case 4:
        return acrossX && q.y == from.y && q.x <= from.x;
    case 1:
        return acrossX && q.y == from.y && q.x >= from.x;
    default:
        return false;
    }
}

} // namespace

// Float bits are sign and magnitude, so negating the magnitude gives integers in numeric order,
// with neighbouring floats 1 apart: 1.0 gives 1065353216 and -1.0 gives -1065353216.
std::int32_t orderedFloat(float value) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::int32_t magnitude = static_cast<std::int32_t>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) ? -magnitude : magnitude;
}

// The subtraction is done in 64 bits because values of opposite sign can differ by more than 32
// bits hold. The width of the window grows with the value: near 10.0 a step is 2^-20, so it
// reaches about 0.00003 each way, while near 0 it is so narrow that 0.00001 does not match 0.
bool withinFloatSteps(float stored, float query) {
    std::int64_t difference = std::int64_t(orderedFloat(stored)) - orderedFloat(query);
    return difference >= -32 && difference <= 31;
}

WallLayer::WallLayer(const wallgraph::WallGraph& graph) : header_(graph) {
    header_.points.clear();
    header_.values.clear();
    header_.walls.clear();

    // Of points that share an id, the first is the one walls attach to, since emplace keeps an
    // existing key. The pointers stay good through the sort, which moves only the owners.
    std::unordered_map<std::int32_t, Vertex*> byId;
    for (const wallgraph::Point& point : graph.points) {
        if (!placeable(point.x) || !placeable(point.y)) continue;
        auto vertex = std::make_unique<Vertex>(Vertex{point.id, point.x, point.y, point.level, std::nullopt, 0});
        byId.emplace(point.id, vertex.get());
        vertices_.push_back(std::move(vertex));
    }
    // Lookups search by position and by id; points are referred to by id only, so sorting changes nothing else.
    std::stable_sort(vertices_.begin(), vertices_.end(),
                     [](const auto& a, const auto& b) { return before(*a, b->level, b->x, b->y); });

    for (std::int32_t room : graph.values)
        faces_.push_back(std::make_unique<Face>(Face{room}));
    // faceById searches this list by halves and newFace looks for gaps in it, so both need it in
    // id order.
    std::stable_sort(faces_.begin(), faces_.end(), [](const auto& a, const auto& b) { return a->id < b->id; });

    for (const wallgraph::Wall& wall : graph.walls) {
        auto from = byId.find(wall.from);
        auto to = byId.find(wall.to);
        // A wall is left out if either of its points was dropped or unknown, or if both ends are
        // the same point.
        if (from == byId.end() || to == byId.end() || from->second == to->second) continue;
        std::unique_ptr<Edge> edge = makeEdge(static_cast<std::int32_t>(wall.id), from->second, to->second);
        edge->faces = {faceById(wall.fromValue), faceById(wall.toValue)};
        // Rotation 0 leaves the first end and rotation 2 the second, so each end gets the Ref that
        // starts at it.
        link(from->second, {edge.get(), 0});
        link(to->second, {edge.get(), 2});
        edges_.push_back(std::move(edge));
    }
}

wallgraph::WallGraph WallLayer::saved() const {
    wallgraph::WallGraph graph = header_;
    graph.points.reserve(vertices_.size());
    graph.values.reserve(faces_.size());
    graph.walls.reserve(edges_.size());
    for (const auto& vertex : vertices_)
        graph.points.push_back({vertex->id, vertex->x, vertex->y, vertex->level});
    for (const auto& room : faces_)
        graph.values.push_back(room->id);
    // A side without a face is written as 0, so on loading again it takes the face of id 0 if
    // there is one.
    auto idOfFace = [](const Face* room) { return room ? room->id : 0; };
    for (const auto& edge : edges_)
        graph.walls.push_back({static_cast<std::uint32_t>(edge->id), edge->ends[0]->id, idOfFace(edge->faces[0]),
                               edge->ends[1]->id, idOfFace(edge->faces[1])});
    return graph;
}

// Swaps the successors of a and b in their vertex rings and of the matching duals in the face
// rings. The same call joins two separate rings or cuts one ring in two, and repeating it undoes
// it. The duals must be found before the first swap, because they are reached through the links it
// changes.
void WallLayer::splice(Ref a, Ref b) {
    Ref alpha = rot(onext(a));
    Ref beta = rot(onext(b));
    std::swap(onext(a), onext(b));
    std::swap(onext(alpha), onext(beta));
}

// Direction from origin to destination in radians, above -pi and up to pi. Testing dy first gives
// a wall towards lower x the value pi even when dy is negative zero, where atan2 would give -pi
// and move the wall to the other end of the ring.
float WallLayer::angle(Ref r) {
    const Vertex* from = org(r);
    const Vertex* to = dest(r);
    float dx = to->x - from->x;
    float dy = to->y - from->y;
    // The principal directions are constants, so that walls along them compare exactly.
    if (dy == 0) return dx > 0 ? 0.0f : kPi;
    if (dx == 0) return dy > 0 ? kHalfPi : -kHalfPi;
    if (dx == dy) return dx > 0 ? kQuarterPi : -kThreeQuarterPi;
    if (dx == -dy) return dx > 0 ? -kQuarterPi : kThreeQuarterPi;
    return static_cast<float>(std::atan2(double(dy), double(dx)));
}

WallSegment WallLayer::segmentOf(Ref r) {
    const Vertex* from = org(r);
    const Vertex* to = dest(r);
    return {from->x, from->y, to->x, to->y, from->level};
}

// Follows one side of the walls round until it returns to a, so it tells whether both Refs border
// the same stretch of boundary.
bool WallLayer::inOrbit(Ref a, Ref b) const {
    Ref walk = a;
    do {
        if (walk == b) return true;
        walk = rnext(walk);
    } while (walk != a);
    return false;
}

WallLayer::Vertex* WallLayer::findMutable(float x, float y, int level) const {
    auto found = std::lower_bound(vertices_.begin(), vertices_.end(), 0,
                                  [&](const auto& vertex, int) { return before(*vertex, level, x, y); });
    if (found == vertices_.end()) return nullptr;
    Vertex* vertex = found->get();
    if (vertex->level != level || !withinFloatSteps(vertex->x, x) || !withinFloatSteps(vertex->y, y)) return nullptr;
    return vertex;
}

const WallLayer::Vertex* WallLayer::findVertex(float x, float y, int level) const { return findMutable(x, y, level); }

// A new vertex goes in at its sorted place and has no walls until link() is called. Coordinates
// must have passed placeable() first, since a NaN would break the order.
WallLayer::Vertex* WallLayer::findOrMake(float x, float y, int level) {
    if (Vertex* found = findMutable(x, y, level)) return found;
    auto place = std::lower_bound(vertices_.begin(), vertices_.end(), 0,
                                  [&](const auto& vertex, int) { return before(*vertex, level, x, y); });
    auto id = static_cast<std::int32_t>(header_.header[kNextPointWord]++);
    auto made = vertices_.insert(place, std::make_unique<Vertex>(Vertex{id, x, y, level, std::nullopt, 0}));
    return made->get();
}

// Keeps the ring in order of rising angle, starting at vertex->first; r must still be a ring of
// its own. With walls at -pi/2, 0 and pi, one at pi/2 stops the walk at pi and is spliced in after
// 0. If no angle is greater, the walk ends back at the first wall and r goes in last.
void WallLayer::link(Vertex* vertex, Ref r) {
    if (vertex->first) {
        float turn = angle(r);
        Ref at = *vertex->first;
        do {
            if (angle(at) > turn) break;
            at = onext(at);
        } while (at != *vertex->first);
        splice(oprev(at), r);
    }
    if (!vertex->first || angle(r) < angle(*vertex->first)) vertex->first = r;
    ++vertex->degree;
}

// Changes only the vertex's own record, so it must run while r is still in the ring: the successor
// of the smallest angle is the next smallest.
void WallLayer::unlink(Vertex* vertex, Ref r) {
    if (onext(r) == r)
        vertex->first.reset();
    else if (vertex->first == r)
        vertex->first = onext(r);
    --vertex->degree;
}

// The result leaves `from`, so its rotation is 0 if the wall is stored in this direction and 2 if
// it is stored the other way. Of several walls between the two, the one met first in the ring is
// returned.
std::optional<WallLayer::Ref> WallLayer::refBetween(const Vertex* from, const Vertex* to) const {
    if (!from || !to || !from->first) return std::nullopt;
    Ref at = *from->first;
    for (std::int32_t i = 0; i < from->degree; ++i) {
        if (dest(at) == to) return at;
        at = onext(at);
        if (at == *from->first) break;
    }
    return std::nullopt;
}

std::optional<WallLayer::Ref> WallLayer::find(const WallSegment& s) const {
    return refBetween(findVertex(s.x1, s.y1, s.level), findVertex(s.x2, s.y2, s.level));
}

bool WallLayer::contains(const WallSegment& segment) const { return find(segment).has_value(); }

// Gives the wall in its stored direction, whichever way the query runs.
std::optional<WallSegment> WallLayer::storedOf(const WallSegment& segment) const {
    std::optional<Ref> found = find(segment);
    if (!found) return std::nullopt;
    return segmentOf({found->edge, 0});
}

std::int32_t WallLayer::idOf(const WallSegment& segment) const {
    std::optional<Ref> found = find(segment);
    return found ? found->edge->id : -1;
}

// Each segment starts at the given point, and they come in order of rising angle.
std::vector<WallSegment> WallLayer::segmentsAt(float x, float y, int level) const {
    std::vector<WallSegment> segments;
    const Vertex* vertex = findVertex(x, y, level);
    if (!vertex || !vertex->first) return segments;
    Ref at = *vertex->first;
    for (std::int32_t i = 0; i < vertex->degree; ++i) {
        segments.push_back(segmentOf(at));
        at = onext(at);
        if (at == *vertex->first) break;
    }
    return segments;
}

WallLayer::Face* WallLayer::faceById(int id) const {
    auto found = std::lower_bound(faces_.begin(), faces_.end(), id,
                                  [](const auto& room, int wanted) { return room->id < wanted; });
    return found != faces_.end() && (*found)->id == id ? found->get() : nullptr;
}

// Takes the lowest free id: with faces 0, 1 and 3 the loop stops at index 2, and face 2 goes in
// there, which keeps the order. An empty list gives 0.
WallLayer::Face* WallLayer::newFace() {
    std::size_t index = 0;
    while (index < faces_.size() && std::int64_t(faces_[index]->id) <= std::int64_t(index))
        ++index;
    auto made = faces_.insert(faces_.begin() + std::ptrdiff_t(index),
                              std::make_unique<Face>(Face{static_cast<std::int32_t>(index)}));
    return made->get();
}

// A parity test over the other walls of the same boundary walk: an odd count means the left side
// of r is enclosed by it. Inside a room of one tile, the ray from one wall meets only the opposite
// wall, which makes 1.
bool WallLayer::evenCrossings(Ref r) const {
    TileQuarter from = leftQuarter(segmentOf(r));
    if (rnext(r) == r) return true;
    int count = 0;
    for (Ref walk = rnext(r); walk != r; walk = rnext(walk))
        if (crosses(from, leftQuarter(segmentOf(walk)))) ++count;
    return count % 2 == 0;
}

// Reaches walls that stand inside the room but are not joined to the boundary just walked. It
// reads rooms through the callback, so the grid must already be flooded.
void WallLayer::reassign(Face* room, const RoomOf& roomOf) {
    for (const auto& edge : edges_) {
        if (roomOf(segmentOf({edge.get(), 0})) == room->id) edge->faces[0] = room;
        if (roomOf(segmentOf({edge.get(), 2})) == room->id) edge->faces[1] = room;
    }
}

// Both ends must be linked already, since the walks run over the finished rings. If one walk
// passes both sides of the wall, it closes no cycle and no room is split.
void WallLayer::addRooms(Ref r, RoomGrid* grid, const RoomOf& roomOf) {
    bool oneBoundary = inOrbit(r, sym(r));
    if (!grid) {
        Face* lowest = faces_.empty() ? nullptr : faces_.front().get();
        r.edge->faces = {lowest, lowest};
        return;
    }
    // Read before the flood, so this is the room as it was before the wall cut it.
    Face* cut = faceById(grid->roomAt(leftQuarter(segmentOf(r))));
    if (oneBoundary) {
        r.edge->faces = {cut, cut};
        return;
    }
    Face* made = newFace();
    Ref walkFrom = r;
    // Room 0 is the outside: it keeps whichever side lies outside the new cycle.
    if (cut && cut->id == 0 && evenCrossings(r)) {
        face(r) = cut;
        walkFrom = sym(r);
    } else {
        face(sym(r)) = cut;
    }
    renumber(walkFrom, made, *grid, roomOf);
}

void WallLayer::renumber(Ref walkFrom, Face* room, RoomGrid& grid, const RoomOf& roomOf) {
    Ref walk = walkFrom;
    do {
        face(walk) = room;
        grid.queue(segmentOf(walk), static_cast<std::uint16_t>(room->id));
        walk = rnext(walk);
    } while (walk != walkFrom);
    // The whole walk is queued before the flood, and the flood comes before reassign(), whose
    // callback reads the new cell values.
    grid.flush();
    reassign(room, roomOf);
}

// Runs while the wall is still linked, because the walk needs its rings. The right room absorbs
// the left, unless the left is room 0: between left 3 and right 5, room 5 stays; between left 0
// and right 5, room 0 stays.
void WallLayer::joinRooms(Ref r, RoomGrid* grid, const RoomOf& roomOf) {
    if (!grid || inOrbit(r, sym(r))) return;
    Face* left = r.edge->faces[0];
    Face* right = r.edge->faces[1];
    if (!left || !right || left->id == right->id) return;
    Face* kept = right;
    Face* gone = left;
    Ref walkFrom = r;
    if (left->id == 0) {
        kept = left;
        gone = right;
        walkFrom = sym(r);
    }
    renumber(walkFrom, kept, *grid, roomOf);
    // Sides that still point at the vanished room are cleared before dropFace() frees it.
    for (const auto& edge : edges_)
        for (Face*& side : edge->faces)
            if (side == gone) side = nullptr;
    dropFace(gone);
}

const WallLayer::Edge* WallLayer::add(const WallSegment& s, RoomGrid* grid, const RoomOf& roomOf) {
    if (!placeable(s.x1) || !placeable(s.y1) || !placeable(s.x2) || !placeable(s.y2)) return nullptr;
    // Both ends are looked up before anything is made, so that a segment of one vertex leaves no point behind.
    Vertex* from = findMutable(s.x1, s.y1, s.level);
    bool madeFrom = !from;
    if (madeFrom) from = findOrMake(s.x1, s.y1, s.level);
    if (findVertex(s.x2, s.y2, s.level) == from) {
        if (madeFrom) {
            dropVertex(from);
            // Hands back the id just taken, so a refused segment leaves the counter as it was.
            --header_.header[kNextPointWord];
        }
        return nullptr;
    }
    Vertex* to = findOrMake(s.x2, s.y2, s.level);
    std::unique_ptr<Edge> edge = makeEdge(static_cast<std::int32_t>(header_.header[kNextWallWord]++), from, to);
    link(from, {edge.get(), 0});
    link(to, {edge.get(), 2});
    // The edge joins edges_ only afterwards, so reassign() passes over it; addRooms() sets both
    // its sides itself.
    addRooms({edge.get(), 0}, grid, roomOf);
    edges_.push_back(std::move(edge));
    return edges_.back().get();
}

bool WallLayer::remove(const WallSegment& s, RoomGrid* grid, const RoomOf& roomOf) {
    const Vertex* from = findVertex(s.x1, s.y1, s.level);
    const Vertex* to = findVertex(s.x2, s.y2, s.level);
    if (!from || !to || !from->first) return false;
    std::optional<Ref> found = refBetween(from, to);
    if (!found) return false;
    Edge* edge = found->edge;
    // Rooms are joined first, while both walks still exist, and only then are the ends cut loose.
    joinRooms({edge, 0}, grid, roomOf);
    detach({edge, 0});
    detach({edge, 2});
    // The ends are read from the edge, so this comes before the edge is erased.
    for (Vertex* end : edge->ends)
        if (end->degree == 0) dropVertex(end);
    auto owned = std::find_if(edges_.begin(), edges_.end(), [&](const auto& held) { return held.get() == edge; });
    edges_.erase(owned);
    return true;
}

std::unique_ptr<WallLayer::Edge> WallLayer::makeEdge(std::int32_t id, Vertex* from, Vertex* to) {
    auto edge = std::make_unique<Edge>();
    edge->id = id;
    // A lone edge: each primal Ref is its own Onext, and the two dual Refs are each other's.
    edge->next = {Ref{edge.get(), 0}, Ref{edge.get(), 3}, Ref{edge.get(), 2}, Ref{edge.get(), 1}};
    edge->ends = {from, to};
    return edge;
}

void WallLayer::detach(Ref r) {
    Vertex* origin = org(r);
    // Noted before unlink() lowers the degree. A wall alone at its vertex is already its own ring
    // and needs no splice.
    bool shared = origin->degree > 1;
    unlink(origin, r);
    if (shared) splice(r, oprev(r));
}

void WallLayer::dropVertex(const Vertex* vertex) {
    auto held = std::find_if(vertices_.begin(), vertices_.end(), [&](const auto& v) { return v.get() == vertex; });
    if (held != vertices_.end()) vertices_.erase(held);
}

void WallLayer::dropFace(const Face* room) {
    auto held = std::find_if(faces_.begin(), faces_.end(), [&](const auto& f) { return f.get() == room; });
    if (held != faces_.end()) faces_.erase(held);
}

} // namespace wrn::content
