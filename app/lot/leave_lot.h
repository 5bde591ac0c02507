#pragma once

#include "app/game/game.h"
#include "scene/model/scene.h"

#include <future>
#include <memory>
#include <vector>

namespace wrn::scene {
struct Assets;
}

namespace app {

// What a left lot hands to its freeing task, which owns it alone and touches nothing of the game.
struct LeftLot {
    wrn::scene::Scene scene{};
    PartOwner<LotLife> life = noPart<LotLife>();
    PartOwner<LotDaylight> daylight = noPart<LotDaylight>();
    std::vector<std::shared_ptr<wrn::scene::Assets>> houseAssets{};
    std::vector<std::future<std::shared_ptr<wrn::scene::Assets>>> houseLoads{}; // may still be loading
    PartOwner<TvStations> tvStations = noPart<TvStations>();
};

// Frees the left lot in the order its parts depend on one another: the daylight (which waits for its relight)
// before the scene, the live lot (which stops its Zora loader), the TV stations, then the neighbour houses' assets
// and their loads, last first; releasing a load still running waits for it.
void freeLeftLot(LeftLot& left);

} // namespace app
