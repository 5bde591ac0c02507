/*
 * Writes and reads the text of the save journal and undoes one target of a save that stopped.
 * `journalText` and `parseJournal` are two sides of one format: a first line, one line for each
 * target, "end", and later "done". The parser decides from how far the text got whether targets
 * may have been moved, and it refuses the whole journal when one entry is doubtful.
 * `restoreTarget` then works from one entry and from the files found on disk: the target T, the
 * new package T.new and the old package T.old.
 */
#include "content/save/save_journal.h"

#include "paths/path_text.h"
#include "paths/save_folder.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace wrn::content {

namespace {

constexpr std::string_view kReplaceWord = "replace ";
constexpr std::string_view kCreateWord = "create ";
constexpr std::string_view kEndLine = "end";
constexpr std::string_view kDoneLine = "done";
constexpr std::string_view kPackageEnding = ".package";
constexpr std::size_t kHashDigits = 16;

// Fills the digits from the right and keeps leading zeros, so 0x1a becomes "000000000000001a". The
// fixed width matters because `splitIdentity` accepts exactly 16 digits.
std::string hexOf(std::uint64_t value) {
    std::string text(kHashDigits, '0');
    for (std::size_t i = kHashDigits; i-- > 0; value >>= 4)
        text[i] = "0123456789abcdef"[value & 0xF];
    return text;
}

template <typename Number> std::optional<Number> numberOf(std::string_view text, int base) {
    Number value{};
    // The number must take up the whole text: "12x", an empty text and a value too big for the
    // type all give nothing.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A line of this version ends in " <size> <hash>" after the path; an older line ends with the path itself,
// whose name always ends in ".package", so the two never look alike.
std::optional<PackageIdentity> splitIdentity(std::string_view& rest) {
    if (paths::lowerAscii(std::string(rest)).ends_with(kPackageEnding)) return std::nullopt;
    // Splits from the right, since the path may contain spaces. In "N001/my a.package 120
    // 00000000000000ff" the last space starts the hash and the one before it the size, which
    // leaves "N001/my a.package".
    std::size_t hashStart = rest.rfind(' ');
    if (hashStart == std::string_view::npos || hashStart == 0) return std::nullopt;
    std::size_t sizeStart = rest.rfind(' ', hashStart - 1);
    if (sizeStart == std::string_view::npos) return std::nullopt;
    std::string_view hashText = rest.substr(hashStart + 1);
    std::optional<std::uint64_t> size =
        numberOf<std::uint64_t>(rest.substr(sizeStart + 1, hashStart - sizeStart - 1), 10);
    std::optional<std::uint64_t> hash =
        hashText.size() == kHashDigits ? numberOf<std::uint64_t>(hashText, 16) : std::nullopt;
    if (!size || !hash) return std::nullopt;
    // The line is shortened only when both numbers are good. Otherwise the damaged ending stays in
    // the path, and `entryOf` refuses it because the name doesn't end in ".package".
    rest = rest.substr(0, sizeStart);
    return PackageIdentity{*size, *hash};
}

std::optional<JournalEntry> entryOf(std::string_view line, const path& neighborhoods) {
    JournalEntry entry;
    if (line.starts_with(kReplaceWord)) {
        entry.target = SaveTarget::replace;
        line.remove_prefix(kReplaceWord.size());
    } else if (line.starts_with(kCreateWord)) {
        entry.target = SaveTarget::create;
        line.remove_prefix(kCreateWord.size());
    } else {
        return std::nullopt;
    }
    entry.made = splitIdentity(line);
    std::optional<path> relative = paths::pathFromUtf8(line);
    // Appending a path with a root would replace the Neighborhoods folder instead of going below
    // it.
    if (line.empty() || !relative || relative->has_root_name() || relative->has_root_directory()) return std::nullopt;
    for (const path& part : *relative) {
        if (part == "." || part == "..") return std::nullopt;
    }
    entry.file = neighborhoods / *relative;
    if (!nameIsPackage(entry.file) || !paths::isWithin(entry.file.parent_path(), neighborhoods)) return std::nullopt;
    return entry;
}

// Only text closed by a line end counts as a line; "a\nb\ndo" gives "a" and "b" with "do" as
// `trailing`. The views point into `text`, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text, std::string_view& trailing) {
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        lines.push_back(text.substr(0, end));
    trailing = text;
    return lines;
}

JournalState stateAfterEnd(std::span<const std::string_view> after, std::string_view trailing) {
    // "done" without its line end, or only a part of it, means the mark wasn't fully written, so
    // the save still counts as stopped and is undone.
    if (after.empty() && kDoneLine.starts_with(trailing)) return JournalState::stoppedPartWay;
    if (after.size() == 1 && after[0] == kDoneLine && trailing.empty()) return JournalState::finished;
    return JournalState::unreadable;
}

bool isRealFolder(const path& folder) {
    struct stat info {};
    // `lstat` looks at the path itself, so a link to a folder is not a real folder here.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

path journalPathFor(const paths::SaveFolderLock& lock) {
    return withSuffix(paths::saveFolderPath(lock.folder), paths::kJournalSuffix);
}

bool nameIsPackage(const path& file) {
    std::string name = paths::lowerAscii(paths::utf8Text(file.filename()));
    // Nine characters are one more than ".package" itself.
    return name.size() >= 9 && name.ends_with(kPackageEnding) && !name.starts_with('.');
}

bool isConfinedFolder(const path& folder, const path& neighborhoods) {
    path relative = folder.lexically_relative(neighborhoods);
    if (relative.empty()) return false;
    // Checks each step on the way down, because a link in the middle would lead out just as one at
    // the end would. The Neighborhoods folder itself is not tested; for that very folder the
    // relative path is "." and the answer is true.
    path walked = neighborhoods;
    for (const path& part : relative) {
        if (part == ".") continue;
        if (part.empty() || part == "..") return false;
        walked /= part;
        if (!isRealFolder(walked)) return false;
    }
    return true;
}

std::string journalText(const std::vector<JournalEntry>& entries, const path& neighborhoods) {
    std::string text = std::string(kJournalFirstLine) + "\n";
    for (const JournalEntry& entry : entries) {
        // An entry reads "replace N001/a.package 120 00000000000000ff". The order of its parts
        // must stay the one `entryOf` takes apart.
        text += entry.target == SaveTarget::replace ? kReplaceWord : kCreateWord;
        text += paths::utf8Text(entry.file.lexically_relative(neighborhoods).generic_string());
        if (entry.made) {
            text += ' ';
            text += std::to_string(entry.made->size);
            text += ' ';
            text += hexOf(entry.made->hash);
        }
        text += "\n";
    }
    return text + std::string(kEndLine) + "\n";
}

ParsedJournal parseJournal(std::string_view text, const path& neighborhoods) {
    const std::string firstLine = std::string(kJournalFirstLine) + "\n";
    if (!text.starts_with(firstLine)) {
        // A first line that was cut short, down to an empty file, is a journal whose writing
        // stopped; different text is not ours to judge.
        bool beginning = text.size() <= firstLine.size() && std::string_view(firstLine).starts_with(text);
        return {beginning ? JournalState::neverFinished : JournalState::unreadable, {}};
    }
    std::string_view trailing;
    std::vector<std::string_view> lines = linesOf(text.substr(firstLine.size()), trailing);
    auto end = std::find(lines.begin(), lines.end(), kEndLine);
    // Targets are moved only after the whole journal is on disk, so without "end" there is nothing
    // to undo and the entries aren't even read.
    if (end == lines.end()) return {JournalState::neverFinished, {}};
    ParsedJournal parsed;
    for (auto line = lines.begin(); line != end; ++line) {
        std::optional<JournalEntry> entry = entryOf(*line, neighborhoods);
        // One bad entry spoils the journal, since undoing only the others would leave the save
        // half undone.
        if (!entry) return {JournalState::unreadable, {}};
        parsed.entries.push_back(std::move(*entry));
    }
    parsed.state = stateAfterEnd(std::span(end + 1, lines.end()), trailing);
    if (parsed.state == JournalState::unreadable) parsed.entries.clear();
    return parsed;
}

// Decides from the files present, so it can run again after a stop or a failure: a target already
// restored has no T.old, or no T when it was to be created. `putBack` also counts created packages
// that were taken away.
bool restoreTarget(const JournalEntry& entry, const path& neighborhoods, std::int32_t& putBack, std::int32_t& removed) {
    const path& target = entry.file;
    const path newFile = withSuffix(target, paths::kNewSuffix);
    const path oldFile = withSuffix(target, paths::kOldSuffix);
    const path folder = target.parent_path();
    if (!fileExists(folder)) return true; // none of the target's files can be there
    if (!isConfinedFolder(folder, neighborhoods)) return false;
    // Without a recorded identity the file is taken to be this save's; with one, its content must
    // match.
    auto madeHere = [&entry](const path& file) { return !entry.made || fileMatches(file, *entry.made); };

    if (entry.target == SaveTarget::create) {
        // T and T.new as one file: the move of T.new stopped half way, and T is this save's package.
        bool halfMoved = fileExists(newFile) && sameFile(target, newFile);
        // When T.new still stands as a separate file, the move never happened, so a T found here
        // came from elsewhere and stays.
        if (fileExists(target) && (halfMoved || (!fileExists(newFile) && madeHere(target)))) {
            if (!removeFile(target)) return false;
            ++putBack;
        }
    } else if (fileExists(oldFile)) {
        if (fileExists(target)) {
            // T may go when it is this save's package, or the old package still held by T.old as well.
            if (!madeHere(target) && !sameFile(target, oldFile)) return false;
            if (!removeFile(target)) return false;
        }
        // Without a T.old this branch isn't reached: the old package was never moved aside, and T
        // is left untouched.
        if (moveNoReplace(oldFile, target) != 0) return false;
        ++putBack;
    }
    bool restored = true;
    // A T.new with other content than this save wrote is left in place and doesn't count as a
    // failure.
    if (fileExists(newFile) && madeHere(newFile)) {
        restored = removeFile(newFile);
        if (restored) ++removed;
    }
    makeDurable(folder);
    return restored;
}

} // namespace wrn::content
