#include "lot_screens_game.h"

#include "app/game/played_lot.h"

#include "app/tools/buy_hand.h"
#include "scene/lot/lot_walls.h"
#include "scene/lot/walls.h"
#include "sim/core/sim_globals.h"
#include "support/fake_hand_seams.h"
#include "support/live_lot_fixture.h"
#include "support/sample_window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A frame's wall recut while nothing moved, on the furnished sample lot with 40 windows along its walls: each window's
// cuts are worked out again and found unchanged, and the doorways compared, so nothing is redrawn. Beside it, the least
// such a frame must do: the 40 windows' cut lists compared with kept copies and each cut's mask name with the text
// on its wall's side. The target is at most 3 times the reference. A third figure times the windows' cuts alone, which
// every quiet frame works out before it can compare them.
namespace {

constexpr std::size_t kWindows = 40;

struct WindowedLot : wrn::bench::LotScreensGame {
    WindowedLot() {
        app::gametest::loadLotScreens(*game);
        app::GameTestAccess::handSeams(*game) = fake.seams();
        life = app::gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        wrn::sim::setFunds(life->globals(), 1000000);
        buyWindows();
        game->recutWalls(); // cut for the last window
        keepCuts();
    }
    ~WindowedLot() { game.reset(); } // the live lot's assets are the fixture's

    // Windows bought and put down inside the furnished lot's north and south walls, turned to them, until there
    // are 40 with the sample's own by its far wall; the tiles beside the wall between the rooms are left out, as the
    // hand may turn a window to that wall there.
    void buyWindows() {
        app::BuyHand& hand = *app::GameTestAccess::buyHand(*game);
        const int side = lot.sample().side();
        std::vector<std::array<int, 2>> tiles;
        for (int along = 2; along <= side - 3; ++along)
            if (along != side / 2 - 1 && along != side / 2)
                for (const std::array<int, 2> tile : {std::array{along, 1}, {along, side - 2}})
                    tiles.push_back(tile);
        std::size_t standing = 1;
        for (const auto& [x, y] : tiles) {
            if (standing == kWindows) break;
            hand.buy(*life, wrn::test::sample::kWindowGuid, {});
            const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*game);
            // The route point takes the lot's axes the other way round.
            hand.moved(*life, {life->scenePointAt(float(y) + 0.5f, float(x) + 0.5f, 1, scene), 1});
            if (hand.click(*life, 0).kind == app::BuyHand::Paid::bought)
                ++standing;
            else
                hand.cancel(*life);
            // A frame: the live lot draws what was bought, then the walls are cut for it.
            life->update(0, app::GameTestAccess::lotScene(*game));
            game->recutWalls();
        }
        if (standing != kWindows) throw std::runtime_error("the sample lot's walls took too few windows");
        // The last one bought stands where it was put down from the next frame on.
        life->update(0, app::GameTestAccess::lotScene(*game));
    }

    // Each window's cut list and, per cut, the wall side's text, as the reference compares them.
    struct Kept {
        std::size_t instance = 0;
        std::vector<int> cuts;
        std::vector<std::string> masks;
    };
    void keepCuts() {
        const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*game);
        const wrn::scene::LotWalls& walls = *scene.lotWalls;
        for (const wrn::scene::PlacedObject& placed : scene.placedObjects) {
            if (placed.instance < 0) continue;
            const wrn::scene::Instance& instance = scene.instances[std::size_t(placed.instance)];
            if (instance.wallRecords.empty()) continue;
            Kept kept{std::size_t(placed.instance), instance.wallRecords, {}};
            for (const int record : instance.wallRecords) {
                const wrn::scene::ThickWall& wall = walls.walls.at(std::size_t(record - walls.firstWallRecord));
                kept.masks.push_back(wall.masks[0].empty() ? wall.masks[1] : wall.masks[0]);
            }
            cut.push_back(std::move(kept));
        }
        if (cut.size() < kWindows) throw std::runtime_error("fewer than 40 windows cut their walls");
    }

    wrn::test::LiveLotFixture lot{{.furnished = true, .window = true}};
    wrn::test::FakeHandSeams fake;
    app::LotLife* life = nullptr;
    std::vector<Kept> cut;
    std::map<std::string, std::vector<wrn::scene::WallMask>> masks = wrn::scene::wallMasks(lot.assets->materialNames);
};

WindowedLot& windowedLot() {
    static WindowedLot lot;
    return lot;
}

void quietRecut(benchmark::State& state) {
    WindowedLot& lot = windowedLot();
    const std::size_t redrawn = lot.renderer.replacedMeshes.size();
    for (auto _ : state)
        lot.game->recutWalls();
    state.counters["windows"] = double(lot.cut.size());
    state.counters["redrawn"] = double(lot.renderer.replacedMeshes.size() - redrawn);
}

void plainCutCompare(benchmark::State& state) {
    WindowedLot& lot = windowedLot();
    const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*lot.game);
    const wrn::scene::LotWalls& walls = *scene.lotWalls;
    for (auto _ : state) {
        std::size_t same = 0;
        for (const WindowedLot::Kept& kept : lot.cut) {
            const std::vector<int>& now = scene.instances[kept.instance].wallRecords;
            bool equal = now == kept.cuts;
            for (std::size_t k = 0; equal && k < now.size(); ++k) {
                const wrn::scene::ThickWall& wall = walls.walls[std::size_t(now[k] - walls.firstWallRecord)];
                equal = wall.masks[0] == kept.masks[k] || wall.masks[1] == kept.masks[k];
            }
            same += equal ? 1 : 0;
        }
        benchmark::DoNotOptimize(same);
    }
}

// What every quiet frame must work out before it can compare anything: each window's cuts from its placement.
void windowCutsAlone(benchmark::State& state) {
    WindowedLot& lot = windowedLot();
    const wrn::scene::Scene& scene = app::GameTestAccess::lotScene(*lot.game);
    const std::vector<wrn::scene::WallMask>& masks = lot.masks.at(wrn::test::sample::kWindowModel);
    std::vector<wrn::scene::Transform> places;
    std::vector<int> levels;
    for (const wrn::scene::PlacedObject& placed : scene.placedObjects)
        for (const WindowedLot::Kept& kept : lot.cut)
            if (placed.instance == int(kept.instance)) {
                const wrn::scene::Instance& instance = scene.instances[kept.instance];
                places.push_back(placed.transform.rigidInverse() * instance.transform);
                levels.push_back(instance.level);
            }
    for (auto _ : state)
        for (std::size_t k = 0; k < places.size(); ++k)
            benchmark::DoNotOptimize(wrn::scene::wallCuts(scene.lotWalls->walls, masks, places[k], levels[k]));
}

BENCHMARK(quietRecut);
BENCHMARK(plainCutCompare);
BENCHMARK(windowCutsAlone);

} // namespace
