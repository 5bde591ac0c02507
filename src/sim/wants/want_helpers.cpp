/*
 * Judges wants and aspiration scores from its arguments alone and keeps no state between calls.
 * wantMatches settles owner, want and argument first and in most kinds leaves the second argument
 * to wantCompare. An object's category reaches it through a callback, so the matching itself needs
 * no CodeSource. aspirationLevel limits the score, takes its band from aspirationBand and
 * interpolates between the two marks around it.
 */
#include "sim/wants/want_helpers.h"

#include <algorithm>
#include <cmath>

#include "sim/core/code_source.h"

namespace wrn::sim {
namespace {

constexpr std::size_t kCategoryWord = 47;
constexpr std::int32_t kHighestScore = 327670; // not 327679: the meter's own limit
constexpr std::int32_t kLowestScore = -327680;
constexpr std::array<int, 7> kMeterLevels{-100, -50, 0, 25, 50, 75, 100};

} // namespace

bool wantCompare(content::WantOperator op, int a, int b) {
    using content::WantOperator;
    switch (op) {
    case WantOperator::Equals:
        return a == b;
    case WantOperator::LessThen:
        return a < b;
    case WantOperator::GreaterThen:
        return a > b;
    case WantOperator::LessThenOrEquals:
        return a <= b;
    case WantOperator::GreaterThenOrEquals:
        return a >= b;
    default:
        return true;
    }
}

bool wantMatches(const swaf::Want& pattern, const swaf::Want& want, content::WantOperator op,
                 const std::function<int(unsigned)>& category) {
    if (pattern.id != want.id || pattern.instance != want.instance) return false;
    switch (pattern.argumentType) {
    case 0:
        break;
    case 1:
        if (pattern.argument != 0 && pattern.argument != want.argument) return false;
        break;
    // Kind 2 is open when either side names nothing; kind 1 is open only when the pattern does.
    case 2:
        if (pattern.argument != 0 && want.argument != 0 && pattern.argument != want.argument) return false;
        break;
    case 3:
        if (pattern.argument == 0) break;
        // Two categories are compared by argument alone, so the operator and second argument play
        // no part here. An object (kind 2) is looked up by category and still has to pass the
        // comparison below.
        if (want.argumentType == 3) return pattern.argument == want.argument;
        if (want.argumentType == 2 && category(static_cast<unsigned>(want.argument)) != pattern.argument) return false;
        break;
    case 4:
    case 5:
    case 6:
        return (pattern.argument == 0 || pattern.argument == want.argument) &&
               (pattern.argument2 == 0 || pattern.argument2 == want.argument2);
    default:
        return false;
    }
    // The want's value stands on the left: with GreaterThenOrEquals a pattern of 3 is met by a
    // want of 5, not by one of 2.
    return wantCompare(op, want.argument2, pattern.argument2);
}

int objectCategory(CodeSource& code, std::uint32_t guid) {
    const ObjectType* type = guid != 0 ? code.objectType(guid) : nullptr;
    if (!type) return -1;
    const std::vector<std::uint16_t>& words = type->definition.words;
    return words.size() > kCategoryWord ? words[kCategoryWord] : 0;
}

std::array<std::int16_t, 8> wantTreeArguments(std::int16_t neighbor, const swaf::Want& want) {
    auto low = [](std::uint32_t value) { return static_cast<std::int16_t>(value & 0xFFFF); };
    auto high = [](std::uint32_t value) { return static_cast<std::int16_t>(value >> 16); };
    const auto argument = static_cast<std::uint32_t>(want.argument);
    const bool guidLike = want.argumentType == 2 || want.argumentType == 5 || want.argumentType == 6;
    return {neighbor,
            low(want.instance),
            high(want.instance),
            want.argumentType == 1 ? low(argument) : std::int16_t{0},
            guidLike ? low(argument) : std::int16_t{0},
            guidLike ? high(argument) : std::int16_t{0},
            low(argument),
            want.argument2};
}

std::int32_t wantAgeCode(std::int16_t age) {
    if (age < 2) return 13;
    if (age == 2) return 2;
    if (age <= 15) return 1;
    if (age <= 18) return 3;
    if (age <= 50) return 0;
    return 4;
}

int aspirationBand(const AspirationThresholds& thresholds, int score) {
    // Searching downwards makes the first mark reached the highest. Mark 6 is not tested, so the
    // band is at most 5 and the caller's band + 1 stays inside the seven marks.
    for (int band = 5; band >= 1; --band)
        if (score >= thresholds[static_cast<std::size_t>(band)]) return band;
    return 0;
}

int aspirationLevel(const AspirationThresholds& thresholds, int score) {
    const std::int64_t limited = std::clamp(score, kLowestScore, kHighestScore);
    const auto band = static_cast<std::size_t>(aspirationBand(thresholds, static_cast<int>(limited)));
    const std::int64_t low = thresholds[band];
    const std::int64_t high = thresholds[band + 1];
    float part = 0.0f;
    // Two equal marks would divide by zero, so the level then stays at the lower one. Between
    // marks 100 and 200 in band 3 a score of 150 gives part 0.5, and 25 + 0.5 × 25 = 37.5 rounds
    // to 38.
    if (high != low) part = std::clamp(static_cast<float>(limited - low) / static_cast<float>(high - low), 0.0f, 1.0f);
    const float level =
        part * static_cast<float>(kMeterLevels[band + 1] - kMeterLevels[band]) + static_cast<float>(kMeterLevels[band]);
    return std::clamp(static_cast<int>(std::round(level)), -100, 100);
}

} // namespace wrn::sim
