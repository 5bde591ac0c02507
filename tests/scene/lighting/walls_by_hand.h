#pragma once

#include "scene/lighting/wall_light.h"

#include <cstddef>
#include <cstdint>

// Wall runs laid out by hand for the wall light's tests.
namespace wrn::scene::walllight::test {

inline Pixel grey(std::uint8_t v) { return {v, v, v, v}; }

// n one-tile segments from (x0, y0), each a step of (dx, dy); a run along +x faces toward -y.
inline Run straightRun(int n, float x0, float y0, float dx, float dy, std::int32_t level = 0, std::int16_t room = 1) {
    Run run;
    run.level = level;
    run.room = room;
    run.diagonal = dx != 0 && dy != 0;
    run.segments.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Segment& segment = run.segments[std::size_t(i)];
        segment.x0 = x0 + float(i) * dx;
        segment.y0 = y0 + float(i) * dy;
        segment.x1 = x0 + float(i + 1) * dx;
        segment.y1 = y0 + float(i + 1) * dy;
    }
    return run;
}

inline void fill(Run& run, Pixel pixel) {
    for (Segment& segment : run.segments)
        for (auto& column : segment.light)
            column.fill(pixel);
}

// Segment i of run `lower` links up to segment i of run `upper`, and back down.
inline void linkStack(Walls& walls, int lower, int upper) {
    Run& below = walls.runs[std::size_t(lower)];
    Run& above = walls.runs[std::size_t(upper)];
    for (std::size_t i = 0; i < below.segments.size() && i < above.segments.size(); ++i) {
        below.segments[i].up = {upper, std::int32_t(i)};
        above.segments[i].down = {lower, std::int32_t(i)};
    }
}

} // namespace wrn::scene::walllight::test
