/*
 * Copies a saved object's values onto a freshly made SimObject and turns a person's saved
 * interactions back into queue entries. applySavedState handles the data of any object,
 * restoreQueue the interactions of a person. The queue step writes ids into the thread's frames
 * and reads code groups from target objects, so the stack must be restored and the targets
 * registered in the World before it. Unusable numbers and blank entries are replaced or skipped
 * silently; only surplus semi-attributes are reported.
 */
#include "sim/loading/saved_state.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wrn::sim {

namespace {

constexpr std::size_t kTemplateGuidLowWord = 70;
constexpr std::size_t kTemplateGuidHighWord = 71;
constexpr float kMotiveLimit = 100.0f;
constexpr std::uint32_t kCarriedFlagBit = 0x400;
constexpr std::uint32_t kSavedFlagBit = 0x100;

// The slot list that is restored when the save holds none: every slot empty.
std::vector<std::int16_t> emptySlots(std::size_t count) { return std::vector<std::int16_t>(count, 0); }

// The saved word holds a float's bits. Non-finite values are turned to 0 first because clamp would
// let NaN through; 250 becomes 100.
float savedMotive(std::uint32_t bits) {
    float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, -kMotiveLimit, kMotiveLimit);
}

void restoreTail(SimObject& object, const xobj::Tail& tail, const ObjectType& type) {
    object.objectArrays = tail.lists;
    // Adds empty arrays up to the count the definition asks for, and only if the definition is
    // long enough to hold that word. With one saved and three wanted, two are added; surplus saved
    // arrays stay.
    std::size_t wantedArrays = definitionWord(type.definition, kArrayCountWord);
    if (type.definition.words.size() > kArrayCountWord && object.objectArrays.size() < wantedArrays)
        object.objectArrays.resize(wantedArrays);
    object.materialNames = tail.texts;
    object.currentToken = InventoryToken{
        .guid = tail.token.id,
        .flags = static_cast<std::uint16_t>(tail.token.value1),
        .storedValue = static_cast<std::uint16_t>(tail.token.value2),
        .archive = tail.token.value3,
        .category = static_cast<std::uint16_t>(tail.token.value4),
        .properties = tail.token.properties,
    };
    object.arrayIterators = tail.listValues;
    // Gives each array exactly one iterator, so it has to follow the resizing of the arrays.
    // Missing iterators start at 0 and surplus ones are cut.
    object.arrayIterators.resize(object.objectArrays.size(), 0);
    // A negative marker says the slot list was saved as it stands.
    if (static_cast<std::int16_t>(tail.slotMarker) < 0)
        object.slotContents = tail.slotValues;
    else
        object.slotContents = emptySlots(type.containerSlotCount);
    // The effects are only noted on the object here; nothing is started.
    for (const xobj::Effect& effect : tail.effects)
        object.savedEffects.push_back({effect.first, effect.second, effect.value1, effect.value2, effect.flag});
}

// A person holds at least as many slots as its template type, which its definition names by GUID.
std::size_t personSlotCount(CodeSource& code, const ObjectType& type) {
    // The GUID is split over two words: low 0x5678 and high 0x1234 give 0x12345678. Zero means no
    // template, and an unknown template leaves the type's own slot count.
    std::uint32_t templateGuid = definitionWord(type.definition, kTemplateGuidLowWord) |
                                 std::uint32_t{definitionWord(type.definition, kTemplateGuidHighWord)} << 16;
    std::size_t count = type.containerSlotCount;
    if (templateGuid == 0) return count;
    if (const ObjectType* templateType = code.objectType(templateGuid))
        count = std::max(count, templateType->containerSlotCount);
    return count;
}

// The saved values hold 16 current motives followed by the 16 from before the last update, so
// motive 3 reads values 3 and 19.
void restorePersonValues(SimObject& object, const xobj::PersonPart& person) {
    constexpr std::size_t kMotiveCount = 16;
    for (std::size_t i = 0; i < kMotiveCount; ++i) {
        object.motives[i] = savedMotive(person.values[i]);
        object.motivesBeforeUpdate[i] = savedMotive(person.values[kMotiveCount + i]);
    }
    PersonData& data = object.ensurePersonData();
    // Copies only what both sides have room for: a shorter save leaves the remaining person data
    // as it was, a longer one loses its end.
    std::size_t count = std::min(person.data.size(), data.size());
    std::copy_n(person.data.begin(), count, data.begin());
}

