#pragma once

#include "formats/scenegraph/scenegraph_mesh.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wrn::scene {

// The link's per-vertex floats of a kind as the mesh reader expands them, but empty when that element is stored as
// packed bytes: a damaged mesh then loses the one list instead of stopping everything built from it.
std::vector<float> vertexFloatsOrNone(const scenegraph::Mesh& mesh, const scenegraph::ElementLink& link,
                                      std::uint32_t kind, std::size_t n = 0);

} // namespace wrn::scene
