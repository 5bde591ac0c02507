/*
 * Takes one lot at a time through build on a task thread, drawing on the thread that calls step,
 * and finish on a task thread again. step polls the futures without blocking and moves the lot
 * from waiting to building, job, finishing and the returned results. A lot whose stored or cached
 * pictures will do leaves after build and is never drawn. No build starts while another lot is in
 * flight, so the tasks use assets, renderer and the folders without a lock. During drawing a
 * further task fills the lot's pages, one batch of pictures after another.
 */
#include "app/imposter_baker/imposter_baker.h"

#include "app/lot_light/light_lot.h"
#include "content/lot/lot_reader.h"
#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "formats/package/dbpf_package.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/imposter/imposter_reading.h"
#include "scene/imposter/imposters.h"
#include "scene/lot/heights.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"
#include "scene/water/terrain_water.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace app {

namespace {

using wrn::scene::ImposterShot;

constexpr std::size_t kLevelsPerCall = 16; // textures whose mip levels one call makes
constexpr std::size_t kMostDrawings = 16;  // views started and not yet taken back
constexpr int kMostRefusals = 60;          // views in a row the renderer may refuse before the baker gives up
// The texels taken back in one call: the one picture that reaches it is the last.
constexpr std::uint64_t kTakenTexels = std::uint64_t(1) << 22;
constexpr int kWaterStride = 65;
constexpr std::uint32_t kMostWaterCorners = 65; // a side of the water grid the mask covers
constexpr float kShotFieldOfView = 0.7f;
constexpr float kSeenFromHeight = 1e9f;

// Polls without blocking; valid() must come first, since waiting on a future that has no task is
// undefined.
template <class T> bool finished(const std::future<T>& task) {
    return task.valid() && task.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The returned test keeps a reference to the job, so the job must outlive it. With stride 0 any
// coordinate fails the range check and no tile counts as water; with stride 65, tile (3, 2) reads
// byte 2 * 65 + 3 = 133.
std::function<bool(int, int)> waterTest(const ImposterBaker::Job& job) {
    return [&job](int x, int y) {
        if (x < 0 || y < 0 || x >= job.waterStride || y >= job.waterStride) return false;
        return job.waterTiles[std::size_t(y) * std::size_t(job.waterStride) + std::size_t(x)] != 0;
    };
}

// The lot tiles with a corner whose water stands above the ground, over a water grid of at most 65 corners a side;
// no mask when the grid is larger or no tile is marked.
void markWaterTiles(ImposterBaker::Job& job, const wrn::content::Lot& lot) {
    job.waterStride = 0;
    const auto water = lot.flatGrids.find(wrn::scene::terrainwater::kPondGrid);
    if (water == lot.flatGrids.end()) return;
    const wrn::terrain::Array2D& grid = water->second;
    if (grid.width > kMostWaterCorners || grid.height > kMostWaterCorners) return;
    job.waterTiles.assign(std::size_t(kWaterStride) * kWaterStride, 0);
    const wrn::scene::Heights heights(lot);
    const int level = wrn::content::groundGridLevel(lot);
    const auto wet = [&](int x, int y) {
        const std::optional<float> surface = wrn::scene::terrainwater::cornerHeight(grid, x, y);
        return surface && *surface > heights.corner(level, float(x), float(y));
    };
    bool any = false;
    // Tile y needs corners y and y + 1, so a height of 65 ends at y = 63. Adding 2 instead of
    // subtracting from the size keeps heights of 0 and 1 from running a round.
    for (int y = 0; y + 2 <= int(grid.height); ++y)
        for (int x = 0; x + 2 <= int(grid.width); ++x)
            if (wet(x, y) || wet(x + 1, y) || wet(x, y + 1) || wet(x + 1, y + 1)) {
                job.waterTiles[std::size_t(y) * kWaterStride + std::size_t(x)] = 1;
                any = true;
            }
    // The stride is set only once a tile is marked, so a stride other than 0 means that waterTiles
    // holds 65 * 65 bytes.
    if (any) {
        job.waterStride = kWaterStride;
    } else {
        job.waterTiles.clear();
    }
}

// The light map of the lot's ground: the first light-mapped scenery instance's.
wrn::scene::Image groundLightMap(const wrn::scene::Scene& scene) {
    // Returned by value, because the scene ends with buildScene. An image of width 0 stands for no
    // map, and finish then passes a null pointer on.
    for (const wrn::scene::Instance& instance : scene.instances)
        if (instance.part == wrn::scene::Part::kScenery && instance.lightMapFlag && instance.lightMap >= 0 &&
            std::size_t(instance.lightMap) < scene.images.size())
            return scene.images[std::size_t(instance.lightMap)];
    return {};
}

wrn::render::IRenderer::PreparedShot preparedShot(const ImposterBaker::Job& job, const ImposterShot& shot,
                                                  std::uint32_t width, std::uint32_t height) {
    wrn::render::IRenderer::PreparedShot asked;
    asked.camera.eye = shot.eye;
    asked.camera.target = shot.target;
    asked.camera.near = shot.near;
    asked.camera.far = shot.far;
    asked.camera.up = shot.up;
    asked.camera.left = shot.left;
    asked.camera.right = shot.right;
    asked.camera.bottom = shot.bottom;
    asked.camera.top = shot.top;
    asked.camera.fovY = kShotFieldOfView;
    asked.camera.fovX = 0;
    asked.width = width;
    asked.height = height;
    asked.shown = job.layers[shot.layer];
    asked.poolSees = job.visible;
    return asked;
}

} // namespace

ImposterBaker::ImposterBaker(std::filesystem::path installFolder, wrn::render::IRenderer& renderer,
                             std::filesystem::path cacheFolder, std::vector<Lot> lots, float zOffset, bool high,
                             bool realisticWater, Clock clock)
    : installFolder(std::move(installFolder)), renderer(renderer), cacheFolder(std::move(cacheFolder)),
      zOffset(zOffset), high(high), realisticWater(realisticWater), clock(std::move(clock)) {
    if (high && !renderer.capabilities().preparesOffThread) return;
    waiting.assign(std::make_move_iterator(lots.begin()), std::make_move_iterator(lots.end()));
}

// Both tasks use members through this, so they must end before the members go. A page-filling task
// needs no wait here: putting is the last member of Job and so is destroyed first, and destroying
// a future from std::async blocks until its task ends, while shots and pages still exist.
ImposterBaker::~ImposterBaker() {
    if (building.valid()) building.wait();
    if (finishing.valid()) finishing.wait();
}

bool ImposterBaker::done() const { return waiting.empty() && !building.valid() && !job && !finishing.valid(); }

std::vector<ImposterBaker::Baked> ImposterBaker::step(std::chrono::nanoseconds budget) {
    const std::chrono::steady_clock::time_point start = clock();
    std::vector<Baked> results;
    takeFinished(results);
    takeBuilt(results);
    if (job && !drawJob(start, budget)) return results;
    // With all three stages empty, the lazily made assets are used by one build at a time. A step
    // that returns a lot leaves the next build to the following step; a lot that failed returns
    // nothing, so the next one can start at once.
    if (!building.valid() && !job && !finishing.valid() && results.empty() && !waiting.empty()) {
        building = std::async(std::launch::async, [this, lot = waiting.front()] { return build(lot); });
        waiting.pop_front();
    }
    return results;
}

void ImposterBaker::takeFinished(std::vector<Baked>& results) {
    if (!finished(finishing)) return;
    try {
        // get() throws again what the task threw and leaves the future empty either way, so a
        // failed lot is logged, gives no result and doesn't hold up the queue.
        results.push_back(finishing.get());
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         std::string("High lot imposters: a lot's pictures could not be finished: ") + error.what());
    }
}

