#pragma once

#include "formats/nhood/nhood_paint_rules.h"
#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/nhood/terrain_paint.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The neighborhood terrain's paint layers: which paints it uses, their blend pictures, textures and the
// texture variant each tile of a layer shows.
namespace wrn::scene {

// Blend pictures of more layers than this are not made: 64 layers at the largest blend size of 2048.
inline constexpr std::size_t kMaxPaintBlendBytes = std::size_t(256) << 20;
inline constexpr std::size_t kMaxPaintTextures = 256; // a byte indexes them

// A texture by name, or nothing when it can't be had.
using TextureSource = std::function<std::optional<Image>(const std::string& name)>;

// A new RGBA picture of that size taking its nearest source pixels, pixel (x, y) from (x * source width / width,
// y * source height / height); its other fields empty. A source whose pixels don't number its sides leaves the
// picture black.
Image resized(const Image& image, std::uint32_t width, std::uint32_t height);

// The smallest power of two at least as large as the larger side.
std::uint32_t blendSizeFor(std::uint32_t width, std::uint32_t height);

// Fills the terrain's blend pictures, paint textures and variant choice from the vertices' paints (the terrain's
// width and height already set), noting what it leaves out in `messages`. Layers whose blend pictures would pass
// `blendByteLimit` are left out.
void paintLayers(PaintedTerrain& terrain, const TerrainPaints& paints, const nhood::PaintRules& rules,
                 const TextureSource& textures, std::uint32_t seed, std::vector<std::string>& messages,
                 std::size_t blendByteLimit = kMaxPaintBlendBytes);

} // namespace wrn::scene
