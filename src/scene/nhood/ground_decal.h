#pragma once

#include "scene/model/mesh.h"
#include "scene/nhood/painted_terrain.h"

#include <array>

namespace wrn::scene {

// The mesh of a picture laid flat on the painted terrain: the terrain's own whole triangles of every cell that the
// rectangle (side `size` along u, `size * aspect` along v, turned `turn` whole turns counter-clockwise about the
// vertical, centred at world x, y `centre`) overlaps by more than a sliver, with the picture's coordinates on them.
// Empty when the terrain or the rectangle can't be used or nothing is covered.
Primitive groundDecal(const PaintedTerrain& terrain, std::array<float, 2> centre, float size, float turn, int material,
                      float aspect);

} // namespace wrn::scene
