/*
 * Collects weighted colours by direction of travel and reduces the resulting cube to an ambient
 * colour and a few directional lights. Samples gathers the sums and averages turns them into a
 * cube, which addUnlitLight can brighten in place when the room is dark. lightsFor then applies
 * the strengths, takes the mean as ambient and picks its directional lights from what is left
 * over.
 */
#include "scene/lighting/room_light.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wrn::scene::roomlight {
namespace {

constexpr float kSixth = 0.16666667f;
constexpr int kSides = 4;

// Compares by size because leftovers after the ambient is removed can be negative.
float brightest(const Color& c) { return std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])}); }

Color plus(const Color& a, const Color& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Color times(const Color& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }

Color meanOf(const Cube& cube) {
    Color sum{};
    for (const Color& c : cube)
        sum = plus(sum, c);
    return times(sum, kSixth);
}

// The cube with the settings' crossovers and strengths applied.
Cube adjusted(const Cube& l, const Settings& s) {
    // Results go into a separate cube so that each crossover reads unadjusted light. With the
    // default settings, a side of 1 and an upward light of 1 give (1 + 1 * 1) * 1.2 * 0.4 = 0.96.
    Cube a{};
    const float overall = s.roomOverallStrength;
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t d = 0; d < kSides; ++d)
            a[d][c] = (l[d][c] + s.roomSideCrossover * l[4][c]) * s.roomSideStrength * overall;
        const float sides = l[0][c] + l[1][c] + l[2][c] + l[3][c];
        a[4][c] = (s.roomBounceCrossover * sides + l[4][c]) * s.roomBounceStrength * overall;
        a[5][c] = (s.roomBounceCrossover * sides + l[5][c]) * s.roomBounceStrength * overall;
    }
    return a;
}

} // namespace

void Samples::add(int direction, const Color& color, float weight) {
    if (direction < 0 || direction > 5) return;
    sums[std::size_t(direction)] = plus(sums[std::size_t(direction)], times(color, weight));
    weights[std::size_t(direction)] += weight;
}

void Samples::addFacing(float x, float y, const Color& color) {
    add(x > 0 ? 0 : 1, color, std::fabs(x));
    add(y > 0 ? 2 : 3, color, std::fabs(y));
}

Cube Samples::averages() const {
    Cube out = sums;
    for (std::size_t d = 0; d < out.size(); ++d)
        if (weights[d] != 0) out[d] = times(sums[d], 1 / weights[d]);
    return out;
}

Color average(const Cube& cube) { return meanOf(cube); }

// With a threshold of 0.5 and a mean whose brightest channel is 0.2, the share is 1 - 0.2 / 0.5 =
// 0.6. A threshold that is not above 0 makes it all or nothing, decided by lamplit.
float unlitShare(const Cube& cube, const Color& unlitColor, float threshold, bool lamplit) {
    if (unlitColor == Color{0, 0, 0}) return 0;
    if (!(threshold > 0)) return lamplit ? 0 : 1;
    const float m = brightest(average(cube));
    return threshold > m ? 1 - m / threshold : 0;
}

void addUnlitLight(Cube& cube, const Color& unlitColor, float threshold, bool lamplit) {
    const float s = unlitShare(cube, unlitColor, threshold, lamplit);
    if (!(s > 0)) return;
    for (Color& c : cube)
        c = plus(c, times(unlitColor, s));
}

std::optional<Lights> lightsFor(const Cube& cube, const Settings& settings) {
    const std::int32_t type = settings.roomLightingType;
    if (type < 2 || type > 8) return std::nullopt;
    Cube residual = adjusted(cube, settings);
    Lights lights;
    // The mean is subtracted from each direction below, so the directional lights carry only the
    // difference from ambient.
    lights.ambient = meanOf(residual);
    for (Color& r : residual)
        for (std::size_t c = 0; c < 3; ++c)
            r[c] -= lights.ambient[c];
    lights.fromLightMap = settings.roomFromLightMapMix != 0;
    lights.specular = settings.roomSpecular;
    // Types 2 to 4 choose among the four sides only; from 5 on, up and down compete too.
    const std::size_t candidates = type >= 5 ? 6 : kSides;
    for (std::int32_t n = 0; n < type - 2; ++n) {
        std::size_t best = 0;
        for (std::size_t d = 1; d < candidates; ++d)
            if (brightest(residual[d]) > brightest(residual[best])) best = d;
        Directional light{.color = times(residual[best], settings.roomDirectionalBoost),
                          .direction = kDirections[best]};
        // With the default slope a +x light gets the direction (1, 0, -0.75); up and down lights
        // stay vertical.
        if (best < kSides) light.direction[2] -= settings.roomSideSlope;
        lights.directionals.push_back(light);
        // Clearing the chosen direction lets the next pass find the next strongest.
        residual[best] = {0, 0, 0};
    }
    return lights;
}

} // namespace wrn::scene::roomlight
