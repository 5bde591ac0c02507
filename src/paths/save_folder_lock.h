#pragma once

#include <filesystem>
#include <string>

// The save folder's lock: an advisory flock on a lock file beside the folder (its name + ".wrenhold-lock" in
// the parent folder), so two running games never write into one save folder.
namespace wrn::paths {

using std::filesystem::path;

// Tries to take the exclusive lock when made; read `held`, then `busy`, then `refusal`. The state never
// changes afterwards, and the lock lasts until the object is destroyed or the process ends.
class SaveFolderLock {
public:
    explicit SaveFolderLock(const path& folder);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    path folder;         // the normalised save folder; empty when the argument names no folder
    std::string refusal; // why the lock can't be held; empty when it is held or another game holds it
    int fd = -1;         // the lock file's descriptor while held
    bool held = false;   // this object holds the exclusive lock
    bool busy = false;   // another process holds it
};

// Whether another process holds the folder's lock right now. Never creates the lock file.
bool saveFolderBusy(const path& folder);

} // namespace wrn::paths
