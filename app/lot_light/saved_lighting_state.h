#pragma once

#include "content/lot/lot.h"
#include "content/settings/lighting.h"

#include <string>

namespace app {

// The lighting state a lot is first lit with: the one for the part of the day of its saved hour (8 when it saved
// no globals), without weather, seasons or vacations and with portals. Empty when the lighting has no such state.
std::string savedLightingState(const wrn::content::Lighting& lighting, const wrn::content::Lot& lot);

} // namespace app
