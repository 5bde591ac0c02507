/*
 * Stops a save at a chosen point and checks that the next commit leaves the folder in one whole
 * state, with either the old packages or the new ones. In the first half a forked child arms a
 * hook in saveFileCalls() and commits three packages; the parent then commits an unrelated one,
 * which runs recovery, and compares files and log with a table row. The hook has to be armed in
 * the child, or the parent's own commit would stop too. The second half writes journals and
 * leftover files by hand and runs recovery on them.
 */
#include "content/save/save_writer.h"

#include "support/forked_child.h"
#include "support/save_fixture.h"

#include <cstring>
#include <gmock/gmock.h>
#include <unistd.h>

namespace wrn::content {
namespace {

using ::testing::HasSubstr;

// Where the forked child stops: at a named step, after some hard links, or part way through a journal write.
struct Stop {
    enum Kind { atStep, afterLinks, inJournalWrite, inDoneWrite, never } kind = never;
    // Read only when kind is atStep. The afterLinks rows name a step just to reach the link count
    // that follows it.
    SaveStep step = SaveStep::newFileWritten;
    std::size_t package = 0; // the step's package, or the number of links made
};

struct CrashCase {
    const char* name;
    Stop stop;
    bool endsNew;        // the save's packages are in place afterwards, else the old ones
    const char* logLine; // what the next commit's recovery logs; empty for none
};

// Packages are numbered in the order they are added: hood 0, lot 1, sim 2. Until the whole done
// line is in the journal the old packages must come back; from journalDone on the new ones stay
// and only leftovers go. The put-back count covers packages already touched: when package 1 has
// been moved aside, hood is swapped and lot is aside, so 2. At journalDone two work files remain,
// the old hood and the old lot, because the created sim replaced nothing; once the first is
// removed, 1 remains.
const CrashCase kCrashCases[] = {
    {"firstWorkFile", {Stop::atStep, SaveStep::newFileWritten, 0}, false, "removed 1 leftover save work files"},
    {"lastWorkFile", {Stop::atStep, SaveStep::newFileWritten, 2}, false, "removed 3 leftover save work files"},
    {"halfAJournal", {Stop::inJournalWrite}, false, "removed 3 leftover save work files"},
    {"journalWritten",
     {Stop::atStep, SaveStep::journalWritten},
     false,
     "a save that stopped part way was undone, 0 packages put back"},
    {"firstMovedAside",
     {Stop::atStep, SaveStep::targetMovedAside, 0},
     false,
     "a save that stopped part way was undone, 1 packages put back"},
    {"linkedAsideOnly",
     {Stop::afterLinks, SaveStep::newFileWritten, 1},
     false,
     "a save that stopped part way was undone, 1 packages put back"},
    {"firstSwapped",
     {Stop::atStep, SaveStep::targetSwapped, 0},
     false,
     "a save that stopped part way was undone, 1 packages put back"},
    {"secondMovedAside",
     {Stop::atStep, SaveStep::targetMovedAside, 1},
     false,
     "a save that stopped part way was undone, 2 packages put back"},
    {"createdLinkedOnly",
     {Stop::afterLinks, SaveStep::newFileWritten, 5},
     false,
     "a save that stopped part way was undone, 3 packages put back"},
    {"lastSwapped",
     {Stop::atStep, SaveStep::targetSwapped, 2},
     false,
     "a save that stopped part way was undone, 3 packages put back"},
    {"swapVerified",
     {Stop::atStep, SaveStep::swapVerified},
     false,
     "a save that stopped part way was undone, 3 packages put back"},
    {"halfADone", {Stop::inDoneWrite}, false, "a save that stopped part way was undone, 3 packages put back"},
    {"journalDone", {Stop::atStep, SaveStep::journalDone}, true, "removed 2 leftover save work files"},
    {"journalRemoved", {Stop::atStep, SaveStep::journalRemoved}, true, "removed 2 leftover save work files"},
    {"firstOldRemoved", {Stop::atStep, SaveStep::oldFileRemoved, 0}, true, "removed 1 leftover save work files"},
    {"finished", {Stop::never}, true, ""},
};

// GoogleTest finds this by argument lookup; without it a failing case would print as raw bytes.
void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.name; }

class CrashMatrix : public SaveFolderTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    const fs::path hood = neighborhood / "N001_Neighborhood.package";
    const fs::path lot = neighborhood / "Lots" / "N001_Lot1.package";
    const fs::path sim = neighborhood / "Characters" / "N001_User00001.package";

