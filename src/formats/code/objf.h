#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wrn::objf {

inline constexpr std::uint32_t kMaxFunctions = 1024;

// One numbered object function; 0 means no tree.
struct Function {
    std::uint16_t checkTree = 0;
    std::uint16_t actionTree = 0;
};

// Indexed by function number. Throws "OBJf: too many functions" or the byte reader's messages.
std::vector<Function> parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::objf
