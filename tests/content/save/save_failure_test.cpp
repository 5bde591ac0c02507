/*
 * Makes file operations fail, or records them, during a commit and checks what is left on the
 * disk. The fixture writes an old neighborhood package, and each test swaps entries in
 * saveFileCalls() before it commits one replaced and one new file. A commit writes .wrenhold-new
 * files, then the journal, then moves the files into place, marks the journal done and removes it.
 * A save that fails must give back the old state, at once or through recoverInterruptedSave after
 * the system's calls are restored.
 */
#include "content/save/save_writer.h"

#include "support/save_fixture.h"

#include <cerrno>
#include <cstring>
#include <gmock/gmock.h>
#include <unistd.h>

namespace wrn::content {
namespace {

using ::testing::HasSubstr;

class SaveFailure : public SaveFolderTest {
protected:
    const fs::path hood = neighborhood / "N001_Neighborhood.package";
    const fs::path sim = neighborhood / "Characters" / "N001_User00001.package";
    std::vector<std::string> before;

    void SetUp() override {
        SaveFolderTest::SetUp();
        test::writeFile(hood, packageOf("old hood"));
        // Taken once the old package exists, so comparing with it later shows leftover work files
        // as well as lost ones.
        before = filesLeft();
    }

    // Commits a replaced neighborhood and a new character file; returns the error's text, empty on success.
    std::string commitBoth() {
        SaveWriter writer(*lock);
        writer.add(hood, packageOf("new hood"), SaveTarget::replace);
        writer.add(sim, packageOf("new sim"), SaveTarget::create);
        try {
            writer.commit();
        } catch (const SaveError& error) {
            return error.what();
        }
        return "";
    }

    void expectOld() {
        EXPECT_EQ(test::readFile(hood), packageOf("old hood"));
        EXPECT_FALSE(fs::exists(sim));
        EXPECT_EQ(filesLeft(), before);
    }

    // After the system's calls are back, recovery leaves the folder as it was before the failed save.
    void expectRepairedByRecovery() {
        useSystemFileCalls();
        RecoveryResult result = recoverInterruptedSave(*lock);
        EXPECT_EQ(result.problem, "");
        expectOld();
    }
};

int failWith(int error) {
    errno = error;
    return -1;
}

TEST_F(SaveFailure, aFullDiskLeavesTheFolderAsItWas) {
    saveFileCalls().write = [](int, const void*, std::size_t) -> ssize_t { return failWith(ENOSPC); };
    EXPECT_EQ(commitBoth(), "could not write N001_Neighborhood.package.wrenhold-new to the disk");
    expectOld();
}

TEST_F(SaveFailure, aFailedFsyncLeavesTheFolderAsItWas) {
    int calls = 0;
    // The first sync is for the new neighborhood and the second for the new character, which is
    // why the message names the latter. By then the first .wrenhold-new file is complete and has
    // to be cleaned up too.
    saveFileCalls().fsync = [&calls](int fd) { return ++calls == 2 ? failWith(EIO) : ::fsync(fd); };
    EXPECT_EQ(commitBoth(), "could not write N001_User00001.package.wrenhold-new to the disk");
    expectOld();
}

TEST_F(SaveFailure, aJournalThatCantBeWrittenLeavesTheFolderAsItWas) {
    saveFileCalls().write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        // A write gets a descriptor and no name, so the journal is told by its opening text while
        // the packages go through.
        if (std::string_view(static_cast<const char*>(data), size).starts_with("Wrenhold save journal"))
            return failWith(ENOSPC);
        return ::write(fd, data, size);
    };
    EXPECT_EQ(commitBoth(), "could not write Saves.wrenhold-journal to the disk");
    expectOld();
}

TEST_F(SaveFailure, aRefusedLinkFallsBackToRenaming) {
    int renames = 0;
    saveFileCalls().link = [](const char*, const char*) { return failWith(EXDEV); };
    saveFileCalls().rename = [&renames](const char* from, const char* to) {
        ++renames;
        return ::rename(from, to);
    };
    EXPECT_EQ(commitBoth(), "");
    // The neighborhood takes two renames, the old one aside and the new one in, and the new
    // character file takes one.
    EXPECT_EQ(renames, 3);
    EXPECT_EQ(test::readFile(hood), packageOf("new hood"));
    EXPECT_EQ(test::readFile(sim), packageOf("new sim"));
    EXPECT_EQ(filesLeft().size(), before.size() + 1);
}

TEST_F(SaveFailure, aFailedUnlinkIsUndoneNowOrByTheNextRecovery) {
    saveFileCalls().unlink = [](const char*) { return failWith(EBUSY); };
    EXPECT_EQ(commitBoth(), std::string("could not move N001_Neighborhood.package to "
                                        "N001_Neighborhood.package.wrenhold-old: ") +
                                std::strerror(EBUSY));
    EXPECT_THAT(log(), HasSubstr("error: save failed, undoing it: could not move"));
    EXPECT_THAT(log(), HasSubstr("save: undoing a failed save left files behind, the next start puts them right"));
    expectRepairedByRecovery();
}

TEST_F(SaveFailure, aJournalThatCantBeFinishedUndoesTheSave) {
    const std::string journalName = journal.string();
    saveFileCalls().write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (std::string_view(static_cast<const char*>(data), size) == "done\n") return failWith(ENOSPC);
        return ::write(fd, data, size);
    };
    // An unfinished journal that stays on the disk would still mark the save as interrupted, so
    // commit undoes the save and reports a failure.
    saveFileCalls().unlink = [journalName](const char* file) {
        return file == journalName ? failWith(EBUSY) : ::unlink(file);
    };
    EXPECT_EQ(commitBoth(), "the save could not be finished, so it was undone");
    EXPECT_THAT(log(), HasSubstr("save: the journal could not be marked done or removed, undoing the save"));
    EXPECT_EQ(test::readFile(hood), packageOf("old hood"));
    EXPECT_FALSE(fs::exists(sim));
    expectRepairedByRecovery();
}

