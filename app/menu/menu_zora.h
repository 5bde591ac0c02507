#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

inline constexpr std::uint32_t kUpperLeftZora = 225; // the menu's picture windows the two Zora stand in
inline constexpr std::uint32_t kLowerRightZora = 227;

// One caption line of the menu's Zora properties that names a picture window and the pictures it may show.
struct MenuZoraLine {
    std::uint32_t window = 0; // kUpperLeftZora or kLowerRightZora
    std::vector<std::uint32_t> pictures;

    bool operator==(const MenuZoraLine&) const = default;
};

// "kUpperLeft=" and "kLowerRight=" lines, in order, with their hexadecimal picture instances split at ";"; other
// lines, and pieces that are empty or no number, are left out. A line keeps its place even when its list is empty.
std::vector<MenuZoraLine> menuZoraLines(std::span<const std::string> captions);

} // namespace app
