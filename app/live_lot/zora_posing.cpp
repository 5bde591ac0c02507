/*
 * Brings the Zora actors in line with the simulation: for an actor whose id the world knows,
 * `poseZora` works out which clips blend, draws them, sets the world matrix and relights what
 * moved. An `OwnAnimations` record per actor id carries over between calls the current and
 * previous clip, the finished one it settled in, the tail of a walk fading out and the places
 * where clips began. The order of steps counts: a walk's end is noted while the actor still has
 * its last place, and clip starts are noted after the new one is set.
 */
#include "app/live_lot/zora_posing.h"

#include "app/live_lot/lot_life.h"
#include "app/live_lot/zora_clips.h"
#include "scene/water/pool_water.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_queries.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

using wrn::scene::Actor;
using wrn::scene::Transform;
using wrn::sim::PlayingAnimation;
using wrn::sim::SimObject;

// Simulation coordinates are 16.16 fixed point: 98304 is drawn at 1.5.
constexpr float kFixedOne = 65536.0f;
// A coordinate of -1.0 in that fixed point; either one holding it hides the Zora in `placeZora`.
constexpr std::int32_t kUnset = -65536;
constexpr double kTailLingerMs = 233.33;
constexpr double kSettleMs = 186;
constexpr float kBlendInMs = 233.33f;
// Index into the person data; a nonzero value there makes `standHeight` use the pool's surface.
constexpr std::size_t kSwimming = 64;

// A clip is known by start time and name together, so the same clip started again counts as a new
// one.
bool same(const PlayingAnimation& a, const PlayingAnimation& b) { return a.startMs == b.startMs && a.name == b.name; }

bool same(const std::optional<PlayingAnimation>& a, const PlayingAnimation& b) { return a && same(*a, b); }

std::int16_t containerOf(const SimObject& zora) { return zora.objectData[wrn::sim::object_data::kContainer]; }
std::int16_t slotOf(const SimObject& zora) { return zora.objectData[wrn::sim::object_data::kContainerSlot]; }
// Slot 0 is a real slot, while container 0 means none.
bool sitsInSlot(const SimObject& zora) { return containerOf(zora) > 0 && slotOf(zora) >= 0; }

template <typename Actors> const Actor* actorOf(const Actors& actors, int id) {
    const auto found = std::find_if(actors.begin(), actors.end(), [id](const Actor& a) { return a.id == id; });
    return found == actors.end() ? nullptr : &*found;
}

// An object without an instance in this scene is passed over, so the caller may index `instances`
// with what it gets.
const wrn::scene::PlacedObject* placedOf(const wrn::scene::Scene& scene, int id) {
    for (const wrn::scene::PlacedObject& object : scene.placedObjects)
        if (int(object.objectId) == id && object.instance >= 0 && std::size_t(object.instance) < scene.instances.size())
            return &object;
    return nullptr;
}

// The walk the simulation is drawing along: set off, and neither turning, ended nor stopping.
bool walksNow(const SimObject& zora) {
    const wrn::sim::Walking* walk = zora.walking ? &*zora.walking : nullptr;
    return walk && walk->setOff && !walk->turning && !walk->arrived && !walk->stopping;
}

