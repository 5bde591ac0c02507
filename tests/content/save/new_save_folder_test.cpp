/*
 * Runs the two functions that fill save folders on made-up installs: one builds a whole new save
 * folder, the other adds neighborhoods to a folder already in use. Two helpers take the save
 * folder's lock and make the call. A copy grows in a staging folder beside the save folder, with a
 * mark file next to it, and is renamed into place once complete. A result is done, not done with
 * an empty error when the folder is rightly left as it is, or not done with a message when the
 * call is refused.
 */
#include "content/save/new_save_folder.h"

#include "content/recorded_file_calls.h"
#include "paths/save_folder_lock.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::listing;
using test::SyntheticInstall;
using test::writeFile;

// The lock lives until the return, so the fill runs while it is held and a second call in the same
// test doesn't find the folder busy.
FillResult fill(const SyntheticInstall& setup, const FillLimits& limits = {}) {
    paths::SaveFolderLock lock(setup.save());
    return fillNewSaveFolder(setup.install(), lock, limits);
}

FillResult addNeighborhoods(const SyntheticInstall& setup) {
    paths::SaveFolderLock lock(setup.save());
    return addShippedNeighborhoods(setup.install(), lock);
}

// The counts must be zero even when the refusal comes after some files were found, as with two
// files against a limit of one. Pass an empty error for a folder that is left alone on purpose,
// and the full text for a refusal.
void expectNotDone(const FillResult& result, const std::string& error) {
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.files, 0);
    EXPECT_EQ(result.bytes, 0u);
    EXPECT_EQ(result.error, error);
}

TEST(NewSaveFolder, limitsAreTheShippedContentBounds) {
    FillLimits limits;
    EXPECT_EQ(limits.maxFiles, 50'000);
    // The cast comes before the shift because 1 << 33 doesn't fit a 32-bit int. The result is
    // 8,589,934,592 bytes, or 8 GiB.
    EXPECT_EQ(limits.maxBytes, std::uint64_t(1) << 33);
    EXPECT_EQ(limits.maxDepth, 16);
    EXPECT_EQ(limits.maxListed, 50'000);
}

TEST(NewSaveFolder, fillsMissingFolderFromThePacksLaterPackWinning) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base hood");
    setup.ship("The Zora 2", "Neighborhoods/N001/Lots/N001_Lot1.package", "base lot");
    setup.ship("The Zora 2", "Storytelling/intro.txt", "story");
    setup.ship("The Zora 2", "Config/Settings.ini", "base");
    setup.ship("The Zora 2", "Unlisted/skipped.txt", "not a shipped folder");
    setup.ship("EP1", "Neighborhoods/N001/N001_Neighborhood.package", "campus hood");
    setup.ship("EP1", "Storytelling/campus.txt", "only the base game's story is taken");
    setup.ship("EP1", "PetBreeds/cat.txt", "cat");

    FillResult result = fill(setup);

    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.done);
    // Six copies leave five files: the N001 neighborhood is copied from the base game and again
    // from EP1 over it, and both count. The bytes add up the same way, with 9 for "base hood" and
    // 11 for "campus hood" in a total of 40.
    EXPECT_EQ(result.files, 6);
    EXPECT_EQ(result.bytes, std::uint64_t(9 + 8 + 5 + 4 + 11 + 3));
    EXPECT_EQ(listing(setup.save()), "Config/Settings.ini=base\n"
                                     "Neighborhoods/N001/Lots/N001_Lot1.package=base lot\n"
                                     "Neighborhoods/N001/N001_Neighborhood.package=campus hood\n"
                                     "PetBreeds/cat.txt=cat\n"
                                     "Storytelling/intro.txt=story\n");
    // No pack here ships these two folders, yet the new save folder has them. The listing above
    // names files, not empty folders, so they need checks of their own.
    EXPECT_TRUE(fs::is_directory(setup.save() / "Thumbnails"));
    EXPECT_TRUE(fs::is_directory(setup.save() / "LotCatalog"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup.staging())));
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup.saves() / "Mine.wrenhold-setup.wrenhold-mark")));
}

