/*
 * Runs one particle system through its life: start, timed emission, motion, death and stop. Each
 * update first fixes the scales, acceleration and attractor points for the whole step, then moves
 * the living particles, then emits new ones, and renews the wandering push last. Newborns go
 * through the same motion code for the time since their birth, so a long warm-up step and many
 * short ones share one path. A step budget refilled by each update is shared by motion and births
 * and bounds the work of both. Deaths are gathered as positions until the caller takes them.
 */
#include "scene/effects/particle_emitter.h"

#include "diag/log.h"
#include "scene/effects/effect_vectors.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace wrn::scene {
namespace {

namespace flag {
constexpr std::uint64_t kBurst = 0x1;
constexpr std::uint64_t kHold = 0x2;
constexpr std::uint64_t kKeepCycling = 0x4;
constexpr std::uint64_t kWander = 0x100000;
constexpr std::uint64_t kRateScale = 0x800;
constexpr std::uint64_t kRateScaleSquared = 0x1000;
constexpr std::uint64_t kRateScaleCubed = 0x2000;
constexpr std::uint64_t kSizeByScale = 0x4000;
constexpr std::uint64_t kPicture = 0x1000000;
constexpr std::uint64_t kAttractors = 0x4000000;
constexpr std::uint64_t kSizeWhenDrawn = 0x10000000;
constexpr std::uint64_t kClearEachCycle = 0x40000000;
// Holds the kAttractors bit too, which matters because `step` applies attractors only on its
// stepped path.
constexpr std::uint64_t kSubSteps = 0x4028018; // motions that need 1/15 s steps
constexpr std::uint64_t kUnplayed = 0x6000F8038;
constexpr std::uint64_t kUnplayedFacing = 0x2000400000;
} // namespace flag

constexpr float kSubStep = 0.06666667f;
constexpr float kMostWarmth = 1e6f;

bool finite(float value) { return std::isfinite(value); }
bool allFinite(std::initializer_list<float> values) { return std::all_of(values.begin(), values.end(), finite); }
bool allFinite(const effects::Vec3& v) { return allFinite({v[0], v[1], v[2]}); }
bool allFinite(const effects::Curve& curve) { return std::all_of(curve.values.begin(), curve.values.end(), finite); }

// The emission, motion and variation values a block must hold finite, and lifetimes and warm time within reach.
bool valuesInRange(const effects::ParticleBlock& b) {
    const bool scalars = allFinite({b.lifeMin,
                                    b.lifeMax,
                                    b.warmUp,
                                    b.startDelayMin,
                                    b.startDelayMax,
                                    b.pauseMin,
                                    b.pauseMax,
                                    b.speedMin,
                                    b.speedMax,
                                    b.spawnShell,
                                    b.cycleLength,
                                    b.speedRateFactor,
                                    b.sizeVariation,
                                    b.aspectVariation,
                                    b.spinMin,
                                    b.spinMax,
                                    b.pivotVariation[0],
                                    b.pivotVariation[1],
                                    b.pivotVariation[2],
                                    b.alphaVariation,
                                    b.conditionsFactor,
                                    b.radialSpeed,
                                    b.drag,
                                    b.walkIntervalMin,
                                    b.walkIntervalMax,
                                    b.walkStrengthMin,
                                    b.walkStrengthMax,
                                    b.walkTurn,
                                    b.walkTurnMin}) &&
                         allFinite(b.directionMin) && allFinite(b.directionMax) && allFinite(b.spawnMin) &&
                         allFinite(b.spawnMax) && allFinite(b.colourVariation) && allFinite(b.acceleration) &&
                         allFinite(b.radialCentre) && allFinite(b.rateCurve);
    const bool attractors = std::all_of(b.attractors.begin(), b.attractors.end(), [](const auto& a) {
        return allFinite(a.position) && allFinite(a.strengthCurve) && allFinite({a.range, a.killRadius});
    });
    const auto within = [](float v) { return std::fabs(v) <= kMostWarmth; };
    return scalars && attractors && within(b.lifeMin) && within(b.lifeMax) && within(b.warmUp);
}

// A number of births, 0 to 10000; a scale that isn't a number makes none.
int birthCount(float wanted) {
    // Written so that a value that isn't a number also gives none. Large values are capped before
    // the cast, as a float beyond int's range has no defined conversion. 7.9 gives 7.
    if (!(wanted > 0)) return 0;
    return wanted >= 10000 ? 10000 : static_cast<int>(wanted);
}

// The pull of one attractor and the distance its kill test reads.
std::pair<EffectVec, float> attraction(std::uint8_t kind, const EffectVec& d) {
    // In every case the vector is as long as the returned distance, so dividing by that distance
    // in `pull` leaves a pure direction. Kind 4 draws to a sphere of radius 1: at distance 3 the
    // vector points inwards with length 2, at 0.5 outwards with length 0.5. Kind 3 draws to a
    // plane, 2 to a line, the rest to a point.
    switch (kind) {
    case 4: {
        const float r = effectvec::length(d);
        if (r == 0) return {{1, 0, 0}, 1.0f};
        return {effectvec::times(d, (1 - r) / r), std::fabs(1 - r)};
    }
    case 3:
        return {{-d[0], 0, 0}, std::fabs(d[0])};
    case 2:
        return {{0, -d[1], -d[2]}, std::sqrt(d[1] * d[1] + d[2] * d[2])};
    default:
        return {effectvec::times(d, -1), effectvec::length(d)};
    }
}

} // namespace

