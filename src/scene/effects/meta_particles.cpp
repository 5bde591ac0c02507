/*
 * Runs one metaparticle emitter: it makes metaparticles over time, gives them nested effects to
 * carry, and plays a death effect where one dies if the file has it. update moves the living
 * first, then lets emit make births by hold, burst or flow, then places the carried effects.
 * Metaparticles live in the space placeAt leads into, and target leads on from there to world
 * space. Effects that outlast their metaparticle wait in leftovers, and a soft-stopped emitter
 * keeps running until both lists are empty. update does nothing until start has run.
 */
#include "scene/effects/meta_particles.h"

#include "diag/log.h"
#include "formats/effects/effects.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/effect_vectors.h"
#include "scene/effects/meta_particle_flags.h"
#include "scene/effects/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace wrn::scene {
namespace {

using namespace metaflag;
using Vec = effectvec::Vec;

constexpr float kSubStep = 0.06666667f;
constexpr float kMostWarmth = 1e6f;
constexpr int kMostPulls = 1000; // passes of a wandering pull's timer
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}
template <typename Values> bool allFinite(const Values& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The births and steps below compare and divide by these numbers, and a NaN among them would slip
// through the comparisons. A block that fails is never started, as the constructor keeps the
// answer in playable.
bool valuesInRange(const effects::MetaParticleBlock& b) {
    const bool scalars =
        allFinite({b.lifeMin, b.lifeMax, b.warmUp, b.startDelayMin, b.startDelayMax, b.pauseMin, b.pauseMax, b.speedMin,
                   b.speedMax, b.extraNumber, b.spawnShell, b.cycleLength, b.sizeVariation, b.rotationSpread, b.valueE,
                   b.valueF, b.conditionsFactor, b.radialSpeed}) &&
        allFinite(b.directionMin) && allFinite(b.directionMax) && allFinite(b.spawnMin) && allFinite(b.spawnMax) &&
        allFinite(b.colourVariation) && allFinite(b.acceleration) && allFinite(b.radialCentre) &&
        allFinite(b.numbers3) && allFinite(b.rateCurve.values);
    const bool lists =
        std::all_of(b.pathPoints.begin(), b.pathPoints.end(), [](const auto& p) { return allFinite(p); }) &&
        std::all_of(b.waves.begin(), b.waves.end(), [](const auto& w) { return allFinite(w); });
    const auto within = [](float v) { return std::fabs(v) <= kMostWarmth; };
    return scalars && lists && within(b.lifeMin) && within(b.lifeMax) && within(b.warmUp);
}

// Only leads to a warning; the block still plays.
bool playsUnplayedMotion(const effects::MetaParticleBlock& b) {
    const bool flags = (b.flags & kUnplayed) != 0 || ((b.flags & kPath) == 0 && (b.flags & kUnplayedOffPath) != 0);
    return flags || b.valueG != 0 || b.numberNine != 0 || b.bytes[0] != 0 || b.bytes[2] != 0 || b.align == 2 ||
           b.align == 4;
}

// A number of births, 0 to the most an emitter keeps; a scale that isn't a number makes none.
int birthCount(float wanted) {
    // The cap is tested before the cast, since casting a float too large for int is undefined.
    if (!(wanted > 0)) return 0;
    return wanted >= MetaParticleEmitter::kMostParticles ? static_cast<int>(MetaParticleEmitter::kMostParticles)
                                                         : static_cast<int>(wanted);
}

std::array<float, 9> aboutZ(float turns) {
    const float c = std::cos(kTurn * turns), s = std::sin(kTurn * turns);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

} // namespace

MetaParticleEmitter::MetaParticleEmitter(const effects::MetaParticleBlock& b, PlayingEffect& owner, unsigned seed,
                                         std::int32_t depth)
    : block(b), owner(owner), depth(depth), randomState(effectSeed(seed)),
      cyclesPerSecond(1.0 / std::max(static_cast<double>(b.cycleLength), 1e-6)) {
    const EffectPlayer* at = player();
    playable = valuesInRange(b) && !b.effectName.empty() && at && at->file.knows(b.effectName);
    if (playsUnplayedMotion(b))
        WRN_WARN_ONCE("effects: metaparticles use motion not played yet (" + b.effectName + ")");
}

float MetaParticleEmitter::random(float lo, float hi) { return effectRandom(randomState, lo, hi); }

void MetaParticleEmitter::start(bool warm) {
    if (!playable) return;
    // A warm start of a block with a limited number of cycles is refused unless kKeepCycling holds
    // its last cycle.
    if (warm && block.cycleCount != 0 && (block.flags & kKeepCycling) == 0) return;
    running = true;
    stopping = false;
    stoppedHard = false;
    cycleTime = 0;
    cycle = 0;
    carry = 0;
    force = block.acceleration;
    warmPending = warm;
    // A negative minimum means the range isn't used: the start delay falls back to the pause
    // between cycles, then to none.
    if (block.startDelayMin >= 0)
        delay = random(block.startDelayMin, block.startDelayMax);
    else if (block.pauseMin >= 0)
        delay = random(block.pauseMin, block.pauseMax);
    else
        delay = 0;
    if ((block.flags & kSystemWander) != 0) {
        Vec direction{};
        for (std::size_t i = 0; i < 3; ++i)
            direction[i] = random(block.directionMin[i], block.directionMax[i]);
        startPull(systemPulls[0], block.wanderA, direction);
        startPull(systemPulls[1], block.wanderB, direction);
    }
}

void MetaParticleEmitter::stop(bool hard) {
    if (!running) return;
    // stoppedHard is set before finish runs, which reads it to leave out death effects and
    // leftovers. A soft stop leaves running on, so update can play out the living and then end the
    // emitter.
    stoppedHard = hard;
    stopping = !hard;
    if (!hard) return;
    running = false;
    for (Particle& p : particles)
        finish(p);
    particles.clear();
    for (auto& left : leftovers)
        if (left->running) left->stop(true);
    leftovers.clear();
}

void MetaParticleEmitter::place(const EmitterPlace& where, const EmitterPlace& to) {
    placeAt = where;
    target = to;
}

void MetaParticleEmitter::setDetailScales(float emit, float size) {
    // The size counts at birth, so living metaparticles keep theirs; the rate counts in burst and
    // flow but not in hold.
    emitScale = emit;
    sizeScale = size;
}

void MetaParticleEmitter::setHidden(bool hide) {
    hidden = hide;
    for (const Particle& p : particles)
        if (p.effect) p.effect->setHidden(hide);
    for (auto& left : leftovers)
        left->setHidden(hide);
}

MetaParticleEmitter::Vec MetaParticleEmitter::toWorld(const Vec& point) const {
    return effectvec::placed(target, point);
}

MetaParticleEmitter::Vec MetaParticleEmitter::turnToWorld(const Vec& direction) const {
    return effectvec::times(effectvec::turned(target.turn, direction), target.scale);
}

// The turn's transpose undoes it; a scale of 0 undoes to 0.
MetaParticleEmitter::Vec MetaParticleEmitter::turnFromWorld(const Vec& direction) const {
    if (target.scale == 0) return {};
    const auto& m = target.turn;
    const Vec back{m[0] * direction[0] + m[3] * direction[1] + m[6] * direction[2],
                   m[1] * direction[0] + m[4] * direction[1] + m[7] * direction[2],
                   m[2] * direction[0] + m[5] * direction[1] + m[8] * direction[2]};
    return effectvec::times(back, 1 / target.scale);
}

MetaParticleEmitter::Vec MetaParticleEmitter::fromWorld(const Vec& point) const {
    return turnFromWorld(effectvec::minus(point, target.position));
}

void MetaParticleEmitter::update(float step, const EffectConditions& conditions) {
    if (!running || !playable) return;
    // The warm-up is one long first step: with 5 s of it, a step of 0.03 s becomes 5.03 s.
    if (warmPending) {
        step += block.warmUp;
        warmPending = false;
    }
    stepBudget = kStepBudget;
    time += step;
    // Both lookups must be there, since the ground code calls them without checking.
    terrain =
        conditions.terrain && conditions.terrain->height && conditions.terrain->normal ? conditions.terrain : nullptr;
    if (!terrain && (block.flags & kAnyGround) != 0)
        WRN_WARN_ONCE("effects: metaparticles meet the ground only in the neighborhood so far (" + block.effectName +
                      ")");
    force = effectvec::plus(block.acceleration, effectvec::times(conditions.wind, block.conditionsFactor));
    if ((block.flags & kSystemWander) != 0)
        force = effectvec::plus(force, effectvec::plus(systemPulls[0].push(), systemPulls[1].push()));
    // Survivors move down over the dead in place and keep their order. finish adds to leftovers,
    // not to particles, so the loop stays valid.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        if (!stepParticle(particles[i], step)) {
            finish(particles[i]);
            continue;
        }
        if (kept != i) particles[kept] = std::move(particles[i]);
        ++kept;
    }
    particles.resize(kept);
    // Comes after the move because spawn ages each newborn itself; births made earlier would get
    // the step twice.
    if (step > 0) emit(step);
    moveCarried();
    // The player finishes only the effects it alone holds, so a soft-stopped leftover is finished here.
    std::erase_if(leftovers, [](const auto& left) { return !left->running || left->finished(); });
    if (stopping && particles.empty() && leftovers.empty()) {
        running = false;
        return;
    }
    if ((block.flags & kSystemWander) == 0) return;
    const std::array<const effects::MetaParticleBlock::Wander*, 2> wanders{&block.wanderA, &block.wanderB};
    for (std::size_t k = 0; k < 2; ++k) {
        // The pulls change after the step, so a new one counts from the next update's force.
        systemPulls[k].timer -= step;
        for (int passes = 0; systemPulls[k].timer < 0 && passes < kMostPulls; ++passes)
            choosePull(systemPulls[k], *wanders[k]);
    }
}

