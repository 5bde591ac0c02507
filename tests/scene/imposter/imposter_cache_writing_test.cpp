/*
 * Checks that writing a picture cache either replaces the old file whole or leaves it as it was.
 * The writer makes its sync and rename calls through content::saveFileCalls(), which the tests
 * swap to record a call, make it fail or stop the process there; the system's calls have to be
 * back before other tests write. Results are judged by reading the cache again and by listing the
 * folder, where a forgotten temporary file would show. The last tests let threads and processes
 * write at the same time, with pictures that tell which round they came from.
 */
#include "scene/imposter/imposter_cache.h"

#include "content/save/save_files.h"
#include "imposter_cache_fixtures.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wrn::scene::cachetest {
namespace {

namespace fs = std::filesystem;

using Pictures = std::map<std::string, Image>;

// Puts the system's file calls back however a test ends.
struct SystemCallsAfter {
    // Done in a destructor because a failed ASSERT returns from the test at once and would skip a
    // call at its end.
    ~SystemCallsAfter() { content::useSystemFileCalls(); }
};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order, and callers compare whole lists or pick
    // a name by its position.
    std::sort(names.begin(), names.end());
    return names;
}

// Records each temporary name the writer renames from, then renames as the system does.
std::vector<std::string>& recordRenames() {
    // Static, so the returned reference outlives this call and the lambda below can use the list
    // without a capture. The tests share the one list, which is why it is emptied first.
    static std::vector<std::string> renamed;
    renamed.clear();
    content::saveFileCalls().rename = [](const char* from, const char* to) {
        // Recorded before the rename is tried, so a rename that fails is listed as well.
        renamed.emplace_back(from);
        return std::rename(from, to);
    };
    return renamed;
}

// The n of "<file>.<pid>.<n>.writing", checking the rest of the name.
std::uint64_t counterOf(const std::string& temporary, const fs::path& file) {
    // For process 4242, "lot.zelimposter.4242.7.writing" gives 7.
    const wrn::test::TextPattern form(wrn::test::TextPattern::literal(file.string()) + "\\." +
                                      std::to_string(::getpid()) + "\\.([0-9]+)\\.writing");
    const auto match = form.match(temporary);
    EXPECT_TRUE(match) << temporary;
    // The failed expectation above doesn't end the function, so a name of another form has to be
    // kept away from the empty match. It counts as 0.
    return match ? std::stoull((*match)[1]) : 0;
}

TEST(ImposterCacheWriting, PicturesTheReaderWouldRefuseAreNotWrittenAtAll) {
    struct Case {
        const char* what;
        std::function<void(Pictures&)> breakIt;
    };
    const std::vector<Case> cases = {
        {"513 pictures",
         [](Pictures& p) {
             // Runs on the size of the map and not on a fixed count, because the map already holds
             // pages and emplace adds nothing for a name that is present.
             for (int i = 0; p.size() < 513; ++i)
                 p.emplace("slices_" + std::to_string(i), page(4, 4, 1));
         }},
        {"a 65-byte name", [](Pictures& p) { p.emplace(std::string(65, 'n'), page(4, 4, 1)); }},
        {"an empty name", [](Pictures& p) { p.emplace("", page(4, 4, 1)); }},
        {"format 5", [](Pictures& p) { p["terrain"].format = 5; }},
        {"no level", [](Pictures& p) { p["terrain"].stored.clear(); }},
        {"width 0", [](Pictures& p) { p["terrain"] = page(0, 4, 1); }},
        {"width 2049", [](Pictures& p) { p["terrain"] = page(2049, 4, 1); }},
        {"height 2049", [](Pictures& p) { p["terrain"] = page(4, 2049, 1); }},
        {"a level one byte short", [](Pictures& p) { p["terrain"].stored.front().pop_back(); }},
        {"a level one byte long", [](Pictures& p) { p["terrain"].stored.front().push_back(0); }},
    };
    test::TempFolder folder;
    for (const Case& test : cases) {
        Pictures pictures = twoPageMap();
        test.breakIt(pictures);
        EXPECT_FALSE(writeImposterCache(folder / "cache" / "lot.zelimposter", kKey, pictures)) << test.what;
        // The pictures have to be checked before the folder is made. The cases share one temporary
        // folder, so a "cache" folder left by one of them would also fail those after it.
        EXPECT_FALSE(fs::exists(folder / "cache")) << test.what;
    }
    // 512 pictures and a 64-byte name are still kept.
    Pictures most;
    for (int i = 0; most.size() < 511; ++i)
        most.emplace("slices_" + std::to_string(i), page(4, 4, 1));
    // The 512th picture, which also has the longest name and the greatest width allowed, so three
    // limits are met in one file.
    most.emplace(std::string(64, 'n'), page(2048, 4, 1));
    ASSERT_TRUE(writeImposterCache(folder / "cache" / "lot.zelimposter", kKey, most));
    auto read = readImposterCache(folder / "cache" / "lot.zelimposter", kKey);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 512u);
}

