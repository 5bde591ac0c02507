#pragma once

#include "content/settings/lighting.h"
#include "scene/lighting/light_map_texels.h"
#include "scene/lighting/room_light.h"
#include "scene/lighting/window_light.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Every number of one lighting state that the lot light needs, read once and then handed round unchanged.
namespace wrn::scene::lotlighting {

struct Settings {
    float insideFloorAmbient = 0;
    float outsideFloorAmbient = 0;
    float insideWallAmbient = 0;
    float outsideWallAmbient = 0;
    std::array<float, 3> insideAmbientColor{1, 1, 1};
    std::array<float, 3> outsideAmbientColor{1, 1, 1};
    float floorThreshold = 0.4f;
    float wallThreshold = 0.4f;
    std::int32_t wallPropagationSteps = 50; // within -1000000..1000000
    float brightWallFloorContribution = 1;
    float darkWallFloorContribution = 0.5f;
    bool removeOutsideAmbient = true;
    windowlight::Daylight daylight{};
    windowlight::Suppression suppression{};
    roomsamples::Settings roomSamples{0.5f, 1, 0.75f};
    roomlight::Settings objectRooms{};
    roomlight::Settings zoraRooms{};
    roomlight::Settings wallRooms{};
    std::array<float, 3> unlitRoomColor{};
    float unlitRoomThreshold = 0;
    lightmaptexels::Outdoor outdoor{};
    float incidenceMapScale = 20;
    float incidenceMapHeightClamp = 1;
    float shadowStrength = 1;
};

// Nothing when `lighting` has no state of exactly that name (letter case counts).
std::optional<Settings> settingsFor(const content::Lighting& lighting, const std::string& state);

} // namespace wrn::scene::lotlighting
