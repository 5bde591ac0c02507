#include "game_run.h"

#include "app/live_lot/lot_life.h"
#include "sim/core/lot_simulation.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One whole frame of the game on the furnished sample lot (8 Zora and about a hundred objects), its life running
// unpaused at normal speed: the lot frame's steps (the live lot's ticks, posing, the change lists sent), the lot
// UI's sprites and the draw, beside the renderer drawing the same shown scene and pose alone from the frame's
// camera, in a 1280 x 800 window. The frame should cost at most 1.25 times the draw alone.
namespace {

template <typename T> std::uint64_t bytesOf(const std::vector<T>& values) { return values.capacity() * sizeof(T); }

// What the scene's meshes hold in their vertex and index lists.
std::uint64_t meshBytes(const wrn::scene::Scene& scene) {
    std::uint64_t bytes = 0;
    for (const wrn::scene::Mesh& mesh : scene.meshes)
        for (const auto* primitives : {&mesh.primitives, &mesh.pickPrimitives})
            for (const wrn::scene::Primitive& p : *primitives)
                bytes += bytesOf(p.positions) + bytesOf(p.normals) + bytesOf(p.uvs) + bytesOf(p.alphas) +
                         bytesOf(p.directions) + bytesOf(p.colors) + bytesOf(p.uvs2) + bytesOf(p.indices) +
                         bytesOf(p.boneIndices) + bytesOf(p.boneWeights) + bytesOf(p.morphFloatsA) +
                         bytesOf(p.morphFloatsB) + bytesOf(p.morphSlots) + bytesOf(p.eyeUvs);
    return bytes;
}

std::uint64_t imageBytes(const wrn::scene::Image& image) {
    std::uint64_t bytes = bytesOf(image.pixels);
    for (const auto* levels : {&image.mips, &image.stored})
        for (const std::vector<std::uint8_t>& level : *levels)
            bytes += bytesOf(level);
    return bytes;
}

// The scene's textures: its images, sky box and environment cubes.
std::uint64_t textureBytes(const wrn::scene::Scene& scene) {
    std::uint64_t bytes = 0;
    for (const auto* images : {&scene.images, &scene.skybox})
        for (const wrn::scene::Image& image : *images)
            bytes += imageBytes(image);
    for (const std::vector<wrn::scene::Image>& cube : scene.envCubes)
        for (const wrn::scene::Image& face : cube)
            bytes += imageBytes(face);
    return bytes;
}

// The heap the lot's simulation takes: a second one loaded as entering loads it, held beside the played one.
std::uint64_t simulationBytes(app::Game& game, const wrn::test::SampleInstall& sample) {
    const std::size_t before = mallinfo2().uordblks;
    app::LoadedSimulation loaded = app::GameTestAccess::lotServices(game)->loadSimulation(
        sample.install(), sample.lotPackage(), std::nullopt, std::nullopt);
    const std::size_t after = mallinfo2().uordblks;
    return loaded.simulation && after > before ? after - before : 0;
}

struct LivingLot {
    LivingLot() {
        if (!wrn::bench::platformUp()) return;
        const wrn::test::SampleInstall& sample = wrn::bench::furnishedInstall().sample;
        run = std::make_unique<wrn::bench::GameRun>(sample.install(), wrn::bench::playerOptions(sample, 1));
        app::Game& game = *run->game;
        living = run->framesUntil([&] {
            return app::GameTestAccess::hasLotLife(game) && run->renderer->uploaded() &&
                   !app::GameTestAccess::lotLife(game)->paused();
        });
        // The life's first seconds load the Zora in the background and draw the household's pictures.
        if (living) run->framesFor(3);
        afterEntering = wrn::bench::residentBytes();
        if (!living) return;
        const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(game);
        sceneBytes = meshBytes(scene) + textureBytes(scene);
        simulationHeld = simulationBytes(game, sample);
    }
    std::unique_ptr<wrn::bench::GameRun> run;
    bool living = false;
    std::uint64_t afterEntering = 0;
    std::uint64_t sceneBytes = 0;
    std::uint64_t simulationHeld = 0;
};

LivingLot& livingLot() {
    static LivingLot lot;
    return lot;
}

void gameLotFrame(benchmark::State& state) {
    LivingLot& lot = livingLot();
    if (!lot.living) return state.SkipWithError("the lot didn't come to life (is DISPLAY set?)");
    wrn::bench::GameRun& run = *lot.run;
    wrn::bench::framesBesideDraws(state, run);
    const app::LotLife& life = *app::GameTestAccess::lotLife(*run.game);
    state.counters["sim_s"] = life.simulation->world().simulationTime / 1000;
    state.counters["paused"] = life.paused() ? 1 : 0;
    // Memory after entering: the resident size beside what the shown scene and the simulation hold.
    state.counters["resident_mb"] = static_cast<double>(lot.afterEntering) / 1e6;
    state.counters["scene_mb"] = static_cast<double>(lot.sceneBytes) / 1e6;
    state.counters["simulation_mb"] = static_cast<double>(lot.simulationHeld) / 1e6;
    if (lot.sceneBytes + lot.simulationHeld > 0)
        state.counters["resident_share"] =
            static_cast<double>(lot.afterEntering) / static_cast<double>(lot.sceneBytes + lot.simulationHeld);
}

// Both on the wall clock, as the renderer's threads work beside the caller.
BENCHMARK(gameLotFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace
