#include "app/posing/animate_actors.h"
#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_loop.h"
#include "app/viewer/viewer_view.h"
#include "platform/lifecycle.h"
#include "scene/view/levels.h"
#include "support/sample_lot_scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// One frame of the viewer's window loop on the furnished sample lot (8 Zora and about a hundred objects, with its
// scene side, no live lot) in a hidden 1280 x 800 window, the default camera turning by 0.01 a frame: the orbit's
// step, the view, the shown instances, the poses, the time and the draw, beside the draw alone with the same camera.
// The loop should cost about its draw; the shown instances and the poses are timed alone as counters.
namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The furnished lot's scene, prepared and uploaded on a renderer kept open for every benchmark.
struct Drawn {
    Drawn() {
        if (!wrn::platform::init()) return;
        app::ViewerOptions options;
        options.picturePath = "hidden"; // a hidden window
        renderer = app::openRenderer(window, options.renderer, app::viewerWindow(options), app::shaderFolder(), true);
        app::applyViewerSettings(*renderer, options);
        renderer->upload(renderer->prepare(scene));
        view = app::viewerView(scene, options, app::framingOrbit(scene), wrn::scene::topLevel(scene));
    }
    ~Drawn() {
        renderer.reset();
        window.reset();
        wrn::platform::quit();
    }
    wrn::test::DrawnSample sample{{.furnished = true}};
    wrn::scene::Scene scene = wrn::test::sampleLotScene(sample.sample);
    std::unique_ptr<wrn::platform::Window> window;
    std::unique_ptr<wrn::render::IRenderer> renderer;
    app::ViewerView view;
    wrn::scene::ScenePose pose;
};

Drawn& drawn() {
    static Drawn shared;
    return shared;
}

void LoopFrame(benchmark::State& state) {
    Drawn& d = drawn();
    if (!d.renderer) return state.SkipWithError("no renderer");
    app::ViewerLoop loop({.scene = d.scene, .view = d.view, .renderer = *d.renderer, .pose = d.pose}, 0);
    double now = 0;
    loop.frame(now += 1 / 60.0);
    double visible = 0, posing = 0;
    for (auto _ : state) {
        d.view.orbit.yaw += 0.01f;
        d.view.orbit.yawGoal = d.view.orbit.yaw;
        benchmark::DoNotOptimize(loop.frame(now += 1 / 60.0));
        state.PauseTiming();
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(wrn::scene::visibleInstances(d.scene, d.view.view));
        visible += since(start);
        start = Clock::now();
        app::animateActors(d.scene, now, *d.renderer, d.pose);
        posing += since(start);
        state.ResumeTiming();
    }
    const auto each = benchmark::Counter::kAvgIterations;
    state.counters["visible_ms"] = benchmark::Counter(visible * 1000, each);
    state.counters["animate_ms"] = benchmark::Counter(posing * 1000, each);
}

void DrawAlone(benchmark::State& state) {
    Drawn& d = drawn();
    if (!d.renderer) return state.SkipWithError("no renderer");
    d.renderer->draw(d.view.orbit.camera());
    for (auto _ : state) {
        d.view.orbit.yaw += 0.01f;
        benchmark::DoNotOptimize(d.renderer->draw(d.view.orbit.camera()));
    }
}

// Both on the wall clock, as the GPU works beside the thread.
BENCHMARK(DrawAlone)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(LoopFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
