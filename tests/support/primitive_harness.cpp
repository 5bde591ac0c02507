/*
 * Gives primitive tests a ready-made run context and turns what happens in it into plain answers.
 * The constructor puts one frame on the thread, objects are added to the world, and step, read and
 * write each build a new Execution over that shared state. Their work goes through attempt, which
 * turns a Stop into fields of the StepAnswer, so effects on the frame and world carry over from
 * one call to the next. The fake neighborhood answers from maps that the test fills.
 */
#include "support/primitive_harness.h"

// Compiled once here: every primitive's tests make a harness, and each would otherwise compile the lot, the
// interpreter and the code source it holds.
namespace wrn::test {

std::optional<std::uint16_t> FakeNeighborhood::neighborData(std::int16_t neighbor, std::uint16_t field) const {
    // Noted before the lookup, so a question with no answer is recorded too.
    fieldAsks.emplace_back(neighbor, field);
    auto found = fields.find({neighbor, field});
    if (found == fields.end()) return std::nullopt;
    // The bits are kept and the sign is not: a stored -1 is answered as 65535.
    return static_cast<std::uint16_t>(found->second);
}

std::vector<std::int16_t>* FakeNeighborhood::neighborPersonData(std::int16_t neighbor) {
    personDataAsks.push_back(neighbor);
    auto found = personData.find(neighbor);
    // The pointer leads into the map itself, so what the caller writes through it changes the
    // fake's own data.
    return found != personData.end() ? &found->second : nullptr;
}

std::optional<std::uint32_t> FakeNeighborhood::neighborGuid(std::int16_t neighbor) const {
    auto found = guids.find(neighbor);
    if (found == guids.end()) return std::nullopt;
    return found->second;
}

PrimitiveHarness::PrimitiveHarness(std::size_t locals) {
    // Must come before recordOperands, which wraps whatever read and write hooks it finds.
    sim::vm_detail::installOperandModel(vm.hooks);
    code.semiGlobalGroups[kCodeGroup] = kSemiGlobalGroup;
    sim::Frame frame;
    frame.tree = std::make_shared<const bhav::Behavior>();
    frame.group = kCodeGroup;
    frame.codeGroup = kCodeGroup;
    frame.params.assign(4, 0);
    frame.locals.assign(locals, 0);
    // frame() takes the back of this list, so it relies on this one frame being there.
    thread.frames.push_back(std::move(frame));
}

PrimitiveHarness::~PrimitiveHarness() = default;

sim::SimObject& PrimitiveHarness::add(const ObjectSpec& spec) {
    objd::ObjectDefinition definition;
    definition.name = "object";
    definition.words.assign(spec.definitionWords, 0);
    // Words past the end are skipped, so a small definitionWords yields a definition that lacks
    // them.
    auto set = [&definition](std::size_t at, std::uint16_t value) {
        if (at < definition.words.size()) definition.words[at] = value;
    };
    set(sim::kKindWord, spec.kind);
    set(sim::kMultiTileWord, spec.multiTile);
    set(sim::kGuidLowWord, static_cast<std::uint16_t>(spec.guid));
    set(sim::kGuidHighWord, static_cast<std::uint16_t>(spec.guid >> 16));
    sim::SimObject& object = *world.create(kCodeGroup, std::move(definition), spec.slots);
    object.attributes.assign(spec.attributes, 0);
    object.objectArrays = spec.arrays;
    object.arrayIterators.assign(spec.arrays.size(), 0);
    object.x = spec.x;
    object.y = spec.y;
    object.level = spec.level;
    return object;
}

sim::SimObject& PrimitiveHarness::person(std::uint32_t guid) {
    return add(ObjectSpec{.kind = sim::kPersonKind, .guid = guid});
}

sim::vm_detail::Execution PrimitiveHarness::execution() {
    sim::vm_detail::Execution execution(vm, thread, me);
    // Points into the harness's own optional, so `tested` has to be set before the call and left
    // in place while the execution is in use.
    execution.testedInteraction = tested ? &*tested : nullptr;
    return execution;
}

StepAnswer PrimitiveHarness::step(const bhav::Instruction& instruction) {
    return attempt([&](sim::vm_detail::Execution& execution, StepAnswer& answer) {
        // A Stop skips the assignment, so branch stays false; check stopped before reading it as
        // an answer.
        answer.branch = execution.primitive(instruction, frame());
    });
}

StepAnswer PrimitiveHarness::read(std::uint8_t owner, std::uint16_t index) {
    return attempt([&](sim::vm_detail::Execution& execution, StepAnswer& answer) {
        answer.value = execution.read(owner, index, frame());
    });
}

StepAnswer PrimitiveHarness::write(std::uint8_t owner, std::uint16_t index, std::int16_t value) {
    return attempt(
        [&](sim::vm_detail::Execution& execution, StepAnswer&) { execution.write(owner, index, frame(), value); });
}

void PrimitiveHarness::recordOperands(std::vector<std::string>& accesses) {
    auto read = vm.hooks.read;
    auto write = vm.hooks.write;
    // The list is held by reference and must outlive the hooks. Noting comes before the model
    // runs, so an access that stops is still listed; writing -1 to owner 4, index 2 gives
    // "w4:2=-1".
    vm.hooks.read = [&accesses, read](sim::vm_detail::Execution& execution, std::uint8_t owner, std::uint16_t index,
                                      sim::Frame& frame) {
        accesses.push_back("r" + std::to_string(owner) + ":" + std::to_string(index));
        return read(execution, owner, index, frame);
    };
    vm.hooks.write = [&accesses, write](sim::vm_detail::Execution& execution, std::uint8_t owner, std::uint16_t index,
                                        sim::Frame& frame, std::int16_t value) {
        accesses.push_back("w" + std::to_string(owner) + ":" + std::to_string(index) + "=" + std::to_string(value));
        write(execution, owner, index, frame, value);
    };
}

bhav::Instruction instructionOf(std::uint16_t opcode, std::initializer_list<std::uint8_t> operands) {
    bhav::Instruction instruction;
    instruction.opcode = opcode;
    // Both targets end the tree, so the instruction stands alone whichever way it branches.
    instruction.trueTarget = bhav::kReturnTrue;
    instruction.falseTarget = bhav::kReturnFalse;
    std::size_t at = 0;
    for (std::uint8_t byte : operands)
        instruction.operands[at++] = byte;
    return instruction;
}

} // namespace wrn::test
