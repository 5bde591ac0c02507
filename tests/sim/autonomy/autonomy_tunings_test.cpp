/*
 * Checks how AutonomyTunings is read from a list of named values and how attenuationOf picks among
 * them. Two tables tie a setting's name to its field and its default; the tests walk them to see
 * the defaults, then set one name at a time and compare the rest against the defaults. The
 * remaining tests take values that are not finite, out of range or fractional, and the attenuation
 * codes.
 */
#include "sim/autonomy/autonomy_tunings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace wrn::sim {
namespace {

// The pointer to member lets one loop read and write any float field in the table.
struct FloatSetting {
    const char* name;
    float AutonomyTunings::*field;
    float fallback;
};

struct CountSetting {
    const char* name;
    std::int32_t AutonomyTunings::*field;
    std::int32_t fallback;
};

// Several defaults are alike, such as the two low attenuations, so the defaults alone wouldn't
// show two names swapped; setting them one at a time does.
const FloatSetting kFloats[] = {
    {"min autonomy score for family", &AutonomyTunings::familyMinimumScore, 0.2f},
    {"min autonomy score for visitors", &AutonomyTunings::visitorMinimumScore, 0.05f},
    {"min autonomy score for sitting", &AutonomyTunings::seatedMinimumScore, 0.1f},
    {"autonomy floor to floor distance cost", &AutonomyTunings::floorDistanceCost, 10.0f},
    {"low attenuation", &AutonomyTunings::lowAttenuation, 0.002f},
    {"moderate attenuation", &AutonomyTunings::moderateAttenuation, 0.02f},
    {"high attenuation", &AutonomyTunings::highAttenuation, 0.1f},
    {"visitor low attenuation", &AutonomyTunings::visitorLowAttenuation, 0.002f},
    {"visitor moderate attenuation", &AutonomyTunings::visitorModerateAttenuation, 0.02f},
    {"visitor high attenuation", &AutonomyTunings::visitorHighAttenuation, 0.1f},
    {"autonomy bias positive tuning", &AutonomyTunings::biasPositiveExponent, 4.0f},
    {"autonomy bias negative tuning", &AutonomyTunings::biasNegativeExponent, 4.0f},
    {"autonomy overall furious tuning", &AutonomyTunings::furiousStrength, 1.0f},
    {"autonomy furious falloff start distance", &AutonomyTunings::furiousFalloffStart, 1.0f},
    {"autonomy furious falloff end distance", &AutonomyTunings::furiousFalloffEnd, 4.0f},
    {"autonomy preferred furious interaction tuning", &AutonomyTunings::preferredFuriousFactor, 2.0f},
    {"autonomy overall attraction tuning", &AutonomyTunings::attractionStrength, 1.0f},
    {"autonomy attraction falloff start distance", &AutonomyTunings::attractionFalloffStart, 1.0f},
    {"autonomy attraction falloff end distance", &AutonomyTunings::attractionFalloffEnd, 4.0f},
};

// The trailing space in the last name is part of the key: the name without it isn't recognized,
// and the default of 3600 stays.
const CountSetting kCounts[] = {
    {"random selection count", &AutonomyTunings::randomSelectionCount, 10},
    {"random worst motive count", &AutonomyTunings::worstMotiveCount, 3},
    {"max check tree in fba count", &AutonomyTunings::checkTreeBudget, 200},
    {"autonomy memory count", &AutonomyTunings::memoryCount, 7},
    {"max duration autonomy memory ", &AutonomyTunings::memoryTicks, 3600},
};

fcns::Tunings tuningsOf(std::string name, float value) {
    fcns::Tunings tunings;
    tunings.values.push_back({std::move(name), value});
    return tunings;
}

TEST(AutonomyTunings, givesTheGamesDefaultsWithoutATuningFile) {
    // A null pointer and an empty list must both give the full defaults, so a caller without a
    // tuning file needs no case of its own.
    AutonomyTunings none = AutonomyTunings::from(nullptr);
    fcns::Tunings empty;
    EXPECT_EQ(AutonomyTunings::from(&empty), none);
    for (const FloatSetting& setting : kFloats)
        EXPECT_EQ(none.*setting.field, setting.fallback) << setting.name;
    for (const CountSetting& setting : kCounts)
        EXPECT_EQ(none.*setting.field, setting.fallback) << setting.name;
    EXPECT_FALSE(none.biasOff);
}

TEST(AutonomyTunings, readsEachSettingByItsNameAndNoOther) {
    AutonomyTunings defaults;
    for (const FloatSetting& setting : kFloats) {
        // 123.5 is exact in binary and no setting's default, so the comparison can be exact and a
        // name that isn't read shows.
        fcns::Tunings tunings = tuningsOf(setting.name, 123.5f);
        AutonomyTunings read = AutonomyTunings::from(&tunings);
        EXPECT_EQ(read.*setting.field, 123.5f) << setting.name;
        // Putting the default back in the one field makes the whole object equal the defaults,
        // unless the name has changed another field too.
        read.*setting.field = setting.fallback;
        EXPECT_EQ(read, defaults) << setting.name;
    }
    for (const CountSetting& setting : kCounts) {
        fcns::Tunings tunings = tuningsOf(setting.name, 42.0f);
        AutonomyTunings read = AutonomyTunings::from(&tunings);
        EXPECT_EQ(read.*setting.field, 42) << setting.name;
        read.*setting.field = setting.fallback;
        EXPECT_EQ(read, defaults) << setting.name;
    }
    fcns::Tunings untrimmed = tuningsOf("max duration autonomy memory", 5.0f);
    EXPECT_EQ(AutonomyTunings::from(&untrimmed).memoryTicks, 3600);
}

TEST(AutonomyTunings, passesOverValuesThatAreNotFinite) {
    // A value that can't be used leaves the default. Converting NaN or an infinity to an integer
    // is undefined in C++, so a count has to be checked before the conversion.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        fcns::Tunings low = tuningsOf("low attenuation", bad);
        EXPECT_EQ(AutonomyTunings::from(&low).lowAttenuation, 0.002f) << bad;
        fcns::Tunings count = tuningsOf("autonomy memory count", bad);
        EXPECT_EQ(AutonomyTunings::from(&count).memoryCount, 7) << bad;
    }
}

