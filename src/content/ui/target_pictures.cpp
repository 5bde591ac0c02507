/*
 * Loads portraits on worker threads and keeps the prepared pictures by id. load starts a worker
 * and files its future under jobs, and collect, to be called again and again, moves finished
 * results into pictures, where find sees them. clear sets running jobs aside as abandoned; their
 * threads are still joined later, and until then they count against the worker limit.
 */
#include "content/ui/target_pictures.h"

#include "content/ui/ui_pictures.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/picture.h"

#include <chrono>
#include <system_error>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// The deadline has already come, so this asks for the state without waiting.
bool isReady(const std::future<std::optional<tga::Pixels>>& result) {
    return result.wait_until(std::chrono::steady_clock::now()) == std::future_status::ready;
}

} // namespace

std::optional<tga::Pixels> readCharacterPortrait(const fs::path& characterFile, std::uint32_t instance) {
    dbpf::Package package(characterFile);
    // The first match decides: if it doesn't decode, later ones aren't tried.
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == kPortraitType && entry.key.instance == instance)
            return image::decode(package.read(entry), kMaxPortraitSide);
    return std::nullopt;
}

std::optional<tga::Pixels> preparedPortrait(const tga::Pixels& pixels, std::int32_t side) {
    // Tested before the crop and scaling, so an oversized picture costs no work.
    if (pixels.width > kMaxPortraitSide || pixels.height > kMaxPortraitSide) return std::nullopt;
    tga::Pixels prepared = side == 0 ? pixels : scaled(portraitCrop(pixels), std::uint32_t(side), std::uint32_t(side));
    if (prepared.rgba.empty()) return std::nullopt;
    return prepared;
}

TargetPictures::TargetPictures(PortraitReader reader, std::int32_t side) : reader(std::move(reader)), side(side) {}

TargetPictures::~TargetPictures() {
    // Set before the joins so that workers not yet reading can skip it. The joins must follow, as
    // destroying a joinable thread ends the program.
    ending->store(true);
    for (auto& [id, job] : jobs)
        if (job.thread.joinable()) job.thread.join();
    for (Job& job : abandoned)
        if (job.thread.joinable()) job.thread.join();
}

const tga::Pixels* TargetPictures::find(std::int16_t id) const {
    auto found = pictures.find(id);
    return found != pictures.end() && found->second ? &*found->second : nullptr;
}

// A picture that can't be prepared still makes an entry, which blocks load for the id. A load
// already running replaces this entry once collected.
void TargetPictures::make(std::int16_t id, const tga::Pixels& pixels) {
    pictures.insert_or_assign(id, preparedPortrait(pixels, side));
}

bool TargetPictures::load(std::int16_t id, const fs::path& characterFile, std::uint32_t instance) {
    // Done first to free places: two jobs and two abandoned loads fill the limit of four.
    joinFinishedAbandoned();
    if (jobs.size() + abandoned.size() >= kMaxPortraitWorkers) return false;
    if (pictures.contains(id) || jobs.contains(id)) return false;

    std::promise<std::optional<tga::Pixels>> promise;
    // The future is taken here because the promise moves into the worker below. The thread stays
    // empty until the start succeeds.
    auto job = jobs.emplace(id, Job{promise.get_future(), {}}).first;
    // The worker owns copies of all it reads and shares only the promise's state and the end flag with this object.
    auto work = [reader = reader, path = characterFile, instance, side = side, promise = std::move(promise),
                 ending = ending]() mutable {
        std::optional<tga::Pixels> result;
        // An exception leaving a thread's function would end the program. A failed read gives an
        // empty result instead, which collect stores as an entry without a picture.
        try {
            // A load the ending owner no longer waits to read gives nothing.
            std::optional<tga::Pixels> read = ending->load() ? std::nullopt : reader(path, instance);
            if (read) result = preparedPortrait(*read, side);
        } catch (...) {
            result.reset();
        }
        // Ready only once the thread has ended, so that joining a ready job never waits.
        promise.set_value_at_thread_exit(std::move(result));
    };
    try {
        job->second.thread = std::thread(std::move(work));
    } catch (const std::system_error&) {
        // No thread could be started; without its job the id can be tried again.
        jobs.erase(job);
        return false;
    }
    return true;
}

bool TargetPictures::collect() {
    bool took = false;
    for (auto job = jobs.begin(); job != jobs.end();) {
        if (!isReady(job->second.result)) {
            ++job;
            continue;
        }
        // get empties the future, so the job has to be erased in this same pass and never polled
        // again.
        pictures.insert_or_assign(job->first, job->second.result.get());
        job->second.thread.join();
        job = jobs.erase(job);
        took = true;
    }
    joinFinishedAbandoned();
    return took;
}

void TargetPictures::joinFinishedAbandoned() {
    for (auto job = abandoned.begin(); job != abandoned.end();) {
        if (!isReady(job->result)) {
            ++job;
            continue;
        }
        job->thread.join();
        job = abandoned.erase(job);
    }
}

void TargetPictures::clear() {
    pictures.clear();
    // The threads must be moved out before jobs is cleared, since destroying a job with a joinable
    // thread ends the program.
    for (auto& [id, job] : jobs)
        abandoned.push_back(std::move(job));
    jobs.clear();
}

} // namespace wrn::content
