#pragma once

#include "formats/effects/effects_particles.h"

#include <cstdint>

// The flags of a metaparticle block and the reads of its ground values, shared by its emission and its motion.
namespace wrn::scene::metaflag {

constexpr std::uint64_t kBurst = 0x1;
constexpr std::uint64_t kHold = 0x2;
constexpr std::uint64_t kKeepCycling = 0x4;
constexpr std::uint64_t kStayAbove = 0x40;
constexpr std::uint64_t kBounceEveryStep = 0x80;
constexpr std::uint64_t kAvoidGround = 0x100;
constexpr std::uint64_t kDieOffTerrain = 0x200;
constexpr std::uint64_t kStayOnGround = 0x400;
constexpr std::uint64_t kBornOnGround = 0x4000;
constexpr std::uint64_t kBornOnWater = 0x8000;
constexpr std::uint64_t kHeightBand = 0x10000;
constexpr std::uint64_t kGroundAtBirth = 0x7C000; // births off the terrain are refused
constexpr std::uint64_t kAnyGround = 0x7C7C0;
constexpr std::uint64_t kRateScale = 0x80000;
constexpr std::uint64_t kRateScaleSquared = 0x100000;
constexpr std::uint64_t kRateScaleCubed = 0x200000;
constexpr std::uint64_t kSizeByScale = 0x400000;
constexpr std::uint64_t kSystemWander = 0x800000;
constexpr std::uint64_t kOwnWander = 0x1000000;
constexpr std::uint64_t kPullWithoutTurn = 0x2000000;
constexpr std::uint64_t kPath = 0x40000000;
constexpr std::uint64_t kSubSteps = 0x29000360; // motions that need 1/15 s steps
constexpr std::uint64_t kUnplayed = 0x3810;
constexpr std::uint64_t kUnplayedOffPath = 0x28000020; // not played unless the block flies a path

// The ground values, as the reader keeps them in `numbers3`.
inline float bounce(const effects::MetaParticleBlock& b) { return b.numbers3[0]; }
inline float avoidClearance(const effects::MetaParticleBlock& b) { return b.numbers3[1]; }
inline float avoidStrength(const effects::MetaParticleBlock& b) { return b.numbers3[2]; }
inline float avoidDistance(const effects::MetaParticleBlock& b) { return b.numbers3[3]; }
inline float avoidVertical(const effects::MetaParticleBlock& b) { return b.numbers3[4]; }
inline float dieClearance(const effects::MetaParticleBlock& b) { return b.numbers3[5]; }
inline float bounceDeathChance(const effects::MetaParticleBlock& b) { return b.numbers3[6]; }
inline float heightMin(const effects::MetaParticleBlock& b) { return b.numbers3[8]; }
inline float heightMax(const effects::MetaParticleBlock& b) { return b.numbers3[9]; }

} // namespace wrn::scene::metaflag
