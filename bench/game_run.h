#pragma once

#include "app/game/game_fixture.h"
#include "app/game/run_menu.h"
#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "platform/lifecycle.h"
#include "platform/window.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// The menu game in this process, as runMenu makes it, on the furnished sample install that `wrn_sample_install
// --furnished` writes: the real renderer in a hidden 1280 x 800 window on the X display, the game's own frames.
namespace wrn::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The platform layer stays up for the whole program: windows come and go under it.
inline bool platformUp() {
    static const bool up = wrn::platform::init();
    return up;
}

// The install, its save folder and the neighborhood's pictures, as the sample writer leaves them with --furnished
// --selectable: the household's first Zora stays selected, so the lot opens in live mode and runs.
struct FurnishedInstall {
    FurnishedInstall() {
        wrn::test::writeSampleScene(sample);
        wrn::test::writeSampleHoodPictures(sample.neighborhoodFolder());
        wrn::test::shipSampleNeighborhoods(sample);
        wrn::test::writeSampleUi(sample.install());
    }
    wrn::test::TempFolder folder;
    wrn::test::SampleInstall sample{folder.path(), {.furnished = true, .selectableHousehold = true}};
};

inline const FurnishedInstall& furnishedInstall() {
    static const FurnishedInstall install;
    return install;
}

// A player's options: the sample's save folder, no sound, the neighborhood opened at start and, when given, the lot
// entered once it shows, unpaused at normal speed.
inline app::MenuOptions playerOptions(const wrn::test::SampleInstall& sample, std::uint32_t lot) {
    app::MenuOptions options;
    options.saveFolder = sample.save();
    options.noAudio = true;
    options.playNeighborhood = 0;
    options.lotNumber = static_cast<std::int32_t>(lot);
    options.unpaused = true;
    options.speed = 2;
    options.seed = 1;
    return options;
}

// What runMenu does up to the game's loop; the members go in runMenu's order: the game, the renderer, the window,
// the fonts, the UI data.
struct GameRun {
    GameRun(const std::filesystem::path& install, const app::MenuOptions& given)
        : ui(install), fonts(install), options(app::withSavedDisplay(given)) {
        const Clock::time_point opening = Clock::now();
        renderer =
            app::openRenderer(window, options.renderer, app::menuWindowOptions(options), app::shaderFolder(), false);
        int width = 0;
        int height = 0;
        wrn::platform::firstWindowSize(width, height);
        if (width >= 1 && height >= 1) {
            options.windowWidth = width;
            options.windowHeight = height;
        }
        app::setUpMenuRenderer(*renderer, options);
        rendererSeconds = secondsSince(opening);
        game = std::make_unique<app::Game>(ui, fonts, *renderer, install, options);
        app::GameTestAccess::startFromOptions(*game);
        app::GameTestAccess::setRunning(*game);
        app::GameTestAccess::lastFrame(*game) = wrn::platform::ticksNs();
    }

    void frame() { app::GameTestAccess::frame(*game); }

    // Frames until the test holds, for at most a minute of the wall clock; whether it came to hold.
    bool framesUntil(const std::function<bool()>& done) {
        const Clock::time_point start = Clock::now();
        while (!done()) {
            if (secondsSince(start) > 60) return false;
            frame();
        }
        return true;
    }

    // Frames for the given seconds, so that the background work a screen starts settles.
    void framesFor(double seconds) {
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < seconds)
            frame();
    }

    wrn::render::Camera camera() { return app::GameTestAccess::orbit(*game).camera(); }

    wrn::content::UiData ui;
    wrn::ui::Fonts fonts;
    app::MenuOptions options;
    std::unique_ptr<wrn::platform::Window> window;
    std::unique_ptr<wrn::render::IRenderer> renderer;
    std::unique_ptr<app::Game> game;
    double rendererSeconds = 0; // the window's and the renderer's opening
};

// The renderer draws a frame while the caller goes on, and the next present waits for it: each side is timed over a
// run of frames, so that a side's time is its own frames' and not the other side's last one. Both answer the
// seconds of one frame.
inline constexpr int kFramesInARun = 4;

inline double gameFrames(GameRun& run) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kFramesInARun; ++k)
        run.frame();
    return secondsSince(start) / kFramesInARun;
}

inline double drawsAlone(GameRun& run) {
    const wrn::render::Camera camera = run.camera();
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kFramesInARun; ++k)
        benchmark::DoNotOptimize(run.renderer->draw(camera));
    return secondsSince(start) / kFramesInARun;
}

// The process's resident size in bytes, 0 when it can't be read.
inline std::uint64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// The game's frame and the reference beside it, timed in turn in each iteration on one clock; the benchmark's
// time is the game's, the counters give both sides and their ratio.
struct Beside {
    void game(double seconds) { gameSeconds += seconds; }
    void reference(double seconds) { referenceSeconds += seconds; }
    void report(benchmark::State& state) const {
        const auto each = benchmark::Counter::kAvgIterations;
        state.counters["game_ms"] = benchmark::Counter(gameSeconds * 1000, each);
        state.counters["reference_ms"] = benchmark::Counter(referenceSeconds * 1000, each);
        if (referenceSeconds > 0) state.counters["ratio"] = gameSeconds / referenceSeconds;
    }
    double gameSeconds = 0;
    double referenceSeconds = 0;
};

// Times the game's frames beside the renderer drawing the same frames alone, each iteration in turn.
inline void framesBesideDraws(benchmark::State& state, GameRun& run) {
    Beside beside;
    for (auto _ : state) {
        const double frames = gameFrames(run);
        beside.reference(drawsAlone(run));
        beside.game(frames);
        state.SetIterationTime(frames);
    }
    beside.report(state);
}

} // namespace wrn::bench
