/*
 * Paints the floor light map from a finished floor-light grid and adds further light on top.
 * floorTexels builds a 4 by 4 patch of cell colours around each tile half and interpolates it over
 * the tile's 8 by 8 texels. addRoomLight and addOutdoorLight then add to that image, each skipping
 * an image that doesn't match the grid's size. They decide which half a texel belongs to with the
 * same sampling and split test as the painting, so light for one side of a diagonal wall stays off
 * the other.
 */
#include "scene/lighting/light_map_texels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace wrn::scene::lightmaptexels {
namespace {

using lightmaptexels_detail::added;
using lightmaptexels_detail::firstHalfTexels;
using lightmaptexels_detail::Mask;
using lightmaptexels_detail::Patch;
using Color = std::array<float, 3>;
using floorlight::Cell;
using floorlight::Grid;
using floorlight::Half;

// Where a tile's texel columns and rows sample it: the ground floor samples texel centres, a diagonal tile and
// upper floors reach the tile's edges, upper floors across all eight.
struct Samples {
    float u0 = 0;
    float uStep = 0;
    float vTop = 0; // texel row 7
    float vStep = 0;
};

// Upper floors run u from 0 to 1 in steps of 1/7. The ground floor steps by 1/8, from 0.0625 to
// 0.9375, except that u starts at 0 on a diagonal tile.
Samples samplesFor(bool ground, bool diagonal) {
    if (!ground) return {0, 0.14285715f, 1.0f, -0.14285715f};
    return {diagonal ? 0.0f : 0.0625f, 0.125f, 0.9375f, -0.125f};
}

struct Split {
    double side = 1;
    double threshold = 0.99;
};

// Half 0 is u + v < 0.99 for diagonal 1 and v - u < -0.01 for diagonal 2. The 0.01 margin absorbs
// rounding in the summed steps, so on upper floors, where texels fall right on the wall line, they
// all go to half 1.
Split splitFor(int diagonal) { return diagonal == 2 ? Split{-1, -0.01} : Split{1, 0.99}; }

bool firstHalf(float u, float v, Split split) { return double(u) * split.side + double(v) < split.threshold; }

bool imageFits(const FloorImage& image, const Grid& grid) {
    return image.width == kTexelsPerTile * grid.width && image.height == kTexelsPerTile * grid.height &&
           image.texels.size() == std::size_t(image.width) * std::size_t(image.height);
}

const Cell* cellOf(const Grid& grid, int tx, int ty, int index) {
    return grid.at(2 * tx + (index & 1), 2 * ty + (index >> 1));
}

bool anyHalf(const Grid& grid, int tx, int ty, int half, bool outdoorOnly) {
    for (int index = 0; index < 4; ++index) {
        const Cell* cell = cellOf(grid, tx, ty, index);
        if (!cell) continue;
        const Half& h = cell->halves[std::size_t(half)];
        if (h.present && (!outdoorOnly || h.outdoor)) return true;
    }
    return false;
}

// A half that isn't present shows the ambient of its side. When the outside ambient is to be
// removed, such an outdoor half comes to zero, and a present one keeps only what exceeds it.
Color valueOf(const Grid& grid, const Half& h) {
    Color value = h.present ? h.color : h.outdoor ? grid.outsideAmbient : grid.insideAmbient;
    if (grid.removeOutsideAmbient && h.outdoor)
        for (std::size_t c = 0; c < 3; ++c)
            value[c] -= grid.outsideAmbient[c];
    return value;
}

// The half a step in direction k leads to from `half` of cell (cx, cy), when light may pass and it has a floor.
const Half* neighbourHalf(const Grid& grid, int cx, int cy, const Half& half, int k) {
    if (!(half.dirs & (1u << k))) return nullptr;
    const Cell* cell = grid.at(cx + floorlight::kDirX[std::size_t(k)], cy + floorlight::kDirY[std::size_t(k)]);
    if (!cell) return nullptr;
    const Half& other = cell->halves[(half.otherHalf & (1u << k)) ? 1 : 0];
    return other.present ? &other : nullptr;
}

int borderDirection(int j, int i) {
    if (j == 0) return i == 0 ? 1 : i == 3 ? 3 : 2;
    if (j == 3) return i == 0 ? 7 : i == 3 ? 5 : 6;
    return i == 0 ? 0 : 4;
}

// Colour of a patch entry just outside the tile, reached from cell (cx, cy) in direction k. A
// blocked diagonal falls back to the average of the two straight neighbours beside it, or to the
// one that is reachable. If nothing is, the tile's own colour is used, so no light leaks through a
// wall.
Color borderEntry(const Grid& grid, int cx, int cy, int half, int k, const Color& fallback) {
    const Cell* cell = grid.at(cx, cy);
    if (!cell) return fallback;
    const Half& base = cell->halves[std::size_t(half)];
    if (const Half* h = neighbourHalf(grid, cx, cy, base, k)) return valueOf(grid, *h);
    if (k % 2 == 0) return fallback;
    const Half* a = neighbourHalf(grid, cx, cy, base, k - 1);
    const Half* b = neighbourHalf(grid, cx, cy, base, (k + 1) % 8);
    if (a && b) {
        const Color va = valueOf(grid, *a), vb = valueOf(grid, *b);
        return {(va[0] + vb[0]) * 0.5f, (va[1] + vb[1]) * 0.5f, (va[2] + vb[2]) * 0.5f};
    }
    if (a) return valueOf(grid, *a);
    if (b) return valueOf(grid, *b);
    return fallback;
}

// Where one sample falls among the patch's entries: the lower entry and the weight toward the next.
struct Tap {
    int index = 0;
    float t = 0;
};

// Cell centres lie at 0.25 and 0.75 of a tile and map to entries 1 and 2. At 0 the result is index
// 0 with weight 0.5, at 1 index 2 with weight 0.5. The cap of 2 keeps index + 1 within the patch.
Tap tapOf(float at) {
    const float a = float(2 * at + 0.5);
    const float low = std::clamp(std::floor(a), 0.0f, 2.0f);
    return {int(low), a - low};
}

Color blend(const Patch& patch, Tap row, Tap column) {
    const std::size_t n = std::size_t(4 * row.index + column.index);
    const float tv = row.t, tu = column.t;
    Color out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = patch[n][c] * (1 - tv) * (1 - tu) + patch[n + 1][c] * (1 - tv) * tu + patch[n + 4][c] * tv * (1 - tu) +
                 patch[n + 5][c] * tv * tu;
    return out;
}

struct TileWrite {
    int tx = 0;
    int ty = 0;
    bool ground = false;
    bool diagonal = false;
    Split split{};
    int half = 0;
};

void writeTile(FloorImage& image, const Patch& patch, const TileWrite& tile) {
    const Samples at = samplesFor(tile.ground, tile.diagonal);
    std::array<float, 8> us{};
    std::array<Tap, 8> columns{};
    float u = at.u0;
    for (std::size_t column = 0; column < 8; ++column, u += at.uStep) {
        us[column] = u;
        columns[column] = tapOf(u);
    }
    float v = at.vTop;
    for (int row = 7; row >= 0; --row, v += at.vStep) {
        const Tap rowTap = tapOf(v);
        Pixel* line =
            &image.texels[std::size_t(8 * tile.ty + row) * std::size_t(image.width) + std::size_t(8 * tile.tx)];
        for (std::size_t column = 0; column < 8; ++column) {
            // On a diagonal tile only this half's texels are written, and the call for the other
            // half fills the rest.
            if (tile.diagonal && firstHalf(us[column], v, tile.split) != (tile.half == 0)) continue;
            line[column] = walllight::pack(blend(patch, rowTap, columns[column]));
        }
    }
}

// The negated test also sends NaN to 0. 0.5 gives 128, and 1 gives 256, which is capped to 255.
std::uint8_t channelByte(double c) {
    if (!(c > 0)) return 0;
    return std::uint8_t(std::min(std::nearbyint(std::min(c, 1.0) * 256), 255.0));
}

template <class Visit> void eachTile(const Grid& grid, Visit visit) {
    for (int ty = 0; ty < grid.height; ++ty)
        for (int tx = 0; tx < grid.width; ++tx)
            visit(tx, ty, grid.tiles[std::size_t(ty) * std::size_t(grid.width) + std::size_t(tx)]);
}

std::int16_t roomOfHalf(const Grid& grid, int tx, int ty, int half) {
    for (int index = 0; index < 4; ++index) {
        const Cell* cell = cellOf(grid, tx, ty, index);
        if (!cell) continue;
        const Half& h = cell->halves[std::size_t(half)];
        if (h.present && h.room != 0) return h.room;
    }
    return 0;
}

// Compares bits, not values, so a NaN matches itself and 0 differs from -0. shade is left out
// because the colour cached in addOutdoorLight doesn't depend on it.
bool sameBits(const OutdoorTexel& a, const OutdoorTexel& b) {
    return std::memcmp(a.normal.data(), b.normal.data(), sizeof a.normal) == 0 &&
           std::memcmp(&a.sun, &b.sun, sizeof a.sun) == 0;
}

} // namespace

