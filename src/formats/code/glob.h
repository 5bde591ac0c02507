#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace wrn::glob {

// Names the group whose trees serve as a group's semi-global trees.
struct SemiGlobalReference {
    std::string name;
    std::string groupName;
};

// Throws "BinaryReader: unexpected end of data" below 65 bytes.
SemiGlobalReference parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::glob
