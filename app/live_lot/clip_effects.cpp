/*
 * Tells the effect events of playing clips as simulation time passes them, and works out where in
 * the scene an effect belongs. Each clipEffects pass visits the objects of the scene, compares
 * every clip's events with the time it was last told up to, and hands the due ones to the caller
 * as commands. What was told is kept in seenClips between passes, while the events of a clip are
 * read once into clipEffectLists. effectPlace is a separate question: it turns an object and slot
 * name into a position and turn, or a state saying why there is none.
 */
#include "app/live_lot/lot_life.h"

#include "formats/hash.h"
#include "sim/core/object_type.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using wrn::scene::ObjectEffects;
using wrn::scene::Transform;
using wrn::sim::EffectCommand;

// The largest value a 16-bit signed object id can hold; liveObject checks against it before
// narrowing.
constexpr std::uint32_t kHighestObjectId = 32767;
// Keeps the division by speed in visit away from zero for a clip that stands still.
constexpr float kSlowestSpeed = 0.001f;

// One playing clip as a pass visits it.
struct PlayingClipView {
    // The view refers to the name inside the object's playing clip, so it must not be kept beyond
    // the visit. Its speed has been through visitSpeed and is above zero.
    std::int16_t id = 0;
    const std::string& name;
    bool mirrored = false;
    double startMs = 0;
    float speed = 1;
};

// A mirrored clip plays on the other side: "l_" and "r_" (either case) swap.
std::string mirroredName(const std::string& name) {
    // The new prefix is always lower case: "L_hand" becomes "r_hand". Names without a side prefix
    // come back unchanged, so callers may pass any name.
    if (name.size() < 2 || name[1] != '_') return name;
    if (name[0] == 'l' || name[0] == 'L') return "r_" + name.substr(2);
    if (name[0] == 'r' || name[0] == 'R') return "l_" + name.substr(2);
    return name;
}

// The command an event's operation asks for; none for an operation that is none of the four.
std::optional<EffectCommand> commandOf(const std::string& op) {
    // Case doesn't matter. The hard and soft forms give the same kind and differ in the flag, so
    // "HardStop" becomes a stop with the flag set.
    const std::string lowered = wrn::scene::lower(op);
    EffectCommand command;
    if (lowered == "softstart" || lowered == "hardstart") {
        command.kind = EffectCommand::kStart;
    } else if (lowered == "softstop" || lowered == "hardstop") {
        command.kind = EffectCommand::kStop;
    } else {
        return std::nullopt;
    }
    command.flag = lowered.starts_with("hard");
    return command;
}

// Reads a clip's effect events on first use and keeps them sorted by time.
const std::vector<LotLife::ClipEffect>& effectList(LotLife& life, const std::string& name) {
    // The entry is made before the animation is looked for, so a name without one keeps an empty
    // list and isn't searched for again.
    auto [entry, added] = life.clipEffectLists.try_emplace(name);
    if (!added) return entry->second;
    const std::shared_ptr<const wrn::anim::Animation> animation = life.animations.find(name);
    if (!animation) return entry->second;
    for (const wrn::anim::Event& event : animation->events) {
        std::optional<wrn::anim::EffectEvent> effect = wrn::anim::effectEvent(event);
        if (!effect) continue;
        entry->second.push_back({.time = static_cast<float>(event.time),
                                 .effectName = std::move(effect->effectName),
                                 .boneName = std::move(effect->boneName),
                                 .op = std::move(effect->op)});
    }
    // The stable sort keeps events of equal time in the clip's own order, so a stop followed by a
    // start at the same moment is told that way round.
    std::stable_sort(entry->second.begin(), entry->second.end(),
                     [](const LotLife::ClipEffect& a, const LotLife::ClipEffect& b) { return a.time < b.time; });
    return entry->second;
}

// The clip's key as the last pass stored it: the probe's text keeps its room, so looking up allocates nothing.
LotLife::SeenClip& probeKey(const PlayingClipView& clip) {
    // One probe per thread, overwritten by the next call: the returned reference holds only until
    // then. The start time is part of the key, so the same clip started again counts as a new one.
    thread_local LotLife::SeenClip probe;
    std::get<0>(probe) = clip.id;
    std::get<1>(probe) = clip.startMs;
    std::get<2>(probe).assign(clip.name);
    return probe;
}

