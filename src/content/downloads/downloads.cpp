#include "content/downloads/downloads.h"

#include "content/downloads/download_cache.h"
#include "content/downloads/download_walk.h"
#include "content/downloads/worker_pool.h"
#include "diag/log.h"
#include "formats/hash.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

// The chosen downloads and the download set built from them, shared by every thread of the run.
struct DownloadState {
    std::mutex mutex;
    std::vector<IndexedPackage> chosen;
    std::shared_ptr<const ResourceIndex::SharedPackages> set;
};

DownloadState& downloadState() {
    static DownloadState state;
    return state;
}

void readOne(IndexedPackage& package, std::optional<std::string>& failure) {
    try {
        dbpf::Package reader(package.path);
        package.usable = !reader.appleDouble;
        package.entries = package.usable ? std::move(reader.entries) : std::vector<dbpf::IndexEntry>{};
    } catch (const std::exception& error) {
        package.usable = false;
        package.entries.clear();
        failure = error.what();
    }
}

// Failures are logged in list order once every worker is done.
void readAll(const std::vector<IndexedPackage*>& list, WorkerPool& pool) {
    std::vector<std::optional<std::string>> failures(list.size());
    pool.forEach(list.size(), [&](std::size_t i) { readOne(*list[i], failures[i]); });
    for (std::size_t i = 0; i < list.size(); ++i)
        if (failures[i])
            diag::write(diag::Level::warning, "downloads: a package that can't be read is left out: " +
                                                  diag::utf8(list[i]->path.filename()) + ": " + *failures[i]);
}

std::vector<IndexedPackage*> pointersTo(std::vector<IndexedPackage>& packages) {
    std::vector<IndexedPackage*> pointers;
    pointers.reserve(packages.size());
    for (IndexedPackage& package : packages)
        pointers.push_back(&package);
    return pointers;
}

void logSummary(const std::vector<IndexedPackage>& found, std::size_t readAnew,
                std::chrono::steady_clock::time_point start) {
    std::size_t leftOut = 0;
    std::size_t resources = 0;
    for (const IndexedPackage& package : found) {
        leftOut += package.usable ? 0 : 1;
        resources += package.entries.size();
    }
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    diag::write(diag::Level::info, fmt::format("downloads: {} packages, {} left out, {} resources, {} read anew, "
                                               "in {} ms",
                                               found.size(), leftOut, resources, readAnew, milliseconds));
}

void choose(std::vector<IndexedPackage> list) {
    DownloadState& state = downloadState();
    std::lock_guard lock(state.mutex);
    state.chosen = std::move(list);
    state.set.reset();
}

} // namespace

std::uint32_t packageNameGroup(const fs::path& path) {
    std::string name = folded(path.filename());
    return hash::groupId(std::string_view(name).substr(0, name.find('.')));
}

void loadDownloads(const fs::path& saveFolder, const fs::path& indexFile) {
    auto start = std::chrono::steady_clock::now();
    WorkerPool pool(downloadWorkerCount() - 1);
    // The cache is read beside the walk; both mostly wait on the system.
    std::optional<DownloadCache> cache;
    std::optional<std::jthread> cacheReader;
    if (!indexFile.empty()) cacheReader.emplace([&] { cache = DownloadCache::read(indexFile); });

    DownloadWalk walk(pool);
    walk.walk(saveFolder);
    std::vector<IndexedPackage>& found = walk.found;
    cacheReader.reset();
    if (found.empty()) {
        choose({});
        return;
    }

    if (cache && cache->failure()) WRN_WARN_ONCE("downloads: the saved index can't be read: " + *cache->failure());
    std::vector<IndexedPackage*> readAnew = cache ? cache->takeUnchanged(found, pool) : pointersTo(found);
    readAll(readAnew, pool);
    if (cache && (!readAnew.empty() || cache->recordCount() != found.size())) saveDownloadCache(indexFile, found);
    logSummary(found, readAnew.size(), start);
    choose(std::move(found));
}

std::size_t addDownloads(ResourceIndex& index) {
    DownloadState& state = downloadState();
    std::shared_ptr<const ResourceIndex::SharedPackages> set;
    {
        std::lock_guard lock(state.mutex);
        if (!state.set) {
            auto building = std::make_shared<ResourceIndex::SharedPackages>();
            for (IndexedPackage& package : state.chosen) {
                if (package.usable) {
                    building->add(package.path, package.size, package.entries, packageNameGroup(package.path));
                    building->writeTimes.push_back(package.writeTime);
                }
                // The set holds the only copy of the entries from now on.
                std::vector<dbpf::IndexEntry>().swap(package.entries);
            }
            state.set = std::move(building);
        }
        set = state.set;
    }
    std::size_t count = set->paths.size();
    if (count > 0) index.addShared(set);
    return count;
}

} // namespace wrn::content
