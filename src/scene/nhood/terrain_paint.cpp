/*
 * Gives each terrain vertex up to three paints with weights, chosen by its slope, its height and
 * its distance from water and roads. paintTerrain works out the distance grids, normals and
 * spreading kernels once, then visits the vertices in two passes. In a pass a steep vertex paints
 * only itself, while a beach or table vertex also spreads its paint to its neighbours, and
 * VertexPaints settles which paints keep a slot. The weights are normalised after each pass, and
 * the second pass builds on the result of the first.
 */
#include "scene/nhood/terrain_paint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wrn::scene {
namespace {

using Vec = std::array<double, 3>;

// Divides without a check, so the vector mustn't be zero. The triangle normals in terrainNormals
// have the squared cell size as z, and its sums are replaced when they are zero.
Vec unit(const Vec& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The rules' factors come from a text and may be huge or infinite; a weight is stored saturated.
std::uint16_t weightOf(double value) {
    // A value of 1 becomes 256 and 0.5 becomes 128. The negated test below also turns NaN into 0.
    const double weight = std::trunc(value * 255 + 1);
    if (!(weight > 0)) return 0;
    if (weight >= 65535) return 65535;
    return static_cast<std::uint16_t>(weight);
}

// What one pass of painting reads, worked out once.
struct Painting {
    // These references, the span and the pointers in `infos` own nothing: the terrain, the rules
    // and the normals must outlive the Painting and stay unchanged.
    const nhood::Terrain& terrain;
    const nhood::TerrainTypeInfo& type;
    const nhood::PaintRules& rules;
    float cellSize = 0;
    std::span<const float> normals;
    std::vector<std::uint8_t> water{}; // step distance to the water, capped
    std::vector<std::uint8_t> road{};  // 0..15, the table's column
    // Indexed by paint number; null where the rules describe no such paint.
    std::array<const nhood::PaintInfo*, 256> infos{};
    // Per paint, the weight it spreads to each offset within its reach (0 none), row by row over
    // (2k + 1) x (2k + 1) offsets; a weight depends only on the offset, so it is worked out once.
    std::array<std::vector<std::uint16_t>, 256> kernels{};
    // Cosines of the cliff angles, so the smaller angle gives the larger number: a vertex starts
    // to be cliff below cMin and is wholly cliff below cMax.
    float cMin = 0;
    float cMax = 0;
    float ramp = 0;
    float beachTop = 0;
    std::int32_t beachWidth = 0;
};

std::vector<std::uint8_t> waterDistances(const nhood::Terrain& terrain, const nhood::PaintRules& rules) {
    // Two more than the beach width, so that vertices the spreading doesn't reach lie beyond any
    // beach: a width of 3 gives a cap of 5. The clamp at 253 keeps the cap within a byte.
    const std::uint32_t cap = static_cast<std::uint32_t>(std::clamp(rules.maxBeachWidthInCells, 0, 253)) + 2;
    std::vector<std::uint8_t> grid(terrain.heights.size());
    // Only vertices strictly below sea level count as water; one exactly at sea level starts at
    // the cap.
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = terrain.seaLevel - terrain.heights[i] > 0 ? 0 : static_cast<std::uint8_t>(cap);
    spreadDistances(grid, terrain.width, terrain.height, cap);
    return grid;
}

std::vector<std::uint8_t> roadDistances(const nhood::Terrain& terrain, const nhood::PaintRules& rules,
                                        std::span<const std::uint8_t> roadCells) {
    const std::uint32_t cap = static_cast<std::uint32_t>(std::clamp(rules.maxRoadProximityValue, 1, 255));
    const std::uint32_t width = terrain.width, height = terrain.height;
    std::vector<std::uint8_t> grid(terrain.heights.size(), static_cast<std::uint8_t>(cap));
    // Cell flags of any other size, such as none at all, count as no roads, which puts every
    // vertex in the table's last column. A road cell marks just its corner vertex with the lowest
    // x and y.
    if (roadCells.size() == std::size_t(width - 1) * (height - 1))
        for (std::uint32_t y = 0; y + 1 < height; ++y)
            for (std::uint32_t x = 0; x + 1 < width; ++x)
                if (roadCells[std::size_t(y) * (width - 1) + x] != 0) grid[std::size_t(y) * width + x] = 0;
    spreadDistances(grid, width, height, cap);
    // Stretches 0 ... cap over the table's 16 columns. With a cap of 8, distance 3 goes to column
    // 6, and the cap itself would give 16, so it is held to 15.
    const float q = 16.0f / static_cast<float>(cap);
    for (std::uint8_t& value : grid)
        value = static_cast<std::uint8_t>(std::min(std::floor(static_cast<float>(value) * q), 15.0f));
    return grid;
}

// The curve's last point sets the reach. A reach of 0 gives no weight even to the vertex itself,
// because spreadWeight wants a distance strictly below it.
float curveReach(const nhood::PaintInfo& info) {
    if (info.spread.empty() || !std::isfinite(info.spread.back().first)) return 0;
    return info.spread.back().first;
}

std::uint8_t tablePaint(const Painting& p, float z, std::size_t vertex) {
    // Row 31 is at or below sea level and row 0 at the top of the height range. With a range of
    // 310, a vertex 55 above the sea is in band 5 and so row 26. Bands from 32 up are caught
    // before the conversion to int, and NaN stays in row 31.
    const float band = std::floor((31.0f / p.rules.heightRangeForTemperatureDistribution) * (z - p.terrain.seaLevel));
    int row = 31;
    if (band >= 32)
        row = 0;
    else if (band > 0)
        row = 31 - static_cast<int>(band);
    return p.type.paintMap[std::size_t(row)][p.road[vertex]];
}

// How many cells each way a paint's curve reaches: 0.1 a unit whatever the cell size, not past the terrain.
std::int64_t spanOf(const nhood::PaintInfo& info, std::uint32_t width, std::uint32_t height) {
    // A reach of 45 gives ceil(4.5) = 5 cells. The limit keeps a huge reach from making the loops
    // longer than the terrain needs, and a negative count becomes -1, which tells kernelOf and
    // spread to do nothing.
    const double k = std::min(std::ceil(double(curveReach(info)) * 0.1), double(std::max(width, height)));
    return k >= 0 ? static_cast<std::int64_t>(k) : -1;
}

float offsetDistance(std::int64_t dx, std::int64_t dy, float cellSize) {
    const auto fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    return std::sqrt(fx * fx + fy * fy) * cellSize;
}

std::uint16_t spreadWeight(const nhood::PaintInfo& info, float reach, float dist) {
    if (!(dist < reach)) return 0;
    const double v = nhood::spreadAt(info, dist) * double(info.strength);
    return v > 0 ? weightOf(v) : 0;
}

// Kernels larger than this many cells each way are not kept; their weights are worked out per vertex.
constexpr std::int64_t kKernelSpan = 64;

std::vector<std::uint16_t> kernelOf(const nhood::PaintInfo& info, std::int64_t span, float cellSize) {
    // An empty kernel makes spread work out each weight itself. Both ways go through spreadWeight,
    // so the limit changes speed and memory but not the paint.
    if (span < 0 || span > kKernelSpan) return {};
    const float reach = curveReach(info);
    const std::int64_t side = 2 * span + 1;
    std::vector<std::uint16_t> kernel(std::size_t(side * side));
    for (std::int64_t dy = -span; dy <= span; ++dy)
        for (std::int64_t dx = -span; dx <= span; ++dx)
            kernel[std::size_t((dy + span) * side + dx + span)] =
                spreadWeight(info, reach, offsetDistance(dx, dy, cellSize));
    return kernel;
}

// Spreads a beach or table paint from vertex (x, y) over its surroundings by the paint's curve.
void spread(const Painting& p, std::vector<VertexPaints>& paints, std::uint32_t x, std::uint32_t y, std::uint8_t paint,
            const nhood::PaintInfo& info, bool table) {
    const std::uint32_t width = p.terrain.width, height = p.terrain.height;
    const float reach = curveReach(info);
    // Must be the same span the kernel was built with, since it sets the kernel's row length and
    // centre.
    const std::int64_t span = spanOf(info, width, height);
    if (span < 0) return;
    const std::vector<std::uint16_t>& kernel = p.kernels[paint];
    const std::int64_t side = 2 * span + 1;
    const float sea = p.terrain.seaLevel, deep = p.rules.waterDepthThresholdForPaint;
    // Clipped to the terrain in signed numbers, because y - span goes below zero near the edge.
    const std::int64_t fromY = std::max<std::int64_t>(0, std::int64_t(y) - span);
    const std::int64_t toY = std::min<std::int64_t>(height - 1, std::int64_t(y) + span);
    const std::int64_t fromX = std::max<std::int64_t>(0, std::int64_t(x) - span);
    const std::int64_t toX = std::min<std::int64_t>(width - 1, std::int64_t(x) + span);
    for (std::int64_t y2 = fromY; y2 <= toY; ++y2)
        for (std::int64_t x2 = fromX; x2 <= toX; ++x2) {
            const std::size_t at = std::size_t(y2) * width + std::size_t(x2);
            const float z2 = p.terrain.heights[at];
            // Table paint stops at deep water; beach paint doesn't.
            if (table && sea - z2 > deep) continue;
            // Dry beach vertices take no spread paint, not even beach paint. Theirs comes directly
            // from paintVertex.
            if (z2 <= p.beachTop && p.water[at] <= p.beachWidth && z2 >= sea) continue;
            const std::int64_t dx = x2 - std::int64_t(x), dy = y2 - std::int64_t(y);
            const std::uint16_t weight = kernel.empty() ? spreadWeight(info, reach, offsetDistance(dx, dy, p.cellSize))
                                                        : kernel[std::size_t((dy + span) * side + dx + span)];
            if (weight != 0) paints[at].receive(paint, weight);
        }
}

// The tests run in order of precedence: deep water gets nothing from its own visit, then cliff
// wins over beach, and beach over the table. A vertex that gives nothing can still receive paint
// from its neighbours.
void paintVertex(const Painting& p, std::vector<VertexPaints>& paints, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = std::size_t(y) * p.terrain.width + x;
    const float z = p.terrain.heights[at];
    const float sea = p.terrain.seaLevel;
    if (sea - z > p.rules.waterDepthThresholdForPaint) return;
    const float n = std::fabs(p.normals[at * 3 + 2]);
    if (n < p.cMin) {
        // Between the two angles the cliff paint fades in. With cMin 0.8 and cMax 0.6 the ramp is
        // 5, so a normal with z 0.7 gets half the strength and one below 0.6 all of it.
        const float f = n < p.cMax ? 1.0f : (p.cMin - n) * p.ramp;
        const std::uint8_t paint = p.type.cliffPaint;
        const nhood::PaintInfo* info = p.infos[paint];
        // A steep vertex without a usable cliff paint still leaves here and doesn't fall back to
        // beach or table paint.
        if (paint == 0 || info == nullptr) return;
        const double strength = double(f) * double(info->strength);
        if (strength > 0) paints[at].receive(paint, weightOf(strength));
        return;
    }
    const bool beach = p.water[at] <= p.beachWidth && z <= p.beachTop;
    const std::uint8_t paint = beach ? p.type.beachPaint : tablePaint(p, z, at);
    if (paint == 0) return; // 0 marks an empty slot, so it is no paint to give
    // Full weight, the same as weightOf(1). It is given here because spread passes over dry beach
    // vertices, and it needs no paint info.
    if (beach) paints[at].receive(paint, 256);
    if (const nhood::PaintInfo* info = p.infos[paint]) spread(p, paints, x, y, paint, *info, !beach);
}

} // namespace

// A paint already present keeps the larger of its weights, never their sum, so repeated offers
// don't build up. A new paint takes the first free slot, or else pushes out the weakest if it is
// strictly heavier: offered 60, slots weighing 40, 90 and 40 lose the first 40. An equal weight
// changes nothing, so the order of the offers can matter.
void VertexPaints::receive(std::uint8_t paint, std::uint16_t weight) {
    if (paint == 0) return;
    for (std::size_t slot = 0; slot < 3; ++slot)
        if (paints[slot] == paint) {
            weights[slot] = std::max(weights[slot], weight);
            return;
        }
    for (std::size_t slot = 0; slot < 3; ++slot)
        if (paints[slot] == 0) {
            paints[slot] = paint;
            weights[slot] = weight;
            return;
        }
    std::size_t weakest = 0;
    for (std::size_t slot = 1; slot < 3; ++slot)
        if (weights[slot] < weights[weakest]) weakest = slot;
    if (weights[weakest] < weight) {
        paints[weakest] = paint;
        weights[weakest] = weight;
    }
}

void VertexPaints::normalise() {
    // Slots fill from the front and are never cleared, so an empty first slot means no paint at
    // all.
    if (paints[0] == 0) return;
    std::uint32_t total = 0;
    for (std::size_t slot = 0; slot < 3; ++slot)
        if (paints[slot] != 0) total += weights[slot];
    if (total == 0) return;
    // The division truncates, so the sum can fall a little short of 250: weights 256 and 128
    // become 166 and 83, together 249. A tiny weight can become 0 while its paint keeps the slot.
    for (std::size_t slot = 0; slot < 3; ++slot)
        if (paints[slot] != 0) weights[slot] = static_cast<std::uint16_t>(std::uint32_t(weights[slot]) * 250 / total);
}

// Lowers each vertex to its distance in horizontal and vertical steps from the lowest ones, one
// distance a round. With a cap of 5, a row of 0 5 5 5 5 5 becomes 0 1 2 3 4 5. A grid holding only
// the cap stays as it is, and one whose size doesn't match is left alone.
void spreadDistances(std::vector<std::uint8_t>& grid, std::uint32_t width, std::uint32_t height, std::uint32_t cap) {
    if (grid.empty() || grid.size() != std::size_t(width) * height) return;
    std::uint32_t d = *std::min_element(grid.begin(), grid.end());
    // A vertex set to d + 1 in a visit never equals d, so the visiting order cannot change the result.
    while (d < cap && d + 1 < cap) {
        const auto next = static_cast<std::uint8_t>(d + 1);
        bool changed = false;
        const auto lower = [&](std::size_t at) {
            if (grid[at] > next) {
                grid[at] = next;
                changed = true;
            }
        };
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::size_t at = std::size_t(y) * width + x;
                if (grid[at] != d) continue;
                if (x > 0) lower(at - 1);
                if (x + 1 < width) lower(at + 1);
                if (y > 0) lower(at - width);
                if (y + 1 < height) lower(at + width);
            }
        // Both callers start with nothing but zeros and the cap, so once a round lowers nothing
        // there is nothing left to spread from.
        if (!changed) break;
        ++d;
    }
}

