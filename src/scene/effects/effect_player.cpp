/*
 * Keeps the list of playing effects and moves them forward once per update. An effect enters the
 * list through `make`, which looks it up at the present level and builds its parts; whoever asked
 * for it then places and starts it. `update` first moves to the wanted state and rebuilds the
 * effects that state touches, then steps the running ones, adjusts emission to the particle
 * budget, and last drops finished effects that nobody else holds. A new level or whole detail
 * level rebuilds the parts of effects already playing.
 */
#include "scene/effects/effect_player.h"

#include "diag/log.h"
#include "formats/effects/effects.h"
#include "scene/effects/effect_fields.h"
#include "scene/effects/particle_emitter.h"

#include <algorithm>

namespace wrn::scene {

// The inner position is turned and scaled by the outer place before the outer position is added.
// With no turns, an outer scale of 2 at (10, 0, 0) puts an inner place of scale 3 at (1, 0, 0) at
// (12, 0, 0) with scale 6.
EmitterPlace inside(const EmitterPlace& outer, const EmitterPlace& inner) {
    EmitterPlace place;
    for (std::size_t r = 0; r < 3; ++r) {
        float moved = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            float sum = 0;
            for (std::size_t k = 0; k < 3; ++k)
                sum += outer.turn[r * 3 + k] * inner.turn[k * 3 + c];
            place.turn[r * 3 + c] = sum;
            moved += outer.turn[r * 3 + c] * inner.position[c];
        }
        place.position[r] = outer.position[r] + outer.scale * moved;
    }
    place.scale = outer.scale * inner.scale;
    return place;
}

std::uint32_t effectSeed(std::uint32_t seed) { return seed <= 1 ? 1 : seed; }

std::uint32_t effectStep(std::uint32_t& state) {
    // The shifts turn a nonzero state into another nonzero one but would leave 0 at 0 for good.
    if (state == 0) state = 1;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A step never gives 0, so subtracting 1 maps the states onto 0 to 2^32 - 2: state 1 draws exactly
// 0.
double effectDraw(std::uint32_t& state) { return static_cast<double>(effectStep(state) - 1) * 0x1p-32; }

// The sum is made in double, yet the last rounding to float can give `hi` itself. One step is used
// even when both bounds are equal.
float effectRandom(std::uint32_t& state, float lo, float hi) {
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * effectDraw(state));
}

} // namespace wrn::scene

