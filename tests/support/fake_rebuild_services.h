#pragma once

#include "sim/loading/build_world.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace wrn::test {

// Stand-ins for the room, slot and reset code that a world rebuild asks. The room map is `rooms`; a container's
// anchor hash is its GUID plus the slot, each question kept in `anchorQuestions`; a type changed since the save
// when its GUID is in `changedTypes`.
struct FakeRebuildServices {
    sim::RoomMap rooms;
    std::set<std::uint32_t> changedTypes;
    std::vector<std::pair<std::uint32_t, short>> anchorQuestions; // container GUID, slot

    static std::uint32_t anchorHash(std::uint32_t containerGuid, short slot) {
        return containerGuid + static_cast<std::uint32_t>(slot);
    }

    sim::RebuildServices services() {
        sim::RebuildServices services;
        services.lotRooms = [this](const content::Lot&) { return rooms; };
        services.slotAnchorName = [this](sim::CodeSource&, const sim::ObjectType& container, short slot) {
            anchorQuestions.emplace_back(sim::guidOf(container), slot);
            return anchorHash(sim::guidOf(container), slot);
        };
        services.typeChangedSinceSave = [this](sim::CodeSource&, const sim::ObjectType& type, const objt::Entry&) {
            return changedTypes.count(sim::guidOf(type)) != 0;
        };
        return services;
    }
};

} // namespace wrn::test
