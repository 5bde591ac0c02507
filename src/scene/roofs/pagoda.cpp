/*
 * Samples the height values of curved roofs into flat arrays, counted in grid steps. hip, gable
 * and shed each build one quadratic profile from the eave inward, then give a lattice point the
 * entry for its step count from an edge. An offset sets the profile's height, for straight gables
 * and sheds so that it passes 1 at the wall line. Only hip reworks its corners, and it does so
 * before measuring its shift.
 */
#include "scene/roofs/pagoda.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace wrn::scene::pagoda {

namespace {

constexpr float kUnsetEaveY = 3;
constexpr double kUnsetShiftColumn = 6;
constexpr float kUpturnEnd = 19.5f;

float eaveOr(const std::optional<float>& eave, float unset) { return eave && std::isfinite(*eave) ? *eave : unset; }

// A curve over k = 0 .. count - 1: start + rise * (k / width) + bow * (k / width)^2.
std::vector<float> profile(int count, float start, float rise, float bow, float width) {
    std::vector<float> values(std::size_t(std::max(count, 1)));
    for (std::size_t k = 0; k < values.size(); ++k) {
        float along = float(k) / width;
        values[k] = start + rise * along + bow * along * along;
    }
    return values;
}

int stepsFromEdge(int index, int count) { return std::min(index, count - 1 - index); }

std::size_t at(int column, int row, int columns) { return std::size_t(column) + std::size_t(row) * columns; }

int clampIndex(double index, int count) {
    // Written as a negated test so that NaN goes to 0 along with negatives; the upper limit is
    // applied before the cast, so a huge index cannot overflow int.
    if (!(index >= 0)) return 0;
    return int(std::min(index, double(count - 1)));
}

// Turns the corners up: the points near each corner rise toward a shorter, steeper curve.
void upturnCorners(std::vector<float>& values, std::vector<float> curve, int columns, int rows, float w, float h) {
    const int n = int(curve.size());
    const float t = w > kUpturnEnd ? kUpturnEnd : w - 6.5f;
    // With w = 10, t is 3.5, curl about 2.23 and reach about 4.46 steps.
    const float curl = std::min(4.0f, w * (0.25f - 0.1f * t / 13));
    const float reach = std::min(7.0f, 2 * curl);
    // At most n entries are rewritten, which keeps the loop inside curve. The curve is a copy, so
    // the caller's stays as it was.
    const int recomputed = std::min(int(reach) - 1, n - 1) + 1;
    for (int k = 0; k < recomputed; ++k) {
        float along = float(k) / reach;
        curve[std::size_t(k)] = 1 + h * along + (curl - 1 - h) * along * along;
    }
    // Only rows near an edge hold corners: the others are passed over whole.
    for (int r = 0; r < rows; ++r) {
        const int fromRow = stepsFromEdge(r, rows);
        if (!(float(fromRow) < reach)) continue;
        for (int c = 0; c < columns; ++c) {
            const int fromColumn = stepsFromEdge(c, columns);
            if (!(float(fromColumn) < reach)) continue;
            // The index runs backward from the corner: with reach 4.46 the corner itself reads
            // entry 3 and a point three steps in reads entry 0. Taking the larger distance makes
            // the affected area a square.
            const float turned =
                curve[std::size_t(clampIndex(std::trunc(reach - float(std::max(fromRow, fromColumn)) - 1), n))];
            float& value = values[at(c, r, columns)];
            // A turned height just below the surface is averaged in to soften the seam; one lower
            // by 0.1 or more leaves the point alone.
            if (turned >= value)
                value = turned;
            else if (value - turned < 0.1f)
                value = (value + turned) / 2;
        }
    }
}

} // namespace

