#pragma once

#include "formats/code/bhav.h"
#include "formats/code/fcns.h"
#include "formats/code/objf.h"
#include "formats/code/propset.h"
#include "formats/code/slot.h"
#include "formats/code/ttab.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"
#include "sim/core/object_type.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::sim {

// Resource types the code source reads.
inline constexpr std::uint32_t kBhavType = 0x42484156;
inline constexpr std::uint32_t kTtabType = 0x54544142;
inline constexpr std::uint32_t kBconType = 0x42434F4E;
inline constexpr std::uint32_t kObjfType = 0x4F424A66;
inline constexpr std::uint32_t kObjdType = 0x4F424A44;
inline constexpr std::uint32_t kGlobType = 0x474C4F42;
inline constexpr std::uint32_t kSlotType = 0x534C4F54;
inline constexpr std::uint32_t kStrType = 0x53545223;  // STR#
inline constexpr std::uint32_t kCtssType = 0x43545353; // catalog texts
inline constexpr std::uint32_t kTtasType = 0x54544173; // interaction texts
inline constexpr std::uint32_t kFcnsType = 0x46434E53;
inline constexpr std::uint32_t kAgeDataType = 0xAC598EAC;
inline constexpr std::uint32_t kImageType = 0x856DDBAC;

inline constexpr std::uint32_t kGlobalGroup = 0x7FD46CD0;

using GroupResource = std::pair<std::uint32_t, std::vector<std::uint8_t>>; // instance and bytes
using KeyedResource = std::pair<dbpf::ResourceKey, std::vector<std::uint8_t>>;

// Where the interpreter, the lot simulation and the script runtime get the game's object code and data from.
// Groups are resource groups, ids 16-bit instances, GUIDs those of object definitions. A missing resource gives an
// empty answer; so does one that can't be read.
class CodeSource {
public:
    virtual ~CodeSource() = default;

    virtual std::shared_ptr<const bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) = 0;
    virtual const std::vector<std::int16_t>* constants(std::uint32_t group, std::uint16_t id) = 0;
    virtual std::uint32_t semiGlobalGroup(std::uint32_t group) = 0;
    virtual const ObjectType* objectType(std::uint32_t guid) = 0;
    virtual std::optional<std::string> string(std::uint32_t group, std::uint16_t id, std::size_t index) = 0;
    virtual std::optional<std::string> stringDescription(std::uint32_t group, std::uint16_t id, std::size_t index) = 0;
    // The same as `string`, into a text the caller keeps, so that a source holding its texts can reuse its room;
    // false, the text left as it was, when there is none.
    virtual bool stringInto(std::uint32_t group, std::uint16_t id, std::size_t index, std::string& text) {
        std::optional<std::string> found = string(group, id, index);
        if (!found) return false;
        text = std::move(*found);
        return true;
    }
    // A picture no side of which exceeds maxSide.
    virtual std::optional<tga::Pixels> image(std::uint32_t group, std::uint32_t instance, std::uint32_t maxSide) = 0;
    virtual std::optional<std::string> catalogString(std::uint32_t group, std::uint16_t id, std::size_t index) = 0;
    virtual std::optional<std::string> interactionString(std::uint32_t group, std::uint16_t id, std::size_t index) = 0;
    virtual std::optional<std::uint16_t> behaviorByName(std::uint32_t group, std::string_view name) = 0;
    virtual std::shared_ptr<const ttab::InteractionTable> interactionTable(std::uint32_t group, std::uint16_t id) = 0;
    virtual const std::vector<objf::Function>* objectFunctions(const ObjectType& type) = 0;
    // A type made at run time; null when its GUID is taken.
    virtual const ObjectType* addMadeObjectType(ObjectType type) = 0;
    virtual const ObjectType* multiTileMaster(const ObjectType& type) = 0;
    virtual std::vector<const ObjectType*> multiTileParts(const ObjectType& type) = 0;
    // Every loaded type's GUID, in load order.
    virtual const std::vector<std::uint32_t>& objectTypeGuids() = 0;
    // The GUIDs of the definitions of the packages that count, each once.
    virtual std::vector<std::uint32_t> objectDefinitionGuids() = 0;
    virtual const propset::Map* ageData(std::uint32_t group) = 0;
    // Instance 1 of a type in a group.
    virtual std::optional<std::vector<std::uint8_t>> characterResource(std::uint32_t type, std::uint32_t group) = 0;
    // Sorted by instance.
    virtual std::vector<GroupResource> groupResources(std::uint32_t type, std::uint32_t group) = 0;
    // Throws when a resource can't be read.
    virtual std::vector<KeyedResource> everyGroupResource(std::uint32_t group) = 0;
    // The autonomy tunings.
    virtual const fcns::Tunings* tunings() = 0;
    // The global routing slots.
    virtual const std::vector<slot::Entry>& globalSlots() = 0;
};

// The group that holds a tree of that id for code of the given code group: the global group below 4096, the code
// group itself below 8192, its semi-global group from there.
inline std::uint32_t groupOfTree(CodeSource& code, std::uint32_t codeGroup, std::uint16_t tree) {
    if (tree < 4096) return kGlobalGroup;
    return tree < 8192 ? codeGroup : code.semiGlobalGroup(codeGroup);
}

// The tree of that name in the code group, else in its semi-global group, else in the global group: the group it
// was found in and its id.
inline std::optional<std::pair<std::uint32_t, std::uint16_t>> treeByName(CodeSource& code, std::uint32_t codeGroup,
                                                                         std::string_view name) {
    for (std::uint32_t group : {codeGroup, code.semiGlobalGroup(codeGroup), kGlobalGroup})
        if (std::optional<std::uint16_t> tree = code.behaviorByName(group, name)) return std::pair{group, *tree};
    return std::nullopt;
}

// The group's semi-global group; 0 when it has none, which the source says with 0 or the group itself.
inline std::uint32_t semiGlobalOrNone(CodeSource& code, std::uint32_t group) {
    const std::uint32_t semiGlobal = code.semiGlobalGroup(group);
    return semiGlobal == group ? 0 : semiGlobal;
}

// The cache key of a group's 16-bit resource: the group in the high 32 bits.
inline std::uint64_t codeKey(std::uint32_t group, std::uint32_t id) {
    return static_cast<std::uint64_t>(group) << 32 | (id & 0xFFFFu);
}

} // namespace wrn::sim
