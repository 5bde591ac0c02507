#include "scene/posing/posing.h"
#include "scene/posing/scene_pose.h"

#include "posed_lot.h"

#include <benchmark/benchmark.h>

#include <vector>

// A frame of posing of the posed lot, and the frame's skin matrices beside a plain loop over the same joints. Time
// steps 1/30 s.
namespace {

using namespace wrn;
using bench::kPosedLotInstancesEach;
using scene::Actor;
using scene::ActorClip;
using scene::Transform;

const scene::Scene& lot() { return bench::posedLot(); }

void poseActors(benchmark::State& state) { bench::poseFrames(state, lot()); }
BENCHMARK(poseActors)->Unit(benchmark::kMillisecond);

// What a frame's skinning reads: each Zora's posed joints and the animations its clips play.
struct Skinning {
    std::vector<std::vector<const scene::RigAnimation*>> playing;
    scene::ScenePose pose;
    std::vector<std::vector<Transform>> matrices;
};

Skinning& skinning() {
    static Skinning made = [] {
        Skinning s;
        scene::poseActors(lot(), 1.5, s.pose);
        for (const Actor& actor : lot().actors) {
            auto& list = s.playing.emplace_back();
            for (const ActorClip& clip : actor.clips)
                list.push_back(clip.animation.get());
        }
        s.matrices.resize(lot().actors.size() * kPosedLotInstancesEach);
        return s;
    }();
    return made;
}

void skinMatrices(benchmark::State& state) {
    const scene::Scene& scene = lot();
    Skinning& s = skinning();
    for (auto _ : state) {
        std::size_t out = 0;
        for (const auto& [index, joints] : s.pose.actorJoints) {
            const Actor& actor = scene.actors[index];
            for (const Actor::Skinned& skinned : actor.skinned) {
                const scene::Mesh& mesh = scene.meshes[std::size_t(scene.instances[skinned.instance].mesh)];
                scene::skinMatrices(mesh, skinned.nodes, *actor.rig, s.playing[index], joints, s.matrices[out++],
                                    false);
            }
        }
        benchmark::DoNotOptimize(s.matrices.data());
    }
}
BENCHMARK(skinMatrices)->Unit(benchmark::kMicrosecond);

// The reference: place x posed joint x inverse bind for the same skin joints into the same vectors.
void plainSkinLoop(benchmark::State& state) {
    const scene::Scene& scene = lot();
    Skinning& s = skinning();
    for (auto _ : state) {
        std::size_t out = 0;
        for (const auto& [index, joints] : s.pose.actorJoints) {
            for (const Actor::Skinned& skinned : scene.actors[index].skinned) {
                const scene::Mesh& mesh = scene.meshes[std::size_t(scene.instances[skinned.instance].mesh)];
                std::vector<Transform>& matrices = s.matrices[out++];
                matrices.resize(mesh.joints.size());
                for (std::size_t i = 0; i < mesh.joints.size(); ++i) {
                    const int node = skinned.nodes[i];
                    matrices[i] = node < 0
                                      ? mesh.joints[i].place
                                      : mesh.joints[i].place * joints[std::size_t(node)] * mesh.joints[i].inverseBind;
                }
            }
        }
        benchmark::DoNotOptimize(s.matrices.data());
    }
}
BENCHMARK(plainSkinLoop)->Unit(benchmark::kMicrosecond);

} // namespace
