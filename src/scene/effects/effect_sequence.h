#pragma once

#include "scene/effects/effect_player.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wrn::scene {

// Plays the items of a sequence block one after another. It reaches the player through the effect that owns
// it, so it never outlives the player's pointer.
class EffectSequence {
public:
    EffectSequence(const effects::SequenceBlock& block, PlayingEffect& owner, std::uint32_t seed, std::int32_t depth);

    void start(bool warm);
    void stop(bool hard);
    void place(const EmitterPlace& place, const EmitterPlace& target);
    void setHidden(bool hide);
    void update(float step);
    float random(float lo, float hi);
    bool hasLeftovers() const { return !leftovers.empty(); }

    const effects::SequenceBlock& block;
    PlayingEffect& owner;
    std::int32_t depth = 0;
    std::uint32_t randomState = 1;
    std::shared_ptr<PlayingEffect> current{};
    std::vector<std::shared_ptr<PlayingEffect>> leftovers{};
    EmitterPlace placeAt{}, target{};
    std::uint64_t item = 0;
    float elapsed = 0;
    float switchTime = 0;
    bool waitForEnd = false;
    bool hidden = false;
    bool running = false;
    bool fresh = true;

private:
    void dropStoppedLeftovers();
    bool advance(); // false when the sequence ended
    void playItem();
};

} // namespace wrn::scene