// Time counts from the walk's start, not its end: if `walkFadeOutMs` gives 2000, the tail goes
// after 2233.33 ms.
bool tailDone(const SimObject::WalkTail& tail, double atMs) {
    return atMs - tail.startedAt >= double(wrn::sim::walkFadeOutMs(tail.plan)) + kTailLingerMs;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The cast matters: `tolower` is undefined for a negative `char`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The clip is the current animation's own, named as it or with "_anim" after it.
bool namedAs(const Actor::Clip& clip, const std::string& name) {
    if (!clip.animation || !clip.animation->animation) return false;
    const std::string_view drawn = clip.animation->animation->name;
    constexpr std::string_view kSuffix = "_anim";
    if (equalIgnoringCase(drawn, name)) return true;
    // The name "sit" matches "Sit_Anim", 3 + 5 letters. The length test comes first, so neither
    // `substr` starts past the end.
    return drawn.size() == name.size() + kSuffix.size() && equalIgnoringCase(drawn.substr(0, name.size()), name) &&
           equalIgnoringCase(drawn.substr(name.size()), kSuffix);
}

float headingOf(const SimObject& zora) {
    // Later sources win: the Zora's heading, or failing that the compass direction in the low
    // three bits (10 gives 2), then the turn record's starting heading. `frameOf` may still
    // replace it with the walk's.
    float heading =
        zora.heading ? *zora.heading : wrn::sim::compassHeading(zora.objectData[wrn::sim::object_data::kDirection] & 7);
    if (zora.turnRecord) heading = zora.turnRecord->fromHeading;
    return heading;
}

ZoraFrame frameOf(const SimObject& zora, bool walking, double now) {
    ZoraFrame frame{float(zora.x) / kFixedOne, float(zora.y) / kFixedOne, headingOf(zora), 0, 0};
    if (zora.walking && zora.walking->turning) frame.heading = zora.walking->turnFrom;
    if (walking) {
        const wrn::sim::Walking& walk = *zora.walking;
        // A `now` before the walk's start counts as no time walked.
        const float ms = float(std::max(now - walk.startedAt, 0.0));
        frame.walked = wrn::sim::walkedAt(walk.plan, ms);
        const wrn::sim::PathPose at = walk.path.at(frame.walked);
        frame.x = at.point.first;
        frame.y = at.point.second;
        std::optional<float> heading = at.heading;
        // Where the path gives no heading, the one just past its beginning serves. A walk whose
        // plan has `step` set keeps the Zora's own heading.
        if (!heading) heading = walk.path.at(0.01f).heading;
        if (heading && !walk.plan.step) frame.heading = *heading;
    }
    // Taken last, from the final heading; `drawClips` makes up the difference between the two in
    // the walk poses.
    frame.drawnHeading = wrn::sim::drawnHeading(frame.heading);
    return frame;
}

// The place a clip of that name and start began at, as the records keep it.
std::optional<Transform> startPlace(const OwnAnimations& rec, const std::string& name, double startMs) {
    // Exact comparison works because the record holds a copy of the clip's own `startMs`.
    for (const OwnAnimations::StartRecord& record : rec.started)
        if (record.startMs == startMs && record.name == name) return record.place;
    return std::nullopt;
}

// A walk end the simulation hasn't reported before starts the settle and forgets what played.
void noteWalkEnd(OwnAnimations& rec, const SimObject& zora, const Actor& actor) {
    // `settleStart` doubles as the mark of the last end handled, so the resets below aren't
    // repeated on later calls for the same end.
    if (zora.lastWalkEnded == 0 || rec.settleStart == zora.lastWalkEnd) return;
    rec.settleStart = zora.lastWalkEnd;
    // Still the place from the last call, as `placeZora` runs later in `poseZora`.
    rec.settlePlace = actor.world;
    rec.current.reset();
    rec.previous.reset();
    rec.settle.reset();
    rec.walkTail.reset();
}

void takeTail(OwnAnimations& rec, const SimObject& zora) {
    // The tail must belong to the walk this record followed; another walk's would be paired with
    // the wrong `lastWalkHeading`.
    if (!zora.walkTail || zora.walkTail->startedAt != rec.lastWalkStart) return;
    rec.walkTail = *zora.walkTail;
    rec.tailHeading = rec.lastWalkHeading;
}

void followWalk(OwnAnimations& rec, const SimObject& zora, double now) {
    const wrn::sim::Walking& walk = *zora.walking;
    // A new start time while already walking means one walk ran straight into the next.
    const bool sameWalk = rec.wasWalking && rec.lastWalkStart == walk.startedAt;
    if (!sameWalk) {
        if (rec.wasWalking && zora.walkTail && zora.walkTail->startedAt == rec.lastWalkStart) {
            takeTail(rec, zora);
            // The tail now stands for the old walk, so its clip isn't blended from as well.
            rec.current.reset();
        }
        rec.wasWalking = true;
        rec.lastWalkStart = walk.startedAt;
        if (rec.walkTail && tailDone(*rec.walkTail, walk.startedAt)) rec.walkTail.reset();
        // What the new walk blends from: the clip that was current, else the settled one unless a
        // tail is already fading.
        if (rec.current)
            rec.previous = std::move(rec.current);
        else if (rec.settle && !rec.walkTail)
            rec.previous = rec.settle;
        else
            rec.previous.reset();
        rec.current.reset();
        // A clip with fades of its own that ended before the walk began has nothing left to fade:
        // started at 1000 with length 800, it is dropped for a walk starting at 1800 or later.
        if (rec.previous && rec.previous->fadesSet && walk.startedAt - rec.previous->startMs >= rec.previous->lengthMs)
            rec.previous.reset();
        rec.settle.reset();
    }
    if (rec.walkTail && tailDone(*rec.walkTail, now)) rec.walkTail.reset();
    // Not drawn as the current clip during the walk, but followed so that a next walk can blend
    // from it.
    rec.current = zora.animation;
}

void leaveWalk(OwnAnimations& rec, const SimObject& zora, double simulationMs) {
    rec.wasWalking = false;
    rec.previous.reset();
    rec.current.reset();
    rec.settle.reset();
    const wrn::sim::PlayingClip& playing = zora.animation;
    // A clip that has already run out goes to `settle`, where `followAnimation` recognizes it and
    // doesn't start it as new.
    if (playing && simulationMs - playing->startMs >= playing->lengthMs) rec.settle = *playing;
    // An older tail goes first; the walk just left then supplies its own, if the simulation has
    // one for it.
    rec.walkTail.reset();
    takeTail(rec, zora);
}

void takeNewAnimation(OwnAnimations& rec, const PlayingAnimation& playing) {
    // A reference to whichever is set. Moving from an optional leaves it engaged, so `current` and
    // `settle` are both rewritten below.
    std::optional<PlayingAnimation>& was = rec.current ? rec.current : rec.settle;
    // While a walk fades out, its tail takes the place of a previous clip.
    if (rec.walkTail || !was)
        rec.previous.reset();
    else
        rec.previous = std::move(was);
    if (rec.previous && rec.previous->fadesSet && !stillPlaying(*rec.previous, playing)) rec.previous.reset();
    rec.current = playing;
    rec.settle.reset();
}

// A current animation that has run out while nothing plays becomes the pose to blend from.
void settleFinished(OwnAnimations& rec, const SimObject& zora, double now) {
    const PlayingAnimation& current = *rec.current;
    // A looped clip, one with a heading and one that doesn't blend out stay current.
    if (current.looped || current.heading || !current.blendOut) return;
    // Start 1000, length 800 and fade-out 200 end it at 1600, or at 1800 when the Zora's second
    // animation is this same clip.
    double end = current.fadesSet ? double(current.lengthMs) - current.fadeOutMs : double(current.lengthMs);
    if (zora.secondAnimation && same(*zora.secondAnimation, current)) end = current.lengthMs;
    if (now - current.startMs < end) return;
    // `current` refers into `rec.current`, so it mustn't be read past this move.
    rec.settle = std::move(rec.current);
    rec.current.reset();
    rec.previous.reset();
}

void followAnimation(OwnAnimations& rec, const SimObject& zora, double now, double simulationMs,
                     wrn::scene::AnimationLibrary& animations) {
    // Comes first because it clears the walk's clips, which the comparisons below would otherwise
    // take for the ones playing now.
    if (rec.wasWalking) leaveWalk(rec, zora, simulationMs);
    if (rec.walkTail && tailDone(*rec.walkTail, now)) rec.walkTail.reset();
    const wrn::sim::PlayingClip& playing = zora.animation;
    if (playing && !same(rec.current, *playing) && !same(rec.settle, *playing)) takeNewAnimation(rec, *playing);
    if (rec.previous && rec.current && now > previousGoneMs(*rec.previous, *rec.current, animations))
        rec.previous.reset();
    if (!playing && rec.current) settleFinished(rec, zora, now);
}

void followSlot(OwnAnimations& rec, const Transform& slotPlace, std::int16_t container, std::int16_t slot) {
    for (OwnAnimations::StartRecord& record : rec.started) {
        // In a new slot the offset is taken from where the record is now, so the clip doesn't
        // jump: slot times inverse slot times place is the place itself. From then on it moves
        // with the slot.
        if (!record.relative || record.container != container || record.slot != slot) {
            record.relative = slotPlace.rigidInverse() * record.place;
            record.container = container;
            record.slot = slot;
        }
        record.place = slotPlace * *record.relative;
    }
}

void scalePoses(std::vector<wrn::sim::WalkPose>& poses, float weight, float turn) {
    for (wrn::sim::WalkPose& pose : poses) {
        pose.weight *= weight;
        pose.turn += turn;
    }
}

// A walk fading out: its poses, and where its root is drawn (none without a height function).
std::optional<Transform> tailPoses(const OwnAnimations& rec, const Actor& actor, const wrn::sim::World& world,
                                   const SimObject& zora, double now, std::vector<wrn::sim::WalkPose>& out) {
    const SimObject::WalkTail& tail = *rec.walkTail;
    const float ms = float(now - tail.startedAt);
    const float walked = wrn::sim::walkedAt(tail.plan, ms);
    wrn::sim::walkPoses(tail.plan, walked, out, true);
    scalePoses(out, wrn::sim::walkWeight(tail.plan, ms), 0);
    // The poses in `out` are filled by now, and the caller uses them even without a place.
    if (!actor.heightAt) return std::nullopt;
    const wrn::sim::PathPose at = tail.path.at(walked);
    const float heading = at.heading && !tail.plan.step ? *at.heading : rec.tailHeading;
    const auto [x, y] = at.point;
    return actor.root * Transform::at(x, y, standHeight(actor, world, zora, tail.level, x, y), heading);
}

// While the Zora's own animation plays before its fade-out, its clips don't start fading early.
void holdUntilFadeOut(Actor& actor, const OwnAnimations& rec, const SimObject& zora, double simulationMs) {
    if (!rec.current || !zora.animation || !same(*zora.animation, *rec.current)) return;
    const PlayingAnimation& current = *rec.current;
    // Judged by simulation time, not by `now`: start 1000, length 800 and fade-out 200 hold the
    // clip until 1600.
    if (simulationMs >= current.startMs + current.lengthMs - current.fadeOutMs) return;
    for (Actor::Clip& clip : actor.clips)
        if (clip.priority == current.priority && namedAs(clip, current.name)) clip.fadesOut = false;
}

// The drawn slot of the container the Zora sits in: as the pose kept it, else from the placed object.
std::optional<Transform> slotPlaceOf(const Actor& actor, const SimObject& zora, const wrn::scene::Scene& scene,
                                     const wrn::scene::ScenePose* pose, const SlotPlaceAt& slotPlace) {
    if (!sitsInSlot(zora)) return std::nullopt;
    const std::int16_t container = containerOf(zora);
    const std::int16_t slot = slotOf(zora);
    // The kept place counts if the actor was last put in this same slot. `poseZora` calls this
    // before `placeZora` resets the holder, so the old values can still be compared.
    if (pose && actor.holder == container && actor.holderSlot == std::uint64_t(slot))
        if (const auto kept = pose->holderPlaces.find(actor.id); kept != pose->holderPlaces.end()) return kept->second;
    if (const wrn::scene::PlacedObject* placed = placedOf(scene, container); placed && slotPlace)
        return slotPlace(*placed, slot, scene);
    return std::nullopt;
}

std::optional<Transform> keptHolderPlace(const wrn::scene::ScenePose* pose, int id) {
    if (!pose) return std::nullopt;
    const auto kept = pose->holderPlaces.find(id);
    if (kept == pose->holderPlaces.end()) return std::nullopt;
    return kept->second;
}

// The joint of a posed Zora actor that carries the slot.
std::optional<Transform> onZoraJoint(const Actor& holder, const wrn::scene::Scene& scene,
                                     const wrn::scene::ScenePose* pose, int slot) {
    // `slots` gives the joint for a slot, a negative number meaning none.
    if (!pose || std::size_t(slot) >= holder.slots.size() || holder.slots[std::size_t(slot)] < 0) return std::nullopt;
    // `holder` must be an element of `scene.actors` itself, as `actorOf` returns it; the address
    // of a copy would give a meaningless index.
    const auto index = std::size_t(&holder - scene.actors.data());
    for (const auto& [posed, joints] : pose->actorJoints)
        if (posed == index && std::size_t(holder.slots[std::size_t(slot)]) < joints.size())
            return holder.world * joints[std::size_t(holder.slots[std::size_t(slot)])];
    return std::nullopt;
}

std::optional<Transform> seatOf(const Actor& actor, const SimObject& zora, const wrn::scene::Scene& scene,
                                const SlotPlaceAt& slotPlace, const PartSlotAt& partSlot,
                                const wrn::scene::ScenePose* pose, int lastHolder, std::uint64_t lastSlot) {
    const std::int16_t container = containerOf(zora);
    const std::int16_t slot = slotOf(zora);
    // The first kind of container that matches decides. If it has no place to offer, the search
    // ends without a seat instead of trying the next kind.
    if (const Actor* holder = actorOf(scene.actors, container)) {
        // After a change of slot the pose's place could be that of the old seat, so the joint is
        // looked up instead.
        if (lastHolder == container && lastSlot == std::uint64_t(slot))
            if (std::optional<Transform> kept = keptHolderPlace(pose, actor.id)) return kept;
        return onZoraJoint(*holder, scene, pose, slot);
    }
    if (const Actor* object = actorOf(scene.objectActors, container)) {
        if (std::size_t(slot) < object->slots.size() && object->slots[std::size_t(slot)] >= 0)
            return keptHolderPlace(pose, actor.id);
        return std::nullopt;
    }
    if (const wrn::scene::PlacedObject* placed = placedOf(scene, container))
        return slotPlace ? slotPlace(*placed, slot, scene) : std::nullopt;
    if (partSlot) return partSlot(container, slot);
    return std::nullopt;
}

void setLevels(const Actor& actor, const SimObject& zora, wrn::scene::Scene& scene) {
    // Zora levels count from 1: level 2 with a `groundLevel` of 1 gives 2, level 1 with 0 gives 0.
    const int level = zora.level + scene.groundLevel - 1;
    for (const Actor::Skinned& part : actor.skinned)
        if (part.instance < scene.instances.size()) scene.instances[part.instance].level = level;
    for (const Actor::Held& part : actor.held)
        if (part.instance < scene.instances.size()) scene.instances[part.instance].level = level;
}

} // namespace

