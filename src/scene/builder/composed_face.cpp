#include "scene/builder/scene_builder.h"

namespace wrn::scene {

// Layered pictures are not composed yet: a definition that lists layers keeps its own base texture.
int SceneBuilder::composedFace(const scenegraph::Material&) { return -1; }

} // namespace wrn::scene
