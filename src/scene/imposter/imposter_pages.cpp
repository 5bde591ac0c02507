/*
 * Collects the drawn shots of a lot into square RGBA pages and prepares those pages for storing.
 * ImposterPages::put averages each drawing into its rectangle and remembers which rectangles need
 * padding, makeTerrainOpaque raises alpha on the terrain page, and finish pads, fades, adds the
 * light map page and hands the pages over. The order matters: makeTerrainOpaque needs the terrain
 * page that put created, and has to run before finish, which fades that alpha at the lot's edge
 * and empties the pages. compressedImposterPictures then works on the finished map alone.
 */
#include "scene/imposter/imposter_pages.h"

#include "formats/picture/dxt.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wrn::scene {

namespace {

constexpr double kLotTiles = 64;        // the terrain pages span 64 x 64 tiles
constexpr double kLightMapTexels = 8;   // a terrain light map's texels a tile
constexpr std::uint32_t kPadStep = 128; // a page pads and fades one more texel for each 128 of its side
constexpr int kFadeRings = 4;           // the lot's edge fades over this many pad steps
constexpr int kClearedBand = 2;         // pad steps of the light map cleared beyond the lot's far and right edges
constexpr int kStoredFormat = 8;        // DXT5

Image blankPage(std::uint32_t side) {
    return {.width = side, .height = side, .pixels = std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
}

// The page map and page size are open to callers, so a page is checked against the current size
// before texel addresses into it without bounds checks.
bool isPage(const Image& page, std::uint32_t side) {
    return page.width == side && page.height == side && page.pixels.size() == std::size_t(side) * side * 4;
}

// No bounds check here: the caller guarantees that x and y lie on the page.
std::uint8_t* texel(Image& page, int x, int y) {
    return page.pixels.data() + (std::size_t(y) * page.width + std::size_t(x)) * 4;
}

bool inside(const Image& page, int x, int y) {
    return x >= 0 && y >= 0 && std::uint32_t(x) < page.width && std::uint32_t(y) < page.height;
}

void copyTexel(Image& page, int fromX, int fromY, int toX, int toY) {
    if (inside(page, fromX, fromY) && inside(page, toX, toY))
        std::copy_n(texel(page, fromX, fromY), 4, texel(page, toX, toY));
}

// Grows the area ring by ring with copies of its edge texels, so filtering across the area's border finds its own
// colours rather than a neighbour's.
void padArea(Image& page, TexelRect area, int rings) {
    for (int ring = 0; ring < rings; ++ring) {
        // Rows above and below come first; the column pass then runs one texel further at both
        // ends and copies those new texels outward, which fills the corners.
        for (int x = area.x0; x < area.x1; ++x) {
            copyTexel(page, x, area.y0, x, area.y0 - 1);
            copyTexel(page, x, area.y1 - 1, x, area.y1);
        }
        for (int y = area.y0 - 1; y <= area.y1; ++y) {
            copyTexel(page, area.x0, y, area.x0 - 1, y);
            copyTexel(page, area.x1 - 1, y, area.x1, y);
        }
        // The next ring copies from the ring just written, so the original edge colour travels
        // outward. The area may grow past the page, where copyTexel does nothing.
        area = {area.x0 - 1, area.y0 - 1, area.x1 + 1, area.y1 + 1};
    }
}

// Every channel times k / rings, halves away from zero.
void dim(Image& page, int x, int y, int k, int rings) {
    std::uint8_t* value = texel(page, x, y);
    // Integer rounding by adding half the divisor: value 10 with k 4 of 16 rings is 2.5, computed
    // as (80 + 16) / 32 = 3. Alpha is scaled along with the colours.
    for (int c = 0; c < 4; ++c)
        value[c] = std::uint8_t((2 * value[c] * k + rings) / (2 * rings));
}

// Fades the lot's rectangle (columns 0 to a - 1, the page's last b rows) toward its edge: its outermost ring
// becomes transparent black, ring k keeps k / rings, deeper texels stay.
void fadeLotEdge(Image& page, int a, int b, int rings) {
    const int rows = int(page.height);
    for (int k = 0; k < rings; ++k) {
        const int left = k, right = a - 1 - k;
        const int top = rows - b + k, bottom = rows - 1 - k;
        // A small lot runs out of texels before it runs out of rings. This also ends the loop at
        // once when a or b is 0.
        if (right < left || top > bottom) break;
        for (int x = left; x <= right; ++x) {
            dim(page, x, top, k, rings);
            // When a ring has shrunk to one row or one column, both sides are the same texels and
            // must not be dimmed twice.
            if (bottom != top) dim(page, x, bottom, k, rings);
        }
        // The corners were already dimmed by the row loop, so the columns leave out the top and
        // bottom rows.
        for (int y = top + 1; y < bottom; ++y) {
            dim(page, left, y, k, rings);
            if (right != left) dim(page, right, y, k, rings);
        }
    }
}

void clearTexels(Image& page, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (inside(page, x, y)) std::fill_n(texel(page, x, y), 4, std::uint8_t{0});
}

// The tile coordinate of a page texel's centre: x from its column, y from its row counted from the far edge.
double tileAcross(std::uint32_t side, int column) { return kLotTiles / side * (column + 0.5); }
// Rows run against y: on a 512 page row 0 lies at 63.9375 and row 511 at 0.0625.
double tileUp(std::uint32_t side, int row) { return kLotTiles - kLotTiles / side * (row + 0.5); }

// The terrain's light map on a page: doubled, saturated and opaque where the map reaches.
Image lightMapPage(const Image& lightMap, std::uint32_t side) {
    Image page = blankPage(side);
    const std::uint32_t width = lightMap.width, height = lightMap.height;
    // Dividing the buffer size rather than multiplying the sides avoids overflow, and the zero
    // tests before it keep the division valid.
    if (width == 0 || height == 0 || lightMap.pixels.size() / 4 / width < height) return page;
    for (int i = 0; i < int(side); ++i)
        for (int j = 0; j < int(side); ++j) {
            // On a 512 page this maps texels one to one: column j reads map column j, and row i
            // reads map row 511 - i.
            const double x = std::floor(tileAcross(side, j) * kLightMapTexels);
            const double y = std::floor(tileUp(side, i) * kLightMapTexels);
            if (x < 0 || y < 0 || x >= width || y >= height) continue;
            const std::uint8_t* from = lightMap.pixels.data() + (std::size_t(y) * width + std::size_t(x)) * 4;
            std::uint8_t* to = texel(page, j, i);
            for (int c = 0; c < 3; ++c)
                to[c] = std::uint8_t(std::min(2 * from[c], 255));
            to[3] = 255;
        }
    return page;
}

std::int32_t pageTexel(float value, std::uint32_t pageSize) {
    // The finite test comes first because clamping a NaN would leave it NaN, and rounding that to
    // an integer has no defined result.
    const double clamped = std::isfinite(value) ? std::clamp(double(value), 0.0, 1.0) : 0.0;
    return std::int32_t(std::lround(clamped * pageSize));
}

} // namespace

TexelRect texelRect(const ImposterShot& shot, std::uint32_t pageSize) {
    return {pageTexel(shot.area[0], pageSize), pageTexel(shot.area[1], pageSize), pageTexel(shot.area[2], pageSize),
            pageTexel(shot.area[3], pageSize)};
}

void ImposterPages::put(const ImposterShot& shot, const Image& drawn, unsigned scale) {
    const TexelRect r = texelRect(shot, pageSize);
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (w <= 0 || scale == 0 || h < 1) return;
    const std::uint64_t drawnWidth = std::uint64_t(w) * scale, drawnHeight = std::uint64_t(h) * scale;
    // The drawing must match the rectangle exactly, since the loops below index it by the
    // rectangle's size. These checks precede the page's creation, so a refused drawing leaves no
    // blank page behind.
    if (drawn.width != drawnWidth || drawn.height != drawnHeight || drawn.pixels.size() / 4 / drawnWidth < drawnHeight)
        return;
    Image& page = pages.try_emplace(shot.page, blankPage(pageSize)).first->second;
    if (!isPage(page, pageSize)) return;
    const std::uint64_t samples = std::uint64_t(scale) * scale;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            std::uint64_t sums[4] = {};
            for (std::uint64_t row = std::uint64_t(i) * scale; row < std::uint64_t(i + 1) * scale; ++row) {
                const std::uint8_t* from = drawn.pixels.data() + (row * drawnWidth + std::uint64_t(j) * scale) * 4;
                // Runs over one row of the block, scale texels of four bytes, with k % 4 picking
                // the channel.
                for (unsigned k = 0; k < scale * 4; ++k)
                    sums[k % 4] += from[k];
            }
            std::uint8_t* to = texel(page, r.x0 + j, r.y0 + i);
            // With scale 4 there are 16 samples, so a sum of 1000 gives (1000 + 8) / 16 = 63.
            for (int c = 0; c < 4; ++c)
                to[c] = std::uint8_t((sums[c] + samples / 2) / samples);
        }
    // Only noted here and padded in finish, once the drawings are in place, so that no later shot
    // overwrites the padding.
    if (shot.layer == ImposterShot::slices || shot.layer == ImposterShot::walls) paddedAreas.emplace_back(shot.page, r);
}

