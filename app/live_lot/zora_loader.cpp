/*
 * Passes finished looks from a worker thread to its caller through maps guarded by one mutex.
 * `load` queues a job, `run` builds it and `store` files the result under its id in `ready`;
 * `claim` moves it on to `claimed`, and `take` looks in both. The builder lives on between jobs,
 * and the sent sets remember which meshes, materials, pictures and cubes have already gone into a
 * result. When such a result is dropped, its parts wait in `shared` for the next complete one
 * taken.
 */
#include "app/live_lot/zora_loader.h"

#include "app/live_lot/kept_character.h"

#include "diag/log.h"
#include "scene/zora/slot_bones.h"
#include "scene/zora/standing_poses.h"
#include "scene/zora/zora_look.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <stdexcept>

namespace app {
namespace {

// Moving the elements leaves `from` at its old length, full of emptied parts; the clear keeps them
// from being handed on a second time.
template <typename Part> void appendPartsMoved(std::vector<Part>& to, std::vector<Part>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

void dropQueued(std::deque<std::int16_t>& order, std::int16_t id) { std::erase(order, id); }

} // namespace

std::int64_t ZoraLoader::steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ZoraLoader::ZoraLoader(std::filesystem::path installFolder, Clock clock)
    : folder(std::move(installFolder)), clock(std::move(clock)) {
    // Started in the body, once the members are initialized, since `run` uses them at once. The
    // given clock is called on this thread and, through `load`, on the caller's, so it must bear
    // both at the same time.
    worker = std::thread([this] { run(); });
}

ZoraLoader::~ZoraLoader() {
    {
        // Set under the mutex, so the worker can't check for it, miss it and then sleep through
        // the notification.
        const std::lock_guard lock(mutex);
        stop = true;
        jobs.clear();
    }
    wake.notify_all();
    worker.join();
}

bool ZoraLoader::load(std::int16_t id, const std::filesystem::path& file, const wrn::scene::Transform& place) {
    {
        const std::lock_guard lock(mutex);
        // A result whose `readyAt` is 6.3 s gives false at 6.2 s, and nothing is queued. A ready
        // result from another file doesn't count: a new build is asked for, and the old result
        // stays until `store` replaces it.
        if (auto found = ready.find(id); found != ready.end() && found->second.file == file)
            return clock() >= found->second.readyAt;
        // One request per id at a time: while it is pending, a call with another file is not
        // queued and must be repeated later.
        if (requested.contains(id)) return false;
        requested.insert(id);
        jobs.push_back({id, file, place});
    }
    wake.notify_all();
    return false;
}

bool ZoraLoader::loading(std::int16_t id) const {
    const std::lock_guard lock(mutex);
    return requested.contains(id) && !claimed.contains(id);
}

void ZoraLoader::claim(std::int16_t id) {
    const std::lock_guard lock(mutex);
    auto found = ready.find(id);
    if (found == ready.end()) return;
    // The result claimed earlier for this id is about to be overwritten; its parts are marked as
    // sent and won't be collected again, so they are saved first.
    if (auto old = claimed.find(id); old != claimed.end()) keepShared(std::move(old->second));
    claimed[id] = std::move(found->second);
    ready.erase(found);
    dropQueued(readyOrder, id);
    dropQueued(claimedOrder, id);
    claimedOrder.push_back(id);
    // The order list has one entry per map entry, so its front can be looked up without a check.
    // The 17th claim drops the one claimed longest ago.
    if (claimedOrder.size() > kKept) {
        auto oldest = claimed.find(claimedOrder.front());
        keepShared(std::move(oldest->second));
        claimed.erase(oldest);
        claimedOrder.pop_front();
    }
}

std::optional<ZoraLoader::Built> ZoraLoader::take(std::int16_t id, const std::filesystem::path& file) {
    const std::lock_guard lock(mutex);
    // The answer is made only once there is one: an empty answer of this size is cleared byte by byte.
    std::map<std::int16_t, Built>* from = &claimed;
    std::deque<std::int16_t>* order = &claimedOrder;
    auto found = claimed.find(id);
    if (found == claimed.end() || found->second.file != file) {
        from = &ready;
        order = &readyOrder;
        found = ready.find(id);
        if (found == ready.end() || found->second.file != file) return std::nullopt;
    }
    std::optional<Built> taken(std::move(found->second));
    from->erase(found);
    dropQueued(*order, id);
    addShared(*taken);
    return taken;
}

void ZoraLoader::run() {
    openAssets();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stop || !jobs.empty(); });
            // Tested before the queue is read, so a stop wins over waiting jobs. The lock ends
            // with this block: the build runs without it, and `load` isn't held up.
            if (stop) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The build's start is read from the given clock, which spaces the results; what the log says took, from the
        // steady clock.
        const std::int64_t start = clock();
        const std::int64_t startedAt = steadyNow();
        Built built;
        try {
            built = build(job);
            wrn::diag::write(wrn::diag::Level::info,
                             fmt::format("neighbor {} built in the background in {:.0f} ms", job.id,
                                         static_cast<double>(steadyNow() - startedAt) / 1e6));
        } catch (const std::exception& error) {
            // A failed build is stored too, with `complete` false, so the id leaves `requested`
            // and the caller can read the reason.
            built = Built{.file = job.file};
            built.problems.push_back(std::string("its look can't be read: ") + error.what());
        }
        store(job.id, std::move(built), start);
    }
}

