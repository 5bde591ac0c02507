/*
 * Lists folders straight from directory descriptors, either one folder alone or a whole tree. The
 * tree walk keeps a stack with one open listing per folder on the way down: each step takes an
 * entry from the deepest one, shows it to the visitor and, if it is a folder to enter, pushes a
 * new listing that is worked through before the parent's goes on. A listing reports its end and
 * its failure alike as null, so errno has to be looked at before another call can change it.
 */
#include "paths/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

namespace wrn::paths {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kListingBytes = 32768;

fs::file_type typeOf(unsigned char listed) {
    switch (listed) {
    case DT_REG:
        return fs::file_type::regular;
    case DT_DIR:
        return fs::file_type::directory;
    case DT_LNK:
        return fs::file_type::symlink;
    case DT_BLK:
        return fs::file_type::block;
    case DT_CHR:
        return fs::file_type::character;
    case DT_FIFO:
        return fs::file_type::fifo;
    case DT_SOCK:
        return fs::file_type::socket;
    default:
        return fs::file_type::none;
    }
}

// One folder being listed: its descriptor, the path its entries are named under and the part of its listing
// read so far. The listing is read straight from the descriptor, which spares the status and flag calls that
// opening a DIR stream makes.
struct Level {
    int folder = -1;
    fs::path path;
    std::unique_ptr<char[]> listing;
    std::size_t at = 0;
    std::size_t filled = 0;

    Level(int folder, fs::path path)
        : folder(folder), path(std::move(path)), listing(std::make_unique_for_overwrite<char[]>(kListingBytes)) {}
    // The stack moves its levels when it grows; -1 keeps the emptied source from closing a
    // descriptor the new level now owns.
    Level(Level&& other) noexcept
        : folder(std::exchange(other.folder, -1)), path(std::move(other.path)), listing(std::move(other.listing)),
          at(other.at), filled(other.filled) {}
    Level& operator=(Level&&) = delete;
    ~Level() {
        if (folder >= 0) ::close(folder);
    }

    // The next entry, or null at the end; errno tells a failure.
    const dirent64* next() {
        // Both offsets start at 0, so the first call fills the buffer too. A refill overwrites it,
        // so an entry handed out earlier is valid only until then.
        if (at == filled) {
            // At the end of the folder the read returns 0 and leaves errno alone, so it must be
            // cleared first for 0 to mean a plain end.
            errno = 0;
            ssize_t read = ::getdents64(folder, listing.get(), kListingBytes);
            if (read <= 0) return nullptr;
            filled = static_cast<std::size_t>(read);
            at = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(listing.get() + at);
        at += entry->d_reclen;
        return entry;
    }
};

class Walk {
public:
    Walk(const WalkOptions& options, std::error_code* error, const std::function<bool(const FolderEntry&)>& visit)
        : options(options), error(error), visit(visit) {}

    void run(const fs::path& top) {
        // The walked folder itself may be a link; the folders below it are entered only as themselves.
        int opened = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!enter(opened, top, "recursive directory iterator cannot open directory")) return;
        while (!levels.empty()) {
            if (!step()) return;
        }
    }

private:
    bool enter(int opened, const fs::path& path, const char* what) {
        if (opened < 0) {
            int failure = errno;
            // True without a new level: the walk goes on with the parent or, for the walked folder
            // itself, ends at once with no error.
            if (failure == EACCES && options.skipPermissionDenied) return true;
            fail(failure, path, what);
            return false;
        }
        levels.emplace_back(opened, path);
        return true;
    }

    // Lists the next entry of the deepest folder: false when the walk ends.
    bool step() {
        Level& level = levels.back();
        const dirent64* entry = level.next();
        if (!entry) {
            int failure = errno;
            if (failure != 0 && !(failure == EACCES && options.skipPermissionDenied)) {
                fail(failure, level.path, "cannot increment recursive directory iterator");
                return false;
            }
            // Must come before the pop, which destroys the path passed here.
            if (failure == 0 && options.finished) options.finished(level.path, levels.size() - 1);
            levels.pop_back();
            return true;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") return true;
        fs::file_type type = typeOf(entry->d_type);
        const std::size_t depth = levels.size() - 1;
        if (!visit(FolderEntry{level.path, name, depth, type})) return false;
        // With a limit of 1, folders directly inside the walked one (depth 0) are entered, while
        // those inside them (depth 1) are only visited.
        if (depth >= options.noEntryFromDepth) return true;
        if (type == fs::file_type::none) {
            std::error_code unknown;
            type = fs::symlink_status(level.path / name, unknown).type();
            // The visitor has already seen the entry; if its type can't be found, it just isn't
            // entered.
            if (unknown) return true;
        }
        if (type != fs::file_type::directory) return true;
        // O_NOFOLLOW makes the open fail if a link has taken the folder's place since it was
        // listed.
        int opened = ::openat(level.folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        // Adding a level can move the whole stack and leave `level` dangling, so nothing may use
        // it after this call.
        return enter(opened, level.path / name, "cannot increment recursive directory iterator");
    }

    void fail(int failure, const fs::path& path, const char* what) {
        std::error_code code(failure, std::generic_category());
        fs::path failed = path; // `path` may belong to a level about to go
        // Closes the open folders before the error is thrown or stored.
        levels.clear();
        if (!error) throw fs::filesystem_error(what, failed, code);
        *error = code;
    }

    const WalkOptions& options;
    std::error_code* error;
    const std::function<bool(const FolderEntry&)>& visit;
    std::vector<Level> levels;
};

} // namespace

bool FolderEntry::isRegularFile(std::error_code& error) const {
    error.clear();
    // A link counts as regular when the file it leads to is, so links go on to the call that
    // follows them.
    if (type != fs::file_type::none && type != fs::file_type::symlink) return type == fs::file_type::regular;
    return fs::status(path(), error).type() == fs::file_type::regular;
}

bool FolderEntry::isSymlink(std::error_code& error) const {
    error.clear();
    if (type != fs::file_type::none) return type == fs::file_type::symlink;
    return fs::symlink_status(path(), error).type() == fs::file_type::symlink;
}

std::error_code listFolder(const fs::path& folder,
                           const std::function<bool(std::string_view name, fs::file_type type)>& visit) {
    int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return {errno, std::generic_category()};
    Level level(opened, {});
    while (const dirent64* entry = level.next()) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A stop asked for by the visitor isn't an error.
        if (!visit(name, typeOf(entry->d_type))) return {};
    }
    return errno == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

void walkFolder(const fs::path& folder, const WalkOptions& options, std::error_code* error,
                const std::function<bool(const FolderEntry&)>& visit) {
    if (error) error->clear();
    Walk(options, error, visit).run(folder);
}

} // namespace wrn::paths
