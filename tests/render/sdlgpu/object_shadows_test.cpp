/*
 * Checks what a layout of object shadows turns into on the GPU: the uniform values, the texture of
 * places, the table of tiles, the packed mask and the atlas of pictures. A test builds a Layout,
 * hands it to the renderer, then runs the update alone or draws a whole frame, and reads textures
 * or pixels back. The tests that run only the update compare exact floats, while those that draw
 * show when a layout is taken up and what it does to the floor. Handing over has to come first,
 * because the update works on the layout handed last.
 */
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"
#include "scene/shadows/object_shadow_picture.h"

#include "render/sdlgpu/lighting_uploads.h"
#include "support/scene_fixture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>

namespace wrn::render {
namespace {

using scene::objectshadow::Layout;
using scene::objectshadow::Picture;
using scene::objectshadow::Placement;
using test::allZero;
using test::Bytes;
using test::filledGrid;
using test::floatsOf;
using test::kSun;
using test::litGround;
using test::SceneFixture;
using test::zoraBalls;
using test::hooks::TraceEntry;

// Size of the frames that are drawn whole. pixelOf projects with the same two numbers, so a
// picture of another size can't be looked up with it.
constexpr int kWidth = 128;
constexpr int kHeight = 96;
// Side of the atlas in texels. Cells are 128 texels wide, so 16 fit in a row and 16 x 16 = 256 in
// the whole atlas, which is the limit the tests below push against.
constexpr std::uint32_t kAtlas = 2048;

// Resumes one character past the start of the last match, so overlapping matches count too: "aa"
// is found twice in "aaa".
std::size_t occurrences(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// A placement of picture `picture` over the rectangle, its camera numbered so each float tells where it went.
Placement placement(std::int64_t picture, std::array<float, 4> rect, std::int32_t level = 0) {
    Placement p;
    p.picture = picture;
    p.rect = rect;
    p.level = level;
    // Runs from 0.5 to 15.5. No entry is zero, so a texel that was merely cleared can't pass for a
    // camera value.
    for (std::size_t i = 0; i < 16; ++i)
        p.camera[i] = float(i) + 0.5f;
    return p;
}

// `count` pictures of no mesh, each 64 texels.
Layout pictures(std::size_t count) {
    Layout layout;
    layout.pictures.resize(count);
    for (Picture& picture : layout.pictures) {
        // With no mesh to wait for, such a layout is taken up without a scene being prepared. The
        // tests that use it look at places, table and values and not at the atlas.
        picture.model = -1;
        picture.size = 64;
    }
    return layout;
}

// A floor (mesh 0, part floor, lit by nothing) and above it a box standing off the ground (mesh 1).
scene::Scene floorAndBox(bool withBox = true) {
    scene::Scene scene;
    scene::Material material = SceneFixture::material(0);
    material.color = {0.8f, 0.8f, 0.8f, 1};
    scene.materials = {material};
    scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(-4, -4, 4, 4, 0, 0)})};
    // Without the box there is no mesh 1, which is what the pictures of boxLayout are drawn from.
    // A layout handed over in that state has to wait.
    if (withBox)
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::box({-0.25f, -0.25f, 0.3f}, {0.25f, 0.25f, 1.8f})}));
    // Only the floor gets an instance. The box is there as a mesh to draw pictures from and
    // doesn't show in the frame itself.
    scene.instances.emplace_back();
    scene.instances.back().mesh = 0;
    scene.instances.back().part = scene::Part::kFloor;
    return scene;
}

// The box's picture at `count` turns of nothing, placed once at the origin over the floor around it.
std::shared_ptr<Layout> boxLayout(const scene::Scene& scene, std::size_t count = 1) {
    // Reads mesh 1, so the scene must have been made with its box, even when the renderer was
    // given the scene without it.
    const std::optional<Picture> picture = scene::objectshadow::picture(scene.meshes[1], 1, 0, kSun);
    EXPECT_TRUE(picture);
    auto layout = std::make_shared<Layout>();
    // All pictures are alike, so `count` changes how many atlas cells are drawn and each of them
    // can be checked against the same camera.
    layout->pictures.assign(count, *picture);
    Placement place;
    place.camera = picture->camera;
    // The order is least x, greatest x, least y, greatest y, as in every rectangle here.
    place.rect = {-3, 1, -1, 1};
    layout->placements = {place};
    return layout;
}

