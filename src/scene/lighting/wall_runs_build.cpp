/*
 * Turns a list of walls into closed loops of lit wall runs. gatherFaces cuts the walls into
 * one-tile pieces and stores each piece as two opposite faces, and build indexes the faces by
 * start point. traceLoop then walks from face to face around each region, using nextFace to pick
 * the way and marking the faces it has used. addLoopRuns groups a loop's faces into straight runs
 * joined in a ring. linkStacks comes last, because it needs the finished runs of all loops to
 * connect segments that stand above one another.
 */
#include "scene/lighting/wall_runs.h"

#include "diag/log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace wrn::scene::wallruns {
namespace {

constexpr std::int32_t kMaxLevel = 64;
constexpr std::int32_t kMaxCorner = 256;
constexpr std::size_t kMaxFaces = 4096; // gathering stops once 4095 are there, so two more never pass it

// A one-tile wall side with a travel direction. The two sides of a piece differ only in which end
// comes first, so direction() tells them apart.
struct Face {
    std::int32_t level = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    bool used = false;

    std::pair<std::int32_t, std::int32_t> direction() const { return {x1 - x0, y1 - y0}; }
};

int sign(std::int32_t v) { return (v > 0) - (v < 0); }

// Both bounds are inclusive. Checking before any subtraction keeps the differences small enough
// not to overflow and limits a single wall to 256 pieces.
bool inRange(const Wall& wall) {
    const auto corner = [](std::int32_t v) { return v >= 0 && v <= kMaxCorner; };
    return wall.level >= -kMaxLevel && wall.level <= kMaxLevel && corner(wall.x0) && corner(wall.y0) &&
           corner(wall.x1) && corner(wall.y1);
}

// Two faces per distinct one-tile piece, the piece's lower end first, then the reverse. False when the face limit
// stopped the gathering.
bool gatherFaces(const std::vector<Wall>& walls, std::vector<Face>& faces) {
    using Piece = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    // Keyed on the normalised piece, so overlapping walls, or the same wall given from its other
    // end, add their shared pieces once.
    std::set<Piece> seen;
    for (const Wall& wall : walls) {
        if (!inRange(wall)) {
            WRN_WARN_ONCE("wall runs: a wall past 256 tiles or 64 levels is left out");
            continue;
        }
        const std::int32_t dx = wall.x1 - wall.x0, dy = wall.y1 - wall.y0;
        if (dx == 0 && dy == 0) continue;
        // Only straight and 45-degree walls can be cut into whole-tile steps; a wall such as (0,0)
        // to (3,1) is skipped without a warning.
        if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) continue;
        const std::int32_t sx = sign(dx), sy = sign(dy), count = std::max(std::abs(dx), std::abs(dy));
        for (std::int32_t i = 0; i < count; ++i) {
            // A wall from (2,2) to (0,0) has sx = sy = -1 and count 2. Its first piece is (2,2) to
            // (1,1), which is then turned round to (1,1) to (2,2).
            Face piece{wall.level, wall.x0 + i * sx, wall.y0 + i * sy, wall.x0 + (i + 1) * sx, wall.y0 + (i + 1) * sy};
            const bool reversed = dx != 0 ? piece.x1 < piece.x0 : piece.y1 < piece.y0;
            if (reversed) piece = {piece.level, piece.x1, piece.y1, piece.x0, piece.y0};
            if (!seen.insert({piece.level, piece.x0, piece.y0, piece.x1, piece.y1}).second) continue;
            if (faces.size() + 1 >= kMaxFaces) return false;
            faces.push_back(piece);
            faces.push_back({piece.level, piece.x1, piece.y1, piece.x0, piece.y0});
        }
    }
    return true;
}

using Start = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// The face after `current` around its region: the sharpest turn to the right, going straight back last.
std::size_t nextFace(const std::vector<Face>& faces, const std::map<Start, std::vector<std::size_t>>& starts,
                     const Face& current, std::size_t none) {
    // Each face has its reverse in the list, and that reverse starts where the face ends. The end
    // of a free-standing wall therefore still has a candidate, and the walk goes back along the
    // other side.
    const auto found = starts.find({current.level, current.x1, current.y1});
    if (found == starts.end()) return none;
    const auto [dx, dy] = current.direction();
    std::size_t best = none;
    double bestTurn = 0;
    for (const std::size_t candidate : found->second) {
        const auto [ex, ey] = faces[candidate].direction();
        // Whole-number products, so straight back is atan2(+0, -1) = pi, never -pi.
        const double turn = std::atan2(double(dx * ey - dy * ex), double(dx * ex + dy * ey));
        // The smallest angle wins. Heading (1,0), a candidate (0,-1) gives -pi/2, straight on
        // gives 0, (0,1) gives pi/2 and straight back gives pi, so (0,-1) is taken first.
        if (best == none || turn < bestTurn) {
            best = candidate;
            bestTurn = turn;
        }
    }
    return best;
}

