#pragma once

#include "formats/scenegraph/scenegraph_mesh.h"

#include <functional>
#include <string>

namespace wrn::scene {

// A change made to every GMDC a model reads (a face's shape, say). The key names the change in model keys, so a
// model built with it is a mesh of its own.
struct MeshEdit {
    std::string key{};
    std::function<void(scenegraph::Mesh&)> edit{};
};

} // namespace wrn::scene
