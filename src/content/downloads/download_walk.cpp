#include "content/downloads/download_walk.h"

#include "diag/log.h"
#include "formats/package/file_stamp.h"
#include "paths/path_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

std::string_view extensionOf(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool isPackageName(std::string_view foldedName) { return extensionOf(foldedName) == ".package"; }

bool isSkippedFolder(std::string_view foldedName) {
    for (std::string_view skipped : {"thumbnails", "characters", "lots", "lotcatalog"})
        if (foldedName == skipped) return true;
    std::string_view extension = extensionOf(foldedName);
    return extension == ".files" || extension == ".sgfiles";
}

// One listed folder entry that matters to the walk: a folder, or a package with its size and time.
struct Item {
    std::string foldedFileName;
    fs::path path;
    bool isFolder = false;
    dbpf::FileStamp stamp;
};

// A folder as listed, its items sorted by folded name. An error while listing ends the list, and an entry
// without a status is left out.
struct FolderContents {
    bool opened = false;
    std::optional<std::pair<dev_t, ino_t>> identity;
    std::vector<Item> items;
};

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

    // Status reads go through the folder's descriptor, so each resolves one name instead of the whole path; the
    // entry type the listing gives saves the read for folders.
    std::vector<Item> items(const fs::path& path) {
        std::vector<Item> items;
        while (const dirent* entry = ::readdir(folder)) {
            std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string foldedName = folded(std::string(name));
            bool isFolder = entry->d_type == DT_DIR;
            dbpf::FileStamp stamp;
            if (!isFolder) {
                if (entry->d_type == DT_REG && !isPackageName(foldedName)) continue;
                struct stat info {};
                if (::fstatat(::dirfd(folder), entry->d_name, &info, 0) != 0) continue;
                isFolder = S_ISDIR(info.st_mode);
                if (!isFolder && !isPackageName(foldedName)) continue;
                stamp = dbpf::stampFrom(info);
            }
            items.push_back({std::move(foldedName), path / name, isFolder, stamp});
        }
        std::sort(items.begin(), items.end(),
                  [](const Item& a, const Item& b) { return a.foldedFileName < b.foldedFileName; });
        return items;
    }

private:
    DIR* folder;
};

FolderContents list(const fs::path& folder, const std::function<void(const fs::path&)>& beforeListing) {
    if (beforeListing) beforeListing(folder);
    FolderContents contents;
    FolderListing listing(folder);
    if (!listing.isOpen()) return contents;
    contents.opened = true;
    contents.identity = listing.identity();
    contents.items = listing.items(folder);
    return contents;
}

} // namespace

// A folder the walk will enter: listed by whichever comes first, a pool thread or the walk itself.
class PendingListing {
public:
    // The hook is copied: a pool thread may still list a folder after a failed walk has ended.
    PendingListing(fs::path folder, std::function<void(const fs::path&)> beforeListing)
        : folder(std::move(folder)), beforeListing(std::move(beforeListing)) {}

    // A failure goes to the walk, which takes it with the listing; the pool's thread would otherwise end the program.
    void listUnlessTaken() {
        if (claimed.exchange(true)) return;
        try {
            promise.set_value(list(folder, beforeListing));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }

    FolderContents take() {
        if (!claimed.exchange(true)) return list(folder, beforeListing);
        return future.get();
    }

private:
    fs::path folder;
    std::function<void(const fs::path&)> beforeListing;
    std::atomic<bool> claimed{false};
    std::promise<FolderContents> promise;
    std::future<FolderContents> future = promise.get_future();
};

std::string folded(std::string text) { return paths::lowerAscii(std::move(text)); }

std::string folded(const fs::path& path) { return folded(path.native()); }

void DownloadWalk::walk(const fs::path& saveFolder) {
    PendingListing root(saveFolder, beforeListing);
    walk(saveFolder, 0, root);
}

void DownloadWalk::walk(const fs::path& folder, int depth, PendingListing& listing) {
    FolderContents contents = listing.take();
    if (!contents.opened || !firstVisit(contents.identity, folder)) return;

    // Every subfolder this walk enters is handed to the pool now, in walk order, before entering the first.
    std::vector<std::shared_ptr<PendingListing>> subfolders(contents.items.size());
    for (std::size_t i = 0; i < contents.items.size(); ++i) {
        const Item& item = contents.items[i];
        if (!item.isFolder || isSkippedFolder(item.foldedFileName) || depth + 1 > kMaxDownloadDepth) continue;
        subfolders[i] = std::make_shared<PendingListing>(item.path, beforeListing);
        pool.submit([pending = subfolders[i]] { pending->listUnlessTaken(); });
    }

    for (std::size_t i = 0; i < contents.items.size(); ++i) {
        Item& item = contents.items[i];
        if (subfolders[i]) {
            walk(item.path, depth + 1, *subfolders[i]);
            continue;
        }
        if (item.isFolder) {
            if (!isSkippedFolder(item.foldedFileName))
                WRN_WARN_ONCE("downloads: folders nested more than 32 deep are left out");
            continue;
        }
        if (found.size() >= kMaxDownloadPackages) {
            WRN_WARN_ONCE("downloads: packages past the first 500,000 are left out");
            return;
        }
        found.push_back({std::move(item.path), item.stamp.size, item.stamp.writeTime, false, {}});
    }
}

bool DownloadWalk::firstVisit(std::optional<std::pair<dev_t, ino_t>> identity, const fs::path& folder) {
    if (!identity || visited.insert(*identity).second) return true;
    WRN_WARN_ONCE("downloads: a folder reached again through a link is walked once: " + diag::utf8(folder));
    return false;
}

} // namespace wrn::content
