#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The names of the clips a walk is made of, by age, sex and walk style. Ages and sexes are the 16-bit values of a
// Zora's person data: age up to 1 a baby, 2 a toddler, 3 to 15 a child, 16 to 18 a teen, 19 to 50 an adult, from
// 51 an elder; sex 1 female, anything else male. A name is empty where there is no such clip.
namespace wrn::sim {

// One clip as the live lot's clip lookup answers it. The ranges are those walk planning holds every clip to.
struct LocoClip {
    std::string name;
    float durationMs = 0.0f; // 0 to 3,600,000
    float distance = 0.0f;   // tiles the clip carries the Zora, 0 to 1000; for a loop, one cycle
    float foot = 0.0f;       // phase of the leading foot, 0 to 1; 0 and 0.5 are the two feet
    float reach = 0.0f;      // matching distance at the clip's joint with a walk loop, -1000 to 1000
    float speed = 0.0f;      // tiles per millisecond, 0 to 1
    float turn = 0.0f;       // heading change over the clip, radians, -2 pi to 2 pi
    std::uint16_t kind = 0;  // locomotion role, see LocoKind
};

// The locomotion roles walk-set clips carry; 100 + s is the loop of walk style s.
enum LocoKind : std::uint16_t {
    kLocoNone = 0, // never used
    kLocoPose = 1, // the pose a walk settles into
    kLocoStart = 6,
    kLocoStop = 7,
    kLocoTurnInPlace = 8,
    kLocoStep = 9,
    kLocoStepInPlace = 10,
    kLocoLoop = 100, // the plain walk
};

// The clips of one start, stop or step, with the turn it makes (a whole number of 45 degrees).
struct WalkTurnClips {
    std::string clip;
    std::string shortClip;
    bool mirror = false;
    float turn = 0.0f;
    std::string clipR;
    std::string shortClipR;
};

// A turn on the spot.
struct TurnClip {
    std::string name;
    bool mirror = false; // play the clip mirrored
    float turn = 0.0f;
};

// Walk style names by style number; style 9 has no clip.
inline constexpr std::array<std::string_view, 11> kStyles = {
    "normal", "normal", "sexy", "pregnant", "happy", "depressed", "angry", "skip", "sneak", "", "hotsand",
};

std::string walkClip(int age, int sex);
std::string walkShortClip(int age, int sex);
std::string walkStyleClip(int age, int sex, int style, bool isShort);
std::string walkPoseClip(int age);
std::string stepInPlaceClip(int age);

// The adult form of an elder clip name ("e-..." becomes "a-..."); empty for any other name.
std::string adultClipFor(std::string_view name);

// The turn on the spot from one heading to another; none for a turn that counts as none.
std::optional<TurnClip> turnClip(float from, float to, int age);

// The turn-and-go and turn-and-stop clips for turning from one heading to another; a straight one turns by 0.
std::optional<WalkTurnClips> walkStartClips(float from, float to, int age);
std::optional<WalkTurnClips> walkStopClips(float from, float to, int age);

// The step of a turn on the spot.
std::optional<WalkTurnClips> stepClips(float turn, int age);

} // namespace wrn::sim
