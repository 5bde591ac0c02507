/*
 * Draws the starting values of new particles and renews the wandering push that update adds to
 * their acceleration. A particle is first made in the block's own space, its birth point taken
 * from a box, ball or ring, and then carried into the target's space by the emitter's place. All
 * draws advance one random state, so adding, dropping or reordering a draw changes every later
 * particle of the same seed.
 */
#include "scene/effects/effect_vectors.h"
#include "scene/effects/particle_emitter.h"

#include <cmath>
#include <numbers>

namespace wrn::scene {
namespace {

using Vec = effectvec::Vec;

constexpr std::uint64_t kRadial = 0x40;
constexpr std::uint64_t kBall = 0x100;
constexpr int kMostTries = 1000;
constexpr int kMostWalkPasses = 1000;
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

} // namespace

// Draws in a fixed order, so the same seed gives the same particles.
Particle ParticleEmitter::makeParticle() {
    Particle p;
    p.lifetime = random(block.lifeMin, block.lifeMax);
    p.frame = firstFrame;
    const Vec b = birthPoint();
    // Radial systems use the birth point itself as the direction, so particles leave the origin
    // outwards and no direction is drawn.
    Vec direction = b;
    if ((block.flags & kRadial) == 0)
        for (std::size_t i = 0; i < 3; ++i)
            direction[i] = random(block.directionMin[i], block.directionMax[i]);
    const float s = speedScale * random(block.speedMin, block.speedMax);
    const float directionSquared = effectvec::dot(direction, direction);
    // A direction of nearly no length can't be normalised, so the particle goes along X at full
    // speed instead.
    Vec velocity =
        directionSquared <= 1.4e-20f ? Vec{s, 0, 0} : effectvec::times(direction, s / std::sqrt(directionSquared));
    const Vec fromCentre = effectvec::minus(b, block.radialCentre);
    // Adds speed away from the centre, or towards it when negative. A birth exactly at the centre
    // has no direction and gets none.
    if (block.radialSpeed != 0 && fromCentre != Vec{})
        velocity =
            effectvec::plus(velocity, effectvec::times(fromCentre, block.radialSpeed / effectvec::length(fromCentre)));
    p.position = effectvec::placed(place, b);
    // Velocity takes the place's turn but not its scale.
    p.velocity = effectvec::turned(place.turn, velocity);
    const auto around = [this](float centre, float spread) { return random(centre - spread, centre + spread); };
    // A variation of 0.25 gives factors from 0.75 to 1.25.
    p.sizeFactor = birthSizeScale * around(1, block.sizeVariation);
    p.aspectFactor = around(1, block.aspectVariation);
    p.spinFactor = block.spinMin < block.spinMax ? random(block.spinMin, block.spinMax) : block.spinMin;
    p.pivot = {around(0.5f, block.pivotVariation[0]), around(0.5f, block.pivotVariation[1])};
    p.twist = around(0, block.pivotVariation[2]);
    p.alphaFactor = around(1, block.alphaVariation);
    for (std::size_t i = 0; i < 3; ++i)
        p.colourFactor[i] = around(1, block.colourVariation[i]);
    return p;
}

Vec shellBirthPoint(std::uint32_t& randomState, float ring, const Vec& spawnMin, const Vec& spawnMax) {
    float u = 0, v = 0, w = 0;
    // Draws in the cube until a point falls inside the shape; after the last try the latest draw
    // is used as it is.
    for (int tries = 0; tries < kMostTries; ++tries) {
        u = effectRandom(randomState, -1, 1);
        v = effectRandom(randomState, -1, 1);
        w = effectRandom(randomState, -1, 1);
        if (ring < 0) {
            if (u * u + v * v + w * w < 1) break;
            continue;
        }
        const float q = u * u + v * v;
        if (q > 0 && (std::sqrt(q) - 0.5f) * (std::sqrt(q) - 0.5f) + w * w <= 0.25f) break;
    }
    if (ring >= 0) {
        const float q = u * u + v * v;
        // Moves the distance from the axis to (1 - ring) + ring * sqrt(q). With ring 0.5 a
        // distance of 0.2 becomes 0.6, so births lie between 0.5 and 1; ring 0 gives a flat circle
        // of radius 1.
        const float out = q > 0 ? ring + (1 - ring) / std::sqrt(q) : ring;
        u *= out;
        v *= out;
        w *= ring;
    }
    const Vec centre = effectvec::times(effectvec::plus(spawnMin, spawnMax), 0.5f);
    const Vec half = effectvec::times(effectvec::minus(spawnMax, spawnMin), 0.5f);
    return {centre[0] + half[0] * u, centre[1] + half[1] * v, centre[2] + half[2] * w};
}

// In the spawn box, its ball, or its ring or torus, before the emitter's place.
Vec ParticleEmitter::birthPoint() {
    if (block.spawnShell < 0 && (block.flags & kBall) == 0) {
        Vec b{};
        for (std::size_t i = 0; i < 3; ++i)
            b[i] = random(block.spawnMin[i], block.spawnMax[i]);
        return b;
    }
    return shellBirthPoint(randomState, block.spawnShell, block.spawnMin, block.spawnMax);
}

void ParticleEmitter::walk(float t) {
    walkTimer -= t;
    // One long update may renew the push several times: at -1.1 with intervals of 0.5 the timer
    // goes to -0.6, -0.1 and 0.4, three draws.
    for (int passes = 0; !(walkTimer > 0); ++passes) {
        if (passes < kMostWalkPasses)
            walkTimer += random(block.walkIntervalMin, block.walkIntervalMax);
        else
            walkTimer = 1; // a timer that never grows stops drawing
        for (float& angle : walkAngles) {
            const float change = random(-block.walkTurn, block.walkTurn);
            // The minimum goes the same way as the drawn change: -0.03 with a minimum of 0.05
            // turns by -0.08. Angles are in turns.
            angle += change + (change < 0 ? -block.walkTurnMin : block.walkTurnMin);
        }
        const float g = random(block.walkStrengthMin, block.walkStrengthMax);
        const float a = kTurn * walkAngles[0], b = kTurn * walkAngles[1];
        walkPush = {g * std::cos(a) * std::cos(b), g * std::sin(a) * std::cos(b), g * std::sin(b)};
    }
}

} // namespace wrn::scene
