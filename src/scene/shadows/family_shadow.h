#pragma once

#include "scene/lighting/shadow_layout.h"
#include "scene/model/image.h"
#include "scene/model/mesh.h"
#include "scene/model/transform.h"

#include <array>
#include <optional>
#include <vector>

// The soft shadow under the posed household of a family picture: the bodies bounded, their triangles covered in a
// grid seen from a fixed light, the grid blurred, and the picture's background darkened where its floor is shaded.
// The caller's order: growByJoints for every posed Zora, camera, coverage of their posed triangles, blurred, lay.
namespace wrn::scene::familyshadow {

using Matrix = objectshadow::Matrix;
using Vector = std::array<float, 3>;

// An empty box has min above max on some axis.
struct Box {
    Vector min{1e30f, 1e30f, 1e30f};
    Vector max{-1e30f, -1e30f, -1e30f};
};

// Toward the family picture's light; not unit length.
inline constexpr Vector kToLight{0.2f, 1.0f, 2.0f};

// Coverage and blurred grids are this many cells a side, row-major, row 0 at the top of the light's view.
inline constexpr int kGridSide = 128;
inline constexpr std::size_t kGridCells = std::size_t(kGridSide) * kGridSide;

// Grows the box by a posed skinned mesh: `joints` are its posed joint matrices as the renderer gets them,
// `placement` the instance's transform.
void growByJoints(Box& box, const Mesh& mesh, const std::vector<Transform>& joints, const Transform& placement);

// The light's camera over the box, none for an empty box.
std::optional<Matrix> camera(const Box& box);

// 1 where a triangle (nine floats each, scene coordinates) covers a cell's corner point as the camera sees it.
std::vector<float> coverage(const std::vector<float>& triangles, const Matrix& camera);

// A 5 by 5 blur whose weights sum to 1, edges repeated; all zeros for a grid that isn't 128 by 128.
std::vector<float> blurred(const std::vector<float>& grid);

// Darkens the picture's pixels that aren't opaque where the floor (z = 0, within 4 of the origin) they show lies
// in the blurred shadow, at most about half. The eye, target, up and vertical field of view (radians) are those
// the picture was drawn with.
void lay(Image& picture, const Vector& eye, const Vector& target, const Vector& up, float fieldOfView,
         const Matrix& camera, const std::vector<float>& blurred);

} // namespace wrn::scene::familyshadow
