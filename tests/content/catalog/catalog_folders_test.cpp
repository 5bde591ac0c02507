#include "content/catalog/catalog_folders.h"

#include "content/catalog/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

TEST(CatalogFolders, followTheLoadOrderOnceEachWithoutBundles) {
    test::TempFolder temp;
    // The larger objects package loads after the smaller one whatever the packs' numbers.
    Product late = test::catalogPack(temp.path(), "Late", 0, 2);
    Product early = test::catalogPack(temp.path(), "Early", 1);
    // A second pack whose objects lie under the early pack's Res folder reads no folder of its own.
    Product sharing;
    sharing.number = 2;
    sharing.objectPackages = {test::resOf(early) / "Objects" / "spobjects.package"};
    test::writeFile(sharing.objectPackages.front(), test::catalogPackage({}));
    // Bundle packages join the load order but have no catalog beside them.
    late.bundlePackages = {test::resOf(late) / "Catalog" / "Bins" / "a.bundle.package"};

    std::vector<fs::path> folders = catalogFolders({late, early, sharing}, "Skins");
    EXPECT_EQ(folders, (std::vector<fs::path>{test::resOf(early) / "Catalog" / "Skins",
                                              test::resOf(late) / "Catalog" / "Skins"}));
    EXPECT_TRUE(catalogFolders({}, "Skins").empty());
    Product empty;
    EXPECT_TRUE(catalogFolders({empty}, "Skins").empty());
}

TEST(CatalogFolders, fallBackOnThePacksOrderWhenAnObjectsPackageCantBeRanked) {
    test::TempFolder temp;
    Product first = test::catalogPack(temp.path(), "First", 0, 3);
    Product broken = test::catalogPack(temp.path(), "Broken", 1);
    test::writeFile(broken.objectPackages.front(), "not a package");
    EXPECT_EQ(catalogFolders({first, broken}, "Materials"),
              (std::vector<fs::path>{test::resOf(first) / "Catalog" / "Materials",
                                     test::resOf(broken) / "Catalog" / "Materials"}));
}

TEST(CatalogFolders, listOnlyRegularFilesEndingInExactlyDotPackage) {
    test::TempFolder temp;
    for (const char* name : {"a.package", "b.PACKAGE", "c.Package", "d.package.bak", "e.packages", "f.package"})
        test::writeFile(temp / "Skins" / name, "x");
    // Only regular files, a link to one among them: a FIFO would block whatever opened it.
    ASSERT_EQ(::mkfifo((temp / "Skins" / "g.package").c_str(), 0600), 0);
    fs::create_directories(temp / "Skins" / "h.package");
    fs::create_symlink(temp / "Skins" / "a.package", temp / "Skins" / "i.package");
    std::vector<fs::path> files = packageFiles(temp / "Skins");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{temp / "Skins" / "a.package", temp / "Skins" / "f.package",
                                            temp / "Skins" / "i.package"}));
    EXPECT_TRUE(packageFiles(temp / "Missing").empty());
    EXPECT_TRUE(packageFiles(temp / "Skins" / "a.package").empty()); // a file is no folder
}

} // namespace
} // namespace wrn::content