// A block that fails the value check still gives an emitter, but one whose updates do nothing. The
// floor under the cycle length keeps the division finite when a block gives zero.
ParticleEmitter::ParticleEmitter(const effects::ParticleBlock& b, unsigned seed)
    : block(b), playable(valuesInRange(b)), randomState(effectSeed(seed)),
      cyclesPerSecond(1.0 / std::max(b.cycleLength, 1e-6f)), firstFrame(b.byteE) {
    if (!playable)
        WRN_WARN_ONCE("effects: a particle system with values out of range makes no particles (" + b.texture + ")");
    if ((b.flags & flag::kUnplayed) != 0 ||
        ((b.flags & flag::kUnplayedFacing) == flag::kUnplayedFacing && b.facing != 0))
        WRN_WARN_ONCE("effects: a particle system uses motion not played yet (" + b.texture + ")");
}

float ParticleEmitter::random(float lo, float hi) { return effectRandom(randomState, lo, hi); }

std::string ParticleEmitter::texture() const {
    return (block.flags & flag::kPicture) != 0 && !picture.empty() ? picture : block.texture;
}

void ParticleEmitter::start(bool warm) {
    // A warm start stands for a system that has long been running. One with a set number of cycles
    // counts as over by then and isn't started, unless it keeps cycling.
    if (warm && block.cycleCount != 0 && (block.flags & flag::kKeepCycling) == 0) return;
    if (!running || stopping) {
        running = true;
        stopping = false;
    }
    // Only the cycle state begins anew; particles alive from an earlier run stay.
    cycleTime = 0;
    cycle = 0;
    carry = 0;
    // The place should be set before starting, or the first update sees a move from the old place
    // to the new.
    lastPosition = place.position;
    acceleration = block.acceleration;
    walkPush = {};
    stoppedHard = false;
    warmPending = warm;
    if ((block.flags & flag::kWander) != 0) {
        // A timer at zero makes the walk below draw its first push at once.
        walkTimer = 0;
        const float alpha = static_cast<float>(effectDraw(randomState)) - 0.5f;
        walkAngles = {alpha, static_cast<float>(effectDraw(randomState)) - 0.5f};
        walk(0);
    }
    // A negative minimum means the range isn't used: the start delay comes first, then the pause
    // range, then no delay.
    if (block.startDelayMin >= 0)
        delay = random(block.startDelayMin, block.startDelayMax);
    else if (block.pauseMin >= 0)
        delay = random(block.pauseMin, block.pauseMax);
    else
        delay = 0;
}

// A soft stop leaves the emitter running without births until its last particle has died. A hard
// stop clears the particles without recording deaths.
void ParticleEmitter::stop(bool hard) {
    if (!running) return;
    stoppedHard = hard;
    stopping = !hard;
    if (!hard) return;
    running = false;
    particles.clear();
}

