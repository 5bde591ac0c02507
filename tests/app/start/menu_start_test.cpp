/*
 * Checks the texts and paths the start-up works out, and the repair of a save that stopped part
 * way. The first tests pass made-up paths and products to functions that return a line, a message
 * or a path, and compare the result exactly. The StoppedSave tests work on real files: the fixture
 * lays out the state after a crash, the test writes a journal, takes the folder's lock and calls
 * recoverSaveFolder, then looks at the files and the log.
 */
#include "app/start/menu_start.h"
#include "formats/hash.h"

#include "paths/save_folder_lock.h"
#include "support/save_fixture.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(PackLine, namesEachPackWithItsFolderBelowTheInstallAndTheMaskInUpperCaseHex) {
    wrn::test::SyntheticInstall folders;
    folders.addPack("The Zora 2");
    folders.addPack("EP1");
    folders.addPack("EP3");
    folders.addPack("Mystery");
    const fs::path install = folders.install();
    const std::vector<wrn::content::Product> packs = wrn::content::findProducts(install);
    ASSERT_EQ(packs.size(), 4u);
    // The mask is 0x1000, present even for an empty list, plus one bit per known pack: bit 0 for
    // the base game, bit 1 for EP1 and bit 3 for EP3, so 0x1000 + 0x1 + 0x2 + 0x8 = 0x100B. The
    // unknown folder counts among the 4 products but adds no bit.
    EXPECT_EQ(packLine(install, packs),
              "4 products in " + install.string() +
                  ": The Zora 2 (The Zora 2), Campus Life (EP1), Open for Trade (EP3), unknown, left out (Mystery) "
                  "(installed mask 0x100B)");
}

TEST(PackLine, takesTheFolderAboveTZDataOfTheFirstPackageListThatHasOne) {
    const fs::path install = "/games/Install";
    // Three cases of finding the folder: `bundled` has an empty first list, so its second is used,
    // and "tzdata" matches in any case; `deep` has a match in both lists and the first wins,
    // giving Base and not Elsewhere; `none` has no such folder and comes out as "../..". Its
    // number 18 stays out of the mask, which is 0x1000 + 0x1 + 0x4 = 0x1005.
    wrn::content::Product bundled{"ep2", "Nightfall", 2, {}, {install / "Packs/EP2/tzdata/Res/Bundle/b.package"}};
    wrn::content::Product deep{"base",
                               "The Zora 2",
                               0,
                               {install / "Base/TZData/Res/Objects/Deeper/objects.package"},
                               {install / "Elsewhere/TZData/Res/x.package"}};
    wrn::content::Product none{"?", "Odd", 18, {install / "Odd/objects.package"}, {}};
    EXPECT_EQ(packLine(install, {deep, bundled, none}),
              "3 products in /games/Install: The Zora 2 (Base), Nightfall (Packs/EP2), unknown, left out (../..) "
              "(installed mask 0x1005)");
    // The two spaces are the ends of the fixed text around an empty list of packs.
    EXPECT_EQ(packLine(install, {}), "0 products in /games/Install:  (installed mask 0x1000)");
}

TEST(SaveFolderTexts, frameTheFolderInTheMessagesThatEndTheRun) {
    EXPECT_EQ(busySaveFolderMessage("/s/Mine"), "Another Wrenhold is already playing with this save folder:\n\n"
                                                "/s/Mine\n\nClose it first, or choose another save folder.");
    EXPECT_EQ(unusableSaveFolderMessage("/s/Mine", "It is a system folder."),
              "Wrenhold can't use this save folder:\n\n/s/Mine\n\nIt is a system folder.\n\nChoose another save "
              "folder, one in your Documents for example.");
    EXPECT_EQ(defaultSaveFolder("/home/u/Documents/"),
              fs::path("/home/u/Documents/Halcyon Games/The Zora\xE2\x84\xA2 2 Grand Collection"));
    // Without a documents folder the result is empty, not a relative path that would land in the
    // current directory.
    EXPECT_EQ(defaultSaveFolder(""), fs::path());
}

