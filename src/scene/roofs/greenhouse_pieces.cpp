/*
 * Lists the model pieces that make up a stepped greenhouse roof, with a name, position and turn
 * for each. The longer side of the footprint carries the ridge; rows across it climb one unit per
 * tile to the middle and descend again, and both ends are closed by stacks of end pieces topped
 * with a cap. A 4 by 3 roof yields 12 roof pieces and 8 end pieces.
 */
#include "scene/roofs/roof_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kMetalColour = 24;
constexpr std::uint32_t kWhiteColour = 25;
constexpr float kPi = std::numbers::pi_v<float>;

const char* colourWord(std::uint32_t word) {
    if (word == kMetalColour) return "Metal";
    if (word == kWhiteColour) return "White";
    return "Green";
}

// An odd width has one middle row, an even width two: e = 3 puts the spine at k = 1, e = 4 at k =
// 1 and k = 2.
const char* ridgePart(int k, int e) {
    if (2 * k == e - 1) return "SpineOdd";
    if (2 * k == e || 2 * k == e - 2) return "SpineEven";
    return "Repeat";
}

const char* capPart(int k, int e) {
    if (2 * k == e - 1) return "OddCap";
    if (2 * k == e - 2) return "SpineEvenCap";
    if (2 * k == e) return "SpineEvenCapM";
    if (2 * k > e) return "RepeatCapM";
    return "RepeatCap";
}

} // namespace

std::vector<GreenhousePiece> greenhousePieces(const roofs::Roof& roof, float baseHeight) {
    // Truncating a far-off or broken corner would be undefined; such a roof is never drawn anyway.
    if (!sensibleRoof(roof)) return {};
    // The casts drop fractions toward zero, so 1.9 becomes 1 and -1.5 becomes -1.
    const int ax = int(roof.x1), bx = int(roof.x2), ay = int(roof.y1), by = int(roof.y2);
    const int minX = std::min(ax, bx), minY = std::min(ay, by);
    const int spanX = std::max(ax, bx) - minX, spanY = std::max(ay, by) - minY;
    // A square footprint counts as running along y.
    const bool alongX = spanX > spanY;
    const int n = alongX ? spanX : spanY;
    const int e = alongX ? spanY : spanX;
    // e is the shorter span, so n is at least 1 beyond this check.
    if (e <= 0) return {};
    const float alongStart = float(alongX ? minX : minY);
    const float acrossStart = float(alongX ? minY : minX);
    const std::string colour = colourWord(roof.word10);
    std::vector<GreenhousePiece> pieces;
    auto add = [&](const char* part, float alongOffset, int acrossRow, float z, float turn) {
        const float along = alongStart + alongOffset;
        const float across = acrossStart + float(acrossRow) + 0.5f;
        pieces.push_back(
            {std::string("greenhouseRoof") + part + colour, alongX ? along : across, alongX ? across : along, z, turn});
    };
    const float ridgeTurn = alongX ? 0.0f : -kPi / 2;
    const float endTurn = alongX ? 0.0f : kPi / 2;
    for (int k = 0; k < e; ++k) {
        const bool farHalf = 2 * k >= e;
        // For e = 4 the rows stand at 0, 1, 1, 0; for e = 3 at 0, 1, 0.
        const float z = baseHeight + float(farHalf ? e - 1 - k : k);
        for (int i = 0; i < n; ++i)
            add(ridgePart(k, e), float(i) + 0.5f, k, z, ridgeTurn + (farHalf ? kPi : 0.0f));
        const int stack = farHalf ? e - k : k + 1;
        // When the ridge runs along y the cap comes from the mirrored row: e = 4 and k = 0 picks
        // RepeatCapM instead of RepeatCap.
        const char* cap = capPart(alongX ? k : e - 1 - k, e);
        for (int level = 0; level < stack; ++level) {
            const char* part = level + 1 == stack ? cap : "EndRepeat";
            add(part, -0.5f, k, baseHeight + float(level), endTurn);
            // The far end mirrors the row and adds half a turn, so one part serves both ends.
            // Stack heights are symmetric across the roof, which keeps the mirrored row at the
            // right height.
            add(part, float(n) + 0.5f, e - 1 - k, baseHeight + float(level), endTurn + kPi);
        }
    }
    return pieces;
}

} // namespace wrn::scene
