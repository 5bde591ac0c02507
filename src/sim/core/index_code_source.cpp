/*
 * Answers requests for object code, data and texts from an index of package resources, parsing
 * them on demand. The constructor scans the index once for the groups that hold trees and for
 * semi-global references; later requests go through bytesOf and a parser, and many results are
 * then cached. Trees, constants and object functions first pass through privateCodeGroup, which
 * sends a person's group to the group whose code that person runs. Failed reads are mostly turned
 * into empty answers, and the caches store those too.
 */
#include "sim/core/index_code_source.h"

#include "diag/log.h"
#include "formats/code/bcon.h"
#include "formats/code/glob.h"
#include "formats/code/str.h"
#include "formats/hash.h"
#include "formats/picture/picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kTuningInstance = 2;
constexpr std::uint32_t kGlobalSlotsInstance = 0x64;
constexpr std::uint32_t kCharacterInstance = 1; // of age data and character resources
constexpr std::uint16_t kRoutingSlot = 3;

void warn(const std::string& line) { diag::write(diag::Level::warning, line); }

// Reads and parses a resource that is cached once read: none when it is missing, and none with the line that
// `failure` makes from the error's text logged when it can't be read.
template <class Read, class Parse, class Failure>
auto parsedOrLogged(Read read, Parse parse, Failure failure) -> std::optional<decltype(parse(*read()))> {
    // The lookup and the parse both run inside the try, since either may throw. The helper stores
    // nothing itself: callers put the empty result in their cache as well, so a request that hits
    // it neither reads nor logs again.
    try {
        std::optional<std::vector<std::uint8_t>> bytes = read();
        if (!bytes) return std::nullopt;
        return parse(*bytes);
    } catch (const std::exception& error) {
        warn(failure(error.what()));
        return std::nullopt;
    }
}

} // namespace

// The text caches are picked here once so that the text getters needn't look them up by type on
// every call. textCache already runs during member initialisation, so textCaches_ has to be
// constructed before these pointers, and its caches must keep their addresses when strings adds
// one for another type.
IndexCodeSource::IndexCodeSource(content::ResourceIndex& index)
    : index_(index), texts_(&textCache(kStrType, false)), descriptions_(&textCache(kStrType, true)),
      catalogTexts_(&textCache(kCtssType, false)), interactionTexts_(&textCache(kTtasType, false)) {
    for (const content::ResourceIndex::Resource* resource : index_.resources()) {
        const dbpf::ResourceKey& key = resource->entry.key;
        // privateCodeGroup later asks this set whether a group has any code of its own, without
        // searching the index again.
        if (key.type == kBhavType) groupsWithTrees_.insert(key.group);
        if (key.type != kGlobType) continue;
        try {
            glob::SemiGlobalReference reference = glob::parse(index_.read(*resource));
            // The reference holds a group name, and the hash of that name is the group id. emplace
            // leaves an existing entry alone, so the first readable reference of a group in index
            // order counts.
            semiGlobalGroups_.emplace(key.group, hash::groupId(reference.groupName));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("objects: a semi-global reference that can't be read is left out: ") +
                          error.what());
        }
    }
}

// Empty means that the index has no such resource; a failing read throws instead, so callers that
// promise an empty answer need their own try. The last part of the key is fixed at 0, so a
// resource with another instance-high is not found here.
std::optional<std::vector<std::uint8_t>> IndexCodeSource::bytesOf(std::uint32_t type, std::uint32_t group,
                                                                  std::uint32_t instance) {
    const content::ResourceIndex::Resource* resource = index_.find({type, group, instance, 0});
    if (!resource) return std::nullopt;
    return index_.read(*resource);
}