const Pixel* FloorImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    const std::size_t index = std::size_t(y) * std::size_t(width) + std::size_t(x);
    // Checks against the vector as well, so an image whose width and height don't match its texels
    // gives null instead of reading past the end.
    return index < texels.size() ? &texels[index] : nullptr;
}

Pixel* FloorImage::at(int x, int y) { return const_cast<Pixel*>(std::as_const(*this).at(x, y)); }

FloorImage floorTexels(const Grid& grid, Pixel fill) {
    if (!grid.fits()) return {};
    FloorImage image{kTexelsPerTile * grid.width, kTexelsPerTile * grid.height, {}};
    image.texels.assign(std::size_t(image.width) * std::size_t(image.height), fill);
    const bool ground = grid.level == 0;
    eachTile(grid, [&](int tx, int ty, const floorlight::Tile& tile) {
        if (tile.floor != 1) return;
        // A half without a present cell isn't painted, and its texels keep the fill.
        const bool used[2] = {anyHalf(grid, tx, ty, 0, false), anyHalf(grid, tx, ty, 1, false)};
        if (tile.diagonal == 0) {
            if (used[0]) writeTile(image, lightmaptexels_detail::patchOf(grid, tx, ty, 0), {tx, ty, ground});
            return;
        }
        if (tile.diagonal != 1 && tile.diagonal != 2) return;
        for (int half = 0; half < 2; ++half)
            if (used[half])
                writeTile(image, lightmaptexels_detail::patchOf(grid, tx, ty, half),
                          {tx, ty, ground, true, splitFor(tile.diagonal), half});
    });
    return image;
}

