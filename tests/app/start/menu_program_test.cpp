// The built program's menu start-up on the X server, each run with a home folder of its own and "--shot", so that
// no box is shown and every text is read from its streams.

#include "content/save/new_save_folder.h"
#include "diag/user_mask.h"
#include "formats/hash.h"
#include "paths/path_text.h"
#include "paths/save_folder.h"
#include "paths/save_folder_lock.h"
#include "support/built_paths.h"
#include "support/forked_child.h"
#include "support/home_folder.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

// The menu game's first line, which every start that reaches it logs; its picture run then ends with 0.
const std::string kGameReached = "loading the game's UI";

// Gives each test its own folder tree with a home and a small install, and starts the real program
// on it. What the program did is then read from its exit code, its two streams and the files it
// left behind.
class MenuProgram : public testing::Test {
protected:
    // HOME leads the program to the test's own home. XDG_DATA_HOME is named as well because, by
    // the XDG rules, a value in the caller's environment would outweigh HOME and lead the per-user
    // files elsewhere.
    wrn::test::ProgramOutput start(const std::vector<std::string>& options) const {
        std::vector<std::string> arguments = {sample.install().string(), "--menu", "--shot", (temp / "p.png").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return wrn::test::runCaptured(wrn::test::gameProgram(), arguments, temp.path(), {"XDG_DATA_HOME"},
                                      {"HOME=" + home.string()});
    }

    // Every lock file below the test's folder.
    std::vector<fs::path> lockFiles() const {
        std::vector<fs::path> found;
        // The walk starts at the top of the test's tree, so it also finds a lock left in the home
        // or in the install.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp.path()))
            if (entry.path().filename().string().ends_with(wrn::paths::kLockSuffix)) found.push_back(entry.path());
        return found;
    }

    // The name holds the hash of the folder's UTF-8 text, so the path passed in must be spelled as
    // the program sees it; another spelling of the same folder gives another file name.
    fs::path indexFileOf(const fs::path& folder) const {
        const std::string id = std::to_string(wrn::hash::groupId(wrn::paths::utf8Text(folder)));
        return wrn::test::perUserFolder(home, "Wrenhold") / ("downloads-" + id + ".index");
    }

    bool anyIndexFile() const {
        const fs::path perUser = wrn::test::perUserFolder(home, "Wrenhold");
        // The directory iterator throws on a missing folder, and a run that indexed nothing may
        // not have made this one.
        if (!fs::exists(perUser)) return false;
        for (const fs::directory_entry& entry : fs::directory_iterator(perUser))
            if (entry.path().filename().string().starts_with("downloads-")) return true;
        return false;
    }

    // Members are built in this order and the later ones need the earlier: home and sample lie
    // inside temp, and the UI files are written into the finished install.
    wrn::test::TempFolder temp;
    fs::path home = temp / "home";
    wrn::test::SampleInstall sample{temp / "sample"};
    // The comma expression runs writeSampleUi during construction; the value true is there just to
    // have a member to initialise.
    bool uiWritten = (wrn::test::writeSampleUi(sample.install()), true);
};

// The default folder is the original game's own: the start-up locks and indexes it once the game has made its
// publisher folder, and never fills it (the game fills it when it first runs).
TEST_F(MenuProgram, withoutUserTheOriginalGamesFolderInTheDocumentsIsLockedAndIndexedButNeverFilled) {
    const fs::path documents = wrn::test::addDocumentsFolder(home);
    const fs::path publisher = documents / "Halcyon Games";
    // The three escaped bytes are the trademark sign in UTF-8.
    const fs::path folder = publisher / "The Zora\xE2\x84\xA2 2 Grand Collection";
    // The lock lies beside the save folder, not inside it, so it needs the publisher folder but
    // not the save folder itself.
    const fs::path lockFile = publisher / (folder.filename().string() + ".wrenhold-lock");
    // The log masks the home folder.
    const std::string refusedFill = wrn::diag::withoutUserFolder(
        "The new save folder wasn't filled: the save folder " + wrn::paths::utf8Text(folder) +
            " belongs to the original game. Start the original game once to make it, or choose another folder.",
        home.string());
    struct Row {
        const char* name;
        bool publisherMade;
        bool folderMade;
    };
    // The rows build on one another: folders made for one stay for the next, so their order
    // matters. The first run may leave neither lock nor index, the second adds the lock, the third
    // the index.
    for (const Row& row : {Row{"no publisher folder", false, false}, Row{"no save folder yet", true, false},
                           Row{"the game's own folder", true, true}}) {
        if (row.publisherMade) fs::create_directories(publisher);
        if (row.folderMade) wrn::test::writeFile(folder / "Neighborhoods" / "N001" / "N001_Neighborhood.package", "");
        const wrn::test::ProgramOutput output = start({});
        EXPECT_EQ(output.exitCode, 0) << row.name << output.err;
        EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", kGameReached)) << row.name << output.out;
        EXPECT_EQ(fs::is_regular_file(lockFile), row.publisherMade) << row.name;
        EXPECT_EQ(fs::is_regular_file(indexFileOf(folder)), row.folderMade)
            << row.name << ": only a folder that exists has downloads";
        EXPECT_EQ(fs::exists(publisher), row.publisherMade) << row.name << ": nothing is made";
        EXPECT_EQ(fs::exists(folder), row.folderMade) << row.name;
        // The refusal belongs to the middle row alone. Without the publisher folder there is no
        // lock and no attempt to fill, and a folder that already exists isn't new.
        const bool refused = row.publisherMade && !row.folderMade;
        // The refusal is logged as an error, yet the exit code above is still 0: the game goes on
        // without a filled folder.
        EXPECT_EQ(wrn::test::hasLogLine(output.err, "error", refusedFill), refused) << row.name << output.err;
        EXPECT_EQ(output.out.find("Filled"), std::string::npos) << row.name;
    }
}

TEST_F(MenuProgram, aNewSaveFolderIsFilledFromTheInstallOnce) {
    wrn::test::shipSampleNeighborhoods(sample);
    fs::create_directories(home);
    const fs::path folder = temp / "Saves" / "New";
    // A second folder is filled from the same install inside the test, to learn how many files and
    // bytes the program must report. That spares the test fixed numbers that would change with the
    // sample.
    wrn::content::FillResult twin;
    {
        fs::create_directories(temp / "Saves");
        // The lock lives in this block, so it is released before the program starts. Its parent
        // folder is made first because the lock file goes there.
        const wrn::paths::SaveFolderLock lock(temp / "Saves" / "Twin");
        twin = wrn::content::fillNewSaveFolder(sample.install(), lock);
    }
    ASSERT_TRUE(twin.done) << twin.error;
    // If the sample had nothing to copy, the log line could match with 0 files and prove nothing.
    EXPECT_GT(twin.files, 0);

    const wrn::test::ProgramOutput first = start({"--user", folder.string()});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(wrn::test::hasLogLine(first.out, "info", kGameReached)) << first.err;
    EXPECT_TRUE(wrn::test::hasLogLine(first.out, "info",
                                      "1 products in " + sample.install().string() +
                                          ": The Zora 2 (Base) (installed mask 0x1001)"))
        << first.out;
    // The shift by 20 gives whole units of 1048576 bytes, rounded down, so a fill smaller than
    // that is logged as 0 MB.
    EXPECT_TRUE(wrn::test::hasLogLine(first.out, "info",
                                      "Filled the new save folder with the packs' content (" +
                                          std::to_string(twin.files) + " files, " + std::to_string(twin.bytes >> 20) +
                                          " MB)"))
        << first.out;
    EXPECT_TRUE(fs::is_regular_file(folder / "Neighborhoods" / "N001" / "N001_Neighborhood.package"));
    EXPECT_TRUE(fs::is_regular_file(temp / "Saves" / "New.wrenhold-lock"));
    EXPECT_TRUE(fs::is_regular_file(indexFileOf(folder)));

    // The folder now exists, so the second start must neither fill it again nor complain that it
    // couldn't.
    const wrn::test::ProgramOutput second = start({"--user", folder.string()});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(wrn::test::hasLogLine(second.out, "info", kGameReached)) << second.err;
    EXPECT_EQ(second.out.find("Filled"), std::string::npos) << second.out;
    EXPECT_EQ(second.err.find("wasn't filled"), std::string::npos) << second.err;
}

TEST_F(MenuProgram, withoutADocumentsFolderNothingIsLockedFilledOrIndexedAndTheGameIsStillReached) {
    // The home itself exists but gets no documents folder, so there is no default save folder to
    // work with.
    fs::create_directories(home);
    const wrn::test::ProgramOutput output = start({});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", kGameReached)) << output.err;
    EXPECT_EQ(output.out.find("Filled"), std::string::npos) << output.out;
    EXPECT_TRUE(lockFiles().empty());
    EXPECT_FALSE(anyIndexFile());
}

TEST_F(MenuProgram, theInstallFolderItselfIsRefusedAsSaveFolder) {
    // The message shows the path as saveFolderPath gives it, so the expected text goes through the
    // same call.
    const std::string shown = wrn::paths::utf8Text(wrn::paths::saveFolderPath(sample.install()));
    const char* refusal = wrn::paths::saveFolderRefusal(sample.install(), sample.install());
    // A null result would mean that the folder is accepted. It is ruled out here because the text
    // is joined into a string below, and a null pointer must not be.
    ASSERT_NE(refusal, nullptr);
    const wrn::test::ProgramOutput output = start({"--user", sample.install().string()});
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_TRUE(wrn::test::hasLogLine(output.err, "error",
                                      "Wrenhold can't use this save folder:\n\n" + shown + "\n\n" + refusal +
                                          "\n\nChoose another save folder, one in your Documents for example."))
        << output.err;
    EXPECT_EQ(output.out.find(kGameReached), std::string::npos);
    // The refusal has to come before the lock is taken, or a lock file would be left beside the
    // install.
    EXPECT_TRUE(lockFiles().empty());
}

TEST_F(MenuProgram, aFolderAnotherProcessHoldsEndsTheRunAndTheHolderKeepsIt) {
    const fs::path folder = temp / "Saves" / "Mine";
    fs::create_directories(folder);
    // The lock is held by a second process, as it would be with two running games, instead of by
    // the test itself.
    wrn::test::WaitingChild holder([&] {
        // Left to the child's exit, so that the lock lasts until the child is released.
        const auto* lock = new wrn::paths::SaveFolderLock(folder);
        return lock->held ? 'h' : 'n';
    });
    // The child answers 'h' once it has the lock, so the program isn't started before the folder
    // is really taken.
    ASSERT_EQ(holder.status(), 'h');
    const wrn::test::ProgramOutput output = start({"--user", folder.string()});
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_TRUE(wrn::test::hasLogLine(output.err, "error",
                                      "Another Wrenhold is already playing with this save folder:\n\n" +
                                          folder.string() + "\n\nClose it first, or choose another save folder."))
        << output.err;
    EXPECT_EQ(output.out.find(kGameReached), std::string::npos);
    // The failed start must not have taken over or released the holder's lock on its way out.
    EXPECT_TRUE(wrn::paths::saveFolderBusy(folder)) << "the other holder still has it";
    // Releasing the child lets it exit, and its lock ends with the process, which the next check
    // relies on.
    holder.release();
    EXPECT_FALSE(wrn::paths::saveFolderBusy(folder));
}

TEST_F(MenuProgram, theOriginalGamesFolderWithoutItsParentIsNeitherMadeNorLocked) {
    const fs::path folder = temp / "gone" / "Halcyon Games" / "The Zora 2";
    // Makes sure that the path counts as the original game's although nothing of it exists;
    // otherwise the test would follow the path of an ordinary new folder, which is filled.
    ASSERT_TRUE(wrn::paths::isOriginalGamesFolder(folder));
    fs::create_directories(home);
    const wrn::test::ProgramOutput output = start({"--user", folder.string()});
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(wrn::test::hasLogLine(output.out, "info", kGameReached)) << output.err;
    // Even the topmost missing folder must not appear, so no parent was made on the way to a lock
    // or a fill.
    EXPECT_FALSE(fs::exists(temp / "gone"));
    EXPECT_TRUE(lockFiles().empty());
    EXPECT_EQ(output.out.find("Filled"), std::string::npos) << output.out;
    EXPECT_FALSE(anyIndexFile());
}

} // namespace
} // namespace app
