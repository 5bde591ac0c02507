/*
 * Runs a GameWideStore from load to save on a package in the fixture's save folder, then compares
 * the package bytes, the folder's files and the log. Most cases write the package first, because
 * the constructor reads it, then change the store's inventory and call save with the fixture's
 * lock. The constructor also sets the baseline, the record bytes that a later save compares the
 * inventory with to see whether there is anything to write. The last tests call the two functions
 * on package bytes directly, with no folder or lock.
 */
#include "sim/saving/neighborhood/game_wide_store.h"

#include "content/save/save_files.h"
#include "formats/nhood/ngbh.h"
#include "formats/package/package_image.h"
#include "formats/package/qfs.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "support/forked_child.h"
#include "support/save_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;
using hoodfixture::Bytes;
using hoodfixture::imageOf;
using hoodfixture::Keyed;
using ::testing::HasSubstr;
using ::testing::Not;

// Stands beside the record in the written packages, so a test can see that a save carries
// unrelated resources over.
const dbpf::ResourceKey kOther{0x12345678, 2, 3, 0};
// Logged when the package itself reads but the record inside it does not.
const char* const kUnreadableRecord =
    "the game-wide inventory in NeighborhoodManager.package can't be read, so it starts empty and is not saved";
// Ends in a colon and a space because a reason follows, which the tests append before they search
// the log.
const char* const kUnreadablePackage =
    "NeighborhoodManager.package can't be read, so the game-wide inventory starts empty and is not saved: ";

// The fixed value1 and properties make comparisons of record bytes cover more of a token than its
// guid.
xobj::Token tokenOf(std::uint32_t guid) {
    xobj::Token token;
    token.id = guid;
    token.value1 = 2;
    token.properties = {3, 4};
    return token;
}

// Keeps the guids in the given order, which matters because whole records are compared:
// storedOf({5, 6}, {7}) has counted tokens 5 and 6 and the singular token 7.
ngbh::Inventory storedOf(std::vector<std::uint32_t> counted, std::vector<std::uint32_t> singular = {}) {
    ngbh::Inventory inventory{ngbh::kInventoryVersion, {}, {}};
    for (std::uint32_t guid : counted)
        inventory.countedTokens.push_back(tokenOf(guid));
    for (std::uint32_t guid : singular)
        inventory.singularTokens.push_back(tokenOf(guid));
    return inventory;
}

// Expected bytes come from the format's own writer, so these tests check which inventory is stored
// and not how a record is laid out.
Bytes recordOf(const ngbh::Inventory& inventory) { return ngbh::writeGameWideRecord(inventory); }

// A null token shows up as 0, so an unexpected one fails the comparison instead of being
// dereferenced.
std::vector<std::uint32_t> guidsOf(const Inventory::Tokens& tokens) {
    std::vector<std::uint32_t> guids;
    for (const auto& token : tokens)
        guids.push_back(token ? token->guid : 0);
    return guids;
}

class GameWideStoreTest : public content::SaveFolderTest {
protected:
    // Built from the base fixture's folder, which is ready by then because a base class is
    // constructed before the members of the derived one.
    const fs::path manager = saves / "Neighborhoods" / "NeighborhoodManager.package";

    // Another resource, then the record when given.
    void writeManager(std::optional<Bytes> record, dbpf::ResourceKey key = kGameWideKey) {
        // The unrelated resource gets index 0 and the record index 1, the places that the checks
        // on a saved image use.
        std::vector<Keyed> resources = {{kOther, Bytes(300, 'o')}};
        // With another key, a readable record lies where the store must not pick it up.
        if (record) resources.push_back({key, *record});
        test::writeFile(manager, dbpf::writeImage(imageOf(resources)));
    }

    // Unpacks the resource, which may be stored compressed, so the result can be compared with a
    // baseline. Gives empty bytes if no resource has the exact key.
    Bytes storedRecord(const fs::path& file) const {
        const dbpf::PackageImage image = dbpf::readImage(test::readFile(file));
        for (const dbpf::StoredResource& resource : image.resources)
            if (resource.key == kGameWideKey) return hoodsave::bodyOf(resource);
        return {};
    }
};

TEST_F(GameWideStoreTest, startsEmptyAndUnsaveableWithoutAFolderOrAPackage) {
    for (const fs::path& folder : {fs::path{}, saves}) {
        GameWideStore store(folder);
        // Even with nothing to read there has to be an inventory object, since the tests use it
        // without a null check.
        ASSERT_TRUE(store.inventory);
        EXPECT_TRUE(store.inventory->countedTokens.empty());
        EXPECT_FALSE(store.saveable);
        EXPECT_TRUE(store.baseline.empty());
    }
    // A missing package is no error and leaves no message, unlike one that is there but can't be
    // read.
    EXPECT_THAT(log(), Not(HasSubstr("game-wide")));
}

