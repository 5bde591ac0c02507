#pragma once

// Headings are radians whose direction on the lot is (cos h, -sin h): heading 0 points along +x, pi/2 along -y.
// Compass direction d (0 to 7) has heading (2 - d) * pi/4: 0 points to -y, 2 to +x, 4 to +y, 6 to -x.
// Every function here is pure and takes a non-finite input as 0.
namespace wrn::sim {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kQuarterPi = kPi / 4.0f; // one compass step

// (2 - d) * pi/4, not wrapped.
float compassHeading(int direction);

// The compass direction nearest to a heading, 0 to 7.
int compassDirection(float heading);

// The heading of the compass direction nearest to a heading.
float drawnHeading(float heading);

// The heading brought into (-pi, pi].
float wrapAngle(float heading);

// The nearest whole number of compass steps, not wrapped.
float snapHeading(float heading);

// The compass direction of the step (dx, dy); (0, 0) gives 3.
int octant(float dx, float dy);

// The number of 45-degree steps a turn from one heading to another makes. Up to 40 degrees either way counts as none,
// and past 171 degrees the turn is taken the other way round, so a turn to the exact back counts as -4.
int turnCount(float from, float to);

} // namespace wrn::sim
