/*
 * Computes the stored light of wall faces, kept as small columns of pixels on each segment of a
 * run. light drives it: walls are reset to ambient, each lamp is spread along the runs of its
 * room, light from the floor is added, and spread and pad finish the result. Lamps and floor both
 * combine by taking the brighter value, so overlapping lights do not add up. The set of lit runs
 * is passed from step to step, and the lamplit marks left by the lamps decide how strongly the
 * floor counts.
 */
#include "scene/lighting/wall_light.h"

#include "diag/log.h"
#include "scene/lighting/portable_maths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace wrn::scene::walllight {
namespace {

constexpr std::int64_t kLampBudget = 4'000'000;
constexpr std::int32_t kMaxLevelsBelow = 32;
constexpr int kMaxMarkDepth = 32;
constexpr double kDiagonalLength = 1.4142135623730951;
constexpr double kDiagonalDecay = 1.4;
constexpr double kDirectedMinDistance = 0.0001;

// Scales by 256 and clamps, so 0.5 becomes 128 and values from about 0.996 up become 255.
std::uint8_t packChannel(float v) {
    const float scaled = v * 256.0f;
    // NaN has to be caught before the cast, because converting it to an integer is undefined.
    if (std::isnan(scaled)) return std::signbit(scaled) ? 0 : 255;
    if (scaled <= 0) return 0;
    if (scaled >= 255) return 255;
    return static_cast<std::uint8_t>(std::nearbyint(scaled));
}

// Marks a run and the runs stacked on it. linkValid accepts only links that lead exactly one level
// up, so the recursion cannot circle, and the depth limit bounds the call stack. A run already
// marked ends the climb, which saves repeating it for each further lamp.
void markLamplit(Walls& walls, std::int32_t runIndex, int depth) {
    if (depth > kMaxMarkDepth) {
        WRN_WARN_ONCE("wall light: a wall stack deeper than 32 levels stops marking lamplit walls");
        return;
    }
    Run& run = walls.runs[std::size_t(runIndex)];
    if (run.lamplit) return;
    run.lamplit = true;
    for (const Segment& segment : run.segments)
        if (linkValid(walls, run.level, segment.up, 1)) markLamplit(walls, segment.up.run, depth + 1);
}

struct Vec {
    double x = 0;
    double y = 0;
};

double length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Where the light's centre falls on a run: the nearest point, the signed distance in front and the column hit.
struct Hit {
    Vec nearest;
    double distance = 0; // above 0 in front of the face
    std::size_t column = 0;
};

// Expects a run with at least one segment and treats it as a straight line in the direction of its
// first one. Returns false when the light is level with the face or behind it.
bool hitOf(const Run& run, Vec centre, Hit& hit) {
    const Segment& first = run.segments.front();
    const Vec start{first.x0, first.y0};
    Vec u{double(first.x1) - first.x0, double(first.y1) - first.y0};
    const double ulen = length(u);
    if (!(ulen > 0)) return false;
    u = {u.x / ulen, u.y / ulen};
    const std::size_t n = run.segments.size();
    // Segments count as one tile long, or the diagonal of a tile, whatever their stored corners
    // say.
    const double total = run.diagonal ? double(n) * kDiagonalLength : double(n);
    const Vec rel{centre.x - start.x, centre.y - start.y};
    const double t = (rel.x * u.x + rel.y * u.y) / total;
    // The cross product is positive when the centre lies to the right of the run's direction,
    // which is the side its face looks at.
    const double side = rel.x * u.y - u.x * rel.y;
    // Past either end the distance is measured to the end corner, and only its sign comes from the
    // side.
    const auto signedBy = [side](double d) { return side > 0 ? d : (side < 0 ? -d : 0.0); };
    if (t >= 0 && t < 1) {
        hit.nearest = {start.x + u.x * t * total, start.y + u.y * t * total};
        hit.distance = side;
        // There are two columns per segment: with 3 segments and t = 0.5 the hit is column 3, the
        // second half of the middle segment. The clamp below absorbs rounding at the ends.
        const double column = std::floor(double(2 * n) * t);
        hit.column = std::size_t(std::clamp(column, 0.0, double(2 * n - 1)));
    } else if (t < 0) {
        hit.nearest = start;
        hit.distance = signedBy(length(rel));
        hit.column = 0;
    } else if (t >= 1) {
        hit.nearest = {start.x + u.x * total, start.y + u.y * total};
        hit.distance = signedBy(length({centre.x - hit.nearest.x, centre.y - hit.nearest.y}));
        hit.column = 2 * n - 1;
    } else {
        // Reached only when t is NaN.
        return false;
    }
    return hit.distance > 0;
}

// The light's strength after the floors between its level and the run's; false when one of them stops it.
bool throughFloors(const LightSource& source, const Run& run, Vec centre, const FloorStops& floorStops,
                   double& strength) {
    // Each floor crossed takes its share: from level 2 to level 0 with an interFloorFalloff of
    // 0.5, the strength drops to a quarter.
    for (std::int32_t level = source.level; level > run.level; --level) {
        if (floorStops && floorStops(float(centre.x), float(centre.y), level)) return false;
        strength *= 1 - double(source.interFloorFalloff);
    }
    return true;
}

Pixel& texel(Run& run, std::size_t column, int row) {
    return run.segments[column / 2].light[column % 2][std::size_t(row)];
}

// Maxes the colour into the middle rows column by column; the top and bottom rows take it decayed. Stops at the
// first column it no longer brightens.
void walk(Run& run, std::size_t column, int direction, Pixel colour, int m) {
    const std::size_t columns = 2 * run.segments.size();
    // Going left, the step is -1 converted to an unsigned value, so moving on from column 0 wraps
    // to a huge number and ends the loop by the same test as going right.
    for (; column < columns; column += std::size_t(direction)) {
        bool changed = false;
        // maxInto stands before the || so that it runs for each row; the other way round, the
        // first changed row would stop the rest from being lit.
        for (int row = 1; row <= 4; ++row)
            changed = maxInto(texel(run, column, row), colour) || changed;
        if (!changed) return;
        colour = attenuate(colour, m);
        texel(run, column, 0) = colour;
        texel(run, column, kRows - 1) = colour;
    }
}

// One lamp on one run; false when the run receives nothing from it.
bool lampOnRun(Walls& walls, Run& run, const LightSource& source, const FloorStops& floorStops) {
    if (run.room != source.room) return false;
    // Lamps reach runs on their own level and up to 32 levels below, never above. The 64-bit
    // difference cannot overflow.
    const std::int64_t below = std::int64_t(source.level) - run.level;
    if (below < 0 || below > kMaxLevelsBelow) return false;
    const Vec centre{(double(source.minX) + source.maxX) / 2, (double(source.minY) + source.maxY) / 2};
    Hit hit;
    if (!hitOf(run, centre, hit)) return false;
    double strength = source.wallScale;
    if (!throughFloors(source, run, centre, floorStops, strength)) return false;

    double q = 1, b = 0;
    if (hit.distance > kDirectedMinDistance && source.directional) {
        const Vec toward{(hit.nearest.x - centre.x) / hit.distance, (hit.nearest.y - centre.y) / hit.distance};
        // The cosine of the angle between the lamp's direction and the way to the wall: 1 when it
        // points straight at it, -1 when it points away.
        const double a = toward.x * portable::cosine(source.angle) + toward.y * portable::sine(source.angle);
        // Stretches the distance by direction: q is 4 / 8 = 0.5 straight ahead, 1 sideways and 8 /
        // 4 = 2 behind.
        q = (6 - 2 * a) / (2 * a + 6);
        b = std::max(a, 0.0);
        const double w = std::clamp(double(source.directionalFalloff), 0.0, 1.0);
        // With w at 1 the strength falls to nothing behind the lamp; with w at 0 the direction
        // leaves it unchanged.
        strength *= (1 - w) + (a + 1) * 0.5 * w;
    }
    double falloff = double(source.falloff) * walls.threshold;
    const double e = std::max(2 * q * hit.distance, 1.0);
    // With a falloff of 1, q at 1 and a distance of 2, e is 4 and the light is (1 / 2) to the 4th,
    // or 0.0625 of the strength. The portable power keeps stored light the same on every machine.
    const double g = portable::power(1 / (falloff + 1), e) * strength;
    const Pixel colour = pack({float(source.color[0] * g), float(source.color[1] * g), float(source.color[2] * g)});
    // Ahead of a directional lamp the decay along the wall moves toward 2 * falloff / e: with b =
    // 1, falloff 1 and e = 4 it drops to 0.5, so the light carries further sideways.
    if (source.directional) falloff = falloff + b * (2 * falloff / e - falloff);
    falloff = std::max(falloff, 0.0);
    const int m = stepFactor(run.diagonal ? kDiagonalDecay * falloff : falloff);

    walk(run, hit.column, -1, colour, m);
    // Starts one column on, already attenuated once, since the first walk has lit the hit column.
    // If that was the last column, the loop ends at once.
    walk(run, hit.column + 1, 1, attenuate(colour, m), m);
    return true;
}

} // namespace