void MetaParticleEmitter::emit(float t) {
    if (stopping) return;
    if (delay > 0) {
        // The time left over after the delay still makes births: a delay of 0.1 s and a t of 0.3 s
        // leave 0.2 s.
        delay -= t;
        if (delay > 0) return;
        t = -delay;
    }
    if (block.warmUp > 0 && t > block.warmUp - 0.01f) t = block.warmUp - 0.01f;
    if ((block.flags & kHold) != 0)
        hold(t);
    else if ((block.flags & kBurst) != 0)
        burst(t);
    else
        flow(t);
}

void MetaParticleEmitter::hold(float t) {
    cycleTime += cyclesPerSecond * t;
    if (cycleTime < cycle) return;
    // Refills to a fixed number alive, read at the curve's start: 2.3 rounds up to 3, so with 1
    // alive 2 are born. A birth the ground refuses still counts here, and the gap is filled in a
    // later update.
    const auto wanted = static_cast<std::size_t>(std::ceil(std::clamp(block.rateCurve.at(0), 0.0f, 2000.0f)));
    for (std::size_t alive = particles.size(); alive < wanted; ++alive)
        if (!spawn(t)) return;
}

void MetaParticleEmitter::burst(float t) {
    const float seconds = std::max(block.cycleLength, 1e-6f);
    const float longest = std::max(block.lifeMin, block.lifeMax);
    cycleTime += cyclesPerSecond * t;
    while (cycle <= cycleTime) {
        // cycleTime counts in cycles and cycle is the next one to burst. With 2 s cycles,
        // cycleTime 3.5 and cycle 3, the burst was due 1 s ago. If that is no less than the
        // longest life, its metaparticles would be dead already, so none are made.
        const float age = seconds * static_cast<float>(cycleTime - cycle);
        if (age < longest) {
            const int count = birthCount(std::ceil(std::clamp(block.rateCurve.at(0) * emitScale, 0.0f, 2000.0f)));
            for (int i = 0; i < count; ++i)
                if (!spawn(age)) break;
        }
        ++cycle;
        if (block.cycleCount != 0 && cycle >= block.cycleCount) {
            stopping = true;
            return;
        }
        if (block.pauseMin >= 0) {
            // The pause moves the clock back, and what is then missing until the next cycle
            // becomes the delay. With 2 s cycles, cycleTime 0.1, cycle 1 and a pause of 3 s, the
            // clock falls to -1.4 and the delay is 4.8 s: the 1.8 s left of the cycle plus the
            // pause.
            cycleTime -= cyclesPerSecond * random(block.pauseMin, block.pauseMax);
            if (cycleTime < cycle) {
                delay = seconds * static_cast<float>(cycle - cycleTime);
                cycleTime = cycle;
                return;
            }
        }
        // Each cycle costs budget, so very short cycles can't hold up an update; those not reached
        // stay due for the next.
        if (cycleTime < cycle || --stepBudget <= 0) return;
    }
}

