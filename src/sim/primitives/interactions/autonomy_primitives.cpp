/*
 * Two primitives each pack the world, the operands and some callbacks into a search object, hand
 * it to a function given at installation, and store the object it picks as the running frame's
 * stack object. The callbacks run check trees through the same Execution while the search is still
 * going on. Those trees may write temps, so the search gets a copy made beforehand, and
 * findBestInteraction also puts the temps back before it uses the result. If nothing is found,
 * both return false without setting the stack object.
 */
#include "sim/primitives/interactions/autonomy_primitives.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diag/log.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"

// The primitives that ask the lot's autonomy for the best object offering a function and the best interaction for
// a Zora; the searches run trees back in the interpreter through the callbacks these give them.
namespace wrn::sim::vm_detail {
namespace {

// Find Best Object's operand bytes.
constexpr std::size_t kOriginFlagsByte = 2;
constexpr int kOriginGivenBit = 3;
constexpr std::size_t kOriginOwner = 3; // its index in bytes 4-5
constexpr std::size_t kListFlagsByte = 6;
constexpr int kTempNamesObjectBit = 0;

// Me's object data the check trees report through.
constexpr std::size_t kRefusedData = 6;
constexpr std::size_t kHiddenData = 50;
constexpr std::size_t kCheckValueData = 101;
constexpr std::size_t kOrderData = 104;

constexpr std::size_t kFreeWillGlobal = 30;
constexpr std::size_t kRefusingGlobal = 35;
constexpr std::array<std::int16_t, 4> kCheckArguments{1, 0, 0, 0};
constexpr std::uint32_t kFound = 1u << 16;

// The reference is returned without a further test, so this counts on stop not coming back.
SimObject& liveObject(Execution& run, std::int16_t id) {
    SimObject* object = run.world().find(id);
    if (!object) stop(Outcome::error, "could not find object reference", std::to_string(id));
    return *object;
}

// Puts back the temps of the running thread and of me's own thread, whatever the search ran.
class TempsKept {
public:
    // Both thread states must outlive this object, which keeps references to them. They may be one
    // and the same thread: the two copies are then equal, and restoring twice does no harm.
    TempsKept(ThreadState& running, ThreadState& own)
        : running_(running), own_(own), runningTemps_(running.temps), ownTemps_(own.temps) {}
    TempsKept(const TempsKept&) = delete;
    TempsKept& operator=(const TempsKept&) = delete;
    // Being a destructor, this also runs when the search is left by an exception.
    ~TempsKept() {
        own_.temps = ownTemps_;
        running_.temps = runningTemps_;
    }

private:
    ThreadState& running_;
    ThreadState& own_;
    std::array<std::int16_t, 8> runningTemps_;
    std::array<std::int16_t, 8> ownTemps_;
};

// Runs one candidate's check tree for the Zora, within the steps all check trees of the search share.
class CheckTrees {
public:
    CheckTrees(Execution& run, SimObject& zora) : run_(run), zora_(zora) {}