// Takes red, green, blue and stores them as blue, green, red with full alpha.
Pixel pack(const std::array<float, 3>& rgb) {
    return {packChannel(rgb[2]), packChannel(rgb[1]), packChannel(rgb[0]), 255};
}

// Gives the factor per column in 4096ths: a decay of 0 gives 4096 and keeps the light, 1 gives
// 2048 and halves it. NaN or a decay below -1 gives 0, and the cap stops light from growing.
int stepFactor(double decay) {
    const double m = std::nearbyint(4096 / (decay + 1));
    if (!(m >= 0)) return 0;
    return int(std::min(m, 4096.0));
}

bool maxInto(Pixel& into, Pixel from) {
    const Pixel old = into;
    into = {std::max(into.b, from.b), std::max(into.g, from.g), std::max(into.r, from.r), std::max(into.a, from.a)};
    return !(into == old);
}

// The shift rounds down, so with any m below 4096 repeated steps end at 0. Alpha fades with the
// colours.
Pixel attenuate(Pixel pixel, int m) {
    const auto one = [m](std::uint8_t v) { return std::uint8_t(std::min(255, (int(v) * m) >> 12)); };
    return {one(pixel.b), one(pixel.g), one(pixel.r), one(pixel.a)};
}

// Links are plain indices, so both are checked against the current runs before use, and the target
// must lie exactly levelStep away.
bool linkValid(const Walls& walls, std::int32_t fromLevel, Link link, int levelStep) {
    if (link.run < 0 || link.index < 0 || std::size_t(link.run) >= walls.runs.size()) return false;
    const Run& run = walls.runs[std::size_t(link.run)];
    return std::int64_t(run.level) == std::int64_t(fromLevel) + levelStep &&
           std::size_t(link.index) < run.segments.size();
}

