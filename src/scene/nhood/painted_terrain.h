#pragma once

namespace wrn::scene {

// The neighborhood's painted terrain, held optionally by a scene.
struct PaintedTerrain {};

} // namespace wrn::scene