// The time the clip's events were told up to, and its entry in this pass's map. A clip the last pass saw moves
// its entry over, so a steady lot makes and frees no entries; false when this pass met the clip already.
bool keepSeen(LotLife& life, std::map<LotLife::SeenClip, double>& seen, const PlayingClipView& clip, double now,
              double& from) {
    // A clip that is new to a running lot counts from 1 before its start, so an event at time 0 is
    // still after it and gets told. On the very first pass it counts from now, which leaves
    // nothing due: clips already under way don't replay their past events.
    from = life.clipEffectsStarted ? clip.startMs - 1 : now;
    const LotLife::SeenClip& key = probeKey(clip);
    if (const auto known = life.seenClips.find(key); known != life.seenClips.end()) {
        // Taking the node out lets its time be changed and the entry be moved without copying the
        // name.
        auto entry = life.seenClips.extract(known);
        from = entry.mapped();
        entry.mapped() = now;
        // A pass meets the objects in much the same order as they are keyed: the end is the likely place.
        seen.insert(seen.end(), std::move(entry));
        // The insertion empties the node when it succeeds, so an empty node means the clip is new
        // to this pass.
        return entry.empty();
    }
    // An object met twice in one pass tells its clip's events once.
    return seen.emplace(key, now).second;
}

// Tells the events that fell due since the clip was last visited. keepSeen has to come first,
// because it both sets the lower bound and stops a second telling within the pass.
void visit(LotLife& life, std::map<LotLife::SeenClip, double>& seen, const LotLife::TellEffect& tell,
           const PlayingClipView& clip, double now) {
    double from = now;
    if (!keepSeen(life, seen, clip, now, from)) return;
    for (const LotLife::ClipEffect& effect : effectList(life, clip.name)) {
        // Clip time is stretched by the speed and counted from the start: an event at 500 in a
        // clip started at 1000 with speed 2 falls at 1250.
        const double t = effect.time / clip.speed + clip.startMs;
        // Open below and closed above, so passes at 1200, 1250 and 1300 tell an event at 1250
        // once, in the second.
        if (!(from < t && t <= now)) continue;
        std::optional<EffectCommand> command = commandOf(effect.op);
        if (!command) continue;
        command->object = clip.id;
        // A mirrored clip swaps the side in both the effect's name and its bone, so that the two
        // still match.
        command->name = clip.mirrored ? mirroredName(effect.effectName) : effect.effectName;
        command->slotName = clip.mirrored ? mirroredName(effect.boneName) : effect.boneName;
        tell(*command);
    }
}

// A negative speed counts by its size, so event times still run forward from the start.
float visitSpeed(float speed) { return std::max(std::abs(speed), kSlowestSpeed); }

void visitObject(LotLife& life, std::map<LotLife::SeenClip, double>& seen, const LotLife::TellEffect& tell,
                 const wrn::sim::SimObject& object, double now) {
    if (object.animation) {
        const wrn::sim::PlayingAnimation& playing = *object.animation;
        visit(life, seen, tell, {object.id, playing.name, playing.mirrored, playing.startMs, visitSpeed(playing.speed)},
              now);
    }
    for (const wrn::sim::PlayingOverlay& overlay : object.overlays)
        visit(life, seen, tell, {object.id, overlay.name, overlay.mirrored, overlay.startMs, visitSpeed(overlay.speed)},
              now);
}

// Takes an unsigned id so that one test covers both ends: a negative actor id such as -1 arrives
// as 4294967295 and is turned away before the cast.
const wrn::sim::SimObject* liveObject(const wrn::sim::World& world, std::uint32_t id) {
    if (id == 0 || id > kHighestObjectId) return nullptr;
    return world.find(static_cast<std::int16_t>(id));
}

// A linear search that gives the first match or null. Key is deduced from both arguments, so
// callers must pass exactly the type the pairs hold.
template <typename Key, typename Value>
const Value* findPair(const std::vector<std::pair<Key, Value>>& pairs, Key key) {
    for (const auto& [k, value] : pairs)
        if (k == key) return &value;
    return nullptr;
}

const Transform* worldOf(const wrn::scene::ScenePose& pose, int id) {
    const auto found = pose.worlds.find(id);
    return found == pose.worlds.end() ? nullptr : &found->second;
}