TEST(NewSaveFolder, syncsEveryCopiedFileAndFolderBeforeTheCopyTakesItsPlaceAndItsParentAfter) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base hood");
    setup.ship("The Zora 2", "Config/Settings.ini", "base");
    fs::create_directories(setup.saves());
    // canonical needs an existing folder, hence the line before it. The synced paths are looked up
    // in resolved form, which matters where the temporary folder is reached through a link.
    const fs::path saves = fs::canonical(setup.saves());
    const fs::path staging = saves / "Mine.wrenhold-setup";
    test::RecordedFileCalls calls;

    FillResult result = fill(setup);

    ASSERT_TRUE(result.done) << result.error;
    // The copy is named as the save folder's lock names it, maybe through links: "rename ...Mine.wrenhold-setup
    // ...Mine".
    auto renamed = std::find_if(calls.events.begin(), calls.events.end(), [](const std::string& event) {
        // The space after the name ends the rename's source, so this matches the staging folder
        // itself and not its mark file or a path below it.
        return event.starts_with("rename ") && event.find("Mine.wrenhold-setup ") != std::string::npos;
    });
    ASSERT_NE(renamed, calls.events.end());
    const std::size_t placed = std::size_t(renamed - calls.events.begin());
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // a half-written copy. Thumbnails is in the list though nothing was shipped for it, so empty
    // folders are synced as well.
    for (const fs::path& synced : {staging / "Neighborhoods/N001/N001_Neighborhood.package",
                                   staging / "Config/Settings.ini", staging / "Neighborhoods/N001",
                                   staging / "Neighborhoods", staging / "Config", staging / "Thumbnails", staging})
        EXPECT_LT(calls.indexOf("sync " + synced.string()), placed) << synced;
    // The rename changes the parent folder, so it is sure to last through a power cut once that
    // folder is synced. The search starts at the rename because an earlier sync of the parent
    // wouldn't cover it.
    EXPECT_NE(std::find(renamed, calls.events.end(), "sync " + saves.string()), calls.events.end());
}

TEST(NewSaveFolder, replacesAnEmptySaveFolder) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    fs::create_directories(setup.save());
    FillResult result = fill(setup);
    EXPECT_TRUE(result.done) << result.error;
    EXPECT_EQ(listing(setup.save()), "Cameras/cam.txt=c\n");
}

TEST(NewSaveFolder, leavesAFolderWithContentOrALinkAlone) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    writeFile(setup.save() / "mine.txt", "mine");
    FillResult filled = fill(setup);
    expectNotDone(filled, "");
    EXPECT_EQ(listing(setup.save()), "mine.txt=mine\n");

    // The content moves away so that the save name can become a link to an empty folder. An empty
    // real folder would be replaced, as the test above shows, so here it is the link that holds
    // the fill back.
    fs::rename(setup.save(), setup / "Elsewhere");
    fs::create_directory(setup / "Elsewhere" / "empty");
    fs::remove(setup / "Elsewhere" / "mine.txt");
    fs::create_directory_symlink(setup / "Elsewhere" / "empty", setup.save());
    expectNotDone(fill(setup), "");
    EXPECT_TRUE(fs::is_empty(setup / "Elsewhere" / "empty"));
}