void MetaParticleEmitter::flow(float t) {
    const float seconds = std::max(block.cycleLength, 1e-6f);
    float r = emitScale;
    const float s = placeAt.scale;
    // If several of these flags are set the lowest power wins. A scale of 2 gives 2, 4 or 8 times
    // the births.
    if ((block.flags & kRateScale) != 0)
        r *= s;
    else if ((block.flags & kRateScaleSquared) != 0)
        r *= s * s;
    else if ((block.flags & kRateScaleCubed) != 0)
        r *= s * s * s;
    for (float left = t; stepBudget-- > 0;) {
        float h = std::min(left, kSubStep);
        cycleTime += cyclesPerSecond * h;
        bool pause = false;
        if (cycleTime > cycle + 1.0) {
            ++cycle;
            if (block.cycleCount != 0 && cycle >= block.cycleCount) {
                if ((block.flags & kKeepCycling) == 0) {
                    stopping = true;
                    return;
                }
                // Stays in the last cycle, just before its end: with 3 cycles, cycle goes back to
                // 2 and cycleTime to 2.999999, so the rate curve is read at 0.999999.
                --cycle;
                cycleTime = block.cycleCount - 1e-6;
            } else if (block.pauseMin >= 0) {
                // Takes off the time past the cycle's end, which belongs to the pause: with 2 s
                // cycles, 0.02 cycles over is 0.04 s.
                h -= seconds * static_cast<float>(cycleTime - cycle);
                cycleTime = cycle;
                pause = true;
            }
        }
        // Fractions of a birth carry over: 10 a second over 0.067 s gives 0.67 and no birth, then
        // 1.33 and one, with 0.33 kept.
        carry += r * h * block.rateCurve.at(static_cast<float>(cycleTime - cycle));
        const float whole = std::floor(carry);
        carry = std::isfinite(carry) ? carry - whole : 0.0f;
        const int n = birthCount(whole);
        // left is the time from this sub-step's start to the update's end, so births spread evenly
        // over the sub-step: with left 0.2 s, h 0.06 s and n 2, they are 0.2 s and 0.17 s old.
        for (int i = 0; i < n; ++i)
            if (!spawn(left - static_cast<float>(i) * h / static_cast<float>(n))) break;
        left -= h;
        if (pause) {
            left -= random(block.pauseMin, block.pauseMax);
            if (left < 0) {
                delay = -left;
                return;
            }
        }
        if (left <= 0) return;
    }
}

