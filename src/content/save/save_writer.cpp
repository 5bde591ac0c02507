/*
 * Replaces or creates a group of packages so that either all of them change or none does. `add`
 * checks and queues each package, and `commit` first repairs an earlier save, then writes every
 * package as T.new, writes the journal, moves the files into place and finishes. Until the journal
 * is marked done or removed, a failure is undone from the journal's entries and the T.old files;
 * after that the save stands. `items` and `entries` run in parallel, so one index names the same
 * package in both. A caller must hold the save folder's lock.
 */
#include "content/save/save_writer.h"

#include "content/save/save_journal.h"
#include "diag/log.h"
#include "formats/package/package_image.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

// The line end belongs to the mark: `parseJournal` takes "done" without it as a save still to be
// undone.
constexpr std::string_view kDoneText = "done\n";
constexpr std::string_view kPackageMagic = "DBPF";

std::string lowerName(const path& file) { return paths::lowerAscii(nameOf(file)); }

bool isFollowedFolder(const path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

bool isExistingPackage(const path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes fails the read and so is no package.
    return in.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == kPackageMagic;
}

// A package that can't be read back, or rewritten as the same bytes, is never put in place of a good one.
void checkPackage(std::span<const std::uint8_t> bytes) { dbpf::verifyPackage(bytes); }

// "done" and its line end, appended and synced; true only when every call worked and all of it was written.
bool markDone(const path& journal) {
    // There is no O_CREAT, so a journal that has gone missing is a failure and not a new file
    // holding only "done".
    int fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t written = saveFileCalls().write(fd, kDoneText.data(), kDoneText.size());
    bool marked = written == static_cast<ssize_t>(kDoneText.size()) && saveFileCalls().fsync(fd) == 0;
    // `close` stands first so that it runs even when the write or the sync failed.
    return ::close(fd) == 0 && marked;
}

path newFileOf(const path& target) { return withSuffix(target, paths::kNewSuffix); }
path oldFileOf(const path& target) { return withSuffix(target, paths::kOldSuffix); }

} // namespace

SaveWriter::SaveWriter(const paths::SaveFolderLock& lock) : lock(lock), neighborhoods(lock.folder / "Neighborhoods") {}

// Every check comes before the package is queued, so a refused one leaves the earlier items as
// they were. The checks on the disk are made again in `commit`, since time may pass between the
// two.
void SaveWriter::add(const path& file, std::vector<std::uint8_t> bytes, SaveTarget target) {
    if (!lock.held) throw SaveError("Wrenhold does not hold the save folder");
    path normal = paths::saveFolderPath(file);
    std::string name = nameOf(normal);
    if (normal.empty() || !nameIsPackage(normal)) throw SaveError("not a package a save can write: " + name);
    path folder = normal.parent_path();
    if (!isFollowedFolder(neighborhoods) || !isFollowedFolder(folder) || !paths::isWithin(folder, neighborhoods) ||
        !isConfinedFolder(folder, neighborhoods))
        throw SaveError(name + " is not inside the save folder's Neighborhoods");
    // The journal names the target on one line of its own.
    if (normal.lexically_relative(neighborhoods).native().find('\n') != std::string::npos)
        throw SaveError("not a package a save can write: " + name);
    if (target == SaveTarget::replace && !isExistingPackage(normal))
        throw SaveError(name + " is not an existing package to replace");
    if (target != SaveTarget::replace && fileExists(normal)) throw SaveError(name + " already exists");
    for (const Item& item : items) {
        path itemFolder = item.path.parent_path();
        // Names are compared without regard to ASCII case, so A.package and a.package in one
        // folder are the same target. Two folders that each lie within the other are the same
        // folder.
        if (lowerName(item.path) == lowerName(normal) && paths::isWithin(itemFolder, folder) &&
            paths::isWithin(folder, itemFolder))
            throw SaveError(name + " is in this save twice");
    }
    try {
        checkPackage(bytes);
    } catch (const std::exception& error) {
        throw SaveError(name + " failed its check: " + error.what());
    }
    items.push_back({std::move(normal), std::move(bytes),
                     target == SaveTarget::replace ? SaveTarget::replace : SaveTarget::create});
}

// The order of the steps is what makes the save recoverable. The items are cleared only on
// success, so they are still queued after an exception.
void SaveWriter::commit() {
    if (items.empty()) return;
    // Leftover T.new or T.old files of an earlier save would make `checkUnchanged` refuse this
    // one, so they are dealt with first.
    RecoveryResult recovery = recoverInterruptedSave(lock);
    if (!recovery.problem.empty()) throw SaveError(recovery.problem);
    checkUnchanged();
    writeWorkFiles();
    std::vector<JournalEntry> entries;
    for (const Item& item : items)
        entries.push_back({item.target, item.path, PackageIdentity::of(item.bytes)});
    writeJournal(entries);
    swap(entries);
    finish(entries);
    diag::write(diag::Level::info, "saved " + std::to_string(items.size()) + " packages");
    items.clear();
}

void SaveWriter::checkUnchanged() const {
    for (const Item& item : items) {
        bool exists = fileExists(item.path);
        // A folder that became a link since `add` would carry the writes out of Neighborhoods.
        if (!isConfinedFolder(item.path.parent_path(), neighborhoods) ||
            (item.target == SaveTarget::replace) != exists || fileExists(newFileOf(item.path)) ||
            fileExists(oldFileOf(item.path)))
            throw SaveError(nameOf(item.path) + " changed since the save began");
    }
}

