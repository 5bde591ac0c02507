#include "scene/bounce/lit_ground.h"

#include <atomic>

namespace wrn::scene::litground {

namespace {

std::atomic<bool> bounceLight{false};

} // namespace

bool on() { return bounceLight.load(std::memory_order_relaxed); }

void setOn(bool on) { bounceLight.store(on, std::memory_order_relaxed); }

} // namespace wrn::scene::litground
