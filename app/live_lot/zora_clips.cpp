#include "app/live_lot/zora_clips.h"

#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using wrn::scene::Actor;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;

constexpr double kCrossfadeWindowMs = kCrossfadeMs;
constexpr float kCrossfadeOutSeconds = 0.23333333f;
constexpr double kSettleHoldSeconds = 0.121;
constexpr double kSettlePoseSeconds = 0.186;
constexpr char kRootBone[] = "root_trans";

// Person data a settle pose is chosen by.
constexpr std::size_t kAgeCode = 58;
constexpr std::size_t kGender = 65;
constexpr std::size_t kSpecies = 186;

// One clip of what playClips is given to draw, before its own settings.
struct ClipAsk {
    const std::string& name;
    bool mirrored = false;
    std::optional<float> heading{};
    double startMs = 0;
    float durationMs = 0;
    float speed = 1;
};

using Bound = std::shared_ptr<const wrn::scene::RigAnimation>;

// The figure whose clips are built, with what every clip of it is built against. The list is written over from its
// start, so that the clips of the last frame are reused rather than dropped and made again.
struct Building {
    Actor& actor;
    wrn::scene::AnimationLibrary& animations;
    const ClipInputs& inputs;
    std::optional<int> rootBone{}; // found on first need: a list rooting no clip never looks
    std::size_t used = 0;
    std::size_t asked = 0; // bindings asked for so far, the place in the memo's order
};

int rootBoneOf(Building& b) {
    if (!b.rootBone) b.rootBone = b.actor.rig ? b.actor.rig->find(kRootBone) : -1;
    return *b.rootBone;
}

// The library's own pointer to the binding, which a clip that already holds it needn't copy; binds on first use.
const Bound& libraryBinding(Building& b, const std::string& name, bool mirrored) {
    static const Bound kNone;
    using View = wrn::scene::AnimationLibrary::BindingOrder::View;
    const View key{b.actor.rig.get(), name, mirrored};
    if (const auto known = b.animations.bindings.find(key); known != b.animations.bindings.end())
        return known->second.animation;
    b.animations.bound(b.actor.rig, name, mirrored);
    const auto made = b.animations.bindings.find(key);
    return made == b.animations.bindings.end() ? kNone : made->second.animation;
}

// Empties the memo when it was made for another rig or the library's bindings changed since. Within one list only
// the list's own lookups add bindings, and the memo notes those.
void checkMemo(BindingMemo& memo, const Actor& actor, const wrn::scene::AnimationLibrary& animations) {
    if (memo.rig == actor.rig && memo.libraryBindings == animations.bindings.size()) return;
    memo.entries.clear();
    memo.rig = actor.rig;
    memo.libraryBindings = animations.bindings.size();
}

// The binding of the next name asked, from the memo's entry at the same place in the last list's asks when that
// named the same; else from the library, which the entry then notes.
const Bound& memoBinding(Building& b, BindingMemo& memo, const std::string& name, bool mirrored) {
    const std::size_t asked = b.asked++;
    if (asked < memo.entries.size()) {
        const BindingMemo::Entry& entry = memo.entries[asked];
        if (entry.mirrored == mirrored && entry.name == name) return entry.animation;
    } else {
        memo.entries.emplace_back();
    }
    const Bound& bound = libraryBinding(b, name, mirrored);
    memo.libraryBindings = b.animations.bindings.size();
    BindingMemo::Entry& entry = memo.entries[asked];
    entry.name = name;
    entry.mirrored = mirrored;
    entry.animation = bound;
    return entry.animation;
}

const Bound& boundOf(Building& b, const std::string& name, bool mirrored) {
    static const Bound kNone;
    if (!b.actor.rig) return kNone;
    return b.inputs.bindings ? memoBinding(b, *b.inputs.bindings, name, mirrored) : libraryBinding(b, name, mirrored);
}

// The next clip of the list, back at the values a clip starts from, playing the animation.
Actor::Clip& nextClip(Building& b, const Bound& animation) {
    std::vector<Actor::Clip>& clips = b.actor.clips;
    if (b.used == clips.size()) clips.emplace_back();
    Actor::Clip& clip = clips[b.used++];
    Bound kept = std::move(clip.animation);
    clip = Actor::Clip{};
    if (kept != animation) kept = animation;
    clip.animation = std::move(kept);
    return clip;
}