std::vector<float> terrainNormals(const nhood::Terrain& terrain, float cellSize) {
    const std::size_t width = terrain.width, height = terrain.height, count = width * height;
    // Heights that don't match the size are read as flat ground, so the result still has three
    // numbers for each vertex.
    const bool known = terrain.heights.size() == count;
    const auto z = [&](std::size_t x, std::size_t y) { return known ? double(terrain.heights[y * width + x]) : 0.0; };
    const double s = cellSize;
    const std::size_t cells = width > 1 && height > 1 ? (width - 1) * (height - 1) : 0;
    std::vector<std::array<float, 3>> a(cells), b(cells);
    for (std::size_t y = 0; y + 1 < height; ++y)
        for (std::size_t x = 0; x + 1 < width; ++x) {
            const double z00 = z(x, y), z10 = z(x + 1, y), z01 = z(x, y + 1), z11 = z(x + 1, y + 1);
            // The cell is cut along the diagonal from (x, y) to (x + 1, y + 1): `a` is the
            // triangle with corner (x, y + 1) and `b` the one with (x + 1, y). With cells of 10
            // and a rise of 10 along x, both are (-100, 0, 100) before scaling, so about (-0.71,
            // 0, 0.71).
            const Vec na = unit({s * (z01 - z11), s * (z00 - z01), s * s});
            const Vec nb = unit({s * (z00 - z10), s * (z10 - z11), s * s});
            const std::size_t cell = y * (width - 1) + x;
            a[cell] = {float(na[0]), float(na[1]), float(na[2])};
            b[cell] = {float(nb[0]), float(nb[1]), float(nb[2])};
        }
    std::vector<float> normals(count * 3);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            Vec sum{};
            const auto add = [&](const std::array<float, 3>& n) {
                for (std::size_t i = 0; i < 3; ++i)
                    sum[i] += n[i];
            };
            const auto cellOf = [&](std::size_t cx, std::size_t cy) { return cy * (width - 1) + cx; };
            const bool right = x + 1 < width, up = y + 1 < height;
            // An inner vertex touches six triangles: both of the two cells whose diagonal meets
            // it, and one of each of the other two. Vertices on the border add up those that
            // exist. Each triangle counts equally, whatever its area.
            if (right && up) add(a[cellOf(x, y)]), add(b[cellOf(x, y)]);
            if (x > 0 && y > 0) add(a[cellOf(x - 1, y - 1)]), add(b[cellOf(x - 1, y - 1)]);
            if (x > 0 && up) add(b[cellOf(x - 1, y)]);
            if (right && y > 0) add(a[cellOf(x, y - 1)]);
            // Without this, a vertex that touches no triangle, as in a terrain one vertex wide,
            // would be divided by a zero length.
            if (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2] == 0) sum = {1, 1, 1};
            const Vec n = unit(sum);
            for (std::size_t i = 0; i < 3; ++i)
                normals[(y * width + x) * 3 + i] = float(n[i]);
        }
    return normals;
}

