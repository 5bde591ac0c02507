#pragma once

#include "scene/model/instance.h"
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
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
// `sunOf` written over `shares` in place, reusing their storage; whether they changed (another count, or any value
// unequal).
bool refillSun(const Scene& scene, const Instance& instance, const lotshadow::Grid& grid, float fade,
               std::vector<float>& shares);

// The sun-sample function a lit lot leaves in its scene: `sunOf` over a grid it owns, callable from any thread.
class SunSampler {
public:
    SunSampler(std::shared_ptr<const lotshadow::Grid> grid, float fade) : grid_(std::move(grid)), fade_(fade) {}
    std::vector<float> operator()(const Scene& scene, const Instance& instance) const;
    bool refill(const Scene& scene, const Instance& instance, std::vector<float>& shares) const;

private:
    std::shared_ptr<const lotshadow::Grid> grid_;
    float fade_ = 0;
};

// A SunSampler; empty without a grid or for an empty one.
ThingSun thingSun(std::shared_ptr<const lotshadow::Grid> grid, float fade);

// `sun`'s samples of the instance written over `shares`; whether they changed. Only a SunSampler answers without
// making a new list.
bool refillThingSun(const ThingSun& sun, const Scene& scene, const Instance& instance, std::vector<float>& shares);

} // namespace wrn::scene::objectsun
