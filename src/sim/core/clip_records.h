#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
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

// Where a reach aims: a point in tiles, its level and height, and the Zora's heading when the reach started.
struct ReachPlace {
    float x = 0.0f;
    float y = 0.0f;
    std::int16_t level = 0;
    float height = 0.0f;
    float heading = 0.0f;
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
    // The reach clip's place, on the first stage a reach lays.
    std::optional<ReachPlace> reachPlace;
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
    std::optional<float> heading{}; // where a walking clip is drawn; walking sets it on every clip it puts on
    bool followsWalk = false;       // a walk loop, whose phase follows the walked distance
};

// The event relays remember, beside each of an object's clip records, the earliest moment at which they could tell
// anything of it, so that an object with nothing due costs them a comparison. The holders below read like the
// record they hold; every change made through them forgets that moment, so a changed record is looked at again.
inline constexpr double kDueUnknown = -std::numeric_limits<double>::infinity();

// The relays' moment beside one clip record. Forgetting it also counts one change in the World's count once the
// World has made the object its own, so that a relay step can tell at once that no record changed anywhere.
class DueMoment {
public:
    DueMoment() = default;
    // A copy keeps the moment but counts nowhere: it may outlive the World, and no World relays it.
    DueMoment(const DueMoment& other) : ms_(other.ms_) {}
    DueMoment& operator=(const DueMoment&) = delete;

    double ms() const { return ms_; }
    void note(double moment) { ms_ = moment; }
    void forget() {
        ms_ = kDueUnknown;
        if (changes_) ++*changes_;
    }
    void countChangesIn(std::uint64_t* changes) { changes_ = changes; }

private:
    double ms_ = kDueUnknown;
    std::uint64_t* changes_ = nullptr;
};

// An object's animation in one of its two places; reads as a std::optional<PlayingAnimation>.
class PlayingClip {
public:
    PlayingClip() = default;
    PlayingClip(std::optional<PlayingAnimation> clip) : clip_(std::move(clip)) {}
    PlayingClip(const PlayingClip&) = default;
    PlayingClip(PlayingClip&& other) noexcept : clip_(std::move(other.clip_)) { other.forgetDue(); }
    PlayingClip& operator=(const PlayingClip& other) { return *this = other.clip_; }
    PlayingClip& operator=(PlayingClip&& other) noexcept {
        other.forgetDue();
        return *this = std::move(other.clip_);
    }
    PlayingClip& operator=(std::optional<PlayingAnimation> clip) {
        clip_ = std::move(clip);
        forgetDue();
        return *this;
    }

    explicit operator bool() const { return clip_.has_value(); }
    bool has_value() const { return clip_.has_value(); }
    operator const std::optional<PlayingAnimation>&() const { return clip_; }
    const PlayingAnimation& operator*() const { return *clip_; }
    const PlayingAnimation* operator->() const { return &*clip_; }
    PlayingAnimation& operator*() { return changed(); }
    PlayingAnimation* operator->() { return &changed(); }
    void reset() {
        clip_.reset();
        forgetDue();
    }
    template <typename... Args> PlayingAnimation& emplace(Args&&... args) {
        forgetDue();
        return clip_.emplace(std::forward<Args>(args)...);
    }
    friend bool operator==(const PlayingClip& clip, std::nullopt_t) { return !clip.clip_; }

    // The relays' moment; kDueUnknown until they note one and after any change.
    double dueMs() const { return due_.ms(); }
    void noteDue(double moment) { due_.note(moment); }
    void countChangesIn(std::uint64_t* changes) { due_.countChangesIn(changes); }

private:
    PlayingAnimation& changed() {
        forgetDue();
        return *clip_;
    }
    void forgetDue() { due_.forget(); }

    std::optional<PlayingAnimation> clip_;
    DueMoment due_;
};

// The overlays an object plays; reads as a std::vector<PlayingOverlay>.
class OverlayList {
public:
    using value_type = PlayingOverlay;
    using iterator = std::vector<PlayingOverlay>::iterator;
    using const_iterator = std::vector<PlayingOverlay>::const_iterator;

    OverlayList() = default;
    OverlayList(std::vector<PlayingOverlay> overlays) : overlays_(std::move(overlays)) {}
    OverlayList(const OverlayList&) = default;
    OverlayList(OverlayList&& other) noexcept : overlays_(std::move(other.overlays_)) { other.forgetDue(); }
    OverlayList& operator=(const OverlayList& other) { return *this = other.overlays_; }
    OverlayList& operator=(OverlayList&& other) noexcept {
        other.forgetDue();
        return *this = std::move(other.overlays_);
    }
    OverlayList& operator=(std::vector<PlayingOverlay> overlays) {
        overlays_ = std::move(overlays);
        forgetDue();
        return *this;
    }

    operator const std::vector<PlayingOverlay>&() const { return overlays_; }
    std::size_t size() const { return overlays_.size(); }
    bool empty() const { return overlays_.empty(); }
    const PlayingOverlay& operator[](std::size_t index) const { return overlays_[index]; }
    const PlayingOverlay& front() const { return overlays_.front(); }
    const PlayingOverlay& back() const { return overlays_.back(); }
    const_iterator begin() const { return overlays_.begin(); }
    const_iterator end() const { return overlays_.end(); }
    PlayingOverlay& operator[](std::size_t index) { return change()[index]; }
    PlayingOverlay& front() { return change().front(); }
    PlayingOverlay& back() { return change().back(); }
    iterator begin() { return change().begin(); }
    iterator end() { return change().end(); }
    void push_back(PlayingOverlay overlay) { change().push_back(std::move(overlay)); }
    void assign(std::size_t count, const PlayingOverlay& overlay) { change().assign(count, overlay); }
    void resize(std::size_t count) { change().resize(count); }
    void clear() { change().clear(); }
    iterator erase(const_iterator at) { return change().erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return change().erase(first, last); }
    // The list itself, for changes the members above don't make; its moment is forgotten.
    std::vector<PlayingOverlay>& change() {
        forgetDue();
        return overlays_;
    }

    double dueMs() const { return due_.ms(); }
    void noteDue(double moment) { due_.note(moment); }
    void countChangesIn(std::uint64_t* changes) { due_.countChangesIn(changes); }

private:
    void forgetDue() { due_.forget(); }

    std::vector<PlayingOverlay> overlays_;
    DueMoment due_;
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
