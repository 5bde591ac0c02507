/*
 * Implements small opcodes as Execution members that decode their operands from the instruction's
 * fixed byte positions and answer true or false to the calling tree. Operand errors and
 * unsupported variants leave through stop, which does not return, so the code after such a check
 * relies on it. The members share the thread's temporaries: an object type test leaves a GUID in
 * temps 0 and 1, and adding a timer leaves its id in temp 0, where a later change or delete
 * expects it. installObjectPrimitives connects these members, along with others declared
 * elsewhere, to the hook table the interpreter calls through.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// Small primitives on one object or on the running thread: sleep, removing, refreshing, random numbers, break
// points, the object type test, waking a waiting object and per-object timers.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::uint32_t kOwnTypeGuid = 0x4C7CAB2B;
// This global cell holds the next timer id, so timers on different objects draw from one sequence.
constexpr std::size_t kTimerGlobal = 36;
constexpr std::size_t kMostTimers = 256;
constexpr std::uint16_t kBreakAlways = 0xFFFF;

// Owners whose cells a zero range leaves as they are.
bool keptOnZeroRange(std::uint8_t owner) { return owner == 14 || owner == 15 || owner == 17; }

// The result points into the object's timer vector, so it must not be kept across an insertion or
// erasure. The signed id is compared by its 16 bits: -1 finds the timer stored as 65535.
ObjectTimer* timerWithId(SimObject& object, std::int16_t id) {
    auto found = std::find_if(object.timers.begin(), object.timers.end(), [id](const ObjectTimer& timer) {
        return timer.timerId == static_cast<std::uint16_t>(id);
    });
    return found != object.timers.end() ? &*found : nullptr;
}

// Word 0 is the number of the parameter holding the tick count, not the count itself. The value is
// taken as unsigned, so a parameter of -1 means 65535 ticks.
std::int32_t sleepTicks(Execution&, const bhav::Instruction& instruction, Frame& frame) {
    return static_cast<std::uint16_t>(slotAt(frame.params, operandWord(instruction, 0), "param"));
}

} // namespace

// Selector 0 removes me and selector 1 the stack object of the thread's top frame. A missing or
// protected object gives false and nothing is changed.
bool Execution::removeObject(const bhav::Instruction& instruction) {
    const auto selector = static_cast<std::int16_t>(operandWord(instruction, 0));
    // Bit 7 of byte 1 is the word's sign, so negative selectors are refused together with those
    // from 3 up.
    if (operandBit(instruction.operands[1], 7) || selector >= 3)
        stop(Outcome::error, "illegal owner field in data reference", std::to_string(selector));
    std::int16_t id = 0;
    if (selector == 0) id = me().id;
    if (selector == 1 && !thread.frames.empty()) id = thread.frames.back().stackObject;
    SimObject* object = world().findIncludingRemoved(id);
    if (!object) return false;
    const std::uint32_t guid = guidOf(*object);
    if (std::find(kProtectedGuids.begin(), kProtectedGuids.end(), guid) != kProtectedGuids.end()) return false;
    // A single-tile object gives up its spot before it is removed; a multi-tile one goes straight
    // to remove.
    if (!isMultiTile(*object)) {
        leaveSpot(*object, true);
        takeOutOfWorld(*object);
    }
    world().remove(*object);
    // Tested on me rather than on the target, so it also applies when me went away as a result of
    // removing something else. Bit 0 of byte 2 lets the run carry on and answer true.
    if (meOrNull && meOrNull->removed && !operandBit(instruction.operands[2], 0)) stop(Outcome::meWasRemoved, {}, {});
    return true;
}

// Validates both operands and leaves the simulation's state as it is; a bad target, a missing
// stack object or a bad kind of refresh ends the run.
bool Execution::refresh(const bhav::Instruction& instruction, Frame& frame) {
    const auto target = static_cast<std::int16_t>(operandWord(instruction, 0));
    if (target != 0 && target != 1)
        stop(Outcome::error, "bad parameter to the refresh primitive", std::to_string(target));
    if (target == 1 && !world().find(frame.stackObject))
        stop(Outcome::error, "no stack object present when required", std::to_string(frame.stackObject));
    const auto what = static_cast<std::int16_t>(operandWord(instruction, 2));
    if (what < 0 || what > 2) stop(Outcome::error, "bad parameter to the refresh primitive", std::to_string(what));
    return true;
}

bool Execution::randomNumber(const bhav::Instruction& instruction, Frame& frame) {
    // The range is named by owner byte 6 and word 4, the destination by owner byte 2 and word 0.
    const std::int16_t range = read(instruction.operands[6], operandWord(instruction, 4), frame);
    const std::uint8_t owner = instruction.operands[2];
    // A range of 0 returns before anything is drawn, so it does not advance the random sequence.
    if (range == 0) {
        if (!keptOnZeroRange(owner)) write(owner, operandWord(instruction, 0), frame, 0);
        return true;
    }
    // The range is widened with its sign before it becomes unsigned: -1 is passed on as
    // 4294967295, not as 65535. Ranges from 1 to 32767 pass through unchanged.
    const std::uint32_t drawn = random.below(static_cast<std::uint32_t>(static_cast<std::int32_t>(range)));
    write(owner, operandWord(instruction, 0), frame, static_cast<std::int16_t>(drawn));
    return true;
}

bool Execution::breakPoint(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint16_t reference = operandWord(instruction, 2);
    // This has to come first: 0xFFFF also has a nonzero byte 3, which would otherwise be reported
    // as an illegal owner. It stops the run even when the skip bit below is set.
    if (reference == kBreakAlways) stop(Outcome::error, "Hit Break Point Primitive.");
    if (operandBit(instruction.operands[4], 0)) return true;
    // The owner is byte 2 alone, so the upper half of the word must be empty.
    if (instruction.operands[3] != 0) stop(Outcome::error, "illegal owner field in data reference", hex(reference, 4));
    if (read(instruction.operands[2], operandWord(instruction, 0), frame) != 0)
        stop(Outcome::error, "Tree break encountered.");
    return true;
}

bool Execution::testObjectType(const bhav::Instruction& instruction, Frame& frame) {
    // The low word comes first: words 0xAB2B and 0x4C7C make 0x4C7CAB2B. The cast before the shift
    // keeps a high word of 0x8000 or more out of signed arithmetic.
    const std::uint32_t guid = operandWord(instruction, 0) | static_cast<std::uint32_t>(operandWord(instruction, 2))
                                                                 << 16;
    const std::uint8_t flags = instruction.operands[7];
    if (guid == kOwnTypeGuid) stop(Outcome::unsupported, "Test Object Type with the special 'own type' GUID");
    // With bit 2 no object is looked at; the question is whether the type exists. The GUID is left
    // as low and high halves in temps 0 and 1, the layout Set to Next type 18 reads. Temps stay
    // untouched on false.
    if (operandBit(flags, 2)) {
        if (!code.objectType(guid)) return false;
        thread.temps[0] = static_cast<std::int16_t>(guid);
        thread.temps[1] = static_cast<std::int16_t>(guid >> 16);
        return true;
    }
    if (operandBit(flags, 1)) stop(Outcome::unsupported, "Test Object Type with a neighbor id needs the neighborhood");
    const SimObject* object = world().find(read(instruction.operands[6], operandWord(instruction, 4), frame));
    if (!object) return false;
    // With bit 0 the object is matched by its template's GUID, and that template type must exist
    // too.
    if (operandBit(flags, 0)) return guid == templateGuid(object->definition) && code.objectType(guid) != nullptr;
    if (guid == guidOf(*object)) return true;
    // A part of a multi-tile object also counts as its lead's type, so testing for the lead's GUID
    // succeeds on each part.
    const ObjectType* type = code.objectType(guidOf(*object));
    const ObjectType* lead = type ? code.multiTileMaster(*type) : nullptr;
    return lead && guid == guidOf(*lead);
}

// Wakes the stack object, not me, by looking at the instruction its top frame stands on. When that
// thread is empty, past its last node or on another opcode, nothing happens and the answer is
// still true.
bool Execution::notifyOutOfIdle() {
    SimObject& object = stack();
    if (object.thread.frames.empty()) return true;
    Frame& waiting = object.thread.frames.back();
    if (!waiting.tree || waiting.node >= waiting.tree->instructions.size()) return true;
    const bhav::Instruction& at = waiting.tree->instructions[waiting.node];
    if (at.opcode != opcode::kIdleForInput && at.opcode != opcode::kSleep) return true;
    if (!waiting.params.empty()) waiting.params[0] = 0;
    // The wait is dropped only when the sleep counts in parameter 0, the one just cleared. A sleep
    // on parameter 1, say, keeps its waitTicks.
    if (at.opcode == opcode::kSleep && operandWord(at, 0) == 0) object.thread.waitTicks = 0;
    return true;
}

// Byte 15 chooses the action on the stack object's timers: 0 adds one, 1 changes one, any other
// value deletes. The last two take the timer id from temp 0.
bool Execution::onTimer(const bhav::Instruction& instruction, Frame& frame) {
    SimObject& object = stack();
    const std::uint8_t flags = instruction.operands[5];
    const std::int32_t interval = operandBit(flags, 3) ? thread.temps[1] : operandWord(instruction, 0);
    const std::uint16_t tree = operandWord(instruction, 3);
    const auto repeats = static_cast<std::uint8_t>(operandBit(flags, 1));
    switch (instruction.operands[15]) {
    case 0: {
        // Checked before the insertion, so an object can hold 256 timers and the attempt to add
        // another ends the run.
        if (object.timers.size() >= kMostTimers)
            stop(Outcome::error, "too many timers on one object", std::to_string(object.id));
        ObjectTimer timer{.ticksRemaining = interval, .interval = interval, .treeId = tree, .repeats = repeats};
        if (operandBit(flags, 0)) {
            // Copies as many parameters as both sides have room for; argument cells beyond the
            // frame's parameters keep their initial value.
            std::copy_n(frame.params.begin(), std::min(frame.params.size(), timer.arguments.size()),
                        timer.arguments.begin());
        } else {
            for (std::size_t i = 0; i < 3; ++i) {
                // Each argument is an owner byte and an index word, at bytes 6, 9 and 12; the last
                // ends at byte 14, just before the action byte.
                const std::size_t at = 6 + 3 * i;
                timer.arguments[i] = read(instruction.operands[at], operandWord(instruction, at + 1), frame);
            }
        }
        std::int16_t& counter = vm.globals[kTimerGlobal];
        // Id 0 is never handed out: a counter of 0 gives id 1 and becomes 2. After 32767 the ids
        // go on through the negative values, and after -1 the counter is 0 again, which gives 1.
        const std::int16_t id = counter == 0 || counter == 1 ? std::int16_t{1} : counter;
        counter = static_cast<std::int16_t>(id + 1);
        timer.timerId = static_cast<std::uint16_t>(id);
        // The timer remembers who set it, which can differ from the object that holds it.
        timer.stackObject = me().id;
        object.timers.push_back(timer);
        // Written last, since the arguments read above may themselves come from temp 0.
        thread.temps[0] = id;
        return true;
    }
    case 1:
        // An unknown id is ignored and still answers true. The timer's arguments and stack object
        // stay as they were.
        if (ObjectTimer* timer = timerWithId(object, thread.temps[0])) {
            timer->treeId = tree;
            timer->interval = interval;
            timer->repeats = repeats;
            // Without bit 2 the countdown under way keeps its remaining ticks, even though the
            // interval has changed.
            if (operandBit(flags, 2)) timer->ticksRemaining = interval;
        }
        return true;
    default:
        std::erase_if(object.timers, [id = static_cast<std::uint16_t>(thread.temps[0])](const ObjectTimer& timer) {
            return timer.timerId == id;
        });
        return true;
    }
}

void installObjectPrimitives(VmHooks& hooks) {
    using Member = bool (*)(Execution&, const bhav::Instruction&, Frame&);
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // type.
    auto put = [&hooks](std::uint16_t opcode, Member member) { hooks.primitives[opcode] = member; };
    put(opcode::kRefresh,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.refresh(at, frame); });
    put(opcode::kRandomNumber,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.randomNumber(at, frame); });
    put(opcode::kBreakPoint,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.breakPoint(at, frame); });
    put(opcode::kRemoveObject,
        [](Execution& run, const bhav::Instruction& at, Frame&) { return run.removeObject(at); });
    put(opcode::kTestObjectType,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.testObjectType(at, frame); });
    put(opcode::kCreateObject,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.createObject(at, frame); });
    put(opcode::kNotifyOutOfIdle,
        [](Execution& run, const bhav::Instruction&, Frame&) { return run.notifyOutOfIdle(); });
    put(opcode::kOnTimer,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.onTimer(at, frame); });
    put(opcode::kChangeLight,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.changeLight(at, frame); });
    put(opcode::kChangeMaterial,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.changeMaterial(at, frame); });
    put(opcode::kSoundEvent,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.soundEvent(at, frame); });
    put(opcode::kEffectStopStart,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.effectStopStart(at, frame); });
    put(opcode::kCinematic,
        [](Execution& run, const bhav::Instruction& at, Frame& frame) { return run.cinematic(at, frame); });
    hooks.sleepTicks = sleepTicks;
    hooks.stampBirth = stampBirth;
    hooks.giveValue = giveValue;
    hooks.makeParts = makeParts;
}

} // namespace wrn::sim::vm_detail
