/*
 * Runs the viewer from its command line to its exit code. runViewer checks the arguments, starts
 * the platform layer and hands over to a ViewerRun, whose run() walks through stages that must
 * keep their order, since each uses members the earlier ones filled. The scene is built first from
 * a neighborhood folder or a lot package, then drawn through a renderer, and a lot whose
 * simulation loads also gets a live lot and daylight that advance together. The run ends in a pose
 * dump, a picture file or the window loop. Failures come back as exceptions or as a logged line
 * with exit code 1.
 */
#include "app/viewer/viewer.h"

#include "app/lot_light/saved_lighting_state.h"
#include "app/posing/animate_actors.h"
#include "app/start/modes.h"
#include "app/start/shader_folder.h"
#include "app/start/window_renderer.h"
#include "app/viewer/viewer_loop.h"
#include "app/viewer/viewer_view.h"
#include "content/lot/lot_reader.h"
#include "diag/log.h"
#include "diag/timings.h"
#include "platform/lifecycle.h"
#include "scene/lot/lot_scene.h"
#include "sim/core/sim_globals.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr std::int64_t kWarmUpStepMs = 100;
// The smallest size at which index kMinute exists. buildLot compares the lot's own globals with it
// before setClock writes to them.
constexpr std::size_t kClockGlobals = wrn::sim::global::kMinute + 1;

// The platform layer from a successful start to the end of the run, however it ends.
class PlatformRun {
public:
    PlatformRun() = default;
    // runViewer declares this object before the ViewerRun, so the run's window and renderer are
    // gone by the time the platform layer quits.
    ~PlatformRun() { wrn::platform::quit(); }
    PlatformRun(const PlatformRun&) = delete;
    PlatformRun& operator=(const PlatformRun&) = delete;
};

int usage() {
    std::fwrite(kViewerUsage.data(), 1, kViewerUsage.size(), stderr);
    return 1;
}

int failed(const std::string& text) {
    wrn::diag::error(text);
    return 1;
}

void info(const std::string& text) { wrn::diag::write(wrn::diag::Level::info, text); }

// Indexes without a bounds check: the span has to reach past both kHour and kMinute.
void setClock(std::span<std::int16_t> globals, const ViewerOptions& options) {
    globals[wrn::sim::global::kHour] = static_cast<std::int16_t>(options.clockHour);
    globals[wrn::sim::global::kMinute] = static_cast<std::int16_t>(options.clockMinute);
}

std::string neighborhoodLine(const wrn::scene::NeighborhoodSceneStats& stats) {
    return fmt::format("neighborhood {} x {} tiles, {}, sea level {:.2f}, {} lots ({} imposters), {} plants ({} "
                       "shown), {} decorations ({} shown)",
                       stats.terrainSize[0], stats.terrainSize[1], stats.terrainType, stats.waterLevel, stats.lotCount,
                       stats.imposterLotCount, stats.plantsListed, stats.plantsPlaced, stats.decorationsListed,
                       stats.decorationsPlaced);
}

// One run of the viewer. Members are declared so that what refers to another ends first: the live lot before
// the scene, pose and shown flags it was pointed at, the renderer before its window, the daylight before all.
class ViewerRun {
public:
    // Options, services and opener are kept as references and must outlive the run. Reading
    // arguments[1] and arguments[2] relies on runViewer having turned away anything shorter than
    // three.
    ViewerRun(const ViewerOptions& options, std::span<const char* const> arguments, ViewerServices& services,
              const RendererOpener& open)
        : options(options), installFolder(utf8Path(arguments[1])), scenePath(utf8Path(arguments[2])),
          services(services), open(open) {}

    int run() {
        build();
        // A pose dump needs only the scene and the live lot, so it leaves before a window or
        // renderer is opened.
        if (options.poseDumpPath) return dumpPoses(*options.poseDumpPath);
        openDrawing();
        startLife();
        makeDaylight();
        warmUp();
        // The warm-up may leave daylight work unfinished. Settling it here, before the first view
        // is made, lets a picture show the final light, and the instances it returns get their
        // lights sent again.
        if (daylight) sendRelit(daylight->settle(scene, *renderer, life.get()));
        pose();
        ViewerView view = framedView();
        if (options.picturePath) return writePicture(*options.picturePath, view);
        runViewerLoop({.scene = scene,
                       .view = view,
                       .renderer = *renderer,
                       .pose = scenePose,
                       .life = life.get(),
                       .setTitle = [this](const std::string& title) {
                           // The opener receives the window by reference and may leave it empty,
                           // hence the test.
                           if (window) window->setTitle(title);
                       }});
        return 0;
    }

private:
    // The builder works on a scene of its own, which is moved into the member at the end. Whatever
    // keeps hold of the scene, as the live lot does, must therefore be pointed at it after this
    // stage; startLife does so.
    void build() {
        info("loading the game's assets");
        assets = std::make_unique<wrn::scene::Assets>(installFolder);
        wrn::scene::SceneBuilder builder{.assets = *assets};
        builder.poolStylePonds = options.poolStylePonds;
        // A folder is taken for a neighborhood, anything else for a lot package.
        if (std::filesystem::is_directory(scenePath))
            buildNeighborhood(builder);
        else
            buildLot(builder);
        scene = std::move(builder.scene);
    }