TEST(ClosingMessage, namesTheLogsFolderOnlyWhenALogIsOpen) {
    // The log's file path goes in, but the message names the folder that holds it. An empty path
    // means that no log is open.
    EXPECT_EQ(closingMessage("x", "/logs/here/wrenhold-20260101-120000.log"),
              "Wrenhold had to close.\n\nx\n\nMore details are in the log in /logs/here.");
    EXPECT_EQ(closingMessage("x", ""), "Wrenhold had to close.\n\nx");
}

TEST(DownloadIndexFile, isNamedByTheSaveFoldersGroupIdInThePerUserFolder) {
    const fs::path saves = "/home/u/Saves/Mine";
    const std::string id = std::to_string(wrn::hash::groupId("/home/u/Saves/Mine"));
    EXPECT_EQ(downloadIndexFile("/home/u/.local/share/Wrenhold/", saves),
              fs::path("/home/u/.local/share/Wrenhold/downloads-" + id + ".index"));
    // The id is the 24-bit checksum of the lower-case path with 0x7F as its top byte, so two
    // spellings that differ in case share one index file.
    EXPECT_EQ(id, std::to_string(0x7F000000u | wrn::hash::crc24("/home/u/saves/mine")));
    EXPECT_EQ(downloadIndexFile("", saves), fs::path()) << "no per-user folder: no index is read or written";
}

// What a crash in the middle of a lot's save leaves: the lot moved aside as its old file, the new one still beside
// it under its work name, and the journal naming it. Before the start-up put it right, the game found no lot.
class StoppedSave : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(lot.parent_path());
        wrn::test::writeFile(lot.string() + ".wrenhold-old", wrn::content::packageOf("old"));
        wrn::test::writeFile(lot.string() + ".wrenhold-new", wrn::content::packageOf("new"));
    }
    void writeJournal(const std::string& text) const {
        // The journal lies beside the save folder, not in it: "Saves.wrenhold-journal" next to
        // "Saves".
        wrn::test::writeFile(temp / "Saves.wrenhold-journal", std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Each path is built from the member above it, so this order has to stay.
    wrn::test::TempFolder temp;
    const fs::path saves = temp / "Saves";
    const fs::path lot = saves / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
};

TEST_F(StoppedSave, isUndoneAtTheStartSoTheOldLotIsBackInPlace) {
    // A journal is a heading line, one line per replaced package and a closing "end". The package
    // is named below Neighborhoods, and the identity follows the path without a separator added
    // here.
    writeJournal("Wrenhold save journal 1\nreplace N001/Lots/N001_Lot1.package" + wrn::content::identityOf("new") +
                 "\nend\n");
    const wrn::paths::SaveFolderLock lock(saves);
    ASSERT_TRUE(lock.held) << lock.refusal;
    testing::internal::CaptureStderr();
    recoverSaveFolder(lock);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrn::test::readFile(lot), wrn::content::packageOf("old"));
    for (const char* left : {".wrenhold-old", ".wrenhold-new"})
        EXPECT_FALSE(fs::exists(lot.string() + left)) << left;
    EXPECT_FALSE(fs::exists(temp / "Saves.wrenhold-journal"));
    EXPECT_NE(err.find("save recovery: a save that stopped part way was undone, 1 packages put back"),
              std::string::npos)
        << err;
}

// A journal it can't read is left with every file as it is, and the start goes on with a warning.
TEST_F(StoppedSave, leavesEverythingAsItIsWhenTheJournalCantBeRead) {
    // The journal has the right heading and end, but "move" in place of "replace", so it is the
    // one unknown word that makes it unreadable.
    writeJournal("Wrenhold save journal 1\nmove N001/Lots/N001_Lot1.package\nend\n");
    const wrn::paths::SaveFolderLock lock(saves);
    ASSERT_TRUE(lock.held) << lock.refusal;
    testing::internal::CaptureStderr();
    recoverSaveFolder(lock);
    const std::string err = testing::internal::GetCapturedStderr();
    // The lot is still absent: the old file isn't put back on a guess, and it stays beside the
    // journal.
    EXPECT_FALSE(fs::exists(lot));
    EXPECT_TRUE(fs::exists(lot.string() + ".wrenhold-old"));
    EXPECT_TRUE(fs::exists(temp / "Saves.wrenhold-journal"));
    EXPECT_NE(err.find("warning: save recovery: A save that stopped part way left a journal Wrenhold can't read, so "
                       "nothing was changed."),
              std::string::npos)
        << err;
}

} // namespace
} // namespace app
