/*
 * Parses particle and meta-particle blocks given as hex text and compares the result with expected
 * structs, for each supported version. Named hex pieces are joined by particleHex or
 * metaParticleHex in the order a version stores them, fileWith wraps the block in a minimal file,
 * and expectedParticle or expectedMetaParticle builds the struct. Stored numbers count upwards
 * through a block, so a value in the wrong field shows by its number how far the reader was off. A
 * change to a piece needs the matching change in the expected struct.
 */
#include "formats/effects/effects.h"

#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Hand-written particle and meta-particle blocks of every version, so that a layout mistake the test writer
// shares with the reader can't pass. Every stored 32-bit number is a small integer of its own, read as the float
// of those bits; skipped and dropped bytes are EE.
namespace {

using namespace wrn::effects;
using wrn::test::Bytes;
using wrn::test::fromHex;

// The added spaces are for reading only; fromHex is given text with spaces throughout.
std::string hex(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts)
        joined.append(part).append(" ");
    return joined;
}

// Small integers read as float bits are tiny but distinct non-zero values, so exact comparison
// tells them apart. bits(7) is not 7.0f.
float bits(std::uint32_t value) { return std::bit_cast<float>(value); }
Vec3 bits3(std::uint32_t first) { return {bits(first), bits(first + 1), bits(first + 2)}; }
template <std::size_t N> std::array<float, N> bitsRun(std::uint32_t first) {
    std::array<float, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = bits(first + static_cast<std::uint32_t>(i));
    return values;
}

// A file whose only block is `block` of kind 1 (particles) or 2 (meta-particles), with no effects and no names.
Bytes fileWith(int kind, std::uint16_t version, const std::string& block) {
    char versionHex[8];
    // Writes the 16-bit version low byte first: 11 becomes "0B00". The fixed 00 for the high byte
    // limits this to versions below 256.
    std::snprintf(versionHex, sizeof versionHex, "%02X00", version);
    std::string text = "0000";
    // The count of a kind comes directly before its blocks, so a block that is read too short or
    // too long puts the next kind's count in the wrong place. The version belongs to the block's
    // kind, after the count of 1.
    for (int k = 1; k <= 13; ++k)
        text += k == kind ? hex({" 01000000", versionHex, block}) : " 00000000";
    // Section version 3, no effects, then the text "end" with FFFFFFFF, which closes the list of
    // names.
    return fromHex(text + " 0300 00000000  03000000 656E64 FFFFFFFF");
}

// The run of 21 emitter values both block kinds start with: 1 to 21.
const std::string kEmitterRun = "01000000 02000000 03000000 04000000 05000000 06000000 07000000"
                                "08000000 09000000 0A000000 0B000000 0C000000 0D000000 0E000000"
                                "0F000000 10000000 11000000 12000000 13000000 14000000 15000000";
// Number 22 carries on from the emitter run. Particle blocks store it from version 3,
// meta-particle blocks from version 2.
const std::string kShell = "16000000";
const std::string kEe28 = "EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE";
// 28 + 4 * 4 = 44 bytes. These strings are built in the order they stand in, so a piece must come
// after the pieces it uses.
const std::string kEe44 = kEe28 + "EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE";

