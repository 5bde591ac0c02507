#pragma once

#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <vector>

namespace app {

// Moves everything of `source` into `target` placed by `transform`, every index it holds shifted to where its part
// lands. `imageMap`, when given, names for source image i an image the target already holds (entry i, when it is a
// target image), which is then not copied. Indices that point at no image become -1. The target keeps whatever
// single part (light maps, lightings, queries, shadow, lot walls and ground) it already has; the source's painted
// terrain, skybox and object actors are dropped.
void appendScene(wrn::scene::Scene& target, wrn::scene::Scene source, const wrn::scene::Transform& transform,
                 const std::vector<int>* imageMap);

} // namespace app
