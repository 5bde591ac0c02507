/*
 * Puts real houses in place of the imposters around the played lot, built in the background and
 * added one at a time. startNeighborHouses queues the wanted lots, buildNextNeighborHouse gives a
 * free worker a queued lot or a house whose light is out of date, and addNeighborHouse joins the
 * result to the lot scene and the renderer. Houses share images by name through sharedImages,
 * while each one's light map indexes are recorded so that relightNeighborHouse can replace the
 * pictures. A lot stays queued until its result is taken, and the busy test keeps both workers off
 * the same one.
 */
#include "app/game/game.h"

#include "app/lot/scene_merge.h"
#include "app/lot_light/lot_daylight.h"
#include "diag/log.h"
#include "scene/nhood/lot_footprints.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace app {
namespace {

// The limit counts the houses already shown as well as those waiting.
constexpr std::size_t kMostHouses = 32;

// The comparisons are strict, so lots that merely touch don't overlap: x from 0 to 30 and x from
// 30 to 60 are apart.
bool footprintsOverlap(const wrn::scene::LotFootprint& a, const wrn::scene::LotFootprint& b) {
    return a.fromX < b.toX && b.fromX < a.toX && a.fromY < b.toY && b.fromY < a.toY;
}

// This is the order trimGround reads: x from, y from, x to, y to. A house's ground field lists
// both x values first, so the two can't be exchanged.
std::array<float, 4> footprintRectangle(const wrn::scene::LotFootprint& footprint) {
    return {footprint.fromX, footprint.fromY, footprint.toX, footprint.toY};
}

// The footprint's box moved into the played lot's coordinates.
wrn::scene::propfade::Box houseBox(const wrn::scene::LotFootprint& footprint, const wrn::scene::Transform& toLot) {
    std::array<float, 3> low{footprint.fromX, footprint.fromY, footprint.elevation};
    std::array<float, 3> high{footprint.toX, footprint.toY, footprint.topHeight};
    toLot.apply(low.data(), true);
    toLot.apply(high.data(), true);
    wrn::scene::propfade::Box box;
    // A turn can swap which corner is the lower one: after a half turn, 10 and 30 become -10 and
    // -30. The two opposite corners describe the whole box as long as lots are turned by quarter
    // turns.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(low[axis], high[axis]);
        box.max[axis] = std::max(low[axis], high[axis]);
    }
    return box;
}

// What the renderer now holds is dropped here: pixels of the images, vertex data of the meshes' primitives.
void freeUploaded(wrn::scene::Scene& scene, std::size_t firstImage, std::size_t firstMesh) {
    // The images are emptied but stay in the list, because removing one would shift the indexes of
    // those after it.
    for (std::size_t i = firstImage; i < scene.images.size(); ++i) {
        wrn::scene::Image& image = scene.images[i];
        image.pixels = {};
        image.mips = {};
        image.stored = {};
    }
    for (std::size_t m = firstMesh; m < scene.meshes.size(); ++m)
        for (wrn::scene::Primitive& primitive : scene.meshes[m].primitives) {
            // A fresh primitive takes over just the fields kept, so the rest, vertex data and
            // indices included, falls back to its defaults.
            wrn::scene::Primitive kept;
            kept.material = primitive.material;
            kept.name = std::move(primitive.name);
            kept.groupFlags = primitive.groupFlags;
            kept.origin = primitive.origin; // the object sun test reads it
            primitive = std::move(kept);
        }
}

} // namespace

// A name the table lacks and an image beyond the end of the names both keep -1. With "wall" at 7
// in the table, the names "wall" and "roof" and a count of 3, the result is 7, -1, -1.
std::vector<int> sharedImageIndexes(const std::vector<std::string>& names,
                                    const std::map<std::string, std::uint64_t>& table, std::size_t count) {
    std::vector<int> indexes(count, -1);
    for (std::size_t i = 0; i < count && i < names.size(); ++i)
        if (const auto found = table.find(names[i]); found != table.end()) indexes[i] = static_cast<int>(found->second);
    return indexes;
}

void Game::applyNeighborHouses() {
    showNeighborHouses();
    startNeighborHouses();
}

