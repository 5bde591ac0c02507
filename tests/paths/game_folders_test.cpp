/*
 * Tests how an install folder is judged: which packs it holds, whether the objects package is
 * there, whether a download is under way, and which packages are damaged. Each case builds a small
 * tree in a temporary folder and compares the whole result. Conditions that a process can't undo,
 * such as used-up descriptors or given-up rights, are set up in a child process, which sends its
 * result back as an exit code. The package tests start from a valid package and change one header
 * field at a time.
 */
#include "paths/game_folders.h"

#include "support/forked_child.h"
#include "support/memory_folder.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/wine_registry_text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

// Relative to a pack's folder, so that the same path can be put under Base, EP1 or any other name.
const char* const kObjects = "TZData/Res/Objects/objects.package";

// Turns the result into words so that a table can state it and a failure can be read. Flags appear
// only when set, so a plain "packs 1" also demands that all the others are false.
std::string described(const InstallCheck& check) {
    std::string text = "packs " + std::to_string(check.packCount);
    if (check.hasObjectsPackage) text += ", objects";
    if (check.objectsPackageBrokenLink) text += ", broken link";
    if (check.downloading) text += ", downloading";
    if (check.tooManyFiles) text += ", too many files";
    if (check.partUnreadable) text += ", part unreadable";
    return text;
}

// The check as a child process exit code, for the checks made under limits a test can't lift again.
int encoded(const InstallCheck& check) {
    // Three flags take bits 0 to 2 and the pack count the bits above, capped at 15, so the largest
    // value is 15 * 8 + 7 = 127 and fits an exit code. One pack with an unreadable part gives 8 +
    // 2 = 10. A broken link and too many files aren't carried over.
    return check.hasObjectsPackage | check.partUnreadable << 1 | check.downloading << 2 |
           static_cast<int>(std::min<std::uint32_t>(check.packCount, 15)) << 3;
}

void makeFolder(const fs::path& folder) { fs::create_directories(folder); }

// A Wine prefix whose registry puts the base game at `baseGame` and pack 1 at `pack1` (Windows paths), with the
// install at drive_c/Games/Install; returns the install.
fs::path winePrefix(const test::TempFolder& temp, std::string_view baseGame, std::string_view pack1) {
    using namespace test::wine;
    const fs::path install = temp / "prefix/drive_c/Games/Install";
    makeFolder(install);
    // system.reg lies beside drive_c, which stands for the C: drive. A registered
    // C:\Games\Install\EP1 therefore means the folder EP1 in the install made above.
    test::writeFile(temp / "prefix/system.reg", kHeader + baseGameKey() + stringLine("Path", baseGame) +
                                                    kGameRegistryLine + "\n" + packList("Zora2EP1.exe") + "\n" +
                                                    installedPack("Zora2EP1.exe", pack1));
    return install;
}

// Gives folder/d0/d1 and so on without creating anything. With 9 levels the last one is d8.
fs::path nested(fs::path folder, int levels) {
    for (int i = 0; i < levels; ++i)
        folder /= "d" + std::to_string(i);
    return folder;
}

