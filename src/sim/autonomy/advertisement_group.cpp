/*
 * Maps a Zora's person data to the advertisement row it reads, persons by age and pets by species
 * and age, and picks which of a pet item's three values counts. For a pet, petKind settles the
 * row, then pickedPetValue and petValue turn each item into a number. No state is kept here, so
 * each answer follows the person data of the moment.
 */
#include "sim/autonomy/advertisement_group.h"

#include "sim/core/person_data.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kAgeData = 58;
constexpr std::size_t kGrownEarlyData = 175; // set for a young Zora that advertises as an adult
constexpr std::size_t kSpeciesData = 186;
constexpr std::size_t kPetSelectorData = 199; // two bits per pet advertisement item

} // namespace

std::size_t advertisementGroup(const SimObject& zora) {
    if (!zora.personData) return 0;
    const PersonData& data = *zora.personData;
    std::int16_t age = data[kAgeData];
    // Tested before the grown-early mark, so that mark can't move an elder out of group 4.
    if (age > 50) return 4;
    if (age >= 19 || data[kGrownEarlyData] != 0) return 0;
    if (age >= 16) return 3;
    if (age >= 3) return 1;
    if (age == 2) return 2;
    return 0;
}

std::optional<std::size_t> petKind(const SimObject& zora) {
    if (!zora.personData) return std::nullopt;
    std::int16_t age = (*zora.personData)[kAgeData];
    // Elder, young and adult kinds of each species.
    auto byAge = [age](std::size_t elder, std::size_t young, std::size_t adult) {
        return age > 50 ? elder : age < 19 ? young : adult;
    };
    switch (zoraSpecies(zora)) {
    case 1:
        return byAge(6, 11, 5);
    case 2:
        return byAge(8, 11, 7);
    case 3:
        return byAge(10, 12, 9);
    default:
        return std::nullopt;
    }
}

std::int16_t zoraSpecies(const SimObject& zora) { return personDataValue(zora, kSpeciesData); }

PetItemValue pickedPetValue(const SimObject& pet, std::size_t item) {
    auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(personDataValue(pet, kPetSelectorData)));
    // Data 6 (binary 0110) gives item 0 the pair 10, the base, and item 1 the pair 01, the
    // selector. Items 8 to 15 see only copies of the sign bit: the selector for a negative value,
    // else the scaled value.
    std::uint32_t pair = bits >> (2 * item % 32) & 3u;
    if (pair & 1u) return PetItemValue::selector;
    if (pair & 2u) return PetItemValue::base;
    return PetItemValue::scaled;
}

std::int32_t petValue(const ttab::MotiveEffect& item, PetItemValue picked) {
    switch (picked) {
    case PetItemValue::selector:
        return static_cast<std::uint16_t>(item.personalityType);
    case PetItemValue::base:
        return item.minimum;
    case PetItemValue::scaled:
        return item.delta;
    }
    return 0;
}

} // namespace wrn::sim
