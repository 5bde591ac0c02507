#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::effects {
struct File;
struct VisualEffect;
struct Component;
struct ModelBlock;
struct ParticleBlock;
struct SequenceBlock;
} // namespace wrn::effects

namespace wrn::scene {

struct EffectTerrain;
struct ParticleEmitter;
struct MetaParticleEmitter;
class EffectSequence;
class EffectPlayer;
class PlayingEffect;

// Where something sits: turn (3x3, row by row, on column vectors), then uniform scale, then position (z up).
struct EmitterPlace {
    std::array<float, 9> turn{1, 0, 0, 0, 1, 0, 0, 0, 1};
    float scale = 1;
    std::array<float, 3> position{};
};

// `inner` expressed in the space `outer` sits in.
EmitterPlace inside(const EmitterPlace& outer, const EmitterPlace& inner);

// What the player imposes on every particle and metaparticle system.
struct EffectConditions {
    float emitScale = 1; // lowered by the player's particle budget
    float sizeScale = 1;
    std::array<float, 3> wind{};
    const EffectTerrain* terrain = nullptr; // the neighborhood's ground, when its view sets one
};

// The camera as particle drawing needs it: unit axes (z up) and the view-projection, row by row, on (x, y, z, 1).
struct ParticleView {
    std::array<float, 3> right{};
    std::array<float, 3> up{};
    std::array<float, 3> forward{};
    std::array<float, 16> viewProjection{};
};

// The effects' own xorshift generator: the player, each sequence and each emitter keep one 32-bit state, never 0.
std::uint32_t effectSeed(std::uint32_t seed); // 0 and 1 both give 1
std::uint32_t effectStep(std::uint32_t& state);
// In [0, 1), after one step. Kept as a double: the last state below 2^32 would round to 1 in float.
double effectDraw(std::uint32_t& state);
// lo + (hi - lo) * draw.
float effectRandom(std::uint32_t& state, float lo, float hi);

// One made component of a playing effect; exactly one kind is set. Parts move but are not copied.
struct EffectPart {
    const effects::Component* component = nullptr;
    std::unique_ptr<ParticleEmitter> particles{};
    std::unique_ptr<MetaParticleEmitter> metaParticles{};
    std::unique_ptr<EffectSequence> sequence{};
    std::shared_ptr<PlayingEffect> inner{};
    const effects::ModelBlock* model = nullptr;
    bool modelRunning = false;
    EmitterPlace place{}; // particles: the target they are drawn in; models: the world place
    std::array<float, 4> colour{1, 1, 1, 1};
    std::array<float, 2> emitScaleRange{1, 1}; // at this detail level and at the next
    std::array<float, 2> sizeScaleRange{1, 1};
    std::array<float, 2> alphaScaleRange{1, 1};

    EffectPart();
    ~EffectPart();
    EffectPart(EffectPart&&) noexcept;
    EffectPart& operator=(EffectPart&&) noexcept;

    void start(bool warm);
    void stop(bool hard);
    void setPlace(const EmitterPlace& place, const EmitterPlace& target);
    bool running() const;
};

class PlayingEffect {
public:
    void start(bool warm);
    void stop(bool hard);
    void placeIn(const EmitterPlace& place, const EmitterPlace& target);
    void update(float step);
    bool finished();
    void setHidden(bool hide);
    void setPicture(const std::string& name);
    void setFirstFrame(std::int32_t frame);
    void setMessages(float alpha, const std::array<float, 3>& rgb);

    EffectPlayer* player = nullptr; // null once the player is gone
    std::string name{};
    const effects::VisualEffect* effect = nullptr; // null when the name has none at the level
    std::int32_t depth = 0;
    std::vector<EffectPart> parts{};
    EmitterPlace place{}, target{};
    EmitterPlace effectivePlace{}, effectiveTarget{};
    std::array<float, 2> sizeScaleRange{-1, -1}; // set for an inner effect from its component
    std::string picture{};
    std::int32_t firstFrame = -1;
    float messageAlpha = 1;
    std::array<float, 3> messageColour{1, 1, 1};
    bool ownedByPart = false;
    bool hidden = false;
    bool running = false;
    bool stopping = false;
    bool placed = false;

private:
    bool ignoresMessages() const;
    void faceCamera();
    void advance(float step, bool placedByParent);
};

// Plays the visual effects of one effects description, which must outlive it.
class EffectPlayer {
public:
    static constexpr std::size_t kMostEffects = 20000;
    static constexpr std::int32_t kDeepest = 16;

    EffectPlayer(const effects::File& file, unsigned seed);
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    std::shared_ptr<PlayingEffect> create(std::string_view name);
    std::shared_ptr<PlayingEffect> make(std::string_view name, std::int32_t depth);
    std::shared_ptr<PlayingEffect> createInside(std::string_view name, std::int32_t depth);
    void setLevel(std::uint16_t value);
    void setDetail(float value);
    void setCamera(const std::array<float, 3>& eye, const std::array<float, 3>& forward,
                   const std::array<float, 3>& up);
    void rebuildAll();
    void update(float gameStep, float realStep);
    std::size_t particleCount() const;
    void forEachParticleSystem(const std::function<void(const effects::ParticleBlock&, const ParticleEmitter&,
                                                        const EmitterPlace&)>& fn) const;
    void forEachModel(const std::function<void(const effects::ModelBlock&, const EmitterPlace&,
                                               const std::array<float, 4>&)>& fn) const;
    std::uint32_t randomBits();

    void rebuild(PlayingEffect& effect, bool fresh, std::uint32_t changedStateBits);
    void makePart(PlayingEffect& effect, const effects::Component& component, bool fresh, bool hard);
    void setPartDetail(EffectPart& part) const;
    void updateParticles(EffectPart& part, float step, float alpha, const std::array<float, 3>& colour);
    float atFraction(const std::array<float, 2>& range) const {
        return range[0] + detailFraction * (range[1] - range[0]);
    }

    const effects::File& file;
    std::vector<std::shared_ptr<PlayingEffect>> playing{};
    EffectConditions conditions{};
    std::uint32_t particleBudget = 10000;
    bool hasCamera = false;
    std::array<float, 3> eye{}, forward{}, up{};
    std::uint32_t randomState = 1;
    std::uint16_t level = 3;
    bool rebuildingAll = false;
    std::uint32_t state = 0;
    std::uint32_t previousState = 0;
    std::uint32_t wantedState = 0; // written by the caller; `update` moves to it
    std::int32_t detailLevel = -1; // no component is wanted until the detail is set
    std::int32_t previousDetailLevel = -1;
    float detail = -1;
    float previousDetail = 0;
    float detailFraction = 0;

private:
    bool wanted(const effects::Component& component, std::int32_t detailAt, std::uint32_t stateAt) const;
    void dropParts(PlayingEffect& effect, bool hard);
    void makeParts(PlayingEffect& effect, bool fresh, bool hard);
    void finishPart(PlayingEffect& effect, const effects::Component& component, EffectPart part, bool fresh, bool hard);
};

} // namespace wrn::scene