// Low byte first, so a first word of 0x11223344 starts the array with 44 33 22 11 in hex.
// littleEndianWord undoes this, with offset 0 for the first word and 4 for the second.
std::array<std::uint8_t, 8> littleEndianPair(std::uint32_t first, std::uint32_t second) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first >> (8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(second >> (8 * i));
    }
    return bytes;
}

std::uint32_t littleEndianWord(const std::array<std::uint8_t, 8>& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return word;
}

// Numbers an entry as the Zora's next interaction.
QueuedInteraction numbered(QueuedInteraction entry, SimObject& zora) {
    // Counting up before use makes the first id 1 on a counter at 0, which leaves 0 free to mean
    // no interaction in restoreFrameIds.
    entry.id = static_cast<std::uint32_t>(++zora.queuedCount);
    return entry;
}

// A blank record gives an empty slot and uses up no number.
Boxed<QueuedInteraction> numberedSlot(const xobj::SavedInteraction& saved, SimObject& zora, const World& world) {
    std::optional<QueuedInteraction> entry = restoredInteraction(saved, world);
    if (!entry) return {};
    return Boxed<QueuedInteraction>(numbered(std::move(*entry), zora));
}

void appendQueued(const std::vector<xobj::SavedInteraction>& saved, bool sub, SimObject& zora, const World& world) {
    for (const xobj::SavedInteraction& one : saved) {
        std::optional<QueuedInteraction> entry = restoredInteraction(one, world);
        if (!entry) continue;
        // Entries of the sub queue are forced to be sub; those of the other queue keep the flag
        // they were saved with.
        if (sub) entry->sub = true;
        zora.queue.push_back(numbered(std::move(*entry), zora));
    }
}

// Rate and limit are saved as float bits. Unusable entries are skipped without taking a place, and
// the walk ends once the list is full, counting changes the Zora already had.
void restoreMotiveChanges(const std::vector<xobj::PersonValueEntry>& entries, SimObject& zora) {
    constexpr std::int16_t kLastMotive = 15;
    for (const xobj::PersonValueEntry& entry : entries) {
        if (zora.motiveChanges.size() >= kMostMotiveChanges) return;
        float perTick = std::bit_cast<float>(entry.value1);
        float limit = std::bit_cast<float>(entry.value2);
        // A negative number names no motive either.
        if (entry.key < 0 || entry.key > kLastMotive || !std::isfinite(perTick) || !std::isfinite(limit)) continue;
        zora.motiveChanges.push_back({static_cast<std::uint8_t>(entry.key), perTick, limit});
    }
}

// A frame that continues an interaction gets the continued entry's id, any other interaction frame
// the running one's, or 0 if that slot is empty. Both slots must be numbered by then.
void restoreFrameIds(SimObject& zora) {
    std::uint32_t runningId = zora.running ? zora.running->id : 0;
    std::uint32_t continuedId = zora.continued ? zora.continued->id : 0;
    for (Frame& frame : zora.thread.frames)
        if (frame.holdsInteraction) frame.interactionId = frame.falseCountsTrue ? continuedId : runningId;
}

void restoreShownAction(SimObject& zora) {
    // The continued interaction takes precedence for the target, while text and icon come from the
    // running one alone. The target is set before the early return, so a continued entry counts
    // even when nothing runs.
    const QueuedInteraction* shown = zora.continued ? zora.continued.get() : zora.running.get();
    if (shown) zora.interactionTarget = shown->iconObject != 0 ? shown->iconObject : shown->target;
    if (!zora.running) return;
    const QueuedInteraction& running = *zora.running;
    zora.actionText = running.name;
    // For entries made by restoredInteraction, a saved icon object of 12 shows 12, a negative one
    // shows 0, and 0 falls back to the interaction's target.
    if (running.iconKind != 0)
        zora.actionIcon.object = running.iconKind;
    else if (running.iconMissing)
        zora.actionIcon.object = 0;
    else
        zora.actionIcon.object = running.iconObject != 0 ? running.iconObject : running.target;
    zora.actionIcon.guid = littleEndianWord(running.iconData, 0);
    zora.actionIcon.value = littleEndianWord(running.iconData, 4);
}

} // namespace

