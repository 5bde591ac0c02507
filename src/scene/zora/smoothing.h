#pragma once

#include "scene/model/mesh.h"

#include <atomic>
#include <cstddef>

// The process-wide switch for smoothed Zora bodies, and the smoothing step itself.
namespace wrn::scene {

namespace detail {
inline std::atomic<bool> smoothZoraSwitch{false};
} // namespace detail

// Off until the command line turns it on; written once at start-up, read by every scene-building thread.
inline bool smoothZora() { return detail::smoothZoraSwitch.load(std::memory_order_acquire); }
inline void setSmoothZora(bool on) { detail::smoothZoraSwitch.store(on, std::memory_order_release); }

// Most vertices and indices a list may have to be smoothed: all a game mesh group numbers with 16-bit vertex
// numbers. Bigger lists would ask for gigabytes and are left as they are.
inline constexpr std::size_t kSmoothMaxVertices = 65536;
inline constexpr std::size_t kSmoothMaxIndices = 3u << 20;

// One step of smooth subdivision in place: every triangle becomes four, old vertices move along their normal,
// every complete stream follows. A list that doesn't qualify (no normals, bad indices, too big) is left alone.
void smoothSubdivide(Primitive& primitive);

} // namespace wrn::scene
