#pragma once

#include "formats/nhood/nhood_lot.h"
#include "render/interface/renderer.h"
#include "scene/imposter/imposter_baking.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposter_pages.h"
#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {
struct Assets;
}

namespace app {

// Redraws the neighborhood imposters of a list of lots from the lots themselves, one lot at a time: the lot is
// built and lit in a task, photographed by the renderer from the imposter's views in slices of the main thread's
// frames, and its pictures are filled into pages, compressed, cached and made into painted-terrain parts in tasks
// again. For the stored imposters it only reads each lot's imposter back from its package.
class ImposterBaker {
public:
    struct Lot {
        wrn::nhood::LotDescription description{}; // carries the lot number
        std::filesystem::path file{};
    };
    // One finished lot: a painted terrain holding only its imposter parts and their pictures.
    struct Baked {
        std::uint32_t lot = 0;
        wrn::scene::PaintedTerrain terrain{};
        // The pictures made into textures off the drawing thread; none when the renderer can't do that there.
        std::unique_ptr<wrn::render::IRenderer::ImposterTexturesBase> textures{};
    };
    // One lot in the pipeline.
    struct Job {
        // One started view: its pictures, in flight until taken back.
        struct Drawing {
            std::unique_ptr<wrn::render::IRenderer::PicturesBase> pictures{};
            std::uint64_t shot = 0;
        };

        wrn::nhood::LotDescription lot{};
        std::filesystem::path file{};
        wrn::scene::ImposterCacheKey key{};
        std::vector<wrn::scene::ImposterShot> shots{};
        // Per ImposterShot::Layer, per instance of the lot scene: drawn in views of that layer.
        std::array<std::vector<unsigned char>, 4> layers{};
        std::vector<unsigned char> visible{}; // per instance: what the full view shows
        wrn::render::IRenderer::Prepared prepared{};
        wrn::scene::Image terrainLightMap{}; // width 0: the lot's ground has none
        std::array<int, 2> lotSize{};        // whole tiles in x and y
        // The lot tiles with water above the ground, rows of waterStride bytes; stride 0: no mask.
        std::vector<std::uint8_t> waterTiles{};
        int waterStride = 0;
        std::uint64_t nextShot = 0;
        wrn::scene::ImposterPages pages{};
        std::optional<Baked> baked{};   // the lot needs no drawing: read from the cache or its package
        std::deque<Drawing> drawings{}; // oldest first
        std::future<void> putting{};    // the drawn pictures being put into the pages; empty before the first
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // With `high` and a renderer that can't prepare off the drawing thread nothing is queued: done at once.
    ImposterBaker(std::filesystem::path installFolder, wrn::render::IRenderer& renderer,
                  std::filesystem::path cacheFolder, std::vector<Lot> lots, float zOffset, bool high,
                  bool realisticWater, Clock clock = std::chrono::steady_clock::now);
    // Waits for a running build and a running finish; the game therefore destroys bakers in a task of their own.
    ~ImposterBaker();
    ImposterBaker(const ImposterBaker&) = delete;
    ImposterBaker& operator=(const ImposterBaker&) = delete;

    // Main thread only: takes what the tasks finished, draws within the budget, starts the next task; the lots
    // finished in this step.
    std::vector<Baked> step(std::chrono::nanoseconds budget);
    // Nothing waits, builds, is drawn or finishes.
    bool done() const;

private:
    friend struct ImposterBakerAccess; // tests read the pipeline's state

    void takeFinished(std::vector<Baked>& results);
    void takeBuilt(std::vector<Baked>& results);
    // False when the renderer keeps refusing and the baker gives up.
    bool drawJob(std::chrono::steady_clock::time_point start, std::chrono::nanoseconds budget);
    void startFinish();
    void dropJob(const std::exception& error);
    void putDrawnShots(Job& drawn);
    bool startShots(Job& drawn, std::chrono::steady_clock::time_point start, std::chrono::nanoseconds budget);
    // Task threads.
    std::unique_ptr<Job> build(const Lot& lot);
    std::unique_ptr<Job> buildScene(std::unique_ptr<Job> made);
    std::optional<Baked> storedImposter(const Job& made,
                                        const std::map<std::string, wrn::scene::Image>* pictures) const;
    Baked finish(Job& drawn);

    std::filesystem::path installFolder;
    wrn::render::IRenderer& renderer;
    std::filesystem::path cacheFolder;
    float zOffset = 0;
    bool high = false;
    bool realisticWater = false;
    std::deque<Lot> waiting;
    std::unique_ptr<wrn::scene::Assets> assets;
    std::future<std::unique_ptr<Job>> building;
    std::unique_ptr<Job> job;
    std::future<Baked> finishing;
    int failedStarts = 0; // views in a row the renderer refused to start
    Clock clock;
};

} // namespace app
