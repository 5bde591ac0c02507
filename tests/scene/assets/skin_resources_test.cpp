/*
 * Checks how the skin packages are listed, when they are read into their own index, and how their
 * resources are visited or looked up, then that the outfit catalog is built once for many threads.
 * The tests watch the public state of the assets: skinsRead and skinIndex show whether a call has
 * triggered the reading, and outfits holds the shared catalog. Listing the packages and looking up
 * the character's own resources must leave skinsRead false, while a lookup that has to go to the
 * skins sets it.
 */
#include "scene/assets/open_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::uint32_t kType = 0xEBCF3E27;
constexpr std::uint32_t kGroup = 0x7F00ABCD;
constexpr std::uint32_t kLocal = content::ResourceIndex::kAnyGroup;

// Builds the expected paths from the same folder layout in which the packages are written, so that
// whole paths can be compared.
fs::path resOf(const SceneInstall& install, std::string_view pack) { return install.install() / pack / "TZData/Res"; }

// Two bundles beside the objects make the bins folder's skins folder listed twice.
void writeSkins(SceneInstall& install) {
    // Written as b before A so that the order of writing can't pass for the sorted order. The file
    // ending in .PACKAGE is not expected in the listing, and its instance 3 must stay unknown to
    // the index.
    install.skinsPackage(kBase, "b.package", {taggedResource({kType, 1, 2, 0}, "b")});
    install.skinsPackage(kBase, "A.package", {taggedResource({kType, 1, 1, 0}, "A")});
    install.skinsPackage(kBase, "c.PACKAGE", {taggedResource({kType, 1, 3, 0}, "c")});
    install.binPackage(kBase, "hair", {});
    install.binPackage(kBase, "tops", {});
    install.resPackage(kBase, "Catalog/Catalog/Skins/x.package", {taggedResource({kType, 1, 4, 0}, "x")});
}

TEST(AssetsSkins, PackagesFollowTheFoldersEachSortedAndAFolderListedTwiceGivesThemTwice) {
    SceneInstall install;
    writeSkins(install);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    const fs::path res = resOf(install, kBase);
    const fs::path twice = res / "Catalog/Catalog/Skins/x.package";
    // The order of folders comes first and sorting applies inside each: x stands after A and b
    // because its folder follows theirs. The repeated path is kept.
    EXPECT_EQ(assets->skinPackages(),
              (std::vector<fs::path>{res / "Catalog/Skins/A.package", res / "Catalog/Skins/b.package", twice, twice}));
    // Asking for the list alone must not open the packages.
    EXPECT_FALSE(assets->skinsRead);
    EXPECT_EQ(assets->skinIndex.packageCount(), 0u);
}

TEST(AssetsSkins, AreReadOnce) {
    SceneInstall install;
    writeSkins(install);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    assets->readSkins();
    assets->readSkins();
    EXPECT_TRUE(assets->skinsRead);
    // A, b and x counted twice make 4; a second reading would make 8.
    EXPECT_EQ(assets->skinIndex.localPackageCount(), 4u);
    // readKey gives empty bytes for a key the index lacks, so this shows that c.PACKAGE was left
    // out.
    EXPECT_EQ(readKey(assets->skinIndex, {kType, 1, 3, 0}), std::vector<std::uint8_t>{});
    EXPECT_EQ(readKey(assets->skinIndex, {kType, 1, 4, 0}), bytesOf("x"));
}

