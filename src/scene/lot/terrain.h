#pragma once

#include "content/lot/lot.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_ground.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

// The lot's drawn ground: a terrain grid of `subdivisions` points a tile side over the corner heights, x major
// (point (i, j) is value i * pointsY + j), kept under ground-storey floors and moved in place when sculpted.
namespace wrn::scene {

struct Scene;

using VertexRuns = std::vector<std::pair<unsigned, unsigned>>; // (first vertex, count)

// Quarter turns of a floor turn code: 2 gives 3, 4 gives 2, 8 gives 1, anything else 0.
int floorTurnSteps(int code);
// The point turned about the centre by quarter turns, each taking the offset (dx, dy) to (dy, -dx).
std::array<float, 2> turnedFloorPoint(std::array<float, 2> point, std::array<float, 2> centre, int steps);

// Lowers the grid's points on tilted floored tiles of level `level` to the floored quarters' planes, and each
// sub-cell's drawn diagonal under the floor at its centre. Flat tiles are left as they are; it acts only for a
// lot whose first grid is the 8-byte floor grid 0 and a grid of pointsX x pointsY values.
void keepUnderFloors(const content::Lot& lot, const Heights& heights, int level, unsigned subdivisions,
                     unsigned pointsX, unsigned pointsY, std::vector<float>& grid);

// The heights and normals (3 a vertex) of the ground's vertices: the grid points, then the `between` ones.
struct GroundVertices {
    std::vector<float> heights{};
    std::vector<float> normals{};
};
GroundVertices groundVertices(const std::vector<float>& grid, unsigned subdivisions, unsigned pointsX, unsigned pointsY,
                              const std::vector<LotGround::Between>& between);

// The blend of a per-point value (x major) at a between vertex; `blendStrided` reads value `offset` of `stride`
// a point.
float blendedAt(const std::vector<float>& values, unsigned pointsY, const LotGround::Between& at);
float blendStrided(const std::vector<float>& values, std::size_t stride, std::size_t offset, unsigned pointsY,
                   const LotGround::Between& at);

// Moves the scene's drawn ground to the lot's heights in place: every ground mesh whose counts still match gets
// the new heights and normals, and `changedRuns` (may be null) the vertices that changed. The scene's ground
// meshes; none for a scene without ground or a lot of another size.
std::vector<std::size_t> moveLotGround(Scene& scene, const content::Lot& lot, VertexRuns* changedRuns);

} // namespace wrn::scene
