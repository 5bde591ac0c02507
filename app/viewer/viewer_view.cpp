/*
 * Works out what the viewer shows and from where, with functions that keep no state between calls.
 * A starting orbit is framed from the scene, adjusted by the options for storey and target, then
 * aimed for a picture, and the view's facing and the camera are read from the result. Facing is a
 * copy, so it must be taken again after the orbit changes. Levels are the scene's own numbers,
 * while the options and the title count storeys from 1 at the ground level.
 */
#include "app/viewer/viewer_view.h"

#include "app/start/window_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

constexpr float kBoxStart = 1e9f;
constexpr float kNearestDistance = 10;
constexpr float kDistancePerSide = 1.2f;
constexpr float kStoreyHeight = 3;

// The negative test comes before the cast and the range test before the lookup. An instance
// without a valid mesh isn't terrain, so it still counts for the framing box.
bool isTerrain(const wrn::scene::Scene& scene, const wrn::scene::Instance& instance) {
    return instance.mesh >= 0 && static_cast<std::size_t>(instance.mesh) < scene.meshes.size() &&
           scene.meshes[static_cast<std::size_t>(instance.mesh)].name == "terrain";
}

const char* wallsWord(int walls) {
    if (walls == 0) return "up";
    if (walls == 2) return "down";
    return "cutaway";
}

} // namespace

Orbit framingOrbit(const wrn::scene::Scene& scene) {
    // The box starts inside out, so the first instance's position replaces both ends on each axis.
    std::array<float, 3> low{kBoxStart, kBoxStart, kBoxStart};
    std::array<float, 3> high{-kBoxStart, -kBoxStart, -kBoxStart};
    bool found = false;
    for (const wrn::scene::Instance& instance : scene.instances) {
        if (isTerrain(scene, instance)) continue;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Entries 3, 7 and 11 hold the position. Only this point widens the box, not the
            // extent of the mesh.
            const float position = instance.transform.m[axis * 4 + 3];
            low[axis] = std::min(low[axis], position);
            high[axis] = std::max(high[axis], position);
        }
        found = true;
    }
    Orbit orbit;
    if (!found) return orbit;
    for (std::size_t axis = 0; axis < 3; ++axis)
        orbit.focus[axis] = (low[axis] + high[axis]) / 2;
    // Height is left out. A box of 20 by 30 gives a distance of 36; one 5 wide would give 6 and is
    // raised to 10.
    const float side = std::max(high[0] - low[0], high[1] - low[1]);
    orbit.distance = std::max(side * kDistancePerSide, kNearestDistance);
    return orbit;
}

ViewerView viewerView(const wrn::scene::Scene& scene, const ViewerOptions& options, Orbit orbit, int topLevel) {
    ViewerView shown;
    shown.groundLevel = wrn::scene::groundLevel(scene);
    shown.topLevel = topLevel;
    shown.view.walls = options.wallsMode;
    shown.view.roofs = options.roofsShown;
    // With ground level 1 and top level 3, option 2 shows level 2, and option 9 is held at 3.
    shown.view.level = options.level < 1 ? topLevel : std::min(topLevel, shown.groundLevel + options.level - 1);
    // Showing level 2 of 3 lowers the focus by 3. The given target is set afterwards because it is
    // used exactly as given, without this lowering.
    orbit.focus[2] -= kStoreyHeight * static_cast<float>(topLevel - shown.view.level);
    if (options.targetGiven) orbit.focus = {options.targetX, options.targetY, options.targetZ};
    shown.orbit = std::move(orbit);
    return shown;
}

void aimForPicture(Orbit& orbit, const ViewerOptions& options) {
    if (options.cameraGiven) {
        orbit.yaw = options.yaw;
        orbit.pitch = options.pitch;
        orbit.distance = options.distance;
    }
    // Has to follow the block above, so that the zoom starts from the distance just given.
    if (orbit.config && options.fieldOfView <= 0) orbit.zoomTo(orbit.distance);
}

void faceOrbit(wrn::scene::View& view, const Orbit& orbit) {
    view.direction = {-std::cos(orbit.yaw), -std::sin(orbit.yaw)};
    view.eyeHeight = orbit.camera().eye[2];
}

wrn::render::Camera pictureCamera(const Orbit& orbit, const ViewerOptions& options) {
    if (options.topDown) {
        // The edges lie 32 to each side of (32, 32), so both axes run from 0 to 64. From a height
        // of 100, near 50 and far 150 keep heights from 50 down to -50. Up is +y because the
        // camera looks straight down along z.
        wrn::render::Camera camera;
        camera.eye = {32, 32, 100};
        camera.target = {32, 32, 0};
        camera.up = {0, 1, 0};
        camera.far = 150;
        camera.near = 50;
        camera.left = -32;
        camera.right = 32;
        camera.bottom = -32;
        camera.top = 32;
        return camera;
    }
    wrn::render::Camera camera = orbit.camera();
    if (options.fieldOfView > 0) {
        camera.fovY = options.fieldOfView * std::numbers::pi_v<float> / 180;
        camera.fovX = 0;
    }
    return camera;
}

std::string viewerTitle(const ViewerView& view) {
    // Both storey numbers are counted from the ground level: ground 1, shown 2 and top 3 read
    // "storey 2 of 3".
    std::string title = std::string(kProgramName) + " - walls " + wallsWord(view.view.walls) + ", storey " +
                        std::to_string(view.view.level - view.groundLevel + 1) + " of " +
                        std::to_string(view.topLevel - view.groundLevel + 1);
    if (!view.view.roofs) title += ", roofs off";
    return title;
}

} // namespace app
