#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "formats/code/ttab.h"

namespace wrn::sim {

struct SimObject;

// The row of an interaction's person advertisements (0 to 4) that speaks to a Zora, by its life stage.
std::size_t advertisementGroup(const SimObject& zora);

// A pet's kind, 5 to 12, by species and life stage; none for a person and a Zora without person data.
std::optional<std::size_t> petKind(const SimObject& zora);

// Person data 186 (0 a person, 1 to 3 pet kinds); 0 without person data.
std::int16_t zoraSpecies(const SimObject& zora);

// Which of a pet advertisement item's three values counts: item k reads bits 2k and 2k + 1 (bit numbers taken
// modulo 32) of person data 199 sign-extended; the lower bit picks the selector, else the upper the base, else
// the scaled value.
enum class PetItemValue { selector, base, scaled };
PetItemValue pickedPetValue(const SimObject& pet, std::size_t item);

// The picked value, the selector read as unsigned 16-bit.
std::int32_t petValue(const ttab::MotiveEffect& item, PetItemValue picked);

} // namespace wrn::sim
