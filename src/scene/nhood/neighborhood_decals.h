#pragma once

#include "formats/effects/effects.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace wrn::scene {

// Where a decoration model plays one of its effects.
struct EffectSlot {
    std::string effect{};
    std::array<float, 3> position{}; // in the model's frame
};

// The effect slots the model's "<model>_cres" lists, in its effects list's order; none when it has no such
// resource. Slots that can't be found, and a resource that can't be read, are warned about and left out.
std::vector<EffectSlot> effectSlots(Assets& assets, const std::string& model);

// Plays the effect once at the place (neighborhood units, turned `angle` radians about the vertical) and lays
// every ground decal it holds on the scene's painted terrain as an instance "decal". Everything else the effect
// holds is left out with a warning; nothing throws. The count of decals added.
std::size_t addGroundDecals(SceneBuilder& builder, const effects::File& file, const std::string& effect,
                            std::array<float, 3> position, float angle, std::uint32_t conditionBits,
                            std::mt19937& random);

} // namespace wrn::scene
