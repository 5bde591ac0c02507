#pragma once

namespace wrn::scene {

// A lot's drawn walls, kept by its scenes for rebuilds and lighting.
struct LotWalls {};

} // namespace wrn::scene
