#pragma once

#include "scene/model/instance.h"
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// How much sunlight reaches each drawn part of an object: one test point a part against the lot's sun shadow.
namespace wrn::scene::objectsun {

using Point = std::array<float, 3>;
using ThingSun = std::function<std::vector<float>(const Scene& scene, const Instance& instance)>;

// One point a primitive of the instance's mesh, in the world; empty without a valid mesh.
std::vector<Point> testPoints(const Scene& scene, const Instance& instance);
// 0 in full shadow to 1 in full sun; 1 off the grid and for a point that isn't finite.
float at(const lotshadow::Grid& grid, float fade, const Point& point);
// The parts' shares of one instance.
std::vector<float> sunOf(const Scene& scene, const Instance& instance, const lotshadow::Grid& grid, float fade);
// Fills the shares of the objects and of the instances the neighborhood view took over.
void shade(Scene& scene, const lotshadow::Grid& grid, float fade);
// `sunOf` over a grid it owns, callable from any thread; empty without a grid or for an empty one.
ThingSun thingSun(std::shared_ptr<const lotshadow::Grid> grid, float fade);

} // namespace wrn::scene::objectsun
