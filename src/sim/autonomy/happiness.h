#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/autonomy/score_curve.h"

namespace wrn::sim {

class CodeSource;
struct SimObject;

using MotiveCurves = std::array<ScoreCurve, 16>;

// Texts 0 to 15 of a text table, one curve each; none when any is missing.
std::optional<MotiveCurves> readMotiveCurves(CodeSource& code, std::uint32_t group, std::uint16_t table);

// The Zora's happiness curves: table 664 with person data 84 bit 9, else the table its definition names (word 51)
// in its own object group, else the global table of its pet kind or life stage. Read afresh on every call.
std::optional<MotiveCurves> scoreCurves(CodeSource& code, const SimObject& zora, std::uint32_t group);

// The same curves, kept from one search to the next: a motive's curve is parsed again only when its text differs
// from the one it was parsed from, so warm reading allocates nothing.
class KeptMotiveCurves {
public:
    // Null when a text is missing.
    const MotiveCurves* read(CodeSource& code, const SimObject& zora, std::uint32_t group);

private:
    MotiveCurves curves_;
    std::array<std::string, 16> texts_; // what each curve was parsed from
    std::array<bool, 16> parsed_{};
    std::string text_;
};

// The motives, with motive 13 taken from person data 121 when that is not 0.
std::array<float, 16> scoredMotives(const SimObject& zora);

// A tenth of the sum of each scored motive's curve at its value: a person scores motives 0, 3, 5 to 9 and 13 to 15,
// a pet 0, 1, 3, 5 to 9, 14 and 15.
float happiness(const MotiveCurves& curves, const std::array<float, 16>& values, bool person);

// The motives happiness scores, in the order it adds them.
std::span<const std::size_t> happinessMotives(bool person);

// happiness() of the values after changes, for a search that weighs thousands of changes to the same values: each
// scored motive's curve value is worked out once, and a curve is read again only where a change moves its motive
// (to another bit pattern). The sum is added up as happiness() adds it, so the two agree to the bit.
class HappinessAfter {
public:
    HappinessAfter(const MotiveCurves& curves, const std::array<float, 16>& values, bool person);

    // `change(motive)` gives what is added to that motive; it is asked only about the scored motives.
    template <typename Change> float operator()(Change change) const {
        float sum = 0.0f;
        for (std::size_t motive : motives_) {
            const float value = values_[motive] + change(motive);
            sum += std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(values_[motive])
                       ? terms_[motive]
                       : (*curves_)[motive](value);
        }
        return sum * 0.1f;
    }

private:
    const MotiveCurves* curves_;
    std::array<float, 16> values_;
    std::span<const std::size_t> motives_;
    std::array<float, 16> terms_{}; // each scored motive's curve at its value
};

} // namespace wrn::sim
