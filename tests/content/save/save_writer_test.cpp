/*
 * Checks what a SaveWriter accepts, what its commit leaves on disk and when it refuses to touch
 * anything. The fixture holds the folder lock and starts each test with an old hood and an old
 * lot; tests queue packages with add, which checks path and bytes, then call commit, which checks
 * the lock and the targets again. Refusals arrive as SaveError, and their exact text tells which
 * check fired. After a refused commit the tests look for old bytes in the targets, and often for a
 * missing journal, to show that nothing was started.
 */
#include "content/save/save_writer.h"

#include "support/forked_child.h"
#include "support/save_fixture.h"
#include "support/stored_resources.h"

#include <gmock/gmock.h>

namespace wrn::content {
namespace {

using ::testing::HasSubstr;

class SaveWriterTest : public SaveFolderTest {
protected:
    const fs::path lot = neighborhood / "Lots" / "N001_Lot1.package";
    const fs::path hood = neighborhood / "N001_Neighborhood.package";

    void SetUp() override {
        SaveFolderTest::SetUp();
        test::writeFile(hood, packageOf("old hood"));
        test::writeFile(lot, packageOf("old lot"));
    }

    // Gives the refusal's text, or an empty string if the package was accepted, in which case it
    // stays queued in the writer. Exceptions other than SaveError pass through and fail the test.
    std::string refusalOf(SaveWriter& writer, const fs::path& file, std::vector<std::uint8_t> bytes,
                          SaveTarget target) {
        try {
            writer.add(file, std::move(bytes), target);
        } catch (const SaveError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(SaveWriterTest, addRefusesWhatASaveMayNotWrite) {
    test::writeFile(neighborhood / "Lots" / "Folder.package" / "inside", "x");
    // The link leads to a valid package, so only its being a link can get it refused as a target
    // to replace.
    fs::create_symlink(lot, neighborhood / "Lots" / "Link.package");
    test::writeFile(neighborhood / "Lots" / "Text.package", "not a package");
    test::writeFile(temp / "Outside" / "Out.package", packageOf("out"));
    fs::create_directory_symlink(temp / "Outside", neighborhood / "Linked");
    fs::create_directory(neighborhood / "Two\nLines");
    // Losing its last four bytes leaves a package whose name and folder are fine but whose content
    // can't pass the check.
    std::vector<std::uint8_t> broken = packageOf("broken");
    broken.resize(broken.size() - 4);

    struct Case {
        fs::path file;
        SaveTarget target;
        std::vector<std::uint8_t> bytes;
        std::string refusal;
    };
    // Messages name just the file, so a line end in the folder's name is reported as plain
    // Lot.package. The lot is queued before these rows run, yet creating it again says "already
    // exists": that check comes before the one for duplicates. The last two rows reach the
    // duplicate check because their spelling matches no file where names are case sensitive; the
    // writer still sees the same target, ignoring case and resolving "Lots/../Lots".
    const std::vector<Case> cases = {
        {neighborhood / ".package", SaveTarget::create, packageOf("a"), "not a package a save can write: .package"},
        {neighborhood / ".hidden.package", SaveTarget::create, packageOf("a"),
         "not a package a save can write: .hidden.package"},
        {neighborhood / "Lot.txt", SaveTarget::create, packageOf("a"), "not a package a save can write: Lot.txt"},
        // A journal line can't hold a line end.
        {neighborhood / "Lot\nend.package", SaveTarget::create, packageOf("a"),
         "not a package a save can write: Lot\nend.package"},
        {neighborhood / "Two\nLines" / "Lot.package", SaveTarget::create, packageOf("a"),
         "not a package a save can write: Lot.package"},
        {temp / "Outside" / "New.package", SaveTarget::create, packageOf("a"),
         "New.package is not inside the save folder's Neighborhoods"},
        {neighborhood / "Missing" / "New.package", SaveTarget::create, packageOf("a"),
         "New.package is not inside the save folder's Neighborhoods"},
        {neighborhood / "Linked" / "Out.package", SaveTarget::replace, packageOf("a"),
         "Out.package is not inside the save folder's Neighborhoods"},
        {neighborhood / "Lots" / "Folder.package", SaveTarget::create, packageOf("a"), "Folder.package already exists"},
        {lot, SaveTarget::create, packageOf("a"), "N001_Lot1.package already exists"},
        {neighborhood / "Lots" / "Link.package", SaveTarget::replace, packageOf("a"),
         "Link.package is not an existing package to replace"},
        {neighborhood / "Lots" / "Text.package", SaveTarget::replace, packageOf("a"),
         "Text.package is not an existing package to replace"},
        {neighborhood / "Lots" / "Missing.package", SaveTarget::replace, packageOf("a"),
         "Missing.package is not an existing package to replace"},
        {neighborhood / "Lots" / "N001_LOT1.PACKAGE", SaveTarget::create, packageOf("a"),
         "N001_LOT1.PACKAGE is in this save twice"},
        {neighborhood / "Lots" / ".." / "Lots" / "n001_lot1.package", SaveTarget::create, packageOf("a"),
         "n001_lot1.package is in this save twice"},
    };
    SaveWriter writer(*lock);
    writer.add(lot, packageOf("new lot"), SaveTarget::replace);
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf(writer, c.file, c.bytes, c.target), c.refusal) << c.file;
    // Only the start is compared here, as the rest of the message comes from the package reader.
    EXPECT_THAT(refusalOf(writer, neighborhood / "New.package", broken, SaveTarget::create),
                HasSubstr("New.package failed its check: "));
    EXPECT_EQ(writer.items.size(), 1u) << "refused packages are not queued";
}

// Adds eight zero bytes behind the index. The header and index still describe the same resources,
// so the package reads well and only the comparison with its rewritten bytes can notice them.
std::vector<std::uint8_t> withTrailingBytes(std::vector<std::uint8_t> package) {
    package.insert(package.end(), 8, 0);
    return package;
}

TEST_F(SaveWriterTest, addRefusesAPackageThatDoesNotReadBackAsItsOwnImage) {
    constexpr std::uint32_t kType = 0x10000000, kGroup = 0x20000000;
    auto saved = [] { // what a save writes: minor version 2
        test::RawPackageBuilder builder;
        builder.minorVersion = 2;
        return builder;
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string refusal;
    };
    // Each package has one thing wrong, and the messages show which stage stops it: those without
    // "check:" come from reading the image, the others from comparing it with what would be
    // written. In the QFS row the listed size, 11, equals the length of "plain bytes", so the
    // missing compressed stream is the fault and not a wrong length. In the last row the directory
    // lists instance 9 while the package holds only instance 1.
    const std::vector<Case> cases = {
        // The package reader takes both entries; the image reader refuses a key named twice.
        {"one key twice",
         saved().add(kType, kGroup, 1, test::bytesOf("a")).add(kType, kGroup, 1, test::bytesOf("b")).build(),
         "two resources have one key"},
        {"two compression directories",
         saved()
             .add(kType, kGroup, 1, test::bytesOf("a"))
             .addCompressionDirectory({})
             .addCompressionDirectory({})
             .build(),
         "more than one compression directory"},
        {"compressed resource without a QFS stream",
         saved()
             .add(kType, kGroup, 1, test::bytesOf("plain bytes"))
             .addCompressionDirectory({{kType, kGroup, 1, 0, 11}})
             .build(),
         "a compressed resource does not unpack to its listed size"},
        {"minor version 1", test::RawPackageBuilder().add(kType, kGroup, 1, test::bytesOf("a")).build(),
         "check: the written header is not the one meant"},
        {"a directory also covering the next resource and the index", test::packageWithOverlappingDirectory(),
         "check: two regions of the package overlap"},
        {"bytes after the index", withTrailingBytes(packageOf("new")),
         "check: the package does not write back as the same bytes"},
        {"a directory listing nothing held",
         saved().add(kType, kGroup, 1, test::bytesOf("a")).addCompressionDirectory({{kType, kGroup, 9, 0, 5}}).build(),
         "check: the written package holds a different number of resources"},
    };
    SaveWriter writer(*lock);
    // Every row uses the same file name, so a refused package that stayed queued would turn the
    // next row's refusal into "in this save twice".
    for (const Case& c : cases) {
        EXPECT_EQ(refusalOf(writer, neighborhood / "New.package", c.bytes, SaveTarget::create),
                  "New.package failed its check: DBPF: " + c.refusal)
            << c.name;
    }
    EXPECT_TRUE(writer.items.empty()) << "refused packages are not queued";
    writer.add(neighborhood / "New.package", packageOf("new"), SaveTarget::create);
    EXPECT_EQ(writer.items.size(), 1u) << "a package as a save writes it passes the check";
}

TEST(SaveFiles, readWholeReadsEveryByteOfAFileOfAnySize) {
    test::TempFolder folder;
    // The sizes cover an empty file, both sides of 4096 and a file of many blocks. The i / 251
    // term keeps blocks from looking alike: byte 0 is 0, while byte 4096 is 28672 + 16, which is
    // 16 in the low eight bits. A block read twice or left out would therefore show.
    for (std::size_t size : {0u, 1u, 4096u, 4097u, 300001u}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        test::writeFile(folder / "file", bytes);
        EXPECT_EQ(readWhole(folder / "file"), bytes) << size;
    }
    EXPECT_THROW(readWhole(folder / "missing"), SaveError);
    std::filesystem::create_directory(folder / "folder");
    EXPECT_THROW(readWhole(folder / "folder"), SaveError);
}

TEST_F(SaveWriterTest, refusesToWriteWithoutHoldingTheLock) {
    // The fixture's own lock has to be released first, or the child could not take it.
    lock.reset();
    test::WaitingChild child([this] {
        // Static, so that the lock outlives this function and stays held while the child waits; a
        // local one would be released on return.
        static paths::SaveFolderLock held(saves);
        return held.held ? 'h' : 'n';
    });
    ASSERT_EQ(child.status(), 'h');
    paths::SaveFolderLock busy(saves);
    ASSERT_TRUE(busy.busy);

    SaveWriter writer(busy);
    EXPECT_EQ(refusalOf(writer, lot, packageOf("new lot"), SaveTarget::replace),
              "Wrenhold does not hold the save folder");
    EXPECT_EQ(recoverInterruptedSave(busy).problem, "Wrenhold does not hold the save folder.");
    writer.items.push_back({lot, packageOf("new lot"), SaveTarget::replace}); // as if queued while it was held
    // Commit has to check the lock itself and not rely on add having done so.
    EXPECT_THROW(writer.commit(), SaveError);
    EXPECT_EQ(test::readFile(lot), packageOf("old lot"));
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(SaveWriterTest, commitWritesTheJournalSwapsAndCleansUp) {
    const fs::path sim = neighborhood / "Characters" / "N001_User00001.package";
    SaveWriter writer(*lock);
    writer.add(hood, packageOf("new hood"), SaveTarget::replace);
    writer.add(sim, packageOf("new sim"), SaveTarget::create);

    std::string written;
    std::string done;
    // The journal is gone once commit returns, so its text is captured at the two steps where it
    // exists. The hook refers to locals of this test and must not be called after it ends.
    saveFileCalls().reached = [&](SaveStep step, std::size_t) {
        if (step == SaveStep::journalWritten) written = textOf(journal);
        if (step == SaveStep::journalDone) done = textOf(journal);
    };
    writer.commit();

    // One line per package in the order they were added, with the path relative to Neighborhoods
    // and the identity of the new bytes, which recovery uses to recognise its own files. The later
    // done line is appended and the rest stays unchanged.
    const std::string expected = "Wrenhold save journal 1\n"
                                 "replace N001/N001_Neighborhood.package" +
                                 identityOf("new hood") +
                                 "\n"
                                 "create N001/Characters/N001_User00001.package" +
                                 identityOf("new sim") +
                                 "\n"
                                 "end\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(done, expected + "done\n");
    EXPECT_EQ(test::readFile(hood), packageOf("new hood"));
    EXPECT_EQ(test::readFile(sim), packageOf("new sim"));
    // The untouched lot is listed as well; a journal or work file left behind would add an entry.
    EXPECT_EQ(filesLeft(), (std::vector<std::string>{"Saves/Neighborhoods/N001/Characters/N001_User00001.package",
                                                     "Saves/Neighborhoods/N001/Lots/N001_Lot1.package",
                                                     "Saves/Neighborhoods/N001/N001_Neighborhood.package"}));
    EXPECT_THAT(log(), HasSubstr("info: saved 2 packages\n"));
    EXPECT_TRUE(writer.items.empty());
}

TEST_F(SaveWriterTest, anEmptyCommitDoesNothingNotEvenRecovery) {
    test::writeFile(journal, "not a journal");
    SaveWriter writer(*lock);
    EXPECT_NO_THROW(writer.commit());
    EXPECT_EQ(textOf(journal), "not a journal");
    // One queued package is enough to make the same writer run recovery and meet the journal.
    writer.add(lot, packageOf("new lot"), SaveTarget::replace);
    try {
        writer.commit();
        FAIL() << "a journal it can't read refuses the save";
    } catch (const SaveError& error) {
        EXPECT_STREQ(error.what(),
                     "A save that stopped part way left a journal Wrenhold can't read, so nothing was changed.");
    }
    EXPECT_EQ(test::readFile(lot), packageOf("old lot"));
}

TEST_F(SaveWriterTest, refusesATargetWhoseFolderBecameALinkSinceItWasAdded) {
    const fs::path sim = neighborhood / "Characters" / "N001_User00001.package";
    SaveWriter writer(*lock);
    // The hood is queued ahead of the target that will fail, so its old bytes show that one
    // refused target holds back the whole save.
    writer.add(hood, packageOf("new hood"), SaveTarget::replace);
    writer.add(sim, packageOf("new sim"), SaveTarget::create);
    fs::create_directory(temp / "Elsewhere");
    // The real folder is moved away to free its name for the link. The path that add accepted now
    // leads outside Neighborhoods.
    fs::rename(neighborhood / "Characters", temp / "Characters");
    fs::create_directory_symlink(temp / "Elsewhere", neighborhood / "Characters");
    try {
        writer.commit();
        FAIL() << "a folder that became a link refuses the save";
    } catch (const SaveError& error) {
        EXPECT_STREQ(error.what(), "N001_User00001.package changed since the save began");
    }
    EXPECT_TRUE(fs::is_empty(temp / "Elsewhere")) << "nothing is written through the link";
    EXPECT_EQ(test::readFile(hood), packageOf("old hood"));
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(SaveWriterTest, refusesATargetThatChangedSinceItWasAdded) {
    SaveWriter writer(*lock);
    writer.add(neighborhood / "Lots" / "N001_Lot2.package", packageOf("new lot"), SaveTarget::create);
    writer.add(hood, packageOf("new hood"), SaveTarget::replace);
    test::writeFile(neighborhood / "Lots" / "N001_Lot2.package", packageOf("made meanwhile"));
    // The inner catch compares the message and throws again; without the rethrow EXPECT_THROW
    // would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                writer.commit();
            } catch (const SaveError& error) {
                EXPECT_STREQ(error.what(), "N001_Lot2.package changed since the save began");
                throw;
            }
        },
        SaveError);
    EXPECT_EQ(test::readFile(hood), packageOf("old hood"));
    EXPECT_FALSE(fs::exists(journal));
}

} // namespace
} // namespace wrn::content
