#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The numbers the game makes from resource names: package local groups from file names, and the instance
// keys under which scene-graph resources are linked by name.
namespace wrn::hash {

// CRC-24 of OpenPGP over the bytes unchanged; the high byte is 0.
std::uint32_t crc24(std::string_view text);
// CRC-32/MPEG-2 (not reflected, no final inversion) over the bytes unchanged.
std::uint32_t crc32(std::string_view text);
// 0x7F000000 | crc24 of the lower-cased text.
std::uint32_t groupId(std::string_view text);
// Instance in the low 32 bits, instance-high in the high 32 bits.
std::uint64_t scenegraphKey(std::string_view name);

// A to Z only, whatever the user's locale.
std::string lowered(std::string_view text);

// Names whose scene-graph instance keeps a zero high byte, as the game's own keys do.
inline constexpr std::array<std::string_view, 14> kWithoutHighByte = {
    "paintinghorizontallandscape_canvasback_txmt",
    "aftophalter-dots0_lifo",
    "aftophalter-dots1_lifo",
    "afhairmeg_black_txmt",
    "ambodysuperchef_japanblack_reflected_txmt",
    "a-teach-see_anim",
    "o2a-counter-sandwich2tray-door-counter-animation_anim",
    "o-accessorytoolswrench-maintain-stop-lhand_anim",
    "afhairhatfirefighter_kinky_red_txmt",
    "wall-wallpaperwcoffer-bump_txtr",
    "afhairmeg_blond_txmt",
    "amhairpgskater_black_alpha3_txmt",
    "wall-wallpaperwcoffer-bump0_lifo",
    "wall-wallpaperwcoffer-bump1_lifo",
};

} // namespace wrn::hash
