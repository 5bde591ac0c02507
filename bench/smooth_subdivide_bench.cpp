/*
 * Times wrn::scene::smoothSubdivide on a generated torus against a bare midpoint split of the same
 * mesh. torus fills all the vertex streams that the step has to carry along, while the reference
 * reads and extends positions and indices alone. Both benchmarks work in place, so each pass
 * starts from a fresh copy made with the clock paused.
 */
#include "scene/zora/smoothing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>

// One smoothing step of a skinned Zora part of 10,000 triangles: a closed torus of 5,000 vertices with texture
// coordinates, four bones a vertex and four morph ids of eight, beside a plain split that only puts every edge's
// midpoint into a hash map and makes the four triangles. The smoothing target is under 60 ms on one core.
namespace {

using wrn::scene::Primitive;

constexpr std::uint32_t kAround = 100;
constexpr std::uint32_t kAcross = 50;

// A ring of radius 2 with a tube of radius 0.5. Every stream is filled in the same vertex order, i
// * kAcross + j, which the indices below rely on.
Primitive torus() {
    Primitive p;
    for (std::uint32_t i = 0; i < kAround; ++i)
        for (std::uint32_t j = 0; j < kAcross; ++j) {
            const double u = 2 * M_PI * i / kAround, v = 2 * M_PI * j / kAcross;
            const double nx = std::cos(u) * std::cos(v), ny = std::sin(u) * std::cos(v), nz = std::sin(v);
            p.positions.insert(p.positions.end(),
                               {float(2 * std::cos(u) + 0.5 * nx), float(2 * std::sin(u) + 0.5 * ny), float(0.5 * nz)});
            p.normals.insert(p.normals.end(), {float(nx), float(ny), float(nz)});
            p.uvs.insert(p.uvs.end(), {float(i) / kAround, float(j) / kAcross});
            const std::uint32_t vertex = i * kAcross + j;
            for (std::uint32_t b = 0; b < 4; ++b) {
                // Runs of seven vertices share their bones: vertex 13 gets 1, 4, 7 and 10. The
                // weights 0.4, 0.3, 0.2 and 0.1 add up to 1.
                p.boneIndices.push_back(static_cast<std::uint8_t>((vertex / 7 + b * 3) % 40));
                p.boneWeights.push_back(0.4f - 0.1f * float(b));
            }
            for (std::uint32_t s = 0; s < 8; ++s) {
                // All eight slots are written to keep a fixed stride; the last four hold kNoMorph
                // and zero offsets. Vertex 5 uses ids 5, 7, 1 and 3.
                const bool used = s < 4;
                p.morphSlots.push_back(used ? static_cast<std::uint8_t>((vertex + s * 2) % 8) : Primitive::kNoMorph);
                for (int c = 0; c < 3; ++c) {
                    p.morphFloatsA.push_back(used ? 0.01f * float((vertex + s + c) % 5) : 0.0f);
                    p.morphFloatsB.push_back(used ? 0.02f * float((vertex + c) % 3) : 0.0f);
                }
            }
        }
    for (std::uint32_t i = 0; i < kAround; ++i)
        for (std::uint32_t j = 0; j < kAcross; ++j) {
            // The remainders join the last ring and the last column to the first, so each edge
            // belongs to two triangles and the mesh has no border.
            const std::uint32_t a = i * kAcross + j, b = ((i + 1) % kAround) * kAcross + j;
            const std::uint32_t c = ((i + 1) % kAround) * kAcross + (j + 1) % kAcross;
            const std::uint32_t d = i * kAcross + (j + 1) % kAcross;
            p.indices.insert(p.indices.end(), {a, b, c, a, c, d});
        }
    return p;
}

void SmoothSubdivide(benchmark::State& state) {
    const Primitive source = torus();
    for (auto _ : state) {
        state.PauseTiming();
        Primitive p = source;
        state.ResumeTiming();
        wrn::scene::smoothSubdivide(p);
        benchmark::DoNotOptimize(p.positions.data());
    }
}

void PlainMidpointSplit(benchmark::State& state) {
    const Primitive source = torus();
    for (auto _ : state) {
        state.PauseTiming();
        Primitive p = source;
        state.ResumeTiming();
        std::unordered_map<std::uint64_t, std::uint32_t> made;
        std::vector<std::uint32_t> indices;
        const auto mid = [&](std::uint32_t a, std::uint32_t b) {
            // The smaller index goes into the high half, so both triangles at an edge find one
            // entry: (3, 9) and (9, 3) give the same key.
            const std::uint64_t key = a < b ? (std::uint64_t(a) << 32 | b) : (std::uint64_t(b) << 32 | a);
            // The value is the index the midpoint will get if it is new, 5000 for the first; an
            // edge already present keeps its old one.
            const auto [at, fresh] = made.emplace(key, std::uint32_t(p.positions.size() / 3));
            if (fresh)
                for (int c = 0; c < 3; ++c)
                    p.positions.push_back((p.positions[a * 3 + c] + p.positions[b * 3 + c]) * 0.5f);
            return at->second;
        };
        for (std::size_t t = 0; t < p.indices.size(); t += 3) {
            const std::uint32_t i0 = p.indices[t], i1 = p.indices[t + 1], i2 = p.indices[t + 2];
            const std::uint32_t m01 = mid(i0, i1), m12 = mid(i1, i2), m20 = mid(i2, i0);
            // Three corner triangles and the middle one, all wound like the source triangle.
            indices.insert(indices.end(), {i0, m01, m20, m01, i1, m12, m20, m12, i2, m01, m12, m20});
        }
        // Replaced after the loop, which still reads the old indices.
        p.indices = std::move(indices);
        benchmark::DoNotOptimize(p.positions.data());
    }
}

} // namespace

BENCHMARK(SmoothSubdivide)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMidpointSplit)->Unit(benchmark::kMillisecond);