    void SetUp() override {
        SaveFolderTest::SetUp();
        test::writeFile(hood, packageOf("old hood"));
        test::writeFile(lot, packageOf("old lot"));
    }

    void stopAt(const Stop& stop) {
        SaveFileCalls& calls = saveFileCalls();
        if (stop.kind == Stop::atStep) {
            // Steps that belong to no single package, such as journalWritten, are matched with the
            // default package 0, so the writer has to report 0 for them or the stop is missed.
            calls.reached = [stop](SaveStep step, std::size_t package) {
                // _exit runs no destructors and unwinds nothing, so the files stay just as they
                // were at this step.
                if (step == stop.step && package == stop.package) _exit(0);
            };
        } else if (stop.kind == Stop::afterLinks) {
            // Counts link calls, failed ones included, and exits before the writer can report the
            // step that follows. After link 1 one package has to be put back, after link 5 all
            // three, the created sim included.
            calls.link = [stop, made = std::size_t(0)](const char* from, const char* to) mutable {
                int result = ::link(from, to);
                if (++made == stop.package) _exit(0);
                return result;
            };
        } else if (stop.kind == Stop::inJournalWrite || stop.kind == Stop::inDoneWrite) {
            // The two writes are recognised by their first bytes, so the journal's first line and
            // the done line must each begin a write call of their own.
            const char* start = stop.kind == Stop::inJournalWrite ? "Wrenhold save journal" : "done";
            calls.write = [start](int fd, const void* data, std::size_t size) {
                // The size test keeps memcmp inside short buffers. Half of the matching write then
                // reaches the file: for "done\n" that is 5 / 2 = 2 bytes, "do", which recovery
                // must not take for a finished save, and for the journal the closing end line is
                // cut off.
                if (size >= std::strlen(start) && std::memcmp(data, start, std::strlen(start)) == 0) {
                    (void)!::write(fd, data, size / 2);
                    _exit(0);
                }
                return ::write(fd, data, size);
            };
        }
    }
};

