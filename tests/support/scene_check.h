#pragma once

#include "scene/model/scene.h"

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::test {

// What in a built scene drawing or picking would trip over, one sentence a fault: indices past what they name
// (instance meshes, lightings and shadow meshes, primitive vertices and materials, material pictures and cubes),
// vertex lists of the wrong length and positions that are not finite. Empty for a sound scene.
std::vector<std::string> checkScene(const scene::Scene& scene);

struct WorldTriangle {
    int material = -1;
    std::array<std::array<float, 3>, 3> corners{};
};

// Every triangle of every instance whose mesh exists, hidden ones too, its corners placed by the instance's
// transform, in instance, primitive and index order; a triangle with an index past the vertices is left out
// (checkScene names it).
std::vector<WorldTriangle> worldTriangles(const scene::Scene& scene);

// A triangle as the eye sees it: its material's name ("(none)" past the scene's materials) and its placed corners
// to a tenth of a thousandth, so that two builds of one lot compare equal whatever order they drew in.
using SeenTriangle = std::tuple<std::string, std::array<long long, 9>>;

// The triangles of the instances `drawn` takes, as a sorted list.
std::vector<SeenTriangle> seenTriangles(const scene::Scene& scene,
                                        const std::function<bool(const scene::Instance&)>& drawn);

} // namespace wrn::test
