/*
 * Writes a Zora's running, continued and queued interactions into the person state of its saved
 * record. saveQueue first copies the saved interactions by id, then rebuilds the slots and queues
 * through QueueWriter. An entry restored from one of those copies is updated on top of it, so
 * fields the simulation doesn't carry survive; others are built fresh and given a serial number.
 * The counters are shared with the caller and advance as blank slots and fresh entries need
 * numbers.
 */
#include "sim/saving/lot/saved_queue.h"

#include "formats/code/ttab.h"

#include <bit>
#include <cstddef>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

constexpr std::size_t kPushedWord = 2;
constexpr std::size_t kIdWord = 3;
constexpr std::size_t kSecondIdWord = 4;
constexpr std::int16_t kNone = -1;
constexpr std::uint32_t kBlankFlags = 0x10;
constexpr std::int16_t kPushed = static_cast<std::int16_t>(0x8000);
constexpr std::size_t kVisitorData = 32;

// Flags of a fresh saved interaction.
constexpr std::uint8_t kPlayerChoice = 1;
constexpr std::uint8_t kOtherPush = 2;
constexpr std::uint32_t kOtherPushFlags = 0xC00;
constexpr std::uint32_t kPlayerChoiceFlags = 0x00C;
// The bit a load reads back as the carried flag; the run flag has no saved bit.
constexpr std::uint32_t kCarriedOnLoadBit = 0x400;
constexpr std::uint32_t kAtHeadBit = 0x040;
constexpr std::uint32_t kSkippedBit = 0x002;
constexpr std::uint32_t kCancelledBit = 0x4000;
constexpr std::uint32_t kNameHiddenBit = 0x80;
constexpr std::uint32_t kCarriedBit = 0x001;
constexpr std::uint32_t kIconGoneBit = 0x10;
constexpr std::uint32_t kSavedFlagBit = 0x100;
// These bits are cleared as a group before an entry's startBits are put in; kIconGoneBit is one of
// them.
constexpr std::uint32_t kOverriddenBits = 0x201C;

using SavedById = std::unordered_map<std::uint16_t, xobj::SavedInteraction>;

std::uint16_t savedId(const xobj::SavedInteraction& saved) {
    return static_cast<std::uint16_t>(saved.values5[kIdWord]);
}

// The id of the saved interaction an entry was restored from, kept beside its id pair.
std::optional<std::uint16_t> restoredFrom(const QueuedInteraction& queued) {
    // An id of 0 means no source, so such an entry is written as a fresh one.
    if (!queued.link.flag || queued.link.values[2] == 0) return std::nullopt;
    return static_cast<std::uint16_t>(queued.link.values[2]);
}

void collect(SavedById& byId, const xobj::SavedInteraction& saved) {
    // The first interaction seen with an id wins, which makes the order of the calls in savedById
    // the order of precedence.
    if (!xobj::isBlank(saved) && savedId(saved) != 0) byId.try_emplace(savedId(saved), saved);
}

SavedById savedById(const xobj::PersonState& state) {
    // Holding copies matters, because saveQueue overwrites the same state these are taken from
    // while entries are still being looked up.
    SavedById byId;
    collect(byId, state.interactionA);
    collect(byId, state.interactionB);
    for (const xobj::SavedInteraction& saved : state.queueA)
        collect(byId, saved);
    if (state.extraInteraction) collect(byId, *state.extraInteraction);
    for (const xobj::SavedInteraction& saved : state.queueB)
        collect(byId, saved);
    return byId;
}

// The first case that applies wins: a missing icon gives -1, then a non-zero icon kind, then the
// icon's object, and last the target.
std::int16_t linkOf(const QueuedInteraction& queued) {
    if (queued.iconMissing) return kNone;
    if (queued.iconKind != 0) return queued.iconKind;
    if (queued.iconObject != 0) return queued.iconObject;
    return queued.target;
}

