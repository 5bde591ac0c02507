#pragma once

#include "app/options/option_values.h"

namespace app {

// The neighbour houses are drawn from the baked imposters too, so either choice asks for high-quality ones.
inline bool highImpostersWanted(const LotViewOptions& options) { return options.realHouses || options.highImposters; }

} // namespace app
