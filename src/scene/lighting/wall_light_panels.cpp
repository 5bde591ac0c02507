/*
 * Surrounds each segment's 2 x 6 texels with a border to make its 4 x 8 panel. For every segment
 * it first gathers pointers to the segments around it, then copies texels, falling back on nearer
 * ones where a neighbour is missing. Only `light` is read and only `padded` written, so the order
 * of runs and segments does not matter. The light has to be final by then, since later changes to
 * it do not reach the panels.
 */
#include "scene/lighting/wall_light.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace wrn::scene::walllight {
namespace {

// A segment and the segments around it that its panel's border is taken from; null where there is none.
struct Around {
    const Segment* own = nullptr;
    const Segment* previous = nullptr;
    const Segment* next = nullptr;
    const Segment* above = nullptr; // A
    const Segment* below = nullptr; // B
    const Segment* aboveLeft = nullptr;
    const Segment* aboveRight = nullptr;
    const Segment* belowLeft = nullptr;
    const Segment* belowRight = nullptr;
};

// Passes null through, so it can be asked about a side neighbour that does not exist.
const Segment* linked(const Walls& walls, const Run& run, const Segment* from, bool up) {
    if (!from) return nullptr;
    const Link link = up ? from->up : from->down;
    if (!linkValid(walls, run.level, link, up ? 1 : -1)) return nullptr;
    return &walls.runs[std::size_t(link.run)].segments[std::size_t(link.index)];
}

// The segment beside a linked one in its own run, offset -1 or +1.
const Segment* besideLinked(const Walls& walls, Link link, int offset) {
    // Indexes unchecked: `around` comes here only after `linked` has accepted the same link.
    const Run& run = walls.runs[std::size_t(link.run)];
    const std::int64_t index = std::int64_t(link.index) + offset;
    if (index < 0 || index >= std::int64_t(run.segments.size())) return nullptr;
    return &run.segments[std::size_t(index)];
}

Around around(const Walls& walls, const Run& run, std::size_t i) {
    Around a;
    a.own = &run.segments[i];
    if (i > 0) a.previous = &run.segments[i - 1];
    if (i + 1 < run.segments.size()) a.next = &run.segments[i + 1];
    a.above = linked(walls, run, a.own, true);
    a.below = linked(walls, run, a.own, false);
    // A segment above settles both upper diagonals from its own run, with no second try where that
    // run ends; without one, the side neighbours' own links are followed. The lower diagonals work
    // the same way.
    if (a.above) {
        a.aboveLeft = besideLinked(walls, a.own->up, -1);
        a.aboveRight = besideLinked(walls, a.own->up, 1);
    } else {
        a.aboveLeft = linked(walls, run, a.previous, true);
        a.aboveRight = linked(walls, run, a.next, true);
    }
    if (a.below) {
        a.belowLeft = besideLinked(walls, a.own->down, -1);
        a.belowRight = besideLinked(walls, a.own->down, 1);
    } else {
        a.belowLeft = linked(walls, run, a.previous, false);
        a.belowRight = linked(walls, run, a.next, false);
    }
    return a;
}

// The first texel offered: (segment, column, row) in order of choice, the last always present.
struct Choice {
    const Segment* segment;
    int column;
    int row;
};

Pixel first(std::initializer_list<Choice> choices) {
    for (const Choice& c : choices)
        if (c.segment) return c.segment->light[std::size_t(c.column)][std::size_t(c.row)];
    return {};
}

void padSegment(const Around& a, Panel& panel) {
    const Texels& own = a.own->light;
    constexpr int kBottom = kRows - 1;
    for (std::size_t row = 0; row < kRows; ++row) {
        panel[1][row + 1] = own[0][row];
        panel[2][row + 1] = own[1][row];
        panel[0][row + 1] = a.previous ? a.previous->light[1][row] : own[0][row];
        panel[3][row + 1] = a.next ? a.next->light[0][row] : own[1][row];
    }
    // An open top or bottom edge repeats the segment's own edge texel.
    for (std::size_t c = 0; c < kColumns; ++c) {
        panel[c + 1][0] = a.above ? a.above->light[c][kBottom] : own[c][0];
        panel[c + 1][kPanelRows - 1] = a.below ? a.below->light[c][0] : own[c][kBottom];
    }
    // After the diagonal segment, the top left and bottom right corners try the vertical neighbour
    // first, the other two the one beside. The segment itself comes last, so a choice is always
    // found.
    panel[0][0] = first({{a.aboveLeft, 1, kBottom}, {a.above, 0, kBottom}, {a.previous, 1, 0}, {a.own, 0, 0}});
    panel[3][0] = first({{a.aboveRight, 0, kBottom}, {a.next, 0, 0}, {a.above, 1, kBottom}, {a.own, 1, 0}});
    panel[0][kPanelRows - 1] =
        first({{a.belowLeft, 1, 0}, {a.previous, 1, kBottom}, {a.below, 0, 0}, {a.own, 0, kBottom}});
    panel[3][kPanelRows - 1] =
        first({{a.belowRight, 0, 0}, {a.below, 1, 0}, {a.next, 0, kBottom}, {a.own, 1, kBottom}});
}

} // namespace

void pad(Walls& walls) {
    for (Run& run : walls.runs)
        for (std::size_t i = 0; i < run.segments.size(); ++i)
            padSegment(around(walls, run, i), run.segments[i].padded);
}

} // namespace wrn::scene::walllight
