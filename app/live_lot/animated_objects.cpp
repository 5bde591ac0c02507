/*
 * Poses the lot's placed objects for the drawn moment, which is the simulation time plus aheadMs.
 * animateObjects gives an object an Actor once it has something to play, then rebuilds and adjusts
 * its clips in each pass. followClips moves the whole instance of an object that follows a joint
 * and has no actor, so the two don't compete for one object. hangInAnimated hangs contained
 * objects on the slot bones that makeObjectActor looked up. drawnMorphs reads the morph weights
 * back from a finished pose.
 */
#include "app/live_lot/lot_life.h"

#include "app/live_lot/zora_clips.h"
#include "scene/posing/posing.h"
#include "sim/core/object_type.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using wrn::scene::Actor;
using wrn::scene::PlacedObject;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;

// The largest signed 16-bit value: ids are cast to std::int16_t below, and a greater one would
// turn negative.
constexpr std::uint32_t kHighestObjectId = 32767;
constexpr char kRootBone[] = "root_trans";
constexpr int kSwapLayers = 2;  // the previous animation's clips move this many layers up when it stands in
constexpr int kUnderLayer = -1; // the previous pose under a new one that moves the root

bool validInstance(const PlacedObject& placed, const wrn::scene::Scene& scene) {
    return placed.instance >= 0 && static_cast<std::size_t>(placed.instance) < scene.instances.size();
}

bool drawnObject(const PlacedObject& placed, const wrn::scene::Scene& scene) {
    return placed.objectId <= kHighestObjectId && validInstance(placed, scene);
}

// Whether the clip plays the named animation, or its "_anim" resource.
bool isClip(const Actor::Clip& clip, const std::string& name) {
    if (!clip.animation || !clip.animation->animation) return false;
    const std::string clipName = wrn::scene::lower(clip.animation->animation->name);
    const std::string wanted = wrn::scene::lower(name);
    // Works one way only: the name "Open" finds the clips "open" and "open_anim", but the name
    // "open_anim" doesn't find "open".
    return clipName == wanted || clipName == wanted + "_anim";
}

Actor* objectActor(wrn::scene::Scene& scene, std::uint32_t id) {
    for (Actor& actor : scene.objectActors)
        if (actor.id == static_cast<int>(id)) return &actor;
    return nullptr;
}

// The scene's object actors by object id for one animateObjects pass. The actors are large and every placed object
// asks for its own, so a scan of them per object cost more than playing the clips.
class ActorsById {
public:
    // Forgets the last pass's entries and takes this one's; the first actor of an id wins, as a scan finds it.
    void gather(const std::vector<Actor>& actors) {
        // Clears just the slots that the last pass filled, not the whole table.
        for (const std::uint32_t id : noted)
            at[id] = kNone;
        noted.clear();
        for (std::size_t i = 0; i < actors.size(); ++i)
            note(actors[i].id, i);
    }
    // The actor just appended to the list.
    void added(const std::vector<Actor>& actors) { note(actors.back().id, actors.size() - 1); }
    // The table holds positions, not pointers, so it stays right when the list grows. The returned
    // pointer doesn't: it is good only until the next actor is appended.
    Actor* find(std::vector<Actor>& actors, std::uint32_t id) const {
        if (id >= at.size() || at[id] == kNone || at[id] >= actors.size()) return nullptr;
        return &actors[at[id]];
    }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    void note(int id, std::size_t index) {
        // Ids outside 0 to 32767 are left out, which also keeps the table to 32768 entries.
        if (id < 0 || static_cast<std::uint32_t>(id) > kHighestObjectId) return;
        const auto slot = static_cast<std::uint32_t>(id);
        if (slot >= at.size()) at.resize(slot + 1, kNone);
        if (at[slot] != kNone) return;
        at[slot] = index;
        noted.push_back(slot);
    }
    std::vector<std::size_t> at{};
    std::vector<std::uint32_t> noted{};
};

// Kept between passes so that a steady lot allocates nothing for it once warm.
thread_local ActorsById passActors;

