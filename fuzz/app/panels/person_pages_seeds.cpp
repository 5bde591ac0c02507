/*
 * Writes six person records as raw cell arrays, each given by its length and the cells it sets.
 */
#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pairs are written in order, so a repeated cell keeps its last value; each index must be below
// count. The pair {90, 0x22} lands in bytes 180 and 181.
std::string cellsOf(const std::vector<std::pair<int, int>>& set, std::size_t count) {
    std::vector<std::int16_t> cells(count, 0);
    for (auto [cell, value] : set)
        cells[static_cast<std::size_t>(cell)] = static_cast<std::int16_t>(value);
    return {reinterpret_cast<const char*>(cells.data()), cells.size() * 2};
}

} // namespace

// A working adult, a teen with a job, a retired Zora, a college student, a pet and a toddler with short data.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const std::vector<std::pair<int, int>> job{{57, 3}, {89, 0x11}, {90, 0x22}, {107, 0x33}, {108, 0x44}, {10, 500}};
    // The job cells go after the given ones, and so win if both name the same cell.
    auto with = [&](std::vector<std::pair<int, int>> more) {
        more.insert(more.end(), job.begin(), job.end());
        return more;
    };
    seeds.add("adult.bin", cellsOf(with({{58, 30}, {34, 2}, {63, 40}, {81, 0x11}, {70, 12}}), 200));
    seeds.add("teen.bin", cellsOf(with({{58, 17}, {56, 20}}), 200));
    seeds.add("retired.bin", cellsOf(with({{58, 60}, {123, 100}, {195, 1}, {196, 9}}), 197));
    seeds.add("college.bin", cellsOf({{58, 22}, {175, 1}, {173, 0x40}, {174, 12}}, 180));
    seeds.add("pet.bin", cellsOf({{58, 30}, {186, 1}}, 187));
    seeds.add("toddler.bin", cellsOf({{58, 2}, {1, 5}, {2, 4}, {3, 2}}, 60));
}
