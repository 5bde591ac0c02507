#include "app/camera/lot_view.h"

#include "app/viewer/viewer_view.h"
#include "diag/log.h"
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

constexpr std::array<WallView, 4> kWallViews{{
    {"walls down", 2, false},
    {"walls cutaway", 1, false},
    {"walls up", 0, false},
    {"walls up with roofs", 0, true},
}};

constexpr float kStoreyHeight = 3;

void step(const std::string& text) { wrn::diag::write(wrn::diag::Level::step, text); }

} // namespace

void LotView::start(const wrn::scene::Scene& scene, Orbit& orbit) {
    orbit = framingOrbit(scene);
    wallMode = 0;
    roofsShown = true;
    eyeHeight = 1e9f;
    lowestStorey = wrn::scene::groundLevel(scene);
    storey = wrn::scene::topLevel(scene);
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
    if (clamped != wallViewIndex()) step(std::string("view: ") + view.name);
    wallMode = view.wallMode;
    roofsShown = view.roofs;
}

void LotView::changeLevel(int delta, Orbit& orbit) {
    const std::int32_t shown = std::clamp(storey + delta, lowestStorey, std::max(lowestStorey, highestStorey));
    if (!orbit.goal) orbit.focus[2] += kStoreyHeight * static_cast<float>(shown - storey);
    if (shown != storey) step(fmt::format("view: storey {}", shown - lowestStorey + 1));
    storey = shown;
}

} // namespace app
