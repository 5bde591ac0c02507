/*
 * Loads the idle camera drift and steps it as a small state machine. `load` follows names from
 * block to block: the sequence gives the waits and a wander effect, whose meta-particle block
 * names the effect with the camera block. `step` counts idle time, `start` draws the waits,
 * `spawn` begins the leg once they have run out, and `wander` moves the offset. The draws share
 * one `randomState`, so adding, dropping or reordering one changes those that follow. `interrupt`
 * clears just the idle time and the running flag; the next `start` and `spawn` reset the rest.
 */
#include "scene/nhood/hood_drift.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace wrn::scene {
namespace {

constexpr std::uint16_t kLevel = 3;
constexpr const char* kDriftEffect = "nhoodcam";
constexpr std::uint32_t kDrawFactor = 663608941;
constexpr float kLargest = 1000000;
constexpr float kMostDamping = 15;
constexpr float kFullTurn = 6.2831855f;
constexpr float kTurnMargin = 0.00001f;
constexpr float kPi = 3.1415927f;

// The block of the effect's first component of `kind` whose number lies inside `blocks`.
template <class Block>
const Block* firstBlock(const effects::VisualEffect& effect, std::uint8_t kind, const std::vector<Block>& blocks) {
    for (const effects::Component& component : effect.components) {
        if (component.kind != kind) continue;
        if (component.block >= 0 && static_cast<std::size_t>(component.block) < blocks.size())
            return &blocks[static_cast<std::size_t>(component.block)];
    }
    return nullptr;
}

// Finds a block by effect name, null when the effect or a valid block number is missing. The
// pointer aims into `blocks`, so `load` copies out what the drift keeps.
template <class Block>
const Block* blockOf(const effects::File& file, std::string_view name, std::uint8_t kind,
                     const std::vector<Block>& blocks) {
    const effects::VisualEffect* effect = file.find(name, kLevel);
    return effect ? firstBlock(*effect, kind, blocks) : nullptr;
}

// A sequence entry holds its two bounds as float bit patterns.
HoodDrift::Range entryRange(const effects::SequenceBlock::Item& item) {
    return {std::bit_cast<float>(item.first), std::bit_cast<float>(item.second)};
}

HoodDrift::Pull pullOf(const effects::MetaParticleBlock::Wander& wander) {
    return {.interval = {wander[0], wander[1]}, .speed = {wander[2], wander[3]}, .turn = wander[4], .bias = wander[5]};
}

bool usable(float value) { return std::isfinite(value) && std::abs(value) <= kLargest; }

bool usable(const HoodDrift::Range& range) { return usable(range.min) && usable(range.max); }

bool usable(const HoodDrift::Pull& pull) {
    return usable(pull.interval) && usable(pull.speed) && usable(pull.turn) && usable(pull.bias);
}

float clampLargest(float value) { return std::clamp(value, -kLargest, kLargest); }

// A pull whose countdown ran out: a new countdown, speed and turn, in that order of draws.
void turnPull(HoodDrift& drift, const HoodDrift::Pull& pull, float& countdown, float& speed, float& heading) {
    if (!(countdown < 0)) return;
    // Added to the overshoot instead of replacing it, so the rhythm holds: -0.02 and a draw of 1.5
    // leave 1.48.
    countdown += drift.random(pull.interval.min, pull.interval.max);
    speed = drift.random(pull.speed.min, pull.speed.max);
    // The margin keeps the draw two-sided even when `turn` is 0, because its sign picks the
    // direction of `bias`: a bias of 0.25 then turns the heading about a quarter turn one way or
    // the other.
    const float reach = pull.turn + kTurnMargin;
    const float t = drift.random(-reach, reach);
    heading = std::remainder(heading + t * kFullTurn + pull.bias * (t >= 0 ? kFullTurn : -kFullTurn), kFullTurn);
}

} // namespace

std::optional<HoodDrift> HoodDrift::load(const effects::File& file, unsigned seed) {
    const effects::SequenceBlock* sequence = blockOf(file, kDriftEffect, effects::kSequenceKind, file.sequences);
    if (!sequence) return std::nullopt;
    HoodDrift drift;
    const effects::SequenceBlock::Item* named = nullptr;
    // Unnamed entries ahead of the first named one are waits; the named one gives the running time
    // and the effect to follow, and later entries are ignored.
    for (const effects::SequenceBlock::Item& item : sequence->items) {
        if (!item.name.empty()) {
            named = &item;
            break;
        }
        drift.waits.push_back(entryRange(item));
    }
    if (!named) return std::nullopt;
    drift.runningTime = entryRange(*named);

    const effects::MetaParticleBlock* wander =
        blockOf(file, named->name, effects::kMetaParticleKind, file.metaParticles);
    if (!wander) return std::nullopt;
    drift.wanderBlock = *wander;

    const effects::CameraBlock* camera = blockOf(file, drift.wanderEffect(), effects::kCameraKind, file.cameras);
    if (!camera) return std::nullopt;
    drift.cameraFlags = camera->flags;
    drift.cameraDuration = std::bit_cast<float>(camera->number);
    drift.cameraCurves = camera->curves;
    drift.cameraName = camera->name;

    // Zero would stay zero under the multiplying in `random`, making each draw the midpoint of its
    // range.
    drift.randomState = seed < 2 ? 1 : seed;
    if (!drift.sensible()) return std::nullopt;
    return drift;
}

