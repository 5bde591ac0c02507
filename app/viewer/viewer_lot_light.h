#pragma once

#include "app/lot_light/lot_daylight.h"
#include "app/lot_light/lot_light_base.h"
#include "app/viewer/viewer_services.h"

#include <array>
#include <memory>
#include <string>

namespace app {

// The lot's light base as the viewer holds it.
struct LitLotBase : ViewerLightBase {
    explicit LitLotBase(std::shared_ptr<LotLightBase> base) : base(std::move(base)) {}
    std::shared_ptr<LotLightBase> base;
};

// The viewer's daylight over the game's own, relighting the viewer's live lot when it has one.
class ViewerLotDaylight : public ViewerDaylight {
public:
    ViewerLotDaylight(std::shared_ptr<LotLightBase> base, const std::string& stateName,
                      const std::array<float, 3>& environment, const wrn::scene::Transform& placement,
                      TaskStarter startTask = ownThreadTasks());

    void update(double seconds, std::span<const std::int16_t> globals, wrn::scene::Assets& assets,
                wrn::scene::Scene& scene, wrn::render::IRenderer& renderer, ViewerLotLife* life) override;
    // What the objects' relight left in the live lot's relit list, taken, sorted and once each.
    std::vector<std::size_t> settle(wrn::scene::Scene& scene, wrn::render::IRenderer& renderer,
                                    ViewerLotLife* life) override;

    LotDaylight& daylight() { return daylight_; }

private:
    LotDaylight daylight_;
};

// The daylight of a base the viewer's services made; null for any other.
std::unique_ptr<ViewerDaylight> makeViewerDaylight(const std::shared_ptr<const ViewerLightBase>& base,
                                                   const std::string& stateName,
                                                   const std::array<float, 3>& environment,
                                                   const wrn::scene::Transform& placement);

} // namespace app