// `actor.heightAt` must be set; `placeZora` and `tailPoses` test it first. The level is passed on
// its own because a fading walk keeps the level stored in its tail.
float standHeight(const Actor& actor, const wrn::sim::World& world, const SimObject& zora, int level, float a,
                  float b) {
    if (zora.personData && (*zora.personData)[kSwimming] != 0)
        return wrn::scene::poolwater::surfaceHeight(actor.heightAt(0, a, b));
    return actor.heightAt(level, a, b) + world.standingLift(level - 1, a, b);
}

void placeZora(Actor& actor, const wrn::sim::World& world, const SimObject& zora, const ZoraFrame& frame,
               const wrn::scene::Scene& scene, const SlotPlaceAt& slotPlace, const PartSlotAt& partSlot,
               const wrn::scene::ScenePose* pose) {
    // Saved before the reset, for `seatOf` to tell whether the pose's kept place is for the same
    // seat.
    const int lastHolder = actor.holder;
    const std::uint64_t lastSlot = actor.holderSlot;
    actor.holder = 0;
    actor.holderSlot = 0;
    if (zora.x == kUnset || zora.y == kUnset) {
        // A zero matrix collapses the Zora to a point, which leaves nothing to see.
        actor.world.m.fill(0);
        return;
    }
    // Without a height function the actor stays where it was, now with no holder.
    if (!actor.heightAt) return;
    if (sitsInSlot(zora)) {
        // If no seat is found, the Zora is placed standing at its own coordinates and the holder
        // stays 0.
        if (std::optional<Transform> seat =
                seatOf(actor, zora, scene, slotPlace, partSlot, pose, lastHolder, lastSlot)) {
            actor.world = *seat;
            actor.holder = containerOf(zora);
            actor.holderSlot = std::uint64_t(slotOf(zora));
            return;
        }
    }
    const float height = standHeight(actor, world, zora, zora.level, frame.x, frame.y);
    actor.world = actor.root * Transform::at(frame.x, frame.y, height, frame.drawnHeading);
}