void ImposterBaker::takeBuilt(std::vector<Baked>& results) {
    if (job || !finished(building)) return;
    try {
        std::unique_ptr<Job> built = building.get();
        // A null job means that the lot has no imposter to make; it is passed over without a
        // message.
        if (!built) return;
        if (built->baked) {
            results.push_back(std::move(*built->baked));
            return;
        }
        job = std::move(built);
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning,
                         std::string("High lot imposters: a lot could not be built: ") + error.what());
    }
}

// A page-filling task that failed fails its lot as a build does; the baker goes on with the next.
void ImposterBaker::dropJob(const std::exception& error) {
    wrn::diag::write(wrn::diag::Level::warning,
                     std::string("High lot imposters: a lot could not be built: ") + error.what());
    job.reset();
}

bool ImposterBaker::drawJob(std::chrono::steady_clock::time_point start, std::chrono::nanoseconds budget) {
    try {
        // Pictures are taken back before new views start, which frees places among the
        // kMostDrawings for startShots to fill in the same step.
        putDrawnShots(*job);
    } catch (const std::exception& error) {
        dropJob(error);
        return true;
    }
    if (!startShots(*job, start, budget)) {
        WRN_WARN_ONCE("High lot imposters: the renderer can't draw them");
        waiting.clear();
        job.reset();
        return false;
    }
    if (job->nextShot >= job->shots.size() && job->drawings.empty() && !finishing.valid()) startFinish();
    return true;
}

