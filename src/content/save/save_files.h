#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// The file steps of the journaled save, over a replaceable set of system calls so that tests can make them fail
// or stop the program at a named step of a commit.
namespace wrn::content {

using std::filesystem::path;

// The points of a commit that a test can stop at; `package` names the package the step belongs to.
enum class SaveStep {
    newFileWritten,   // a package's work file is written and read back
    journalWritten,   // the journal names every target
    targetMovedAside, // a replaced package became its ".wrenhold-old" file
    targetSwapped,    // a work file took its target's place
    swapVerified,     // every target reads back as written
    journalDone,      // the journal ends with "done"
    journalRemoved,   // the journal is gone
    oldFileRemoved,   // a replaced package's old file is gone
};

struct SaveFileCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* from, const char* to)> link;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* file)> unlink;
    std::function<void(SaveStep step, std::size_t package)> reached; // nothing by default
};

// The calls every save makes; the system's own unless a test replaced them.
SaveFileCalls& saveFileCalls();
void useSystemFileCalls();

// What a journal line records of the package a save wrote, so recovery touches only files that match it.
struct PackageIdentity {
    std::uint64_t size = 0;
    std::uint64_t hash = 0; // 64-bit FNV-1a over the whole package

    static PackageIdentity of(std::span<const std::uint8_t> bytes);
    friend bool operator==(const PackageIdentity&, const PackageIdentity&) = default;
};

// The file's own status, not following a link, is something other than "not found"; an error counts as nothing.
bool fileExists(const path& file);
// Both names lead to one file (same device and inode), neither being a link.
bool sameFile(const path& a, const path& b);
// A regular file (not a link) whose size and content match.
bool fileMatches(const path& file, const PackageIdentity& identity);

path withSuffix(const path& file, std::string_view suffix);
std::string nameOf(const path& file); // the file name as UTF-8, for messages

// Syncs an open file's bytes to the disk; false when that failed. A file takes its final name only once synced,
// and its folder is synced after (makeDurable), so a crash or power loss leaves the old file or the whole new one.
bool syncFile(int fd);

// Makes the file (which must not exist), writes and syncs it; throws SaveError.
void writeNewFile(const path& file, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> readWhole(const path& file);
// Moves `from` to `to` without ever replacing `to`: 0 when moved, else the error number of the failing call.
int moveNoReplace(const path& from, const path& to);
// Removes the file; true when it is gone afterwards.
bool removeFile(const path& file);
// Syncs a folder so that names it gained or lost survive a crash; a folder that can't be opened is passed over.
void makeDurable(const path& folder);

// Writes the bytes to `work` (anything an earlier run left there is removed first), syncs it, renames it onto
// `file` and syncs the folder; throws SaveError naming the step that failed, with the work file removed.
void replaceFileDurably(const path& file, const path& work, std::span<const std::uint8_t> bytes);

} // namespace wrn::content
