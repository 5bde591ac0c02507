/*
 * Builds effects records in memory, drawing most of their floats from a counter that steps by a
 * half. The particle and meta-particle samples each run a counter of their own, and the file
 * sample repeats both blocks and draws its other values from a third one. Values depend on the
 * order of the draws, so an added or moved draw changes the ones after it. The beacon's block is
 * set by hand and uses no counter.
 */
#include "support/effects_samples.h"

#include <array>
#include <vector>

namespace wrn::test {

using namespace wrn::effects;

namespace {

// Hands out 0.5, 1.0, 1.5, ... so that no two fields of a sample hold the same value.
struct Distinct {
    // Starting with last = 1000, the first draw is 1000.5. Halves of this size are exact in a
    // float, so values written and read back can be compared for equality.
    float last = 0;
    float operator()() { return last += 0.5f; }
    // Draws in index order: a fresh counter's many<3>() gives {0.5, 1.0, 1.5}.
    template <std::size_t N> std::array<float, N> many() {
        std::array<float, N> values;
        for (float& value : values)
            value = (*this)();
        return values;
    }
    Curve curve(std::size_t samples) {
        Curve curve;
        for (std::size_t index = 0; index < samples; ++index)
            curve.values.push_back((*this)());
        return curve;
    }
    // The braces fix the order of the four draws from left to right; as arguments of a plain
    // function call their order would be unspecified. Four values are what the writer stores for a
    // sine curve.
    Curve sine() { return Curve{{(*this)(), (*this)(), (*this)(), (*this)()}, true}; }
};

// The emission settings both kinds of emitter start with.
void fillEmitterStart(Distinct& next, auto& block) {
    // Takes 21 draws, 7 single floats, 6 for the directions, 2 for the speeds and 6 for the spawn
    // box. In the particle sample these run from 0.5 to 10.5, so spawnShell becomes 11.
    block.lifeMin = next();
    block.lifeMax = next();
    block.warmUp = next();
    block.startDelayMin = next();
    block.startDelayMax = next();
    block.pauseMin = next();
    block.pauseMax = next();
    block.directionMin = next.many<3>();
    block.directionMax = next.many<3>();
    block.speedMin = next();
    block.speedMax = next();
    block.spawnMin = next.many<3>();
    block.spawnMax = next.many<3>();
}

} // namespace

ParticleBlock sampleParticleBlock() {
    Distinct next;
    ParticleBlock block;
    block.flags = 0x0000002A'08000003; // high word 0x2A; bits 0, 1 and 27 in the low word
    fillEmitterStart(next, block);
    block.spawnShell = next();
    block.rateCurve = next.curve(3);
    block.cycleLength = next();
    block.cycleCount = 7;
    block.speedRateFactor = next();
    block.sizeCurve = next.sine();
    block.sizeVariation = next();
    block.aspectCurve = next.curve(1);
    block.aspectVariation = next();
    block.values3 = next.many<3>();
    // The two bounds differ in size as well as sign, so a reader that mirrors one of them to get
    // the other is caught.
    block.spinMin = -1.5f;
    block.spinMax = 2.5f;
    block.rotation = next();
    block.spinCurve = next.curve(2);
    block.pivotKeys = {next.many<3>(), next.many<3>()};
    block.pivotVariation = next.many<3>();
    block.alphaCurve = next.curve(4);
    block.alphaVariation = next();
    block.colourKeys = {next.many<3>()};
    block.colourVariation = next.many<3>();
    block.texture = "spark";
    block.tilesAcross = 2;
    block.tilesDown = 4;
    block.facing = 5;
    block.byteD = 9;
    block.drawLayer = next();
    block.frameRate = next();
    block.byteE = 11;
    block.frameCount = 3;
    block.acceleration = next.many<3>();
    block.conditionsFactor = next();
    block.radialSpeed = next();
    block.radialCentre = next.many<3>();
    block.drag = next();
    block.stretchLimit = next();
    block.edgeFade = {16, 32, 48, 64};
    block.walkIntervalMin = next();
    block.walkIntervalMax = next();
    block.walkStrengthMin = next();
    block.walkStrengthMax = next();
    block.walkTurn = next();
    block.walkTurnMin = next();
    // The mode 0 entry stands between two others, so a reader that drops it must still step over
    // its bytes to reach the third.
    for (std::uint8_t mode : {2, 0, 4}) {
        block.attractors.push_back({mode, next.many<3>(), next.curve(2), next(), next()});
    }
    block.deathEffect = "puff";
    return block;
}

MetaParticleBlock sampleMetaParticleBlock() {
    // Starts far above the particle sample's values, so a number that turns up in the wrong kind
    // of block can be told apart.
    Distinct next{1000};
    MetaParticleBlock block;
    // High word 5; bits 0, 23 and 24 in the low word.
    block.flags = 0x00000005'01800001;
    block.extraNumber = next();
    fillEmitterStart(next, block);
    block.spawnShell = next();
    block.rateCurve = next.curve(2);
    block.cycleLength = next();
    // Needs more than 16 bits: a reader that took only the low half would get 4464.
    block.cycleCount = 70000;
    block.curve2 = next.sine();
    block.sizeVariation = next();
    block.curve3 = next.curve(3);
    block.rotationSpread = next();
    block.vectors = {next.many<3>(), next.many<3>()};
    block.colourVariation = next.many<3>();
    block.curve4 = next.curve(1);
    block.valueE = next();
    block.align = 1;
    block.valueF = next();
    block.valueG = next();
    block.acceleration = next.many<3>();
    block.conditionsFactor = next();
    block.radialSpeed = next();
    block.radialCentre = next.many<3>();
    block.numberNine = next();
    block.waves = {next.many<7>(), next.many<7>()};
    block.bytes = {1, 2, 3, 4};
    block.numbers3 = next.many<10>();
    block.wanderA = next.many<7>();
    block.wanderB = next.many<7>();
    block.effectName = "swirl";
    block.pathPoints = {next.many<7>()};
    return block;
}

File sampleEffectsFile(std::size_t repeats) {
    // Negative start keeps the first repeats' draws apart from those of the two block samples,
    // which are positive.
    Distinct next{-500};
    File file;
    for (std::size_t repeat = 0; repeat < repeats; ++repeat) {
        // Attractors of mode 0 are dropped by the reader; leave them out so the file reads back as written.
        ParticleBlock particle = sampleParticleBlock();
        std::erase_if(particle.attractors, [](const auto& attractor) { return attractor.mode == 0; });
        file.particles.push_back(std::move(particle));
        file.metaParticles.push_back(sampleMetaParticleBlock());
        file.decals.push_back({0x41,
                               "decal",
                               1,
                               2,
                               3,
                               next.curve(2),
                               next.sine(),
                               {},
                               {next.many<3>()},
                               next.curve(1),
                               {4, 5, 6, 7, 8, 9}});
        file.sequences.push_back({{{1, 2, "fire"}, {3, 4, "smoke"}}, 0x5});
        CameraBlock camera{0x101, 12, {}, "camera"};
        for (Curve& curve : camera.curves)
            curve = next.curve(2);
        file.cameras.push_back(camera);
        file.modelBlocks.push_back({"model", 1, next.many<4>()});
        file.screens.push_back({5, 2, {next.many<3>()}, next.curve(3), 13, 14, "screen"});

        // The level runs from 1 to 5 and starts over: repeat 4 gives 5, repeat 5 gives 1.
        VisualEffect effect{0x8004, static_cast<std::uint16_t>(repeat % 5 + 1), 77, {}};
        // The kinds that have a list in File; the writer handles the other kinds by count alone.
        for (std::uint8_t kind : {1, 2, 3, 6, 8, 10, 11}) {
            Component component;
            component.name = "part";
            component.kind = kind;
            // Each repeat has pushed one block to each list by now, so this index names the blocks
            // just added.
            component.block = static_cast<std::int32_t>(repeat);
            component.scale = 1;
            component.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            component.offset = next.many<3>();
            component.values = {1, 2, 3, 4, 5, 6};
            effect.components.push_back(component);
        }
        file.effects.push_back(std::move(effect));
    }
    // Sets the count for every kind. For kinds with a list it equals the list's size; for the
    // others it is the only thing that tells the writer how many blocks to emit.
    file.counts.fill(static_cast<std::uint32_t>(repeats));
    return file;
}

effects::ParticleBlock beaconGlow(const std::string& texture, float size) {
    effects::ParticleBlock glow{};
    glow.flags = 2;
    // Equal bounds leave no spread in the life, and the one-value curves below keep rate, size,
    // aspect, spin and alpha constant over it.
    glow.lifeMin = glow.lifeMax = 2;
    glow.rateCurve = {{1}};
    glow.sizeCurve = {{size}};
    glow.aspectCurve = {{1}};
    glow.spinCurve = {{0}};
    glow.alphaCurve = {{1}};
    glow.texture = texture;
    return glow;
}

} // namespace wrn::test
