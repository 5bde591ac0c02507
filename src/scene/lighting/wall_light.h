#pragma once

#include "scene/lighting/floor_light.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

// The light of every wall face: two columns of six texels per one-tile segment, lit from the ambient colour, the
// lamps and the floor in front, spread along runs and between stacked storeys, then padded into 4 x 8 panels.
// Light stays in bytes and decays by integer step factors, so a lot is lit the same on every machine.
namespace wrn::scene::walllight {

// One texel; as a 32-bit value it reads 0xAARRGGBB on a little-endian machine.
struct Pixel {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t a = 0;

    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A segment of another run; valid only when both are set, the run exists and lies exactly one level up (for an
// `up` link) or down (for `down`), and the index names one of its segments.
struct Link {
    std::int32_t run = -1;
    std::int32_t index = -1;

    friend bool operator==(const Link&, const Link&) = default;
};

inline constexpr int kColumns = 2;
inline constexpr int kRows = 6; // row 0 the top
inline constexpr int kPanelColumns = 4;
inline constexpr int kPanelRows = 8;

using Texels = std::array<std::array<Pixel, kRows>, kColumns>;          // [column][row]
using Panel = std::array<std::array<Pixel, kPanelRows>, kPanelColumns>; // [column][row]

// One tile of a run, in walking order; column 0 is its first half.
struct Segment {
    float x0 = 0; // ends, tiles
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    Texels light{};
    Link up;        // the same face one level up, where no solid floor separates them
    Link down;      // and one level down
    Panel padded{}; // the light with a one-texel border from the neighbours, made by `pad`
};

// A straight stretch of faces around a loop.
struct Run {
    std::vector<Segment> segments;
    std::int32_t level = 0;
    std::int16_t room = 0;      // in front; 0 outdoors
    bool diagonal = false;      // at 45 degrees
    bool lamplit = false;       // a lamp reached this run or one stacked below it
    std::int32_t previous = -1; // neighbouring runs around the loop
    std::int32_t next = -1;
    float angle = 0; // direction, radians
};

struct Walls {
    std::vector<Run> runs;
    float threshold = 0; // per-step decay of wall light
    std::array<float, 3> insideAmbient{};
    std::array<float, 3> outsideAmbient{};
    std::int32_t propagationSteps = 0; // spreading sweeps
    float brightFloorContribution = 0; // share of floor light on lamplit runs
    float darkFloorContribution = 0;   // and on the others
};

// Whether the floor of `level` stops light at a point, and the floor's light at a point.
using FloorStops = std::function<bool(float x, float y, std::int32_t level)>;
using FloorAt = std::function<std::array<float, 3>(float x, float y, std::int32_t level)>;
using RunSet = std::set<std::int32_t>;

// Times 256 in single precision, halves to even, held to 0..255; a NaN gives 255, or 0 with its sign set. Alpha 255.
Pixel pack(const std::array<float, 3>& rgb);

// 4096 / (decay + 1), halves to even, held to 0..4096.
int stepFactor(double decay);

// Each byte times m / 4096, rounded down, at most 255.
Pixel attenuate(Pixel pixel, int m);

// Each byte grows to the other's where that is larger; true when any did.
bool maxInto(Pixel& into, Pixel from);

// The most segments a run may have to be lit; the work budgets count at most this many a run.
inline constexpr std::size_t kMaxSegments = 4096;

bool linkValid(const Walls& walls, std::int32_t fromLevel, Link link, int levelStep);

void resetToAmbient(Walls& walls);

// The lamps' light along the runs of their room on their level and up to 32 below; false when the work budget ran
// out. Every run a lamp reaches goes into litRuns.
bool lightFromSources(Walls& walls, const std::vector<LightSource>& sources, const FloorStops& floorStops,
                      RunSet& litRuns);

// The floor's light just in front of each face, where no wall stands below it.
void lightFromFloor(Walls& walls, const FloorAt& floorAt, RunSet& litRuns);

// Spreads light inside segments, across neighbouring segments and between stacked storeys, from each lit run;
// false when the work budget ran out.
bool spread(Walls& walls, const RunSet& litRuns);

void pad(Walls& walls);

// Everything above in order; true only when neither the lamps nor the spreading ran out of budget.
bool light(Walls& walls, const std::vector<LightSource>& sources, const FloorStops& floorStops, const FloorAt& floorAt);

} // namespace wrn::scene::walllight
