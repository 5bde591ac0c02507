#pragma once

#include "app/camera/orbit.h"
#include "app/viewer/viewer_options.h"
#include "render/interface/camera.h"
#include "scene/model/scene.h"
#include "scene/view/levels.h"

#include <string>

namespace app {

// What the viewer shows of its scene and from where.
struct ViewerView {
    wrn::scene::View view{};
    int groundLevel = 0;
    int topLevel = 0;
    Orbit orbit{};
};

// A default orbit looking at the middle of the box of every instance that isn't terrain, from 1.2 times the
// box's larger side and at least 10 away; the default orbit when there is no such instance.
Orbit framingOrbit(const wrn::scene::Scene& scene);

// Walls, roofs and the shown level from the options, the orbit's focus lowered 3 for each level hidden above the
// shown one, then the given target, if any.
ViewerView viewerView(const wrn::scene::Scene& scene, const ViewerOptions& options, Orbit orbit, int topLevel);

// The given yaw, pitch and distance; a camera that carries the game's settings zooms to its distance unless a
// field of view was given.
void aimForPicture(Orbit& orbit, const ViewerOptions& options);

// Points the view the way the orbit looks and at the eye's height.
void faceOrbit(wrn::scene::View& view, const Orbit& orbit);

// The orbit's camera with the given field of view, or the top-down camera over the 64 x 64 tiles from the origin.
wrn::render::Camera pictureCamera(const Orbit& orbit, const ViewerOptions& options);

// "Wrenhold - walls up, storey 1 of 2", with ", roofs off" when roofs are hidden.
std::string viewerTitle(const ViewerView& view);

} // namespace app
