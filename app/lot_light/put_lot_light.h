#pragma once

#include "app/lot_light/lot_light_passes.h"
#include "scene/lighting/object_lighting.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <cstdint>
#include <map>
#include <vector>

namespace app {

// What putting a relit lot changed in the shown scene, so that the renderer updates only that.
struct PutChanges {
    std::vector<std::int32_t> changedImages{};
    // Sun samples or lighting changed, then what the skirt's and pool water's day or night switch changed.
    std::vector<std::uint64_t> changedInstances{};
    bool environmentChanged = false;
};

// The most distinct lightings a scene's list holds; a lighting past them leaves its instance as it was.
inline constexpr std::size_t kMaxSceneLightings = 4096;

// Moves a worked-out relight into the shown scene, which holds the lot at `lotTransform`. With `replaced`, every
// scene image given new pixels is kept there first as it was (what a fade starts from), and an image whose first
// level is unchanged is left alone. Nothing happens unless the light's passes ran and both scenes have light maps.
PutChanges putLotLight(wrn::scene::Scene& scene, const LotLight& light, const wrn::scene::Transform& lotTransform,
                       std::map<int, wrn::scene::Image>* replaced);

// The light's outdoor lighting with its lights moved to where the lot stands.
wrn::scene::ObjectLighting outdoorLotLight(const LotLight& light, const wrn::scene::Transform& lotTransform);

} // namespace app
