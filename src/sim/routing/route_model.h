#pragma once

#include "formats/scene/cobject.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "sim/routing/model_bone.h"
#include "sim/routing/route_grid.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wrn::sim {

// What routing needs of an object's model: its footprint masks, its extent and its bones.
struct RouteModel {
    struct Node {
        std::string name;
        std::int32_t parent = -1; // index into `nodes`; a root has none below its own index
        std::array<float, 3> position{};
        std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion x, y, z, w
    };

    scenegraph::DataValue footprints; // groups of tile masks, by graphic
    bool hasFootprints = false;
    std::optional<RouteRect> extent; // tiles
    std::map<std::string, ModelBone> bones;
    std::vector<Node> nodes;
};

// A bone of the model: its resting pose, or with saved joints the pose they give its chain of nodes (a joint
// stands in for the node whose name is the joint's lower-cased). None for an unknown bone or a non-finite answer.
std::optional<ModelBone> posedModelBone(const RouteModel& model, const std::string& bone,
                                        std::span<const cobject::SavedJoint> joints);

} // namespace wrn::sim
