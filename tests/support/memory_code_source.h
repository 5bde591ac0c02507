#pragma once

#include "sim/core/code_source.h"

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace wrn::test {

// A code source over values built in code, for the tests of everything that asks one. Each operation answers
// what its member holds, keyed as the operation is asked; there are no group rules.
class MemoryCodeSource : public sim::CodeSource {
public:
    using TextKey = std::tuple<std::uint32_t, std::uint16_t>; // group, id

    std::map<std::uint64_t, std::shared_ptr<const bhav::Behavior>> behaviors; // by sim::codeKey(group, id)
    std::map<std::uint64_t, std::vector<std::int16_t>> constantValues;
    std::map<std::uint32_t, std::uint32_t> semiGlobalGroups;
    std::unordered_map<std::uint32_t, sim::ObjectType> types;                // by GUID; fill through addType
    std::map<TextKey, std::vector<std::string>> texts;                       // STR#
    std::map<TextKey, std::vector<std::string>> descriptions;                // STR#
    std::map<std::tuple<std::uint32_t, std::uint32_t>, tga::Pixels> images;  // group, instance
    std::map<TextKey, std::vector<std::string>> catalogTexts;                // CTSS
    std::map<TextKey, std::vector<std::string>> interactionTexts;            // TTAs
    std::map<std::tuple<std::uint32_t, std::string>, std::uint16_t> treeIds; // group, tree name
    std::map<std::uint64_t, std::shared_ptr<const ttab::InteractionTable>> interactionTables;
    std::map<std::uint64_t, std::vector<objf::Function>> functions; // by codeKey(type group, type instance)
    std::map<std::uint32_t, std::uint32_t> masters;                 // part GUID to master GUID
    std::map<std::uint32_t, std::vector<std::uint32_t>> parts;      // master GUID to part GUIDs
    std::vector<std::uint32_t> typeGuids;                           // in the order added
    std::vector<std::uint32_t> definitionGuids;
    std::map<std::uint32_t, propset::Map> ages;
    std::map<std::tuple<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> characterResources; // type, group
    std::map<std::tuple<std::uint32_t, std::uint32_t>, std::vector<sim::GroupResource>> resourcesByGroup;
    std::map<std::uint32_t, std::vector<sim::KeyedResource>> everyResource;
    std::optional<fcns::Tunings> tuningFile;
    std::vector<slot::Entry> routingSlots;

    // A type of the source's own, listed among the type and definition GUIDs.
    const sim::ObjectType& addType(sim::ObjectType type) {
        std::uint32_t guid = sim::guidOf(type);
        typeGuids.push_back(guid);
        definitionGuids.push_back(guid);
        return types.insert_or_assign(guid, std::move(type)).first->second;
    }

    void addBehavior(std::uint32_t group, std::uint16_t id, bhav::Behavior tree) {
        behaviors[sim::codeKey(group, id)] = std::make_shared<const bhav::Behavior>(std::move(tree));
    }

    std::shared_ptr<const bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) override {
        return valueOr(behaviors, sim::codeKey(group, id), nullptr);
    }
    const std::vector<std::int16_t>* constants(std::uint32_t group, std::uint16_t id) override {
        return pointerTo(constantValues, sim::codeKey(group, id));
    }
    std::uint32_t semiGlobalGroup(std::uint32_t group) override { return valueOr(semiGlobalGroups, group, group); }
    const sim::ObjectType* objectType(std::uint32_t guid) override {
        auto found = types.find(guid);
        return found != types.end() ? &found->second : nullptr;
    }
    std::optional<std::string> string(std::uint32_t group, std::uint16_t id, std::size_t index) override {
        return entry(texts, group, id, index);
    }
    bool stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) override {
        auto found = texts.find({group, id});
        if (found == texts.end() || index >= found->second.size()) return false;
        text.assign(found->second[index]);
        return true;
    }
    std::optional<std::string> stringDescription(std::uint32_t group, std::uint16_t id, std::size_t index) override {
        return entry(descriptions, group, id, index);
    }
    std::optional<tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override {
        auto found = images.find({group, instance});
        if (found == images.end() || found->second.width > maxSide || found->second.height > maxSide)
            return std::nullopt;
        return found->second;
    }
    std::optional<std::string> catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) override {
        return entry(catalogTexts, group, id, index);
    }
    std::optional<std::string> interactionString(std::uint32_t group, std::uint16_t id, std::size_t index) override {
        return entry(interactionTexts, group, id, index);
    }
    std::optional<std::uint16_t> behaviorByName(std::uint32_t group, std::string_view name) override {
        auto found = treeIds.find({group, std::string(name)});
        if (found == treeIds.end()) return std::nullopt;
        return found->second;
    }
    std::shared_ptr<const ttab::InteractionTable> interactionTable(std::uint32_t group, std::uint16_t id) override {
        return valueOr(interactionTables, sim::codeKey(group, id), nullptr);
    }
    const std::vector<objf::Function>* objectFunctions(const sim::ObjectType& type) override {
        return pointerTo(functions, sim::codeKey(type.group, type.instance));
    }
    const sim::ObjectType* addMadeObjectType(sim::ObjectType type) override {
        auto [entry, added] = types.try_emplace(sim::guidOf(type), std::move(type));
        return added ? &entry->second : nullptr;
    }
    const sim::ObjectType* multiTileMaster(const sim::ObjectType& type) override {
        auto found = masters.find(sim::guidOf(type));
        return found != masters.end() ? objectType(found->second) : nullptr;
    }
    std::vector<const sim::ObjectType*> multiTileParts(const sim::ObjectType& type) override {
        std::vector<const sim::ObjectType*> found;
        auto guids = parts.find(sim::guidOf(type));
        if (guids == parts.end()) return found;
        for (std::uint32_t guid : guids->second) {
            if (const sim::ObjectType* part = objectType(guid)) found.push_back(part);
        }
        return found;
    }
    const std::vector<std::uint32_t>& objectTypeGuids() override { return typeGuids; }
    std::vector<std::uint32_t> objectDefinitionGuids() override { return definitionGuids; }
    const propset::Map* ageData(std::uint32_t group) override { return pointerTo(ages, group); }
    std::optional<std::vector<std::uint8_t>> characterResource(std::uint32_t type, std::uint32_t group) override {
        auto found = characterResources.find({type, group});
        if (found == characterResources.end()) return std::nullopt;
        return found->second;
    }
    std::vector<sim::GroupResource> groupResources(std::uint32_t type, std::uint32_t group) override {
        return valueOr(resourcesByGroup, {type, group}, {});
    }
    std::vector<sim::KeyedResource> everyGroupResource(std::uint32_t group) override {
        return valueOr(everyResource, group, {});
    }
    const fcns::Tunings* tunings() override { return tuningFile ? &*tuningFile : nullptr; }
    const std::vector<slot::Entry>& globalSlots() override { return routingSlots; }

private:
    template <class Map>
    static typename Map::mapped_type valueOr(const Map& map, const typename Map::key_type& key,
                                             typename Map::mapped_type fallback) {
        auto found = map.find(key);
        return found != map.end() ? found->second : fallback;
    }
    template <class Map>
    static const typename Map::mapped_type* pointerTo(const Map& map, const typename Map::key_type& key) {
        auto found = map.find(key);
        return found != map.end() ? &found->second : nullptr;
    }
    static std::optional<std::string> entry(const std::map<TextKey, std::vector<std::string>>& tables,
                                            std::uint32_t group, std::uint16_t id, std::size_t index) {
        auto found = tables.find({group, id});
        if (found == tables.end() || index >= found->second.size()) return std::nullopt;
        return found->second[index];
    }
};

} // namespace wrn::test
