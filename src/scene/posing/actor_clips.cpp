/*
 * Turns an actor's clips at one moment into layered clips, with weights faded, times wrapped or
 * held, and places moved into the actor's own space. clipsAt empties both output lists and this
 * thread's query list, then walks the clips in their order; a clip that has not started, or that
 * has neither a held pose nor a bound animation to play, yields nothing. Limb targets are not
 * looked up here: the clip gets a function that reads its query from the thread's list when it is
 * called.
 */
#include "scene/posing/actor_clips.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene {
namespace {

constexpr float kFadeFloor = 0.001f; // a fading-in clip never weighs nothing, so it claims its joints at once

// What a clip's limb-target function asks: kept per thread, so the function holds only an index and fits
// std::function's own buffer.
struct TargetQuery {
    const SlotPlaceFunction* slotPlace = nullptr;
    int object = 0;
    Transform toActor{};
};

// Handed out by reference, so the list's address stays the same for the thread's whole life and
// target functions can keep it.
std::vector<TargetQuery>& queriesOfThread() {
    thread_local std::vector<TargetQuery> queries;
    return queries;
}

// Both fades multiply into the clip's weight. With weight 0.8 and a 2 s fade-in, one second after
// the start gives 0.8 * (0.5 * 0.999 + 0.001) = 0.4004.
float fadedWeight(const ActorClip& clip, double x) {
    float w = clip.weight;
    if (clip.fadesIn && clip.fadeIn > 0) {
        const double d = (x - clip.start) / clip.fadeIn;
        w *= d < 0 ? kFadeFloor : static_cast<float>(std::min(d, 1.0)) * (1 - kFadeFloor) + kFadeFloor;
    }
    // An end at or before the start means the clip has no end to fade towards.
    if (clip.fadesOut && clip.start < clip.end) {
        if (clip.fadeOut > 0)
            w *= static_cast<float>(std::clamp((clip.end - x) / clip.fadeOut, 0.0, 1.0));
        else
            w *= x < clip.end ? 1.0f : 0.0f;
    }
    return w;
}

// A fixed time is held whatever the clock says, kept within 0 and the length.
float clipTime(const ActorClip& clip, double x, float length) {
    if (clip.fixedTime) return *clip.fixedTime < 0 ? 0.0f : std::min(std::max(length, 0.0f), *clip.fixedTime);
    return playedTime(x - clip.start, length, clip.speed, clip.loops);
}

std::optional<Transform> inActorSpace(const Transform& toActor, const std::optional<Transform>& place) {
    if (!place) return std::nullopt;
    return toActor * *place;
}

} // namespace

// For a length of 1000 at speed 1, 2.3 s gives 300 when looping and 1000 when not; at speed -1 the
// same moments give 700 and 0.
float playedTime(double elapsed, float length, float speed, bool loops) {
    if (!(length > 0)) return 0;
    const double end = length;
    double t = std::max(elapsed, 0.0) * 1000.0 * std::fabs(static_cast<double>(speed));
    t = loops ? std::fmod(t, end) : std::min(t, end);
    if (speed < 0) t = end - t;
    return static_cast<float>(t);
}

void clipsAt(const Actor& actor, double time, std::vector<LayeredClip>& clips,
             std::vector<const RigAnimation*>& playing, const SlotPlaceFunction& slotPlace,
             const std::vector<HeldJoint>* heldPose) {
    clips.clear();
    playing.clear();
    std::vector<TargetQuery>& queries = queriesOfThread();
    queries.clear();
    const Transform toActor = actor.world.rigidInverse();
    for (const ActorClip& clip : actor.clips) {
        if (clip.start > time) continue;
        const float w = fadedWeight(clip, time);
        // Without a held pose to play, such a clip goes on to its animation like the others.
        if (clip.holdsPose && heldPose != nullptr) {
            clips.push_back({.weight = w,
                             .priority = clip.priority,
                             .start = clip.start,
                             .rootPlace = inActorSpace(toActor, clip.rootPlace),
                             .pose = heldPose});
            continue;
        }
        if (!clip.animation || !clip.animation->animation) continue;
        const RigAnimation& bound = *clip.animation;
        const anim::Animation& animation = *bound.animation;
        LayeredClip& layered = clips.emplace_back();
        // A mirrored binding turns the other way: a clip angle of 0.5 with an animation turn of
        // 0.2 gives 0.3 mirrored and 0.7 otherwise.
        layered = {.animation = &bound,
                   .time = clipTime(clip, time, animation.length),
                   .weight = w,
                   .priority = clip.priority,
                   .start = clip.start,
                   .turnAngle = clip.turnAngle + (bound.mirrored ? -animation.turn : animation.turn),
                   .skipsRootJoints = clip.skipsRootJoints,
                   .skipsRootPlace = clip.skipsRootPlace,
                   .target = inActorSpace(toActor, clip.target),
                   .rootPlace = inActorSpace(toActor, clip.rootPlace)};
        if (clip.targetObject != 0) {
            // The function keeps an index, since later clips may make the list grow and move its
            // entries.
            const std::size_t q = queries.size();
            queries.push_back({.slotPlace = &slotPlace, .object = clip.targetObject, .toActor = toActor});
            layered.targetOf = [list = &queries, q](std::uint32_t hash) -> std::optional<Transform> {
                const TargetQuery& query = (*list)[q];
                return inActorSpace(query.toActor, (*query.slotPlace)(query.object, hash));
            };
        }
        playing.push_back(&bound);
    }
}

} // namespace wrn::scene
