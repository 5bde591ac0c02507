/*
 * Checks how ResourceIndex settles which package answers for a key when installed packages and a
 * shared set of downloads hold the same one. Most tests write small packages into a temporary
 * folder, add them in a chosen order and read the winning text back through find and read, so a
 * wrong winner shows up as wrong text. The order of the add calls is therefore part of each test.
 * Others cover replacing a package's file and refreshing it, the number of files held open, and
 * the numbers that name packages.
 */
#include "content/install/resource_index.h"

#include "support/forked_child.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wrn::content::ResourceIndex;
using wrn::dbpf::ResourceKey;
using wrn::test::TempFolder;

constexpr std::uint32_t kType = 0x10;
constexpr std::uint32_t kGroup = 0x20;

// One resource of a fixture package: its instance under kType and kGroup, and its bytes as text.
struct Item {
    std::uint32_t instance;
    std::string text;
    // The default lets most fixtures give just an instance and a text; a third value sets another
    // group.
    std::uint32_t group = kGroup;
};

ResourceKey key(std::uint32_t instance, std::uint32_t group = kGroup) { return {kType, group, instance, 0}; }

fs::path writePackage(const fs::path& path, const std::vector<Item>& items) {
    wrn::test::RawPackageBuilder builder;
    for (const Item& item : items)
        builder.add(kType, item.group, item.instance, wrn::test::bytesOf(item.text));
    wrn::test::writeFile(path, builder.build());
    return path;
}

// The text `index` reads for the key, or "(none)" when no package holds it.
std::string textOf(ResourceIndex& index, const ResourceKey& key) {
    const ResourceIndex::Resource* resource = index.find(key);
    if (!resource) return "(none)";
    std::vector<std::uint8_t> bytes = index.read(*resource);
    return std::string(bytes.begin(), bytes.end());
}

std::shared_ptr<ResourceIndex::SharedPackages> downloadSet(const std::vector<fs::path>& packages,
                                                           std::uint32_t localGroup = 0x77) {
    auto set = std::make_shared<ResourceIndex::SharedPackages>();
    for (const fs::path& path : packages) {
        // The package is opened only to get its entries for the set. A download's number is its
        // place in `packages`, counted from 0.
        wrn::dbpf::Package package(path);
        set->add(path, fs::file_size(path), package.entries, localGroup);
    }
    return set;
}

TEST(ResourceIndex, laterPackagesAndLaterEntriesWin) {
    TempFolder folder;
    ResourceIndex index;
    ASSERT_TRUE(index.addPackage(writePackage(folder / "a.package", {{1, "a1"}, {2, "a2"}})));
    // Instance 3 occurs twice within this one package, so the winner there depends on entry order
    // and not on package order.
    ASSERT_TRUE(index.addPackage(writePackage(folder / "b.package", {{1, "b1"}, {3, "b3 first"}, {3, "b3 last"}})));
    EXPECT_EQ(textOf(index, key(1)), "b1");
    EXPECT_EQ(textOf(index, key(2)), "a2");
    EXPECT_EQ(textOf(index, key(3)), "b3 last");
    EXPECT_EQ(textOf(index, key(4)), "(none)");
}

TEST(ResourceIndex, downloadsBeatEarlierPackagesAndLoseToLaterOnes) {
    TempFolder folder;
    ResourceIndex index;
    index.addPackage(writePackage(folder / "install.package", {{1, "install"}, {2, "install only"}}));
    index.addShared(downloadSet({writePackage(folder / "d1.package", {{1, "first download"}, {3, "d1 only"}}),
                                 writePackage(folder / "d2.package", {{1, "second download"}})}));
    EXPECT_EQ(textOf(index, key(1)), "second download");
    EXPECT_EQ(textOf(index, key(2)), "install only");
    EXPECT_EQ(textOf(index, key(3)), "d1 only");
    // Downloads are numbered apart from added packages, with kDownloadBit set: d2 is the second of
    // the set, hence 1. The character package below is also 1, without the bit, as the second one
    // added directly.
    EXPECT_EQ(index.find(key(1))->package, ResourceIndex::kDownloadBit | 1);

    index.addPackage(writePackage(folder / "character.package", {{1, "character"}}));
    EXPECT_EQ(textOf(index, key(1)), "character");
    EXPECT_EQ(index.find(key(1))->package, 1u);
}

