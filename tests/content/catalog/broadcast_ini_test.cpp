/*
 * Runs parseBroadcastIni on texts built in memory and checks the entries it returns. An entry
 * needs two things: its name as a value in the [broadcasts] section, and a section of that name
 * with at least one key. The first tests cover names, keys and values; the limit tests build texts
 * that go just past kMaxIniBytes, kMaxIniStations and kMaxIniSections and check what is still
 * kept.
 */
#include "content/catalog/broadcasts.h"

#include <gtest/gtest.h>

#include <string>

namespace wrn::content {
namespace {

// Reduces the entries to their names in order, so one comparison covers which stations are listed,
// their order and repeats.
std::vector<std::string> namesOf(const std::vector<BroadcastEntry>& entries) {
    std::vector<std::string> names;
    for (const BroadcastEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

using Names = std::vector<std::string>;

TEST(BroadcastIni, listsTheStationsOfTheBroadcastsSectionThatHaveASection) {
    // Of the five listed values two remain: c is empty, Missing has no section, and the second
    // news differs from the first in case alone. The keys to the left of the names play no part.
    // Line ends of both kinds are mixed, and spaces around or inside the brackets of a header
    // don't matter.
    std::vector<BroadcastEntry> entries = parseBroadcastIni("; the game's stations\r\n"
                                                            "[Broadcasts]\r\n"
                                                            "a = News\r\n"
                                                            "b=Sports\r\n"
                                                            "c=\r\n"
                                                            "d = Missing\r\n"
                                                            "e = news\r\n"
                                                            "\r\n"
                                                            "  [news]  \r\n"
                                                            "Folder = Movies\\TV\\News\\\r\n"
                                                            "FILE = Intro.Movie\r\n"
                                                            "commercialFolder = Ads=Spots\r\n"
                                                            "DontRestart = 1\r\n"
                                                            "no equals sign here\r\n"
                                                            "[SPORTS ]\n"
                                                            "folder=first\n"
                                                            "folder= Sports \n"
                                                            "isgames = 1 \n"
                                                            "[missing section\n");
    // Names come out in lower case, in list order, while the values below keep their case.
    ASSERT_EQ(namesOf(entries), (Names{"news", "sports"}));
    const BroadcastEntry& news = entries[0];
    EXPECT_EQ(news.folder, "Movies\\TV\\News\\");
    EXPECT_EQ(news.file, "Intro.Movie");
    // A line splits at its first equals sign; later ones belong to the value.
    EXPECT_EQ(news.commercialFolder, "Ads=Spots");
    EXPECT_FALSE(news.isGames);
    EXPECT_TRUE(news.dontRestart);
    const BroadcastEntry& sports = entries[1];
    // A repeated key overwrites the earlier one, and the spaces around the value are trimmed.
    EXPECT_EQ(sports.folder, "Sports");
    EXPECT_EQ(sports.file, "");
    EXPECT_EQ(sports.commercialFolder, "");
    EXPECT_TRUE(sports.isGames);
    EXPECT_FALSE(sports.dontRestart);
}

TEST(BroadcastIni, countsOnlyExactlyOneAsTrue) {
    // The trimmed text must be the single character 1. It isn't read as a number, or 01 and 1.0
    // would count too.
    const std::pair<const char*, bool> cases[] = {{"1", true},    {"  1\t", true}, {"true", false}, {"01", false},
                                                  {"1.0", false}, {"", false},     {"2", false}};
    for (const auto& [text, set] : cases) {
        std::string ini = std::string("[broadcasts]\nx=tv\n[tv]\nisgames=") + text + "\ndontrestart=" + text + "\n";
        std::vector<BroadcastEntry> entries = parseBroadcastIni(ini);
        // This also holds for the empty text: a key without a value is still enough for the
        // section to count.
        ASSERT_EQ(entries.size(), 1u) << text;
        EXPECT_EQ(entries[0].isGames, set) << text;
        EXPECT_EQ(entries[0].dontRestart, set) << text;
    }
}

TEST(BroadcastIni, readsOnlyTheFirstMebibyte) {
    std::string ini = "[broadcasts]\nx=early\ny=late\n[early]\n";
    std::string last = "folder=ab";
    // The 2 stands for the semicolon and the line break around the filler, so that the text
    // including "folder=ab" fills the limit to the last byte.
    std::string padding = ";" + std::string(kMaxIniBytes - ini.size() - last.size() - 2, 'x') + "\n";
    ini += padding + last;
    ASSERT_EQ(ini.size(), kMaxIniBytes);
    // The c would make the folder abc if it were read. The late station is listed early enough,
    // but its section starts beyond the limit, so it is dropped.
    ini += "c\n[late]\nfolder=l\n";
    std::vector<BroadcastEntry> entries = parseBroadcastIni(ini);
    ASSERT_EQ(namesOf(entries), (Names{"early"}));
    EXPECT_EQ(entries[0].folder, "ab");
}

TEST(BroadcastIni, listsAtMost4096StationNames) {
    std::string list = "[broadcasts]\n";
    std::string sections;
    // Runs one past the limit: 4097 names, S0 to S4096, each with a section, so that a missing
    // section can't be why the last one is gone.
    for (std::size_t n = 0; n <= kMaxIniStations; ++n) {
        list += "s=S" + std::to_string(n) + "\n";
        sections += "[s" + std::to_string(n) + "]\nfolder=f\n";
    }
    std::vector<BroadcastEntry> entries = parseBroadcastIni(list + sections);
    ASSERT_EQ(entries.size(), kMaxIniStations);
    EXPECT_EQ(entries.back().name, "s4095");
}

TEST(BroadcastIni, dropsTheKeysOfNewSectionsFrom4096SectionsOn) {
    std::string list = "folder=before any section\n[broadcasts]\n"; // the section of the empty name counts
    std::string sections;
    for (std::size_t n = 0; n < kMaxIniSections; ++n) {
        list += "s=s" + std::to_string(n) + "\n";
        sections += "[s" + std::to_string(n) + "]\nfolder=f\n";
    }
    sections += "[s0]\nfile=later\n"; // an existing section still takes keys
    std::vector<BroadcastEntry> entries = parseBroadcastIni(list + sections);
    // The section of the empty name and s0 to s4094 make 4096, so [broadcasts] itself doesn't use
    // up a place. The s4095 section comes too late, gets no keys and thus no entry.
    ASSERT_EQ(entries.size(), kMaxIniSections - 1);
    EXPECT_EQ(entries.back().name, "s4094");
    EXPECT_EQ(entries.front().file, "later");
}

TEST(BroadcastIni, givesNothingForTextWithoutAStationList) {
    EXPECT_TRUE(parseBroadcastIni("").empty());
    // The section has a key, but no list names it.
    EXPECT_TRUE(parseBroadcastIni("[news]\nfolder=news\n").empty());
    EXPECT_TRUE(parseBroadcastIni("[broadcasts]\nx=news\n[news]\n").empty()); // a section without keys
}

} // namespace
} // namespace wrn::content
