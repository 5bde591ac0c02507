#include "sim/walking/headings.h"

#include <cmath>

namespace wrn::sim {
namespace {

constexpr float kTanEighthPi = 0.41421354f; // splits a step's direction into octants
constexpr float kBackTurn = 2.984513f;      // 171 degrees: a turn past it goes the other way round
constexpr float kNoTurnLimit = 0.69813174f; // 40 degrees: a smaller turn counts as none

float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// A whole-numbered float taken modulo 8 without an integer conversion that could overflow; one well inside the int
// range, as a heading's always is, converts as it is.
int lowThreeBits(float whole) {
    if (std::abs(whole) < 1e9f) return static_cast<int>(whole) & 7;
    float rest = std::fmod(whole, 8.0f);
    if (rest < 0.0f) rest += 8.0f;
    return static_cast<int>(rest) & 7;
}

} // namespace

float compassHeading(int direction) { return static_cast<float>(2 - direction) * kQuarterPi; }

int compassDirection(float heading) {
    float h = finiteOrZero(heading);
    // Within half a turn either way of 0, where headings come from, the whole turns to take off are known.
    float around = 0.0f;
    if (h >= 0.0f && h < 6.0f)
        around = h;
    else if (h >= -3.2f && h <= -1e-30f)
        around = h + kTwoPi;
    else
        around = h - std::floor(h / kTwoPi) * kTwoPi;
    return lowThreeBits(std::floor(2.5f - around / kQuarterPi));
}

float drawnHeading(float heading) { return compassHeading(compassDirection(heading)); }

float wrapAngle(float heading) {
    float rest = std::remainder(finiteOrZero(heading), kTwoPi);
    if (rest <= -kPi) rest += kTwoPi;
    return rest;
}

float snapHeading(float heading) { return std::floor(finiteOrZero(heading) / kQuarterPi + 0.5f) * kQuarterPi; }

int octant(float dx, float dy) {
    float x = finiteOrZero(dx);
    float y = finiteOrZero(dy);
    float ax = std::fabs(x);
    float ay = std::fabs(y);
    if (ax * kTanEighthPi > ay) return x >= 0.0f ? 2 : 6;
    bool diagonal = ay * kTanEighthPi <= ax;
    if (y >= 0.0f) return diagonal ? (x >= 0.0f ? 3 : 5) : 4;
    return diagonal ? (x >= 0.0f ? 1 : 7) : 0;
}

int turnCount(float from, float to) {
    float turn = std::remainder(finiteOrZero(to) - finiteOrZero(from), kTwoPi);
    if (!std::isfinite(turn)) return 0; // two huge headings whose difference overflows
    if (turn > kBackTurn) turn -= kTwoPi;
    int steps = 0;
    while (turn < -kNoTurnLimit) {
        --steps;
        turn += kQuarterPi;
    }
    while (turn > kNoTurnLimit) {
        ++steps;
        turn -= kQuarterPi;
    }
    return steps;
}

} // namespace wrn::sim
