/*
 * Checks which package files are indexed when an install opens, and which package wins when
 * several hold the same resource. The tests put packages with one shared key into different
 * folders and packs, open the install and read the key back, so the bytes tell the winner. Package
 * counts then show whether the losers are still indexed or were never taken. The last tests run
 * over each indexed folder with files that aren't packages: ordinary bad bytes stop the opening,
 * AppleDouble files are ignored.
 */
#include "scene/assets/open_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr std::string_view kBase = "The Zora 2";
// Competing packages all store this key with different bytes, so reading it names the winner.
const dbpf::ResourceKey kKey{0x12345678, 0x1C0532FA, 7, 0};

fs::path resOf(const SceneInstall& install, std::string_view pack) { return install.install() / pack / "TZData/Res"; }

// "0" sorts before both "B" and "a", so the first check can pass only if the Zora3D folder ranks
// above the scene packages whatever the file names are.
TEST(AssetsSceneIndex, ZoraPackagesWinOverScenePackagesAndLaterNamesOverEarlier) {
    SceneInstall install;
    install.scenePackage(kBase, "B.package", {taggedResource(kKey, "B")});
    install.scenePackage(kBase, "a.package", {taggedResource(kKey, "a")});
    install.zoraPackage(kBase, "0.package", {taggedResource(kKey, "Zora3D/0")});
    EXPECT_EQ(readKey(openAssets(install)->sceneIndex, kKey), bytesOf("Zora3D/0"));

    // With the winner deleted, a second opening leaves the two scene packages to compete.
    fs::remove(resOf(install, kBase) / "Zora3D/0.package");
    // Byte order: "B" sorts before "a", so a's package is added later and wins.
    EXPECT_EQ(readKey(openAssets(install)->sceneIndex, kKey), bytesOf("a"));
}

