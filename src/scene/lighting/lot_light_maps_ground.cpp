/*
 * Works out ground normals for a lot and keeps the light map of the ground around it. The two
 * `groundNormals` build sample grids, one from the storey's corner heights and one from the drawn
 * ground, and `GroundNormals::at` blends between their samples. The light map goes through three
 * steps in order: `addSkirtLamps` appends a blank picture and records its index and margin,
 * `fillSkirtLamps` writes the lamps' light and the sun into it, and `linkSkirtLamps` points the
 * skirt's pieces at it once the lot is placed. The last two depend on the size chosen by the
 * first.
 */
#include "scene/lighting/light_map_texels.h"
#include "scene/lighting/lot_light_maps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

// The ground's normals around and under a lot, and the lamps' light on the lot skirt's ground.
namespace wrn::scene::lotlightmaps {
namespace {

using Normal = std::array<float, 3>;
using lightmaptexels::FloorImage;
using lightmaptexels::Pixel;

// Stands in wherever a normal can't be worked out.
constexpr Normal kUp{0, 0, 1};
constexpr int kMaxTiles = 256;
constexpr unsigned kMaxPerTile = 16;
constexpr std::string_view kSkirtSea = "lot skirt sea";

// The negated test also catches NaN, so a zero, NaN or infinite length gives straight up instead
// of a division that spoils the result.
Normal normalised(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length)) return kUp;
    return {float(x / length), float(y / length), float(z / length)};
}

void addInto(Normal& sum, const Normal& n) {
    for (std::size_t c = 0; c < 3; ++c)
        sum[c] += n[c];
}

// n tiles need n * perTile + 1 points: at 4 a tile, 33 points make 8 tiles and 34 are refused.
// Testing for two points first keeps `points - 1` from wrapping, and `perTile` must not be 0.
bool wholeTiles(unsigned points, unsigned perTile) {
    return points >= 2 && (points - 1) % perTile == 0 && (points - 1) / perTile <= unsigned(kMaxTiles);
}

// Wider than a byte, so that differences can go below zero before they are clamped.
struct Channels {
    int b = 0;
    int g = 0;
    int r = 0;
};

inline Channels channelsOf(Pixel p) { return {p.b, p.g, p.r}; }

inline Channels less(Channels a, Channels b) {
    return {std::max(0, a.b - b.b), std::max(0, a.g - b.g), std::max(0, a.r - b.r)};
}

// Outside the lot the spill is scaled by how the lot's own floor light compares at the nearest edge texel.
int spilled(int v, int lot, int edgeAround, int edgeUnlit) {
    // d is the spill at the lot's edge. With v 40, edge 100 against 20 unlit and the lot's floor
    // at 60, the result is 40 * 40 / 80 = 20. At the edge itself v equals d, which leaves lot -
    // edgeUnlit, the value used inside the lot, so the two meet without a seam. Where d is below
    // 1, v stays unscaled and nothing is divided by 0.
    const int d = edgeAround - edgeUnlit;
    if (d >= 1) v = int(std::int64_t(v) * std::max(0, lot - edgeUnlit) / d);
    return std::min(v, 255);
}

// The grid is read with the picture's own texel index, so it has to match in size and have both
// lists full. Otherwise null, which `sunAlpha` takes as full sun.
const lotshadow::Grid* sunGridFor(const Sunlight* sunlight, const FloorImage& around) {
    if (!sunlight || !sunlight->aroundGrid) return nullptr;
    const lotshadow::Grid& grid = *sunlight->aroundGrid;
    const std::size_t count = std::size_t(around.width) * std::size_t(around.height);
    if (grid.width != around.width || grid.height != around.height || grid.shadowTop.size() != count ||
        grid.ground.size() != count)
        return nullptr;
    return &grid;
}

std::uint8_t sunAlpha(const lotshadow::Grid* grid, float fade, std::size_t index) {
    if (!grid) return 255;
    const float sun = lotshadow::sunVisible(grid->shadowTop[index] - grid->ground[index], fade);
    return std::uint8_t(std::clamp(std::round(sun * 255.0f), 0.0f, 255.0f));
}

} // namespace