void OwnAnimations::noteStarts(const SimObject&, const Transform& place, bool walking,
                               const std::optional<Transform>& slotPlace, bool onActor,
                               std::pair<std::int16_t, std::int16_t> slot) {
    // Records go once their clip is neither current, previous nor settled, so the list holds three
    // at most.
    std::erase_if(started, [this](const StartRecord& record) {
        const auto is = [&record](const std::optional<PlayingAnimation>& a) {
            return a && a->startMs == record.startMs && a->name == record.name;
        };
        return !is(current) && !is(previous) && !is(settle);
    });
    if (walking || !current) return;
    // The first note stands, since by later calls the Zora may have moved away from where the clip
    // began.
    if (startPlace(*this, current->name, current->startMs)) return;
    StartRecord& record = started.emplace_back();
    record.name = current->name;
    record.startMs = current->startMs;
    record.place = place;
    // With the drawn slot known, the offset from it is kept. On an actor whose slot place isn't
    // known yet, a default transform stands in, which `followSlot` multiplies with the slot's
    // place once there is one.
    if (slotPlace)
        record.relative = slotPlace->rigidInverse() * place;
    else if (onActor)
        record.relative = Transform{};
    if (record.relative) std::tie(record.container, record.slot) = slot;
}

void LotLife::poseZora(Actor& actor, const SimObject& zora, wrn::scene::Scene& scene) {
    const wrn::sim::World& world = simulation->world();
    const double simulationMs = world.simulationTime;
    // Drawing runs `aheadMs` ahead of the simulation; tests of what the simulation itself has
    // finished use `simulationMs`.
    const double now = simulationMs + aheadMs;
    // `try_emplace` keeps the record from earlier calls; a new id starts with an empty one.
    OwnAnimations& rec = ownAnimations.try_emplace(static_cast<std::uint32_t>(actor.id)).first->second;
    const bool walking = walksNow(zora);
    noteWalkEnd(rec, zora, actor);
    if (walking)
        followWalk(rec, zora, now);
    else
        followAnimation(rec, zora, now, simulationMs, animations);
    const ZoraFrame frame = frameOf(zora, walking, now);
    const SlotPlaceAt slotPlace = [this](const wrn::scene::PlacedObject& object, int slot,
                                         const wrn::scene::Scene& drawn) {
        // Tested before the cast, which would turn a negative slot into a huge one.
        return slot < 0 ? std::nullopt : this->slotPlace(object, std::uint64_t(slot), drawn);
    };
    const PartSlotAt partSlot = [this, &scene](std::int16_t container, int slot) {
        return slot < 0 ? std::nullopt : this->partSlot(container, std::uint64_t(slot), scene);
    };
    const std::optional<Transform> seat = slotPlaceOf(actor, zora, scene, pose, slotPlace);
    // Without a drawn slot the records lose their offset and stay at their last place until there
    // is one again.
    if (seat)
        followSlot(rec, *seat, containerOf(zora), slotOf(zora));
    else
        for (OwnAnimations::StartRecord& record : rec.started)
            record.relative.reset();
    // Reads the start places noted in earlier calls; a clip drawn for the first time has none
    // until `noteStarts`, which needs the matrix `placeZora` sets.
    drawClips(actor, zora, rec, frame, walking, now);
    placeZora(actor, world, zora, frame, scene, slotPlace, partSlot, pose);
    // Only a Zora in a slot asks which actors hold it.
    const bool onActor = sitsInSlot(zora) && (actorOf(scene.actors, containerOf(zora)) != nullptr ||
                                              actorOf(scene.objectActors, containerOf(zora)) != nullptr);
    rec.noteStarts(zora, actor.world, walking, seat, onActor, {containerOf(zora), slotOf(zora)});
    setLevels(actor, zora, scene);
    relightZora(actor, zora, rec, scene);
}

