/*
 * Writes small package files into a temporary folder and checks which material keys are gathered
 * from it. The packages are built in memory, and an entry left at its defaults is one that gets
 * gathered, so a test sets just the fields that make an entry differ. Expected keys are 64-bit
 * numbers with the instance-high in the upper half. The tests with damaged or unusual entries also
 * capture stderr, because such an entry shows up as a warning and not as a failure.
 */
#include "sim/saving/characters/character_materials.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;
using Used = std::set<std::uint64_t>;

constexpr std::uint32_t kMaterial = 0x49596978;
const std::string kWarning = "face materials: a character file that can't be read is passed over: ";

// The default type and group are the ones gathered. Changing either gives an entry that has to be
// left out, as the ones with instances 5 and 6 in the first test.
struct Entry {
    std::uint32_t type = kMaterial;
    std::uint32_t group = 0xFFFFFFFF;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0;
};

// 24-byte index entries, so the instance-high is stored.
std::vector<std::uint8_t> characterFile(const std::vector<Entry>& entries) {
    test::RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    for (const Entry& entry : entries)
        builder.add({entry.type, entry.group, entry.instance, entry.instanceHigh, {1, 2, 3, 4}, {}, {}});
    return builder.build();
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(CharacterMaterials, GatherTheOwnGroupsMaterialsOfEveryPackageInTheFolderOnce) {
    test::TempFolder folder;
    const std::vector<std::uint8_t> shared = characterFile({{.instance = 0x10, .instanceHigh = 0x20}});
    test::writeFile(folder / "a.package", shared);
    // Repeats the key of a.package, then adds a foreign group, a foreign type and one new
    // material. Of these four entries just 7 enlarges the result.
    test::writeFile(folder / "b.package", characterFile({{.instance = 0x10, .instanceHigh = 0x20},
                                                         {.group = 0x7F000001, .instance = 5},
                                                         {.type = 0xFC6EB1F7, .instance = 6},
                                                         {.instance = 7}}));
    // The extension is matched with its case, so 8 stays out. 9 stays out for its extension, and
    // 10 because subfolders aren't entered.
    test::writeFile(folder / "c.PACKAGE", characterFile({{.instance = 8}}));
    test::writeFile(folder / "d.txt", characterFile({{.instance = 9}}));
    test::writeFile(folder / "sub/e.package", characterFile({{.instance = 10}}));
    // The shift binds tighter than the bitwise or, so the first key is 0x2000000010.
    EXPECT_EQ(characterMaterials(folder.path()), (Used{0x20ull << 32 | 0x10, 7}));
}

TEST(CharacterMaterials, GiveNothingForAFolderThatIsMissing) {
    test::TempFolder folder;
    EXPECT_TRUE(characterMaterials(folder / "Characters").empty());
    // A path that names a file instead of a folder also gives an empty set.
    test::writeFile(folder / "file", characterFile({{.instance = 1}}));
    EXPECT_TRUE(characterMaterials(folder / "file").empty());
}

// The resource bytes are never read: listed as compressed, these would fail to unpack.
TEST(CharacterMaterials, ReadOnlyTheIndexes) {
    test::TempFolder folder;
    test::RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    builder.add({kMaterial, 0xFFFFFFFF, 3, 4, {0xFF, 0xFF, 0xFF}, {}, {}});
    builder.addCompressionDirectory({{kMaterial, 0xFFFFFFFF, 3, 4, 1000}});
    test::writeFile(folder / "a.package", builder.build());
    EXPECT_EQ(characterMaterials(folder.path()), (Used{4ull << 32 | 3}));
}

TEST(CharacterMaterials, PassOverDamagedFilesWithOneWarningAndCountTheRest) {
    test::TempFolder folder;
    std::vector<std::uint8_t> cut = characterFile({{.instance = 1}});
    cut.resize(cut.size() - 4);
    test::writeFile(folder / "a.package", cut);
    test::writeFile(folder / "b.package", test::bytesOf("not a package at all"));
    test::writeFile(folder / "c.package", characterFile({{.instance = 2}}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(characterMaterials(folder.path()), (Used{2}));
    const std::string log = testing::internal::GetCapturedStderr();
    // Two files are damaged, yet the warning text appears once for the whole scan.
    EXPECT_EQ(count(log, kWarning), 1u) << log;
}

// Opening a FIFO for reading waits for a writer, which would hold the save forever.
TEST(CharacterMaterials, PassOverEntriesThatAreNoRegularFilesWithoutOpeningThem) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.package").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.package");
    test::writeFile(folder / "c.package", characterFile({{.instance = 2}}));
    testing::internal::CaptureStderr();
    // Runs on its own thread so that a scan stuck in opening the pipe leaves this one free to
    // notice the timeout.
    std::future<Used> scan = std::async(std::launch::async, [&] { return characterMaterials(folder.path()); });
    const bool answered = scan.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // A writer's open releases the blocked reader, and closing at once gives it an end of file.
    // Without this, the get below would wait forever.
    if (!answered) ::close(::open((folder / "pipe.package").c_str(), O_WRONLY)); // lets the stuck open end
    EXPECT_TRUE(answered) << "the scan opened a FIFO";
    // Waits for the scan to end, so everything it logged is in the capture before that is read.
    EXPECT_EQ(scan.get(), (Used{2}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, testing::HasSubstr(kWarning));
    EXPECT_THAT(log, testing::HasSubstr("not a regular file"));
}

} // namespace
} // namespace wrn::sim