TEST(CheckInstall, findsTheObjectsPackagePacksAndDownloadsInTheTree) {
    struct Case {
        const char* name;
        std::function<fs::path(const test::TempFolder&)> make; // returns the install
        const char* expected;
    };
    auto install = [](const test::TempFolder& temp) { return temp / "Install"; };
    // Returns a function that makes the file only when its case runs. It captures by value because
    // `relative` is gone by that time.
    auto file = [install](std::string relative) {
        return [install, relative](const test::TempFolder& temp) {
            test::writeFile(install(temp) / relative, "x");
            return install(temp);
        };
    };
    // A pack is a folder with TZData directly inside. Its objects package counts only if the pack
    // is the base game, known by a folder name such as Base or by the Wine registry, and only as a
    // regular file in the right place.
    const Case cases[] = {
        {"the objects package in Base", file(std::string("Base/") + kObjects), "packs 1, objects"},
        {"spelled in other letter case", file("BASE/tzdata/RES/objects/Objects.Package"), "packs 1, objects"},
        {"under a pack folder named for the game with a trailing dot", file(std::string("The Zora 2./") + kObjects),
         "packs 1, objects"},
        {"under a pack folder of another name", file(std::string("Game/") + kObjects), "packs 1"},
        {"outside Res/Objects", file("Base/TZData/Res/objects.package"), "packs 1"},
        {"a link to a missing file",
         [install](const test::TempFolder& temp) {
             // Creating a link doesn't create the folders above it, so they come first.
             makeFolder(install(temp) / "Base/TZData/Res/Objects");
             fs::create_symlink(temp / "missing", install(temp) / "Base" / kObjects);
             return install(temp);
         },
         "packs 1, broken link"},
        {"a link to a regular file",
         [install](const test::TempFolder& temp) {
             test::writeFile(temp / "elsewhere.package", "x");
             makeFolder(install(temp) / "Base/TZData/Res/Objects");
             fs::create_symlink(temp / "elsewhere.package", install(temp) / "Base" / kObjects);
             return install(temp);
         },
         "packs 1, objects"},
        {"a folder in the objects package's place", file(std::string("Base/") + kObjects + "/inside"), "packs 1"},
        {"the registered base game's folder in a Wine prefix",
         [](const test::TempFolder& temp) {
             // The name "Game" isn't enough in the case further up. Here the registry names that
             // folder as the base game, and that makes the difference.
             fs::path at = winePrefix(temp, "C:\\Games\\Install\\Game", "C:\\Games\\Install\\EP1");
             test::writeFile(at / "Game" / kObjects, "x");
             return at;
         },
         "packs 1, objects"},
        {"a registered pack that is not the base game",
         [](const test::TempFolder& temp) {
             // EP1 is registered and has the file, but the base game is registered elsewhere. It
             // counts as a pack without its objects package being accepted.
             fs::path at = winePrefix(temp, "C:\\Games\\Elsewhere", "C:\\Games\\Install\\EP1");
             test::writeFile(at / "EP1" / kObjects, "x");
             return at;
         },
         "packs 1"},
        {"two packs",
         [install](const test::TempFolder& temp) {
             makeFolder(install(temp) / "Base/TZData");
             makeFolder(install(temp) / "EP1/TZData");
             return install(temp);
         },
         "packs 2"},
        {"packs reached through links",
         [install](const test::TempFolder& temp) {
             makeFolder(install(temp) / "Base/TZData");
             makeFolder(temp / "Outside/TZData");
             // Both links would add a pack if they counted, one as a linked pack folder and one as
             // a linked TZData. Only the real Base does.
             fs::create_symlink(temp / "Outside", install(temp) / "EP1");
             fs::create_symlink(temp / "Outside/TZData", install(temp) / "TZData");
             return install(temp);
         },
         "packs 1"},
        {"a pack at depth 9",
         [install](const test::TempFolder& temp) {
             // TZData lies below d8, at depth 9 counted from 0, the deepest place where a pack is
             // still found.
             makeFolder(nested(install(temp), 9) / "TZData");
             return install(temp);
         },
         "packs 1"},
        {"a pack at depth 10, and a download below it",
         [install](const test::TempFolder& temp) {
             // One level deeper TZData is out of reach, and so is the download inside it; neither
             // shows in the result.
             test::writeFile(nested(install(temp), 10) / "TZData/x_DiP_Staged", "x");
             return install(temp);
         },
         "packs 0"},
        {"a download anywhere", file("Base/TZData/Res/Downloads/Zora2EP1.package_DiP_Staged"), "packs 1, downloading"},
        {"a download in other letter case", file("zora2ep1.package_dip_staged"), "packs 0, downloading"},
        {"a folder named like a download",
         [install](const test::TempFolder& temp) {
             // Only files count as downloads, so a folder with such a name changes nothing.
             makeFolder(install(temp) / "Zora2EP1.package_DiP_Staged");
             return install(temp);
         },
         "packs 0"},
        {"an install that doesn't exist", [](const test::TempFolder& temp) { return temp / "missing"; }, "packs 0"},
        {"an install that is a file",
         [](const test::TempFolder& temp) {
             test::writeFile(temp / "file", "x");
             return temp / "file";
         },
         "packs 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no tree holds the leftovers of another.
        test::TempFolder temp;
        EXPECT_EQ(described(checkInstall(c.make(temp))), c.expected);
    }
}

TEST(CheckInstall, stopsAfterTheLastEntryItLooksAt) {
    test::MemoryFolder temp;
    const fs::path install = temp / "Install";
    makeFolder(install);
    // Each folder holds a pack, so that whatever order the listing gives, the walk meets a pack every second entry.
    for (std::size_t i = 0; i < kMaxInstallEntries / 2; ++i) {
        const std::string pack = (install / ("P" + std::to_string(i))).native();
        // An ASSERT, because one missing folder would shift every count after it.
        ASSERT_EQ(::mkdir(pack.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((pack + "/TZData").c_str(), 0755), 0);
    }
    // Exactly as many entries as the check looks at. Reaching the limit isn't yet too many; only
    // an entry beyond it sets the flag.
    EXPECT_EQ(described(checkInstall(install)), "packs 100000");
    // One more entry, a pack too: the last entry in walk order is a pack whichever it is, and it is not looked at.
    makeFolder(install / "TZData");
    EXPECT_EQ(described(checkInstall(install)), "packs 100000, too many files");
}

// Runs the check in a child that may open only `descriptors` more files, so that the walk's opening of a deeper
// folder fails as it would with the system's descriptors used up.
int checkedWithDescriptors(const fs::path& install, int descriptors) {
    // The lowered limit and the held descriptors stay in the child and end with it. It leaves
    // through _exit, so the copied test program doesn't run its own ending there.
    return test::runInChild([&] {
        struct rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(99);
        // Keeps the filling below short where the limit is high. The minimum never raises a limit
        // that is already lower.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(99);
        std::vector<int> held;
        // Opens files until the system refuses, so that no descriptor is left, whatever number was
        // in use before.
        for (int file; (file = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(file);
        // Gives back exactly as many as the walk may have.
        for (int i = 0; i < descriptors && !held.empty(); ++i) {
            ::close(held.back());
            held.pop_back();
        }
        ::_exit(encoded(checkInstall(install)));
    });
}

TEST(CheckInstall, tellsAPartThatCantBeReadOnlyAfterItsFirstEntry) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    test::writeFile(install / "Base" / kObjects, "x");
    test::writeFile(install / "Base/TZData/Res/Downloads/x_DiP_Staged", "x");
    // Without a limit everything is found, so whatever is missing below comes from the descriptors
    // alone.
    InstallCheck found = checkInstall(install);
    ASSERT_EQ(described(found), "packs 1, objects, downloading");
    struct Case {
        int descriptors;
        InstallCheck expected;
    };
    // The walk keeps one descriptor open for each level it is in. With 3 it can hold Install, Base
    // and TZData; the pack is counted by then, but Res fails, which gives 8 + 2 = 10. With 0
    // nothing has been met yet, so the result is empty and no part is called unreadable.
    const Case cases[] = {
        {0, {}},                                                               // the install can't be opened
        {1, {.partUnreadable = true}},                                         // Base can't be entered
        {3, {.packCount = 1, .partUnreadable = true}},                         // Res can't be entered
        {6, {.hasObjectsPackage = true, .packCount = 1, .downloading = true}}, // room for every level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptors);
        EXPECT_EQ(checkedWithDescriptors(install, c.descriptors), encoded(c.expected));
    }
}

// Runs `work` in a child without root's right to read every folder, from the given folder (so that the folders
// above it need not be open to everyone); its exit code comes back.
int unprivileged(const fs::path& from, const std::function<int()>& work) {
    return test::runInChild([&] {
        // Done before the rights are given up, as the way to the folder may be closed to the new
        // user.
        if (::chdir(from.c_str()) != 0) ::_exit(97);
        // The group has to go first: once the user is no longer root, changing the group would be
        // refused. A test not run as root already lacks these rights and keeps its user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(98);
        ::_exit(work());
    });
}

TEST(CheckInstall, passesOverFoldersItMayNotList) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    test::writeFile(install / "Base" / kObjects, "x");
    test::writeFile(install / "Locked/TZData/x_DiP_Staged", "x");
    // The child runs as another user, who must be able to list these folders; otherwise the check
    // would stop before it came to the locked one.
    for (const fs::path& open : {temp.path(), install, install / "Base"})
        fs::permissions(open, fs::perms::all, fs::perm_options::add);
    // Locked only after its content is written. It hides a pack and a download, and neither may
    // show in the result.
    fs::permissions(install / "Locked", fs::perms::none);
    // `partUnreadable` stays false: a folder closed by its permissions is passed over, unlike one
    // that fails for want of descriptors.
    InstallCheck expected{.hasObjectsPackage = true, .packCount = 1};
    EXPECT_EQ(unprivileged(temp.path(), [] { return encoded(checkInstall("Install")); }), encoded(expected));
}

struct Package {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

// Builds a valid package of 326 bytes: a header of 96, ten entries of 3 bytes each, and an index
// of 10 * 20 bytes at the end. `change` runs just before the bytes are built, so a case can
// overwrite single header fields.
std::vector<std::uint8_t> tenEntries(std::function<void(test::RawPackageBuilder&)> change = {}) {
    test::RawPackageBuilder builder;
    for (std::uint32_t i = 0; i < 10; ++i)
        builder.add(1, 2, i, {1, 2, 3});
    if (change) change(builder);
    return builder.build();
}

// Fills up with the letter A to the wanted size; a longer start would be cut.
std::vector<std::uint8_t> bytesStartingWith(std::vector<std::uint8_t> start, std::size_t size) {
    start.resize(size, 0x41);
    return start;
}

// Four bytes that mark a file of metadata. Such a file can carry a package's name without being
// one, so it isn't counted as damaged.
const std::vector<std::uint8_t> kAppleDouble = {0x00, 0x05, 0x16, 0x07};

TEST(FindDamagedPackages, testsEachPackageByItsHeader) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool damaged;
    };
    // The header takes 96 bytes, so 95 are one too few, unless the file starts with all four
    // AppleDouble bytes.
    const Case cases[] = {
        {"a sound package", tenEntries(), false},
        {"95 bytes", bytesStartingWith({'D', 'B', 'P', 'F', 1}, 95), true},
        {"95 bytes of AppleDouble metadata", bytesStartingWith(kAppleDouble, 95), false},
        {"AppleDouble metadata of 200 bytes", bytesStartingWith(kAppleDouble, 200), false},
        {"an empty file", {}, true},
        {"3 bytes of AppleDouble magic", {0x00, 0x05, 0x16}, true},
        {"major version 2", tenEntries([](auto& b) { b.majorVersion = 2; }), true},
        {"not DBPF", tenEntries([](auto& b) { b.magic = "DBPX"; }), true},
        {"an index too small for its entries", tenEntries([](auto& b) { b.indexSize = 199; }), true},
        {"an index ending past the file", tenEntries([](auto& b) { b.indexOffset = 96 + 30 + 1; }), true},
        {"an entry count whose index size wraps in 32 bits", tenEntries([](auto& b) {
             // 214748365 entries of 20 bytes need 4294967300 bytes, which is 4 more than 32 bits
             // hold. A 32-bit product would be 4 and match the index size set below, so the size
             // has to be worked out in more bits.
             b.indexCount = 0x0CCCCCCD;
             b.indexSize = 4;
         }),
         true},
        {"an index offset whose end wraps in 32 bits", tenEntries([](auto& b) { b.indexOffset = 0xFFFFFFF0u; }), true},
        {"no entries, whatever the index says", tenEntries([](auto& b) {
             // With no entries the index isn't looked at. The same offset with ten entries is
             // damage, though in 32 bits 0xFFFFFFF0 + 200 wraps to 184, which lies inside the 326
             // bytes.
             b.indexCount = 0;
             b.indexOffset = 0xFFFFFFF0u;
         }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        test::writeFile(temp / "Install/Res/x.package", c.bytes);
        DamagedPackages found = findDamagedPackages(temp / "Install");
        EXPECT_EQ(found.count, c.damaged ? 1u : 0u);
        EXPECT_EQ(found.examples,
                  c.damaged ? std::vector<fs::path>{temp / "Install/Res/x.package"} : std::vector<fs::path>{});
    }
}

TEST(FindDamagedPackages, testsOnlyRegularFilesNamedLikePackages) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    // Longer than a header, so these files fail by their content and not by being short.
    const std::vector<std::uint8_t> junk(100, 0x41);
    test::writeFile(install / "X.PACKAGE.", junk);                          // named like a package once folded
    test::writeFile(install / "notes.txt", junk);                           // not a package
    makeFolder(install / "folder.package");                                 // a folder
    fs::create_symlink(install / "X.PACKAGE.", install / "linked.package"); // a link to a damaged package
    // A link that leads nowhere has no content to judge and isn't counted.
    fs::create_symlink(temp / "missing", install / "broken.package");
    // Opening a pipe for reading waits for a writer, and there is none here. A search that opened
    // it would hang the test.
    ASSERT_EQ(::mkfifo((install / "y.package").c_str(), 0644), 0);
    // The kind of the link's target decides, so this one must be left alone as well.
    fs::create_symlink(install / "y.package", install / "fifo link.package");
    DamagedPackages found = findDamagedPackages(install);
    EXPECT_EQ(found.count, 2u);
    // Compared as sets, because the order in which a folder lists its files isn't fixed.
    EXPECT_EQ(std::set<fs::path>(found.examples.begin(), found.examples.end()),
              (std::set<fs::path>{install / "X.PACKAGE.", install / "linked.package"}));
}

TEST(FindDamagedPackages, countsEveryDamagedPackageAndKeepsFiveExamples) {
    test::TempFolder temp;
    const fs::path install = temp / "Install";
    std::set<fs::path> damaged;
    for (int i = 0; i < 7; ++i) {
        fs::path package = install / ("EP" + std::to_string(i)) / "TZData/broken.package";
        // Five bytes, too few for a header.
        test::writeFile(package, "short");
        damaged.insert(package);
    }
    // A valid package among the damaged ones, which must not raise the count.
    test::writeFile(install / "Base/sound.package", tenEntries());
    DamagedPackages found = findDamagedPackages(install);
    EXPECT_EQ(found.count, 7u);
    ASSERT_EQ(found.examples.size(), 5u);
    std::set<fs::path> kept(found.examples.begin(), found.examples.end());
    EXPECT_EQ(kept.size(), 5u);
    // Which five are kept depends on the listing order, so the test asks only that they are
    // different and all among the damaged. std::includes needs sorted ranges, which the sets
    // provide.
    EXPECT_TRUE(std::includes(damaged.begin(), damaged.end(), kept.begin(), kept.end()));
    EXPECT_EQ(findDamagedPackages(temp / "missing").count, 0u);
}

TEST(PackageHeaderSound, readsNoMoreThanItIsGiven) {
    const std::vector<std::uint8_t> sound = tenEntries();
    // The function gets just the first bytes, with the file's size given separately. It can check
    // where the index ends without reading that far.
    const std::span<const std::uint8_t> head(sound.data(), kPackageHeadBytes);
    EXPECT_TRUE(packageHeaderSound(head, sound.size()));
    // The index ends exactly at the last byte, so a size one smaller already leaves it outside.
    EXPECT_FALSE(packageHeaderSound(head, sound.size() - 1)) << "the index would end past the file";
    EXPECT_FALSE(packageHeaderSound(head.first(95), sound.size())) << "a header read short";
    EXPECT_FALSE(packageHeaderSound({}, 0));
    // Four bytes are enough here, since the metadata mark is accepted without a full header.
    EXPECT_TRUE(packageHeaderSound(kAppleDouble, 4));
}

TEST(EditionName, namesTheCollectionsAndEverythingElseTheGame) {
    EXPECT_EQ(editionName(Edition::GrandCollection), "The Zora 2 Grand Collection");
    EXPECT_EQ(editionName(Edition::HeritageCollection), "The Zora 2 Heritage Collection");
    EXPECT_EQ(editionName(Edition::Generic), "The Zora 2");
    // A value without a name in the enum still gets the general name instead of an empty one.
    EXPECT_EQ(editionName(static_cast<Edition>(7)), "The Zora 2");
}

// Callers have to take an empty answer as nothing found; on this platform it is the normal result
// and not an error.
TEST(PlatformFolders, areAllEmptyOnThisPlatform) {
    EXPECT_TRUE(findInstalls().empty());
    EXPECT_TRUE(eaGamesFolder().empty());
    EXPECT_TRUE(systemFontsFolder().empty());
}

} // namespace
} // namespace wrn::paths
