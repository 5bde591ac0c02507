/*
 * Moves one living metaparticle through an update's time and tells, by returning false, when it
 * must die. stepParticle chooses between a fixed path, one plain step and sub-steps; the sub-steps
 * add the metaparticle's own wandering pulls and let meetTerrain correct it against the ground.
 * Positions and velocities are kept in the emitter's space and taken to world space to ask the
 * terrain. Sub-steps spend stepBudget, which the emitter's update refills and births also spend.
 * Random draws share randomState, so their order decides the result.
 */
#include "diag/log.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/effect_vectors.h"
#include "scene/effects/meta_particle_flags.h"
#include "scene/effects/meta_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::scene {
namespace {

using namespace metaflag;
using Vec = effectvec::Vec;

constexpr float kSubStep = 0.06666667f;
constexpr float kTurn = 2 * std::numbers::pi_v<float>;
// A wander whose time range is 0 or negative never brings the timer back above 0, so the redraws
// are capped.
constexpr int kMostPulls = 1000;

// A point's time along the path; 0 stands for the end of the metaparticle's life.
float pointTime(const effects::MetaParticleBlock::PathPoint& point, float lifetime) {
    return point[6] == 0 ? lifetime : point[6];
}

bool insideTerrain(const EffectTerrain& terrain, const Vec& w) {
    return w[0] >= 0 && w[0] < terrain.extent[0] && w[1] >= 0 && w[1] < terrain.extent[1];
}

} // namespace

MetaParticleEmitter::Vec MetaParticleEmitter::Pull::push() const {
    if (vertical == 0) return {horizontal * std::cos(heading), horizontal * std::sin(heading), 0};
    if (horizontal == 0) return {0, 0, vertical * std::sin(pitch)};
    const float c = std::cos(pitch);
    return {horizontal * c * std::cos(heading), horizontal * c * std::sin(heading), vertical * std::sin(pitch)};
}

// The timer and strengths of a new pull, drawn without turning it.
void MetaParticleEmitter::drawPull(Pull& pull, const effects::MetaParticleBlock::Wander& wander) {
    // Added, not set, so the time by which the old pull overran shortens the new one.
    pull.timer += random(wander[0], wander[1]);
    const float s = random(wander[2], wander[3]);
    const float share = wander[6];
    // The share splits the strength and leaves the larger part whole: with s = 4, a share of 0.25
    // gives vertical 2 and horizontal 4, and 0.75 gives 4 and 2.
    if (share < 0.5f) {
        pull.vertical = 2 * share * s;
        pull.horizontal = s;
    } else {
        pull.vertical = s;
        pull.horizontal = 2 * (1 - share) * s;
    }
}

void MetaParticleEmitter::choosePull(Pull& pull, const effects::MetaParticleBlock::Wander& wander) {
    drawPull(pull, wander);
    const float share = wander[6];
    // The tiny extra keeps the sign of the change random when wander[4] is 0. With wander[4] = 0.1
    // and wander[5] = 0.05, a draw of -0.04 turns the angle by -0.09 of a full turn.
    const float r = wander[4] + 0.00001f;
    const auto turn = [&](float& angle) {
        const float change = random(-r, r);
        angle += kTurn * (change + (change < 0 ? -wander[5] : wander[5]));
    };
    if (share < 1) turn(pull.heading);
    if (share > 0) turn(pull.pitch);
}

void MetaParticleEmitter::startPull(Pull& pull, const effects::MetaParticleBlock::Wander& wander,
                                    const Vec& direction) {
    // A nearly vertical direction has no usable heading; a zero direction counts as straight up.
    if (direction[0] * direction[0] + direction[1] * direction[1] < 1e-6f) {
        pull.heading = 0;
        pull.pitch = direction[2] < 0 ? -std::numbers::pi_v<float> / 2 : std::numbers::pi_v<float> / 2;
    } else {
        pull.heading = std::atan2(direction[1], direction[0]);
        pull.pitch = std::asin(std::clamp(direction[2] / effectvec::length(direction), -1.0f, 1.0f));
    }
    pull.timer = 0;
    if ((block.flags & kPullWithoutTurn) != 0)
        drawPull(pull, wander);
    else
        choosePull(pull, wander);
}