std::vector<float> hip(int columns, int rows, bool upturnedCorners, bool diagonal,
                       const content::PagodaTuning& tuning) {
    const float w = float(std::min(columns, rows)) / 2;
    const int n = std::max(int(std::ceil(w)), 1);
    const float s = tuning.slopeControlY;
    // The curve runs from 1 at the eave to w at the middle, and s sets how much it sags. With w =
    // 10 and s = 0.75, h is 5 and the curve is 1 + 5t + 4t*t, which is 4.5 halfway where a
    // straight line would be at 5.5.
    const float h = ((w - w * s + 1) - 1) * 2;
    const std::vector<float> curve = profile(n, 1, h, w - 1 - h, w);
    std::vector<float> values(std::size_t(columns) * std::size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            values[at(c, r, columns)] =
                curve[std::size_t(std::min(std::min(stepsFromEdge(r, rows), stepsFromEdge(c, columns)), n - 1))];
    if (upturnedCorners && (columns > 2 || rows > 2)) upturnCorners(values, curve, columns, rows, w, h);
    if (values.empty()) return values;

    // Lattice points lie half a unit apart, so an eave of 1.5 picks column 3 as the reference for
    // the shift.
    const double shiftColumn = tuning.eaveX && std::isfinite(*tuning.eaveX) ? 2.0 * *tuning.eaveX : kUnsetShiftColumn;
    const int middleRow = rows / 2;
    const float c = values[at(clampIndex(shiftColumn, columns), middleRow, columns)];
    float shift = 0;
    if (diagonal) {
        shift = upturnedCorners ? 1 - 0.35f * c : 1 - c;
    } else {
        const float edge = values[at(0, middleRow, columns)];
        shift = edge < 0 ? -edge : 1 - c;
    }
    for (float& value : values)
        value += shift;
    return values;
}

std::vector<float> gable(int columns, int rows, bool acrossRows, bool diagonal, const content::PagodaTuning& tuning) {
    const float w = float(acrossRows ? rows : columns) / 2;
    const int n = std::max(int(std::ceil(w)), 1);
    const float s = tuning.slopeControlY;
    const float m = 2 * (w - w * s);
    const float e = eaveOr(tuning.eaveY, kUnsetEaveY);
    float offset = 0;
    if (diagonal) {
        // The diagonal grid counts the eave undoubled, and its curve passes 1.4 at e steps in.
        offset = 1.4f - (m * e / w + (w - m) * (e / w) * (e / w));
    } else {
        // The wall line lies 2 * e steps in, and the offset makes the curve 1 there. With w = 10,
        // s = 0.75 and e = 1.5, t is 0.3 and the offset -0.95, so step 3 gives -0.95 + 1.5 + 0.45
        // = 1.
        const float t = 2 * e / w;
        offset = 1 - (m * t + (w - m) * t * t);
    }
    const std::vector<float> curve = profile(n, offset, m, w - m, w);
    std::vector<float> values(std::size_t(columns) * std::size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int steps = acrossRows ? stepsFromEdge(r, rows) : stepsFromEdge(c, columns);
            values[at(c, r, columns)] = curve[std::size_t(std::clamp(steps, 0, n - 1))];
        }
    return values;
}

std::vector<float> shed(int columns, int rows, bool alongRows, bool risesForwardX, bool risesForwardY, bool diagonal,
                        const content::PagodaTuning& tuning) {
    // The profile spans the whole length, not half as in gable, because there is no far slope. It
    // is kept at 1 or more since it divides below.
    const int length = std::max(alongRows ? rows : columns, 1);
    const float l = float(length);
    const float s = tuning.slopeControlY;
    const float m = 2 * (l - l * s);
    float offset = 1.5f;
    if (!diagonal) {
        const float t = 2 * eaveOr(tuning.eaveY, kUnsetEaveY) / l;
        offset = 1 - (m * t + (l - m) * t * t);
    }
    const std::vector<float> curve = profile(length, offset, m, l - m, l);
    std::vector<float> values(std::size_t(columns) * std::size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Steps from the low edge; a roof rising backward counts from the other end.
            int k = 0;
            if (alongRows)
                k = risesForwardY ? std::min(r, rows - 1) : std::clamp(rows - 1 - r, 0, rows - 1);
            else
                k = risesForwardX ? c : columns - 1 - c;
            values[at(c, r, columns)] = curve[std::size_t(std::clamp(k, 0, length - 1))];
        }
    return values;
}

} // namespace wrn::scene::pagoda
