/*
 * Builds a NamedCall from an instruction for the interpreter to run, and puts the functions that
 * do so into the hooks. Both builders go through callOf, which finds the tree's group and loads
 * the tree, or stops the run when the code is missing. An empty optional says that the object
 * offers nothing to call, while stop ends the run on an error or an unsupported case. The
 * found-action path also attaches a queue entry made from what the running person had chosen.
 */
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// The calls the interpreter pushes for Run Functional Tree (an object function's tree of the stack object) and
// Gosub Found Action (the action autonomy found, which becomes the running interaction).
namespace wrn::sim::vm_detail {
namespace {

// Function numbers behaviour code names, by the entry of the object-function table each stands for; 24 has none.
constexpr std::int16_t kNoEntry = -1;
// The position is the number in the instruction and the value is the index into the object's
// function table: number 0 gives entry 18, number 10 gives 14 and number 27, the last, gives 53.
// The order is the mapping itself, so sorting or inserting would send existing behaviour code to
// other functions.
constexpr std::array<std::int16_t, 28> kFunctionEntries{18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 14,       28, 16, 17,
                                                        29, 31, 32, 36, 37, 38, 39, 40, 41, 42, kNoEntry, 44, 46, 53};

// Bits of Run Functional Tree's byte 2.
constexpr int kIconBit = 0;
constexpr int kParamsBit = 1;
// Picks the entry's check tree instead of its action tree.
constexpr int kCheckTreeBit = 2;

// Index into the person's objectData where the number of the found interaction is read.
constexpr std::size_t kFoundInteractionData = 20;
constexpr std::int16_t kFoundPriority = 20;
constexpr std::uint8_t kFoundByAutonomy = 2;
constexpr std::uint16_t kLastUnsupportedMode = 3;

// Does not return null: stop ends the run first, naming the group and the tree id in hex. The
// shared pointer lets the call hold on to the tree by itself.
std::shared_ptr<const bhav::Behavior> treeOf(Execution& run, std::uint32_t group, std::uint16_t tree) {
    std::shared_ptr<const bhav::Behavior> behavior = run.code.behavior(group, tree);
    if (!behavior) stop(Outcome::missingCode, "BHAV not found", hex(group, 8) + " " + hex(tree, 4));
    return behavior;
}

// A call of the object's tree, with the object as stack object.
Execution::NamedCall callOf(Execution& run, const SimObject& object, std::uint16_t tree) {
    Execution::NamedCall call;
    call.group = groupOfTree(run.code, object.group, tree);
    call.treeId = tree;
    call.tree = treeOf(run, call.group, tree);
    // The code group stays the object's own even when groupOfTree finds the tree in another group.
    call.codeGroup = object.group;
    call.stackObject = object.id;
    return call;
}

// The entry autonomy's found action runs as: urgent like a push of priority 20, carried and autonomous.
QueuedInteraction foundEntry(CodeSource& code, const SimObject& zora, const SimObject& object,
                             const ttab::Interaction& interaction) {
    QueuedInteraction entry;
    entry.target = object.id;
    entry.targetCodeGroup = object.group;
    entry.index = static_cast<std::uint16_t>(interaction.number);
    entry.actionTree = interaction.actionTree;
    entry.priority = kFoundPriority;
    entry.origin = kFoundByAutonomy;
    entry.pusher = -1;
    entry.runFlag = true;
    entry.carriedFlag = true;
    // These three values are copied from the table entry, so the queued interaction carries them
    // without going back to the table.
    entry.tableFlags = interaction.flags;
    entry.tableValue = interaction.attenuationCode;
    entry.tableWeight = interaction.attenuationValue;
    entry.sub = (interaction.flags & interaction_flag::kSub) != 0;
    entry.iconKind = zora.chosenIcon.object;
    entry.iconData = iconDataOf(zora.chosenIcon.guid, zora.chosenIcon.value);
    // A name chosen beforehand wins; the table's own name is looked up just when the chosen one is
    // empty.
    entry.name = zora.chosenName.empty() ? interactionName(code, object, entry.index) : zora.chosenName;
    entry.args = zora.chosenArguments;
    return entry;
}

} // namespace

// Answers none for a number past 27, for number 24, for an unknown type, for a function table that
// is absent or too short, and for an entry without a tree. The size test has to stand before the
// array access in the same condition.
std::optional<Execution::NamedCall> functionalTree(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    SimObject& object = run.stack();
    const std::uint16_t number = operandWord(instruction, 0);
    if (number >= kFunctionEntries.size() || kFunctionEntries[number] == kNoEntry) return std::nullopt;
    const auto entry = static_cast<std::size_t>(kFunctionEntries[number]);
    const ObjectType* type = run.code.objectType(guidOf(object));
    const std::vector<objf::Function>* functions = type ? run.code.objectFunctions(*type) : nullptr;
    if (!functions || entry >= functions->size()) return std::nullopt;
    // With flags 6 (bits 1 and 2 set) the check tree is called with the caller's parameters and
    // the icon is left alone.
    const std::uint8_t flags = instruction.operands[2];
    const std::uint16_t tree =
        operandBit(flags, kCheckTreeBit) ? (*functions)[entry].checkTree : (*functions)[entry].actionTree;
    // Tree id 0 marks an entry that names no tree, so it answers none before callOf looks for
    // code.
    if (tree == 0) return std::nullopt;

    Execution::NamedCall call = callOf(run, object, tree);
    // With the bit set the callee gets the parameters of the calling frame; otherwise it gets a
    // copy of the thread's temps as they are now.
    if (operandBit(flags, kParamsBit))
        call.args = frame.params;
    else
        call.args.assign(run.thread.temps.begin(), run.thread.temps.end());
    // Set after callOf has succeeded, so a missing tree stops the run with the icon unchanged.
    if (operandBit(flags, kIconBit)) setInteractionIcon(run.me(), true, object.id, 0, 0);
    return call;
}

std::optional<Execution::NamedCall> foundAction(Execution& run, const bhav::Instruction& instruction) {
    SimObject& zora = run.me();
    if (!isPerson(zora)) stop(Outcome::unsupported, "Gosub Found Action on an object that is not a person");
    // Read directly from the top frame because two cases differ: id 0 stops the run, while an id
    // that the world does not find answers none below.
    const std::int16_t stackObject = run.thread.frames.back().stackObject;
    if (stackObject == 0) stop(Outcome::error, "Gosub Found Action without a stack object");
    const std::uint16_t mode = operandWord(instruction, 0);
    // Mode 0 is the one that runs. Modes 1 to 3 stop as unsupported, and 4 or more stop as an
    // error.
    if (mode != 0)
        stop(mode <= kLastUnsupportedMode ? Outcome::unsupported : Outcome::error, "Gosub Found Action mode",
             std::to_string(mode));

    const SimObject* object = run.world().find(stackObject);
    if (!object) return std::nullopt;
    ObjectInteractions found = interactionsOf(run.code, *object);
    if (!found.table) return std::nullopt;
    const std::int16_t number = zora.objectData[kFoundInteractionData];
    if (number < 0) stop(Outcome::error, "Gosub Found Action without a found action");
    // The number is searched for among the table's interactions, not used as a position. An object
    // without a table has already answered none, but a number that its table lacks is an error.
    const ttab::Interaction* interaction = ttab::find(*found.table, static_cast<std::uint32_t>(number));
    if (!interaction) stop(Outcome::error, "reference to tree table entry that does not exist", std::to_string(number));

    Execution::NamedCall call = callOf(run, *object, interaction->actionTree);
    call.interactionObject = object->id;
    call.interaction = foundEntry(run.code, zora, *object, *interaction);
    // The chosen arguments go both to the tree as its parameters and, through foundEntry, into the
    // queue entry.
    call.args.assign(zora.chosenArguments.begin(), zora.chosenArguments.end());
    return call;
}

void installInteractionPrimitives(VmHooks& hooks) {
    using namespace opcode;
    // The interpreter's one mark of an interaction running at once, shared by the pushes of its runs.
    auto atOnce = std::make_shared<AtOnceRun>();
    // The capture shares ownership of the mark, so it lives as long as a copy of this hook does,
    // and copies of the hook use the same mark.
    hooks.primitives[kPushInteraction] = [atOnce](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return pushInteraction(run, at, frame, *atOnce);
    };
    hooks.primitives[kActionString] = actionString;
    hooks.primitives[kAlterBudget] = alterBudget;
    hooks.functionalTree = functionalTree;
    hooks.foundAction = foundAction;
}

} // namespace wrn::sim::vm_detail