    void buildNeighborhood(wrn::scene::SceneBuilder& builder) {
        wrn::content::EffectsFiles effects(installFolder);
        neighborhood =
            services.buildNeighborhood(builder, installFolder, scenePath, effects, options.seed, nullptr, {});
        info(neighborhoodLine(*neighborhood));
    }

    void buildLot(wrn::scene::SceneBuilder& builder) {
        lot = wrn::content::loadLot(scenePath);
        // A negative hour means that no clock was given. Otherwise the lot's globals are changed
        // before the state name and the lighting are worked out, because both take the lot as it
        // stands here.
        const bool clockGiven = options.clockHour >= 0;
        if (clockGiven && lot->simulatorGlobals.size() >= kClockGlobals) setClock(lot->simulatorGlobals, options);
        const wrn::scene::LotSceneStats stats = wrn::scene::addLot(builder, *lot, scenePath, false);
        // A state named in the options wins over the one derived from the lot.
        stateName = options.lightState.empty() ? savedLightingState(assets->lighting, *lot) : options.lightState;
        lightBase = services.lightLot(*assets, builder.scene, *lot, scenePath, stateName, true);
        info(fmt::format("{} objects, {} walls, {} roofs, {} terrain paints", stats.objects, stats.walls, stats.roofs,
                         stats.terrainPaints));
        std::unique_ptr<ViewerSimulation> simulation = services.loadSimulation(installFolder, scenePath, options.seed);
        // Without a simulation `life` stays null and the run goes on with a still lot; the later
        // stages test for that.
        if (!simulation) return;
        // The simulation has globals of its own, so the clock is set a second time and the time of
        // day brought up to date with it, before the simulation is handed on.
        if (clockGiven) {
            setClock(simulation->globals(), options);
            wrn::sim::updateTimeOfDay(simulation->globals());
        }
        life = services.makeLotLife(std::move(simulation), *assets);
    }

    // A neighborhood, or a lot whose simulation didn't load, has no live lot and so ends here with
    // exit code 1.
    int dumpPoses(const std::string& path) {
        if (life && life->writePoseNumbers(scene, options.seconds, utf8Path(path.c_str()))) return 0;
        return failed("no poses written to " + path);
    }

    void openDrawing() {
        topLevel = wrn::scene::topLevel(scene);
        renderer =
            open(window, options.renderer, viewerWindow(options), shaderFolder(), options.picturePath.has_value());
        applyViewerSettings(*renderer, options);
        info("drawing with " + renderer->device());
        renderer->upload(renderer->prepare(scene));
    }

    // Every instance counts as shown for now, since no view exists yet to pick the visible ones.
    // The flags must match the scene's instances one for one.
    void startLife() {
        if (!life) return;
        shown.assign(scene.instances.size(), 1);
        life->traceIn(scene, scenePose, shown);
        life->setPaused(false);
        // Object ids below 1 and negative choices are passed over. The chosen interaction is
        // started before the warm-up, so that the warm-up's seconds play it.
        if (!options.chooseGiven || options.chooseObject < 1 || options.choice < 0) return;
        const std::size_t choices = life->pieMenu(options.chooseObject, false);
        // The index is checked against the menu's size: a menu of 4 entries takes 0 to 3, and a
        // larger choice is dropped without a message.
        if (static_cast<std::size_t>(options.choice) < choices) life->choose(options.chooseObject, options.choice);
    }

    // Only buildLot sets a light base, so a neighborhood gets no daylight. The environment colour
    // stays white when the state's name isn't found.
    void makeDaylight() {
        if (!lightBase) return;
        std::array<float, 3> environment{1, 1, 1};
        if (const wrn::content::Lighting::State* state = wrn::content::findState(assets->lighting, stateName))
            environment = state->environment;
        daylight = services.makeDaylight(lightBase, stateName, environment, wrn::scene::Transform{});
    }

    void warmUp() {
        if (!life) return;
        // Whole steps only, so the time is rounded up: 0.25 seconds runs at 0, 100 and 200 ms and
        // ends at 300 ms. Zero seconds runs no step.
        for (std::int64_t elapsed = 0; static_cast<double>(elapsed) < options.seconds * 1000;
             elapsed += kWarmUpStepMs) {
            life->update(static_cast<double>(kWarmUpStepMs), scene);
            // Daylight follows the live lot within a step because it reads the globals that the
            // lot has just advanced. It counts in seconds, 0.1 a step, where the lot counts in
            // milliseconds.
            if (daylight)
                daylight->update(static_cast<double>(kWarmUpStepMs) / 1000, life->globals(), *assets, scene, *renderer,
                                 life.get());
            sendLotChanges(life->takeChanges(), scene, *renderer);
        }
    }

