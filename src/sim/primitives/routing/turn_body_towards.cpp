#include "sim/primitives/routing/turn_body_towards.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/primitives/routing/route_blocked.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/slots/slot_place.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/vm.h"
#include "sim/walking/headings.h"

// Turn Body Towards: a Zora turns on the spot to face a target, between its own pre-route and arrival trees, with a
// turn clip whose root turn its heading follows. The turn note carries the turn over the instruction's runs.
namespace wrn::sim::vm_detail {

namespace {

using TurnStep = Execution::TurnStep;

enum Mode : std::uint16_t {
    kNoTurn = 0,
    kCamera = 1,
    kTowardStack = 2,
    kAwayFromStack = 3,
    kFirstCompass = 4, // compass direction mode - 4
    kLastCompass = 11,
    kFirstRelative = 12, // a turn from the heading, kRelativeTurns
    kLastRelative = 18,
    kFirstSlot = 19, // toward a targeting, routing or container slot
    kFirstAwayFromSlot = 22,
    kLastSlot = 24,
    kTempDirection = 25,
    kFacingPlusTemp = 26,
};

constexpr float kDegree = kPi / 180.0f;
constexpr std::array<float, 7> kRelativeTurns = {45 * kDegree,  90 * kDegree,   135 * kDegree, -45 * kDegree,
                                                 -90 * kDegree, -135 * kDegree, 180 * kDegree};
constexpr float kFacesAlready = 0.3926991f; // 22.5 degrees: near enough not to turn
constexpr float kTurnClipSpeed = 1.6f;

TurnStep done(bool branch) {
    TurnStep step;
    step.branch = branch;
    return step;
}

TurnStep waiting() {
    TurnStep step;
    step.kind = kStepWaits;
    return step;
}

std::uint16_t modeOf(const bhav::Instruction& instruction) {
    return static_cast<std::uint16_t>(instruction.operands[0] | instruction.operands[1] << 8);
}

std::int16_t facingOf(const SimObject& zora) { return zora.objectData[object_data::kDirection] & 7; }

// The Zora's exact heading while it agrees with its facing, else its facing's.
float currentHeading(const SimObject& zora) {
    if (zora.heading && compassDirection(*zora.heading) == facingOf(zora)) return *zora.heading;
    return compassHeading(facingOf(zora));
}

float headingToward(const SimObject& zora, std::pair<float, float> point) {
    const auto [x, y] = tilesOf(zora);
    return std::atan2(-(point.second - y), point.first - x);
}

std::pair<float, float> pointOf(const SnapTarget& target) {
    return {static_cast<float>(target.first) / 65536.0f, static_cast<float>(target.second) / 65536.0f};
}

// Modes 19 and 22 take the targeting slots, 20 and 23 the routing slots, 21 and 24 the container slots.
const std::vector<slot::Entry>& slotList(const ObjectType& type, std::uint16_t mode) {
    switch ((mode - kFirstSlot) % 3) {
    case 0:
        return type.targetSlots;
    case 1:
        return type.routingSlots;
    default:
        return type.containerSlots;
    }
}

// What one run of the instruction works on: the turning Zora and where the instruction stands.
struct Turn {
    Execution& run;
    const bhav::Instruction& instruction;
    Frame& frame;
    SimObject& zora;
    std::uint64_t frameIndex;
};

bool turnsHere(const TurnRecord& note, const Turn& turn) {
    return note.frameIndex == turn.frameIndex && note.frameTreeGroup == turn.frame.group &&
           note.frameTree == turn.frame.treeId && note.frameNode == turn.frame.node;
}

// Modes 4 and up aim at a heading that is always there; modes 1 to 3 at a target that may be gone.
bool fixedTarget(std::uint16_t mode) { return mode >= kFirstCompass; }

TurnStep dropNote(const Turn& turn, bool branch) {
    turn.zora.turnRecord.reset();
    return done(branch);
}

// The arrival tree, or without one the note's end with `otherwise`.
TurnStep pushArrival(const Turn& turn, TurnRecord& note, bool otherwise) {
    note.arrivalPushed = true;
    std::optional<TurnStep> arrival = turn.run.routeTree(turn.zora, kArrivalFunction);
    if (!arrival) return dropNote(turn, otherwise);
    arrival->kind = kStepArrival;
    return std::move(*arrival);
}

// The first run: a turn worth making gets its note and the pre-route tree; none means go on at once.
std::optional<TurnStep> beginTurn(const Turn& turn) {
    const std::uint16_t mode = modeOf(turn.instruction);
    if (mode == kNoTurn) return done(true);
    std::uint8_t direction = 0;
    if (mode == kTempDirection) direction = static_cast<std::uint8_t>(turn.run.thread.temps[0] & 7);
    if (mode == kFacingPlusTemp)
        direction = static_cast<std::uint8_t>((facingOf(turn.zora) + turn.run.thread.temps[0]) & 7);
    const float heading = currentHeading(turn.zora);
    const std::optional<float> target =
        turn.run.turnTarget(turn.instruction, turn.frame, turn.zora, direction, heading);
    if (!target) return done(fixedTarget(mode));
    if (std::abs(wrapAngle(*target - heading)) <= kFacesAlready) return done(true);
    TurnRecord note;
    note.frameIndex = turn.frameIndex;
    note.frameTreeGroup = turn.frame.group;
    note.frameTree = turn.frame.treeId;
    note.frameNode = turn.frame.node;
    note.mode = mode;
    note.direction = direction;
    note.fromHeading = heading;
    note.toHeading = snapHeading(*target);
    note.targetMode = !fixedTarget(mode);
    turn.zora.turnRecord = note;
    if (std::optional<TurnStep> preRoute = turn.run.routeTree(turn.zora, kPreRouteFunction)) return preRoute;
    turn.zora.turnRecord->preRouteValue = true;
    turn.zora.turnRecord->preRouteReturned = true;
    return std::nullopt;
}

// The turn clip plays: the heading follows its root turn until it begins to fade out, then takes the turn's end.
TurnStep followClip(const Turn& turn, TurnRecord& note) {
    World& lot = turn.run.world();
    SimObject& zora = turn.zora;
    const PlayingAnimation& clip = *std::as_const(zora.animation);
    const double elapsed = lot.simulationTime - clip.startMs;
    // Written so that a length that isn't a number ends the clip rather than holding the Zora for good.
    if (elapsed <= clip.lengthMs - clip.fadeOutMs) {
        std::optional<float> angle;
        if (lot.clips.turn) angle = lot.clips.turn(clip.name, static_cast<float>(elapsed * clip.speed));
        if (angle) faceHeading(zora, note.fromHeading + (clip.mirrored ? -*angle : *angle));
        return waiting();
    }
    zora.secondAnimation = std::move(zora.animation);
    zora.animation.reset();
    faceHeading(zora, note.toHeading);
    note.endedByTime = true;
    return pushArrival(turn, note, true);
}

// No turn clip yet: the target is worked out again and the clip that turns to it starts now.
TurnStep startClip(const Turn& turn, TurnRecord& note) {
    SimObject& zora = turn.zora;
    const float heading = currentHeading(zora);
    const std::optional<float> target =
        turn.run.turnTarget(turn.instruction, turn.frame, zora, note.direction, heading);
    if (!target) {
        note.endedByTime = false;
        return pushArrival(turn, note, !note.targetMode);
    }
    note.fromHeading = heading;
    note.toHeading = snapHeading(*target);
    World& lot = turn.run.world();
    const std::optional<TurnClip> turnClip = turn.run.turnClipFor(zora, note.fromHeading, note.toHeading);
    std::optional<float> length;
    if (turnClip && lot.clips.length) length = lot.clips.length(turnClip->name);
    // Without a clip to show the turn the heading stays as it was.
    if (!length) return dropNote(turn, !note.targetMode);
    PlayingAnimation clip;
    clip.name = turnClip->name;
    clip.startMs = lot.simulationTime;
    clip.speed = kTurnClipSpeed;
    clip.lengthMs = *length / kTurnClipSpeed;
    clip.mirrored = turnClip->mirror;
    std::tie(clip.fadeInMs, clip.fadeOutMs) = animateFades(clip.lengthMs, false, true);
    clip.fadesSet = true;
    clip.heading = note.fromHeading;
    noteStartingFrame(clip, turn.frameIndex, turn.frame);
    zora.animation = std::move(clip);
    return waiting();
}

TurnStep goOnTurning(const Turn& turn, TurnRecord& note) {
    if (note.preRouteReturned && !note.preRouteValue) return dropNote(turn, !note.targetMode);
    if (note.arrivalReturned) {
        bool answer = !note.targetMode;
        if (!answer && note.endedByTime)
            answer =
                turn.run.turnTarget(turn.instruction, turn.frame, turn.zora, note.direction, currentHeading(turn.zora))
                    .has_value();
        return dropNote(turn, answer);
    }
    const PlayingClip& clip = turn.zora.animation;
    if (clip && startedByFrame(*clip, turn.frameIndex, turn.frame)) return followClip(turn, note);
    return startClip(turn, note);
}

TurnStep turnBodyTowards(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    SimObject& zora = run.me();
    if (!isPerson(zora)) stop(Outcome::error, "Turn Body Towards on an object that is not a person");
    const Turn turn{run, instruction, frame, zora, run.thread.frames.size() - 1};
    if (zora.turnRecord && !turnsHere(*zora.turnRecord, turn)) zora.turnRecord.reset();
    if (!zora.turnRecord) {
        if (std::optional<TurnStep> step = beginTurn(turn)) return std::move(*step);
    }
    return goOnTurning(turn, *zora.turnRecord);
}

} // namespace

std::optional<float> Execution::turnTarget(const bhav::Instruction& instruction, Frame& frame, const SimObject& zora,
                                           std::uint8_t direction, float heading) {
    const std::uint16_t mode = modeOf(instruction);
    if (mode > kFacingPlusTemp) stop(Outcome::error, "Turn Body Towards mode out of range", std::to_string(mode));
    if (mode == kCamera) {
        World& lot = world();
        if (!lot.cameraPoint) stop(Outcome::unsupported, "Turn Body Towards needs the camera");
        const std::optional<std::pair<float, float>> point =
            lot.cameraPoint(instruction, frame, zora, direction, heading);
        if (!point) return std::nullopt;
        return headingToward(zora, *point);
    }
    if (mode == kTowardStack || mode == kAwayFromStack) {
        const SimObject* stackObject = world().find(frame.stackObject);
        if (!stackObject || !onLot(*stackObject)) return std::nullopt;
        const auto [x, y] = tilesOf(slotGoalBase(world(), code, *stackObject));
        if (mode == kTowardStack) return headingToward(zora, {x, y});
        // Away: toward the point mirrored through the Zora.
        const auto [zoraX, zoraY] = tilesOf(zora);
        return headingToward(zora, {2.0f * zoraX - x, 2.0f * zoraY - y});
    }
    if (mode >= kFirstCompass && mode <= kLastCompass) return compassHeading(mode - kFirstCompass);
    if (mode >= kFirstRelative && mode <= kLastRelative) return heading + kRelativeTurns[mode - kFirstRelative];
    if (mode >= kFirstSlot && mode <= kLastSlot) return slotTurnTarget(instruction, frame, zora);
    if (mode == kTempDirection || mode == kFacingPlusTemp) return compassHeading(direction);
    return std::nullopt;
}

std::optional<float> Execution::slotTurnTarget(const bhav::Instruction& instruction, Frame& frame,
                                               const SimObject& zora) {
    const std::uint16_t mode = modeOf(instruction);
    const std::array<std::uint8_t, 16>& bytes = instruction.operands;
    const std::int16_t id = read(bytes[2], static_cast<std::uint16_t>(bytes[3] | bytes[4] << 8), frame);
    const SimObject* object = world().find(id);
    if (!object || !onLot(*object)) return std::nullopt;
    const ObjectType* type = code.objectType(guidOf(*object));
    const std::uint8_t slot = bytes[5];
    if (!type || slot >= slotList(*type, mode).size())
        stop(Outcome::error, "Slot number out of range", std::to_string(slot));
    const slot::Entry& entry = slotList(*type, mode)[slot];
    const std::vector<std::optional<ModelBone>> joints = slotJoints(*object, entry, type->group);
    const std::optional<ModelBone> firstJoint = joints.empty() ? std::nullopt : joints.front();
    const std::optional<SnapTarget> point = routingSlotTarget(slotGoalBase(world(), code, *object), entry, firstJoint);
    if (!point) return std::nullopt;
    const float toward = headingToward(zora, pointOf(*point));
    return mode >= kFirstAwayFromSlot ? toward + kPi : toward;
}

void installTurnBodyTowards(VmHooks& hooks) { hooks.turnBodyTowards = turnBodyTowards; }

} // namespace wrn::sim::vm_detail
