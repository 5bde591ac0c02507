/*
 * Builds the list of choices an actor has on a target and turns a picked choice into a queue entry
 * or an immediate run. pieMenu walks the target's interaction table, filters each entry by queue
 * room and fixed rules, and runs its check tree, which reports through the actor's object data and
 * a list of offered actions. queuedChoice looks the choice up again by its index. runAtOnce
 * rebuilds the menu first, so a choice no longer offered is not run, and borrows the actor's
 * priority and flags for the length of the run.
 */
#include "sim/primitives/interactions/pie_menu.h"

#include <algorithm>

#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/vm/vm.h"

namespace wrn::sim {

namespace {

// Object data through which check trees report.
constexpr std::size_t kRefusedData = 6;
constexpr std::size_t kHiddenData = 50;
constexpr std::size_t kCheckValueData = 101;
constexpr std::size_t kOrderData = 104;

// Person data set while a choice runs at once.
constexpr std::size_t kPriorityData = 33;
constexpr std::size_t kRunFlagData = 166;
constexpr std::size_t kVisitorData = 32;

constexpr std::size_t kRefusingGlobal = 35; // set: entries with flag bit 17 are left out

constexpr std::uint32_t kLastIndex = 0x7FFF; // entries numbered above are never offered
constexpr std::int16_t kChoicePriority = 50;
constexpr std::uint8_t kPlayersChoice = 1;
constexpr std::size_t kMostSubs = 5;
constexpr std::size_t kMostQueued = 7;

using namespace interaction_flag;

// Whether the queue has room for one more entry of the kind.
bool queueRoom(CodeSource& code, const World* world, const SimObject& actor, bool sub) {
    auto ofKind = [sub](const QueuedInteraction& entry) { return entry.sub == sub; };
    auto count = static_cast<std::size_t>(std::count_if(actor.queue.begin(), actor.queue.end(), ofKind));
    if (sub) return world && takesSubInteractions(code, *world, actor) && count < kMostSubs;
    if (count < kMostQueued) return true;
    // A full queue still has room when a regular entry less urgent than a player's choice waits in
    // it. With seven regular entries, one at priority 20 makes room because 20 is below 50, while
    // seven at 50 refuse.
    return std::any_of(actor.queue.begin(), actor.queue.end(),
                       [](const QueuedInteraction& entry) { return !entry.sub && entry.priority < kChoicePriority; });
}

bool passesRules(const ttab::Interaction& entry, const SimObject& actor, const Vm& vm, bool debug) {
    if (!fitsAgeAndKind(entry, actor)) return false;
    bool visitor = actor.personData && (*actor.personData)[kVisitorData] != 0;
    if (visitor && (entry.flags & kVisitorsMay) == 0) return false;
    if (vm.globals[kRefusingGlobal] != 0 && (entry.flags & kRefusedByGlobal35) != 0) return false;
    // Debug entries appear in the debug menu alone and ordinary ones in the other, so the two
    // menus share no table entry.
    return ((entry.flags & kDebug) != 0) == debug;
}

// Builds one menu; the caller puts the actor's temporaries back.
class MenuBuilder {
public:
    MenuBuilder(Vm& vm, CodeSource& code, SimObject& actor, SimObject& target, const PieMenuOptions& options)
        : vm_(vm), code_(code), actor_(actor), target_(target), options_(options),
          stackObject_(vm.world() ? vm.world()->interactionPart(target) : target.id) {}

    void addEntries(const ObjectInteractions& found) {
        const auto& entries = found.table->interactions;
        for (std::size_t position = 0; position < entries.size(); ++position) {
            addEntry(found, entries[position], position);
            // An entry whose check tree offers several actions adds them all before this stops.
            // The first entry is the first in table order, not in the later sorted order.
            if (options_.firstOnly && !menu.choices.empty()) break;
        }
    }

