/*
 * Takes and probes an advisory flock on a file beside a save folder. The constructor normalises
 * the path, turns down system folders and unsuitable lock files, then opens or creates the file
 * and tries for the lock without waiting; the destructor gives it up by closing the descriptor.
 * saveFolderBusy must derive its file name through the same lockFileFor, or the two would not meet
 * on one file.
 */
#include "paths/save_folder_lock.h"

#include "paths/save_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wrn::paths {

namespace {

namespace fs = std::filesystem;

// O_NONBLOCK keeps open from hanging on a FIFO, and O_CLOEXEC keeps a started program from
// inheriting the descriptor and with it the lock.
constexpr int kLockFileOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kLockFileMode = 0600;

// Links are resolved first, so two spellings of one folder share one lock file.
path lockFileFor(const path& folder) {
    std::error_code error;
    path canonical = fs::weakly_canonical(folder, error);
    // The suffix needs a last name to attach to. The folder /saves/Zora gives
    // /saves/Zora.wrenhold-lock.
    if (error || canonical.filename().empty()) canonical = folder;
    path name = canonical.filename();
    name += kLockSuffix;
    return canonical.parent_path() / name;
}

} // namespace

SaveFolderLock::SaveFolderLock(const path& given) : folder(saveFolderPath(given)) {
    if (folder.empty()) {
        refusal = "The path doesn't name a folder.";
        return;
    }
    if (isSystemFolder(folder)) {
        refusal = "It is a system folder, and Wrenhold never keeps saves in one.";
        return;
    }
    path lockFile = lockFileFor(folder);
    std::error_code error;
    fs::file_status status = fs::symlink_status(lockFile, error);
    // A missing file may set the error too, so not_found passes and open creates it.
    if (error && status.type() != fs::file_type::not_found) {
        refusal = "Its lock file can't be checked: " + error.message();
        return;
    }
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
        refusal = "Something other than a file is in the way of its lock file.";
        return;
    }
    int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | kLockFileOpenFlags, kLockFileMode);
    if (descriptor < 0) {
        refusal = std::string("Its lock file, which keeps two games from saving to it at once, can't be made: ") +
                  std::generic_category().message(errno);
        return;
    }
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        fd = descriptor;
        held = true;
        return;
    }
    // Copied at once, because later calls may change errno.
    int lockError = errno;
    busy = lockError == EWOULDBLOCK;
    if (!busy) refusal = "Its lock file can't be locked: " + std::generic_category().message(lockError);
    ::close(descriptor);
}

SaveFolderLock::~SaveFolderLock() {
    if (fd >= 0) ::close(fd);
}

bool saveFolderBusy(const path& given) {
    path folder = saveFolderPath(given);
    if (folder.empty()) return false;
    int descriptor = ::open(lockFileFor(folder).c_str(), O_RDONLY | kLockFileOpenFlags);
    if (descriptor < 0) return false;
    // A shared lock conflicts with a SaveFolderLock's exclusive one but not with another probe's.
    bool busy = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return busy;
}

} // namespace wrn::paths
