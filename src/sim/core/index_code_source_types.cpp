/*
 * Builds the object type tables from the index's definitions in one pass and answers type lookups
 * from them. Each question that needs them goes through loadObjectTypes, whose first call sends
 * the index's definitions through loadDefinition to fill the type store, the GUID list, the
 * multi-tile maps and the person templates. When a GUID is defined more than once, the first
 * readable definition in index order becomes the type, and the later ones still count in the
 * definition list. Pointers handed out stay valid as types are added, because the store never
 * moves a value.
 */
#include "sim/core/index_code_source.h"

#include "diag/log.h"
#include "formats/code/objd.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

// The object types: every definition of the index read once, on the first question that needs them.
namespace wrn::sim {
namespace {

// Definition words read here, beside the kind and GUID words.
constexpr std::size_t kMasterWord = 10; // the multi-tile master id; not 0 on every tile of one
constexpr std::size_t kSlotsWord = 20;  // the instance of the type's slot table
constexpr std::size_t kTemplateLowWord = 70;
constexpr std::size_t kTemplateHighWord = 71;
constexpr std::size_t kLeadPartWord = 63; // not 0 on the part that leads a multi-tile object
// The sub-index that marks a multi-tile object's master definition; a definition with a master id
// and another sub-index is one of its tiles.
constexpr std::uint16_t kMasterSubIndex = 0xFFFF;

constexpr std::uint16_t kContainerSlot = 0;
constexpr std::uint16_t kRoutingSlot = 3;
constexpr std::uint16_t kTargetSlot = 4;

// The master id fills the low 16 bits and the group the bits above, so two different pairs never
// share a key: group 0x7F000001 with id 0x1234 gives 0x7F0000011234.
std::uint64_t multiTileKeyOf(std::uint32_t group, std::uint16_t masterId) {
    return static_cast<std::uint64_t>(group) << 16 | masterId;
}

// A definition too short to hold the word counts as not leading.
bool leadsMultiTile(const ObjectType& part) {
    const std::vector<std::uint16_t>& words = part.definition.words;
    return words.size() > kLeadPartWord && words[kLeadPartWord] != 0;
}

} // namespace

void IndexCodeSource::loadObjectTypes() {
    if (typesLoaded_) return;
    // Set before the pass, so the pass runs at most once even if it throws partway.
    typesLoaded_ = true;
    const std::vector<const content::ResourceIndex::Resource*>& resources = index_.resources();
    // An upper bound for the reserves below: duplicates and unreadable definitions are counted
    // although they add no type.
    auto count = static_cast<std::size_t>(std::count_if(resources.begin(), resources.end(), [](const auto* resource) {
        return resource->entry.key.type == kObjdType;
    }));
    types_.reserve(count);
    typeGuids_.reserve(count);
    definitions_.reserve(count);
    for (const content::ResourceIndex::Resource* resource : resources) {
        if (resource->entry.key.type == kObjdType) loadDefinition(*resource);
    }
}

// Registers one definition in the tables. A definition that fails to parse leaves no trace in
// them; one whose slots fail is still registered, since readSlots catches its own errors.
void IndexCodeSource::loadDefinition(const content::ResourceIndex::Resource& resource) {
    ObjectType type;
    try {
        type.definition = objd::parse(index_.read(resource));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("objects: an object definition that can't be read is left out: ") + error.what());
        return;
    }
    // The group has to be set before readSlots and the multi-tile key, which both look things up
    // by it.
    type.group = resource.entry.key.group;
    type.instance = static_cast<std::uint16_t>(resource.entry.key.instance);
    const std::vector<std::uint16_t>& words = type.definition.words;
    std::uint32_t guid = guidOf(type.definition);
    // Recorded ahead of the duplicate check, so a GUID defined in several packages keeps an entry
    // for each and definitionFilter can judge them separately.
    definitions_.push_back({guid, resource.package});
    if (words.size() > kSlotsWord && words[kSlotsWord] != 0) readSlots(type);

    // Taken before this definition is inserted; otherwise each one would look like a duplicate of
    // itself.
    bool known = types_.find(guid) != nullptr;
    if (words.size() > kMasterWord && words[kMasterWord] != 0) {
        std::uint64_t key = multiTileKeyOf(type.group, words[kMasterWord]);
        if (words.size() > kSubIndexWord && words[kSubIndexWord] == kMasterSubIndex) {
            // emplace keeps the first master found for a key, while a repeated tile GUID is left
            // out below so that no part is listed twice.
            multiTileMasters_.emplace(key, guid);
        } else if (!known) {
            multiTileParts_[key].push_back(guid);
        }
    }
    if (isPerson(type.definition)) {
        // The GUID is split over two 16-bit words: low 0x5678 and high 0x1234 give 0x12345678. The
        // high word is widened before the shift to keep it in unsigned arithmetic.
        std::uint32_t templateGuid = definitionWord(type.definition, kTemplateLowWord) |
                                     static_cast<std::uint32_t>(definitionWord(type.definition, kTemplateHighWord))
                                         << 16;
        // The first person definition in a group decides the template for the whole group.
        personTemplates_.emplace(type.group, templateGuid);
    }
    // The first definition of a GUID in index order is the type.
    if (!known) {
        types_.insert(guid, std::move(type));
        typeGuids_.push_back(guid);
    }
}

