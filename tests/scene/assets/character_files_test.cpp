/*
 * Checks how Assets follows the character being shown: which resource group is in use and whether
 * the character's package joins the scene index. A table of cases runs short sequences of
 * useCharacterFile and useCharacterGroup on freshly opened Assets and compares both group fields
 * and the package counts. Two further tests cover a file that is no package and a file rewritten
 * after it was indexed, which needs refreshCharacterFile before its new bytes are read.
 */
#include "content/nhood/neighborhood_folders.h"
#include "scene/assets/open_assets.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::uint32_t kType = scenetype::kTxmt;
// A group handed over directly, in contrast to the one that localGroupFor gives for a file.
constexpr std::uint32_t kGroup = 0x7F00ABCD;

// A sequence of calls and the state it must leave. The file's local group can't be written into
// the table, because the path exists only once the test has made its install; fileGroup asks the
// test to work it out, and characterGroup is then ignored.
struct CharacterCase {
    std::string label;
    std::function<void(scene::Assets&, const fs::path& file)> steps;
    bool fileGroup = false;                      // characterGroup is the file's local group
    std::optional<std::uint32_t> characterGroup; // when not the file's
    std::optional<std::uint32_t> sceneCharacterGroup;
    // Either 0 or 1: the test takes 1 to mean that the character's file is in scenePackages.
    std::size_t packagesAdded = 0;
};

class AssetsCharacterState : public testing::TestWithParam<CharacterCase> {};

TEST_P(AssetsCharacterState, FollowsTheCalls) {
    SceneInstall install;
    install.scenePackage(kBase, "a.package", {taggedResource({kType, 1, 1, 0}, "scene")});
    const fs::path file = install.character("N001", "Zora7.package", {});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // Taken before the steps run, so a case states only what its calls add to the packages of the
    // install.
    const std::size_t packages = assets->sceneIndex.packageCount();
    const std::set<fs::path> before = assets->scenePackages;

    GetParam().steps(*assets, file);
    const std::optional<std::uint32_t> group =
        GetParam().fileGroup ? std::optional(content::localGroupFor(file)) : GetParam().characterGroup;
    EXPECT_EQ(assets->characterGroup, group);
    EXPECT_EQ(assets->sceneCharacterGroup, GetParam().sceneCharacterGroup);
    EXPECT_EQ(assets->sceneIndex.packageCount(), packages + GetParam().packagesAdded);
    EXPECT_EQ(assets->scenePackages.size(), before.size() + GetParam().packagesAdded);
    EXPECT_EQ(assets->scenePackages.contains(file), GetParam().packagesAdded == 1);
}

// useCharacterFile sets characterGroup to the file's local group and empties sceneCharacterGroup.
// useCharacterGroup sets both and indexes nothing. An empty path empties both groups but doesn't
// take an indexed file out again.
INSTANTIATE_TEST_SUITE_P(Calls, AssetsCharacterState,
                         testing::Values(CharacterCase{"construction", [](scene::Assets&, const fs::path&) {}, false,
                                                       std::nullopt, std::nullopt, 0},
                                         CharacterCase{"file",
                                                       [](scene::Assets& assets, const fs::path& file) {
                                                           // The group is set first to show that the file call
                                                           // replaces characterGroup and doesn't leave kGroup
                                                           // behind in sceneCharacterGroup.
                                                           assets.useCharacterGroup(kGroup);
                                                           assets.useCharacterFile(file);
                                                       },
                                                       true, std::nullopt, std::nullopt, 1},
                                         CharacterCase{"fileTwiceAddsOnce",
                                                       [](scene::Assets& assets, const fs::path& file) {
                                                           assets.useCharacterFile(file);
                                                           // Leaving the character in between makes the next
                                                           // call a real return to the file, which must bring
                                                           // its group back without indexing the package a
                                                           // second time.
                                                           assets.useCharacterFile("");
                                                           assets.useCharacterFile(file);
                                                       },
                                                       true, std::nullopt, std::nullopt, 1},
                                         CharacterCase{"emptyPathEmptiesBoth",
                                                       [](scene::Assets& assets, const fs::path& file) {
                                                           // The expected count stays 1 because this call's
                                                           // package remains indexed after the path is emptied.
                                                           assets.useCharacterFile(file);
                                                           assets.useCharacterGroup(kGroup);
                                                           assets.useCharacterFile("");
                                                       },
                                                       false, std::nullopt, std::nullopt, 1},
                                         CharacterCase{"groupSetsBothAndAddsNothing",
                                                       [](scene::Assets& assets, const fs::path&) {
                                                           assets.useCharacterGroup(kGroup);
                                                       },
                                                       false, kGroup, kGroup, 0}),
                         [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.label; });

// The second call with the same path is quiet, and afterwards the group is set and the path is
// listed as if the file had loaded. A path in scenePackages is therefore no proof that its package
// could be read.
TEST(AssetsCharacterFile, ThatIsNoPackageThrowsOnlyTheFirstTime) {
    SceneInstall install;
    install.addPack(kBase);
    const fs::path file = install.save() / "Neighborhoods/N001/Characters/Broken.package";
    writeFile(file, std::string_view("not a package at all"));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_THROW(assets->useCharacterFile(file), std::runtime_error);
    EXPECT_NO_THROW(assets->useCharacterFile(file));
    EXPECT_EQ(assets->characterGroup, content::localGroupFor(file));
    EXPECT_TRUE(assets->scenePackages.contains(file));
}

TEST(AssetsCharacterFile, RefreshedAfterARewriteReadsTheNewBytes) {
    SceneInstall install;
    install.addPack(kBase);
    // The resource is stored under kAnyGroup and then found by its plain name once the file is in
    // use.
    const dbpf::ResourceKey key = sceneKey(kType, "face", content::ResourceIndex::kAnyGroup);
    const fs::path file = install.character("N001", "Zora7.package", {taggedResource(key, "old")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    assets->useCharacterFile(file);
    EXPECT_EQ(assets->byName(kType, "face"), bytesOf("old"));

    // The content grows from 3 to 25 bytes, so sizes or positions remembered from the old file
    // would show up as wrong bytes.
    writeFile(file, packageBytes({taggedResource(key, "rewritten with more bytes")}));
    // Refreshing must also leave the character in use, which the group check at the end confirms.
    assets->refreshCharacterFile(file);
    EXPECT_EQ(assets->byName(kType, "face"), bytesOf("rewritten with more bytes"));
    EXPECT_EQ(assets->characterGroup, content::localGroupFor(file));
}

} // namespace
} // namespace wrn::test
