#pragma once

#include "app/camera/orbit.h"
#include "scene/nhood/painted_terrain.h"

#include <filesystem>

namespace app {

// Sets the orbit up for the neighborhood the stats describe: the game's "Neighborhood" camera with its zoom
// limits, the saved view or the neighborhood's middle, the rig's easing settled where the camera starts, and the
// camera's target constraint. Throws std::runtime_error when the game has no such camera or it has no zoom levels.
void neighborhoodCamera(Orbit& orbit, const std::filesystem::path& installFolder,
                        const wrn::scene::NeighborhoodSceneStats& stats);

} // namespace app