// A group that isn't in personTemplates_ is its own code group. Otherwise the template's group is
// taken if it holds trees, or the group itself if no template type is found and it has trees of
// its own. What remains falls to the common person type, and to the group itself if even that type
// is absent.
std::uint32_t IndexCodeSource::privateCodeGroup(std::uint32_t group) {
    loadObjectTypes();
    auto templateGuid = personTemplates_.find(group);
    if (templateGuid == personTemplates_.end()) return group;
    auto holdsTrees = [this](std::uint32_t codeGroup) { return groupsWithTrees_.contains(codeGroup); };
    // A template GUID of 0 stands for no template, and is handled like a GUID whose type isn't
    // found.
    const ObjectType* templateType = templateGuid->second != 0 ? objectType(templateGuid->second) : nullptr;
    if (templateType) {
        // A template without trees leads on to the common person, not to the group's own trees:
        // the else branch is reached only when there is no template type.
        if (holdsTrees(templateType->group)) return templateType->group;
    } else if (holdsTrees(group)) {
        return group;
    }
    // The code every person runs when its own template gives none.
    constexpr std::uint32_t kPersonGuid = 0x7FD96B54;
    const ObjectType* person = objectType(kPersonGuid);
    return person ? person->group : group;
}

std::shared_ptr<const bhav::Behavior> IndexCodeSource::readTree(std::uint32_t group, std::uint16_t id) {
    std::optional<bhav::Behavior> tree = parsedOrLogged(
        [&] { return bytesOf(kBhavType, group, id); }, [](const auto& bytes) { return bhav::parse(bytes); },
        [&](const char* what) { return fmt::format("tree 0x{:08X} 0x{:04X} can't be read: {}", group, id, what); });
    if (!tree) return nullptr;
    return std::make_shared<const bhav::Behavior>(std::move(*tree));
}

// Two caches work together. behaviorsAsked_ is keyed by the group as asked, so a repeated request
// skips privateCodeGroup; behaviors_ is keyed by the resolved group, so that persons with the same
// code group share one parsed tree. Both also hold null for a tree that is missing or can't be
// read.
std::shared_ptr<const bhav::Behavior> IndexCodeSource::behavior(std::uint32_t group, std::uint16_t id) {
    std::uint64_t asked = codeKey(group, id);
    if (const auto* hit = behaviorsAsked_.find(asked)) return *hit;
    std::uint32_t codeGroup = privateCodeGroup(group);
    std::uint64_t key = codeKey(codeGroup, id);
    auto* tree = behaviors_.find(key);
    // insert returns a reference to the stored pointer, so tree points into behaviors_ on both
    // paths, and the line below copies the shared pointer into the other cache.
    if (!tree) tree = &behaviors_.insert(key, readTree(codeGroup, id));
    return behaviorsAsked_.insert(asked, *tree);
}

// The group is used as given: unlike trees and constants, interaction tables aren't redirected to
// a person's code group.
std::shared_ptr<const ttab::InteractionTable> IndexCodeSource::interactionTable(std::uint32_t group, std::uint16_t id) {
    std::uint64_t key = codeKey(group, id);
    if (const auto* hit = interactionTables_.find(key)) return *hit;
    std::optional<ttab::InteractionTable> table = parsedOrLogged(
        [&] { return bytesOf(kTtabType, group, id); }, [](const auto& bytes) { return ttab::parse(bytes); },
        [&](const char* what) {
            return fmt::format("interaction table 0x{:08X} 0x{:04X} can't be read: {}", group, id, what);
        });
    std::shared_ptr<const ttab::InteractionTable> shared;
    if (table) shared = std::make_shared<const ttab::InteractionTable>(std::move(*table));
    return interactionTables_.insert(key, std::move(shared));
}

// The answer points into constants_, so it is good only as long as the cache keeps that entry. The
// key uses the resolved group, which lets groups with the same code group share one entry.
const std::vector<std::int16_t>* IndexCodeSource::constants(std::uint32_t group, std::uint16_t id) {
    std::uint32_t codeGroup = privateCodeGroup(group);
    std::uint64_t key = codeKey(codeGroup, id);
    auto* found = constants_.find(key);
    if (!found) {
        std::optional<std::vector<std::int16_t>> values =
            parsedOrLogged([&] { return bytesOf(kBconType, codeGroup, id); },
                           [](const auto& bytes) { return bcon::parse(bytes).values; },
                           [&](const char* what) {
                               return fmt::format("constants 0x{:08X} 0x{:04X} can't be read: {}", codeGroup, id, what);
                           });
        found = &constants_.insert(key, std::move(values));
    }
    // The first dereference reaches the cached optional, the second its vector. An empty optional
    // is a remembered miss and becomes null.
    return *found ? &**found : nullptr;
}