void addRoomLight(FloorImage& image, const Grid& grid, const RoomLight& roomLight) {
    if (!grid.fits() || !roomLight || !imageFits(image, grid)) return;
    eachTile(grid, [&](int tx, int ty, const floorlight::Tile& tile) {
        if (!(tile.floor & 1)) return;
        const std::int16_t room0 = roomOfHalf(grid, tx, ty, 0), room1 = roomOfHalf(grid, tx, ty, 1);
        // The callback is asked at most once per half, and only for rooms numbered 1 and up; other
        // halves add a default pixel.
        const Pixel pixel0 = room0 >= 1 ? roomLight(room0) : Pixel{};
        const Pixel pixel1 = tile.diagonal != 0 && room1 >= 1 ? roomLight(room1) : Pixel{};
        const Mask mask = firstHalfTexels(grid.level == 0, tile.diagonal);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                Pixel* texel = image.at(8 * tx + column, 8 * ty + row);
                const bool second = tile.diagonal != 0 && !mask[std::size_t(row)][std::size_t(column)];
                *texel = added(*texel, second ? pixel1 : pixel0);
            }
    });
}

void addRoomLight(std::vector<Pixel>& texels, Pixel add) {
    for (Pixel& texel : texels)
        texel = added(texel, add);
}

Pixel roomAdd(const Color& colour, float share) {
    // Full colour at full share adds only half the range, 128, the same halving as in outdoorAdd.
    const auto one = [&](std::size_t c) { return channelByte(double(colour[c] * 0.5f * share)); };
    return {one(2), one(1), one(0), 0};
}

// Sums the lights by how far the normal faces them and fills the remaining weight with ambient.
// One white light with strength 0.6, faced head on with sun 1, over ambient 0.5 at scale 1 gives
// (0.6 + 0.4 * 0.5) * 0.5 = 0.4, or byte 102. When the weights pass 1 the ambient term turns
// negative, and channelByte stops the result at 0.
Pixel outdoorAdd(const Outdoor& outdoor, const Color& normal, float sun) {
    std::array<double, 3> sum{};
    double total = 0;
    for (const OutdoorLight& light : outdoor.lights) {
        double facing = 0;
        for (std::size_t c = 0; c < 3; ++c)
            facing += double(normal[c]) * double(light.direction[c]);
        const double k = std::max(0.0, facing) * double(light.strength) * double(sun);
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += double(light.color[c]) * k;
        total += k;
    }
    const auto one = [&](std::size_t c) {
        return channelByte((sum[c] + (1 - total) * double(outdoor.ambient[c])) * 0.5 * double(outdoor.scale));
    };
    return {one(2), one(1), one(0), 0};
}

