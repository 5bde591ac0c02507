/*
 * Answers code-source queries by looking the key up in public tables that a test fills beforehand.
 * Small helpers cover the usual shapes of answer: a copy or a fallback, a pointer into a table, or
 * one string out of a list. A miss loads nothing and comes back as null, an empty optional, false,
 * an empty list or, for a semi-global group, the group asked about. Pointers and references handed
 * out point into the source's own members, so they hold only while the source lives and the entry
 * isn't erased.
 */
#include "support/memory_code_source.h"

// Compiled once here: a test unit that only fills the source's tables compiles none of its lookups.
namespace wrn::test {
namespace {

// The key and fallback types come from the map, not from the arguments, so callers can pass
// `{type, group}`, `nullptr` or `{}` bare. The result is a copy, even of a whole vector.
template <class Map>
typename Map::mapped_type valueOr(const Map& map, const typename Map::key_type& key,
                                  typename Map::mapped_type fallback) {
    auto found = map.find(key);
    return found != map.end() ? found->second : fallback;
}

// Null means no entry; an entry that holds an empty vector still gives a pointer. Adding other
// entries to a std::map doesn't move this one.
template <class Map> const typename Map::mapped_type* pointerTo(const Map& map, const typename Map::key_type& key) {
    auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

// The index counts from zero: with three strings stored, index 2 gives the last and index 3 gives
// nullopt. A stored empty string is a value, not a miss.
std::optional<std::string> entry(const std::map<MemoryCodeSource::TextKey, std::vector<std::string>>& tables,
                                 std::uint32_t group, std::uint16_t id, std::size_t index) {
    auto found = tables.find({group, id});
    if (found == tables.end() || index >= found->second.size()) return std::nullopt;
    return found->second[index];
}

} // namespace

MemoryCodeSource::MemoryCodeSource() = default;
MemoryCodeSource::~MemoryCodeSource() = default;

// The GUID is read before the type is moved into the table. Adding a GUID again assigns over the
// stored type, so earlier references see the new value, and appends the GUID to both lists once
// more.
const sim::ObjectType& MemoryCodeSource::addType(sim::ObjectType type) {
    std::uint32_t guid = sim::guidOf(type);
    typeGuids.push_back(guid);
    definitionGuids.push_back(guid);
    return types.insert_or_assign(guid, std::move(type)).first->second;
}

// Replacing a tree swaps the shared pointer, so a caller that still holds the earlier tree keeps
// it alive and unchanged.
void MemoryCodeSource::addBehavior(std::uint32_t group, std::uint16_t id, bhav::Behavior tree) {
    behaviors[sim::codeKey(group, id)] = std::make_shared<const bhav::Behavior>(std::move(tree));
}

std::shared_ptr<const bhav::Behavior> MemoryCodeSource::behavior(std::uint32_t group, std::uint16_t id) {
    return valueOr(behaviors, sim::codeKey(group, id), nullptr);
}

const std::vector<std::int16_t>* MemoryCodeSource::constants(std::uint32_t group, std::uint16_t id) {
    return pointerTo(constantValues, sim::codeKey(group, id));
}

std::uint32_t MemoryCodeSource::semiGlobalGroup(std::uint32_t group) { return valueOr(semiGlobalGroups, group, group); }

const sim::ObjectType* MemoryCodeSource::objectType(std::uint32_t guid) {
    auto found = types.find(guid);
    return found != types.end() ? &found->second : nullptr;
}

std::optional<std::string> MemoryCodeSource::string(std::uint32_t group, std::uint16_t id, std::size_t index) {
    return entry(texts, group, id, index);
}

// On a miss `text` keeps what it held, so callers must check the result before they read it.
bool MemoryCodeSource::stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) {
    auto found = texts.find({group, id});
    if (found == texts.end() || index >= found->second.size()) return false;
    text.assign(found->second[index]);
    return true;
}

std::optional<std::string> MemoryCodeSource::stringDescription(std::uint32_t group, std::uint16_t id,
                                                               std::size_t index) {
    return entry(descriptions, group, id, index);
}

// The limit is inclusive and nothing is scaled down: a picture 64 wide passes a `maxSide` of 64,
// and one 65 wide is refused.
std::optional<tga::Pixels> MemoryCodeSource::image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) {
    auto found = images.find({group, instance});
    if (found == images.end() || found->second.width > maxSide || found->second.height > maxSide) return std::nullopt;
    return found->second;
}

