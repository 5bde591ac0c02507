#pragma once

#include "app/lot_light/lot_light_base.h"
#include "content/lot/lot.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"

#include <filesystem>
#include <memory>
#include <string>

namespace app {

// Lights a freshly built lot scene for one lighting state before anyone draws it: its light maps, the scene-wide
// and per-instance lighting, the sun samples, shadows and bounce light, and the queries that light what is added
// later. Lamps stay dark. The lot's base, or empty when the lot can't be lit or the state isn't known (the scene
// is then left unlit).
std::shared_ptr<LotLightBase> lightLot(wrn::scene::Assets& assets, wrn::scene::Scene& scene,
                                       const wrn::content::Lot& lot, const std::filesystem::path& lotPath,
                                       const std::string& stateName, bool skirtLamps);

} // namespace app
