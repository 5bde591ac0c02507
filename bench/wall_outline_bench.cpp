/*
 * Times three things over one synthetic wall grid: constructing the outline, a map-and-sort
 * yardstick on the same pieces, and a per-room query on a finished outline. The piece list and the
 * room map come from separate helpers that share the side and room-size constants, so walls and
 * room borders line up only while both use them. Each benchmark prepares its input before the
 * timed loop.
 */
#include "sim/rooms/room_map.h"
#include "sim/rooms/wall_outline.h"

#include "support/room_map_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// The outline of a 141 x 141 lot cut into 2 x 2 rooms by one-tile walls, about 20,000 pieces, every other line of
// glass: built beside inserting the same vertex keys into a std::map and sorting the same half edges by angle; and
// mostlyGreenhouse asked for every room.
namespace {

using wrn::sim::WallOutline;
using wrn::sim::WallPiece;

constexpr int kSide = 141;
constexpr int kRoomSide = 2;
constexpr std::uint32_t kGlass = 40;

std::vector<WallPiece> gridPieces() {
    std::vector<WallPiece> pieces;
    // With a side of 141 the last line is 140, giving 71 lines * 141 tiles * 2 directions = 20,022
    // pieces. No wall stands at 141, so the last row and column of rooms are one tile wide and
    // open on the lot's edge.
    for (int line = 0; line <= kSide; line += kRoomSide)
        for (int at = 0; at < kSide; ++at) {
            const std::uint32_t style = line / kRoomSide % 2 ? kGlass : 0;
            const float l = float(line), a = float(at);
            pieces.push_back({{0, l, a, 0}, {0, l, a + 1, 0}, style});
            pieces.push_back({{0, a, l, 0}, {0, a + 1, l, 0}, style});
        }
    return pieces;
}

// Room r x + r y * columns fills the tiles of its 2 x 2 square.
wrn::sim::RoomMap gridRooms() {
    wrn::test::RoomMapBuilder builder(kSide, kSide);
    // Rounds up to 71, so that tile 140 gets its own column, 70; the query loop must count columns
    // the same way.
    const int columns = (kSide + kRoomSide - 1) / kRoomSide;
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            builder.tile(0, x, y, static_cast<std::uint32_t>(x / kRoomSide + y / kRoomSide * columns));
    return builder.build();
}

void BM_OutlineBuild(benchmark::State& state) {
    const std::vector<WallPiece> pieces = gridPieces();
    for (auto _ : state) {
        WallOutline outline(pieces);
        benchmark::DoNotOptimize(outline.halfEdges.data());
    }
    state.counters["pieces"] = double(pieces.size());
}
BENCHMARK(BM_OutlineBuild)->Unit(benchmark::kMillisecond);

void BM_MapAndSortBeside(benchmark::State& state) {
    const std::vector<WallPiece> pieces = gridPieces();
    for (auto _ : state) {
        std::map<std::tuple<int, int, int>, std::size_t> keys;
        std::vector<float> angles;
        angles.reserve(pieces.size() * 2);
        for (const WallPiece& piece : pieces) {
            // Ends are keyed in 1/256 tile, and an end already present keeps its first index.
            for (const auto& end : {piece.from, piece.to})
                keys.try_emplace({int(std::lround(end.x * 256.0f)), int(std::lround(end.y * 256.0f)), end.level},
                                 keys.size());
            const float dx = piece.to.x - piece.from.x, dy = piece.to.y - piece.from.y;
            angles.push_back(std::atan2(dy, dx));
            angles.push_back(std::atan2(-dy, -dx));
        }
        std::sort(angles.begin(), angles.end());
        benchmark::DoNotOptimize(angles.data());
        benchmark::DoNotOptimize(keys.size());
    }
}
BENCHMARK(BM_MapAndSortBeside)->Unit(benchmark::kMillisecond);

void BM_MostlyGreenhouseEveryRoom(benchmark::State& state) {
    const WallOutline outline(gridPieces());
    const wrn::sim::RoomMap rooms = gridRooms();
    const int columns = (kSide + kRoomSide - 1) / kRoomSide;
    const std::set<std::uint32_t> glass{kGlass};
    for (auto _ : state)
        for (int room = 0; room < columns * columns; ++room)
            benchmark::DoNotOptimize(outline.mostlyGreenhouse(rooms, room, glass));
    // Rate and inversion together report the seconds per room, over 71 * 71 = 5,041 rooms an
    // iteration.
    state.counters["perRoom"] = benchmark::Counter(
        double(columns * columns), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MostlyGreenhouseEveryRoom)->Unit(benchmark::kMillisecond);

} // namespace
