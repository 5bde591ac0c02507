/*
 * Builds the autonomy settings from a tuning file's named floats and picks an interaction's
 * distance attenuation from them. Reading starts from a struct that holds the defaults and
 * overwrites a field only when its name yields a finite number, so a partial file still gives a
 * complete set. The search in findBestInteraction takes the result and divides a happiness gain by
 * attenuation times distance plus one.
 */
#include "sim/autonomy/autonomy_tunings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace wrn::sim {
namespace {

constexpr float kMaxCount = 100000.0f;

// Missing and non-finite values look the same to the callers. Counts depend on this: std::clamp
// lets NaN through, and converting NaN to an integer is undefined.
std::optional<float> finite(const fcns::Tunings& tunings, std::string_view name) {
    std::optional<float> value = tunings.find(name);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Sets no bounds, so a negative number in the file reaches the field as it stands.
void readValue(const fcns::Tunings& tunings, std::string_view name, float& into) {
    if (std::optional<float> value = finite(tunings, name)) into = *value;
}

// Clamping comes before the cast so that the float fits the integer: 3.9 becomes 3, -2 becomes 0
// and 1e12 becomes 100000.
void readCount(const fcns::Tunings& tunings, std::string_view name, std::int32_t& into) {
    if (std::optional<float> value = finite(tunings, name))
        into = static_cast<std::int32_t>(std::clamp(*value, 0.0f, kMaxCount));
}

} // namespace

AutonomyTunings AutonomyTunings::from(const fcns::Tunings* tunings) {
    AutonomyTunings read;
    if (!tunings) return read;
    const fcns::Tunings& file = *tunings;
    readValue(file, "min autonomy score for family", read.familyMinimumScore);
    readValue(file, "min autonomy score for visitors", read.visitorMinimumScore);
    readValue(file, "min autonomy score for sitting", read.seatedMinimumScore);
    readCount(file, "random selection count", read.randomSelectionCount);
    readCount(file, "random worst motive count", read.worstMotiveCount);
    readCount(file, "max check tree in fba count", read.checkTreeBudget);
    readValue(file, "autonomy floor to floor distance cost", read.floorDistanceCost);
    readValue(file, "low attenuation", read.lowAttenuation);
    readValue(file, "moderate attenuation", read.moderateAttenuation);
    readValue(file, "high attenuation", read.highAttenuation);
    readValue(file, "visitor low attenuation", read.visitorLowAttenuation);
    readValue(file, "visitor moderate attenuation", read.visitorModerateAttenuation);
    readValue(file, "visitor high attenuation", read.visitorHighAttenuation);
    readCount(file, "autonomy memory count", read.memoryCount);
    readCount(file, "max duration autonomy memory ", read.memoryTicks); // the game's name ends in a blank
    // The switch is read as a count, so it takes at least 1 to turn the bias off: 0.5 truncates to
    // 0 and a negative value is clamped to 0.
    std::int32_t biasOff = 0;
    readCount(file, "autonomy deactivate autonomy bias", biasOff);
    read.biasOff = biasOff != 0;
    readValue(file, "autonomy bias positive tuning", read.biasPositiveExponent);
    readValue(file, "autonomy bias negative tuning", read.biasNegativeExponent);
    readValue(file, "autonomy overall furious tuning", read.furiousStrength);
    readValue(file, "autonomy furious falloff start distance", read.furiousFalloffStart);
    readValue(file, "autonomy furious falloff end distance", read.furiousFalloffEnd);
    readValue(file, "autonomy preferred furious interaction tuning", read.preferredFuriousFactor);
    readValue(file, "autonomy overall attraction tuning", read.attractionStrength);
    readValue(file, "autonomy attraction falloff start distance", read.attractionFalloffStart);
    readValue(file, "autonomy attraction falloff end distance", read.attractionFalloffEnd);
    return read;
}

float attenuationOf(const ttab::Interaction& interaction, const AutonomyTunings& tunings, bool visitor) {
    constexpr float kUnknownCode = 0.02f;
    // Code 1 makes the score's divisor 1, so distance costs nothing. Code 3 at the default 0.02
    // and a distance of 50 gives a divisor of 2, which halves the gain.
    switch (interaction.attenuationCode) {
    case 0:
        return interaction.attenuationValue;
    case 1:
        return 0.0f;
    case 2:
        return visitor ? tunings.visitorLowAttenuation : tunings.lowAttenuation;
    case 3:
        return visitor ? tunings.visitorModerateAttenuation : tunings.moderateAttenuation;
    case 4:
        return visitor ? tunings.visitorHighAttenuation : tunings.highAttenuation;
    default:
        return kUnknownCode;
    }
}

} // namespace wrn::sim
