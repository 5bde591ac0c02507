#pragma once

#include "app/live_lot/lot_life.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/posing/scene_pose.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace app {

// Runs the live lot in 100 ms frames for `seconds` and writes, once per simulated second, where every Zora stands in
// the simulation, how every drawn Zora is posed and where every placed instance and its joints are, as text fixed to
// the character so that two runs compare line by line. False when the file can't be opened (the live lot untouched)
// or a write failed. The live lot is left unpaused and pointed at the scene and the dump's pose, which it keeps.
bool writePoseNumbers(LotLife& life, wrn::scene::Scene& scene, double seconds, const std::filesystem::path& file);

// The pieces of one record.
namespace pose_dump_detail {

// Every instance placed so far with its last placement, by instance index.
using Placements = std::map<std::uint64_t, wrn::scene::Transform>;

// " x y z" of the translation, each rounded to three decimals halves away from zero; a zero is never negative.
std::string at(const wrn::scene::Transform& transform);
// Whole degrees of an angle in radians, halves away from zero.
long wholeDegrees(float radians);
// How a drawn Zora's world placement faces; the exact back is 180, never -180.
long drawnFacing(const wrn::scene::Transform& world);
// How the simulation faces a Zora: its exact facing when it has one, else its 8-way direction.
long scriptFacing(const wrn::sim::SimObject& zora);

// A "script zora" line for every live person of the world, in id order.
void writeScriptZora(std::ostream& out, const wrn::sim::World& world);
// A "zora" line for every posed Zora actor, with its clips and named bones.
void writeDrawnZora(std::ostream& out, const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose);
// An "object" line for every instance placed so far or posed now, with the posed joints of lot objects' instances.
void writeObjects(std::ostream& out, const wrn::scene::Scene& scene, const Placements& placements,
                  const wrn::scene::ScenePose& pose);

} // namespace pose_dump_detail

} // namespace app
