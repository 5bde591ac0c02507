/*
 * Draws whole frames with the real renderer and checks them in two ways: by the pixels that come
 * back and by the pipelines bound on the way. The fixture puts up a small scene with a sky and a
 * sprite, and the tests then vary the camera, size, edge smoothing, window format or present mode.
 * Several tests make a texture fail or resize the window, and their steps depend on which targets
 * already exist at that moment. Overrides of the window's format are set before the renderer is
 * made anew.
 */
#include "diag/timings.h"
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <SDL3/SDL.h>

#include <string>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Handle;
using test::hooks::TraceEntry;

constexpr std::uint32_t kSide = 64; // the harness's window

class Frames : public test::MadeRenderer {
protected:
    // A scene of one floor quad under a skybox, and one white sprite on black.
    void showScene() {
        // Uploaded and shown together with the sprite, so a test has the world, the sky and the
        // sprite at hand and removes what it does not want.
        scene::Scene scene;
        scene.materials = {SceneFixture::material(0)};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quad(0, 2)})};
        scene.instances.resize(1);
        for (int face = 0; face < 6; ++face)
            scene.skybox.push_back(test::flatPicture(2, {0, 0, 255, 255}));
        renderer->upload(renderer->prepare(scene));
        renderer->setClearColor(0, 0, 0);
        // The corners are in pixels, 16 to 48 both ways, followed by the texture range 0 to 1.
        // Number -1 draws without a picture of its own, so the colour of four ones comes out as
        // plain white.
        std::vector<Sprite> sprites{{16, 16, 48, 48, 0, 0, 1, 1, -1, 1, 1, 1, 1}};
        // The flag says whether the world is drawn as well; false leaves just the clear colour and
        // the sprites.
        renderer->showSprites(sprites, true);
        camera.eye = {1, -3, 3};
        camera.target = {1, 1, 0};
    }

    scene::Image offscreen(unsigned width = kSide, unsigned height = kSide) {
        scene::Image picture;
        EXPECT_TRUE(renderer->drawOffscreen(camera, width, height, picture));
        return picture;
    }

    // Returns the pipelines in the order they were bound, repeats included, so a test can check
    // both what was drawn and what came first. The trace is on just while the steps run, which
    // keeps setup work out of it.
    std::vector<const void*> pipelinesOf(const std::function<void()>& steps) {
        test::hooks::traceCommands(true);
        steps();
        test::hooks::traceCommands(false);
        std::vector<const void*> bound;
        for (const TraceEntry& entry : test::hooks::takeTrace())
            if (entry.kind == TraceEntry::Kind::Pipeline) bound.push_back(entry.object);
        return bound;
    }

    static std::array<std::uint8_t, 4> at(const scene::Image& picture, std::uint32_t x, std::uint32_t y) {
        // Rows follow each other without padding, four bytes a pixel. In a picture 64 wide, pixel
        // (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320.
        const std::size_t i = (std::size_t{y} * picture.width + x) * 4;
        return {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2], picture.pixels[i + 3]};
    }

    Camera camera{};
};

using Rgba = std::array<std::uint8_t, 4>;

TEST_F(Frames, withoutTheWorldOnlyTheClearColourAndTheSpritesAreDrawn) {
    showScene();
    std::vector<Sprite> sprites{{16, 16, 48, 48, 0, 0, 1, 1, -1, 1, 1, 1, 1}};
    renderer->showSprites(sprites, false);
    scene::Image picture;
    const auto bound = pipelinesOf([&] { picture = offscreen(); });
    // Comparing the whole list also rules out a sky or world pipeline that was bound without
    // leaving a visible trace.
    EXPECT_EQ(bound, std::vector<const void*>{renderer->windowSet().sprite});
    EXPECT_EQ(at(picture, 32, 32), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(picture, 4, 4), (Rgba{0, 0, 0, 255}));
}

