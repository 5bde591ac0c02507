/*
 * Plays the services around the viewer without loading, lighting or building anything. The factory
 * methods note the call, keep the arguments a test may check and return small nested objects,
 * which hold a reference back here and write into the same trace. A simulation's globals start as
 * a copy of the preset values, pass with the simulation into the live lot and are read and written
 * there. Scripted lot changes go from a queue to the live lot on update, and leave it when they
 * are taken. Getters and the taking of changes are not traced.
 */
#pragma once

#include "app/viewer/viewer_services.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

// The viewer's services as a test sets them up: each call is noted in `trace` (which a test renderer may share, so
// the order across both shows) and answers as the fields say.
class FakeViewerServices : public app::ViewerServices {
public:
    ~FakeViewerServices() override;

    using Trace = std::vector<std::string>;

    // Shared so that a renderer can write into the same list. `note` dereferences it unchecked, so
    // a test that replaces it must supply a real list.
    std::shared_ptr<Trace> trace = std::make_shared<Trace>();

    // Answers.
    bool makesSimulation = true;
    // Copied into each simulation made, so writes through a simulation's globals don't come back
    // here.
    std::vector<std::int16_t> simulationGlobals = std::vector<std::int16_t>(256, 0);
    bool makesLightBase = true;
    // Runs after the arguments are recorded and before the scene is touched, so they can still be
    // checked when it throws.
    std::function<void()> lightLotThrows{};            // called in lightLot when set
    std::function<void(scene::Scene&)> lightLotAdds{}; // what lighting puts into the scene, when set
    std::size_t menuChoices = 3;
    double sceneMilliseconds = 0;
    // A test queues one entry for each update that should report something; further updates report
    // empty changes.
    std::deque<app::LotChanges> stepChanges{}; // one per update, then none
    std::vector<std::size_t> settleRelit{};
    bool dumpSucceeds = true;
    std::function<scene::NeighborhoodSceneStats()> neighborhoodStats = [] { return scene::NeighborhoodSceneStats{}; };

    // What the calls were given.
    std::vector<std::int16_t> lightLotGlobals{};
    std::string lightState{};
    bool skirtLamps = false;
    std::vector<std::int16_t> lifeGlobals{}; // the simulation's when the live lot was made
    // Empty until daylight is made, so a test can tell no daylight from one given a zero
    // environment.
    std::optional<std::array<float, 3>> daylightEnvironment{};
    std::string daylightState{};
    std::vector<std::int16_t> daylightGlobals{}; // at the last daylight update
    std::filesystem::path neighborhoodInstall{};
    std::filesystem::path neighborhoodFolder{};
    std::optional<std::uint32_t> neighborhoodSeed{};
    // Starts true, so a false shows that a build was given a null times pointer.
    bool neighborhoodTimesGiven = true;
    // Starts with a placeholder path so that a build given an empty path can be told from no
    // build.
    std::filesystem::path imposterCache{"unset"};
    std::optional<float> cameraOrbitDistance{}; // the orbit neighborhoodCamera got

    // Const because it changes the list behind the pointer, not this object.
    void note(std::string call) const { trace->push_back(std::move(call)); }

    // Owns the globals that its span shows. The span stays valid while `values` keeps its size and
    // the simulation lives.
    class Simulation : public app::ViewerSimulation {
    public:
        explicit Simulation(std::vector<std::int16_t> globals) : values(std::move(globals)) {}
        std::span<std::int16_t> globals() override { return values; }
        std::vector<std::int16_t> values;
    };

    // A live lot that owns its simulation and borrows the services, which must outlive it. Answers
    // are read from the services at each call, so a test can change them while the lot is running.
    class Life : public app::ViewerLotLife {
    public:
        Life(FakeViewerServices& services, std::unique_ptr<app::ViewerSimulation> simulation)
            : services(services), simulation(std::move(simulation)) {}

        void traceIn(scene::Scene&, const scene::ScenePose&, const std::vector<std::uint8_t>&) override {
            services.note("traceIn");
        }
        void setPaused(bool paused) override { services.note(fmt::format("setPaused {}", paused)); }
        // Gives the same count for any object; `choose` doesn't check its choice against it.
        std::size_t pieMenu(int object, bool extra) override {
            services.note(fmt::format("pieMenu {} {}", object, extra));
            return services.menuChoices;
        }
        void choose(int object, int choice) override { services.note(fmt::format("choose {} {}", object, choice)); }
        // Puts the next scripted changes in `changes`, replacing what is there. Two updates
        // without a `takeChanges` between them lose the first one's changes.
        void update(double milliseconds, scene::Scene&) override {
            services.note(fmt::format("update {}", milliseconds));
            // Calling `front` on an empty deque is undefined, so this case returns early. It also
            // clears the old changes, so they aren't reported again for a later step.
            if (services.stepChanges.empty()) {
                changes = {};
                return;
            }
            changes = std::move(services.stepChanges.front());
            services.stepChanges.pop_front();
        }
        // Set by the test; updates don't advance it.
        double sceneMilliseconds() const override { return services.sceneMilliseconds; }
        void setCameraEye(const std::array<float, 3>&) override { services.note("setCameraEye"); }
        std::span<std::int16_t> globals() override { return simulation->globals(); }
        // Hands over the changes and leaves empty ones, so a second call before the next update
        // reports nothing.
        app::LotChanges takeChanges() override { return std::exchange(changes, {}); }
        // Writes no file; it notes the request and returns the outcome the test chose.
        bool writePoseNumbers(scene::Scene&, double seconds, const std::filesystem::path& path) override {
            services.note(fmt::format("writePoseNumbers {} {}", seconds, path.string()));
            return services.dumpSucceeds;
        }

