/*
 * Records the chosen neighborhood's folder, name and start time and starts its background build;
 * while a build is loading, or when the choice lies outside the list, it changes nothing.
 */
#include "app/game/game.h"

namespace app {

void Game::openNeighborhood() {
    if (loading(hoodBuild)) return;
    if (chosenNeighborhood < 0 || static_cast<std::size_t>(chosenNeighborhood) >= neighborhoods.size()) return;
    const wrn::content::NeighborhoodEntry& entry = neighborhoods[static_cast<std::size_t>(chosenNeighborhood)];
    hoodFolder = entry.folder;
    hoodName = entry.name;
    currentNeighborhood = chosenNeighborhood;
    wrn::diag::write(wrn::diag::Level::step, "opening neighborhood " + wrn::diag::utf8(entry.folder.filename()));
    hoodBuildStartedAt = platform.ticksNs();
    hoodBuild = startNeighborhoodBuild(hoodFolder);
}

} // namespace app
