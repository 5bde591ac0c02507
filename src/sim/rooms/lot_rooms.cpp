/*
 * Builds the starting room map from saved rooms or, failing those, from the wall graph, then adds
 * the layers in either case.
 */
#include "sim/rooms/lot_rooms.h"

#include "content/lot/lot.h"

namespace wrn::sim {
namespace {

constexpr std::uint32_t kSavedRoomsGrid = 9;
constexpr std::size_t kBaseLevelWord = 2; // of a wall graph's header
// The wall graphs whose rooms become layer 0 and layer 1.
constexpr std::uint32_t kLayerGraphs[2] = {7, 6};

} // namespace

RoomMap lotRooms(const content::Lot& lot) {
    RoomMap rooms;
    if (auto saved = lot.grids.find(kSavedRoomsGrid); saved != lot.grids.end()) {
        // The header word is read as signed, so 0xFFFFFFFF means level -1.
        int lowestLevel = lot.wallGraph ? static_cast<std::int32_t>(lot.wallGraph->header[kBaseLevelWord]) : 0;
        rooms = RoomMap(saved->second, lowestLevel);
    } else if (lot.wallGraph) {
        rooms = RoomMap(*lot.wallGraph);
    }
    // A layer without a wall graph is skipped and gets no assignment.
    for (int layer = 0; layer < 2; ++layer)
        if (auto graph = lot.layerGraphs.find(kLayerGraphs[layer]); graph != lot.layerGraphs.end())
            rooms.assignLayer(layer, RoomMap(graph->second));
    return rooms;
}

} // namespace wrn::sim
