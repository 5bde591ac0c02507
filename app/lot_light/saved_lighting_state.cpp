/*
 * Picks a lot's first lighting state by turning its saved hour into a time of day and looking that
 * up under fixed conditions.
 */
#include "app/lot_light/saved_lighting_state.h"

#include "sim/core/sim_globals.h"

namespace app {

namespace {
constexpr int kUnsavedHour = 8;
}

std::string savedLightingState(const wrn::content::Lighting& lighting, const wrn::content::Lot& lot) {
    // Tested for empty first, as there would be no hour to index.
    const int hour = lot.simulatorGlobals.empty() ? kUnsavedHour : lot.simulatorGlobals[wrn::sim::global::kHour];
    wrn::content::LightingConditions conditions;
    conditions.seasons = false;
    conditions.overcast = false;
    conditions.vacation = false;
    conditions.portals = true;
    return wrn::content::lotLightingState(lighting, wrn::sim::timeOfDay(hour), conditions);
}

} // namespace app