const std::vector<objf::Function>* IndexCodeSource::objectFunctions(const ObjectType& type) {
    // Only the group is redirected. The instance stays the type's own, so a person's functions are
    // looked for under that instance in the group its code comes from.
    std::uint32_t codeGroup = privateCodeGroup(type.group);
    std::uint64_t key = codeKey(codeGroup, type.instance);
    auto* found = objectFunctions_.find(key);
    if (!found) {
        std::optional<std::vector<objf::Function>> functions =
            parsedOrLogged([&] { return bytesOf(kObjfType, codeGroup, type.instance); },
                           [](const auto& bytes) { return objf::parse(bytes); },
                           [&](const char* what) {
                               return fmt::format("object functions 0x{:08X} 0x{:04X} can't be read: {}", codeGroup,
                                                  type.instance, what);
                           });
        found = &objectFunctions_.insert(key, std::move(functions));
    }
    return *found ? &**found : nullptr;
}

// A group without a reference answers with itself, not with 0; semiGlobalOrNone turns that into 0.
// treeByName merely searches the same group twice then.
std::uint32_t IndexCodeSource::semiGlobalGroup(std::uint32_t group) {
    auto found = semiGlobalGroups_.find(group);
    return found != semiGlobalGroups_.end() ? found->second : group;
}

std::optional<std::uint16_t> IndexCodeSource::behaviorByName(std::uint32_t group, std::string_view name) {
    // The names are gathered at the first request by name, because a name is known only once its
    // tree is parsed. That first call therefore reads all trees the index can be asked for.
    if (!treeNames_) buildTreeNames();
    auto names = treeNames_->find(privateCodeGroup(group));
    if (names == treeNames_->end()) return std::nullopt;
    auto found = names->second.find(name);
    if (found == names->second.end()) return std::nullopt;
    return found->second;
}

void IndexCodeSource::buildTreeNames() {
    treeNames_.emplace();
    // Copied first: reading trees leaves the index as it is, but the list is only promised until it changes.
    std::vector<dbpf::ResourceKey> trees;
    for (const content::ResourceIndex::Resource* resource : index_.resources()) {
        const dbpf::ResourceKey& key = resource->entry.key;
        // Trees are asked for by a 16-bit id and instance-high 0; no other tree can be found by its name.
        if (key.type == kBhavType && key.instance <= 0xFFFF && key.instanceHigh == 0) trees.push_back(key);
    }
    for (const dbpf::ResourceKey& key : trees) {
        auto id = static_cast<std::uint16_t>(key.instance);
        std::shared_ptr<const bhav::Behavior> tree = behavior(key.group, id);
        if (!tree) continue;
        // When trees of a group share a name, the lowest id wins, whatever their order in the
        // index: ids 0x1004 and 0x1002 under one name leave 0x1002.
        auto [entry, added] = (*treeNames_)[key.group].emplace(tree->name, id);
        if (!added) entry->second = std::min(entry->second, id);
    }
}

IndexCodeSource::TextTables& IndexCodeSource::textCache(std::uint32_t type, bool descriptions) {
    // The low bit tells descriptions from texts: type 0x53545223 gives 0xA6A8A446 for texts and
    // 0xA6A8A447 for descriptions. Widening before the shift keeps the top bit of types such as
    // 0xAC598EAC.
    return textCaches_[static_cast<std::uint64_t>(type) << 1 | (descriptions ? 1 : 0)];
}

const std::vector<std::string>& IndexCodeSource::strings(std::uint32_t type, std::uint32_t group, std::uint16_t id,
                                                         bool descriptions) {
    return cachedStrings(textCache(type, descriptions), type, group, id, descriptions);
}

