/*
 * Resolves the operand reads and writes that need more than a plain index. Owners that code may
 * write come back as references into the live storage, while constants and neighbor fields come
 * back as values. Bad indexes and missing objects mostly stop the run before storage is touched,
 * so callers need not check the reference they get. Constant reads share tableOf, array access
 * goes through objectArray, and neighbor lookups need the neighborhood hook. Some lookups grow the
 * vectors they point into, so a reference should be used before the next lookup.
 */
#include <string>

#include "formats/code/ttab.h"
#include "sim/autonomy/advertisement_group.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/neighborhood_queries.h"
#include "sim/vm/operands.h"

// The lookups of the data owners that have rules of their own: motives, person data, constants, advertisements,
// neighbors, slots, token fields and object arrays.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::size_t kMotiveCount = 16;
constexpr std::size_t kSpeciesData = 186; // 0 for a human Zora
constexpr std::int16_t kLastPersonalityType = 22;
constexpr std::uint16_t kNeighborFieldCount = 11;
constexpr std::uint16_t kTokenFieldCount = 8;
constexpr std::uint16_t kTokenAddressEnd = 10; // fields 8 and 9 would name the token itself
// Number of tables in a scope, matching the seven table bits of a constant's index.
constexpr std::uint32_t kConstantScope = 128;
constexpr std::uint16_t kPrivateConstants = 4096;
constexpr std::uint16_t kSemiGlobalConstants = 8192;
constexpr std::uint16_t kGlobalConstants = 256;

// Takes a signed index so that a negative one is refused before it is cast to an unsigned size.
bool within(std::int64_t index, std::size_t size) { return index >= 0 && index < static_cast<std::int64_t>(size); }

// A running thread always has a frame; one that has none names no object.
std::int16_t lastStackObject(const ThreadState& thread) {
    return thread.frames.empty() ? std::int16_t{0} : thread.frames.back().stackObject;
}

// Out of line, so that a constant's read builds no text on its way.
[[noreturn, gnu::noinline, gnu::cold]] void stopInvalidConstant(std::uint16_t index) {
    stop(Outcome::error, "invalid constant", hex(index, 4));
}

[[noreturn, gnu::noinline, gnu::cold]] void stopNoConstantTable(std::uint32_t group, std::uint32_t instance) {
    stop(Outcome::missingCode, "constant table not found", hex(group, 8) + " " + hex(instance, 4));
}

// Execution::constantTable, inline in the constant read.
[[gnu::always_inline]] inline const std::vector<std::int16_t>& tableOf(CodeSource& code, std::uint32_t tableNumber,
                                                                       std::uint32_t scopeSize, Frame& frame) {
    // Table numbers run through the three scopes in turn. With a scope size of 128, number 5 is
    // private table 4101, number 130 is semi-global table 8194 and number 258 is global table 258.
    std::uint32_t group = kGlobalGroup;
    // For a number in the first two scopes this unsigned sum may wrap, which does no harm because
    // the branches below replace it before it is used.
    std::uint32_t instance = kGlobalConstants + tableNumber - 2 * scopeSize;
    if (tableNumber < scopeSize) {
        group = frame.codeGroup;
        instance = kPrivateConstants + tableNumber;
    } else if (tableNumber < 2 * scopeSize) {
        // Scope is taken from the frame's code group, so the same index can reach different tables
        // in different frames.
        group = code.semiGlobalGroup(frame.codeGroup);
        instance = kSemiGlobalConstants + tableNumber - scopeSize;
    }
    const std::vector<std::int16_t>* table = code.constants(group, static_cast<std::uint16_t>(instance));
    if (!table) stopNoConstantTable(group, instance);
    return *table;
}

} // namespace

// Also finds objects that have been removed, so a tree can still read the data of a stack object
// that is gone. An id known to neither stops the run.
SimObject& Execution::stackData() {
    std::int16_t id = lastStackObject(thread);
    SimObject* object = world().findIncludingRemoved(id);
    if (!object) stop(Outcome::error, "stack object does not exist", std::to_string(id));
    return *object;
}

// The reference is to the person's own motive, so writing through it changes the person at once.
// Indexes 0 to 15 are accepted.
float& Execution::motive(SimObject& object, std::int64_t index) {
    if (!isPerson(object)) stop(Outcome::error, "motives on an object that is not a person", std::to_string(object.id));
    if (!within(index, kMotiveCount)) stop(Outcome::error, "motive number out of range", std::to_string(index));
    return object.motives[static_cast<std::size_t>(index)];
}

std::int16_t& Execution::personData(SimObject& object, std::int64_t index) {
    if (!isPerson(object))
        stop(Outcome::error, "person data on an object that is not a person", std::to_string(object.id));
    // The person check comes first, so ensurePersonData is not called on other objects.
    return slotAt(object.ensurePersonData(), index, "person data");
}

