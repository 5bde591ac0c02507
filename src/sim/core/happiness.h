#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/core/score_curve.h"

namespace wrn::sim {

class CodeSource;
struct SimObject;

using MotiveCurves = std::array<ScoreCurve, 16>;

// Texts 0 to 15 of a text table, one curve each; none when any is missing.
std::optional<MotiveCurves> readMotiveCurves(CodeSource& code, std::uint32_t group, std::uint16_t table);

// The Zora's happiness curves: table 664 with person data 84 bit 9, else the table its definition names (word 51)
// in its own object group, else the global table of its pet kind or life stage. Read afresh on every call.
std::optional<MotiveCurves> scoreCurves(CodeSource& code, const SimObject& zora, std::uint32_t group);

// The motives, with motive 13 taken from person data 121 when that is not 0.
std::array<float, 16> scoredMotives(const SimObject& zora);

// A tenth of the sum of each scored motive's curve at its value: a person scores motives 0, 3, 5 to 9 and 13 to 15,
// a pet 0, 1, 3, 5 to 9, 14 and 15.
float happiness(const MotiveCurves& curves, const std::array<float, 16>& values, bool person);

} // namespace wrn::sim
