/*
 * Times the whole lighting of a lot and then its stages one by one, so that the whole can be held
 * against the sum of its parts. The benchmarks share one Furnished, built on first use, which
 * keeps the unlit scene, the base, a finished light and the lit scene. Stages that write to a
 * scene do so on their own copy, and the others drop their results, so one benchmark doesn't alter
 * the inputs of the next. A benchmark must pass ready() before it touches the light.
 */
#include "app/lot_light/light_lot.h"
#include "app/lot_light/lot_light_passes.h"
#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "scene/bounce/lit_ground.h"
#include "scene/bounce/object_bounce.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/object_sun.h"
#include "scene/shadows/object_shadow_picture.h"
#include "support/sample_lot_scene.h"

#include <benchmark/benchmark.h>

#include <memory>

// The furnished sample lot (8 Zora and about a hundred objects) built unlit, with bounce light on, lit for
// "day". `LightLot` lights a fresh copy of the scene; each pass it calls is timed alone beside it on the same inputs
// (the gathering, the solve, the sun-shadow grid, the light maps, the objects' sun, the objects' lighting, the
// shadow layout and the bounce light): the target is at most 1.1 x their sum. The ring of ground around the lot's
// sun-shadow grid and the objects' bounce grid, which the lighting also makes, are timed beside them.
// `LightBaseOverOld` makes the base again over an old one, as a build change does, beside `LightBaseAfresh`: the target
// is at most 0.5 x.
namespace {

using namespace wrn;

// The members are initialised in the order they are declared, and `assets`, `lot` and `unlit` are
// all made from `drawn`, so it has to stay first. The constructor then goes through the stages in
// their needed order: base, gathered light, worked-out light.
struct Furnished {
    test::DrawnSample drawn{test::SampleInstallOptions{.furnished = true}};
    scene::Assets assets{drawn.sample.install()};
    content::Lot lot = content::loadLot(drawn.sample.lotPackage());
    scene::Scene unlit = test::sampleLotScene(drawn.sample);
    std::shared_ptr<app::LotLightBase> base;
    std::shared_ptr<app::LotLight> light;
    scene::Scene lit;

    Furnished() {
        // Switched on before the base and the light are made, as the calls below take no argument
        // for it.
        scene::litground::setOn(true);
        // The skirt lamps go into a copy, because `unlit` has to stay as it was built: LightLot
        // starts each pass from it.
        scene::Scene skirted = unlit;
        scene::lotlightmaps::addSkirtLamps(skirted);
        base = app::makeLotLightBase(assets, skirted, lot, drawn.sample.lotPackage(), nullptr);
        light = app::gatherLotLight(assets, base, "day", {}, {});
        // workOutLotLight writes its results into the scene it is given, so `lit` starts as a copy
        // of the scene the base was made from. If gathering gave no light, it stays unlit and
        // ready() turns the benchmarks away.
        lit = skirted;
        if (light) app::workOutLotLight(*light, lit);
    }
};

Furnished& furnished() {
    static Furnished made;
    return made;
}

// Checks the pointers before `done`, so a failed set-up is reported instead of dereferenced. On
// false the caller must return at once, as the code after it uses the base and the light
// unchecked.
bool ready(benchmark::State& state, const Furnished& f) {
    if (f.base && f.light && f.light->done) return true;
    state.SkipWithError("the furnished sample lot could not be lit");
    return false;
}

void LightLot(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    for (auto _ : state) {
        // lightLot changes the scene it is given, so each pass needs a new unlit copy. The clock
        // is stopped while that copy is made.
        state.PauseTiming();
        scene::Scene scene = f.unlit;
        state.ResumeTiming();
        benchmark::DoNotOptimize(app::lightLot(f.assets, scene, f.lot, f.drawn.sample.lotPackage(), "day", true));
        state.PauseTiming();
        const scene::Scene lit = std::move(scene); // freed untimed
        state.ResumeTiming();
    }
}

void Gather(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    // Starts from the base that is already made, so the cost of making it isn't counted here. The
    // new light is dropped and the shared one stays as it was.
    for (auto _ : state)
        benchmark::DoNotOptimize(app::gatherLotLight(f.assets, f.base, "day", {}, {}));
}

void Solve(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    // The inputs are put together once, outside the loop, so that the solve alone is timed.
    const scene::lotlighting::Inputs inputs = app::lotSolveInputs(*f.light, app::lotLightOptions());
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::lotlighting::compute(inputs, f.light->settings));
}

