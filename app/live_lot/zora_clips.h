#pragma once

#include "app/live_lot/binding_memo.h"
#include "scene/actors/animation_library.h"
#include "scene/model/actor.h"
#include "scene/model/transform.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/walking/walk_plan.h"
#include "sim/walking/walk_set.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How what the simulation says a figure plays becomes its actor's clips. Times from the simulation are ms, clip
// times seconds. Nothing here keeps state: each call rebuilds what it answers.
namespace app {

// The window in which a replaced animation cross-fades into the next, ms.
inline constexpr float kCrossfadeMs = 233.33333f;

// Where the clip of an animation (name, start ms) began; none when no record of it is kept.
using RootPlaceAt = std::function<std::optional<wrn::scene::Transform>(const std::string& name, double startMs)>;

// The previous animation is timed and still runs past the current one's start.
bool stillPlaying(const wrn::sim::PlayingAnimation& previous, const wrn::sim::PlayingAnimation& current);
// The previous animation blends out into the current one over the cross-fade window.
bool crossfades(const wrn::sim::PlayingAnimation& previous, const wrn::sim::PlayingAnimation& current,
                wrn::scene::AnimationLibrary& animations);
// The simulation time (ms) from which the previous animation is no longer drawn.
double previousGoneMs(const wrn::sim::PlayingAnimation& previous, const wrn::sim::PlayingAnimation& current,
                      wrn::scene::AnimationLibrary& animations);

// What playClips draws of a figure beside what it plays. Objects give no walk poses, a walk blend of 1 and no
// root places.
struct ClipInputs {
    float facing = 0;                                     // the figure's drawn heading
    const std::vector<wrn::sim::WalkPose>* walkPoses{};   // null when not walking
    float walkBlend = 1;                                  // 0 to 1 while a walk blends in
    float walkStartHeading = 0;                           // the heading the walk set off with
    const std::vector<wrn::sim::WalkPose>* secondPoses{}; // a walk fading out, or null
    float secondHeading = 0;
    RootPlaceAt rootPlaceAt{};                              // may be empty
    std::optional<wrn::scene::Transform> secondRootPlace{}; // where the fading walk's root is drawn
    BindingMemo* bindings{};                                // the figure's own, kept between frames; may be null
};

// Rebuilds the actor's clip list: idle, previous, walk poses, fading walk poses, current and overlays, in that
// order. An animation that doesn't bind to the actor's rig adds no clip; the rest still do. The list keeps its
// capacity, so a warm call allocates nothing.
void playClips(wrn::scene::Actor& actor, const wrn::sim::SimObject& object,
               const std::optional<wrn::sim::PlayingAnimation>& current,
               const std::optional<wrn::sim::PlayingAnimation>& previous, wrn::scene::AnimationLibrary& animations,
               const ClipInputs& inputs);

// Appends the two clips that settle a Zora at the end of a walk at `timeMs`: its held pose, then its settle pose
// when that binds.
void addSettleClips(wrn::scene::Actor& actor, const wrn::sim::SimObject& zora, double timeMs,
                    const std::optional<wrn::scene::Transform>& rootPlace, wrn::scene::AnimationLibrary& animations,
                    const wrn::sim::ClipLookup& clipLookup, const wrn::sim::WalkSetLines* walkSet);

} // namespace app