TEST(NewSaveFolder, refusesFoldersItMustNotFill) {
    SyntheticInstall setup;
    setup.addPack("The Zora 2");
    {
        paths::SaveFolderLock unnamed("/"); // a root names no save folder
        expectNotDone(fillNewSaveFolder(setup.install(), unnamed), "the save folder isn't a usable folder");
    }
    {
        paths::SaveFolderLock first(setup.save());
        paths::SaveFolderLock second(setup.save());
        ASSERT_TRUE(second.busy);
        expectNotDone(fillNewSaveFolder(setup.install(), second), "another Wrenhold is using " + setup.save().string());
    }
    {
        paths::SaveFolderLock inside(setup.install() / "Saves");
        expectNotDone(fillNewSaveFolder(setup.install(), inside),
                      "It is inside the game's install, or holds it. Saves are kept apart from the install.");
    }
    {
        writeFile(setup.save(), "a file");
        expectNotDone(fill(setup), "the save folder " + setup.save().string() + " can't be read");
        fs::remove(setup.save());
    }
    {
        fs::path original = setup / "Halcyon Games" / "The Zora 2";
        fs::create_directories(original.parent_path());
        paths::SaveFolderLock lock(original);
        expectNotDone(fillNewSaveFolder(setup.install(), lock),
                      "the save folder " + original.string() +
                          " belongs to the original game. Start the original game once to make it, or choose "
                          "another folder.");
    }
    {
        paths::SaveFolderLock lock(setup.save());
        expectNotDone(fillNewSaveFolder(setup / "No Install", lock),
                      "the install " + (setup / "No Install").string() + " can't be read");
    }
}

TEST(NewSaveFolder, stopsAtTheFirstFailingFolderInTableOrder) {
    SyntheticInstall setup;
    fs::path userData = setup.addPack("The Zora 2");
    // With a limit of 2, folder c is too deep (a is level 0, b is 1, c is 2), so Cameras would
    // fail as well. The expected message names Collections, though Cameras comes first in the
    // alphabet, so the order isn't alphabetical.
    setup.ship("The Zora 2", "Cameras/a/b/c/too-deep.txt", "x");
    fs::create_directories(setup / "Outside");
    fs::create_directory_symlink(setup / "Outside", userData / "Collections");
    FillLimits limits;
    limits.maxDepth = 2;
    expectNotDone(fill(setup, limits),
                  (userData / "Collections").string() + " isn't a plain folder inside the install");
    EXPECT_FALSE(fs::exists(setup.save()));
    EXPECT_FALSE(fs::exists(setup.staging()));
}

TEST(NewSaveFolder, passesOverLinksAndSpecialFilesAndEmptyFolders) {
    SyntheticInstall setup;
    fs::path userData = setup.addPack("The Zora 2");
    setup.ship("The Zora 2", "Paintings/real.txt", "real");
    writeFile(setup / "Outside" / "secret.txt", "secret");
    fs::create_directories(userData / "Paintings" / "empty");
    fs::create_symlink(setup / "Outside" / "secret.txt", userData / "Paintings" / "linked.txt");
    fs::create_directory_symlink(setup / "Outside", userData / "Paintings" / "linked folder");
    // Opening a pipe for reading normally blocks until a writer comes, so a copier that opened it
    // before checking its type could hang here.
    ASSERT_EQ(::mkfifo((userData / "Paintings" / "pipe").c_str(), 0600), 0);

    FillResult result = fill(setup);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(result.files, 1);
    EXPECT_EQ(listing(setup.save()), "Paintings/real.txt=real\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup.save() / "Paintings" / "empty")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(setup.save() / "Paintings" / "linked.txt")));
}

TEST(NewSaveFolder, copiesFoldersUpToTheDepthLimit) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Config/0/1/2/deepest.txt", "d");
    FillLimits limits;
    limits.maxDepth = 3; // folder "2" lies at level 2
    FillResult result = fill(setup, limits);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(listing(setup.save()), "Config/0/1/2/deepest.txt=d\n");

    SyntheticInstall deeper;
    // One folder further down, "3" lies at level 3, which equals the limit and is refused: a limit
    // of 3 allows levels 0 to 2. The message names the pack's Config folder and not the one that
    // went too deep.
    deeper.ship("The Zora 2", "Config/0/1/2/3/deepest.txt", "d");
    fs::path from = deeper.addPack("The Zora 2") / "Config";
    expectNotDone(fill(deeper, limits), "folders nest too deep in " + from.string());
}