// A weight that is NaN or infinite counts as not showing; a negative one does show.
bool blendShows(const std::vector<wrn::cobject::SavedBlend>& blends) {
    return std::any_of(blends.begin(), blends.end(), [](const wrn::cobject::SavedBlend& blend) {
        return std::isfinite(blend.weight) && blend.weight != 0;
    });
}

double endOf(const PlayingAnimation& animation) { return animation.startMs + animation.lengthMs; }

float lengthOf(const wrn::scene::RigAnimation& bound) { return bound.animation ? bound.animation->length : 0.0f; }

// A clip that holds the animation's last frame from its start on.
void holdLastPose(Actor& actor, std::shared_ptr<const wrn::scene::RigAnimation> bound,
                  const PlayingAnimation& animation, int layer) {
    Actor::Clip& clip = actor.clips.emplace_back();
    // Must come before the next line, which moves bound away. Clip times are in seconds, so a
    // startMs of 2500 becomes 2.5 below.
    clip.fixedTime = clipMs(animation, lengthOf(*bound), endOf(animation));
    clip.animation = std::move(bound);
    clip.priority = layer;
    clip.start = animation.startMs / 1000;
    clip.end = clip.start;
    clip.fadesIn = false;
    clip.fadesOut = false;
}

// Asks for turn channels only. A rig without the root bone, or an animation without a channel for
// it, counts as leaving the root alone.
bool animatesRoot(const wrn::scene::Rig& rig, const wrn::scene::RigAnimation& bound) {
    const int root = rig.find(kRootBone);
    return root >= 0 && static_cast<std::size_t>(root) < bound.turnChannels.size() &&
           bound.turnChannels[static_cast<std::size_t>(root)] >= 0;
}

// What the object's clip list is built from this frame: its own animations, never copies.
struct ClipChoice {
    const std::optional<PlayingAnimation>& current;
    const std::optional<PlayingAnimation>& previous;
    bool swap = false;
};

// ClipChoice holds references, so "no animation" has to be an object that outlives the call.
const std::optional<PlayingAnimation>& noAnimation() {
    static const std::optional<PlayingAnimation> none;
    return none;
}

// Gives the current animation alone, both together when they crossfade or the previous still
// plays, or the previous alone with swap set. Without a current animation nothing is chosen, even
// if there is a previous one.
ClipChoice chooseClips(const wrn::sim::SimObject& object, wrn::scene::AnimationLibrary& animations, double drawnMs) {
    const std::optional<PlayingAnimation>& cur = object.animation;
    const std::optional<PlayingAnimation>& prev = object.secondAnimation;
    if (!cur || !prev || !(crossfades(*prev, *cur, animations) || stillPlaying(*prev, *cur)))
        return {cur, noAnimation(), false};
    const double curEnd = endOf(*cur);
    // Example: the current animation runs from 1000 to 1500 and the previous ends at 3000. At 1400
    // both play; at 1600 the previous stands in as the current one. A current animation without a
    // finite length never gives way.
    if (std::isfinite(cur->lengthMs) && curEnd < endOf(*prev) && drawnMs >= curEnd) return {prev, noAnimation(), true};
    return {cur, prev, false};
}

// The short animation ended under the longer previous one: the previous plays on two layers up, over the short
// one's last frame.
void swapLayers(Actor& actor, const PlayingAnimation& cur, const PlayingAnimation& prev,
                wrn::scene::AnimationLibrary& animations) {
    // With a previous priority of 3, its clips move to 5 and the short animation's last frame goes
    // in at 3. The move comes first, as otherwise the held clip would be lifted too if both
    // animations had the same name.
    for (Actor::Clip& clip : actor.clips)
        if (clip.priority == prev.priority && isClip(clip, prev.name)) clip.priority = prev.priority + kSwapLayers;
    if (auto bound = animations.bound(actor.rig, cur.name, cur.mirrored))
        holdLastPose(actor, std::move(bound), cur, prev.priority);
}

