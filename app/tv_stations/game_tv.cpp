/*
 * Creates the TV stations for a lot and advances them by the lot's clock. startTvStations loads
 * the broadcasts if there are none yet, replaces earlier stations and hooks station lookups into
 * the simulation and the materials. updateTvStations then passes on the time gone since the last
 * call.
 */
#include "app/game/game.h"
#include "app/live_lot/lot_life.h"
#include "app/tv_stations/tv_stations.h"
#include "content/catalog/broadcasts.h"
#include "content/install/installed_packs.h"
#include "sim/core/world.h"

#include <algorithm>
#include <memory>
#include <string>

namespace app {

void Game::startTvStations() {
    if (!broadcasts)
        broadcasts = loadBroadcasts(
            [this] { return wrn::content::Broadcasts::load(wrn::content::findProducts(install), options.saveFolder); });
    // The old stations' reads are waited for by a task of their own, never here.
    if (tvStations) tvReadsFreeing.push_back(waitForReads(*tvStations));
    std::erase_if(tvReadsFreeing, [](const std::future<void>& freeing) { return !loading(freeing); });
    tvStations = makePart<TvStations>(broadcasts);
    if (!lotLife || !lotLife->simulation) return;
    // Starting from the current clock keeps time before the stations existed out of the first
    // update.
    tvClockMs = lotLife->clockMs;
    // The answers hold the broadcasts themselves, which outlive any stations made over them.
    lotLife->simulation->world().tvLinks.stationFor =
        [known = broadcasts](std::string_view name) -> std::optional<wrn::sim::TvLinks::Station> {
        const std::optional<bool> dontRestart = stationFlag(*known, name);
        if (!dontRestart) return std::nullopt;
        // A known station answers 1 for dontRestart and 0 otherwise; no value means the name is
        // unknown.
        return static_cast<wrn::sim::TvLinks::Station>(*dontRestart ? 1 : 0);
    };
    lotLife->materials.isStationMaterial = [known = broadcasts](const std::string& lowerName) {
        return stationFlag(*known, lowerName).has_value();
    };
}

void Game::updateTvStations() {
    if (!tvStations || !lotLife || !lotLife->simulation) return;
    // A clock that went back counts as no time, and its new value becomes the base for the next
    // update.
    const double ms = std::max(0.0, lotLife->clockMs - tvClockMs);
    tvClockMs = lotLife->clockMs;
    tvStations->update(lotLife->simulation->world(), ms, lotLife->materials, renderer);
}

} // namespace app
