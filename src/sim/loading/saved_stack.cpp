/*
 * Rebuilds a thread's call stack from saved frames, bottom to top. For each frame the code owner
 * and tree are looked up first, then its values are copied, and a mark from the frame beneath
 * tells it how it was started. The frames gather in a local list and move to the thread only once
 * all of them are rebuilt, so a failure changes nothing on the object. No answer means success,
 * which includes an empty saved stack.
 */
#include "sim/loading/saved_stack.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "sim/vm/opcodes.h"

namespace wrn::sim {
namespace {

// Where a saved frame keeps its values.
constexpr std::size_t kStackObjectValue = 0;
constexpr std::size_t kTreeValue = 1;
constexpr std::size_t kNodeValue = 2;
constexpr std::size_t kInteractionObjectValue = 4;

constexpr std::uint16_t kFirstPrivateTree = 0x1000;
constexpr std::uint16_t kFirstSemiGlobalTree = 0x2000;
constexpr std::size_t kLeastParams = 4;
// An Idle for Input frame saved with this wait value had started the interaction that runs above it.
constexpr std::uint32_t kStartedInteraction = 1;
constexpr std::size_t kIdleFlagsOperand = 4;
constexpr std::uint8_t kIdleContinuesBit = 0x01; // the interaction above continues one already running

// How an Idle for Input frame marks the frame it started.
enum class Mark { None, Reruns, Continues };

std::string treeNotFound(std::uint32_t group, std::uint16_t tree) {
    char text[64];
    std::snprintf(text, sizeof text, "stack frame's tree not found: 0x%08X %u", static_cast<unsigned>(group),
                  static_cast<unsigned>(tree));
    return text;
}

// The tree id's range decides where its code lives: 0x0FFF is global, 0x1234 belongs to the
// owner's own group, and 0x2001 to the semi-global group tied to the owner's group.
std::uint32_t treeGroup(CodeSource& code, const ObjectType& owner, std::uint16_t tree) {
    if (tree < kFirstPrivateTree) return kGlobalGroup;
    if (tree < kFirstSemiGlobalTree) return owner.group;
    return code.semiGlobalGroup(owner.group);
}

// Only ever lengthens, filling with zeros; saved values beyond the wanted count stay.
template <typename Value> void growTo(std::vector<Value>& values, std::size_t count) {
    if (values.size() < count) values.resize(count, Value{});
}

// One saved frame as a Frame, or the reason it can't be one.
struct RebuiltFrame {
    Frame frame;
    std::optional<std::string> problem;
};

RebuiltFrame rebuiltFrame(const xobj::StackFrame& saved, const SimObject& object, const objt::ObjectTypeTable& types,
                          CodeSource& code) {
    RebuiltFrame rebuilt;
    // The saved value is an id of the lot's type table, not a GUID. The entry found there supplies
    // the GUID, and failing at either step reports the same problem.
    const objt::Entry* entry = types.find(static_cast<std::uint16_t>(saved.extra));
    const ObjectType* owner = entry ? code.objectType(entry->guid) : nullptr;
    if (!owner) {
        rebuilt.problem = "stack frame's code owner has no definition";
        return rebuilt;
    }
    auto treeId = static_cast<std::uint16_t>(saved.head[kTreeValue]);
    std::uint32_t group = treeGroup(code, *owner, treeId);
    std::shared_ptr<const bhav::Behavior> tree = code.behavior(group, treeId);
    if (!tree) {
        rebuilt.problem = treeNotFound(group, treeId);
        return rebuilt;
    }
    // Read as unsigned, so a saved -1 becomes 65535. Later code indexes the instructions with this
    // node unchecked and relies on the bounds test below.
    auto node = static_cast<std::uint16_t>(saved.head[kNodeValue]);
    if (node >= tree->instructions.size()) {
        rebuilt.problem = "stack frame's node is past the end of its tree";
        return rebuilt;
    }

    Frame& frame = rebuilt.frame;
    // The group is where the tree was found, codeGroup is the owner's; they differ when the frame
    // runs a global or semi-global tree.
    frame.group = group;
    frame.codeGroup = owner->group;
    frame.treeId = treeId;
    frame.node = node;
    frame.params = saved.arguments;
    // Two saved arguments for a tree that declares six grow to six; a tree that declares one still
    // gets four.
    growTo(frame.params, std::max<std::size_t>(tree->argumentCount, kLeastParams));
    frame.locals = saved.locals;
    growTo(frame.locals, tree->localCount);
    frame.stackObject = saved.head[kStackObjectValue];
    std::int16_t interactionObject = saved.head[kInteractionObjectValue];
    // A saved 0 stands for the object that owns the stack.
    frame.interactionObject = interactionObject != 0 ? interactionObject : object.id;
    frame.tree = std::move(tree);
    return rebuilt;
}

// The mark an Idle for Input frame leaves for the frame above it; it tells the run loop how that frame returns.
Mark markFor(const xobj::StackFrame& saved, Frame& frame) {
    // The frame must already hold its tree and a checked node. A mark needs both the saved wait
    // value and the opcode, since other instructions may save the same value.
    const bhav::Instruction& at = frame.tree->instructions[frame.node];
    if (saved.word != kStartedInteraction || at.opcode != opcode::kIdleForInput) return Mark::None;
    bool continues = (at.operands[kIdleFlagsOperand] & kIdleContinuesBit) != 0;
    frame.ranInteraction = !continues;
    return continues ? Mark::Continues : Mark::Reruns;
}

} // namespace

std::optional<std::string> restoreSavedStack(SimObject& object, std::span<const xobj::StackFrame> saved,
                                             const objt::ObjectTypeTable& types, CodeSource& code,
                                             std::optional<std::int16_t> waitEntry) {
    std::vector<Frame> frames;
    frames.reserve(saved.size());
    Mark below = Mark::None;
    for (const xobj::StackFrame& one : saved) {
        RebuiltFrame rebuilt = rebuiltFrame(one, object, types, code);
        if (rebuilt.problem) return rebuilt.problem;
        Frame& frame = rebuilt.frame;
        // At this point the mark still describes the frame beneath, so these lines must come
        // before markFor replaces it. The bottom frame starts from None. restoreFrameIds later
        // uses these flags to choose the frame's interaction id.
        frame.falseCountsTrue = below == Mark::Continues;
        frame.callerReruns = below == Mark::Reruns;
        frame.holdsInteraction = below != Mark::None;
        below = markFor(one, frame);
        frames.push_back(std::move(frame));
    }
    if (frames.empty()) return std::nullopt;

    ThreadState& thread = object.thread;
    const Frame& top = frames.back();
    // Entry 0 sleeps one more tick, entry 9 ten. A top frame on any other instruction ignores the
    // entry.
    if (waitEntry && *waitEntry >= 0 && top.tree->instructions[top.node].opcode == opcode::kSleep) {
        thread.pendingBranch = true;
        thread.branchPending = true;
        thread.waitTicks = *waitEntry + 1;
    }
    // Taken from the bottom frame; each frame keeps its own stack object as well.
    thread.stackObject = saved.front().head[kStackObjectValue];
    thread.frames = std::move(frames);
    return std::nullopt;
}

} // namespace wrn::sim