std::uint32_t updatedFlags(std::uint32_t flags, xobj::SavedInteraction& saved, const QueuedInteraction& queued) {
    // The hidden bit is only ever cleared here; a name that isn't shown leaves the saved bit as it
    // was.
    if (queued.nameShown) flags &= ~kNameHiddenBit;
    if (queued.startChecked) {
        // Flags 0x209C with a shown name become 0x201C, and with startBits 0x4 the result is
        // 0x0004. An entry not yet checked keeps its saved bits and shortB.
        flags = (flags & ~kOverriddenBits) | queued.startBits;
        saved.shortB = queued.startValue;
    }
    if (queued.savedFlag) flags |= kSavedFlagBit;
    // This has to come after the clearing above, which would wipe the bit again.
    if (queued.iconGone) flags |= kIconGoneBit;
    return flags;
}

xobj::SavedInteraction savedInteraction(const xobj::SavedInteraction& from, const QueuedInteraction& queued,
                                        const SimObject& zora) {
    // Whatever isn't assigned below comes from the source, among it word1, word2 and shortA.
    xobj::SavedInteraction saved = from;
    saved.owner = zora.id;
    saved.target = queued.target;
    saved.interaction = queued.negativeIndex ? kNone : std::int32_t{queued.index};
    saved.tree = static_cast<std::int16_t>(queued.actionTree);
    saved.priority = queued.priority;
    saved.arguments = queued.args;
    saved.name = queued.name;
    saved.otherObject = linkOf(queued);
    saved.word3 = littleEndianWord(queued.iconData, 0);
    saved.word4 = littleEndianWord(queued.iconData, 4);
    // The word is rewritten only when it disagrees with the entry, so a non-zero mark other than
    // kPushed survives: 5 stays 5 for a pushed entry, while 0 becomes 0x8000.
    if (queued.sub != (saved.values5[kPushedWord] != 0)) saved.values5[kPushedWord] = queued.sub ? kPushed : 0;
    saved.values5[kIdWord] = queued.link.values[0];
    saved.values5[kSecondIdWord] = queued.link.values[1];
    saved.flags = updatedFlags(saved.flags, saved, queued);
    return saved;
}

std::uint32_t freshFlags(const QueuedInteraction& queued) {
    std::uint32_t flags = 0;
    if (queued.origin == kOtherPush) flags = kOtherPushFlags;
    if (queued.origin == kPlayerChoice) flags = kPlayerChoiceFlags;
    // Only entries with origin 0 spell out their state in bits; the other two origins start from a
    // fixed set. A carried entry of origin 0 with its name not shown gives 0x400 + 0x80 + 0x001 =
    // 0x481.
    if (queued.origin == 0) {
        if (queued.carriedFlag) flags |= kCarriedOnLoadBit;
        if (queued.atHead) flags |= kAtHeadBit;
        if (queued.skipped) flags |= kSkippedBit;
        if (queued.cancelled) flags |= kCancelledBit;
    }
    // A player's choice never gets the hidden bit, even if its name isn't shown.
    if (queued.origin != kPlayerChoice && !queued.nameShown) flags |= kNameHiddenBit;
    if (queued.carriedFlag) flags |= kCarriedBit;
    return flags;
}

float freshAttenuation(const QueuedInteraction& queued, const SimObject& zora, const AutonomyTunings& tunings) {
    // Only the two attenuation fields are filled in, from the values the queue entry carries, so
    // that attenuationOf can be reused without the original table entry.
    ttab::Interaction entry;
    entry.attenuationCode = queued.tableValue;
    entry.attenuationValue = queued.tableWeight;
    bool visitor = zora.personData && (*zora.personData)[kVisitorData] != 0;
    return attenuationOf(entry, tunings, visitor);
}

class QueueWriter {
public:
    // The writer keeps references only, so the map, the Zora, the counters and the tunings must
    // outlive it.
    QueueWriter(const SavedById& byId, const SimObject& zora, SaveCounters& counters, const AutonomyTunings& tunings)
        : byId_(byId), zora_(zora), counters_(counters), tunings_(tunings) {}