// The key holds only group and id, so the cache passed in must be the one textCache gives for the
// same type and descriptions flag; otherwise lists of different kinds would answer for each other.
const std::vector<std::string>& IndexCodeSource::cachedStrings(TextTables& cache, std::uint32_t type,
                                                               std::uint32_t group, std::uint16_t id,
                                                               bool descriptions) {
    std::uint64_t key = codeKey(group, id);
    if (const auto* hit = cache.find(key)) return *hit;
    return cache.insert(key, readStrings(type, group, id, descriptions));
}

std::vector<std::string> IndexCodeSource::readStrings(std::uint32_t type, std::uint32_t group, std::uint16_t id,
                                                      bool descriptions) {
    std::vector<std::string> texts;
    try {
        std::optional<std::vector<std::uint8_t>> bytes = bytesOf(type, group, id);
        if (!bytes) {
            // The textTables callback, if set, is asked only for STR# texts whose resource is
            // missing. A resource that exists but can't be read doesn't come here and gives an
            // empty list.
            if (type == kStrType && !descriptions && textTables) texts = textTables(group, id);
            return texts;
        }
        str::StringTable table = str::parse(*bytes);
        // Only entries of language 1 are kept, so a text's index counts among those and not among
        // all entries of the resource.
        for (const str::Entry* entry : table.forLanguage(1))
            texts.push_back(descriptions ? entry->description : entry->text);
    } catch (const std::exception& error) {
        warn(fmt::format("strings 0x{:08X} 0x{:08X} 0x{:04X} can't be read: {}", type, group, id, error.what()));
        // A failure part-way leaves no texts at all, not a shortened list.
        texts.clear();
    }
    return texts;
}

namespace {

std::optional<std::string> entryAt(const std::vector<std::string>& texts, std::size_t index) {
    // Only an index past the end gives no answer; an entry whose text is empty is still returned.
    if (index >= texts.size()) return std::nullopt;
    return texts[index];
}

} // namespace

std::optional<std::string> IndexCodeSource::string(std::uint32_t group, std::uint16_t id, std::size_t index) {
    return entryAt(cachedStrings(*texts_, kStrType, group, id, false), index);
}

bool IndexCodeSource::stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) {
    const std::vector<std::string>& texts = cachedStrings(*texts_, kStrType, group, id, false);
    if (index >= texts.size()) return false;
    // Copies straight from the cached list, without the temporary string that the base class
    // version makes.
    text.assign(texts[index]);
    return true;
}

std::optional<std::string> IndexCodeSource::stringDescription(std::uint32_t group, std::uint16_t id,
                                                              std::size_t index) {
    return entryAt(cachedStrings(*descriptions_, kStrType, group, id, true), index);
}

std::optional<std::string> IndexCodeSource::catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) {
    return entryAt(cachedStrings(*catalogTexts_, kCtssType, group, id, false), index);
}

std::optional<std::string> IndexCodeSource::interactionString(std::uint32_t group, std::uint16_t id,
                                                              std::size_t index) {
    return entryAt(cachedStrings(*interactionTexts_, kTtasType, group, id, false), index);
}

