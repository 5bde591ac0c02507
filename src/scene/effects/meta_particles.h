#pragma once

#include "formats/effects/effects_particles.h"
#include "scene/effects/effect_player.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {

// Runs one metaparticle block for one part of a playing effect: each metaparticle carries a whole visual effect,
// made through the player and placed, turned, scaled and coloured at it every update. It reaches the player
// through the effect that owns it, so it never outlives the player's pointer.
struct MetaParticleEmitter {
    static constexpr std::size_t kMostParticles = 2000;
    static constexpr std::int32_t kStepBudget = 500000;

    using Vec = std::array<float, 3>;

    // A wandering pull: its push is (h cos p cos a, h cos p sin a, v sin p).
    struct Pull {
        float timer = 0;
        float vertical = 0;
        float horizontal = 0;
        float heading = 0; // radians
        float pitch = 0;
        Vec push() const;
    };

    // One metaparticle, in the target's space.
    struct Particle {
        float age = 0;
        float lifetime = 0;
        Vec position{};
        Vec velocity{};
        float sizeFactor = 1;
        float spinFactor = 1;
        float alphaFactor = 1;
        float heading = 0;     // the emitter's heading at birth, in turns
        float alignYaw = -999; // until first aligned
        Vec colourFactor{1, 1, 1};
        std::array<Pull, 2> pulls{};
        std::shared_ptr<PlayingEffect> effect{};
    };

    MetaParticleEmitter(const effects::MetaParticleBlock& block, PlayingEffect& owner, unsigned seed,
                        std::int32_t depth);

    void start(bool warm);
    void stop(bool hard);
    void update(float step, const EffectConditions& conditions);
    void place(const EmitterPlace& where, const EmitterPlace& to);
    void setDetailScales(float emit, float size);
    void setHidden(bool hide);
    float random(float lo, float hi);
    Vec toWorld(const Vec& point) const;
    Vec turnToWorld(const Vec& direction) const;
    Vec fromWorld(const Vec& point) const;
    Vec turnFromWorld(const Vec& direction) const;

    const effects::MetaParticleBlock& block;
    PlayingEffect& owner;
    std::int32_t depth = 0;
    bool playable = false;
    std::uint32_t randomState = 1;
    std::vector<Particle> particles{};
    std::vector<std::shared_ptr<PlayingEffect>> leftovers{}; // carried and death effects that still play
    std::array<Pull, 2> systemPulls{};
    Vec force{};
    EmitterPlace placeAt{}, target{};
    const EffectTerrain* terrain = nullptr;
    double cycleTime = 0;
    double time = 0;
    double cyclesPerSecond = 1;
    std::uint32_t cycle = 0;
    float carry = 0;
    float delay = 0;
    float emitScale = 1;
    float sizeScale = 1;
    float messageAlpha = 1;
    std::int32_t stepBudget = 0;
    std::string picture{};
    std::int32_t firstFrame = -1;
    bool running = false;
    bool stopping = false;
    bool stoppedHard = false;
    bool warmPending = false;
    bool hidden = false;

private:
    EffectPlayer* player() const { return owner.player; }
    void emit(float t);
    void hold(float t);
    void burst(float t);
    void flow(float t);
    bool spawn(float age); // false once the emitter is full or the budget spent
    Vec birthPoint();
    void carryEffect(Particle& p);
    bool bornOnGround(Particle& p);
    bool stepParticle(Particle& p, float t); // false when it died
    bool followPath(Particle& p) const;      // false past the path's end
    bool meetTerrain(Particle& p, float t);
    void drawPull(Pull& pull, const effects::MetaParticleBlock::Wander& wander);
    void choosePull(Pull& pull, const effects::MetaParticleBlock::Wander& wander);
    void startPull(Pull& pull, const effects::MetaParticleBlock::Wander& wander, const Vec& direction);
    void finish(Particle& p);
    void moveCarried();
    std::array<float, 9> alignedTurn(Particle& p) const;
};

} // namespace wrn::scene
