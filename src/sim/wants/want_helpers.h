#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "content/wants/wants.h"
#include "formats/nhood/swaf.h"

// The helpers that compare wants, give a person's want age code and turn aspiration scores into meter levels and
// bands.
namespace wrn::sim {

class CodeSource;

namespace want_flags {
inline constexpr std::uint8_t kLocked = 0x01;
inline constexpr std::uint8_t kIgnored = 0x10; // the history and the refill pass such an entry by
} // namespace want_flags

// Whether a stands in the operator's relation to b; true for "None" and any unknown operator.
bool wantCompare(content::WantOperator op, int a, int b);
// Whether `want` fulfils `pattern`. `category` gives a GUID's object category.
bool wantMatches(const swaf::Want& pattern, const swaf::Want& want, content::WantOperator op,
                 const std::function<int(unsigned)>& category);
// Object-definition word 47 of the GUID's type; 0 for a definition of fewer than 48 words, -1 for GUID 0 or a GUID
// without a type.
int objectCategory(CodeSource& code, std::uint32_t guid);

// What the want controller's trees are given of a Zora's want: the Zora, the want id's low and high halves, the
// argument's low half for a Zora (kind 1), its two halves for a GUID, career or badge (kinds 2, 5 and 6), its low
// half for every kind, and the want's value.
std::array<std::int16_t, 8> wantTreeArguments(std::int16_t neighbor, const swaf::Want& want);

// 13 baby, 2 toddler, 1 child, 3 teen, 0 adult, 4 elder, from person data 58.
std::int32_t wantAgeCode(std::int16_t age);

using AspirationThresholds = std::array<std::int32_t, 7>; // ascending scores of the meter's seven marks
// 0 to 5: the highest of the thresholds 1 to 5 the score reaches.
int aspirationBand(const AspirationThresholds& thresholds, int score);
// -100 to 100, between the marks' levels -100, -50, 0, 25, 50, 75 and 100.
int aspirationLevel(const AspirationThresholds& thresholds, int score);

} // namespace wrn::sim
