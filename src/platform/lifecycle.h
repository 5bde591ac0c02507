#pragma once

#include <cstdint>
#include <string>

namespace wrn::platform {

// Starts SDL's video subsystem; false when SDL can't start (lastError says why).
bool init();
void quit();
std::string lastError();

std::uint64_t ticksNs(); // since SDL started, monotonic
void delayMs(std::uint32_t milliseconds);

} // namespace wrn::platform
