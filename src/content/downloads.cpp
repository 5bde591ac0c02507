#include "content/downloads.h"

#include "diag/log.h"
#include "formats/hash.h"
#include "paths/path_text.h"

#include <dirent.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMaxWorkers = 8;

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

// ASCII letters lower-cased, every other byte as it is.
std::string folded(std::string text) { return paths::lowerAscii(std::move(text)); }

std::string folded(const fs::path& path) { return folded(path.native()); }

std::string_view extensionOf(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool isSkippedFolder(std::string_view foldedName) {
    for (std::string_view skipped : {"thumbnails", "characters", "lots", "lotcatalog"})
        if (foldedName == skipped) return true;
    std::string_view extension = extensionOf(foldedName);
    return extension == ".files" || extension == ".sgfiles";
}

// One listed folder entry; its type, size and time come from one status read that follows links.
struct Item {
    std::string foldedFileName;
    std::string name;
    bool isFolder = false;
    dbpf::FileStamp stamp;
};

// Lists through the folder's own descriptor, so each status read resolves one name instead of the whole path.
class FolderListing {
public:
    explicit FolderListing(const fs::path& folder) : folder(::opendir(folder.c_str())) {}
    ~FolderListing() {
        if (folder) ::closedir(folder);
    }
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool isOpen() const { return folder != nullptr; }

    std::optional<std::pair<dev_t, ino_t>> identity() const {
        struct stat info {};
        if (::fstat(::dirfd(folder), &info) != 0) return std::nullopt;
        return std::pair(info.st_dev, info.st_ino);
    }

    // Sorted by folded name; an error while listing ends the list, and an entry without a status is left out.
    std::vector<Item> items() {
        std::vector<Item> items;
        while (const dirent* entry = ::readdir(folder)) {
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat info {};
            if (::fstatat(::dirfd(folder), entry->d_name, &info, 0) != 0) continue;
            items.push_back(
                {folded(std::string(name)), std::string(name), S_ISDIR(info.st_mode), dbpf::stampFrom(info)});
        }
        std::sort(items.begin(), items.end(),
                  [](const Item& a, const Item& b) { return a.foldedFileName < b.foldedFileName; });
        return items;
    }

private:
    DIR* folder;
};

// Walks the save folder depth first in folded-name order. Links are followed, but a folder already walked
// (by device and inode) is walked once, so a looping link can neither repeat packages nor hang the start.
class DownloadWalk {
public:
    std::vector<IndexedPackage> found;

    void walk(const fs::path& folder, int depth) {
        if (depth > kMaxDownloadDepth) {
            WRN_WARN_ONCE("downloads: folders nested more than 32 deep are left out");
            return;
        }
        FolderListing listing(folder);
        if (!listing.isOpen() || !firstVisit(listing, folder)) return;
        for (const Item& item : listing.items()) {
            if (item.isFolder) {
                if (!isSkippedFolder(item.foldedFileName)) walk(folder / item.name, depth + 1);
            } else if (extensionOf(item.foldedFileName) == ".package") {
                if (found.size() >= kMaxDownloadPackages) {
                    WRN_WARN_ONCE("downloads: packages past the first 500,000 are left out");
                    return;
                }
                found.push_back({folder / item.name, item.stamp.size, item.stamp.writeTime, false, {}});
            }
        }
    }

private:
    bool firstVisit(const FolderListing& listing, const fs::path& folder) {
        std::optional<std::pair<dev_t, ino_t>> identity = listing.identity();
        if (!identity || visited.insert(*identity).second) return true;
        WRN_WARN_ONCE("downloads: a folder reached again through a link is walked once: " + diag::utf8(folder));
        return false;
    }

    std::set<std::pair<dev_t, ino_t>> visited;
};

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

unsigned workerCount() {
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : std::min(hardware, kMaxWorkers);
}

// The caller is one of the workers; they share one counter, and failures are logged in list order afterwards.
void readAll(const std::vector<IndexedPackage*>& list) {
    if (list.empty()) return;
    std::vector<std::optional<std::string>> failures(list.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < list.size();)
            readOne(*list[i], failures[i]);
    };
    std::size_t extraThreads = std::min<std::size_t>(workerCount() - 1, list.size() - 1);
    {
        std::vector<std::jthread> threads;
        threads.reserve(extraThreads);
        for (std::size_t i = 0; i < extraThreads; ++i)
            threads.emplace_back(work);
        work();
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        if (failures[i])
            diag::write(diag::Level::warning, "downloads: a package that can't be read is left out: " +
                                                  diag::utf8(list[i]->path.filename()) + ": " + *failures[i]);
}

std::vector<IndexedPackage> readCache(const fs::path& indexFile) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(indexFile, ec);
    if (ec || size > kMaxDownloadIndexBytes) return {};
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(indexFile, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return {};
    try {
        return readDownloadIndex(bytes);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("downloads: the saved index can't be read: ") + error.what());
        return {};
    }
}

// Takes each unchanged package's index from the cache; returns the packages that must be read anew. Paths
// compare folded, so on a case-sensitive disk two packages may match one record: the second copies what the
// first took.
std::vector<IndexedPackage*> takeFromCache(std::vector<IndexedPackage>& found, std::vector<IndexedPackage>& cached) {
    struct Record {
        IndexedPackage* cached;
        const IndexedPackage* takenBy = nullptr;
    };
    std::unordered_map<std::string, Record> byPath;
    byPath.reserve(cached.size());
    for (IndexedPackage& record : cached)
        byPath.try_emplace(folded(record.path), Record{&record});
    std::vector<IndexedPackage*> readAnew;
    for (IndexedPackage& package : found) {
        auto match = byPath.find(folded(package.path));
        if (match == byPath.end() || match->second.cached->size != package.size ||
            match->second.cached->writeTime != package.writeTime) {
            readAnew.push_back(&package);
            continue;
        }
        Record& record = match->second;
        package.usable = record.cached->usable;
        package.entries = record.takenBy ? record.takenBy->entries : std::move(record.cached->entries);
        record.takenBy = &package;
    }
    return readAnew;
}

// Written beside the cache and renamed over it, so a cut-off write never leaves a half cache in its place.
void saveCache(const fs::path& indexFile, const std::vector<IndexedPackage>& found) {
    std::error_code ec;
    fs::create_directories(indexFile.parent_path(), ec);
    std::vector<std::uint8_t> bytes = writeDownloadIndex(found);
    fs::path part = indexFile;
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        WRN_WARN_ONCE("downloads: the index can't be saved, so the packages will be read again next time");
        return;
    }
    fs::rename(part, indexFile, ec);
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
    DownloadWalk walk;
    walk.walk(saveFolder, 0);
    std::vector<IndexedPackage>& found = walk.found;
    if (found.empty()) {
        choose({});
        return;
    }

    std::vector<IndexedPackage> cached = indexFile.empty() ? std::vector<IndexedPackage>{} : readCache(indexFile);
    std::vector<IndexedPackage*> readAnew = takeFromCache(found, cached);
    readAll(readAnew);
    if (!indexFile.empty() && (!readAnew.empty() || cached.size() != found.size())) saveCache(indexFile, found);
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
