/*
 * Advances a head look by one drawn frame. The update takes over a pending request, works out the
 * target in the frame of the neutral head, and turns the head there or back to neutral, depending
 * on the request's state and the target's distance. Limits and the estimate of the time left come
 * last, followed by the points to look at. The helpers share a Step, whose speeds and remaining
 * time they change as they go, while the controller's own members carry the turn over to the next
 * frame.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "sim/looks/look_controller.h"

// One drawn frame of a Zora's head look: the turn toward the target, the hold, the turn back and the weight's fades.
namespace wrn::sim {

namespace {

using Vector = std::array<float, 3>;

constexpr float kNotYetKnown = 2147483648.0f;   // 2^31: the time a request needs before its first step
constexpr float kHeldForever = 2147483392.0f;   // 2^31 - 256, bits 0x4EFFFFFE
constexpr float kFaintest = 0.001f;             // the weight a look fades in from and out to
constexpr float kNearest = 0.3f;                // a target nearer the eye than this is not looked at
constexpr float kAtEyeReturnSpeed = 3.4906585f; // 200 degrees a second
constexpr float kFullSpeedTurn = 0.5235988f;    // turns of 30 degrees or more run at full speed
constexpr float kLeastSpeedScale = 0.3f;
constexpr float kLeastRampTime = 25.0f; // ms
constexpr float kMostRampTime = 300.0f;
// The head is stored relative to its neutral rotation, so the identity means at rest.
const Quaternion kNeutral{};

Vector plus(const Vector& a, const Vector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vector minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float lengthOf(const Vector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A turn of 15 degrees runs at half speed; one of 6 degrees would get 0.2 and is held at 0.3.
float speedScale(float startAngle) { return std::clamp(startAngle / kFullSpeedTurn, kLeastSpeedScale, 1.0f); }

bool insideLimits(float pitch, float yaw, float roll) {
    return pitch >= kLowestPitch && pitch <= kHighestPitch && std::abs(yaw) <= kWidestYaw &&
           std::abs(roll) <= kWidestRoll;
}

// What one update works with besides the controller's own members.
struct Step {
    // Refers to the controller's `current`, which must stay in place while the step is in use.
    LookRequest& request;
    double now;
    std::vector<LookController::Change>& out;
    bool takenOver;
    // The weight the fade-in begins with: faint for a fresh look, carried over from the look it
    // replaces otherwise.
    float startWeight;
    float elapsed;
    // Milliseconds the turn may still use up; turnToward lowers it between passes.
    float dt;
    float vt; // turn speed, rad/s
    float vr; // return speed
    // The clamped goal as a rotation relative to the neutral head, without roll.
    Quaternion target;
    LookAngles goal;
    // False when the goal had to be clamped to the limits.
    bool goalWithin;
    float distance;
};

void setAngles(LookController& look, const LookAngles& angles) {
    look.pitch = angles.pitch;
    look.yaw = angles.yaw;
    look.roll = angles.roll;
}

void makeRamp(LookController& look, float startAngle, float speed) {
    // A quarter of the time the whole turn would take at this speed, within bounds. One radian at
    // 2 rad/s takes 500 ms, so the ramp lasts 125 ms and covers 0.002 * 125 / 2 = 0.125 rad.
    look.rampTime = std::clamp(startAngle * 0.25f / (speed * 0.001f), kLeastRampTime, kMostRampTime);
    look.rampAngle = speed * 0.001f * look.rampTime * 0.5f;
}

void fadeAway(LookRequest& request) {
    request.envelopeActive = false;
    request.weight = kFaintest;
}

// Back toward the neutral head; over two states on (9903 to 9905, 9904 to 9906) once there or faded out.
void turnBack(LookController& look, Step& step) {
    LookRequest& request = step.request;
    const float angle = angleBetween(look.head, kNeutral);
    const float startAngle = angleBetween(look.turnStart, kNeutral);
    // Only the first step of a return finds no envelope, as setState dropped it and the end of
    // this function makes a new one. Scaling here therefore happens once, and dividing by the old
    // scale keeps the two from multiplying.
    if (!request.envelopeActive) {
        const float k = speedScale(startAngle);
        step.vr = k * step.vr / look.returnScale;
        look.returnScale = k;
        look.speed *= k;
        makeRamp(look, startAngle, step.vr);
    }
    // The return brakes over three ramp angles, the turn toward a target over only half of one, so
    // the head settles back more gently.
    const RampStep ramp = rampStep(Ramp{step.vr, look.rampTime, look.rampAngle, 3.0f * look.rampAngle}, step.dt, angle,
                                   startAngle, look.speed);
    look.speed = ramp.speed;
    const float covered = step.dt * ramp.average * 0.001f;
    const std::int32_t over = request.state + 2;
    // This also catches a head already at rest, where the division by `angle` below would fail.
    if (covered >= angle) {
        look.head = kNeutral;
        setAngles(look, LookAngles{});
        look.setState(request, over, step.now, step.out);
        return;
    }
    look.head = slerped(look.head, kNeutral, covered / angle);
    const LookAngles angles = anglesOf(look.head);
    setAngles(look, LookAngles{angles.pitch, angles.yaw, 0.0f});
    // The weight can fade out before the head arrives, and then the look ends there.
    if (request.envelopeActive) {
        if (request.envelope.hold + request.envelope.fade <= step.elapsed)
            look.setState(request, over, step.now, step.out);
        return;
    }
    // The fade-out starts now and lasts as long as the whole way back at top speed: 0.5 rad at 1
    // rad/s gives 500 ms.
    request.envelope = LookEnvelope{1.0f, kFaintest, step.elapsed, startAngle / step.vr * 1000.0f};
    request.envelopeActive = true;
    request.weight = 1.0f;
}

// Toward the target, on to the hold once it is reached while the step has time left.
void turnToward(LookController& look, Step& step) {
    LookRequest& request = step.request;
    bool scaled = false;
    // Reaching the target changes the state, so it is read again on each pass, and a hold or a
    // turn back can begin in the frame of arrival. A pass that doesn't return has left the turning
    // state, which limits the loop to two.
    while (step.dt > 0.0f) {
        const std::int32_t state = request.state;
        if (state == kLookReturning || state == kLookReturningEarly) return turnBack(look, step);
        if (state != kLookTurning && state != kLookHolding) return fadeAway(request);

        const float angle = angleBetween(look.head, step.target);
        const float startAngle = angleBetween(look.turnStart, step.target);
        // The speeds are fitted to the size of the turn once, in the frame that takes the request
        // up. `scaled` guards the second pass; later frames get the same speeds from the stored
        // scales.
        if (step.takenOver && !scaled) {
            scaled = true;
            const float k = speedScale(startAngle);
            look.speed *= k;
            step.vt = k * step.vt / look.turnScale;
            step.vr = k * step.vr / look.returnScale;
            look.turnScale = k;
            look.returnScale = k;
            makeRamp(look, startAngle, step.vt);
        }
        float average = step.vt;
        // While holding, the head follows a moving target at full turn speed, without a ramp.
        if (state == kLookHolding) {
            look.speed = step.vt;
        } else {
            const RampStep ramp = rampStep(Ramp{step.vt, look.rampTime, look.rampAngle, 0.5f * look.rampAngle}, step.dt,
                                           angle, startAngle, look.speed);
            look.speed = ramp.speed;
            average = ramp.average;
        }
        const float reach = step.dt * average * 0.001f;
        // The fade-in takes half the time the turn needs at top speed: 1 rad at 2 rad/s gives 250
        // ms. It counts from the request's start, so a request taken up late begins partly faded
        // in.
        if (!request.envelopeActive && reach <= angle) {
            request.envelope = LookEnvelope{step.startWeight, 1.0f, 0.0f, angle / step.vt * 500.0f};
            request.envelopeActive = true;
            request.weight = step.elapsed <= 0.0f ? step.startWeight : request.envelope.at(step.elapsed);
        }
        const bool holdRuns = state == kLookHolding && !request.holdsForever;
        // `angle` is above zero here, which makes the division valid.
        if (reach < angle) {
            look.head = slerped(look.head, step.target, reach / angle);
            setAngles(look, anglesOf(look.head));
            // Hold time runs on even while the head is catching up with a target that moved.
            if (holdRuns) {
                request.duration = std::max(0.0f, request.duration - step.dt);
                if (request.duration == 0.0f) look.setState(request, kLookReturning, step.now, step.out);
            }
            return;
        }
        look.head = step.target;
        setAngles(look, LookAngles{step.goal.pitch, step.goal.yaw, 0.0f});
        // The goal was clamped, so the head is now inside its limits and can be kept there.
        look.limitsApply = true;
        // A target out of reach still draws the head as far as the limit; only there is the look
        // given up, unless the request allows it to stay.
        const bool refused = !step.goalWithin && !request.keepOutsideLimits;
        if (state == kLookHolding) {
            if (holdRuns) request.duration = std::max(0.0f, request.duration - step.dt);
            if (refused)
                look.setState(request, kLookReturningEarly, step.now, step.out);
            else if (holdRuns && request.duration == 0.0f)
                look.setState(request, kLookReturning, step.now, step.out);
            return;
        }
        look.setState(request, refused ? kLookReturningEarly : kLookHolding, step.now, step.out);
        step.dt -= std::round(step.dt * (1.0f - (reach > 0.0f ? angle / reach : 0.0f)));
    }
}

// A target at the eye: the head turns back at once, fast.
void turnAtEye(LookController& look, Step& step) {
    LookRequest& request = step.request;
    if (step.dt <= 0.0f) return;
    // A look already on its way back keeps its own return speed.
    if (request.state == kLookTurning || request.state == kLookHolding) {
        request.returnSpeed = kAtEyeReturnSpeed;
        step.vr = look.returnScale * kAtEyeReturnSpeed;
        look.setState(request, kLookReturningEarly, step.now, step.out);
        if (request.state != kLookReturningEarly) return;
    }
    if (request.state == kLookReturning || request.state == kLookReturningEarly) return turnBack(look, step);
    fadeAway(request);
}

// The time the request still needs; a request whose time has run out is over.
bool runsOn(LookController& look, Step& step) {
    LookRequest& request = step.request;
    // The fixed huge value keeps the reported progress near zero, and such a request can't run out
    // of time.
    if (request.holdsForever) {
        look.remainingTime = kHeldForever;
        return true;
    }
    // The estimate adds the way to the target, the hold and the rest of the fade, or the way back
    // without one, and ignores the ramps. With 700 ms gone and 300 ms of fade-out left, the total
    // is 1000 and the look runs on; with nothing left, 700 / 700 ends it.
    const float open = request.state <= kLookHolding ? angleBetween(look.head, step.target) / step.vt * 1000.0f : 0.0f;
    const float back = request.envelopeActive
                           ? std::max(0.0f, request.envelope.hold + request.envelope.fade - step.elapsed)
                           : angleBetween(look.head, kNeutral) / step.vr * 1000.0f;
    look.remainingTime = std::round(request.duration + open + back);
    const double total = static_cast<double>(look.remainingTime) + step.elapsed;
    // A total of zero means a request in its very first moment, and testing it avoids dividing
    // zero by zero.
    if (total == 0.0 || step.elapsed / total < 1.0) return true;
    look.setState(request, request.state == kLookReturningEarly ? kLookCancelled : kLookOver, step.now, step.out);
    return false;
}

} // namespace

void LookController::update(double now, const LookPose& pose, std::vector<Change>& out) {
    // Moves queued since the last frame go out first, so the reports stay in order.
    out.insert(out.end(), changes.begin(), changes.end());
    changes.clear();
    const std::optional<double> previous = lastTime;
    lastTime = now;

    bool takenOver = false;
    std::optional<float> carried;
    // A pending request that was cancelled meanwhile is not taken up, just dropped below.
    if (next && next->state < kLookOver) {
        if (current && current->state <= kLookReturningEarly) setState(*current, kLookCancelled, now, out);
        // Read before `current` is overwritten. A look that has just ended still counts, so the
        // new one goes on from its weight without a jump.
        if (current && captured) carried = current->weightAt(now);
        current = next;
        remainingTime = kNotYetKnown;
        takenOver = true;
    }
    next.reset();
    // With nothing left to follow, the neutral rotation is forgotten and the next look captures it
    // afresh.
    if (!current || current->state > kLookReturningEarly) {
        current.reset();
        captured = false;
        return;
    }
    LookRequest& request = *current;
    // Time before the request's start doesn't count: with the last frame at 1000, a start at 1010
    // and now 1016, the step is 6 ms.
    const double t0 = previous && *previous > request.startTime ? *previous : request.startTime;

    float startWeight = kFaintest;
    if (!captured) {
        neutral = pose.neutralRotation;
        // The turn starts from where the animation holds the head. That pose may lie outside the
        // limits, so they stay off at first; clamping at once would make the head snap.
        head = multiplied(conjugate(neutral), pose.animatedRotation);
        setAngles(*this, anglesOf(head));
        limitsApply = false;
        captured = true;
    } else {
        startWeight = carried ? *carried : request.weightAt(now);
    }
    // Must come after the capture, because it copies `head` as the start of the turn, and before
    // the Step is built, because it resets the turn scale used there.
    if (takenOver) setState(request, kLookTurning, now, out);

    // The eye and the target are worked out as if the head were at rest, so the goal doesn't shift
    // with the head's own turn.
    const Quaternion frame = multiplied(pose.headRotation, neutral);
    const Vector eye = plus(pose.joint, rotated(frame, pose.eyeOffset));
    const Vector toTarget = rotated(conjugate(frame), minus(pose.target, eye));
    LookAngles goal = lookAngles(toTarget);
    const bool goalWithin = !clampLook(goal);
    // Once the head has come inside by itself, the limits hold from then on.
    if (insideLimits(pitch, yaw, roll)) limitsApply = true;

    double dt = now - t0;
    // A request taken up in the very moment it starts gets one ms, or the turn would be skipped
    // and its speeds never scaled.
    if (takenOver && dt <= 0.0) dt = 1.0;
    Step step{request,
              now,
              out,
              takenOver,
              startWeight,
              static_cast<float>(now - request.startTime),
              static_cast<float>(dt),
              request.turnSpeed * turnScale,
              request.returnSpeed * returnScale,
              rotationOf(LookAngles{goal.pitch, goal.yaw, 0.0f}),
              goal,
              goalWithin,
              lengthOf(toTarget)};
    if (step.distance >= kNearest)
        turnToward(*this, step);
    else
        turnAtEye(*this, step);

    // Angles and rotation are changed together so that they keep describing the same head.
    if (limitsApply) {
        LookAngles angles{pitch, yaw, roll};
        if (clampLook(angles)) {
            setAngles(*this, angles);
            head = rotationOf(angles);
        }
    }
    // An ended look leaves both points as they were in the frame before.
    if (request.state > kLookReturningEarly || !runsOn(*this, step)) return;
    // As far away as the target but along the head's present direction, so it meets the target
    // once an unclamped turn is done.
    lookPoint = plus(eye, rotated(frame, rotated(head, Vector{0.0f, 0.0f, step.distance})));
    upPoint = plus(eye, rotated(frame, Vector{0.0f, 1.0f, 0.0f}));
}

} // namespace wrn::sim