void ParticleEmitter::update(float t, const EffectConditions& conditions) {
    if (!running || !playable) return;
    if (warmPending) {
        // The whole warm-up is played inside the first update: 5 s of it and a step of 0.1 s make
        // one step of 5.1 s.
        t += block.warmUp;
        warmPending = false;
    }
    // Also turns away a step that isn't a number. `flow` divides by the step, so zero must not get
    // further.
    if (!(t > 0)) return;
    stepBudget = kStepBudget;
    const EffectVec startPosition = place.position;
    const EffectVec moved = effectvec::minus(place.position, lastPosition);
    // A move of more than one unit in an update counts as a jump, so no births are spread along
    // it. A move of 0.9 still leaves a trail.
    if (moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2] > 1) lastPosition = place.position;
    rateScale = emitScale;
    const bool sizeWhenDrawn = (block.flags & flag::kSizeWhenDrawn) != 0;
    // The size scale is applied either once at birth or at each draw, so exactly one of the two
    // carries it.
    birthSizeScale = sizeWhenDrawn ? 1 : sizeScale;
    drawSizeScale = sizeWhenDrawn ? sizeScale : 1;
    if ((block.flags & flag::kSizeByScale) != 0) birthSizeScale *= place.scale;
    const bool burstMode = (block.flags & flag::kBurst) != 0 && (block.flags & flag::kHold) == 0;
    // A burst of 20 ignores the emission scale altogether, while one of 21 at a total scale of 0.5
    // makes 11, since the count is rounded up.
    if (burstMode && !(block.rateCurve.at(0) > 20)) {
        rateScale = 1; // small bursts always make their particles
    } else if ((block.flags & 3) != flag::kHold) {
        rateScale *= conditions.emitScale;
        birthSizeScale *= conditions.sizeScale;
    }
    acceleration = effectvec::plus(effectvec::plus(block.acceleration, walkPush),
                                   effectvec::times(conditions.wind, block.conditionsFactor));
    // Kept in step with the block's attractors by index, which `pull` relies on. Points of mode 1
    // move with the emitter; the others are used as they are written.
    attractorPoints.clear();
    if ((block.flags & flag::kAttractors) != 0)
        for (const auto& attractor : block.attractors)
            attractorPoints.push_back(attractor.mode == 1 ? effectvec::placed(place, attractor.position)
                                                          : attractor.position);
    // Living particles move before births are made, because a newborn is already stepped by its
    // own age and would otherwise move twice.
    stepAll(t);
    emit(t);
    // Tested after emission, since a last cycle may set `stopping` there. The emitter ends once
    // the last particle is gone.
    if (particles.empty() && stopping) {
        running = false;
        return;
    }
    if ((block.flags & flag::kWander) != 0) walk(t);
    lastPosition = startPosition;
}

bool ParticleEmitter::step(Particle& p, float t) {
    p.age += t;
    if (p.lifetime <= p.age) return false;
    const EffectVec& a = acceleration;
    const float k = block.drag * t;
    // Without special motion and with little drag the whole time is taken in one step, using the
    // mean of old and new velocity. From rest with acceleration 10 for 1 s this gives speed 10 and
    // distance 5. Larger drag needs short steps, because 1 - k gets coarse and past k = 1 would
    // reverse the velocity.
    if ((block.flags & flag::kSubSteps) == 0 && k <= 0.05f) {
        const EffectVec v = effectvec::times(effectvec::plus(p.velocity, effectvec::times(a, t)), 1 - k);
        p.position = effectvec::plus(p.position, effectvec::times(effectvec::plus(p.velocity, v), t / 2));
        p.velocity = v;
        return true;
    }
    const bool attracted = (block.flags & flag::kAttractors) != 0;
    for (float left = t; left > 0;) {
        // With the budget spent, the rest of the time goes in one step, so the loop still ends and
        // the particle still reaches its full age.
        const float h = stepBudget > 0 ? std::min(kSubStep, left) : left;
        p.position = effectvec::plus(p.position, effectvec::times(p.velocity, h));
        bool killed = false;
        const EffectVec push = attracted ? pull(p, killed) : EffectVec{};
        p.velocity = effectvec::times(effectvec::plus(p.velocity, effectvec::times(effectvec::plus(a, push), h)),
                                      1 - block.drag * h);
        --stepBudget;
        left -= h;
        // The particle has already moved, so a death effect appears where the attractor caught it.
        if (killed) return false;
    }
    return true;
}

