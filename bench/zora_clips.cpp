#include "app/live_lot/lot_life.h"
#include "sim/walking/walk_queries.h"
#include "support/live_lot_fixture.h"
#include "support/walking_clips.h"

#include <benchmark/benchmark.h>

#include <vector>

// playClips of a walking Zora (idle, previous, three walk poses, two overlays) should cost at most three times a
// plain loop that appends the same seven default clips and looks up the same bindings. One frame's poseZora of the
// furnished sample's Zora, some of them walking, should cost at most four times walking their paths to the same
// distances; the least that posing must do is measured beside it.
namespace {

void walkingZoraClips(benchmark::State& state) {
    wrn::test::WalkingClips walking;
    for (auto _ : state) {
        walking.play();
        benchmark::DoNotOptimize(walking.actor.clips.data());
    }
}

// The reference: the same clips appended with their default values after the same cached lookups.
void plainClipList(benchmark::State& state) {
    wrn::test::WalkingClips walking;
    std::vector<std::pair<std::string, bool>> names{{walking.previous->name, false}};
    for (const wrn::sim::WalkPose& pose : walking.poses)
        names.emplace_back(pose.clip->name, pose.mirror);
    for (const wrn::sim::PlayingOverlay& overlay : walking.zora.overlays)
        names.emplace_back(overlay.name, overlay.mirrored);
    std::vector<wrn::scene::Actor::Clip> clips;
    for (auto _ : state) {
        clips.clear();
        clips.push_back({.animation = walking.actor.idle});
        for (const auto& [name, mirrored] : names)
            clips.push_back({.animation = walking.library.bound(walking.actor.rig, name, mirrored)});
        benchmark::DoNotOptimize(clips.data());
    }
}

// The furnished lot after a few seconds of life, paused so that only posing runs.
wrn::test::LiveLotFixture& livedIn() {
    static wrn::test::LiveLotFixture fixture({.furnished = true});
    static const bool lived = [] {
        for (int frame = 0; frame < 200; ++frame)
            fixture.life->update(16, fixture.scene);
        fixture.life->setPaused(true);
        return true;
    }();
    (void)lived;
    return fixture;
}

void poseFurnishedZora(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = livedIn();
    wrn::sim::World& world = lot.life->simulation->world();
    std::size_t walking = 0;
    for (auto _ : state) {
        walking = 0;
        for (wrn::scene::Actor& actor : lot.scene.actors)
            if (const wrn::sim::SimObject* zora = world.find(static_cast<std::int16_t>(actor.id))) {
                lot.life->poseZora(actor, *zora, lot.scene);
                walking += zora->walking ? 1 : 0;
            }
        benchmark::DoNotOptimize(lot.scene.actors.data());
    }
    state.counters["zora"] = static_cast<double>(lot.scene.actors.size());
    state.counters["walking"] = static_cast<double>(walking);
}

// The reference: each Zora's walk path at the distance it has walked, and its place for the others.
void walkFurnishedPaths(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = livedIn();
    const wrn::sim::World& world = lot.life->simulation->world();
    const double now = world.simulationTime + lot.life->aheadMs;
    for (auto _ : state) {
        float sum = 0;
        for (const wrn::scene::Actor& actor : lot.scene.actors) {
            const wrn::sim::SimObject* zora = world.find(static_cast<std::int16_t>(actor.id));
            if (!zora) continue;
            if (!zora->walking) {
                sum += float(zora->x + zora->y);
                continue;
            }
            const wrn::sim::Walking& walk = *zora->walking;
            const wrn::sim::PathPose at = walk.path.at(wrn::sim::walkedAt(walk.plan, float(now - walk.startedAt)));
            sum += at.point.first + at.point.second;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The least posing must do for each Zora: walk its path, take its walk poses, list its clips after the same cached
// lookups as the plain clip list above, and stand it on the ground where it is.
void walkPosesAndClipLists(benchmark::State& state) {
    wrn::test::LiveLotFixture& lot = livedIn();
    const wrn::sim::World& world = lot.life->simulation->world();
    wrn::scene::AnimationLibrary& library = lot.life->animations;
    const double now = world.simulationTime + lot.life->aheadMs;
    std::vector<wrn::sim::WalkPose> poses;
    std::vector<wrn::scene::Actor::Clip> clips;
    for (auto _ : state) {
        float sum = 0;
        for (const wrn::scene::Actor& actor : lot.scene.actors) {
            const wrn::sim::SimObject* zora = world.find(static_cast<std::int16_t>(actor.id));
            if (!zora) continue;
            clips.clear();
            clips.push_back({.animation = actor.idle});
            std::pair<float, float> at{float(zora->x) / 65536, float(zora->y) / 65536};
            if (zora->walking) {
                const wrn::sim::Walking& walk = *zora->walking;
                const float walked = wrn::sim::walkedAt(walk.plan, float(now - walk.startedAt));
                at = walk.path.at(walked).point;
                wrn::sim::walkPoses(walk.plan, walked, poses, true);
                for (const wrn::sim::WalkPose& pose : poses)
                    clips.push_back({.animation = library.bound(actor.rig, pose.clip->name, pose.mirror)});
            }
            for (const wrn::sim::PlayingOverlay& overlay : zora->overlays)
                clips.push_back({.animation = library.bound(actor.rig, overlay.name, overlay.mirrored)});
            const float height = actor.heightAt ? actor.heightAt(zora->level, at.first, at.second) : 0;
            sum += (actor.root * wrn::scene::Transform::at(at.first, at.second, height, 0)).m[11];
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(clips.data());
    }
}

BENCHMARK(walkingZoraClips);
BENCHMARK(plainClipList);
BENCHMARK(poseFurnishedZora);
BENCHMARK(walkFurnishedPaths);
BENCHMARK(walkPosesAndClipLists);

} // namespace
