#pragma once

#include "content/settings/lighting.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/assets/assets.h"
#include "scene/lighting/object_lighting.h"
#include "scene/pictures/portraits.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// The camera and lights a catalog picture is drawn with.
struct PictureView {
    PortraitCamera camera{};
    ObjectLighting lighting{};
};

// The family picture: where the Zora of each mark number stand, and the camera and lights.
struct FamilyPictureStage {
    std::map<int, Transform> marks{};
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
// The light resources among the rig's links, read and parsed; one missing or unreadable is left out.
std::vector<scenegraph::LightResource> rigLights(Assets& assets, const std::vector<scenegraph::Link>& links);
// The object pictures' lights from "Thumbnails_cres", the four brightest kept; false when the rig can't be read.
bool addObjectPictureLights(Assets& assets, ObjectLighting& lighting);
// A view framing the box from the front, above and to the side; none for an inside-out box or without lights.
std::optional<PictureView> objectPictureView(Assets& assets, std::array<float, 3> min, std::array<float, 3> max);
// The first camera entry of `camera` looking along its local +y, and the rig's lights; none without a camera.
std::optional<PictureView> pictureView(const scenegraph::ResourceNode& camera, const scenegraph::ResourceNode& rig,
                                       const std::vector<scenegraph::LightResource>& lights,
                                       const content::Lighting& definitions);
// The hair picture of an age from the thumbnail cameras; none when a resource is missing or unreadable.
std::optional<PictureView> hairPictureView(Assets& assets, PictureAge age);
// The family picture's stage for a stage name, its marks from the rig's "zoramark_" entries of one or two digits.
std::optional<FamilyPictureStage> familyPictureStage(Assets& assets, const std::string& name);
// A view from an object's own camera resource with the object pictures' lights.
std::optional<PictureView> objectPictureView(Assets& assets, const std::string& resource);

} // namespace wrn::scene
