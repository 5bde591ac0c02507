/*
 * Times ray picking in four benchmarks that share one lot, built by the first call of lot() and
 * read-only from then on. One pass prepares a Picker from the scene and is set beside a bare loop
 * over the instances' vertices; another picks with a prepared Picker and the pose, and is set
 * beside testing each box's triangles one by one. Both ray benchmarks start at ray 0 and walk the
 * same list in order, starting over at its end. Instance order matters throughout: the boxes come
 * first, the Zora after them, and the pose refers to instances by index.
 */
#include "scene/posing/posing.h"
#include "scene/view/picking.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

// 5,000 turned boxes of twelve triangles spread over a 64 x 64 lot, every one shown, and two posed Zora of 2,000
// skinned vertices on two bones; rays from a camera 40 above the lot's middle through seeded points on the ground.
namespace {

using namespace wrn;
using scene::Picker;
using scene::Primitive;
using Vec3 = Picker::Vec3;

constexpr int kBoxes = 5000;
constexpr int kZoraVertices = 2000;
constexpr int kRays = 256;

// Bit 0 of the corner number gives x, bit 1 gives y and bit 2 gives z, so corner 5 is (1, 0, 1).
// The index list relies on this numbering.
Primitive box() {
    Primitive p;
    for (int k = 0; k < 8; ++k)
        p.positions.insert(p.positions.end(), {float(k & 1), float(k >> 1 & 1), float(k >> 2)});
    // Each group of six indices is one side, wound to face outwards: 0, 2, 1 and 1, 2, 3 make the
    // side at z = 0.
    p.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return p;
}

// A strip of quads winding up a column, the lower half on bone 0 and the upper on bone 1.
Primitive zoraBody() {
    Primitive p;
    // 200 rings of ten vertices; the vertex count has to stay a multiple of ten.
    const int rings = kZoraVertices / 10;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < 10; ++s) {
            // 0.628 is about a tenth of a full turn, so ten vertices close the ring.
            const float a = float(s) * 0.628f;
            p.positions.insert(p.positions.end(), {0.3f * std::cos(a), 0.3f * std::sin(a), 1.8f * float(r) / rings});
            p.boneIndices.insert(p.boneIndices.end(), {std::uint8_t(r < rings / 2 ? 0 : 1), 255, 255, 255});
            p.boneWeights.insert(p.boneWeights.end(), {1, 0, 0, 0});
        }
    // Stops one ring early because each quad also uses ring r + 1: 199 rings of quads give 3,980
    // triangles.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < 10; ++s) {
            // The remainder joins the last quad of a ring to its first vertex: v(3, 10) is 30, not
            // 40.
            const auto v = [&](int rr, int ss) { return std::uint32_t(rr * 10 + (ss % 10)); };
            p.indices.insert(p.indices.end(),
                             {v(r, s), v(r + 1, s), v(r, s + 1), v(r, s + 1), v(r + 1, s), v(r + 1, s + 1)});
        }
    return p;
}

struct Lot {
    scene::Scene scene;
    scene::ScenePose pose;
    std::vector<std::uint8_t> shown;
    std::vector<std::pair<Vec3, Vec3>> rays;

    Lot() {
        // The fixed seed gives the same sequence of random numbers on each run.
        std::mt19937 random(64);
        std::uniform_real_distribution<float> spot(0, 64), turn(0, 6.28f);
        scene.meshes.push_back({.name = "box", .primitives = {box()}});
        scene.meshes.push_back({.name = "zora", .primitives = {zoraBody()}});
        for (int b = 0; b < kBoxes; ++b) {
            scene::Instance& instance = scene.instances.emplace_back();
            instance.mesh = 0;
            instance.objectId = std::uint32_t(b + 1);
            instance.transform = scene::Transform::at(spot(random), spot(random), 0, turn(random));
        }
        for (int z = 0; z < 2; ++z) {
            scene::Instance& instance = scene.instances.emplace_back();
            instance.mesh = 1;
            // Taken after the instance was added, so it is 5000 and then 5001. The actor, the skin
            // and the place must carry the same index.
            const std::uint64_t index = scene.instances.size() - 1;
            scene.actors.push_back({.id = 9000 + z});
            scene.actors.back().skinned.push_back({.instance = index});
            // One transform for each bone that zoraBody() names; the second shifts and turns the
            // upper half against the lower.
            pose.skins.push_back({index, {scene::Transform{}, scene::Transform::at(0.1f, 0, 0, 0.3f)}});
            pose.places.push_back({index, scene::Transform::at(20 + 20 * float(z), 32, 0, 1)});
        }
        shown.assign(scene.instances.size(), 1);
        const Vec3 eye{32, 32, 40};
        for (int r = 0; r < kRays; ++r) {
            // The target lies on the ground at z = 0, so the ray drops by 40 and its length can't
            // be zero.
            Vec3 d{spot(random) - eye[0], spot(random) - eye[1], -eye[2]};
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (float& c : d)
                c /= length;
            rays.push_back({eye, d});
        }
    }
};

