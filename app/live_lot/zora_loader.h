#pragma once

#include "scene/actors/zora_actors.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/actor.h"
#include "scene/model/image.h"
#include "scene/model/instance.h"
#include "scene/model/material.h"
#include "scene/model/mesh.h"
#include "scene/model/transform.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app {

// Builds neighbors' Zora on a worker thread of its own, with assets, a scene builder and a rig library of its own,
// so a frame never waits for a look to be composited. The main thread asks with `load`, keeps a result with
// `claim` and takes it with `take`; each builder part reaches exactly one taken result, those of dropped results
// travelling with the next complete one. Results become ready at least 1.3 s apart.
class ZoraLoader {
public:
    // Steady-clock time in nanoseconds, read for a build's start and by `load` for a result's time.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t kSpacingNs = 1'300'000'000;
    static constexpr std::size_t kKept = 16; // results kept ready, and kept claimed

    struct Job {
        std::int16_t id = 0; // the neighbor's
        std::filesystem::path file{};
        wrn::scene::Transform place{};
    };

    // One finished Zora. Its actor's skinned and held entries name positions in `instances`; everything else names
    // builder indexes: instances' meshes, primitives' materials, materials' pictures and cube.
    struct Built {
        std::filesystem::path file{};
        wrn::scene::Actor actor{};
        std::vector<wrn::scene::Instance> instances{};
        std::vector<std::pair<int, wrn::scene::Mesh>> meshes{};
        std::vector<std::pair<int, wrn::scene::Material>> materials{};
        std::vector<std::pair<int, wrn::scene::Image>> images{};
        std::vector<std::pair<int, std::vector<wrn::scene::Image>>> envCubes{};
        std::vector<std::string> slotBones{};
        std::vector<std::string> flaggedSlotBones{};
        std::vector<std::string> problems{};
        bool complete = false; // an actor was built and its parts collected
        std::int64_t readyAt = 0;
    };

    explicit ZoraLoader(std::filesystem::path installFolder, Clock clock = steadyNow);
    // Returns once the Zora being built is done; queued ones are never built.
    ~ZoraLoader();
    ZoraLoader(const ZoraLoader&) = delete;
    ZoraLoader& operator=(const ZoraLoader&) = delete;

    // True once the id's result from this file is ready and its time has come; otherwise queues the Zora unless it
    // is queued or being built already.
    bool load(std::int16_t id, const std::filesystem::path& file, const wrn::scene::Transform& place);
    // Queued or being built, and not claimed.
    bool loading(std::int16_t id) const;
    // The Zora's object is on the lot: its ready result is kept until taken.
    void claim(std::int16_t id);
    // The claimed result from this file, else the ready one; a complete one carries the parts of dropped results.
    std::optional<Built> take(std::int16_t id, const std::filesystem::path& file);

    static std::int64_t steadyNow();

private:
    void run();
    void openAssets();
    Built build(const Job& job);
    Built buildLook(const Job& job);
    void collect(Built& built, std::size_t firstInstance);
    void collectMaterial(Built& built, int index);
    void collectImage(Built& built, int index);
    void store(std::int16_t id, Built built, std::int64_t buildStart);
    void keepShared(Built&& built);
    void addShared(Built& built);

    std::filesystem::path folder;
    Clock clock;
    // The worker's alone.
    std::unique_ptr<wrn::scene::Assets> assets{};
    std::unique_ptr<wrn::scene::SceneBuilder> builder{};
    std::unique_ptr<wrn::scene::RigLibrary> rigLibrary{};
    std::set<int> sentMeshes{};
    std::set<int> sentMaterials{};
    std::set<int> sentImages{};
    std::set<int> sentEnvCubes{};
    std::vector<wrn::scene::Transform> scratch{};

    // Everything below under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::int64_t lastReadyAt = 0;
    std::deque<Job> jobs{};
    std::set<std::int16_t> requested{};
    std::map<std::int16_t, Built> ready{};
    std::deque<std::int16_t> readyOrder{};
    std::map<std::int16_t, Built> claimed{};
    std::deque<std::int16_t> claimedOrder{};
    Built shared{}; // the parts of results dropped before they were taken
    bool stop = false;
    std::thread worker;
};

} // namespace app
