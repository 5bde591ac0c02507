#pragma once

#include "content/downloads/download_index.h"
#include "content/downloads/downloads.h"
#include "content/downloads/worker_pool.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The per-user "WDLI" file that keeps the downloads' indexes between runs.
namespace wrn::content {

// The cache as read at start, its records looked up by folded path (the first record wins).
class DownloadCache {
public:
    // A file that is missing, larger than 1 GiB or can't be read gives no records, silently; an exception while
    // decoding gives none and its text in `failure`.
    static DownloadCache read(const std::filesystem::path& indexFile);

    DownloadCache() = default;
    DownloadCache(DownloadCache&&) = default; // the views stay valid: they point into heap buffers
    DownloadCache& operator=(DownloadCache&&) = default;

    std::size_t recordCount() const { return records.size(); }
    const std::optional<std::string>& failure() const { return failureText; }

    // Gives each found package whose size and time match its record that record's index, on the pool's workers,
    // and returns the packages that must be read anew, in found order.
    std::vector<IndexedPackage*> takeUnchanged(std::vector<IndexedPackage>& found, WorkerPool& pool) const;

private:
    std::vector<std::uint8_t> bytes;
    std::vector<DownloadRecordView> records; // into `bytes`
    std::vector<char> foldedPaths;           // every record's folded path, one after another
    std::unordered_map<std::string_view, const DownloadRecordView*> byPath; // keys into `foldedPaths`
    std::optional<std::string> failureText;
};

// Writes every found package's record beside the cache, syncs it and renames it over the cache, so a cut-off
// write or a crash never leaves half a cache in its place; false, with a warning, when the cache wasn't replaced.
bool saveDownloadCache(const std::filesystem::path& indexFile, const std::vector<IndexedPackage>& found);

} // namespace wrn::content
