#pragma once

#include "content/build/room_grid.h"
#include "formats/lot/wall_graph.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One of a lot's wall graphs as an editable planar quad-edge graph: vertices are wall corners, edges walls and faces
// rooms. Adding a wall that closes a cycle splits a room, removing one that parted two rooms joins them.
namespace wrn::content {

// A float as an integer that keeps the order of floats, both zeros giving 0.
std::int32_t orderedFloat(float value);

// Whether a stored value lies within the 32 representable floats around a query (stored - query in -32..31).
bool withinFloatSteps(float stored, float query);

class WallLayer {
public:
    struct Edge;
    struct Face;

    struct Ref {
        Edge* edge = nullptr;
        std::int32_t rot = 0; // 0 the wall as stored, 2 reversed, 1 and 3 its dual

        friend bool operator==(const Ref&, const Ref&) = default;
    };

    struct Vertex {
        std::int32_t id = 0;
        float x = 0;
        float y = 0;
        std::int32_t level = 0;
        std::optional<Ref> first; // the leaving Ref of the smallest angle
        std::int32_t degree = 0;
    };

    struct Edge {
        std::int32_t id = 0;
        std::array<Ref, 4> next{}; // next[r] is Onext of (this, r)
        std::array<Vertex*, 2> ends{};
        std::array<Face*, 2> faces{}; // left of the wall as stored, left of the wall reversed; null for none
    };

    struct Face {
        std::int32_t id = 0;
    };

    // The room on the left of a segment, as the owner's room grid tells it.
    using RoomOf = std::function<std::uint16_t(const WallSegment&)>;

    explicit WallLayer(const wallgraph::WallGraph& graph);
    WallLayer(const WallLayer&) = delete;
    WallLayer& operator=(const WallLayer&) = delete;

    wallgraph::WallGraph saved() const;

    static Ref rot(Ref r) { return {r.edge, (r.rot + 1) & 3}; }
    static Ref rotInv(Ref r) { return {r.edge, (r.rot + 3) & 3}; }
    static Ref sym(Ref r) { return {r.edge, (r.rot + 2) & 3}; }
    static Ref& onext(Ref r) { return r.edge->next[std::size_t(r.rot)]; }
    static Ref oprev(Ref r) { return rot(onext(rot(r))); }
    static Ref rnext(Ref r) { return rotInv(onext(rot(r))); }
    static Vertex* org(Ref r) { return r.edge->ends[std::size_t(r.rot / 2)]; }
    static Vertex* dest(Ref r) { return org(sym(r)); }
    static Face*& face(Ref r) { return r.edge->faces[std::size_t(r.rot / 2)]; }
    static void splice(Ref a, Ref b);
    static float angle(Ref r);
    static WallSegment segmentOf(Ref r);
    bool inOrbit(Ref a, Ref b) const;

    const Vertex* findVertex(float x, float y, int level) const;
    Vertex* findOrMake(float x, float y, int level);
    void link(Vertex* vertex, Ref r);
    void unlink(Vertex* vertex, Ref r);

    std::optional<Ref> find(const WallSegment& segment) const;
    bool contains(const WallSegment& segment) const;
    std::optional<WallSegment> storedOf(const WallSegment& segment) const;
    std::int32_t idOf(const WallSegment& segment) const;
    std::vector<WallSegment> segmentsAt(float x, float y, int level) const;
    Face* faceById(int id) const;

    Face* newFace();
    bool evenCrossings(Ref r) const;
    void reassign(Face* face, const RoomOf& roomOf);
    void addRooms(Ref r, RoomGrid* grid, const RoomOf& roomOf);
    void joinRooms(Ref r, RoomGrid* grid, const RoomOf& roomOf);

    // The new edge, or null when nothing was added: both ends are, or would be, one vertex, or an end lies where no
    // stored point may (not finite, or 1000000 or more from 0). Callers test contains() first where a duplicate
    // would matter.
    const Edge* add(const WallSegment& segment, RoomGrid* grid, const RoomOf& roomOf);
    bool remove(const WallSegment& segment, RoomGrid* grid, const RoomOf& roomOf);

    const wallgraph::WallGraph& header() const { return header_; }
    const std::vector<std::unique_ptr<Vertex>>& vertices() const { return vertices_; }
    const std::vector<std::unique_ptr<Edge>>& edges() const { return edges_; }
    const std::vector<std::unique_ptr<Face>>& faces() const { return faces_; }

private:
    Vertex* findMutable(float x, float y, int level) const;
    std::optional<Ref> refBetween(const Vertex* from, const Vertex* to) const;
    static std::unique_ptr<Edge> makeEdge(std::int32_t id, Vertex* from, Vertex* to);
    // Gives a face walk the room, seeds the grid along it and floods, then lets the room's inner walls take it.
    void renumber(Ref walkFrom, Face* room, RoomGrid& grid, const RoomOf& roomOf);
    void detach(Ref r);
    void dropVertex(const Vertex* vertex);
    void dropFace(const Face* face);

    wallgraph::WallGraph header_;                   // the record's header; its lists stay empty
    std::vector<std::unique_ptr<Vertex>> vertices_; // by (level, x, y)
    std::vector<std::unique_ptr<Edge>> edges_;      // record order, then creation order
    std::vector<std::unique_ptr<Face>> faces_;      // by id
};

} // namespace wrn::content
