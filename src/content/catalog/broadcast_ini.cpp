/*
 * Reads a station INI text in one pass and then joins the names its "broadcasts" section lists
 * with the sections of those names. The join waits for the end of the text, so a section may stand
 * before or after the list. Section names, keys and listed names are lower-cased to meet each
 * other, while the other values keep their case.
 */
#include "content/catalog/broadcasts.h"

#include "paths/path_text.h"

#include <set>

namespace wrn::content {

namespace {

using Section = std::map<std::string, std::string>;

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) { return paths::lowerAscii(std::string(text)); }

std::string valueOf(const Section& section, const std::string& key) {
    auto found = section.find(key);
    return found == section.end() ? std::string() : found->second;
}

BroadcastEntry entryOf(const std::string& name, const Section& section) {
    BroadcastEntry entry;
    entry.name = name;
    entry.folder = valueOf(section, "folder");
    entry.file = valueOf(section, "file");
    entry.commercialFolder = valueOf(section, "commercialfolder");
    entry.isGames = valueOf(section, "isgames") == "1";
    entry.dontRestart = valueOf(section, "dontrestart") == "1";
    return entry;
}

} // namespace

std::vector<BroadcastEntry> parseBroadcastIni(std::string_view text) {
    text = text.substr(0, kMaxIniBytes);
    std::vector<std::string> listed;
    std::map<std::string, Section> sections;
    std::string current;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a line break; the whole rest is then taken, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // "[ News ] x" gives "news"; without a "]" the rest of the line is the name.
            current = lower(trimmed(name.substr(0, name.find(']'))));
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string value(trimmed(line.substr(equals + 1)));
        // Only the value counts in the list: "0 = News" lists "news", whatever the key.
        if (current == "broadcasts") {
            if (!value.empty() && listed.size() < kMaxIniStations) listed.push_back(lower(value));
            continue;
        }
        auto section = sections.find(current);
        if (section == sections.end()) {
            // At the limit new sections are dropped, but those already held still take keys.
            if (sections.size() >= kMaxIniSections) continue;
            section = sections.emplace(current, Section{}).first;
        }
        // The last value of a repeated key wins, also when its section is opened a second time.
        section->second.insert_or_assign(lower(trimmed(line.substr(0, equals))), std::move(value));
    }

    std::vector<BroadcastEntry> entries;
    std::set<std::string> emitted;
    for (const std::string& name : listed) {
        auto section = sections.find(name);
        // A section exists only once it has had a line with "=", so a listed name with a bare
        // header gives no entry.
        if (section == sections.end() || !emitted.insert(name).second) continue;
        entries.push_back(entryOf(name, section->second));
    }
    return entries;
}

} // namespace wrn::content
