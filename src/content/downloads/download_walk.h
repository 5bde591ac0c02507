#pragma once

#include "content/downloads/downloads.h"
#include "content/downloads/worker_pool.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Finding the save folder's downloaded packages: the folder walk behind `loadDownloads`.
namespace wrn::content {

// ASCII letters lower-cased, every other byte as it is.
std::string folded(std::string text);
std::string folded(const std::filesystem::path& path);

class PendingListing;

// Walks the save folder depth first in folded-name order. Links are followed, but a folder already walked (by
// device and inode) is walked once, so a looping link can neither repeat packages nor hang the start. The pool's
// threads list the folders the walk is about to enter, and read their packages' sizes and times, ahead of it.
class DownloadWalk {
public:
    explicit DownloadWalk(WorkerPool& pool) : pool(pool) {}

    std::vector<IndexedPackage> found; // in walk order
    // Called with each folder before it is listed, on whichever thread lists it; tests make listing fail with it.
    std::function<void(const std::filesystem::path&)> beforeListing;

    // A failure while listing, on the walk's thread or a pool's, ends the walk with that failure.
    void walk(const std::filesystem::path& saveFolder);

private:
    void walk(const std::filesystem::path& folder, int depth, PendingListing& listing);
    bool firstVisit(std::optional<std::pair<dev_t, ino_t>> identity, const std::filesystem::path& folder);

    WorkerPool& pool;
    std::set<std::pair<dev_t, ino_t>> visited;
};

} // namespace wrn::content