// Draws in a fixed order, so the same seed gives the same metaparticles.
bool MetaParticleEmitter::spawn(float age) {
    // False tells the caller to make no more for now; true also covers a birth the ground refused
    // or one already dead, so the caller's loop goes on.
    if (particles.size() >= kMostParticles) {
        WRN_WARN_ONCE("effects: metaparticles reached the most particles one may have (" + block.effectName + ")");
        return false;
    }
    // Births spend the update's budget too, so no warm start can make more than it allows.
    if (stepBudget <= 0) return false;
    --stepBudget;
    Particle p;
    p.lifetime = random(block.lifeMin, block.lifeMax);
    const Vec point = birthPoint();
    Vec direction{};
    for (std::size_t i = 0; i < 3; ++i)
        direction[i] = random(block.directionMin[i], block.directionMax[i]);
    const float speed = random(block.speedMin, block.speedMax);
    const float squared = effectvec::dot(direction, direction);
    // A direction of almost no length can't be normalised, so the speed goes along x.
    Vec velocity = squared <= 1.4e-20f ? Vec{speed, 0, 0} : effectvec::times(direction, speed / std::sqrt(squared));
    const Vec fromCentre = effectvec::minus(point, block.radialCentre);
    if (block.radialSpeed > 0 && effectvec::dot(fromCentre, fromCentre) > 1e-6f)
        velocity =
            effectvec::plus(velocity, effectvec::times(fromCentre, block.radialSpeed / effectvec::length(fromCentre)));
    // The place's scale stretches where metaparticles are born but not their birth speed.
    p.position = effectvec::placed(placeAt, point);
    p.velocity = effectvec::turned(placeAt.turn, velocity);
    // Refused before carryEffect, so no nested effect is made for nothing.
    if ((block.flags & kGroundAtBirth) != 0 && terrain && !bornOnGround(p)) return true;
    const auto around = [this](float centre, float spread) { return random(centre - spread, centre + spread); };
    p.sizeFactor = sizeScale * around(1, block.sizeVariation);
    if ((block.flags & kSizeByScale) != 0) p.sizeFactor *= placeAt.scale;
    p.alphaFactor = around(1, block.valueE);
    for (std::size_t i = 0; i < 3; ++i)
        p.colourFactor[i] = around(1, block.colourVariation[i]);
    // Without a spread the spin curve counts as it is; with one, the factor is drawn around 0 and
    // may turn either way.
    p.spinFactor = block.rotationSpread > 0 ? around(0, block.rotationSpread) : 1.0f;
    p.heading = std::atan2(placeAt.turn[3], placeAt.turn[0]) / kTurn;
    if (block.align == 1) p.spinFactor += p.heading;
    carryEffect(p);
    if ((block.flags & kOwnWander) != 0) {
        const Vec birthDirection = effectvec::turned(placeAt.turn, direction);
        startPull(p.pulls[0], block.wanderA, birthDirection);
        startPull(p.pulls[1], block.wanderB, birthDirection);
    }
    // Lives through the time since its birth at once, and may die in it.
    if (age > 0 && !stepParticle(p, age)) {
        finish(p);
        return true;
    }
    particles.push_back(std::move(p));
    return true;
}

