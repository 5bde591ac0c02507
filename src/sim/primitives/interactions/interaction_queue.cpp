/*
 * Keeps a Zora's queue of regular entries and sub-interactions and decides when the next one
 * starts. Entries are appended with a fresh id and leave by being cancelled, pushed out by a more
 * urgent push or selected to start. After such a change the describe functions copy the first
 * entry of a kind into person data. Idle for Input counts ticks until something more urgent or a
 * cancellation ends the idling, then selects an entry and runs its start check. An entry that
 * passes is handed back in the answer, and startRunning is the step that makes an entry the
 * running one.
 */
#include "sim/primitives/interactions/interaction_queue.h"

#include <algorithm>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/interaction_links.h"

namespace wrn::sim {

using vm_detail::stop;

namespace {

// Person data that sum up the queue.
constexpr std::size_t kSubCount = 26;
constexpr std::size_t kFirstRegularIndex = 45;
constexpr std::size_t kFirstRegularAtHead = 72;
constexpr std::size_t kFirstRegularTarget = 79;
constexpr std::size_t kRunningTarget = 75;
constexpr std::size_t kRunningIndex = 76;
constexpr std::size_t kFirstSubIndex = 77;
constexpr std::size_t kFirstSubTarget = 78;
constexpr std::size_t kShownIndex = 102;
constexpr std::size_t kShownTarget = 103;
// What a waiting regular entry must exceed to end idling; cancelling the running interaction sets
// it to 0.
constexpr std::size_t kPriority = 33;
constexpr std::size_t kContinuedLink = 71;
constexpr std::size_t kPartnerDropped = 110;

// Object data a test tree reports through.
constexpr std::size_t kRefusedData = 6;
constexpr std::size_t kHiddenData = 50;
constexpr std::size_t kCheckValueData = 101;
constexpr std::size_t kOrderData = 104;
constexpr std::size_t kStateData = 8;
constexpr std::int16_t kStopsIdling = 1 << 6;

// Whether this global is nonzero is handed to mayStartLine as one of its fixed rules.
constexpr std::size_t kRefusingGlobal = 35;

// What a start check found.
constexpr std::uint32_t kTested = 4;
constexpr std::uint32_t kPassed = 8;
constexpr std::uint32_t kHidden = 16;
constexpr std::uint32_t kRefused = 8192;

constexpr std::uint8_t kFoundByAutonomy = 2;
constexpr std::size_t kQueueSkippedFunction = 4;
constexpr std::uint16_t kFirstLocalTree = 4096;
constexpr std::uint16_t kFirstSemiGlobalTree = 8192;

// Keeps the low 16 bits, so 40000 is stored as -25536.
std::int16_t asData(std::uint32_t value) { return static_cast<std::int16_t>(value); }

void describe(SimObject& zora, bool sub) {
    if (sub)
        describeSubInteractions(zora);
    else
        describeRegularEntries(zora);
}

QueuedInteraction* firstOfKind(SimObject& zora, bool sub) {
    // The result points into the queue and is stale once the queue changes; null when no entry of
    // the kind waits.
    auto found = std::find_if(zora.queue.begin(), zora.queue.end(),
                              [sub](const QueuedInteraction& entry) { return entry.sub == sub; });
    return found != zora.queue.end() ? &*found : nullptr;
}

bool markCancelled(World& world, SimObject& zora, QueuedInteraction& interaction) {
    // A second cancel answers false and leaves the partners alone, so a ring is dropped once per
    // interaction.
    if (interaction.cancelled) return false;
    interaction.cancelled = true;
    dropLinkedInteractions(world, interaction, &zora, {});
    return true;
}

std::uint32_t reportBits(const SimObject& zora) {
    // Both cells set give 16 + 8192 = 8208; callers add the tested and passed bits.
    return (zora.objectData[kHiddenData] != 0 ? kHidden : 0) | (zora.objectData[kRefusedData] != 0 ? kRefused : 0);
}

// Takes the first entry of the kind out of the queue; answers it when its target is there and it passes its
// start check.
std::optional<QueuedInteraction> selectEntry(vm_detail::Execution& run, SimObject& zora, bool sub) {
    auto found = std::find_if(zora.queue.begin(), zora.queue.end(),
                              [sub](const QueuedInteraction& entry) { return entry.sub == sub; });
    // The queue must hold an entry of this kind, as there is no check for the end here; callers
    // ask firstOfKind first. The entry is moved out before any tree runs, so a tree that changes
    // the queue can't disturb it.
    QueuedInteraction entry = std::move(*found);
    zora.queue.erase(found);
    describeRegularEntries(zora);
    if (sub) describeSubInteractions(zora);

    World& world = run.world();
    SimObject* target = world.find(entry.target);
    // Without a target there is nothing to test against, and the entry is gone from the queue all
    // the same.
    if (!target) return std::nullopt;
    if (vm_detail::passesStartCheck(run, zora, *target, entry)) return entry;
    vm_detail::dropLinked(run, entry, &zora);
    // Looked up again because the trees run by the check and by dropping partners may have removed
    // the target.
    if (SimObject* still = world.find(entry.target)) vm_detail::queueSkipped(run, zora, *still);
    return std::nullopt;
}

bool shouldStopIdling(const SimObject& zora, const PersonData& data) {
    // A nonzero continued link holds off even a cancellation; startRunning clears it.
    if (data[kContinuedLink] != 0) return false;
    if ((zora.continued && zora.continued->cancelled) || (zora.running && zora.running->cancelled)) return true;
    auto regular =
        std::find_if(zora.queue.begin(), zora.queue.end(), [](const QueuedInteraction& entry) { return !entry.sub; });
    // Only the first regular entry counts, and it must be strictly more urgent: at a current
    // priority of 20, an entry of 20 keeps waiting and one of 21 ends the idling.
    return regular != zora.queue.end() && regular->priority > data[kPriority];
}

void clearTestReports(SimObject& zora, QueuedInteraction& entry) {
    // Old reports must go before each test, or reportBits would blame this entry for what an
    // earlier tree left in the cells.
    for (std::size_t data : {kRefusedData, kHiddenData, kCheckValueData, kOrderData})
        zora.objectData[data] = 0;
    entry.startValue = 0;
}

// The test proper: without a test tree the entry passes; otherwise the tree decides, run as a check on the Zora.
bool runTest(vm_detail::Execution& run, SimObject& zora, SimObject& target, QueuedInteraction& entry,
             const ttab::Interaction& interaction) {
    if (interaction.checkTree == 0) {
        // With the cells just cleared by both callers this comes to 4 + 8 = 12.
        entry.startBits = kTested | kPassed | reportBits(zora);
        entry.startChecked = true;
        return true;
    }

    // The test runs on the Zora itself, so its temps are saved and put back to keep a check from
    // changing values its own trees are using.
    const std::array<std::int16_t, 8> temps = zora.thread.temps;
    ttab::Interaction edited;
    RunResult result = run.checkFromTree(zora, target.group, interaction.checkTree, target.id, entry.args, interaction,
                                         edited, nullptr, nullptr);
    zora.thread.temps = temps;
    bool passed = result.outcome == Outcome::returnedTrue;
    // A tree that answers true but sets the hidden cell gives 4 + 8 + 16 = 28; one that answers
    // false and sets the refused cell gives 4 + 8192 = 8196. The findings are stored before a
    // failure stops the run.
    entry.startBits = kTested | (passed ? kPassed : 0) | reportBits(zora);
    entry.startChecked = true;
    entry.startValue = zora.objectData[kCheckValueData];
    // A test must answer at once, so one that goes to sleep is reported as unsupported instead of
    // being resumed later.
    if (result.outcome == Outcome::sleeping)
        stop(Outcome::unsupported, "interaction test tree waited", vm_detail::hex(interaction.checkTree, 4));
    if (result.outcome >= Outcome::error)
        stop(result.outcome, "interaction test tree: " + result.message, result.detail);
    return passed;
}

} // namespace

void queueInteraction(SimObject& zora, QueuedInteraction entry) {
    // The count is raised first and never lowered here, so a Zora's ids are not reused when
    // entries leave; cancelling and dropping find entries by this id.
    entry.id = static_cast<std::uint32_t>(++zora.queuedCount);
    // Read before the move below, after which the entry's contents can't be relied on.
    bool sub = entry.sub;
    zora.queue.push_back(std::move(entry));
    describeRegularEntries(zora);
    if (sub) describeSubInteractions(zora);
}

bool cancelInteraction(World& world, SimObject& zora, std::uint32_t id) {
    if (zora.running && zora.running->id == id) {
        if (zora.running->cancelled) return false;
        // Cancelling the running interaction takes the continued one with it, and the priority of
        // 0 lets any regular entry above 0 count as more urgent.
        if (zora.continued) zora.continued->cancelled = true;
        zora.ensurePersonData()[kPriority] = 0;
        return markCancelled(world, zora, *zora.running);
    }
    if (zora.continued && zora.continued->id == id) return markCancelled(world, zora, *zora.continued);
    auto found = std::find_if(zora.queue.begin(), zora.queue.end(),
                              [id](const QueuedInteraction& entry) { return entry.id == id; });
    if (found == zora.queue.end()) return false;
    // Taken out but kept, since its links are still needed to find the partners. The empty
    // callback means that no queue skipped tree runs for them.
    QueuedInteraction entry = std::move(*found);
    zora.queue.erase(found);
    dropLinkedInteractions(world, entry, &zora, {});
    describe(zora, entry.sub);
    return true;
}

void describeRegularEntries(SimObject& zora) {
    PersonData& data = zora.ensurePersonData();
    const QueuedInteraction* first = firstOfKind(zora, false);
    // With no regular entry all three cells become 0, so an index of 0 alone doesn't tell an empty
    // queue from interaction 0.
    data[kFirstRegularIndex] = first ? asData(first->index) : std::int16_t{0};
    data[kFirstRegularAtHead] = first ? std::int16_t{first->atHead} : std::int16_t{0};
    data[kFirstRegularTarget] = first ? first->target : std::int16_t{0};
}

void describeSubInteractions(SimObject& zora) {
    PersonData& data = zora.ensurePersonData();
    auto count =
        std::count_if(zora.queue.begin(), zora.queue.end(), [](const QueuedInteraction& entry) { return entry.sub; });
    data[kSubCount] = asData(static_cast<std::uint32_t>(count));
    const QueuedInteraction* first = firstOfKind(zora, true);
    data[kFirstSubIndex] = first ? asData(first->index) : std::int16_t{0};
    data[kFirstSubTarget] = first ? first->target : std::int16_t{0};
    data[kRunningTarget] = zora.running ? zora.running->target : std::int16_t{0};
    data[kRunningIndex] = zora.running ? asData(zora.running->index) : std::int16_t{0};
    // A continued interaction is shown in preference to the running one; the two cells above
    // report the running one regardless.
    const QueuedInteraction* shown = zora.continued ? zora.continued.get() : zora.running.get();
    data[kShownIndex] = shown ? asData(shown->index) : std::int16_t{0};
    data[kShownTarget] = shown ? shown->target : std::int16_t{0};
}

namespace vm_detail {

void startRunning(SimObject& zora, const QueuedInteraction& entry, std::span<std::int16_t> globals) {
    // An interaction already there is overwritten in place rather than replaced by a new object.
    if (zora.running)
        *zora.running = entry;
    else
        zora.running.emplace(entry);
    QueuedInteraction& running = *zora.running;
    zora.interactionFlag = false;
    // Others join a ring by naming a link id, so a running interaction needs one; an unlinked
    // entry becomes a ring of one.
    if (linkIdOf(running) == 0) ownLinkId(globals, running);

    PersonData& data = zora.ensurePersonData();
    data[kContinuedLink] = 0;
    data[kPartnerDropped] = 0;
    zora.actionText = running.name;
    // The kind wins, then the icon object unless it is marked missing, then the target. With kind
    // 0, icon object 12 marked missing and target 7, the icon shows object 7.
    if (running.iconKind != 0)
        zora.actionIcon.object = running.iconKind;
    else if (!running.iconMissing && running.iconObject != 0)
        zora.actionIcon.object = running.iconObject;
    else
        zora.actionIcon.object = running.target;
    const auto& bytes = running.iconData;
    // Low byte first: 78 56 34 12 in hex gives 0x12345678. The top byte is widened to unsigned
    // before its shift, since a value of 0x80 or more would otherwise reach the sign bit of an
    // int.
    zora.actionIcon.guid = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    zora.actionIcon.value = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
}

void dropLessUrgent(Execution& run, SimObject& zora, bool sub, std::int16_t priority) {
    // Finds where the cut starts. With regular priorities 50, 10 and 30 and a push at 20, the cut
    // falls at 10, so 10 and 30 go, although 30 is above the push, and 50 stays.
    auto first = std::find_if(zora.queue.begin(), zora.queue.end(), [sub, priority](const QueuedInteraction& entry) {
        return entry.sub == sub && entry.priority < priority;
    });
    if (first == zora.queue.end()) return;
    std::vector<QueuedInteraction> dropped;
    std::vector<QueuedInteraction> kept(zora.queue.begin(), first);
    // Entries of the other kind after the cut are kept in their order.
    for (auto entry = first; entry != zora.queue.end(); ++entry)
        (entry->sub == sub ? dropped : kept).push_back(std::move(*entry));
    zora.queue = std::move(kept);
    describe(zora, sub);

    // The trees run below may change this queue; the dropped entries are copies of their own by now.
    World& world = run.world();
    for (QueuedInteraction& entry : dropped) {
        dropLinked(run, entry, &zora);
        if (SimObject* target = world.find(entry.target)) queueSkipped(run, zora, *target);
    }
}

void queueSkipped(Execution& run, SimObject& zora, SimObject& target) {
    const ObjectType* type = run.code.objectType(guidOf(target));
    const std::vector<objf::Function>* functions = type ? run.code.objectFunctions(*type) : nullptr;
    // Many conditions end this quietly: an unknown type, no function table, one of four entries or
    // fewer, no tree in the slot, or a tree whose code can't be found.
    if (!functions || functions->size() <= kQueueSkippedFunction) return;
    std::uint16_t tree = (*functions)[kQueueSkippedFunction].actionTree;
    if (tree == 0) return;
    // The number picks the group: 100 is global, 4101 belongs to the type's own group and 8200 to
    // its semi-global group.
    std::uint32_t group = tree < kFirstLocalTree        ? kGlobalGroup
                          : tree < kFirstSemiGlobalTree ? type->group
                                                        : run.code.semiGlobalGroup(type->group);
    if (!run.code.behavior(group, tree)) return;

    // The tree runs on the target, with the Zora's id handed along.
    passOnOrNote(run.runOnTopOf(target, type->group, tree, zora.id, {}), target,
                 "queue skipped: ", "a queue skipped tree waited");
}

void passOnOrNote(const RunResult& result, SimObject& noted, const std::string& prefix, const std::string& waited) {
    switch (result.outcome) {
    // Either answer is a normal end; callers don't learn which one it was.
    case Outcome::returnedTrue:
    case Outcome::returnedFalse:
        return;
    case Outcome::unsupported:
    case Outcome::missingCode:
        stop(result.outcome, prefix + result.message, result.detail);
    default:
        noted.error = failureNote(result, waited);
        return;
    }
}

bool passesStartCheck(Execution& run, SimObject& zora, SimObject& target, QueuedInteraction& entry) {
    // Holds the table for the whole check, as `interaction` points into it.
    ObjectInteractions found = interactionsOf(run.code, target);
    const ttab::Interaction* interaction = found.table ? ttab::find(*found.table, entry.index) : nullptr;
    // An entry the target's table doesn't list passes untested, and its start fields stay as they
    // were.
    if (!interaction) return true;
    clearTestReports(zora, entry);

    World& world = run.world();
    // The debug mark needs all three: an entry not found by autonomy, a target with
    // shiftClickShown set and testing cheats on.
    bool debugMark = entry.origin != kFoundByAutonomy && target.shiftClickShown && world.testingCheats != 0;
    bool fromAutonomy = entry.origin == kFoundByAutonomy;
    // Only entries found by autonomy have the target's busy state checked. A refusal here skips
    // the test tree and records just the tested bit, 4.
    if (!mayStartLine(*interaction, zora, target, run.vm.globals[kRefusingGlobal] != 0, fromAutonomy, debugMark)) {
        entry.startBits = kTested | reportBits(zora);
        entry.startChecked = true;
        return false;
    }
    return runTest(run, zora, target, entry, *interaction);
}

bool testEntry(Execution& run, SimObject& zora, SimObject& target, QueuedInteraction& entry,
               const ttab::Interaction& interaction) {
    // Unlike passesStartCheck this leaves out mayStartLine, so the fixed rules are not applied
    // here.
    clearTestReports(zora, entry);
    return runTest(run, zora, target, entry, interaction);
}

void dropLinked(Execution& run, QueuedInteraction& entry, const SimObject* zora) {
    World& world = run.world();
    dropLinkedInteractions(world, entry, zora,
                           [&run, &world](SimObject& partnerZora, const QueuedInteraction& partner) {
                               // Runs while the partner still sits in its queue; a partner whose
                               // target is gone is dropped without a tree.
                               if (SimObject* target = world.find(partner.target))
                                   queueSkipped(run, partnerZora, *target);
                           });
}

Execution::IdleAnswer idleForInput(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    using Kind = Execution::IdleAnswer::Kind;
    auto waiting = [] {
        Execution::IdleAnswer answer;
        answer.kind = Kind::wait;
        return answer;
    };
    SimObject& zora = run.me();
    if (!isPerson(zora)) stop(Outcome::unsupported, "Idle for Input on an object that is not a person");
    const auto& operands = instruction.operands;
    // Bit 0 selects sub-interactions: one starts now or the default answer is given, with no tick
    // counting and no wait.
    if (operands[4] & 1) {
        if (!firstOfKind(zora, true)) return {};
        std::optional<QueuedInteraction> started = selectEntry(run, zora, true);
        if (!started) return {};
        return {Kind::start, std::move(*started), true};
    }

    // Operands 0 and 1 name the stack parameter that holds the ticks, low byte first: 2 and 0 mean
    // parameter 2, while 255 and 255 give -1 and stop the run.
    auto counter = static_cast<std::int16_t>(operands[0] | operands[1] << 8);
    if (counter < 0 || static_cast<std::size_t>(counter) >= frame.params.size())
        stop(Outcome::error, "stack number out of range", std::to_string(counter));
    const auto counterAt = static_cast<std::size_t>(counter);
    PersonData& data = zora.ensurePersonData();
    if (!shouldStopIdling(zora, data)) {
        std::int16_t& ticks = frame.params[counterAt];
        // A count of 3 waits on three calls, leaving 2, 1 and 0, and the fourth call ends the
        // idle.
        if (ticks == 0) {
            zora.objectData[kStateData] = static_cast<std::int16_t>(zora.objectData[kStateData] & ~kStopsIdling);
            return {};
        }
        --ticks;
        return waiting();
    }

    zora.objectData[kStateData] = static_cast<std::int16_t>(zora.objectData[kStateData] | kStopsIdling);
    const QueuedInteraction* regular = firstOfKind(zora, false);
    // Both operands at 0 mean idling may end but no entry is started from here. A cancellation can
    // also bring us here with no regular entry waiting.
    if ((operands[2] == 0 && operands[3] == 0) || !regular) return {};
    // Read and cleared in one step, so the flag can hold an entry back for one call only; the next
    // call may start it. An entry at the head isn't held back unless interactionFlag is set.
    bool ranInteraction = std::exchange(frame.ranInteraction, false);
    if (ranInteraction && (!regular->atHead || zora.interactionFlag)) return {};
    // `regular` points into the queue and must not be used after this call, which takes that entry
    // out.
    std::optional<QueuedInteraction> started = selectEntry(run, zora, false);
    // A failed entry is already gone and the ticks are unchanged, so the next call goes on with
    // whatever is then first.
    if (!started) return waiting();
    // With no ticks left, the next call that finds nothing more urgent ends the idle instead of
    // waiting on.
    frame.params[counterAt] = 0;
    return {Kind::start, std::move(*started), false};
}

} // namespace vm_detail

void installInteractionQueue(VmHooks& hooks) {
    hooks.idleForInput = vm_detail::idleForInput;
    // Wrapped because the hook passes an Execution that startRunning has no use for.
    hooks.startRunning = [](vm_detail::Execution&, SimObject& zora, const QueuedInteraction& entry,
                            std::span<std::int16_t> globals) { vm_detail::startRunning(zora, entry, globals); };
    hooks.dropLinked = vm_detail::dropLinked;
    hooks.forgetObject = forgetObject;
}

} // namespace wrn::sim