std::optional<tga::Pixels> IndexCodeSource::image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) {
    // A picture that can't be shown is no fault of the code: nothing is logged.
    try {
        // Pictures aren't cached, so each call reads and decodes the resource again.
        std::optional<std::vector<std::uint8_t>> bytes = bytesOf(kImageType, group, instance);
        if (!bytes) return std::nullopt;
        return image::decode(*bytes, maxSide);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const propset::Map* IndexCodeSource::ageData(std::uint32_t group) {
    auto found = ageData_.find(group);
    if (found == ageData_.end()) {
        std::optional<propset::Map> properties = parsedOrLogged(
            [&] { return bytesOf(kAgeDataType, group, kCharacterInstance); },
            [](const auto& bytes) { return propset::parse(bytes); },
            [&](const char* what) { return fmt::format("age data 0x{:08X} can't be read: {}", group, what); });
        // An empty optional is stored for a group without readable age data, so later calls find
        // an entry and return null without a second read or warning.
        found = ageData_.emplace(group, std::move(properties)).first;
    }
    return found->second ? &*found->second : nullptr;
}

namespace {

std::string unreadableResource(std::uint32_t type, std::uint32_t group, const char* what) {
    return fmt::format("resource 0x{:08X} of 0x{:08X} can't be read: {}", type, group, what);
}

} // namespace

std::optional<std::vector<std::uint8_t>> IndexCodeSource::characterResource(std::uint32_t type, std::uint32_t group) {
    try {
        // bytesOf lets read errors through, so they are caught here. The bytes aren't cached: each
        // call reads them again.
        return bytesOf(type, group, kCharacterInstance);
    } catch (const std::exception& error) {
        warn(unreadableResource(type, group, error.what()));
        return std::nullopt;
    }
}

std::vector<GroupResource> IndexCodeSource::groupResources(std::uint32_t type, std::uint32_t group) {
    std::vector<const content::ResourceIndex::Resource*> found;
    for (const content::ResourceIndex::Resource* resource : index_.resources()) {
        if (resource->entry.key.type == type && resource->entry.key.group == group) found.push_back(resource);
    }
    // Sorting the index entries before reading avoids moving the bytes about. The stable sort
    // leaves resources with the same instance in index order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto* a, const auto* b) { return a->entry.key.instance < b->entry.key.instance; });
    std::vector<GroupResource> resources;
    for (const content::ResourceIndex::Resource* resource : found) {
        // The try stands inside the loop so that one unreadable resource is logged and left out
        // while the rest are still returned.
        try {
            resources.emplace_back(resource->entry.key.instance, index_.read(*resource));
        } catch (const std::exception& error) {
            warn(unreadableResource(type, group, error.what()));
        }
    }
    return resources;
}

std::vector<KeyedResource> IndexCodeSource::everyGroupResource(std::uint32_t group) {
    std::vector<const content::ResourceIndex::Resource*> found;
    for (const content::ResourceIndex::Resource* resource : index_.resources()) {
        if (resource->entry.key.group == group) found.push_back(resource);
    }
    std::vector<KeyedResource> resources;
    // There is no try here: the first failing read ends the call with its exception, and the
    // resources read so far are dropped. The order is that of the index.
    for (const content::ResourceIndex::Resource* resource : found)
        resources.emplace_back(resource->entry.key, index_.read(*resource));
    return resources;
}

const fcns::Tunings* IndexCodeSource::tunings() {
    if (!tunings_) {
        // The outer optional records that loading was tried, the inner one whether there are
        // tunings. Setting the outer one before the read means that a missing or unreadable file
        // isn't tried again.
        tunings_.emplace();
        try {
            std::optional<std::vector<std::uint8_t>> bytes = bytesOf(kFcnsType, kGlobalGroup, kTuningInstance);
            if (bytes) tunings_->emplace(fcns::parse(*bytes));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("autonomy: the tuning file can't be read: ") + error.what());
        }
    }
    return *tunings_ ? &**tunings_ : nullptr;
}

const std::vector<slot::Entry>& IndexCodeSource::globalSlots() {
    if (!globalSlots_) {
        // Set before the read for the same reason: after a failure the list exists and stays
        // empty, so the reference returned below is valid either way.
        globalSlots_.emplace();
        try {
            std::optional<std::vector<std::uint8_t>> bytes = bytesOf(kSlotType, kGlobalGroup, kGlobalSlotsInstance);
            if (bytes) {
                // The loop keeps the whole parsed temporary alive because entries is a member of
                // it. Only routing slots are copied, so positions count those alone: with types 0,
                // 3, 3 the resource's second entry becomes index 0.
                for (const slot::Entry& entry : slot::parse(*bytes).entries)
                    if (entry.type == kRoutingSlot) globalSlots_->push_back(entry);
            }
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("objects: the global slots can't be read: ") + error.what());
        }
    }
    return *globalSlots_;
}

} // namespace wrn::sim