// A new animation after the previous one ended keeps the previous one's last pose under it.
void keepPreviousPose(Actor& actor, const PlayingAnimation& shown, const PlayingAnimation& prev,
                      wrn::scene::AnimationLibrary& animations) {
    // If the new animation leaves the root alone, or can't be bound, the old pose is held on the
    // new one's layer. If it turns the root, the old pose is kept only when it has morph targets,
    // and then on kUnderLayer.
    const auto shownBound = animations.bound(actor.rig, shown.name, shown.mirrored);
    const bool movesRoot = shownBound && animatesRoot(*actor.rig, *shownBound);
    auto bound = animations.bound(actor.rig, prev.name, prev.mirrored);
    if (!bound) return;
    if (!movesRoot) {
        holdLastPose(actor, std::move(bound), prev, shown.priority);
    } else if (bound->animation && !bound->animation->morphTargets.empty()) {
        holdLastPose(actor, std::move(bound), prev, kUnderLayer);
    }
}

// Acts from the exact end on: with a start of 1000 and a length of 400, the clip freezes at 1400.
// The layer must be the one the clips lie on now, so the caller adds kSwapLayers after a swap.
void freezeEnded(Actor& actor, const PlayingAnimation& shown, int layer, double drawnMs) {
    if (drawnMs - shown.startMs < shown.lengthMs) return;
    for (Actor::Clip& clip : actor.clips) {
        if (clip.priority != layer || !isClip(clip, shown.name)) continue;
        clip.fixedTime = clipMs(shown, lengthOf(*clip.animation), drawnMs);
        clip.fadesOut = false;
        clip.frozen = true;
    }
}

} // namespace

// The steps ignore the time they are given: poses come from the world's clock, not from added-up
// frame times, so a skipped frame causes no drift.
void LotLife::followClipsStep(double, wrn::scene::Scene& scene) { followClips(scene); }
void LotLife::animateObjectsStep(double, wrn::scene::Scene& scene) { animateObjects(scene); }
void LotLife::hangInAnimatedStep(double, wrn::scene::Scene& scene) { hangInAnimated(scene); }

void LotLife::animateObjects(wrn::scene::Scene& scene) {
    const double drawnMs = simulation->world().simulationTime + aheadMs;
    passActors.gather(scene.objectActors);
    for (std::size_t p = 0; p < scene.placedObjects.size(); ++p) {
        const PlacedObject& placed = scene.placedObjects[p];
        if (placed.model.empty() || !drawnObject(placed, scene)) continue;
        animateObject(scene, placed, drawnMs);
    }
}

void LotLife::animateObject(wrn::scene::Scene& scene, const PlacedObject& placed, double drawnMs) {
    const auto id = static_cast<std::int16_t>(placed.objectId);
    const wrn::sim::SimObject* object = simulation->world().find(id);
    Actor* actor = passActors.find(scene.objectActors, placed.objectId);
    const bool hasSomething =
        (object && (object->animation || !object->overlays.empty())) || blendShows(placed.savedBlends);
    const auto instance = static_cast<std::uint64_t>(placed.instance);
    // Once such an object has an actor this test no longer applies, and followClips passes it over
    // in turn. Only a mesh with morph names gets that far, since moving the whole instance can't
    // show blend shapes.
    if (!placed.followName.empty() && !actor && !held.contains(instance)) {
        // Left to followClips, unless the animation also has blend shapes to show.
        if (!hasSomething) return;
        const int mesh = materials.skinnedModel(placed.model, placed.overrides, scene);
        if (mesh < 0 || scene.meshes[static_cast<std::size_t>(mesh)].morphNames.empty()) return;
    }
    // The actor isn't erased, only emptied of clips and put where the instance is drawn.
    if (!object || object->removed || wrn::sim::isPerson(*object)) {
        if (actor) {
            actor->world = scene.instances[instance].transform;
            actor->clips.clear();
        }
        return;
    }
    if (!actor) {
        // Only making an actor needs something to play; an existing one goes on below, so its
        // clips are brought up to date after its animation ends.
        if (!hasSomething || unanimatable.contains(id)) return;
        actor = makeObjectActor(scene, placed, *object);
        if (!actor) return;
        // Noted at once, so that a second placed object with the same id finds this actor instead
        // of making another.
        passActors.added(scene.objectActors);
    }
    actor->world = standingPlace(placed, scene);
    const ClipChoice choice = chooseClips(*object, animations, drawnMs);
    // Has to come before the calls below, which move, add to and freeze the clips it leaves in the
    // actor.
    playClips(*actor, *object, choice.current, choice.previous, animations, ClipInputs{});
    const std::optional<PlayingAnimation>& shown = choice.current;
    if (!shown) return;
    const std::optional<PlayingAnimation>& prev = object->secondAnimation;
    if (choice.swap) {
        swapLayers(*actor, *object->animation, *prev, animations);
    } else if (prev && !choice.previous && shown->startMs >= endOf(*prev)) {
        keepPreviousPose(*actor, *shown, *prev, animations);
    }
    freezeEnded(*actor, *shown, shown->priority + (choice.swap ? kSwapLayers : 0), drawnMs);
}

