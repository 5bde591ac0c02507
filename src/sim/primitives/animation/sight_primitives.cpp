/*
 * Three primitives measure between live objects and are entered in the VM's table by opcode: a
 * sight ray, a distance and a direction. Each decodes its operand bytes, turns the ids they lead
 * to into objects of the world, and answers through a temporary or a written operand as well as
 * its boolean result. Distance and direction are worked out here from fixed-point positions, while
 * the ray is cast by the lot's scene hook and its hits are judged by judgeRay. A missing object
 * ends the run through stop, and the code after such a check relies on stop not returning.
 */
#include "sim/primitives/animation/sight_primitives.h"
#include "sim/vm/operand_bytes.h"

#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/routing/ray_verdict.h"
#include "sim/vm/opcodes.h"
#include "sim/walking/headings.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// What behaviour code measures between objects: whether one sees another on the drawn lot, how far apart two are
// and in which direction one lies from the other.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::uint8_t kObjectDataOwner = 3; // the default object operand: my object data 11
constexpr std::uint16_t kOwnIdData = 11;
constexpr float kLevelApart = 10.0f; // levels count as this many tiles apart
constexpr std::uint16_t kWindowKind = 9;

// Positions are 16.16 fixed point, so 65536 is one tile and 98304 gives 1.5.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// The object an operand names: the default one unless the flag says the bytes at `at` give owner and data.
std::int16_t objectOperand(Execution& run, const bhav::Instruction& instruction, bool given, std::size_t at,
                           Frame& frame) {
    if (!given) return run.read(kObjectDataOwner, kOwnIdData, frame);
    return run.read(instruction.operands[at], operandWord(instruction, at + 1), frame);
}

// A multi-tile part stands for its group's lead.
SimObject& leadOf(World& world, SimObject& object) {
    // A part with no positive group id, or whose lead can't be found, stands for itself, so the
    // caller gets an object in every case.
    if (!isMultiTile(object.definition) || object.objectData[object_data::kGroup] <= 0) return object;
    SimObject* lead = world.find(object.objectData[object_data::kGroup]);
    return lead ? *lead : object;
}

// A ray end: the object id, 3 in bits 16 and 17 for a point of kind 3, the point number in the top byte.
std::uint32_t rayEnd(const SimObject& object, std::uint8_t kind, std::uint8_t point) {
    // The id is narrowed to 16 unsigned bits first, or a negative one would spread its sign over
    // the kind and point bits. Id 5 with kind 3 and point 2 packs to 0x02030005.
    return static_cast<std::uint16_t>(object.id) | (kind == 3 ? 3u << 16 : 0u) |
           static_cast<std::uint32_t>(point) << 24;
}

// Unlike objectOperand this has no default: the owner byte at `at` and the word after it must name
// an object.
SimObject& rayObject(Execution& run, const bhav::Instruction& instruction, std::size_t at, Frame& frame) {
    World& world = run.world();
    SimObject* object = world.find(run.read(instruction.operands[at], operandWord(instruction, at + 1), frame));
    if (!object) stop(Outcome::error, "could not find object reference", "RayTrace");
    return leadOf(world, *object);
}

} // namespace

// Bytes 1 to 5 describe the source end (owner, data word, kind, point) and bytes 8 to 12 the
// target end in the same layout. Mode 0 uses both ends, mode 1 the source alone, and a higher mode
// returns false before anything is read or written.
bool Execution::rayTrace(const bhav::Instruction& instruction, Frame& frame) {
    const std::uint8_t mode = instruction.operands[0];
    if (mode > 1) return false;
    const bool twoEnds = mode == 0;
    SimObject& source = rayObject(*this, instruction, 1, frame);
    const auto slotKind = [](std::uint8_t kind) { return kind == 1 || kind == 2; };
    // The target's kind counts in mode 0 alone, as mode 1 gives bytes 8 to 12 no meaning.
    if (slotKind(instruction.operands[4]) || (twoEnds && slotKind(instruction.operands[11])))
        stop(Outcome::unsupported, "RayTrace from a targeting or routing slot not implemented");
    SimObject* target = twoEnds ? &rayObject(*this, instruction, 8, frame) : nullptr;

    World& lot = world();
    if (!lot.rayTrace) stop(Outcome::unsupported, "RayTrace needs the lot's scene");
    std::vector<std::uint32_t> ends{rayEnd(source, instruction.operands[4], instruction.operands[5])};
    if (target) ends.push_back(rayEnd(*target, instruction.operands[11], instruction.operands[12]));
    std::optional<RayAnswer> answer = lot.rayTrace(ends);
    // Without an answer the result is false and temporary 0 keeps its old value.
    if (!answer) return false;
    if (answer->notDrawn) stop(Outcome::error, "could not find object reference", "RayTrace: not drawn");
    if (answer->slotOutOfRange) stop(Outcome::error, "Slot number out of range", "RayTrace");

    RayRules rules;
    rules.source = source.id;
    rules.target = target ? target->id : 0;
    rules.seeThroughHeld = answer->seeThroughHeld;
    rules.targetAtEnd = target && answer->targetAtEnd;
    rules.throughWindows = operandBit(instruction.operands[15], 0);
    // Both callbacks look objects up by id while the hits are judged; an id with no object has
    // container 0 and is no window.
    rules.containerOf = [&lot](std::int16_t id) -> std::int16_t {
        const SimObject* object = lot.find(id);
        return object ? object->objectData[object_data::kContainer] : 0;
    };
    rules.isWindow = [&lot](std::int16_t id) {
        const SimObject* object = lot.find(id);
        return object && definitionWord(object->definition, kKindWord) == kWindowKind;
    };
    const std::uint32_t verdict = judgeRay(answer->hits, rules);
    // The verdict carries two results: its upper 16 bits go to temporary 0 and bit 0 is the return
    // value. A verdict of 0x00070001 leaves 7 and returns true.
    thread.temps[0] = static_cast<std::int16_t>(verdict >> 16);
    return (verdict & 1) != 0;
}