void addOutdoorLight(FloorImage& image, const Grid& grid, const Outdoor& outdoor, const TexelAt& texel) {
    if (!grid.fits() || !imageFits(image, grid)) return;
    const Pixel flat = outdoorAdd(outdoor, {0, 0, 1}, 1);
    const bool ground = grid.level == 0;
    const Mask masks[2] = {firstHalfTexels(ground, 1), firstHalfTexels(ground, 2)};
    bool known = false;
    OutdoorTexel last{};
    Pixel colour{};
    eachTile(grid, [&](int tx, int ty, const floorlight::Tile& tile) {
        if (tile.floor != 1) return;
        const bool diagonal = tile.diagonal == 1 || tile.diagonal == 2;
        // Half 1 counts only on a diagonal tile, since the masks exist for diagonals 1 and 2
        // alone.
        const bool outdoorHalf[2] = {anyHalf(grid, tx, ty, 0, true), diagonal && anyHalf(grid, tx, ty, 1, true)};
        if (!outdoorHalf[0] && !outdoorHalf[1]) return;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const int half = !diagonal || masks[tile.diagonal - 1][std::size_t(row)][std::size_t(column)] ? 0 : 1;
                if (!outdoorHalf[half]) continue;
                Pixel* target = image.at(8 * tx + column, 8 * ty + row);
                if (!texel) {
                    *target = added(*target, flat);
                    continue;
                }
                const OutdoorTexel o = texel(tx, ty, column, row);
                // The colour is worked out again only when normal or sun differ from the last
                // texel asked; known covers the first one, when last holds nothing yet.
                if (!known || !sameBits(o, last)) colour = outdoorAdd(outdoor, o.normal, o.sun);
                known = true;
                last = o;
                *target = added(*target, colour);
                // Comes after the addition, which keeps the target's alpha. Texels of indoor
                // halves, and all texels when no callback is given, keep the alpha they had.
                target->a = std::uint8_t(std::clamp(o.shade, 0, 255));
            }
    });
}

namespace lightmaptexels_detail {

// Entries are stored row by row, with the tile's four cells at 5, 6, 9 and 10. These must be
// filled first, because each border entry takes the nearest of them as its fallback.
Patch patchOf(const Grid& grid, int tx, int ty, int half) {
    Patch patch{};
    for (int index = 0; index < 4; ++index)
        if (const Cell* cell = cellOf(grid, tx, ty, index))
            patch[std::size_t(1 + (index & 1) + 4 * (1 + (index >> 1)))] =
                valueOf(grid, cell->halves[std::size_t(half)]);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (j >= 1 && j <= 2 && i >= 1 && i <= 2) continue;
            const int innerJ = j > 1 ? 2 : 1, innerI = i > 1 ? 2 : 1;
            const Color fallback = patch[std::size_t(innerJ + 4 * innerI)];
            patch[std::size_t(j + 4 * i)] =
                borderEntry(grid, 2 * tx + (j > 1), 2 * ty + (i > 1), half, borderDirection(j, i), fallback);
        }
    return patch;
}

Mask firstHalfTexels(bool ground, int diagonal) {
    Mask mask{};
    // Always uses the diagonal sampling, and sums the steps in the same order as writeTile, so
    // both put each texel of a diagonal tile in the same half. Diagonal 0 gives a mask that is all
    // true.
    const Samples at = samplesFor(ground, true);
    const Split split = splitFor(diagonal);
    float v = at.vTop;
    for (int row = 7; row >= 0; --row, v += at.vStep) {
        float u = at.u0;
        for (int column = 0; column < 8; ++column, u += at.uStep)
            mask[std::size_t(row)][std::size_t(column)] = diagonal == 0 || firstHalf(u, v, split);
    }
    return mask;
}

// Channels stop at 255 instead of wrapping, and the alpha of add is ignored.
Pixel added(Pixel to, Pixel add) {
    const auto one = [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::min(255, int(a) + int(b))); };
    return {one(to.b, add.b), one(to.g, add.g), one(to.r, add.r), to.a};
}

} // namespace lightmaptexels_detail
} // namespace wrn::scene::lightmaptexels