    PieMenu menu;

private:
    void addEntry(const ObjectInteractions& found, const ttab::Interaction& entry, std::size_t position) {
        // With numbers capped at 0x7FFF the later cast to 16 bits loses nothing, and no table
        // choice can carry the Force Error index 0xFFFE.
        if (entry.number > kLastIndex) return;
        bool sub = (entry.flags & kSub) != 0;
        if (!queueRoom(code_, vm_.world(), actor_, sub)) return;
        // Clears what an earlier entry's check tree left, so its hidden mark, sort order or check
        // value cannot pass to this entry.
        for (std::size_t data : {kHiddenData, kRefusedData, kCheckValueData, kOrderData})
            actor_.objectData[data] = 0;
        if (!passesRules(entry, actor_, vm_, options_.debug)) return;

        InteractionIcon icon = tableIcon(entry);
        std::vector<OfferedAction> actions;
        bool passed = true;
        if (entry.checkTree != 0) {
            const std::array<std::int16_t, 4> noArgs{};
            RunResult result =
                vm_.runCheck(actor_, target_.group, entry.checkTree, stackObject_, noArgs, entry, actions, &icon);
            // A failed check adds an error line and the walk goes on with the next entry; this one
            // counts as not passed unless allChecksPass overrides it.
            if (result.outcome >= Outcome::error)
                menu.errors.push_back("line " + std::to_string(position) + ": " + result.message + " " + result.detail);
            passed = result.outcome == Outcome::returnedTrue;
        }
        // The check tree has already run, so its actions, icon and sort order still count; only
        // its verdict and its hidden mark are overruled. The queue and rule tests above still
        // apply.
        if (options_.allChecksPass) {
            actor_.objectData[kHiddenData] = 0;
            passed = true;
        }

        auto index = static_cast<std::uint16_t>(entry.number);
        for (OfferedAction& action : actions)
            menu.choices.push_back(
                {std::move(action.name), index, action.args, action.value, 0, action.icon, 0, sub, 0});
        // The table's own line is offered only when the check tree offered no actions. Offered
        // actions, by contrast, are added even when the tree returned false.
        if (actions.empty() && passed && actor_.objectData[kHiddenData] == 0)
            menu.choices.push_back({lineName(code_, found.group, found.id, entry, target_.group),
                                    index,
                                    {},
                                    0,
                                    actor_.objectData[kOrderData],
                                    icon,
                                    0,
                                    sub,
                                    actor_.objectData[kCheckValueData]});
    }

