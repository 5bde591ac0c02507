#include "support/animated_objects.h"
#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_clips.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// animateObjects over the furnished sample with 20 objects playing clips should cost at most 1.5 times a plain loop
// of the same 20 cached bindings and playClips calls. A pass of clipEffects over the sample's Zora and objects with
// nothing due should cost at most twice rebuilding one map of the same keys as seenClips.
namespace {

constexpr std::size_t kAnimated = 20;

// The furnished lot with 20 of its objects playing a clip each, their actors made.
struct AnimatedLot {
    wrn::test::LiveLotFixture lot{{.furnished = true}};
    std::vector<std::int16_t> ids{};

    AnimatedLot() {
        lot.life->animations.byName["open"] =
            std::make_shared<const wrn::anim::Animation>(wrn::test::doorAnimation("open", 1000));
        wrn::sim::World& world = lot.life->simulation->world();
        for (wrn::scene::PlacedObject& placed : lot.scene.placedObjects) {
            wrn::sim::SimObject* object = world.find(static_cast<std::int16_t>(placed.objectId));
            if (ids.size() == kAnimated || !object || wrn::sim::isPerson(*object) || placed.instance < 0) continue;
            placed.followName.clear(); // animated whole, not by the joint they follow
            wrn::test::skinObjectModel(*lot.life, lot.scene, placed);
            wrn::sim::PlayingAnimation open;
            open.name = "open";
            open.lengthMs = 1e9f;
            object->animation = open;
            ids.push_back(object->id);
        }
        world.simulationTime = 500;
        lot.life->animateObjects(lot.scene);
    }
};

AnimatedLot& animatedLot() {
    static AnimatedLot made;
    return made;
}

void animateTwentyObjects(benchmark::State& state) {
    AnimatedLot& animated = animatedLot();
    for (auto _ : state) {
        animated.lot.life->animateObjects(animated.lot.scene);
        benchmark::DoNotOptimize(animated.lot.scene.objectActors.data());
    }
    state.counters["actors"] = static_cast<double>(animated.lot.scene.objectActors.size());
}

// The reference: each actor's binding looked up and its clips played, nothing else.
void plainTwentyClipLists(benchmark::State& state) {
    AnimatedLot& animated = animatedLot();
    app::LotLife& life = *animated.lot.life;
    const wrn::sim::World& world = life.simulation->world();
    for (auto _ : state) {
        for (wrn::scene::Actor& actor : animated.lot.scene.objectActors) {
            const wrn::sim::SimObject& object = *world.find(static_cast<std::int16_t>(actor.id));
            benchmark::DoNotOptimize(life.animations.bound(actor.rig, object.animation->name, false));
            app::playClips(actor, object, object.animation, std::nullopt, life.animations, app::ClipInputs{});
        }
        benchmark::DoNotOptimize(animated.lot.scene.objectActors.data());
    }
}

void clipEffectsNothingDue(benchmark::State& state) {
    AnimatedLot& animated = animatedLot();
    app::LotLife& life = *animated.lot.life;
    std::size_t told = 0;
    const app::LotLife::TellEffect tell = [&told](const wrn::sim::EffectCommand&) { ++told; };
    for (auto _ : state) {
        life.clipEffects(animated.lot.scene, tell);
        benchmark::DoNotOptimize(life.seenClips.size());
    }
    state.counters["clips"] = static_cast<double>(life.seenClips.size());
    state.counters["told"] = static_cast<double>(told);
}

// The reference: a map with the keys and values of seenClips, made again.
void rebuildSeenClipsMap(benchmark::State& state) {
    AnimatedLot& animated = animatedLot();
    app::LotLife& life = *animated.lot.life;
    life.clipEffects(animated.lot.scene, [](const wrn::sim::EffectCommand&) {});
    const std::vector<std::pair<app::LotLife::SeenClip, double>> keys(life.seenClips.begin(), life.seenClips.end());
    for (auto _ : state) {
        std::map<app::LotLife::SeenClip, double> rebuilt;
        for (const auto& [key, value] : keys)
            rebuilt.emplace(key, value);
        benchmark::DoNotOptimize(rebuilt.size());
    }
    state.counters["clips"] = static_cast<double>(keys.size());
}

BENCHMARK(animateTwentyObjects);
BENCHMARK(plainTwentyClipLists);
BENCHMARK(clipEffectsNothingDue);
BENCHMARK(rebuildSeenClipsMap);

} // namespace