// Adds two ways to bring a layout in. take runs the update by itself, for tests of the uploaded
// data, and frame draws offscreen, for tests of when the update runs and what it does to pixels.
// The two row readers fetch a whole texture and cut out one record.
class ObjectShadows : public test::LightingUploads {
protected:
    // Hands the layout over and runs the object-shadow update on it.
    void take(Layout layout) {
        // Each call makes a new shared layout, even from equal contents. The parameter is a copy,
        // so a caller can still compare against its own layout afterwards.
        hand(std::make_shared<const Layout>(std::move(layout)));
        run([&](const SdlGpuRenderer::Frame& frame) { renderer->lightingUploadPass().updateObjectShadows(frame); });
    }

    // Object places row k: five texels of four floats.
    std::vector<float> placesRow(std::size_t k) {
        // A row is 20 floats: 0 to 11 are the first three rows of the camera, 12 and 13 the corner
        // of the atlas cell, 14 the picture's size there, 15 the level and 16 to 19 the rectangle.
        // Row 8 therefore starts at float 160.
        const std::vector<float> all = floatsOf(test::readLevel(device, renderer->fixedTargets().objectPlaces));
        return {all.begin() + std::ptrdiff_t(k * 20), all.begin() + std::ptrdiff_t(k * 20 + 20)};
    }

    // The eight object rows of table tile (x, y).
    std::vector<float> tableTile(std::size_t x, std::size_t y) {
        const std::vector<float> all = floatsOf(test::readLevel(device, renderer->fixedTargets().objectTable));
        // The table is 512 texels wide and a tile takes two of them, so 256 tiles fit in a row and
        // tile (1, 0) starts at float 8. The coordinates count from the area's least tile and not
        // from the world's origin.
        const std::size_t at = (y * 512 + x * 2) * 4;
        return {all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + 8)};
    }

    scene::Image frame(const Camera& camera) {
        scene::Image picture;
        EXPECT_TRUE(renderer->drawOffscreen(camera, kWidth, kHeight, picture));
        return picture;
    }
};