// Particle blocks.
const std::string kFlagWord = "03000008";                   // bits 0, 1 and 27
// Gives 0x2A'08000003: the first word, 0x2A, is the upper half, and within each word the low byte
// comes first.
const std::string kFlagWords = "2A000000 03000008";         // high word first
// Used for version 6, to show that the single attractor is read past but not kept when bit 27 is
// clear.
const std::string kFlagWordsNoSingle = "2A000000 03000000"; // bit 27 clear
// Holds numbers 23 to 34. The size header is 0x81000002, a sine with two stored values that the
// reader fills up to four with zeros. The 13 bytes at the end belong to no field.
const std::string kEmission = hex({
    "02000000 17000000 18000000",          // rate: two samples
    "19000000 0700 1A000000",              // cycle length, cycle count (16 bits), speed rate factor
    "02000081 1B000000 1C000000",          // size: a sine of two stored values
    "1D000000",                            // size variation
    "01000000 1E000000",                   // aspect
    "1F000000 20000000 21000000 22000000", // aspect variation, values3
    "EEEEEEEE EEEEEEEE EEEEEEEE EE",
});
const std::string kOldSpin = "24000000 EEEEEEEE"; // a spread of 36, then a dropped value
// Both ends of the spin range are stored here, 35 and 36, followed by 8 dropped bytes. The older
// form has no 35.
const std::string kNewSpin = "23000000 24000000 EEEEEEEE EEEEEEEE";
// Number 37 is the rotation and 38 the one value of the kept curve. The dropped curve still needs
// a true count of 1, as the reader has to know how many values to pass.
const std::string kSpinCurves = hex({"25000000 EEEEEEEE 01000000 26000000", "01000000 EEEEEEEE"}); // + a dropped curve
const std::string kPivots = "01000000 27000000 28000000 29000000  2A000000 2B000000 2C000000";
// Holds numbers 45 to 64. The 28-byte entry, the model and the last text have no field in the
// expected block, but their counts and text lengths are real, so the reader must work through them
// to find edge fade and what follows this piece.
const std::string kLook = hex({
    "01000000 2D000000 2E000000",                   // alpha, alpha variation
    "01000000 2F000000 30000000 31000000",          // one colour key
    "32000000 33000000 34000000",                   // colour variation
    "05000000 737061726B",                          // "spark"
    "02 04 05 09 35000000 36000000 0B 03",          // tiles, facing, byteD, layer, rate, byteE, frames
    "37000000 38000000 39000000 3A000000 3B000000", // acceleration, conditions factor, radial speed
    "3C000000 3D000000 3E000000 3F000000 40000000", // radial centre, drag, stretch limit
    "EEEEEEEE 01000000", kEe28,                     // one passed-over entry of 28 bytes
    "10 20 30 40",                                  // edge fade
    "01000000 02000000 01 03000000 6D6F64", kEe44, "EEEEEEEE EEEEEEEE EEEEEEEE 01000000 61 00000000", // one model
    "02000000 7878",                                                                                  // a dropped text
});
// Twelve bytes that stand between the look and the walk values in version 11.
const std::string kLateSkip = "EEEEEEEE EEEEEEEE EEEEEEEE";
const std::string kWalk = hex({kEe28, "EEEEEEEE EEEEEEEE EEEEEEEE", // skip 40
                               "41000000 42000000 43000000 44000000 45000000 46000000"});
// Position 71 to 73, a curve of one value, 74, and number 75. No mode and no kill radius are
// stored; the reader supplies 1 and -1.
const std::string kSingleAttractor = "47000000 48000000 49000000 01000000 4A000000 4B000000";
// The count is 3 but two entries are kept. The dropped one sits in the middle and uses up 77 to
// 81, so the last entry starts at 82 and comes out right only if the reader passes all of the
// dropped one. The curves have one, no and two values, which makes the entries differ in length.
const std::string kAttractors = hex({
    "EEEE 03000000",
    "EEEE 02 47000000 48000000 49000000 01000000 4A000000 4B000000 4C000000",
    "EEEE 00 4D000000 4E000000 4F000000 00000000 50000000 51000000", // mode 0: dropped
    "EEEE 04 52000000 53000000 54000000 02000000 55000000 56000000 57000000 58000000",
});
const std::string kPassedOverList = hex({"EEEEEEEE 01000000", kEe28, "EEEEEEEE"});
const std::string kDeath = "04000000 706F6F66"; // "poof"
const std::string kAfterDeath = "EEEEEEEE";
// Present in version 11. Nothing of it reaches the expected block, so only the place where the
// reader stops matters.
const std::string kNewestTail = "01000000 EEEEEEEE EE EEEEEEEE EEEEEEEE 00000000 EE EEEEEEEE";

