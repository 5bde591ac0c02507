/*
 * Makes objects in the World from their types and fills in the data a fresh object needs before
 * its code runs. Everything goes through makeObject, which sizes the container slots and stores
 * the two counts. On top of it makeParts builds a multi-tile object for starting, with birth,
 * room, group and value set, while makeArchived adds none of these. Both undo a partial set when
 * making fails, but makeParts passes the error on and makeArchived answers with an empty list.
 */
#include "sim/primitives/objects/new_objects.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "sim/core/code_source.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;

constexpr std::size_t kTemplateGuidLowWord = 70;
constexpr std::size_t kTemplateGuidHighWord = 71;
constexpr std::size_t kValueWord = 18;
constexpr std::size_t kTargetSlotCountData = 55;
constexpr std::size_t kSemiGlobalTextCountData = 79;
constexpr std::uint16_t kSemiGlobalTexts = 256;
constexpr std::size_t kMostCounted = 32767;
constexpr std::size_t kLeadDefinitionWords = 12;
constexpr std::uint16_t kNoPart = 0xFFFF;

// A person takes the larger slot count of its type and its template's type.
std::size_t containerSlots(CodeSource& code, const ObjectType& type) {
    std::size_t slots = type.containerSlotCount;
    if (!isPerson(type.definition)) return slots;
    std::uint32_t templateGuid = definitionWord(type.definition, kTemplateGuidLowWord) |
                                 static_cast<std::uint32_t>(definitionWord(type.definition, kTemplateGuidHighWord))
                                     << 16;
    if (const ObjectType* templateType = code.objectType(templateGuid))
        slots = std::max(slots, templateType->containerSlotCount);
    return slots;
}

// The consecutive texts of the semi-global group's STR# 256 from entry 0; 0 for a type that is its own group.
std::int16_t semiGlobalTextCount(CodeSource& code, const ObjectType& type) {
    std::uint32_t semiGlobal = code.semiGlobalGroup(type.group);
    if (semiGlobal == type.group) return 0;
    std::size_t count = 0;
    // Counting ends at the first gap: with entries 0, 1, 2 and 4 present the result is 3. The
    // bound of 32767 keeps the count within the 16-bit field it is stored in.
    while (count < kMostCounted && code.string(semiGlobal, kSemiGlobalTexts, count))
        ++count;
    return static_cast<std::int16_t>(count);
}

// At least 12 definition words, word 10 set and word 11 -1.
bool isArchivedLead(const ObjectType& type) {
    // The size test comes first, so a definition too short to hold word 11 is treated as a plain
    // single object.
    return type.definition.words.size() >= kLeadDefinitionWords &&
           definitionWord(type.definition, kMultiTileWord) != 0 &&
           definitionWord(type.definition, kSubIndexWord) == kNoPart;
}

// A globals list that is too short gives 0 for the entry instead of a read past its end.
std::int16_t globalAt(std::span<const std::int16_t> globals, std::size_t index) {
    return index < globals.size() ? globals[index] : std::int16_t{0};
}

} // namespace

SimObject& makeObject(World& world, CodeSource& code, const ObjectType& type) {
    SimObject& object = *world.create(type.group, type.definition, containerSlots(code, type));
    // Capped before the cast, since a larger size would turn negative in 16 bits.
    object.objectData[kTargetSlotCountData] =
        static_cast<std::int16_t>(std::min(type.targetSlots.size(), kMostCounted));
    object.objectData[kSemiGlobalTextCountData] = semiGlobalTextCount(code, type);
    return object;
}

void stampBirth(SimObject& object, std::span<const std::int16_t> globals) {
    object.birth.year = globalAt(globals, global::kYear);
    object.birth.month = globalAt(globals, global::kMonth);
    object.birth.day = globalAt(globals, global::kDay);
    object.birth.hour = globalAt(globals, global::kHour);
    object.birth.minute = globalAt(globals, global::kMinute);
}

void giveValue(SimObject& object) {
    object.objectData[kValue] = static_cast<std::int16_t>(definitionWord(object.definition, kValueWord));
}

std::vector<SimObject*> makeArchived(World& world, CodeSource& code, const ObjectType& type) {
    // A type that is not a lead becomes a list of one, so one loop and one cleanup serve both
    // cases.
    const std::vector<const ObjectType*> partTypes =
        isArchivedLead(type) ? code.multiTileParts(type) : std::vector<const ObjectType*>{&type};
    std::vector<SimObject*> made;
    try {
        for (const ObjectType* partType : partTypes)
            made.push_back(&makeObject(world, code, *partType));
    } catch (const std::runtime_error&) {
        // Only World::create throws here, when the ids ran out; half an object is worse than none.
        for (SimObject* part : made)
            world.removeOne(*part);
        // The pointers refer to objects just removed, so they must not reach the caller; empty is
        // how failure is reported.
        made.clear();
    }
    return made;
}

// The result is lead first, in the order multiTileParts gives. Nothing is started here: the caller
// passes the list to startCreatedParts.
std::vector<SimObject*> makeParts(World& world, CodeSource& code, const ObjectType& type,
                                  std::span<const std::int16_t> globals) {
    std::vector<SimObject*> parts;
    try {
        for (const ObjectType* partType : code.multiTileParts(type)) {
            SimObject& part = makeObject(world, code, *partType);
            stampBirth(part, globals);
            // Set on every part, since the object is made out of the world.
            part.objectData[kRoom] = -1;
            parts.push_back(&part);
        }
    } catch (...) {
        // Parts that never start would stay on the lot as half an object.
        for (SimObject* part : parts)
            world.removeOne(*part);
        throw;
    }
    // Guards the front() calls below when the type has no parts.
    if (parts.empty()) return parts;
    // Waits until all parts exist; the lead carries its own id as group too, so matching on that
    // id finds the whole object.
    for (SimObject* part : parts)
        part->objectData[kGroup] = parts.front()->id;
    // The value comes from the type asked for, not from the individual part definitions, and goes
    // on the lead alone.
    parts.front()->objectData[kValue] = static_cast<std::int16_t>(definitionWord(type.definition, kValueWord));
    return parts;
}

} // namespace wrn::sim::vm_detail