TEST_F(GameWideStoreTest, takesAPackageWithoutTheRecordWithTheEmptyRecordAsBaseline) {
    // The record has the right type but lies in group 7, so it must not count as the game-wide
    // one.
    writeManager(recordOf(storedOf({5})), {ngbh::kGameWideResourceType, 7, 1, 0});
    GameWideStore store(saves);
    EXPECT_TRUE(store.saveable);
    EXPECT_EQ(store.path, manager);
    EXPECT_TRUE(store.inventory->countedTokens.empty());
    // The baseline is the record of an empty inventory, not empty bytes. An inventory that stays
    // empty therefore equals it, and a save has nothing to write.
    EXPECT_EQ(store.baseline, recordOf(storedOf({})));
}

TEST_F(GameWideStoreTest, readsTheRecordsTokens) {
    writeManager(recordOf(storedOf({5, 6}, {7})));
    GameWideStore store(saves);
    EXPECT_TRUE(store.saveable);
    EXPECT_EQ(guidsOf(store.inventory->countedTokens), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(guidsOf(store.inventory->singularTokens), std::vector<std::uint32_t>{7});
    EXPECT_EQ(store.inventory->countedTokens[0]->properties, (std::vector<std::int16_t>{3, 4}));
    EXPECT_EQ(store.baseline, recordOf(storedOf({5, 6}, {7})));
}

TEST_F(GameWideStoreTest, staysEmptyAndUnsaveableWithARecordOrPackageItCannotRead) {
    Bytes longer = recordOf(storedOf({5}));
    // One extra byte is enough to refuse the whole record; nothing is taken from the part that
    // would read.
    longer.push_back(0);
    writeManager(longer);
    GameWideStore record(saves);
    EXPECT_FALSE(record.saveable);
    EXPECT_TRUE(record.inventory->countedTokens.empty());
    EXPECT_TRUE(record.baseline.empty());
    EXPECT_THAT(log(), HasSubstr(kUnreadableRecord));

    Bytes damaged = test::readFile(manager);
    // Losing its last 10 bytes makes the package itself unreadable, so now the other message is
    // due.
    damaged.resize(damaged.size() - 10);
    test::writeFile(manager, damaged);
    std::string error;
    try {
        // Takes the expected reason from the package reader, given the same bytes, so the test
        // does not depend on its wording.
        dbpf::readImage(damaged);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
    }
    // With an empty reason the last check would pass on the fixed part of the message alone.
    ASSERT_FALSE(error.empty());
    GameWideStore package(saves);
    EXPECT_FALSE(package.saveable);
    EXPECT_THAT(log(), HasSubstr(kUnreadablePackage + error));
}

TEST_F(GameWideStoreTest, readsNoPackageThroughALink) {
    const fs::path real = temp / "real.package";
    // The link's target is a good package with a readable record, which leaves the link as the
    // only ground for refusal.
    test::writeFile(real, dbpf::writeImage(imageOf({{kGameWideKey, recordOf(storedOf({5}))}})));
    fs::create_symlink(real, manager);
    GameWideStore store(saves);
    EXPECT_FALSE(store.saveable);
    EXPECT_TRUE(store.inventory->countedTokens.empty());
    EXPECT_THAT(log(), HasSubstr(std::string(kUnreadablePackage) + "not a regular file"));
}

TEST_F(GameWideStoreTest, readsNoPackageLargerThanAManagerPackageCanBe) {
    writeManager(recordOf(storedOf({5})));
    // 256u << 20 is 268435456, so the file gets 268435457 bytes, the smallest size over the limit.
    fs::resize_file(manager, (256u << 20) + 1); // sparse: no memory or disk is spent
    GameWideStore store(saves);
    EXPECT_FALSE(store.saveable);
    EXPECT_TRUE(store.inventory->countedTokens.empty());
    EXPECT_THAT(log(), HasSubstr(std::string(kUnreadablePackage) + "larger than 256 MiB"));
}

TEST_F(GameWideStoreTest, writesNothingWithoutAHeldLockOrASaveableStore) {
    writeManager(recordOf(storedOf({5})));
    const Bytes before = test::readFile(manager);
    const std::vector<std::string> files = filesLeft();
    GameWideStore store(saves);
    // Makes the inventory differ from the baseline; otherwise save would stop for that reason and
    // the lock would not be tested.
    store.inventory->countedTokens.clear();
    // The fixture already holds this folder's lock, so a second one is created but not held.
    paths::SaveFolderLock other(saves);
    ASSERT_FALSE(other.held);
    store.save(nullptr);
    store.save(&other);
    // The opposite case: the lock is held and the inventory has a token, but a store without a
    // folder is not saveable.
    GameWideStore unsaveable(fs::path{});
    unsaveable.inventory->countedTokens = toTokens({tokenOf(9)});
    unsaveable.save(lock.get());
    EXPECT_EQ(test::readFile(manager), before);
    EXPECT_EQ(filesLeft(), files);
    // The messages for success and for failure both contain this text, so neither was logged.
    EXPECT_THAT(log(), Not(HasSubstr("game-wide inventory")));
}

TEST_F(GameWideStoreTest, writesNothingForAnInventoryEqualToTheBaseline) {
    writeManager(std::nullopt);
    const Bytes before = test::readFile(manager);
    int steps = 0;
    // Counts the steps the commit reports. Zero means that save returned before it began to touch
    // files.
    content::saveFileCalls().reached = [&steps](content::SaveStep, std::size_t) { ++steps; };
    GameWideStore(saves).save(lock.get());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(test::readFile(manager), before);
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(GameWideStoreTest, writesAChangedInventoryIntoTheRecordsSlotAndTheRestAsItWas) {
    writeManager(recordOf(storedOf({5})));
    const dbpf::PackageImage before = dbpf::readImage(test::readFile(manager));
    GameWideStore store(saves);
    // Sets the guid alone, so the expected token further down needs only its id.
    store.inventory->singularTokens.push_back(std::make_shared<InventoryToken>(InventoryToken{.guid = 8}));

    store.save(lock.get());

    const dbpf::PackageImage after = dbpf::readImage(test::readFile(manager));
    ASSERT_EQ(after.resources.size(), 2u);
    EXPECT_EQ(after.resources[0].key, kOther);
    // Compares the bytes as stored, not the unpacked body: the resource must be carried over
    // without being packed anew.
    EXPECT_EQ(after.resources[0].bytes, before.resources[0].bytes);
    EXPECT_EQ(after.resources[1].key, kGameWideKey);
    ngbh::Inventory expected = storedOf({5});
    expected.singularTokens.push_back(xobj::Token{.id = 8});
    EXPECT_EQ(hoodsave::bodyOf(after.resources[1]), recordOf(expected));
    EXPECT_THAT(log(), HasSubstr("saved the game-wide inventory"));
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(GameWideStoreTest, addsTheRecordAtTheEndOfAPackageWithoutIt) {
    test::writeFile(manager, dbpf::writeImage(imageOf({{kOther, Bytes(300, 'o')}, {{9, 9, 9, 0}, {1}}})));
    GameWideStore store(saves);
    store.inventory->countedTokens = toTokens({tokenOf(4)});

    store.save(lock.get());

    const dbpf::PackageImage after = dbpf::readImage(test::readFile(manager));
    ASSERT_EQ(after.resources.size(), 3u);
    EXPECT_EQ(after.resources[2].key, kGameWideKey);
    // dataOrder lists resource indexes in the order of their data, so the new record, index 2, is
    // last there as well as in the index.
    EXPECT_EQ(after.dataOrder.back(), 2u);
    EXPECT_EQ(hoodsave::bodyOf(after.resources[2]), recordOf(storedOf({4})));
}

TEST_F(GameWideStoreTest, logsWhyAPackageRemovedWhileTheGameRanCannotBeSaved) {
    writeManager(std::nullopt);
    GameWideStore store(saves);
    store.inventory->countedTokens = toTokens({tokenOf(4)});
    // The store was loaded while the package existed and so is saveable; the failure has to come
    // from save itself.
    fs::remove(manager);
    // Listed after the removal, so an equal list at the end shows that the failed save left no
    // file behind.
    const std::vector<std::string> files = filesLeft();

    store.save(lock.get());

    EXPECT_THAT(log(), HasSubstr("the game-wide inventory can't be saved: "));
    EXPECT_FALSE(fs::exists(manager));
    EXPECT_EQ(filesLeft(), files);
}

TEST_F(GameWideStoreTest, leavesTheOldPackageWhenTheCommitFailsAtItsSwap) {
    writeManager(recordOf(storedOf({5})));
    const Bytes before = test::readFile(manager);
    const std::vector<std::string> files = filesLeft();
    GameWideStore store(saves);
    store.inventory->countedTokens = toTokens({tokenOf(4)});
    // Both calls fail, link with EXDEV and rename with EIO, so the commit can't finish its swap by
    // one or the other.
    content::saveFileCalls().link = [](const char*, const char*) {
        errno = EXDEV;
        return -1;
    };
    content::saveFileCalls().rename = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };

    store.save(lock.get());

    EXPECT_THAT(log(), HasSubstr("the game-wide inventory can't be saved: "));
    EXPECT_EQ(test::readFile(manager), before);
    EXPECT_EQ(filesLeft(), files);
}

TEST_F(GameWideStoreTest, aCommitStoppedOnceTheOldPackageMovedAsideIsUndoneAtTheNextStart) {
    writeManager(recordOf(storedOf({5})));
    const Bytes before = test::readFile(manager);
    // Runs in a child process because the hook ends the process in the middle of a commit. The
    // hook set there does not reach the parent, which goes on to do the recovery.
    int exitCode = test::runInChild([&] {
        GameWideStore store(saves);
        store.inventory->countedTokens = toTokens({tokenOf(4)});
        content::saveFileCalls().reached = [](content::SaveStep step, std::size_t) {
            // _exit runs no destructors or exit handlers, so the half-done commit stays on disk as
            // a crash would leave it.
            if (step == content::SaveStep::targetMovedAside) _exit(0);
        };
        store.save(lock.get());
    });
    ASSERT_EQ(exitCode, 0);
    // At this step the old package has been moved away and the new one is not yet in place, which
    // shows that the child stopped where it was meant to.
    EXPECT_FALSE(fs::exists(manager));

    content::RecoveryResult recovered = content::recoverInterruptedSave(*lock);

    EXPECT_EQ(recovered.problem, "");
    EXPECT_EQ(test::readFile(manager), before);
    EXPECT_EQ(guidsOf(GameWideStore(saves).inventory->countedTokens), std::vector<std::uint32_t>{5});
}

TEST_F(GameWideStoreTest, aSavedInventoryReadsBackAndSavesNothingTheSecondTime) {
    writeManager(std::nullopt);
    GameWideStore store(saves);
    store.inventory->countedTokens = toTokens({tokenOf(4), tokenOf(6)});
    store.save(lock.get());

    GameWideStore again(saves);
    EXPECT_EQ(guidsOf(again.inventory->countedTokens), (std::vector<std::uint32_t>{4, 6}));
    // The reloaded baseline equals the bytes the first save wrote, which is why the second save
    // finds nothing to do.
    EXPECT_EQ(again.baseline, storedRecord(manager));
    int steps = 0;
    content::saveFileCalls().reached = [&steps](content::SaveStep, std::size_t) { ++steps; };
    again.save(lock.get());
    EXPECT_EQ(steps, 0);
    std::optional<Inventory> read = gameWideFromPackage(test::readFile(manager));
    ASSERT_TRUE(read);
    EXPECT_EQ(guidsOf(read->countedTokens), (std::vector<std::uint32_t>{4, 6}));
}

TEST(GameWidePackage, readsAndReplacesOnlyTheRecordUnderTheExactKey) {
    // Shares the record's type, so a search by type alone would take the wrong resource.
    const dbpf::ResourceKey otherGroup{ngbh::kGameWideResourceType, 7, 1, 0};
    const Bytes onlyOther = dbpf::writeImage(imageOf({{otherGroup, recordOf(storedOf({5}))}}));
    EXPECT_FALSE(gameWideFromPackage(onlyOther));
    Bytes longer = recordOf(storedOf({5}));
    longer.push_back(0);
    // A record that does not read gives no inventory, just like a missing one; an exception is
    // kept for a package that does not read.
    EXPECT_FALSE(gameWideFromPackage(dbpf::writeImage(imageOf({{kGameWideKey, longer}}))));

    const Bytes both =
        dbpf::writeImage(imageOf({{kGameWideKey, recordOf(storedOf({6}))}, {otherGroup, recordOf(storedOf({5}))}}));
    std::optional<Inventory> read = gameWideFromPackage(both);
    ASSERT_TRUE(read);
    EXPECT_EQ(guidsOf(read->countedTokens), std::vector<std::uint32_t>{6});

    // Token 8 must replace token 6 in the first resource, while the other group's record keeps
    // token 5.
    Inventory changed(toTokens({tokenOf(8)}), {});
    const dbpf::PackageImage written = dbpf::readImage(packageWithGameWide(both, changed));
    ASSERT_EQ(written.resources.size(), 2u);
    EXPECT_EQ(hoodsave::bodyOf(written.resources[0]), recordOf(storedOf({8})));
    EXPECT_EQ(hoodsave::bodyOf(written.resources[1]), recordOf(storedOf({5})));
}

TEST(GameWidePackage, passesThePackageReadersErrorsOut) {
    // Starts with the package signature but ends after six bytes, inside the header.
    const Bytes notAPackage = {'D', 'B', 'P', 'F', 1, 2};
    EXPECT_THROW(gameWideFromPackage(notAPackage), std::runtime_error);
    EXPECT_THROW(packageWithGameWide(notAPackage, Inventory{}), std::runtime_error);
}

} // namespace
} // namespace wrn::sim
