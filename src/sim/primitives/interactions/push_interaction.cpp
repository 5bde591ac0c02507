/*
 * Carries out one push from start to finish: it decodes the operand bytes into a target, an
 * interaction number and a priority, builds a queue entry, tests it, and then queues it or runs
 * its tree on the spot. Malformed operands and missing objects stop the run with an error, whereas
 * a push that the rules turn down goes through refuse. Linking, queueing and running all come
 * after the last refusal. A run on the spot borrows the Zora's person data, temporaries and
 * running flags, and AtOnceState gives them back.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/primitives/interactions/interaction_links.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/operands.h"
#include "sim/vm/vm.h"

// Push Interaction: behaviour code puts an interaction on a Zora's queue, or runs it at once, after testing it and
// making room for it. A refused push never stops the run: it answers false with its reason in me's object data 52.
namespace wrn::sim::vm_detail {
namespace {

// Operand bytes.
constexpr std::size_t kNumberByte = 0;
constexpr std::size_t kTargetByte = 1;
constexpr std::size_t kPriorityByte = 2;
constexpr std::size_t kFlagsByte = 3;
constexpr std::size_t kOtherObjectLocalByte = 4;
constexpr std::size_t kNumberOwner = 5; // its index in bytes 6-7
constexpr std::size_t kLinkOwner = 8;
constexpr std::size_t kOwnLinkOwner = 11;
constexpr std::size_t kMoreFlagsByte = 14;
constexpr std::size_t kIconIndexByte = 15;

// Bits of byte 3.
constexpr int kOtherObjectBit = 0;
constexpr int kTargetInLocalBit = 1;
constexpr int kAtHeadBit = 2;
constexpr int kRunFlagBit = 3;
constexpr int kNumberFromOperandBit = 4;
constexpr int kLinkBit = 6;
constexpr int kOwnLinkBit = 7;
// Bits of byte 14.
constexpr int kArgumentsBit = 0;
constexpr int kFoundActionBit = 1;
constexpr int kIconGuidBit = 2;
constexpr int kIconIndexFromTempBit = 3;
constexpr int kPushFlagBit = 4;

constexpr std::size_t kResultData = 52;           // me's object data
constexpr std::size_t kFoundInteractionData = 20; // me's object data
constexpr std::size_t kFoundObjectData = 53;      // me's person data
constexpr std::size_t kPriorityData = 33;
constexpr std::size_t kRunFlagData = 166;

// Why a push was refused.
constexpr std::int16_t kNoPriority = 1;
constexpr std::int16_t kTestRefused = 2;
constexpr std::int16_t kQueueFull = 3;
constexpr std::int16_t kTooManySubs = 4;
constexpr std::int16_t kNotNow = 6;

constexpr std::array<std::int16_t, 4> kPriorities{0, 100, 20, 50}; // by byte 2; 0 inherits
// Waiting entries of the new one's kind that refuse a push not at the head, and entries that refuse any push.
constexpr std::size_t kMostRegular = 7;
constexpr std::size_t kMostSubs = 5;
constexpr std::size_t kMostQueued = 64;
constexpr std::uint8_t kFoundByAutonomy = 2;

bool refuse(SimObject& me, std::int16_t reason) {
    me.objectData[kResultData] = reason;
    return false;
}

// The object named by person data 53, a local or a parameter; the answer is its part that holds interactions.
SimObject& pushTarget(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    const std::uint8_t number = operands[kTargetByte];
    std::int16_t id = 0;
    // The found-action bit wins over the local bit, and with neither set byte 1 numbers a
    // parameter. With byte 1 at 3 and only the local bit set, the id is read from local 3.
    if (operandBit(operands[kMoreFlagsByte], kFoundActionBit)) {
        id = personDataValue(run.me(), kFoundObjectData);
    } else if (operandBit(operands[kFlagsByte], kTargetInLocalBit)) {
        if (number >= frame.locals.size()) stop(Outcome::error, "local out of range", std::to_string(number));
        id = frame.locals[number];
    } else {
        id = slotAt(frame.params, number, "param");
    }
    World& world = run.world();
    SimObject* object = world.find(id);
    if (!object) stop(Outcome::error, "could not find object reference", std::to_string(id));
    SimObject* part = world.find(world.interactionPart(*object));
    return part ? *part : *object;
}

std::int16_t interactionNumber(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    // The order of these tests decides which source wins: an operand owner first, then the found
    // action, then byte 0. Byte 0 reaches only numbers 0 to 255, while the other two give signed
    // 16-bit values that can be negative.
    if (operandBit(operands[kFlagsByte], kNumberFromOperandBit))
        return run.read(operands[kNumberOwner], operandWord(instruction, kNumberOwner + 1), frame);
    if (operandBit(operands[kMoreFlagsByte], kFoundActionBit)) return run.me().objectData[kFoundInteractionData];
    return operands[kNumberByte];
}

// The priority byte 2 gives; none when me is a person with no priority to inherit.
std::optional<std::int16_t> pushPriority(const SimObject& me, std::uint8_t choice) {
    // Byte 2 picks from the table, so 1 gives 100, 2 gives 20 and 3 gives 50; 4 or more stops the
    // run. 0 inherits person data 33, and an object that is not a person gets priority 0 instead.
    if (choice >= kPriorities.size()) stop(Outcome::error, "unknown interaction priority", std::to_string(choice));
    if (choice != 0) return kPriorities[choice];
    if (!isPerson(me)) return std::int16_t{0};
    const std::int16_t inherited = personDataValue(me, kPriorityData);
    if (inherited == 0) return std::nullopt;
    return inherited;
}

QueuedInteraction makeEntry(Execution& run, const bhav::Instruction& instruction, Frame& frame, SimObject& target,
                            const ttab::Interaction& interaction, std::int16_t priority) {
    const auto& operands = instruction.operands;
    const std::uint8_t flags = operands[kFlagsByte];
    const std::uint8_t more = operands[kMoreFlagsByte];
    const bool found = operandBit(more, kFoundActionBit);
    SimObject& me = run.me();

    QueuedInteraction entry;
    entry.target = target.id;
    entry.targetCodeGroup = target.group;
    entry.index = static_cast<std::uint16_t>(interaction.number);
    entry.actionTree = interaction.actionTree;
    entry.priority = priority;
    entry.origin = found ? kFoundByAutonomy : 0;
    entry.pusher = found ? std::int16_t{-1} : me.id;
    entry.runFlag = operandBit(flags, kRunFlagBit);
    entry.atHead = operandBit(flags, kAtHeadBit);
    entry.savedFlag = operandBit(more, kPushFlagBit); // kept with the entry, and so in the saved lot
    if (operandBit(flags, kOtherObjectBit)) {
        entry.iconObject = slotAt(frame.locals, operands[kOtherObjectLocalByte], "local");
        // A local that names no existing object does not stop the push; the entry records the
        // absence instead.
        entry.iconMissing = run.world().find(entry.iconObject) == nullptr;
    }
    // Copies the smaller of the two sizes, so a frame with two parameters fills the first two
    // arguments and leaves the others at their initial value.
    if (operandBit(more, kArgumentsBit))
        std::copy_n(frame.params.begin(), std::min(frame.params.size(), entry.args.size()), entry.args.begin());
    const auto& temps = run.thread.temps;
    const std::uint32_t iconGuid = operandBit(more, kIconGuidBit) ? guidInTemps(temps, 4) : 0;
    const std::uint16_t iconIndex =
        operandBit(more, kIconIndexFromTempBit) ? static_cast<std::uint16_t>(temps[6]) : operands[kIconIndexByte];
    entry.iconData = iconDataOf(iconGuid, iconIndex);
    // The pusher's running interaction hands on whether autonomy began it.
    entry.carriedFlag = found || (isPerson(me) && me.running && me.running->carriedFlag);
    entry.tableFlags = interaction.flags;
    entry.tableValue = interaction.attenuationCode;
    entry.tableWeight = interaction.attenuationValue;
    entry.sub = (interaction.flags & interaction_flag::kSub) != 0;
    entry.name = interactionName(run.code, target, entry.index);
    return entry;
}

// The refusal of a queue without room for the entry; 0 when there is room.
std::int16_t roomRefusal(const SimObject& zora, const QueuedInteraction& entry, bool atOnce) {
    // Pushes at the head skip the limit for their kind but not the total of 64, and entries run at
    // once skip both because they never enter the queue. With seven regular entries waiting, an
    // eighth at the tail is refused with 3; with five subs waiting, a sixth is refused with 4.
    if (!entry.atHead && !atOnce) {
        auto ofKind = std::count_if(zora.queue.begin(), zora.queue.end(),
                                    [&entry](const QueuedInteraction& waiting) { return waiting.sub == entry.sub; });
        const auto most = static_cast<std::ptrdiff_t>(entry.sub ? kMostSubs : kMostRegular);
        if (ofKind >= most) return entry.sub ? kTooManySubs : kQueueFull;
    }
    if (!atOnce && zora.queue.size() >= kMostQueued) return kQueueFull;
    return 0;
}

void enqueue(Execution& run, SimObject& zora, QueuedInteraction entry) {
    const bool sub = entry.sub;
    if (entry.atHead) {
        entry.id = static_cast<std::uint32_t>(++zora.queuedCount);
        zora.queue.insert(zora.queue.begin(), std::move(entry));
    } else {
        // Less urgent entries are dropped before the new one is added, so the new entry cannot be
        // among those considered. A push at the head drops nothing.
        dropLessUrgent(run, zora, sub, entry.priority);
        entry.id = static_cast<std::uint32_t>(++zora.queuedCount);
        zora.queue.push_back(std::move(entry));
    }
    if (sub)
        describeSubInteractions(zora);
    else
        describeRegularEntries(zora);
}

// What an interaction run at once changes on its Zora, put back whatever the run did.
class AtOnceState {
public:
    // The temporaries are copied before the body runs, and atOnce.running is set last: if an
    // earlier line threw, no destructor would run to clear it.
    AtOnceState(AtOnceRun& atOnce, SimObject& zora, std::array<std::int16_t, 8>& temps)
        : atOnce_(atOnce), zora_(zora), temps_(temps), savedTemps_(temps) {
        PersonData& data = zora.ensurePersonData();
        priority_ = data[kPriorityData];
        runFlag_ = data[kRunFlagData];
        if (zora.running) running_ = Running{zora.running->id, zora.running->runFlag, zora.running->carriedFlag};
        atOnce.running = true;
    }
    AtOnceState(const AtOnceState&) = delete;
    AtOnceState& operator=(const AtOnceState&) = delete;
    // Runs on every way out of the scope, exceptions included, so the Zora does not keep the
    // borrowed priority, flags or temporaries.
    ~AtOnceState() {
        PersonData& data = zora_.ensurePersonData();
        data[kPriorityData] = priority_;
        data[kRunFlagData] = runFlag_;
        temps_ = savedTemps_;
        // The run may have ended or replaced the running interaction. Matching ids make sure the
        // saved flags return only to the record they came from.
        if (running_ && zora_.running && zora_.running->id == running_->id) {
            zora_.running->runFlag = running_->runFlag;
            zora_.running->carriedFlag = running_->carriedFlag;
        }
        atOnce_.running = false;
    }

private:
    AtOnceRun& atOnce_;
    SimObject& zora_;
    std::array<std::int16_t, 8>& temps_;
    std::array<std::int16_t, 8> savedTemps_;
    std::int16_t priority_ = 0;
    std::int16_t runFlag_ = 0;
    struct Running {
        std::uint32_t id;
        bool runFlag;
        bool carriedFlag;
    };
    std::optional<Running> running_;
};

} // namespace

bool pushInteraction(Execution& run, const bhav::Instruction& instruction, Frame& frame, AtOnceRun& atOnce) {
    const auto& operands = instruction.operands;
    SimObject& pusher = run.me();
    // Clearing the result first lets 0 stand for a push that was not refused; a refusal writes its
    // reason over it.
    pusher.objectData[kResultData] = 0;
    SimObject& zora = run.stack();
    if (!isPerson(zora)) stop(Outcome::error, "object referred to must be a person", std::to_string(zora.id));
    SimObject& target = pushTarget(run, instruction, frame);
    const std::int16_t number = interactionNumber(run, instruction, frame);

    ObjectInteractions found = interactionsOf(run.code, target);
    if (!found.table) stop(Outcome::error, "tree table not found", hex(target.group, 8));
    // A negative number is turned away here, because the cast would make -1 into 4294967295 before
    // the lookup.
    const ttab::Interaction* interaction =
        number < 0 ? nullptr : ttab::find(*found.table, static_cast<std::uint32_t>(number));
    if (!interaction) stop(Outcome::error, "reference to tree table entry that does not exist", std::to_string(number));
    std::optional<std::int16_t> priority = pushPriority(pusher, operands[kPriorityByte]);
    if (!priority) return refuse(pusher, kNoPriority);

    QueuedInteraction entry = makeEntry(run, instruction, frame, target, *interaction, *priority);
    if (!testEntry(run, zora, target, entry, *interaction)) return refuse(pusher, kTestRefused);
    const bool runsAtOnce = (interaction->flags & interaction_flag::kRunsAtOnce) != 0;
    if (std::int16_t reason = roomRefusal(zora, entry, runsAtOnce)) return refuse(pusher, reason);
    const std::int16_t partnerLink =
        operandBit(operands[kFlagsByte], kLinkBit)
            ? run.read(operands[kLinkOwner], operandWord(instruction, kLinkOwner + 1), frame)
            : std::int16_t{0};
    if (entry.sub && !takesSubInteractions(run.code, run.world(), zora)) return refuse(pusher, kNotNow);
    // An interaction run at once cannot start another through the same atOnce. That test comes
    // first, so testEntry is not called a second time while one is running.
    if (runsAtOnce && (atOnce.running || !testEntry(run, zora, target, entry, *interaction)))
        return refuse(pusher, kNotNow);

    // Only a push that goes ahead joins a ring: a refused one would leave its partner linked to nothing.
    linkInteraction(run.world(), run.vm.globals, entry, partnerLink);
    if (operandBit(operands[kFlagsByte], kOwnLinkBit))
        run.write(operands[kOwnLinkOwner], operandWord(instruction, kOwnLinkOwner + 1), frame,
                  static_cast<std::int16_t>(ownLinkId(run.vm.globals, entry)));
    // Only a queued entry takes an id from the Zora's counter; one run at once gets none here.
    if (runsAtOnce)
        runPushedAtOnce(run, zora, target, entry, atOnce);
    else
        enqueue(run, zora, std::move(entry));
    // True says the push was carried out, not what a tree run at once answered.
    return true;
}

void runPushedAtOnce(Execution& run, SimObject& zora, SimObject& target, const QueuedInteraction& entry,
                     AtOnceRun& atOnce) {
    // When the pusher pushes onto itself, the temporaries in use are those of the current run's
    // thread, not zora.thread. Picking the wrong set would save and restore the wrong values.
    const bool onMe = &zora == run.meOrNull;
    RunResult result;
    {
        // The scope ends before passOnOrNote, so the saved state is back in place by the time the
        // result is passed on or noted. That is why result is declared outside it.
        AtOnceState restored(atOnce, zora, onMe ? run.thread.temps : zora.thread.temps);
        PersonData& data = zora.ensurePersonData();
        // While the tree runs, the Zora has the pushed priority. If that is 50, a push the tree
        // makes as the Zora with byte 2 at 0 inherits 50 through pushPriority.
        data[kPriorityData] = entry.priority;
        data[kRunFlagData] = entry.runFlag;
        if (zora.running) {
            // makeEntry hands carriedFlag on from the pusher's running record, so pushes the tree
            // makes as the Zora get this entry's value and not that of the interaction underneath.
            zora.running->runFlag = entry.runFlag;
            zora.running->carriedFlag = entry.carriedFlag;
        }
        result = onMe ? run.runOnTop(entry.targetCodeGroup, entry.actionTree, target.id, entry.args)
                      : run.runOnTopOf(zora, entry.targetCodeGroup, entry.actionTree, target.id, entry.args);
    }
    passOnOrNote(result, zora, "interaction run at once: ", "an interaction run at once waited");
}

} // namespace wrn::sim::vm_detail
