/*
 * Checks the path of a terrain brush: a TGA picture becomes a grid of weights, the weights are
 * stamped onto the corners under the brush, and a weight then moves a corner's height. Pictures
 * are built in memory, and for the profile tests they are packed into terrain packages inside
 * temporary pack folders, to see which pack's picture is taken. The stamping tests gather corners
 * in the order of the callbacks, so they pin the order as well as the weights. The smoothing tests
 * read the ground through a callback that also logs which corners were asked for.
 */
#include "content/terrain/terrain_brushes.h"

#include "content/catalog/catalog_fixture.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// A grey TGA whose pixels are the given values, rows from the top.
std::vector<std::uint8_t> greyTga(std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& values) {
    return test::tgaFile({3, width, height, 8, 0x20}, values);
}

TEST(BrushImage, takesTheRedByteOfEachPixel) {
    // 24-bit pixels are stored blue, green, red.
    const std::optional<BrushImage> colour =
        BrushImage::fromTga(test::tgaFile({2, 2, 1, 24, 0x20}, {1, 2, 30, 4, 5, 60}));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->width, 2);
    EXPECT_EQ(colour->height, 1);
    // The third byte of each stored triple is kept: 30 out of 1, 2, 30 and 60 out of 4, 5, 60.
    EXPECT_EQ(colour->values, (std::vector<std::uint8_t>{30, 60}));

    const std::optional<BrushImage> grey = BrushImage::fromTga(greyTga(1, 2, {7, 200}));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->values, (std::vector<std::uint8_t>{7, 200}));
}

TEST(BrushImage, allowsSidesUpTo256) {
    // The limit holds for complete pictures: the one 257 wide brings all its 257 values and is
    // still refused. A side of 0 and bytes that are no TGA give an empty optional too.
    EXPECT_TRUE(BrushImage::fromTga(greyTga(256, 1, std::vector<std::uint8_t>(256, 9))));
    EXPECT_FALSE(BrushImage::fromTga(greyTga(257, 1, std::vector<std::uint8_t>(257, 9))));
    EXPECT_FALSE(BrushImage::fromTga(greyTga(0, 1, {})));
    EXPECT_FALSE(BrushImage::fromTga(test::bytesOf("not a picture")));
}

// Builds a package holding one picture. The defaults for group and instanceHigh are the key under
// which loadBrushProfile finds a picture, so a case can spoil one part of the key and leave the
// others right.
std::vector<std::uint8_t> terrainPackage(std::uint32_t instance, std::vector<std::uint8_t> picture,
                                         std::uint32_t group = kBrushProfileGroup, std::uint32_t instanceHigh = 0) {
    test::RawPackageBuilder package;
    package.indexMinorVersion = 2;
    package.add({kBrushProfileType, group, instance, instanceHigh, std::move(picture), {}, {}});
    return package.build();
}

fs::path terrainPath(const Product& pack) { return test::resOf(pack) / "Terrain" / "terrain.package"; }

TEST(BrushProfile, takesTheNewestPacksPicture) {
    struct Case {
        const char* name;
        std::function<void(const Product& newest)> spoil; // what becomes of the newer pack's package
        // 2 says the newer pack's picture was used, 1 says the search fell back to the base pack.
        std::optional<std::uint8_t> value;                // the profile's first weight
    };
    const Case cases[] = {
        {"both packs have it", [](const Product&) {}, 2},
        {"the newer pack has no terrain package", [](const Product& pack) { fs::remove(terrainPath(pack)); }, 1},
        {"the newer pack lacks the number",
         [](const Product& pack) { test::writeFile(terrainPath(pack), terrainPackage(8, greyTga(1, 1, {2}))); }, 1},
        {"the newer pack's picture has another group",
         [](const Product& pack) { test::writeFile(terrainPath(pack), terrainPackage(7, greyTga(1, 1, {2}), 5)); }, 1},
        {"the newer pack's picture has an instance-high",
         [](const Product& pack) {
             test::writeFile(terrainPath(pack), terrainPackage(7, greyTga(1, 1, {2}), kBrushProfileGroup, 1));
         },
         1},
        {"the newer pack's picture can't be decoded",
         [](const Product& pack) { test::writeFile(terrainPath(pack), terrainPackage(7, test::bytesOf("junk"))); }, 1},
        {"the newer pack's terrain package is no package",
         [](const Product& pack) { test::writeFile(terrainPath(pack), std::string_view("junk")); }, 1},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, because spoil removes or overwrites files that the next
        // case needs whole.
        test::TempFolder root;
        const Product base = test::catalogPack(root.path(), "base", 0);
        const Product newer = test::catalogPack(root.path(), "ep1", 1);
        test::writeFile(terrainPath(base), terrainPackage(7, greyTga(1, 1, {1})));
        test::writeFile(terrainPath(newer), terrainPackage(7, greyTga(1, 1, {2})));
        c.spoil(newer);
        const std::optional<BrushImage> profile = loadBrushProfile({newer, base}, 7);
        // Ends the test on a mismatch, so below this line c.value holds a number whenever profile
        // does.
        ASSERT_EQ(profile.has_value(), c.value.has_value()) << c.name;
        if (profile) {
            EXPECT_EQ(profile->values, std::vector<std::uint8_t>{*c.value}) << c.name;
        }
    }
}