// Relighting is costly, so a Zora is relit only when its placement or level changed.
void LotLife::relightZora(const Actor& actor, const SimObject& zora, OwnAnimations& rec, wrn::scene::Scene& scene) {
    if (actor.world.m == rec.lastRelitPlace.m && zora.level == rec.lastRelitLevel) return;
    rec.lastRelitPlace = actor.world;
    rec.lastRelitLevel = zora.level;
    // Takes the actor's root back out: for a standing Zora this leaves the position, height and
    // drawn heading that `placeZora` put in.
    const Transform place = actor.root.rigidInverse() * actor.world;
    for (const Actor::Skinned& part : actor.skinned)
        relight(scene, part.instance, place, zora.level - 1);
    for (const Actor::Held& part : actor.held)
        relight(scene, part.instance, place, zora.level - 1);
}

void LotLife::drawClips(Actor& actor, const SimObject& zora, OwnAnimations& rec, const ZoraFrame& frame, bool walking,
                        double now) {
    const wrn::sim::World& world = simulation->world();
    ClipInputs inputs{
        .facing = frame.drawnHeading,
        .secondHeading = rec.tailHeading,
        .rootPlaceAt = [&rec](const std::string& name, double startMs) { return startPlace(rec, name, startMs); },
        .bindings = &rec.bindings};
    // `inputs` points at pose buffers that are reused from Zora to Zora, so they are filled here,
    // just before `playClips` gets them.
    if (rec.walkTail) {
        inputs.secondRootPlace = tailPoses(rec, actor, world, zora, now, fadingWalkPoses);
        inputs.secondPoses = &fadingWalkPoses;
    }
    if (walking) {
        const wrn::sim::Walking& walk = *zora.walking;
        const float ms = float(now - walk.startedAt);
        wrn::sim::walkPoses(walk.plan, frame.walked, walkPoses, true);
        // The body is placed at the drawn heading; the poses are turned by the rest, 0.1 for a
        // heading of 0.9 drawn as 0.8.
        scalePoses(walkPoses, wrn::sim::walkWeight(walk.plan, ms),
                   wrn::sim::wrapAngle(frame.heading - frame.drawnHeading));
        // Remembered for `takeTail`, which needs it once this walk is over.
        rec.lastWalkHeading = frame.heading;
        inputs.walkPoses = &walkPoses;
        // The walk is half blended in after about 117 ms.
        inputs.walkBlend = std::clamp(ms / kBlendInMs, 0.0f, 1.0f);
        inputs.walkStartHeading = walk.startHeading;
        // No current clip is passed: the walk poses take its part, and `previous` is what they
        // blend from.
        playClips(actor, zora, std::nullopt, rec.previous, animations, inputs);
    } else {
        playClips(actor, zora, rec.current, rec.previous, animations, inputs);
        holdUntilFadeOut(actor, rec, zora, world.simulationTime);
    }
    // A walk that ended at 5000 has settle clips added while `now` is below 5186, on top of
    // whatever was played above.
    if (rec.settleStart && now < *rec.settleStart + kSettleMs)
        addSettleClips(actor, zora, *rec.settleStart, rec.settlePlace, animations, world.clips.loco,
                       world.walkLinesOf(zora));
}

void LotLife::poseAllZora(double, wrn::scene::Scene& scene) {
    const wrn::sim::World& world = simulation->world();
    for (Actor& actor : scene.actors) {
        // An actor with id 0, or with an id the world doesn't know, is left as it was.
        if (actor.id == 0) continue;
        if (const SimObject* zora = world.find(static_cast<std::int16_t>(actor.id))) poseZora(actor, *zora, scene);
    }
}

} // namespace app