void ZoraLoader::openAssets() {
    const std::int64_t start = steadyNow();
    try {
        assets = std::make_unique<wrn::scene::Assets>(folder);
        builder = std::make_unique<wrn::scene::SceneBuilder>(wrn::scene::SceneBuilder{.assets = *assets});
        rigLibrary = std::make_unique<wrn::scene::RigLibrary>(*assets);
        wrn::diag::write(wrn::diag::Level::info, fmt::format("background Zora loading ready after {:.1f} s",
                                                             static_cast<double>(steadyNow() - start) / 1e9));
    } catch (const std::exception& error) {
        // Released before `assets`, from which both were made. With `assets` null, `build` throws
        // for each job and the caller gets a result naming that problem.
        rigLibrary.reset();
        builder.reset();
        assets.reset();
        wrn::diag::write(wrn::diag::Level::warning,
                         std::string("background Zora loading can't read the game's files: ") + error.what());
    }
}

void ZoraLoader::store(std::int16_t id, Built built, std::int64_t buildStart) {
    const std::lock_guard lock(mutex);
    // Counted from the build's start or the last ready time, whichever is later. With a last time
    // of 5.0 s, a build begun at 4.0 s is ready at 6.3 s and one begun at 9.0 s at 10.3 s.
    built.readyAt = lastReadyAt = std::max(lastReadyAt, buildStart) + kSpacingNs;
    requested.erase(id);
    dropQueued(readyOrder, id);
    if (auto old = ready.find(id); old != ready.end()) keepShared(std::move(old->second));
    ready[id] = std::move(built);
    readyOrder.push_back(id);
    if (readyOrder.size() > kKept) {
        auto oldest = ready.find(readyOrder.front());
        keepShared(std::move(oldest->second));
        ready.erase(oldest);
        readyOrder.pop_front();
    }
}

ZoraLoader::Built ZoraLoader::build(const Job& job) {
    if (!assets) throw std::runtime_error("the game's files can't be read");
    const KeptCharacter kept(*assets);
    assets->useCharacterFile(job.file);
    return buildLook(job);
}