void SunShadowGrid(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    const auto& lights = f.light->settings.outdoor.lights;
    // The grid needs a direction even when the state has no outdoor light, and front() on an empty
    // list is undefined. The fallback points straight up the z axis.
    const std::array<float, 3> sun = lights.empty() ? std::array<float, 3>{0, 0, 1} : lights.front().direction;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::lotshadow::build(f.base->shadowInputs, sun));
}

void LightMaps(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    const scene::lotlightmaps::Sunlight sunlight = app::lotSunlight(*f.light);
    // Copied once, before the loop, so the copying isn't timed. The passes fill the same scene
    // again and again, and it is already lit at the first one.
    scene::Scene target = f.lit;
    for (auto _ : state) {
        scene::lotlightmaps::fill(target, f.light->result, f.light->settings, &sunlight);
        benchmark::DoNotOptimize(target.images.data());
    }
}

void ObjectSun(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    scene::Scene target = f.lit;
    for (auto _ : state) {
        // The sun grid is dereferenced without a check here, relying on ready() having found the
        // light worked out.
        scene::objectsun::shade(target, *f.light->sunGrid, f.light->sunTransitionZone);
        benchmark::DoNotOptimize(target.instances.data());
    }
}

void ObjectLights(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    scene::Scene target = f.lit;
    // The ground level depends on the lot alone, so it is looked up once, outside the timed loop.
    const int ground = content::groundGridLevel(f.lot);
    for (auto _ : state) {
        scene::objectlights::light(target, f.light->result.rooms, f.light->outdoor, f.light->result.portalLights,
                                   f.light->lampLights, f.light->lightRangeCutoff, f.base->roomAt, ground);
        benchmark::DoNotOptimize(target.lightings.data());
    }
}

void ShadowLayout(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            scene::objectshadow::layout(f.lit, f.light->settings.daylight.sunDirection, scene::Transform{}));
}

void BounceLight(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    const scene::litground::Inputs inputs = app::lotBounceInputs(*f.light);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::litground::build(f.lit, inputs));
}

void RingGrid(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    const auto& lights = f.light->settings.outdoor.lights;
    const std::array<float, 3> sun = lights.empty() ? std::array<float, 3>{0, 0, 1} : lights.front().direction;
    const scene::lotshadow::Inputs& inputs = f.base->shadowInputs;
    // Widens the lot's own shadow inputs by a margin worked out from its width and height. This is
    // done before the loop, so the time is that of building the grid, under the same sun as in
    // SunShadowGrid.
    const scene::lotshadow::Inputs ring =
        scene::lotshadow::around(inputs, scene::lotlighting::aroundMargin(inputs.width, inputs.height));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::lotshadow::build(ring, sun));
}

void ObjectsBounce(benchmark::State& state) {
    Furnished& f = furnished();
    // The order matters: the light is looked into only once ready() has passed. A light without
    // lit ground has nothing to add objects to, so the benchmark ends here.
    if (!ready(state, f) || !f.light->litGround) return;
    for (auto _ : state) {
        // addObjects writes into the ground it is given, so each pass works on a copy of the
        // shared one. That copy is part of the measured time.
        scene::LitGround ground = *f.light->litGround;
        scene::litground::addObjects(ground, f.lit, scene::Transform{});
        benchmark::DoNotOptimize(ground.objects);
    }
}

// Takes the old base by reference and the same unlit scene and lot as LightBaseAfresh, so the two
// times differ by what the old base saves.
void LightBaseOverOld(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::lotLightChanged(f.assets, *f.base, f.unlit, f.lot));
}

void LightBaseAfresh(benchmark::State& state) {
    Furnished& f = furnished();
    if (!ready(state, f)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(app::makeLotLightBase(f.assets, f.unlit, f.lot, f.drawn.sample.lotPackage(), nullptr));
}

// The times from Gather to BounceLight are the ones to add up against LightLot. RingGrid and
// ObjectsBounce stand outside that sum, and the last two are compared with each other.
BENCHMARK(LightLot)->Unit(benchmark::kMillisecond);
BENCHMARK(Gather)->Unit(benchmark::kMillisecond);
BENCHMARK(Solve)->Unit(benchmark::kMillisecond);
BENCHMARK(SunShadowGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(LightMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectSun)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectLights)->Unit(benchmark::kMillisecond);
BENCHMARK(ShadowLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BounceLight)->Unit(benchmark::kMillisecond);
BENCHMARK(RingGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectsBounce)->Unit(benchmark::kMillisecond);
BENCHMARK(LightBaseOverOld)->Unit(benchmark::kMillisecond);
BENCHMARK(LightBaseAfresh)->Unit(benchmark::kMillisecond);

} // namespace
