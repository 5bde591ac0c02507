#pragma once

#include "formats/code/fcns.h"
#include "formats/code/ttab.h"

#include <cstdint>

namespace wrn::sim {

// The autonomy settings of the game's tuning file; a setting the file lacks keeps the game's default.
struct AutonomyTunings {
    float familyMinimumScore = 0.2f;
    float visitorMinimumScore = 0.05f;
    float seatedMinimumScore = 0.1f;
    std::int32_t randomSelectionCount = 10;
    std::int32_t worstMotiveCount = 3;
    std::int32_t checkTreeBudget = 200;
    float floorDistanceCost = 10.0f;
    float lowAttenuation = 0.002f;
    float moderateAttenuation = 0.02f;
    float highAttenuation = 0.1f;
    float visitorLowAttenuation = 0.002f;
    float visitorModerateAttenuation = 0.02f;
    float visitorHighAttenuation = 0.1f;
    std::int32_t memoryCount = 7;
    std::int32_t memoryTicks = 3600;
    bool biasOff = false;
    float biasPositiveExponent = 4.0f;
    float biasNegativeExponent = 4.0f;
    float furiousStrength = 1.0f;
    float furiousFalloffStart = 1.0f;
    float furiousFalloffEnd = 4.0f;
    float preferredFuriousFactor = 2.0f;
    float attractionStrength = 1.0f;
    float attractionFalloffStart = 1.0f;
    float attractionFalloffEnd = 4.0f;

    // Null gives the defaults. A count is clamped to 0..100000 and truncated; a value that isn't finite is
    // passed over.
    static AutonomyTunings from(const fcns::Tunings* tunings);

    bool operator==(const AutonomyTunings&) const = default;
};

// How much distance weakens an interaction for autonomy, by its attenuation code; a visitor has its own
// tunings. An unknown code gives 0.02.
float attenuationOf(const ttab::Interaction& interaction, const AutonomyTunings& tunings, bool visitor);

} // namespace wrn::sim
