#pragma once

#include "scene/builder/scene_builder.h"
#include "scene/lot/thick_wall.h"
#include "scene/model/mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The lot's walls as solid slabs: faces mitred where walls meet, caps over junctions of three or more, tops cut to
// the roofs above, and gaps where a cut-out mask makes the covering transparent. Lot coordinates: x and y in tiles,
// z in units of which a storey holds 3.
namespace wrn::scene {

using HoleRun = std::array<float, 2>; // a transparent run, from and to as fractions of the picture's side

// A junction of three or more thick walls, capped by a fan from its centre.
struct WallHub {
    WallPoint centre{};
    float top = 0;                    // of the last arm in angle order, at this point
    float bottom = 0;                 // likewise
    std::vector<WallPoint> polygon{}; // each arm's right then left corner, right and left looking away from here
    std::vector<std::size_t> walls{}; // the arms' wall numbers, in angle order
};

// Sets every wall's `faces` and `joined` afresh; the hubs of points where three or more thick walls meet.
std::vector<WallHub> joinWalls(std::vector<ThickWall>& walls);

// A side's light-map cell: uMin, vMin, uMax, vMax.
using LightCell = std::array<float, 4>;

// Appends the wall's triangles to `primitives` by material index, making empty ones as needed. `cutHeight` 0 draws
// the full wall, a positive one the cut-down wall that high; `lightCells` (may be null) gives each side's cell.
void addThickWall(SceneBuilder& builder, std::map<int, Primitive>& primitives, const ThickWall& wall, int topMaterial,
                  float cutHeight, const std::array<std::optional<LightCell>, 2>* lightCells);

// Runs of columns of the material's cut-out mask transparent over every row from `from` to `to` (fractions of the
// height from the top), left to right; none for a material without a readable mask.
std::vector<HoleRun> holes(SceneBuilder& builder, const std::string& name, float from, float to);
// Runs of transparent rows, top down, in the mask's last or first column.
std::vector<HoleRun> endHoles(SceneBuilder& builder, const std::string& name, bool lastColumn);

} // namespace wrn::scene
