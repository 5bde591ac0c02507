/*
 * Builds a grid of half-tile cells holding the light that objects throw in six axis directions,
 * with coarser levels behind it. fillGrid anchors the grid under the lowest floor, marks floors
 * and walls solid and only then samples the objects' triangles, because a solid cell refuses
 * samples. Each triangle is lit once at its centre in world space and spread over the cells in lot
 * space. finishedCells turns the sums into mean colours less the floor's own bounce, and addLevels
 * halves the grid repeatedly, appending each level's packed values. The stages up to there share
 * one Occupancy.
 */
#include "scene/bounce/object_bounce.h"

#include "scene/bounce/bounce_values.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace wrn::scene::litground {

namespace {

// A height has to lie above this to count as a floor, both when seeking the lowest one and when
// marking cells.
constexpr float kFloorless = -10000.0f;
constexpr float kGridCell = 0.5f;
// At half a unit a layer the grid reaches 24 units up from its origin.
constexpr int kGridLayers = 48;
// With 48 layers this leaves room for 43690 cells a layer: 209 by 209 still fits, 210 by 210 does
// not.
constexpr std::size_t kMostGridCells = 2097152;
constexpr int kMostGridLevels = 5;
constexpr std::size_t kLitLights = 8;
// Both markers are negative so that the same int can hold an index into the accumulated cells from
// 0 up.
constexpr int kEmptyCell = -1;
constexpr int kSolidCell = -2;

using Vec3 = std::array<float, 3>;
using Value = std::array<float, 4>; // colour, then cover

// The order matters: parentValue reads the axis as d / 2 and takes an even d as the positive
// direction.
constexpr std::array<Vec3, 6> kSides{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float length(const Vec3& a) { return std::sqrt(dot(a, a)); }

struct Sides {
    int x = 0;
    int y = 0;
    int z = 0;

    std::size_t cells() const { return std::size_t(x) * std::size_t(y) * std::size_t(z); }
    int smallest() const { return std::min({x, y, z}); }
    // Rounds up so that no cell is lost: a side of 5 gives 3 parents, and the last of them has
    // children past the edge.
    Sides halved() const { return {(x + 1) / 2, (y + 1) / 2, (z + 1) / 2}; }
    // x runs fastest, then y, then z. The packed values follow the same order with six entries a
    // cell, and finishedCells takes an index apart again by it.
    std::size_t index(int cx, int cy, int cz) const {
        return (std::size_t(cz) * std::size_t(y) + std::size_t(cy)) * std::size_t(x) + std::size_t(cx);
    }
};

// What samples add up to in one cell.
struct Accumulated {
    std::array<Vec3, 6> colour{};
    std::array<float, 6> weight{};
    int samples = 0;
    float area = 0;
};

// Every level-0 cell: empty, solid, or the index of what it accumulated.
struct Occupancy {
    Vec3 origin{};
    Sides sides{};
    std::vector<int> cells{};
    std::vector<Accumulated> accumulated{};

    // Truncated toward zero, as the renderer's lookup does; points past the grid fall out.
    std::optional<std::size_t> cellOf(const Vec3& p) const {
        int at[3] = {};
        const int limit[3] = {sides.x, sides.y, sides.z};
        for (int axis = 0; axis < 3; ++axis) {
            // Truncation lets a point just under the origin into the first cell: an offset of -0.2
            // gives -0.4 and so cell 0, while -0.5 gives -1 and falls out.
            const float cell = std::trunc(2.0f * (p[std::size_t(axis)] - origin[std::size_t(axis)]));
            // Tested as a float and in this negated form so that NaN and huge values are turned
            // away before the conversion to int, which could not represent them.
            if (!(cell >= 0 && cell < float(limit[axis]))) return std::nullopt;
            at[axis] = int(cell);
        }
        return sides.index(at[0], at[1], at[2]);
    }

    void solidAt(const Vec3& p) {
        if (const auto cell = cellOf(p)) cells[*cell] = kSolidCell;
    }
};

std::optional<float> lowestFloor(const LitGround& ground, std::size_t cells) {
    std::optional<float> lowest;
    for (std::size_t i = 0; i < cells; ++i) {
        const float height = ground.direct[i][3];
        if (height > kFloorless && (!lowest || height < *lowest)) lowest = height;
    }
    return lowest;
}

void markFloors(Occupancy& occupancy, const LitGround& ground, std::size_t cells) {
    for (std::size_t i = 0; i < cells; ++i) {
        const float height = ground.direct[i][3];
        if (!(height > kFloorless)) continue;
        // The direct values hold one level after another, and dropping the level maps all of them
        // onto the same columns. With 10 columns and 8 rows, entry 95 becomes 15 within its level,
        // so x is 5 and y is 1.
        const std::size_t inLevel = i % (std::size_t(ground.columns) * std::size_t(ground.rows));
        const int x = int(inLevel % std::size_t(ground.columns));
        const int y = int(inLevel / std::size_t(ground.columns));
        // Just below the floor's own surface, so a floor at a cell's bottom blocks that cell.
        const float z = std::trunc(2.0f * (height - 0.01f - occupancy.origin[2]));
        // With the origin half a unit under the lowest floor, that floor gives 2 * 0.49 = 0.98 and
        // marks layer 0; one 3 units higher gives 6.98 and marks layer 6.
        if (z >= 0 && z < float(kGridLayers)) occupancy.cells[occupancy.sides.index(x, y, int(z))] = kSolidCell;
    }
}

// A wall blocks the cells a quarter tile either side of its line, half a unit at a time from bottom to top.
void markWall(Occupancy& occupancy, int direction, int mx, int my, float bottom, float top) {
    const float start = bottom + 0.25f;
    if (!std::isfinite(start) || !std::isfinite(top) || !(start < top)) return;
    // Only heights within the grid's span can land in it; skip straight to them.
    const double below = double(occupancy.origin[2]) - 1.0 - double(start);
    // Skips whole steps only, so the heights tested stay the ones a walk from the bottom would
    // hit. With the origin at 0 and start at -10, below is 9 and first is 18, so the walk begins
    // at -1.
    const double first = below > 0 ? std::floor(below / kGridCell) : 0.0;
    const float ceiling = occupancy.origin[2] + float(kGridLayers) * kGridCell;
    // 104 steps of half a unit span 52 units, more than the grid's 24 and the short run-up below
    // it, so the bound does not cut a wall short inside the grid.
    for (int step = 0; step < 2 * kGridLayers + 8; ++step) {
        const float z = float(double(start) + (first + step) * kGridCell);
        if (!(z < top) || z >= ceiling) break;
        for (const float across : {-0.25f, 0.25f})
            for (const float along : {0.25f, 0.75f}) {
                // Direction 0 runs along x, the other along y. For direction 0 at corner (3, 2)
                // the points have x 3.25 and 3.75 and y 1.75 and 2.25, which blocks columns 6 and
                // 7 in rows 3 and 4.
                if (direction == 0)
                    occupancy.solidAt({float(mx) + along, float(my) + across, z});
                else
                    occupancy.solidAt({float(mx) + across, float(my) + along, z});
            }
    }
}

void markWalls(Occupancy& occupancy, const LitGround& ground) {
    // Two grid columns make one tile, and a row of tiles has one more corner than tiles: 128
    // columns give 65 corners.
    const int corners = ground.columns / 2 + 1;
    const int cornerRows = ground.rows / 2 + 1;
    const std::size_t perDirection = std::size_t(corners) * std::size_t(cornerRows);
    // Each slot takes three entries of the wall list, of which the first is read here. The smaller
    // count keeps a short list from being read past its end.
    const std::size_t slots = std::min(ground.walls.size() / 3, std::size_t(ground.levels) * 2 * perDirection);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::array<float, 4>& wall = ground.walls[3 * slot];
        // The first two values are the wall's bottom and top. A wall no taller than a quarter unit
        // is passed over, as markWall's first height would already be at its top.
        if (!(wall[2] > 0.5f) || !(wall[0] + 0.25f < wall[1])) continue;
        // Slots run by level, then direction, then corner. With 100 corners a direction, slot 350
        // is direction 1, corner 50 of the second level.
        const int direction = int(slot / perDirection % 2);
        const std::size_t corner = slot % perDirection;
        markWall(occupancy, direction, int(corner % std::size_t(corners)), int(corner / std::size_t(corners)), wall[0],
                 wall[1]);
    }
}

// Full light inside the inner cone, none outside the outer one and a straight ramp of cosines
// between: with cosInner 0.9 and cosOuter 0.7, a cosine of 0.8 gives 0.5.
float spotFactor(const ObjectLighting::Light& light, const Vec3& toLight) {
    if (!light.spot) return 1;
    const float s = dot(light.direction, toLight);
    const float span = light.cosInner - light.cosOuter;
    // Cones that all but coincide would divide by nearly nothing, so they get a hard edge.
    if (span <= 1e-6f) return s >= light.cosInner ? 1.0f : 0.0f;
    return std::clamp((s - light.cosOuter) / span, 0.0f, 1.0f);
}

// The light reaching a triangle's centre `c` with world normal `n`.
Vec3 lightAt(const ObjectLighting& lighting, const ObjectSamples::Part& part, const Vec3& c, const Vec3& n) {
    // An unlit part skips ambient, lights and sun share altogether.
    if (part.unlit) return lighting.tint;
    Vec3 light = lighting.ambient;
    // Lights beyond the first eight in the list add nothing, so their order matters.
    const std::size_t count = std::min(lighting.lights.size(), kLitLights);
    for (std::size_t i = 0; i < count; ++i) {
        const ObjectLighting::Light& source = lighting.lights[i];
        float f = 0;
        if (source.point) {
            const PointReach reach = pointReach(source, c);
            const float facing = dot(n, reach.toward);
            // Up close the direction to the light says little, so either face takes it.
            f = reach.share * (reach.squared >= 0.25f ? spotFactor(source, reach.toward) * std::max(0.0f, facing)
                                                      : std::fabs(facing));
        } else {
            f = std::max(0.0f, dot(n, source.direction));
            if (source.sun) f *= part.sunShare;
        }
        for (std::size_t k = 0; k < 3; ++k)
            light[k] += f * source.colour[k];
    }
    return light;
}

// What one triangle puts into each cell a sample of it lands in.
struct Sample {
    std::array<Vec3, 6> colour{};
    std::array<float, 6> weight{};
    float area = 0;
    // Set for triangles that take up room but have no colour worth adding.
    bool blocksOnly = false;
};

void addSample(Occupancy& occupancy, const Sample& sample, const Vec3& p) {
    const auto cell = occupancy.cellOf(p);
    if (!cell) return;
    int& state = occupancy.cells[*cell];
    // Floors and walls win over objects: once solid, a cell takes no samples.
    if (state == kSolidCell) return;
    if (sample.blocksOnly) {
        // A blocker claims only an empty cell and leaves one that already holds samples as it is.
        // One that comes first shuts out later samples, so the order of the parts counts.
        if (state == kEmptyCell) state = kSolidCell;
        return;
    }
    if (state == kEmptyCell) {
        // The index is taken before the entry is appended. The reference points into cells, not
        // accumulated, so it stays good when accumulated grows.
        state = int(occupancy.accumulated.size());
        occupancy.accumulated.emplace_back();
    }
    Accumulated& into = occupancy.accumulated[std::size_t(state)];
    for (std::size_t d = 0; d < 6; ++d) {
        for (std::size_t k = 0; k < 3; ++k)
            into.colour[d][k] += sample.colour[d][k];
        into.weight[d] += sample.weight[d];
    }
    ++into.samples;
    into.area += sample.area;
}

// Samples a lot-space triangle: at its centre when small, else on a pattern of up to 65 points a side.
void sampleTriangle(Occupancy& occupancy, Sample sample, const std::array<Vec3, 3>& p) {
    const Vec3 m{(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                 (p[0][2] + p[1][2] + p[2][2]) / 3};
    const float longest = std::max({length(minus(p[1], p[0])), length(minus(p[2], p[1])), length(minus(p[0], p[2]))});
    // A quarter unit is half a cell's side, so one sample is enough for a triangle this small.
    if (longest < 0.25f) {
        addSample(occupancy, sample, m);
        return;
    }
    const float steps = std::trunc(longest * 4);
    // Compared as a float so that an enormous length ends at 64 instead of overflowing the int,
    // and NaN falls through to 1.
    const int n = steps >= 64 ? 64 : steps >= 1 ? int(steps) : 1;
    // Shares the area among the pattern's points: a longest side of 1 gives n = 4 and 15 points
    // with a fifteenth each. Colours and weights stay whole because finishedCells averages them.
    sample.area /= float((n + 1) * (n + 2) / 2);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n - i; ++j) {
            const float a = float(i) / float(n);
            const float b = float(j) / float(n);
            const float w = 1 - a - b;
            addSample(occupancy, sample,
                      {w * p[0][0] + a * p[1][0] + b * p[2][0], w * p[0][1] + a * p[1][1] + b * p[2][1],
                       w * p[0][2] + a * p[1][2] + b * p[2][2]});
        }
}

Vec3 placed(const Transform& transform, const std::vector<float>& values, std::size_t vertex, bool point) {
    Vec3 v{values[3 * vertex], values[3 * vertex + 1], values[3 * vertex + 2]};
    transform.apply(v.data(), point);
    return v;
}

// Keeps the corners in two spaces: world for the normal and the light, lot for the cells and the
// area. A part with a shape or lighting index out of range is skipped.
void samplePart(Occupancy& occupancy, const LitGround& ground, const ObjectSamples& samples,
                const ObjectSamples::Part& part) {
    if (part.shape >= samples.shapes.size() || !samples.shapes[part.shape]) return;
    if (part.lighting < 0 || std::size_t(part.lighting) >= samples.lightings.size()) return;
    const ObjectSamples::Shape& shape = *samples.shapes[part.shape];
    const ObjectLighting& lighting = samples.lightings[std::size_t(part.lighting)];
    // The placement acts first and the lot transform second, taking mesh positions straight to lot
    // coordinates.
    const Transform meshToLot = part.toLot * part.placement;
    const std::size_t vertices = shape.positions.size() / 3;
    const bool normals = !shape.normals.empty() && shape.normals.size() == shape.positions.size();
    // An incomplete triple at the end of the indices is ignored.
    for (std::size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
        const std::array<std::uint32_t, 3> corner{shape.indices[t], shape.indices[t + 1], shape.indices[t + 2]};
        // One bad index drops the whole triangle, since placed reads the vertex without a bounds
        // check.
        if (corner[0] >= vertices || corner[1] >= vertices || corner[2] >= vertices) continue;
        std::array<Vec3, 3> world{}, lot{};
        for (std::size_t i = 0; i < 3; ++i) {
            world[i] = placed(part.placement, shape.positions, corner[i], true);
            lot[i] = placed(meshToLot, shape.positions, corner[i], true);
        }
        Vec3 normal{};
        if (normals) {
            for (std::size_t i = 0; i < 3; ++i) {
                // The three vertex normals are only summed, as the division by the length below
                // makes the mean's scale irrelevant.
                const Vec3 n = placed(part.placement, shape.normals, corner[i], false);
                for (std::size_t k = 0; k < 3; ++k)
                    normal[k] += n[k];
            }
        } else {
            normal = cross(minus(world[1], world[0]), minus(world[2], world[0]));
        }
        const float size = length(normal);
        // Skips triangles without a usable direction, such as ones with no area or with normals
        // that cancel out. The negated test catches NaN as well.
        if (!(size >= 1e-8f)) continue;
        for (float& v : normal)
            v /= size;

        const Vec3 centre{(world[0][0] + world[1][0] + world[2][0]) / 3, (world[0][1] + world[1][1] + world[2][1]) / 3,
                          (world[0][2] + world[1][2] + world[2][2]) / 3};
        const Vec3 light = lightAt(lighting, part, centre, normal);
        Vec3 colour{};
        // Each channel is capped at 2, so a strongly lit triangle cannot outweigh a cell's other
        // samples without limit.
        for (std::size_t k = 0; k < 3; ++k)
            colour[k] = std::min(light[k] * part.colour[k], 2.0f);
        // The six directions are the lot's axes, so the normal has to be carried over from world
        // space before it is compared with them.
        Vec3 lotNormal = normal;
        part.toLot.apply(lotNormal.data(), false);

        Sample sample;
        for (std::size_t d = 0; d < 6; ++d) {
            // The 0.1 added to each direction's colour matches the 0.1 per sample in
            // finishedCells. A face straight up puts 1.1 times its colour into +z and 0.1 times
            // into the rest; divided by 1.1 and 0.1, each direction gives the colour back.
            const float k = std::max(0.0f, dot(lotNormal, kSides[d]));
            for (std::size_t c = 0; c < 3; ++c)
                sample.colour[d][c] = colour[c] * (k + 0.1f);
            sample.weight[d] = k;
        }
        // Half the cross product is the area in lot units. Coverage thins it, so an alpha-tested
        // surface with many holes hides less.
        sample.area = 0.5f * length(cross(minus(lot[1], lot[0]), minus(lot[2], lot[0]))) * part.coverage;
        // Parts with a lighting of their own add colour indoors too; the indoor test concerns the
        // fallback alone.
        if (part.defaultLit) {
            const Vec3 m{(lot[0][0] + lot[1][0] + lot[2][0]) / 3, (lot[0][1] + lot[1][1] + lot[2][1]) / 3,
                         (lot[0][2] + lot[1][2] + lot[2][2]) / 3};
            // Indoors the default lighting is no real light; such objects still stand in the way.
            sample.blocksOnly = indoorAt(ground, m[0], m[1], m[2]);
        }
        sampleTriangle(occupancy, sample, lot);
    }
}

std::uint32_t pack(const Value& value) { return packBounce({value[0], value[1], value[2]}, value[3]); }

// Level 0's values per accumulated cell and direction: the mean colour beside the floor's bounce, and the cover.
std::vector<std::array<Value, 6>> finishedCells(const Occupancy& occupancy, const LitGround& ground) {
    std::vector<std::array<Value, 6>> finished(occupancy.accumulated.size());
    const Sides& sides = occupancy.sides;
    for (std::size_t index = 0; index < occupancy.cells.size(); ++index) {
        const int state = occupancy.cells[index];
        // Negative states are empty or solid cells, which have no accumulated entry to index.
        if (state < 0) continue;
        const Accumulated& cell = occupancy.accumulated[std::size_t(state)];
        const std::size_t x = index % std::size_t(sides.x);
        const std::size_t y = index / std::size_t(sides.x) % std::size_t(sides.y);
        const std::size_t z = index / (std::size_t(sides.x) * std::size_t(sides.y));
        // The floor's bounce is taken at the middle of the cell.
        const Colour floor = averageAt(ground, occupancy.origin[0] + (float(x) + 0.5f) * kGridCell,
                                       occupancy.origin[1] + (float(y) + 0.5f) * kGridCell,
                                       occupancy.origin[2] + (float(z) + 0.5f) * kGridCell);
        // One cell face measures 0.5 by 0.5, or 0.25, so that much area counts as full cover; an
        // area of 0.1 gives 0.4.
        const float cover = std::min(cell.area * 4, 1.0f);
        for (std::size_t d = 0; d < 6; ++d) {
            // Above zero for a cell with any sample, even in directions none of them faces. Two
            // samples with facings 1 and 0 mix as (1.1 * first + 0.1 * second) / 1.2.
            const float weight = cell.weight[d] + 0.1f * float(cell.samples);
            // What is kept is the difference from the floor's bounce, so it goes negative where
            // the objects are darker.
            for (std::size_t k = 0; k < 3; ++k)
                finished[std::size_t(state)][d][k] = cell.colour[d][k] / weight - floor[k];
            finished[std::size_t(state)][d][3] = cover;
        }
    }
    return finished;
}

// One parent cell in one direction from its eight children: front over back, pair by pair along the direction.
template <typename ChildAt> Value parentValue(const ChildAt& childAt, int px, int py, int pz, std::size_t d) {
    const std::size_t axis = d / 2;
    const bool positive = d % 2 == 0;
    Vec3 sum{};
    float weight = 0;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            std::array<int, 3> low{2 * px, 2 * py, 2 * pz};
            const std::size_t first = (axis + 1) % 3;
            const std::size_t second = (axis + 2) % 3;
            low[first] += u;
            low[second] += v;
            std::array<int, 3> high = low;
            ++high[axis];
            const Value lower = childAt(low[0], low[1], low[2], d);
            const Value upper = childAt(high[0], high[1], high[2], d);
            const Value& front = positive ? upper : lower;
            const Value& back = positive ? lower : upper;
            // The back child counts only through what the front leaves open: covers of 0.25 in
            // front and 0.5 behind give 0.75 * 0.5 = 0.375 and 0.625 for the pair.
            const float behind = (1 - front[3]) * back[3];
            for (std::size_t k = 0; k < 3; ++k)
                sum[k] += front[k] * front[3] + back[k] * behind;
            weight += front[3] + behind;
        }
    // Without any cover there is no colour to average, and the division below would be by zero.
    if (weight == 0) return {};
    // Colour is the mean weighted by visible cover; the cover itself is the mean over the four
    // pairs.
    return {sum[0] / weight, sum[1] / weight, sum[2] / weight, weight * 0.25f};
}