Actor* LotLife::makeObjectActor(wrn::scene::Scene& scene, const PlacedObject& placed,
                                const wrn::sim::SimObject& object) {
    const auto id = static_cast<std::int16_t>(placed.objectId);
    const int mesh = materials.skinnedModel(placed.model, placed.overrides, scene);
    std::shared_ptr<const wrn::scene::Rig> rig = materials.objectRig(placed.model, placed.savedJoints);
    if (mesh < 0 || !rig || rig->nodes.empty()) {
        // Remembered so that the model and rig aren't looked up again in each pass.
        unanimatable.insert(id);
        return nullptr;
    }
    Actor actor;
    actor.id = id;
    const auto instance = static_cast<std::uint64_t>(placed.instance);
    actor.skinned.push_back({instance, wrn::scene::skinNodes(scene.meshes[static_cast<std::size_t>(mesh)], *rig)});
    actor.savedBlends = placed.savedBlends;
    const std::uint32_t guid = wrn::sim::guidOf(object);
    // A slot without a bone still gets an entry, -1, because hangInAnimated uses the slot number
    // as the index.
    for (std::size_t slot = 0; slot < placed.slots.size(); ++slot) {
        const std::string bone = wrn::scene::lower(assets.slotBone(guid, slot));
        actor.slots.push_back(bone.empty() ? -1 : rig->find(bone));
    }
    actor.rig = std::move(rig);
    scene.instances[instance].mesh = mesh;
    changedInstances.push_back(instance);
    if (materials.materialStates.size() <= placed.objectId) materials.materialStates.resize(placed.objectId + 1, 0);
    materials.materialStates[placed.objectId] = 0;
    scene.objectActors.push_back(std::move(actor));
    return &scene.objectActors.back();
}

void LotLife::followClips(wrn::scene::Scene& scene) {
    // Kept so that a steady lot allocates nothing here once warm.
    thread_local std::vector<std::pair<unsigned, Transform>> joints;
    const wrn::sim::World& world = simulation->world();
    const double drawnMs = world.simulationTime + aheadMs;
    for (PlacedObject& placed : scene.placedObjects) {
        if (placed.followName.empty() || !drawnObject(placed, scene)) continue;
        const auto instance = static_cast<std::uint64_t>(placed.instance);
        const wrn::sim::SimObject* object = world.find(static_cast<std::int16_t>(placed.objectId));
        // Passing an object over leaves its instance where it was last drawn.
        if (held.contains(instance) || !object || object->removed || !object->animation ||
            objectActor(scene, placed.objectId))
            continue;
        const std::optional<Transform> joint = materials.jointPose(
            *object, drawnMs, animations, placed.model, wrn::scene::lower(placed.followName), &joints, nullptr);
        if (!joint) continue;
        Transform& drawn = scene.instances[instance].transform;
        // try_emplace stores the place only the first time and afterwards returns that first one.
        // Starting from drawn instead would add each frame's movement to the last, as drawn is
        // overwritten below.
        const Transform standing = standingPlaces.try_emplace(instance, drawn).first->second;
        placed.joints.clear();
        for (const auto& [key, place] : joints)
            placed.joints.push_back({key, standing * place});
        // A joint that sits at followTransform cancels out and leaves the object standing. If it
        // rests at height 1.0 and is now at 1.5, the object rises by 0.5 in its own standing
        // frame.
        const Transform moved = standing * *joint * placed.followTransform.rigidInverse();
        if (moved.m == drawn.m) continue;
        drawn = moved;
        movedInstances.emplace_back(instance, moved);
    }
}