    xobj::SavedInteraction savedForm(const QueuedInteraction& queued) const {
        if (std::optional<std::uint16_t> from = restoredFrom(queued)) {
            auto saved = byId_.find(*from);
            // An id with no saved interaction behind it falls through to the fresh form.
            if (saved != byId_.end()) return savedInteraction(saved->second, queued, zora_);
        }
        xobj::SavedInteraction fresh;
        fresh.flags = freshFlags(queued);
        // Any negative pusher is written as -1.
        fresh.shortA = queued.pusher < 0 ? kNone : queued.pusher;
        fresh.word2 = std::bit_cast<std::uint32_t>(freshAttenuation(queued, zora_, tunings_));
        xobj::SavedInteraction saved = savedInteraction(fresh, queued, zora_);
        // Only fresh entries use up a serial; restored ones keep theirs, so saving an unchanged
        // queue again doesn't renumber it.
        saved.word1 = static_cast<std::uint32_t>(nextInteractionSerial(counters_));
        return saved;
    }

private:
    const SavedById& byId_;
    const SimObject& zora_;
    SaveCounters& counters_;
    const AutonomyTunings& tunings_;
};

// The second interaction stays when the running one goes on in the Zora's current interaction.
bool runningGoesOn(const xobj::PersonState& state, const SimObject& zora) {
    if (!zora.running || xobj::isBlank(state.interactionA)) return false;
    auto id = static_cast<std::uint16_t>(zora.running->link.values[0]);
    // Id 0 is no identity, so two interactions without ids don't count as the same one.
    return id != 0 && id == savedId(state.interactionA);
}

} // namespace

xobj::SavedInteraction blankInteraction(std::uint16_t id) {
    xobj::SavedInteraction blank;
    blank.otherObject = kNone;
    blank.interaction = kNone;
    blank.flags = kBlankFlags;
    // Both id words get the same number.
    blank.values5[kIdWord] = static_cast<std::int16_t>(id);
    blank.values5[kSecondIdWord] = static_cast<std::int16_t>(id);
    return blank;
}

std::uint16_t nextInteractionId(SaveCounters& counters) {
    // 65535 is followed by 1, because 0 is reserved for no id and collect would skip it.
    counters.lastInteractionId = counters.lastInteractionId == std::numeric_limits<std::uint16_t>::max()
                                     ? 1
                                     : static_cast<std::uint16_t>(counters.lastInteractionId + 1);
    return counters.lastInteractionId;
}

std::int32_t nextInteractionSerial(SaveCounters& counters) {
    // Testing for the maximum before adding avoids signed overflow; 2147483647 is followed by 1.
    counters.lastInteractionSerial = counters.lastInteractionSerial == std::numeric_limits<std::int32_t>::max()
                                         ? 1
                                         : counters.lastInteractionSerial + 1;
    return counters.lastInteractionSerial;
}

void saveQueue(xobj::PersonState& state, const SimObject& zora, SaveCounters& counters,
               const AutonomyTunings& tunings) {
    // The copies must be taken before anything below changes the state.
    SavedById byId = savedById(state);
    QueueWriter writer(byId, zora, counters, tunings);
    // This reads interactionA, so it must come before that slot is replaced. A second interaction
    // that is already blank keeps its id and uses no new number.
    if (!runningGoesOn(state, zora) && !xobj::isBlank(state.interactionB))
        state.interactionB = blankInteraction(nextInteractionId(counters));

    if (zora.running)
        state.interactionA = writer.savedForm(*zora.running);
    else
        state.interactionA =
            blankInteraction(zora.interactionStamp != 0 ? zora.interactionStamp : nextInteractionId(counters));

    if (zora.continued)
        state.extraInteraction = writer.savedForm(*zora.continued);
    else
        state.extraInteraction.reset();

    state.queueA.clear();
    state.queueB.clear();
    // The queue is split by the sub flag, and entries keep their relative order within each half.
    for (const QueuedInteraction& queued : zora.queue)
        (queued.sub ? state.queueB : state.queueA).push_back(writer.savedForm(queued));

    state.entries.clear();
    // The rate and the limit are stored as raw float bits, so they come back exactly.
    for (const MotiveChange& change : zora.motiveChanges)
        state.entries.push_back({static_cast<std::int16_t>(change.motive), std::bit_cast<std::uint32_t>(change.perTick),
                                 std::bit_cast<std::uint32_t>(change.limit)});
}

} // namespace wrn::sim::lot_save_detail
