/*
 * Repairs the save folder after a save that was cut off, before anything else is written there.
 * The journal beside the folder decides: a save stopped part way is undone, while one that never
 * began its moves or was marked done needs only its leftovers removed. The journal is deleted
 * next, and the work files are swept last, because a T.old may be the only copy of a replaced
 * package. When a step fails, `problem` is set and the remaining steps are skipped, so the next
 * run finds the same evidence.
 */
#include "content/save/save_journal.h"
#include "content/save/save_writer.h"
#include "diag/log.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <sys/stat.h>

namespace wrn::content {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUnreadableJournal =
    "A save that stopped part way left a journal Wrenhold can't read, so nothing was changed.";
constexpr const char* kNotUndone =
    "A save that stopped part way could not be fully undone. Its files were left as they are.";
constexpr const char* kJournalStays = "The journal of the last save could not be removed.";

std::optional<std::string> readJournal(const path& journal) {
    struct stat info {};
    // `lstat` refuses a link at the journal's name, as only a regular file is read.
    if (::lstat(journal.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxJournalBytes) return std::nullopt;
    try {
        std::vector<std::uint8_t> bytes = readWhole(journal);
        // The file may have grown since its size was taken, so the limit is checked on the bytes
        // read as well.
        if (bytes.size() > kMaxJournalBytes) return std::nullopt;
        return std::string(bytes.begin(), bytes.end());
    } catch (const SaveError&) {
        return std::nullopt;
    }
}

bool isWorkFileName(const path& file) {
    std::string name = paths::lowerAscii(nameOf(file));
    return name.ends_with(paths::kNewSuffix) || name.ends_with(paths::kOldSuffix);
}

// Removes every leftover work file below the Neighborhoods folder, entering no linked folders.
std::int32_t sweepWorkFiles(const path& neighborhoods) {
    std::int32_t swept = 0;
    std::error_code error;
    fs::recursive_directory_iterator walk(neighborhoods, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code statusError;
        // `is_regular_file` follows links, so links are ruled out first.
        if (!walk->is_symlink(statusError) && walk->is_regular_file(statusError) && isWorkFileName(walk->path()) &&
            removeFile(walk->path()))
            ++swept;
    }
    return swept;
}

void putBackStoppedSave(const ParsedJournal& journal, const path& neighborhoods, RecoveryResult& result) {
    bool allRestored = true;
    // Goes through the entries backwards and carries on after a failure, so that as many packages
    // as possible are put back.
    for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
        if (restoreTarget(*entry, neighborhoods, result.packagesPutBack, result.workFilesRemoved)) continue;
        diag::write(diag::Level::error, "save recovery: could not put back " + nameOf(entry->file));
        allRestored = false;
    }
    if (!allRestored) {
        result.problem = kNotUndone;
        return;
    }
    diag::write(diag::Level::warning, "save recovery: a save that stopped part way was undone, " +
                                          std::to_string(result.packagesPutBack) + " packages put back");
}

} // namespace

RecoveryResult recoverInterruptedSave(const paths::SaveFolderLock& lock) {
    RecoveryResult result;
    if (!lock.held) {
        result.problem = "Wrenhold does not hold the save folder.";
        return result;
    }
    const path neighborhoods = lock.folder / "Neighborhoods";
    std::error_code error;
    // Without a Neighborhoods folder there is nothing to repair, and the result is an empty
    // success.
    if (!fs::is_directory(neighborhoods, error)) return result;

    const path journal = journalPathFor(lock);
    if (fileExists(journal)) {
        std::optional<std::string> text = readJournal(journal);
        // A journal that can't be read gets the default state, `unreadable`, and is handled like
        // one with bad text.
        ParsedJournal parsed = text ? parseJournal(*text, neighborhoods) : ParsedJournal{};
        if (parsed.state == JournalState::unreadable) {
            result.problem = kUnreadableJournal;
            diag::write(diag::Level::error,
                        "save recovery: the journal " + nameOf(journal) + " can't be read, nothing changed");
            return result;
        }
        if (parsed.state == JournalState::stoppedPartWay) {
            putBackStoppedSave(parsed, neighborhoods, result);
            // Returning here keeps the journal and each remaining T.old, so the undo can be tried
            // again.
            if (!result.problem.empty()) return result;
        }
        if (!removeFile(journal)) {
            result.problem = kJournalStays;
            return result;
        }
        makeDurable(journal.parent_path());
    }
    // Runs without a journal too: a save can stop before its journal is written, leaving T.new
    // files, or after it is removed, leaving T.old files. Added to the count because
    // `restoreTarget` may already have removed some.
    result.workFilesRemoved += sweepWorkFiles(neighborhoods);
    if (result.workFilesRemoved > 0)
        diag::write(diag::Level::info,
                    "save recovery: removed " + std::to_string(result.workFilesRemoved) + " leftover save work files");
    return result;
}

} // namespace wrn::content