TEST_F(ObjectShadows, theAreaStartsAtTheLeastTileAndIsCutTo256) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 4>> rects;
        std::array<float, 4> area;
    };
    // An area is the least tile in x and y, then the tiles across and down. In the first case x
    // runs from 10.5 to 12.2, tiles 10 to 12, and y stays in tile 3, giving {10, 3, 3, 1}. The
    // second covers tiles -21 to 279, which is 301, and is cut to 256. In the third y runs
    // backwards from 5 to 2, and the count is 1 instead of a negative number.
    const std::vector<Case> cases = {
        {"two rectangles", {{10.5f, 11, 3, 3.5f}, {11, 12.2f, 3.2f, 3.9f}}, {10, 3, 3, 1}},
        {"300 tiles across", {{-20.5f, 279.5f, 0, 0.5f}}, {-21, 0, 256, 1}},
        {"reversed", {{-1.5f, -1.5f, 5, 2}}, {-2, 5, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout = pictures(1);
        for (const auto& rect : c.rects)
            layout.placements.push_back(placement(0, rect));
        // The cases share one renderer and their order matters. The check of column 255 after the
        // loop reads what the 300-tile case wrote, which survives because the last case has an
        // area of a single tile.
        take(layout);
        const auto& values = renderer->objectShadowValues();
        EXPECT_EQ((std::array<float, 4>{values[0], values[1], values[2], values[3]}), c.area);
        // The other sixteen values describe the mask, and these layouts have none.
        EXPECT_TRUE(std::all_of(values.begin() + 4, values.end(), [](float v) { return v == 0; }));
    }
    // The 300-tile rectangle reaches the last table column, the first two rectangles their own tiles only.
    EXPECT_EQ(tableTile(255, 0), (std::vector<float>{0, -1, -1, -1, -1, -1, -1, -1}));
    Layout two = pictures(1);
    // The end of a rectangle counts as reached: x from 10.5 to 11 covers tiles 10 and 11, and x
    // from 11 to 12.2 covers 11 and 12. Tile 11, the table's second, thus lists both rows, in the
    // order of the placements.
    two.placements = {placement(0, {10.5f, 11, 3, 3.5f}), placement(0, {11, 12.2f, 3.2f, 3.9f})};
    take(two);
    EXPECT_EQ(tableTile(0, 0), (std::vector<float>{0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(tableTile(1, 0), (std::vector<float>{0, 1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(tableTile(2, 0), (std::vector<float>{1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(ObjectShadows, aNinthObjectOnATileCastsNoneThereButKeepsItsRow) {
    Layout layout = pictures(1);
    // The first eight rectangles stay inside tile 0 and the ninth runs on into tile 1. Tile 0 has
    // room for eight rows, so row 8 is missing there but listed in tile 1. The level equals the
    // index, which lets the last check recognise the ninth placement.
    for (int i = 0; i < 9; ++i)
        layout.placements.push_back(placement(0, {0.5f, i == 8 ? 1.5f : 0.7f, 0.5f, 0.7f}, i));
    // The layout is taken twice inside one capture, so the single line expected in the log also
    // shows that the warning isn't repeated with each update.
    testing::internal::CaptureStderr();
    take(layout);
    take(layout);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "object shadows: more than 8 objects reaching one tile, the rest cast none there"), 1u);
    EXPECT_EQ(tableTile(0, 0), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(tableTile(1, 0), (std::vector<float>{8, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(placesRow(8)[15], 8.0f); // its level
}

TEST_F(ObjectShadows, aRowHoldsThePlacementItsCellAndItsRectangle) {
    Layout layout = pictures(257);
    layout.pictures[17].size = 128;
    // Of 257 pictures, numbered 0 to 256, the last has no cell in the atlas, 257 and 300 lie past
    // the list and -1 before it. Those four placements are dropped without leaving gaps, so the
    // one for picture 17 becomes row 0.
    layout.placements = {placement(256, {0, 1, 0, 1}), placement(300, {0, 1, 0, 1}), placement(257, {0, 1, 0, 1}),
                         placement(-1, {0, 1, 0, 1}), placement(17, {2, 3.5f, 4, 5}, 3)};
    take(layout);
    std::vector<float> expected;
    // Twelve of the camera's sixteen floats are expected, since its fourth row isn't stored.
    for (std::size_t i = 0; i < 12; ++i)
        expected.push_back(float(i) + 0.5f);
    // Picture 17 sits in column 1, row 1 of the 16 x 16 cells, so its corner is at texel (128,
    // 128). Corner and size are stored as fractions of the atlas, here 128 / 2048 each, followed
    // by level 3 and the unchanged rectangle.
    const std::vector<float> tail = {128.0f / 2048, 128.0f / 2048, 128.0f / 2048, 3, 2, 3.5f, 4, 5};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(placesRow(0), expected);
    // Only that placement was taken: the area is its own.
    const auto& values = renderer->objectShadowValues();
    EXPECT_EQ((std::array<float, 4>{values[0], values[1], values[2], values[3]}), (std::array<float, 4>{2, 4, 2, 2}));
}

TEST_F(ObjectShadows, aMaskIsLaidOnlyWhenItsLevelsAndBytesFit) {
    struct Case {
        const char* name;
        std::int32_t levels;
        std::size_t bytes;
        bool laid;
    };
    // The nine-level case has exactly the bytes it needs, so only its level count can be what
    // rules it out. The last case has an accepted level count and lacks one byte of twelve.
    for (const Case& c : {Case{"two levels", 2, 3 * 2 * 2, true}, Case{"nine levels", 9, 3 * 2 * 9, false},
                          Case{"a byte short", 2, 3 * 2 * 2 - 1, false}}) {
        SCOPED_TRACE(c.name);
        Layout layout = pictures(1);
        layout.placements = {placement(0, {0, 1, 0, 1})};
        layout.maskWidth = 3;
        layout.maskHeight = 2;
        layout.maskFirstLevel = 1;
        layout.maskLevels = c.levels;
        // The twelve bytes of the laid case are 0 to 11, all different, so two swapped texels or
        // levels would show.
        for (std::size_t i = 0; i < c.bytes; ++i)
            layout.mask.push_back(std::uint8_t(i % 16));
        layout.toLocal.m = {1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 0};
        take(layout);
        const auto& values = renderer->objectShadowValues();
        EXPECT_EQ(values[2], 2.0f); // places and table go up either way
        EXPECT_EQ(placesRow(0)[0], 0.5f);
        // Expected values 4 to 19: the twelve floats of toLocal, then the mask's width, height,
        // first level and level count. A refused mask leaves all sixteen at zero.
        std::array<float, 16> tail{};
        if (c.laid) {
            std::copy(layout.toLocal.m.begin(), layout.toLocal.m.end(), tail.begin());
            tail[12] = 3, tail[13] = 2, tail[14] = 1, tail[15] = 2;
        }
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), values.begin() + 4));
        if (!c.laid) continue;
        const Bytes index = test::readLevel(device, renderer->fixedTargets().tileIndex);
        for (std::size_t level = 0; level < 2; ++level)
            for (std::size_t y = 0; y < 2; ++y)
                for (std::size_t x = 0; x < 3; ++x) {
                    // The mask is packed three to a row, but the texture has 256 texels to a row,
                    // with the rows of level 1 below those of level 0. For level 1, y 0, x 2 the
                    // mask byte is number 8 and the texel starts at byte (2 * 256 + 2) * 4 = 2056.
                    // That byte's value is 8, so only the fourth channel is 255.
                    const std::size_t at = (level * 2 + y) * 3 + x;
                    const std::uint8_t* texel = &index[((level * 2 + y) * 256 + x) * 4];
                    for (int bit = 0; bit < 4; ++bit)
                        EXPECT_EQ(texel[bit], layout.mask[at] & (1 << bit) ? 255 : 0) << at << " bit " << bit;
                }
    }
}

TEST_F(ObjectShadows, aLayoutWithoutPlacementsOrWithBrokenRectanglesSetsNothing) {
    Layout none = pictures(2);
    // The one placement names picture 5 of two, so once it is dropped the layout is as good as
    // empty.
    none.placements = {placement(5, {0, 1, 0, 1})};
    take(none);
    Layout broken = pictures(1);
    broken.placements = {placement(0, {0, std::numeric_limits<float>::infinity(), 0, 1})};
    take(broken);
    // Held by reference, so the checks after the next take see the new values without fetching
    // them again.
    const auto& values = renderer->objectShadowValues();
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0; }));
    // A rectangle with a NaN keeps its row but reaches no tile.
    Layout mixed = pictures(1);
    mixed.placements = {placement(0, {0, 1, 0, std::numeric_limits<float>::quiet_NaN()}), placement(0, {0, 1, 0, 1})};
    take(mixed);
    // The area comes from the second rectangle alone, whose x and y from 0 to 1 reach two tiles
    // each way. The first still takes up row 0, which is why the table names row 1, and its NaN
    // arrives as the row's last float.
    EXPECT_EQ((std::array<float, 4>{values[0], values[1], values[2], values[3]}), (std::array<float, 4>{0, 0, 2, 2}));
    EXPECT_EQ(tableTile(0, 0), (std::vector<float>{1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(std::isnan(placesRow(0)[19]));
}

// The texel of the atlas cell that shows the world point through the picture's camera.
std::array<std::uint32_t, 2> atlasTexel(const Picture& picture, std::size_t cell, std::array<float, 3> at) {
    // The camera's first two rows give x and y directly, with no division, so this holds only for
    // a camera without perspective.
    const auto& m = picture.camera;
    const float x = m[0] * at[0] + m[1] * at[1] + m[2] * at[2] + m[3];
    const float y = m[4] * at[0] + m[5] * at[1] + m[6] * at[2] + m[7];
    // Maps -1..1 to the picture's texels, with y turned over because atlas rows run downwards. The
    // point at the centre of a 128-texel picture in cell 17 lands on texel (192, 192).
    return {std::uint32_t(cell % 16 * 128) + std::uint32_t((x * 0.5f + 0.5f) * float(picture.size)),
            std::uint32_t(cell / 16 * 128) + std::uint32_t((0.5f - y * 0.5f) * float(picture.size))};
}

// Points at four bytes, of which the tests read the fourth as the cover. The pointer is only good
// while the Bytes it was taken from live.
const std::uint8_t* atlasAt(const Bytes& atlas, std::uint32_t x, std::uint32_t y) {
    return &atlas[(std::size_t(y) * kAtlas + x) * 4];
}

// The top-left corner of the atlas as a PNG under the temporary folder, to look at.
void writeAtlasCorner(const Bytes& atlas, std::uint32_t width, std::uint32_t height, const char* name) {
    Bytes corner;
    for (std::uint32_t y = 0; y < height; ++y)
        corner.insert(corner.end(), atlasAt(atlas, 0, y), atlasAt(atlas, width, y));
    // Cover shows as dark on white.
    for (std::size_t i = 0; i < corner.size(); i += 4) {
        const auto light = std::uint8_t(255 - corner[i + 3]);
        corner[i] = corner[i + 1] = corner[i + 2] = light;
        corner[i + 3] = 255;
    }
    // The surface borrows the pixels of `corner` and doesn't copy them, so it has to be destroyed
    // before that buffer goes.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(int(width), int(height), SDL_PIXELFORMAT_RGBA32, corner.data(), int(width * 4));
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(SDL_SavePNG(surface, (std::filesystem::temp_directory_path() / name).string().c_str()));
    SDL_DestroySurface(surface);
}

TEST_F(ObjectShadows, aLayoutWaitsForItsMeshThenEachPictureLandsInItsCell) {
    const scene::Scene full = floorAndBox();
    // The renderer starts without mesh 1, while the layout is built from the scene that has it.
    renderer->swap(renderer->prepare(floorAndBox(false)));
    // Eighteen pictures fill the first row of sixteen cells and put two in the second, so the step
    // from one row to the next is covered.
    const std::shared_ptr<Layout> layout = boxLayout(full, 18);
    hand(layout);
    Camera camera;
    camera.eye = {0, -6, 3};
    const std::vector<const void*> waiting = tracedPipelines([&] { frame(camera); });
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), renderer->devicePipelines().objectShadowBlur), 0);
    const auto& values = renderer->objectShadowValues();
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0; }));

    // The layout isn't handed over again. The next frame has to pick up the one that was left
    // waiting.
    renderer->addMeshes(full);
    frame(camera);
    // The rectangle {-3, 1, -1, 1} reaches tiles -3 to 1 and -1 to 1, five by three.
    EXPECT_EQ((std::array<float, 4>{values[0], values[1], values[2], values[3]}), (std::array<float, 4>{-3, -1, 5, 3}));
    const Bytes atlas = test::readLevel(device, renderer->fixedTargets().objectShadowAtlas);
    ASSERT_EQ(atlas.size(), std::size_t(kAtlas) * kAtlas * 4);
    writeAtlasCorner(atlas, 512, 256, "object_shadow_atlas.png");
    const Picture& picture = layout->pictures[0];
    ASSERT_EQ(picture.size, 128u);
    for (const std::size_t cell : {0u, 1u, 15u, 16u, 17u}) {
        SCOPED_TRACE(cell);
        // Height 1.05 is the middle of the box, which stands from 0.3 to 1.8, so this texel must
        // be almost fully covered.
        const auto middle = atlasTexel(picture, cell, {0, 0, 1.05f});
        EXPECT_GT(atlasAt(atlas, middle[0], middle[1])[3], 240);
        EXPECT_EQ(atlasAt(atlas, middle[0], middle[1])[0], 0);
        // The cell's four corner texels have to stay empty. Cells touch each other, so cover that
        // ran up to an edge could leak into the neighbouring picture.
        const std::uint32_t x0 = std::uint32_t(cell % 16) * 128, y0 = std::uint32_t(cell / 16) * 128;
        for (const auto& corner :
             {std::array<std::uint32_t, 2>{x0, y0}, {x0 + 127, y0}, {x0, y0 + 127}, {x0 + 127, y0 + 127}})
            EXPECT_EQ(Bytes(atlasAt(atlas, corner[0], corner[1]), atlasAt(atlas, corner[0], corner[1]) + 4),
                      Bytes(4, 0));
    }
    // Past the last picture the atlas stays as it was cleared.
    const auto after = atlasTexel(picture, 18, {0, 0, 1.05f});
    EXPECT_EQ(Bytes(atlasAt(atlas, after[0], after[1]), atlasAt(atlas, after[0], after[1]) + 4), Bytes(4, 0));

    // The same layout again draws no pictures; a new one does.
    const std::vector<const void*> again = tracedPipelines([&] { frame(camera); });
    EXPECT_EQ(std::count(again.begin(), again.end(), renderer->devicePipelines().objectShadowCaster), 0);
    EXPECT_EQ(std::count(again.begin(), again.end(), renderer->devicePipelines().objectShadowBlur), 0);
    // Two pictures are expected to give two blur binds, one for each.
    hand(boxLayout(full, 2));
    const std::vector<const void*> renewed = tracedPipelines([&] { frame(camera); });
    EXPECT_EQ(std::count(renewed.begin(), renewed.end(), renderer->devicePipelines().objectShadowBlur), 2);
}

TEST_F(ObjectShadows, picturesPast256AreNotDrawn) {
    const scene::Scene full = floorAndBox();
    renderer->swap(renderer->prepare(full));
    // One picture more than the atlas has cells. The first 256 must still be drawn, with one
    // caster and one blur bind each, so an overfull layout isn't thrown out as a whole.
    hand(boxLayout(full, 257));
    testing::internal::CaptureStderr();
    const std::vector<const void*> drawn = tracedPipelines(
        [&] { run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateObjectShadows(f); }); });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "object shadows: pictures past 256 are not drawn"), 1u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), renderer->devicePipelines().objectShadowCaster), 256);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), renderer->devicePipelines().objectShadowBlur), 256);
}

