#include "app/tools/floor_rules.h"
#include "support/lot_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A fill started outdoors on a floor spreads over every quarter joined to it through the same room and floor. A
// 64 x 64 tile floor of one pattern in room 0, inside a lot of 66 x 66 tiles whose border is bare, is filled with
// another pattern; beside it, the least the fill must do: a plain flood fill over the same quarters that reads
// each quarter's room and pattern id straight from the grids. The target is at most twice the reference. A third
// run adds to the reference the plan every fill hands back, a floor quarter with its pattern's name per spot.
namespace {

constexpr int kSide = 66;
constexpr std::uint32_t kRooms = 9;

wrn::test::LotBuilder& filledLot() {
    static wrn::test::LotBuilder lot = [] {
        wrn::test::LotBuilder built(kSide, kSide);
        built.floorPattern(1, "tile");
        for (int x = 1; x < kSide - 1; ++x)
            for (int y = 1; y < kSide - 1; ++y)
                for (int q = 0; q < 4; ++q)
                    built.floor(0, x, y, q, 1);
        wrn::array3d::Array3D rooms = built.lot().grids.at(0);
        rooms.cells.assign(rooms.cells.size(), 0);
        built.lot().grids[kRooms] = rooms;
        return built;
    }();
    return lot;
}

void BM_FloorStrokeFill(benchmark::State& state) {
    const wrn::content::Lot& lot = filledLot().lot();
    std::size_t quarters = 0;
    for (auto _ : state) {
        const auto plan = app::floorStroke(lot, {0, 10, 10, 0}, {0, 10, 10, 0}, "wood", {true}, {}, {});
        quarters = plan.size();
        benchmark::DoNotOptimize(plan.data());
    }
    state.counters["quarters"] = static_cast<double>(quarters);
}
BENCHMARK(BM_FloorStrokeFill);

struct Spot {
    int x, y, q;
};

// The same flood over the grids' raw cells, into a list of spots.
std::vector<Spot> plainFlood(const wrn::content::Lot& lot) {
    const wrn::array3d::Array3D& floors = lot.grids.at(0);
    const wrn::array3d::Array3D& rooms = lot.grids.at(kRooms);
    std::vector<std::uint8_t> seen(std::size_t{kSide} * kSide);
    std::vector<Spot> stack{{10, 10, 0}};
    std::vector<Spot> taken;
    seen[10 * kSide + 10] = 1;
    while (!stack.empty()) {
        const Spot s = stack.back();
        stack.pop_back();
        taken.push_back(s);
        const std::array<Spot, 3> next{Spot{s.x, s.y, (s.q + 1) % 4}, Spot{s.x, s.y, (s.q + 3) % 4},
                                       s.q == 0   ? Spot{s.x - 1, s.y, 2}
                                       : s.q == 1 ? Spot{s.x, s.y + 1, 3}
                                       : s.q == 2 ? Spot{s.x + 1, s.y, 0}
                                                  : Spot{s.x, s.y - 1, 1}};
        for (const Spot& n : next) {
            if (n.x < 0 || n.y < 0 || n.x >= kSide || n.y >= kSide) continue;
            std::uint8_t& bits = seen[static_cast<std::size_t>(n.x) * kSide + static_cast<std::size_t>(n.y)];
            if (bits & (1 << n.q)) continue;
            bits = static_cast<std::uint8_t>(bits | 1 << n.q);
            if (rooms.i16(0, n.x, n.y, static_cast<std::size_t>(n.q)) == 0 &&
                floors.i16(0, n.x, n.y, static_cast<std::size_t>(n.q)) == 1)
                stack.push_back(n);
        }
    }
    return taken;
}

// The reference.
void BM_PlainFloodFill(benchmark::State& state) {
    const wrn::content::Lot& lot = filledLot().lot();
    std::size_t quarters = 0;
    for (auto _ : state) {
        const std::vector<Spot> taken = plainFlood(lot);
        quarters = taken.size();
        benchmark::DoNotOptimize(taken.data());
    }
    state.counters["quarters"] = static_cast<double>(quarters);
}
BENCHMARK(BM_PlainFloodFill);

// The least a fill must hand back: the plain flood, then one floor quarter with its pattern name for each spot.
void BM_PlainFloodFillIntoPlan(benchmark::State& state) {
    const wrn::content::Lot& lot = filledLot().lot();
    const std::string pattern = "wood";
    std::size_t quarters = 0;
    for (auto _ : state) {
        const std::vector<Spot> taken = plainFlood(lot);
        std::vector<wrn::content::FloorQuarter> plan;
        plan.reserve(taken.size());
        for (const Spot& s : taken)
            plan.push_back({0, s.x, s.y, s.q, pattern, 1});
        quarters = plan.size();
        benchmark::DoNotOptimize(plan.data());
    }
    state.counters["quarters"] = static_cast<double>(quarters);
}
BENCHMARK(BM_PlainFloodFillIntoPlan);

} // namespace
