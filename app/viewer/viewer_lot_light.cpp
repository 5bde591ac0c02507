/*
 * Joins the viewer's daylight interface to the game's lot daylight. Each call finds the real live
 * lot behind the viewer's interface and passes it on, or null when there is none. Instances whose
 * light changed are collected in the live lot's relitInstances, which settle empties for its
 * caller.
 */
#include "app/viewer/viewer_lot_light.h"

#include "app/viewer/viewer_lot_life.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// Null comes back both for no life and for a life of another type, so callers need only one test.
LotLife* liveLotOf(ViewerLotLife* life) {
    auto* live = dynamic_cast<LiveViewerLotLife*>(life);
    return live ? &live->life() : nullptr;
}

} // namespace

ViewerLotDaylight::ViewerLotDaylight(std::shared_ptr<LotLightBase> base, const std::string& stateName,
                                     const std::array<float, 3>& environment, const wrn::scene::Transform& placement,
                                     TaskStarter startTask)
    : daylight_(std::move(base), stateName, environment, placement, std::move(startTask)) {}

void ViewerLotDaylight::update(double seconds, std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                               wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, ViewerLotLife* life) {
    daylight_.update(seconds, globals, assets, scene, renderer, liveLotOf(life));
}

std::vector<std::size_t> ViewerLotDaylight::settle(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                                   ViewerLotLife* life) {
    LotLife* live = liveLotOf(life);
    daylight_.settle(scene, renderer, live);
    // The relit list lives in the live lot, so without one there is nothing to report, though the
    // daylight itself has been settled.
    if (!live) return {};
    // The list is copied out and cleared so that no later call reports it again, then sorted so
    // that unique can drop repeats: 7, 3, 7 becomes 3, 7.
    std::vector<std::size_t> relit(live->relitInstances.begin(), live->relitInstances.end());
    live->relitInstances.clear();
    std::sort(relit.begin(), relit.end());
    relit.erase(std::unique(relit.begin(), relit.end()), relit.end());
    return relit;
}

std::unique_ptr<ViewerDaylight> makeViewerDaylight(const std::shared_ptr<const ViewerLightBase>& base,
                                                   const std::string& stateName,
                                                   const std::array<float, 3>& environment,
                                                   const wrn::scene::Transform& placement) {
    const auto* lit = dynamic_cast<const LitLotBase*>(base.get());
    // A base that is null, of another type or without a lot light base gives no daylight, and the
    // viewer then skips its daylight steps.
    if (!lit || !lit->base) return nullptr;
    return std::make_unique<ViewerLotDaylight>(lit->base, stateName, environment, placement);
}

} // namespace app
