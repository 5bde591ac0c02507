/*
 * Gathers SDL's platform name, core count and memory size afresh on each call.
 */
#include "platform/system_facts.h"

#include <SDL3/SDL.h>

namespace wrn::platform {

SystemInfo systemInfo() { return {SDL_GetPlatform(), SDL_GetNumLogicalCPUCores(), SDL_GetSystemRAM()}; }

} // namespace wrn::platform
