#pragma once

#include "render/interface/renderer.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/view/picking.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace app {

class LotLife;

// One step's scene changes of the live lot, in the order they are handed on.
struct LotChanges {
    std::vector<std::size_t> added{};
    std::vector<std::pair<std::size_t, wrn::scene::Transform>> moved{};
    std::vector<std::size_t> relit{};
    std::vector<std::pair<std::size_t, std::vector<int>>> materials{};
    std::vector<std::size_t> replacedMeshes{}; // handed on only beside added instances
    std::vector<std::size_t> recoloured{};     // shape colour or refused look
};

// The live lot's changes of its last update; taking them empties its lists.
LotChanges takeLotChanges(LotLife& life);

// Hands one step's changes to the renderer, and the picker when there is one: added instances (after the new
// materials and meshes, and the replaced meshes), a placed object's place again after its instance, moved ones,
// relit ones, recoloured ones (shape colour, then refused look), then those whose materials changed.
void sendLotChanges(const LotChanges& changes, const wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                    wrn::scene::Picker* picker = nullptr);

} // namespace app