void Game::startNeighborHouses() {
    // Emptied before any return, so switching the houses off also drops those waiting. A build
    // that is still running finishes, and addNeighborHouse ignores it if its lot isn't queued by
    // then.
    housesToBuild.clear();
    const auto current = surroundings.find(surroundingsKey);
    if (current == surroundings.end() || !lotViewOptions.realHouses) return;
    // Only lots with imposter parts in the current ring are candidates, so a wider ring can bring
    // more houses.
    std::set<std::uint32_t> withImposters;
    for (const wrn::scene::PaintedTerrain::ImposterPart& part : current->second.imposterParts)
        withImposters.insert(part.lot);
    for (const wrn::scene::LotFootprint& footprint : built.statistics.lotFootprints) {
        const bool shown = std::any_of(houses.begin(), houses.end(),
                                       [&](const NeighborHouse& house) { return house.lot == footprint.lotId; });
        if (withImposters.contains(footprint.lotId) && !shown) housesToBuild.push_back(footprint);
    }
    // These are the x and y offsets of the played lot's placement. The squared distance sorts the
    // same way as the distance and needs no root.
    const float x = lotPlacement.m[3];
    const float y = lotPlacement.m[7];
    const auto distance = [x, y](const wrn::scene::LotFootprint& footprint) {
        const float dx = (footprint.fromX + footprint.toX) / 2 - x;
        const float dy = (footprint.fromY + footprint.toY) / 2 - y;
        return dx * dx + dy * dy;
    };
    std::sort(housesToBuild.begin(), housesToBuild.end(),
              [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    // With 30 houses shown, two more may wait, and the sort above makes them the nearest two.
    const std::size_t keep = houses.size() < kMostHouses ? kMostHouses - houses.size() : 0;
    if (housesToBuild.size() > keep) housesToBuild.resize(keep);
    // The queue is read from its back, so the nearest lot has to come last.
    std::reverse(housesToBuild.begin(), housesToBuild.end());
    wrn::diag::write(wrn::diag::Level::info,
                     fmt::format("lot view: {} neighbors to build as real houses", housesToBuild.size()));
}

void Game::showNeighborHouses() {
    // With the houses switched off both lists are sent empty, which replaces what the renderer was
    // told about houses shown before.
    neighborGrounds.clear();
    std::set<unsigned> lots;
    if (!houses.empty() && lotViewOptions.realHouses)
        for (const NeighborHouse& house : houses) {
            lots.insert(house.lot);
            neighborGrounds.push_back(house.ground);
        }
    renderer.setImpostersLeftOut(std::move(lots));
    renderer.setNeighborGrounds(neighborGrounds);
}

void Game::buildNextNeighborHouse() {
    // The first worker's choice is recorded before the second one looks, so they can't pick the
    // same lot.
    buildNextNeighborHouse(0);
    buildNextNeighborHouse(1);
}

void Game::buildNextNeighborHouse(std::size_t index) {
    HouseWorker& worker = houseWorkers.at(index);
    if (!lotShown || worker.task.valid()) return;
    if (worker.assetsTask.valid()) {
        if (loading(worker.assetsTask)) return;
        // Moved out of the worker, so the task is no longer valid even if get throws. Without
        // assets the house task opens its own.
        std::future<std::shared_ptr<wrn::scene::Assets>> opened = std::move(worker.assetsTask);
        try {
            worker.assets = opened.get();
        } catch (const std::exception& error) {
            wrn::diag::error(
                fmt::format("couldn't open the game's packages for the neighbors' houses: {}", error.what()));
        }
    }
    // The same fallback name is stored as a house's light state, so a house built without a named
    // state isn't taken for out of date.
    const std::string state = lotDaylight && !lotDaylight->stateName.empty() ? lotDaylight->stateName : "day";
    const auto busy = [this](std::uint32_t lot) {
        // A free worker still has the lot number of its last build, so the number counts only
        // while its task is valid.
        return std::any_of(houseWorkers.begin(), houseWorkers.end(),
                           [lot](const HouseWorker& other) { return other.task.valid() && other.lot == lot; });
    };

    std::optional<wrn::scene::LotFootprint> next;
    bool relight = false;
    // Queued houses go first. A house already shown is relit only when no queued lot is free to
    // build.
    for (auto waiting = housesToBuild.rbegin(); waiting != housesToBuild.rend() && !next; ++waiting)
        if (!busy(waiting->lotId)) next = *waiting;
    for (auto house = houses.begin(); house != houses.end() && !next; ++house)
        if (house->lightState != state && !busy(house->lot)) {
            next = house->footprint;
            relight = true;
        }
    if (!next) return;

    // Set along with the task, as the busy test of the other worker reads both.
    worker.lot = next->lotId;
    NeighborTaskInputs inputs;
    inputs.install = install;
    inputs.assets = worker.assets;
    inputs.lotFile = wrn::scene::lotPackagePath(hoodFolder, next->lotId);
    inputs.lot = static_cast<std::int32_t>(next->lotId);
    inputs.worker = index;
    // Copied, so the task reads its own table while this thread goes on adding images to the
    // original.
    inputs.sharedImages = sharedImages;
    if (!relight && renderer.capabilities().preparesOffThread) inputs.renderer = &renderer;
    inputs.poolStylePonds = poolStylePonds != 0;
    inputs.paintedTerrain = built.scene.paintedTerrain ? &*built.scene.paintedTerrain : nullptr;
    inputs.placement = next->placement;
    inputs.takenTiles = tilesTakenFrom(*next);
    inputs.lightState = state;
    inputs.relight = relight;
    worker.task = std::async(std::launch::async, neighborHouseTask, std::move(inputs));
}

void Game::addNeighborHouse(NeighborBuilt house) {
    // The assets go back before any of the returns below, so a build that is failed or no longer
    // wanted still leaves them to the worker.
    if (house.worker < houseWorkers.size()) houseWorkers[house.worker].assets = house.assets;
    if (house.relight) return relightNeighborHouse(std::move(house));
    const auto waiting = std::find_if(housesToBuild.begin(), housesToBuild.end(), [&](const auto& footprint) {
        return footprint.lotId == static_cast<std::uint32_t>(house.lot);
    });
    if (waiting == housesToBuild.end() || !lotShown) return;
    // Copied, because the erase ends the life of the element the iterator points to.
    const wrn::scene::LotFootprint footprint = *waiting;
    housesToBuild.erase(waiting);
    // The lot has left the queue by now, so a failed one isn't tried again until
    // startNeighborHouses fills the queue anew.
    if (house.failed) return;

    // Sends what the lot scene has gained so far, so that the house's own images and meshes are
    // the new part when addPrepared runs.
    renderer.addMaterials(lotScene);
    renderer.addMeshes(lotScene);
    const std::size_t firstImage = lotScene.images.size();
    const std::size_t firstMesh = lotScene.meshes.size();
    const std::size_t firstInstance = lotScene.instances.size();
    // The other worker's house may have brought some of these images since the build started, so
    // the names are matched against the table as it is now.
    const std::vector<int> indexes = sharedImageIndexes(house.imageNames, sharedImages, house.scene.images.size());
    if (house.prepared && house.sharedIndexes.size() == indexes.size()) {
        std::vector<std::size_t> nowShared; // positions among the addition's new images
        std::size_t position = 0;
        // Only images that were new to the task have a position in its addition. With the task's
        // indexes 4, -1, -1 and the present ones 4, -1, 9, images 1 and 2 have positions 0 and 1,
        // and position 1 is left out because image 2 is shared by now.
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            if (house.sharedIndexes[i] >= 0) continue;
            if (indexes[i] >= 0) nowShared.push_back(position);
            ++position;
        }
        if (!nowShared.empty()) renderer.leaveOutPrepared(house.prepared, nowShared);
    }
    const auto shared =
        static_cast<std::size_t>(std::count_if(indexes.begin(), indexes.end(), [](int i) { return i >= 0; }));

    // The image numbers here still count within the house's own scene, so they are gathered before
    // that scene is moved away.
    std::set<std::size_t> lightMaps;
    for (const wrn::scene::Instance& instance : house.scene.instances)
        for (const int image : {instance.lightMap, instance.lightMapSecond})
            if (image >= 0) lightMaps.insert(static_cast<std::size_t>(image));
    NeighborHouse shown;
    // Works out ahead where the append puts each image: shared ones take no place and the others
    // follow in order. With 100 images in the lot scene and indexes -1, 7, -1, images 0 and 2 get
    // 100 and 101.
    std::uint64_t nextImage = firstImage;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i] >= 0) continue;
        // Pairs the image's number in the house with its index in the lot scene, which
        // relightNeighborHouse needs to find its way back.
        if (lightMaps.contains(i)) shown.ownImages.emplace_back(i, nextImage);
        // try_emplace leaves an existing entry alone, so of two images with one name the first
        // stays the shared one.
        if (i < house.imageNames.size() && !house.imageNames[i].empty())
            sharedImages.try_emplace(house.imageNames[i], nextImage);
        ++nextImage;
    }

    appendScene(lotScene, std::move(house.scene), footprint.placement, &indexes);
    renderer.addPrepared(lotScene, std::move(house.prepared));
    for (std::size_t i = firstInstance; i < lotScene.instances.size(); ++i)
        renderer.setInstance(lotScene, i);
    // Has to come after addPrepared and setInstance, which are both given the scene whose data is
    // dropped here.
    freeUploaded(lotScene, firstImage, firstMesh);

    shown.lot = footprint.lotId;
    shown.firstInstance = firstInstance;
    shown.instanceCount = lotScene.instances.size() - firstInstance;
    shown.footprint = footprint;
    shown.lightState = house.lightState;
    shown.ground = {footprint.fromX, footprint.toX, footprint.fromY, footprint.toY};
    shown.box = houseBox(footprint, lotPlacement.rigidInverse());
    houses.push_back(std::move(shown));
    // Both this call and lotShownFlags read the list of houses, so they come after the new one is
    // added: the first leaves out its imposter, the second sets what is visible.
    showNeighborHouses();
    renderer.show(lotShownFlags());
    wrn::diag::write(wrn::diag::Level::info,
                     fmt::format("lot view: lot {} shows as a real house ({} instances, {} images shared)",
                                 footprint.lotId, houses.back().instanceCount, shared));
}