// Appends a clip with the values a new clip of a figure starts from; null when the animation doesn't bind.
Actor::Clip* addClip(Building& b, const ClipAsk& ask) {
    const Bound& bound = boundOf(b, ask.name, ask.mirrored);
    if (!bound) return nullptr;
    Actor::Clip& clip = nextClip(b, bound);
    clip.start = ask.startMs / 1000;
    clip.end = (ask.startMs + std::max(double(ask.durationMs), 0.0)) / 1000;
    clip.speed = ask.speed;
    clip.fadesIn = true;
    clip.fadesOut = true;
    clip.fadeIn = 0.25f;
    clip.fadeOut = 0.25f;
    if (ask.heading) clip.turnAngle = wrn::sim::wrapAngle(*ask.heading - b.inputs.facing);
    return &clip;
}

ClipAsk askOf(const PlayingAnimation& animation) {
    return {.name = animation.name,
            .mirrored = animation.mirrored,
            .heading = animation.heading,
            .startMs = animation.startMs,
            .durationMs = animation.lengthMs,
            .speed = animation.speed};
}

bool animatesRoot(const wrn::scene::RigAnimation& animation, int bone) {
    const auto tracks = [bone](const std::vector<int>& table) {
        return bone < static_cast<int>(table.size()) && table[static_cast<std::size_t>(bone)] >= 0;
    };
    return tracks(animation.turnChannels) || tracks(animation.placeChannels);
}

// Roots a clip without a heading of its own where its animation began.
void rootToAnimation(Building& b, Actor::Clip& clip, const std::string& name, double startMs) {
    if (!b.inputs.rootPlaceAt) return;
    const int rootBone = rootBoneOf(b);
    if (rootBone < 0 || !animatesRoot(*clip.animation, rootBone)) return;
    clip.rootPlace = b.inputs.rootPlaceAt(name, startMs);
}

// A clip with a heading turns from where its animation began; without a kept place its root is unknown.
void rootClip(Building& b, Actor::Clip& clip, const PlayingAnimation& animation) {
    if (!animation.heading) {
        rootToAnimation(b, clip, animation.name, animation.startMs);
        return;
    }
    std::optional<Transform> place;
    if (b.inputs.rootPlaceAt) place = b.inputs.rootPlaceAt(animation.name, animation.startMs);
    if (!place) {
        clip.skipsRootPlace = true;
        return;
    }
    const Transform local = b.actor.root.rigidInverse() * *place;
    clip.rootPlace = place;
    clip.turnAngle = wrn::sim::wrapAngle(*animation.heading - std::atan2(local.m[4], local.m[0]));
}

// Where an anchored animation is drawn: a lot point (first, second) at a level, lifted and turned.
std::optional<Transform> anchorPlace(Building& b, const std::string& name, float first, float second, int level,
                                     float lift, float heading) {
    if (!b.actor.heightAt) return std::nullopt;
    const std::shared_ptr<const wrn::anim::Animation> found = b.animations.find(name);
    const float turn = found ? found->turn : 0.0f;
    const float height = b.actor.heightAt(level, first, second);
    return b.actor.root * Transform::at(first, second, height + lift, heading + turn);
}

std::optional<Transform> anchorOf(Building& b, const PlayingAnimation& animation) {
    if (!animation.hasReachPlace) return std::nullopt;
    return anchorPlace(b, animation.name, animation.reachX, animation.reachY, animation.reachLevel,
                       animation.reachHeight, animation.reachHeading);
}

void timedFades(Actor::Clip& clip, const PlayingAnimation& animation) {
    clip.fadesIn = animation.fadeInMs > 0;
    clip.fadesOut = true;
    clip.fadeIn = animation.fadeInMs / 1000;
    clip.fadeOut = animation.fadeOutMs / 1000;
}

// The idle is bound to the actor's own rig when the actor is built.
void addIdle(Building& b) {
    if (!b.actor.idle || !b.actor.idle->animation) return;
    Actor::Clip& clip = nextClip(b, b.actor.idle);
    clip.priority = -1;
    if (b.inputs.walkPoses && b.inputs.walkBlend < 1)
        clip.turnAngle = wrn::sim::wrapAngle(b.inputs.walkStartHeading - b.inputs.facing);
    clip.fadeIn = 0.25f;
    clip.fadeOut = 0.25f;
}