void SaveWriter::writeWorkFiles() const {
    std::size_t written = 0;
    try {
        for (const Item& item : items) {
            path newFile = newFileOf(item.path);
            writeNewFile(newFile, item.bytes);
            // Counted before the comparison, so a file that reads back wrong is removed too. One
            // that `writeNewFile` failed on isn't counted.
            ++written;
            if (readWhole(newFile) != item.bytes)
                throw SaveError(nameOf(newFile) + " reads back differently from what was written");
            saveFileCalls().reached(SaveStep::newFileWritten, written - 1);
        }
    } catch (...) {
        removeNewFiles(written);
        throw;
    }
}

void SaveWriter::writeJournal(const std::vector<JournalEntry>& entries) const {
    path journal = journalPathFor(lock);
    try {
        std::string text = journalText(entries, neighborhoods);
        writeNewFile(journal, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    } catch (...) {
        // No target has been moved yet, so removing the T.new files is the whole undo.
        removeNewFiles(items.size());
        throw;
    }
    // The journal's name must be on disk before the first move; otherwise a power cut could leave
    // moved packages with nothing to say how to put them back.
    makeDurable(journal.parent_path());
    saveFileCalls().reached(SaveStep::journalWritten, 0);
}

void SaveWriter::swap(const std::vector<JournalEntry>& entries) {
    std::size_t started = 0;
    try {
        for (const Item& item : items) {
            // Raised before the first move, so an item that fails between its two moves is handed
            // to `restoreTarget` by `undo`.
            ++started;
            if (item.target == SaveTarget::replace) {
                move(item.path, oldFileOf(item.path));
                saveFileCalls().reached(SaveStep::targetMovedAside, started - 1);
            }
            move(newFileOf(item.path), item.path);
            makeDurable(item.path.parent_path());
            saveFileCalls().reached(SaveStep::targetSwapped, started - 1);
        }
        // All targets are read back while every T.old still exists, so a bad one can still bring
        // the whole group back.
        for (const Item& item : items) {
            if (readWhole(item.path) != item.bytes)
                throw SaveError(nameOf(item.path) + " reads back differently after the swap");
        }
        saveFileCalls().reached(SaveStep::swapVerified, 0);
    } catch (const std::exception& error) {
        diag::write(diag::Level::error, std::string("save failed, undoing it: ") + error.what());
        undo(entries, started);
        throw SaveError(error.what());
    }
}

void SaveWriter::finish(const std::vector<JournalEntry>& entries) {
    path journal = journalPathFor(lock);
    bool marked = markDone(journal);
    if (marked) saveFileCalls().reached(SaveStep::journalDone, 0);
    bool removed = removeFile(journal);
    // Either step alone is enough: the next recovery treats a marked journal as finished, and a
    // missing one asks for no undo. With neither, it would undo the save later, so it is undone
    // now and reported as failed.
    if (!marked && !removed) {
        diag::write(diag::Level::error, "save: the journal could not be marked done or removed, undoing the save");
        undo(entries, items.size());
        throw SaveError("the save could not be finished, so it was undone");
    }
    makeDurable(journal.parent_path());
    saveFileCalls().reached(SaveStep::journalRemoved, 0);
    // The old packages go only now that no undo can need them. One that can't be removed costs
    // just a warning, as the next recovery sweeps it up.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].target != SaveTarget::replace) continue;
        path oldFile = oldFileOf(items[i].path);
        if (!removeFile(oldFile))
            diag::write(diag::Level::warning, "save: an old package could not be removed: " + nameOf(oldFile));
        saveFileCalls().reached(SaveStep::oldFileRemoved, i);
    }
}

void SaveWriter::move(const path& from, const path& to) const {
    if (int error = moveNoReplace(from, to); error != 0)
        throw SaveError("could not move " + nameOf(from) + " to " + nameOf(to) + ": " + std::strerror(error));
}

void SaveWriter::undo(const std::vector<JournalEntry>& entries, std::size_t started) const {
    bool undone = true;
    // With three items and `started` at 2, item 2 only loses its T.new, then items 1 and 0 are
    // restored in full. Each call stands before `&& undone`, so an earlier failure doesn't skip
    // it.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (i < started) {
            std::int32_t putBack = 0;
            std::int32_t removed = 0;
            undone = restoreTarget(entries[i], neighborhoods, putBack, removed) && undone;
        } else if (path newFile = newFileOf(items[i].path); fileExists(newFile)) {
            undone = removeFile(newFile) && undone;
        }
    }
    if (undone) {
        path journal = journalPathFor(lock);
        // The journal is removed only after a complete undo; if it stays, the next recovery tries
        // again from its entries.
        undone = !fileExists(journal) || removeFile(journal);
    }
    if (!undone)
        diag::write(diag::Level::error,
                    "save: undoing a failed save left files behind, the next start puts them right");
}

void SaveWriter::removeNewFiles(std::size_t count) const {
    // Results are ignored because the caller is already passing on an error, and a file left here
    // is swept by the next recovery.
    for (std::size_t i = 0; i < count && i < items.size(); ++i)
        saveFileCalls().unlink(newFileOf(items[i].path).c_str());
}

} // namespace wrn::content
