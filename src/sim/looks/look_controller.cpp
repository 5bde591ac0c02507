/*
 * Keeps the requests of a head look and moves them through their states, while the turning itself
 * happens in the per-frame update. A new request waits in `next` until an update takes it up;
 * stopping or losing a look changes its state right away and queues the report in `changes`. State
 * moves go through setState, which also resets the speed, scale and start rotation that the next
 * phase of the turn works from.
 */
#include <cmath>
#include <initializer_list>

#include "sim/looks/look_records.h"

namespace wrn::sim {

namespace {

constexpr float kStartSpeedShare = 0.3f; // a turn starts at this share of its top speed

// NaN fails the comparison too. The update divides angles by these speeds, so zero would give
// endless times.
bool usableSpeed(float speed) { return speed > 0.0f && std::isfinite(speed); }

} // namespace

float LookEnvelope::at(float x) const {
    if (x <= hold) return from;
    // A fade of zero jumps straight to `to` and avoids the division. With from 1, to 0, hold 200
    // and fade 400, x = 300 gives 0.75.
    if (fade <= 0.0f || x >= hold + fade) return to;
    return from + (x - hold) * (to - from) / fade;
}

float LookRequest::weightAt(double now) const {
    return envelopeActive ? envelope.at(static_cast<float>(now - startTime)) : weight;
}

void LookController::begin(const LookRequest& request) {
    if (!usableSpeed(request.turnSpeed) || !usableSpeed(request.returnSpeed)) return;
    next = request;
    next->holdsForever = request.forever;
}

void LookController::stop(double now, float returnSpeed) {
    if (!usableSpeed(returnSpeed)) return;
    for (std::optional<LookRequest>* request : {&current, &next}) {
        if (!*request || (*request)->state > kLookReturning) continue;
        (*request)->returnSpeed = returnSpeed;
        // One never taken up ends at once; a started one turns back.
        setState(**request, (*request)->state == kLookMade ? kLookCancelled : kLookReturningEarly, now, changes);
    }
}

void LookController::lose(double now) {
    if (current && current->state <= kLookReturning) setState(*current, kLookReturningEarly, now, changes);
}

std::uint32_t LookController::following() const {
    if (next && next->state < kLookOver) return next->id;
    if (current && current->state <= kLookReturningEarly) return current->id;
    return 0;
}

// The pointer leads into `current`, so it must not be kept across an update, which may replace or
// clear the request.
const LookRequest* LookController::currentLook() const {
    return current && current->state < kLookOver ? &*current : nullptr;
}

void LookController::setState(LookRequest& request, std::int32_t state, double now, std::vector<Change>& out) {
    // Repeats are dropped, so they are not reported twice, and a late move to the hold can't undo
    // a return.
    if (state == request.state || (state >= kLookHolding && request.state > state)) return;
    const bool returning = state == kLookReturning || state == kLookReturningEarly;
    // The turn back takes an inactive envelope as the sign of its first step, on which it sets up
    // its own ramp and fade from full weight.
    if (returning && request.state <= kLookHolding) {
        request.envelopeActive = false;
        request.weight = 1.0f;
    }
    if (state == kLookTurning) {
        turnScale = 1.0f;
        speed = kStartSpeedShare * request.turnSpeed;
        turnStart = head;
    } else if (returning) {
        returnScale = 1.0f;
        speed = kStartSpeedShare * request.returnSpeed;
        turnStart = head;
    }
    // With 500 ms gone and 1500 ms still estimated, progress is 0.25 and 25 percent is reported.
    const double elapsed = now - request.startTime;
    const double total = static_cast<double>(remainingTime) + elapsed;
    const double progress = total != 0.0 ? elapsed / total : 0.0;
    std::int32_t remaining = 0;
    // Past the hold neither value may linger: the update adds the duration to the time still
    // needed, and holdsForever makes it skip that estimate.
    if (state > kLookHolding || progress >= 1.0) {
        request.duration = 0.0f;
        request.holdsForever = false;
    } else {
        remaining = request.holdsForever ? -1 : static_cast<std::int32_t>(request.duration);
    }
    request.state = state;
    const std::int32_t percent = request.forever ? 0 : static_cast<std::int32_t>(std::lround(progress * 100.0));
    out.push_back(Change{request.id, state, now, percent, remaining});
}

} // namespace wrn::sim
