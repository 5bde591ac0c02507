#pragma once

#include "content/lot/lot.h"
#include "content/settings/lighting.h"
#include "scene/assets/assets.h"
#include "scene/lighting/floor_light.h"
#include "scene/lighting/object_lights.h"
#include "scene/lighting/portal_records.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// Everything on a lot that gives off light, gathered from its objects in one walk: the lamps as light sources and
// as lights for drawn objects, and the windows and doors as portal records.
namespace wrn::scene::lotlightobjects {

// What the running lot answers; each may be empty.
struct Queries {
    std::function<short(int level, float x, float y)> roomAt; // storeys from the ground storey; 0 outdoors
    std::function<float(unsigned objectId)> lightLevel;       // a factor on a lamp's light
    std::function<bool(short room)> roomLightsOn;
};

// Each list in lot-object order, then light-node order.
struct Found {
    std::vector<LightSource> lamps;
    std::vector<portalrecords::Built> portals;
    std::vector<objectlights::LampLight> lampLights;
};

// Reads the objects' scene records from `lotFile` and their models and lights through `assets`. Never throws for
// bad content: what can't be read is left out.
Found gather(Assets& assets, const content::Lot& lot, const std::filesystem::path& lotFile,
             const content::Lighting::State& state, const Queries& queries);

} // namespace wrn::scene::lotlightobjects
