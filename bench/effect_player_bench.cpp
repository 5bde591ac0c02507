#include "formats/effects/effects.h"
#include "scene/effects/effect_player.h"
#include "scene/effects/particle_emitter.h"
#include "scene/effects/particle_quads.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// One effect of 8 flowing particle systems (240 a second each, 5 s lives, no drag or attractors, size, aspect,
// rotation and alpha curves, 4 x 4 tiles) at detail 4 with a camera, warmed up for 10 s at 1/30 s steps: about
// 9,600 live particles. One frame is the player's update of 1/30 s and the quads of every system it visits,
// appended into a reused vector. Beside it, a plain loop that moves as many particles in a straight line and
// writes six corners of a fixed quad for each. Target: the frame under 3 ms on one core.
namespace {

using namespace wrn::scene;
namespace effects = wrn::effects;

constexpr int kSystems = 8;
constexpr float kStep = 1.0f / 30;

effects::Curve curve(std::vector<float> values) { return {.values = std::move(values), .sine = false}; }

effects::ParticleBlock fountainBlock(int k) {
    effects::ParticleBlock b;
    b.lifeMin = b.lifeMax = 5;
    b.rateCurve = curve({240});
    b.cycleLength = 1;
    b.pauseMin = b.pauseMax = -1;
    b.directionMin = {-0.3f, -0.3f, 1};
    b.directionMax = {0.3f, 0.3f, 1};
    b.speedMin = 1;
    b.speedMax = 2;
    b.spawnMin = {-0.5f, -0.5f, 0};
    b.spawnMax = {0.5f, 0.5f, 0};
    b.acceleration = {0, 0, -0.2f};
    b.sizeCurve = curve({0.2f, 0.6f, 0.4f, 0.1f});
    b.aspectCurve = curve({1, 1.5f, 1});
    b.spinCurve = curve({0, 0.25f, 0.5f});
    b.alphaCurve = curve({0, 1, 1, 0.5f, 0});
    b.tilesAcross = b.tilesDown = 4;
    b.frameRate = 3;
    b.texture = "spark" + std::to_string(k);
    return b;
}

effects::File fountainFile() {
    effects::File file;
    effects::VisualEffect effect{.flags = 0, .level = 1, .extra = 0, .components = {}};
    for (int k = 0; k < kSystems; ++k) {
        file.particles.push_back(fountainBlock(k));
        effects::Component c;
        c.kind = effects::kParticleKind;
        c.block = k;
        c.scale = 1;
        c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        c.offset = {static_cast<float>(k), 0, 0};
        c.detailFirst = 1;
        c.detailEnd = 5;
        for (auto& value : c.values)
            value = std::bit_cast<std::uint32_t>(1.0f);
        c.extra = std::bit_cast<std::uint32_t>(1.0f);
        effect.components.push_back(c);
    }
    file.effects.push_back(effect);
    file.names["fountain"] = {0};
    return file;
}

ParticleView cameraView() {
    ParticleView view;
    view.right = {1, 0, 0};
    view.up = {0, 0, 1};
    view.forward = {0, 1, 0};
    view.viewProjection = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 10, 0, 1, 0, 12};
    return view;
}

void BM_EffectPlayerFrame(benchmark::State& state) {
    const effects::File file = fountainFile();
    EffectPlayer player(file, 0x2F3B);
    player.setDetail(4);
    player.setCamera({0, -12, 3}, {0, 1, 0}, {0, 0, 1});
    const auto fountain = player.create("fountain");
    fountain->placeIn({.position = {10, 10, 0}}, {});
    fountain->start(false);
    for (int frame = 0; frame < 300; ++frame)
        player.update(kStep, kStep);
    const ParticleView view = cameraView();
    std::vector<ParticleVertex> quads;
    quads.reserve(6 * 12000);
    for (auto _ : state) {
        player.update(kStep, kStep);
        quads.clear();
        player.forEachParticleSystem(
            [&](const effects::ParticleBlock& block, const ParticleEmitter& emitter, const EmitterPlace& target) {
                appendParticleQuads(block, emitter, target, view, quads);
            });
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = static_cast<double>(player.particleCount());
    state.counters["vertices"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_EffectPlayerFrame)->Unit(benchmark::kMillisecond);

// The reference: as many particles in straight flight, six corners of one fixed quad each.
void BM_PlainParticleLoop(benchmark::State& state) {
    struct Plain {
        std::array<float, 3> position, velocity;
        float age;
    };
    std::vector<Plain> particles(9600);
    for (std::size_t i = 0; i < particles.size(); ++i)
        particles[i] = {{static_cast<float>(i % 97), 0, 0}, {0.1f, 0.2f, 1}, static_cast<float>(i % 150) / 30};
    std::vector<ParticleVertex> quads;
    quads.reserve(6 * particles.size());
    constexpr std::array<std::array<float, 2>, 6> kCorners{{{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}}};
    for (auto _ : state) {
        quads.clear();
        for (Plain& p : particles) {
            p.age += kStep;
            if (p.age >= 5) p.age -= 5;
            for (std::size_t a = 0; a < 3; ++a)
                p.position[a] += p.velocity[a] * kStep;
            for (const auto& corner : kCorners)
                quads.push_back(
                    {.position = {p.position[0] + 0.3f * corner[0], p.position[1], p.position[2] + 0.3f * corner[1]},
                     .texCoord = {corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f},
                     .colour = 0xFFFFFFFFu});
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = static_cast<double>(particles.size());
}
BENCHMARK(BM_PlainParticleLoop)->Unit(benchmark::kMillisecond);

} // namespace