void Game::relightNeighborHouse(NeighborBuilt relit) {
    const auto house = std::find_if(houses.begin(), houses.end(), [&](const NeighborHouse& shown) {
        return shown.lot == static_cast<std::uint32_t>(relit.lot);
    });
    if (house == houses.end() || !lotShown) return;
    house->lightState = relit.lightState; // a failed relight isn't tried again for this state
    if (relit.failed) return;
    std::vector<int> changed;
    // The pairs hold because the same lot file is built again and its images come in the same
    // order. A pair that is out of range on either side is passed over.
    for (const auto& [own, index] : house->ownImages) {
        if (own >= relit.scene.images.size() || index >= lotScene.images.size()) continue;
        lotScene.images[index] = std::move(relit.scene.images[own]);
        changed.push_back(static_cast<int>(index));
    }
    renderer.setImages(lotScene, changed, true);
    // Dropped again once sent, as after the first upload. The light maps needn't lie next to each
    // other, so they are taken by index.
    for (const int index : changed) {
        wrn::scene::Image& image = lotScene.images[static_cast<std::size_t>(index)];
        image.pixels = {};
        image.mips = {};
        image.stored = {};
    }
}

std::vector<std::array<float, 4>> Game::tilesTakenFrom(const wrn::scene::LotFootprint& footprint) const {
    std::vector<std::array<float, 4>> taken;
    // The played lot keeps its ground against every neighbor that overlaps it.
    if (skirtSource && footprintsOverlap(skirtSource->footprint, footprint))
        taken.push_back(footprintRectangle(skirtSource->footprint));
    // Of two overlapping neighbors the lower lot number keeps the ground, so only one of them is
    // cut: where lots 3 and 8 overlap, 8 loses its triangles. The rule goes by footprints alone,
    // whether or not the other lot is shown as a real house.
    for (const wrn::scene::LotFootprint& other : built.statistics.lotFootprints)
        if (other.lotId < footprint.lotId && footprintsOverlap(other, footprint))
            taken.push_back(footprintRectangle(other));
    return taken;
}

} // namespace app
