#pragma once

#include "scene/imposter/imposter_baking.h"
#include "scene/model/image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The picture pages of a lot's imposter rebake: each shot's drawing box-filtered into its area, then the pages
// padded, faded at the lot's edge, given the terrain's light map, and compressed for the cache file.
namespace wrn::scene {

inline constexpr std::uint32_t kImposterPageSize = 512;
inline constexpr unsigned kImposterShotScale = 4; // shots are drawn at four times the page's resolution

// Texel columns x0 to x1 - 1 and rows y0 to y1 - 1 of a page.
struct TexelRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    friend bool operator==(const TexelRect&, const TexelRect&) = default;
};

// The texels of a page of side `pageSize` that the shot's area covers, the area clamped to the page; an area value
// that isn't finite counts as 0.
TexelRect texelRect(const ImposterShot& shot, std::uint32_t pageSize);

// One rebake's pages: filled by put as the shots are drawn, finished once.
struct ImposterPages {
    std::uint32_t pageSize = kImposterPageSize;
    std::map<std::string, Image> pages{};                         // RGBA, pageSize square, made transparent black
    std::vector<std::pair<std::string, TexelRect>> paddedAreas{}; // the slice and wall shots put, in order

    // Stores the drawing, `scale` times the shot's texel rectangle each way, into the shot's page, each texel the
    // rounded average of its scale x scale block. A drawing of another size, scale 0 or an empty rectangle changes
    // nothing.
    void put(const ImposterShot& shot, const Image& drawn, unsigned scale);

    // Makes the terrain page opaque over the tiles `accept(x, y)` answers for (the tile whose corner is (x, y));
    // page row 0 is the lot's far edge.
    void makeTerrainOpaque(const std::function<bool(int, int)>& accept);

    // Pads the slice and wall areas, fades the terrain page at the edge of the lot of `width` x `depth` tiles and,
    // given the terrain's light map (eight texels a tile), makes the page "terrainLmap" from it. Moves the pages
    // out.
    std::map<std::string, Image> finish(const Image* lightMap, int width, int depth);
};

// Every picture compressed to one DXT5 level without RGBA; a picture the compressor refuses stays as it was.
std::map<std::string, Image> compressedImposterPictures(std::map<std::string, Image> pictures);

} // namespace wrn::scene
