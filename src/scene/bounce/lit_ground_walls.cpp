/*
 * Gives each unit-long lot wall a slot of three cells in the ground's wall list: one for its
 * vertical extent and a present mark, then one for the reflected light of each face. addWalls
 * checks the data and sizes the list, addWall fills slots from the wall light map, and addContrast
 * then rewrites the flagged faces relative to their surroundings. The contrast step must come
 * last, because it averages over faces that all have to be in place.
 */
#include "scene/bounce/lit_ground.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wrn::scene::litground {

namespace {

using Cell = std::array<float, 4>;

// A face taking part in the contrast step.
struct Face {
    float x = 0;
    float y = 0;
    int level = 0;
    std::size_t entry = 0; // into walls
};

// Numbers the places a unit wall can have: level, then direction (0 along x, 1 along y), then its
// lower corner by row and column. With 33 corners each way, level 1, direction 0, mx 4, my 2 is
// slot 2248, whose cells start at 6744.
struct Slots {
    int corners = 0; // C: columns / 2 + 1
    int cornerRows = 0;

    std::size_t slot(int level, int direction, int mx, int my) const {
        return ((std::size_t(level) * 2 + std::size_t(direction)) * cornerRows + std::size_t(my)) * corners +
               std::size_t(mx);
    }
};

// Lot walls are whole tiles apart; anything else (or unrepresentable) is not a unit wall.
bool roundEnd(float value, int& out) {
    // The size limit keeps the rounded value within an int. On failure out is left untouched.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6f) return false;
    out = int(std::lround(value));
    return true;
}

// The mean reflected light of a face's rectangle in the wall map times its covering's colour.
std::optional<Cell> faceLight(const Image& image, const LightMaps::Rect& rect, const Colour& colour, bool flag) {
    // The upper ends are exclusive, and empty rectangles are refused, so the area divided by below
    // is at least 1. The lower bounds are tested first, which makes the unsigned casts sound.
    if (!(rect.x0 >= 0 && rect.x0 < rect.x1 && std::uint32_t(rect.x1) <= image.width)) return std::nullopt;
    if (!(rect.y0 >= 0 && rect.y0 < rect.y1 && std::uint32_t(rect.y1) <= image.height)) return std::nullopt;
    Colour sum{};
    for (int row = rect.y0; row < rect.y1; ++row)
        for (int column = rect.x0; column < rect.x1; ++column) {
            const std::uint8_t* texel = &image.pixels[(std::size_t(row) * image.width + std::size_t(column)) * 4];
            for (int k = 0; k < 3; ++k)
                sum[k] += 2.0f * float(texel[k]) / 255.0f;
        }
    const float area = float(rect.x1 - rect.x0) * float(rect.y1 - rect.y0);
    return Cell{sum[0] * colour[0] / area, sum[1] * colour[1] / area, sum[2] * colour[2] / area, flag ? 1.0f : 0.0f};
}

void addWall(LitGround& ground, const Slots& slots, const ThickWall& wall, const Scene& scene, const Inputs& inputs,
             const Image& image) {
    // Walls that let light through have no light-map faces of their own.
    if (wall.letsLightThrough) return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!roundEnd(wall.start[0], x0) || !roundEnd(wall.start[1], y0) || !roundEnd(wall.end[0], x1) ||
        !roundEnd(wall.end[1], y1))
        return;
    // Rectangles and slots go by grid level: with baseLevel 1, a wall on lot level 3 belongs to
    // grid level 2.
    const int level = wall.level - inputs.baseLevel;
    if (level < 0 || level >= ground.levels) return;
    const bool alongX = y0 == y1 && std::abs(x1 - x0) == 1;
    const bool alongY = x0 == x1 && std::abs(y1 - y0) == 1;
    if (!alongX && !alongY) return;
    const int mx = std::min(x0, x1);
    const int my = std::min(y0, y1);
    // Equality is allowed because a row of n tiles has n + 1 corner lines.
    if (mx < 0 || my < 0 || mx > ground.columns / 2 || my > ground.rows / 2) return;
    const std::size_t slot = slots.slot(level, alongX ? 0 : 1, mx, my);
    // Written before the faces are looked up, so a wall without a rectangle or covering colour
    // still counts as present, with its faces left at zero.
    ground.walls[3 * slot] = {std::min(wall.startBottom, wall.endBottom), std::max(wall.startTop, wall.endTop), 1, 0};