void LotLife::hangInAnimated(wrn::scene::Scene& scene) {
    // The lists are rebuilt from knownPlaces in each pass, so an object taken out of its container
    // drops off by itself.
    for (Actor& actor : scene.objectActors)
        actor.held.clear();
    for (const PlacedObject& placed : scene.placedObjects) {
        if (placed.objectId == 0 || placed.objectId >= knownPlaces.size() || !validInstance(placed, scene)) continue;
        const KnownPlace& known = knownPlaces[placed.objectId];
        if (!known.valid || known.gone || known.container <= 0 || known.slot < 0) continue;
        Actor* container = objectActor(scene, static_cast<std::uint32_t>(known.container));
        if (!container || static_cast<std::size_t>(known.slot) >= container->slots.size()) continue;
        const int joint = container->slots[static_cast<std::size_t>(known.slot)];
        if (joint < 0) continue;
        const auto instance = static_cast<std::uint64_t>(placed.instance);
        container->held.push_back({instance, joint, Transform{}});
        // An instance hung here is taken from the other actors, so that it has one holder.
        for (Actor& zora : scene.actors)
            std::erase_if(zora.held, [instance](const Actor::Held& part) { return part.instance == instance; });
    }
}

// Reads the first skinned instance of the object's actor only. The result is empty when there is
// no such actor, no pose weights or no named morphs, which differs from a list of zero weights.
std::optional<std::vector<wrn::cobject::NamedWeight>>
LotLife::drawnMorphs(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose, std::int16_t objectId) {
    const auto actor = std::find_if(scene.objectActors.begin(), scene.objectActors.end(),
                                    [objectId](const Actor& a) { return a.id == objectId; });
    const auto placed =
        std::find_if(scene.placedObjects.begin(), scene.placedObjects.end(),
                     [objectId](const PlacedObject& p) { return p.objectId == std::uint32_t(objectId); });
    if (objectId <= 0 || actor == scene.objectActors.end() || actor->skinned.empty() ||
        placed == scene.placedObjects.end() || placed->model.empty())
        return std::nullopt;
    const std::uint64_t instance = actor->skinned.front().instance;
    const auto weights = pose.morphWeights.find(instance);
    if (weights == pose.morphWeights.end() || instance >= scene.instances.size()) return std::nullopt;
    const int mesh = scene.instances[instance].mesh;
    if (mesh < 0 || static_cast<std::size_t>(mesh) >= scene.meshes.size()) return std::nullopt;
    const std::vector<wrn::scene::MorphName>& morphs = scene.meshes[static_cast<std::size_t>(mesh)].morphNames;
    std::vector<wrn::cobject::NamedWeight> drawn;
    for (const auto& [first, second] : materials.savedMorphNames(placed->model)) {
        const std::string a = wrn::scene::lower(first);
        const std::string b = wrn::scene::lower(second);
        float weight = 0;
        // The mesh's names are compared as they stand, so they must be lower case already. A pair
        // that isn't found keeps weight 0, and of several matches the last counts. The result
        // carries the names in their saved spelling.
        for (std::size_t m = 0; m < morphs.size() && m < weights->second.size(); ++m)
            if (morphs[m].first == a && morphs[m].second == b) weight = weights->second[m];
        drawn.push_back({first, second, weight});
    }
    if (drawn.empty()) return std::nullopt;
    return drawn;
}

} // namespace app