TEST(BrushProfile, givesNothingWithoutAnyPicture) {
    test::TempFolder root;
    const Product base = test::catalogPack(root.path(), "base", 0);
    EXPECT_FALSE(loadBrushProfile({base}, 7)) << "no terrain package";
    // The package is now readable but holds number 8, while 7 is asked for: a picture under
    // another number is no substitute.
    test::writeFile(terrainPath(base), terrainPackage(8, greyTga(1, 1, {1})));
    EXPECT_FALSE(loadBrushProfile({base}, 7));
    EXPECT_FALSE(loadBrushProfile({}, 7)) << "no packs";
}

using Stamped = std::vector<std::tuple<int, int, int>>;

// Records the stamped corners in call order. Comparing the result with a list therefore also
// demands rows from low y to high y with x running fastest. The weight is widened to int to fit
// the tuple.
Stamped stamp(const BrushImage& image, float size, int cx, int cy, BrushWindow window) {
    Stamped corners;
    stampBrush(image, size, cx, cy, window, [&](int x, int y, std::uint8_t weight) {
        corners.push_back({x, y, weight});
    });
    return corners;
}

// 64 x 64 pixels; each pixel's weight names its 16-pixel block: 10 times the block row plus the block column.
BrushImage blockImage() {
    BrushImage image{64, 64, std::vector<std::uint8_t>(64 * 64)};
    // Pixel u = 40, v = 20 lies in block column 2 and block row 1 and gets 10 * 1 + 2 = 12. The
    // largest weight is 33, so the cast to a byte loses nothing.
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u)
            image.values[v * 64 + u] = static_cast<std::uint8_t>(10 * (v / 16) + u / 16);
    return image;
}

constexpr BrushWindow kWide{-100, -100, 100, 100};

TEST(BrushStamp, mapsTheCornersUnderTheBrushToTheProfile) {
    // Size 4 over 64 pixels: 16 pixels a unit. Two units left of the centre is column 0, two right is column
    // 64, past the picture.
    Stamped expected;
    // Corner (9, 11) is one unit left of the centre and one below it in the picture: column 32 -
    // 16 = 16, row 32 + 16 = 48, so block column 1, block row 3 and weight 31. Corner 12 would
    // need column 64, which is why the loops end at 11.
    for (int y = 8; y <= 11; ++y)
        for (int x = 8; x <= 11; ++x)
            expected.push_back({x, y, 10 * (y - 8) + (x - 8)});
    EXPECT_EQ(stamp(blockImage(), 4, 10, 10, kWide), expected);
}

TEST(BrushStamp, keepsToTheWindow) {
    // Both ends of the window are inclusive: x starts at 9 and y still reaches 10. Clipping must
    // not shift the picture, so corner (9, 8) keeps weight 1 although it is now the first one
    // stamped.
    const Stamped corners = stamp(blockImage(), 4, 10, 10, {9, 0, 20, 10});
    Stamped expected;
    for (int y = 8; y <= 10; ++y)
        for (int x = 9; x <= 11; ++x)
            expected.push_back({x, y, 10 * (y - 8) + (x - 8)});
    EXPECT_EQ(corners, expected);
    EXPECT_TRUE(stamp(blockImage(), 4, 10, 10, {20, 20, 30, 30}).empty());
    EXPECT_TRUE(stamp(blockImage(), 4, 10, 10, {5, 5, 4, 4}).empty()) << "an empty window";
}

TEST(BrushStamp, stampsNothingWithoutAPictureOrASize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is neither above nor below zero, so a test for size <= 0 alone would let it through.
    for (float size : {0.0f, -4.0f, nan})
        EXPECT_TRUE(stamp(blockImage(), size, 10, 10, kWide).empty()) << size;
    EXPECT_TRUE(stamp(BrushImage{}, 4, 10, 10, kWide).empty());
    EXPECT_TRUE(stamp(BrushImage{64, 0, {}}, 4, 10, 10, kWide).empty());
    // 64 x 64 pixels need 4096 values. With only three, reading the weight of nearly any pixel
    // would run past the end of the vector.
    EXPECT_TRUE(stamp(BrushImage{64, 64, {1, 2, 3}}, 4, 10, 10, kWide).empty()) << "fewer values than pixels";
}

