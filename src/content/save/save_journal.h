#pragma once

#include "content/save/save_files.h"
#include "content/save/save_writer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The save journal's text and the undo of one target, shared by the commit and the next run's recovery.
namespace wrn::content {

inline constexpr std::string_view kJournalFirstLine = "Wrenhold save journal 1";
inline constexpr std::size_t kMaxJournalBytes = 1024 * 1024;

struct JournalEntry {
    SaveTarget target = SaveTarget::create;
    path file;
    // The package this save wrote to the target; journals of older versions don't carry it.
    std::optional<PackageIdentity> made;
};

enum class JournalState {
    unreadable,
    neverFinished, // stopped while the journal was written
    stoppedPartWay,
    finished, // ends with "done"
};

struct ParsedJournal {
    JournalState state = JournalState::unreadable;
    std::vector<JournalEntry> entries;
};

// The journal's place: beside the save folder, in its parent folder.
path journalPathFor(const paths::SaveFolderLock& lock);

// A lower-cased name of at least 9 characters that ends in ".package" and does not begin with a dot.
bool nameIsPackage(const path& file);

// The folder lies at or below `neighborhoods`, spelled from it, and nothing between the two is a symbolic link,
// so its canonical form lies inside the canonical Neighborhoods folder.
bool isConfinedFolder(const path& folder, const path& neighborhoods);

// The whole journal up to and including its "end" line.
std::string journalText(const std::vector<JournalEntry>& entries, const path& neighborhoods);
ParsedJournal parseJournal(std::string_view text, const path& neighborhoods);

// Brings one target back to its state before the save; true when that worked.
bool restoreTarget(const JournalEntry& entry, const path& neighborhoods, std::int32_t& putBack, std::int32_t& removed);

} // namespace wrn::content