TEST(ResourceIndex, anEntryOfAnyGroupTakesItsPackagesLocalGroup) {
    TempFolder folder;
    ResourceIndex index;
    // 0xFFFFFFFF marks an entry of any group. The entry is filed under the local group 0x1234
    // alone, so asking for 0xFFFFFFFF finds nothing, while an entry with a group of its own keeps
    // it. Without a local group, as in plain.package, the marker stays the key's group.
    index.addPackage(writePackage(folder / "local.package", {{1, "local", 0xFFFFFFFF}, {2, "own group", 5}}), 0x1234);
    index.addPackage(writePackage(folder / "plain.package", {{3, "no local group", 0xFFFFFFFF}}));
    index.addShared(downloadSet({writePackage(folder / "d.package", {{4, "download", 0xFFFFFFFF}})}, 0x99));
    EXPECT_EQ(textOf(index, key(1, 0x1234)), "local");
    EXPECT_EQ(textOf(index, key(1, 0xFFFFFFFF)), "(none)");
    EXPECT_EQ(textOf(index, key(2, 5)), "own group");
    EXPECT_EQ(textOf(index, key(3, 0xFFFFFFFF)), "no local group");
    EXPECT_EQ(textOf(index, key(4, 0x99)), "download");
    EXPECT_EQ(textOf(index, key(4, 0xFFFFFFFF)), "(none)");
}

