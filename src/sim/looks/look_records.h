#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wrn::sim {

struct LookPose;

// How a look's weight fades, in milliseconds from its start.
struct LookEnvelope {
    float from = 0.0f;
    float to = 0.0f;
    float hold = 0.0f;
    float fade = 0.0f;

    // `from` up to `hold`, then a straight line to `to` over `fade`.
    float at(float x) const;
};

// The states a look request passes through.
enum LookState : std::int32_t {
    kLookMade = 9900,           // not yet taken by the controller
    kLookTurning = 9901,        // turning toward the target
    kLookHolding = 9902,        // on the target
    kLookReturning = 9903,      // turning back after the hold
    kLookReturningEarly = 9904, // lost, stopped, out of limits or too close
    kLookOver = 9905,
    kLookCancelled = 9906, // over after 9904, or cancelled before it started
};

struct LookRequest {
    std::uint32_t id = 0;
    double startTime = 0.0;   // ms
    float turnSpeed = 0.0f;   // rad/s toward the target
    float returnSpeed = 0.0f; // rad/s back to the neutral head
    bool forever = false;
    bool holdsForever = false; // the controller's live copy of forever
    float duration = 0.0f;     // hold time still to go, ms
    bool keepOutsideLimits = false;
    std::int32_t state = kLookMade;
    LookEnvelope envelope;
    bool envelopeActive = false;
    float weight = 1.0f; // when no envelope is active

    float weightAt(double now) const;
};

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Where a Zora's head and eyes look.
struct LookController {
    // One state change reported to the live lot.
    struct Change {
        std::uint32_t id = 0;
        std::int32_t state = 0;
        double time = 0.0;
        std::int32_t percent = 0;   // how far the request has come; 0 for a request held forever
        std::int32_t remaining = 0; // hold time left in ms; -1 while holding forever
    };

    std::optional<LookRequest> current;
    std::optional<LookRequest> next;
    std::vector<Change> changes; // made by stop and lose, handed out by the next update
    bool captured = false;       // the neutral head rotation is known
    std::optional<double> lastTime;
    Quaternion head;      // the head's turn away from its neutral rotation
    Quaternion turnStart; // head when the current phase began
    Quaternion neutral;   // the head joint's neutral rotation
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    bool limitsApply = false;
    float remainingTime = 2147483648.0f; // ms the request still needs, as estimated
    float speed = 0.0f;
    float turnScale = 1.0f;
    float returnScale = 1.0f;
    float rampTime = 25.0f; // ms
    float rampAngle = 0.0f; // rad
    std::array<float, 3> lookPoint{};
    std::array<float, 3> upPoint{};

    // Operations of look_controller.cpp.
    // Takes the request as the next one, replacing a pending one; refused unless both speeds are positive and finite.
    void begin(const LookRequest& request);
    // Ends the current and the pending look (those not yet returning), turning back at the speed; the moves are
    // reported through `changes`.
    void stop(double now, float returnSpeed);
    // Moves the request to the state and reports the move; a request never moves back once it holds or returns.
    void setState(LookRequest& request, std::int32_t state, double now, std::vector<Change>& out);
    // The target can't be found: a current request that hasn't started back turns back early.
    void lose(double now);
    // The id of the request the head follows now or next; 0 for none.
    std::uint32_t following() const;
    // The current request while it runs; null once it is over. (`current` names the stored request itself.)
    const LookRequest* currentLook() const;
    // One drawn frame: takes over a pending request, turns the head toward the target or back, fades the weight,
    // and appends every state change to `out`.
    void update(double now, const LookPose& pose, std::vector<Change>& out);
};

} // namespace wrn::sim