TEST_F(Frames, aSpritePictureShowsItsTexelsInItsQuadrants) {
    showScene();
    scene::Image four;
    four.width = four.height = 2;
    // Row by row from the top: red, green, then blue, yellow.
    four.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    // The picture is registered as number 3, the number the sprite below refers to.
    renderer->setSprites({{3, &four}});
    std::vector<Sprite> sprites{{8, 8, 24, 24, 0, 0, 1, 1, 3, 1, 1, 1, 1}};
    renderer->showSprites(sprites, false);
    const scene::Image picture = offscreen(32, 32);
    // Pixels whose centres sample the texels' own centres (or past them, towards the clamped edge).
    const std::pair<std::uint32_t, std::uint32_t> centres[] = {{11, 11}, {20, 11}, {11, 20}, {20, 20}};
    // The sprite spreads 2 texels over 16 pixels. The centre of pixel 11 falls at (11.5 - 8) / 16
    // = 0.22, before the first texel's centre at 0.25, and that of pixel 20 at 0.78, past the
    // second one's at 0.75. Neither blends with its neighbour, so pure colours are expected.
    for (std::size_t texel = 0; texel < 4; ++texel) {
        SCOPED_TRACE(texel);
        const Rgba got = at(picture, centres[texel].first, centres[texel].second);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], four.pixels[texel * 4 + k], 1) << k;
    }
    EXPECT_EQ(at(picture, 4, 4), (Rgba{0, 0, 0, 255}));
}

TEST_F(Frames, aPerspectiveViewDrawsTheSkyFirstAndAnOrthographicOneNever) {
    showScene();
    const auto perspective = pipelinesOf([&] { offscreen(); });
    ASSERT_FALSE(perspective.empty());
    EXPECT_EQ(perspective.front(), renderer->windowSet().sky);
    // Giving the camera these four bounds turns it into an orthographic one.
    camera.left = -2;
    camera.right = 2;
    camera.bottom = -2;
    camera.top = 2;
    const auto orthographic = pipelinesOf([&] { offscreen(); });
    EXPECT_EQ(std::count(orthographic.begin(), orthographic.end(), renderer->windowSet().sky), 0);
    // Makes sure the sky is missing from a frame that did draw something.
    EXPECT_FALSE(orthographic.empty());
}

TEST_F(Frames, aPictureHasATransparentBackgroundNoSpritesNoSkyAndRestoresTheState) {
    showScene();
    scene::ObjectLighting before;
    before.ambient = {0.1f, 0.2f, 0.3f};
    // This lighting must survive the picture, which is drawn with a different one.
    renderer->setObjectLighting(before);
    scene::ObjectLighting given;
    given.ambient = {1, 1, 1};
    std::optional<scene::Image> picture;
    const auto bound = pipelinesOf([&] { picture = renderer->drawInstancesToImage(camera, 32, 24, given); });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 32u);
    EXPECT_EQ(picture->height, 24u);
    // The clear colour set by showScene is opaque black in a normal frame, so an alpha of 0 shows
    // that pictures do not use it.
    EXPECT_EQ(at(*picture, 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(std::count(bound.begin(), bound.end(), renderer->windowSet().sky), 0);
    EXPECT_EQ(std::count(bound.begin(), bound.end(), renderer->windowSet().sprite), 0);
    // The first round looks at the state after the picture above. The second asks for a width of
    // 0, because a refused picture must not leave its lighting or picture mode behind either.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        if (failing) {
            EXPECT_FALSE(renderer->drawInstancesToImage(camera, 0, 24, given));
        }
        ASSERT_TRUE(renderer->lighting);
        EXPECT_EQ(renderer->lighting->ambient, before.ambient);
        EXPECT_FALSE(renderer->pictureMode);
        EXPECT_FALSE(renderer->pictureLighting);
    }
}

