/*
 * Decodes the two emitter block kinds, particles and metaparticles, whose layouts depend on the
 * version each block begins with. Both readers share the emission start, the forces, and the flag
 * and model routines, and hand longer stretches to helpers that continue on the same reader. The
 * helpers must therefore be called in stored order, and fields that aren't kept are still
 * consumed. Fields that a version lacks are left at the defaults of the block struct.
 */
#include "formats/effects/effects_particles.h"

#include "formats/effects/effects_reader.h"

namespace wrn::effects::detail {

namespace {

constexpr std::uint16_t kNewestParticleBlock = 11;
constexpr std::uint16_t kNewestMetaParticleBlock = 4;
constexpr std::uint64_t kSingleAttractorFlag = std::uint64_t(1) << 27;
// Seven four-byte numbers, the size of one record in the lists that are skipped whole.
constexpr std::size_t kSevenNumbers = 28;
constexpr std::size_t kLeastAttractorSize = 23;

std::uint64_t wideFlags(Reader& reader) {
    // The high word comes first in the file: words 1 and 2 give 0x100000002. It is read in its own
    // statement because C++ does not fix which operand of `|` is evaluated first.
    std::uint64_t high = reader.u32();
    return high << 32 | reader.u32();
}

// The emission settings both kinds of emitter start with.
template <typename Block> void readEmitterStart(Reader& reader, Block& block) {
    block.lifeMin = reader.f32();
    block.lifeMax = reader.f32();
    block.warmUp = reader.f32();
    block.startDelayMin = reader.f32();
    block.startDelayMax = reader.f32();
    block.pauseMin = reader.f32();
    block.pauseMax = reader.f32();
    block.directionMin = reader.floats<3>();
    block.directionMax = reader.floats<3>();
    block.speedMin = reader.f32();
    block.speedMax = reader.f32();
    block.spawnMin = reader.floats<3>();
    block.spawnMax = reader.floats<3>();
}

template <typename Block> void readForces(Reader& reader, Block& block) {
    block.acceleration = reader.floats<3>();
    block.conditionsFactor = reader.f32();
    block.radialSpeed = reader.f32();
    block.radialCentre = reader.floats<3>();
}

template <std::size_t N> std::vector<std::array<float, N>> floatGroups(Reader& reader) {
    // N floats of four bytes each, so groups of seven are counted at 28 bytes apiece.
    std::vector<std::array<float, N>> groups(reader.count(N * 4));
    for (auto& group : groups)
        group = reader.floats<N>();
    return groups;
}

void readSpin(Reader& reader, ParticleBlock& block, std::uint16_t version) {
    // The two layouts differ in size: 16 bytes from version 6 on, 8 before.
    if (version >= 6) {
        block.spinMin = reader.f32();
        block.spinMax = reader.f32();
        reader.skip(8);
        return;
    }
    // Old blocks store one symmetric spread; anything not above 0 means an unscaled spin.
    float spread = reader.f32();
    reader.u32();
    // A spread of 0.25 gives the range -0.25 to 0.25; a spread of 0 gives 1 to 1.
    block.spinMin = spread > 0 ? -spread : 1.0f;
    block.spinMax = spread > 0 ? spread : 1.0f;
}

void readAttractors(Reader& reader, ParticleBlock& block, std::uint16_t version) {
    // Up to version 7 there is exactly one attractor, without a mode or kill radius, so those two
    // keep their defaults.
    if (version <= 7) {
        ParticleBlock::Attractor attractor;
        attractor.position = reader.floats<3>();
        attractor.strengthCurve = reader.curve();
        attractor.range = reader.f32();
        // The attractor's bytes are present whether or not the flag is set, so it is read first
        // and then kept or dropped. This relies on the block's flags having been read already.
        if (block.flags & kSingleAttractorFlag) block.attractors.push_back(std::move(attractor));
        return;
    }
    reader.skip(2);
    std::size_t count = reader.count(kLeastAttractorSize);
    for (std::size_t index = 0; index < count; ++index) {
        ParticleBlock::Attractor attractor;
        reader.skip(2);
        attractor.mode = reader.u8();
        attractor.position = reader.floats<3>();
        attractor.strengthCurve = reader.curve();
        attractor.range = reader.f32();
        attractor.killRadius = reader.f32();
        // Entries of mode 0 are read in full but not kept, so the list can be shorter than the
        // stored count, and positions in it need not match those in the file.
        if (attractor.mode != 0) block.attractors.push_back(std::move(attractor));
    }
}

void readLooks(Reader& reader, ParticleBlock& block, std::uint16_t version) {
    block.sizeCurve = reader.curve();
    block.sizeVariation = reader.f32();
    block.aspectCurve = reader.curve();
    block.aspectVariation = reader.f32();
    block.values3 = reader.floats<3>();
    reader.skip(12);
    reader.skip(1);
    readSpin(reader, block, version);
    block.rotation = reader.f32();
    reader.skip(4);
    block.spinCurve = reader.curve();
    // Decoded only to get past it, as a curve's length is known from its header alone.
    reader.curve();
    // Pivot data sits in the middle of the looks, so for older versions the next bytes are already
    // the alpha curve.
    if (version >= 5) {
        block.pivotKeys = reader.vectorList();
        block.pivotVariation = reader.floats<3>();
    }
    block.alphaCurve = reader.curve();
    block.alphaVariation = reader.f32();
    block.colourKeys = reader.vectorList();
    block.colourVariation = reader.floats<3>();
    block.texture = reader.text();
}

void readMotion(Reader& reader, ParticleBlock& block) {
    block.tilesAcross = reader.u8();
    block.tilesDown = reader.u8();
    block.facing = reader.u8();
    block.byteD = reader.u8();
    block.drawLayer = reader.f32();
    block.frameRate = reader.f32();
    block.byteE = reader.u8();
    block.frameCount = reader.u8();
    readForces(reader, block);
    block.drag = reader.f32();
    block.stretchLimit = reader.f32();
}

void readWalk(Reader& reader, ParticleBlock& block) {
    block.walkIntervalMin = reader.f32();
    block.walkIntervalMax = reader.f32();
    block.walkStrengthMin = reader.f32();
    block.walkStrengthMax = reader.f32();
    block.walkTurn = reader.f32();
    block.walkTurnMin = reader.f32();
}

// Versions 9 and 10 end with a single number; version 11 adds two curves and some fixed fields
// after it.
void skipParticleTail(Reader& reader, std::uint16_t version) {
    if (version >= 9) reader.u32();
    if (version >= 11) {
        reader.curve();
        reader.skip(1);
        reader.skip(8);
        reader.curve();
        reader.skip(1);
        reader.u32();
    }
}

} // namespace

ParticleBlock readParticleBlock(Reader& reader) {
    std::uint16_t v = version(reader, kNewestParticleBlock);
    ParticleBlock block;
    // Versions below 5 store 32 flag bits. They fill the low half, so a low bit such as the
    // single-attractor flag has the same position in either form.
    block.flags = v >= 5 ? wideFlags(reader) : reader.u32();
    readEmitterStart(reader, block);
    if (v >= 3) block.spawnShell = reader.f32();
    block.rateCurve = reader.curve();
    block.cycleLength = reader.f32();
    block.cycleCount = reader.u16();
    block.speedRateFactor = reader.f32();
    readLooks(reader, block, v);
    readMotion(reader, block);

    reader.skip(4);
    // The list is passed over by its count: three records are 84 bytes.
    reader.skip(kSevenNumbers * reader.count(kSevenNumbers));
    for (std::uint8_t& value : block.edgeFade)
        value = reader.u8();
    reader.models();
    reader.text();
    if (v >= 11) reader.skip(12);
    reader.skip(40);
    readWalk(reader, block);
    // Comes after the flags, which decide whether an old block's single attractor is kept.
    readAttractors(reader, block, v);
    // The same 28-byte records as above, here between two lone numbers.
    if (v >= 7) {
        reader.u32();
        reader.skip(kSevenNumbers * reader.count(kSevenNumbers));
        reader.u32();
    }
    if (v >= 4) block.deathEffect = reader.text();
    skipParticleTail(reader, v);
    return block;
}

namespace {

// Passes over the attractors in the same two shapes that particle blocks use, but the change from
// one to a counted list comes at version 4 here rather than 8. Each curve has to be decoded to
// find where its entry ends.
void skipMetaAttractors(Reader& reader, std::uint16_t version) {
    if (version <= 3) {
        reader.skip(12);
        reader.curve();
        reader.u32();
        return;
    }
    reader.skip(2);
    std::size_t count = reader.count(kLeastAttractorSize);
    for (std::size_t index = 0; index < count; ++index) {
        reader.skip(2);
        reader.skip(1);
        reader.skip(12);
        reader.curve();
        reader.skip(8);
    }
}

// Laid out differently from a particle block's looks, so the two readers are not interchangeable.
// It has no branches on the version.
void readMetaLooks(Reader& reader, MetaParticleBlock& block) {
    block.curve2 = reader.curve();
    block.sizeVariation = reader.f32();
    reader.curve();
    reader.skip(4);
    block.curve3 = reader.curve();
    block.rotationSpread = reader.f32();
    reader.skip(4);
    block.vectors = reader.vectorList();
    block.colourVariation = reader.floats<3>();
    block.curve4 = reader.curve();
    block.valueE = reader.f32();
}

} // namespace

MetaParticleBlock readMetaParticleBlock(Reader& reader) {
    std::uint16_t v = version(reader, kNewestMetaParticleBlock);
    MetaParticleBlock block;
    // Always 64 bits here, unlike particle blocks, which had 32 before version 5.
    block.flags = wideFlags(reader);
    readEmitterStart(reader, block);
    if (v >= 2) block.spawnShell = reader.f32();
    block.rateCurve = reader.curve();
    block.cycleLength = reader.f32();
    // Four bytes, where a particle block stores its cycle count in two. Using the wrong width
    // would misplace the rest of the block.
    block.cycleCount = reader.u32();
    readMetaLooks(reader, block);

    block.effectName = reader.text();
    block.align = reader.u8();
    readForces(reader, block);
    block.extraNumber = reader.f32();
    block.numberNine = reader.f32();
    block.waves = floatGroups<7>(reader);
    for (std::uint8_t& value : block.bytes)
        value = reader.u8();
    // The model list is consumed for its length only; nothing from it reaches the block.
    reader.models();
    block.numbers3 = reader.floats<10>();
    block.wanderA = reader.floats<7>();
    block.wanderB = reader.floats<7>();
    reader.skip(12);
    block.valueF = reader.f32();
    block.valueG = reader.f32();
    reader.skip(4);
    skipMetaAttractors(reader, v);
    // Version 3 added two four-byte values, one on each side of the path points, so both tests
    // must stay in step.
    if (v >= 3) reader.skip(4);
    block.pathPoints = floatGroups<7>(reader);
    if (v >= 3) reader.u32();
    reader.skip(4);
    return block;
}

} // namespace wrn::effects::detail
