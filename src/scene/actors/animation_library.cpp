/*
 * Caches animations by name and their bindings to rigs, and answers questions about them. Every
 * query goes through `find`, which calls the loader on the first request for a name and remembers
 * the outcome, null included. `bound` builds on it and keeps a second cache for each combination
 * of rig, name and mirroring. The remaining queries compute their answers afresh from the cached
 * animation, so they add nothing to the caches but the animation itself.
 */
#include "scene/actors/animation_library.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/limbs.h"
#include "scene/zora/load_animation.h"

#include <algorithm>

namespace wrn::scene {

namespace {

// Pi divided by 180: a curve value of 90 becomes about 1.5708 radians.
constexpr float kRootTurnRadiansPerDegree = 0.017453292f;

template <typename Value> void sortEventsByTime(std::vector<std::pair<float, Value>>& events) {
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

// The loader holds a reference to the assets, not a copy, so they must outlive the library.
AnimationLibrary::AnimationLibrary(Assets& assets)
    : AnimationLibrary(assets, [&assets](const std::string& name) { return loadAnimation(assets, name); }) {}

AnimationLibrary::AnimationLibrary(Assets& assets, Loader loader) : assets(assets), load(std::move(loader)) {}

std::shared_ptr<const anim::Animation> AnimationLibrary::find(const std::string& name) {
    if (auto known = byName.find(name); known != byName.end()) return known->second;
    std::shared_ptr<const anim::Animation> animation;
    if (std::optional<anim::Animation> read = load(name))
        animation = std::make_shared<const anim::Animation>(std::move(*read));
    // Stored even when null; the lookup above then returns that null without calling the loader
    // again.
    byName.emplace(name, animation);
    return animation;
}

std::shared_ptr<const RigAnimation> AnimationLibrary::bound(const std::shared_ptr<const Rig>& rig,
                                                            const std::string& name, bool mirrored) {
    if (!rig) return nullptr;
    // The view borrows the caller's name, so a hit costs no string copy; the owning key is made
    // only on a miss.
    const BindingOrder::View look{rig.get(), name, mirrored};
    if (auto known = bindings.find(look); known != bindings.end()) return known->second.animation;
    BindingKey key{rig.get(), name, mirrored};
    std::shared_ptr<const RigAnimation> binding;
    if (std::shared_ptr<const anim::Animation> animation = find(name))
        binding = std::make_shared<const RigAnimation>(bindAnimation(*rig, std::move(animation), mirrored));
    // The entry takes a share of the rig next to the binding, which keeps the raw address in the
    // key valid. A null binding is stored as well, so a failed name isn't tried again for this
    // rig.
    bindings.emplace(std::move(key), Binding{rig, binding});
    return binding;
}

std::optional<float> AnimationLibrary::length(const std::string& name) {
    const std::shared_ptr<const anim::Animation> animation = find(name);
    if (!animation) return std::nullopt;
    return animation->length;
}

std::optional<float> AnimationLibrary::rootTurn(const std::string& name, float time) {
    const std::shared_ptr<const anim::Animation> animation = find(name);
    if (!animation) return std::nullopt;
    // A root_rot channel of another kind, or with fewer than two curves, is passed over and the
    // search goes on, which also keeps the index 1 below in range.
    for (const anim::Channel& channel : animation->channels)
        if (channel.name == "root_rot" && channelKind(channel) == 3 && channel.curves.size() >= 2)
            return channel.curves[1].sample(time) * kRootTurnRadiansPerDegree;
    // An animation that doesn't turn its root yields 0, while a missing animation yields no value,
    // so callers can tell the two apart.
    return 0.0f;
}

bool AnimationLibrary::hasTargetType(const std::string& name, std::uint16_t type) {
    const std::shared_ptr<const anim::Animation> animation = find(name);
    return animation && std::find(animation->targetTypes.begin(), animation->targetTypes.end(), type) !=
                            animation->targetTypes.end();
}

std::optional<float> AnimationLibrary::eventTime(const std::string& name, int eventId) {
    const std::shared_ptr<const anim::Animation> animation = find(name);
    if (!animation) return std::nullopt;
    // An event without an id compares unequal to every number, so it can't match by accident.
    for (const anim::Event& event : animation->events)
        if (anim::rurAzirurEventId(event) == eventId) return static_cast<float>(event.time);
    return std::nullopt;
}

std::vector<std::pair<float, int>> AnimationLibrary::rurAzirurEvents(const std::string& name) {
    std::vector<std::pair<float, int>> events;
    if (const std::shared_ptr<const anim::Animation> animation = find(name))
        for (const anim::Event& event : animation->events)
            if (const std::optional<std::int32_t> id = anim::rurAzirurEventId(event))
                events.emplace_back(static_cast<float>(event.time), *id);
    // Events are gathered in the animation's order, which need not be by time; the stable sort
    // keeps that order among equal times.
    sortEventsByTime(events);
    return events;
}

std::vector<std::pair<float, std::string>> AnimationLibrary::soundEvents(const std::string& name) {
    std::vector<std::pair<float, std::string>> events;
    if (const std::shared_ptr<const anim::Animation> animation = find(name))
        for (const anim::Event& event : animation->events)
            if (std::optional<std::string> sound = anim::soundEventName(event))
                events.emplace_back(static_cast<float>(event.time), std::move(*sound));
    sortEventsByTime(events);
    return events;
}

} // namespace wrn::scene