bool MetaParticleEmitter::stepParticle(Particle& p, float t) {
    p.age += t;
    const bool dies = p.age >= p.lifetime;
    if (dies) p.age = p.lifetime;
    if ((block.flags & kPath) != 0) return followPath(p) && !dies; // a dying one ends where its path puts it
    if (dies) return false;
    const float k = block.extraNumber * t;
    // With weak drag and no motion that needs sub-steps, one step does: the position moves by the
    // mean of the old and new velocity.
    if ((block.flags & kSubSteps) == 0 && k <= 0.05f) {
        const Vec v = effectvec::times(effectvec::plus(p.velocity, effectvec::times(force, t)), 1 - k);
        p.position = effectvec::plus(p.position, effectvec::times(effectvec::plus(p.velocity, v), t / 2));
        p.velocity = v;
        return true;
    }
    const bool grounded = terrain && (block.flags & kAnyGround) != 0;
    const std::array<const effects::MetaParticleBlock::Wander*, 2> wanders{&block.wanderA, &block.wanderB};
    for (float left = t; left > 0;) {
        // Once the budget is spent the rest of the time goes in a single step, which bounds the
        // work of a long warm-up. With budget left, a t of 0.1 s splits into 0.067 and 0.033.
        const float h = stepBudget > 0 ? std::min(kSubStep, left) : left;
        p.position = effectvec::plus(p.position, effectvec::times(p.velocity, h));
        p.velocity = effectvec::plus(p.velocity, effectvec::times(force, h));
        if ((block.flags & kOwnWander) != 0)
            for (std::size_t i = 0; i < 2; ++i) {
                p.pulls[i].timer -= h;
                for (int passes = 0; p.pulls[i].timer < 0 && passes < kMostPulls; ++passes)
                    choosePull(p.pulls[i], *wanders[i]);
                p.velocity = effectvec::plus(p.velocity, effectvec::times(p.pulls[i].push(), h));
            }
        p.velocity = effectvec::times(p.velocity, 1 - block.extraNumber * h);
        --stepBudget;
        left -= h;
        if (grounded && !meetTerrain(p, h)) return false;
    }
    return true;
}

// Along the cubic Hermite segment the age falls in, carried by the emitter's place; false past the path's end.
bool MetaParticleEmitter::followPath(Particle& p) const {
    const auto& points = block.pathPoints;
    if (points.empty()) return true;
    std::size_t i = 0;
    // Stops at the first point later than the age, or at the last one. With points at 1 s and 3 s
    // and an age of 2 s, i is 1, start 1, duration 2 and u 0.5, which gives the midpoint of p0 and
    // p1 plus 0.25 * (m0 - m1).
    while (i + 1 < points.size() && !(pointTime(points[i], p.lifetime) > p.age))
        ++i;
    const float end = pointTime(points[i], p.lifetime);
    if (points[i][6] != 0 && p.age > end) return false;
    const float speed = block.speedMin;
    // The first segment starts from the middle of the birth box and the mean direction, not from
    // the metaparticle's own draw.
    Vec p0 = effectvec::times(effectvec::plus(block.spawnMin, block.spawnMax), 0.5f);
    Vec m0 = effectvec::times(effectvec::times(effectvec::plus(block.directionMin, block.directionMax), 0.5f), speed);
    float start = 0;
    if (i > 0) {
        const auto& previous = points[i - 1];
        p0 = {previous[0], previous[1], previous[2]};
        m0 = {previous[3], previous[4], previous[5]};
        start = pointTime(previous, p.lifetime);
    }
    const Vec p1{points[i][0], points[i][1], points[i][2]};
    const Vec m1{points[i][3], points[i][4], points[i][5]};
    const float duration = end - start;
    // A segment without length in time leaves the metaparticle where it was instead of dividing by
    // almost 0.
    if (!(duration > 1e-6f)) return true;
    const float u = (p.age - start) / duration, u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    const float d00 = 6 * u2 - 6 * u, d10 = 3 * u2 - 4 * u + 1, d01 = -6 * u2 + 6 * u, d11 = 3 * u2 - 2 * u;
    Vec position{}, velocity{};
    for (std::size_t a = 0; a < 3; ++a) {
        position[a] = h00 * p0[a] + h10 * duration * m0[a] + h01 * p1[a] + h11 * duration * m1[a];
        velocity[a] = (d00 * p0[a] + d10 * duration * m0[a] + d01 * p1[a] + d11 * duration * m1[a]) / duration;
    }
    p.position = effectvec::placed(placeAt, position);
    p.velocity = effectvec::times(effectvec::turned(placeAt.turn, velocity), placeAt.scale);
    return true;
}

