#pragma once

#include "scene/model/scene.h"

#include <benchmark/benchmark.h>

// Eight Zora, each on its own 64-joint rig, playing four clips (a base of every joint with four joints moved and
// the face's sixteen morphs, a fading-in layer, an arm reaching by its limb chain, a relative layer), looking at a
// point, with four skinned instances of 64 skin joints; two animated objects of eight joints. Built once.
namespace wrn::bench {

inline constexpr int kPosedLotInstancesEach = 4; // skinned instances of each Zora

const scene::Scene& posedLot();

// Poses the scene once an iteration, from scene time 1 on in steps of 1/30 s.
void poseFrames(benchmark::State& state, const scene::Scene& scene);

} // namespace wrn::bench
