#include "sim/rooms/room_map.h"
#include "formats/lot/array3d.h"
#include "formats/lot/wall_graph.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>

// The input is a 16-bit length, a wall graph of that many bytes and the rooms saved with a lot. Rooms are divided
// by the graph's walls and read from the saved rooms (from the graph's base level), each tied to the other as a
// layer, and the room beside each wall is asked.
namespace {

using wrn::sim::RoomMap;

// Every quarter in a room has its record, and the records count exactly the quarters in rooms.
void checkRecords(const RoomMap& map, bool savedRooms) {
    std::size_t inRooms = 0;
    for (std::uint32_t number : map.quarters) {
        if (number == RoomMap::kNoRoom && !savedRooms) continue;
        ++inRooms;
        wrn::fuzz::require(map.room(static_cast<int>(number)) != nullptr, "a quarter's room has no record");
    }
    std::size_t counted = 0;
    for (const auto& [number, info] : map.rooms) {
        wrn::fuzz::require(info.number == number && info.quarterCount > 0, "a record without its quarters");
        counted += static_cast<std::size_t>(info.quarterCount);
    }
    wrn::fuzz::require(counted == inRooms, "the records miscount the quarters");
    if (!map.quarters.empty())
        wrn::fuzz::require(map.quarters.size() == std::size_t(map.levelCount) * map.sizeX * map.sizeY * 4,
                           "quarters of the wrong count");
}

template <typename Parse> auto parsed(Parse&& parse) -> std::optional<decltype(parse())> {
    try {
        return parse();
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    if (size < 2) return 0;
    std::size_t graphSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    std::span<const std::uint8_t> graphBytes(data + 2, graphSize),
        savedBytes(data + 2 + graphSize, size - 2 - graphSize);
    std::optional<wallgraph::WallGraph> graph = parsed([&] { return wallgraph::parse(graphBytes); });
    std::optional<array3d::Array3D> saved = parsed([&] { return array3d::parse(savedBytes); });
    RoomMap walled = graph ? RoomMap(*graph) : RoomMap();
    RoomMap kept = saved ? RoomMap(*saved, graph ? static_cast<std::int32_t>(graph->header[2]) : 0) : RoomMap();
    checkRecords(walled, false);
    checkRecords(kept, true);
    kept.assignLayer(0, walled);
    walled.assignLayer(1, kept);
    // Every saved room meets some quarter of the divided map, a quarter in no room counting as room 0.
    for (const auto& [number, info] : kept.rooms) {
        int tied = info.layerRooms[0];
        fuzz::require(kept.quarters.empty() ? tied == -1 : tied == 0 || walled.room(tied) != nullptr,
                      "a saved room tied to no room of the divided map");
    }
    if (graph) {
        wallgraph::PointIndex points(*graph);
        for (const wallgraph::Wall& wall : graph->walls) {
            const wallgraph::Point* from = points(wall.from);
            const wallgraph::Point* to = points(wall.to);
            if (!from || !to) continue;
            (void)roomOnSideOfWall(walled, *from, *to);
            (void)roomOnSideOfWall(kept, *to, *from);
        }
    }
    return 0;
}
