#pragma once

#include "sim/saving/characters/face_overlays.h"

#include <cstdint>
#include <set>
#include <span>
#include <vector>

// A character file given a new face material for changed face overlays and made consistent again.
namespace wrn::sim {

// The whole file's bytes with a new face material, named from `guid` on so that no key of `usedMaterials`
// (instance-high × 2^32 + instance) nor of the file is taken, the face shape pointed at it, and every look
// resource that the current age's face parts don't reach removed. Throws std::runtime_error with a sentence for a
// file whose face can't be rebuilt, and the codecs' errors.
std::vector<std::uint8_t> rebuildFace(std::span<const std::uint8_t> bytes, const FaceOverlays& overlays,
                                      std::uint32_t guid, const std::set<std::uint64_t>& usedMaterials);

} // namespace wrn::sim
