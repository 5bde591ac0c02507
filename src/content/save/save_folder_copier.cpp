/*
 * Builds a copy in a staging folder and then renames it to its final place, so a half-made copy
 * doesn't appear under the target's name. The calls run in order: `prepare` clears the staging
 * name and writes a mark file beside it, `copyTree` and `copyFile` fill the folder, and `place`
 * syncs, renames and drops the mark. The mark is what lets `clear` delete a staging folder that
 * isn't empty. The counters in the shared result and in `listed` run on across calls, so the
 * limits cover the whole operation.
 */
#include "content/save/save_folder_copier.h"

#include "content/save/exclusive_file.h"
#include "content/save/save_files.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace wrn::content {

namespace fs = std::filesystem;
using paths::utf8Text;

namespace {

std::string withError(std::string text, const std::error_code& error) { return text + ": " + error.message(); }

// Copies the bytes of an open source file into a new file of our own; the system's error on failure.
std::error_code copyBytes(const fs::path& from, const fs::path& to) {
    // O_NOFOLLOW makes the open fail when the last part of the path became a link after it was
    // listed.
    int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) return {errno, std::generic_category()};
    ExclusiveFile target(to);
    std::error_code failure;
    std::array<std::uint8_t, 256 * 1024> chunk;
    while (!failure && target.isOpen()) {
        ssize_t count = ::read(source, chunk.data(), chunk.size());
        // A read broken off by a signal has delivered no bytes, so it is simply tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) failure = {errno, std::generic_category()};
        if (count <= 0) break;
        // A failed write sets no `failure` here; the outcome is taken from `close()` and `error()`
        // below.
        if (!target.write(std::span(chunk.data(), static_cast<std::size_t>(count)))) break;
    }
    ::close(source);
    if (!target.close() && !failure) failure = target.error();
    return failure;
}

// Every folder of the copy, so that the names each gained reach the disk before the copy takes its place; its files
// were synced as they were written.
void syncFolders(const fs::path& staging) {
    std::error_code error;
    for (fs::recursive_directory_iterator walk(staging, error), end; !error && walk != end; walk.increment(error)) {
        std::error_code typeError;
        if (walk->symlink_status(typeError).type() == fs::file_type::directory) makeDurable(walk->path());
    }
    // The walk meets only what lies below the folder, so the folder itself is synced separately.
    makeDurable(staging);
}

} // namespace

fs::path markFor(const fs::path& staging) {
    return staging.parent_path() / (staging.filename().native() + std::string(paths::kMarkSuffix));
}

fs::file_type typeOf(const fs::path& path, std::error_code& error) {
    fs::file_type type = fs::symlink_status(path, error).type();
    // A missing path may come with an error as well. Clearing it lets callers treat an error that
    // remains as a real failure to look.
    if (type == fs::file_type::not_found) error.clear();
    return type;
}

std::optional<fs::path> userDataFolder(const Product& product) {
    if (product.objectPackages.empty()) return std::nullopt;
    // Climbs from the package's own folder towards the root: for /g/Res/Objects/a.package it tries
    // Objects, then Res, and gives /g/Res/UserData. Whether that folder exists is left to
    // `usable`.
    for (fs::path folder = product.objectPackages.front().parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
        if (paths::foldedName(folder.filename()) == "res") return folder / "UserData";
    }
    return std::nullopt;
}

bool Copier::fail(std::string text) {
    // The first failure is nearest to the cause, so later ones, such as those of a cleanup, don't
    // replace it.
    if (result->error.empty()) result->error = std::move(text);
    return false;
}

bool Copier::prepare(const fs::path& staging) {
    if (!clear(staging)) return false;
    fs::path mark = markFor(staging);
    std::error_code error;
    // `clear` has just removed a regular mark, so whatever still has this name is something else
    // or could not be removed.
    if (typeOf(mark, error) != fs::file_type::not_found || error) {
        return fail(utf8Text(mark) + " isn't a mark Wrenhold made, so it was left alone");
    }
    // Made exclusively: a link planted at the mark's name since the check above can't redirect the write.
    ExclusiveFile markFile(mark);
    // The mark comes before the folder. A stop between the two leaves a lone mark, which `clear`
    // removes, while an unmarked folder with files in it would be refused from then on.
    if (!markFile.close()) return fail("can't mark " + utf8Text(staging));
    if (!fs::create_directory(staging, error)) {
        // `create_directory` returns false without an error when the folder already exists. That
        // counts as a failure here, because the copy must start in a folder this call made.
        if (!error) error = std::make_error_code(std::errc::file_exists);
        return fail(withError("can't make " + utf8Text(staging), error));
    }
    return true;
}

// Deletes only a plain folder that is marked or empty. A missing folder is a success, so the call
// can be repeated, also after `place` has moved the folder away.
bool Copier::clear(const fs::path& staging) {
    fs::path mark = markFor(staging);
    std::error_code ignored;
    bool marked = typeOf(mark, ignored) == fs::file_type::regular;
    std::error_code error;
    fs::file_type type = typeOf(staging, error);
    if (!error && type == fs::file_type::not_found) {
        if (marked) fs::remove(mark, ignored);
        return true;
    }
    if (error || type != fs::file_type::directory) {
        return fail(utf8Text(staging) + " isn't a plain folder, so it was left alone");
    }
    // A folder that can't be listed counts as not empty, so without a mark it is kept.
    bool empty = fs::is_empty(staging, error) && !error;
    if (!marked && !empty) return fail(utf8Text(staging) + " isn't a copy Wrenhold made, so it was left alone");
    fs::remove_all(staging, error);
    if (error) return fail(withError("can't clear " + utf8Text(staging), error));
    // The mark goes last: if the removal above stops half way, the remaining files are still
    // marked and the next `clear` can finish.
    if (marked) fs::remove(mark, ignored);
    return true;
}

