/*
 * Times litground::zoraBalls on a built scene and pose, then a flat loop that does just the light
 * sums and the packing. posedLot makes both inputs: the parts' meshes are shared by all Zora,
 * while each Zora has its own lighting and each instance its own skin and place. A ball takes
 * three entries of the output: its centre, then six packed colours, one for each axis direction,
 * spread over two entries. The flat loop takes its centres from one zoraBalls call and finds a
 * ball's lighting from its position in that output, so it depends on the instances being added
 * Zora by Zora.
 */
#include "scene/bounce/lit_ground.h"
#include "scene/bounce/zora_balls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Twelve posed Zora of eight body parts each (five joints of 40 vertices a part, 480 balls a frame) over a lit
// two-storey 64 x 64 lot, every lighting holding eight point lights; the rest balls are cached by a warm-up frame.
// Beside it, a plain reference that lights and packs the same 480 balls from centres placed beforehand, with no
// lookups, posing or floor queries. Target: zoraBalls under 0.5 ms a frame on one core.
namespace {

using wrn::scene::Instance;
using wrn::scene::LitGround;
using wrn::scene::Mesh;
using wrn::scene::ObjectLighting;
using wrn::scene::Primitive;
using wrn::scene::Scene;
using wrn::scene::ScenePose;
using wrn::scene::Transform;

constexpr int kZora = 12;
constexpr int kParts = 8;
constexpr int kJoints = 5;
constexpr int kVerticesPerJoint = 40;
constexpr int kLights = 8;

// Each joint gets a ring of 40 vertices, radius 0.1, with its full weight on that joint alone, so
// no vertex is shared between joints. Parts are stacked 0.2 apart and the joints within a part
// 0.05 apart.
Mesh bodyPart(int part) {
    Mesh mesh;
    mesh.joints.resize(kJoints);
    Primitive primitive;
    primitive.material = 0;
    for (int joint = 0; joint < kJoints; ++joint)
        for (int v = 0; v < kVerticesPerJoint; ++v) {
            // 40 steps of 0.157 make 6.28, about one full turn.
            const float turn = 0.157f * float(v);
            primitive.positions.insert(primitive.positions.end(), {0.1f * std::cos(turn), 0.1f * std::sin(turn),
                                                                   0.2f * float(part) + 0.05f * float(joint)});
            primitive.uvs.insert(primitive.uvs.end(), {0.5f, 0.5f});
            primitive.boneIndices.insert(primitive.boneIndices.end(), {std::uint8_t(joint), 0, 0, 0});
            primitive.boneWeights.insert(primitive.boneWeights.end(), {1, 0, 0, 0});
        }
    mesh.primitives.push_back(std::move(primitive));
    return mesh;
}

std::shared_ptr<LitGround> litLot() {
    auto ground = std::make_shared<LitGround>();
    ground->columns = 128;
    ground->rows = 128;
    ground->levels = 2;
    const std::size_t cells = 2 * 128 * 128;
    ground->direct.resize(cells);
    ground->indirect.resize(cells);
    ground->average.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // The first 16384 cells get 0 as their fourth number and the rest 3. All three arrays need
        // one entry per cell over both levels.
        ground->direct[i] = {0.2f, 0.2f, 0.2f, i < cells / 2 ? 0.0f : 3.0f};
        ground->average[i] = {0.1f + 0.0001f * float(i % 1000), 0.2f, 0.15f, float(i % 2)};
    }
    ground->transform = Transform::at(-8, -8, 0, 0);
    return ground;
}

ObjectLighting lighting(int index) {
    ObjectLighting out;
    out.ambient = {0.2f, 0.25f, 0.3f};
    for (int i = 0; i < kLights; ++i) {
        ObjectLighting::Light light;
        // Light 0 isn't marked as a point light, the other seven are. The flat loop doesn't read
        // this flag and lights from the position of all eight.
        light.point = i != 0;
        light.direction = {0.3f, 0.4f, 0.866f};
        light.position = {float(10 + 4 * i), float(10 + 3 * index), 2.5f};
        light.colour = {0.6f, 0.5f, 0.4f};
        light.falloff = 0.1f;
        light.range = 400;
        out.lights.push_back(light);
    }
    return out;
}

struct Lot {
    Scene scene;
    ScenePose pose;
};