// In the birth box, or its ring or torus, before the emitter's place.
MetaParticleEmitter::Vec MetaParticleEmitter::birthPoint() {
    if (block.spawnShell >= 0) return shellBirthPoint(randomState, block.spawnShell, block.spawnMin, block.spawnMax);
    Vec b{};
    for (std::size_t i = 0; i < 3; ++i)
        b[i] = random(block.spawnMin[i], block.spawnMax[i]);
    return b;
}

void MetaParticleEmitter::carryEffect(Particle& p) {
    EffectPlayer* at = player();
    if (!at) return;
    p.effect = at->createInside(block.effectName, depth + 1);
    if (!p.effect) return;
    p.effect->setHidden(hidden);
    if (!picture.empty()) p.effect->setPicture(picture);
    if (firstFrame >= 0) p.effect->setFirstFrame(firstFrame);
    p.effect->placeIn({.position = p.position}, target);
    p.effect->start(false);
}

bool MetaParticleEmitter::bornOnGround(Particle& p) {
    Vec w = toWorld(p.position);
    const auto& extent = terrain->extent;
    if (!(w[0] >= 0 && w[0] < extent[0] && w[1] >= 0 && w[1] < extent[1])) return false;
    const float g = terrain->height(w[0], w[1]);
    const float sea = terrain->seaLevel;
    // The band is measured from sea level: ground at 30 over a sea at 25 counts as 5.
    if ((block.flags & kHeightBand) != 0 && !(heightMin(block) <= g - sea && g - sea <= heightMax(block))) return false;
    const bool onGround = (block.flags & kBornOnGround) != 0, onWater = (block.flags & kBornOnWater) != 0;
    if (!onGround && !onWater) return true;
    // With both flags the base is the higher of ground and water; with kBornOnWater alone it is
    // sea level, even over land. The height above it is then drawn anew from the birth box's z
    // range.
    const float base = onGround ? (onWater && g < sea ? sea : g) : sea;
    w[2] = base + random(block.spawnMin[2], block.spawnMax[2]);
    p.position = fromWorld(w);
    return true;
}

