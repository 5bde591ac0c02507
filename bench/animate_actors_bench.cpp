/*
 * Times a whole frame of app::animateActors against posing alone on the same scene, and the making
 * of the shadow list by itself. The benchmarks share one scene, built on first use, while each run
 * has its own pose. A renderer that stores what it is given stands at the end of the frame, so
 * handing over the results is part of the time but drawing isn't.
 */
#include "app/posing/animate_actors.h"
#include "scene/bounce/lit_ground.h"
#include "scene/posing/scene_pose.h"

#include "posed_lot.h"
#include "support/stub_renderer.h"

#include <benchmark/benchmark.h>

#include <vector>

// The posed lot with a sun shadow over a flat two-storey lot whose room test puts everyone outdoors, bounce light
// off, scene time stepping 1/30 s a frame.
namespace {

using namespace wrn;
using scene::Transform;

// Keeps a copy of what it is handed and does nothing else; once warm the copies reuse their storage.
class StoringRenderer : public test::StubRenderer {
public:
    // This list and the three after it are indexed by the renderer's instance number and grow
    // through slot.
    std::vector<std::vector<Transform>> joints;
    std::vector<std::vector<float>> weights;
    std::vector<std::array<float, 4>> eyes;
    std::vector<Transform> places;
    render::Shadows shadows;
    double lotTime = 0;

    // Offers shadow drawing, so that the benchmark's renderer presents itself as one that takes
    // shadows.
    StoringRenderer() { offered.drawsShadows = true; }

    void setLotTime(double seconds) override { lotTime = seconds; }
    void setJoints(std::size_t instance, const std::vector<Transform>& given) override {
        slot(joints, instance) = given;
    }
    void setMorphWeights(std::size_t instance, const std::vector<float>& given) override {
        slot(weights, instance) = given;
    }
    void setEyes(std::size_t instance, const std::array<float, 4>& given) override { slot(eyes, instance) = given; }
    void setPlace(std::size_t instance, const Transform& given) override { slot(places, instance) = given; }
    // The shadows are moved in, not copied, so each call replaces the last frame's list.
    void setShadows(render::Shadows given) override { shadows = std::move(given); }

private:
    template <typename T> static T& slot(std::vector<T>& list, std::size_t instance) {
        // Instance 5 on an empty list makes six entries, the first five left at their defaults.
        // The reference answered lasts only until the list next grows, so the setters assign
        // through it at once.
        if (instance >= list.size()) list.resize(instance + 1);
        return list[instance];
    }
};

const scene::Scene& shadowLot() {
    static const scene::Scene built = [] {
        scene::Scene scene = bench::posedLot();
        // Levels 0 and 1 lie at height 0, level 2 at 3 and level 3 at 6, whatever the position.
        scene.heightAt = [](int level, float, float) { return level <= 1 ? 0.0f : 3.0f * float(level - 1); };
        scene.roomAt = [](int, float, float) -> short { return 0; };
        scene.sunShadow = scene::Scene::SunShadow{{0.3f, 0.2f, 0.93f}, {0.6f, 0.6f, 0.7f}};
        return scene;
    }();
    // This is outside the static's initialiser, so each call turns bounce light off again, even
    // when the scene is already built.
    scene::litground::setOn(false);
    return built;
}

void animateActors(benchmark::State& state) {
    const scene::Scene& scene = shadowLot();
    StoringRenderer renderer;
    scene::ScenePose pose;
    double time = 1;
    for (auto _ : state) {
        // The app:: is needed: inside this namespace the bare name is the benchmark function
        // itself.
        app::animateActors(scene, time, renderer, pose);
        benchmark::DoNotOptimize(renderer.shadows.casters.data());
        time += 1 / 30.0;
    }
    state.counters["casters"] = static_cast<double>(renderer.shadows.casters.size());
}
BENCHMARK(animateActors)->Unit(benchmark::kMillisecond);

// The reference: posing alone, the same scene and times.
void poseActorsAlone(benchmark::State& state) { bench::poseFrames(state, shadowLot()); }
// Reported in the same unit as animateActors, so the gap between the two is the cost of what is
// done beyond posing.
BENCHMARK(poseActorsAlone)->Unit(benchmark::kMillisecond);

void zoraShadows(benchmark::State& state) {
    const scene::Scene& scene = shadowLot();
    scene::ScenePose pose;
    // Posed once before the loop, so the timing covers only the shadow list, with its allocation
    // and release.
    scene::poseActors(scene, 1.5, pose);
    std::size_t casters = 0;
    for (auto _ : state) {
        render::Shadows shadows = app::zoraShadows(scene, pose);
        casters = shadows.casters.size();
        benchmark::DoNotOptimize(shadows.casters.data());
    }
    state.counters["casters"] = static_cast<double>(casters);
}
BENCHMARK(zoraShadows)->Unit(benchmark::kMicrosecond);

} // namespace