    void sendRelit(const std::vector<std::size_t>& relit) {
        for (const std::size_t instance : relit)
            renderer->setLights(scene, instance);
    }

    // A live lot poses by its own clock, which the warm-up has moved on; without one the seconds
    // from the options are the moment shown.
    void pose() {
        const double seconds = life ? life->sceneMilliseconds() / 1000 : options.seconds;
        animateActors(scene, seconds, *renderer, scenePose);
        for (const wrn::scene::Actor& actor : scene.actors) {
            if (actor.idle && actor.idle->animation)
                info(fmt::format("Zora {} plays {}", actor.id, actor.idle->animation->name));
        }
    }

    ViewerView framedView() {
        Orbit orbit = framingOrbit(scene);
        // The framing of the whole scene is only a starting point for a neighborhood, whose camera
        // service may change the orbit.
        if (neighborhood) services.neighborhoodCamera(orbit, installFolder, *neighborhood);
        return viewerView(scene, options, std::move(orbit), topLevel);
    }

    int writePicture(const std::string& path, ViewerView& view) {
        // Aiming changes the orbit, so the view has to face it again before the visible instances
        // are picked; otherwise they would be chosen for the old direction.
        aimForPicture(view.orbit, options);
        faceOrbit(view.view, view.orbit);
        shown = wrn::scene::visibleInstances(scene, view.view);
        renderer->show(shown);
        const wrn::render::Camera camera = pictureCamera(view.orbit, options);
        const auto width = static_cast<unsigned>(options.pictureWidth);
        const auto height = static_cast<unsigned>(options.pictureHeight);
        // The timed frames are drawn before the picture, with the same camera and size.
        if (options.benchFrames >= 1) {
            renderer->benchmark(camera, width, height, options.benchFrames);
            info(fmt::format("{} frames timed:\n{}", options.benchFrames, wrn::diag::takeTimings()));
        }
        if (!renderer->drawToFile(camera, width, height, utf8Path(path.c_str())))
            return failed("couldn't save " + path);
        info("wrote " + path);
        if (window) window->setTitle(viewerTitle(view));
        return 0;
    }

    const ViewerOptions& options;
    std::filesystem::path installFolder;
    std::filesystem::path scenePath;
    ViewerServices& services;
    const RendererOpener& open;
    std::unique_ptr<wrn::scene::Assets> assets{};
    wrn::scene::Scene scene{};
    std::optional<wrn::content::Lot> lot{};
    std::optional<wrn::scene::NeighborhoodSceneStats> neighborhood{};
    std::string stateName{};
    // Null for a neighborhood; makeDaylight then does nothing.
    std::shared_ptr<const ViewerLightBase> lightBase{};
    wrn::scene::ScenePose scenePose{};
    std::vector<std::uint8_t> shown{};
    std::unique_ptr<ViewerLotLife> life{};
    int topLevel = 0;
    std::unique_ptr<wrn::platform::Window> window{};
    std::unique_ptr<wrn::render::IRenderer> renderer{};
    std::unique_ptr<ViewerDaylight> daylight{};
};

} // namespace

wrn::platform::WindowOptions viewerWindow(const ViewerOptions& options) {
    wrn::platform::WindowOptions window;
    window.title = kProgramName;
    window.width = 1280;
    window.height = 800;
    window.resizable = true;
    window.hidden = options.picturePath.has_value();
    window.highPixelDensity = true;
    return window;
}

void applyViewerSettings(wrn::render::IRenderer& renderer, const ViewerOptions& options) {
    renderer.setAmbientOcclusion(options.ambientOcclusion);
    // The option asks for full size and the renderer for half size, hence the negation.
    renderer.setAmbientOcclusionHalfSize(!options.fullSizeOcclusion);
    renderer.setBumpMapping(options.bumpMapping);
    renderer.setFloorAndWallNormalMapping(options.floorAndWallNormalMapping);
}

int runViewer(std::span<const char* const> arguments, ViewerServices& services, const RendererOpener& open) {
    // The program, the install folder and the scene path are required. With exactly three
    // arguments the options parsed below are an empty span.
    if (arguments.size() < 3) return usage();
    const std::optional<ViewerOptions> options = parseViewerOptions(arguments.subspan(3));
    if (!options) return usage();

    // A failed start returns before PlatformRun exists, so quit isn't called for it.
    if (!wrn::platform::init()) return failed("SDL: " + wrn::platform::lastError());
    const PlatformRun platform;
    try {
        ViewerRun run(*options, arguments, services, open);
        return run.run();
    } catch (const std::exception& error) {
        // The run has already been unwound here, while the platform layer still stands until the
        // function returns.
        return failed(error.what());
    }
}

int runViewer(std::span<const char* const> arguments) {
    // Owned here for the whole call, as the run keeps only a reference to the services.
    const std::unique_ptr<ViewerServices> services = pendingViewerServices();
    return runViewer(arguments, *services, openRenderer);
}

} // namespace app
