#pragma once

#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "scene/model/transform.h"

#include <string>
#include <vector>

// The texts model cache keys are made of.
namespace wrn::scene::modelkeys {

// "|at=group:instance:instanceHigh" for a model read by reference, else empty.
inline std::string at(const scenegraph::Link* link) {
    if (!link) return {};
    return "|at=" + std::to_string(link->group) + ":" + std::to_string(link->instance) + ":" +
           std::to_string(link->instanceHigh);
}

// "|part=material" for each override, in the order given.
inline std::string overrides(const std::vector<scenegraph::MaterialOverride>& list) {
    std::string text;
    for (const scenegraph::MaterialOverride& o : list)
        text += "|" + lower(o.subset) + "=" + lower(o.material);
    return text;
}

} // namespace wrn::scene::modelkeys
