#include "content/downloads/download_cache.h"

#include "content/downloads/download_walk.h"
#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "diag/log.h"

#include <fstream>

namespace wrn::content {

namespace fs = std::filesystem;

DownloadCache DownloadCache::read(const fs::path& indexFile) {
    DownloadCache cache;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(indexFile, ec);
    if (ec || size > kMaxDownloadIndexBytes) return cache;
    cache.bytes.resize(size);
    std::ifstream in(indexFile, std::ios::binary);
    in.read(reinterpret_cast<char*>(cache.bytes.data()), static_cast<std::streamsize>(cache.bytes.size()));
    if (!in) return {};
    try {
        cache.records = viewDownloadIndex(cache.bytes);
    } catch (const std::exception& error) {
        cache.failureText = error.what();
        return cache;
    }
    std::size_t pathBytes = 0;
    for (const DownloadRecordView& record : cache.records)
        pathBytes += record.path.size();
    // Sized whole, so the keys into it stay put, also when the cache is moved.
    cache.foldedPaths.resize(pathBytes);
    cache.byPath.reserve(cache.records.size());
    char* next = cache.foldedPaths.data();
    for (const DownloadRecordView& record : cache.records) {
        std::string foldedPath = folded(std::string(record.path));
        std::copy(foldedPath.begin(), foldedPath.end(), next);
        cache.byPath.try_emplace(std::string_view(next, foldedPath.size()), &record);
        next += foldedPath.size();
    }
    return cache;
}

// Every found package looks up its own record, so two packages whose paths fold alike (on a case-sensitive
// disk) both take the one record.
std::vector<IndexedPackage*> DownloadCache::takeUnchanged(std::vector<IndexedPackage>& found, WorkerPool& pool) const {
    std::vector<char> taken(found.size(), 0);
    pool.forEach(found.size(), [&](std::size_t i) {
        IndexedPackage& package = found[i];
        auto match = byPath.find(folded(package.path));
        if (match == byPath.end() || match->second->size != package.size ||
            match->second->writeTime != package.writeTime)
            return;
        package.usable = match->second->usable;
        package.entries = match->second->decodeEntries();
        taken[i] = 1;
    });
    std::vector<IndexedPackage*> readAnew;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!taken[i]) readAnew.push_back(&found[i]);
    return readAnew;
}

bool saveDownloadCache(const fs::path& indexFile, const std::vector<IndexedPackage>& found) {
    std::error_code ec;
    fs::create_directories(indexFile.parent_path(), ec);
    fs::path part = indexFile;
    part += ".part";
    try {
        replaceFileDurably(indexFile, part, writeDownloadIndex(found));
    } catch (const SaveError& error) {
        WRN_WARN_ONCE(
            std::string("downloads: the index can't be saved, so the packages will be read again next time: ") +
            error.what());
        return false;
    }
    return true;
}

} // namespace wrn::content
