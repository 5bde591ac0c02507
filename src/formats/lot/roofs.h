#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The lot's roofs.
namespace wrn::roofs {

constexpr std::uint32_t kClassId = 0xAB9406AA;
constexpr std::uint32_t kVersion = 3;

struct Roof {
    std::uint32_t id = 0;
    float x1 = 0; // first corner
    float y1 = 0;
    std::int32_t level = 0;
    float x2 = 0; // opposite corner
    float y2 = 0;
    std::uint32_t word6 = 0;
    std::uint32_t shape = 0;
    std::uint32_t word8 = 0;
    float slope = 0;          // from version 2; the roof geometry takes 0.5 where it isn't positive
    std::uint32_t word10 = 0; // from version 3
};

// Reads versions 1 to 3; writes version 3.
std::vector<Roof> parse(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write(const std::vector<Roof>& roofs);

} // namespace wrn::roofs