Lot posedLot() {
    Lot lot;
    Scene& scene = lot.scene;
    scene.materials.emplace_back();
    for (int part = 0; part < kParts; ++part)
        scene.meshes.push_back(bodyPart(part));
    for (int zora = 0; zora < kZora; ++zora) {
        scene.lightings.push_back(lighting(zora));
        // Two rows of six: Zora 7 stands at x = 12 + 3.5 = 15.5, y = 14 + 6 = 20.
        const Transform world = Transform::at(12 + 3.5f * float(zora % 6), 14 + 6 * float(zora / 6), 0, 0.4f);
        for (int part = 0; part < kParts; ++part) {
            Instance instance;
            instance.mesh = part;
            instance.isZora = true;
            instance.lighting = zora;
            // Taken before the push, so it is the index the new instance will have. The skin and
            // the place below both refer to the instance by it.
            const std::uint64_t index = scene.instances.size();
            scene.instances.push_back(instance);
            ScenePose::Joints joints;
            for (int joint = 0; joint < kJoints; ++joint)
                joints.push_back(Transform::at(0.01f * float(joint), 0, 0, 0.1f * float(joint)));
            lot.pose.skins.push_back({index, joints});
            lot.pose.places.push_back({index, world});
        }
    }
    scene.litGround = litLot();
    return lot;
}

// The output vector is reused from frame to frame, so its first growth falls in the warm-up call
// and not in the measured time.
void ZoraBalls(benchmark::State& state) {
    const Lot lot = posedLot();
    std::vector<std::array<float, 4>> out;
    wrn::scene::litground::zoraBalls(lot.scene, lot.pose, out); // caches the rest balls
    for (auto _ : state) {
        wrn::scene::litground::zoraBalls(lot.scene, lot.pose, out);
        benchmark::DoNotOptimize(out.data());
    }
    // Three entries a ball: 12 * 8 * 5 = 480 balls take 1440 entries.
    state.counters["balls"] = double(out.size() / 3);
}

// The same balls' lighting and packing in a flat loop over centres worked out beforehand.
void PlainBallLight(benchmark::State& state) {
    const Lot lot = posedLot();
    std::vector<std::array<float, 4>> placed;
    wrn::scene::litground::zoraBalls(lot.scene, lot.pose, placed);
    constexpr std::array<std::array<float, 3>, 6> kSides{
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    std::vector<std::array<float, 4>> out(placed.size());
    for (auto _ : state) {
        for (std::size_t ball = 0; ball < placed.size(); ball += 3) {
            const std::array<float, 4>& c = placed[ball];
            // Each Zora owns 8 * 5 = 40 balls in a row, so entry 360 is ball 120 and uses lighting
            // 3.
            const ObjectLighting& lights = lot.scene.lightings[(ball / 3 / (kParts * kJoints)) % kZora];
            std::array<std::uint32_t, 6> packed{};
            for (std::size_t d = 0; d < 6; ++d) {
                std::array<float, 3> sum = lights.ambient;
                for (const ObjectLighting::Light& light : lights.lights) {
                    const float dx = light.position[0] - c[0], dy = light.position[1] - c[1],
                                dz = light.position[2] - c[2];
                    const float q = dx * dx + dy * dy + dz * dz;
                    // Cosine between the side's direction and the way to the light; the next line
                    // drops lights behind that side.
                    const float facing = (kSides[d][0] * dx + kSides[d][1] * dy + kSides[d][2] * dz) / std::sqrt(q);
                    // Fades with the squared distance: at q = 10 and a falloff of 0.1 the light is
                    // halved.
                    const float f = std::max(0.0f, facing) / (q * light.falloff + 1);
                    for (std::size_t k = 0; k < 3; ++k)
                        sum[k] += light.colour[k] * f;
                }
                // Maps -2..2 to a byte and cuts off what lies outside: 0.2 becomes 0.55 * 255,
                // stored as 140. Red goes into the lowest byte and the top byte stays 0.
                for (std::size_t k = 0; k < 3; ++k)
                    packed[d] |= std::uint32_t(std::clamp(sum[k] * 0.25f + 0.5f, 0.0f, 1.0f) * 255) << (8 * k);
            }
            out[ball] = c;
            // The bits are carried over unchanged; a numeric conversion to float would lose the
            // packed bytes.
            out[ball + 1] = {std::bit_cast<float>(packed[0]), std::bit_cast<float>(packed[1]),
                             std::bit_cast<float>(packed[2]), std::bit_cast<float>(packed[3])};
            out[ball + 2] = {std::bit_cast<float>(packed[4]), std::bit_cast<float>(packed[5]), 0, 0};
        }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

BENCHMARK(ZoraBalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainBallLight)->Unit(benchmark::kMicrosecond);
