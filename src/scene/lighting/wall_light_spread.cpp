/*
 * Lets light creep outward from the lit runs by repeated sweeps in which texels take a neighbour's
 * decayed light where it is brighter. A sweep first works inside the segments of a run and of the
 * runs stacked above and below it, then across segment joints and between storeys. Texels are
 * updated in place and only ever grow, so the order of the steps shapes the result and a sweep
 * that changes nothing ends the work on that run. One work budget is shared by all lit runs of a
 * call.
 */
#include "scene/lighting/wall_light.h"

#include "diag/log.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wrn::scene::walllight {
namespace {

// Counted in segments plus one per visit: a run of 10 segments costs 11 each time it is entered,
// and a sweep enters its starting run four times, so 44 without any stacked runs.
constexpr std::int64_t kSpreadBudget = 1'000'000;
constexpr int kMaxStackDepth = 32;
constexpr int kMaxSweeps = 1000;
// With a threshold of 1 a straight step has factor 4096 / 2 = 2048 and a diagonal one 4096 / 2.4,
// rounded to 1707, so a byte of 255 arrives as 127 or 106.
constexpr double kDiagonalDecay = 1.4;

// The eight neighbours as (column step, row step); even steps are straight, odd ones diagonal.
constexpr std::array<int, 8> kStepHalf{-1, -1, 0, 1, 1, 1, 0, -1};
constexpr std::array<int, 8> kStepRow{0, -1, -1, -1, 0, 1, 1, 1};

enum class Way { up, down };

class Spreading {
public:
    explicit Spreading(Walls& walls) : walls_(walls), visited_(walls.runs.size(), false) {
        straight_ = stepFactor(walls.threshold);
        diagonal_ = stepFactor(kDiagonalDecay * walls.threshold);
    }

    // The downward passes skip the starting run's own texels, which the upward passes have just
    // handled. Each call stands before `|| changed`, as the other way round it would be skipped
    // once something had changed.
    bool sweep(std::int32_t run) {
        bool changed = within(run, Way::up, true, 0);
        changed = within(run, Way::down, false, 0) || changed;
        changed = between(run, Way::up, true, 0) || changed;
        changed = between(run, Way::down, false, 0) || changed;
        return changed;
    }

    bool budgetLeft() const { return budget_ > 0; }

private:
    Link linkOf(const Segment& segment, Way way) const { return way == Way::up ? segment.up : segment.down; }
    bool valid(const Run& run, Link link, Way way) const {
        return linkValid(walls_, run.level, link, way == Way::up ? 1 : -1);
    }

    // Spends the visit's work and clears the marks of the runs it leads to; false when the visit does nothing.
    bool enter(Run& run, Way way) {
        // Tested before the cost is taken, so the last visit may push the budget below zero; it
        // still runs to its end.
        if (budget_ <= 0) return false;
        budget_ -= std::int64_t(std::min(run.segments.size(), kMaxSegments)) + 1;
        // Marks last for one visit, so a run can be entered again from another parent or in a
        // later pass. Links go one level at a time in one direction, so deeper visits clear only
        // marks of levels further on, not those this visit relies on.
        for (const Segment& segment : run.segments)
            if (const Link link = linkOf(segment, way); valid(run, link, way)) visited_[std::size_t(link.run)] = false;
        return true;
    }

    bool within(std::int32_t runIndex, Way way, bool own, int depth) {
        Run& run = walls_.runs[std::size_t(runIndex)];
        // The starting run has depth 0, so it and 32 levels beyond it are handled before the
        // recursion stops.
        if (depth > kMaxStackDepth) {
            WRN_WARN_ONCE("wall light: a wall stack deeper than 32 levels stops lighting within its walls");
            return false;
        }
        if (!enter(run, way)) return false;
        bool changed = false;
        for (std::size_t i = 0; i < run.segments.size(); ++i) {
            if (own) changed = pullInside(run.segments[i].light) || changed;
            const Link link = linkOf(run.segments[i], way);
            // Several segments often link to the same run; the mark makes this visit enter it
            // once.
            if (!valid(run, link, way) || visited_[std::size_t(link.run)]) continue;
            visited_[std::size_t(link.run)] = true;
            changed = within(link.run, way, true, depth + 1) || changed;
        }
        return changed;
    }