// The death of a metaparticle: its carried effect stops and, unless the emitter stopped hard, its death effect
// plays where it died.
void MetaParticleEmitter::finish(Particle& p) {
    if (p.effect) {
        p.effect->stop(stoppedHard);
        // An effect still running after a soft stop is kept so that it can play to its end.
        if (!stoppedHard && p.effect->running) leftovers.push_back(p.effect);
        p.effect.reset();
    }
    EffectPlayer* at = player();
    if (stoppedHard || !at) return;
    const std::string death = block.effectName + "_death";
    if (!at->file.knows(death)) return;
    auto made = at->createInside(death, depth + 1);
    if (!made) return;
    made->setHidden(hidden);
    made->placeIn({.position = p.position}, target);
    made->start(false);
    leftovers.push_back(std::move(made));
}

void MetaParticleEmitter::moveCarried() {
    for (Particle& p : particles) {
        if (!p.effect || !p.effect->running) continue;
        const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        EmitterPlace at{.position = p.position};
        const Vec fromEmitter = effectvec::minus(p.position, placeAt.position);
        // Waves shift only where the effect is shown; p.position stays as the motion left it, so
        // the sway doesn't build up. The terms with fromEmitter can put metaparticles at different
        // places out of step.
        for (const auto& wave : block.waves) {
            const float phase = wave[0] * static_cast<float>(time) * block.cycleLength + wave[1] * fromEmitter[0] +
                                wave[2] * fromEmitter[1] + wave[3] * fromEmitter[2];
            at.position = effectvec::plus(at.position, effectvec::times({wave[4], wave[5], wave[6]}, std::sin(phase)));
        }
        at.scale = block.curve2.at(t) * p.sizeFactor;
        const std::array<float, 9> base = block.align == 3 ? alignedTurn(p) : aboutZ(p.heading);
        // The spin is the second factor and so applies first: the effect spins about its own z
        // before it is aligned.
        at.turn = effectvec::product(base, aboutZ(block.curve3.at(t) * p.spinFactor));
        const Vec colour = effectvec::listAt(block.vectors, t, {1, 1, 1});
        p.effect->setMessages(
            block.curve4.at(t) * messageAlpha * p.alphaFactor,
            {colour[0] * p.colourFactor[0], colour[1] * p.colourFactor[1], colour[2] * p.colourFactor[2]});
        p.effect->placeIn(at, target);
    }
    // They keep their own place and only follow target as it moves.
    for (auto& left : leftovers)
        left->placeIn(left->place, target);
}

} // namespace wrn::scene
