/*
 * Encodes three small triangle lists as the smoothing target reads them: two counts, fourteen
 * length choices, then the streams in the target's order. listInput writes the whole input, with
 * listCode for the coordinates. A stream whose length differs from what its choice gives would
 * shift every value after it.
 */
#include "seed_sink.h"

#include <array>
#include <cmath>
#include <vector>

// A tetrahedron and a lone triangle with every stream complete, the tetrahedron also with its morph streams one
// value short, written in the target's byte form.
namespace {

// Inverse of the target's (b - 124) / 16: 1 becomes 140 and -1 becomes 108. Values must stay
// within -7.75 to 7.6875, as bytes from 248 up stand for the special floats.
std::uint8_t listCode(double value) { return static_cast<std::uint8_t>(std::lround(value * 16 + 124)); }

std::vector<std::uint8_t> listInput(const std::vector<std::array<double, 3>>& corners,
                                    const std::vector<std::uint8_t>& indices, std::uint8_t morphChoice) {
    const std::size_t v = corners.size();
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(indices.size() / 3)};
    // Choice 1 means a complete stream and 4 one value short; stream 10 is morphFloatsB.
    for (int s = 0; s < 14; ++s)
        bytes.push_back(s == 10 ? morphChoice : 1);
    for (int pass = 0; pass < 2; ++pass) // positions, then the same as normals
        for (const auto& c : corners)
            for (double x : c)
                bytes.push_back(listCode(x));
    const std::size_t widths[] = {2, 1, 3, 3, 2, 2, 4, 24, 24};
    for (std::size_t s = 0; s < 9; ++s) {
        // Positions and normals are already written, so s == 8 here is stream 10. With four
        // vertices it has 96 values, or 95 when short.
        const std::size_t count = widths[s] * v - (s == 8 && morphChoice == 4 ? 1 : 0);
        // At s == 6 come the bone weights, all byte 140, which reads as 1.0.
        for (std::size_t i = 0; i < count; ++i)
            bytes.push_back(s == 6 ? 140 : listCode(0.0625 * double(i % 5)));
    }
    for (std::size_t i = 0; i < 4 * v; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i % 4 == 0 ? i % 8 : 255));
    for (std::size_t i = 0; i < 8 * v; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i % 8 < 2 ? i % 3 : 255));
    bytes.insert(bytes.end(), indices.begin(), indices.end());
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::vector<std::array<double, 3>> tetrahedron{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    // Each edge belongs to two faces that run along it in opposite directions, so the surface is
    // closed; the lone triangle below has only open edges.
    const std::vector<std::uint8_t> faces{0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    seeds.add("tetrahedron.bin", listInput(tetrahedron, faces, 1));
    seeds.add("short-morphs.bin", listInput(tetrahedron, faces, 4));
    seeds.add("triangle.bin", listInput({{0, 0, 0}, {2, 0, 0}, {0, 2, 0.5}}, {0, 1, 2}, 1));
}
