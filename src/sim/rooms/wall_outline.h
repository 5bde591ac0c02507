#pragma once

#include "sim/rooms/wall_pieces.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim {

struct RoomMap;

// The lot's wall pieces as a planar graph: each piece is a pair of opposite half edges (2k and 2k + 1), and each
// vertex keeps the half edges leaving it sorted by angle, so following `next` walks around the room on the right
// of a half edge.
class WallOutline {
public:
    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        int level = 0;
        std::vector<std::size_t> edges; // leaving the vertex, by ascending angle
    };
    struct HalfEdge {
        std::size_t from = 0;
        std::size_t to = 0;
        std::uint32_t style = 0;
        float angle = 0.0f; // of the direction from `from` to `to`, -pi to pi
    };
    // x * 256 and y * 256 rounded, then the level: ends closer than 1/512 tile share a vertex.
    using Key = std::tuple<int, int, int>;

    static constexpr std::size_t kMaxPieces = 65536;

    WallOutline() = default;
    explicit WallOutline(const std::vector<WallPiece>& pieces);

    std::vector<Vertex> vertices;
    std::vector<HalfEdge> halfEdges;
    std::map<Key, std::size_t> vertexIndex;

    std::optional<std::size_t> vertex(float x, float y, int level) const;
    std::optional<std::size_t> edge(std::size_t from, std::size_t to) const;
    // The half edge after e around the outline: the sharpest right turn at e's end, or e's reverse at a dead end.
    std::size_t next(std::size_t e) const;
    // The piece nearest to the point as (from vertex, to vertex), oriented with the point on its right; looks on
    // lower levels when the point's level has no wall near it.
    std::optional<std::pair<std::size_t, std::size_t>> nearest(const RoomMap& rooms, float x, float y, int level) const;
    // Whether more than half of the pieces around the room have one of the styles.
    bool mostlyGreenhouse(const RoomMap& rooms, int room, const std::set<std::uint32_t>& styles) const;
    // The pieces of the outline that the piece starts, the piece first; empty when the outline lacks it.
    std::vector<WallPiece> around(const WallPiece& piece) const;

private:
    std::size_t vertexOf(const wallgraph::Point& end);
    std::optional<std::size_t> nearestOnLevel(float x, float y, int level) const;
};

} // namespace wrn::sim
