/*
 * Welds vertices that share a position, works out the edges and creases between the welded points,
 * and places one step of a softened Loop subdivision. joinUp comes first, then recordAdded once
 * for each new vertex, and only then placeAll and normalsAll, which read those records. Results
 * list the old vertices first and the added ones after them in recorded order. Since movement is
 * worked out per position and not per vertex, the copies along a texture or normal seam move
 * together and no crack opens.
 */
#include "scene/zora/smooth_topology.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wrn::scene::smoothing {

namespace {

// Positions join by their bit patterns: a NaN from a file still has one key, and 0.0 and -0.0 stay apart.
using Bits = std::array<std::uint32_t, 3>;

// Multiplication carries differences upward only, so the closing shift folds the high bits back
// into the low ones.
struct BitsHash {
    std::size_t operator()(const Bits& b) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::uint32_t v : b)
            h = (h ^ v) * 0x100000001B3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// One side of one triangle. `key` pairs position ids and `vertices` pairs vertex numbers, so two
// uses with equal keys but different `vertices` meet along a seam.
struct EdgeUse {
    std::uint64_t key = 0;
    std::uint32_t opposite = 0;
    std::uint64_t vertices = 0;
};

Vec add(const Vec& x, const Vec& y) { return {x[0] + y[0], x[1] + y[1], x[2] + y[2]}; }
Vec sub(const Vec& x, const Vec& y) { return {x[0] - y[0], x[1] - y[1], x[2] - y[2]}; }
Vec scale(const Vec& x, double s) { return {x[0] * s, x[1] * s, x[2] * s}; }
double dot(const Vec& x, const Vec& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; }
Vec cross(const Vec& x, const Vec& y) {
    return {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
}

// Ids are handed out in order of first appearance, and each new id adds its entry to `sharp` at
// the same index.
void givePositionIds(const std::vector<float>& positions, const std::vector<Vec>& normals, Topology& t) {
    std::unordered_map<Bits, std::uint32_t, BitsHash> ids;
    ids.reserve(t.vertexCount);
    std::vector<std::uint32_t> reference; // first vertex at each position
    t.positionOf.resize(t.vertexCount);
    for (std::size_t v = 0; v < t.vertexCount; ++v) {
        Bits bits;
        std::memcpy(bits.data(), &positions[v * 3], sizeof bits);
        const auto [at, made] = ids.emplace(bits, static_cast<std::uint32_t>(reference.size()));
        if (made) {
            reference.push_back(static_cast<std::uint32_t>(v));
            // A position is sharp when some vertex's normal turns more than about 30 degrees
            // (cosine 0.866) from the first vertex's there. Later ones aren't compared with each
            // other: at 0, +20 and -20 degrees the position stays smooth, though the last two are
            // 40 apart.
            t.sharp.push_back(0);
        } else if (dot(normals[reference[at->second]], normals[v]) < 0.866) {
            t.sharp[at->second] = 1;
        }
        t.positionOf[v] = at->second;
    }
    t.positionCount = reference.size();
}

std::vector<EdgeUse> edgeUses(const std::vector<std::uint32_t>& indices, const Topology& t) {
    std::vector<EdgeUse> uses;
    uses.reserve(indices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (int side = 0; side < 3; ++side) {
            // In triangle (5, 6, 7), side 1 runs from 6 to 7 and its opposite corner is 5.
            const std::uint32_t from = indices[i + side];
            const std::uint32_t to = indices[i + (side + 1) % 3];
            const std::uint32_t opposite = indices[i + (side + 2) % 3];
            uses.push_back({pairKey(t.positionOf[from], t.positionOf[to]), t.positionOf[opposite], pairKey(from, to)});
        }
    }
    // Sorting brings the uses of an edge side by side; stability keeps them in triangle order, so
    // c and d don't depend on the sort's whims.
    std::stable_sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
    return uses;
}

// Each run of equal keys becomes one edge. Exactly two uses make an inner edge; one use (an open
// rim) or three and more make a crease whose ends are marked as boundary.
void addEdges(const std::vector<EdgeUse>& uses, Topology& t) {
    t.boundary.assign(t.positionCount, 0);
    t.neighbours.resize(t.positionCount);
    t.creaseNeighbours.resize(t.positionCount);
    for (std::size_t first = 0; first < uses.size();) {
        std::size_t end = first;
        while (end < uses.size() && uses[end].key == uses[first].key)
            ++end;
        Topology::Edge edge;
        // pairKey puts the smaller id in the high half: ids 7 and 3 give 3 << 32 | 7, so a is 3
        // and b is 7.
        edge.a = static_cast<std::uint32_t>(uses[first].key >> 32);
        edge.b = static_cast<std::uint32_t>(uses[first].key);
        if (end - first == 2) {
            edge.c = uses[first].opposite;
            edge.d = uses[first + 1].opposite;
            // An inner edge is a crease only when both ends are sharp and its two triangles use
            // different vertices along it; a smooth texture seam fails the first test and is
            // rounded as usual.
            edge.crease = t.sharp[edge.a] && t.sharp[edge.b] && uses[first].vertices != uses[first + 1].vertices;
        } else {
            edge.crease = true;
            t.boundary[edge.a] = t.boundary[edge.b] = 1;
        }
        t.edgeAt.emplace(uses[first].key, static_cast<std::uint32_t>(t.edges.size()));
        t.edges.push_back(edge);
        // An edge is handled once however many triangles share it, so the neighbour counts used as
        // weights later aren't inflated.
        t.neighbours[edge.a].push_back(edge.b);
        t.neighbours[edge.b].push_back(edge.a);
        if (edge.crease) {
            t.creaseNeighbours[edge.a].push_back(edge.b);
            t.creaseNeighbours[edge.b].push_back(edge.a);
        }
        first = end;
    }
}

// Loop's vertex rule, of which only half the move along the normal is kept.
Vec vertexPoint(const Topology& t, std::uint32_t id, const std::vector<Vec>& p, const Vec& n) {
    const Vec& at = p[id];
    // Rims and edges of three or more triangles stay put, so separate meshes that meet there still
    // meet.
    if (t.boundary[id]) return at;
    const std::vector<std::uint32_t>& creases = t.creaseNeighbours[id];
    Vec q;
    // On a crease line only the two neighbours along it count, weighted 3/4, 1/8 and 1/8, so the
    // faces beside it don't round it off.
    if (creases.size() == 2) {
        q = add(scale(at, 0.75), scale(add(p[creases[0]], p[creases[1]]), 0.125));
    } else if (creases.empty() && t.neighbours[id].size() >= 3) {
        const std::size_t count = t.neighbours[id].size();
        // With six neighbours beta is 1/16 and the point keeps 1 - 6/16 = 0.625 of its weight;
        // with three it is 3/16, which leaves 7/16.
        const double beta = count == 3 ? 3.0 / 16.0 : 3.0 / (8.0 * double(count));
        Vec sum{0, 0, 0};
        for (std::uint32_t other : t.neighbours[id])
            sum = add(sum, p[other]);
        q = add(scale(at, 1.0 - double(count) * beta), scale(sum, beta));
    } else {
        // One crease or more than two make a corner, and fewer than three neighbours give no
        // surface to smooth; both stay where they are.
        return at;
    }
    // Dropping the sideways part of the move keeps vertices from sliding under their texture.
    return add(at, scale(n, 0.5 * dot(sub(q, at), n)));
}

// The edge's midpoint pushed along the edge normal by half Loop's edge rule and half a cubic through its ends.
Vec edgePoint(const Topology::Edge& e, const std::vector<Vec>& p, const std::vector<Vec>& n) {
    const Vec& pa = p[e.a];
    const Vec& pb = p[e.b];
    const Vec m = scale(add(pa, pb), 0.5);
    // Must come before the Loop rule: a crease's c and d are placeholders, not real corners.
    if (e.crease) return m;
    const Vec normal = normalized(add(n[e.a], n[e.b]));
    const Vec loop = add(scale(add(pa, pb), 0.375), scale(add(p[e.c], p[e.d]), 0.125));
    // The point a third of the way along the edge, dropped onto the tangent plane at a; cb does
    // the same from b.
    const Vec ca = scale(sub(add(scale(pa, 2), pb), scale(n[e.a], dot(sub(pb, pa), n[e.a]))), 1.0 / 3.0);
    const Vec cb = scale(sub(add(pa, scale(pb, 2)), scale(n[e.b], dot(sub(pa, pb), n[e.b]))), 1.0 / 3.0);
    // The Bezier curve through pa, ca, cb and pb at its middle. Ends (0,0,0) and (2,0,0) with
    // normals (-0.6,0.8,0) and (0.6,0.8,0) give (1,0.24,0), a rise of 0.24 of which half is used.
    const Vec cubic = scale(add(add(pa, scale(add(ca, cb), 3)), pb), 1.0 / 8.0);
    return add(m, scale(normal, 0.5 * dot(sub(loop, m), normal) + 0.5 * dot(sub(cubic, m), normal)));
}

} // namespace

Vec normalized(const Vec& v) {
    const double length = std::sqrt(dot(v, v));
    return length > 1e-12 ? scale(v, 1.0 / length) : v;
}

// Expects three floats in `positions` for each normal and indices below the normal count. Position
// ids must exist before the edges, whose keys are built from them.
Topology joinUp(const std::vector<float>& positions, const std::vector<Vec>& normals,
                const std::vector<std::uint32_t>& indices) {
    Topology t;
    t.vertexCount = normals.size();
    givePositionIds(positions, normals, t);
    const std::vector<EdgeUse> uses = edgeUses(indices, t);
    t.edges.reserve(uses.size() / 2 + 1);
    t.edgeAt.reserve(uses.size() / 2 + 1);
    addEdges(uses, t);
    return t;
}

// Call it in the order the vertices are appended, since placeAll emits them in that order. at()
// throws std::out_of_range when the two positions share no edge.
void recordAdded(Topology& topology, std::uint32_t first, std::uint32_t second) {
    const std::uint64_t key = pairKey(topology.positionOf[first], topology.positionOf[second]);
    topology.added.push_back({first, second, topology.edgeAt.at(key)});
}

std::vector<Vec> placeAll(const Topology& t, const std::vector<Vec>& positions, const std::vector<Vec>& normals) {
    std::vector<Vec> p(t.positionCount);
    std::vector<Vec> n(t.positionCount, Vec{0, 0, 0});
    std::vector<std::uint8_t> seen(t.positionCount, 0);
    for (std::size_t v = 0; v < t.vertexCount; ++v) {
        const std::uint32_t id = t.positionOf[v];
        // The first vertex decides for its position. That matters for morphed shapes, where copies
        // equal in the base may have been displaced differently.
        if (!seen[id]) p[id] = positions[v];
        seen[id] = 1;
        // Summing the copies' normals gives both sides of a seam one common direction to move
        // along.
        n[id] = add(n[id], normals[v]);
    }
    for (Vec& sum : n)
        sum = normalized(sum);

    // Kept apart from p, because the vertex and edge rules both need the positions before any has
    // moved.
    std::vector<Vec> moved(t.positionCount);
    for (std::uint32_t id = 0; id < t.positionCount; ++id)
        moved[id] = vertexPoint(t, id, p, n[id]);
    std::vector<Vec> out;
    out.reserve(t.vertexCount + t.added.size());
    for (std::size_t v = 0; v < t.vertexCount; ++v)
        out.push_back(moved[t.positionOf[v]]);
    std::vector<Vec> edgePoints(t.edges.size());
    std::vector<std::uint8_t> placed(t.edges.size(), 0);
    for (const Topology::Added& a : t.added) {
        // The two added vertices on either side of a seam share an edge, so the point is computed
        // once and used for both.
        if (!placed[a.edge]) edgePoints[a.edge] = edgePoint(t.edges[a.edge], p, n);
        placed[a.edge] = 1;
        out.push_back(edgePoints[a.edge]);
    }
    return out;
}

// `indices` must be the subdivided list, or the added vertices would have no faces to fall back
// on. Old vertices keep the normals given.
std::vector<Vec> normalsAll(const Topology& t, const std::vector<Vec>& placed,
                            const std::vector<std::uint32_t>& indices, const std::vector<Vec>& normals) {
    std::vector<Vec> faces(placed.size(), Vec{0, 0, 0});
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec& p0 = placed[indices[i]];
        // The cross product's length is twice the triangle's area, so larger faces weigh more in
        // the sum.
        const Vec c = cross(sub(placed[indices[i + 1]], p0), sub(placed[indices[i + 2]], p0));
        for (int k = 0; k < 3; ++k)
            faces[indices[i + k]] = add(faces[indices[i + k]], c);
    }
    std::vector<Vec> out(normals.begin(), normals.begin() + static_cast<std::ptrdiff_t>(t.vertexCount));
    out.reserve(placed.size());
    for (std::size_t k = 0; k < t.added.size(); ++k) {
        const Topology::Added& a = t.added[k];
        Vec mean = scale(add(normals[a.first], normals[a.second]), 0.5);
        // For unit normals the mean is longer than 0.5 while they are less than 120 degrees apart:
        // at 90 degrees its square is 0.5 and it stands, when opposite it is 0 and the faces
        // decide. The negated test also sends a NaN to the faces.
        if (!(dot(mean, mean) > 0.25)) mean = faces[t.vertexCount + k];
        out.push_back(normalized(mean));
    }
    return out;
}

} // namespace wrn::scene::smoothing
