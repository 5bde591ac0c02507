#pragma once

#include "scene/lighting/light_grid.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// A level of this size with a floor on every tile and no walls.
inline scene::lightgrid::LevelInput openLevel(int width, int height, std::int16_t room = 1) {
    scene::lightgrid::LevelInput input;
    input.width = width;
    input.height = height;
    input.floor.assign(std::size_t(width) * std::size_t(height), 1);
    input.wallSides.assign(input.floor.size(), 0);
    input.roomAt = [room](float, float) { return room; };
    return input;
}

inline std::uint8_t& tileByte(std::vector<std::uint8_t>& bytes, const scene::lightgrid::LevelInput& input, int x,
                              int y) {
    return bytes[std::size_t(y) * std::size_t(input.width) + std::size_t(x)];
}

// How many times the text appears in a captured log.
inline std::size_t occurrences(const std::string& log, const std::string& text) {
    std::size_t found = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++found;
    return found;
}

} // namespace wrn::test