TEST_P(CrashMatrix, theNextCommitLeavesEveryTargetAllOldOrAllNew) {
    const CrashCase& crash = GetParam();
    // A stopped child and one that runs to the end both give 0, so this code can't show whether
    // the stop was reached; the table's log line does.
    int exitCode = test::runInChild([&] {
        stopAt(crash.stop);
        SaveWriter writer(*lock);
        writer.add(hood, packageOf("new hood"), SaveTarget::replace);
        writer.add(lot, packageOf("new lot"), SaveTarget::replace);
        writer.add(sim, packageOf("new sim"), SaveTarget::create);
        writer.commit();
    });
    ASSERT_EQ(exitCode, 0);

    // Recovery needs a commit with something queued, and a package outside the three under test
    // leaves their state to recovery alone.
    const fs::path other = neighborhood / "Lots" / "N001_Lot2.package";
    SaveWriter next(*lock);
    next.add(other, packageOf("other lot"), SaveTarget::create);
    next.commit();

    if (crash.endsNew) {
        EXPECT_EQ(test::readFile(hood), packageOf("new hood"));
        EXPECT_EQ(test::readFile(lot), packageOf("new lot"));
        EXPECT_EQ(test::readFile(sim), packageOf("new sim"));
    } else {
        EXPECT_EQ(test::readFile(hood), packageOf("old hood"));
        EXPECT_EQ(test::readFile(lot), packageOf("old lot"));
        EXPECT_FALSE(fs::exists(sim));
    }
    std::vector<std::string> expected = {"Saves/Neighborhoods/N001/Lots/N001_Lot1.package",
                                         "Saves/Neighborhoods/N001/Lots/N001_Lot2.package",
                                         "Saves/Neighborhoods/N001/N001_Neighborhood.package"};
    if (crash.endsNew) expected.insert(expected.begin(), "Saves/Neighborhoods/N001/Characters/N001_User00001.package");
    EXPECT_EQ(filesLeft(), expected) << "no work files and no journal left";
    if (*crash.logLine)
        EXPECT_THAT(log(), HasSubstr(std::string("save recovery: ") + crash.logLine + "\n"));
    else
        EXPECT_THAT(log(), ::testing::Not(HasSubstr("save recovery")));
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CrashMatrix, ::testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Recovery : public SaveFolderTest {
protected:
    const fs::path lot = neighborhood / "Lots" / "N001_Lot1.package";

    RecoveryResult recover() { return recoverInterruptedSave(*lock); }
};

TEST_F(Recovery, classifiesJournalsByHowFarTheyGot) {
    const std::string first = "Wrenhold save journal 1\n";
    const std::string entry = "create N001/Lots/N001_Lot1.package\n";
    struct Case {
        const char* name;
        std::string text;
        bool unreadable;
        bool undone; // the created package is removed
    };
    // The end line says the list is complete, so without it nothing was moved yet and only the
    // journal goes. After end, a cut-off done line ("do", or "done" without its line end) still
    // means undo, the full "done\n" means finished, and any other text makes the journal
    // unreadable. The bad entries from climbsOut on are closed with end, so they can't pass as
    // journals that were merely cut short.
    const std::vector<Case> cases = {
        {"empty", "", false, false},
        {"firstLetters", "Wrenh", false, false},
        {"firstLineOnly", first, false, false},
        {"noEnd", first + entry, false, false},
        {"end", first + entry + "end\n", false, true},
        {"endThenDo", first + entry + "end\ndo", false, true},
        {"endThenDoneUnended", first + entry + "end\ndone", false, true},
        {"done", first + entry + "end\ndone\n", false, false},
        {"doneThenMore", first + entry + "end\ndone\nmore", true, false},
        {"endThenOther", first + entry + "end\nother\n", true, false},
        {"otherFirstLine", "Wrenhold save journal 2\n" + entry + "end\n", true, false},
        {"climbsOut", first + "replace N001/../../x.package\nend\n", true, false},
        {"absolute", first + "create /tmp/x.package\nend\n", true, false},
        {"notAPackage", first + "create N001/Lots/N001_Lot1.txt\nend\n", true, false},
        {"unknownWord", first + "remove N001/Lots/N001_Lot1.package\nend\n", true, false},
        {"emptyPath", first + "create \nend\n", true, false},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, since an undone case removes the package.
        test::writeFile(lot, packageOf("created"));
        test::writeFile(journal, c.text);
        RecoveryResult result = recover();
        if (c.unreadable) {
            EXPECT_EQ(result.problem,
                      "A save that stopped part way left a journal Wrenhold can't read, so nothing was changed.")
                << c.name;
            EXPECT_EQ(textOf(journal), c.text) << c.name;
            EXPECT_TRUE(fs::exists(lot)) << c.name;
            fs::remove(journal);
        } else {
            EXPECT_EQ(result.problem, "") << c.name;
            EXPECT_FALSE(fs::exists(journal)) << c.name;
            EXPECT_EQ(fs::exists(lot), !c.undone) << c.name;
            EXPECT_EQ(result.packagesPutBack, c.undone ? 1 : 0) << c.name;
        }
    }
    EXPECT_THAT(log(), HasSubstr("save recovery: the journal Saves.wrenhold-journal can't be read, nothing changed"));
}

TEST_F(Recovery, touchesOnlyFilesThatMatchWhatTheSaveMade) {
    // identityOf brings its own separator, as it follows the path directly. With an identity in
    // the entry, recovery removes the file only if its content matches.
    const std::string identified = "create N001/Lots/N001_Lot1.package" + identityOf("made");

    test::writeFile(lot, packageOf("the player's own"));
    test::writeFile(journal, "Wrenhold save journal 1\n" + identified + "\nend\n");
    RecoveryResult result = recover();
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(test::readFile(lot), packageOf("the player's own")) << "a package this save didn't make stays";

    test::writeFile(journal, "Wrenhold save journal 1\n" + identified + "\nend\n");
    test::writeFile(lot, packageOf("made"));
    EXPECT_EQ(recover().packagesPutBack, 1);
    EXPECT_FALSE(fs::exists(lot));
}

TEST_F(Recovery, neverReachesThroughALinkedFolder) {
    // The journal's path looks as if it lies inside Neighborhoods, and the entry has no identity
    // that could spare the file. Only noticing that the folder is a link keeps the victim in
    // place.
    test::writeFile(temp / "Elsewhere" / "Victim.package", packageOf("not ours"));
    fs::create_directory_symlink(temp / "Elsewhere", neighborhood / "Linked");
    test::writeFile(journal, "Wrenhold save journal 1\ncreate N001/Linked/Victim.package\nend\n");
    RecoveryResult result = recover();
    EXPECT_EQ(result.problem,
              "A save that stopped part way could not be fully undone. Its files were left as they are.");
    EXPECT_TRUE(fs::exists(temp / "Elsewhere" / "Victim.package"));
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_THAT(log(), HasSubstr("save recovery: could not put back Victim.package"));
}

TEST_F(Recovery, sweepsLeftoverWorkFilesAndTheNextCommitProceeds) {
    test::writeFile(lot, packageOf("old lot"));
    test::writeFile(withSuffix(lot, ".wrenhold-new"), packageOf("half"));
    // The suffix counts in any letter case and the content doesn't matter. This file and the lot's
    // .wrenhold-new make up the 2 in the log; the one behind the link is not counted.
    test::writeFile(neighborhood / "Deep" / "X.package.WRENHOLD-OLD", "x");
    test::writeFile(temp / "Elsewhere" / "Y.package.wrenhold-new", "x");
    fs::create_directory_symlink(temp / "Elsewhere", neighborhood / "Linked");

    SaveWriter writer(*lock);
    writer.add(lot, packageOf("new lot"), SaveTarget::replace);
    writer.commit();
    EXPECT_EQ(test::readFile(lot), packageOf("new lot"));
    EXPECT_FALSE(fs::exists(neighborhood / "Deep" / "X.package.WRENHOLD-OLD"));
    EXPECT_TRUE(fs::exists(temp / "Elsewhere" / "Y.package.wrenhold-new")) << "linked folders are not entered";
    EXPECT_THAT(log(), HasSubstr("save recovery: removed 2 leftover save work files\n"));
}

TEST_F(Recovery, withoutNeighborhoodsLooksAtNothing) {
    fs::remove_all(saves / "Neighborhoods");
    // Reading this text would give the unreadable journal problem, so an empty problem shows it
    // was not looked at.
    test::writeFile(journal, "garbage");
    RecoveryResult result = recover();
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(result.packagesPutBack, 0);
    EXPECT_EQ(result.workFilesRemoved, 0);
    EXPECT_EQ(textOf(journal), "garbage");
}

TEST_F(Recovery, aJournalThatIsNotAFileIsUnreadable) {
    test::writeFile(temp / "real-journal", "Wrenhold save journal 1\nend\ndone\n");
    fs::create_symlink(temp / "real-journal", journal);
    EXPECT_EQ(recover().problem,
              "A save that stopped part way left a journal Wrenhold can't read, so nothing was changed.");
    // The link has to go first, or the next write would pass through it into real-journal.
    fs::remove(journal);
    test::writeFile(journal, "Wrenhold save journal 1\n");
    // Grows the file to 1,048,577 bytes, one more than 1 MiB; the added part reads as zeros.
    fs::resize_file(journal, 1024 * 1024 + 1);
    EXPECT_EQ(recover().problem,
              "A save that stopped part way left a journal Wrenhold can't read, so nothing was changed.");
}

} // namespace
} // namespace wrn::content