TEST_F(ObjectShadows, aPictureLargerThanACellKeepsToItsCell) {
    const scene::Scene full = floorAndBox();
    renderer->swap(renderer->prepare(full));
    const std::shared_ptr<Layout> layout = boxLayout(full, 1);
    // Changed after the picture was made, so its camera still frames the box. The size has to be
    // cut to the 128 texels of a cell, both in the stored row and in what is drawn.
    layout->pictures[0].size = 1000;
    hand(layout);
    run([&](const SdlGpuRenderer::Frame& f) { renderer->lightingUploadPass().updateObjectShadows(f); });
    EXPECT_EQ(placesRow(0)[14], 128.0f / 2048);
    const Bytes atlas = test::readLevel(device, renderer->fixedTargets().objectShadowAtlas);
    EXPECT_GT(atlasAt(atlas, 64, 80)[3], 240);
    // Samples every third texel of the four by four cells in the corner and skips cell 0. A
    // picture drawn at 1000 texels would spill into these neighbours.
    for (std::uint32_t y = 0; y < 512; y += 3)
        for (std::uint32_t x = 0; x < 512; x += 3)
            if (x >= 128 || y >= 128) {
                ASSERT_EQ(atlasAt(atlas, x, y)[3], 0) << x << ", " << y;
            }
}

