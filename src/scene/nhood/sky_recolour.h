#pragma once

#include "scene/model/image.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {

// The colour grades of the three realistic skies, one after another: each is 12 x 12 x 12 grid points addressed
// by (blue, green, red) of three bytes, the output red, green and blue. Grid point k stands for input k * 255 / 11.
inline constexpr std::size_t kSkyTableBytes = 12 * 12 * 12 * 3;
using SkyTables = std::array<std::uint8_t, 3 * kSkyTableBytes>;
// Worked out once, at the first call: too much work for a constant the compiler evaluates.
const SkyTables& skyColourTables();

// Regrades the RGBA cube faces of one of the realistic skies in place and says whether the name is one of them.
// Alpha, and the last bytes of a face that aren't a whole pixel, are left alone.
bool recolourRealisticSky(const std::string& name, std::vector<Image>& faces);

} // namespace wrn::scene
