/*
 * Recomputes the curved heights of pagoda roofs with separate reference functions and compares
 * them point by point with what the roof classes hold. Each test builds a roof from an entry and a
 * tuning, then feeds the roof's own size and direction flags to the reference for its kind, so the
 * comparison is about the profile. Heights are stored row after row, a point at column + row *
 * columns. The straight heights kept beside the curved ones are spot-checked.
 */
#include "scene/roofs/pagoda.h"
#include "scene/roofs/roof_shapes.h"

#include "scene/roofs/roof_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wrn::test {
namespace {

using content::PagodaTuning;

// Steps to the nearer end of a line of points: for 7 points 0 1 2 3 2 1 0.
int edgeSteps(int i, int count) { return std::min(i, count - 1 - i); }

// The curved profiles written out point by point.
std::vector<float> referenceHip(int columns, int rows, bool upturned, bool diagonal, const PagodaTuning& tuning) {
    // w is half the shorter side in points. The profile is a quadratic in k / w that starts at 1
    // and would reach w at k = w, with h as its opening slope. For 7 by 9 points and slopeControlY
    // 0.6, w = 3.5 and h = 2.8, so k = 0 gives 1 and k = 1 about 1.78.
    const float w = float(std::min(columns, rows)) / 2;
    const int n = std::max(int(std::ceil(w)), 1);
    const float h = ((w - w * tuning.slopeControlY + 1) - 1) * 2;
    std::vector<float> profile;
    for (int k = 0; k < n; ++k)
        profile.push_back(1 + h * (float(k) / w) + (w - 1 - h) * (float(k) / w) * (float(k) / w));
    std::vector<float> v(std::size_t(columns * rows));
    // Must run before the upturn, which overwrites the low end of `profile` with the corner curve.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            v[std::size_t(c + r * columns)] =
                profile[std::size_t(std::min({edgeSteps(r, rows), edgeSteps(c, columns), n - 1}))];
    if (upturned && (columns > 2 || rows > 2)) {
        // The corner's height `curl` and reach `b` grow with the roof up to 4 and 7. For 21 by 21
        // points w = 10.5 and t = 4, so curl is about 2.30 and b about 4.60, and profile entries 0
        // to 3 are rewritten.
        const float t = w > 19.5f ? 19.5f : w - 6.5f;
        const float curl = std::min(4.0f, w * (0.25f - 0.1f * t / 13));
        const float b = std::min(7.0f, 2 * curl);
        for (int k = 0; k <= std::min(int(b) - 1, n - 1); ++k)
            profile[std::size_t(k)] = 1 + h * (float(k) / b) + (curl - 1 - h) * (float(k) / b) * (float(k) / b);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int dr = edgeSteps(r, rows);
                const int dc = edgeSteps(c, columns);
                // Only points near two sides at once belong to a corner; the middle of each eave
                // keeps its height.
                if (float(dr) >= b || float(dc) >= b) continue;
                // The index runs backwards, so the curve is highest at the corner itself. With b =
                // 4.60 the corner reads entry 3, and a point 3 steps along the eave reads entry 0.
                const float q = profile[std::size_t(std::clamp(int(b - float(std::max(dr, dc)) - 1), 0, n - 1))];
                float& value = v[std::size_t(c + r * columns)];
                // The corner curve only raises the roof, except where it passes less than 0.1
                // below: there the mean smooths the join.
                if (q >= value)
                    value = q;
                else if (value - q < 0.1f)
                    value = (value + q) / 2;
            }
    }
    // The column whose height in the middle row sets the shift: eaveX = 1 gives column 2. The
    // clamp keeps it inside a narrow roof.
    const int shiftColumn = std::clamp(tuning.eaveX ? int(2 * *tuning.eaveX) : 6, 0, columns - 1);
    const float c = v[std::size_t(shiftColumn + (rows / 2) * columns)];
    const float edge = v[std::size_t((rows / 2) * columns)];
    // Adding 1 - c brings that column to height 1, and adding -edge brings a negative eave to 0.
    // One shift for all points leaves the shape as it was.
    const float d = diagonal ? (upturned ? 1 - 0.35f * c : 1 - c) : (edge < 0 ? -edge : 1 - c);
    for (float& value : v)
        value += d;
    return v;
}