std::vector<std::string> listed(ResourceIndex& index) {
    std::vector<std::string> texts;
    for (const ResourceIndex::Resource* resource : index.resources()) {
        // Compares addresses, not contents: the list must point at the very resource that find
        // gives out, or the two could disagree about the winner.
        EXPECT_EQ(resource, index.find(resource->entry.key));
        std::vector<std::uint8_t> bytes = index.read(*resource);
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    return texts;
}

TEST(ResourceIndex, listsEveryKeyOnceAsFindResolvesIt) {
    TempFolder folder;
    ResourceIndex index;
    index.addPackage(writePackage(folder / "install.package", {{1, "A install"}, {2, "B install"}, {3, "C"}}));
    EXPECT_THAT(listed(index), testing::ElementsAre("A install", "B install", "C"));
    // Key 2 is overridden but stays in second place, because a key's position comes from where it
    // was first seen, not from the package that now wins.
    index.addShared(downloadSet({writePackage(folder / "d.package", {{2, "B download"}, {4, "D download"}})}));
    index.addPackage(writePackage(folder / "late.package", {{4, "D late"}, {5, "E"}}));
    // D, overridden by a later package, keeps the download's place.
    EXPECT_THAT(listed(index), testing::ElementsAre("A install", "B download", "C", "D late", "E"));
}

// The names of the files in `folder` that this process holds open.
std::set<std::string> openFilesIn(const fs::path& folder) {
    std::set<std::string> names;
    // The links under /proc/self/fd hold resolved paths, so a temporary folder reached through a
    // link would match nothing without this.
    fs::path canonical = fs::canonical(folder);
    for (const fs::directory_entry& descriptor : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error code keeps a descriptor that can't be read from ending the scan with an
        // exception. Pipes and sockets have no such parent folder and drop out in the comparison.
        fs::path target = fs::read_symlink(descriptor.path(), error);
        if (!error && target.parent_path() == canonical) names.insert(target.filename().string());
    }
    return names;
}

TEST(ResourceIndex, keepsAtMostSixteenPackageFilesOpen) {
    TempFolder folder;
    ResourceIndex index;
    for (std::uint32_t number = 0; number < 17; ++number) {
        std::string name = "p" + std::to_string(number) + ".package";
        index.addPackage(writePackage(folder / name, {{number, name}}));
    }
    // Adding a package reads its entries but must not leave the file open; only reading a resource
    // does.
    EXPECT_TRUE(openFilesIn(folder.path()).empty());
    // Package number n holds instance n, so this reads p0 to p15 once each, in that order, and
    // fills all sixteen places.
    for (std::uint32_t number = 0; number < 16; ++number)
        textOf(index, key(number));
    EXPECT_EQ(openFilesIn(folder.path()).size(), 16u);

    // The seventeenth file needs a place, and p0, read longest ago, has to give up its own.
    // Reading p0 again then opens it anew at the cost of p1, the next oldest.
    EXPECT_EQ(textOf(index, key(16)), "p16.package");
    std::set<std::string> open = openFilesIn(folder.path());
    EXPECT_EQ(open.size(), 16u);
    EXPECT_FALSE(open.contains("p0.package"));
    EXPECT_TRUE(open.contains("p16.package"));

    EXPECT_EQ(textOf(index, key(0)), "p0.package");
    open = openFilesIn(folder.path());
    EXPECT_EQ(open.size(), 16u);
    EXPECT_TRUE(open.contains("p0.package"));
    EXPECT_FALSE(open.contains("p1.package"));
}

TEST(ResourceIndex, leavesAppleDoubleFilesOutOnceWithoutUsingANumber) {
    TempFolder folder;
    const std::vector<std::uint8_t> appleDouble = {0x00, 0x05, 0x16, 0x07, 0, 2, 0, 0};
    wrn::test::writeFile(folder / "._one.package", appleDouble);
    wrn::test::writeFile(folder / "._two.package", appleDouble);
    ResourceIndex index;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(index.addPackage(folder / "._one.package"));
    EXPECT_FALSE(index.addPackage(folder / "._two.package"));
    std::string logged = testing::internal::GetCapturedStderr();
    // One line however many such files: warn-once adds its source site after the text.
    EXPECT_THAT(logged, testing::HasSubstr("warning: packages: AppleDouble metadata is left out: ._one.package ("));
    // The first and last occurrence being the same means the word was logged once. The check above
    // has already ruled out that it is missing altogether.
    EXPECT_EQ(logged.find("AppleDouble"), logged.rfind("AppleDouble"));

    EXPECT_TRUE(index.addPackage(writePackage(folder / "real.package", {{1, "real"}})));
    EXPECT_EQ(index.packageCount(), 1u);
    // The two files left out took no number, so the first real package is 0.
    EXPECT_EQ(index.find(key(1))->package, 0u);
}

TEST(ResourceIndex, leavesTheIndexAsItWasWhenAPackageCantBeRead) {
    TempFolder folder;
    ResourceIndex index;
    wrn::test::writeFile(folder / "broken.package", std::string("not a package"));
    EXPECT_THROW(index.addPackage(folder / "missing.package"), std::runtime_error);
    EXPECT_THROW(index.addPackage(folder / "broken.package"), std::runtime_error);
    EXPECT_EQ(index.packageCount(), 0u);
    EXPECT_TRUE(index.resources().empty());
    index.addPackage(writePackage(folder / "good.package", {{1, "good"}}));
    // Both failed calls must leave nothing behind, not even a used number: the next package is
    // still 0.
    EXPECT_EQ(index.find(key(1))->package, 0u);
}

TEST(ResourceIndex, refreshShowsGainedAndLostKeys) {
    TempFolder folder;
    ResourceIndex index;
    index.addPackage(writePackage(folder / "install.package", {{1, "install 1"}}));
    fs::path character = writePackage(folder / "character.package", {{1, "old 1"}, {2, "lost"}});
    index.addPackage(character, 0x50);
    index.addPackage(writePackage(folder / "later.package", {{3, "later 3"}}));
    textOf(index, key(1)); // the old file is open when the save replaces it

    // Covers each kind of change: key 1 is replaced, 2 is lost, 4 is gained, 3 is gained but stays
    // hidden by the later package, and 5 must take the local group 0x50 given when the package was
    // added.
    writePackage(character, {{4, "new 4"}, {1, "new 1"}, {3, "character 3"}, {5, "any group", 0xFFFFFFFF}});
    // The extra "." spells the same file differently, so paths can't be compared as plain text.
    index.refreshPackage(folder / "." / "character.package");
    EXPECT_EQ(textOf(index, key(1)), "new 1");
    EXPECT_EQ(textOf(index, key(2)), "(none)");
    EXPECT_EQ(textOf(index, key(3)), "later 3");
    EXPECT_EQ(textOf(index, key(4)), "new 4");
    EXPECT_EQ(textOf(index, key(5, 0x50)), "any group");
    // Key 1 keeps its first place through the refresh, lost key 2 leaves no gap, and the gained
    // keys 4 and 5 go to the end in file order.
    EXPECT_THAT(listed(index), testing::ElementsAre("new 1", "later 3", "new 4", "any group"));
}

TEST(ResourceIndex, refreshUncoversTheDownloadOfALostKey) {
    TempFolder folder;
    ResourceIndex index;
    index.addPackage(writePackage(folder / "install.package", {{1, "install"}}));
    index.addShared(downloadSet({writePackage(folder / "d.package", {{1, "download"}})}));
    fs::path character = writePackage(folder / "character.package", {{1, "character"}, {2, "kept"}});
    index.addPackage(character);
    EXPECT_EQ(textOf(index, key(1)), "character");

    writePackage(character, {{2, "kept"}});
    index.refreshPackage(character);
    // With the character's entry gone, the next holder down must show again. That is the download,
    // added after the install, so the index can't simply drop a lost key.
    EXPECT_EQ(textOf(index, key(1)), "download");
    EXPECT_THAT(listed(index), testing::ElementsAre("download", "kept"));
}

TEST(ResourceIndex, refreshOfAnotherPathChangesNothing) {
    TempFolder folder;
    ResourceIndex index;
    fs::path package = writePackage(folder / "a.package", {{1, "one"}});
    index.addPackage(package);
    writePackage(folder / "b.package", {{2, "two"}});
    // b.package is a valid file that was never added, so a refresh must not bring it in as a new
    // package.
    index.refreshPackage(folder / "b.package");
    EXPECT_THAT(listed(index), testing::ElementsAre("one"));
}

TEST(ResourceIndex, namesThePackageOfEveryNumberFindGivesOutAndNoOther) {
    TempFolder folder;
    ResourceIndex index;
    index.addPackage(writePackage(folder / "a.package", {{1, "a"}}));
    index.addPackage(writePackage(folder / "b.package", {{2, "b"}}));
    EXPECT_EQ(index.packageCount(), 2u);
    index.addShared(downloadSet(
        {writePackage(folder / "d1.package", {{3, "d1"}}), writePackage(folder / "d2.package", {{4, "d2"}})}));
    // The count covers both numberings, two added packages and two downloads, so it is no upper
    // bound for the numbers find gives out.
    EXPECT_EQ(index.packageCount(), 4u);
    const char* names[] = {"a.package", "b.package", "d1.package", "d2.package"};
    for (std::uint32_t instance = 1; instance <= 4; ++instance) {
        const auto* found = index.find(key(instance));
        ASSERT_TRUE(found) << instance;
        EXPECT_EQ(index.packagePath(found->package), folder / names[instance - 1]);
    }
    // A local number past the installed packages is no second name for a download.
    EXPECT_EQ(wrn::test::runInChild([&] { index.packagePath(2); }), -1);
    // The downloads are 0 and 1 with the bit set, so 2 is the first number past them. The call
    // runs in a child process, so that a call which ends its process doesn't take the test program
    // with it.
    EXPECT_EQ(wrn::test::runInChild([&] { index.packagePath(ResourceIndex::kDownloadBit | 2); }), -1);
}

} // namespace
