/*
 * Moves a person's motives over time and derives the mood from them. The tick counts 60 ticks
 * between decays; a decay lowers or raises motives by person data rates, then the mood is
 * recomputed from the decayed values. Motive changes are applied last in the tick, so they reach
 * the mood only at a later decay. Weight tables and temperature limits are read on first use and
 * kept in the MotiveUpdate.
 */
#include "sim/autonomy/motive_update.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "sim/autonomy/advertisement_group.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/person_data.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kTemperatureData = 20;
constexpr std::size_t kTickCountData = 27;
constexpr std::size_t kDecaySwitchData = 29; // 0 decay and changes, 1 changes only, 2 and up neither
constexpr std::size_t kAgeData = 58;
constexpr std::size_t kLeftOutOfMoodData = 118; // a bit per motive
constexpr std::size_t kMoodBiasData = 163;

constexpr std::size_t kMoodMotive = 3;
constexpr std::size_t kClampedMoodMotive = 4;
constexpr float kLowest = -100.0f;
constexpr float kHighest = 100.0f;

constexpr std::uint16_t kThresholdConstants = 383;
constexpr std::uint16_t kCapConstants = 0x1017;
constexpr std::uint32_t kCapOwnerGuid = 0xD216EE01;
constexpr unsigned kTemperaturePack = 1u << 7;

// 1/720 as a float, widened: a rate is what a motive moves in 720 decays.
constexpr double kDecayStep = static_cast<double>(1.0f / 720.0f);

// The rate and modifier are person data indices, not values. A row without a modifier moves by its
// plain rate.
struct DecayRow {
    std::size_t motive;
    std::size_t rate;
    std::optional<std::size_t> modifier;
};

// In the order they apply.
constexpr std::array<DecayRow, 9> kDecayRows = {{
    {15, 101, 224},
    {8, 97, 223},
    {9, 95, 221},
    {14, 99, 225},
    {7, 93, 219},
    {5, 96, 222},
    {6, 94, 220},
    {0, 100, std::nullopt},
    {1, 106, std::nullopt},
}};

// Leaves out motives 2 and 10 to 12. Motives 3 and 4, which updateMood writes, pass, so their
// weight curves decide how far the previous mood feeds into the next.
bool inMood(std::size_t motive) { return motive != 2 && (motive < 10 || motive > 12); }

std::uint16_t moodTable(const SimObject& zora) {
    // Without person data the table is the same as for a species 0 Zora younger than 2.
    if (!zora.personData) return 555;
    std::int16_t age = personDataValue(zora, kAgeData);
    // Elder, adult and young tables.
    auto byAge = [age](std::uint16_t elder, std::uint16_t adult, std::uint16_t young) {
        return age > 50 ? elder : age >= 19 ? adult : young;
    };
    switch (zoraSpecies(zora)) {
    case 0:
        break;
    case 1:
        return byAge(556, 557, 560);
    case 2:
        return byAge(558, 559, 560);
    case 3:
        return byAge(561, 562, 563);
    default:
        return 551;
    }
    if (age >= 51) return 550;
    if (age >= 19) return 551;
    if (age >= 16) return 552;
    if (age >= 3) return 553;
    if (age == 2) return 554;
    return 555;
}

// A short list fills only the first places, and the rest of the array keeps what it held.
void readFirstValues(const std::vector<std::int16_t>* values, std::array<std::int16_t, 5>& into) {
    if (!values) return;
    std::copy_n(values->begin(), std::min(values->size(), into.size()), into.begin());
}

// Inlined into the tick, which runs it for every Zora every tick.
inline void moveByChanges(SimObject& zora) {
    for (const MotiveChange& change : zora.motiveChanges) {
        // A change naming a motive outside the array is skipped, as it would otherwise write past
        // the end.
        if (change.motive >= zora.motives.size()) continue;
        float& motive = zora.motives[change.motive];
        float moved = motive + change.perTick;
        // A NaN change grows, and stops at the limit at once.
        if (!(change.perTick < 0.0f)) {
            // From 98 with a change of 5 and a limit of 100, the motive stops at 100 rather than
            // 103. A motive already above the limit fails the first test and is left alone.
            if (motive < change.limit) motive = moved < change.limit ? moved : change.limit;
        } else if (motive > change.limit) {
            motive = moved > change.limit ? moved : change.limit;
        }
    }
}

} // namespace

MotiveUpdate::MotiveUpdate(CodeSource& code, unsigned packs)
    : code_(code), temperatureCaps_((packs & kTemperaturePack) != 0) {}