TEST_F(Frames, smoothEdgesResolveAndMissingTargetsFallBackOrStopTheFrame) {
    // A sprite edge through the middle of column 10.
    showScene();
    // The edge runs exactly through the centre of pixel 10. With one sample the pixel is either
    // fully covered or not at all, and which of the two is left open.
    std::vector<Sprite> edge{{10.5f, 0, 40, 64, 0, 0, 1, 1, -1, 1, 1, 1, 1}};
    renderer->showSprites(edge, false);
    const std::uint8_t sharp = at(offscreen(), 10, 20)[0];
    EXPECT_TRUE(sharp == 0 || sharp == 255) << int(sharp);

    renderer->setSmoothEdges(4);
    // Some of the four samples lie on each side of the edge, so the resolved value must be
    // strictly between black and white.
    const std::uint8_t smooth = at(offscreen(), 10, 20)[0];
    EXPECT_GT(smooth, 0);
    EXPECT_LT(smooth, 255);

    // Going to 1 and back drops the targets made for the frame above, so the next frame has to
    // create them and can run into the failure.
    renderer->setSmoothEdges(1);
    renderer->setSmoothEdges(4);                                      // no targets yet
    test::hooks::failNth(test::hooks::Call::Texture, 2, "no memory"); // the target, then the multisample colour
    // The targets are made while drawing, so the message appears during offscreen() and the
    // capture has to start before it.
    testing::internal::CaptureStderr();
    const std::uint8_t fallen = at(offscreen(), 10, 20)[0];
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("smooth edges: no video memory for its targets, so edges stay as they are"),
              std::string::npos)
        << logged;
    // The frame is still drawn, with the hard edge of a single sample.
    EXPECT_TRUE(fallen == 0 || fallen == 255) << int(fallen);

    // Without smoothing, the first texture the next frame asks for is the window's depth target.
    // That one has no substitute, so draw gives up.
    renderer->setSmoothEdges(1);
    SDL_SetWindowSize(platform::sdlWindow(*window), 72, 64); // so the window's depth target is made anew
    test::hooks::failNth(test::hooks::Call::Texture, 1, "no memory");
    EXPECT_FALSE(renderer->draw(camera));
    EXPECT_EQ(test::hooks::liveHandles(Handle::CommandBuffer), 0) << "the empty command buffer was submitted";
}