// The ground's say over one sub-step: leaving the terrain, the ground ahead and standing on it. False when it
// kills the metaparticle.
bool MetaParticleEmitter::meetTerrain(Particle& p, float t) {
    const std::uint64_t flags = block.flags;
    if ((flags & kDieOffTerrain) != 0) {
        const Vec w = toWorld(p.position);
        if (!(w[0] > 0 && w[1] > 0 && w[0] < terrain->extent[0] && w[1] < terrain->extent[1])) return false;
    }
    if ((flags & kAvoidGround) != 0) {
        const float speed = effectvec::length(p.velocity);
        // Looks avoidDistance units ahead when faster than 10 and proportionally less when slower:
        // for a distance of 5, speed 20 looks 5 units ahead and speed 4 looks 2.
        const float reach = avoidDistance(block) * (speed > 10 ? 1 / speed : 0.1f);
        const Vec ahead = toWorld(effectvec::plus(p.position, effectvec::times(p.velocity, reach)));
        if (insideTerrain(*terrain, ahead)) {
            const float clearance = ahead[2] - terrain->height(ahead[0], ahead[1]);
            if (clearance < dieClearance(block)) return false;
            if (clearance < avoidClearance(block)) {
                const Vec n = terrain->normal(ahead[0], ahead[1]);
                const float gap = avoidClearance(block) - clearance;
                const float k = avoidStrength(block) * gap * gap * t;
                const Vec push = turnFromWorld({n[0] * k, n[1] * k, n[2] * k * avoidVertical(block)});
                // With its own wander the push bends the heading of the first pull instead of the
                // velocity, and takes effect through the next sub-steps.
                if ((flags & kOwnWander) != 0) {
                    Pull& pull = p.pulls[0];
                    if (pull.horizontal > 0.001f)
                        pull.heading = std::atan2(push[1] / pull.horizontal + std::sin(pull.heading),
                                                  push[0] / pull.horizontal + std::cos(pull.heading));
                    if (pull.vertical > 0.001f)
                        WRN_WARN_ONCE(
                            "effects: metaparticles steering their climb from the ground aren't played yet (" +
                            block.effectName + ")");
                } else {
                    p.velocity = effectvec::plus(p.velocity, push);
                }
            }
        }
    }
    if ((flags & (kStayAbove | kStayOnGround)) == 0) return true;
    Vec w = toWorld(p.position);
    const float g = terrain->height(w[0], w[1]);
    // kStayAbove acts only below the ground unless kBounceEveryStep is set; kStayOnGround alone
    // drops onto the ground and leaves the velocity.
    const bool bounces = (flags & kStayAbove) != 0 && (g > w[2] || (flags & kBounceEveryStep) != 0);
    if (!bounces && (flags & kStayOnGround) == 0) return true;
    w[2] = g;
    p.position = fromWorld(w);
    if (!bounces) return true;
    // The way back from world space divides by the scale, so the normal needs its length restored
    // before the dot product.
    Vec n = turnFromWorld(terrain->normal(w[0], w[1]));
    if (const float length = effectvec::length(n); length > 0) n = effectvec::times(n, 1 / length);
    const float vn = effectvec::dot(p.velocity, n);
    if (bounce(block) == 0) {
        if (vn < 0) p.velocity = effectvec::minus(p.velocity, effectvec::times(n, vn));
    } else {
        // Turns round the part of the velocity along the normal, scaled by the bounce: vn = -4
        // with a bounce of 0.5 leaves +2.
        p.velocity = effectvec::minus(p.velocity, effectvec::times(n, vn * (1 + bounce(block))));
    }
    return !(bounceDeathChance(block) > 0 && effectDraw(randomState) < bounceDeathChance(block));
}

// Turned toward the flight: about z with a lag of `alignTime`, or at once in 3-D without one.
std::array<float, 9> MetaParticleEmitter::alignedTurn(Particle& p) const {
    const Vec& v = p.velocity;
    const float lag = block.valueF;
    if (lag > 0) {
        const float yaw = std::atan2(-v[0], v[1]) / kTurn;
        // Yaws are in turns, 0 along +y and -0.25 along +x; -999 marks one not set yet, so the
        // first call takes the flight's yaw without lag.
        if (p.alignYaw == -999) {
            p.alignYaw = yaw;
        } else {
            // Brings the two yaws within half a turn of each other, so the turn goes the short way
            // round: from -0.45 toward 0.45 it starts at 0.55 and falls. The floor then wraps the
            // result back around 0.
            if (yaw - p.alignYaw > 0.5f) p.alignYaw += 1;
            if (p.alignYaw - yaw > 0.5f) p.alignYaw -= 1;
            p.alignYaw += (yaw - p.alignYaw) / lag * kSubStep;
            p.alignYaw -= std::floor(p.alignYaw + 0.5f);
        }
        const float c = std::cos(kTurn * p.alignYaw), s = std::sin(kTurn * p.alignYaw);
        return {c, -s, 0, s, c, 0, 0, 0, 1};
    }
    const float length = effectvec::length(v);
    const Vec y = length > 0 ? effectvec::times(v, 1 / length) : v;
    const float e = std::hypot(y[0], y[1]);
    if (e == 0) return {0, y[0], 1, 1, y[1], 0, 0, y[2], 0}; // columns (0, 1, 0), v, (1, 0, 0)
    const Vec x{y[1] / e, -y[0] / e, 0};
    const Vec z{-y[0] * y[2] / e, -y[1] * y[2] / e, e};
    return {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
}

} // namespace wrn::scene
