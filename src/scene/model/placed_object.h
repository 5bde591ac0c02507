#pragma once

#include "formats/scene/cobject.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/model/transform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// A lot object as placed in a scene.
struct PlacedObject {
    struct Joint {
        std::uint32_t key = 0; // CRC-32 of the joint's name
        Transform place{};
    };

    // One per slot bone: the CRC-32 of its lower-cased name (0 for none) and its place in the model's frame.
    struct Slot {
        std::uint32_t key = 0;
        std::optional<Transform> place{};
    };

    std::uint32_t objectId = 0;
    int instance = -1; // index of its instance
    Transform transform{};
    std::vector<Slot> slots{};
    std::string model{};
    std::vector<scenegraph::MaterialOverride> overrides{};
    std::vector<scenegraph::MaterialOverride> savedMaterials{}; // from its saved material changes
    std::vector<cobject::SavedJoint> savedJoints{};
    std::vector<cobject::SavedBlend> savedBlends{};
    std::string followName{}; // the joint held objects follow
    Transform followTransform{};
    std::vector<Joint> joints{}; // placing leaves it empty
};

} // namespace wrn::scene