TEST(ImposterCacheWriting, MissingFoldersAreMade) {
    test::TempFolder folder;
    // Several levels are missing at once, so making just the last folder would not be enough.
    const fs::path file = folder / "WrenholdCache" / "Imposters" / "N001" / "lot.zelimposter";
    ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));
    auto read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    expectSamePictures(*read, twoPageMap());
}

TEST(ImposterCacheWriting, TemporaryNamesCarryTheProcessAndAConsecutiveNumber) {
    SystemCallsAfter restore;
    std::vector<std::string> order;
    content::saveFileCalls().fsync = [&order](int fd) {
        order.push_back("sync");
        return ::fsync(fd);
    };
    std::vector<std::string>& renamed = recordRenames();
    // Holds the recording call that recordRenames() installed, so the new one can pass on to it
    // and both lists fill. The order matters: calling recordRenames() later would overwrite the
    // wrapper below.
    auto previous = content::saveFileCalls().rename;
    content::saveFileCalls().rename = [&order, previous](const char* from, const char* to) {
        order.push_back("rename");
        return previous(from, to);
    };
    test::TempFolder folder;
    const fs::path file = folder / "lot.zelimposter";
    ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));
    ASSERT_TRUE(writeImposterCache(file, kKey, {{"roofs", page(4, 4, 5)}}));

    ASSERT_EQ(renamed.size(), 2u);
    // Only the step between the two numbers is checked, so the test holds whatever number the
    // first write gets.
    EXPECT_EQ(counterOf(renamed[1], file), counterOf(renamed[0], file) + 1);
    // The file's bytes reach the disk before its name does, and the folder's new name after.
    EXPECT_EQ(order, (std::vector<std::string>{"sync", "rename", "sync", "sync", "rename", "sync"}));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"lot.zelimposter"});
}

TEST(ImposterCacheWriting, AFileOrLinkPlantedAtTheTemporaryNameFailsTheWriteUntouched) {
    SystemCallsAfter restore;
    test::TempFolder folder;
    const fs::path file = folder / "lot.zelimposter";
    std::vector<std::string>& renamed = recordRenames();
    ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));
    // The first write only serves to learn the current number, from which the names of the
    // following writes can be foretold.
    const std::uint64_t next = counterOf(renamed.at(0), file) + 1;
    auto temporaryNumber = [&](std::uint64_t n) {
        // Has to match the form that counterOf() checks, or the files would be planted where the
        // writer never looks.
        return fs::path(file.string() + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".writing");
    };

    test::writeFile(temporaryNumber(next), std::string_view("planted"));
    EXPECT_FALSE(writeImposterCache(file, kKey, {{"roofs", page(4, 4, 5)}}));
    // The bytes must be unchanged: the failed write may neither overwrite a file it didn't create
    // nor remove it while cleaning up.
    EXPECT_EQ(test::readFile(temporaryNumber(next)), (std::vector<std::uint8_t>{'p', 'l', 'a', 'n', 't', 'e', 'd'}));

    test::writeFile(folder / "target", std::string_view("aim"));
    // A failed write uses up its number too. If the first write had 7, the planted file sits at 8
    // and this link at 9.
    fs::create_symlink(folder / "target", temporaryNumber(next + 1));
    EXPECT_FALSE(writeImposterCache(file, kKey, {{"roofs", page(4, 4, 5)}}));
    EXPECT_TRUE(fs::is_symlink(temporaryNumber(next + 1)));
    // Opening the temporary name through the link would have changed this file instead.
    EXPECT_EQ(test::readFile(folder / "target"), (std::vector<std::uint8_t>{'a', 'i', 'm'}));

    auto read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    expectSamePictures(*read, twoPageMap());
}