// The scene's floor and box with the box lit by a lamp, so only the floor takes object shadows.
scene::Scene litBoxOnFloor() {
    scene::Scene scene = floorAndBox();
    scene::ObjectLighting lighting;
    lighting.ambient = {0.5f, 0.5f, 0.5f};
    scene.lightings = {lighting};
    // Here the box is also an instance, so it shows in the frame as well as in its own picture.
    scene::Instance box;
    box.mesh = 1;
    box.lighting = 0;
    box.part = scene::Part::kObject;
    scene.instances.push_back(box);
    return scene;
}

// The pixel that shows the world point.
const std::uint8_t* pixelOf(const scene::Image& picture, const Camera& camera, std::array<float, 3> at) {
    // The point must lie in front of the camera and inside the frame, as neither is checked. A
    // point in the middle of the view gives pixel (64, 48).
    const FrameView view = FrameView::make(camera, kWidth, kHeight);
    const auto clip = view.viewProj.apply({at[0], at[1], at[2], 1});
    const int x = int((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth);
    const int y = int((0.5f - clip[1] / clip[3] * 0.5f) * kHeight);
    return &picture.pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
}

TEST_F(ObjectShadows, theFloorInAnObjectsShadowIsDarkerWhereTheMaskSaysOutdoors) {
    const scene::Scene scene = litBoxOnFloor();
    renderer->swap(renderer->prepare(scene));
    Camera camera;
    camera.eye = {0, -6, 3};
    // Takes the layout away, so the next two pictures are drawn without object shadows and serve
    // as the measure for the rest.
    hand({});
    const scene::Image plain = frame(camera);
    const std::optional<scene::Image> plainPicture = renderer->drawInstancesToImage(camera, kWidth, kHeight, {});
    ASSERT_TRUE(plainPicture);

    // A negative `bits` gives a layout without a mask, otherwise each cell of an 8 x 8 mask gets
    // the same bits. toLocal adds 4 to x and y, which moves the floor from -4..4 onto 0..8, so the
    // mask covers it all.
    const auto masked = [&](int bits) {
        std::shared_ptr<Layout> layout = boxLayout(scene);
        if (bits >= 0) {
            layout->maskWidth = layout->maskHeight = 8;
            layout->maskLevels = 1;
            layout->mask.assign(64, std::uint8_t(bits));
            layout->toLocal.m = {1, 0, 0, 4, 0, 1, 0, 4, 0, 0, 1, 0};
        }
        return layout;
    };
    hand(masked(-1));
    const scene::Image shadowed = frame(camera);
    EXPECT_TRUE(
        renderer->drawToFile(camera, kWidth, kHeight, std::filesystem::temp_directory_path() / "object_shadow.png"));
    const std::optional<scene::Image> picture = renderer->drawInstancesToImage(camera, kWidth, kHeight, {});
    ASSERT_TRUE(picture);
    hand(masked(15));
    const scene::Image outdoors = frame(camera);
    hand(masked(0));
    const scene::Image indoors = frame(camera);

    // Both points lie on the box's -x side, where its shadow falls. With no mask or with all bits
    // set they must lose at least a fifth of their light, and with no bits set they may differ by
    // one step from the plain frame.
    for (const std::array<float, 3>& under : {std::array<float, 3>{-0.7f, 0, 0}, {-0.5f, 0.1f, 0}}) {
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_LE(pixelOf(shadowed, camera, under)[k], 0.8 * pixelOf(plain, camera, under)[k]) << k;
            EXPECT_LE(pixelOf(outdoors, camera, under)[k], 0.8 * pixelOf(plain, camera, under)[k]) << k;
            EXPECT_NEAR(pixelOf(indoors, camera, under)[k], pixelOf(plain, camera, under)[k], 1) << k;
        }
    }
    // The floor away from the shadow and the box's own front keep their light.
    for (const std::array<float, 3>& away :
         {std::array<float, 3>{2.5f, 0, 0}, {-2.5f, -2, 0}, {0, -3, 0}, {0.6f, 0, 0}, {0, -0.25f, 1}}) {
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(pixelOf(shadowed, camera, away)[k], pixelOf(plain, camera, away)[k], 1) << k;
    }
    // A picture draws no shadow.
    EXPECT_EQ(picture->pixels, plainPicture->pixels);
}

