/*
 * Computes one frame of actor poses in dependency order. Animated objects come first, so their
 * joints are ready for Zora placed on them, and Zora follow from the least to the most deeply
 * held. Repeated passes then settle what hangs on objects, and Frame::commit ends the call. State
 * that must survive between frames lives in ScenePose under actor ids, while the thread's Scratch
 * carries data between the steps of one call.
 */
#include "scene/posing/scene_pose.h"

#include "diag/timings.h"
#include "scene/posing/posing.h"
#include "scene/posing/scene_pose_frame.h"

namespace wrn::scene {
namespace {

using scenepose::Frame;
using scenepose::Holder;

// Ends the walk up a chain of holders even when the holders form a ring.
constexpr int kDeepestHolding = 4;
constexpr int kHangingPasses = 8;

std::size_t at(int index) { return static_cast<std::size_t>(index); }

// Compares ownership instead of addresses, since a new rig may be allocated where a freed one was.
bool sameOwner(const std::shared_ptr<const Rig>& a, const std::shared_ptr<const Rig>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool sameNumbers(const Transform& a, const Transform& b) { return a.m == b.m; }

// Runs before any posing, so it also covers what actors posed later in the call hold.
void gatherInHand(Frame& f) {
    f.s.inHand.clear();
    for (const auto* actors : {&f.scene.actors, &f.scene.objectActors})
        for (const Actor& actor : *actors)
            for (const Actor::Held& held : actor.held)
                f.s.inHand.push_back(held.instance);
    std::sort(f.s.inHand.begin(), f.s.inHand.end());
}

// An actor posed with another rig than last time loses the poses it held on the old one.
void noteRigs(Frame& f) {
    f.s.ids.clear();
    for (const auto* actors : {&f.scene.objectActors, &f.scene.actors})
        for (const Actor& actor : *actors) {
            if (!actor.rig) continue;
            // try_emplace leaves an existing entry alone, so it still has the previous rig for the
            // comparison and is overwritten only afterwards.
            const auto [entry, made] = f.pose.posedRigs.try_emplace(actor.id, actor.rig);
            if (!made && !sameOwner(entry->second, actor.rig)) {
                f.pose.heldJoints.erase(actor.id);
                f.pose.heldPoses.erase(actor.id);
            }
            entry->second = actor.rig;
            f.s.ids.push_back(actor.id);
        }
    // Drops the entries of actors that are gone or have no rig now, which also releases their
    // share of the rig.
    scenepose::keepOnly(f.pose.posedRigs, f.s.ids);
}

// The held pose an actor poses on, kept under its id from frame to frame; none for id 0, which many share.
std::vector<HeldJoint>* heldOf(Frame& f, const Actor& actor) {
    if (actor.id == 0) return nullptr;
    f.s.heldIds.push_back(actor.id);
    // Creates an empty list on first use. The pointer stays valid while other actors are added,
    // because unordered_map does not move its elements.
    return &f.pose.heldJoints[actor.id];
}

void poseObjects(Frame& f) {
    for (const Actor& object : f.scene.objectActors) {
        if (!object.rig) continue;
        clipsAt(object, f.time, f.s.clips, f.s.playing, f.slotPlace, nullptr);
        // Nodes left from earlier frames are reused for their storage, so the list grows only when
        // this frame needs more than before. The reference is taken after any growth, which could
        // move the nodes.
        if (f.objectCount == f.s.objectNodes.size()) f.s.objectNodes.emplace_back();
        scenepose::ObjectNode& node = f.s.objectNodes[f.objectCount];
        node.actor = &object;
        poseRigLayered(*object.rig, f.s.clips, node.joints, heldOf(f, object), nullptr);
        ++f.objectCount;
        f.skinAll(object, node.joints, true, false, object.world);
    }
}

// Counts the holders above a Zora: one held by a Zora who in turn sits on an unheld object has
// depth 2, and the Zora between them depth 1. An actor that is its own holder counts as unheld.
int holdingDepth(const Frame& f, const Actor& zora) {
    int depth = 0;
    for (const Actor* link = &zora; depth < kDeepestHolding; ++depth) {
        const Holder holder = f.holder(link->holder);
        if (holder.actor == nullptr || holder.actor == link) break;
        link = holder.actor;
    }
    return depth;
}

void orderZora(Frame& f) {
    f.s.order.clear();
    for (std::size_t i = 0; i < f.scene.actors.size(); ++i)
        f.s.order.emplace_back(holdingDepth(f, f.scene.actors[i]), i);
    // Indices are distinct, so sorting the pairs keeps equal depths in scene order without a stable sort's buffer.
    std::sort(f.s.order.begin(), f.s.order.end());
}

// Its holder's posed joint when the holder was found and posed this frame, else its own world.
Transform zoraWorld(Frame& f, const Actor& zora) {
    const Holder holder = f.holder(zora.holder);
    if (holder.actor == nullptr || holder.actor == &zora || zora.holderSlot >= holder.actor->slots.size())
        return zora.world;
    const int joint = holder.actor->slots[zora.holderSlot];
    // Asks only for joints of this frame, so a holder that is not posed yet gives null and the
    // Zora stays at its own world.
    const std::vector<Transform>* joints =
        holder.zora ? f.zoraJoints(holder.index, false) : f.objectJoints(holder.actor);
    if (joint < 0 || joints == nullptr || at(joint) >= joints->size()) return zora.world;
    Transform base = holder.actor->world;
    // A Zora holder may itself sit on a joint, and then its place is the one computed earlier in
    // this call and not its own world. This is why holders are posed first.
    if (holder.zora)
        if (const Transform* given = scenepose::findIn(f.s.holderPlaces, holder.actor->id)) base = *given;
    const Transform world = base * (*joints)[at(joint)];
    scenepose::setIn(f.s.holderPlaces, zora.id, world);
    return world;
}

// The pose a held-pose clip plays: caught from the last pose when the clip (re)starts, kept while it plays.
const std::vector<HeldJoint>* caughtPose(Frame& f, const Actor& zora) {
    const auto clip =
        std::find_if(zora.clips.begin(), zora.clips.end(), [](const ActorClip& c) { return c.holdsPose; });
    // Id 0 is shared by many actors, so no pose can be kept under it.
    if (clip == zora.clips.end() || zora.id == 0 || f.time < clip->start) return nullptr;
    f.s.poseIds.push_back(zora.id);
    const auto [entry, made] = f.pose.heldPoses.try_emplace(zora.id);
    auto& [start, caught] = entry->second;
    // The stored start tells a restart from a clip still playing. A clip starting at 12 is caught
    // on the first frame at or after 12 and kept while its start stays 12; moving the start to 15
    // catches anew. The pose is copied, so later changes to heldJoints leave it alone.
    if (made || start != clip->start) {
        start = clip->start;
        const auto last = f.pose.heldJoints.find(zora.id);
        if (last != f.pose.heldJoints.end())
            caught = last->second;
        else
            caught.clear();
    }
    return caught.empty() ? nullptr : &caught;
}

void animateZora(Frame& f, const Actor& zora) {
    std::vector<Transform>& joints = f.s.world;
    // Without clips only the idle animation plays, and clipsAt is not called, so both scratch
    // lists are reset by hand. The held pose is neither used nor updated here.
    if (zora.clips.empty()) {
        f.s.clips.clear();
        f.s.playing.clear();
        if (zora.idle) f.s.playing.push_back(zora.idle.get());
        const float length = zora.idle && zora.idle->animation ? zora.idle->animation->length : 0.0f;
        const float time = playedTime(f.time - zora.idleStart, length, zora.idleSpeed, zora.idleLoops);
        poseRig(*zora.rig, zora.idle.get(), time, joints, nullptr);
        return;
    }
    // Has to come before poseRigLayered, which is handed the same held joints that caughtPose
    // copies as the last pose.
    const std::vector<HeldJoint>* caught = caughtPose(f, zora);
    clipsAt(zora, f.time, f.s.clips, f.s.playing, f.slotPlace, caught);
    const HeadLookFunction* look = zora.headLook ? &zora.headLook : nullptr;
    if (zora.id == 0) look = nullptr;
    poseRigLayered(*zora.rig, f.s.clips, joints, heldOf(f, zora), look);
}

// Transforms apply right to left: the item's own offset, then the joint, then the actor's world.
// An item without a valid joint is placed from the actor's world alone.
void placeHeld(Frame& f, const Actor& zora, const Transform& world) {
    const std::vector<Transform>& joints = f.s.world;
    for (const Actor::Held& held : zora.held) {
        const bool onJoint = held.joint >= 0 && at(held.joint) < joints.size();
        const Transform place = (onJoint ? world * joints[at(held.joint)] : world) * held.place;
        f.pose.places.emplace_back(held.instance, place);
        f.setObjectWorlds(held.instance, place);
    }
}

void poseZora(Frame& f, std::size_t index) {
    const Actor& zora = f.scene.actors[index];
    // Without a rig there are no joints, so what this Zora holds is not placed either.
    if (!zora.rig) return;
    const Transform world = zoraWorld(f, zora);
    // Fills f.s.world, which the skinning, the copy and placeHeld below all read. The next Zora
    // overwrites it, hence the copy into actorJoints.
    animateZora(f, zora);
    f.skinAll(zora, f.s.world, false, true, world);
    if (f.jointCount == f.pose.actorJoints.size()) f.pose.actorJoints.emplace_back();
    auto& [posedIndex, posed] = f.pose.actorJoints[f.jointCount++];
    posedIndex = index;
    posed = f.s.world;
    f.s.posedNow.push_back(index);
    scenepose::setIn(f.s.worlds, zora.id, world);
    placeHeld(f, zora, world);
}

// Whether the pass moved anything hanging on an object.
bool hangPass(Frame& f) {
    bool moved = false;
    for (std::size_t n = 0; n < f.objectCount; ++n) {
        const scenepose::ObjectNode& node = f.s.objectNodes[n];
        const Actor& object = *node.actor;
        const Transform* given = scenepose::findIn(f.s.worlds, object.id);
        // An object that was itself carried or hung this frame is taken from its new place and not
        // from the scene's.
        const Transform world = given != nullptr ? *given : object.world;
        for (const Actor::Held& held : object.held) {
            // Unlike in placeHeld, an item without a valid joint is skipped and gets no place
            // here.
            if (held.joint < 0 || at(held.joint) >= node.joints.size()) continue;
            const Transform place = world * node.joints[at(held.joint)] * held.place;
            Transform* known = scenepose::findIn(f.s.hung, held.instance);
            // An exact comparison is enough, because unchanged inputs give the same numbers again,
            // and then the passes can stop.
            if (known != nullptr && sameNumbers(*known, place)) continue;
            scenepose::setIn(f.s.hung, held.instance, place);
            f.setObjectWorlds(held.instance, place);
            moved = true;
        }
    }
    return moved;
}

} // namespace

void poseActors(const Scene& scene, double time, ScenePose& pose) {
    const diag::Timer timer("pose actors");
    scenepose::Scratch& s = scenepose::scratchOfThread();
    Frame f{.scene = scene, .time = time, .pose = pose, .s = s};
    // Captures the address of f, so f must stay where it is for as long as slotPlace is used.
    f.slotPlace = [frame = &f](int id, std::uint32_t hash) { return frame->slotPlaceOf(id, hash); };
    // The thread's scratch may have last served another scene, so its lists are emptied, which
    // keeps their room. objectNodes and actorJoints are not cleared; the counts in f start at 0
    // and mark how much of them belongs to this frame.
    s.heldIds.clear();
    s.poseIds.clear();
    s.morphInstances.clear();
    s.eyeInstances.clear();
    s.posedNow.clear();
    s.hung.clear();
    s.worlds.clear();
    s.holderPlaces.clear();
    pose.places.clear();
    gatherInHand(f);
    noteRigs(f);
    poseObjects(f);
    orderZora(f);
    for (const auto& [depth, index] : s.order)
        poseZora(f, index);
    int passes = 0;
    // One pass may use an object's place before a later object moves it. If a table holding a lamp
    // is listed before the cart holding the table, pass 1 moves the table, pass 2 corrects the
    // lamp and pass 3 finds nothing to move. The limit ends rings of objects that never settle.
    while (passes < kHangingPasses && hangPass(f))
        ++passes;
    f.commit();
}

} // namespace wrn::scene
