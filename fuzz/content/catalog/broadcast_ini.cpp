/*
 * Parses the input as a station list, checks the entries, then builds the station table from them
 * and checks that the count is unchanged. Nothing is caught, so an exception from either step ends
 * the run as a failure.
 */
#include "content/catalog/broadcasts.h"

#include "fuzz_target.h"

#include <set>
#include <string_view>

// Any text is a station file; each station it gives is named once, in lower case, within the limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<wrn::content::BroadcastEntry> entries = wrn::content::parseBroadcastIni(text);
    wrn::fuzz::require(entries.size() <= wrn::content::kMaxIniStations, "more stations than a file may list");
    std::set<std::string> names;
    for (const auto& entry : entries) {
        wrn::fuzz::require(!entry.name.empty(), "a station without a name");
        // The insert reports false when the name is already in the set, so names are compared byte
        // for byte.
        wrn::fuzz::require(names.insert(entry.name).second, "a station listed twice");
        for (char c : entry.name)
            wrn::fuzz::require(c < 'A' || c > 'Z', "a station name with a capital");
    }
    // Movies exist for one folder only, so stations that point elsewhere must still get their
    // place in the table.
    wrn::content::MoviesByFolder movies{{"news", {"a.movie"}}};
    wrn::content::Broadcasts broadcasts = wrn::content::Broadcasts::make(entries, movies);
    wrn::fuzz::require(broadcasts.stations.size() == entries.size(), "a station lost between the file and the table");
    return 0;
}
