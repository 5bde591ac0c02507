#include "app/lot_light/lot_daylight.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_light/light_lot.h"
#include "app/lot_light/put_lot_light.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/live_lot_fixture.h"
#include "support/stub_renderer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// The shown lot's daylight on the furnished sample lot. An idle update (nothing changed, no task running) should
// cost at most three times a plain loop that reads the recorded lamps' levels and the part of day once. Putting a
// relight should cost at most twice copying only the images it changed and setting the lightings of the instances
// it changed by index.
namespace {

// The furnished sample lot lit for the day, with its daylight settled on its first relight.
struct Furnished {
    Furnished() : live({.furnished = true}) {
        live.life->setPaused(true);
        const wrn::content::Lot lot = wrn::content::loadLot(live.sample().lotPackage());
        base = app::lightLot(*live.assets, live.scene, lot, live.sample().lotPackage(), "day", true);
        if (!base) throw std::runtime_error("the furnished sample lot can't be lit");
        daylight =
            std::make_unique<app::LotDaylight>(base, "day", std::array<float, 3>{1, 1, 1}, wrn::scene::Transform{});
        update();
        daylight->settle(live.scene, renderer, live.life.get());
    }
    void update() {
        daylight->update(0.016, live.life->globals(), *live.assets, live.scene, renderer, live.life.get());
    }

    wrn::test::LiveLotFixture live;
    std::shared_ptr<app::LotLightBase> base;
    wrn::test::StubRenderer renderer;
    std::unique_ptr<app::LotDaylight> daylight;
};

Furnished& furnished() {
    static Furnished lot;
    return lot;
}

void idleDaylightUpdate(benchmark::State& state) {
    Furnished& lot = furnished();
    for (auto _ : state) {
        lot.update();
        benchmark::DoNotOptimize(lot.daylight->lastPartOfDay);
    }
    state.counters["lamps"] = static_cast<double>(lot.daylight->lampLevels.size());
}

// The reference: every recorded lamp's live level and the part of day read once.
void readLampsAndPartOfDay(benchmark::State& state) {
    Furnished& lot = furnished();
    const wrn::sim::World& world = lot.live.life->simulation->world();
    const auto& lamps = lot.daylight->lampLevels;
    const std::span<const std::int16_t> globals = lot.live.life->globals();
    for (auto _ : state) {
        bool changed = globals[wrn::sim::global::kTimeOfDay] != lot.daylight->lastPartOfDay;
        for (const auto& [id, level] : lamps) {
            const wrn::sim::SimObject* object = world.find(static_cast<std::int16_t>(id));
            changed = changed || (object ? object->lightLevel : 0.0f) != level;
        }
        benchmark::DoNotOptimize(changed);
    }
}

// Two relights of different states, put by turns so that each put changes what the other put.
struct Relights {
    Relights() : scene(furnished().live.scene) {
        Furnished& lot = furnished();
        for (const char* state : {"night", "day"}) {
            lights.push_back(app::gatherLotLight(*lot.live.assets, lot.base, state, {}, {}));
            if (!lights.back()) throw std::runtime_error("the sample has no such state");
            app::workOutLotLight(*lights.back());
        }
        // What each put changes, for the reference to copy alone.
        for (const std::shared_ptr<app::LotLight>& light : lights) {
            changes.push_back(app::putLotLight(scene, *light, wrn::scene::Transform{}, nullptr));
            lightingsAfter.push_back(scene.instances);
            imagesAfter.push_back(scene.images);
        }
    }

    wrn::scene::Scene scene;
    std::vector<std::shared_ptr<app::LotLight>> lights;
    std::vector<app::PutChanges> changes;
    std::vector<std::vector<wrn::scene::Instance>> lightingsAfter;
    std::vector<std::vector<wrn::scene::Image>> imagesAfter;
};

Relights& relights() {
    static Relights both;
    return both;
}

void putRelight(benchmark::State& state) {
    Relights& both = relights();
    std::size_t turn = 0;
    for (auto _ : state) {
        std::map<int, wrn::scene::Image> replaced;
        const app::PutChanges changes =
            app::putLotLight(both.scene, *both.lights[turn], wrn::scene::Transform{}, &replaced);
        benchmark::DoNotOptimize(changes.changedImages.data());
        turn = 1 - turn;
    }
    state.counters["images"] = static_cast<double>(both.changes[0].changedImages.size());
    state.counters["instances"] = static_cast<double>(both.changes[0].changedInstances.size());
}

// The reference: the changed images copied in and the changed instances' lightings set by index.
void copyChangedImagesAndLightings(benchmark::State& state) {
    Relights& both = relights();
    wrn::scene::Scene& scene = both.scene;
    std::size_t turn = 0;
    for (auto _ : state) {
        const app::PutChanges& changes = both.changes[turn];
        for (const std::int32_t image : changes.changedImages)
            scene.images[std::size_t(image)] = both.imagesAfter[turn][std::size_t(image)];
        for (const std::uint64_t index : changes.changedInstances) {
            const wrn::scene::Instance& after = both.lightingsAfter[turn][index];
            wrn::scene::Instance& instance = scene.instances[index];
            instance.lighting = after.lighting;
            instance.primitiveLightings = after.primitiveLightings;
            instance.primitiveSun = after.primitiveSun;
        }
        benchmark::DoNotOptimize(scene.images.data());
        turn = 1 - turn;
    }
}

// The least a put must do with its images when the fade's start is kept: the first levels compared, each
// changed image moved whole into a new map of replaced images and the relit one copied into the scene, so its
// pixels land in new memory; the instances as in the reference above.
void keepReplacedAndCopyChangedImages(benchmark::State& state) {
    Relights& both = relights();
    wrn::scene::Scene& scene = both.scene;
    std::size_t turn = 0;
    for (auto _ : state) {
        std::map<int, wrn::scene::Image> replaced;
        const app::PutChanges& changes = both.changes[turn];
        for (const std::int32_t image : changes.changedImages) {
            wrn::scene::Image& shown = scene.images[std::size_t(image)];
            const wrn::scene::Image& relit = both.imagesAfter[turn][std::size_t(image)];
            if (shown.pixels == relit.pixels) continue;
            replaced[image] = std::move(shown);
            shown = relit;
        }
        for (const std::uint64_t index : changes.changedInstances) {
            const wrn::scene::Instance& after = both.lightingsAfter[turn][index];
            wrn::scene::Instance& instance = scene.instances[index];
            instance.lighting = after.lighting;
            instance.primitiveLightings = after.primitiveLightings;
            instance.primitiveSun = after.primitiveSun;
        }
        benchmark::DoNotOptimize(replaced.size());
        turn = 1 - turn;
    }
}

BENCHMARK(idleDaylightUpdate);
BENCHMARK(readLampsAndPartOfDay);
BENCHMARK(putRelight)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyChangedImagesAndLightings)->Unit(benchmark::kMicrosecond);
BENCHMARK(keepReplacedAndCopyChangedImages)->Unit(benchmark::kMicrosecond);

} // namespace