// The child lookup is passed in so that the first halving can read the occupancy directly and the
// later ones the level before.
template <typename ChildAt> std::vector<Value> halve(const ChildAt& childAt, const Sides& parent) {
    std::vector<Value> out(parent.cells() * 6);
    for (int z = 0; z < parent.z; ++z)
        for (int y = 0; y < parent.y; ++y)
            for (int x = 0; x < parent.x; ++x)
                for (std::size_t d = 0; d < 6; ++d)
                    out[parent.index(x, y, z) * 6 + d] = parentValue(childAt, x, y, z, d);
    return out;
}

void addLevels(LitGround::Grid& grid, const Occupancy& occupancy, const std::vector<std::array<Value, 6>>& finished) {
    Sides sides = occupancy.sides;
    // A grid one cell thick in some direction keeps level 0 alone.
    if (sides.smallest() < 2) return;
    // Captures sides by reference, so it is valid only for the first halving, before sides moves
    // on to the parent's size.
    const auto levelZero = [&](int x, int y, int z, std::size_t d) -> Value {
        // Parents at an odd edge ask for children past it: with 5 cells, parent 2 asks for 4 and
        // 5. Those count as empty.
        if (x >= sides.x || y >= sides.y || z >= sides.z) return {};
        const int state = occupancy.cells[sides.index(x, y, z)];
        if (state == kEmptyCell) return {};
        if (state == kSolidCell) return {0, 0, 0, 1};
        return finished[std::size_t(state)][d];
    };
    Sides halvedFrom = sides;
    std::vector<Value> level;
    do {
        const Sides parent = sides.halved();
        if (grid.mipLevels == 1) {
            level = halve(levelZero, parent);
        } else {
            // Moved out first, because level is about to receive the parents computed from these
            // values.
            const std::vector<Value> children = std::move(level);
            const auto above = [&](int x, int y, int z, std::size_t d) -> Value {
                if (x >= sides.x || y >= sides.y || z >= sides.z) return {};
                return children[sides.index(x, y, z) * 6 + d];
            };
            level = halve(above, parent);
        }
        for (const Value& value : level)
            grid.values.push_back(pack(value));
        // Remembers the size just halved for the loop's test, which ends after the smallest side
        // has come down to 1. A smallest side of 6 goes 3, 2, 1, which makes four levels with
        // level 0.
        halvedFrom = sides;
        sides = parent;
        ++grid.mipLevels;
    } while (grid.mipLevels < kMostGridLevels && halvedFrom.smallest() > 2);
}

} // namespace

