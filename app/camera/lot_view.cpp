/*
 * Keeps how a played lot is cut for viewing and turns key presses into changes of walls, roofs,
 * storey and zoom. Wall views go through one table, so a wall mode and its roofs change together.
 * Storey limits come from start, which has to run on a new scene before storeys are stepped. Zoom
 * and rotation keys only write to the shared Orbit, whose own steps then move the camera.
 */
#include "app/camera/lot_view.h"

#include "app/viewer/viewer_view.h"
#include "diag/log.h"
#include "formats/scene/camera.h"
#include "scene/view/levels.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

namespace app {
namespace {

struct WallView {
    const char* name;
    std::uint32_t wallMode;
    bool roofs;
};

// The order has to match wallViewIndex: entries 2 and 3 share wall mode 0 and differ only in the
// roofs.
constexpr std::array<WallView, 4> kWallViews{{
    {"walls down", 2, false},
    {"walls cutaway", 1, false},
    {"walls up", 0, false},
    {"walls up with roofs", 0, true},
}};

constexpr float kStoreyHeight = 3;

void step(const std::string& text) { wrn::diag::write(wrn::diag::Level::step, text); }

// One zoom level nearer or farther from the level of the zoom goal. A wheel zoom since the last step has the zoom-in
// key only take that zoom as the step.
void stepZoomLevel(Orbit& orbit, bool in) {
    if (!orbit.config || orbit.config->zoomLevels.empty()) return;
    const bool zoomedMeanwhile = orbit.zoomChanged;
    // Cleared before the return below, so a second zoom-in press does step.
    orbit.zoomChanged = false;
    if (in && zoomedMeanwhile) return;
    const auto& levels = orbit.config->zoomLevels;
    const int last = static_cast<int>(levels.size()) - 1;
    // Zooming in adds 1, so higher indices are nearer levels. With five levels, zooming in at
    // level 4 gives 5, clamped back to 4.
    const int level = std::clamp(wrn::camera::zoomLevelAt(*orbit.config, orbit.zoomGoal) + (in ? 1 : -1), 0, last);
    orbit.zoomGoal = std::clamp(levels[static_cast<std::size_t>(level)].distance, orbit.minDistance,
                                std::max(orbit.minDistance, orbit.maxDistance));
}

} // namespace

void LotView::start(const wrn::scene::Scene& scene, Orbit& orbit) {
    orbit = framingOrbit(scene);
    wallMode = 0;
    roofsShown = true;
    eyeHeight = 1e9f;
    lowestStorey = wrn::scene::groundLevel(scene);
    storey = wrn::scene::topLevel(scene);
    // The shown storey can start below the highest: levels 0 and 1 with a scene top level of 2
    // show storey 1 and allow 2.
    highestStorey = std::max({lowestStorey, storey, static_cast<std::int32_t>(scene.topLevel)});
}

int LotView::wallViewIndex() const {
    if (wallMode == 2) return 0;
    if (wallMode == 1) return 1;
    return roofsShown ? 3 : 2;
}

void LotView::setWallMode(int index) {
    const int clamped = std::clamp(index, 0, 3);
    const WallView& view = kWallViews[static_cast<std::size_t>(clamped)];
    // Compared before the fields change, so choosing the current view again logs nothing.
    if (clamped != wallViewIndex()) step(std::string("view: ") + view.name);
    wallMode = view.wallMode;
    roofsShown = view.roofs;
}

void LotView::changeLevel(int delta, Orbit& orbit) {
    const std::int32_t shown = std::clamp(storey + delta, lowestStorey, std::max(lowestStorey, highestStorey));
    // Uses the clamped difference: from storey 1 with a highest of 2, a delta of 5 raises the
    // focus by 3, not 15.
    if (!orbit.goal) orbit.focus[2] += kStoreyHeight * static_cast<float>(shown - storey);
    if (shown != storey) step(fmt::format("view: storey {}", shown - lowestStorey + 1));
    storey = shown;
}

bool LotView::key(wrn::platform::Key key, Orbit& orbit) {
    using wrn::platform::Key;
    switch (key) {
    case Key::R:
        step(roofsShown ? "view: roofs off" : "view: roofs on");
        roofsShown = !roofsShown;
        return true;
    case Key::Tab:
    case Key::Home:
        // Adding 3 modulo 4 is one view back without a negative index: 0 goes to 3.
        setWallMode((wallViewIndex() + 3) % 4);
        return true;
    case Key::End:
        setWallMode((wallViewIndex() + 1) % 4);
        return true;
    case Key::PageUp:
    case Key::PageDown: {
        const std::int32_t before = storey;
        changeLevel(key == Key::PageUp ? 1 : -1, orbit);
        // Only a real storey change stops following; a press at the top or bottom storey keeps the
        // subject.
        if (storey != before) orbit.subject = {};
        return true;
    }
    case Key::Comma:
    case Key::Period:
        orbit.rotationKeyDirection = key == Key::Comma ? -1 : 1;
        return true;
    case Key::X:
    case Key::Z:
        // Left unused here, these keys zoom continuously while held, which the orbit's steps read
        // themselves.
        if (!orbit.steppedZoomOnXZ) return false;
        stepZoomLevel(orbit, key == Key::Z);
        return true;
    case Key::KeypadMinus:
    case Key::KeypadPlus:
        if (!orbit.steppedZoomOnKeypad) return false;
        stepZoomLevel(orbit, key == Key::KeypadPlus);
        return true;
    default:
        return false;
    }
}

} // namespace app