Actor::Clip* addWalkPose(Building& b, const wrn::sim::WalkPose& pose) {
    if (!pose.clip) return nullptr;
    Actor::Clip* clip =
        addClip(b, {.name = pose.clip->name, .mirrored = pose.mirror, .durationMs = pose.clip->durationMs});
    if (!clip) return nullptr;
    clip->weight = pose.weight;
    clip->fixedTime = pose.phase * pose.clip->durationMs;
    clip->turnAngle = pose.turn;
    clip->fadesIn = false;
    clip->fadesOut = false;
    return clip;
}

void addWalking(Building& b, const std::optional<PlayingAnimation>& previous) {
    if (previous && previous->fadesSet) {
        if (Actor::Clip* clip = addClip(b, askOf(*previous))) {
            clip->priority = previous->priority;
            timedFades(*clip, *previous);
            clip->loops = previous->looped;
            rootClip(b, *clip, *previous);
        }
    }
    for (const wrn::sim::WalkPose& pose : *b.inputs.walkPoses)
        addWalkPose(b, pose);
}

// The previous clip's weight as the cross-fade begins: how far it had faded in, and how far out.
float crossfadeWeight(const PlayingAnimation& previous, const PlayingAnimation& current) {
    const double into = current.startMs - previous.startMs;
    float faded = 1;
    if (previous.fadeInMs > 0) faded = std::clamp(float(into / previous.fadeInMs), 0.0f, 1.0f);
    float left = 1;
    if (previous.fadeOutMs > 0) left = std::clamp(float((previous.lengthMs - into) / previous.fadeOutMs), 0.0f, 1.0f);
    return std::min(faded, left);
}

void addPrevious(Building& b, const PlayingAnimation& previous, const PlayingAnimation& current, bool fade) {
    if (!fade && !stillPlaying(previous, current)) return;
    Actor::Clip* clip = addClip(b, askOf(previous));
    if (!clip) return;
    clip->priority = previous.priority;
    clip->target = anchorOf(b, previous);
    clip->targetObject = 0; // the simulation keeps no anchored object for a body clip
    if (fade) {
        clip->weight = crossfadeWeight(previous, current);
        clip->end = (current.startMs + kCrossfadeWindowMs) / 1000;
        clip->fadesIn = false;
        clip->fadesOut = true;
        clip->fadeOut = kCrossfadeOutSeconds;
    } else {
        clip->end = (previous.startMs + std::max(double(previous.lengthMs), 0.0)) / 1000;
        timedFades(*clip, previous);
    }
    rootClip(b, *clip, previous);
}

void addSecondPoses(Building& b) {
    for (const wrn::sim::WalkPose& pose : *b.inputs.secondPoses) {
        Actor::Clip* clip = addWalkPose(b, pose);
        if (!clip) continue;
        if (b.inputs.secondRootPlace) {
            clip->rootPlace = b.inputs.secondRootPlace;
        } else {
            clip->turnAngle = pose.turn + wrn::sim::wrapAngle(b.inputs.secondHeading - b.inputs.facing);
            clip->skipsRootJoints = true;
        }
    }
}

void addCurrent(Building& b, const PlayingAnimation& current) {
    if (b.inputs.secondPoses && !current.fadesSet) return;
    Actor::Clip* clip = addClip(b, askOf(current));
    if (!clip) return;
    clip->priority = current.priority;
    clip->target = anchorOf(b, current);
    if (current.fadesSet) {
        timedFades(*clip, current);
    } else {
        clip->fadesIn = false;
        clip->fadesOut = false;
    }
    clip->loops = current.looped;
    if (!current.heading) rootToAnimation(b, *clip, current.name, current.startMs);
}

int overlayPriority(std::uint8_t kind) { return kind < 4 ? 1 + 2 * kind : 0; }