TEST(BrushStamp, staysDefinedForExtremeSizesWindowsAndCentres) {
    // The window below reaches both ends of int and includes them. An int loop counting up to and
    // including the highest value would overflow on its last step, and so would adding the brush's
    // reach to the centre.
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const BrushWindow everything{small, small, big, big};

    // A huge brush covers the window with its centre pixel; a vanishing one touches its centre corner only.
    for (float size : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()})
        EXPECT_EQ(stamp(blockImage(), size, 0, 0, {-1, -1, 1, 0}),
                  (Stamped{{-1, -1, 22}, {0, -1, 22}, {1, -1, 22}, {-1, 0, 22}, {0, 0, 22}, {1, 0, 22}}))
            << size;
    // In float arithmetic 64 pixels divided by the smallest denormal is infinite, and the centre's
    // offset of zero times that is NaN. The centre corner must still land on pixel 32, 32, which
    // has weight 22.
    for (float size : {1e-30f, std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(stamp(blockImage(), size, 3, 4, kWide), (Stamped{{3, 4, 22}})) << size;

    // Only the offsets -2, -1 and 0 exist here, which gives 3 x 3 corners. The first sits on pixel
    // 0, 0 and the last is the centre itself.
    const Stamped atTheTop = stamp(blockImage(), 4, big, big, everything);
    ASSERT_EQ(atTheTop.size(), 9u);
    EXPECT_EQ(atTheTop.front(), (std::tuple<int, int, int>{big - 2, big - 2, 0}));
    EXPECT_EQ(atTheTop.back(), (std::tuple<int, int, int>{big, big, 22}));

    // Offsets 0 and 1 remain, on pixels 32 and 48. Offset 2 would be pixel 64, past the picture,
    // so the result is 2 x 2 corners.
    const Stamped atTheBottom = stamp(blockImage(), 4, small, small, everything);
    ASSERT_EQ(atTheBottom.size(), 4u) << "nothing left of or above the lowest corner";
    EXPECT_EQ(atTheBottom.front(), (std::tuple<int, int, int>{small, small, 22}));
    EXPECT_EQ(atTheBottom.back(), (std::tuple<int, int, int>{small + 1, small + 1, 33}));
}

TEST(BrushHeights, raisesAndLowersToTheStep) {
    struct Case {
        const char* name;
        float height;
        std::uint8_t weight;
        float strength, step;
        // An empty value means the function reports no new height for the corner.
        std::optional<float> raised, lowered;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected heights fit rounding away from the start: raising goes up to a step and
    // lowering goes down to one. From 1.1 with a change of 0.01, 1.11 goes up to 1.25 and 1.09
    // goes down to 1.0. Steps of 0.25 are exact in binary, so plain equality is enough.
    const Case cases[] = {
        {"weight 10 at strength 0.01", 1.0f, 10, 0.01f, 0.25f, 1.25f, 0.75f},
        {"a change too small for a step still moves one", 1.0f, 1, 0.01f, 0.25f, 1.25f, 0.75f},
        {"off the step", 1.1f, 1, 0.01f, 0.25f, 1.25f, 1.0f},
        {"weight 0", 1.0f, 0, 0.5f, 0.25f, std::nullopt, std::nullopt},
        {"no change lands on the height itself", 1.0f, 5, 0.0f, 0.25f, std::nullopt, std::nullopt},
        {"an infinite strength", 1.0f, 5, inf, 0.25f, std::nullopt, std::nullopt},
        {"a strength that is no number", 1.0f, 5, nan, 0.25f, std::nullopt, std::nullopt},
        {"a zero step", 1.0f, 5, 0.01f, 0.0f, std::nullopt, std::nullopt},
        {"past the float range", 3e38f, 255, 3e38f, 1.0f, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedHeight(c.height, c.weight, c.strength, c.step), c.raised) << c.name;
        EXPECT_EQ(loweredHeight(c.height, c.weight, c.strength, c.step), c.lowered) << c.name;
    }
}

// Heights from a table around (10, 10) with a default elsewhere, logging the corners asked.
struct Ground {
    // The height of any corner missing from the table.
    float around = 1;
    std::map<std::pair<int, int>, float> heights;
    std::vector<std::pair<int, int>> asked;

    // The returned function holds a pointer to this Ground, so the Ground must outlive it and stay
    // where it is. Functions from repeated calls share one table and one log.
    std::function<float(int, int)> heightAt() {
        return [this](int x, int y) {
            asked.push_back({x, y});
            const auto found = heights.find({x, y});
            return found != heights.end() ? found->second : around;
        };
    }
};

TEST(BrushHeights, smoothsAFifthOfTheWayToTheKernelsMean) {
    // Flat at 1 within the 3 x 3 kernel, 3 beyond it: only the 7 x 7 kernel sees the rise.
    Ground ground;
    ground.around = 3;
    // These nine corners are the whole 3 x 3 kernel, so at size 2 the mean equals the corner's own
    // height and there is nothing to change. At size 2.5 the other 40 corners count 3 each: 9 * 1
    // + 40 * 3 = 129.
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            ground.heights[{x, y}] = 1;
    EXPECT_EQ(smoothedHeight(10, 10, 2.0f, 0.25f, ground.heightAt()), std::nullopt);
    EXPECT_EQ(ground.asked.size(), 10u) << "9 kernel corners and the corner itself";
    // Empties the log so that the next count covers the second call alone.
    ground.asked.clear();
    // mean 129 / 49; 1 + (mean - 1) / 5 = 1.33 rounds to 1.25.
    EXPECT_EQ(smoothedHeight(10, 10, 2.5f, 0.25f, ground.heightAt()), 1.25f);
    EXPECT_EQ(ground.asked.size(), 50u);
    EXPECT_EQ(ground.asked.front(), (std::pair<int, int>{7, 7}));
    EXPECT_EQ(ground.asked[1], (std::pair<int, int>{8, 7})) << "rows of the kernel, x fastest";
}

TEST(BrushHeights, roundsSmoothedHeightsToTheNearestEvenStep) {
    // The corner at 0 among eight at 14.0625: mean 12.5, a fifth of the way is 2.5, which rounds to 2.
    Ground ground;
    ground.around = 14.0625f;
    // Only the centre is in the table: 8 * 14.0625 / 9 = 12.5. Rounding halves away from zero
    // would give 3 here, while the second case gives 4 under either rule, so it takes both to show
    // that ties go to the even step.
    ground.heights[{10, 10}] = 0;
    EXPECT_EQ(smoothedHeight(10, 10, 1, 1, ground.heightAt()), 2.0f);
    ground.around = 19.6875f; // mean 17.5: 3.5 rounds to 4
    EXPECT_EQ(smoothedHeight(10, 10, 1, 1, ground.heightAt()), 4.0f);
}

TEST(BrushHeights, leavesACornerWithin31FloatStepsOfItsSmoothedHeight) {
    // One neighbour 45k float steps above 1 moves the corner k steps: the kernel's mean rises 5k steps.
    const float unit = std::nextafter(1.0f, 2.0f) - 1.0f;
    for (int k : {8, 31, 32}) {
        Ground ground;
        // For k = 31 the neighbour is 1395 float steps up, the mean over nine corners 155, and a
        // fifth of that is 31: left alone. For k = 32 the corner moves.
        ground.heights[{11, 10}] = 1.0f + static_cast<float>(45 * k) * unit;
        const std::optional<float> smoothed = smoothedHeight(10, 10, 1, unit, ground.heightAt());
        if (k <= 31)
            EXPECT_EQ(smoothed, std::nullopt) << k;
        else
            EXPECT_EQ(smoothed, 1.0f + static_cast<float>(k) * unit) << k;
    }
}

TEST(BrushHeights, givesNothingForASmoothedHeightThatIsNotFinite) {
    Ground ground;
    EXPECT_EQ(smoothedHeight(10, 10, 1, 0, ground.heightAt()), std::nullopt) << "a zero step";
    // One infinite corner makes the whole mean infinite. The same table entry is then overwritten
    // with NaN, which spreads through the mean in the same way.
    ground.heights[{9, 9}] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(smoothedHeight(10, 10, 1, 0.25f, ground.heightAt()), std::nullopt);
    ground.heights[{9, 9}] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(smoothedHeight(10, 10, 1, 0.25f, ground.heightAt()), std::nullopt);
}

TEST(BrushHeights, smoothsAtTheEndsOfTheIntRangeWithTheCornersThatExist) {
    const int big = std::numeric_limits<int>::max();
    Ground ground;
    ground.around = 2;
    // Columns and rows beyond the highest int don't exist, so the 3 x 3 kernel shrinks to 2 x 2:
    // (2 + 2 + 2 + 0) / 4 = 1.5.
    ground.heights[{big, big}] = 0;
    // Four corners, one of them the corner itself: mean 1.5, so 0.3 rounds to 0.25.
    EXPECT_EQ(smoothedHeight(big, big, 1, 0.25f, ground.heightAt()), 0.25f);
    // Four kernel corners, then the corner itself once more.
    EXPECT_EQ(ground.asked.size(), 5u);
}

} // namespace
} // namespace wrn::content