// Clearing lamplit matters as much as the colours, since marks from an earlier call would stop
// markLamplit early and change the floor's share.
void resetToAmbient(Walls& walls) {
    const Pixel inside = pack(walls.insideAmbient), outside = pack(walls.outsideAmbient);
    for (Run& run : walls.runs) {
        const Pixel ambient = run.room != 0 ? inside : outside;
        for (Segment& segment : run.segments)
            for (auto& column : segment.light)
                column.fill(ambient);
        run.lamplit = false;
    }
}

bool lightFromSources(Walls& walls, const std::vector<LightSource>& sources, const FloorStops& floorStops,
                      RunSet& litRuns) {
    // One budget covers all lamps together. A run of 10 segments costs 11 and an empty one 1, paid
    // whether or not the lamp reaches it. After a result of false, later lamps and runs may have
    // had no light.
    std::int64_t budget = kLampBudget;
    for (const LightSource& source : sources) {
        for (std::size_t r = 0; r < walls.runs.size() && budget > 0; ++r) {
            Run& run = walls.runs[r];
            const std::size_t n = run.segments.size();
            budget -= std::int64_t(std::min(n, kMaxSegments)) + 1;
            if (n == 0) continue;
            if (n > kMaxSegments) {
                WRN_WARN_ONCE("wall light: a wall run longer than 4096 segments is left unlit");
                continue;
            }
            if (!lampOnRun(walls, run, source, floorStops)) continue;
            markLamplit(walls, std::int32_t(r), 0);
            litRuns.insert(std::int32_t(r));
        }
    }
    return budget > 0;
}

// Must follow the lamps, because lamplit selects between the bright and dark share.
void lightFromFloor(Walls& walls, const FloorAt& floorAt, RunSet& litRuns) {
    if (!floorAt) return;
    for (std::size_t r = 0; r < walls.runs.size(); ++r) {
        Run& run = walls.runs[r];
        if (run.segments.empty()) continue;
        const float share = run.lamplit ? walls.brightFloorContribution : walls.darkFloorContribution;
        if (share == 0) continue;
        const Segment& first = run.segments.front();
        const Vec d{double(first.x1) - first.x0, double(first.y1) - first.y0};
        const double len = length(d);
        Vec o{d.y * 0.125, -d.x * 0.125};
        // Samples the floor an eighth of a unit in front of the face instead of right under the
        // wall.
        if (len != 0) o = {d.y / len * 0.125, -d.x / len * 0.125};
        const std::size_t n = run.segments.size();
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            Segment& segment = run.segments[i];
            // A segment with wall directly below it does not touch this floor and takes nothing
            // from it.
            if (linkValid(walls, run.level, segment.down, -1)) continue;
            for (int h = 0; h < kColumns; ++h) {
                const double k = double(2 * i + std::size_t(h));
                // Aims at the middle of each column: in a run of 2 segments, the first column of
                // the second has k = 2, w = 2.5 / 4 = 0.625 and lies 1.25 segments along.
                const double w = std::clamp((k + 0.5) * (1 / double(2 * n)), 0.0, 1.0);
                const double along = double(n) * w;
                const float x = float(first.x0 + along * d.x + o.x), y = float(first.y0 + along * d.y + o.y);
                const std::array<float, 3> floor = floorAt(x, y, run.level);
                const float scale = 0.5f * share;
                const Pixel lit = pack({floor[0] * scale, floor[1] * scale, floor[2] * scale});
                for (Pixel& pixel : segment.light[std::size_t(h)])
                    changed = maxInto(pixel, lit) || changed;
            }
        }
        if (changed) litRuns.insert(std::int32_t(r));
    }
}

// A false result means that the lamps or the spreading did not finish; the later steps still run,
// so the walls hold a usable partial result.
bool light(Walls& walls, const std::vector<LightSource>& sources, const FloorStops& floorStops,
           const FloorAt& floorAt) {
    resetToAmbient(walls);
    RunSet litRuns;
    const bool lampsDone = lightFromSources(walls, sources, floorStops, litRuns);
    lightFromFloor(walls, floorAt, litRuns);
    const bool spreadDone = spread(walls, litRuns);
    pad(walls);
    return lampsDone && spreadDone;
}

} // namespace wrn::scene::walllight