const Lot& lot() {
    static const Lot made;
    return made;
}

void prepare(benchmark::State& state) {
    Picker picker;
    for (auto _ : state) {
        picker.prepare(lot().scene);
        benchmark::DoNotOptimize(picker.boxes.data());
    }
}
BENCHMARK(prepare)->Unit(benchmark::kMillisecond);

// The reference: the local bound of every instance's vertices, without placing its corners.
void plainBoundLoop(benchmark::State& state) {
    // Six floats an instance: the lowest x, y, z, then the highest.
    std::vector<float> bounds(lot().scene.instances.size() * 6);
    for (auto _ : state) {
        for (std::size_t i = 0; i < lot().scene.instances.size(); ++i) {
            const Primitive& p = lot().scene.meshes[std::size_t(lot().scene.instances[i].mesh)].primitives[0];
            float* b = &bounds[6 * i];
            // Starts with the bound inside out, so the first vertex replaces both ends.
            for (int a = 0; a < 3; ++a)
                b[a] = std::numeric_limits<float>::max(), b[3 + a] = -b[a];
            for (std::size_t v = 0; v + 2 < p.positions.size(); v += 3)
                for (int a = 0; a < 3; ++a) {
                    b[a] = std::min(b[a], p.positions[v + std::size_t(a)]);
                    b[3 + a] = std::max(b[3 + a], p.positions[v + std::size_t(a)]);
                }
        }
        benchmark::DoNotOptimize(bounds.data());
    }
}
BENCHMARK(plainBoundLoop)->Unit(benchmark::kMillisecond);

void pick(benchmark::State& state) {
    Picker picker;
    picker.prepare(lot().scene);
    std::size_t r = 0;
    for (auto _ : state) {
        const auto& [origin, direction] = lot().rays[r++ % lot().rays.size()];
        benchmark::DoNotOptimize(picker.pick(lot().scene, lot().shown, origin, direction, &lot().pose));
    }
}
BENCHMARK(pick)->Unit(benchmark::kMicrosecond);

// The reference: every rigid instance's twelve triangles placed and tested, with no boxes and no Zora.
void everyTriangle(benchmark::State& state) {
    std::size_t r = 0;
    const scene::Scene& scene = lot().scene;
    for (auto _ : state) {
        const auto& [origin, direction] = lot().rays[r++ % lot().rays.size()];
        float best = std::numeric_limits<float>::max();
        // Counts to kBoxes and not to the number of instances, which leaves out the Zora added
        // after the boxes.
        for (std::size_t i = 0; i < kBoxes; ++i) {
            const Primitive& p = scene.meshes[0].primitives[0];
            std::vector<float>::size_type n = p.positions.size();
            // Room for the eight corners of box(), three floats each; a mesh with more vertices
            // would overrun it.
            float placed[24];
            for (std::size_t v = 0; v < n; v += 3) {
                placed[v] = p.positions[v], placed[v + 1] = p.positions[v + 1], placed[v + 2] = p.positions[v + 2];
                scene.instances[i].transform.apply(&placed[v], true);
            }
            for (std::size_t k = 0; k + 2 < p.indices.size(); k += 3) {
                const auto at = [&](std::uint32_t v) {
                    return Vec3{placed[3 * v], placed[3 * v + 1], placed[3 * v + 2]};
                };
                const auto t = scene::hitsTriangle(origin, direction, at(p.indices[k]), at(p.indices[k + 1]),
                                                   at(p.indices[k + 2]));
                // Keeps the nearest hit; a ray that meets no box leaves the largest float.
                if (t && *t < best) best = *t;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(everyTriangle)->Unit(benchmark::kMicrosecond);

} // namespace
