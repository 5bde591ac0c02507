#pragma once

#include "formats/objects/xobj.h"
#include "formats/package/package_image.h"
#include "formats/scene/cobject.h"
#include "sim/core/code_source.h"
#include "sim/core/lot_simulation.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The lot save as the game calls it: over the running simulation, with what the scene draws.
namespace wrn::sim {

// Marks the names the player was shown, gathers what the save knows of the lot's types from the package's table
// and the simulation's code, adds the new types, then fills the image from the simulation's world, globals and
// seed. `madeZoraIds` are the neighbors whose character files this save makes.
LotSaveCounts
fillLotPackage(dbpf::PackageImage& image, LotSimulation& simulation, const LotCameraView* view,
               const std::set<std::int16_t>& madeZoraIds,
               std::function<std::optional<ScenePlace>(std::int16_t object)> drawnPlace,
               std::function<std::optional<std::vector<cobject::PosedJoint>>(std::int16_t object)> drawnJoints,
               std::function<std::vector<xobj::Effect>(std::int16_t object)> effects,
               std::function<std::optional<std::vector<cobject::NamedWeight>>(std::int16_t object)> drawnMorphs);

namespace lot_save_detail {

// The type ids and groups of the table's types the code knows, and their current signatures; the first entry of
// a key wins. Nothing without a table; the table reader's error passes out.
void takeTypeOwners(const dbpf::PackageImage& image, CodeSource& code, TypeOwners& owners);

// The object's own model name, else the entry of its model index (or its definition's default) in its group's
// model-name list; "_cres" is cut from the end.
std::string modelNameOf(const SimObject& object, CodeSource& code);

// Where a Zora stands at a point of a level: that level's floor, raised by a stage on the level below.
float groundHeight(const LotSimulation& simulation, int level, float x, float y);

} // namespace lot_save_detail
} // namespace wrn::sim
