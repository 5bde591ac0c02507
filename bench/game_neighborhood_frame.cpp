#include "game_run.h"

#include <benchmark/benchmark.h>

#include <memory>

// One whole frame of the game in the sample's neighborhood with its screen (the orbit, the lot tag, effects, the
// beacons, the UI's sprites and the draw), beside the renderer drawing the same scene alone from the frame's camera,
// in a 1280 x 800 window. The frame should cost at most 1.2 times the draw alone.
namespace {

struct ShownNeighborhood {
    ShownNeighborhood() {
        if (!wrn::bench::platformUp()) return;
        const wrn::test::SampleInstall& sample = wrn::bench::furnishedInstall().sample;
        run = std::make_unique<wrn::bench::GameRun>(sample.install(), wrn::bench::playerOptions(sample, 0));
        app::Game& game = *run->game;
        shown = run->framesUntil([&] { return app::GameTestAccess::hoodShown(game) && run->renderer->uploaded(); });
        // The screen's first seconds fill its strips and pictures.
        if (shown) run->framesFor(3);
    }
    std::unique_ptr<wrn::bench::GameRun> run;
    bool shown = false;
};

ShownNeighborhood& shownNeighborhood() {
    static ShownNeighborhood hood;
    return hood;
}

void gameNeighborhoodFrame(benchmark::State& state) {
    ShownNeighborhood& hood = shownNeighborhood();
    if (!hood.shown) return state.SkipWithError("the neighborhood didn't show (is DISPLAY set?)");
    wrn::bench::GameRun& run = *hood.run;
    wrn::bench::framesBesideDraws(state, run);
}

BENCHMARK(gameNeighborhoodFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace
