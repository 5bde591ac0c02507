/*
 * Checks that fill() writes a finished lighting solve into the images named by a scene's light map
 * record: floor maps, the wall map and the incidence pictures derived from them. The tests build a
 * small floor grid or wall run, let the support helpers append the images, call fill() and compare
 * texels with hand-worked numbers or with the lightmaptexels and lotshadow functions. Images store
 * red, green, blue, alpha while Pixel runs blue, green, red, alpha, so the helpers here swap the
 * order in both directions. Shade is set up by choosing how far a texel lies below the shadow top.
 */
#include "scene/lighting/lot_light_maps.h"

#include "scene/lighting/bump_normals.h"
#include "scene/lighting/light_map_grids.h"
#include "scene/lighting/light_map_texels.h"
#include "support/light_map_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace wrn::scene::lotlightmaps {
namespace {

using lightmaptexels::Pixel;
using test::floorGrid;
using wrn::test::appendImage;
using wrn::test::filledImage;
using Color = std::array<float, 3>;
using Normal = std::array<float, 3>;

// Mid grey with full alpha, handed to floorTexels when the floor incidence test rebuilds its
// source picture.
constexpr Pixel kFill{0x80, 0x80, 0x80, 0xFF};

// Rows lie one after another, four bytes to a texel: in a 16 wide image (3, 3) starts at byte (3 x
// 16 + 3) x 4 = 204. The coordinates are not checked, so they have to lie inside the image.
Pixel rgbaAt(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + std::size_t(x)) * 4];
    return {p[2], p[1], p[0], p[3]}; // stored red, green, blue, alpha
}

// Adds through the lightmaptexels helper instead of by hand, so expected sums that overflow a
// byte, and their alpha, follow that helper's rules.
Pixel plus(Pixel a, Pixel b) { return lightmaptexels::lightmaptexels_detail::added(a, b); }

// The unlit colour 0.5 together with a room share of 0.5 gives the 32 added in the indoor tests.
// The height clamp 0.3 differs from the 0.8 expected for walls, so the incidence tests can tell
// which of the two was used as bias.
lotlighting::Settings settingsWith(std::vector<lightmaptexels::OutdoorLight> lights) {
    lotlighting::Settings settings;
    settings.outdoor = {std::move(lights), {0.2f, 0.3f, 0.4f}, 1};
    settings.unlitRoomColor = {0.5f, 0.5f, 0.5f};
    settings.incidenceMapHeightClamp = 0.3f;
    return settings;
}

// Level n lies flat at height 3n whatever the corner, so a texel on level 0 stands at 0 and its
// depth below the shadow equals the shadow top itself.
lotshadow::Inputs flatInputs(int width, int height) {
    lotshadow::Inputs inputs;
    inputs.width = width;
    inputs.height = height;
    inputs.levels = 1;
    inputs.corner = [](int, int, int level) { return float(level) * 3; };
    return inputs;
}

// The grid has 8 entries along a tile side, so 2 x 1 tiles need 16 x 8. Its lists must hold width
// x height entries; the test with a shortened list shows what fill() does otherwise.
lotshadow::Grid shadowGrid(int width, int height, float top) {
    const std::size_t count = std::size_t(width) * std::size_t(height);
    return {width, height, std::vector<float>(count, top), std::vector<float>(count, 0),
            std::vector<float>(count, top)};
}

// Cells alternating light and dark, so incidence pictures have something to show.
floorlight::Grid gradientGrid(int width, int height) {
    floorlight::Grid grid = floorGrid(width, height, 0);
    for (int cy = 0; cy < 2 * height; ++cy)
        for (int cx = 0; cx < 2 * width; ++cx) {
            // A tile has two cells along each side, so a 4 x 4 grid has 8 x 8 of them. Red
            // switches between 0 and 0.8 along x and green between 0 and 0.6 along y, which gives
            // slopes in both directions; blue stays constant.
            test::halfOf(grid, cx, cy).color = {0.8f * float(cx % 2), 0.6f * float(cy % 2), 0.2f};
            test::halfOf(grid, cx, cy).dirs = 0xFF;
        }
    return grid;
}

TEST(FillLightMaps, aSceneWithoutLightMapsIsUntouched) {
    Scene scene;
    appendImage(scene, filledImage(16, 16, 7));
    lotlighting::Result result;
    result.floors.push_back(floorGrid(2, 2, 0));
    fill(scene, result, settingsWith({}), nullptr);
    EXPECT_FALSE(scene.lightMaps);
    ASSERT_EQ(scene.images.size(), 1u);
    EXPECT_EQ(scene.images[0].pixels, filledImage(16, 16, 7).pixels);
}

