/*
 * Plays the items of a block one after another, each for a drawn time or until its effect ends.
 * `start` sets the clock, `update` checks it, `advance` moves to the next item, and `playItem`
 * makes and starts that item's effect through the player. The latest effect is in `current`;
 * earlier ones may wait in `leftovers`, where a hard stop can still reach them.
 */
#include "scene/effects/effect_sequence.h"

#include "formats/effects/effects.h"
#include "scene/effects/effect_fields.h"

#include <algorithm>

namespace wrn::scene {

namespace {
constexpr std::uint32_t kLoop = 0x1;
constexpr std::uint32_t kStartWarm = 0x2;
constexpr std::uint32_t kDropLeftovers = 0x4;
constexpr std::uint32_t kLeaveLeftoversPlaying = 0x8;
} // namespace

EffectSequence::EffectSequence(const effects::SequenceBlock& block, PlayingEffect& owner, std::uint32_t seed,
                               std::int32_t depth)
    : block(block), owner(owner), depth(depth), randomState(effectSeed(seed)) {}

float EffectSequence::random(float lo, float hi) { return effectRandom(randomState, lo, hi); }

void EffectSequence::start(bool warm) {
    if (block.items.empty()) return;
    running = true;
    // A warm start after an earlier start goes on from the item and times already reached.
    if (!warm || fresh) {
        item = 0;
        elapsed = 0;
        switchTime = 0;
        waitForEnd = false;
    }
    fresh = false;
}

void EffectSequence::stop(bool hard) {
    if (current) {
        const bool alwaysHard = current->effect && (current->effect->flags & 0x10) != 0;
        current->stop(hard || alwaysHard);
        current.reset();
    }
    if (hard) {
        for (auto& left : leftovers)
            if (left->running) left->stop(true);
        leftovers.clear();
    }
    running = false;
}

void EffectSequence::place(const EmitterPlace& where, const EmitterPlace& to) {
    placeAt = where;
    target = to;
    if (current) current->placeIn(placeAt, target);
}

void EffectSequence::setHidden(bool hide) {
    hidden = hide;
    if (current) current->setHidden(hide);
}

// The player finishes only the effects it alone holds, so a soft-stopped leftover is finished here.
void EffectSequence::dropStoppedLeftovers() {
    std::erase_if(leftovers, [](const auto& left) { return !left->running || left->finished(); });
}

void EffectSequence::update(float step) {
    if (!running) {
        dropStoppedLeftovers();
        return;
    }
    elapsed += step;
    if (waitForEnd) {
        // Keeps the switch time level with the clock, so the next item's time counts from when
        // this one was seen to end.
        switchTime = elapsed;
        if (current && current->running) return;
    } else if (elapsed < switchTime) {
        return;
    }
    // Right after a reset the switch time is 0, so the first item plays without moving on.
    if (switchTime > 0 && !advance()) return;
    playItem();
}

bool EffectSequence::advance() {
    if (++item >= block.items.size()) {
        if ((block.flags & kLoop) == 0) {
            stop((block.flags & kDropLeftovers) != 0);
            return false;
        }
        item = 0;
    }
    if (current && current->running) {
        if ((block.flags & kLeaveLeftoversPlaying) != 0) {
            leftovers.push_back(current);
        } else {
            current->stop(false);
            // When not kept here, the effect is left to the player, which drops it once finished.
            if ((block.flags & kDropLeftovers) == 0) leftovers.push_back(current);
        }
    }
    dropStoppedLeftovers();
    current.reset();
    return true;
}

void EffectSequence::playItem() {
    const auto& entry = block.items[item];
    if (minTime(entry) < 0) {
        waitForEnd = true;
    } else {
        // Added to the last switch time and not to `elapsed`, so a late frame doesn't shift the
        // schedule: draws of 2 and 3 switch at 2 and 5.
        switchTime += random(minTime(entry), maxTime(entry));
        waitForEnd = false;
    }
    // An item without a name is a pause, as its time is already set.
    if (entry.name.empty()) return;
    current.reset();
    EffectPlayer* player = owner.player;
    if (!player || !player->file.knows(entry.name)) return;
    current = player->createInside(entry.name, depth + 1);
    if (!current) return;
    current->setHidden(hidden);
    current->placeIn(placeAt, target);
    current->start((block.flags & kStartWarm) != 0);
}

} // namespace wrn::scene
