#pragma once

#include "sim/vm/sim_random.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

// The personality, zodiac sign, aspiration and face regions of a Zora made on the lot, with the game's draws in
// its order and number.
namespace wrn::sim {

// Person data values by index; the maps made here hold the five personality indices 6, 2, 5, 7 and 3.
using Personality = std::map<std::uint64_t, std::int16_t>;

// Person data indices of a new Zora.
namespace person_data {
inline constexpr std::uint64_t kAspiration = 46;
inline constexpr std::uint64_t kFirstCopy = 47; // 47 to 51 copy the personality values 7, 2, 3, 6 and 5
inline constexpr std::uint64_t kAge = 58;       // 16 and up for a teen or older
inline constexpr std::uint64_t kGender = 65;    // 1 for a female Zora
inline constexpr std::uint64_t kZodiacSign = 70;
inline constexpr std::uint64_t kTypeGuidLow = 88;
inline constexpr std::uint64_t kSpecies = 186; // 0 for a human
inline constexpr std::uint64_t kPetValue = 199;
} // namespace person_data

// `parentValue(true, i)` is the first parent's person data value i, `parentValue(false, i)` the second's. With
// `flag` set the traits share 3,500 points and cycles raise them while more than 1,000 are left; clear, 2,500 and 0.
Personality childPersonality(const std::function<std::int16_t(bool, std::uint64_t)>& parentValue, SimRandom& random,
                             bool flag);

namespace personality {

// One step of childPersonality's cycles: the trait gains 100 and a hundred for each of below(pool / 100) (one draw
// even when that is 0), up to 1000; the pool pays what the trait gained, so it may end below 0.
void raiseTrait(Personality& values, std::uint64_t trait, std::int32_t& pool, SimRandom& random);

} // namespace personality

// The sign, 1 to 12, whose personality row is nearest; a tie keeps the lower sign.
std::int16_t zodiacSign(const Personality& personality);

// Empty for a sign outside 1 to 12.
Personality signPersonality(std::int16_t sign);

// 64 below age 16; 0 for a sign outside 1 to 12.
std::int16_t signAspiration(std::int16_t sign, std::int16_t age);

std::int16_t signPetValue(std::int16_t sign);

// A Zora made from nothing, whose species, age and gender are set: draws its sign and fills what follows from it.
// Returns the face regions a person takes from the first column (the second for a female Zora), each followed by
// a comma; empty for a pet or for fewer than 200 values, which are left alone.
std::string fillMadeZoraPersonData(std::span<std::int16_t> personData, std::uint32_t guid, SimRandom& random);

} // namespace wrn::sim
