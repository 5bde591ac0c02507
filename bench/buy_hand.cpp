#include "app/tools/buy_hand.h"
#include "app/live_lot/lot_life.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

// The hand following the cursor within one tile on the furnished sample lot: no placement test runs, only the
// spot's snapping and the tile comparison. The plain reference does that much by hand: the point's route position,
// its floor and a compare with the last tile. The hand's step should cost at most three times the reference.
namespace {

struct Held {
    Held() {
        lot.life->setPaused(true);
        for (const auto& [id, object] : lot.life->simulation->world().objects)
            if (!object->removed && !wrn::sim::isPerson(*object) && lot.life->handSpotOf(std::uint32_t(id))) {
                // Let it be picked up and stand on any open tile: no wall needed, no ground tests.
                object->objectData[43] |= 0x02;
                object->objectData[4] |= 0x01;
                object->objectData[13] = 0;
                object->objectData[42] = 0x2000;
                if (hand.click(*lot.life, std::uint32_t(id)).kind == app::BuyHand::Paid::pickedUp) break;
            }
        if (hand.held == 0) throw std::runtime_error("nothing on the sample lot could be picked up");
        // The first tile along the diagonal where the object fits.
        for (tileX = 1; tileX < 40; ++tileX) {
            tileY = tileX;
            hand.moved(*lot.life, pointAt(0.25f));
            if (!hand.refused) return;
        }
        throw std::runtime_error("the held object fits nowhere on the sample lot's diagonal");
    }
    app::BuyHand::FloorPoint pointAt(float within) const {
        return {lot.life->scenePointAt(float(tileX) + within, float(tileY) + within, 1, lot.scene), 1};
    }
    int tileX = 0;
    int tileY = 0;
    wrn::test::LiveLotFixture lot{{.furnished = true}};
    app::BuyHand hand;
};

Held& held() {
    static Held fixture;
    return fixture;
}

void movedWithinATile(benchmark::State& state) {
    Held& h = held();
    const app::BuyHand::FloorPoint points[] = {h.pointAt(0.25f), h.pointAt(0.75f)};
    std::size_t n = 0;
    for (auto _ : state) {
        h.hand.moved(*h.lot.life, points[n++ & 1]);
        benchmark::DoNotOptimize(h.hand.cursorTile);
    }
    state.counters["refused"] = h.hand.refused ? 1 : 0;
}

void plainTileCompare(benchmark::State& state) {
    Held& h = held();
    const app::BuyHand::FloorPoint points[] = {h.pointAt(0.25f), h.pointAt(0.75f)};
    std::array<int, 3> last{h.tileX, h.tileY, 1};
    std::size_t n = 0;
    std::size_t changed = 0;
    for (auto _ : state) {
        const app::BuyHand::FloorPoint& point = points[n++ & 1];
        const auto [x, y] = h.lot.life->routePoint(point.position);
        const std::array<int, 3> tile{int(std::floor(x)), int(std::floor(y)), point.level};
        changed += tile != last;
        last = tile;
        benchmark::DoNotOptimize(changed);
    }
}

BENCHMARK(movedWithinATile);
BENCHMARK(plainTileCompare);

} // namespace