GroundNormals groundNormals(const lotshadow::Inputs& inputs) {
    if (!inputs.corner || inputs.levels <= 0 || inputs.width < 1 || inputs.width > kMaxTiles || inputs.height < 1 ||
        inputs.height > kMaxTiles)
        return {};
    GroundNormals out{inputs.width, inputs.height, 1, {}};
    const std::size_t stride = std::size_t(inputs.width) + 1;
    // The entries are running sums until the last loop, so they must start at zero.
    out.normals.assign(stride * (std::size_t(inputs.height) + 1), Normal{});
    const auto sum = [&](int x, int y) -> Normal& { return out.normals[std::size_t(y) * stride + std::size_t(x)]; };
    for (int y = 0; y < inputs.height; ++y)
        for (int x = 0; x < inputs.width; ++x) {
            // Storey 0 is the ground. The heights are one tile apart, so plain differences are
            // slopes.
            const double h00 = inputs.corner(x, y, 0), h10 = inputs.corner(x + 1, y, 0);
            const double h01 = inputs.corner(x, y + 1, 0), h11 = inputs.corner(x + 1, y + 1, 0);
            // Split along the diagonal from (x, y) to (x + 1, y + 1).
            const Normal first = normalised(-(h10 - h00), h10 - h11, 1);
            const Normal second = normalised(h01 - h11, -(h01 - h00), 1);
            // The two corners on the diagonal touch both triangles, the other two just one each. A
            // corner inside the lot thus gathers six normals from its four tiles.
            for (const Normal& n : {first, second}) {
                addInto(sum(x, y), n);
                addInto(sum(x + 1, y + 1), n);
            }
            addInto(sum(x + 1, y), first);
            addInto(sum(x, y + 1), second);
        }
    // The triangles' normals are of unit length and weigh the same, so scaling the sum gives their
    // mean direction.
    for (Normal& n : out.normals)
        n = normalised(n[0], n[1], n[2]);
    return out;
}

GroundNormals groundNormals(const Scene::DrawnGround& ground) {
    const unsigned k = ground.subdivisions, columns = ground.pointsX, rows = ground.pointsY;
    // k is tested before `wholeTiles`, which divides by it.
    if (k < 1 || k > kMaxPerTile || !wholeTiles(columns, k) || !wholeTiles(rows, k) ||
        ground.heights.size() != std::size_t(columns) * rows)
        return {};
    GroundNormals out{int((columns - 1) / k), int((rows - 1) / k), int(k), {}};
    out.normals.resize(std::size_t(columns) * rows);
    // Heights run column by column, x * rows + y, while the normals below are stored row by row.
    // Mixing up the two would transpose the ground.
    const auto h = [&](unsigned x, unsigned y) { return double(ground.heights[std::size_t(x) * rows + y]); };
    // The distance in tiles between the samples on either side of a point: half a tile at four
    // samples a tile.
    const double s = 2.0 / double(k);
    for (unsigned y = 0; y < rows; ++y)
        for (unsigned x = 0; x < columns; ++x) {
            // At the border the point itself replaces the neighbour outside, so no read leaves the
            // grid.
            const double gx = (h(std::min(x + 1, columns - 1), y) - h(x == 0 ? 0 : x - 1, y)) / s;
            const double gy = (h(x, std::min(y + 1, rows - 1)) - h(x, y == 0 ? 0 : y - 1)) / s;
            // Sea level less height is the depth under water. It is negative on dry land, which
            // leaves the normal as it is.
            out.normals[std::size_t(y) * columns + x] =
                underwaterNormal(normalised(-gx, -gy, 1), float(double(ground.seaLevel) - h(x, y)));
        }
    return out;
}

std::array<float, 3> GroundNormals::at(float x, float y) const {
    if (width <= 0 || height <= 0 || perTile <= 0 || !std::isfinite(x) || !std::isfinite(y)) return kUp;
    const std::int64_t across = std::int64_t(width) * perTile, down = std::int64_t(height) * perTile;
    // There is one more sample than steps on each axis, and the blend below relies on that full
    // count.
    if (normals.size() != std::size_t((across + 1) * (down + 1))) return kUp;
    const double sx = double(perTile) * x, sy = double(perTile) * y;
    const auto cellOf = [](double at, std::int64_t last) {
        return std::int64_t(std::clamp(std::floor(at), 0.0, double(last)));
    };
    // Cells stop one short of the last sample, so i + 1 and j + 1 exist. With 8 steps, sx = 8
    // gives i = 7 and fx = 1, which is sample 8. Points outside take the edge the same way.
    const std::int64_t i = cellOf(sx, across - 1), j = cellOf(sy, down - 1);
    const double fx = std::clamp(sx - double(i), 0.0, 1.0), fy = std::clamp(sy - double(j), 0.0, 1.0);
    const auto n = [&](std::int64_t a, std::int64_t b) { return normals[std::size_t(b * (across + 1) + a)]; };
    double blended[3];
    for (std::size_t c = 0; c < 3; ++c)
        blended[c] = (n(i, j)[c] * (1 - fx) + n(i + 1, j)[c] * fx) * (1 - fy) +
                     (n(i, j + 1)[c] * (1 - fx) + n(i + 1, j + 1)[c] * fx) * fy;
    // A blend of unit normals comes out shorter than one, and normals that cancel out give
    // straight up.
    return normalised(blended[0], blended[1], blended[2]);
}

