#include "app/posing/animate_actors.h"
#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_view.h"
#include "content/lot/lot_reader.h"
#include "platform/lifecycle.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"
#include "support/sample_lot_scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The viewer's 1280 x 800 picture of the furnished sample lot (8 Zora and about a hundred objects, with its scene
// side) with the default camera, the run in process from the parsed options to the written picture, beside the
// sum of its parts each timed alone on the same data: opening the assets, reading and building the lot, opening
// the window and renderer, preparing and uploading the scene, posing its actors and drawing the picture on a
// renderer kept open. The run should cost no more than about its parts: the viewer adds no work of its own.
namespace {

using Clock = std::chrono::steady_clock;

struct Furnished : wrn::test::DrawnSample {
    Furnished() : DrawnSample({.furnished = true}) {}
    std::filesystem::path picture() const { return folder / "out.png"; }
};

Furnished& furnished() {
    static Furnished shared;
    return shared;
}

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void ViewerRun(benchmark::State& state) {
    Furnished& lot = furnished();
    const std::string install = lot.sample.install().string();
    const std::string package = lot.sample.lotPackage().string();
    const std::string picture = lot.picture().string();
    const std::vector<const char*> arguments = {"wrenhold", install.c_str(), package.c_str(), "--shot",
                                                picture.c_str()};
    int code = app::runViewer(arguments); // warms the caches and the driver
    for (auto _ : state)
        code |= app::runViewer(arguments);
    if (code != 0) state.SkipWithError("the viewer's run failed");
}

struct PartTimes {
    double assets = 0, build = 0, open = 0, upload = 0, pose = 0, draw = 0;
    double sum() const { return assets + build + open + upload + pose + draw; }
};

struct Drawing {
    std::unique_ptr<wrn::platform::Window> window;
    std::unique_ptr<wrn::render::IRenderer> renderer;
    ~Drawing() {
        renderer.reset();
        window.reset();
        wrn::platform::quit();
    }
};

// Each part of one picture, timed alone; false when one failed.
bool timeParts(Furnished& lot, Drawing& drawing, PartTimes& times) {
    app::ViewerOptions options;
    options.picturePath = lot.picture().string();
    Clock::time_point start = Clock::now();
    wrn::scene::Assets assets(lot.sample.install());
    times.assets += since(start);

    start = Clock::now();
    wrn::scene::SceneBuilder builder{.assets = assets};
    wrn::scene::addLot(builder, wrn::content::loadLot(lot.sample.lotPackage()), lot.sample.lotPackage(), false);
    wrn::scene::Scene scene = std::move(builder.scene);
    times.build += since(start);

    start = Clock::now();
    drawing.renderer.reset();
    drawing.window.reset();
    wrn::platform::quit();
    if (!wrn::platform::init()) return false;
    drawing.renderer =
        app::openRenderer(drawing.window, options.renderer, app::viewerWindow(options), app::shaderFolder(), true);
    app::applyViewerSettings(*drawing.renderer, options);
    times.open += since(start);

    start = Clock::now();
    drawing.renderer->upload(drawing.renderer->prepare(scene));
    times.upload += since(start);

    start = Clock::now();
    wrn::scene::ScenePose pose;
    app::animateActors(scene, 0, *drawing.renderer, pose);
    times.pose += since(start);

    app::ViewerView view = app::viewerView(scene, options, app::framingOrbit(scene), wrn::scene::topLevel(scene));
    app::faceOrbit(view.view, view.orbit);
    drawing.renderer->show(wrn::scene::visibleInstances(scene, view.view));
    start = Clock::now();
    const bool drawn = drawing.renderer->drawToFile(app::pictureCamera(view.orbit, options), 1280, 800, lot.picture());
    times.draw += since(start);
    return drawn;
}

void ViewerParts(benchmark::State& state) {
    Furnished& lot = furnished();
    Drawing drawing;
    PartTimes warmUp;
    bool good = timeParts(lot, drawing, warmUp);
    PartTimes times;
    for (auto _ : state)
        good = timeParts(lot, drawing, times) && good;
    if (!good) state.SkipWithError("a part failed");
    const auto each = benchmark::Counter::kAvgIterations;
    state.counters["assets_ms"] = benchmark::Counter(times.assets * 1000, each);
    state.counters["build_ms"] = benchmark::Counter(times.build * 1000, each);
    state.counters["open_ms"] = benchmark::Counter(times.open * 1000, each);
    state.counters["upload_ms"] = benchmark::Counter(times.upload * 1000, each);
    state.counters["pose_ms"] = benchmark::Counter(times.pose * 1000, each);
    state.counters["draw_ms"] = benchmark::Counter(times.draw * 1000, each);
    state.counters["parts_ms"] = benchmark::Counter(times.sum() * 1000, each);
}

// Each warmed by one untimed picture; both on the wall clock, as the GPU works beside the thread.
BENCHMARK(ViewerParts)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ViewerRun)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