    private:
        FakeViewerServices& services;
        std::unique_ptr<app::ViewerSimulation> simulation;
        app::LotChanges changes{};
    };

    // Daylight that records its updates and leaves the scene and renderer alone. It borrows the
    // services, so they must outlive it.
    class Daylight : public app::ViewerDaylight {
    public:
        explicit Daylight(FakeViewerServices& services) : services(services) {}
        void update(double seconds, std::span<const std::int16_t> globals, scene::Assets&, scene::Scene&,
                    render::IRenderer&, app::ViewerLotLife* life) override {
            // Traces whether a live lot was passed, as "true" or "false", instead of anything
            // about the lot itself.
            services.note(fmt::format("daylight update {} {}", seconds, life != nullptr));
            // Copies the values because the span only borrows them; the previous update's copy is
            // replaced.
            services.daylightGlobals.assign(globals.begin(), globals.end());
        }
        std::vector<std::size_t> settle(scene::Scene&, render::IRenderer&, app::ViewerLotLife*) override {
            services.note("settle");
            return services.settleRelit;
        }

    private:
        FakeViewerServices& services;
    };

    std::unique_ptr<app::ViewerSimulation> loadSimulation(const std::filesystem::path&, const std::filesystem::path&,
                                                          std::optional<std::uint32_t>) override {
        // Noted before the null answer, so a load that fails still shows in the trace.
        note("loadSimulation");
        if (!makesSimulation) return nullptr;
        return std::make_unique<Simulation>(simulationGlobals);
    }
    // Needs a non-null simulation, since its globals are read at once.
    std::unique_ptr<app::ViewerLotLife> makeLotLife(std::unique_ptr<app::ViewerSimulation> simulation,
                                                    scene::Assets&) override {
        note("makeLotLife");
        // Must come before the move below, which leaves `simulation` null. The copy in
        // `lifeGlobals` keeps the values from this moment, whatever the live lot writes later.
        const std::span<std::int16_t> globals = simulation->globals();
        lifeGlobals.assign(globals.begin(), globals.end());
        return std::make_unique<Life>(*this, std::move(simulation));
    }
    // Records the inputs first, then may throw, then may add to the scene, and last chooses the
    // result. Additions therefore stay in the scene even when no light base is returned.
    std::shared_ptr<const app::ViewerLightBase> lightLot(scene::Assets&, scene::Scene& scene, const content::Lot& lot,
                                                         const std::filesystem::path&, const std::string& stateName,
                                                         bool lamps) override {
        note("lightLot");
        lightLotGlobals = lot.simulatorGlobals;
        lightState = stateName;
        skirtLamps = lamps;
        if (lightLotThrows) lightLotThrows();
        if (lightLotAdds) lightLotAdds(scene);
        if (!makesLightBase) return nullptr;
        // A new, default-made base for each call, so two lightings never share one.
        return std::make_shared<app::ViewerLightBase>();
    }
    std::unique_ptr<app::ViewerDaylight> makeDaylight(std::shared_ptr<const app::ViewerLightBase>,
                                                      const std::string& stateName,
                                                      const std::array<float, 3>& environment,
                                                      const scene::Transform&) override {
        note("makeDaylight");
        daylightState = stateName;
        daylightEnvironment = environment;
        return std::make_unique<Daylight>(*this);
    }
    scene::NeighborhoodSceneStats buildNeighborhood(scene::SceneBuilder&, const std::filesystem::path& install,
                                                    const std::filesystem::path& folder, content::EffectsFiles&,
                                                    std::optional<std::uint32_t> seed, app::NeighborhoodTimes* times,
                                                    const std::filesystem::path& cache) override {
        note("buildNeighborhood");
        neighborhoodInstall = install;
        neighborhoodFolder = folder;
        neighborhoodSeed = seed;
        // Keeps just whether times were asked for; nothing is written into them.
        neighborhoodTimesGiven = times != nullptr;
        imposterCache = cache;
        return neighborhoodStats();
    }
    void neighborhoodCamera(app::Orbit& orbit, const std::filesystem::path&,
                            const scene::NeighborhoodSceneStats&) override {
        note("neighborhoodCamera");
        // Reads the distance the viewer had set before the call and leaves the orbit unchanged.
        cameraOrbitDistance = orbit.distance;
    }
};

} // namespace wrn::test