TEST(AutonomyTunings, clampsAndTruncatesCountsAndReadsTheBiasSwitchAsACount) {
    struct Case {
        float stored;
        std::int32_t count;
        bool biasOff;
    };
    // Counts lose their fraction and are held between 0 and 100000: 2.9 becomes 2, -5 becomes 0.
    // The switch goes by the same count, so 0.5 becomes 0 and leaves the bias on, while 2.9 turns
    // it off.
    for (Case c : {Case{2.9f, 2, true}, Case{-5.0f, 0, false}, Case{250000.0f, 100000, true}, Case{0.5f, 0, false},
                   Case{1.0f, 1, true}}) {
        fcns::Tunings count = tuningsOf("random selection count", c.stored);
        EXPECT_EQ(AutonomyTunings::from(&count).randomSelectionCount, c.count) << c.stored;
        fcns::Tunings bias = tuningsOf("autonomy deactivate autonomy bias", c.stored);
        EXPECT_EQ(AutonomyTunings::from(&bias).biasOff, c.biasOff) << c.stored;
    }
}

TEST(AutonomyTunings, attenuationFollowsTheCodeWithVisitorsOwnTunings) {
    // Six different values, none equal to 7.5 or 0.02, so a result tells which field it came from.
    AutonomyTunings tunings{.lowAttenuation = 1.0f,
                            .moderateAttenuation = 2.0f,
                            .highAttenuation = 3.0f,
                            .visitorLowAttenuation = 4.0f,
                            .visitorModerateAttenuation = 5.0f,
                            .visitorHighAttenuation = 6.0f};
    struct Case {
        std::uint32_t code;
        float resident;
        float visitor;
    };
    // Code 0 gives the interaction's own 7.5, for visitors too, and code 1 gives 0. An unknown
    // code gives a fixed 0.02, which is the default moderate value and not the 2.0 or 5.0 tuned
    // here.
    for (Case c : {Case{0, 7.5f, 7.5f}, Case{1, 0.0f, 0.0f}, Case{2, 1.0f, 4.0f}, Case{3, 2.0f, 5.0f},
                   Case{4, 3.0f, 6.0f}, Case{5, 0.02f, 0.02f}, Case{0xFFFFFFFF, 0.02f, 0.02f}}) {
        ttab::Interaction interaction;
        interaction.attenuationCode = c.code;
        interaction.attenuationValue = 7.5f;
        EXPECT_EQ(attenuationOf(interaction, tunings, false), c.resident) << c.code;
        EXPECT_EQ(attenuationOf(interaction, tunings, true), c.visitor) << c.code;
    }
}

} // namespace
} // namespace wrn::sim