float drawnHeight(const Scene::DrawnGround& ground, float x, float y) {
    const unsigned k = ground.subdivisions, columns = ground.pointsX, rows = ground.pointsY;
    if (k == 0 || columns < 2 || rows < 2 || !std::isfinite(x) || !std::isfinite(y) ||
        ground.heights.size() != std::size_t(columns) * rows)
        return 0;
    const double gx = std::clamp(double(k) * x, 0.0, double(columns - 1));
    const double gy = std::clamp(double(k) * y, 0.0, double(rows - 1));
    // The last point belongs to the cell before it, with weight 1, so the reads at i + 1 and j + 1
    // stay inside.
    const unsigned i = std::min(unsigned(gx), columns - 2), j = std::min(unsigned(gy), rows - 2);
    const double wx = gx - i, wy = gy - j;
    const auto h = [&](unsigned a, unsigned b) { return double(ground.heights[std::size_t(a) * rows + b]); };
    return float((h(i, j) * (1 - wx) + h(i + 1, j) * wx) * (1 - wy) +
                 (h(i, j + 1) * (1 - wx) + h(i + 1, j + 1) * wx) * wy);
}

std::array<float, 3> underwaterNormal(const std::array<float, 3>& normal, float depth) {
    // NaN counts as dry, because a clamp would let it through. At depth 0.5 the normal (0.6, 0,
    // 0.8) becomes (0.3, 0, 0.9) before scaling to unit length.
    const double b = std::isnan(depth) ? 0.0 : std::clamp(double(depth), 0.0, 1.0);
    return normalised((1 - b) * normal[0], (1 - b) * normal[1], b + (1 - b) * normal[2]);
}

void addSkirtLamps(Scene& scene) {
    if (!scene.lightMaps) return;
    LightMaps& maps = *scene.lightMaps;
    // An index already set means the picture was added before. A first level above 0 leaves no
    // ground storey.
    if (maps.groundImage != -1 || maps.firstLevel > 0) return;
    // The ground storey's place in the list: 2 when the levels start at -2. The value is widened
    // before the sign changes, so that can't overflow.
    const std::size_t groundStorey = std::size_t(-std::int64_t(maps.firstLevel));
    if (groundStorey >= maps.floorImages.size()) return;
    const Image* floor = lotlightmaps_detail::imageAt(scene, maps.floorImages[groundStorey]);
    if (!floor) return;
    const int tilesX = int(floor->width / 8), tilesY = int(floor->height / 8);
    const int margin = lotlighting::aroundMargin(tilesX, tilesY);
    if (margin <= 0) return;
    // The margin counts on both sides: a lot 20 tiles wide with a margin of 5 gets (20 + 10) * 8 =
    // 240 texels.
    Image ground{.width = std::uint32_t((tilesX + 2 * margin) * 8), .height = std::uint32_t((tilesY + 2 * margin) * 8)};
    ground.pixels.assign(std::size_t(ground.width) * ground.height * 4, 0);
    // May move the scene's images, so `floor` and other pointers from `imageAt` must not be used
    // after it.
    scene.images.push_back(std::move(ground));
    maps.groundImage = int(scene.images.size() - 1);
    maps.groundMargin = margin;
}

