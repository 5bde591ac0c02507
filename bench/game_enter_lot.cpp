#include "game_run.h"

#include "app/lot/lot_task.h"
#include "scene/nhood/lot_footprints.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

// Entering the furnished sample lot from the neighborhood: from the lot's click to the end of its first frame with
// life (the background tasks that read the lot and build, light and prepare its scene and load its simulation,
// the showing and the start of its life), beside the same work done plainly one after another in one thread:
// loading the simulation, then building, lighting and preparing the scene. The tasks overlap, so entering should
// cost no more than their sum.
namespace {

using wrn::bench::Clock;
using wrn::bench::secondsSince;

constexpr std::uint32_t kLot = 1;

// The game with its neighborhood shown and settled, before the click.
std::unique_ptr<wrn::bench::GameRun> shownNeighborhood(const wrn::test::SampleInstall& sample) {
    auto run = std::make_unique<wrn::bench::GameRun>(sample.install(), wrn::bench::playerOptions(sample, 0));
    app::Game& game = *run->game;
    if (!run->framesUntil([&] { return app::GameTestAccess::hoodShown(game) && run->renderer->uploaded(); }))
        return nullptr;
    run->framesFor(1);
    return run;
}

// What entering asks of its tasks, one after the other, with the inputs the game gives them.
void enterPlainly(app::Game& game, const wrn::test::SampleInstall& sample, wrn::render::IRenderer& renderer) {
    using Access = app::GameTestAccess;
    const std::shared_ptr<const app::LotTaskServices>& services = Access::lotServices(game);
    const std::filesystem::path package = wrn::scene::lotPackagePath(Access::hoodFolder(game), kLot);
    app::LoadedSimulation loaded = services->loadSimulation(
        sample.install(), package, std::nullopt, static_cast<std::int16_t>(Access::previousHoodIdentity(game)));
    benchmark::DoNotOptimize(loaded.simulation.get());

    const app::Game::Built& built = Access::built(game);
    app::LotTaskInputs inputs;
    inputs.assets = Access::assets(game);
    inputs.lotPackage = package;
    inputs.install = sample.install();
    for (const wrn::scene::LotFootprint& footprint : built.statistics.lotFootprints)
        if (footprint.lotId == kLot) inputs.footprint = footprint;
    inputs.neighborhood = &built.scene;
    inputs.terrainType = built.statistics.terrainType;
    inputs.renderer = &renderer;
    inputs.lotView = services->lotView(Access::lotUi(game));
    app::LotBuilt lot = Access::lotTask(game)(inputs, *services);
    benchmark::DoNotOptimize(lot.prepared.get());
}

// From the click to the end of the frame in which the life started.
bool enterInGame(wrn::bench::GameRun& run) {
    app::GameTestAccess::enterLot(*run.game, kLot);
    return run.framesUntil([&] { return app::GameTestAccess::hasLotLife(*run.game); });
}

void gameEnterLot(benchmark::State& state) {
    if (!wrn::bench::platformUp()) return state.SkipWithError("no platform (is DISPLAY set?)");
    const wrn::test::SampleInstall& sample = wrn::bench::furnishedInstall().sample;
    // Both sides once, untimed: the files are in the page cache and the code warm.
    if (std::unique_ptr<wrn::bench::GameRun> warm = shownNeighborhood(sample)) {
        enterPlainly(*warm->game, sample, *warm->renderer);
        enterInGame(*warm);
    }
    wrn::bench::Beside beside;
    double drawn = 0;
    for (auto _ : state) {
        std::unique_ptr<wrn::bench::GameRun> run = shownNeighborhood(sample);
        if (!run) return state.SkipWithError("the neighborhood didn't show");
        Clock::time_point start = Clock::now();
        enterPlainly(*run->game, sample, *run->renderer);
        beside.reference(secondsSince(start));
        start = Clock::now();
        if (!enterInGame(*run)) return state.SkipWithError("the lot didn't come to life");
        const double entered = secondsSince(start);
        beside.game(entered);
        state.SetIterationTime(entered);
        drawn += wrn::bench::drawsAlone(*run);
    }
    beside.report(state);
    // Entering draws at least two frames (the lot shows in one, its life starts in the next): one draw of the lot.
    state.counters["lot_draw_ms"] = benchmark::Counter(drawn * 1000, benchmark::Counter::kAvgIterations);
}

// Each iteration opens a game of its own and shows its neighborhood before the click.
BENCHMARK(gameEnterLot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
