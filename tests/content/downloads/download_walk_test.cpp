/*
 * Lists save folders into packages, matches that list against a saved index, and replaces the
 * index on disk. The walk tests build small folder trees and compare the list, or throw from the
 * hook that runs before a folder is listed. The cache tests use handmade package records whose
 * paths need not exist. For the save tests, a recorder of file calls is set up before the save it
 * watches.
 */
#include "content/downloads/download_cache.h"
#include "content/downloads/download_walk.h"

#include "content/recorded_file_calls.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <thread>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using testing::ElementsAre;

std::vector<std::string> walkedWith(std::size_t threads, const fs::path& save) {
    WorkerPool pool(threads);
    DownloadWalk walk(pool);
    walk.walk(save);
    std::vector<std::string> walked;
    for (const IndexedPackage& package : walk.found)
        walked.push_back(package.path.lexically_relative(save).generic_string() + " " + std::to_string(package.size));
    return walked;
}

// The pool lists folders ahead of the walk; the order and the sizes must not depend on how many threads do.
TEST(DownloadWalk, GivesTheSameListWithAnyNumberOfThreads) {
    TempFolder root;
    fs::path save = root / "Save";
    for (std::string_view name : {"b/2.package", "b/c/3.package", "B2/4.package", "a.package", "b/Lots/x.package",
                                  "d/e/f/5.package", "d/6.package", "z.package"})
        test::writeFile(save / name, std::string(name.size(), 'x'));
    // The link is reached under b, which sorts before d, so the shared folder is listed through
    // the link and d itself adds nothing. Each file is as long as its first name, so d/6.package
    // still has 11 bytes when listed as b/c/link/6.package.
    fs::create_directory_symlink(save / "d", save / "b/c/link");

    std::vector<std::string> alone = walkedWith(0, save);
    EXPECT_THAT(alone, ElementsAre("a.package 9", "b/2.package 11", "b/c/3.package 13", "b/c/link/6.package 11",
                                   "b/c/link/e/f/5.package 15", "B2/4.package 12", "z.package 9"));
    for (std::size_t threads : {1u, 3u, 7u})
        EXPECT_EQ(walkedWith(threads, save), alone) << threads << " threads";
}

// A failure on a pool thread, such as running out of memory, reaches the walk instead of ending the program.
TEST(DownloadWalk, FailsWithAFailureThrownWhileAPoolThreadLists) {
    TempFolder root;
    fs::path save = root / "Save";
    for (std::string_view name : {"a/1.package", "z/2.package"})
        test::writeFile(save / name, "x");
    std::thread::id walkThread = std::this_thread::get_id();
    std::promise<void> zListed;
    std::shared_future<void> zWasListed = zListed.get_future().share();
    std::atomic<bool> failedOnPool{false};

    // The promise, the future and the flag are declared before the pool, so they outlive the
    // threads that run the hook capturing them.
    WorkerPool pool(2);
    DownloadWalk walk(pool);
    // "a" is entered first; holding its listing until "z" is listed leaves "z" to a pool thread.
    walk.beforeListing = [&](const fs::path& folder) {
        // The time limit makes the test fail instead of hanging if no pool thread takes z.
        if (folder.filename() == "a") zWasListed.wait_for(std::chrono::seconds(60));
        if (folder.filename() != "z") return;
        zListed.set_value();
        // A throw on the walk's own thread would reach the caller anyway and prove nothing, so the
        // flag stays false here.
        if (std::this_thread::get_id() == walkThread) return;
        failedOnPool = true;
        throw std::bad_alloc();
    };
    EXPECT_THROW(walk.walk(save), std::bad_alloc);
    EXPECT_TRUE(failedOnPool) << "the walk listed z itself";
}

// The cache's lookup keys point into its own buffers; a short path must survive the cache being moved.
TEST(DownloadCache, TakesRecordsByFoldedPathAfterBeingMoved) {
    TempFolder root;
    IndexedPackage record{"/d/A.package", 96, 1234, true, {{{1, 2, 3, 0}, 96, 4, false, 4}}};
    fs::path file = root / "cache.index";
    test::writeFile(file, writeDownloadIndex(std::span(&record, 1)));

    DownloadCache read = DownloadCache::read(file);
    DownloadCache cache = std::move(read);
    // The first two differ from the record only in letter case, so both take it. The third has
    // write time 999 instead of 1234 and must be read again although its path and size match.
    std::vector<IndexedPackage> found = {{"/d/a.package", 96, 1234, false, {}},
                                         {"/D/a.PACKAGE", 96, 1234, false, {}},
                                         {"/d/A.package", 96, 999, false, {}}};
    WorkerPool pool(2);
    // The result points into found, so found must not grow or shrink while the pointers are used.
    std::vector<IndexedPackage*> readAnew = cache.takeUnchanged(found, pool);

    EXPECT_THAT(readAnew, ElementsAre(&found[2]));
    for (int i : {0, 1}) {
        EXPECT_TRUE(found[i].usable);
        ASSERT_EQ(found[i].entries.size(), 1u);
        EXPECT_EQ(found[i].entries[0].key, (dbpf::ResourceKey{1, 2, 3, 0}));
        EXPECT_EQ(found[i].entries[0].decompressedSize, 4u);
    }
}

TEST(DownloadCache, SyncsTheNewCacheBeforeItTakesTheNameAndTheFolderAfter) {
    TempFolder root;
    const fs::path folder = fs::canonical(root.path());
    const fs::path file = folder / "downloads-1.index";
    const fs::path part = folder / "downloads-1.index.part";
    test::writeFile(part, "left by a crash");
    std::vector<IndexedPackage> found = {{"/d/a.package", 96, 1234, true, {{{1, 2, 3, 0}, 96, 4, false, 4}}}};
    test::RecordedFileCalls calls;

    ASSERT_TRUE(saveDownloadCache(file, found));

    const std::size_t renamed = calls.indexOf("rename " + part.string() + " " + file.string());
    // An index at or past the end means the call was not recorded. The test must stop then,
    // because the iterator built from it below would be out of range.
    ASSERT_LT(renamed, calls.events.size());
    // This also fails if the part file was never synced, since a missing call's index is not below
    // the rename's. Without this sync, a crash could leave the final name on incomplete contents.
    EXPECT_LT(calls.indexOf("sync " + part.string()), renamed);
    std::vector<std::string> after(calls.events.begin() + std::ptrdiff_t(renamed) + 1, calls.events.end());
    EXPECT_THAT(after, ElementsAre("sync " + folder.string()));
    EXPECT_EQ(test::readFile(file), writeDownloadIndex(found));
}

TEST(DownloadCache, SaysWhenTheNewCacheCantTakeTheNameAndLeavesTheOldOne) {
    TempFolder root;
    const fs::path file = root / "downloads-1.index";
    test::writeFile(file, "old cache");
    std::vector<IndexedPackage> found = {{"/d/a.package", 96, 1234, true, {}}};
    test::RecordedFileCalls calls;
    calls.failRenames = true;

    EXPECT_FALSE(saveDownloadCache(file, found));

    EXPECT_EQ(test::readFile(file), test::bytesOf("old cache"));
    // symlink_status doesn't follow links, so even a dangling link left under the part name would
    // count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "downloads-1.index.part")));
}

} // namespace
} // namespace wrn::content