// Needs type.group set and a definition long enough to hold kSlotsWord, which the caller checks. A
// missing table leaves the type's slot fields as they were.
void IndexCodeSource::readSlots(ObjectType& type) {
    try {
        std::optional<std::vector<std::uint8_t>> bytes =
            bytesOf(kSlotType, type.group, type.definition.words[kSlotsWord]);
        if (!bytes) return;
        slot::Slots slots = slot::parse(*bytes);
        // Counted while the parsed list is still whole; the routing and target lists must likewise
        // be copied out before the erase below removes their entries.
        type.containerSlotCount = slots.containerCount();
        auto kept = [&](std::uint16_t kind) {
            std::vector<slot::Entry> entries;
            entries.reserve(
                static_cast<std::size_t>(std::count_if(slots.entries.begin(), slots.entries.end(),
                                                       [&](const slot::Entry& entry) { return entry.type == kind; })));
            for (const slot::Entry& entry : slots.entries) {
                if (entry.type == kind) entries.push_back(entry);
            }
            return entries;
        };
        type.routingSlots = kept(kRoutingSlot);
        type.targetSlots = kept(kTargetSlot);
        // The container slots keep the parsed list itself; the other kinds are dropped.
        std::erase_if(slots.entries, [](const slot::Entry& entry) { return entry.type != kContainerSlot; });
        for (slot::Entry& entry : slots.entries)
            slot::settleContainerSlot(entry);
        type.containerSlots = std::move(slots.entries);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("objects: slots that can't be read are left out: ") + error.what());
    }
}

const ObjectType* IndexCodeSource::objectType(std::uint32_t guid) {
    loadObjectTypes();
    return types_.find(guid);
}

// Returns null when the GUID is already taken and leaves the existing type alone. A made type is
// found by objectType but joins neither typeGuids_ nor the multi-tile maps, so the listings still
// show only the index's types.
const ObjectType* IndexCodeSource::addMadeObjectType(ObjectType type) {
    loadObjectTypes();
    std::uint32_t guid = guidOf(type.definition);
    if (types_.find(guid)) return nullptr;
    const ObjectType& added = types_.insert(guid, std::move(type));
    // A new type may be the template a person group's code comes from.
    behaviorsAsked_.clear();
    return &added;
}

// No key means the type isn't multi-tile: its definition is too short or its master id is 0.
// Loading first guarantees that the maps the callers search next are filled.
std::optional<std::uint64_t> IndexCodeSource::multiTileKey(const ObjectType& type) {
    loadObjectTypes();
    const std::vector<std::uint16_t>& words = type.definition.words;
    if (words.size() <= kMasterWord || words[kMasterWord] == 0) return std::nullopt;
    return multiTileKeyOf(type.group, words[kMasterWord]);
}

const ObjectType* IndexCodeSource::multiTileMaster(const ObjectType& type) {
    std::optional<std::uint64_t> key = multiTileKey(type);
    if (!key) return nullptr;
    auto master = multiTileMasters_.find(*key);
    return master != multiTileMasters_.end() ? objectType(master->second) : nullptr;
}

// The parts come in index order with the lead moved to the front. The result is empty for a type
// that isn't multi-tile and for one whose tiles have no lead.
std::vector<const ObjectType*> IndexCodeSource::multiTileParts(const ObjectType& type) {
    std::vector<const ObjectType*> parts;
    std::optional<std::uint64_t> key = multiTileKey(type);
    if (!key) return parts;
    auto guids = multiTileParts_.find(*key);
    if (guids == multiTileParts_.end()) return parts;
    for (std::uint32_t guid : guids->second) {
        if (const ObjectType* part = objectType(guid)) parts.push_back(part);
    }
    auto lead = std::find_if(parts.begin(), parts.end(), [](const ObjectType* part) { return leadsMultiTile(*part); });
    // Without a lead part the tiles can't be placed as one object.
    if (lead == parts.end()) return {};
    // Moves only the lead and keeps the others in order: a, b, lead, c becomes lead, a, b, c.
    std::rotate(parts.begin(), lead, lead + 1);
    return parts;
}

const std::vector<std::uint32_t>& IndexCodeSource::objectTypeGuids() {
    loadObjectTypes();
    return typeGuids_;
}

std::vector<std::uint32_t> IndexCodeSource::objectDefinitionGuids() {
    loadObjectTypes();
    std::vector<std::uint32_t> guids;
    std::unordered_set<std::uint32_t> listed;
    for (const Definition& definition : definitions_) {
        if (definitionFilter && !definitionFilter(definition.package)) continue;
        // A GUID is listed at the first definition the filter accepts. If packages 1 and 2 both
        // define it and only 2 is accepted, it is still listed, once.
        if (listed.insert(definition.guid).second) guids.push_back(definition.guid);
    }
    return guids;
}

} // namespace wrn::sim
