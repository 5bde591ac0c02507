#pragma once

#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <algorithm>
#include <cstdint>

namespace app {

// Whether the index names one of the scene's instances.
inline bool validInstance(const wrn::scene::Scene& scene, std::int64_t instance) {
    return instance >= 0 && std::uint64_t(instance) < scene.instances.size();
}

// An all-zero placement draws nothing: the place of an object that is gone.
inline wrn::scene::Transform collapsedPlace() {
    wrn::scene::Transform zero;
    zero.m.fill(0);
    return zero;
}

inline bool isCollapsed(const wrn::scene::Transform& transform) {
    return std::all_of(transform.m.begin(), transform.m.end(), [](float value) { return value == 0; });
}

} // namespace app
