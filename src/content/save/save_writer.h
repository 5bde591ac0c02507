#pragma once

#include "paths/save_folder_lock.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Saves several packages of the save folder as one step that a crash or a full disk cannot leave half done:
// each package is written beside its target and read back, a journal beside the save folder names the
// targets, the work files take the targets' places with the old packages kept aside, and only once everything
// reads back are the journal and the old packages removed. The next commit puts a half-done save right first.
namespace wrn::content {

using std::filesystem::path;

enum class SaveTarget : int {
    replace = 0, // an existing package is replaced
    create = 1,  // a new file is made
};

class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JournalEntry;

struct RecoveryResult {
    std::int32_t packagesPutBack = 0;
    std::int32_t workFilesRemoved = 0;
    std::string problem; // empty when the save folder may be written
};

// Puts back the packages of a save that stopped part way, or finishes one that completed, and removes left-over
// work files. Never throws for what it finds on disk.
RecoveryResult recoverInterruptedSave(const paths::SaveFolderLock& lock);

class SaveWriter {
public:
    struct Item {
        std::filesystem::path path; // normalised
        std::vector<std::uint8_t> bytes;
        SaveTarget target = SaveTarget::create;
    };

    // The lock must outlive the writer. A writer that is never committed changes nothing on disk.
    explicit SaveWriter(const paths::SaveFolderLock& lock);

    // Checks and queues one package; nothing is written yet. Throws SaveError and leaves the queue as it was.
    void add(const path& file, std::vector<std::uint8_t> bytes, SaveTarget target);
    // Writes every queued package under the journal; on success the queue is empty. Throws SaveError after
    // undoing what it did.
    void commit();

    const paths::SaveFolderLock& lock;
    path neighborhoods;
    std::vector<Item> items;

private:
    void checkUnchanged() const;
    void writeWorkFiles() const;
    void writeJournal(const std::vector<JournalEntry>& entries) const;
    void swap(const std::vector<JournalEntry>& entries);
    void finish(const std::vector<JournalEntry>& entries);
    void move(const path& from, const path& to) const;
    void undo(const std::vector<JournalEntry>& entries, std::size_t started) const;
    void removeNewFiles(std::size_t count) const;
};

} // namespace wrn::content
