#pragma once

#include "formats/effects/effects_curve.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::effects {

// The emitter of a particle system of camera-facing sprites. Numbers are kept bit for bit as stored; fields a
// block's version doesn't store keep the defaults given here.
struct ParticleBlock {
    struct Attractor {
        std::uint8_t mode = 1; // 1 moves with the effect, 2 a line, 3 a plane, 4 a sphere, others a fixed point
        Vec3 position{};
        Curve strengthCurve{}; // pull over distance / range, clamped to 1
        float range = 0;
        float killRadius = -1; // particles closer than this die; -1 = never
        bool operator==(const Attractor&) const = default;
    };

    std::uint64_t flags = 0;
    float lifeMin = 0, lifeMax = 0; // seconds
    float warmUp = 0;
    float startDelayMin = 0, startDelayMax = 0;
    float pauseMin = 0, pauseMax = 0;
    Vec3 directionMin{}, directionMax{};
    float speedMin = 0, speedMax = 0;
    Vec3 spawnMin{}, spawnMax{};
    float spawnShell = -1; // negative: anywhere in the spawn box
    Curve rateCurve;
    float cycleLength = 0;        // seconds
    std::uint16_t cycleCount = 0; // 0 = no end
    float speedRateFactor = 0;
    Curve sizeCurve;
    float sizeVariation = 0;
    Curve aspectCurve;
    float aspectVariation = 0;
    std::array<float, 3> values3{};
    float spinMin = 0, spinMax = 0;
    float rotation = 0; // turns
    Curve spinCurve;
    std::vector<Vec3> pivotKeys;
    std::array<float, 3> pivotVariation{};
    Curve alphaCurve;
    float alphaVariation = 0;
    std::vector<Vec3> colourKeys; // empty = white
    std::array<float, 3> colourVariation{};
    std::string texture;
    std::uint8_t tilesAcross = 0, tilesDown = 0;
    std::uint8_t facing = 0;
    std::uint8_t byteD = 0;
    float drawLayer = 0;
    float frameRate = 0; // frames per second of life
    std::uint8_t byteE = 0;
    std::uint8_t frameCount = 0; // 0 = all
    Vec3 acceleration{};
    float conditionsFactor = 0;
    float radialSpeed = 0;
    Vec3 radialCentre{};
    float drag = 0;
    float stretchLimit = 0; // 0 = no stretch
    std::array<std::uint8_t, 4> edgeFade{};
    float walkIntervalMin = 0, walkIntervalMax = 0;
    float walkStrengthMin = 0, walkStrengthMax = 0;
    float walkTurn = 0, walkTurnMin = 0; // turns
    std::vector<Attractor> attractors;
    std::string deathEffect; // empty = none

    bool operator==(const ParticleBlock&) const = default;
};

// The emitter of a system whose particles each carry a whole visual effect.
struct MetaParticleBlock {
    using Wave = std::array<float, 7>;
    using Wander = std::array<float, 7>;
    using PathPoint = std::array<float, 7>;

    std::uint64_t flags = 0;
    float lifeMin = 0, lifeMax = 0; // seconds
    float warmUp = 0;
    float startDelayMin = 0, startDelayMax = 0;
    float pauseMin = 0, pauseMax = 0;
    Vec3 directionMin{}, directionMax{};
    float speedMin = 0, speedMax = 0;
    float extraNumber = 0;
    Vec3 spawnMin{}, spawnMax{};
    float spawnShell = -1; // negative: anywhere in the spawn box
    Curve rateCurve;
    float cycleLength = 0;        // seconds
    std::uint32_t cycleCount = 0; // 0 = no end
    Curve curve2;
    float sizeVariation = 0;
    Curve curve3;
    float rotationSpread = 0;
    std::vector<Vec3> vectors;
    std::array<float, 3> colourVariation{};
    Curve curve4;
    float valueE = 0;
    std::uint8_t align = 0;
    float valueF = 0, valueG = 0;
    Vec3 acceleration{};
    float conditionsFactor = 0;
    float radialSpeed = 0;
    Vec3 radialCentre{};
    float numberNine = 0;
    std::vector<Wave> waves;
    std::array<std::uint8_t, 4> bytes{};
    std::array<float, 10> numbers3{};
    Wander wanderA{}, wanderB{};
    std::string effectName; // the visual effect each particle carries
    std::vector<PathPoint> pathPoints;

    bool operator==(const MetaParticleBlock&) const = default;
};

} // namespace wrn::effects
