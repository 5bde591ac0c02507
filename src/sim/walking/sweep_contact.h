#pragma once

#include <optional>

// Whether two walking Zora touch within a time step, and how often they are compared.
namespace wrn::sim {

// Where a Zora is at a moment: its position and the unit direction (cos h, -sin h) of its heading, or both 0 when it
// has none.
struct SweepPlace {
    float x = 0.0f;
    float y = 0.0f;
    float facingX = 0.0f;
    float facingY = 0.0f;
};

// The time step of contact sweeps for a Zora moving at `speed` tiles per second: about 0.05 tiles a step.
int sweepStepMs(float speed);

// Two points moving in straight lines over the same time: the earliest fraction of it, 0 to 1, at which they are
// `radius` apart; 0 when they start within it.
std::optional<float> pointsMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1,
                                float radius);

// When within the step Zora A, moving from a0 to a1, touches Zora B, moving from b0 to b1: with its body or with the
// point just ahead of it. B's facing is not read.
std::optional<float> sweepContact(const SweepPlace& a0, const SweepPlace& a1, const SweepPlace& b0,
                                  const SweepPlace& b1);

} // namespace wrn::sim