std::optional<std::string> MemoryCodeSource::catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) {
    return entry(catalogTexts, group, id, index);
}

std::optional<std::string> MemoryCodeSource::interactionString(std::uint32_t group, std::uint16_t id,
                                                               std::size_t index) {
    return entry(interactionTexts, group, id, index);
}

// Matches the exact name, case included. Names live in their own table, so a tree added through
// addBehavior isn't found here until `treeIds` names it.
std::optional<std::uint16_t> MemoryCodeSource::behaviorByName(std::uint32_t group, std::string_view name) {
    auto found = treeIds.find({group, std::string(name)});
    if (found == treeIds.end()) return std::nullopt;
    return found->second;
}

std::shared_ptr<const ttab::InteractionTable> MemoryCodeSource::interactionTable(std::uint32_t group,
                                                                                 std::uint16_t id) {
    return valueOr(interactionTables, sim::codeKey(group, id), nullptr);
}

const std::vector<objf::Function>* MemoryCodeSource::objectFunctions(const sim::ObjectType& type) {
    return pointerTo(functions, sim::codeKey(type.group, type.instance));
}

// Unlike addType, this refuses a GUID that is already present and leaves both GUID lists alone.
const sim::ObjectType* MemoryCodeSource::addMadeObjectType(sim::ObjectType type) {
    auto [entry, added] = types.try_emplace(sim::guidOf(type), std::move(type));
    return added ? &entry->second : nullptr;
}

const sim::ObjectType* MemoryCodeSource::multiTileMaster(const sim::ObjectType& type) {
    auto found = masters.find(sim::guidOf(type));
    return found != masters.end() ? objectType(found->second) : nullptr;
}

// Keeps the order of the stored GUIDs and skips those with no type: three GUIDs, one of them
// unknown, give two pointers.
std::vector<const sim::ObjectType*> MemoryCodeSource::multiTileParts(const sim::ObjectType& type) {
    std::vector<const sim::ObjectType*> found;
    auto guids = parts.find(sim::guidOf(type));
    if (guids == parts.end()) return found;
    for (std::uint32_t guid : guids->second) {
        if (const sim::ObjectType* part = objectType(guid)) found.push_back(part);
    }
    return found;
}

// This is the live list, so a later addType can invalidate iterators into it;
// objectDefinitionGuids returns a copy.
const std::vector<std::uint32_t>& MemoryCodeSource::objectTypeGuids() { return typeGuids; }

std::vector<std::uint32_t> MemoryCodeSource::objectDefinitionGuids() { return definitionGuids; }

const propset::Map* MemoryCodeSource::ageData(std::uint32_t group) { return pointerTo(ages, group); }

std::optional<std::vector<std::uint8_t>> MemoryCodeSource::characterResource(std::uint32_t type, std::uint32_t group) {
    auto found = characterResources.find({type, group});
    if (found == characterResources.end()) return std::nullopt;
    return found->second;
}

// A group with no entry and one with an empty list look the same to the caller.
std::vector<sim::GroupResource> MemoryCodeSource::groupResources(std::uint32_t type, std::uint32_t group) {
    return valueOr(resourcesByGroup, {type, group}, {});
}

std::vector<sim::KeyedResource> MemoryCodeSource::everyGroupResource(std::uint32_t group) {
    return valueOr(everyResource, group, {});
}

const fcns::Tunings* MemoryCodeSource::tunings() { return tuningFile ? &*tuningFile : nullptr; }

const std::vector<slot::Entry>& MemoryCodeSource::globalSlots() { return routingSlots; }

} // namespace wrn::test