void addOverlay(Building& b, const wrn::sim::PlayingOverlay& overlay) {
    Actor::Clip* clip = addClip(b, {.name = overlay.name,
                                    .mirrored = overlay.mirrored,
                                    .startMs = overlay.startMs,
                                    .durationMs = overlay.playCount < 0 ? 0.0f : overlay.lengthMs,
                                    .speed = overlay.speed});
    if (!clip) return;
    clip->weight = overlay.weight;
    clip->priority = overlayPriority(overlay.layer);
    if (overlay.reachPlace) {
        const wrn::sim::ReachPlace& at = *overlay.reachPlace;
        clip->target = anchorPlace(b, overlay.name, at.x, at.y, at.level, at.height, at.heading);
    }
    clip->loops = overlay.playCount != 1;
    clip->fadesIn = overlay.blendIn;
    clip->fadesOut = overlay.blendOut;
    clip->fadeIn = overlay.fadeInMs.value_or(kCrossfadeMs) / 1000;
    clip->fadeOut = overlay.fadeOutMs.value_or(kCrossfadeMs) / 1000;
    if (overlay.weightAtStop) {
        clip->weight = *overlay.weightAtStop * overlay.weight;
        clip->fadesIn = false;
        clip->fadesOut = true;
    }
    rootToAnimation(b, *clip, overlay.name, overlay.startMs);
}

} // namespace

bool stillPlaying(const PlayingAnimation& previous, const PlayingAnimation& current) {
    return previous.fadesSet && previous.startMs + previous.lengthMs > current.startMs;
}

bool crossfades(const PlayingAnimation& previous, const PlayingAnimation& current,
                wrn::scene::AnimationLibrary& animations) {
    const double previousEnd = previous.startMs + previous.lengthMs;
    return previous.fadesSet && previous.fadeOutMs > 0 && current.startMs < previousEnd && current.fadesSet &&
           previous.blendOut && current.blendIn && previousEnd - current.startMs <= kCrossfadeWindowMs &&
           animations.hasTargetType(previous.name, 1) && animations.hasTargetType(current.name, 1);
}

double previousGoneMs(const PlayingAnimation& previous, const PlayingAnimation& current,
                      wrn::scene::AnimationLibrary& animations) {
    if (crossfades(previous, current, animations)) return current.startMs + kCrossfadeWindowMs;
    const double previousEnd = previous.startMs + previous.lengthMs;
    if (previous.fadesSet && previousEnd > current.startMs) return previousEnd;
    return current.startMs;
}

void playClips(Actor& actor, const wrn::sim::SimObject& object, const std::optional<PlayingAnimation>& current,
               const std::optional<PlayingAnimation>& previous, wrn::scene::AnimationLibrary& animations,
               const ClipInputs& inputs) {
    Building b{actor, animations, inputs};
    if (inputs.bindings) checkMemo(*inputs.bindings, actor, animations);
    addIdle(b);
    if (inputs.walkPoses) addWalking(b, previous);
    const bool fade = previous && current && crossfades(*previous, *current, animations);
    if (!inputs.walkPoses && previous && current) addPrevious(b, *previous, *current, fade);
    if (inputs.secondPoses) addSecondPoses(b);
    if (!inputs.walkPoses && current) addCurrent(b, *current);
    for (const wrn::sim::PlayingOverlay& overlay : object.overlays)
        addOverlay(b, overlay);
    actor.clips.resize(b.used);
}

void addSettleClips(Actor& actor, const wrn::sim::SimObject& zora, double timeMs,
                    const std::optional<Transform>& rootPlace, wrn::scene::AnimationLibrary& animations,
                    const wrn::sim::ClipLookup& clipLookup, const wrn::sim::WalkSetLines* walkSet) {
    const double start = timeMs / 1000;
    Actor::Clip& hold = actor.clips.emplace_back();
    hold.holdsPose = true;
    hold.start = start;
    hold.end = start + kSettleHoldSeconds;
    hold.fadesIn = false;
    hold.fadesOut = true;
    hold.fadeIn = 0.25f;
    hold.fadeOut = float(kSettleHoldSeconds);
    hold.rootPlace = rootPlace;
    const auto person = [&zora](std::size_t field) { return zora.personData ? int((*zora.personData)[field]) : 0; };
    const std::string pose =
        wrn::sim::settlePose(walkSet, person(kAgeCode), person(kGender), clipLookup, person(kSpecies));
    std::shared_ptr<const wrn::scene::RigAnimation> bound = animations.bound(actor.rig, pose, false);
    if (!bound) return;
    Actor::Clip& settle = actor.clips.emplace_back();
    settle.animation = std::move(bound);
    settle.start = start;
    settle.end = start + kSettlePoseSeconds;
    settle.fadesIn = true;
    settle.fadesOut = true;
    settle.fadeIn = wrn::sim::settleWalkPoseFadeMs() / 1000;
    settle.fadeOut = settle.fadeIn;
}

} // namespace app
