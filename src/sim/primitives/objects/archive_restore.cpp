#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "diag/log.h"
#include "formats/objects/object_archive.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/loading/saved_state.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/primitives/objects/object_reset.h"
#include "sim/vm/vm.h"

// Objects that inventories keep outside the lot come back into it off the lot, for the behaviour code to place:
// archived ones with their saved state under new ids, plain ones new.
namespace wrn::sim::vm_detail {
namespace {

using namespace object_data;
using Group = std::vector<SimObject*>; // one archived object's parts, lead first
using IdMap = std::unordered_map<std::int16_t, std::int16_t>;

constexpr std::size_t kFlagsData = 8;
constexpr std::int16_t kFlagsKept = static_cast<std::int16_t>(0xFEDF); // clears 0x0020 and 0x0100
constexpr std::array<std::size_t, 3> kObjectIdData{kContainer, 90, 95};
constexpr std::array<std::size_t, 2> kClearedData{25, kUseCount};
constexpr std::size_t kArchivedFunction = 2;
constexpr std::size_t kValueWord = 18;
constexpr std::int32_t kNoPlace = -65536;
constexpr const char* kIdChangeTree = "CT - Handle Object ID Change";
// Kinds that are never made off the lot: people, templates and kinds made only by the game.
constexpr std::array<std::uint16_t, 3> kNotMadeKinds{kPersonKind, 16, 17};

std::int16_t mapped(const IdMap& ids, std::int16_t old) {
    auto found = ids.find(old);
    return found != ids.end() ? found->second : std::int16_t{0};
}

void warnMissingType() {
    WRN_WARN_ONCE("simulation: an archived object whose type is missing or has no lead part is left out");
}

// Each part takes its saved record; the old ids are noted for renumbering. An old id of 0 names no object.
void applyRecords(const Group& parts, const archive::Object& archived, CodeSource& code, const ObjectType& lead,
                  IdMap& ids) {
    for (std::size_t i = 0; i < parts.size() && i < archived.parts.size(); ++i) {
        SimObject& part = *parts[i];
        const xobj::SavedObject& saved = archived.parts[i].object;
        const ObjectType* type = code.objectType(guidOf(part));
        for (const std::string& problem : applySavedState(part, saved, code, type ? *type : lead))
            WRN_WARN_ONCE("simulation: an archived object: " + problem);
        if (saved.data[kOwnId] != 0) ids[saved.data[kOwnId]] = part.id;
    }
}

// Every archived object made with its saved state; none when the first can't be made.
std::optional<std::vector<Group>> makeGroups(World& world, CodeSource& code, const archive::Record& record,
                                             IdMap& ids) {
    std::vector<Group> groups;
    for (const archive::Object& archived : record.objects) {
        const ObjectType* type = code.objectType(archived.id);
        Group parts = type ? makeArchived(world, code, *type) : Group{};
        if (parts.empty()) {
            warnMissingType();
            if (groups.empty()) return std::nullopt;
            continue;
        }
        applyRecords(parts, archived, code, *type, ids);
        groups.push_back(std::move(parts));
    }
    return groups;
}

// The saved ids of the group and of what its parts held become the new ones; ids of objects not restored become 0.
void renumber(const Group& group, const IdMap& ids, CodeSource& code) {
    for (SimObject* part : group) {
        part->objectData[kOwnId] = part->id;
        part->objectData[kGroup] = group.size() > 1 ? group.front()->id : part->id;
        for (std::size_t data : kObjectIdData)
            part->objectData[data] = mapped(ids, part->objectData[data]);
        for (std::int16_t& held : part->slotContents)
            held = mapped(ids, held);
        for (std::size_t data : kClearedData)
            part->objectData[data] = 0;
        if (code.behaviorByName(part->group, kIdChangeTree))
            WRN_WARN_ONCE("simulation: a restored object's \"CT - Handle Object ID Change\" isn't run yet");
    }
}

void takeOffLot(SimObject& part, CodeSource& code) {
    part.objectData[kFlagsData] &= kFlagsKept;
    part.objectData[kUseCount] = 0;
    part.objectData[kRoom] = -1;
    part.x = kNoPlace;
    part.y = kNoPlace;
    part.level = 1;
    part.onGrid = false;
    if (const ObjectType* type = code.objectType(guidOf(part))) restartMain(part, *type, code);
}

// Facings become relative to the first lead's, which comes back facing 0; what the parts hold turns with them.
void turnWithLead(World& world, const Group& group) {
    const std::int16_t lead = group.front()->objectData[kDirection];
    // Each object turns once, also a part that another part holds.
    std::vector<SimObject*> turning = group;
    for (const SimObject* part : group) {
        for (std::int16_t held : part->slotContents) {
            SimObject* object = held > 0 ? world.find(held) : nullptr;
            if (object && std::find(turning.begin(), turning.end(), object) == turning.end()) turning.push_back(object);
        }
    }
    for (SimObject* object : turning)
        object->objectData[kDirection] = static_cast<std::int16_t>((object->objectData[kDirection] - lead) & 7);
}

} // namespace

std::int16_t Execution::restoreArchive(std::uint32_t archive, std::span<const std::int16_t> arguments) {
    World& lot = world();
    if (archive == 0 || !lot.objectArchive) return 0;
    const std::optional<std::vector<std::uint8_t>> bytes = lot.objectArchive(archive);
    const std::optional<archive::Record> record = bytes ? archive::readRecord(*bytes) : std::nullopt;
    if (!record || record->objects.empty()) return 0;

    IdMap ids;
    const std::optional<std::vector<Group>> groups = makeGroups(lot, code, *record, ids);
    if (!groups) return 0;
    for (const Group& group : *groups)
        renumber(group, ids, code);
    SimObject& lead = *groups->front().front();
    lead.objectData[kContainer] = 0;
    lead.objectData[kContainerSlot] = -1;
    for (const Group& group : *groups)
        for (SimObject* part : group)
            takeOffLot(*part, code);
    for (const Group& group : *groups) {
        for (SimObject* part : group) {
            const ObjectType* type = code.objectType(guidOf(*part));
            const std::vector<objf::Function>* functions = type ? code.objectFunctions(*type) : nullptr;
            if (!functions || functions->size() <= kArchivedFunction) continue;
            if (std::uint16_t tree = (*functions)[kArchivedFunction].actionTree)
                runNow(*part, type->group, tree, 0, arguments); // its failure changes nothing here
        }
    }
    turnWithLead(lot, groups->front());
    return lead.id;
}

std::int16_t Execution::createOutOfWorld(std::uint32_t guid) {
    const ObjectType* type = code.objectType(guid);
    if (!type) return 0;
    const std::uint16_t kind = definitionWord(type->definition, kKindWord);
    if (std::find(kNotMadeKinds.begin(), kNotMadeKinds.end(), kind) != kNotMadeKinds.end()) return 0;
    const Group made = makeArchived(world(), code, *type);
    if (made.empty()) return 0;
    SimObject& lead = *made.front();
    for (SimObject* object : made) {
        stampBirth(*object);
        object->objectData[kRoom] = -1;
        if (made.size() > 1) object->objectData[kGroup] = lead.id;
    }
    if (made.size() == 1) {
        startCreated(lead, *type);
        giveValue(lead);
    } else {
        lead.objectData[kValue] = static_cast<std::int16_t>(definitionWord(type->definition, kValueWord));
        startCreatedParts(made);
    }
    return lead.id;
}

} // namespace wrn::sim::vm_detail
