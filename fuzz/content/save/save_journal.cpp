#include "content/save/save_journal.h"

#include "fuzz_target.h"

// The save journal as the next run's recovery reads it. Its entries must write a journal that reads back to the
// same entries, stopped part way, and finished once "done" follows.
namespace {

using namespace wrn::content;

const path kNeighborhoods = "/fuzz/save/Neighborhoods";

bool sameEntries(const std::vector<JournalEntry>& a, const std::vector<JournalEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const JournalEntry& x, const JournalEntry& y) {
        return x.target == y.target && x.file == y.file && x.made == y.made;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedJournal parsed = parseJournal(text, kNeighborhoods);
    if (parsed.state == JournalState::unreadable || parsed.state == JournalState::neverFinished) {
        wrn::fuzz::require(parsed.entries.empty(), "a journal that can't be used still gives entries");
        return 0;
    }
    std::string written = journalText(parsed.entries, kNeighborhoods);
    ParsedJournal again = parseJournal(written, kNeighborhoods);
    wrn::fuzz::require(again.state == JournalState::stoppedPartWay && sameEntries(again.entries, parsed.entries),
                       "a written journal reads back to other entries");
    ParsedJournal done = parseJournal(written + "done\n", kNeighborhoods);
    wrn::fuzz::require(done.state == JournalState::finished && sameEntries(done.entries, parsed.entries),
                       "a finished journal reads back to other entries");
    return 0;
}
