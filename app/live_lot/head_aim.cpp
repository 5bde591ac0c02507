/*
 * Turns a Zora's look request into a head turn, worked out at the moment posing asks for it.
 * lookHeads settles beforehand what the look is aimed at, through lookAim, and leaves a callback
 * on the actor. When called, it finds the point with lookPoint, updates the Zora's look controller
 * and returns a weight and target. For a slot on a bone, aimAtBone finds the resting place and
 * drawnJoint the place as posed at that time. Changes the controller reports gather in lookChanges
 * and reach the simulation at the start of the next lookHeads.
 */
#include "app/live_lot/lot_life.h"

#include "scene/posing/posing.h"
#include "sim/core/object_type.h"
#include "sim/looks/look_controller.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"

#include <algorithm>

namespace app {

namespace {

using wrn::scene::Transform;
using wrn::sim::LookTarget;

// Stands in a look target where an object id would be, and means the cursor.
constexpr std::int16_t kMousePoint = -1;
constexpr std::uint8_t kTargetSlot = 1;  // a slot of type 4
constexpr std::uint8_t kRoutingSlot = 2; // a slot of type 3

// The pointer leads into the Zora's own list, so it holds just until that list changes.
const LookTarget* lookTargetOf(const wrn::sim::SimObject& zora, std::uint32_t request) {
    const auto found = std::find_if(zora.lookTargets.begin(), zora.lookTargets.end(),
                                    [&](const LookTarget& target) { return target.id == request; });
    return found == zora.lookTargets.end() ? nullptr : &*found;
}

// A current or next look counts even when no request is being followed, so the controller still
// gets its updates then.
bool hasLook(const wrn::sim::SimObject& zora) {
    return zora.look.following() != 0 || zora.look.current || zora.look.next;
}

const wrn::scene::PlacedObject* placedOf(const wrn::scene::Scene& scene, std::int16_t id) {
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects)
        if (placed.objectId == static_cast<std::uint32_t>(id)) return &placed;
    return nullptr;
}

wrn::sim::Quaternion quaternion(const wrn::scene::Turn& turn) { return {turn[0], turn[1], turn[2], turn[3]}; }

// The position is the last number in each of the matrix's first three rows.
std::array<float, 3> pointOf(const Transform& place) { return {place.m[3], place.m[7], place.m[11]}; }

// Posing gives the head in the Zora's own space; the controller works there too.
wrn::sim::LookPose lookPose(const wrn::scene::HeadPlace& head, const std::array<float, 3>& target) {
    return {.headRotation = quaternion(head.parentTurn),
            .joint = head.place,
            .eyeOffset = head.gripPlace,
            .animatedRotation = quaternion(head.turn),
            .neutralRotation = quaternion(head.restTurn),
            .target = target};
}

} // namespace

void LotLife::lookHeadsStep(double, wrn::scene::Scene& scene) {
    lookHeads(scene, simulation->world().simulationTime + aheadMs);
}

void LotLife::lookHeads(wrn::scene::Scene& scene, double time) {
    // Passed on before new callbacks are made, then cleared so that no change is told twice.
    for (const auto& [id, changes] : lookChanges)
        simulation->tellLookStates(id, changes);
    lookChanges.clear();
    wrn::sim::World& world = simulation->world();
    for (wrn::scene::Actor& actor : scene.actors) {
        // Cleared before the checks, so an actor that fails one of them doesn't keep a callback
        // with an old aim and time.
        actor.headLook = {};
        if (actor.id <= 0 || actor.id > 32767 || !actor.rig || !pose || !rays) continue;
        const auto id = static_cast<std::int16_t>(actor.id);
        const wrn::sim::SimObject* zora = world.find(id);
        if (!zora || !wrn::sim::isPerson(*zora) || !hasLook(*zora)) continue;
        // The callback runs later, so it carries an id instead of a pointer and looks the Zora up
        // again. The weak pointer is tested before anything is reached through this, and the
        // callback gives no answer once headLooksAnswer is gone.
        actor.headLook = [this, alive = std::weak_ptr<const bool>(headLooksAnswer), id,
                          inverse = actor.world.rigidInverse(), aim = lookAim(*zora, scene),
                          time](const wrn::scene::HeadPlace& head) -> std::optional<wrn::scene::HeadLook> {
            if (alive.expired()) return std::nullopt;
            wrn::sim::SimObject* looking = simulation->world().find(id);
            if (!looking) return std::nullopt;
            wrn::sim::LookController& look = looking->look;
            std::optional<std::array<float, 3>> point = lookPoint(*looking, aim, time);
            if (point) {
                inverse.apply(point->data(), true);
            } else {
                // Without a point the controller is told that the target is lost, and its last
                // look point is used. That point is already in the Zora's own space, so the
                // inverse isn't applied to it.
                look.lose(time);
                point = look.lookPoint;
            }
            look.update(time, lookPose(head, *point), lookChanges[id]);
            const wrn::sim::LookRequest* request = look.currentLook();
            if (!request) return std::nullopt;
            return wrn::scene::HeadLook{
                .weight = request->weightAt(time), .target = look.lookPoint, .up = look.upPoint};
        };
    }
}

