#include "seed_sink.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The header (sizes less one, grid index, tile + 1, id, side) and then each quarter's id + 1, tile by tile with y
// fastest.
Bytes platformGrid(std::uint8_t sizeX, std::uint8_t sizeY, std::uint8_t x, std::uint8_t y, std::uint8_t side,
                   const std::vector<std::uint8_t>& tileIds) {
    Bytes out{static_cast<std::uint8_t>(sizeX - 1), static_cast<std::uint8_t>(sizeY - 1), 0, 0,
              static_cast<std::uint8_t>(x + 1),     static_cast<std::uint8_t>(y + 1),     1, side};
    for (const std::uint8_t id : tileIds)
        for (int q = 0; q < 4; ++q)
            out.push_back(id);
    return out;
}

} // namespace

// One deck tile, a 3 x 2 deck, a ring around a hole, a tile of mixed quarters and a tile outside the grid.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("one_tile.bin", platformGrid(3, 3, 1, 1, 0, {0, 0, 0, 0, 2, 0, 0, 0, 0}));
    seeds.add("three_by_two.bin", platformGrid(4, 3, 0, 0, 3, {2, 2, 0, 2, 2, 0, 2, 2, 0, 0, 0, 0}));
    seeds.add("ring.bin", platformGrid(3, 3, 1, 0, 0, {2, 2, 2, 2, 0, 2, 2, 2, 2}));
    Bytes mixed = platformGrid(2, 2, 0, 0, 1, {2, 2, 2, 2});
    mixed[8] = 1;
    seeds.add("mixed_quarters.bin", mixed);
    seeds.add("outside.bin", platformGrid(2, 2, 64, 64, 2, {2, 2, 2, 2}));
}
