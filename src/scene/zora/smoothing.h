#pragma once

#include "scene/model/mesh.h"

#include <atomic>

// The process-wide switch for smoothed Zora bodies, and the smoothing step itself.
namespace wrn::scene {

namespace detail {
inline std::atomic<bool> smoothZoraSwitch{false};
} // namespace detail

// Off until someone turns it on.
inline bool smoothZora() { return detail::smoothZoraSwitch.load(std::memory_order_relaxed); }
inline void setSmoothZora(bool on) { detail::smoothZoraSwitch.store(on, std::memory_order_relaxed); }

// One step of smooth subdivision. Until that lands the primitive is left as it is.
inline void smoothSubdivide(Primitive&) {}

} // namespace wrn::scene