std::optional<std::array<float, 3>> LotLife::lookPoint(const wrn::sim::SimObject& zora, const LookAim& aim,
                                                       double time) {
    const std::uint32_t following = zora.look.following();
    const LookTarget* target = lookTargetOf(zora, following);
    if (!target) return std::nullopt;
    if (target->target == kMousePoint) return cursorPoint;
    // The aim was settled for one request. If the Zora has since moved on, say from request 7 to
    // 8, the old aim isn't used. A slot whose place wasn't found gives no point either, instead of
    // falling back to the object itself.
    if (following != static_cast<std::uint32_t>(aim.request) || (aim.onSlot && !aim.hasPlace)) return std::nullopt;
    if (!simulation->world().find(aim.target)) return std::nullopt;
    const wrn::scene::SceneRays::Point point{.objectId = aim.target,
                                             .kind = target->operandByte14,
                                             .index = target->operandByte8,
                                             .offset = drawnJoint(aim, time)};
    bool missingSlot = false;
    bool missingObject = false;
    const std::optional<Transform> located = rays->locate(point, *pose, missingSlot, missingObject, false);
    if (!located) return std::nullopt;
    return pointOf(*located);
}

LotLife::LookAim LotLife::lookAim(const wrn::sim::SimObject& zora, const wrn::scene::Scene& scene) {
    const std::uint32_t following = zora.look.following();
    const LookTarget* target = lookTargetOf(zora, following);
    if (!target) return {};
    LookAim aim{.request = static_cast<std::int32_t>(following), .target = target->target};
    wrn::sim::World& world = simulation->world();
    const wrn::sim::SimObject* object = aim.target == kMousePoint ? nullptr : world.find(aim.target);
    if (object) {
        // A tile of a larger object hands the look over to its lead, if the lead exists, and the
        // slot is then searched for in the lead's type.
        const std::int16_t lead = object->objectData[wrn::sim::object_data::kGroup];
        if (lead != 0 && lead != aim.target && world.find(lead)) {
            aim.target = lead;
            object = world.find(lead);
        }
    }
    const std::uint8_t kind = target->operandByte14;
    if (kind != kTargetSlot && kind != kRoutingSlot) return aim;
    if (!object || wrn::sim::isPerson(*object)) return aim;
    // Set before the lookups that can fail, so each early return below leaves a slot without a
    // place, which lookPoint refuses.
    aim.onSlot = true;
    const wrn::sim::ObjectType* type = simulation->code().objectType(wrn::sim::guidOf(*object));
    if (!type) return aim;
    const std::vector<wrn::slot::Entry>& slots = kind == kTargetSlot ? type->targetSlots : type->routingSlots;
    if (target->operandByte8 >= slots.size()) return aim;
    const wrn::slot::Entry& entry = slots[target->operandByte8];
    if (!wrn::sim::isBoneSlot(entry)) {
        // The slot's y axis runs against the scene's: x 1, y 2, height 3 becomes the place 1, -2,
        // 3.
        aim.place = Transform::at(entry.x, -entry.y, entry.height, 0);
        aim.hasPlace = true;
        return aim;
    }
    aimAtBone(aim, *type, entry, scene);
    return aim;
}

// Fills in the aim just when all lookups succeed; on an early return hasPlace stays false and the
// look gets no point.
void LotLife::aimAtBone(LookAim& aim, const wrn::sim::ObjectType& type, const wrn::slot::Entry& entry,
                        const wrn::scene::Scene& scene) {
    const std::optional<std::string> text =
        wrn::sim::slotJointText(simulation->code(), &type, static_cast<std::int32_t>(entry.bone));
    if (!text) return;
    const std::vector<std::string> names = wrn::sim::slotJointNames(*text);
    const wrn::scene::PlacedObject* placed = placedOf(scene, aim.target);
    if (!placed || placed->model.empty() || names.empty() || names.front().empty()) return;
    std::shared_ptr<const wrn::scene::Rig> rig = materials.objectRig(placed->model, placed->savedJoints);
    const int joint = rig ? rig->find(names.front()) : -1;
    if (joint < 0) return;
    std::vector<Transform> rest;
    // Posed without an animation, the rig gives its joints at rest.
    wrn::scene::poseRig(*rig, nullptr, 0, rest);
    if (static_cast<std::size_t>(joint) >= rest.size()) return;
    aim.place = rest[static_cast<std::size_t>(joint)];
    aim.hasPlace = true;
    // Model, joint, rig and index are kept so that drawnJoint can pose the same joint again later;
    // sharing the rig keeps it alive for as long as the aim is.
    aim.model = placed->model;
    aim.joint = names.front();
    aim.rig = std::move(rig);
    aim.jointIndex = joint;
}

// Tries the animated joint first, then the joints held by the current pose, then the resting
// place. A slot without a bone has no rig and returns its fixed place; an aim without a slot
// returns nothing.
std::optional<Transform> LotLife::drawnJoint(const LookAim& aim, double time) {
    const std::optional<Transform> resting = aim.hasPlace ? std::optional<Transform>(aim.place) : std::nullopt;
    const wrn::sim::SimObject* object = simulation->world().find(aim.target);
    if (!object || !aim.rig || aim.jointIndex < 0) return resting;
    const std::vector<wrn::scene::HeldJoint>* posed = nullptr;
    if (pose)
        if (const auto found = pose->heldJoints.find(aim.target); found != pose->heldJoints.end())
            posed = &found->second;
    if (object->animation)
        if (std::optional<Transform> joint =
                materials.jointPose(*object, time, animations, aim.model, aim.joint, nullptr, posed))
            return joint;
    // Held joints are matched to the rig by position, so a list of another length doesn't fit it
    // and the resting place is used.
    if (!posed || posed->size() != aim.rig->nodes.size()) return resting;
    std::vector<Transform> placed;
    wrn::scene::poseRig(*aim.rig, nullptr, 0, placed, posed);
    if (static_cast<std::size_t>(aim.jointIndex) >= placed.size()) return resting;
    return placed[static_cast<std::size_t>(aim.jointIndex)];
}

} // namespace app
