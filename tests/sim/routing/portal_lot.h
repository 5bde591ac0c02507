#pragma once

#include "formats/code/slot.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/rooms/room_graph.h"
#include "sim/routing/model_bone.h"
#include "support/lot_objects.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::test {

inline constexpr std::uint32_t kBoneSlotFlag = 0x20000;
inline constexpr std::uint32_t kSetsFacingFlag = 0x1000;
inline constexpr std::uint32_t kSecondJointFlag = 0x200000;
inline constexpr std::uint16_t kStairKind = 10;
inline constexpr std::uint16_t kLinkedStairKind = 12;
inline constexpr std::uint16_t kDoorKind = 8;
inline constexpr std::uint16_t kPlainKind = 4;

// A routing slot at the bones its joint text (text `nameIndex` of list 144) names.
inline slot::Entry boneSlot(std::int32_t nameIndex, std::uint32_t routeFlags = 0) {
    slot::Entry entry;
    entry.type = 3;
    entry.targetFlags = kBoneSlotFlag;
    entry.bone = static_cast<std::uint32_t>(nameIndex);
    entry.routeFlags = routeFlags;
    return entry;
}

// A lot of stairs and doors: object types with bone slots, their joint texts, portal functions and a model-joint
// callback keyed by joint name (every other joint sits at the object's origin).
class PortalLot {
public:
    PortalLot() {
        world.modelJoint = [this](std::int16_t id, const std::string& name) -> std::optional<sim::ModelBone> {
            if (onJoint) onJoint(id, name);
            if (missingJoints.count(name)) return std::nullopt;
            auto found = bones.find(name);
            return found != bones.end() ? found->second : sim::ModelBone{};
        };
    }

    struct TypeSpec {
        std::uint16_t kind = kPlainKind;
        std::vector<slot::Entry> slots{};
        std::vector<std::string> names{}; // list 144
        bool portal = true;               // object function 15 has a tree
        std::size_t words = 80;
        std::uint16_t multiTile = 0; // definition word 10
    };

    // Each type has a group of its own: 0x7F000000 | guid.
    const sim::ObjectType& addType(std::uint32_t guid, const TypeSpec& spec) {
        sim::ObjectType type;
        type.group = 0x7F000000 | guid;
        type.instance = 1;
        type.definition = definitionOf({{objd_word::kKind, spec.kind},
                                        {objd_word::kMultiTileMaster, spec.multiTile},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}},
                                       spec.words);
        type.routingSlots = spec.slots;
        code.texts[{type.group, 144}] = spec.names;
        std::vector<objf::Function> functions(16);
        if (spec.portal) functions[15].actionTree = 0x1010;
        code.functions[sim::codeKey(type.group, 1)] = functions;
        return code.addType(std::move(type));
    }

    // An object of the type at (first, second) on the level, facing 0, in the group of `lead` (0: its own).
    sim::SimObject& place(std::uint32_t guid, float first, float second, std::int32_t level = 1,
                          std::int16_t lead = 0) {
        const sim::ObjectType* type = code.objectType(guid);
        sim::SimObject& object =
            type ? *world.create(type->group, type->definition, 0)
                 : objectIn(world, first, second, {{objd_word::kGuidLow, static_cast<std::uint16_t>(guid)}});
        object.x = fixed(first);
        object.y = fixed(second);
        object.level = level;
        object.objectData[sim::object_data::kGroup] = lead;
        return object;
    }

    MemoryCodeSource code;
    sim::World world;
    std::map<std::string, sim::ModelBone> bones;
    std::set<std::string> missingJoints;
    std::function<void(std::int16_t, const std::string&)> onJoint;
};

// A room graph's links in the order the graph keeps them.
using RoomGraphLink = std::tuple<int, int, int>; // from, to, portal object

inline std::vector<RoomGraphLink> linksOf(const sim::RoomGraph& graph) {
    std::vector<RoomGraphLink> links;
    for (const auto& [room, leaving] : graph.links)
        for (const sim::RoomLink& link : leaving)
            links.emplace_back(link.fromRoom, link.toRoom, link.portalObject);
    return links;
}

} // namespace wrn::test