void fillSkirtLamps(Image& ground, const lotlighting::Result& result, const Sunlight* sunlight) {
    if (result.firstLevel > 0) return;
    const std::size_t groundStorey = std::size_t(-std::int64_t(result.firstLevel));
    if (groundStorey >= result.floors.size()) return;
    constexpr Pixel kBlack{0, 0, 0, 255};
    // Black where there is no floor, so such tiles bring no light into the differences below.
    const FloorImage lot = lightmaptexels::floorTexels(result.floors[groundStorey], kBlack);
    const FloorImage around = lightmaptexels::floorTexels(result.around, kBlack);
    const FloorImage unlit = lightmaptexels::floorTexels(result.aroundUnlit, kBlack);
    const auto sameAsGround = [&](const FloorImage& image) {
        return std::int64_t(image.width) == ground.width && std::int64_t(image.height) == ground.height &&
               ground.pixels.size() == std::size_t(ground.width) * ground.height * 4;
    };
    if (lot.width < 1 || lot.height < 1 || !sameAsGround(around) || !sameAsGround(unlit) || around.width < lot.width ||
        around.height < lot.height)
        return;
    // The lot sits in the middle of the larger picture, so the margin is half the difference in
    // size.
    const int mx = (around.width - lot.width) / 2, my = (around.height - lot.height) / 2;
    const lotshadow::Grid* sunGrid = sunGridFor(sunlight, around);
    for (int y = 0; y < around.height; ++y)
        for (int x = 0; x < around.width; ++x) {
            // The nearest texel of the lot, which inside the lot is the texel itself.
            const int lx = std::clamp(x - mx, 0, lot.width - 1), ly = std::clamp(y - my, 0, lot.height - 1);
            const std::size_t index = std::size_t(y) * std::size_t(around.width) + std::size_t(x);
            const Channels here = channelsOf(lot.texels[std::size_t(ly) * std::size_t(lot.width) + std::size_t(lx)]);
            // Inside the lot, the lamps' light is the lot's solved floor less the unlit ground.
            Channels out = less(here, channelsOf(unlit.texels[index]));
            // True only outside the lot, where clamping moved the texel. There the spill is around
            // less unlit, scaled by the nearest edge texel.
            if (lx != x - mx || ly != y - my) {
                const std::size_t edge = std::size_t(ly + my) * std::size_t(around.width) + std::size_t(lx + mx);
                const Channels v = less(channelsOf(around.texels[index]), channelsOf(unlit.texels[index]));
                const Channels edgeAround = channelsOf(around.texels[edge]);
                const Channels edgeUnlit = channelsOf(unlit.texels[edge]);
                out = {spilled(v.b, here.b, edgeAround.b, edgeUnlit.b), spilled(v.g, here.g, edgeAround.g, edgeUnlit.g),
                       spilled(v.r, here.r, edgeAround.r, edgeUnlit.r)};
            }
            std::uint8_t* texel = &ground.pixels[index * 4];
            // Blue goes first here, unlike the floor and wall pictures, which store red first.
            texel[0] = std::uint8_t(out.b);
            texel[1] = std::uint8_t(out.g);
            texel[2] = std::uint8_t(out.r);
            texel[3] = sunAlpha(sunGrid, sunlight ? sunlight->fade : 1, index);
        }
}

void linkSkirtLamps(Scene& scene, const Transform& lotPlacement) {
    if (!scene.lightMaps) return;
    const LightMaps& maps = *scene.lightMaps;
    const Image* ground = lotlightmaps_detail::imageAt(scene, maps.groundImage);
    if (!ground || ground->width == 0 || ground->height == 0) return;
    const Transform toLot = lotPlacement.rigidInverse();
    // The share of the picture that one tile covers, at eight texels a tile.
    const float su = 8.0f / float(ground->width), sv = 8.0f / float(ground->height);
    const float margin = float(maps.groundMargin);
    for (Instance& instance : scene.instances) {
        // The sea is told apart by its name alone, so renaming that instance would give it the
        // lamps' map.
        if (instance.part != Part::kLotSkirt || instance.name == kSkirtSea) continue;
        instance.lightMap = maps.groundImage;
        // Rows 0 and 1 of the inverse placement give the lot's x and y, so U and V go straight
        // from world position to picture. They are assigned, not added to, so linking again after
        // a move starts afresh.
        for (std::size_t c = 0; c < 4; ++c) {
            instance.lightMapU[c] = su * toLot.m[c];
            instance.lightMapV[c] = sv * toLot.m[4 + c];
        }
        // Moves the lot's corner in by the margin: with 20 tiles and a margin of 4 the picture
        // spans 28, so lot x 0 falls at 4 / 28 of its width.
        instance.lightMapU[3] += su * margin;
        instance.lightMapV[3] += sv * margin;
        instance.lightMapScale = instance.lightMapHigh / 2;
    }
}

} // namespace wrn::scene::lotlightmaps
