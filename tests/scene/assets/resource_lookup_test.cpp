/*
 * Writes small installs, opens them through openAssets and checks which stored resource a
 * reference resolves to, first by key and then by name. The bytes of each resource are a tag
 * naming its origin, so comparing text shows which package or group won. Packages are written
 * before the assets are opened; a character file lies on disk from then on but takes part once
 * useCharacterFile is called, which changes what later lookups on the same assets return.
 */
#include "content/nhood/neighborhood_folders.h"
#include "scene/assets/open_assets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::uint32_t kType = scenetype::kTxmt;
constexpr std::uint32_t kGroup = 0x1C0532FA;
constexpr std::uint32_t kLocal = content::ResourceIndex::kAnyGroup;

// Keeps a miss apart from a resource of zero bytes: the first stays nullopt, the second becomes an
// empty string. A failed comparison then prints readable tags.
std::optional<std::string> textOf(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Leaving out high gives 0, which byKey treats as a reference that carries no instance high.
scenegraph::Link link(std::uint32_t group, std::uint32_t instance, std::uint32_t high = 0) {
    return {kType, group, instance, high};
}

TEST(AssetsByKey, TheLocalGroupIsLiteralWithoutACharacterAndTheFilesGroupWithOne) {
    SceneInstall install;
    install.scenePackage(kBase, "a.package", {taggedResource({kType, kLocal, 1, 0}, "literal")});
    const fs::path file = install.character("N001", "Zora7.package", {taggedResource({kType, kLocal, 1, 0}, "file")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // With no character file current, the local group is compared as an ordinary number, so the
    // resource stored under that very group is found.
    EXPECT_EQ(textOf(assets->byKey(link(kLocal, 1))), "literal");

    // The same link now means the group of the current file. Asking for localGroupFor(file)
    // outright has to reach the same resource, which shows that the file's local resources are
    // filed under that group.
    assets->useCharacterFile(file);
    EXPECT_EQ(textOf(assets->byKey(link(kLocal, 1))), "file");
    EXPECT_EQ(textOf(assets->byKey(link(content::localGroupFor(file), 1))), "file");
}

TEST(AssetsByKey, AReferenceWithoutInstanceHighTakesTheLastListedOneWithOneInTheSceneIndexOnly) {
    SceneInstall install;
    // The high 9 entry is listed before the high 5 one, so "five" proves that the last listed wins
    // and not the highest number. The other two differ in type or group by one and must not be
    // picked, although both come later in the list.
    install.scenePackage(kBase, "a.package",
                         {taggedResource({kType, kGroup, 2, 9}, "nine"), taggedResource({kType, kGroup, 2, 5}, "five"),
                          taggedResource({kType + 1, kGroup, 2, 7}, "other type"),
                          taggedResource({kType, kGroup + 1, 2, 3}, "other group")});
    // Instance 3 has a high and instance 4 has none, to show that the objects package answers
    // exact keys but gives no fallback for a missing high.
    install.objectsPackage(kBase, {taggedResource({kType, kGroup, 3, 5}, "object high"),
                                   taggedResource({kType, kGroup, 4, 0}, "object exact")});
    const fs::path file = install.character("N001", "Zora7.package", {taggedResource({kType, kGroup, 2, 11}, "later")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(textOf(assets->byKey(link(kGroup, 2))), "five");
    EXPECT_EQ(textOf(assets->byKey(link(kGroup, 2, 9))), "nine");
    // A high that is given must match: 1 is neither 9 nor 5, and the fallback doesn't step in.
    EXPECT_EQ(assets->byKey(link(kGroup, 2, 1)), std::nullopt);
    EXPECT_EQ(assets->byKey(link(kGroup, 3)), std::nullopt);
    EXPECT_EQ(textOf(assets->byKey(link(kGroup, 3, 5))), "object high");
    EXPECT_EQ(textOf(assets->byKey(link(kGroup, 4))), "object exact");

    // A package added after the first fallback is seen by the next.
    assets->useCharacterFile(file);
    // The character file's resource has high 11 and is now the last listed, so it replaces "five".
    // An answer remembered from the first fallback would fail here.
    EXPECT_EQ(textOf(assets->byKey(link(kGroup, 2))), "later");
}

// A character file is current in every row but those that say otherwise.
struct NameCase {
    // GoogleTest makes the test's name from this, so it must be unique in the suite and hold no
    // blanks or punctuation.
    std::string label;
    std::string name;
    // Holds nullopt where the lookup must find nothing.
    std::optional<std::string> found;
    bool withCharacter = true;
};

class AssetsByName : public testing::TestWithParam<NameCase> {};

TEST_P(AssetsByName, FindsTheGroupThePrefixGives) {
    SceneInstall install;
    // The name "lamp" is stored under several groups, so the tag tells which group the prefix was
    // read as. The "wrapped" entry catches a reader that lets -1 wrap round to 0xFFFFFFFF instead
    // of refusing it.
    const SceneResources inScene = {
        taggedResource(sceneKey(kType, "lamp", 0x7F001234), "7F as written"),
        taggedResource(sceneKey(kType, "lamp", 0x6F001234), "6F as written"),
        taggedResource(sceneKey(kType, "lamp", kGroup), "plain"),
        taggedResource(sceneKey(kType, "lamp", 0x7F000001), "7F000001"),
        taggedResource(sceneKey(kType, "lamp", 0), "group 0"),
        taggedResource(sceneKey(kType, "##0xAB", kGroup), "hashed whole"),
        // What the plain form would find for the names that give nothing.
        taggedResource(sceneKey(kType, "##0x!lamp", kGroup), "plain form tried"),
        taggedResource(sceneKey(kType, "##0x100000000!lamp", kGroup), "plain form tried"),
        taggedResource(sceneKey(kType, "##0x-1!lamp", kGroup), "plain form tried"),
        taggedResource(sceneKey(kType, "lamp", 0xFFFFFFFF), "wrapped"),
    };
    install.scenePackage(kBase, "a.package", inScene);
    // "lamp" exists both here and in the scene, while "onlymine" exists here alone. Together they
    // show whether the character file is asked first, second or not at all.
    const fs::path file = install.character("N001", "Zora7.package",
                                            {taggedResource(sceneKey(kType, "lamp", kLocal), "character lamp"),
                                             taggedResource(sceneKey(kType, "onlymine", kLocal), "only mine")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    if (GetParam().withCharacter) assets->useCharacterFile(file);
    EXPECT_EQ(textOf(assets->byName(kType, GetParam().name)), GetParam().found);
}

// The digits are read leniently but the value must fit: 000000007F001234 has sixteen digits and
// passes, 100000000 has nine and is refused. A refused prefix ends the lookup, with no second try
// as a plain name. Without a prefix the plain group comes before the character file, so "lamp"
// gives "plain" even with a character current.
INSTANTIATE_TEST_SUITE_P(
    Names, AssetsByName,
    testing::Values(NameCase{"characterGroupAsWritten", "##0x7F001234!lamp", "7F as written"},
                    NameCase{"sixFTakesTheCharacterGroup", "##0x6F001234!lamp", "character lamp"},
                    NameCase{"sixFAsWrittenWithoutCharacter", "##0x6F001234!lamp", "6F as written", false},
                    NameCase{"shortPrefix", "#0x1C0532FA!lamp", "plain"},
                    NameCase{"upperCaseDigits", "##0x7f001234!LAMP", "7F as written"},
                    NameCase{"noDigit", "##0x!lamp", std::nullopt},
                    NameCase{"past32Bits", "##0x100000000!lamp", std::nullopt},
                    NameCase{"minusOne", "##0x-1!lamp", std::nullopt}, NameCase{"minusZero", "##0x-0!lamp", "group 0"},
                    NameCase{"plusSign", "##0x+7F000001!lamp", "7F000001"},
                    NameCase{"blankAndSecondHexMark", "##0x 0x7F000001!lamp", "7F000001"},
                    NameCase{"hexMarkWithoutDigitsReadsZero", "##0x0x!lamp", "group 0"},
                    NameCase{"leadingZerosPastEightDigits", "##0x000000007F001234!lamp", "7F as written"},
                    NameCase{"stopsAtTheFirstOtherCharacter", "##0x7F001234zz!lamp", "7F as written"},
                    NameCase{"noBangIsHashedWhole", "##0xAB", "hashed whole"},
                    NameCase{"plainFirstInThePlainGroup", "lamp", "plain"},
                    NameCase{"plainThenTheCharacterFile", "onlymine", "only mine"},
                    NameCase{"plainWithoutCharacter", "onlymine", std::nullopt, false}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.label; });

} // namespace
} // namespace wrn::test