namespace wrn::scene {

namespace {
constexpr std::uint32_t kPlacedByCamera = 0x8084;
constexpr std::uint32_t kRealTime = 0x1000;
} // namespace

EffectPlayer::EffectPlayer(const effects::File& file, unsigned seed) : file(file), randomState(effectSeed(seed)) {}

// Effects held elsewhere outlive the player: they must see it gone before they are let go.
EffectPlayer::~EffectPlayer() {
    for (auto& effect : playing)
        effect->player = nullptr;
    playing.clear();
}

std::uint32_t EffectPlayer::randomBits() { return effectStep(randomState); }

std::shared_ptr<PlayingEffect> EffectPlayer::create(std::string_view name) {
    if (name.empty() || !file.knows(name)) return {};
    return make(name, 0);
}

// Null once `kMostEffects` are listed. A name with no effect at the present level still gives an
// entry, without parts, which a later `setLevel` can fill.
std::shared_ptr<PlayingEffect> EffectPlayer::make(std::string_view name, std::int32_t depth) {
    if (playing.size() >= kMostEffects) {
        WRN_WARN_ONCE("effects: reached the most effects that may play at once");
        return {};
    }
    auto made = std::make_shared<PlayingEffect>();
    made->player = this;
    made->name = std::string(name);
    made->depth = depth;
    made->effect = file.find(name, level);
    if (made->effect && (made->effect->flags & kPlacedByCamera) != 0)
        WRN_WARN_ONCE("effects: an effect placed by the camera or the cursor plays where it was put (" + made->name +
                      ")");
    // Listed before its parts are made, so inner effects made by `rebuild` come after it and the
    // limit already counts it.
    playing.push_back(made);
    rebuild(*made, true, 0);
    return made;
}

std::shared_ptr<PlayingEffect> EffectPlayer::createInside(std::string_view name, std::int32_t depth) {
    if (depth <= kDeepest) return make(name, depth);
    WRN_WARN_ONCE("effects: effects inside effects go too deep (" + std::string(name) + ")");
    return {};
}

void EffectPlayer::setLevel(std::uint16_t value) {
    if (value == level) return;
    level = value;
    // Makes `rebuild` clear the parts and look each effect up again, since the parts point at
    // components of the effect found at the old level.
    rebuildingAll = true;
    rebuildAll();
    rebuildingAll = false;
}

void EffectPlayer::setDetail(float value) {
    // A value of 2.25 gives level 2 and fraction 0.25. Going on to 2.75 changes only the fraction,
    // which `atFraction` reads at each particle update, so nothing is rebuilt.
    value = std::clamp(value, 1.0f, 4.9999f);
    if (value == detail) return;
    previousDetail = detail;
    previousDetailLevel = detailLevel;
    detail = value;
    detailLevel = static_cast<std::int32_t>(value);
    detailFraction = value - static_cast<float>(detailLevel);
    if (detailLevel != previousDetailLevel) rebuildAll();
}

void EffectPlayer::setCamera(const std::array<float, 3>& eyeAt, const std::array<float, 3>& forwardTo,
                             const std::array<float, 3>& upTo) {
    eye = eyeAt;
    forward = forwardTo;
    up = upTo;
    hasCamera = true;
}

// By index: rebuilding may add effects to the list.
void EffectPlayer::rebuildAll() {
    for (std::size_t i = 0; i < playing.size(); ++i) {
        const auto effect = playing[i];
        rebuild(*effect, false, 0);
    }
}

void EffectPlayer::update(float gameStep, float realStep) {
    if (wantedState != state) {
        const std::uint32_t change = wantedState ^ state;
        // `makeParts` compares the old state with the new one to find components that have just
        // become wanted, so the two differ during the loop and are made equal after it.
        previousState = state;
        state = wantedState;
        for (std::size_t i = 0; i < playing.size(); ++i) {
            const auto effect = playing[i];
            if (effect->effect && (stateMask(*effect->effect) & change) != 0) rebuild(*effect, false, change);
        }
        previousState = state;
    }
    // Effects made during this pass join the end of the list and are reached in the same pass. The
    // copied pointer stays good when the list reallocates.
    for (std::size_t i = 0; i < playing.size(); ++i) {
        const auto effect = playing[i];
        if (!effect->running || effect->ownedByPart || !effect->effect) continue;
        effect->update((effect->effect->flags & kRealTime) != 0 ? realStep : gameStep);
    }
    // Over budget, emission shrinks by the overshoot: 20000 particles against 10000 halve the
    // scale. Under it the scale climbs again: at 0.5, 8000 particles give 0.625, and 5000 or fewer
    // give 1, which also keeps a count of 0 out of the division.
    const auto count = static_cast<float>(particleCount());
    const auto budget = static_cast<float>(particleBudget);
    if (count > budget)
        conditions.emitScale *= budget / count;
    else if (conditions.emitScale < 1)
        conditions.emitScale = count <= conditions.emitScale * budget ? 1 : conditions.emitScale * budget / count;
    // A count of 1 means only this list holds the effect.
    std::erase_if(playing, [](const auto& effect) { return effect.use_count() == 1 && effect->finished(); });
}

std::size_t EffectPlayer::particleCount() const {
    std::size_t count = 0;
    for (const auto& effect : playing)
        for (const auto& part : effect->parts)
            if (part.particles) count += part.particles->particles.size();
    return count;
}

void EffectPlayer::forEachParticleSystem(
    const std::function<void(const effects::ParticleBlock&, const ParticleEmitter&, const EmitterPlace&)>& fn) const {
    for (const auto& effect : playing) {
        if (effect->hidden) continue;
        for (const auto& part : effect->parts)
            if (part.particles) fn(part.particles->block, *part.particles, part.place);
    }
}

void EffectPlayer::forEachModel(
    const std::function<void(const effects::ModelBlock&, const EmitterPlace&, const std::array<float, 4>&)>& fn) const {
    for (const auto& effect : playing) {
        if (effect->hidden) continue;
        for (const auto& part : effect->parts)
            if (part.model && part.modelRunning) fn(*part.model, part.place, part.colour);
    }
}

void EffectPlayer::updateParticles(EffectPart& part, float step, float alpha, const std::array<float, 3>& colour) {
    ParticleEmitter& emitter = *part.particles;
    emitter.emitScale = atFraction(part.emitScaleRange);
    emitter.sizeScale = atFraction(part.sizeScaleRange);
    emitter.alphaScale = atFraction(part.alphaScaleRange) * alpha;
    emitter.speedScale = 1;
    emitter.colour = colour;
    emitter.update(step, conditions);
    const std::string& death = emitter.block.deathEffect;
    if (death.empty() || !file.knows(death)) {
        emitter.deaths.clear();
        return;
    }
    // Each death plays at its recorded spot, unturned and at scale 1, with the particles' own
    // target. Nothing keeps `made` after the loop body, so the player drops the effect once it has
    // finished.
    const EmitterPlace target = part.place;
    for (const auto& where : emitter.takeDeaths()) {
        const auto made = make(death, 0);
        if (!made) continue;
        made->placeIn({.position = where}, target);
        made->start(false);
    }
}

} // namespace wrn::scene
