#pragma once

#include "content/settings/lighting.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/lighting/object_lighting.h"
#include "scene/pictures/portraits.h"

#include <array>
#include <optional>
#include <vector>

namespace wrn::scene {

// The camera and lights a catalog picture is drawn with.
struct PictureView {
    PortraitCamera camera{};
    ObjectLighting lighting{};
};

// Each entry's rotation composed with its ancestors' (ancestor first applied last); an entry's parent is the
// first entry listing it as a child.
std::vector<std::array<float, 4>> worldTurns(const scenegraph::ResourceNode& node);
// The rig's ambient and directional light references that name one of `lights` (letter case aside, the first
// of equal names counting), with the lighting definitions' intensity and colour over the resource's own.
void addRigLights(const scenegraph::ResourceNode& rig, const std::vector<scenegraph::LightResource>& lights,
                  const content::Lighting& definitions, ObjectLighting& lighting);
// The first camera entry of `camera` looking along its local +y, and the rig's lights; none without a camera.
std::optional<PictureView> pictureView(const scenegraph::ResourceNode& camera, const scenegraph::ResourceNode& rig,
                                       const std::vector<scenegraph::LightResource>& lights,
                                       const content::Lighting& definitions);

} // namespace wrn::scene
