#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "formats/code/bhav.h"
#include "sim/core/thread_state.h"
#include "sim/vm/run_result.h"
#include "sim/vm/sim_random.h"

namespace wrn::sim {

class CodeSource;
class Vm;
class World;
struct QueuedInteraction;
struct SimObject;

namespace vm_detail {

// What the primitives of one run act on.
class Execution {
public:
    Execution(Vm& vm, ThreadState& thread, SimObject* me);

    // Stop the run with "run has no world" and "run has no 'me' object" when there is none.
    World& world();
    SimObject& me();
    // The top frame's stack object; stops with "stack object does not exist" when it names none.
    SimObject& stack();

    // An operand's value by its data owner; stops as unsupported until the operand model fills its hook.
    std::int16_t read(std::uint8_t owner, std::uint16_t index, Frame& frame);
    // The eight arguments of a tree call to a tree of `argumentCount` arguments; the rest are 0.
    std::array<std::int16_t, 8> callArgs(const bhav::Instruction& instruction, Frame& caller,
                                         std::size_t argumentCount);

    Vm& vm;
    CodeSource& code;
    ThreadState& thread;
    World* worldOrNull;
    SimObject* meOrNull;
    SimRandom& random;
};

} // namespace vm_detail

// The services of the primitives and routing the run loop calls. Each subsystem fills its own entries; an empty
// primitive stops its run as an unknown opcode does.
struct VmHooks {
    using Primitive = std::function<bool(vm_detail::Execution&, const bhav::Instruction&, Frame&)>;
    // Bit 8 set: decided, bit 0 the branch. Clear: wait a tick and ask again.
    using Deciding = std::function<std::uint16_t(vm_detail::Execution&, const bhav::Instruction&, Frame&)>;

    std::array<Primitive, 256> primitives;
    std::array<Deciding, 256> deciding;
    std::function<std::int32_t(vm_detail::Execution&, const bhav::Instruction&, Frame&)> sleepTicks;
    std::function<std::int16_t(vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, Frame&)> read;
    // Drops the links an interaction holds to other Zora' interactions; nothing to do when empty.
    std::function<void(vm_detail::Execution&, QueuedInteraction&, const SimObject* zora)> dropLinked;
};

// The behaviour interpreter of one lot. Runs step the trees of a thread until its bottom frame returns, a
// primitive waits for a later tick or something stops the run; every run answers a RunResult and never throws.
class Vm {
public:
    // Memory that popped frames and emptied threads leave for the next ones, taken back newest first.
    struct Spares {
        static constexpr std::size_t kMaxHeld = 64;

        std::vector<std::vector<std::int16_t>> buffers;
        std::vector<std::vector<Frame>> stacks;

        Spares();
        void keepBuffer(std::vector<std::int16_t>& buffer);
        std::vector<std::int16_t> takeBuffer();
        // Takes an empty stack that has storage, while fewer than kMaxHeld are held.
        void push(std::vector<Frame>& stack);
    };

    class RunState;

    // Package code can reach nested runs through callbacks without end; past this many active runs a run stops.
    static constexpr std::int32_t kMaxActiveRuns = 32;

    Vm(CodeSource& code, Limits limits, World* world);
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // Starts `*tree` on an idle thread, or resumes a sleeping one when `tree` is null. A given group reads the tree
    // from that group whatever its id.
    RunResult execute(ThreadState& thread, std::uint32_t codeGroup, SimObject* me, const std::uint16_t* tree,
                      std::span<const std::int16_t> args, std::optional<std::uint32_t> group = std::nullopt);

    CodeSource& code() { return code_; }
    World* world() { return world_; }
    const Limits& limits() const { return limits_; }

    std::array<std::int16_t, 256> globals{};
    std::function<void(const StepInfo&)> onStep;
    std::function<void(const SimObject&, const QueuedInteraction&)> onInteractionStarted;
    std::function<void(SimObject&)> resetZora;
    SimRandom random;
    VmHooks hooks;
    std::int32_t nesting = 0;                                    // nested runs the guarded entry points started
    std::int32_t executeDepth = 0;                               // runs now active
    std::uint64_t stepCount = 0;                                 // steps of the outermost run, nested runs included
    std::uint64_t stepLimit = 0;                                 // the limit in force; follows global 51 at every step
    std::vector<std::pair<ThreadState*, SimObject*>> activeRuns; // innermost last
    Spares spares;

private:
    CodeSource& code_;
    Limits limits_;
    World* world_;
};

// One run: the thread it steps, the frames it pushes and pops, and the result it fills.
class Vm::RunState {
public:
    RunState(Vm& vm, ThreadState& thread, SimObject* me, RunResult& result);

    // Each answers 0 to go on stepping, 1 when the run returned and 2 when the thread waits.
    int start(const std::uint16_t* tree, std::span<const std::int16_t> args, std::uint32_t codeGroup,
              std::optional<std::uint32_t> group);
    int step();
    int followBranch(bool answer);

    std::pair<std::uint32_t, std::shared_ptr<const bhav::Behavior>> resolve(std::uint16_t tree,
                                                                            std::uint32_t codeGroup);
    void push(std::uint32_t group, std::shared_ptr<const bhav::Behavior> tree, std::uint16_t id,
              std::span<const std::int16_t> args, std::uint32_t codeGroup);
    void checkDepth();
    void countStep();
    // Depth marks of a Zora: where its interactions started on its stacks.
    void noteRunStarted();
    void noteFrameReturned();
    // This thread's frames, and me's own thread's when this is another.
    std::uint64_t zoraStackDepth() const;

    Vm& vm;
    ThreadState& thread;
    std::vector<Frame>& frames;
    SimObject* me;
    vm_detail::Execution execution;
    RunResult& result;

private:
    int callTree(const bhav::Instruction& instruction, Frame& caller);
    int primitive(const bhav::Instruction& instruction, Frame& frame);
    int sleep(const bhav::Instruction& instruction, Frame& frame);
    int wait();
    // 1 when the bottom frame returned, 0 when the caller runs its instruction again, -1 when the caller
    // follows the result.
    int returnFrame(bool result);
    void releaseInteraction(const Frame& frame);
    void handToWaiting(bool value);
};

// The frames bottom first as "name at node", the middle left out past 24 frames.
std::string callPath(const std::vector<Frame>& frames);

} // namespace wrn::sim