TEST_F(ObjectShadows, aFullFrameSharesTheValuesAndOtherFramesRunNoUpdate) {
    const scene::Scene scene = litBoxOnFloor();
    renderer->swap(renderer->prepare(scene));
    const std::shared_ptr<scene::LitGround> ground = litGround();
    ground->objects = filledGrid();
    // Hands over a layout, a lit ground and balls together, so one frame can show whether all
    // three are taken up or all left alone.
    hand(boxLayout(scene), ground, zoraBalls(6));
    Camera camera;
    camera.eye = {0, -6, 3};
    Bytes shared;
    // Collects the bound pipelines and keeps the last fragment push of the shared block in
    // `shared`. Earlier pushes are overwritten, so what is compared later is the block as it last
    // stood.
    const auto traced = [&](const std::function<void()>& steps) {
        test::hooks::traceCommands(true);
        steps();
        test::hooks::traceCommands(false);
        std::vector<const void*> pipelines;
        for (const TraceEntry& entry : test::hooks::takeTrace()) {
            if (entry.kind == TraceEntry::Kind::Pipeline) pipelines.push_back(entry.object);
            if (entry.kind == TraceEntry::Kind::Push && entry.stage == SDL_GPU_SHADERSTAGE_FRAGMENT &&
                entry.slot == 1 && entry.size == sizeof(ShadowUniforms))
                shared = entry.bytes;
        }
        return pipelines;
    };
    const auto nothingTaken = [&] {
        EXPECT_TRUE(allZero(renderer->objectShadowValues()));
        EXPECT_TRUE(allZero(renderer->litGroundValues()));
        EXPECT_EQ(renderer->litGroundBuffer(), nullptr);
        EXPECT_EQ(renderer->zoraBallCount(), 0u);
    };
    // The picture and the frame without the world come before the full frame on purpose: once a
    // full frame has taken the layout, nothing would be left pending to show that these two don't
    // touch it.
    const std::vector<const void*> shot =
        traced([&] { ASSERT_TRUE(renderer->drawInstancesToImage(camera, kWidth, kHeight, {})); });
    EXPECT_EQ(std::count(shot.begin(), shot.end(), renderer->devicePipelines().objectShadowCaster), 0);
    nothingTaken();
    std::vector<Sprite> none;
    renderer->showSprites(none, false);
    const std::vector<const void*> hidden = traced([&] { frame(camera); });
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), renderer->devicePipelines().objectShadowCaster), 0);
    nothingTaken();

    renderer->showSprites(none, true);
    const std::vector<const void*> full = traced([&] { frame(camera); });
    EXPECT_EQ(std::count(full.begin(), full.end(), renderer->devicePipelines().objectShadowCaster), 1);
    EXPECT_EQ(renderer->zoraBallCount(), 2u);
    // Starts from the planned block and fills in the three groups the renderer keeps itself. The
    // checks for non-zero groups below stop the comparison from passing on empty data.
    ShadowUniforms expected = FramePlan::shadowUniforms(*renderer, 0);
    expected.objectShadows = renderer->objectShadowValues();
    expected.litGround = renderer->litGroundValues();
    expected.filledLight = renderer->filledLightValues();
    EXPECT_FALSE(allZero(expected.objectShadows));
    EXPECT_FALSE(allZero(expected.litGround));
    EXPECT_FALSE(allZero(expected.filledLight));
    ASSERT_EQ(shared.size(), sizeof(ShadowUniforms));
    const auto* at = reinterpret_cast<const std::uint8_t*>(&expected);
    EXPECT_EQ(shared, Bytes(at, at + sizeof expected));
    // Pins the byte offsets as well. The comparison above uses the same struct on both sides and
    // would still hold if its fields moved. The groups follow each other: 2000 + 80 = 2080 and
    // 2080 + 80 = 2160.
    EXPECT_EQ(0, std::memcmp(shared.data() + 2000, expected.objectShadows.data(), 80));
    EXPECT_EQ(0, std::memcmp(shared.data() + 2080, expected.litGround.data(), 80));
    EXPECT_EQ(0, std::memcmp(shared.data() + 2160, expected.filledLight.data(), 32));
}

} // namespace
} // namespace wrn::render