bool Execution::getDistanceTo(const bhav::Instruction& instruction, Frame& frame) {
    const auto temp = static_cast<std::int16_t>(operandWord(instruction, 0));
    // The word is read as signed, so 0xFFFF is -1 and is refused here, before it can index the
    // eight temporaries.
    if (temp < 0 || temp > 7) stop(Outcome::error, "temporary reference out of range", std::to_string(temp));
    const std::int16_t id = objectOperand(*this, instruction, operandBit(instruction.operands[2], 0), 3, frame);
    World& lot = world();
    const SimObject* object = lot.find(id);
    const SimObject* stackObject = lot.find(frame.stackObject);
    if (!object || !stackObject)
        stop(Outcome::error, "could not find object reference", std::to_string(object ? frame.stackObject : id));
    // The level gap joins the sum of squares: 3 and 4 tiles apart on one level give 5, and the
    // same spot one level up gives 10. The objects' own positions count, not those of their
    // group's lead.
    const float levels = static_cast<float>(stackObject->level - object->level) * kLevelApart;
    const float dx = tiles(stackObject->x) - tiles(object->x), dy = tiles(stackObject->y) - tiles(object->y);
    float distance = std::sqrt(levels * levels + dx * dx + dy * dy);
    // Scaling comes before the fraction is cut off, so 1.414 tiles reads as 141 here and as 1
    // without the flag.
    if (operandBit(instruction.operands[6], 1)) distance *= 100.0f;
    // A distance past the temporary's range reads as the largest one rather than wrapping to a negative.
    const float largest = std::numeric_limits<std::int16_t>::max();
    thread.temps[static_cast<std::size_t>(temp)] = static_cast<std::int16_t>(std::min(std::trunc(distance), largest));
    return true;
}

bool Execution::getDirectionTo(const bhav::Instruction& instruction, Frame& frame) {
    const bool given = operandBit(instruction.operands[4], 0);
    const SimObject& object = referencedObject(*this, given ? instruction.operands[5] : kObjectDataOwner,
                                               given ? operandWord(instruction, 6) : kOwnIdData, frame);
    const SimObject& stackObject = stack();
    const float dx = tiles(stackObject.x) - tiles(object.x), dy = tiles(stackObject.y) - tiles(object.y);
    int direction = 0;
    // Degrees run from 0 towards negative y through 90 towards positive x. Adding 360 before the
    // remainder keeps the result from going negative: dx -1 and dy -1 give -135 + 90 = -45, which
    // becomes 315. Two objects on the same spot give 90.
    if (operandBit(instruction.operands[8], 1))
        direction = (static_cast<int>(std::atan2(dy, dx) * 57.295776f + 90.0f) + 360) % 360;
    else
        direction = octant(dx, dy);
    write(instruction.operands[2], operandWord(instruction, 0), frame, static_cast<std::int16_t>(direction));
    return true;
}

void installSightPrimitives(VmHooks& hooks) {
    hooks.primitives[opcode::kGetDistanceTo] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.getDistanceTo(at, frame);
    };
    hooks.primitives[opcode::kGetDirectionTo] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.getDirectionTo(at, frame);
    };
    hooks.primitives[opcode::kRayTrace] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.rayTrace(at, frame);
    };
}

} // namespace wrn::sim::vm_detail