// Shows what each version adds: the shell at 3, the death effect at 4, the second flag word and
// the pivots at 5, both spin ends at 6, the passed-over list at 7, the attractor list at 8 and
// four more bytes after the death effect at 9. Versions 1 and 2 share their bytes, as do 9 and 10.
std::string particleHex(std::uint16_t version) {
    switch (version) {
    case 1:
    case 2:
        return hex({kFlagWord, kEmitterRun, kEmission, kOldSpin, kSpinCurves, kLook, kWalk, kSingleAttractor});
    case 3:
        return hex({kFlagWord, kEmitterRun, kShell, kEmission, kOldSpin, kSpinCurves, kLook, kWalk, kSingleAttractor});
    case 4:
        return hex(
            {kFlagWord, kEmitterRun, kShell, kEmission, kOldSpin, kSpinCurves, kLook, kWalk, kSingleAttractor, kDeath});
    case 5:
        return hex({kFlagWords, kEmitterRun, kShell, kEmission, kOldSpin, kSpinCurves, kPivots, kLook, kWalk,
                    kSingleAttractor, kDeath});
    case 6:
        return hex({kFlagWordsNoSingle, kEmitterRun, kShell, kEmission, kNewSpin, kSpinCurves, kPivots, kLook, kWalk,
                    kSingleAttractor, kDeath});
    case 7:
        return hex({kFlagWords, kEmitterRun, kShell, kEmission, kNewSpin, kSpinCurves, kPivots, kLook, kWalk,
                    kSingleAttractor, kPassedOverList, kDeath});
    case 8:
        return hex({kFlagWords, kEmitterRun, kShell, kEmission, kNewSpin, kSpinCurves, kPivots, kLook, kWalk,
                    kAttractors, kPassedOverList, kDeath});
    case 9:
    case 10:
        return hex({kFlagWords, kEmitterRun, kShell, kEmission, kNewSpin, kSpinCurves, kPivots, kLook, kWalk,
                    kAttractors, kPassedOverList, kDeath, kAfterDeath});
    // Reached by version 11 alone, the last one the test is run with.
    default:
        return hex({kFlagWords, kEmitterRun, kShell, kEmission, kNewSpin, kSpinCurves, kPivots, kLook, kLateSkip, kWalk,
                    kAttractors, kPassedOverList, kDeath, kAfterDeath, kNewestTail});
    }
}

// A template because the two block types share these field names without the code here relying on
// a common base. The numbers must follow kEmitterRun: the two vectors from 8 and 11 take three
// each, so speed goes on at 14.
template <class Block> void fillEmitterRun(Block& block) {
    block.lifeMin = bits(1);
    block.lifeMax = bits(2);
    block.warmUp = bits(3);
    block.startDelayMin = bits(4);
    block.startDelayMax = bits(5);
    block.pauseMin = bits(6);
    block.pauseMax = bits(7);
    block.directionMin = bits3(8);
    block.directionMax = bits3(11);
    block.speedMin = bits(14);
    block.speedMax = bits(15);
    block.spawnMin = bits3(16);
    block.spawnMax = bits3(19);
}

