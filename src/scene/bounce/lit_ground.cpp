/*
 * Turns a scene's floor light maps into a grid of half-tile cells, stacked by level, that hold the
 * sunlit part, the rest of the light and a widely spread average for lookups. build picks the
 * usable maps, fills and smooths one level at a time, and adds the walls last, since they need the
 * grid's size. The cells' fourth values aren't colour: they are floor height in direct, room in
 * indirect and an indoor flag in average. Smoothing and lookups tell floor from no floor by the
 * height in direct, so the blurs must leave it alone.
 */
#include "scene/bounce/lit_ground.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace wrn::scene::litground {

namespace {

// build fills the grid whatever this says; code that should obey the switch has to ask on().
std::atomic<bool> bounceLight{false};

// Marks a cell without floor. build puts it in every cell first, and a real floor must lie
// strictly above it.
constexpr float kNoFloor = -10000.0f;
constexpr int kMaxSide = 1024; // texels of a floor light map each way

using Cell = std::array<float, 4>;

bool hasFloor(const Cell& cell) { return cell[3] > kNoFloor; }

// The floor light maps that make grid levels, lowest first; an unusable one ends the list.
std::vector<const Image*> levelImages(const Scene& scene) {
    std::vector<const Image*> chosen;
    const LightMaps& maps = *scene.lightMaps;
    for (std::size_t i = 0; i < maps.floorImages.size(); ++i) {
        // With firstLevel -1, floorImages[1] becomes grid level 0.
        if (int(i) + maps.firstLevel < 0) continue;
        const int index = maps.floorImages[i];
        // From here on a bad map stops the search instead of being skipped: a map's place in the
        // list is its grid level, so a gap would shift the floors above it down.
        if (index < 0 || std::size_t(index) >= scene.images.size()) break;
        const Image& image = scene.images[std::size_t(index)];
        if (image.width < 1 || image.width > kMaxSide || image.height > kMaxSide) break;
        // texelsOf indexes the bytes unchecked and relies on this size.
        if (image.pixels.size() != std::size_t(image.width) * image.height * 4) break;
        if (!chosen.empty() && (image.width != chosen[0]->width || image.height != chosen[0]->height)) break;
        chosen.push_back(&image);
    }
    return chosen;
}

struct Texels {
    Colour light{}; // mean of 2 x byte / 255 per channel
    float sun = 0;  // mean of (alpha / 255) squared
};

Texels texelsOf(const Image& image, int x, int y) {
    Texels out;
    for (int row = 4 * y; row < 4 * y + 4; ++row)
        for (int column = 4 * x; column < 4 * x + 4; ++column) {
            const std::uint8_t* texel = &image.pixels[(std::size_t(row) * image.width + std::size_t(column)) * 4];
            for (int k = 0; k < 3; ++k)
                out.light[k] += 2.0f * float(texel[k]) / 255.0f;
            const float alpha = float(texel[3]) / 255.0f;
            // Squaring before averaging tells a half-shaded patch from an evenly dim one: eight
            // texels at 255 and eight at 0 give 0.5, sixteen near 128 about 0.25.
            out.sun += alpha * alpha;
        }
    for (float& value : out.light)
        value /= 16.0f;
    out.sun /= 16.0f;
    return out;
}

float cellHeight(const Inputs& inputs, int level, int x, int y) {
    // The height is blended from the tile's four corners at the cell's centre. x = 5 is tile 2
    // with fx = 0.75, so corners at 0 on the low x side and 1 on the high side give 0.75.
    const int tx = x / 2;
    const int ty = y / 2;
    const float fx = (float(x % 2) + 0.5f) * 0.5f;
    const float fy = (float(y % 2) + 0.5f) * 0.5f;
    const float h00 = inputs.cornerHeight(level, tx, ty);
    const float h10 = inputs.cornerHeight(level, tx + 1, ty);
    const float h01 = inputs.cornerHeight(level, tx, ty + 1);
    const float h11 = inputs.cornerHeight(level, tx + 1, ty + 1);
    return (1 - fy) * ((1 - fx) * h00 + fx * h10) + fy * ((1 - fx) * h01 + fx * h11);
}

// Where fillCell writes. rooms has one entry per cell, in the same order as the ground's cells,
// and lasts only while build runs.
struct Grids {
    LitGround& ground;
    std::vector<int>& rooms;
};

void fillCell(Grids grids, const Inputs& inputs, const Image& image, int level, int x, int y) {
    LitGround& ground = grids.ground;
    const int tx = x / 2;
    const int ty = y / 2;
    // The cell's quarter of the tile lies half in an x triangle (a) and half in a y triangle (b):
    // x = 5, y = 2 gives a = 2, high x, and b = 3, low y.
    const int a = 2 * (x % 2);
    const int b = 3 - 2 * (y % 2);
    const std::optional<Colour> colourA = inputs.floorColour(level, tx, ty, a);
    const std::optional<Colour> colourB = inputs.floorColour(level, tx, ty, b);
    // The cell then keeps the no-floor height from build, so smoothing and lookups pass it by.
    if (!colourA && !colourB) return;
    Colour colour = colourA ? *colourA : *colourB;
    if (colourA && colourB)
        for (int k = 0; k < 3; ++k)
            colour[k] = ((*colourA)[k] + (*colourB)[k]) * 0.5f;

    const Texels texels = texelsOf(image, x, y);
    // A cell half outdoors counts as outdoors, so sun reaches across doorsteps.
    const bool outdoor = inputs.isOutdoor && (inputs.isOutdoor(level, tx, ty, a) || inputs.isOutdoor(level, tx, ty, b));
    const int room = outdoor || !inputs.roomAt ? 0 : inputs.roomAt(level, tx, ty, a);
    const std::size_t index = (std::size_t(level) * ground.rows + std::size_t(y)) * ground.columns + std::size_t(x);
    grids.rooms[index] = room;

    Cell direct{0, 0, 0, cellHeight(inputs, level, x, y)};
    Cell indirect{0, 0, 0, float(room)};
    Cell average{0, 0, 0, outdoor ? 0.0f : 1.0f};
    for (int k = 0; k < 3; ++k) {
        const float light = texels.light[k];
        // Capped at the measured light so that the remainder, light - sun, can't be negative. With
        // sunLight 1, texels.sun 0.8 and light 1.2, sun is 0.8, the remainder 0.4 and bounce 1.0.
        const float sun = outdoor ? std::min(inputs.sunLight[k] * texels.sun, light) : 0.0f;
        const float bounce = sun + 0.5f * (light - sun);
        direct[k] = colour[k] * sun;
        indirect[k] = colour[k] * (light - sun);
        // Indoors the floor colour is first pulled toward white: 0.2 with a tint of 0.5 becomes
        // 0.6, and light 1 halves to a bounce of 0.5, giving 0.3.
        average[k] = outdoor ? colour[k] * bounce : ((colour[k] - 1) * inputs.indoorTint + 1) * bounce;
    }
    ground.direct[index] = direct;
    ground.indirect[index] = indirect;
    ground.average[index] = average;
}

// One pass along x (axis 0) or y over one level: each floor cell becomes the weighted mean of the floor cells
// of its own room at the offsets -r..r. Rooms never mix, so light doesn't leak through walls.
void smoothPass(std::vector<Cell>& values, const std::vector<Cell>& heights, const std::vector<int>& rooms,
                const LitGround& ground, int level, int axis, const std::vector<float>& weights) {
    const int radius = int(weights.size() / 2);
    const std::size_t first = std::size_t(level) * ground.columns * ground.rows;
    // Writing to a copy lets later cells still read unsmoothed neighbours, even when values and
    // heights are the same vector, as for direct. Fourth values and floorless cells carry over
    // unchanged.
    std::vector<Cell> out(values.begin() + std::ptrdiff_t(first),
                          values.begin() + std::ptrdiff_t(first + std::size_t(ground.columns) * ground.rows));
    for (int y = 0; y < ground.rows; ++y)
        for (int x = 0; x < ground.columns; ++x) {
            const std::size_t centre = first + std::size_t(y) * ground.columns + std::size_t(x);
            if (!hasFloor(heights[centre])) continue;
            Colour sum{};
            float weightSum = 0;
            for (int offset = -radius; offset <= radius; ++offset) {
                const int nx = axis == 0 ? x + offset : x;
                const int ny = axis == 0 ? y : y + offset;
                if (nx < 0 || ny < 0 || nx >= ground.columns || ny >= ground.rows) continue;
                const std::size_t other = first + std::size_t(ny) * ground.columns + std::size_t(nx);
                if (!hasFloor(heights[other]) || rooms[other] != rooms[centre]) continue;
                const float weight = weights[std::size_t(offset + radius)];
                for (int k = 0; k < 3; ++k)
                    sum[k] += weight * values[other][k];
                weightSum += weight;
            }
            Cell& cell = out[centre - first];
            // Never a division by zero, as the centre cell always counts itself. Dividing by the
            // weights actually found keeps edges from darkening: with only offsets 0 to 2 present,
            // blur sums to 11, not 16.
            for (int k = 0; k < 3; ++k)
                cell[k] = sum[k] / weightSum;
        }
    std::copy(out.begin(), out.end(), values.begin() + std::ptrdiff_t(first));
}

void smoothLevel(LitGround& ground, const std::vector<int>& rooms, int level) {
    static const std::vector<float> blur{1, 4, 6, 4, 1};
    static const std::vector<float> box(13, 1.0f);
    for (int axis = 0; axis < 2; ++axis)
        smoothPass(ground.indirect, ground.direct, rooms, ground, level, axis, blur);
    for (int axis = 0; axis < 2; ++axis)
        smoothPass(ground.direct, ground.direct, rooms, ground, level, axis, blur);
    // The box reaches 6 cells, or 3 tiles, each way, and running it twice per axis spreads the
    // average up to 6 tiles along x and y.
    for (int pass = 0; pass < 4; ++pass)
        smoothPass(ground.average, ground.direct, rooms, ground, level, pass % 2, box);
}

// The average cell of the highest floor holding up the point, or null (also for a malformed ground).
const Cell* averageCell(const LitGround& ground, float x, float y, float z) {
    const float cx = std::floor(2 * x);
    const float cy = std::floor(2 * y);
    // Phrased as a negated test so that NaN coordinates also fail it, before they are cast to an
    // index.
    if (!(cx >= 0 && cy >= 0 && cx < float(ground.columns) && cy < float(ground.rows))) return nullptr;
    if (ground.direct.size() != ground.average.size()) return nullptr;
    const std::size_t cells = std::size_t(ground.columns) * ground.rows;
    for (int level = ground.levels - 1; level >= 0; --level) {
        const std::size_t index = std::size_t(level) * cells + std::size_t(cy) * ground.columns + std::size_t(cx);
        if (index >= ground.direct.size()) continue;
        const float height = ground.direct[index][3];
        // The 0.05 keeps a point just under a floor on it: z = 2.96 finds a floor at 3, while z =
        // 2.9 falls through to the levels below.
        if (height > kNoFloor && z + 0.05f >= height) return &ground.average[index];
    }
    return nullptr;
}

} // namespace