std::vector<std::string> applySavedState(SimObject& object, const xobj::SavedObject& saved, CodeSource& code,
                                         const ObjectType& type) {
    std::vector<std::string> problems;
    object.attributes = saved.attributes;
    // The engine's array has a fixed size, so only the part that fits is copied and the rest is
    // reported below.
    std::size_t semiCount = std::min(saved.semiAttributes.size(), object.semiAttributes.size());
    std::copy_n(saved.semiAttributes.begin(), semiCount, object.semiAttributes.begin());
    if (saved.semiAttributes.size() > object.semiAttributes.size())
        problems.emplace_back("more saved semi-attributes than the engine keeps");
    std::copy(saved.data.begin(), saved.data.end(), object.objectData.begin());
    notePausedRun(object);
    object.thread.temps = saved.blockA;
    object.tokenContext = saved.blockB;
    object.thread.codeGroup = type.group;

    if (saved.tail)
        restoreTail(object, *saved.tail, type);
    else
        object.slotContents = emptySlots(type.containerSlotCount);
    // Runs after the slot list is set in either branch above, and only lengthens it, so saved
    // contents survive while a person still gets its template's slots.
    if (isPerson(type.definition)) {
        std::size_t slots = personSlotCount(code, type);
        if (object.slotContents.size() < slots) object.slotContents.resize(slots, 0);
    }
    if (saved.person) restorePersonValues(object, *saved.person);
    return problems;
}

// Builds an entry without an id; callers number it when they place it. A target that isn't in the
// World leaves targetCodeGroup at its default, but the entry is kept.
std::optional<QueuedInteraction> restoredInteraction(const xobj::SavedInteraction& saved, const World& world) {
    if (xobj::isBlank(saved)) return std::nullopt;
    QueuedInteraction entry;
    entry.target = saved.target;
    if (const SimObject* target = world.find(saved.target)) entry.targetCodeGroup = target->group;
    // The index is unsigned, so a negative interaction is stored as 0 and remembered by
    // negativeIndex.
    entry.index = saved.interaction >= 0 ? static_cast<std::uint16_t>(saved.interaction) : 0;
    entry.negativeIndex = saved.interaction < 0;
    entry.actionTree = static_cast<std::uint16_t>(saved.tree);
    // Clamped because a plain cast would wrap: 40000 becomes 32767 instead of a negative priority.
    entry.priority = static_cast<std::int16_t>(std::clamp<std::int32_t>(
        saved.priority, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    entry.args = saved.arguments;
    // A negative icon object means a missing icon, which iconMissing records; the stored 0 alone
    // couldn't be told from an entry that simply names no icon object.
    entry.iconObject = saved.otherObject >= 0 ? saved.otherObject : 0;
    entry.iconKind = entry.iconObject;
    entry.iconMissing = saved.otherObject < 0;
    entry.pusher = -1;
    entry.iconData = littleEndianPair(saved.word3, saved.word4);
    entry.sub = saved.values5[2] != 0;
    entry.link = {{saved.values5[3], saved.values5[4], saved.values5[3]}, true};
    entry.carriedFlag = (saved.flags & kCarriedFlagBit) != 0;
    entry.savedFlag = (saved.flags & kSavedFlagBit) != 0;
    entry.name = saved.name;
    return entry;
}

void restoreQueue(const xobj::PersonState& state, SimObject& zora, World& world) {
    for (const xobj::SavedRun& run : state.runs)
        if (run.second >= 0) zora.depthMarks.push_back(static_cast<std::uint64_t>(run.second));
    bool runningBlank = xobj::isBlank(state.interactionA);
    zora.interactionState = runningBlank ? 1 : 2;
    // Even a blank running record carries a value that is needed: its stamp is read only when
    // nothing was running.
    if (runningBlank) zora.interactionStamp = static_cast<std::uint16_t>(state.interactionA.values5[3]);
    restoreMotiveChanges(state.entries, zora);
    // The order from here on fixes the ids, as all entries draw on one counter: running,
    // continued, then the two queues. From 0, with both slots filled and two entries in the first
    // queue, these get 1, 2, 3 and 4.
    zora.running = numberedSlot(state.interactionA, zora, world);
    zora.continued =
        state.extraInteraction ? numberedSlot(*state.extraInteraction, zora, world) : Boxed<QueuedInteraction>{};
    appendQueued(state.queueA, false, zora, world);
    appendQueued(state.queueB, true, zora, world);
    // Must follow the numbering of both slots, since it copies their ids into the frames.
    restoreFrameIds(zora);
    restoreShownAction(zora);
    zora.interactionExtra = littleEndianPair(state.wordE, state.wordF);
}

} // namespace wrn::sim
