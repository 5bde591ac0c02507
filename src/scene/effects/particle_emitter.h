#pragma once

#include "formats/effects/effects_particles.h"
#include "scene/effects/effect_player.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {

using EffectVec = std::array<float, 3>;

// One live particle, in the space of its part's target.
struct Particle {
    float age = 0; // seconds
    float lifetime = 0;
    EffectVec position{};
    EffectVec velocity{};
    std::uint8_t frame = 0; // the emitter's first frame at birth
    float sizeFactor = 1;
    float aspectFactor = 1;
    float spinFactor = 0;
    float alphaFactor = 1;
    std::array<float, 2> pivot{};
    float twist = 0;
    EffectVec colourFactor{1, 1, 1};
};

// A birth point in the spawn box's ball (`ring` negative) or its ring or torus (`ring` from 0 to 1): three draws
// in [-1, 1) a try, up to 1000 tries, the last standing when none passes.
EffectVec shellBirthPoint(std::uint32_t& randomState, float ring, const EffectVec& spawnMin, const EffectVec& spawnMax);

// Runs one particle block for one part of a playing effect: births, motion, ageing and deaths. The effect player
// sets `place`, the scales, `colour`, `picture` and `firstFrame` directly and reads `running` and `particles`.
struct ParticleEmitter {
    static constexpr std::size_t kMostParticles = 10000;
    static constexpr std::size_t kMostDeaths = 10000;
    static constexpr std::int32_t kStepBudget = 500000; // sub-steps, bursts, passes and births in one update

    ParticleEmitter(const effects::ParticleBlock& block, unsigned seed);

    void start(bool warm);
    void stop(bool hard);
    void update(float step, const EffectConditions& conditions);
    void removeAll(); // records the deaths
    std::vector<EffectVec> takeDeaths();
    std::string texture() const;
    float random(float lo, float hi);

    const effects::ParticleBlock& block;
    bool playable = false;
    std::uint32_t randomState = 1;
    std::vector<Particle> particles{};
    std::vector<EffectVec> deaths{};
    EmitterPlace place{};
    float emitScale = 1;
    float sizeScale = 1;
    float alphaScale = 1;
    float speedScale = 1;
    EffectVec colour{1, 1, 1};
    EffectVec lastPosition{};
    EffectVec acceleration{};
    std::vector<EffectVec> attractorPoints{};
    EffectVec walkPush{};
    std::array<float, 2> walkAngles{}; // turns
    float walkTimer = 0;
    double cycleTime = 0; // cycles run, fractional
    double cyclesPerSecond = 1;
    std::uint32_t cycle = 0;
    float carry = 0; // the part of a particle flow still owes
    float delay = 0;
    float rateScale = 1;
    float birthSizeScale = 1;
    float drawSizeScale = 1;
    std::int32_t stepBudget = 0;
    std::string picture{};
    std::uint8_t firstFrame = 0;
    bool running = false;
    bool stopping = false;
    bool stoppedHard = false;
    bool warmPending = false;

private:
    bool step(Particle& particle, float t);
    EffectVec pull(const Particle& particle, bool& killed) const;
    void stepAll(float t);
    void finish(const Particle& particle);
    void emit(float t);
    void hold(float t);
    void burst(float t);
    void flow(float t);
    bool birth(float age, const EffectVec& back = {});
    Particle makeParticle();
    EffectVec birthPoint();
    void addAged(Particle particle, float age);
    void walk(float t);
    void beginStopping();
};

} // namespace wrn::scene