EffectVec ParticleEmitter::pull(const Particle& p, bool& killed) const {
    EffectVec total{};
    for (std::size_t i = 0; i < attractorPoints.size() && i < block.attractors.size(); ++i) {
        const auto& attractor = block.attractors[i];
        const auto [vector, s] = attraction(attractor.mode, effectvec::minus(p.position, attractorPoints[i]));
        // On the attractor itself there is no direction and the division below would fail. The
        // particle dies there if the attractor has a kill radius, and otherwise feels nothing from
        // it.
        if (s == 0) {
            killed = killed || attractor.killRadius > 0;
            continue;
        }
        if (s < attractor.killRadius) {
            killed = true;
            continue;
        }
        // The strength curve is read by distance as a share of the range: 1 of 4 reads it at 0.25.
        // Beyond the range the curve's end value goes on acting, and a negative range gives no
        // pull.
        const float u = std::min(s / attractor.range, 1.0f);
        if (u >= 0) total = effectvec::plus(total, effectvec::times(vector, attractor.strengthCurve.at(u) / s));
    }
    return total;
}

void ParticleEmitter::stepAll(float t) {
    // Closes the gaps in place and keeps the survivors' order. A dead particle is handed to
    // `finish` before its slot can be overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        if (!step(particles[i], t)) {
            finish(particles[i]);
            continue;
        }
        particles[kept++] = particles[i];
    }
    particles.resize(kept);
}

// Records a position only when the block names a death effect, and drops further deaths once the
// list is full.
void ParticleEmitter::finish(const Particle& particle) {
    if (stoppedHard || block.deathEffect.empty() || deaths.size() >= kMostDeaths) return;
    deaths.push_back(particle.position);
}

// Clearing at a cycle's end counts as dying, so death effects follow, unlike with a hard stop.
void ParticleEmitter::removeAll() {
    for (const Particle& particle : particles)
        finish(particle);
    particles.clear();
}

// Hands the list over and leaves it empty. Without regular calls it fills up and later deaths are
// lost.
std::vector<EffectVec> ParticleEmitter::takeDeaths() { return std::exchange(deaths, {}); }

void ParticleEmitter::beginStopping() {
    if (running) stopping = true;
}

void ParticleEmitter::emit(float t) {
    if (stopping) return;
    if (delay > 0) {
        delay -= t;
        if (delay > 0) return;
        // Only the time after the delay emits: a delay of 0.3 in a step of 0.5 leaves 0.2. The
        // delay stays negative, which reads as over from then on.
        t = -delay;
    }
    // For a block with a warm-up, one update emits for at most 0.01 s less than it: a warm-up of 5
    // s gives 4.99 s.
    if (block.warmUp > 0 && t > block.warmUp - 0.01f) t = block.warmUp - 0.01f;
    if ((block.flags & flag::kHold) != 0)
        hold(t);
    else if ((block.flags & flag::kBurst) != 0)
        burst(t);
    else
        flow(t);
}

// Keeps a steady number alive by filling up what has died; a rate of 2.2 keeps 3. The count goes
// by tries, so newborns that die at once can't hold the loop.
void ParticleEmitter::hold(float t) {
    cycleTime += cyclesPerSecond * t;
    const auto wanted = static_cast<std::size_t>(birthCount(std::ceil(block.rateCurve.at(0))));
    for (std::size_t alive = particles.size(); alive < wanted; ++alive)
        if (!birth(t)) return;
}

void ParticleEmitter::burst(float t) {
    const float seconds = std::max(block.cycleLength, 1e-6f);
    const float longest = std::max(block.lifeMin, block.lifeMax);
    cycleTime += cyclesPerSecond * t;
    // `cycle` counts the bursts already due and made, so the first comes at once and a long step
    // catches up on several.
    while (cycle <= cycleTime) {
        if ((block.flags & flag::kClearEachCycle) != 0) removeAll();
        // At cycle time 2.25 with burst 2 due and cycles of 4 s, its particles are already 1 s
        // old. A burst older than the longest lifetime is counted but makes none.
        const float age = seconds * static_cast<float>(cycleTime - cycle);
        if (age < longest) {
            const int count = birthCount(std::ceil(block.rateCurve.at(0) * rateScale));
            for (int i = 0; i < count; ++i)
                if (!birth(age)) return;
        }
        ++cycle;
        if (block.cycleCount != 0 && cycle >= block.cycleCount) {
            beginStopping();
            return;
        }
        if (block.pauseMin >= 0) {
            // The pause is taken off the cycle time. With cycles of 2 s, 0.25 of a cycle gone and
            // a pause of 3 s, the time falls to -1.25 and the delay becomes 4.5 s: the 1.5 s left
            // of the cycle and the pause.
            cycleTime -= cyclesPerSecond * random(block.pauseMin, block.pauseMax);
            if (cycleTime < cycle) {
                delay = seconds * static_cast<float>(cycle - cycleTime);
                cycleTime = cycle;
                return;
            }
        }
        if (cycleTime < cycle || --stepBudget <= 0) return;
    }
}