bool HoodDrift::sensible() const {
    const bool waitsUsable = std::all_of(waits.begin(), waits.end(), [](const Range& wait) { return usable(wait); });
    const std::vector<float>& samples = yawCurve().values;
    const bool curveUsable = std::all_of(samples.begin(), samples.end(), [](float sample) { return usable(sample); });
    const float d = damping();
    // The damping limit of 15 goes with the longest sub-step of a fifteenth of a second: their
    // product is about 1, so damping can bring a velocity to about zero but not throw it back.
    // `cameraDuration` must be above 0 because `step` divides by it.
    return usable(runningTime) && usable(legRange()) && waitsUsable && usable(primary()) && usable(secondary()) &&
           d >= 0 && d <= kMostDamping && cameraDuration > 0 && cameraDuration <= kLargest && curveUsable;
}

void HoodDrift::interrupt() {
    idleTime = 0;
    running = false;
}

HoodDrift::Step HoodDrift::step(const Point& target, float seconds) {
    Step result;
    if (!running) {
        idleTime += seconds;
        if (idleTime > kIdleSeconds) start(target);
        // A start without a wait has already begun its leg and moves on in this same step; one
        // with a wait asks nothing of the camera yet.
        if (!legBegan) return result;
    }
    if (running) {
        if (waitLeft > 0) {
            waitLeft -= seconds;
            if (waitLeft > 0) return result;
            spawn();
        }
        timeRun += seconds;
        // Past either limit the drift falls silent but stays `running`, so it doesn't start again
        // until `interrupt` has been called. Time spent waiting isn't counted in `timeRun`.
        if (timeRun >= runningLimit) return result;
        if (legTime >= legDuration) return result;
        legTime += seconds;
        wander(seconds);
        progress = std::min(1.0f, progress + seconds / cameraDuration);
    }
    // A leg that began is reported once, so that the camera folds the old yaw offset in before taking the new one.
    result.legBegan = std::exchange(legBegan, false);
    if ((cameraFlags & kYawCurve) != 0) result.yawOffset = yawCurve().at(progress) * kPi / 180;
    // Measured from the target at the start, so the `target` passed on later steps has no effect
    // on the result.
    if ((cameraFlags & kTargetMoves) != 0)
        result.target = Point{startTarget[0] + offset[0], startTarget[1] + offset[1], startTarget[2] + offset[2]};
    return result;
}

void HoodDrift::start(const Point& target) {
    running = true;
    startTarget = target;
    float wait = 0;
    for (const Range& range : waits)
        wait += random(range.min, range.max);
    waitLeft = wait;
    runningLimit = random(runningTime.min, runningTime.max);
    timeRun = 0;
    if (!(wait > 0)) spawn();
}

void HoodDrift::spawn() {
    waitLeft = 0;
    legBegan = true;
    legTime = 0;
    progress = 0;
    const Range leg = legRange();
    const Pull first = primary();
    const Pull second = secondary();
    legDuration = random(leg.min, leg.max);
    primaryCountdown = random(first.interval.min, first.interval.max);
    primarySpeed = random(first.speed.min, first.speed.max);
    secondaryCountdown = random(second.interval.min, second.interval.max);
    secondarySpeed = random(second.speed.min, second.speed.max);
    offset = {};
    velocity = {};
    verticalSpeed = 0;
    // Both pulls point along x until their first turn, and the target leaves from rest.
    primaryHeading = 0;
    secondaryHeading = 0;
}

void HoodDrift::wander(float seconds) {
    if (!(seconds > 0)) return;
    const Pull first = primary();
    const Pull second = secondary();
    const float d = damping();
    float remaining = seconds;
    while (remaining > 0) {
        const float l = std::min(remaining, kLongestSubStep);
        remaining -= l;
        // Only the primary pull counts down; the secondary turns only when it was drawn below 0.
        primaryCountdown -= l;
        offset[2] = clampLargest(offset[2] + l * verticalSpeed);
        turnPull(*this, first, primaryCountdown, primarySpeed, primaryHeading);
        turnPull(*this, second, secondaryCountdown, secondarySpeed, secondaryHeading);
        const float k = 1 - l * d;
        // The offset moves by the velocity from before this sub-step, while the new pull is damped
        // along with the old speed: pull 2, old speed 1, sub-step 0.05 and damping 2 give (0.1 +
        // 1) * 0.9 = 0.99.
        const std::array<float, 2> old = velocity;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const float h1 = axis == 0 ? std::cos(primaryHeading) : std::sin(primaryHeading);
            const float h2 = axis == 0 ? std::cos(secondaryHeading) : std::sin(secondaryHeading);
            velocity[axis] = ((h1 * primarySpeed + h2 * secondarySpeed) * l + old[axis]) * k;
            offset[axis] = clampLargest(offset[axis] + old[axis] * l);
        }
        verticalSpeed *= k;
    }
}

float HoodDrift::random(float lo, float hi) {
    // Unsigned overflow wraps, which is what scrambles the state. Read as signed and scaled, it
    // gives a fraction from 0 up to 1: a new state of 0x40000000 gives 0.75, so a draw between 2
    // and 4 is 3.5. Equal bounds still use up a draw.
    randomState *= kDrawFactor;
    const auto s = static_cast<std::int32_t>(randomState);
    const double span = static_cast<float>(hi - lo);
    return static_cast<float>(static_cast<double>(lo) + span * (static_cast<double>(s) / 4294967296.0 + 0.5));
}

HoodDrift::Range HoodDrift::legRange() const { return {wanderBlock.lifeMin, wanderBlock.lifeMax}; }

// The meta-particle block's drag.
float HoodDrift::damping() const { return wanderBlock.extraNumber; }

HoodDrift::Pull HoodDrift::primary() const { return pullOf(wanderBlock.wanderA); }

HoodDrift::Pull HoodDrift::secondary() const { return pullOf(wanderBlock.wanderB); }

const std::string& HoodDrift::wanderEffect() const { return wanderBlock.effectName; }

// The first of the camera block's curves is its heading.
const effects::Curve& HoodDrift::yawCurve() const { return cameraCurves[0]; }

} // namespace wrn::scene
