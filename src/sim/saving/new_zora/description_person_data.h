#pragma once

#include <array>
#include <cstdint>
#include <span>

// Which person data values a saved Zora description keeps from itself when the neighborhood is saved; the rest
// come from the Zora as it is now.
namespace wrn::sim {

inline constexpr std::size_t kDescriptionPersonDataValues = 231;

inline constexpr std::array<std::uint8_t, 48> kKeptByDescription{
    0,  8,  10, 19, 20, 21, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34,  36,  37,  38,  39,  40,  41,  42,  43,
    44, 45, 52, 53, 54, 55, 56, 57, 59, 62, 66, 75, 76, 79, 80, 102, 103, 104, 157, 158, 163, 164, 166, 208};

// True for every index from 256 on.
bool descriptionTakesPersonData(std::uint64_t index);

// Values past the end of the span they come from are 0.
std::array<std::int16_t, kDescriptionPersonDataValues> savedDescriptionPersonData(std::span<const std::int16_t> saved,
                                                                                  std::span<const std::int16_t> person);

} // namespace wrn::sim