void ParticleEmitter::flow(float t) {
    const float seconds = std::max(block.cycleLength, 1e-6f);
    float r = rateScale;
    const float s = place.scale;
    // The first flag found decides: a place scaled by 2 multiplies the rate by 2, 4 or 8.
    if ((block.flags & flag::kRateScale) != 0)
        r *= s;
    else if ((block.flags & flag::kRateScaleSquared) != 0)
        r *= s * s;
    else if ((block.flags & flag::kRateScaleCubed) != 0)
        r *= s * s * s;
    const EffectVec d = effectvec::minus(place.position, lastPosition);
    // The emitter's speed raises the rate: a factor of 0.5 at speed 4 triples it.
    if (block.speedRateFactor > 0) r *= 1 + block.speedRateFactor * effectvec::length(d) / t;
    // Goes from the oldest moment of the update to the newest; `left` is the age of a particle
    // born at the start of the current piece. Short pieces let the rate curve be read along the
    // cycle.
    for (float left = t; stepBudget-- > 0;) {
        float h = std::min(left, kSubStep);
        cycleTime += cyclesPerSecond * h;
        bool pause = false;
        if (cycleTime > cycle + 1.0) {
            ++cycle;
            if ((block.flags & flag::kClearEachCycle) != 0) removeAll();
            if (block.cycleCount != 0 && cycle >= block.cycleCount) {
                if ((block.flags & flag::kKeepCycling) == 0) {
                    beginStopping();
                    return;
                }
                // Holds the system in its last cycle, just before the end: with 3 cycles the time
                // stays at 2.999999, so the curve is read close to its end for as long as it runs.
                --cycle;
                cycleTime = block.cycleCount - 1e-6;
            } else if (block.pauseMin >= 0) {
                // Takes the overshoot off this piece, so that time past the cycle's end makes no
                // births.
                h -= seconds * static_cast<float>(cycleTime - cycle);
                cycleTime = cycle;
                pause = true;
            }
        }
        // Fractions are kept between pieces and updates, so low rates still emit: at 0.4 a piece
        // the births are 0, 0, 1 with 0.2 left over. A carry that isn't finite starts again from
        // zero.
        carry += r * h * block.rateCurve.at(static_cast<float>(cycleTime - cycle));
        const float whole = std::floor(carry);
        carry = std::isfinite(carry) ? carry - whole : 0.0f;
        const int n = birthCount(whole);
        for (int i = 0; i < n; ++i) {
            // Spreads the births evenly over the piece: three in a last piece of 0.06 s get ages
            // 0.06, 0.04 and 0.02. Each is set back along the emitter's move by the same share, so
            // a moving emitter leaves a line and not clumps.
            const float age = left - static_cast<float>(i) * h / static_cast<float>(n);
            if (!birth(age, effectvec::times(d, age / t))) return;
        }
        left -= h;
        if (pause) {
            // The pause uses up the rest of the update first: 0.5 s left and a pause of 2 s leave
            // a delay of 1.5 s for later updates.
            left -= random(block.pauseMin, block.pauseMax);
            if (left < 0) {
                delay = -left;
                return;
            }
        }
        if (left <= 0) return;
    }
}

// False tells the caller to stop emitting in this update. A particle that dies at once or finds
// the emitter full still gives true.
bool ParticleEmitter::birth(float age, const EffectVec& back) {
    // Births spend the update's budget too, so no warm start or flow pass can make more than it allows.
    if (stepBudget <= 0) return false;
    --stepBudget;
    Particle particle = makeParticle();
    particle.position = effectvec::minus(particle.position, back);
    addAged(particle, age);
    return true;
}

void ParticleEmitter::addAged(Particle particle, float age) {
    if (particles.size() >= kMostParticles) {
        WRN_WARN_ONCE("effects: a particle system reached the most particles one may have (" + texture() + ")");
        return;
    }
    // Moves the newborn to where it would be by now. One whose lifetime is shorter than its age
    // isn't added but still counts as a death.
    if (step(particle, age))
        particles.push_back(particle);
    else
        finish(particle);
}

} // namespace wrn::scene