TEST(AssetsSkins, EveryResourceOfTheTypeIsVisitedInOrderAndOneThatThrowsIsWarnedOfOnce) {
    SceneInstall install;
    // Two resources are tagged "bad" so that the visitor throws twice with the same message. The
    // first one has a high of 7, which must not keep it from being visited.
    install.skinsPackage(kBase, "a.package",
                         {taggedResource({kType, 1, 1, 7}, "first"), taggedResource({kType + 1, 1, 2, 0}, "other"),
                          taggedResource({kType, 2, 3, 0}, "bad"), taggedResource({kType, 2, 4, 0}, "bad"),
                          taggedResource({kType, 3, 5, 0}, "last")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    std::vector<std::uint32_t> instances;
    testing::internal::CaptureStderr();
    // Naming SkinVisit picks the form of the call that hands over the link as well as the bytes.
    assets->forEachSkinResource(
        kType, scene::Assets::SkinVisit([&](const scenegraph::Link& link, const std::vector<std::uint8_t>& bytes) {
            EXPECT_EQ(link.type, kType);
            instances.push_back(link.instance);
            if (bytes == bytesOf("bad")) throw std::runtime_error("a bad part");
        }));
    const std::string printed = testing::internal::GetCapturedStderr();
    // Instance 2 is of the other type and is skipped. Instances 4 and 5 follow the first throw at
    // 3, so an exception ends one visit and not the walk.
    EXPECT_EQ(instances, (std::vector<std::uint32_t>{1, 3, 4, 5}));
    const std::string warning = "skins: a resource that can't be read is left out: a bad part";
    // Must stop the test on a miss: find and rfind would both give npos below and compare equal.
    // Once the text is known to be there, equal positions mean it was printed a single time.
    ASSERT_THAT(printed, HasSubstr(warning));
    EXPECT_EQ(printed.find(warning), printed.rfind(warning));

    std::vector<std::vector<std::uint8_t>> seen;
    assets->forEachSkinResource(kType + 1, scene::Assets::SkinBytesVisit(
                                               [&](const std::vector<std::uint8_t>& bytes) { seen.push_back(bytes); }));
    EXPECT_EQ(seen, std::vector<std::vector<std::uint8_t>>{bytesOf("other")});
}

TEST(AssetsSkins, CharacterResourcesAreReadThroughTheSceneIndexWithoutReadingSkins) {
    SceneInstall install;
    install.scenePackage(
        kBase, "a.package",
        {taggedResource({kType, kLocal, 1, 0}, "local"), taggedResource({kType, kGroup, 1, 0}, "mine")});
    // The first two keys repeat those of the scene package with other tags, so an answer taken
    // from the skins would show.
    install.skinsPackage(kBase, "s.package",
                         {taggedResource({kType, kLocal, 1, 0}, "skin local"),
                          taggedResource({kType, kGroup, 1, 0}, "skin mine"),
                          taggedResource({kType, 5, 1, 0}, "skin other")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->skinResource({kType, kLocal, 1, 0}), bytesOf("local"));
    assets->useCharacterGroup(kGroup);
    EXPECT_EQ(assets->skinResource({kType, kGroup, 1, 0}), bytesOf("mine"));
    EXPECT_FALSE(assets->skinsRead);

    // Group 5 is neither the local group nor the character's, so this lookup goes to the skins and
    // reads them. The next asks for high 9 where 0 is stored and finds nothing.
    EXPECT_EQ(assets->skinResource({kType, 5, 1, 0}), bytesOf("skin other"));
    EXPECT_EQ(assets->skinResource({kType, 5, 1, 9}), std::nullopt);
    EXPECT_TRUE(assets->skinsRead);
}

TEST(AssetsOutfits, ManyThreadsAtOnceShareOneCatalog) {
    SceneInstall install;
    install.addPack(kBase);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // Sized before the threads start, so each thread writes to its own element and the vector
    // never moves under them. The index is captured by value because the loop goes on changing it.
    std::vector<const scene::OutfitCatalog*> got(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = &assets->outfitCatalog(); });
    // The results may be compared only after every thread has finished writing.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(assets->outfits, nullptr);
    // Eight equal pointers show that no thread was given a catalog that another one then replaced;
    // the later call must return that object too.
    EXPECT_EQ(got, std::vector<const scene::OutfitCatalog*>(8, assets->outfits.get()));
    EXPECT_EQ(&assets->outfitCatalog(), assets->outfits.get());
}

} // namespace
} // namespace wrn::test