TEST_F(SaveFailure, anOldPackageThatStaysIsOnlyWarnedAbout) {
    saveFileCalls().unlink = [](const char* file) {
        // Moving the old package aside unlinks its plain name, which passes here; the later
        // removal of the .wrenhold-old file is refused. The new files are in place by then, so the
        // save counts as a success.
        return std::string_view(file).ends_with(".wrenhold-old") ? failWith(EBUSY) : ::unlink(file);
    };
    EXPECT_EQ(commitBoth(), "");
    EXPECT_THAT(log(), HasSubstr("warning: save: an old package could not be removed: "
                                 "N001_Neighborhood.package.wrenhold-old"));
    useSystemFileCalls();
    EXPECT_EQ(recoverInterruptedSave(*lock).workFilesRemoved, 1);
    EXPECT_EQ(test::readFile(hood), packageOf("new hood"));
}

TEST_F(SaveFailure, syncsEveryWrittenFileAndEveryFolderThatChanged) {
    std::vector<std::string> synced;
    saveFileCalls().fsync = [&synced](int fd) {
        std::error_code error;
        // Linux shows an open descriptor's path as a link under /proc/self/fd. It is read at the
        // time of the sync, so new packages are recorded under their .wrenhold-new names.
        synced.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string());
        return ::fsync(fd);
    };
    EXPECT_EQ(commitBoth(), "");
    auto syncedAfter = [&synced](const fs::path& file, std::size_t from = 0) {
        auto found = std::find(synced.begin() + static_cast<std::ptrdiff_t>(from), synced.end(), file.string());
        // A path that wasn't synced gives synced.size(), so the checks below for less than that
        // size mean it was found.
        return found == synced.end() ? synced.size() : static_cast<std::size_t>(found - synced.begin());
    };
    std::size_t journalFile = syncedAfter(journal);
    EXPECT_LT(syncedAfter(withSuffix(hood, ".wrenhold-new")), journalFile);
    EXPECT_LT(syncedAfter(withSuffix(sim, ".wrenhold-new")), journalFile);
    // Without this, a journal that was not synced would get the index synced.size() and let the
    // two checks above pass.
    ASSERT_LT(journalFile, synced.size());
    std::size_t journalFolder = syncedAfter(temp.path(), journalFile);
    EXPECT_LT(journalFolder, synced.size()) << "the journal's folder after it was written";
    std::size_t hoodFolder = syncedAfter(neighborhood, journalFolder);
    EXPECT_LT(hoodFolder, synced.size()) << "the target's folder after its swap";
    EXPECT_LT(syncedAfter(neighborhood / "Characters", journalFolder), synced.size());
    // Starting at the sync of the journal's folder skips the journal's first sync and finds the
    // one for the done mark.
    std::size_t doneMark = syncedAfter(journal, journalFolder);
    EXPECT_LT(doneMark, synced.size()) << "the journal after \"done\"";
    EXPECT_LT(syncedAfter(temp.path(), doneMark), synced.size()) << "the journal's folder after its removal";
}

} // namespace
} // namespace wrn::content