void ImposterBaker::startFinish() {
    if (job->putting.valid()) {
        if (!finished(job->putting)) return;
        try {
            // Reads the last batch's outcome. Left unread, a failure would go unnoticed and finish
            // would compress and cache pages that lack pictures.
            job->putting.get();
        } catch (const std::exception& error) {
            dropJob(error);
            return;
        }
    }
    job->prepared.reset(); // the renderer's scene is let go of on its own thread
    finishing = std::async(std::launch::async, [this, drawn = std::move(job)]() mutable {
        Baked baked = finish(*drawn);
        // Frees the pages and shots on the task's thread, before the result is handed over.
        drawn.reset();
        return baked;
    });
}

void ImposterBaker::putDrawnShots(Job& drawn) {
    if (drawn.putting.valid() && !finished(drawn.putting)) return;
    std::vector<std::pair<std::uint64_t, wrn::scene::Image>> collected;
    std::uint64_t texels = 0;
    // The first picture is taken whatever its size. With pictures of 1024 x 1024 texels, four add
    // up to 4194304 and end the loop; a fifth waits for a later call.
    while (!drawn.drawings.empty() && !(!collected.empty() && texels >= kTakenTexels)) {
        std::optional<std::vector<wrn::scene::Image>> images =
            renderer.takePreparedImages(*drawn.drawings.front().pictures);
        if (!images) break;
        wrn::scene::Image picture = images->empty() ? wrn::scene::Image{} : std::move(images->front());
        texels += std::uint64_t(picture.width) * picture.height;
        collected.emplace_back(drawn.drawings.front().shot, std::move(picture));
        drawn.drawings.pop_front();
    }
    if (collected.empty()) return;
    // The earlier batch has ended by now, so this doesn't block; if it failed, the exception
    // reaches drawJob, which drops the lot.
    if (drawn.putting.valid()) drawn.putting.get();
    // The reference stays good when the job pointer moves, as the Job itself stays put on the
    // heap. Only one such task runs at a time and finish starts after the last, so pages needs no
    // lock; shots is only read from here on.
    drawn.putting = std::async(std::launch::async, [&drawn, collected = std::move(collected)] {
        for (const auto& [shot, picture] : collected)
            drawn.pages.put(drawn.shots[shot], picture, wrn::scene::kImposterShotScale);
    });
}

