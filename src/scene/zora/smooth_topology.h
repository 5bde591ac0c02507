#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// How the vertices of a triangle list join up by position, and where one subdivision step puts them. Used only
// by smoothSubdivide; positions and normals are three doubles a vertex.
namespace wrn::scene::smoothing {

using Vec = std::array<double, 3>;

struct Topology {
    struct Edge {
        std::uint32_t a = 0, b = 0; // position ids, smaller first
        std::uint32_t c = 0, d = 0; // the opposite corners' position ids, 0 and 0 on a crease
        bool crease = false;
    };
    struct Added {
        std::uint32_t first = 0, second = 0; // the two vertices it lies between
        std::uint32_t edge = 0;              // the edge it splits
    };

    std::size_t vertexCount = 0;           // before subdivision
    std::vector<std::uint32_t> positionOf; // a vertex's position id
    std::size_t positionCount = 0;
    std::vector<std::uint8_t> sharp;
    std::vector<std::uint8_t> boundary;
    std::vector<Edge> edges; // ascending by key
    std::unordered_map<std::uint64_t, std::uint32_t> edgeAt;
    std::vector<std::vector<std::uint32_t>> neighbours;
    std::vector<std::vector<std::uint32_t>> creaseNeighbours;
    std::vector<Added> added;
};

inline std::uint64_t pairKey(std::uint32_t x, std::uint32_t y) {
    return x < y ? (std::uint64_t(x) << 32 | y) : (std::uint64_t(y) << 32 | x);
}

Topology joinUp(const std::vector<float>& positions, const std::vector<Vec>& normals,
                const std::vector<std::uint32_t>& indices);

// Adds the vertex between two vertices of the old list, splitting the edge between their positions.
void recordAdded(Topology& topology, std::uint32_t first, std::uint32_t second);

std::vector<Vec> placeAll(const Topology& topology, const std::vector<Vec>& positions, const std::vector<Vec>& normals);

std::vector<Vec> normalsAll(const Topology& topology, const std::vector<Vec>& placed,
                            const std::vector<std::uint32_t>& indices, const std::vector<Vec>& normals);

// Normalized when longer than 1e-12, else as it is.
Vec normalized(const Vec& v);

} // namespace wrn::scene::smoothing