// A single-tile object answers with its own definition words. For a multi-tile one the words come
// from the master of its type, and a type that is unknown or has no master stops the run.
const std::vector<std::uint16_t>& Execution::stackMasterDefinition() {
    SimObject& stack = stackData();
    if (!isMultiTile(stack)) return stack.definition.words;
    const ObjectType* type = code.objectType(guidOf(stack));
    const ObjectType* master = type ? code.multiTileMaster(*type) : nullptr;
    if (!master) stop(Outcome::error, "multi-tile object without a master", hex(guidOf(stack), 8));
    return master->definition.words;
}

// Bits 0-6 the entry; bits 7-12 and 15 the table; bits 13-14 the scope: private, semi-global, global.
std::int16_t Execution::constant(std::uint16_t index, Frame& frame) {
    // Index 0x2083 splits into entry 3, table 1 and scope 1, which is table number 129 and so
    // semi-global table 8193. Bit 15 is the table's highest bit: index 0x8000 is entry 0 of
    // private table 64.
    std::uint32_t entry = index & 0x7Fu;
    std::uint32_t table = (index >> 7 & 0x3Fu) | (index >> 15 & 1u) << 6;
    std::uint32_t scope = index >> 13 & 3u;
    // Two scope bits can hold 3, but there are three scopes. Without this check tableOf would
    // treat that value as a global table further up.
    if (scope == 3) stopInvalidConstant(index);
    const std::vector<std::int16_t>& values = tableOf(code, scope * kConstantScope + table, kConstantScope, frame);
    if (entry >= values.size()) stopOutOfRange("constant", entry);
    return values[entry];
}

// The low three bits name the temp that holds the entry, and the other 13 bits are the table
// number, with 1024 tables to a scope. Index 0x2012 takes the entry from temp 2 and reads table
// number 1026, which is semi-global table 8194.
std::int16_t Execution::constantByTemp(std::uint16_t index, Frame& frame) {
    std::int16_t entry = slotAt(thread.temps, index & 7u, "temp");
    return slotAt(constantTable(index >> 3, 8 * kConstantScope, frame), entry, "constant");
}

const std::vector<std::int16_t>& Execution::constantTable(std::uint32_t tableNumber, std::uint32_t scopeSize,
                                                          Frame& frame) {
    return tableOf(code, tableNumber, scopeSize, frame);
}

std::int16_t Execution::neighborField(std::int16_t neighbor, std::uint16_t field) {
    NeighborhoodQueries* neighborhood = vm.hooks.neighborhood;
    if (!neighborhood) stop(Outcome::unsupported, "neighbor fields need the neighborhood", std::to_string(field));
    // Fields from 11 up read as 0 without asking the neighborhood. A lower field that it cannot
    // answer stops the run as unsupported.
    if (field >= kNeighborFieldCount) return 0;
    std::optional<std::uint16_t> value = neighborhood->neighborData(neighbor, field);
    if (!value) stop(Outcome::unsupported, "neighbor field not implemented", std::to_string(field));
    // The bits are kept, so a field of 65535 reads as -1.
    return static_cast<std::int16_t>(*value);
}

std::int16_t& Execution::neighborPersonData(std::int64_t index) {
    NeighborhoodQueries* neighborhood = vm.hooks.neighborhood;
    if (!neighborhood) stop(Outcome::unsupported, "neighbor person data needs the neighborhood", std::to_string(index));
    // The top frame's stack object number is taken here as a neighbor's number, not looked up in
    // the world.
    std::int16_t neighbor = lastStackObject(thread);
    std::vector<std::int16_t>* data = neighborhood->neighborPersonData(neighbor);
    if (!data) stop(Outcome::error, "missing neighbor for data access", std::to_string(neighbor));
    if (!within(index, data->size())) stop(Outcome::error, "person data field is out of range", std::to_string(index));
    return (*data)[static_cast<std::size_t>(index)];
}

// Goes from the neighbor to its GUID and from there to the object type, so the neighbor's person
// need not be on the lot. An unknown type is reported with the same error as an index past the
// definition's end.
std::int16_t Execution::neighborDefinitionField(std::uint16_t index) {
    NeighborhoodQueries* neighborhood = vm.hooks.neighborhood;
    if (!neighborhood) stop(Outcome::unsupported, "neighbor fields need the neighborhood", std::to_string(index));
    std::int16_t neighbor = lastStackObject(thread);
    std::optional<std::uint32_t> guid = neighborhood->neighborGuid(neighbor);
    if (!guid) stop(Outcome::error, "missing neighbor for data access", std::to_string(neighbor));
    const ObjectType* type = code.objectType(*guid);
    if (!type || index >= type->definition.words.size())
        stop(Outcome::error, "index into object definition out of range",
             std::to_string(index) + " of neighbor " + std::to_string(neighbor) + " " + hex(*guid, 8));
    return static_cast<std::int16_t>(type->definition.words[index]);
}