TEST(NewSaveFolder, refusesMoreFilesOrBytesThanTheLimits) {
    const std::string tooLarge = "the install's shipped content is larger than any real install";
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Config/a.txt", "12345");
    setup.ship("The Zora 2", "Config/b.txt", "67890");

    // The limits are inclusive: two files pass a limit of 2 and 5 + 5 bytes pass a limit of 10,
    // while limits of 1 file or 9 bytes refuse the same content.
    FillLimits twoFiles;
    twoFiles.maxFiles = 2;
    EXPECT_TRUE(fill(setup, twoFiles).done);
    // With the filled folder still there, the next fill would leave it alone with an empty error
    // instead of reaching the limit's message.
    fs::remove_all(setup.save());

    FillLimits oneFile;
    oneFile.maxFiles = 1;
    expectNotDone(fill(setup, oneFile), tooLarge);
    EXPECT_FALSE(fs::exists(setup.save()));

    FillLimits exactBytes;
    exactBytes.maxBytes = 10;
    EXPECT_TRUE(fill(setup, exactBytes).done);
    fs::remove_all(setup.save());

    FillLimits fewerBytes;
    fewerBytes.maxBytes = 9;
    expectNotDone(fill(setup, fewerBytes), tooLarge);
}

TEST(NewSaveFolder, takesAccessoryCacheFromTheFirstPackThatShipsItAsAFile) {
    SyntheticInstall setup;
    setup.addPack("The Zora 2");
    // A folder of this name doesn't count as shipping the cache, so EP1 is passed over. EP2 then
    // wins over EP3, the reverse of the shipped folders, where a later pack's file replaces the
    // earlier one.
    fs::create_directories(setup.addPack("EP1") / "Accessory.cache");
    setup.ship("EP2", "Accessory.cache", "nightfall");
    setup.ship("EP3", "Accessory.cache", "trade");
    FillResult result = fill(setup);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(listing(setup.save()), "Accessory.cache=nightfall\n");
}

TEST(NewSaveFolder, cleansUpACrashedStagingFolder) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    writeFile(setup.staging() / "half" / "copied.txt", "left by a crash");
    // The mark tells Wrenhold's own leftovers from someone else's folder. With it in place the
    // half copy is deleted and the fill starts afresh, so half/copied.txt must not turn up in the
    // save folder.
    writeFile(setup.saves() / "Mine.wrenhold-setup.wrenhold-mark", "");
    FillResult result = fill(setup);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(listing(setup.save()), "Cameras/cam.txt=c\n");
    EXPECT_FALSE(fs::exists(setup.staging()));
    EXPECT_FALSE(fs::exists(setup.saves() / "Mine.wrenhold-setup.wrenhold-mark"));
}

TEST(NewSaveFolder, leavesAnUnmarkedStagingFolderAlone) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    // The same folder name without a mark could hold a user's files, so the fill gives up rather
    // than delete them or mix its copy with them.
    writeFile(setup.staging() / "theirs.txt", "not ours");
    expectNotDone(fill(setup), setup.staging().string() + " isn't a copy Wrenhold made, so it was left alone");
    EXPECT_EQ(listing(setup.staging()), "theirs.txt=not ours\n");
    EXPECT_FALSE(fs::exists(setup.save()));
}

TEST(NewSaveFolder, refusesAMarkThatIsNoPlainFile) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    fs::path mark = setup.saves() / "Mine.wrenhold-setup.wrenhold-mark";
    writeFile(setup / "target.txt", "kept");
    // Writing the mark through this link would change target.txt, so both the link and its target
    // must come out as they were.
    fs::create_symlink(setup / "target.txt", mark);
    expectNotDone(fill(setup), mark.string() + " isn't a mark Wrenhold made, so it was left alone");
    EXPECT_EQ(test::readFile(setup / "target.txt"), test::bytesOf("kept"));
    EXPECT_TRUE(fs::is_symlink(mark));
}