    // The same wall read from start to end and back again; the index also picks the matching
    // material and cut flag.
    const std::array<LightMaps::FaceKey, 2> keys{LightMaps::FaceKey{level, x0, y0, x1, y1},
                                                 LightMaps::FaceKey{level, x1, y1, x0, y0}};
    const std::array<bool, 2> flags{wall.cutFromFront, wall.cutFromBack};
    for (std::size_t side = 0; side < 2; ++side) {
        const LightMaps::FaceKey& key = keys[side];
        const auto rect = scene.lightMaps->wallRects.find(key);
        if (rect == scene.lightMaps->wallRects.end()) continue;
        const std::optional<Colour> colour = inputs.coveringColour(wall.plainMaterials[side]);
        if (!colour) continue;
        const std::optional<Cell> light = faceLight(image, rect->second, *colour, flags[side]);
        if (!light) continue;
        // Orders the faces by geometry, whichever way the wall was drawn. A wall from (3, 2) to
        // (4, 2) has its reversed key run toward lower x, so side 1 goes to cell 1 and side 0 to
        // cell 2; drawn the other way, the sides swap. Exactly one key passes, as the ends differ
        // by 1.
        const bool first = alongX ? key[1] - key[3] >= 1 : key[4] - key[2] >= 1;
        ground.walls[3 * slot + (first ? 1 : 2)] = *light;
    }
}

// Each taking-part face loses the mean of its neighbours within 3 tiles on its level, itself included, so
// that a wall keeps only what it has beyond its surroundings.
void addContrast(LitGround& ground, const Slots& slots) {
    std::vector<Face> faces;
    for (int level = 0; level < ground.levels; ++level)
        for (int direction = 0; direction < 2; ++direction)
            for (int my = 0; my < slots.cornerRows; ++my)
                for (int mx = 0; mx < slots.corners; ++mx) {
                    const std::size_t slot = slots.slot(level, direction, mx, my);
                    if (ground.walls[3 * slot][2] <= 0.5f) continue;
                    // A face sits at the middle of its wall, so both faces of one wall share a
                    // position and count as neighbours.
                    const float x = direction == 0 ? float(mx) + 0.5f : float(mx);
                    const float y = direction == 0 ? float(my) : float(my) + 0.5f;
                    for (std::size_t entry = 1; entry <= 2; ++entry)
                        if (ground.walls[3 * slot + entry][3] > 0.5f) faces.push_back({x, y, level, 3 * slot + entry});
                }
    // Means are taken from this copy, so the outcome doesn't depend on the order of the faces.
    const std::vector<Cell> before = ground.walls;
    for (const Face& face : faces) {
        Colour sum{};
        int count = 0;
        for (const Face& other : faces) {
            const float dx = other.x - face.x;
            const float dy = other.y - face.y;
            if (other.level != face.level || dx * dx + dy * dy > 9.0f) continue;
            for (int k = 0; k < 3; ++k)
                sum[k] += before[other.entry][k];
            ++count;
        }
        // count is at least 1, since a face is its own neighbour. Results may be negative: two
        // neighbours at 0.6 and 0.2 have mean 0.4 and end at 0.2 and -0.2.
        for (int k = 0; k < 3; ++k)
            ground.walls[face.entry][k] = before[face.entry][k] - sum[k] / float(count);
    }
}

} // namespace

void addWalls(LitGround& ground, const Scene& scene, const Inputs& inputs) {
    if (!scene.lotWalls || !inputs.coveringColour || !scene.lightMaps || ground.levels < 1) return;
    const int wallImage = scene.lightMaps->wallImage;
    if (wallImage < 0 || std::size_t(wallImage) >= scene.images.size()) return;
    const Image& image = scene.images[std::size_t(wallImage)];
    if (image.pixels.size() != std::size_t(image.width) * image.height * 4) return;

    const Slots slots{ground.columns / 2 + 1, ground.rows / 2 + 1};
    // Six cells per corner and level: two directions times three cells a slot. The zero fill marks
    // every slot as absent until addWall claims it.
    ground.walls.assign(std::size_t(ground.levels) * 6 * std::size_t(slots.corners) * std::size_t(slots.cornerRows),
                        Cell{});
    for (const ThickWall& wall : scene.lotWalls->walls)
        addWall(ground, slots, wall, scene, inputs, image);
    addContrast(ground, slots);
}

} // namespace wrn::scene::litground
