/*
 * Writes sample particle and meta-particle blocks in a chosen version with the test writer, parses
 * the bytes and compares. Old versions can't hold the full block, so storedIn works out what
 * should survive the round trip, defaults included. Separate tests pin the single cases with
 * literal numbers, which doesn't lean on storedIn being right. The last one changes a count in the
 * written bytes to see it refused.
 */
#include "formats/effects/effects.h"

#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace wrn::effects;
using wrn::test::sampleMetaParticleBlock;
using wrn::test::sampleParticleBlock;
using wrn::test::writeEffectsFile;

// Made 64 bits wide so that ~kSingleAttractor clears bit 27 alone and keeps the upper flag word.
constexpr std::uint64_t kSingleAttractor = std::uint64_t(1) << 27;

File readBack(const ParticleBlock& block, std::uint16_t version) {
    File file;
    file.particles.push_back(block);
    return parse(writeEffectsFile(file, {.particleVersion = version}));
}

// Chosen over the function above by the block's type; the other kind's version keeps its default.
File readBack(const MetaParticleBlock& block, std::uint16_t version) {
    File file;
    file.metaParticles.push_back(block);
    return parse(writeEffectsFile(file, {.metaParticleVersion = version}));
}

// What a particle block of `version` keeps of `block`: the fields older versions don't store take their
// defaults, and the spin and attractor forms change.
ParticleBlock storedIn(ParticleBlock block, std::uint16_t version) {
    // One 32-bit word is stored up to version 4. Bit 27 is in that lower word, so the attractor
    // test further down still works.
    if (version <= 4) block.flags &= 0xFFFFFFFF;
    if (version <= 2) block.spawnShell = -1;
    if (version <= 5) {
        // spinMin must be worked out before spinMax changes: a spread of 2 gives -2 to 2, and -3
        // gives 1 to 1. With the lines swapped -3 would give a minimum of -1.
        block.spinMin = block.spinMax > 0 ? -block.spinMax : 1.0f;
        if (block.spinMax <= 0) block.spinMax = 1.0f;
    }
    if (version <= 4) {
        block.pivotKeys.clear();
        block.pivotVariation = {};
    }
    if (version <= 7) {
        // Copied before the list is cleared. front() needs the block to have at least one
        // attractor.
        ParticleBlock::Attractor single = block.attractors.front();
        single.mode = 1;
        single.killRadius = -1;
        block.attractors.clear();
        if (block.flags & kSingleAttractor) block.attractors.push_back(single);
    } else {
        std::erase_if(block.attractors, [](const auto& attractor) { return attractor.mode == 0; });
    }
    if (version <= 3) block.deathEffect.clear();
    return block;
}

class ParticleVersion : public testing::TestWithParam<std::uint16_t> {};

TEST_P(ParticleVersion, readsEveryFieldItsVersionStores) {
    File file = readBack(sampleParticleBlock(), GetParam());
    ASSERT_EQ(file.particles.size(), 1u);
    EXPECT_EQ(file.particles[0], storedIn(sampleParticleBlock(), GetParam()));
}

// From version 8 on the flag makes no difference and the list is kept, so storedIn looks at it for
// older versions only.
TEST_P(ParticleVersion, keepsTheSingleOldAttractorOnlyWithItsFlag) {
    ParticleBlock block = sampleParticleBlock();
    block.flags &= ~kSingleAttractor;
    File file = readBack(block, GetParam());
    EXPECT_EQ(file.particles[0], storedIn(block, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleVersion, testing::Range<std::uint16_t>(1, 12));

TEST(ParticleVersion, fiveReadsSpreadsNotAboveZeroAsUnscaledSpin) {
    for (float spread : {-3.0f, 0.0f}) {
        ParticleBlock block = sampleParticleBlock();
        block.spinMax = spread;
        // Copied out by value, because the File that readBack returns is gone at the end of the
        // statement.
        ParticleBlock read = readBack(block, 5).particles[0];
        EXPECT_EQ(read.spinMin, 1.0f) << spread;
        EXPECT_EQ(read.spinMax, 1.0f) << spread;
    }
    ParticleBlock block = sampleParticleBlock();
    block.spinMax = 2.0f;
    ParticleBlock read = readBack(block, 4).particles[0];
    EXPECT_EQ(read.spinMin, -2.0f);
    EXPECT_EQ(read.spinMax, 2.0f);
}

TEST(ParticleVersion, eightDropsAttractorsOfModeZero) {
    ParticleBlock read = readBack(sampleParticleBlock(), 8).particles[0];
    ParticleBlock sample = sampleParticleBlock();
    ASSERT_EQ(read.attractors.size(), 2u);
    EXPECT_EQ(read.attractors[0], sample.attractors[0]);
    // The sample's entry 1 is the one dropped, so its entry 2 moves up.
    EXPECT_EQ(read.attractors[1], sample.attractors[2]);
}

class MetaParticleVersion : public testing::TestWithParam<std::uint16_t> {};

TEST_P(MetaParticleVersion, readsEveryFieldItsVersionStores) {
    MetaParticleBlock expected = sampleMetaParticleBlock();
    if (GetParam() == 1) expected.spawnShell = -1;
    File file = readBack(sampleMetaParticleBlock(), GetParam());
    ASSERT_EQ(file.metaParticles.size(), 1u);
    EXPECT_EQ(file.metaParticles[0], expected);
}

INSTANTIATE_TEST_SUITE_P(Effects, MetaParticleVersion, testing::Range<std::uint16_t>(1, 5));

// The stored order puts `extraNumber` after the forces, not in the emitter's first run of values.
TEST(MetaParticleVersion, takesExtraNumberFromAfterTheRadialCentre) {
    // spawnMax is the last field of the emitter run, so the test would also notice a run read one
    // number too far or too short.
    MetaParticleBlock block = sampleMetaParticleBlock();
    File file = readBack(block, 4);
    EXPECT_EQ(file.metaParticles[0].extraNumber, block.extraNumber);
    EXPECT_EQ(file.metaParticles[0].spawnMax, block.spawnMax);
}

TEST(MetaParticleVersion, refusesAWaveCountLongerThanTheData) {
    // A bit pattern to search for, stored low byte first as 68 24 57 13. It must not occur earlier
    // in the file, since the search takes the first match.
    constexpr std::uint32_t kMarker = 0x13572468;
    MetaParticleBlock block = sampleMetaParticleBlock();
    block.numberNine = std::bit_cast<float>(kMarker); // the wave count follows it
    File file;
    file.metaParticles.push_back(block);
    auto bytes = writeEffectsFile(file);
    const std::uint8_t marker[] = {0x68, 0x24, 0x57, 0x13};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(at, bytes.end());
    // The marker takes 4 bytes, so the count starts right after it.
    std::size_t count = static_cast<std::size_t>(at - bytes.begin()) + 4;
    // The smallest count that can't fit, as a wave is seven floats, 28 bytes. With 100 bytes after
    // the count, 100 / 28 + 1 = 4 waves would need 112.
    std::uint32_t waves = static_cast<std::uint32_t>((bytes.size() - count - 4) / 28 + 1);
    for (int shift = 0; shift < 32; shift += 8)
        bytes[count + shift / 8] = static_cast<std::uint8_t>(waves >> shift);
    EXPECT_EQ(wrn::test::effectsParseError(bytes), "BinaryReader: bad count " + std::to_string(waves));
}

} // namespace
