/*
 * Checks where the platform layer finds the user's documents, settings and program folders, and
 * what it reports about the machine. The folder tests steer it through HOME and a user-dirs.dirs
 * file written into a temporary home. That home is new for each test, so one without a written
 * file really has none.
 */
#include "platform/folders.h"
#include "platform/system_facts.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace wrn::platform {
namespace {

namespace fs = std::filesystem;

// A home folder of the test's own, so that the user's real folders are never touched.
class Folders : public testing::Test {
protected:
    void SetUp() override {
        setenv("HOME", home.path().c_str(), 1);
        // These variables take precedence over the defaults below HOME, so a value from the user's
        // session would lead the tests out of the temporary home.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    void writeUserDirs(std::string_view text) { test::writeFile(home / ".config/user-dirs.dirs", text); }

    test::TempFolder home;
};

TEST_F(Folders, documentsFolderComesFromTheUserDirsFile) {
    const std::string homeText = home.path().string();
    const struct {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"underHome", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", homeText + "/Papers/"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/shared papers\"\n", "/srv/shared papers/"},
        {"commentsAndOtherFoldersSkipped",
         "# XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n  XDG_DOCUMENTS_DIR = \"$HOME/Docs\"\n",
         homeText + "/Docs/"},
        {"lastEntryCounts", "XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Second\"\n",
         homeText + "/Second/"},
        {"escapedQuote", "XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\"\n", homeText + "/say \"hi\"/"},
        {"relativeRefused", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"noEntry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
    };
    // Each round replaces the file within one process, so documentsFolder() must read it again on
    // each call; a remembered answer would fail from the second case on.
    for (const auto& c : cases) {
        writeUserDirs(c.file);
        EXPECT_EQ(documentsFolder().string(), c.expected) << c.name;
    }
}

TEST_F(Folders, withoutAUserDirsFileThereIsNoDocumentsFolder) { EXPECT_TRUE(documentsFolder().empty()); }

TEST_F(Folders, perUserFolderIsMadeAndEndsInASeparator) {
    const fs::path folder = prefPath("WrenholdFolderTest");
    EXPECT_EQ(folder, home / ".local/share/WrenholdFolderTest/");
    EXPECT_EQ(folder.string().back(), '/');
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(Folders, basePathIsTheProgramsFolder) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // Appending an empty name adds the final separator, which basePath() is expected to have.
    EXPECT_EQ(basePath(), program.parent_path() / "");
}

TEST(SystemFacts, nameThePlatformItsCoresAndMemory) {
    const SystemInfo info = systemInfo();
    EXPECT_EQ(info.platform, "Linux");
    EXPECT_EQ(info.cores, static_cast<std::int32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_GT(info.memoryMb, 0);
}

} // namespace
} // namespace wrn::platform
