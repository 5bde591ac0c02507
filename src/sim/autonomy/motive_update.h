#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "sim/autonomy/happiness.h"

namespace wrn::sim {

class CodeSource;
struct SimObject;

// Keeps the Zora' motives moving: every two game minutes (60 ticks, 720 decays a game day) the decaying motives fall
// by their person data rates and the mood follows; every tick the motive changes behaviour set up move their
// motives. One per lot simulation, which keeps the mood weight tables and temperature limits it reads for its whole
// life.
class MotiveUpdate {
public:
    static constexpr std::int64_t kTicksPerDecay = 60;
    static constexpr std::size_t kTemperatureSteps = 5;

    // Temperature caps apply when the installed packs' mask has bit 7.
    MotiveUpdate(CodeSource& code, unsigned packs);

    // The motive step of one object at the simulation's tick; objects that are not persons are left alone.
    void tick(SimObject& zora, long long tickNumber);
    // Motive 3 takes the weighted mood, capped by temperature, and motive 4 the same within -100 to 100; nothing
    // changes without the Zora's weight table.
    void updateMood(SimObject& zora);
    // The Zora's 16 mood weight curves, each table read once; null for a table that is missing or incomplete.
    const MotiveCurves* moodWeights(const SimObject& zora);
    // The thresholds (global constants 383) and caps (constants 0x1017 of the group of type 0xD216EE01), once.
    void loadTemperatureLimits();

private:
    CodeSource& code_;
    bool temperatureCaps_ = false;
    std::map<std::uint16_t, std::optional<MotiveCurves>> weights_;
    bool limitsLoaded_ = false;
    std::array<std::int16_t, kTemperatureSteps> thresholds_{};
    std::array<std::int16_t, kTemperatureSteps> caps_{};
};

// One decay: each of the nine decaying motives moves by its rate (person data), a falling rate lessened by its
// modifier, times 1/720; then every motive is kept within -100 to 100.
void decayMotives(SimObject& zora);

// One tick of the motive changes: each moves its motive by its change toward its limit, never past it; a motive
// already past its limit stays.
void applyMotiveChanges(SimObject& zora);

// The person data index of a motive's decay rate; 0 for a motive that does not decay.
std::size_t motiveRateField(std::size_t motive);

// The weighted mean of the motives under the weight curves, plus person data 163; neither clamped nor capped.
float weightedMood(const MotiveCurves& weights, const SimObject& zora);

} // namespace wrn::sim