bool ImposterBaker::startShots(Job& drawn, std::chrono::steady_clock::time_point start,
                               std::chrono::nanoseconds budget) {
    // While mip levels are still to be made no view starts, but that is no refusal, hence true.
    if (!renderer.makePreparedLevels(drawn.prepared, kLevelsPerCall)) return true;
    bool started = false;
    while (drawn.nextShot < drawn.shots.size() && drawn.drawings.size() < kMostDrawings) {
        // At least one view is tried in each call that gets this far, even with the budget already
        // spent; otherwise slow frames could hold a lot up for good.
        if (started && clock() - start >= budget) break;
        const std::uint64_t index = drawn.nextShot++;
        const ImposterShot& shot = drawn.shots[index];
        const wrn::scene::TexelRect rect = wrn::scene::texelRect(shot, wrn::scene::kImposterPageSize);
        // Clamped before the cast, because a rectangle with x1 below x0 would otherwise wrap to a
        // huge unsigned width.
        const auto width = std::uint32_t(std::max(0, rect.x1 - rect.x0)) * wrn::scene::kImposterShotScale;
        const auto height = std::uint32_t(std::max(0, rect.y1 - rect.y0)) * wrn::scene::kImposterShotScale;
        if (width == 0 || height == 0) continue;
        std::unique_ptr<wrn::render::IRenderer::PicturesBase> pictures =
            renderer.startPreparedImages(drawn.prepared, {preparedShot(drawn, shot, width, height)});
        if (!pictures) {
            // The index goes back so that the next step tries the same view again. A refusal ends
            // the call, so a step counts one at most: the 59th in a row still returns true, the
            // 60th gives up. A view that starts sets the count to 0, and the count carries over
            // between lots.
            drawn.nextShot = index;
            return ++failedStarts < kMostRefusals;
        }
        failedStarts = 0;
        drawn.drawings.push_back({std::move(pictures), index});
        started = true;
    }
    return true;
}

// Makes a result without drawing: null pictures mean the imposter as its package holds it,
// otherwise the given ones are used. textures stays empty on this path.
std::optional<ImposterBaker::Baked>
ImposterBaker::storedImposter(const Job& made, const std::map<std::string, wrn::scene::Image>* pictures) const {
    Baked baked{.lot = made.lot.lotNumber};
    std::vector<std::string> names;
    if (!wrn::scene::addImposter(baked.terrain, made.file, made.lot, zOffset, names, nullptr, pictures, nullptr))
        return std::nullopt;
    return baked;
}

// Ends in one of three ways: null when there is nothing to make, a job with baked set when stored
// or cached pictures will do, or a job with shots and a prepared scene for drawJob. The key taken
// here is also the one finish writes the cache with.
std::unique_ptr<ImposterBaker::Job> ImposterBaker::build(const Lot& lot) {
    auto made = std::make_unique<Job>();
    made->lot = lot.description;
    made->file = lot.file;
    const std::optional<wrn::scene::ImposterCacheKey> key = wrn::scene::imposterCacheKey(lot.file);
    if (!key) return nullptr;
    made->key = *key;
    if (!high) {
        made->baked = storedImposter(*made, nullptr);
        return made->baked ? std::move(made) : nullptr;
    }
    // Without a per-user folder there is no cache to read or keep.
    if (!cacheFolder.empty()) {
        const std::optional<std::map<std::string, wrn::scene::Image>> cached =
            wrn::scene::readImposterCache(wrn::scene::imposterCacheFile(cacheFolder, lot.file), *key);
        if (cached) {
            wrn::diag::write(wrn::diag::Level::info,
                             fmt::format("imposters: lot {} from the cache", lot.description.lotNumber));
            made->baked = storedImposter(*made, &*cached);
            return made->baked ? std::move(made) : nullptr;
        }
    }
    wrn::dbpf::Package package(lot.file);
    std::vector<std::string> names;
    const std::optional<wrn::scene::LotImposter> imposter = wrn::scene::readImposter(package, names);
    if (!imposter) return nullptr;
    made->shots = wrn::scene::imposterShots(*imposter, wrn::scene::imposterSliceHeights(*imposter));
    return buildScene(std::move(made));
}

