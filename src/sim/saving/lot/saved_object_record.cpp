/*
 * Turns live objects into saved-object records by overwriting parts of an existing record.
 * readSaved brings a stored record to the written version, asTemplate empties one for reuse, and
 * objectRecord fills either from a SimObject. The optional parts follow the record: a tail takes
 * lists, materials, relationships, effects and stack, and a person part takes queue, motives and
 * person data. The tail goes first, because the person's run marks are read from the stack just
 * written. When the stack can't be expressed, the old frames and their marks stay together.
 */
#include "sim/saving/lot/saved_object_record.h"

#include "sim/saving/lot/saved_queue.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace wrn::sim {
namespace {

// Semi-attributes from this index on are written as 0, however many the record has room for.
constexpr std::size_t kKeptSemiAttributes = 64;
constexpr std::size_t kMotives = 16;
constexpr std::uint32_t kCurrentRelationshipVersion = 3;
constexpr std::uint16_t kEffectListMarker = 1;
constexpr std::uint16_t kEffectListVersion = 2;
constexpr float kFixedPointUnit = 1.0f / 65536.0f;

// Where a saved frame keeps its values.
constexpr std::size_t kStackObjectValue = 0;
constexpr std::size_t kTreeValue = 1;
constexpr std::size_t kNodeValue = 2;
constexpr std::size_t kOwnerValue = 3;
constexpr std::size_t kSecondObjectValue = 4;

template <typename Values> void zeroed(Values& values) { std::ranges::fill(values, 0); }

// The values brought to n entries; a non-zero value past n is kept with everything before it.
std::vector<std::int16_t> sized(const std::vector<std::int16_t>& values, std::size_t n) {
    // Short input is padded with zeros: {7} brought to 3 entries gives {7, 0, 0}.
    if (values.size() <= n) {
        std::vector<std::int16_t> grown = values;
        grown.resize(n, 0);
        return grown;
    }
    // The distance from the last non-zero value to rend() is its index plus one. With n = 3, {1,
    // 2, 3, 0, 5, 0} keeps 5 entries and {1, 2, 3, 0, 0} keeps 3; if all are zero the distance is
    // 0 and n decides.
    auto lastNonZero = std::find_if(values.rbegin(), values.rend(), [](std::int16_t value) { return value != 0; });
    std::size_t keep = std::max(n, static_cast<std::size_t>(values.rend() - lastNonZero));
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(keep)};
}

// The object arrays, their iterators and the texts aren't cleared here, since putTail replaces
// them from the live object in any case.
void blankTail(xobj::Tail& tail) {
    tail.stack.clear();
    tail.effects.clear();
    tail.materialOverrides.clear();
    tail.timers.clear();
    tail.relationships.clear();
    tail.token = xobj::Token{};
}

void blankPerson(xobj::PersonPart& person) {
    zeroed(person.values);
    zeroed(person.data);
    xobj::PersonState& state = person.state;
    // Id 0 marks these as belonging to no interaction, so a later saveQueue won't take them for
    // something a queue entry was restored from.
    state.interactionA = lot_save_detail::blankInteraction(0);
    state.interactionB = lot_save_detail::blankInteraction(0);
    state.queueA.clear();
    state.queueB.clear();
    state.queueC.clear();
    state.runs.clear();
    state.entries.clear();
    state.extraInteraction.reset();
    state.text.clear();
    zeroed(state.words);
    zeroed(state.shorts);
}

// The casts only change how 16 bits are read or cut wider values down to them; the archive and the
// properties go over as they are.
xobj::Token savedToken(const InventoryToken& token) {
    return {.id = token.guid,
            .value1 = static_cast<std::int16_t>(token.flags),
            .value2 = static_cast<std::int16_t>(token.storedValue),
            .value3 = token.archive,
            .value4 = static_cast<std::int16_t>(token.category),
            .properties = token.properties};
}

void putPlace(xobj::SavedObject& record, const SimObject& object) {
    // Positions are fixed point with 16 fraction bits: 98304 becomes 1.5.
    record.floats[4] = static_cast<float>(object.x) * kFixedPointUnit;
    record.floats[5] = static_cast<float>(object.y) * kFixedPointUnit;
    record.valueA = static_cast<std::uint32_t>(object.level);
    // A negative index means there is no elevation to save, and valueC and valueD keep what the
    // record had.
    if (object.elevationIndex < 0) return;
    record.valueC = std::bit_cast<std::uint32_t>(object.elevation);
    record.valueD = static_cast<std::uint32_t>(object.elevationIndex);
}

void putEffects(xobj::Tail& tail, const SimObject& object, const TypeOwners& owners) {
    // Without the callback nothing is known about effects, so the list and its marker stay as
    // read.
    if (!owners.effects) return;
    std::vector<xobj::Effect> effects = owners.effects(object.id);
    // A record that already had the marker keeps one even when its list is now empty. One without
    // a marker and without effects is left unmarked.
    if (!effects.empty() || tail.effectFlag != 0) {
        tail.effectFlag = kEffectListMarker;
        tail.effectVersion = kEffectListVersion;
    }
    tail.effects = std::move(effects);
}

