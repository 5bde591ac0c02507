#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A Zora's face shape: per face mesh, displacements of the vertices found by their texture coordinates.
namespace wrn::faceshape {

inline constexpr std::uint32_t kResourceType = 0xCCCEF852;
inline constexpr std::uint32_t kWrittenVersion = 5;

struct Point {
    std::array<float, 3> offset{};
    std::array<float, 2> uv{}; // the vertex with the same signs and within 0.0001 on each axis
    bool operator==(const Point&) const = default;
};

struct FaceShape {
    struct Mesh {
        std::array<std::uint8_t, 3> key{};
        std::vector<Point> points;
        bool operator==(const Mesh&) const = default;
    };

    std::uint32_t version = kWrittenVersion;
    std::vector<Mesh> meshes;

    // The first mesh with that key, or null.
    const Mesh* find(std::uint8_t key0, std::uint8_t key1, std::uint8_t key2) const;
};

FaceShape parse(std::span<const std::uint8_t> bytes);
// Always version 5, with one shared pool of distinct points.
std::vector<std::uint8_t> write(const FaceShape& shape);

} // namespace wrn::faceshape
