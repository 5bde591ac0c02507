/*
 * Holds the file steps that let a save replace a package without leaving a half-written one under
 * its final name. New content goes to a work file that is created, written and synced, then
 * renamed onto the target, and last the folder is synced. Writing, syncing, linking, renaming and
 * removing go through one table of calls that a test can replace, while opening, reading, closing
 * and status calls go straight to the system. Most failures are thrown as SaveError; the smaller
 * helpers return a bool or an error number.
 */
#include "content/save/save_files.h"

#include "content/save/save_writer.h"
#include "paths/path_text.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

constexpr mode_t kPackageMode = 0644;

SaveFileCalls systemCalls() {
    return {
        .write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        .fsync = [](int fd) { return ::fsync(fd); },
        .link = [](const char* from, const char* to) { return ::link(from, to); },
        .rename = [](const char* from, const char* to) { return ::rename(from, to); },
        .unlink = [](const char* file) { return ::unlink(file); },
        .reached = [](SaveStep, std::size_t) {},
    };
}

// Uses lstat, so a link is described itself and not the file it leads to.
std::optional<struct stat> ownStatus(const path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    return info;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = saveFileCalls().write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure, as trying again could loop forever.
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

SaveFileCalls& saveFileCalls() {
    // One table for the whole process, made on first use; a test's replacement stays in force
    // until useSystemFileCalls puts the system's calls back. It also reaches ExclusiveFile::close,
    // which syncs through syncFile, but not that class's writes.
    static SaveFileCalls calls = systemCalls();
    return calls;
}

void useSystemFileCalls() { saveFileCalls() = systemCalls(); }

PackageIdentity PackageIdentity::of(std::span<const std::uint8_t> bytes) {
    // Start value and multiplier are fixed by FNV-1a, and the product is meant to wrap at 64 bits.
    // Empty input keeps the start value as its hash. Another constant or order of steps would stop
    // identities already in a journal from matching.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return {bytes.size(), hash};
}

bool fileExists(const path& file) {
    std::error_code error;
    fs::file_type type = fs::symlink_status(file, error).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

bool sameFile(const path& a, const path& b) {
    std::optional<struct stat> first = ownStatus(a);
    std::optional<struct stat> second = ownStatus(b);
    // Checking the first file's type is enough, because an equal device and inode make the second
    // the same file.
    return first && second && S_ISREG(first->st_mode) && first->st_dev == second->st_dev &&
           first->st_ino == second->st_ino;
}

bool fileMatches(const path& file, const PackageIdentity& identity) {
    std::optional<struct stat> info = ownStatus(file);
    // The size is compared first, so a file of another length is turned down without being read.
    if (!info || !S_ISREG(info->st_mode) || static_cast<std::uint64_t>(info->st_size) != identity.size) return false;
    try {
        return PackageIdentity::of(readWhole(file)) == identity;
    } catch (const SaveError&) {
        return false;
    }
}

path withSuffix(const path& file, std::string_view suffix) {
    path suffixed = file;
    // Adds to the name without a separator: "a.package" with ".wrenhold-old" gives
    // "a.package.wrenhold-old".
    suffixed += suffix;
    return suffixed;
}

std::string nameOf(const path& file) { return paths::utf8Text(file.filename()); }

void writeNewFile(const path& file, std::span<const std::uint8_t> bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPackageMode);
    if (fd < 0) throw SaveError("could not make " + nameOf(file) + " (error " + std::to_string(errno) + ")");
    bool written = writeAll(fd, bytes) && syncFile(fd);
    // close stands on the left so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (!written) {
        // The exclusive open proved that this call made the file, so removing it can't take away
        // someone else's.
        saveFileCalls().unlink(file.c_str());
        throw SaveError("could not write " + nameOf(file) + " to the disk");
    }
}

std::vector<std::uint8_t> readWhole(const path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw SaveError("could not open " + nameOf(file) + " to read it");
    // Sized from the file's status and read in one call, instead of growing a buffer byte by byte.
    struct stat info {};
    std::vector<std::uint8_t> bytes(::fstat(fd, &info) == 0 && info.st_size > 0 ? std::size_t(info.st_size) : 0);
    std::size_t filled = 0;
    bool failed = false;
    while (filled < bytes.size() && !failed) {
        ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        // The file shrank since its status was read; the resize below drops the unfilled rest.
        if (got == 0) break;
        failed = got < 0 && errno != EINTR;
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    // Whatever the file grew by since its status was read.
    std::uint8_t more[4096];
    // Runs to the end of the file, so it also reads everything when the status gave no size.
    while (!failed) {
        ssize_t got = ::read(fd, more, sizeof more);
        if (got == 0) break;
        failed = got < 0 && errno != EINTR;
        if (got > 0) bytes.insert(bytes.end(), more, more + got);
    }
    ::close(fd);
    if (failed) throw SaveError("could not read " + nameOf(file));
    return bytes;
}

int moveNoReplace(const path& from, const path& to) {
    // link fails when the target name exists, which makes check and claim one step. If the unlink
    // then fails, its error is returned and the file has both names.
    if (saveFileCalls().link(from.c_str(), to.c_str()) == 0)
        return saveFileCalls().unlink(from.c_str()) == 0 ? 0 : errno;
    int linkError = errno;
    if (linkError == EEXIST) return linkError;
    // A file system without hard links: rename, but only onto nothing.
    if (fileExists(to)) return EEXIST;
    return saveFileCalls().rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool removeFile(const path& file) {
    // The call's result is ignored because only the outcome counts: a file that was already
    // missing is a success.
    saveFileCalls().unlink(file.c_str());
    return !fileExists(file);
}

bool syncFile(int fd) { return saveFileCalls().fsync(fd) == 0; }

void makeDurable(const path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    saveFileCalls().fsync(fd);
    ::close(fd);
}

void replaceFileDurably(const path& file, const path& work, std::span<const std::uint8_t> bytes) {
    // writeNewFile refuses an existing name, so a leftover work file would otherwise block each
    // later save.
    if (fileExists(work) && !removeFile(work)) throw SaveError("could not remove " + nameOf(work));
    writeNewFile(work, bytes);
    if (saveFileCalls().rename(work.c_str(), file.c_str()) != 0) {
        // Saved first, because removing the work file can change errno.
        int error = errno;
        removeFile(work);
        throw SaveError("could not put " + nameOf(file) + " in place (error " + std::to_string(error) + ")");
    }
    // A bare file name has no parent path, and its folder is then the current one.
    makeDurable(file.has_parent_path() ? file.parent_path() : path("."));
}

} // namespace wrn::content
