/*
 * Keeps the ground shown around a played lot, as rings of different widths that are built in the
 * background and then stay in the lot scene. showMargin switches to a ring that exists or starts
 * its build, and addSurroundings appends a finished ring and calls showMargin again, so the width
 * wanted by then decides. Switching removes no instances: lotShownFlags hides the rings that
 * aren't current, and also settles which neighbor houses, occupants and imposters are seen. One
 * build runs at a time.
 */
#include "app/game/game.h"

#include "app/lot/lot_in_neighborhood.h"
#include "app/lot/scene_merge.h"
#include "app/lot_light/lot_daylight.h"
#include "content/settings/lighting.h"
#include "diag/log.h"
#include "scene/builder/scene_builder.h"
#include "scene/lighting/lot_light_maps.h"
#include "scene/skirt/skirt_light.h"
#include "scene/view/levels.h"
#include "scene/water/pool_water.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

namespace app {
namespace {

// Clears the flags of `count` instances from `first`, never past the end.
void hideRun(std::vector<std::uint8_t>& shown, std::uint64_t first, std::uint64_t count) {
    // Tested first so that the subtraction below can't wrap around.
    if (first >= shown.size()) return;
    // The count is limited to what is left, so a huge count can't overflow the sum: with 10 flags,
    // first 8 and count 5 clear flags 8 and 9.
    const std::uint64_t end = first + std::min<std::uint64_t>(count, shown.size() - first);
    std::fill(shown.begin() + static_cast<std::ptrdiff_t>(first), shown.begin() + static_cast<std::ptrdiff_t>(end),
              std::uint8_t{0});
}

} // namespace

// Called from showMargin's task, whose lambda doesn't capture the Game, so all it needs has to
// come in through the source. The source's neighborhood must have a painted terrain.
BuiltSkirt Game::makeSkirt(const SkirtSource& source, std::int32_t margin) {
    const wrn::scene::PaintedTerrain& terrain = *source.neighborhood->paintedTerrain;
    BuiltSkirt skirt;
    skirt.area = wrn::scene::lotSkirtArea(terrain, source.footprint, margin);
    wrn::scene::SceneBuilder builder{.assets = *source.assets};
    builder.poolStyleSea = source.poolStyleSea;
    builder.smoothLotSkirts = source.smoothSkirts;
    std::optional<wrn::scene::LotGroundLook> look;
    if (source.smoothSkirts) look = source.groundLook;
    wrn::scene::addLotSkirt(builder, terrain, source.footprint, margin, source.terrainType, source.roadTextures,
                            source.heights.get(), source.groundStorey, source.worldBounds, look);
    skirt.scene = std::move(builder.scene);
    return skirt;
}

void Game::showMargin(std::int32_t margin) {
    if (!skirtSource) return;
    // The key holds the width and the sea style together: a margin of 10 gives 20, or 21 with the
    // pool style sea. Halving it gives the margin back, as the log line in addSurroundings does.
    const std::int32_t key = margin * 2 + (skirtSource->poolStyleSea ? 1 : 0);
    if (key == surroundingsKey) return;
    if (const auto found = surroundings.find(key); found != surroundings.end()) {
        surroundingsKey = key;
        // The ring's instances are in the scene already, so a switch only swaps the terrain's
        // imposter parts and water mode before the renderer is told.
        if (lotScene.paintedTerrain) {
            lotScene.paintedTerrain->imposterParts = found->second.imposterParts;
            lotScene.paintedTerrain->secondMode = found->second.poolWater;
        }
        renderer.setSurroundings(lotScene);
        return;
    }
    if (surroundingsTask.valid()) return; // the wanted width is asked again when this build is taken
    // The source is captured by copy, so the task doesn't read the Game's members while the main
    // thread changes them.
    surroundingsTask = std::async(std::launch::async, [source = skirtSource, margin, key] {
        BuiltSkirt skirt = makeSkirt(*source, margin);
        unsigned long props = 0;
        // An empty scene takes the lot's place, because the real lot is already in the scene this
        // result is appended to.
        wrn::scene::Scene scene = lotInNeighborhood(*source->neighborhood, wrn::scene::Scene{}, std::move(skirt.scene),
                                                    source->footprint, skirt.area, &props, nullptr, nullptr);
        return SurroundingsBuilt{key, std::move(scene), props};
    });
}

void Game::addSurroundings(SurroundingsBuilt ring) {
    // A ring that arrives after the lot was left, or whose key is there already, is dropped.
    if (!lotShown || !skirtSource || surroundings.contains(ring.key)) return;
    Surroundings entry;
    // Before the append, the list's size is the index the ring's first instance will get: 500
    // instances and a ring of 80 give the run 500 to 579.
    entry.firstInstance = lotScene.instances.size();
    entry.instanceCount = ring.scene.instances.size();
    entry.propCount = ring.propCount;
    if (ring.scene.paintedTerrain) {
        // Taken out now because appendScene receives the ring's scene by move.
        entry.imposterParts = std::move(ring.scene.paintedTerrain->imposterParts);
        entry.poolWater = ring.scene.paintedTerrain->secondMode;
    }
    appendScene(lotScene, std::move(ring.scene), wrn::scene::Transform{}, nullptr);
    // The scene is linked and lit before the renderer gets it, and materials and meshes go ahead
    // of the instances that use them.
    wrn::scene::lotlightmaps::linkSkirtLamps(lotScene, lotPlacement);
    // Counts as day unless a named state says night, so a missing daylight or an empty name gives
    // day.
    const bool day = !lotDaylight || lotDaylight->stateName.empty() ||
                     wrn::content::stateTime(lotDaylight->stateName) != wrn::content::StateTime::night;
    wrn::scene::lightLotSkirt(lotScene, day);
    wrn::scene::poolwater::lightPoolWater(lotScene, day);
    renderer.addMaterials(lotScene);
    renderer.addMeshes(lotScene);
    for (std::size_t i = entry.firstInstance; i < lotScene.instances.size(); ++i) {
        renderer.setInstance(lotScene, i);
        lotPicker.update(lotScene, i);
    }
    wrn::diag::write(wrn::diag::Level::info, fmt::format("lot view: the ground {} tiles around the lot built ({} "
                                                         "instances)",
                                                         ring.key / 2, entry.instanceCount));
    surroundings.emplace(ring.key, std::move(entry));
    // Now the ring is known, so this call makes it current. If another width was chosen during the
    // build, it asks for that one instead.
    showMargin(lotViewOptions.skirtSize.value_or(skirtSource->configuredMargin));
}

// Starts from what the view settings show. The steps after that only clear flags, so none of them
// can bring back an instance the view hides.
std::vector<std::uint8_t> Game::lotShownFlags() const {
    wrn::scene::View view;
    view.walls = static_cast<int>(lotView.wallMode);
    view.level = lotView.storey;
    view.direction = lotViewDirection;
    view.roofs = lotView.roofsShown;
    view.eyeHeight = lotView.eyeHeight;
    std::vector<std::uint8_t> shown = wrn::scene::visibleInstances(lotScene, view);

    // The first propCount instances of a ring are its props, so hiding the occupants clears just
    // the front of the current ring, while the other rings are cleared whole.
    for (const auto& [key, ring] : surroundings) {
        if (key != surroundingsKey)
            hideRun(shown, ring.firstInstance, ring.instanceCount);
        else if (!lotViewOptions.neighborhoodOccupantsInLot)
            hideRun(shown, ring.firstInstance, ring.propCount);
    }
    if (!lotViewOptions.realHouses)
        for (const NeighborHouse& house : houses)
            hideRun(shown, house.firstInstance, house.instanceCount);

    const auto current = surroundings.find(surroundingsKey);
    if (current == surroundings.end()) return shown;
    std::set<std::uint32_t> houseLots;
    if (lotViewOptions.realHouses)
        for (const NeighborHouse& house : houses)
            houseLots.insert(house.lot);
    const Surroundings& ring = current->second;
    // propCount is limited before it is added, and the end is limited by both lists because the
    // loop indexes both.
    const std::uint64_t end =
        std::min<std::uint64_t>({ring.firstInstance + std::min(ring.propCount, lotScene.instances.size()), shown.size(),
                                 lotScene.instances.size()});
    for (std::uint64_t i = ring.firstInstance; i < end; ++i) {
        const wrn::scene::Instance& instance = lotScene.instances[i];
        if (!instance.hasLotId || static_cast<std::uint32_t>(instance.lotId) == playedLotNumber) continue;
        const bool isHouse = houseLots.contains(static_cast<std::uint32_t>(instance.lotId));
        // A lot with a real house loses its marked instances whatever the imposter option says; a
        // lot without one loses them just when that option is off.
        if (isHouse || !lotViewOptions.lotImpostersInLot) shown[i] = 0;
    }
    return shown;
}

void Game::applyLotViewOptions() {
    // Read first, because the choice of margin below and lotShownFlags both go by the stored
    // options.
    lotViewOptions = lotServices->lotView(lotUi.get());
    renderer.setImpostersShown(lotViewOptions.lotImpostersInLot);
    if (skirtSource) showMargin(lotViewOptions.skirtSize.value_or(skirtSource->configuredMargin));
}

} // namespace app
