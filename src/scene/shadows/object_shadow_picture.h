#pragma once

#include "scene/lighting/shadow_layout.h"
#include "scene/model/mesh.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <optional>

// Shadow pictures of the objects whose shadow kind is 2: one small sun picture per model and turn, one placement
// per object with its camera moved there, and a mask of where each storey's ground is outdoors.
namespace wrn::scene::objectshadow {

using Vector = std::array<float, 3>;

// Only this many models and objects cast pictures on a lot.
inline constexpr std::size_t kMaxPictures = 256;
inline constexpr std::size_t kMaxPlacements = 1024;

// The orthographic sun camera of a box: depth 0 at the corner nearest the sun, 1 at the farthest, and half a
// unit of margin across the sun. None when the sun is too low or straight overhead, or the box is too small,
// too large or flat. The box's bottom counts from z = 0 at the lowest.
std::optional<Matrix> boxCamera(const Vector& lo, const Vector& hi, const Vector& sun);

// The picture of a mesh turned by `turn` eighths, or none when it has no finite vertex or no camera.
std::optional<Picture> picture(const Mesh& mesh, int model, int turn, const Vector& sun);

// The pictures, placements and floor mask of a scene for a sun direction; `placement` puts the scene's lot in the
// world (the identity for a lot's own scene).
Layout layout(const Scene& scene, const Vector& sun, const Transform& placement);

} // namespace wrn::scene::objectshadow
