#include "sim/core/code_source.h"
#include "sim/placement/snap.h"
#include "sim/primitives/animation/look_at.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/primitives/routing/relative_position.h"
#include "sim/primitives/routing/slot_routes.h"
#include "sim/primitives/routing/turn_body_towards.h"
#include "sim/vm/opcodes.h"
#include "sim/walking/headings.h"
#include "sim/walking/walk_clips.h"
#include "sim/walking/walk_rules.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"
#include "support/scripted_slot_route.h"

#include "instruction_run.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The input is a run of 17-byte instructions: a picking byte whose remainder by 11 chooses Expression, Array
// Operation, Animate Zora, Animate Object, Animate Overlay, Stop Animation, Look At, Reach/Put, Go To Routing Slot,
// Turn Body Towards or Go To Relative Position and whose quotient moves the time on, then the 16 operand bytes. Each
// runs on one small lot: me and the stack object are persons with arrays and slots, a third object is not a person,
// plays clips and starts in me's second hand, the code has a constant table of each scope, a model name list, animation
// lists, reach clips and object animation texts the lot half knows, hand-off trees of which one calls missing code, an
// interaction is under test and the neighborhood knows one neighbor. Go To Routing Slot walks by the lot's rules along
// routes the script gives in turn (through a door, up a stair, to no point, not at all, or off to no finite point) to
// the stack object's two routing slots or the one global slot, the Zora's route trees and the stair's portal tree read
// where one is missing, and each tree it pushes answers by operand byte 15 bit 0 at once; Go To Relative Position
// routes the same way to the slot it makes. Turn Body Towards aims at the camera, which has a point for even
// directions, at the stack object and at its targeting, routing and container slots, plays the adult turn clips the lot
// knows and has its pushed trees answer the same way. Every instruction must answer (Animate Zora: wait or done;
// Reach/Put: wait or a branch; the routing and turning primitives: a step of a known kind, a walk owned by the routing
// frame; the others of the animation and look family: true) or stop with an error, unsupported or missing-code outcome;
// the last comes only from the operand model's constant tables, the hand-off tree and the route trees. No object ever
// holds more than 8 overlays or look records, the walks over what the objects hold end, and me's heading stays a
// number.
namespace {

using wrn::test::ObjectSpec;
using wrn::test::PrimitiveHarness;

constexpr std::array<std::uint16_t, 11> kOpcodes{2, 118, 106, 105, 107, 108, 110, 116, 45, 22, 27};

// One lot for every input: making a World is far dearer than an instruction, so each input starts from the
// objects, thread, frame and neighborhood as first furnished instead.
struct FuzzLot {
    FuzzLot() {
        std::vector<std::int16_t> constants = {1, -1, 0, 32767, -32768, 5, 7, 9};
        lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 4096)] = constants;
        lot.code.constantValues[wrn::sim::codeKey(PrimitiveHarness::kSemiGlobalGroup, 8192)] = constants;
        lot.code.constantValues[wrn::sim::codeKey(wrn::sim::kGlobalGroup, 256)] = constants;
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 133}] = {"", "model_a", "model_b"};
        wrn::sim::vm_detail::installAnimateZora(lot.vm.hooks);
        wrn::sim::vm_detail::installAnimationPrimitives(lot.vm.hooks);
        wrn::sim::vm_detail::installLookAt(lot.vm.hooks);
        wrn::sim::vm_detail::installReachPut(lot.vm.hooks);
        addRouting();
        addTurning();
        for (std::uint16_t list : {128, 129, 130, 131, 140})
            lot.code.texts[{PrimitiveHarness::kCodeGroup, list}] = {"", "a-sit (idle)", "a-wave", "hug"};
        lot.code.texts[{wrn::sim::vm_detail::kGlobalAnimationGroup, 129}] = {"a-sit", "", "a-stand (carry)"};
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 129}].push_back("a-sit, a-wave (carry)");
        lot.code.texts[{wrn::sim::kGlobalGroup, 146}] = {"a-reach", "", "a2o-reach (carry)", "reach-unknown"};
        addHandOffTrees();
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 134}] = {"", "o-open (gesture)", "o-odd (nonsense)", "(idle)"};
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 402}] = {"", "o-open"};
        clips.clips["a-sit"] = {.lengthMs = 700.0f, .targetType2 = true, .events = {{1, 100.0f}}};
        clips.clips["a-stand"] = {.lengthMs = 0.0f};
        clips.clips["a2a-hug"] = {.lengthMs = 1.0f};
        clips.clips["o-open"] = {.lengthMs = 600.0f};
        clips.clips["a-reach"] = {.lengthMs = 60.0f, .events = {{0, 20.0f}}};
        clips.clips["a2o-reach"] = {.lengthMs = 300.0f, .events = {{1, 50.0f}}};
        clips.clips["o-generic-resettozero-pose"] = {.lengthMs = 40.0f};
        clips.installAll(lot.world);
        objects.push_back(&lot.add(
            ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x1234, .slots = 2, .arrays = {{1, 2, 3}, {}, {-5}}}));
        objects.push_back(
            &lot.add(ObjectSpec{.kind = wrn::sim::kPersonKind, .guid = 0x5678, .slots = 1, .arrays = {{4, 4}}}));
        objects.push_back(&lot.add(ObjectSpec{.guid = 0x9ABC, .multiTile = 1}));
        lot.setMe(*objects[0]);
        // Me walks from (1, 1) toward the stack object at (4, 1).
        objects[0]->x = objects[0]->y = objects[1]->y = 65536;
        objects[1]->x = 4 * 65536;
        objects[0]->slotContents[1] = objects[2]->id;
        objects[2]->objectData[wrn::sim::object_data::kContainer] = objects[0]->id;
        objects[2]->objectData[wrn::sim::object_data::kContainerSlot] = 1;
        std::int16_t stack = objects[1]->id;
        objects[0]->interactionTarget = stack;
        objects[0]->ensurePersonData()[58] = 30;
        objects[0]->resumedClip = wrn::sim::SimObject::ResumedClip{.name = "A-SIT", .speed = 0.0f, .elapsedMs = 50.0};
        lot.setStack(stack);
        lot.tested.emplace();
        lot.useNeighborhood();
        lot.neighborhood.fields[{stack, 1}] = 7;
        lot.neighborhood.personData[stack] = std::vector<std::int16_t>(16, 0);
        lot.neighborhood.guids[stack] = 0x5678;
        for (wrn::sim::SimObject* object : objects)
            firstObjects.push_back(*object);
        firstThread = lot.thread;
        firstPersonData = lot.neighborhood.personData;
    }

    // Persons 0x1234 (me) and 0x5678 (the stack object) with route trees and routing slots, a stair end with a
    // portal tree that isn't there, and the routes the lot answers in turn.
    void addRouting() {
        wrn::sim::vm_detail::installGoToRoutingSlot(lot.vm.hooks);
        wrn::sim::vm_detail::installRouteBlocked(lot.vm.hooks);
        lot.world.walkRules = std::make_shared<wrn::sim::LotWalkRules>();
        for (std::uint32_t guid : {0x1234u, 0x5678u, 0x9ABCu}) {
            wrn::sim::ObjectType type;
            type.group = PrimitiveHarness::kCodeGroup;
            type.instance = static_cast<std::uint16_t>(guid);
            type.definition.words.assign(16, 0);
            type.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
            type.routingSlots = {wrn::slot::Entry{.type = 3, .x = 1.0f}, wrn::slot::Entry{.type = 3, .x = -1.0f}};
            lot.code.addType(std::move(type));
        }
        lot.code.routingSlots = {wrn::slot::Entry{.type = 3, .y = 1.0f}};
        std::vector<wrn::objf::Function>& functions =
            lot.code.functions[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 0x1234)];
        functions.resize(40);
        functions[37].actionTree = 0x1037;
        functions[38].actionTree = 0x1038;
        functions[39].actionTree = 0x1039;
        lot.code.functions[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 0x9ABC)].resize(16);
        lot.code.functions[wrn::sim::codeKey(PrimitiveHarness::kCodeGroup, 0x9ABC)][15].actionTree = 0x1015;
        for (std::uint16_t tree : {0x1037, 0x1038})
            lot.code.addBehavior(PrimitiveHarness::kCodeGroup, tree, wrn::bhav::Behavior{});
        lot.code.addBehavior(wrn::sim::kGlobalGroup, 398, wrn::bhav::Behavior{});
        lot.code.addBehavior(wrn::sim::kGlobalGroup, 443, wrn::bhav::Behavior{});

        using Route = wrn::test::ScriptedSlotRoute;
        wrn::sim::SlotRoute door = Route::through({{0, 0}, {2, 0}, {4, 1}}, 3);
        door.doorPassages = {wrn::sim::DoorPassage{.step = 1, .objects = {3, 3}, .levels = {1, 1}},
                             wrn::sim::DoorPassage{.step = 7}};
        wrn::sim::SlotRoute stair = Route::through({{0, 0}, {1, 0}, {1, 2}, {3, 2}});
        stair.stairPassages = {wrn::sim::StairPassage{.step = 1, .objects = {3, 3}, .levels = {1, 2}},
                               wrn::sim::StairPassage{.step = 0}};
        const float inf = std::numeric_limits<float>::infinity();
        routes.routes = {door,
                         stair,
                         Route::through({{0, 0}}, 5),
                         Route::refused(4),
                         Route::through({{0, 0}, {inf, 0}}),
                         Route::through({{0, 0}, {0.5f, 0.5f}})};
        lot.world.slotRoute = [this](const wrn::sim::SimObject&, const wrn::sim::SimObject&, const wrn::slot::Entry&,
                                     const std::vector<std::optional<wrn::sim::ModelBone>>&) {
            return routes.routes[asked++ % routes.routes.size()];
        };
    }

    // Turn Body Towards and Go To Relative Position; the stack object's type gets a targeting and a container slot
    // beside its routing slots, the lot knows the adult turn clips, and the camera has a point for even directions.
    void addTurning() {
        wrn::sim::vm_detail::installTurnBodyTowards(lot.vm.hooks);
        wrn::sim::vm_detail::installGoToRelativePosition(lot.vm.hooks);
        wrn::sim::ObjectType& stackType = lot.code.types.at(0x5678);
        stackType.targetSlots = {wrn::slot::Entry{.type = 4, .x = 1.0f, .y = -0.5f}};
        stackType.containerSlots = {wrn::slot::Entry{}};
        for (int steps = -4; steps <= 4; ++steps)
            if (auto clip = wrn::sim::turnClip(0.0f, static_cast<float>(steps) * wrn::sim::kQuarterPi, 30))
                clips.clips[clip->name] = {.lengthMs = 200.0f};
        lot.world.clips.turn = [](const std::string&, float ms) -> std::optional<float> { return ms * 0.002f; };
        lot.world.cameraPoint = [](const wrn::bhav::Instruction&, const wrn::sim::Frame&, const wrn::sim::SimObject&,
                                   std::uint8_t direction, float heading) -> std::optional<std::pair<float, float>> {
            if (direction & 1) return std::nullopt;
            return std::pair{static_cast<float>(direction), heading};
        };
    }

    // Grab answers true; Put calls a tree that isn't there.
    void addHandOffTrees() {
        auto treeOf = [](std::uint16_t opcode) {
            wrn::bhav::Behavior behavior;
            behavior.format = 0x8009;
            behavior.argumentCount = 5;
            behavior.instructions = {wrn::test::instructionOf(opcode, {})};
            return behavior;
        };
        lot.code.treeIds[{wrn::sim::kGlobalGroup, "CT - Grab"}] = 0x0300;
        lot.code.addBehavior(wrn::sim::kGlobalGroup, 0x0300, treeOf(115));
        lot.code.treeIds[{wrn::sim::kGlobalGroup, "CT - Put"}] = 0x0301;
        lot.code.addBehavior(wrn::sim::kGlobalGroup, 0x0301, treeOf(0x0999));
    }

    void reset() {
        for (std::size_t i = 0; i < objects.size(); ++i)
            *objects[i] = firstObjects[i];
        lot.thread = firstThread;
        lot.world.simulationTime = 1000.0;
        clips.lengthAsks.clear();
        lot.vm.globals.fill(0);
        lot.tested.emplace();
        lot.neighborhood.personData = firstPersonData;
        lot.neighborhood.fieldAsks.clear();
        lot.neighborhood.personDataAsks.clear();
        asked = 0;
    }

    PrimitiveHarness lot;
    wrn::test::FakeClipLibrary clips;
    wrn::test::ScriptedSlotRoute routes;
    std::size_t asked = 0;
    std::vector<wrn::sim::SimObject*> objects;
    std::vector<wrn::sim::SimObject> firstObjects;
    wrn::sim::ThreadState firstThread;
    std::map<std::int16_t, std::vector<std::int16_t>> firstPersonData;
};

} // namespace