void MotiveUpdate::tick(SimObject& zora, long long tickNumber) {
    if (!isPerson(zora)) return;
    // Made now rather than at the count below: zero person data reads as none would.
    PersonData& data = zora.personData ? *zora.personData : zora.ensurePersonData();
    std::int16_t decaySwitch = data[kDecaySwitchData];
    // Measured from this Zora's own last update, so a long gap brings one decay and not several:
    // last updated at 100 and next ticked at 400, it decays once.
    if (tickNumber >= zora.lastMotiveUpdate + kTicksPerDecay) {
        // Set even while decay is switched off, so switching it back on doesn't trigger a decay
        // for the time that passed.
        zora.lastMotiveUpdate = tickNumber;
        if (decaySwitch == 0) {
            decayMotives(zora);
            // Taken between decay and mood, so the copy holds the decayed motives together with
            // the mood of the previous update.
            zora.motivesBeforeUpdate = zora.motives;
            updateMood(zora);
        }
    }
    // Counted in unsigned arithmetic so that 32767 wraps to -32768 instead of overflowing.
    data[kTickCountData] = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[kTickCountData]) + 1u);
    if (decaySwitch <= 1) moveByChanges(zora);
}

void MotiveUpdate::updateMood(SimObject& zora) {
    const MotiveCurves* weights = moodWeights(zora);
    if (!weights) return;
    float mood = std::clamp(weightedMood(*weights, zora), kLowest, kHighest);
    if (temperatureCaps_) {
        loadTemperatureLimits();
        std::int16_t temperature = personDataValue(zora, kTemperatureData);
        for (std::size_t k = 0; k < kTemperatureSteps; ++k) {
            // The first threshold the temperature reaches, in table order, supplies the only cap
            // used. With thresholds 50 and 30 and caps 20 and 60, a temperature of 40 passes over
            // the first and caps the mood at 60.
            if (temperature < thresholds_[k]) continue;
            mood = std::min(mood, static_cast<float>(caps_[k]));
            break;
        }
    }
    zora.motives[kMoodMotive] = mood;
    // Clamped again because a cap below -100 could have pulled the mood under the range; motive 3
    // keeps that lower value.
    zora.motives[kClampedMoodMotive] = std::clamp(mood, kLowest, kHighest);
}

const MotiveCurves* MotiveUpdate::moodWeights(const SimObject& zora) {
    std::uint16_t table = moodTable(zora);
    auto found = weights_.find(table);
    // A failed read is stored as an empty entry, so it isn't tried again. Map entries stay in
    // place when others are added, which keeps the returned pointers valid.
    if (found == weights_.end()) found = weights_.emplace(table, readMotiveCurves(code_, kGlobalGroup, table)).first;
    return found->second ? &*found->second : nullptr;
}

void MotiveUpdate::loadTemperatureLimits() {
    if (limitsLoaded_) return;
    // Set before reading, so limits that can't be found stay 0 and are not looked for again.
    limitsLoaded_ = true;
    readFirstValues(code_.constants(kGlobalGroup, kThresholdConstants), thresholds_);
    if (const ObjectType* owner = code_.objectType(kCapOwnerGuid))
        readFirstValues(code_.constants(owner->group, kCapConstants), caps_);
}

void decayMotives(SimObject& zora) {
    for (const DecayRow& row : kDecayRows) {
        double rate = personDataValue(zora, row.rate);
        // The modifier is a percentage taken off a falling rate only. Rate -720 with modifier 25
        // becomes -540, which lowers the motive by 0.75 in one decay. The clamp means a modifier
        // above 100 stops the fall without reversing it, and a negative one can't speed it up.
        if (row.modifier && rate <= 0.0)
            rate *= std::clamp(1.0 - 0.01 * personDataValue(zora, *row.modifier), 0.0, 1.0);
        float& motive = zora.motives[row.motive];
        motive = static_cast<float>(motive + rate * kDecayStep);
    }
    for (float& motive : zora.motives)
        motive = std::clamp(motive, kLowest, kHighest);
}

void applyMotiveChanges(SimObject& zora) { moveByChanges(zora); }

std::size_t motiveRateField(std::size_t motive) {
    for (const DecayRow& row : kDecayRows)
        if (row.motive == motive) return row.rate;
    // Works as a "none" answer because no decay row uses index 0 for its rate.
    return 0;
}

float weightedMood(const MotiveCurves& weights, const SimObject& zora) {
    auto leftOut = static_cast<std::uint16_t>(personDataValue(zora, kLeftOutOfMoodData));
    std::array<float, 16> values = scoredMotives(zora);
    float weightedSum = 0.0f;
    float weightSum = 0.0f;
    for (std::size_t motive = 0; motive < weights.size(); ++motive) {
        // A person data 118 value of 0x20 leaves out motive 5.
        if (!inMood(motive) || (leftOut >> motive & 1u)) continue;
        float weight = weights[motive](values[motive]);
        weightedSum += values[motive] * weight;
        weightSum += weight;
    }
    // The weights may sum to 0, for instance when the mask leaves out each motive; the mean is
    // then 0 and the bias alone remains. Otherwise, motives 50 with weight 1 and -100 with weight
    // 3 average -62.5.
    float mean = weightSum == 0.0f ? 0.0f : weightedSum / weightSum;
    return mean + static_cast<float>(personDataValue(zora, kMoodBiasData));
}

} // namespace wrn::sim