    bool operator()(SimObject& object, const ttab::Interaction& interaction, ttab::Interaction& copy,
                    InteractionIcon& icon, std::vector<AutonomyOffer>& offers) {
        // Tested before a tree starts, not while it runs: at 1999999 steps one more tree still
        // starts and may carry the total past the limit. After that each further candidate is
        // turned down without a run.
        if (steps_ >= kCheckTreeSteps) {
            WRN_WARN_ONCE("autonomy: check trees past the limit of 2000000 steps leave the remaining interactions "
                          "unchecked");
            return false;
        }
        // All candidates report through the same four fields of the Zora, so a refusal left by the
        // tree before would count against this one.
        for (std::size_t data : {kRefusedData, kHiddenData, kCheckValueData, kOrderData})
            zora_.objectData[data] = 0;
        std::vector<OfferedAction> offered;
        RunResult result = run_.checkFromTree(zora_, object.group, interaction.checkTree, object.id, kCheckArguments,
                                              interaction, copy, &icon, &offered);
        steps_ += result.steps;
        // Offers are handed on before the result is judged, so they reach the list even when this
        // call returns false. An offer without an interaction of its own gets copy as it stands
        // after the run.
        for (OfferedAction& action : offered)
            offers.push_back({std::move(action.name), action.icon, action.args,
                              action.interaction ? std::move(*action.interaction) : copy});
        // A candidate fails by any outcome other than true, or by a nonzero data 6 even when its
        // tree returned true. An error outcome therefore only drops the candidate, while the
        // callback in findBestObject stops the primitive.
        return result.outcome == Outcome::returnedTrue && zora_.objectData[kRefusedData] == 0;
    }

private:
    Execution& run_;
    SimObject& zora_;
    // Starts at 0 for each findBestInteraction, which builds a new CheckTrees.
    std::uint64_t steps_ = 0;
};

} // namespace

bool findBestObject(Execution& run, const bhav::Instruction& instruction, Frame& frame,
                    const AutonomySearches& searches) {
    const auto& operands = instruction.operands;
    SimObject* origin = &run.me();
    if (operandBit(operands[kOriginFlagsByte], kOriginGivenBit))
        origin = &liveObject(run, run.read(operands[kOriginOwner], operandWord(instruction, kOriginOwner + 1), frame));
    // Only checks that temp 0 names an existing object; the result is not kept, and the search
    // receives the temps themselves.
    if (operandBit(operands[kListFlagsByte], kTempNamesObjectBit)) liveObject(run, run.thread.temps[0]);
    if (!searches.bestObject) stop(Outcome::unsupported, "Find Best Object not implemented");

    // Copied before any tree runs, so writes to the thread's temps during the search leave these
    // values as they were at the call.
    const std::array<std::int16_t, 8> temps = run.thread.temps;
    FunctionSearch search{
        run.world(), run.code, run.me(), operands, temps, *origin, [&run](SimObject& object, std::uint16_t tree) {
            RunResult result = run.runOnTop(object.group, tree, object.id, run.thread.temps);
            if (result.outcome == Outcome::returnedTrue) return true;
            if (result.outcome == Outcome::returnedFalse) return false;
            stop(result.outcome,
                 "function check tree " + hex(tree, 4) + " of object " + std::to_string(object.id) + ": " +
                     result.message,
                 result.detail);
        }};
    const std::uint32_t found = searches.bestObject(search);
    if ((found & kFound) == 0) return false;
    // An answer of 0x1002A has the found bit set and gives object 42. The separate bit lets an id
    // of 0 differ from no object.
    stackObjectId(run, frame) = static_cast<std::int16_t>(found & 0xFFFF);
    return true;
}

bool findBestInteraction(Execution& run, const bhav::Instruction& instruction, const AutonomySearches& searches) {
    SimObject& zora = run.me();
    if (!isPerson(zora)) stop(Outcome::unsupported, "Find Best Interaction on an object that is not a person");
    if (!searches.bestInteraction) stop(Outcome::unsupported, "Find Best Interaction not implemented");

    std::optional<AutonomyChoice> choice;
    {
        TempsKept kept(run.thread, zora.thread);
        const std::array<std::int16_t, 8> temps = run.thread.temps;
        // Read once, so a check tree that changes global 35 does not alter the rule for the
        // candidates after it.
        const bool refusing = run.vm.globals[kRefusingGlobal] != 0;
        InteractionSearch search{run.world(),
                                 run.code,
                                 zora,
                                 instruction.operands,
                                 temps,
                                 &searches.tunings,
                                 run.random,
                                 CheckTrees(run, zora),
                                 [&searches](const SimObject& object, const ttab::Interaction& interaction) {
                                     return interaction.checkTree != 0 && searches.checkTreeChanges &&
                                            searches.checkTreeChanges(object.group, interaction.checkTree);
                                 },
                                 [&zora, refusing](const SimObject& object, const ttab::Interaction& interaction) {
                                     // The last two arguments switch the busy test on and ask for
                                     // lines without the debug mark, so autonomy picks neither
                                     // busy targets nor debug lines.
                                     return mayStartLine(interaction, zora, object, refusing, true, false);
                                 },
                                 run.vm.globals[kFreeWillGlobal] != 0};
        choice = searches.bestInteraction(search);
    }
    if (!choice) return false;
    run.thread.frames.back().stackObject = choice->object;
    return true;
}

void installAutonomyPrimitives(VmHooks& hooks, AutonomySearches searches) {
    // Both hooks share one const copy, which lives until the last of them is gone; copying a hook
    // copies the pointer and not the tunings.
    auto shared = std::make_shared<const AutonomySearches>(std::move(searches));
    hooks.primitives[opcode::kFindBestObject] = [shared](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return findBestObject(run, at, frame, *shared);
    };
    hooks.primitives[opcode::kFindBestInteraction] = [shared](Execution& run, const bhav::Instruction& at, Frame&) {
        return findBestInteraction(run, at, *shared);
    };
}

} // namespace wrn::sim::vm_detail