    Vm& vm_;
    CodeSource& code_;
    SimObject& actor_;
    SimObject& target_;
    const PieMenuOptions& options_;
    std::int16_t stackObject_;
};

bool sameInteraction(const QueuedInteraction& a, const QueuedInteraction& b) {
    return a.target == b.target && a.targetCodeGroup == b.targetCodeGroup && a.index == b.index &&
           a.actionTree == b.actionTree;
}

RunResult notRun() {
    RunResult result;
    result.outcome = Outcome::returnedFalse;
    return result;
}

} // namespace

PieMenu pieMenu(Vm& vm, CodeSource& code, SimObject& actor, SimObject& target, const PieMenuOptions& options) {
    ObjectInteractions found = interactionsOf(code, target);
    if (!found.table || targetClosed(target)) return {};

    const std::array<std::int16_t, 8> temps = actor.thread.temps; // check trees may change them
    MenuBuilder builder(vm, code, actor, target, options);
    builder.addEntries(found);
    actor.thread.temps = temps;

    PieMenu& menu = builder.menu;
    if (options.debug && !(options.firstOnly && !menu.choices.empty()))
        menu.choices.push_back({"Force Error", kForceErrorIndex, {}, 0, 0, {}, kForceErrorTree, false, 0});
    // Offered actions and Force Error have order 0, so a table line of order -1 comes before them
    // and one of order 2 after them. A sort that is not stable could shuffle the many lines that
    // share order 0.
    std::stable_sort(menu.choices.begin(), menu.choices.end(),
                     [](const PieChoice& a, const PieChoice& b) { return a.order < b.order; });
    // menu is a reference to the builder's member, so without the move the whole list would be
    // copied.
    return std::move(menu);
}

std::optional<QueuedInteraction> queuedChoice(CodeSource& code, const World& world, const SimObject& target,
                                              const PieChoice& choice) {
    ObjectInteractions found = interactionsOf(code, target);
    const ttab::Interaction* entry = found.table ? ttab::find(*found.table, choice.index) : nullptr;
    if (!entry && choice.tree == 0) return std::nullopt;

    // The entry targets the part that holds interactions and takes that part's code group, falling
    // back to the target itself when the part is not found. The table above still comes from the
    // target as given.
    const SimObject* part = world.find(world.interactionPart(target));
    const SimObject& runsOn = part ? *part : target;
    QueuedInteraction record;
    record.target = runsOn.id;
    record.targetCodeGroup = runsOn.group;
    record.index = choice.index;
    record.actionTree = entry ? entry->actionTree : choice.tree;
    record.priority = kChoicePriority;
    record.args = choice.args;
    record.origin = kPlayersChoice;
    record.pusher = -1;
    if (entry) {
        record.tableFlags = entry->flags;
        record.tableValue = entry->attenuationCode;
        record.tableWeight = entry->attenuationValue;
        record.sub = (entry->flags & kSub) != 0;
    }
    record.iconData = iconDataOf(choice.icon.guid, choice.icon.value);
    record.iconKind = choice.icon.object;
    record.name = choice.name;
    return record;
}

bool runsAtOnce(CodeSource& code, const SimObject& target, const PieChoice& choice) {
    ObjectInteractions found = interactionsOf(code, target);
    const ttab::Interaction* entry = found.table ? ttab::find(*found.table, choice.index) : nullptr;
    return entry && (entry->flags & kRunsAtOnce) != 0;
}

RunResult runAtOnce(Vm& vm, CodeSource& code, World& world, SimObject& actor, SimObject& target,
                    const PieChoice& choice) {
    PieMenuOptions options;
    options.debug = target.shiftClickShown && world.testingCheats == 1;
    PieMenu menu = pieMenu(vm, code, actor, target, options);
    // Looks for the choice in the fresh menu by index and arguments. Only offers of value 0 match,
    // so an offered action with a nonzero value is never run from here.
    auto same = std::find_if(menu.choices.begin(), menu.choices.end(), [&choice](const PieChoice& offer) {
        return offer.index == choice.index && offer.args == choice.args && offer.value == 0;
    });
    if (same == menu.choices.end()) return notRun();
    std::optional<QueuedInteraction> record = queuedChoice(code, world, target, *same);
    if (!record || !world.find(record->target)) return notRun();

    PersonData& data = actor.ensurePersonData();
    const std::int16_t priority = data[kPriorityData];
    const std::int16_t runFlag = data[kRunFlagData];
    std::optional<QueuedInteraction> running;
    // Keeps a copy of the running record and clears its two flags, so the tree does not run under
    // the flags of the interaction it interrupts.
    if (actor.running) {
        running = *actor.running;
        actor.running->runFlag = false;
        actor.running->carriedFlag = false;
    }
    data[kPriorityData] = record->priority;
    data[kRunFlagData] = 0;

    RunResult result =
        vm.runEvent(actor, record->targetCodeGroup, record->actionTree, record->target, record->args, true);

    PersonData& after = actor.ensurePersonData();
    after[kPriorityData] = priority;
    after[kRunFlagData] = runFlag;
    // The run can end or replace the running interaction. The flags go back only to the same
    // interaction, so a new one keeps its own.
    if (running && actor.running && sameInteraction(*running, *actor.running)) {
        actor.running->runFlag = running->runFlag;
        actor.running->carriedFlag = running->carriedFlag;
    }
    return result;
}

} // namespace wrn::sim