TEST(NewSaveFolder, refusesAStagingNameThatIsNoFolder) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    writeFile(setup.staging(), "a file");
    expectNotDone(fill(setup), setup.staging().string() + " isn't a plain folder, so it was left alone");
}

TEST(ShippedNeighborhoods, addsThePacksNeighborhoodsToAFolderWithout) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base");
    setup.ship("The Zora 2", "Cameras/cam.txt", "not a neighborhood");
    setup.ship("EP1", "Neighborhoods/N001/N001_Neighborhood.package", "campus");
    setup.ship("EP1", "Neighborhoods/N002/N002_Neighborhood.package", "second");
    writeFile(setup.save() / "mine.txt", "mine");

    FillResult result = addNeighborhoods(setup);
    ASSERT_EQ(result.error, "");
    EXPECT_TRUE(result.done);
    // Three copies make two files, since EP1's N001 package replaces the one just copied from the
    // base game.
    EXPECT_EQ(result.files, 3);
    EXPECT_EQ(listing(setup.save()), "Neighborhoods/N001/N001_Neighborhood.package=campus\n"
                                     "Neighborhoods/N002/N002_Neighborhood.package=second\n"
                                     "mine.txt=mine\n");
    EXPECT_FALSE(fs::exists(setup.saves() / "Mine.wrenhold-neighborhoods"));
    EXPECT_FALSE(fs::exists(setup.saves() / "Mine.wrenhold-neighborhoods.wrenhold-mark"));
}

TEST(ShippedNeighborhoods, replacesAnEmptyNeighborhoodsFolderOnly) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base");
    writeFile(setup.save() / "mine.txt", "mine");
    fs::create_directories(setup.save() / "Neighborhoods");
    EXPECT_TRUE(addNeighborhoods(setup).done);
    EXPECT_EQ(listing(setup.save() / "Neighborhoods"), "N001/N001_Neighborhood.package=base\n");

    fs::remove_all(setup.save() / "Neighborhoods");
    // One package of the player's own is enough to keep the shipped N001 out. The two sets are not
    // merged.
    writeFile(setup.save() / "Neighborhoods" / "N009" / "own.package", "own");
    expectNotDone(addNeighborhoods(setup), "");
    EXPECT_EQ(listing(setup.save() / "Neighborhoods"), "N009/own.package=own\n");
}

TEST(ShippedNeighborhoods, doesNothingForAnEmptyOrMissingFolder) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base");
    // The save folder is missing here. Making one is the work of fillNewSaveFolder, and adding
    // neighborhoods must not create it as a side effect.
    expectNotDone(addNeighborhoods(setup), "");
    EXPECT_FALSE(fs::exists(setup.save()));
}

TEST(ShippedNeighborhoods, reportsAnInstallThatShipsNone) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Cameras/cam.txt", "c");
    writeFile(setup.save() / "mine.txt", "mine");
    expectNotDone(addNeighborhoods(setup), "your install ships no neighborhoods");
    EXPECT_FALSE(fs::exists(setup.save() / "Neighborhoods"));
    EXPECT_FALSE(fs::exists(setup.saves() / "Mine.wrenhold-neighborhoods"));
}

TEST(ShippedNeighborhoods, refusesALockNotHeld) {
    SyntheticInstall setup;
    setup.ship("The Zora 2", "Neighborhoods/N001/N001_Neighborhood.package", "base");
    writeFile(setup.save() / "mine.txt", "mine");
    paths::SaveFolderLock first(setup.save());
    paths::SaveFolderLock second(setup.save());
    expectNotDone(addShippedNeighborhoods(setup.install(), second), "the save folder isn't held for this game");
}

} // namespace
} // namespace wrn::content
