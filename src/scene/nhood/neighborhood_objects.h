#pragma once

#include "content/catalog/nhood_catalog.h"
#include "formats/nhood/nhood_objects.h"
#include "scene/imposter/imposter_reading.h"
#include "scene/nhood/painted_terrain.h"

#include <cstdint>
#include <vector>

// What stands on the neighborhood terrain outside the lots' imposters: the lots' imposter objects, plants,
// decorations and bridge pieces, placed through the scene builder.
namespace wrn::scene {

struct SceneBuilder;

// An imposter object and the lot it stands on.
struct LotObject {
    ImposterObject object{};
    std::uint32_t lot = 0;
};

// The bridge piece's model id: the low half of its road texture word.
std::uint16_t bridgeModelId(const nhood::Bridge& piece);

// Each object's model with its design modes as material overrides, marked as a neighborhood object of its lot.
// Returns how many were placed.
std::uint64_t placeImposterObjects(SceneBuilder& builder, const std::vector<LotObject>& objects);

// Plants or decorations of a known type with a model, each with its tint and both neighborhood marks; effect
// decorations are also listed in `effects`. Returns how many were placed.
std::uint64_t placeNeighborhoodObjects(SceneBuilder& builder, const std::vector<nhood::PlacedObject>& objects,
                                       bool decorations, const content::NeighborhoodObjectTypes& types,
                                       std::vector<EffectDecoration>& effects);

// The pieces whose place is sound and whose model "%04x-bridge" exists. Returns how many were placed.
std::uint64_t placeBridges(SceneBuilder& builder, const std::vector<nhood::Bridge>& pieces);

} // namespace wrn::scene
