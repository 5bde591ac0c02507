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

    MemoryCodeSource();
    ~MemoryCodeSource() override;

    // A type of the source's own, listed among the type and definition GUIDs.
    const sim::ObjectType& addType(sim::ObjectType type);
    void addBehavior(std::uint32_t group, std::uint16_t id, bhav::Behavior tree);

    std::shared_ptr<const bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) override;
    const std::vector<std::int16_t>* constants(std::uint32_t group, std::uint16_t id) override;
    std::uint32_t semiGlobalGroup(std::uint32_t group) override;
    const sim::ObjectType* objectType(std::uint32_t guid) override;
    std::optional<std::string> string(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    bool stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) override;
    std::optional<std::string> stringDescription(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override;
    std::optional<std::string> catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<std::string> interactionString(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<std::uint16_t> behaviorByName(std::uint32_t group, std::string_view name) override;
    std::shared_ptr<const ttab::InteractionTable> interactionTable(std::uint32_t group, std::uint16_t id) override;
    const std::vector<objf::Function>* objectFunctions(const sim::ObjectType& type) override;
    const sim::ObjectType* addMadeObjectType(sim::ObjectType type) override;
    const sim::ObjectType* multiTileMaster(const sim::ObjectType& type) override;
    std::vector<const sim::ObjectType*> multiTileParts(const sim::ObjectType& type) override;
    const std::vector<std::uint32_t>& objectTypeGuids() override;
    std::vector<std::uint32_t> objectDefinitionGuids() override;
    const propset::Map* ageData(std::uint32_t group) override;
    std::optional<std::vector<std::uint8_t>> characterResource(std::uint32_t type, std::uint32_t group) override;
    std::vector<sim::GroupResource> groupResources(std::uint32_t type, std::uint32_t group) override;
    std::vector<sim::KeyedResource> everyGroupResource(std::uint32_t group) override;
    const fcns::Tunings* tunings() override;
    const std::vector<slot::Entry>& globalSlots() override;
};

} // namespace wrn::test
