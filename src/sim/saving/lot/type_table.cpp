/*
 * Extends and refreshes a lot's object type table for a save. `addNewTypes` walks the live
 * objects, has `newEntry` build an entry for a type the table lacks, and leaves the entry, its id
 * and group links and its signature values in the shared `TypeOwners`. It does not change the
 * image's table. `typeTableRecord` takes signature values from the same owners and puts them into
 * a copy of the table it is given, matching entries by GUID.
 */
#include "sim/saving/lot/type_table.h"

#include "sim/core/object_type.h"
#include "sim/loading/type_signature.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

namespace wrn::sim {
namespace {

constexpr std::uint16_t kLastTypeId = 32767;
constexpr std::uint16_t kTypeCountList = 256; // of the semi-global group: one entry per type that shares it
constexpr std::int32_t kMostTypeCount = 32767;
constexpr std::size_t kCatalogListWord = 41;
constexpr std::size_t kValueLowWord = 29;
constexpr std::size_t kValueHighWord = 30;
constexpr std::uint16_t kLeadPart = 0xFFFF;
constexpr std::uint32_t kPartRole = 1;
constexpr std::uint32_t kLeadRole = 3;
constexpr std::size_t kCountLowValue = 8;
constexpr std::size_t kCountHighValue = 9;

// Fills values 0 to 7 only. Values 8 and 9 hold the shared type count, so a refresh through
// `typeTableRecord` leaves that count alone.
void putSignatures(objt::Entry& entry, const SavedTypeValues& values) {
    std::array<std::int16_t, 8> halves = typeValueHalves(values);
    std::copy(halves.begin(), halves.end(), entry.values.begin());
}

// Counts strings from index 0 to the first missing one, so a gap ends the count: with 0, 1 and 3
// present the result is 2. A group that is its own semi-global group gives 0.
std::int32_t sharedTypeCount(CodeSource& code, std::uint32_t group) {
    std::uint32_t semiGlobal = code.semiGlobalGroup(group);
    if (semiGlobal == group) return 0;
    std::int32_t count = 0;
    while (count < kMostTypeCount && code.string(semiGlobal, kTypeCountList, static_cast<std::size_t>(count)))
        ++count;
    return count;
}

// A definition that has the multi-tile word but is too short for the sub-index word counts as a
// part, not as the lead.
std::uint32_t multiTileRole(const objd::ObjectDefinition& definition) {
    const std::vector<std::uint16_t>& words = definition.words;
    if (words.size() <= kMultiTileWord || words[kMultiTileWord] == 0) return 0;
    return words.size() > kSubIndexWord && words[kSubIndexWord] == kLeadPart ? kLeadRole : kPartRole;
}

std::string catalogName(CodeSource& code, const ObjectType& type) {
    const objd::ObjectDefinition& definition = type.definition;
    std::uint16_t list = definition.words.size() > kCatalogListWord ? definition.words[kCatalogListWord] : 0;
    std::optional<std::string> name = code.catalogString(type.group, list, 0);
    // A missing and an empty catalog string both fall back to the definition's own name behind an
    // asterisk, so "lamp" becomes "*lamp".
    if (name && !name->empty()) return *name;
    return "*" + definition.name;
}

objt::Entry newEntry(CodeSource& code, const ObjectType& type, std::uint16_t id, const SavedTypeValues& values) {
    const objd::ObjectDefinition& definition = type.definition;
    objt::Entry entry;
    entry.guid = guidOf(type);
    putSignatures(entry, values);
    auto count = static_cast<std::uint32_t>(sharedTypeCount(code, type.group));
    // Low half first: a count of 300 is stored as 300 and 0.
    entry.values[kCountLowValue] = static_cast<std::int16_t>(count & 0xFFFF);
    entry.values[kCountHighValue] = static_cast<std::int16_t>(count >> 16);
    entry.id = id;
    entry.kind = definitionWord(definition, kKindWord);
    entry.flags = multiTileRole(definition);
    if (entry.flags != kPartRole) entry.name = catalogName(code, type);
    // Joins two 16-bit words: low 5 and high 2 give 0x00020005. The cast comes before the shift to
    // keep it unsigned.
    entry.word = definitionWord(definition, kValueLowWord) |
                 static_cast<std::uint32_t>(definitionWord(definition, kValueHighWord)) << 16;
    return entry;
}

} // namespace

void addNewTypes(const dbpf::PackageImage& image, const World& world, CodeSource& code, TypeOwners& owners) {
    std::optional<objt::ObjectTypeTable> table = lot_save_detail::typesOf(image);
    if (!table) return;
    std::unordered_set<std::uint32_t> known;
    std::uint16_t highestId = 0;
    for (const objt::Entry& entry : table->entries) {
        known.insert(entry.guid);
        highestId = std::max(highestId, entry.id);
    }

    for (const auto& [id, object] : world.objects) {
        if (id < 1 || !object || object->removed) continue;
        std::uint32_t guid = guidOf(*object);
        // Ids stop at 32767. Once that one is given out, further unknown types are passed over
        // rather than numbered past the limit.
        if (known.count(guid) || highestId >= kLastTypeId) continue;
        const ObjectType* type = code.objectType(guid);
        if (!type) continue;
        std::int16_t neighborId = 0;
        bool person = definitionWord(type->definition, kKindWord) == kPersonKind;
        if (person) {
            // Its GUID stays unknown, so a later Zora of the type whose file is made still makes the entry.
            neighborId = world.neighborIdOf(*object);
            if (!owners.madeZoraIds.count(neighborId)) continue;
        }

        auto typeId = static_cast<std::uint16_t>(highestId + 1);
        SavedTypeValues values = savedTypeValues(code, *type);
        objt::Entry entry = newEntry(code, *type, typeId, values);
        if (person) {
            // A person's entry carries the Zora's first name in place of the one `newEntry` chose,
            // or an empty name when none is on record.
            auto name = world.firstNames.find(neighborId);
            entry.name = name != world.firstNames.end() ? name->second : std::string();
        }
        // Marked at once, so the next object of the same type makes no second entry.
        known.insert(guid);
        owners.newTypes.push_back(std::move(entry));
        // `try_emplace` keeps what is there: when several types share a group, the group stays
        // linked to the type id entered first.
        owners.typeIdOfGroup.try_emplace(type->group, typeId);
        owners.groupOfTypeId.try_emplace(typeId, type->group);
        owners.savedValuesOfGuid.try_emplace(guid, values);
        highestId = typeId;
    }
}

namespace lot_save_detail {

objt::ObjectTypeTable typeTableRecord(const objt::ObjectTypeTable& table, const TypeOwners& owners,
                                      const std::unordered_set<std::uint32_t>& keptTypeGuids) {
    objt::ObjectTypeTable written = table;
    for (objt::Entry& entry : written.entries) {
        auto values = owners.savedValuesOfGuid.find(entry.guid);
        // A type in `keptTypeGuids` keeps the signatures it was read with, so they still match its
        // untouched objects.
        if (values != owners.savedValuesOfGuid.end() && !keptTypeGuids.count(entry.guid))
            putSignatures(entry, values->second);
    }
    return written;
}

} // namespace lot_save_detail
} // namespace wrn::sim