TEST(FillLightMaps, levelsBelowTheRecordAndImagesOfAnotherSizeArePassedOver) {
    Scene scene;
    // The record's first level is 0 while the solve starts at -1, so entries have to be matched by
    // level and not by position: floors[1] belongs to floorImages[0].
    scene.lightMaps = LightMaps{};
    scene.lightMaps->firstLevel = 0;
    scene.lightMaps->floorImages = {appendImage(scene, filledImage(16, 16, 1)),
                                    appendImage(scene, filledImage(8, 8, 1))};
    lotlighting::Result result;
    result.firstLevel = -1;
    // Three storeys of 2 x 2 tiles, 16 x 16 texels each. Level -1 has no entry in the record,
    // level 0 fits its 16 x 16 image, and level 1 meets an 8 x 8 image and must not be written.
    // The bright 0.9 of the basement would show at once if it landed in entry 0.
    result.floors = {floorGrid(2, 2, -1, {0.9f, 0.9f, 0.9f}, false, 1),
                     floorGrid(2, 2, 0, {0.25f, 0.5f, 0.75f}, false, 1), floorGrid(2, 2, 1)};
    fill(scene, result, settingsWith({}), nullptr);
    // The ground storey went into entry 0, untouched by the storey below it.
    EXPECT_EQ(rgbaAt(scene.images[0], 3, 3), walllight::pack({0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(scene.images[1].pixels, filledImage(8, 8, 1).pixels);
}

TEST(FillLightMaps, floorTexelsGoInAsRedGreenBlueAlphaWithTheRoomsUnlitLight) {
    Scene scene;
    lotlighting::Result result;
    result.floors = {floorGrid(1, 1, 0, {0.25f, 0.5f, 0.75f}, false, 1)};
    result.rooms[1].unlitShare = 0.5f;
    wrn::test::addFloorLightMaps(scene, result);
    fill(scene, result, settingsWith({}), nullptr);
    const Image& image = scene.images[std::size_t(scene.lightMaps->floorImages[0])];
    // 0.5 x 0.5 x 0.5 of the unlit colour is 32 in each byte.
    const std::uint8_t* p = &image.pixels[0];
    // Reads the raw bytes instead of going through rgbaAt, so the stored order itself is tested:
    // 96, 160, 224 from the front. With red and blue exchanged the first byte would be 224.
    EXPECT_EQ(p[0], 64 + 32);
    EXPECT_EQ(p[1], 128 + 32);
    EXPECT_EQ(p[2], 192 + 32);
    EXPECT_EQ(p[3], 255);
}

// One depth below the shadow top and the alpha byte an outdoor texel must get for it.
struct ShadeRow {
    const char* name;
    float depth; // below the shadow top
    int alpha;
};

class OutdoorShade : public testing::TestWithParam<ShadeRow> {};

// Tile 0 is indoors, tile 1 outdoors under a shadow top `depth` above its floor.
TEST_P(OutdoorShade, anOutdoorTexelTakesItsShadeAsAlphaAndIndoorsKeeps255) {
    const ShadeRow& row = GetParam();
    Scene scene;
    lotlighting::Result result;
    result.floors = {floorGrid(2, 1, 0)};
    // floorGrid makes outdoor halves unless told otherwise, so tile 0 is turned indoors here and
    // tile 1 is left as it is.
    test::eachHalfOfTile(result.floors[0], 0, 0, 0, [](floorlight::Half& h) { h.outdoor = false; });
    wrn::test::addFloorLightMaps(scene, result);
    // The floor of level 0 lies at height 0, so passing the depth as the shadow top puts the floor
    // exactly that far below it. A negative depth puts the floor above the shadow.
    const lotshadow::Grid grid = shadowGrid(16, 8, row.depth);
    const lotshadow::Inputs inputs = flatInputs(2, 1);
    const Sunlight sunlight{&grid, &inputs, 1, {}, {}, nullptr};
    const lotlighting::Settings settings = settingsWith({{{1, 1, 1}, 0.5f, {0, 0, 1}}});
    fill(scene, result, settings, &sunlight);
    const Image& image = scene.images[std::size_t(scene.lightMaps->floorImages[0])];
    EXPECT_EQ(rgbaAt(image, 3, 4).a, 255);
    // Column 11 is the fourth texel column of tile 1, which starts at 8.
    const Pixel outdoor = rgbaAt(image, 11, 4);
    EXPECT_EQ(int(outdoor.a), row.alpha);
    const float sun = lotshadow::sunVisible(row.depth, 1);
    // The shade reaches the colour as well as the alpha: the outdoor light is added with the same
    // visible share of sun. Alpha has its own check, so both sides are compared with alpha set to
    // 0.
    Pixel expected =
        plus(walllight::pack({0.25f, 0.5f, 0.75f}), lightmaptexels::outdoorAdd(settings.outdoor, {0, 0, 1}, sun));
    EXPECT_EQ((Pixel{outdoor.b, outdoor.g, outdoor.r, 0}), (Pixel{expected.b, expected.g, expected.r, 0}));
}

// The alphas agree with 256 x sqrt(1 - depth), cut to a whole number and held to 0 to 255: depth
// 0.4375 gives 256 x 0.75 = 192 and depth 0.19 gives 256 x 0.9 = 230.4, so 230. At depth 0 the
// product is 256, which no longer fits a byte.
INSTANTIATE_TEST_SUITE_P(Depths, OutdoorShade,
                         testing::Values(ShadeRow{"inTheSun", -1, 255}, ShadeRow{"atTheTop", 0, 255},
                                         ShadeRow{"justUnderHeldTo255", 0.0001f, 255},
                                         ShadeRow{"threeQuartersOf256", 0.4375f, 192},
                                         ShadeRow{"ninetyPercent", 0.19f, 230}, ShadeRow{"deep", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the ground storey a bare tile is shaded from the drawn ground under it and takes the ground's normal there;
// an upper storey keeps its corner height and faces straight up.
TEST(FillLightMaps, bareGroundTilesTakeTheGroundHeightAndNormal) {
    Scene scene;
    lotlighting::Result result;
    result.floors = {floorGrid(2, 1, 0), floorGrid(2, 1, 1)};
    wrn::test::addFloorLightMaps(scene, result);
    lotshadow::Grid grid = shadowGrid(16, 8, 3.4375f); // 0.4375 over level 1's corners
    // Raises the ground to 3 while the level 0 corners stay at 0. The two possible heights then
    // lie 0.4375 and 3.4375 below the shadow top, so the alpha, 192 or 0, tells which one was
    // used.
    std::fill(grid.ground.begin(), grid.ground.end(), 3.0f);
    const lotshadow::Inputs inputs = flatInputs(2, 1);
    std::vector<std::array<float, 2>> asked;
    // The same direction as the light below: their dot product is 1, against 0.8 for a normal
    // facing straight up.
    const Normal tilted{0.6f, 0, 0.8f};
    const Sunlight sunlight{&grid,
                            &inputs,
                            1,
                            [](int tx, int) { return tx == 1; },
                            [&](float x, float y) {
                                asked.push_back({x, y});
                                return tilted;
                            },
                            nullptr};
    const lotlighting::Settings settings = settingsWith({{{1, 1, 1}, 0.5f, {0.6f, 0, 0.8f}}});
    fill(scene, result, settings, &sunlight);
    const Image& ground = scene.images[std::size_t(scene.lightMaps->floorImages[0])];
    const Image& upper = scene.images[std::size_t(scene.lightMaps->floorImages[1])];
    const Pixel floor = walllight::pack({0.25f, 0.5f, 0.75f});
    // The expected colour for a normal and a depth, built from the floor's own light plus outdoor
    // light. Alpha is zeroed because plus() also adds that byte and the shade in it is checked
    // separately.
    const auto colourOf = [&](const Normal& normal, float depth) {
        Pixel p = plus(floor, lightmaptexels::outdoorAdd(settings.outdoor, normal, lotshadow::sunVisible(depth, 1)));
        p.a = 0;
        return p;
    };
    const auto withoutAlpha = [](Pixel p) { return Pixel{p.b, p.g, p.r, 0}; };
    // Tile 0 stands on its corner height 0, deep under the top; tile 1 on the ground at 3.
    EXPECT_EQ(rgbaAt(ground, 2, 2).a, 0);
    EXPECT_EQ(withoutAlpha(rgbaAt(ground, 2, 2)), colourOf({0, 0, 1}, 3.4375f));
    EXPECT_EQ(rgbaAt(ground, 8 + 5, 2).a, 192);
    EXPECT_EQ(withoutAlpha(rgbaAt(ground, 8 + 5, 2)), colourOf(tilted, 0.4375f));
    EXPECT_EQ(rgbaAt(upper, 8 + 5, 2).a, 192);
    EXPECT_EQ(withoutAlpha(rgbaAt(upper, 8 + 5, 2)), colourOf({0, 0, 1}, 0.4375f));
    ASSERT_EQ(asked.size(), 64u); // tile 1 of the ground storey only
    // Calls come row by row, so entry 8 x 2 + 5 is column 5 of row 2: x = 1 + 5/8 and y = 2/8. The
    // ground is asked at the texel's corner; its centre would be 1.6875, 0.3125.
    EXPECT_FLOAT_EQ(asked[8 * 2 + 5][0], 1.625f);
    EXPECT_FLOAT_EQ(asked[8 * 2 + 5][1], 0.25f);
}

TEST(FillLightMaps, aShadowGridWhoseListsDoNotCoverItIsTakenAsNone) {
    lotlighting::Result result;
    result.floors = {floorGrid(2, 1, 0)};
    result.walls.runs = {walllight::Run{}};
    Scene broken, plain;
    wrn::test::addFloorLightMaps(broken, result);
    wrn::test::addFloorLightMaps(plain, result);
    lotshadow::Grid grid = shadowGrid(16, 8, 5);
    // Leaves 8 of the 128 entries that 16 x 8 calls for. Taking the grid at its stated size would
    // read past the end of the list, so the outcome has to equal a fill with no sunlight at all.
    grid.shadowTop.resize(8);
    const lotshadow::Inputs inputs = flatInputs(2, 1);
    const Sunlight sunlight{&grid, &inputs, 1, {}, {}, nullptr};
    const lotlighting::Settings settings = settingsWith({{{1, 1, 1}, 0.5f, {0, 0, 1}}});
    fill(broken, result, settings, &sunlight);
    fill(plain, result, settings, nullptr);
    EXPECT_EQ(broken.images[0].pixels, plain.images[0].pixels);
}

// A wall piece whose texel columns, padding included, hold one colour, so blending with
// neighbouring texels can't alter the expected value.
walllight::Segment segmentOf(float x0, float y0, float x1, float y1, Pixel p) {
    walllight::Segment segment;
    segment.x0 = x0;
    segment.y0 = y0;
    segment.x1 = x1;
    segment.y1 = y1;
    for (auto& column : segment.padded)
        column.fill(p);
    return segment;
}

// A run holding a single segment. Room 0 is the outdoors in these tests; room 1 has the unlit
// share set in wallScene.
walllight::Run runOf(std::int16_t room, walllight::Segment segment) {
    walllight::Run run;
    run.room = room;
    run.segments = {segment};
    return run;
}

struct WallScene {
    Scene scene;
    lotlighting::Result result;
};

// The runs go into the result before addWallLightMap is called, because the rectangles are laid
// out from the result. A test that wants other rectangles edits the record afterwards.
WallScene wallScene(std::vector<walllight::Run> runs) {
    WallScene out;
    out.result.floors = {floorGrid(2, 2, 0)};
    out.result.walls.outsideAmbient = {0.25f, 0.25f, 0.25f}; // packs to 64
    out.result.walls.runs = std::move(runs);
    out.result.rooms[1].unlitShare = 0.5f;
    wrn::test::addWallLightMap(out.scene, out.result);
    return out;
}

const Image& wallMap(const WallScene& w) { return w.scene.images[std::size_t(w.scene.lightMaps->wallImage)]; }

// The channels differ so that mixed-up ones show. Indoors half of them is 50, 60, 70; outdoors
// half of what exceeds the ambient 64 is 18, 28, 38.
constexpr Pixel kPanelLight{100, 120, 140, 255};

TEST(FillWalls, anIndoorFaceIsHalfItsLightPlusTheRoomsUnlitColour) {
    WallScene w = wallScene({runOf(1, segmentOf(0, 0, 1, 0, kPanelLight))});
    fill(w.scene, w.result, settingsWith({}), nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgbaAt(wallMap(w), x, y), (Pixel{50 + 32, 60 + 32, 70 + 32, 255}));
}

struct OutdoorFaceRow {
    const char* name;
    std::vector<lightmaptexels::OutdoorLight> lights;
};

// Faces for which the whole rectangle takes one outdoor colour, without texel by texel shading.
class UniformOutdoorFace : public testing::TestWithParam<OutdoorFaceRow> {};

// The face from (0, 1) to (1, 1) faces -y.
TEST_P(UniformOutdoorFace, takesHalfItsLightOverTheAmbientPlusOneOutdoorColour) {
    WallScene w = wallScene({runOf(0, segmentOf(0, 1, 1, 1, kPanelLight))});
    const lotshadow::Grid grid = shadowGrid(16, 16, 100); // all in shadow, were it asked
    const lotshadow::Inputs inputs = flatInputs(2, 2);
    const Sunlight sunlight{&grid, &inputs, 1, {}, {}, nullptr};
    const lotlighting::Settings settings = settingsWith(GetParam().lights);
    fill(w.scene, w.result, settings, &sunlight);
    // The last argument 1 is full sun: the shadow grid above would give 0 if it were consulted.
    const Pixel outdoor = lightmaptexels::outdoorAdd(settings.outdoor, {0, -1, 0}, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgbaAt(wallMap(w), x, y), plus(Pixel{18, 28, 38, 255}, outdoor));
}

// In the second row the first light points along +y, away from the face, while the second shines
// straight onto it. The expected colour still has no shade, so a later light facing the wall does
// not bring the shadow in.
INSTANTIATE_TEST_SUITE_P(Lights, UniformOutdoorFace,
                         testing::Values(OutdoorFaceRow{"noOutdoorLights", {}},
                                         OutdoorFaceRow{"turnedAwayFromTheFirst",
                                                        {{{1, 1, 1}, 1, {0, 1, 0}}, {{1, 0, 0}, 1, {0, -1, 0}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillWalls, aSunwardFourByEightFaceIsShadedTexelByTexel) {
    WallScene w = wallScene({runOf(0, segmentOf(0, 1, 1, 1, kPanelLight))});
    // In front of the face lies texel row 7; columns 0 to 3 are shaded up to 1.5, columns 4 to 7 up to 0.5.
    lotshadow::Grid grid = shadowGrid(8, 8, -1000);
    // Entries are stored row by row, so row 7 starts at 56. It is the last row before y = 1, where
    // the face stands looking towards -y; the rest of the grid stays at -1000 and shades nothing.
    for (int c = 0; c < 8; ++c)
        grid.shadowTop[std::size_t(7 * 8 + c)] = c < 4 ? 1.5f : 0.5f;
    const lotshadow::Inputs inputs = flatInputs(1, 1);
    const Sunlight sunlight{&grid, &inputs, 1, {}, {}, nullptr};
    const lotlighting::Settings settings = settingsWith({{{1, 0.5f, 0.25f}, 1, {0, -0.8f, 0.6f}}});
    fill(w.scene, w.result, settings, &sunlight);
    // u runs -0.25, 0.25, 0.75, 1.25 along the face (off the grid, column 2, column 6, off the grid); the height
    // f x 3 from f = -1/12 in steps of 1/6 up the face.
    const std::array<float, 4> top{-1000, 1.5f, 0.5f, -1000};
    float f = float(-1.0 / 12);
    for (int r = 0; r < 8; ++r, f += float(1.0 / 6))
        for (int c = 0; c < 4; ++c) {
            // Column 1 has its top at 1.5. Row 0 lies at height -0.25, depth 1.75, and gets no
            // sun; row 3 at 1.25 is 0.25 deep and partly lit; row 4 at 1.75 is above the shadow.
            // Columns 0 and 3 fall off the grid and count as fully lit.
            const float sun = lotshadow::sunVisible(top[std::size_t(c)] - 3 * f, 1);
            const Pixel expected =
                plus(Pixel{18, 28, 38, 255}, lightmaptexels::outdoorAdd(settings.outdoor, {0, -1, 0}, sun));
            EXPECT_EQ(rgbaAt(wallMap(w), c, 7 - r), expected) << r << ", " << c;
        }
    // Guards against a run in which nothing was shaded: the bottom texel of column 1 is dark while
    // that of column 0 is in the sun.
    EXPECT_NE(rgbaAt(wallMap(w), 1, 7), rgbaAt(wallMap(w), 0, 7));
}

TEST(FillWalls, faceTexelsLandBottomUpInTheirRectangleAndFacesWithoutOneArePassedOver) {
    walllight::Segment segment = segmentOf(0, 0, 1, 0, {});
    // Blue grows with the row and green with the column, so a face that is flipped, mirrored or
    // transposed no longer matches.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 8; ++r)
            segment.padded[std::size_t(c)][std::size_t(r)] = {std::uint8_t(20 * r), std::uint8_t(40 * c), 0, 255};
    WallScene w = wallScene({runOf(1, segment)});
    w.result.walls.runs.push_back(runOf(1, segmentOf(5, 5, 6, 5, {250, 250, 250, 255})));
    // Keys are level, x0, y0, x1, y1 and rectangles are left, top, right, bottom with the far
    // edges left out, so this face must land in columns 8 to 11.
    w.scene.lightMaps->wallRects[{0, 0, 0, 1, 0}] = {8, 0, 12, 8}; // moved from the corner
    w.scene.lightMaps->wallRects.erase({0, 5, 5, 6, 5});
    const std::vector<std::uint8_t> before = wallMap(w).pixels;
    fill(w.scene, w.result, settingsWith({}), nullptr);
    const std::vector<Pixel> texels =
        lightmaptexels::panelTexels(segment.padded, {4, 8}, {}, 0.5f, false, w.result.walls.threshold);
    // Row 0 is the foot of the face and images start at the top, so row r is written to y = 7 - r.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rgbaAt(wallMap(w), 8 + c, 7 - r), plus(texels[std::size_t(r * 4 + c)], {32, 32, 32, 0}))
                << r << c;
    // Nothing else of the map changed: the second face has no rectangle.
    std::vector<std::uint8_t> after = wallMap(w).pixels;
    // Puts the starting value 128 back into the one rectangle that may change; the remaining bytes
    // of the 512 wide map then have to equal the copy taken before the fill.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 12; ++x)
            for (int k = 0; k < 4; ++k)
                after[(std::size_t(y) * 512 + std::size_t(x)) * 4 + std::size_t(k)] = 128;
    EXPECT_EQ(after, before);
}

struct OutdoorWallRow {
    const char* name;
    bool outdoorInFront;
};

// Covers faces named only in the record's outdoorWalls list, with no run in the solve to supply
// their light.
class OutdoorWallKeys : public testing::TestWithParam<OutdoorWallRow> {};

TEST_P(OutdoorWallKeys, areSetToOneFlatColourOnlyWithOutdoorFloorInFront) {
    WallScene w = wallScene({});
    const LightMaps::FaceKey key{0, 0, 1, 1, 1}; // faces -y, onto cell (1, 1)
    w.scene.lightMaps->wallRects[key] = {4, 0, 8, 8};
    // The second key has no rectangle, so it has to be skipped without touching the map.
    w.scene.lightMaps->outdoorWalls = {key, {0, 3, 3, 4, 3}};
    // Cell (1, 1) spans 0.5 to 1 in both directions and so touches the face from its -y side. The
    // outdoor flag of this one half decides the outcome.
    test::halfOf(w.result.floors[0], 1, 1).outdoor = GetParam().outdoorInFront;
    Image& map = w.scene.images[std::size_t(w.scene.lightMaps->wallImage)];
    std::fill(map.pixels.begin(), map.pixels.end(), 250); // set, not added, shows against this
    const lotlighting::Settings settings = settingsWith({{{1, 1, 1}, 0.5f, {0, -1, 0}}});
    fill(w.scene, w.result, settings, nullptr);
    Pixel flat = lightmaptexels::outdoorAdd(settings.outdoor, {0, -1, 0}, 1);
    flat.a = 255;
    const Pixel expected = GetParam().outdoorInFront ? flat : Pixel{250, 250, 250, 250};
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(rgbaAt(map, x, y), expected);
}

INSTANTIATE_TEST_SUITE_P(Fronts, OutdoorWallKeys,
                         testing::Values(OutdoorWallRow{"outdoor", true}, OutdoorWallRow{"indoor", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Turns Pixel order back into image order so that the rebuilt floor texels can be passed to
// incidenceMap like a stored picture.
Image rgbaOf(const lightmaptexels::FloorImage& texels) {
    Image image = filledImage(std::uint32_t(texels.width), std::uint32_t(texels.height), 0);
    for (std::size_t t = 0; t < texels.texels.size(); ++t) {
        const Pixel p = texels.texels[t];
        image.pixels[t * 4 + 0] = p.r;
        image.pixels[t * 4 + 1] = p.g;
        image.pixels[t * 4 + 2] = p.b;
        image.pixels[t * 4 + 3] = p.a;
    }
    return image;
}

TEST(FillIncidence, floorsUseTheTexelsBeforeOutdoorLightAndTheHeightClampAsBias) {
    Scene scene;
    lotlighting::Result result;
    result.floors = {gradientGrid(4, 4)};
    wrn::test::addFloorLightMaps(scene, result);
    lotlighting::Settings settings = settingsWith({});
    settings.outdoor.ambient = {2, 2, 2}; // holds the whole floor at 255
    settings.incidenceMapScale = 1;       // small enough for the bias to show
    fill(scene, result, settings, nullptr);
    const Image source = rgbaOf(lightmaptexels::floorTexels(result.floors[0], kFill));
    const Image& written = scene.images[std::size_t(scene.lightMaps->incidenceImages[0])];
    const Image& map = scene.images[std::size_t(scene.lightMaps->floorImages[0])];
    // The first line fixes source, scale and bias together. The other two rule out lookalikes: the
    // wall bias 0.8, and the finished map, which the strong ambient light has flattened to 255.
    EXPECT_EQ(written.pixels, incidenceMap(source, settings.incidenceMapScale, 0.3f).pixels);
    EXPECT_NE(written.pixels, incidenceMap(source, settings.incidenceMapScale, 0.8f).pixels);
    EXPECT_NE(written.pixels, incidenceMap(map, settings.incidenceMapScale, 0.3f).pixels);
}

TEST(FillIncidence, wallsUseTheWorkingCopyBeforeOutdoorLightWithBiasPointEight) {
    walllight::Segment segment = segmentOf(0, 1, 1, 1, {});
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 8; ++r)
            segment.padded[std::size_t(c)][std::size_t(r)] = {std::uint8_t(90 + 20 * r), std::uint8_t(70 + 30 * c), 80,
                                                              255};
    WallScene w = wallScene({runOf(0, segment)});
    lotlighting::Settings settings = settingsWith({});
    settings.outdoor.ambient = {2, 2, 2};
    settings.incidenceMapScale = 1;
    // Copied before the fill because incidenceMap works on the whole wall map, including the parts
    // no face covers.
    const Image before = wallMap(w);
    fill(w.scene, w.result, settings, nullptr);
    Image working = before;
    const std::vector<Pixel> texels =
        lightmaptexels::panelTexels(segment.padded, {4, 8}, w.result.walls.outsideAmbient, 0.5f, false, 0.4f);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            const Pixel p = texels[std::size_t(r * 4 + c)];
            // Same placement as in the map: 512 texels to a row, the foot of the face on row 7,
            // bytes in red, green, blue, alpha order.
            std::uint8_t* out = &working.pixels[(std::size_t(7 - r) * 512 + std::size_t(c)) * 4];
            out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
        }
    const Image& written = w.scene.images[std::size_t(w.scene.lightMaps->wallIncidenceImage)];
    EXPECT_EQ(written.pixels, incidenceMap(working, settings.incidenceMapScale, 0.8f).pixels);
    EXPECT_NE(written.pixels, incidenceMap(working, settings.incidenceMapScale, 0.3f).pixels);
    EXPECT_NE(written.pixels, incidenceMap(wallMap(w), settings.incidenceMapScale, 0.8f).pixels);
}

TEST(FillIncidence, aTargetOfAnotherSizeIsLeftAlone) {
    Scene scene;
    lotlighting::Result result;
    result.floors = {gradientGrid(4, 4)};
    wrn::test::addFloorLightMaps(scene, result);
    Image& incidence = scene.images[std::size_t(scene.lightMaps->incidenceImages[0])];
    // The 4 x 4 floor has 32 x 32 texels, so a 17 x 16 target can't hold its picture. Both bytes
    // and width are checked, since replacing the image would be as wrong as writing into it.
    incidence = filledImage(17, 16, 3);
    const Image before = incidence;
    fill(scene, result, settingsWith({}), nullptr);
    EXPECT_EQ(scene.images[std::size_t(scene.lightMaps->incidenceImages[0])].pixels, before.pixels);
    EXPECT_EQ(scene.images[std::size_t(scene.lightMaps->incidenceImages[0])].width, 17u);
}

} // namespace
} // namespace wrn::scene::lotlightmaps
