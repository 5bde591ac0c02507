/*
 * Checks the folder that serves as the dump database: how it is made, how its dumps are listed and
 * how one of them is forgotten. Each test lets makeDumpFolder create the database in a temp
 * folder, writes dump files into it by hand, and then compares the list or the names left on disk.
 */
#include "app/crash/catcher.h"
#include "app/crash/dump_folder.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace app::crash {
namespace {

constexpr char kFirst[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Upper-case digits are used here and lower-case ones in the other ids, since both forms must be
// accepted.
constexpr char kSecond[] = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";
constexpr char kDone[] = "3b241101-e2bb-4255-8caf-4136c566a962";

// A dump is a pair of files with the same id: the data, and a .meta file with the creation time as
// decimal text, with or without a newline.
void addDump(const std::filesystem::path& folder, const std::string& id, const std::string& created) {
    wrn::test::writeFile(folder / (id + ".dmp"), "MDMP");
    wrn::test::writeFile(folder / (id + ".meta"), created);
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(std::filesystem::relative(entry.path(), folder).string());
    return names;
}

TEST(DumpFolder, listsPendingDumpsFirstWithTheirTimesAndOnlyUuidNames) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path db = folder / "crashpad";
    EXPECT_TRUE(caughtDumps(db).empty()) << "no database";
    ASSERT_TRUE(makeDumpFolder(db));
    addDump(db / "completed", kDone, "100\n");
    addDump(db / "pending", kFirst, "300\n");
    addDump(db / "pending", kSecond, "200");
    wrn::test::writeFile(db / "pending" / "not-a-uuid.dmp", "MDMP");
    // The name holds a valid id, but a half-written file in "new" must not be listed.
    wrn::test::writeFile(db / "new" / (std::string(kFirst) + ".tmp"), "half");
    std::vector<CaughtDump> dumps = caughtDumps(db);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[2].id, kDone) << "completed ones last";
    EXPECT_EQ(dumps[2].file, db / "completed" / (std::string(kDone) + ".dmp"));
    EXPECT_EQ(dumps[2].created, 100);
    // The order among pending dumps isn't fixed, so only the first two are sorted; the completed
    // one must already be last.
    std::sort(dumps.begin(), dumps.begin() + 2,
              [](const CaughtDump& a, const CaughtDump& b) { return a.created < b.created; });
    EXPECT_EQ(dumps[0].id, kSecond);
    EXPECT_EQ(dumps[0].created, 200);
    EXPECT_EQ(dumps[1].id, kFirst);
    EXPECT_EQ(dumps[1].file, db / "pending" / (std::string(kFirst) + ".dmp"));
    EXPECT_EQ(dumps[1].created, 300);
    EXPECT_EQ(wrn::test::readFile(db / "settings").size(), std::string("uploads=off\n").size());
}

TEST(DumpFolder, forgetsOnlyTheTwoFilesOfAListedId) {
    const wrn::test::TempFolder folder;
    const std::filesystem::path db = folder / "db";
    ASSERT_TRUE(makeDumpFolder(db));
    addDump(db / "pending", kFirst, "1");
    addDump(db / "pending", kSecond, "2");
    // These lie beside the database, where "../x" leads from "db" and "../../x" from "db/pending".
    wrn::test::writeFile(folder / "x.dmp", "outside");
    wrn::test::writeFile(folder / "x.meta", "outside");
    const std::set<std::string> before = namesIn(folder.path());
    // The fourth id is kFirst without its last digit, 35 characters in place of 36.
    for (const char* id : {"../x", "", "../../x", "0f8fad5b-d9cb-469f-a165-70867728950", "x"})
        forgetDump(db, id);
    EXPECT_EQ(namesIn(folder.path()), before);
    forgetDump(db, kFirst);
    std::set<std::string> after = before;
    after.erase("db/pending/" + std::string(kFirst) + ".dmp");
    after.erase("db/pending/" + std::string(kFirst) + ".meta");
    EXPECT_EQ(namesIn(folder.path()), after);
    // A missing database must be no error, and the same id in the other database must stay.
    forgetDump(folder / "missing", kSecond);
    EXPECT_EQ(namesIn(folder.path()), after);
}

} // namespace
} // namespace app::crash