TEST_F(Frames, offscreenSizesOutsideTheBoundDrawNothing) {
    showScene();
    const std::filesystem::path folder = copy / "pictures";
    std::filesystem::create_directories(folder);
    struct Case {
        unsigned width;
        unsigned height;
    };
    // One size has an empty side, the other a side that is too long.
    for (const Case& size : {Case{0, 100}, Case{8193, 10}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        scene::Image picture;
        EXPECT_FALSE(renderer->drawOffscreen(camera, size.width, size.height, picture));
        EXPECT_FALSE(renderer->drawToFile(camera, size.width, size.height, folder / "none.png"));
        // The refusal must come before anything is written, so not even an empty file may appear.
        EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
    }
    // The same folder and camera work with a valid size, so the refusals above were due to the
    // size alone.
    EXPECT_TRUE(renderer->drawToFile(camera, 16, 8, folder / "some.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "some.png"));
}

TEST_F(Frames, aBgraWindowGivesTheSameBytes) {
    showScene();
    const scene::Image rgba = offscreen();
    // The old renderer must be gone first: the override takes effect when the next one sets up the
    // window, and both would use the same window.
    renderer.reset();
    test::hooks::setOverrides({.bgraSwapchain = true});
    renderer = make();
    // The fixture's device pointer belonged to the destroyed renderer and has to be fetched again
    // before the format is queried.
    device = renderer->gpuDevice();
    // The new renderer knows nothing of the earlier scene, sprites or clear colour.
    showScene();
    EXPECT_EQ(SDL_GetGPUSwapchainTextureFormat(device, platform::sdlWindow(*window)),
              SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(offscreen().pixels, rgba.pixels);
}

TEST_F(Frames, theWindowShowsWhatIsDrawnAndAKeptFrameAgain) {
    showScene();
    SDL_Window* shownWindow = platform::sdlWindow(*window);
    test::hooks::keepPresentedPictures(shownWindow, true);
    ASSERT_TRUE(renderer->draw(camera));
    // The presented picture can be compared only after the GPU has finished the frame.
    SDL_WaitForGPUIdle(device);
    // The same camera at the window's own size, so offscreen and window pictures have to agree
    // byte for byte.
    const scene::Image expected = offscreen();
    EXPECT_EQ(test::hooks::presentedPicture(shownWindow).rgba, expected.pixels);
    EXPECT_FALSE(renderer->showAgain()) << "no kept frame";

    // Turning this on does not keep the frame already presented; the next draw makes the first
    // kept one.
    renderer->setKeepFrames(true);
    ASSERT_TRUE(renderer->draw(camera));
    // Counted with the kept frame's texture included, for the comparison after it is dropped.
    const int withKept = test::hooks::liveHandles(Handle::Texture);
    EXPECT_TRUE(renderer->showAgain());
    SDL_WaitForGPUIdle(device);
    EXPECT_EQ(test::hooks::presentedPicture(shownWindow).rgba, expected.pixels);

    // The kept frame is 64 wide and no longer fits a window of 80, so it is refused until a new
    // frame has been drawn.
    SDL_SetWindowSize(shownWindow, 80, 64);
    EXPECT_FALSE(renderer->showAgain());
    ASSERT_TRUE(renderer->draw(camera));
    EXPECT_TRUE(renderer->showAgain());
    renderer->setKeepFrames(false);
    // One texture fewer: switching off frees the kept frame, and the resize replaced textures
    // without adding to their number.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), withKept - 1);
    EXPECT_FALSE(renderer->showAgain());
    test::hooks::keepPresentedPictures(shownWindow, false);
}

TEST_F(Frames, presentModesRefreshRateAndTheBenchmark) {
    SDL_Window* shownWindow = platform::sdlWindow(*window);
    // Immediate presenting is not offered yet, so asking not to wait falls back to vsync instead
    // of failing.
    renderer->setWaitForScreen(false);
    EXPECT_EQ(test::hooks::describeSwapchain(device, shownWindow).presentMode, SDL_GPU_PRESENTMODE_VSYNC);
    test::hooks::setOverrides({.immediatePresent = true});
    renderer->setWaitForScreen(false);
    EXPECT_EQ(test::hooks::describeSwapchain(device, shownWindow).presentMode, SDL_GPU_PRESENTMODE_IMMEDIATE);
    renderer->setWaitForScreen(true);
    EXPECT_EQ(test::hooks::describeSwapchain(device, shownWindow).presentMode, SDL_GPU_PRESENTMODE_VSYNC);
    EXPECT_EQ(renderer->screenRefreshRate(), 0);

    showScene();
    // The benchmark needs timings for its own report. It has to count its five frames even when
    // they are switched off, and leave the switch as it found it.
    for (const bool timing : {true, false}) {
        SCOPED_TRACE(timing);
        diag::setTimings(timing);
        // Empties what earlier frames recorded, so that the count of 5 comes from the benchmark
        // alone.
        diag::takeTimings();
        renderer->benchmark(camera, 64, 64, 5);
        EXPECT_NE(diag::takeTimings().find("gpu frame: 5 calls"), std::string::npos);
        EXPECT_EQ(diag::timingsOn(), timing);
        // Sizes out of bounds must not time a single frame. The timings were emptied by the check
        // above, so any entry found now would come from these two calls.
        renderer->benchmark(camera, 0, 64, 5);
        renderer->benchmark(camera, 64, 8193, 5);
        EXPECT_EQ(diag::takeTimings().find("gpu frame"), std::string::npos);
    }
}

} // namespace
} // namespace wrn::render
