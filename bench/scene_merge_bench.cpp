#include "scene/builder/merge.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// A neighbour house's scene: 5,000 instances of 200 meshes (at most 256 vertices, one or two primitives each,
// 40 opaque materials) over 160 x 160 units, merged with a cell of 16 as the neighbour-house task does. Beside it,
// a plain bake that places every vertex into one list per material with no keys, groups or compaction. Target:
// under 50 ms on one core.
namespace {

using wrn::scene::Instance;
using wrn::scene::Material;
using wrn::scene::Mesh;
using wrn::scene::Primitive;
using wrn::scene::Scene;
using wrn::scene::Transform;

constexpr int kMeshes = 200;
constexpr int kInstances = 5000;
constexpr int kMaterials = 40;

struct Numbers {
    std::uint32_t state = 7;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return static_cast<float>(next() % 65536) / 65536.0f; }
};

Primitive primitive(std::uint32_t vertices, int material, Numbers& numbers) {
    Primitive p{.material = material};
    for (std::uint32_t k = 0; k < vertices; ++k) {
        p.positions.insert(p.positions.end(), {numbers.unit(), numbers.unit(), numbers.unit()});
        p.normals.insert(p.normals.end(), {0, 0, 1});
        p.uvs.insert(p.uvs.end(), {numbers.unit(), numbers.unit()});
    }
    for (std::uint32_t k = 1; k + 1 < vertices; ++k)
        p.indices.insert(p.indices.end(), {0, k, k + 1});
    return p;
}

Scene house() {
    Numbers numbers;
    Scene scene;
    for (int m = 0; m < kMaterials; ++m)
        scene.materials.push_back(Material{});
    for (int m = 0; m < kMeshes; ++m) {
        Mesh mesh{.name = "part"};
        const bool two = m % 2 == 1;
        const std::uint32_t total = 16 + numbers.next() % 241; // 16..256
        const std::uint32_t first = two ? total / 2 : total;
        mesh.primitives.push_back(primitive(first, static_cast<int>(numbers.next() % kMaterials), numbers));
        if (two)
            mesh.primitives.push_back(primitive(total - first, static_cast<int>(numbers.next() % kMaterials), numbers));
        scene.meshes.push_back(std::move(mesh));
    }
    for (int i = 0; i < kInstances; ++i) {
        Instance instance{.mesh = i % kMeshes, .name = "thing"};
        instance.transform = Transform::at(numbers.unit() * 160, numbers.unit() * 160, 0, numbers.unit() * 6.28f);
        scene.instances.push_back(std::move(instance));
    }
    return scene;
}

void MergeAlike(benchmark::State& state) {
    const Scene source = house();
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene = source;
        state.ResumeTiming();
        benchmark::DoNotOptimize(wrn::scene::mergeAlike(scene, 16));
        state.PauseTiming();
        scene = Scene{}; // freeing the copy isn't the merge's time
        state.ResumeTiming();
    }
}

// Every vertex placed into one list per material: the arithmetic and copying a merge can't avoid.
void MergeAlikePlain(benchmark::State& state) {
    const Scene source = house();
    for (auto _ : state) {
        std::vector<Primitive> baked(kMaterials);
        for (const Instance& instance : source.instances) {
            for (const Primitive& from : source.meshes[static_cast<std::size_t>(instance.mesh)].primitives) {
                Primitive& to = baked[static_cast<std::size_t>(from.material)];
                const auto base = static_cast<std::uint32_t>(to.positions.size() / 3);
                for (std::size_t at = 0; at < from.positions.size(); at += 3) {
                    float v[3] = {from.positions[at], from.positions[at + 1], from.positions[at + 2]};
                    instance.transform.apply(v, true);
                    to.positions.insert(to.positions.end(), v, v + 3);
                    float n[3] = {from.normals[at], from.normals[at + 1], from.normals[at + 2]};
                    instance.transform.apply(n, false);
                    to.normals.insert(to.normals.end(), n, n + 3);
                }
                to.uvs.insert(to.uvs.end(), from.uvs.begin(), from.uvs.end());
                for (std::uint32_t index : from.indices)
                    to.indices.push_back(base + index);
            }
        }
        benchmark::DoNotOptimize(baked.data());
    }
}

} // namespace

BENCHMARK(MergeAlike)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeAlikePlain)->Unit(benchmark::kMillisecond);
