#pragma once

#include <cstdint>
#include <string>

namespace wrn::platform {

struct SystemInfo {
    std::string platform;      // SDL's platform name
    std::int32_t cores = 0;    // logical processor cores
    std::int32_t memoryMb = 0; // system memory
};

SystemInfo systemInfo();

} // namespace wrn::platform