std::int16_t& Execution::temporaryTokenField(std::uint16_t index) {
    // The wider limit is tested first: 10 and up is an error, 8 and 9 are unsupported, and 0 to 7
    // reach the running object's token context.
    if (index >= kTokenAddressEnd) stop(Outcome::error, "temporary token field out of range", std::to_string(index));
    if (index >= kTokenFieldCount)
        stop(Outcome::unsupported, "temporary token fields 8 and 9 (the token's address) not implemented",
             std::to_string(index));
    return me().tokenContext[index];
}

// Hands out the slot's content for reading or writing; an object with no slots refuses every
// index.
std::int16_t& Execution::slotValue(SimObject& object, std::int64_t index) {
    if (!within(index, object.slotContents.size()))
        stop(Outcome::error, "slot number out of range", std::to_string(index));
    return object.slotContents[static_cast<std::size_t>(index)];
}

// Gives the entry for a motive in the interaction under test, in the group that fits the running
// person. Writes through the reference change testedInteraction itself.
ttab::MotiveEffect& Execution::testedAd(std::uint16_t motive) {
    if (!testedInteraction) stop(Outcome::error, "no interaction tested for its advertisement");
    SimObject& zora = me();
    // A person without person data yet counts as human.
    bool human = isPerson(zora) && (!zora.personData || (*zora.personData)[kSpeciesData] == 0);
    if (!human) stop(Outcome::error, "advertisement for something that is not a human Zora", std::to_string(zora.id));
    if (motive >= kMotiveCount) stop(Outcome::error, "advertisement motive out of range", std::to_string(motive));
    std::size_t group = advertisementGroup(zora);
    auto& groups = testedInteraction->motiveEffects;
    // Missing groups and entries are added with default values, so a write always has a place:
    // motive 5 in a group of three entries grows it to six. Growing may move the storage and
    // invalidate references taken earlier.
    if (groups.size() <= group) groups.resize(group + 1);
    std::vector<ttab::MotiveEffect>& entries = groups[group];
    if (entries.size() <= motive) entries.resize(motive + 1u);
    return entries[motive];
}

// Checks the range 0 to 22 and does nothing else with the value.
void Execution::personalityType(std::int16_t value) {
    if (value < 0 || value > kLastPersonalityType)
        stop(Outcome::error, "advertisement personality type out of range", std::to_string(value));
}

// Takes the index into the function table itself, not the function number of Run Functional Tree.
// An unknown type, a table too short or an action tree of 0 answers false without stopping the
// run.
bool Execution::hasFunction(const SimObject& object, std::uint16_t index) {
    const ObjectType* type = code.objectType(guidOf(object));
    const std::vector<objf::Function>* functions = type ? code.objectFunctions(*type) : nullptr;
    return functions && index < functions->size() && (*functions)[index].actionTree != 0;
}

std::vector<std::int16_t>& Execution::objectArray(SimObject& object, std::int64_t array) {
    if (!within(array, object.objectArrays.size())) stop(Outcome::error, "bad object array", std::to_string(array));
    // Iterators are brought up to the number of arrays, with new ones at 0, so that arrayValue can
    // index them by the same number without a check of its own.
    if (object.arrayIterators.size() < object.objectArrays.size())
        object.arrayIterators.resize(object.objectArrays.size());
    return object.objectArrays[static_cast<std::size_t>(array)];
}

std::int16_t& Execution::arrayValue(SimObject& object, std::int64_t array, bool atIterator) {
    // Must come before the iterator is taken, since objectArray checks the array number and may
    // resize the iterators.
    std::vector<std::int16_t>& values = objectArray(object, array);
    std::int16_t& iterator = object.arrayIterators[static_cast<std::size_t>(array)];
    // Without atIterator the caller gets the iterator itself, to read or move it. It is not
    // checked here, so it may stand outside the array until an element is asked for.
    if (!atIterator) return iterator;
    // An empty array stops here even with its iterator at 0.
    if (!within(iterator, values.size()))
        stop(Outcome::error, "array iterator does not exist", std::to_string(iterator));
    return values[static_cast<std::size_t>(iterator)];
}

// Reaches an element by its number and leaves the array's iterator where it was.
std::int16_t& Execution::arrayElement(SimObject& object, std::int64_t array, std::int64_t element) {
    std::vector<std::int16_t>& values = objectArray(object, array);
    if (!within(element, values.size())) stop(Outcome::error, "array element does not exist", std::to_string(element));
    return values[static_cast<std::size_t>(element)];
}

} // namespace wrn::sim::vm_detail
