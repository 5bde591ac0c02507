#pragma once

#include "app/game/game.h"

namespace app {

// The neighborhood build itself, as its background task runs it: waits for the assets, builds the scene, its
// beacons, camera, lighting times and the screen's content, and prepares the scene for the renderer. Touches
// nothing but what it is given; throws what the readers and builders throw.
Game::Built buildNeighborhoodTask(const Game::BuildInputs& inputs);

// Where a ray from `eye` along `ray` first meets the top of a lot's box: the lot's number, 0 for none. The nearest
// top wins, the first of equal ones; a ray that never climbs or falls meets none.
std::uint32_t pickLot(const std::vector<wrn::scene::LotFootprint>& boxes, const std::array<float, 3>& eye,
                      const std::array<float, 3>& ray);

} // namespace app
