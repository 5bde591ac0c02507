#pragma once

#include "support/scene_resources.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

// The sample's small generated pictures, each a flat colour woven with a pattern: every texel is the colour times a
// shade between kDarkestShade and 1, so its hue stays the colour's and pictures classed by hue keep their classes,
// while lighting and shadows read on the pattern.
enum class Weave {
    boards,   // planks across the tile, a dark seam between them and a faint grain along each
    tiles,    // square tiles with dark grout
    stripes,  // wallpaper: broad light and narrow darker stripes, running up
    grass,    // blades scattered in many shades
    shingles, // roof shingles, rows staggered by half a shingle
};
inline constexpr float kDarkestShade = 0.86f;
inline constexpr std::uint32_t kWovenSide = 32; // texels along each edge, but for the shingles' atlas

// The shade of each texel, rows from the top; `side` texels square.
std::vector<float> weaveShades(Weave weave, std::uint32_t side);
// The colour woven with the pattern as RGBA floats, rows from the top.
std::vector<float> wovenPicture(Weave weave, const std::array<std::uint8_t, 3>& colour,
                                std::uint32_t side = kWovenSide);
// The texture "<name>_txtr" of that picture.
SceneResources wovenTexture(const std::string& name, Weave weave, const std::array<std::uint8_t, 3>& colour,
                            std::uint32_t side = kWovenSide);
// The material "<material>_txmt" drawing the texture "<material>-woven" of the colour in the weave, under a white
// diffuse colour, with the texture.
SceneResources wovenMaterial(const std::string& material, Weave weave, const std::array<std::uint8_t, 3>& colour);

} // namespace wrn::test