// Answers whether the saved frames were replaced.
bool putTail(xobj::SavedObject& record, const SimObject& object, const TypeOwners& owners) {
    // The caller must have checked that the record has a tail.
    xobj::Tail& tail = *record.tail;
    tail.lists = object.objectArrays;
    tail.listValues = object.arrayIterators;
    // Names held in savedMaterialNames take precedence over the current ones.
    tail.texts = object.savedMaterialNames ? *object.savedMaterialNames : object.materialNames;
    // With no recolour chosen, the overrides read from the record stay. Otherwise the chosen ones
    // replace the whole list and aren't merged into it.
    if (!object.chosenRecolours.empty()) {
        tail.materialOverrides.clear();
        for (const ChosenRecolour& recolour : object.chosenRecolours)
            tail.materialOverrides.push_back({recolour.model, recolour.subset, recolour.material});
    }
    tail.token = savedToken(object.currentToken);
    tail.relationshipVersion = kCurrentRelationshipVersion;
    // The relationshipTargets callback, where set, supplies the list in place of the object's own
    // table.
    tail.relationships = owners.relationshipTargets ? owners.relationshipTargets(object) : object.relationshipTable;
    // The sign of the marker's low 16 bits decides whether the record takes slot values at all.
    if (static_cast<std::int16_t>(tail.slotMarker) < 0) tail.slotValues = object.slotContents;
    putEffects(tail, object, owners);
    // stackOf reads the old frames out of this same record, so they may be replaced only after it
    // returns.
    std::optional<std::vector<xobj::StackFrame>> frames = lot_save_detail::stackOf(record, object, owners);
    if (!frames) return false;
    tail.stack = std::move(*frames);
    return true;
}

// One mark per run-start depth that names a saved frame, counting frames from 1.
std::vector<xobj::SavedRun> runMarks(const SimObject& object, const std::vector<xobj::StackFrame>& frames) {
    std::vector<xobj::SavedRun> marks;
    for (std::uint64_t depth : object.depthMarks) {
        // Depth 0 and depths beyond the saved frames name no frame and are dropped. With 3 frames,
        // depths {1, 0, 9} leave one mark, which takes its object from frames[0].
        if (depth == 0 || depth > frames.size()) continue;
        marks.push_back({frames[depth - 1].head[kSecondObjectValue], static_cast<std::int16_t>(depth), false});
    }
    return marks;
}

void putPerson(xobj::SavedObject& record, const SimObject& object, const TypeOwners& owners, SaveCounters* counters,
               bool framesReplaced) {
    xobj::PersonPart& person = *record.person;
    // These stand in when the caller passes no counters, so numbering starts at 1 for this object
    // and isn't carried on to the next.
    SaveCounters fresh;
    lot_save_detail::saveQueue(person.state, object, counters ? *counters : fresh, owners.autonomy);
    person.state.wordE = lot_save_detail::littleEndianWord(object.interactionExtra, 0);
    person.state.wordF = lot_save_detail::littleEndianWord(object.interactionExtra, 4);
    // Marks refer to frames by depth, so they change only along with the frames. This also guards
    // the tail access, since framesReplaced is true only for a record with a tail.
    if (framesReplaced) person.state.runs = runMarks(object, record.tail->stack);
    for (std::size_t i = 0; i < kMotives; ++i) {
        // The values are float bits: slots 0 to 15 take the current motives, 16 to 31 those from
        // before the update.
        person.values[i] = std::bit_cast<std::uint32_t>(object.motives[i]);
        person.values[kMotives + i] = std::bit_cast<std::uint32_t>(object.motivesBeforeUpdate[i]);
    }
    const PersonData* data = object.personData.get();
    // Slots past the live data, or all of them when the object has none, are written as 0 so no
    // old value shows through.
    for (std::size_t i = 0; i < person.data.size(); ++i)
        person.data[i] = data && i < data->size() ? (*data)[i] : 0;
}

// Set when an Idle for Input frame started the interaction whose tree runs in the frame above it.
bool startedInteraction(const std::vector<Frame>& frames, std::size_t index) {
    if (frames[index].ranInteraction) return true;
    // Besides the frame's own flag, the next frame up can prove it, by holding an interaction and
    // counting false as true. The top frame has no such neighbour.
    return index + 1 < frames.size() && frames[index + 1].holdsInteraction && frames[index + 1].falseCountsTrue;
}

} // namespace

