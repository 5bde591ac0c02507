#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {

// The length of a fade that isn't given: the 32-bit float nearest 700 / 3 ms.
inline constexpr float kOverlayBlendMs = 233.33333f;

// The fade-in and fade-out of a clip of that length: kOverlayBlendMs for each side asked for, shrunk together to
// fit a clip shorter than both; a fade of 1 ms or less is none.
std::pair<float, float> animateFades(float lengthMs, bool fadeIn, bool fadeOut);

// One event of an animation at its own time; an event with a text is a sound, never told to a tree.
struct AnimationEvent {
    float time = 0.0f; // ms from the animation's start at normal speed
    std::int32_t id = 0;
    std::string text; // the sound's name; empty for a behaviour event
};

// An overlay clip laid over a Zora's body clip; an object plays at most 8.
struct PlayingOverlay {
    std::string name;
    double startMs = 0.0;
    float lengthMs = 0.0f;
    float speed = 1.0f; // event times are divided by its size
    bool mirrored = false;
    std::int16_t playCount = 1; // -1 plays on until stopped
    float weight = 1.0f;
    std::uint8_t layer = 0; // 0 to 4
    bool blendIn = true;
    bool blendOut = true;
    std::optional<float> fadeInMs;
    std::optional<float> fadeOutMs;
    std::uint32_t eventGroup = 0; // code group in which the event tree is looked up
    std::uint16_t eventTree = 0;
    std::int16_t eventStackObject = 0;
    std::uint8_t category = 1;
    std::int16_t endValue = 0; // the extra value handed to the drawn clip
    std::optional<std::array<std::uint8_t, 8>> extra;
    std::optional<double> updatedAtMs;
    bool stopping = false;
    std::optional<float> weightAtStop; // the weight it showed when a stop began its fade-out
    std::uint32_t serial = 0;          // 0 when laid; the event relay's
    std::uint64_t nextEvent = 0;       // the first event the relay has not told
    bool silent = false;               // told nothing, dropped once its length has passed
};

// A full-body clip playing on an object or Zora.
struct PlayingAnimation {
    std::string name;
    double startMs = 0.0;
    float speed = 1.0f; // negative plays backwards
    float lengthMs = 0.0f;
    bool mirrored = false;
    bool looped = false; // played with a repeat value of -1
    bool blendOut = true;
    bool blendIn = true;
    float reachX = 0.0f; // the reach target, in tiles, when hasReachPlace
    float reachY = 0.0f;
    std::int16_t reachLevel = 0;
    float reachHeight = 0.0f;
    float reachHeading = 0.0f; // the Zora's heading when the reach started
    bool hasReachPlace = false;
    std::int16_t eventValue = 0; // read through the operands when the instruction names one
    std::uint64_t resumeOffset = 0;
    bool resumeFlag = false;
    std::int32_t priority = 0;
    std::uint8_t category = 1;
    // The frame that started the clip: its place in the stack, its tree's group, tree and node.
    std::uint64_t frameDepth = 0;
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    std::uint16_t eventTree = 0;  // 0 runs no events
    std::uint32_t eventGroup = 0; // code group in which the event tree is looked up
    std::int16_t eventStackObject = 0;
    std::uint64_t nextEvent = 0;
    double resumeAtMs = 0.0;
    bool skipPassedEvents = false;
    bool endEvents = false;
    std::int32_t endEventState = 0; // 0 none run yet, 1 fade-out event run, 2 ended
    bool noFadeOutEvent = false;
    std::optional<double> cutAtMs{}; // when a following clip cut this one short
    bool cutEventRun = false;
    std::optional<double> updatedAtMs{};
    bool fadesSet = false; // the two fades below are set
    float fadeInMs = 0.0f;
    float fadeOutMs = 0.0f;
    std::optional<float> heading; // where a walking clip is drawn; walking sets it on every clip it puts on
    bool followsWalk = false;     // a walk loop, whose phase follows the walked distance
};

// A material put on a part of the model by behaviour; an empty subset means the whole object.
struct MaterialChange {
    std::string subset;
    std::string material;
};

// The target of one of a Zora's look requests; a Zora keeps at most 8.
struct LookTarget {
    std::uint32_t id = 0;     // the request's number
    std::int16_t target = -1; // -1 for none
    std::uint8_t operandByte14 = 0;
    std::uint8_t operandByte8 = 0;
    bool flag = false;
    std::uint16_t eventTree = 0;
    std::uint32_t eventGroup = 0;
    std::int16_t eventStackObject = 0;
};

// A reach for an object, or a put into a slot, in progress on a Zora.
struct Reaching {
    std::uint64_t frameDepth = 0; // the starting frame's place in the stack
    std::uint32_t frameTreeGroup = 0;
    std::uint16_t frameTree = 0;
    std::uint16_t frameNode = 0;
    std::uint8_t mode = 0;
    std::int16_t object = 0;        // the object moved
    std::int16_t container = 0;     // for a put into a slot, else 0
    std::int16_t slot = 0;          // the container's slot, or the hand
    std::int16_t fromContainer = 0; // where the object was
    std::int16_t stackObject = 0;
    double transferAtMs = 0.0;
    double endAtMs = 0.0;
    bool transferred = false;
    std::string objectClip;
};

} // namespace wrn::sim