// The bone's rest place in the model's frame: its own rest place under each parent's, up to the root.
Transform restChain(const wrn::scene::Rig& rig, int bone) {
    // Each parent is multiplied on the left while climbing, so for bone 2 under 1 under 0 the
    // result is place 0 * place 1 * place 2. A negative parent ends the climb, and a negative bone
    // gives the starting transform.
    Transform chain;
    for (int j = bone; j >= 0; j = rig.nodes[static_cast<std::size_t>(j)].parent) {
        const wrn::scene::Rig::Node& node = rig.nodes[static_cast<std::size_t>(j)];
        chain = Transform::of(node.place, node.turn) * chain;
    }
    return chain;
}

// Splits a transform into position and pure turn. Each of the three columns is brought to length
// 1, so an object's own scale doesn't reach the effect: a column (0, 2, 0) becomes (0, 1, 0).
ObjectEffects::Where placedAt(ObjectEffects::Where where, const Transform& place) {
    where.state = ObjectEffects::Where::kPlaced;
    for (std::size_t column = 0; column < 3; ++column) {
        const float x = place.m[column], y = place.m[4 + column], z = place.m[8 + column];
        const float length = std::sqrt(x * x + y * y + z * z);
        // A column of length zero stays zero instead of being divided by zero.
        const float scale = length > 0 ? 1 / length : 0;
        where.place.turn[column] = x * scale;
        where.place.turn[3 + column] = y * scale;
        where.place.turn[6 + column] = z * scale;
    }
    where.place.scale = 1;
    where.place.position = {place.m[3], place.m[7], place.m[11]};
    return where;
}

// Changes the state alone; the hidden mark set by effectPlace is kept.
ObjectEffects::Where answer(ObjectEffects::Where where, std::uint8_t state) {
    where.state = state;
    return where;
}

// What effectPlace is asked, the slot name lowered.
struct Asked {
    // Scene and pose are held by reference, so this lives only as long as the call that made it.
    const wrn::scene::Scene& scene;
    const wrn::scene::ScenePose& pose;
    std::int16_t id = 0;
    std::string slot;
    // An empty slot or "locator" means the object itself, so no bone is searched for.
    bool ownPlace() const { return slot.empty() || slot == "locator"; }
};

// Places a person by its rigged actor. Without such an actor, or without posed joints for a named
// slot, the state stays as it was passed in, kNoPlace; a bone the rig lacks gives kNoSlot.
ObjectEffects::Where zoraPlace(const Asked& asked, ObjectEffects::Where where) {
    for (std::size_t a = 0; a < asked.scene.actors.size(); ++a) {
        const wrn::scene::Actor& actor = asked.scene.actors[a];
        if (actor.id != asked.id || !actor.rig) continue;
        const Transform* posedWorld = worldOf(asked.pose, asked.id);
        // The pose's world goes before the actor's stored one, so the effect follows the figure as
        // posed.
        const Transform base = posedWorld ? *posedWorld : actor.world;
        if (asked.ownPlace()) return placedAt(where, base);
        // These joints are filed by the actor's position in the scene's list, not by its object
        // id, hence the loop by index.
        const wrn::scene::ScenePose::Joints* joints = findPair(asked.pose.actorJoints, std::uint64_t{a});
        if (!joints) return where;
        const int bone = actor.rig->find(asked.slot);
        if (bone < 0 || static_cast<std::size_t>(bone) >= joints->size())
            return answer(where, ObjectEffects::Where::kNoSlot);
        return placedAt(where, base * (*joints)[static_cast<std::size_t>(bone)]);
    }
    return where;
}

// The bone as the object's actor is posed now; none when it has no actor, no posed joints or no such bone.
std::optional<Transform> posedBone(const Asked& asked, const Transform* posedWorld) {
    // The first rigged actor with this id decides; when its joints or bone are missing the search
    // ends and objectPlace tries its other sources.
    for (const wrn::scene::Actor& actor : asked.scene.objectActors) {
        if (actor.id != asked.id || !actor.rig) continue;
        const auto joints = asked.pose.objectJoints.find(asked.id);
        const int bone = actor.rig->find(asked.slot);
        if (joints == asked.pose.objectJoints.end() || bone < 0 ||
            static_cast<std::size_t>(bone) >= joints->second.size())
            return std::nullopt;
        return (posedWorld ? *posedWorld : actor.world) * joints->second[static_cast<std::size_t>(bone)];
    }
    return std::nullopt;
}

