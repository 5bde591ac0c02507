#pragma once

#include "app/live_lot/kept_character.h"
#include "formats/nhood/faceshape.h"
#include "scene/assets/assets.h"
#include "scene/rig/rig.h"
#include "scene/zora/made_look.h"
#include "scene/zora/zora_look.h"
#include "sim/core/sim_object.h"
#include "sim/neighborhood/saved_neighborhood.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the drawing of arriving and newborn Zora and of their ages and outfits share.
namespace app {

class LotLife;

// The processor time the process has used so far, in clock ticks, truncated to 32 bits. Tests put a clock of their
// own in its place so that draws repeat.
std::function<std::uint32_t()>& processorTime();
// The one generator behind made looks and age-ups, seeded from the processor time on first use.
wrn::scene::OutfitRandom& outfitRandom();

// The rig's joint of each name, -1 for an empty name, a joint it lacks or no rig.
std::vector<int> boneNodes(const wrn::scene::Rig* rig, const std::vector<std::string>& names);

// A person data value; 0 while the Zora has none.
std::int16_t personField(const wrn::sim::SimObject& zora, std::size_t index);

// The keys of the age data's outfit lists that have entries.
std::set<std::uint32_t> wornOutfitKeys(const wrn::scene::AgeData& data);

// Each of the look's problems, said once, as the Zora's.
void sayLookProblems(std::int16_t objectId, const wrn::scene::ZoraLook& look);

// The name of a newborn's face edit: "newborn face 12 15 nose=a chin=b" for parents 12 and 15 and each face region
// with the parent it comes from (a the first).
std::string newbornFaceName(const wrn::sim::SavedNeighbor& baby);
// A parent's face shape from its character file, else from its type's group; none for no parent or none found.
std::optional<wrn::faceshape::FaceShape> parentFaceShape(LotLife& life, std::int16_t parent);

} // namespace app
