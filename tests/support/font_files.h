#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wrn::test {

// System fonts the font tests measure against: Noto Sans (TrueType) and Nimbus Sans (Type 1, as PFA text).
std::filesystem::path notoSansRegularPath();
std::filesystem::path notoSansBoldPath();
std::filesystem::path nimbusSansPath();
// A monospaced face (every character one advance), for layouts whose sizes are counted in characters.
std::filesystem::path notoSansMonoCondensedPath();
std::vector<std::uint8_t> notoSansMonoCondensed();
std::vector<std::uint8_t> notoSansRegular();
std::vector<std::uint8_t> notoSansBold();
std::vector<std::uint8_t> nimbusSans();
// The same Nimbus Sans as OpenType (CFF): one family and style, not Type 1.
std::vector<std::uint8_t> nimbusSansOpenType();

// The font wrapped as the game's ".mxf" file: "MXFN", five unread bytes, then every byte combined with `mask`.
std::vector<std::uint8_t> mxfFile(std::span<const std::uint8_t> font, std::uint8_t mask);

} // namespace wrn::test
