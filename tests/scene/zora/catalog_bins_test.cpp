#include "scene/zora/catalog_bins.h"

#include "support/skins_fixture.h"

#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

namespace fs = std::filesystem;

TEST(CatalogBinPackages, ListsEachPacksRegularPackageFilesSortedInGameOrder) {
    test::SkinsFixture install;
    // Release order base, SP3, EP5; the game numbers them 0, 12 and 7.
    const fs::path baseB = install.binPackage("The Zora 2", "b", {});
    const fs::path sp3 = install.binPackage("SP3", "hair", {});
    const fs::path ep5 = install.binPackage("EP5", "tops", {});
    const fs::path bins = baseB.parent_path();
    test::writeFile(install / "elsewhere.package", test::packageBytes({}));
    fs::create_symlink(install / "elsewhere.package", bins / "a.package");
    test::writeFile(bins / "x.PACKAGE", test::packageBytes({}));
    test::writeFile(bins / "notes.txt", std::string_view("no"));
    fs::create_directories(bins / "sub.package");
    fs::create_symlink(install / "missing.package", bins / "dangling.package");
    install.addPack("EP1"); // no Bins folder

    const std::vector<content::Product> products = install.products();
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(catalogBinPackages(products), (std::vector<fs::path>{bins / "a.package", baseB, ep5, sp3}));
}

TEST(CatalogBinPackages, ListsNothingWithoutBinFolders) {
    test::SkinsFixture install;
    install.addPack("The Zora 2");
    EXPECT_TRUE(catalogBinPackages(install.products()).empty());
    EXPECT_TRUE(catalogBinPackages({}).empty());
}

} // namespace
} // namespace wrn::scene