namespace {

// What the interpreter does when a tree the turn pushed returns: its arrival tree's, else its pre-route tree's.
void turnOn(wrn::sim::SimObject& zora, bool answer) {
    wrn::sim::TurnRecord* turn = zora.turnRecord.get();
    if (!turn) return;
    if (turn->arrivalPushed) {
        turn->arrivalReturned = true;
        return;
    }
    turn->preRouteValue = answer;
    turn->preRouteReturned = true;
}

// What the interpreter does when a pushed route tree returns: its answer goes to every record awaiting one.
void walkOn(wrn::sim::SimObject& zora, bool answer, std::size_t frames) {
    if (wrn::sim::Walking* walking = zora.walking.get()) {
        wrn::fuzz::require(walking->frameIndex < frames, "a walk owned by no frame");
        walking->preRouteValue = walking->goalCheckValue = walking->stairTreeValue = walking->block.treeValue = answer;
        walking->preRouteReturned = walking->goalCheckReturned = walking->stairTreeReturned = true;
        walking->block.treeReturned = true;
    }
    if (zora.routeEndRecord) {
        zora.routeEndRecord->value = answer;
        zora.routeEndRecord->returned = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzLot fuzzLot;
    fuzzLot.reset();
    PrimitiveHarness& lot = fuzzLot.lot;
    const std::size_t count = wrn::fuzz::instructionCount(size);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = data + i * wrn::fuzz::kInstructionSize;
        const wrn::bhav::Instruction instruction = wrn::fuzz::instructionAt(bytes, kOpcodes);
        const std::uint16_t opcode = instruction.opcode;
        // Time moves on so that clips end, chain and fade.
        lot.world.simulationTime += bytes[0] / kOpcodes.size();
        wrn::test::StepAnswer answer;
        if (opcode == 106) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const std::uint16_t result = execution.animateZora(instruction, lot.frame());
                wrn::fuzz::require(result == 0 || result == 0x101, "Animate Zora answered neither wait nor done");
            });
        } else if (opcode == 116) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const std::int32_t state = execution.reachPut(instruction, lot.frame()).first;
                wrn::fuzz::require(state == 0 || state == 1, "Reach/Put answered neither wait nor a branch");
            });
        } else if (opcode == 45 || opcode == wrn::sim::opcode::kGoToRelativePosition) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const auto step = opcode == 45 ? execution.goToRoutingSlot(instruction, lot.frame(), nullptr)
                                               : execution.goToRelativePosition(instruction, lot.frame());
                wrn::fuzz::require(step.kind <= 7, "a routing primitive answered a step of no kind");
                wrn::fuzz::require(step.kind < 2 || step.behavior, "a routing primitive pushed no tree");
            });
            walkOn(*fuzzLot.objects[0], (instruction.operands[15] & 1) != 0, lot.thread.frames.size());
        } else if (opcode == wrn::sim::opcode::kTurnBodyTowards) {
            answer = lot.attempt([&](wrn::sim::vm_detail::Execution& execution, wrn::test::StepAnswer&) {
                const auto step = execution.turnBodyTowards(instruction, lot.frame());
                wrn::fuzz::require(step.kind <= 3, "Turn Body Towards answered a step of no kind");
                wrn::fuzz::require(step.kind < 2 || step.behavior, "Turn Body Towards pushed no tree");
            });
            turnOn(*fuzzLot.objects[0], (instruction.operands[15] & 1) != 0);
        } else {
            answer = lot.step(instruction);
            if (!answer.stopped && opcode != 2 && opcode != 118)
                wrn::fuzz::require(answer.branch, "an animation or look primitive answered false");
        }
        for (const wrn::sim::SimObject* object : fuzzLot.objects)
            wrn::fuzz::require(object->overlays.size() <= 8 && object->lookTargets.size() <= 8,
                               "an object holds more than 8 overlays or look records");
        // A write to its object data may make an object its own container; the walks over contents still end.
        for (wrn::sim::SimObject* object : fuzzLot.objects) {
            lot.world.updateRoom(*object);
            wrn::sim::moveContents(lot.world, *object, 0);
        }
        const std::optional<float>& heading = fuzzLot.objects[0]->heading;
        wrn::fuzz::require(!heading || std::isfinite(*heading), "me's heading is not a number");
        if (!answer.stopped) continue;
        wrn::fuzz::requirePrimitiveStop(
            answer, opcode, {wrn::sim::Outcome::error, wrn::sim::Outcome::unsupported, wrn::sim::Outcome::missingCode},
            "a primitive stopped with an outcome of the run loop's own");
    }
    return 0;
}