xobj::SavedObject objectRecord(const xobj::SavedObject& record, const SimObject& object, const TypeOwners& owners,
                               SaveCounters* counters) {
    xobj::SavedObject made = record;
    made.attributes = object.attributes;
    for (std::size_t i = 0; i < made.semiAttributes.size(); ++i)
        made.semiAttributes[i] = i < kKeptSemiAttributes ? object.semiAttributes[i] : 0;
    // The record's size sets the count, so objectData must be at least as long as made.data.
    std::copy_n(object.objectData.begin(), made.data.size(), made.data.begin());
    made.blockA = object.thread.temps;
    made.blockB = object.tokenContext;
    putPlace(made, object);
    // This must run before putPerson, which builds the run marks from the new stack. A record
    // without a tail gives false, and its marks stay.
    bool framesReplaced = made.tail && putTail(made, object, owners);
    if (made.person) putPerson(made, object, owners, counters, framesReplaced);
    return made;
}

namespace lot_save_detail {

xobj::SavedObject readSaved(const dbpf::StoredResource& resource, std::uint32_t version, xobj::RecordKind kind) {
    xobj::SavedObject record = xobj::parse(plainBytes(resource), version, kind);
    // The writer would put the unread state's old bytes behind a new body, and the queue would be lost.
    if (record.person && record.person->stateUnreadable)
        throw std::runtime_error("XOBJ: a person state that can't be read can't be saved");
    // Only a record at another version goes through the upgrade; a current one is returned as
    // parsed.
    if (record.version == xobj::kWrittenVersion) return record;
    std::optional<xobj::SavedObject> upgraded = xobj::upgraded(std::move(record));
    if (!upgraded) throw std::runtime_error("XOBJ: no upgrade from this version");
    return std::move(*upgraded);
}

xobj::SavedObject asTemplate(const xobj::SavedObject& record) {
    // What isn't blanked below is inherited from the record the template was modelled on,
    // including which optional parts it has.
    xobj::SavedObject blank = record;
    zeroed(blank.attributes);
    zeroed(blank.semiAttributes);
    zeroed(blank.blockA);
    zeroed(blank.data);
    zeroed(blank.blockB);
    if (blank.tail) blankTail(*blank.tail);
    if (blank.person) {
        blankPerson(*blank.person);
        // The word is reset only for records with a person part; others keep theirs.
        if (blank.tail) blank.tail->tailWord = 0;
    }
    return blank;
}

std::optional<std::vector<xobj::StackFrame>> stackOf(const xobj::SavedObject& record, const SimObject& object,
                                                     const TypeOwners& owners) {
    const std::vector<Frame>& running = object.thread.frames;
    // Saved and running frames are paired by index, and a running frame deeper than the saved
    // stack starts from an empty one.
    std::vector<xobj::StackFrame> saved = record.tail ? record.tail->stack : std::vector<xobj::StackFrame>{};
    std::vector<xobj::StackFrame> frames;
    frames.reserve(running.size());
    for (std::size_t i = 0; i < running.size(); ++i) {
        const Frame& frame = running[i];
        auto typeId = owners.typeIdOfGroup.find(frame.codeGroup);
        // One frame without a type id gives up the whole stack, as dropping just that frame would
        // shift the depths of those above it.
        if (typeId == owners.typeIdOfGroup.end()) return std::nullopt;
        xobj::StackFrame one = i < saved.size() ? saved[i] : xobj::StackFrame{};
        auto ownerGroup = owners.groupOfTypeId.find(static_cast<std::uint16_t>(one.extra));
        // Groups are compared, not type ids, so a recorded type id that leads to the same group is
        // kept even if typeIdOfGroup would name another.
        bool sameOwner = ownerGroup != owners.groupOfTypeId.end() && ownerGroup->second == frame.codeGroup;
        // Tree ids are stored signed: 0x8001 is held as -32767 and must be cast back before
        // comparing.
        bool sameTree = sameOwner && static_cast<std::uint16_t>(one.head[kTreeValue]) == frame.treeId;
        if (!sameOwner) one.extra = static_cast<std::int16_t>(typeId->second);
        one.head[kTreeValue] = static_cast<std::int16_t>(frame.treeId);
        one.head[kNodeValue] = static_cast<std::int16_t>(frame.node);
        // The same tree keeps the saved counts. Another takes the counts its tree declares, or the
        // live frame's sizes when no tree is attached. sized still keeps non-zero values past the
        // count.
        std::size_t parameters = sameTree     ? one.arguments.size()
                                 : frame.tree ? std::size_t{frame.tree->argumentCount}
                                              : frame.params.size();
        std::size_t locals = sameTree     ? one.locals.size()
                             : frame.tree ? std::size_t{frame.tree->localCount}
                                          : frame.locals.size();
        one.arguments = sized(frame.params, parameters);
        one.locals = sized(frame.locals, locals);
        // The owner value is kept while the frame runs the same tree, and set to this object when
        // the tree is a different one.
        if (!sameTree) one.head[kOwnerValue] = object.id;
        one.head[kStackObjectValue] = frame.stackObject;
        one.head[kSecondObjectValue] = frame.interactionObject;
        one.word = startedInteraction(running, i) ? 1 : 0;
        frames.push_back(std::move(one));
    }
    return frames;
}

} // namespace lot_save_detail
} // namespace wrn::sim