TerrainPaints paintTerrain(const nhood::Terrain& terrain, const nhood::PaintRules& rules, float cellSize,
                           std::span<const std::uint8_t> roadCells, std::span<const float> normals) {
    TerrainPaints out{.width = terrain.width, .height = terrain.height};
    const std::size_t count = std::size_t(terrain.width) * terrain.height;
    out.paints.resize(count);
    // The caller's normals are taken only with three numbers for each vertex; otherwise they are
    // worked out from the heights.
    if (normals.size() == count * 3)
        out.normals.assign(normals.begin(), normals.end());
    else
        out.normals = terrainNormals(terrain, cellSize);

    const auto type = rules.terrainTypes.find(terrain.typeName);
    // The result still carries the normals and a full set of unpainted vertices. The size checks
    // also protect the `width - 1` arithmetic and the height lookups that follow.
    if (type == rules.terrainTypes.end() || terrain.width < 2 || terrain.height < 2 || terrain.heights.size() != count)
        return out;

    // `normals` views the vector inside `out`, which mustn't be resized while painting.
    Painting p{.terrain = terrain, .type = type->second, .rules = rules, .cellSize = cellSize, .normals = out.normals};
    p.water = waterDistances(terrain, rules);
    p.road = roadDistances(terrain, rules, roadCells);
    for (const auto& [id, info] : rules.paintInfos) {
        p.infos[id] = &info;
        p.kernels[id] = kernelOf(info, spanOf(info, terrain.width, terrain.height), cellSize);
    }
    // Degrees to radians with 3.14 for pi, so 45 degrees becomes 0.785.
    const double toRadians = double(3.14f) * double(0.0055555557f);
    p.cMin = static_cast<float>(std::cos(double(rules.cliffAngleMin) * toRadians));
    p.cMax = static_cast<float>(std::cos(double(rules.cliffAngleMax) * toRadians));
    // When the angles are equal or reversed there is no fading: each vertex below cMin is then
    // also below cMax and takes full strength, so the 0 is never used.
    p.ramp = p.cMax < p.cMin ? 1.0f / (p.cMin - p.cMax) : 0.0f;
    p.beachTop = terrain.seaLevel + rules.maxBeachAltitude;
    // The same clamp as in waterDistances, whose cap must stay above this width.
    p.beachWidth = std::clamp(rules.maxBeachWidthInCells, 0, 253);

    // The second pass offers the same unscaled weights to slots already scaled to about 250. A
    // paint cut to 166 can return to 256, and one that lost its slot in the first pass can win it
    // back from a scaled-down rival.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::uint32_t y = 0; y < terrain.height; ++y)
            for (std::uint32_t x = 0; x < terrain.width; ++x)
                paintVertex(p, out.paints, x, y);
        // Only after the whole pass, because vertices visited later still spread paint to earlier
        // ones.
        for (VertexPaints& vertex : out.paints)
            vertex.normalise();
    }
    return out;
}

} // namespace wrn::scene