bool Copier::place(const fs::path& staging, const fs::path& target) {
    syncFolders(staging);
    std::error_code error;
    bool removedFolder = false;
    if (typeOf(target, error) == fs::file_type::directory) {
        // This removes an empty folder only; a target that holds anything gives an error and stays
        // as it is.
        fs::remove(target, error);
        if (error) return fail(withError("can't put the copy in place", error));
        removedFolder = true;
    }
    if (saveFileCalls().rename(staging.c_str(), target.c_str()) != 0) error = {errno, std::generic_category()};
    if (error) {
        std::error_code ignored;
        // The empty folder that stood here is made again, so a failed rename leaves the target as
        // it was found.
        if (removedFolder) fs::create_directory(target, ignored);
        return fail(withError("can't put the copy in place", error));
    }
    makeDurable(target.parent_path());
    std::error_code ignored;
    // Dropped only after the rename, so the staging folder is marked for as long as it exists
    // under its own name.
    fs::remove(markFor(staging), ignored);
    return true;
}

SourceFolder Copier::usable(const fs::path& folder) {
    std::error_code error;
    fs::file_type type = typeOf(folder, error);
    if (!error && type == fs::file_type::not_found) return SourceFolder::Absent;
    if (!error && type == fs::file_type::directory) {
        if (install.holds(folder)) return SourceFolder::Present;
    }
    fail(utf8Text(folder) + " isn't a plain folder inside the install");
    return SourceFolder::Unusable;
}

bool Copier::copyTree(const fs::path& from, const fs::path& to) {
    switch (usable(from)) {
    case SourceFolder::Unusable:
        return false;
    // A pack without this folder adds nothing, which is no failure.
    case SourceFolder::Absent:
        return true;
    case SourceFolder::Present:
        break;
    }
    std::error_code error;
    fs::recursive_directory_iterator walk(from, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code typeError;
        fs::file_type type = walk->symlink_status(typeError).type();
        if (typeError) return fail("can't read " + utf8Text(walk->path()));
        if (type == fs::file_type::regular) {
            // The path below `from` is kept below `to`: from/N001/a.package becomes
            // to/N001/a.package. Folders are made only for files, so an empty source folder
            // doesn't appear in the copy.
            if (!copyFile(walk->path(), to / walk->path().lexically_relative(from))) return false;
        } else if (type == fs::file_type::directory) {
            // Direct children have depth 0. With a limit of 2, folders at depths 0 and 1 are
            // entered and one at depth 2 ends the copy before the walk goes into it.
            if (walk.depth() >= limits.maxDepth) return fail("folders nest too deep in " + utf8Text(from));
        }
        // Links, devices and pipes are passed over; the walk never enters a link.
    }
    // A failed step also ends the loop, so only this check tells a finished walk from a broken
    // one.
    if (error) return fail(withError("can't read " + utf8Text(from), error));
    return true;
}

bool Copier::countFile(std::string_view tooManyText) {
    // The old count is compared: with a limit of 3 the third call sees 2 and passes, the fourth
    // sees 3 and fails.
    if (result->files++ >= limits.maxFiles) return fail(std::string(tooManyText));
    return true;
}

bool Copier::countBytes(std::uint64_t size) {
    result->bytes += size;
    // Reaching the limit exactly is allowed; the first byte beyond it fails.
    if (result->bytes > limits.maxBytes) return fail(std::string(kTooLargeText));
    return true;
}

std::uint64_t Copier::byteBudget() const {
    // `countBytes` adds before it compares, so the total can be past the limit; the unsigned
    // subtraction would then wrap to a huge budget.
    return result->bytes >= limits.maxBytes ? 0 : limits.maxBytes - result->bytes;
}

bool Copier::copyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    std::uint64_t size = fs::file_size(from, error);
    if (error) return fail("can't read " + utf8Text(from));
    // Counted before anything is written, so a file over a limit leaves no bytes behind. A file
    // that replaces an earlier copy is counted again.
    if (!countFile(kTooLargeText) || !countBytes(size)) return false;
    fs::create_directories(to.parent_path(), error);
    // A later pack's file of the same name replaces the earlier copy; the new one is always made afresh.
    if (!error && typeOf(to, error) != fs::file_type::not_found && !error) fs::remove(to, error);
    if (!error) error = copyBytes(from, to);
    if (error) return fail(withError("can't copy " + utf8Text(from), error));
    return true;
}

bool Copier::listFolder(const fs::path& folder, std::string_view tooManyText, std::vector<fs::path>& files) {
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
        // Folders and links count towards the limit too, though only regular files are added to
        // `files`.
        if (listed >= limits.maxListed) return fail(std::string(tooManyText));
        ++listed;
        std::error_code typeError;
        if (listing->symlink_status(typeError).type() == fs::file_type::regular) files.push_back(listing->path());
    }
    if (error) return fail(withError("can't read " + utf8Text(folder), error));
    return true;
}

bool Copier::makeTarget(const fs::path& target) {
    std::error_code error;
    fs::create_directories(target, error);
    if (error) return fail(withError("can't make " + utf8Text(target), error));
    return true;
}

StagingCleanup::~StagingCleanup() {
    try {
        // An exception leaving a destructor would end the program, hence the catch. The guard
        // holds a plain pointer, so the copier must outlive it.
        copier->clear(staging);
    } catch (...) {
        // The operation's own outcome is already in its result.
    }
}

} // namespace wrn::content