// Returns null when the ground has no cells, no floor height or too many cells. With a floor but
// no parts it still returns a grid, holding just the floors and walls.
std::shared_ptr<const LitGround::Grid> fillGrid(const LitGround& ground, const ObjectSamples& samples) {
    if (ground.levels < 1 || ground.columns < 1 || ground.rows < 1 || ground.direct.empty()) return nullptr;
    // Limits the walk to the entries that exist if the direct values are fewer than the dimensions
    // call for.
    const std::size_t cells = std::min(ground.direct.size(), std::size_t(ground.levels) * std::size_t(ground.columns) *
                                                                 std::size_t(ground.rows));
    const std::optional<float> lowest = lowestFloor(ground, cells);
    if (!lowest) return nullptr;
    const Sides sides{ground.columns, ground.rows, kGridLayers};
    if (sides.cells() > kMostGridCells) return nullptr;

    // Starting half a unit lower puts the lowest floor's own blocked cell into layer 0 and the
    // space above it from layer 1.
    Occupancy occupancy{.origin = {0, 0, *lowest - 0.5f}, .sides = sides};
    occupancy.cells.assign(sides.cells(), kEmptyCell);
    markFloors(occupancy, ground, cells);
    markWalls(occupancy, ground);
    for (const ObjectSamples::Part& part : samples.parts)
        samplePart(occupancy, ground, samples, part);

    auto grid = std::make_shared<LitGround::Grid>();
    grid->origin = occupancy.origin;
    grid->cellSize = kGridCell;
    grid->sizeX = sides.x;
    grid->sizeY = sides.y;
    grid->sizeZ = sides.z;
    grid->mipLevels = 1;
    const std::vector<std::array<Value, 6>> finished = finishedCells(occupancy, ground);
    // Cells that stay empty keep these zeros. The levels are appended behind this block, so it
    // needs its full size before addLevels runs.
    grid->values.assign(sides.cells() * 6, 0);
    for (std::size_t index = 0; index < occupancy.cells.size(); ++index) {
        const int state = occupancy.cells[index];
        for (std::size_t d = 0; d < 6 && state != kEmptyCell; ++d)
            grid->values[index * 6 + d] =
                pack(state == kSolidCell ? Value{0, 0, 0, 1} : finished[std::size_t(state)][d]);
    }
    addLevels(*grid, occupancy, finished);
    return grid;
}

} // namespace wrn::scene::litground