TEST(ImposterCacheWriting, AFailingSyncOrRenameKeepsTheOldCacheAndLeavesNoTemporaryFile) {
    SystemCallsAfter restore;
    // Kept as functions to be run later, because each case first needs a write that succeeds with
    // the system's calls.
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"sync",
         [] {
             content::saveFileCalls().fsync = [](int) {
                 errno = EIO;
                 return -1;
             };
         }},
        {"rename",
         [] {
             content::saveFileCalls().rename = [](const char*, const char*) {
                 // The error a real rename gives between two file systems.
                 errno = EXDEV;
                 return -1;
             };
         }},
    };
    for (const auto& [what, fail] : failures) {
        test::TempFolder folder;
        const fs::path file = folder / "lot.zelimposter";
        ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));
        fail();
        EXPECT_FALSE(writeImposterCache(file, kKey, {{"roofs", page(4, 4, 5)}})) << what;
        // Put back here and not only by the guard, since the next case starts with a write that
        // has to succeed.
        content::useSystemFileCalls();
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"lot.zelimposter"}) << what;
        auto read = readImposterCache(file, kKey);
        ASSERT_TRUE(read) << what;
        expectSamePictures(*read, twoPageMap());
    }
}

TEST(ImposterCacheWriting, AProcessStoppedAtTheRenameLeavesTheOldCacheReadable) {
    test::TempFolder folder;
    const fs::path file = folder / "lot.zelimposter";
    ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));
    const int exitCode = test::runInChild([&] {
        // _exit ends the process without running destructors, so the writer gets no chance to
        // clean up, much as if it had been killed. The swapped call exists in the child only, and
        // the parent has nothing to restore.
        content::saveFileCalls().rename = [](const char*, const char*) -> int { _exit(9); };
        writeImposterCache(file, kKey, {{"roofs", page(4, 4, 5)}});
    });
    // Code 9 shows that the write got as far as the rename.
    ASSERT_EQ(exitCode, 9);

    auto read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    expectSamePictures(*read, twoPageMap());
    // Only the stopped write's own temporary file is left beside it, whole, and nothing reads it.
    const std::vector<std::string> names = namesIn(folder.path());
    ASSERT_EQ(names.size(), 2u);
    // The cache's name is the beginning of the temporary one and so sorts before it, which puts
    // the leftover at index 1.
    EXPECT_TRUE(names[1].ends_with(".writing")) << names[1];
    auto leftover = readImposterCache(folder / names[1], kKey);
    ASSERT_TRUE(leftover);
    expectSamePictures(*leftover, {{"roofs", page(4, 4, 5)}});
    // A later write still takes the cache's place.
    ASSERT_TRUE(writeImposterCache(file, kKey, {{"terrain", page(8, 8, 6)}}));
    read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    expectSamePictures(*read, {{"terrain", page(8, 8, 6)}});
}

// Pictures that differ from one round to the next, so a torn or mixed file would not match any of them.
Pictures round(int writer, int index) {
    // Writer 7 in round 5 gives 117, so the seed fits a byte. With 25 rounds seeds can repeat, as
    // 16 does for writer 0 in round 16 and writer 1 in round 0, but then the wall names differ:
    // walls_1 and walls_0.
    const auto seed = static_cast<std::uint8_t>(writer * 16 + index);
    return {{"terrain", page(64, 64, seed)}, {"walls_" + std::to_string(index % 3), page(32, 16, seed + 1)}};
}

