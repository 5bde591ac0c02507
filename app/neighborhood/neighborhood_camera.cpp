#include "app/neighborhood/neighborhood_camera.h"

#include "content/settings/cameras.h"

#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180;
constexpr float kUnitsPerTile = 10;

// Keeps the target's x and y within the fractions (a, b, c, d) of the neighborhood's width and depth inset from
// its west, south, east and north edges.
std::function<void(Orbit::Point&)> targetConstraint(const std::array<float, 4>& fractions, float width, float depth) {
    const auto [a, b, c, d] = fractions;
    const float lowX = a * width;
    const float highX = std::max(lowX, (1 - c) * width);
    const float lowY = b * depth;
    const float highY = std::max(lowY, (1 - d) * depth);
    return [=](Orbit::Point& target) {
        target[0] = std::clamp(target[0], lowX, highX);
        target[1] = std::clamp(target[1], lowY, highY);
    };
}

} // namespace

void neighborhoodCamera(Orbit& orbit, const std::filesystem::path& installFolder,
                        const wrn::scene::NeighborhoodSceneStats& stats) {
    std::optional<wrn::camera::Config> config = wrn::content::findCamera(installFolder, "Neighborhood");
    if (!config || config->zoomLevels.empty()) throw std::runtime_error("the game's Neighborhood camera was not found");
    orbit.config = std::move(config);
    const std::vector<wrn::camera::ZoomLevel>& levels = orbit.config->zoomLevels;
    const float farthest = levels.front().distance;
    const float nearest = levels.back().distance;
    // Levels run from far to near; a camera text that lists them the other way still gives a usable range.
    orbit.minDistance = std::min(nearest, farthest);
    orbit.maxDistance = std::max(nearest, farthest);
    const float width = float(stats.terrainSize[0]) * kUnitsPerTile;
    const float depth = float(stats.terrainSize[1]) * kUnitsPerTile;
    float distance = 0;
    if (const auto& saved = stats.savedCamera) {
        orbit.focus = {saved->x, saved->y, saved->z};
        orbit.yaw = saved->yaw;
        orbit.yawGoal = saved->yaw;
        distance = saved->distance;
    } else {
        orbit.focus = {width / 2, depth / 2, stats.cameraTargetHeight};
        const auto start = std::clamp<std::int64_t>(orbit.config->zoomNumber, 0, std::int64_t(levels.size()) - 1);
        distance = levels[std::size_t(start)].distance;
    }
    orbit.distance = std::clamp(distance, orbit.minDistance, orbit.maxDistance);
    orbit.pitch = wrn::camera::pitchAt(*orbit.config, orbit.distance, orbit.pitchMix) * kDegreesToRadians;
    orbit.useRigEasing();
    orbit.goal = orbit.focus;
    orbit.zoomGoal = orbit.distance;
    if (const auto& fractions = orbit.config->constraint) {
        orbit.constraint = targetConstraint(*fractions, width, depth);
        orbit.constraint(*orbit.goal);
        orbit.focus = *orbit.goal;
    }
}

} // namespace app
