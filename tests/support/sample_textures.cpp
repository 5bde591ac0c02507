/*
 * Generates patterned pictures from integer arithmetic: one function for each weave turns a
 * texel's place into a shade, `weaveShades` runs it over the square, and `wovenPicture` multiplies
 * the colour by the result. `wovenTexture` and `wovenMaterial` then pass that picture on as scene
 * resources. No state is kept, so equal arguments give equal pictures. The patterns divide `side`,
 * which must be at least 4 for boards and stripes and 2 for tiles.
 */
#include "support/sample_textures.h"

#include <algorithm>

namespace wrn::test {
namespace {

// A repeatable scatter of shades, from the texel's place alone.
float scatter(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
    // Unsigned overflow wraps by definition, so the hash is repeatable. The salt keeps patterns
    // that share coordinates from getting the same shades.
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ salt * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

float boards(std::uint32_t x, std::uint32_t y, std::uint32_t side) {
    const std::uint32_t plank = side / 4;
    // At side 32 a plank is 8 texels high, so rows 7, 15, 23 and 31 are seams.
    if (y % plank == plank - 1) return kDarkestShade;
    const std::uint32_t row = y / plank;
    // Each plank is a little lighter or darker than the next, its grain a faint run along it.
    const float tone = 0.95f + 0.04f * scatter(row, 0, 1);
    // A grain run is five texels long, shifted by seven from plank to plank so that runs don't
    // line up across a seam. At its darkest the wood is 0.92, still lighter than the seam.
    const float grain = scatter((x + row * 7) / 5, y, 2) < 0.2f ? 0.03f : 0.0f;
    return tone - grain;
}

float tiles(std::uint32_t x, std::uint32_t y, std::uint32_t side) {
    const std::uint32_t tile = side / 2;
    if (x % tile == 0 || y % tile == 0) return kDarkestShade + 0.02f;
    return 0.97f + 0.03f * scatter(x / tile, y / tile, 3);
}

float stripes(std::uint32_t x, std::uint32_t, std::uint32_t side) {
    const std::uint32_t band = side / 4;
    const std::uint32_t at = x % band;
    // At side 32 a band is 8 texels: one at 0.9, two at 0.94, five at 1.
    if (at == 0) return 0.9f;
    return at < band / 4 + 1 ? 0.94f : 1.0f;
}

float grass(std::uint32_t x, std::uint32_t y, std::uint32_t) {
    // Blades two texels tall, in shades from the darkest up.
    return kDarkestShade + (1 - kDarkestShade) * scatter(x, y / 2, 4);
}

float shingles(std::uint32_t x, std::uint32_t y, std::uint32_t side) {
    const std::uint32_t row = std::max(side / 20, 2u);
    const std::uint32_t width = 2 * row;
    const std::uint32_t course = y / row;
    // Odd courses shift by half a width. At side 32 a row is 2 and a width 4, so the dark joint
    // falls at x = 0 in even courses and x = 2 in odd ones.
    const std::uint32_t along = (x + (course % 2) * width / 2) % width;
    if (y % row == row - 1) return kDarkestShade;
    if (along == 0) return kDarkestShade + 0.03f;
    // Each shingle a shade of its own, lighter towards its lower edge.
    const float tone = 0.93f + 0.05f * scatter((x + (course % 2) * width / 2) / width, course, 5);
    return tone + 0.02f * static_cast<float>(y % row) / static_cast<float>(row);
}

} // namespace

std::vector<float> weaveShades(Weave weave, std::uint32_t side) {
    std::vector<float> shades;
    shades.reserve(std::size_t(side) * side);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            float shade = 1;
            switch (weave) {
            case Weave::boards:
                shade = boards(x, y, side);
                break;
            case Weave::tiles:
                shade = tiles(x, y, side);
                break;
            case Weave::stripes:
                shade = stripes(x, y, side);
                break;
            case Weave::grass:
                shade = grass(x, y, side);
                break;
            case Weave::shingles:
                shade = shingles(x, y, side);
                break;
            }
            shades.push_back(std::clamp(shade, kDarkestShade, 1.0f));
        }
    return shades;
}

std::vector<float> wovenPicture(Weave weave, const std::array<std::uint8_t, 3>& colour, std::uint32_t side) {
    std::vector<float> rgba;
    rgba.reserve(std::size_t(side) * side * 4);
    for (const float shade : weaveShades(weave, side))
        rgba.insert(rgba.end(),
                    {shade * colour[0] / 255.0f, shade * colour[1] / 255.0f, shade * colour[2] / 255.0f, 1.0f});
    return rgba;
}

SceneResources wovenTexture(const std::string& name, Weave weave, const std::array<std::uint8_t, 3>& colour,
                            std::uint32_t side) {
    return textureResources(
        {.name = name + "_txtr", .width = side, .height = side, .picture = wovenPicture(weave, colour, side)});
}

SceneResources wovenMaterial(const std::string& material, Weave weave, const std::array<std::uint8_t, 3>& colour) {
    const std::string texture = material + "-woven";
    SceneResources out = wovenTexture(texture, weave, colour);
    // The property names the texture without the "_txtr" that the resource's own name carries.
    out.push_back(materialResource({.name = material + "_txmt",
                                    .properties = {{"stdMatDiffCoef", "1,1,1,1"},
                                                   {"stdMatBaseTextureName", texture},
                                                   {"stdMatBaseTextureEnabled", "true"}},
                                    .textures = {texture}}));
    return out;
}

} // namespace wrn::test
