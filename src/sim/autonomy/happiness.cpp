/*
 * Turns a Zora's motives into one happiness number by way of a curve for each motive. One choice
 * of text table serves both the fresh read and the kept one, so the two can't disagree about which
 * curves apply. The curves and the adjusted motive values then go to happiness(), or to
 * HappinessAfter when many changes to the same values are weighed. Both add the same motives in
 * the same order.
 */
#include "sim/autonomy/happiness.h"

#include <string>

#include "sim/autonomy/advertisement_group.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/person_data.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kFlagsData = 84;
constexpr std::uint16_t kOwnCurvesFlag = 1u << 9; // of person data 84: take table 664
constexpr std::size_t kAgeData = 58;
constexpr std::size_t kGrownEarlyData = 175;
constexpr std::size_t kScoredMotive13Data = 121;
constexpr std::size_t kCurveTableWord = 51;
constexpr std::uint16_t kFlaggedTable = 664;

// Indexed by kind minus 5, so kind 5 takes 657 and kind 12 takes 663.
constexpr std::array<std::uint16_t, 8> kPetTables = {657, 656, 659, 658, 662, 661, 660, 663}; // kinds 5 to 12

constexpr std::array<std::size_t, 10> kPersonScored = {0, 3, 5, 6, 7, 8, 9, 13, 14, 15};
constexpr std::array<std::size_t, 10> kPetScored = {0, 1, 3, 5, 6, 7, 8, 9, 14, 15};

std::uint16_t globalTable(const SimObject& zora) {
    if (zoraSpecies(zora) != 0) {
        std::optional<std::size_t> kind = petKind(zora);
        // A pet without a known kind falls back to the table used for ages 19 to 50.
        return kind ? kPetTables[*kind - 5] : 651;
    }
    std::int16_t age = personDataValue(zora, kAgeData);
    if (age > 50) return 650;
    // Tested after the over-50 case and before the younger ages, so a nonzero person data 175
    // gives even age 2 table 651.
    if (age >= 19 || personDataValue(zora, kGrownEarlyData) != 0) return 651;
    if (age >= 16) return 652;
    if (age >= 3) return 653;
    if (age == 2) return 654;
    return 655;
}

} // namespace

std::optional<MotiveCurves> readMotiveCurves(CodeSource& code, std::uint32_t group, std::uint16_t table) {
    MotiveCurves curves;
    for (std::size_t motive = 0; motive < curves.size(); ++motive) {
        std::optional<std::string> text = code.string(group, table, motive);
        if (!text) return std::nullopt;
        curves[motive] = ScoreCurve::parse(*text);
    }
    return curves;
}

namespace {

struct CurveTable {
    std::uint32_t group = 0;
    std::uint16_t table = 0;
};

// Only the table named by the definition is looked up in the caller's group; the flagged and
// global tables come from kGlobalGroup.
CurveTable curveTableOf(const SimObject& zora, std::uint32_t group) {
    if (static_cast<std::uint16_t>(personDataValue(zora, kFlagsData)) & kOwnCurvesFlag)
        return {kGlobalGroup, kFlaggedTable};
    if (std::uint16_t own = definitionWord(zora.definition, kCurveTableWord); own != 0) return {group, own};
    return {kGlobalGroup, globalTable(zora)};
}

} // namespace

std::optional<MotiveCurves> scoreCurves(CodeSource& code, const SimObject& zora, std::uint32_t group) {
    const CurveTable from = curveTableOf(zora, group);
    return readMotiveCurves(code, from.group, from.table);
}

// Returns a pointer to this object's own curves, so a later read may change what an earlier caller
// still holds. If a text is missing partway, the motives before it are already updated; the next
// call compares each text again and carries on from there.
const MotiveCurves* KeptMotiveCurves::read(CodeSource& code, const SimObject& zora, std::uint32_t group) {
    const CurveTable from = curveTableOf(zora, group);
    for (std::size_t motive = 0; motive < curves_.size(); ++motive) {
        if (!code.stringInto(from.group, from.table, motive, text_)) return nullptr;
        // The parsed flag matters for an empty text, which would otherwise equal the initial empty
        // string and leave its curve unparsed.
        if (parsed_[motive] && texts_[motive] == text_) continue;
        curves_[motive] = ScoreCurve::parse(text_);
        texts_[motive] = text_;
        parsed_[motive] = true;
    }
    return &curves_;
}

std::array<float, 16> scoredMotives(const SimObject& zora) {
    std::array<float, 16> values = zora.motives;
    if (std::int16_t fixed = personDataValue(zora, kScoredMotive13Data); fixed != 0)
        values[13] = static_cast<float>(fixed);
    return values;
}

float happiness(const MotiveCurves& curves, const std::array<float, 16>& values, bool person) {
    float sum = 0.0f;
    for (std::size_t motive : happinessMotives(person))
        sum += curves[motive](values[motive]);
    // Ten motives are scored for persons and pets alike, so this is their mean.
    return sum * 0.1f;
}

std::span<const std::size_t> happinessMotives(bool person) { return person ? kPersonScored : kPetScored; }

// Keeps a pointer to the curves but copies the values, so the curves must outlive this object
// while the values need not. Terms of unscored motives stay 0 and are not read.
HappinessAfter::HappinessAfter(const MotiveCurves& curves, const std::array<float, 16>& values, bool person)
    : curves_(&curves), values_(values), motives_(happinessMotives(person)) {
    for (std::size_t motive : motives_)
        terms_[motive] = curves[motive](values[motive]);
}

} // namespace wrn::sim
