#pragma once

#include <array>

namespace wrn::content {

// Profiles of the twelve signs over the five personality values, in tenths: one row per sign 1 to 12. The
// panels' nearest sign and a newborn's sign both measure against them.
inline constexpr std::array<std::array<int, 5>, 12> kZodiacProfiles = {{
    {8, 3, 3, 5, 6},
    {5, 4, 8, 5, 3},
    {7, 3, 3, 4, 8},
    {3, 6, 4, 6, 6},
    {10, 3, 4, 4, 4},
    {2, 5, 3, 9, 6},
    {8, 7, 6, 2, 2},
    {5, 3, 3, 6, 8},
    {3, 4, 7, 2, 9},
    {4, 5, 8, 7, 1},
    {4, 6, 7, 4, 4},
    {3, 7, 3, 5, 7},
}};

} // namespace wrn::content
