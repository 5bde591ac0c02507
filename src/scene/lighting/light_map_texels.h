#pragma once

#include "scene/lighting/floor_light.h"
#include "scene/lighting/wall_light.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The texels of a lot's light-map pictures: a level's floor light at eight texels a tile, the rooms' unlit light and
// the outdoor light added to it, and a wall face's padded light resampled into its rectangle. Texels are blue,
// green, red, alpha bytes; every function only writes its result or the picture it is given.
namespace wrn::scene::lightmaptexels {

using walllight::Pixel;

inline constexpr int kTexelsPerTile = 8;

// Texel (x, y) at y * width + x; tile (tx, ty) owns texels 8 tx .. 8 tx + 7 and 8 ty .. 8 ty + 7.
struct FloorImage {
    int width = 0;
    int height = 0;
    std::vector<Pixel> texels{};

    const Pixel* at(int x, int y) const;
    Pixel* at(int x, int y);
};

// A wall face's rectangle in texels.
struct Size {
    int width = 0;
    int height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// One directional light of a lighting state.
struct OutdoorLight {
    std::array<float, 3> color{};
    float strength = 0;
    std::array<float, 3> direction{}; // unit length, toward the light
};

struct Outdoor {
    std::vector<OutdoorLight> lights;
    std::array<float, 3> ambient{}; // the sky light's colour
    float scale = 1;                // times the whole outdoor light
};

// What a caller says about one outdoor floor texel.
struct OutdoorTexel {
    std::array<float, 3> normal{0, 0, 1};
    float sun = 1;   // the share of the lights that reaches it
    int shade = 255; // goes into the texel's alpha
};

using RoomLight = std::function<Pixel(std::int16_t room)>;
using TexelAt = std::function<OutdoorTexel(int tx, int ty, int column, int row)>;

// Empty (0 x 0) when the grid doesn't fit; else every tile with a floor interpolated between its half-tile cells
// and split along its diagonal, the rest `fill`.
FloorImage floorTexels(const floorlight::Grid& grid, Pixel fill);

// Each floored tile's room light, a diagonal tile's second room outside half 0; an image of another size is left.
void addRoomLight(FloorImage& image, const floorlight::Grid& grid, const RoomLight& roomLight);
// Adds to blue, green and red, holding each at 255; alpha stays.
void addRoomLight(std::vector<Pixel>& texels, Pixel add);

// Half the colour times the share; alpha 0.
Pixel roomAdd(const std::array<float, 3>& colour, float share);
// The lights' colour on a surface of that normal with the ambient making up what they leave; alpha 0.
Pixel outdoorAdd(const Outdoor& outdoor, const std::array<float, 3>& normal, float sun);
// The outdoor light on every outdoor half; with `texel` set each texel takes its own normal, sun and shade (alpha).
void addOutdoorLight(FloorImage& image, const floorlight::Grid& grid, const Outdoor& outdoor, const TexelAt& texel);

// A face's rectangle for `count` stacked storeys (held to 1..4); 4 x 8 for one narrow storey.
Size panelSize(bool narrow, int count);
// The padded 4 x 8 light resampled into a rectangle, row 0 the face's bottom, less `base` and times `scale`; rows
// past three times the width fade by the threshold, or stay zero with `clearAbove`. Empty for an unusable size.
std::vector<Pixel> panelTexels(const walllight::Panel& padded, Size size, const std::array<float, 3>& base, float scale,
                               bool clearAbove, float threshold);

namespace lightmaptexels_detail {

// Entry j + 4 i stands for the point (tx - 0.25 + 0.5 j, ty - 0.25 + 0.5 i); the inner four are the tile's cells.
using Patch = std::array<std::array<float, 3>, 16>;
using Mask = std::array<std::array<bool, 8>, 8>; // [row][column]

Patch patchOf(const floorlight::Grid& grid, int tx, int ty, int half);
// The texels of a tile of that diagonal kind that belong to half 0.
Mask firstHalfTexels(bool ground, int diagonal);
// Saturating on blue, green and red; alpha stays.
Pixel added(Pixel to, Pixel add);

} // namespace lightmaptexels_detail
} // namespace wrn::scene::lightmaptexels