// Follows nextFace until it meets a used face, or none, and returns the indices in walking order.
// Marking faces as used is what keeps build from starting the same loop again.
std::vector<std::size_t> traceLoop(std::vector<Face>& faces, const std::map<Start, std::vector<std::size_t>>& starts,
                                   std::size_t first) {
    std::vector<std::size_t> loop;
    for (std::size_t at = first;;) {
        faces[at].used = true;
        loop.push_back(at);
        if (loop.size() >= faces.size()) break;
        const std::size_t next = nextFace(faces, starts, faces[at], faces.size());
        if (next == faces.size() || faces[next].used) break;
        at = next;
    }
    // Start at the first change of direction, so no run is cut in two at the loop's seam.
    const std::size_t n = loop.size();
    // For i = 0 the index (i + n - 1) % n wraps to the last face, so the seam itself is tested
    // first and a loop that already starts at a corner stays as it is.
    for (std::size_t i = 0; i < n; ++i)
        if (faces[loop[i]].direction() != faces[loop[(i + n - 1) % n]].direction()) {
            std::rotate(loop.begin(), loop.begin() + std::ptrdiff_t(i), loop.end());
            break;
        }
    return loop;
}

// Appends one loop. layout.runs and layout.keys grow together, so keys[r][i] is the key of
// runs[r].segments[i]; linkStacks depends on that match.
void addLoopRuns(Layout& layout, const std::vector<Face>& faces, const std::vector<std::size_t>& loop,
                 const RoomAt& roomAt) {
    const std::size_t first = layout.runs.size();
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Face& face = faces[loop[i]];
        const Key key = keyOf(face.level, face.x0, face.y0, face.x1, face.y1);
        // A new run starts with the loop and at each change of direction. The run takes its room
        // from this first face alone.
        if (i == 0 || face.direction() != faces[loop[i - 1]].direction()) {
            walllight::Run run;
            run.level = face.level;
            run.room = roomInFront(key, roomAt);
            run.diagonal = face.x1 != face.x0 && face.y1 != face.y0;
            layout.runs.push_back(std::move(run));
            layout.keys.emplace_back();
        }
        walllight::Segment segment;
        segment.x0 = float(face.x0);
        segment.y0 = float(face.y0);
        segment.x1 = float(face.x1);
        segment.y1 = float(face.y1);
        layout.runs.back().segments.push_back(segment);
        layout.keys.back().push_back(key);
    }
    const std::size_t n = layout.runs.size() - first;
    // The neighbours can be set only now that the loop's run count is known. With first = 4 and n
    // = 4, run 4 gets previous 4 + 3 % 4 = 7 and next 5, which closes the ring within this loop.
    for (std::size_t k = 0; k < n; ++k) {
        walllight::Run& run = layout.runs[first + k];
        run.previous = std::int32_t(first + (n + k - 1) % n);
        run.next = std::int32_t(first + (k + 1) % n);
        const walllight::Segment& s = run.segments.front();
        // The segments of a run share one direction, so the first one gives the angle in radians
        // for the whole run.
        run.angle = float(std::atan2(double(s.y1) - s.y0, double(s.x1) - s.x0));
    }
}

void linkStacks(Layout& layout, const FloorSolid& floorSolid) {
    // Filled for the whole layout before any lookup, since the segment above or below may belong
    // to a run that comes later.
    std::map<Key, walllight::Link> byKey;
    for (std::size_t r = 0; r < layout.runs.size(); ++r)
        for (std::size_t i = 0; i < layout.keys[r].size(); ++i)
            byKey[layout.keys[r][i]] = {std::int32_t(r), std::int32_t(i)};
    for (std::size_t r = 0; r < layout.runs.size(); ++r)
        for (std::size_t i = 0; i < layout.keys[r].size(); ++i) {
            const Key& key = layout.keys[r][i];
            walllight::Segment& segment = layout.runs[r].segments[i];
            Key above = key;
            above.level = key.level + 1;
            // Both directions ask about the floor of the upper level: the link up passes the key
            // above, the link down its own key. A pair is thus joined or parted from both ends
            // alike. With no floorSolid given, matching keys are enough.
            if (const auto up = byKey.find(above);
                up != byKey.end() && (!floorSolid || !floorSolid(above.level, above)))
                segment.up = up->second;
            Key below = key;
            below.level = key.level - 1;
            if (const auto down = byKey.find(below);
                down != byKey.end() && (!floorSolid || !floorSolid(key.level, key)))
                segment.down = down->second;
        }
}

} // namespace

Layout build(const std::vector<Wall>& walls, const RoomAt& roomAt, const FloorSolid& floorSolid) {
    Layout layout;
    std::vector<Face> faces;
    // False means the limit cut the list short; the layout is still built from the faces gathered
    // so far. Walls skipped as out of range do not clear it.
    layout.complete = gatherFaces(walls, faces);
    std::map<Start, std::vector<std::size_t>> starts;
    // The map holds indices into faces, so the list must not be reordered or shortened after this
    // point.
    for (std::size_t f = 0; f < faces.size(); ++f)
        starts[{faces[f].level, faces[f].x0, faces[f].y0}].push_back(f);
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (!faces[f].used) addLoopRuns(layout, faces, traceLoop(faces, starts, f), roomAt);
    linkStacks(layout, floorSolid);
    return layout;
}

} // namespace wrn::scene::wallruns
