#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The game's animations (ANIM resources): bone and morph channels with keyed curves, IK chains and events.
namespace wrn::anim {

inline constexpr std::uint32_t kResourceType = 0xFB00791E;

// Tangents are stored already scaled by the length of the interval on their side.
struct Key {
    float time = 0; // milliseconds
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Key&) const = default;
};

struct Curve {
    std::vector<Key> keys; // in file order; keyed times are not checked for order
    // Cubic Hermite between the keys around `x`; the end values outside them.
    float sample(float x) const;
    bool operator==(const Curve&) const = default;
};

struct Channel {
    std::string name;
    std::uint32_t flags = 0; // bits 29-31 the curve count, bits 22-24 the kind; the posing code reads the rest
    std::vector<Curve> curves;
    bool operator==(const Channel&) const = default;
};

struct IkTarget {
    std::uint8_t first = 0;
    std::array<std::uint32_t, 6> values{};
    bool operator==(const IkTarget&) const = default;
};

struct IkChain {
    std::array<std::uint32_t, 11> values{}; // a chain kind and bone-name hashes, for the posing code
    std::vector<IkTarget> targets;
    bool operator==(const IkChain&) const = default;
};

inline constexpr std::uint16_t kEffectEvent = 8;
inline constexpr std::uint16_t kRurAzirurEvent = 1005;
inline constexpr std::uint16_t kSoundEvent = 1014;

struct Event {
    std::uint16_t time = 0;
    std::uint16_t kind = 0;
    std::string text; // key=value pairs
    bool operator==(const Event&) const = default;
};

struct EffectEvent {
    std::string effectName;
    std::string boneName;
    std::string op;
};

struct Animation {
    struct MorphTarget {
        std::uint16_t type = 0; // 7 or 9
        std::string name;
        std::vector<Channel> channels;
    };

    std::string name;       // the resource's own name
    std::string headerName; // the name in the animation header
    float length = 0;       // milliseconds
    std::uint16_t headerCode = 0;
    float turn = 0;                         // 0 unless finite and at most 8 in magnitude
    std::vector<std::uint16_t> targetTypes; // every target, those whose channels are dropped too
    std::array<float, 7> headerFloats{0, 0, 0, 0, 0, 1, 0};
    std::vector<Channel> channels; // the first target's, unless it is a morph target
    std::vector<IkChain> ikChains; // likewise
    std::vector<Event> events;
    std::vector<MorphTarget> morphTargets; // targets of type 7 or 9
};

// Throws std::runtime_error "animation: ..." or "BinaryReader: unexpected end of data".
Animation parse(std::span<const std::uint8_t> bytes);

std::optional<EffectEvent> effectEvent(const Event& event);       // kind 8 with an effect name
std::optional<std::int32_t> rurAzirurEventId(const Event& event); // kind 1005 with "event=" and a number
std::optional<std::string> soundEventName(const Event& event);    // kind 1014 with a "sound_name=" value

} // namespace wrn::anim