// Looks for a slot in three places, from the most current to the most general: the posed bone, the
// joints saved with the placed object, then the rest place in the model's rig. The state passed in
// stands when the object has no valid instance in the scene.
ObjectEffects::Where objectPlace(ObjectMaterials& materials, const Asked& asked, ObjectEffects::Where where) {
    const wrn::scene::Scene& scene = asked.scene;
    const auto placed =
        std::find_if(scene.placedObjects.begin(), scene.placedObjects.end(),
                     [&](const wrn::scene::PlacedObject& p) { return p.objectId == std::uint32_t(asked.id); });
    if (placed == scene.placedObjects.end() || placed->instance < 0 ||
        static_cast<std::size_t>(placed->instance) >= scene.instances.size())
        return where;
    const auto instance = static_cast<std::uint64_t>(placed->instance);
    const Transform* posedWorld = worldOf(asked.pose, asked.id);
    const Transform* posedInstance = findPair(asked.pose.places, instance);
    // The object's posed world is preferred, then the posed place of its instance, and last the
    // instance's stored transform.
    const Transform base = posedWorld      ? *posedWorld
                           : posedInstance ? *posedInstance
                                           : scene.instances[instance].transform;
    if (asked.ownPlace()) return placedAt(where, base);
    if (const std::optional<Transform> bone = posedBone(asked, posedWorld)) return placedAt(where, *bone);
    // Saved joints carry a hash instead of a name; it is taken from the slot name already lowered.
    const std::uint32_t key = wrn::hash::crc32(asked.slot);
    for (const wrn::scene::PlacedObject::Joint& joint : placed->joints)
        if (joint.key == key) return placedAt(where, joint.place);
    const std::shared_ptr<const wrn::scene::Rig> rig = materials.objectRig(placed->model, placed->savedJoints);
    const int bone = rig ? rig->find(asked.slot) : -1;
    // No source knows the slot, which is told apart from an object that has no place at all.
    if (bone < 0) return answer(where, ObjectEffects::Where::kNoSlot);
    return placedAt(where, base * restChain(*rig, bone));
}

} // namespace

// Runs one pass over the actors and the placed objects. An object present in both lists is visited
// twice, and keepSeen lets its clips tell their events once.
void LotLife::clipEffects(const wrn::scene::Scene& scene, const TellEffect& tell) {
    const wrn::sim::World& world = simulation->world();
    const double now = world.eventTime.value_or(world.simulationTime);
    std::map<SeenClip, double> seen;
    for (const wrn::scene::Actor& actor : scene.actors)
        if (const wrn::sim::SimObject* object = liveObject(world, static_cast<std::uint32_t>(actor.id)))
            visitObject(*this, seen, tell, *object, now);
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects)
        if (const wrn::sim::SimObject* object = liveObject(world, placed.objectId))
            visitObject(*this, seen, tell, *object, now);
    // The new map replaces the old one after both loops, since keepSeen looks clips up in the old
    // one during the pass. Clips that no longer play weren't carried over and are forgotten here.
    seenClips = std::move(seen);
    clipEffectsStarted = true;
}

// Starts from kNoPlace, which remains the answer unless a later step finds a place or a better
// reason. A missing or removed object is gone; a hidden one is still placed, with the mark set
// beside its position.
ObjectEffects::Where LotLife::effectPlace(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                                          std::int16_t objectId, const std::string& slotName, int shownLevel) {
    ObjectEffects::Where where;
    where.state = ObjectEffects::Where::kNoPlace;
    const wrn::sim::SimObject* object = simulation->world().find(objectId);
    if (!object || object->removed) return answer(where, ObjectEffects::Where::kGone);
    where.hidden = object->objectData[wrn::sim::object_data::kRoom] == -1 || object->level > shownLevel;
    // The slot is lowered once here, so the comparison with "locator" and the hash both see lower
    // case.
    const Asked asked{scene, pose, objectId, wrn::scene::lower(slotName)};
    if (wrn::sim::isPerson(*object)) return zoraPlace(asked, where);
    return objectPlace(materials, asked, where);
}

} // namespace app