    bool between(std::int32_t runIndex, Way way, bool own, int depth) {
        Run& run = walls_.runs[std::size_t(runIndex)];
        if (depth > kMaxStackDepth) {
            WRN_WARN_ONCE("wall light: a wall stack deeper than 32 levels stops lighting between its walls");
            return false;
        }
        if (!enter(run, way)) return false;
        bool changed = false;
        // `acrossSegments` reads the first two and last two segments, so it needs at least two.
        if (own && run.segments.size() >= 2) changed = acrossSegments(run.segments);
        for (Segment& segment : run.segments) {
            const Link link = linkOf(segment, way);
            if (!valid(run, link, way)) continue;
            Segment& other = walls_.runs[std::size_t(link.run)].segments[std::size_t(link.index)];
            // Going up, row 0 here meets row 5 of the segment above; going down, row 5 meets row
            // 0.
            const std::size_t mine = way == Way::up ? 0 : kRows - 1, theirs = kRows - 1 - mine;
            for (int c = 0; c < kColumns; ++c) {
                Pixel& here = segment.light[std::size_t(c)][mine];
                Pixel& there = other.light[std::size_t(c)][theirs];
                changed = maxInto(here, attenuate(there, straight_)) || changed;
                changed = maxInto(there, attenuate(here, straight_)) || changed;
            }
        }
        // A separate loop, so every linked segment has exchanged its light before the stacked run
        // spreads it along its own segments.
        for (const Segment& segment : run.segments) {
            const Link link = linkOf(segment, way);
            if (!valid(run, link, way) || visited_[std::size_t(link.run)]) continue;
            visited_[std::size_t(link.run)] = true;
            changed = between(link.run, way, true, depth + 1) || changed;
        }
        return changed;
    }

    // Every texel pulls its in-segment neighbours' light, decayed per step; later pulls see earlier results.
    bool pullInside(Texels& light) const {
        bool changed = false;
        for (int column = 0; column < kColumns; ++column)
            for (int step = 0; step < 8; ++step) {
                // With two columns, a sideways step from column 0 can only go right and from
                // column 1 only left; crossing into the next segment is left to `acrossSegments`.
                const int from = column + kStepHalf[std::size_t(step)];
                if (from < 0 || from >= kColumns) continue;
                const int m = step % 2 == 0 ? straight_ : diagonal_;
                for (int row = 0; row < kRows; ++row) {
                    const int fromRow = row + kStepRow[std::size_t(step)];
                    if (fromRow < 0 || fromRow >= kRows) continue;
                    changed = maxInto(light[std::size_t(column)][std::size_t(row)],
                                      attenuate(light[std::size_t(from)][std::size_t(fromRow)], m)) ||
                              changed;
                }
            }
        return changed;
    }

    // Light between the facing columns of neighbouring segments, in a fixed order.
    bool acrossSegments(std::vector<Segment>& segments) const {
        // Each joint is served once in both directions. With three segments the order is: 0 from
        // 1, 2 from 1, 1 from 0, 1 from 2. With two, the first two calls are enough.
        const std::size_t n = segments.size();
        bool changed = across(segments[0].light[1], segments[1].light[0]);
        changed = across(segments[n - 1].light[0], segments[n - 2].light[1]) || changed;
        for (std::size_t k = 2; k < n; ++k) {
            changed = across(segments[k - 1].light[0], segments[k - 2].light[1]) || changed;
            changed = across(segments[k - 1].light[1], segments[k].light[0]) || changed;
        }
        return changed;
    }

    // Each texel takes from the three facing ones: one row up, level and one row down. The loop
    // bounds leave out the row that would fall off the top or bottom.
    bool across(std::array<Pixel, kRows>& into, const std::array<Pixel, kRows>& from) const {
        bool changed = false;
        for (std::size_t row = 1; row < kRows; ++row)
            changed = maxInto(into[row], attenuate(from[row - 1], diagonal_)) || changed;
        for (std::size_t row = 0; row < kRows; ++row)
            changed = maxInto(into[row], attenuate(from[row], straight_)) || changed;
        for (std::size_t row = 0; row + 1 < kRows; ++row)
            changed = maxInto(into[row], attenuate(from[row + 1], diagonal_)) || changed;
        return changed;
    }

    Walls& walls_;
    // One mark per run, sized at construction, so runs must not be added while spreading.
    std::vector<bool> visited_;
    std::int64_t budget_ = kSpreadBudget;
    int straight_ = 0;
    int diagonal_ = 0;
};

} // namespace

// The set is walked in ascending run order, which keeps the result repeatable, as later runs build
// on light already spread by earlier ones. A budget that ends at exactly zero also counts as run
// out.
bool spread(Walls& walls, const RunSet& litRuns) {
    if (litRuns.empty() || walls.propagationSteps < 1) return true;
    Spreading spreading(walls);
    const int sweeps = std::min(walls.propagationSteps, kMaxSweeps);
    for (const std::int32_t run : litRuns) {
        if (!spreading.budgetLeft()) break;
        if (run < 0 || std::size_t(run) >= walls.runs.size()) continue;
        for (int n = 0; n < sweeps; ++n)
            if (!spreading.sweep(run)) break;
    }
    return spreading.budgetLeft();
}

} // namespace wrn::scene::walllight