// The lot built, lit and cut to what its imposter's views draw, then prepared for the renderer.
std::unique_ptr<ImposterBaker::Job> ImposterBaker::buildScene(std::unique_ptr<Job> made) {
    // Made by the first lot that needs a scene and kept for the later ones.
    if (!assets) assets = std::make_unique<wrn::scene::Assets>(installFolder);
    wrn::scene::SceneBuilder builder{.assets = *assets};
    builder.poolStylePonds = realisticWater;
    const wrn::content::Lot lot = wrn::content::loadLot(made->file);
    wrn::scene::addLot(builder, lot, made->file, false);
    wrn::scene::Scene& scene = builder.scene;
    lightLot(*assets, scene, lot, made->file, "neighbourhoodImposter", false);
    if (realisticWater) {
        // The mask serves twice: here for the canvas, and in finish to make the terrain opaque.
        markWaterTiles(*made, lot);
        if (made->waterStride != 0) wrn::scene::keepImposterCanvas(scene, waterTest(*made));
    }
    wrn::scene::prepareImposterScene(scene);

    const wrn::scene::View full{.walls = 0,
                                .level = wrn::scene::everyLevel(scene),
                                .direction = {0, 1},
                                .roofs = true,
                                .undersides = false,
                                .grids = false,
                                .eyeHeight = kSeenFromHeight};
    // These flags and the layers below go by position in scene.instances, so the list must keep
    // its order and size from here until the renderer has prepared the scene.
    made->visible = wrn::scene::visibleInstances(scene, full);
    for (std::size_t layer = 0; layer < made->layers.size(); ++layer) {
        std::vector<unsigned char>& flags = made->layers[layer];
        flags.assign(scene.instances.size(), 0);
        for (std::size_t i = 0; i < scene.instances.size(); ++i)
            flags[i] = made->visible[i] != 0 &&
                       wrn::scene::inImposterLayer(scene.instances[i], ImposterShot::Layer(layer), scene.groundLevel);
    }
    made->terrainLightMap = groundLightMap(scene);
    made->lotSize = {int(scene.lotSize[0]), int(scene.lotSize[1])};
    // Runs on the build task's thread, which is why the constructor queues nothing when the
    // renderer can't prepare there.
    made->prepared = renderer.prepare(scene);
    return made;
}

ImposterBaker::Baked ImposterBaker::finish(Job& drawn) {
    Baked baked{.lot = drawn.lot.lotNumber};
    if (drawn.waterStride != 0) drawn.pages.makeTerrainOpaque(waterTest(drawn));
    const wrn::scene::Image* lightMap = drawn.terrainLightMap.width != 0 ? &drawn.terrainLightMap : nullptr;
    // The compressed pictures go both into the cache and into the terrain parts, so a later read
    // from the cache starts from the same pictures as this bake.
    const std::map<std::string, wrn::scene::Image> compressed =
        wrn::scene::compressedImposterPictures(drawn.pages.finish(lightMap, drawn.lotSize[0], drawn.lotSize[1]));
    // A failed write costs only the cache entry; the lot is still handed over.
    if (!cacheFolder.empty() &&
        !wrn::scene::writeImposterCache(wrn::scene::imposterCacheFile(cacheFolder, drawn.file), drawn.key, compressed))
        WRN_WARN_ONCE("High lot imposters: pictures could not be kept in " + wrn::diag::utf8(cacheFolder));
    std::vector<std::string> names;
    wrn::scene::addImposter(baked.terrain, drawn.file, drawn.lot, zOffset, names, nullptr, &compressed, nullptr);
    wrn::diag::write(wrn::diag::Level::info, fmt::format("imposters: lot {} baked", drawn.lot.lotNumber));
    if (renderer.capabilities().preparesOffThread)
        baked.textures = renderer.prepareImposterTextures(baked.terrain.imposterImages);
    return baked;
}

} // namespace app