// What the particle fixture of `version` holds, field by field.
ParticleBlock expectedParticle(std::uint16_t version) {
    ParticleBlock block;
    // Up to version 4 there is one flag word, so the upper half is zero. Version 6 differs just in
    // bit 27.
    block.flags = version == 6 ? 0x2A'00000003 : version >= 5 ? 0x2A'08000003 : 0x08000003;
    fillEmitterRun(block);
    // Older versions leave the field at its default, as do the other fields set under a condition
    // here.
    if (version >= 3) block.spawnShell = bits(22);
    block.rateCurve = {{bits(23), bits(24)}, false};
    block.cycleLength = bits(25);
    block.cycleCount = 7;
    block.speedRateFactor = bits(26);
    // Stored as two values; the zeros are the reader's padding.
    block.sizeCurve = {{bits(27), bits(28), 0, 0}, true};
    block.sizeVariation = bits(29);
    block.aspectCurve = {{bits(30)}, false};
    block.aspectVariation = bits(31);
    block.values3 = {bits(32), bits(33), bits(34)};
    // The old form stores one spread, 36, which becomes the range from -bits(36) to bits(36). It
    // is the float that is negated, not the integer.
    block.spinMin = version >= 6 ? bits(35) : -bits(36);
    block.spinMax = bits(36);
    block.rotation = bits(37);
    block.spinCurve = {{bits(38)}, false};
    if (version >= 5) {
        block.pivotKeys = {bits3(39)};
        block.pivotVariation = {bits(42), bits(43), bits(44)};
    }
    block.alphaCurve = {{bits(45)}, false};
    block.alphaVariation = bits(46);
    block.colourKeys = {bits3(47)};
    block.colourVariation = {bits(50), bits(51), bits(52)};
    block.texture = "spark";
    block.tilesAcross = 2;
    block.tilesDown = 4;
    block.facing = 5;
    block.byteD = 9;
    block.drawLayer = bits(53);
    block.frameRate = bits(54);
    block.byteE = 11;
    block.frameCount = 3;
    block.acceleration = bits3(55);
    block.conditionsFactor = bits(58);
    block.radialSpeed = bits(59);
    block.radialCentre = bits3(60);
    block.drag = bits(63);
    block.stretchLimit = bits(64);
    block.edgeFade = {0x10, 0x20, 0x30, 0x40};
    block.walkIntervalMin = bits(65);
    block.walkIntervalMax = bits(66);
    block.walkStrengthMin = bits(67);
    block.walkStrengthMax = bits(68);
    block.walkTurn = bits(69);
    block.walkTurnMin = bits(70);
    // From version 8 the mode and kill radius come from the data, and the entry of mode 0 is
    // missing. Bit 27 plays no part.
    if (version >= 8) {
        block.attractors = {{2, bits3(71), {{bits(74)}, false}, bits(75), bits(76)},
                            {4, bits3(82), {{bits(85), bits(86)}, false}, bits(87), bits(88)}};
    } else if (version != 6) {
        // Reached by versions 1 to 5 and 7. Version 6, whose bit 27 is clear, expects an empty
        // list.
        block.attractors = {{1, bits3(71), {{bits(74)}, false}, bits(75), -1.0f}};
    }
    if (version >= 4) block.deathEffect = "poof";
    return block;
}

class ParticleFixture : public testing::TestWithParam<std::uint16_t> {};

TEST_P(ParticleFixture, readsTheHandWrittenBlockOfItsVersion) {
    std::uint16_t version = GetParam();
    File file = parse(fileWith(1, version, particleHex(version)));
    // Stops the test before particles[0] is touched if no block was read.
    ASSERT_EQ(file.particles.size(), 1u);
    EXPECT_EQ(file.particles[0], expectedParticle(version));
}

// Range leaves out its end, so this runs versions 1 to 11.
INSTANTIATE_TEST_SUITE_P(Effects, ParticleFixture, testing::Range<std::uint16_t>(1, 12));

// Meta-particle blocks.
const std::string kMetaFlags = "2A000000 03000000";
// Holds numbers 23 to 81. Unlike in particle blocks the cycle count takes 32 bits, so reading 16
// would put curve2 two bytes off. The model here has no byte before its text length, while the one
// in kLook has one, so the two pieces cover both forms.
const std::string kMetaEmission = hex({
    "02000000 17000000 18000000 19000000 07000000",          // rate, cycle length, cycle count (32 bits)
    "02000081 1A000000 1B000000 1C000000",                   // curve2: a sine of two stored values; size variation
    "01000000 EEEEEEEE EEEEEEEE",                            // a dropped curve, a skip
    "01000000 1D000000 1E000000 EEEEEEEE",                   // curve3, rotation spread, a skip
    "01000000 1F000000 20000000 21000000",                   // one vector
    "22000000 23000000 24000000 01000000 25000000 26000000", // colour variation, curve4, valueE
    "04000000 66697265 01",                                  // "fire", align
    "27000000 28000000 29000000 2A000000 2B000000 2C000000 2D000000 2E000000", // forces, radial centre
    "2F000000 30000000",                                                       // extraNumber, numberNine
    "01000000 31000000 32000000 33000000 34000000 35000000 36000000 37000000", // one wave
    "01 02 03 04", "01000000 00000000 00000000", kEe44,
    "EEEEEEEE EEEEEEEE 00000000 00000000", // one model without its byte
    "38000000 39000000 3A000000 3B000000 3C000000 3D000000 3E000000 3F000000 40000000 41000000", // numbers3
    "42000000 43000000 44000000 45000000 46000000 47000000 48000000",                            // wanderA
    "49000000 4A000000 4B000000 4C000000 4D000000 4E000000 4F000000",                            // wanderB
    "EEEEEEEE EEEEEEEE EEEEEEEE 50000000 51000000 EEEEEEEE",                                     // valueF, valueG
});
// Same shape as kSingleAttractor, but nothing of it is kept. The curve count has to be a real 1,
// because the length of the entry depends on it.
const std::string kOldDroppedAttractor = "EEEEEEEE EEEEEEEE EEEEEEEE 01000000 EEEEEEEE EEEEEEEE";
// Same shape as kAttractors, with a list count of 1.
const std::string kDroppedAttractors =
    "EEEE 01000000  EEEE EE EEEEEEEE EEEEEEEE EEEEEEEE 01000000 EEEEEEEE EEEEEEEE EEEEEEEE"; // one entry
