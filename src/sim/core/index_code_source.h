#pragma once

#include "content/install/resource_index.h"
#include "sim/core/code_source.h"
#include "sim/core/keyed_store.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace wrn::sim {

// The code source over a resource index. It keeps everything it parsed for its whole life, so a resource is read
// at most once; one that can't be read is logged once and answers empty from then on. A person's behaviour runs
// from the group its template names (privateCodeGroup).
class IndexCodeSource final : public CodeSource {
public:
    // The index outlives the code source. Walks the index once for the groups that hold trees and the semi-global
    // groups.
    explicit IndexCodeSource(content::ResourceIndex& index);

    // Supplies STR# tables the index lacks; a table asked for before this is set stays empty.
    std::function<std::vector<std::string>(std::uint32_t group, std::uint16_t id)> textTables;
    // Whether the definitions of a package number count for objectDefinitionGuids; empty: every package counts.
    std::function<bool(std::uint64_t package)> definitionFilter;

    // The group whose code stands for a group.
    std::uint32_t privateCodeGroup(std::uint32_t group);
    // The language-1 texts (or descriptions) of a STR#, CTSS or TTAs table, in table order.
    const std::vector<std::string>& strings(std::uint32_t type, std::uint32_t group, std::uint16_t id,
                                            bool descriptions);

    std::shared_ptr<const bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) override;
    const std::vector<std::int16_t>* constants(std::uint32_t group, std::uint16_t id) override;
    std::uint32_t semiGlobalGroup(std::uint32_t group) override;
    const ObjectType* objectType(std::uint32_t guid) override;
    std::optional<std::string> string(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    bool stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) override;
    std::optional<std::string> stringDescription(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) override;
    std::optional<std::string> catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<std::string> interactionString(std::uint32_t group, std::uint16_t id, std::size_t index) override;
    std::optional<std::uint16_t> behaviorByName(std::uint32_t group, std::string_view name) override;
    std::shared_ptr<const ttab::InteractionTable> interactionTable(std::uint32_t group, std::uint16_t id) override;
    const std::vector<objf::Function>* objectFunctions(const ObjectType& type) override;
    const ObjectType* addMadeObjectType(ObjectType type) override;
    const ObjectType* multiTileMaster(const ObjectType& type) override;
    std::vector<const ObjectType*> multiTileParts(const ObjectType& type) override;
    const std::vector<std::uint32_t>& objectTypeGuids() override;
    std::vector<std::uint32_t> objectDefinitionGuids() override;
    const propset::Map* ageData(std::uint32_t group) override;
    std::optional<std::vector<std::uint8_t>> characterResource(std::uint32_t type, std::uint32_t group) override;
    std::vector<GroupResource> groupResources(std::uint32_t type, std::uint32_t group) override;
    std::vector<KeyedResource> everyGroupResource(std::uint32_t group) override;
    const fcns::Tunings* tunings() override;
    const std::vector<slot::Entry>& globalSlots() override;

private:
    struct Definition {
        std::uint32_t guid = 0;
        std::uint64_t package = 0;
    };
    using TextTables = KeyedStore<std::vector<std::string>>; // by codeKey(group, id)
    using TreeNames = std::map<std::string, std::uint16_t, std::less<>>;

    // The bytes of (type, group, instance), or none when the index lacks it; throws when they can't be read.
    std::optional<std::vector<std::uint8_t>> bytesOf(std::uint32_t type, std::uint32_t group, std::uint32_t instance);
    std::shared_ptr<const bhav::Behavior> readTree(std::uint32_t group, std::uint16_t id);
    void loadObjectTypes();
    void loadDefinition(const content::ResourceIndex::Resource& resource);
    void readSlots(ObjectType& type);
    void buildTreeNames();
    TextTables& textCache(std::uint32_t type, bool descriptions);
    const std::vector<std::string>& cachedStrings(TextTables& cache, std::uint32_t type, std::uint32_t group,
                                                  std::uint16_t id, bool descriptions);
    std::vector<std::string> readStrings(std::uint32_t type, std::uint32_t group, std::uint16_t id, bool descriptions);
    std::optional<std::uint64_t> multiTileKey(const ObjectType& type);

    content::ResourceIndex& index_;

    // Trees by the key asked for, beside those by the key of their private code group: a hit is one lookup. The
    // first is dropped when a made type could change a person group's code group.
    KeyedStore<std::shared_ptr<const bhav::Behavior>> behaviorsAsked_;
    KeyedStore<std::shared_ptr<const bhav::Behavior>> behaviors_;
    KeyedStore<std::shared_ptr<const ttab::InteractionTable>> interactionTables_;
    KeyedStore<std::optional<std::vector<std::int16_t>>> constants_;
    KeyedStore<std::optional<std::vector<objf::Function>>> objectFunctions_;
    // Texts by table type, and descriptions apart (key: type << 1 | descriptions). The map is node-based, so the
    // caches the text operations ask every time are kept by pointer.
    std::unordered_map<std::uint64_t, TextTables> textCaches_;
    TextTables* texts_ = nullptr;
    TextTables* descriptions_ = nullptr;
    TextTables* catalogTexts_ = nullptr;
    TextTables* interactionTexts_ = nullptr;
    std::map<std::uint32_t, std::optional<propset::Map>> ageData_;
    std::optional<std::unordered_map<std::uint32_t, TreeNames>> treeNames_; // by group, built on first need
    std::optional<std::optional<fcns::Tunings>> tunings_;
    std::optional<std::vector<slot::Entry>> globalSlots_;

    std::unordered_set<std::uint32_t> groupsWithTrees_;
    std::unordered_map<std::uint32_t, std::uint32_t> semiGlobalGroups_;

    bool typesLoaded_ = false;
    KeyedStore<ObjectType> types_; // by GUID; a type never moves
    std::vector<std::uint32_t> typeGuids_;
    std::vector<Definition> definitions_;
    std::unordered_map<std::uint64_t, std::uint32_t> multiTileMasters_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> multiTileParts_;
    std::unordered_map<std::uint32_t, std::uint32_t> personTemplates_;
};

} // namespace wrn::sim