bool isSomeRound(const Pictures& read, const std::vector<int>& writers, int rounds) {
    for (int writer : writers) {
        for (int index = 0; index < rounds; ++index) {
            Pictures expected = round(writer, index);
            // With equal sizes, finding each expected name means that there are no others. Of the
            // pictures themselves only the stored bytes are compared.
            bool same = read.size() == expected.size();
            for (const auto& [name, picture] : expected) {
                auto found = read.find(name);
                same = same && found != read.end() && found->second.stored == picture.stored;
            }
            if (same) return true;
        }
    }
    return false;
}

TEST(ImposterCacheWriting, EightThreadsOnEightFilesLeaveEachItsLastCache) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    test::TempFolder folder;
    std::vector<std::thread> threads;
    // Each thread changes its own element only, so no lock is needed. The expectations are left to
    // the main thread after the join.
    std::vector<int> failures(kThreads, 0);
    for (int writer = 0; writer < kThreads; ++writer) {
        // The writer number is captured by value because the loop goes on changing it. What is
        // captured by reference outlives the threads, which are joined below.
        threads.emplace_back([&, writer] {
            const fs::path file = folder / ("lot" + std::to_string(writer) + ".zelimposter");
            for (int index = 0; index < kRounds; ++index)
                failures[writer] += writeImposterCache(file, kKey, round(writer, index)) ? 0 : 1;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int writer = 0; writer < kThreads; ++writer) {
        EXPECT_EQ(failures[writer], 0) << writer;
        auto read = readImposterCache(folder / ("lot" + std::to_string(writer) + ".zelimposter"), kKey);
        ASSERT_TRUE(read) << writer;
        // isSomeRound() comes first so that at("terrain") is reached only when that picture
        // exists. The terrain must then be that of round 5, the last one written.
        EXPECT_TRUE(isSomeRound(*read, {writer}, kRounds) &&
                    read->at("terrain").stored == round(writer, kRounds - 1).at("terrain").stored)
            << writer;
    }
    EXPECT_EQ(namesIn(folder.path()).size(), std::size_t(kThreads));
}

TEST(ImposterCacheWriting, TwoProcessesOnOneFileLeaveOnlyWholeCaches) {
    constexpr int kRounds = 25;
    test::TempFolder folder;
    const fs::path file = folder / "lot.zelimposter";
    // Written before the fork, so that even the first read in the loop finds a cache.
    ASSERT_TRUE(writeImposterCache(file, kKey, round(0, 0)));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through its exit code alone. Each write stands before the "&& good",
        // so the rounds go on after a failure.
        bool good = true;
        for (int index = 0; index < kRounds; ++index)
            good = writeImposterCache(file, kKey, round(1, index)) && good;
        // Leaves without running destructors, so the child doesn't touch the folder object it
        // shares with the parent's test, nor run the tests that follow.
        _exit(good ? 0 : 1);
    }
    int refusedReads = 0;
    int failedWrites = 0;
    for (int index = 0; index < kRounds; ++index) {
        failedWrites += writeImposterCache(file, kKey, round(0, index)) ? 0 : 1;
        auto read = readImposterCache(file, kKey);
        // Either writer may have been the last before this read, so a round of either is right. A
        // refused read and a mixture both count against it.
        refusedReads += read && isSomeRound(*read, {0, 1}, kRounds) ? 0 : 1;
    }
    int status = 0;
    // The child has to be finished before the folder is listed, or one of its temporary files
    // could still be there.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(refusedReads, 0);
    auto read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    EXPECT_TRUE(isSomeRound(*read, {0, 1}, kRounds));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"lot.zelimposter"});
}

} // namespace
} // namespace wrn::scene::cachetest