// The EP1 package is written first and still wins, so the order of the packs decides and not the
// order of writing. The count of 2 shows that the base package is hidden for this key but still
// indexed.
TEST(AssetsSceneIndex, TheLaterPackInObjectLoadOrderWins) {
    SceneInstall install;
    install.scenePackage("EP1", "x.package", {taggedResource(kKey, "ep1")});
    install.scenePackage(kBase, "x.package", {taggedResource(kKey, "base")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(readKey(assets->sceneIndex, kKey), bytesOf("ep1"));
    EXPECT_EQ(assets->sceneIndex.localPackageCount(), 2u);
}

TEST(AssetsSceneIndex, TakesOnlyFilesEndingInLowerCaseDotPackage) {
    SceneInstall install;
    // Both files that must be refused carry this second key, so an empty read of it proves that
    // neither was indexed.
    const dbpf::ResourceKey upper{0x12345678, 0x1C0532FA, 8, 0};
    const fs::path taken = install.scenePackage(kBase, "y.package", {taggedResource(kKey, "y")});
    install.scenePackage(kBase, "X.PACKAGE", {taggedResource(upper, "X")});
    install.scenePackage(kBase, "z.package.bak", {taggedResource(upper, "z")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->scenePackages, std::set<fs::path>{taken});
    EXPECT_EQ(readKey(assets->sceneIndex, upper), std::vector<std::uint8_t>{});
}

// Each of the two bundles adds the same Catalog/Catalog/Skins path, and the list of skin folders
// keeps the repeat. Scene packages are held as a set of paths, so c.package is indexed once
// although two bundles lead to it.
TEST(AssetsSceneIndex, BundlesOfOneFolderListTheirSkinsFolderTwiceButAddTheirScenePackagesOnce) {
    SceneInstall install;
    install.binPackage(kBase, "hair", {});
    install.binPackage(kBase, "tops", {});
    const fs::path beside = install.resPackage(kBase, "Catalog/3D/c.package", {taggedResource(kKey, "c")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);

    const fs::path res = resOf(install, kBase);
    EXPECT_EQ(assets->skinFolders, (std::vector<fs::path>{res / "Catalog/Skins", res / "Catalog/Catalog/Skins",
                                                          res / "Catalog/Catalog/Skins"}));
    EXPECT_EQ(assets->scenePackages, std::set<fs::path>{beside});
    EXPECT_EQ(assets->sceneIndex.localPackageCount(), 1u);
    EXPECT_EQ(readKey(assets->sceneIndex, kKey), bytesOf("c"));
    // The objects package and both bundles, in load order.
    EXPECT_EQ(assets->objectIndex.localPackageCount(), 3u);
}

// b.package is written first and wins because its path sorts after a.package. c.PACKAGE would sort
// last and win too, but its upper-case ending keeps it out, which the count of 2 confirms.
TEST(AssetsCatalogIndex, PatternPackagesAreAddedInPathOrder) {
    SceneInstall install;
    install.patternsPackage(kBase, "b.package", {taggedResource(kKey, "b")});
    install.patternsPackage(kBase, "a.package", {taggedResource(kKey, "a")});
    install.patternsPackage(kBase, "c.PACKAGE", {taggedResource(kKey, "c")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(readKey(assets->catalogIndex, kKey), bytesOf("b"));
    EXPECT_EQ(assets->catalogIndex.localPackageCount(), 2u);
}

// Only the download holds this key, so finding it in an index proves the download was attached
// there. The skin index must stay without a single package.
TEST(AssetsDownloads, AreAttachedToTheObjectCatalogAndSceneIndexes) {
    SceneInstall install;
    install.addPack(kBase);
    const dbpf::ResourceKey downloaded{0x12345678, 0x1C0532FA, 9, 0};
    install.download("Hair/long.package", {taggedResource(downloaded, "download")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(readKey(assets->objectIndex, downloaded), bytesOf("download"));
    EXPECT_EQ(readKey(assets->catalogIndex, downloaded), bytesOf("download"));
    EXPECT_EQ(readKey(assets->sceneIndex, downloaded), bytesOf("download"));
    EXPECT_EQ(assets->skinIndex.packageCount(), 0u);
}

struct PackageRefusal {
    const char* name;
    const char* relative; // below the pack's Res folder
};

class AssetsRefusal : public testing::TestWithParam<PackageRefusal> {};

// The constructor is called directly inside the try, so its exception arrives here unchanged. FAIL
// returns from the test without throwing, so the handler below sees only what the constructor
// threw.
TEST_P(AssetsRefusal, ANonPackageThrowsThePackageReadersError) {
    SceneInstall install;
    install.addPack(kBase);
    writeFile(resOf(install, kBase) / GetParam().relative, std::string(200, 'x'));
    install.loadDownloads();
    try {
        scene::Assets assets(install.install());
        FAIL() << "the install opened";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("missing 'DBPF' magic - not a package file"));
    }
}

// The file starts with the AppleDouble magic number and is filled up with zeros. Unlike other
// bytes that aren't a package, it must neither stop the opening nor leave an entry in problems.
TEST_P(AssetsRefusal, AnAppleDoubleFileIsSimplyAbsent) {
    SceneInstall install;
    install.addPack(kBase);
    fs::path relative(GetParam().relative);
    std::vector<std::uint8_t> metadata{0x00, 0x05, 0x16, 0x07};
    metadata.resize(200, 0);
    // The prefix goes on the file name and not on the path: "3D/x.package" becomes
    // "3D/._x.package". The name still ends in ".package", so the ending alone can't be what keeps
    // it out.
    writeFile(resOf(install, kBase) / relative.parent_path() / ("._" + relative.filename().string()), metadata);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->sceneIndex.localPackageCount(), 0u);
    EXPECT_EQ(assets->catalogIndex.localPackageCount(), 0u);
    // The one package counted is the pack's own objects package.
    EXPECT_EQ(assets->objectIndex.localPackageCount(), 1u);
    EXPECT_EQ(assets->materialNames, std::vector<std::string>{});
    EXPECT_EQ(assets->problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EachIndexedFolder, AssetsRefusal,
                         testing::Values(PackageRefusal{"scene", "3D/x.package"},
                                         PackageRefusal{"zora", "Zora3D/x.package"},
                                         PackageRefusal{"patterns", "Catalog/Patterns/x.package"},
                                         PackageRefusal{"objects", "Objects/objects.package"}),
                         [](const testing::TestParamInfo<PackageRefusal>& info) { return info.param.name; });

} // namespace
} // namespace wrn::test
