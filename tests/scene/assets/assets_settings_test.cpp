/*
 * Checks the settings that are read from text files as an install opens: the water curve, the
 * pagoda tuning and the roof patterns of the build scripts. Each test writes the file, opens the
 * install and reads the parsed values from Assets. Changed files are seen by opening the install
 * again.
 */
#include "scene/assets/open_assets.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

constexpr std::string_view kBase = "The Zora 2";
constexpr std::string_view kCurveLine = "AlphaVsDepthCurve = 0 10, 2 200\n";

// Fills a valid curve line up with blanks, so files of different sizes hold the same setting. The
// size must be at least the line's length, or the line is cut.
std::string paddedTo(std::size_t size) {
    std::string text(kCurveLine);
    text.resize(size, ' ');
    return text;
}

TEST(AssetsTerrainSettings, NoFileLeavesTheWaterCurveEmpty) {
    SceneInstall install;
    install.addPack(kBase);
    EXPECT_TRUE(openAssets(install)->waterCurve.empty());
}

// 1'048'576 bytes are already too many, and one byte less is read in full. Both files hold the
// same curve, so only the size can make the difference.
TEST(AssetsTerrainSettings, AFileOfTheLimitOrMoreIsNotRead) {
    SceneInstall install;
    install.terrainSettings(kBase, paddedTo(1'048'576));
    EXPECT_TRUE(openAssets(install)->waterCurve.empty());

    install.terrainSettings(kBase, paddedTo(1'048'575));
    using Point = scene::terrainwater::AlphaCurve::Point;
    EXPECT_EQ(openAssets(install)->waterCurve.points, (std::vector<Point>{{0, 10}, {2, 200}}));
}

// The points of the two files aren't joined: only EP1's {5, 6} is left.
TEST(AssetsTerrainSettings, TheNewestPacksFileDecides) {
    SceneInstall install;
    install.terrainSettings(kBase, "AlphaVsDepthCurve = 0 1");
    install.terrainSettings("EP1", "AlphaVsDepthCurve = 5 6");
    using Point = scene::terrainwater::AlphaCurve::Point;
    EXPECT_EQ(openAssets(install)->waterCurve.points, (std::vector<Point>{{5, 6}}));
}

// Without the properties the slope is 1 and both eaves are unset. The file then gives a slope and
// eaveX but no eaveY, which must stay unset and not become 0.
TEST(AssetsPagodaTuning, ComesFromTheGlobalProperties) {
    SceneInstall install;
    install.addPack(kBase);
    {
        std::unique_ptr<scene::Assets> assets = openAssets(install);
        EXPECT_EQ(assets->pagodaTuning.slopeControlY, 1.0f);
        EXPECT_FALSE(assets->pagodaTuning.eaveX);
        EXPECT_FALSE(assets->pagodaTuning.eaveY);
    }
    install.globalProps(kBase, "<AnyFloat32 key=\"pagodaSlopeControlY\">2</AnyFloat32>\n"
                               "<AnyFloat32 key=\"pagodaEaveX\">0.5</AnyFloat32>\n");
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->pagodaTuning.slopeControlY, 2.0f);
    EXPECT_EQ(assets->pagodaTuning.eaveX, 0.5f);
    EXPECT_FALSE(assets->pagodaTuning.eaveY);
}

// The pattern is expected twice: in the parsed scripts and in the map by guid.
TEST(AssetsSettings, BuildScriptRoofPatternsAreKept) {
    SceneInstall install;
    install.buildScript(kBase, "roofPatterns.txt", "roofPattern 7\nrooftop a\nroofunder b\nroofedges c\nrooftrim d\n");
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->buildScripts.roofPatterns.size(), 1u);
    EXPECT_EQ(assets->roofPatterns.at(7), (scene::Assets::RoofPattern{"a", "b", "c", "d"}));
}

} // namespace
} // namespace wrn::test