std::vector<float> referenceGable(int columns, int rows, bool acrossRows, bool diagonal, const PagodaTuning& tuning) {
    const float w = float(acrossRows ? rows : columns) / 2;
    const int n = std::max(int(std::ceil(w)), 1);
    // m is the opening slope of a curve running from 0 at the eave to w at k = w.
    const float m = 2 * (w - w * tuning.slopeControlY);
    const float e = tuning.eaveY.value_or(3);
    const float t = 2 * e / w;
    // On a straight roof the curve passes height 1 at 2 * e steps from the eave. With w = 3.5, e =
    // 2 and slopeControlY 0.6, m = 2.8 and o is about -3.11. A diagonal one passes 1.4 at e steps.
    const float o = diagonal ? 1.4f - (m * e / w + (w - m) * (e / w) * (e / w)) : 1 - (m * t + (w - m) * t * t);
    std::vector<float> v(std::size_t(columns * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float k = float(std::clamp(acrossRows ? edgeSteps(r, rows) : edgeSteps(c, columns), 0, n - 1));
            v[std::size_t(c + r * columns)] = o + m * (k / w) + (w - m) * (k / w) * (k / w);
        }
    return v;
}

std::vector<float> referenceShed(int columns, int rows, bool alongRows, bool forwardX, bool forwardY, bool diagonal,
                                 const PagodaTuning& tuning) {
    // A shed rises over its full length, not half of it; the lower bound of 1 keeps the divisions
    // below defined.
    const float l = float(std::max(alongRows ? rows : columns, 1));
    const float m = 2 * (l - l * tuning.slopeControlY);
    const float t = 2 * tuning.eaveY.value_or(3) / l;
    const float o = diagonal ? 1.5f : 1 - (m * t + (l - m) * t * t);
    std::vector<float> v(std::size_t(columns * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // k counts from the low side, so a roof not rising forward is read from its far end.
            // The flag of the other axis is ignored.
            const float k = float(alongRows ? (forwardY ? r : rows - 1 - r) : (forwardX ? c : columns - 1 - c));
            v[std::size_t(c + r * columns)] = o + m * (k / l) + (l - m) * (k / l) * (k / l);
        }
    return v;
}

void expectFloatsNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
    // The sizes come first, as the loop indexes both vectors by the length of one.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-5f) << what << " at " << i;
}

PagodaTuning tunedOptions() {
    PagodaTuning tuning;
    tuning.slopeControlY = 0.6f;
    // With eaveX and eaveY set, the references use column 2 in place of the fallback 6, and e = 2
    // in place of 3.
    tuning.eaveX = 1;
    tuning.eaveY = 2;
    tuning.diagonalEaveX = 1;
    tuning.diagonalEaveY = 0.5f;
    return tuning;
}

struct Footprint {
    float x1, y1, x2, y2;
};

// Besides an oblong and a square, one footprint has both corners swapped and one only its y
// values, so the corners don't always come low first.
constexpr Footprint kFootprints[] = {{0, 0, 2, 3}, {4, 1, 0, 0}, {0, 0, 5, 5}, {1, 5, 3, 0}};

TEST(PagodaRoofs, StraightPagodasTakeTheCurvedProfiles) {
    for (const PagodaTuning& tuning : {PagodaTuning{}, tunedOptions()}) {
        for (const Footprint& f : kFootprints) {
            for (std::uint32_t kind : {16u, 17u, 18u}) {
                const std::string what = "kind " + std::to_string(kind) + " from " + std::to_string(f.x1);
                std::optional<scene::RoofGrid> grid =
                    scene::RoofGrid::of(roofEntry(kind, f.x1, f.y1, f.x2, f.y2), 0, &tuning);
                ASSERT_TRUE(grid) << what;
                std::vector<float> expected;
                if (kind == 16) expected = referenceHip(grid->columns, grid->rows, true, false, tuning);
                if (kind == 17) expected = referenceGable(grid->columns, grid->rows, grid->ridgeAlongX, false, tuning);
                if (kind == 18)
                    expected = referenceShed(grid->columns, grid->rows, !grid->acrossX, grid->highSide == 1,
                                             grid->highSide == 3, false, tuning);
                expectFloatsNear(grid->heights, expected, what);
                // The peak has to be that of the curved and shifted heights.
                EXPECT_FLOAT_EQ(grid->peak, *std::max_element(grid->heights.begin(), grid->heights.end())) << what;
                ASSERT_EQ(grid->plainHeights.size(), grid->heights.size()) << what;
                // The straight profile they replaced: the hip's steps to the nearer edge, say.
                const int r = grid->rows / 2;
                // One step in from the low x side, in the middle row.
                const int c = 1;
                const float plain = grid->plainHeights[std::size_t(c + r * grid->columns)];
                if (kind == 16) {
                    EXPECT_FLOAT_EQ(plain, float(std::min(c, edgeSteps(r, grid->rows)))) << what;
                }
                // With the ridge along x the height would depend on the row instead, so column 1
                // says nothing there.
                if (kind == 17 && !grid->ridgeAlongX) {
                    EXPECT_FLOAT_EQ(plain, 1.0f) << what;
                }
            }
        }
    }
}

TEST(PagodaRoofs, DiagonalPagodasTakeTheCurvedProfiles) {
    for (const PagodaTuning& tuning : {PagodaTuning{}, tunedOptions()}) {
        for (const Footprint& f : kFootprints) {
            for (std::uint32_t kind : {19u, 20u, 21u}) {
                const std::string what = "kind " + std::to_string(kind) + " from " + std::to_string(f.x1);
                std::optional<scene::DiagonalRoof> roof =
                    scene::DiagonalRoof::of(roofEntry(kind, f.x1, f.y1, f.x2, f.y2), 0, &tuning);
                ASSERT_TRUE(roof) << what;
                std::vector<float> expected;
                if (kind == 19) expected = referenceHip(roof->columns, roof->rows, true, true, tuning);
                if (kind == 20)
                    expected = referenceGable(roof->columns, roof->rows, roof->ridgeAlongColumns, true, tuning);
                if (kind == 21)
                    expected = referenceShed(roof->columns, roof->rows, roof->ridgeAlongColumns, roof->forwardColumns,
                                             roof->forwardRows, true, tuning);
                expectFloatsNear(roof->heights, expected, what);
                ASSERT_EQ(roof->plainHeights.size(), roof->heights.size()) << what;
                // In row 0 this index is the corner point, where the straight hip has height 0.
                const int last = roof->columns - 1;
                if (kind == 19) {
                    EXPECT_FLOAT_EQ(roof->plainHeights[std::size_t(last)], 0) << what;
                }
            }
        }
    }
}

TEST(PagodaRoofs, AHipsCornersTurnUp) {
    const PagodaTuning tuning;
    const std::vector<float> flat = scene::pagoda::hip(21, 21, false, false, tuning);
    const std::vector<float> turned = scene::pagoda::hip(21, 21, true, false, tuning);
    EXPECT_GT(turned[0], flat[0]);
    // The middle row lies 10 steps from the eaves, beyond the corner's reach of at most 7. Both
    // hips therefore get the same shift and agree at the centre, so the gain at point 0 comes from
    // the upturn alone.
    EXPECT_FLOAT_EQ(turned[10 + 10 * 21], flat[10 + 10 * 21]);
    expectFloatsNear(turned, referenceHip(21, 21, true, false, tuning), "21 by 21");
}

} // namespace
} // namespace wrn::test