ZoraLoader::Built ZoraLoader::buildLook(const Job& job) {
    Built built{.file = job.file};
    const wrn::scene::ZoraLook look = wrn::scene::zoraLook(*assets, job.file);
    built.problems = look.problems;
    if (look.parts.empty()) return built;
    std::vector<wrn::scene::Instance>& instances = builder->scene.instances;
    const std::size_t first = instances.size();
    try {
        const std::string idle = wrn::scene::standingIdle(*assets, look.age, 1);
        built.actor =
            wrn::scene::buildZora(*builder, *rigLibrary, look, job.place, 0, std::to_string(job.id), idle, scratch);
    } catch (...) {
        // Cuts off the instances of a half-built Zora, as later jobs use the same scene; `run`
        // turns the error into a problem.
        instances.resize(first);
        throw;
    }
    built.actor.standingPose = wrn::scene::standingPose(*assets, look.age, 1);
    built.slotBones = wrn::scene::zoraSlotBones(*assets, job.file, false);
    built.flaggedSlotBones = wrn::scene::zoraSlotBones(*assets, job.file, true);
    collect(built, first);
    built.complete = true;
    return built;
}

void ZoraLoader::collect(Built& built, std::size_t firstInstance) {
    wrn::scene::Scene& scene = builder->scene;
    std::map<std::uint64_t, std::uint64_t> positions;
    for (std::size_t i = firstInstance; i < scene.instances.size(); ++i) {
        // From the builder's numbering to the result's: with `firstInstance` 40, instance 42
        // becomes 2.
        positions[i] = built.instances.size();
        built.instances.push_back(std::move(scene.instances[i]));
    }
    scene.instances.resize(firstInstance);
    for (wrn::scene::Actor::Skinned& part : built.actor.skinned)
        if (auto found = positions.find(part.instance); found != positions.end()) part.instance = found->second;
    for (wrn::scene::Actor::Held& part : built.actor.held)
        if (auto found = positions.find(part.instance); found != positions.end()) part.instance = found->second;
    for (const wrn::scene::Instance& instance : built.instances) {
        const int mesh = instance.mesh;
        // The insert comes last, so it marks valid indexes alone, and it fails for a mesh sent
        // before. That mesh's materials were collected along with it and needn't be visited again.
        if (mesh < 0 || static_cast<std::size_t>(mesh) >= scene.meshes.size() || !sentMeshes.insert(mesh).second)
            continue;
        for (const wrn::scene::Primitive& primitive : scene.meshes[mesh].primitives)
            collectMaterial(built, primitive.material);
        built.meshes.emplace_back(mesh, scene.meshes[mesh]);
    }
}

// Pictures in the slot order the lot scene maps them in: texture, normal map, cutout, detail.
void ZoraLoader::collectMaterial(Built& built, int index) {
    wrn::scene::Scene& scene = builder->scene;
    if (index < 0 || static_cast<std::size_t>(index) >= scene.materials.size() || !sentMaterials.insert(index).second)
        return;
    const wrn::scene::Material& material = scene.materials[index];
    for (const int picture : {material.texture, material.normalMap, material.cutout, material.detailTexture})
        collectImage(built, picture);
    const int cube = material.envCube;
    // Moved out, not copied like the material; the emptied entry stays in the builder, so later
    // indexes don't shift.
    if (cube >= 0 && static_cast<std::size_t>(cube) < scene.envCubes.size() && sentEnvCubes.insert(cube).second)
        built.envCubes.emplace_back(cube, std::move(scene.envCubes[cube]));
    built.materials.emplace_back(index, material);
}

void ZoraLoader::collectImage(Built& built, int index) {
    wrn::scene::Scene& scene = builder->scene;
    if (index < 0 || static_cast<std::size_t>(index) >= scene.images.size() || !sentImages.insert(index).second) return;
    built.images.emplace_back(index, std::move(scene.images[index]));
}

void ZoraLoader::keepShared(Built&& built) {
    appendPartsMoved(shared.meshes, built.meshes);
    appendPartsMoved(shared.materials, built.materials);
    appendPartsMoved(shared.images, built.images);
    appendPartsMoved(shared.envCubes, built.envCubes);
}

void ZoraLoader::addShared(Built& built) {
    // An incomplete result takes nothing along, which leaves the parts waiting for a later one.
    if (!built.complete) return;
    appendPartsMoved(built.meshes, shared.meshes);
    appendPartsMoved(built.materials, shared.materials);
    appendPartsMoved(built.images, shared.images);
    appendPartsMoved(built.envCubes, shared.envCubes);
    shared = Built{};
}

} // namespace app