const std::string kPath = "01000000 52000000 53000000 54000000 55000000 56000000 57000000 58000000";
const std::string kSkip4 = "EEEEEEEE";

// Version 2 adds the shell, version 3 four skipped bytes before the path and four more after it,
// and version 4 swaps the single attractor for the list.
std::string metaParticleHex(std::uint16_t version) {
    switch (version) {
    case 1:
        return hex({kMetaFlags, kEmitterRun, kMetaEmission, kOldDroppedAttractor, kPath, kSkip4});
    case 2:
        return hex({kMetaFlags, kEmitterRun, kShell, kMetaEmission, kOldDroppedAttractor, kPath, kSkip4});
    case 3:
        return hex(
            {kMetaFlags, kEmitterRun, kShell, kMetaEmission, kOldDroppedAttractor, kSkip4, kPath, kSkip4, kSkip4});
    default:
        return hex({kMetaFlags, kEmitterRun, kShell, kMetaEmission, kDroppedAttractors, kSkip4, kPath, kSkip4, kSkip4});
    }
}

// The shell is the one field that depends on the version; the other differences lie in dropped
// bytes. Both flag words are stored from version 1 on, unlike in particle blocks.
MetaParticleBlock expectedMetaParticle(std::uint16_t version) {
    MetaParticleBlock block;
    block.flags = 0x2A'00000003;
    fillEmitterRun(block);
    if (version >= 2) block.spawnShell = bits(22);
    block.rateCurve = {{bits(23), bits(24)}, false};
    block.cycleLength = bits(25);
    block.cycleCount = 7;
    block.curve2 = {{bits(26), bits(27), 0, 0}, true};
    block.sizeVariation = bits(28);
    block.curve3 = {{bits(29)}, false};
    block.rotationSpread = bits(30);
    block.vectors = {bits3(31)};
    block.colourVariation = {bits(34), bits(35), bits(36)};
    block.curve4 = {{bits(37)}, false};
    block.valueE = bits(38);
    block.effectName = "fire";
    block.align = 1;
    block.acceleration = bits3(39);
    block.conditionsFactor = bits(42);
    block.radialSpeed = bits(43);
    block.radialCentre = bits3(44);
    block.extraNumber = bits(47);
    block.numberNine = bits(48);
    block.waves = {bitsRun<7>(49)};
    block.bytes = {1, 2, 3, 4};
    // Goes on at 56 because the one wave took seven numbers, 49 to 55. The runs after it take 10,
    // 7 and 7 numbers, which leads to 80 for valueF.
    block.numbers3 = bitsRun<10>(56);
    block.wanderA = bitsRun<7>(66);
    block.wanderB = bitsRun<7>(73);
    block.valueF = bits(80);
    block.valueG = bits(81);
    block.pathPoints = {bitsRun<7>(82)};
    return block;
}

class MetaParticleFixture : public testing::TestWithParam<std::uint16_t> {};

TEST_P(MetaParticleFixture, readsTheHandWrittenBlockOfItsVersion) {
    std::uint16_t version = GetParam();
    File file = parse(fileWith(2, version, metaParticleHex(version)));
    ASSERT_EQ(file.metaParticles.size(), 1u);
    EXPECT_EQ(file.metaParticles[0], expectedMetaParticle(version));
}

// Runs versions 1 to 4.
INSTANTIATE_TEST_SUITE_P(Effects, MetaParticleFixture, testing::Range<std::uint16_t>(1, 5));

} // namespace
