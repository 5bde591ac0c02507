#pragma once

#include "scene/model/scene.h"

namespace wrn::scene {

// Bakes the small static instances that share a draw state and a ground cell (`cell` units a side) into joined
// world-space meshes, one instance per draw state and cell, then drops the meshes nothing names and renumbers the
// rest in order of first use; the lot's walls and ground get copies naming the moved instances and meshes. A scene
// with actors or placed objects, or a cell that isn't above 0, is left as it was. Returns how many instances gave
// up at least one primitive.
int mergeAlike(Scene& scene, float cell);

} // namespace wrn::scene
