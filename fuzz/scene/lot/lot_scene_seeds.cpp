#include "seed_sink.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The lot in the target's layout, piece by piece.
struct LotBytes {
    std::string bytes;

    LotBytes& put(std::initializer_list<int> values) {
        for (int value : values)
            bytes.push_back(static_cast<char>(value));
        return *this;
    }
    template <typename Value> LotBytes& raw(Value value) {
        char at[sizeof value];
        std::memcpy(at, &value, sizeof value);
        bytes.append(at, sizeof value);
        return *this;
    }
    LotBytes& roof(std::uint32_t kind, float x1, float y1, float x2, float y2, std::uint32_t level, float slope) {
        raw(std::uint32_t(1)).raw(x1).raw(y1).raw(level).raw(x2).raw(y2).raw(std::uint32_t(0)).raw(kind);
        return raw(std::uint32_t(0)).raw(slope).raw(std::uint32_t(0));
    }
};

// A 6 x 6 room lot: four walls, a gable over them with a floor-to-roof wall, floors below and above, a door, a
// window, a table holding a plate and a prop.
std::string roomLot(int flags) {
    LotBytes lot;
    lot.put({7, 7, flags, 5, 1, 5, 8, 0}).put({0, 0, 0});
    for (int x = 1; x < 5; ++x)
        lot.put({0, x, 1, 0, 1}).put({1, x, 2, 1, 129});
    lot.put({0, 1, 1, 0, 0, 7})
        .put({0, 5, 1, 10, 0, 7})
        .put({0, 5, 5, 4, 0, 7})
        .put({0, 1, 5, 14, 0, 7})
        .put({1, 1, 1, 10, 1, 14});
    lot.roof(4, 1, 1, 5, 5, 1, 0.5f);
    lot.put({0, 2, 1, 4, 0, 0})
        .put({1, 3, 2, 4, 1, 0})
        .put({2, 2, 3, 4, 2, 0})
        .put({3, 1, 3, 4, 3, 3})
        .put({5, 3, 3, 4, 5, 0});
    return lot.bytes;
}

} // namespace

// A furnished room, the same over a basement with a pool and a curved corner, ponds and paints, objects held in a
// cycle, and roofs of broken numbers over walls leaving the lot.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("room.bin", roomLot(0));
    LotBytes pool;
    pool.put({7, 5, 7, 2, 0, 0, 8, 1}).put({0, 0, 0});
    for (int q = 0; q < 4; ++q)
        pool.put({0, 3, 2, q, 2}).put({1, 3, 2, q, 1});
    pool.put({0, 3, 2, 0, 2, 10}).put({0, 4, 2, 2, 2, 10});
    pool.put({3, 2, 0}).put({1, 1, 64, 2, 1, 64, 1, 2, 64, 2, 2, 64}).put({200, 90});
    seeds.add("pool.bin", pool.bytes);
    LotBytes cycle;
    cycle.put({3, 3, 0, 0, 0, 3, 0, 0}).put({0, 0, 0});
    cycle.put({2, 1, 1, 0, 2, 2}).put({3, 2, 2, 2, 3, 3}).put({5, 0, 0, 0, 6, 1});
    seeds.add("cycle.bin", cycle.bytes);
    LotBytes broken;
    broken.put({31, 31, 1, 2, 3, 1, 0, 0}).put({255, 255, 3, 0, 0, 0, 0, 1, 0, 31, 31, 255});
    broken.put({0, 32, 32, 9, 1, 255}).put({1, 0, 0, 13, 3, 30});
    broken.roof(3, 2, 2, 300, 5, 1, 0.5f).roof(15, 2, 2, 30, 30, 2, 0.5f).roof(4, 1e30f, 2, 3, 4, 1, -1);
    broken.put({0, 255, 4, 1, 15, 0});
    seeds.add("broken.bin", broken.bytes);
}