LitGround build(const Scene& scene, const Inputs& inputs) {
    LitGround ground;
    ground.rendererFactor = inputs.rendererFactor;
    if (!scene.lightMaps || !inputs.floorColour || !inputs.cornerHeight) return ground;
    const std::vector<const Image*> images = levelImages(scene);
    if (images.empty()) return ground;

    // Four texels make a cell each way. Leftover texels at the far edge are dropped, and a map
    // under four texels wide gives no cells.
    ground.columns = int(images[0]->width / 4);
    ground.rows = int(images[0]->height / 4);
    ground.levels = int(images.size());
    const std::size_t cells = std::size_t(ground.levels) * ground.columns * ground.rows;
    ground.direct.assign(cells, Cell{0, 0, 0, kNoFloor});
    ground.indirect.assign(cells, Cell{});
    ground.average.assign(cells, Cell{});
    std::vector<int> rooms(cells, 0);
    for (int level = 0; level < ground.levels; ++level) {
        for (int y = 0; y < ground.rows; ++y)
            for (int x = 0; x < ground.columns; ++x)
                fillCell({ground, rooms}, inputs, *images[std::size_t(level)], level, x, y);
        smoothLevel(ground, rooms, level);
    }
    addWalls(ground, scene, inputs);
    return ground;
}

Colour averageAt(const LitGround& ground, float x, float y, float z) {
    const Cell* cell = averageCell(ground, x, y, z);
    return cell ? Colour{(*cell)[0], (*cell)[1], (*cell)[2]} : Colour{};
}

// The flag is never blurred, so it is still 0 or 1 here. A point without floor reads as not
// indoors.
bool indoorAt(const LitGround& ground, float x, float y, float z) {
    const Cell* cell = averageCell(ground, x, y, z);
    return cell && (*cell)[3] > 0.5f;
}

bool on() { return bounceLight.load(); }

void setOn(bool on) { bounceLight.store(on); }

} // namespace wrn::scene::litground