void ImposterPages::makeTerrainOpaque(const std::function<bool(int, int)>& accept) {
    const auto found = pages.find("terrain");
    if (found == pages.end() || pageSize == 0 || !isPage(found->second, pageSize)) return;
    for (int i = 0; i < int(pageSize); ++i)
        for (int j = 0; j < int(pageSize); ++j)
            if (accept(int(std::floor(tileAcross(pageSize, j))), int(std::floor(tileUp(pageSize, i)))))
                texel(found->second, j, i)[3] = 255;
}

std::map<std::string, Image> ImposterPages::finish(const Image* lightMap, int width, int depth) {
    // A 512 page gives a step of 4: four rings of padding, a fade of 16 rings and a cleared band
    // of 8 texels. Below 128 the step is 0 and nothing is padded, faded or cleared.
    const int step = int(pageSize / kPadStep);
    if (pageSize >= kPadStep)
        for (const auto& [name, area] : paddedAreas)
            if (const auto page = pages.find(name); page != pages.end() && isPage(page->second, pageSize))
                padArea(page->second, area, step);
    paddedAreas.clear();
    const int perTile = int(pageSize / std::uint32_t(kLotTiles));
    // The lot's size in texels: 3 x 5 tiles on a 512 page, at 8 texels a tile, give a = 24 and b =
    // 40. Clamping to 64 tiles keeps the rectangle on the page, which fadeLotEdge relies on.
    const int a = perTile * std::clamp(width, 0, int(kLotTiles));
    const int b = perTile * std::clamp(depth, 0, int(kLotTiles));
    if (const auto terrain = pages.find("terrain"); terrain != pages.end() && isPage(terrain->second, pageSize))
        fadeLotEdge(terrain->second, a, b, kFadeRings * step);
    if (lightMap != nullptr) {
        Image page = lightMapPage(*lightMap, pageSize);
        fadeLotEdge(page, a, b, kFadeRings * step);
        // For that 3 x 5 lot, far is 472: the first call clears rows 464 to 471 over columns 0 to
        // 31, the second columns 24 to 31 from row 472 down.
        const int far = int(pageSize) - b, band = kClearedBand * step;
        clearTexels(page, 0, far - band, a + band, far);
        clearTexels(page, a, far, a + band, int(pageSize));
        pages.insert_or_assign("terrainLmap", std::move(page));
    }
    std::map<std::string, Image> finished = std::move(pages);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    pages.clear();
    return finished;
}

std::map<std::string, Image> compressedImposterPictures(std::map<std::string, Image> pictures) {
    for (auto& [name, picture] : pictures) {
        std::vector<std::uint8_t> blocks = dxt::compressDxt5(picture.pixels, picture.width, picture.height);
        if (blocks.empty()) continue;
        picture.format = kStoredFormat;
        // The blocks become the single stored level; the raw pixels and mips are dropped only
        // after compression has succeeded.
        picture.stored = {std::move(blocks)};
        picture.pixels = {};
        picture.mips = {};
    }
    return pictures;
}

} // namespace wrn::scene
