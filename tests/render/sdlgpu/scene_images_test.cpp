/*
 * Swaps the pictures of a shown scene and checks which textures are kept, replaced or released. An
 * image can hold a second texture to fade from, kept by image index until the fade reaches one or
 * the image is replaced without a fade. An image fed through setImagePixels has a stream, with a
 * transfer buffer that is reused while the size stays the same. Each test starts from the same
 * three-image scene and compares live handle counts with the count taken after it was shown.
 */
#include "render/sdlgpu/changed_scene.h"

namespace wrn::render {
namespace {

using test::gpu::Bytes;
using test::hooks::Call;
using test::hooks::Handle;

class SceneImages : public test::ChangedScene {
protected:
    const SdlGpuRenderer::SceneGpu& gpuScene() const { return renderer->shownScene(); }

    // A floor showing image 0 (a light map among two others), shown.
    scene::Scene imageScene() {
        // Three images make 0 to 2 the valid indexes; the tests use -1, 3 and 7 as ones to be
        // skipped. Material 0 is white, so image 0 reaches the screen with its own colours.
        scene::Scene scene = floorScene();
        scene.images = {test::rgbaPicture(4, 4, 1), test::rgbaPicture(4, 4, 2), test::rgbaPicture(4, 4, 3)};
        scene.materials[0] = unlit({1, 1, 1, 1}, 0);
        scene.skybox = std::vector<scene::Image>(6, test::flatPicture(2, {9, 9, 9, 255}));
        renderer->swap(renderer->prepare(scene));
        return scene;
    }

    static int textures() { return test::hooks::liveHandles(Handle::Texture); }
    // Throws when the image has no texture to fade from, so tests that expect none ask
    // hasFadeFrom.
    SDL_GPUTexture* fadeFrom(int image) const { return gpuScene().fadeFrom.at(image); }
};

TEST_F(SceneImages, fadingTwiceKeepsTheFirstPictureAndReplacingWithoutFadeDropsIt) {
    scene::Scene scene = imageScene();
    SDL_GPUTexture* first = gpuScene().imageTextures[0];
    const int before = textures();
    scene.images[0] = test::rgbaPicture(4, 4, 20);
    renderer->setImages(scene, {0}, true);
    SDL_GPUTexture* between = gpuScene().imageTextures[0];
    EXPECT_NE(between, first);
    EXPECT_EQ(fadeFrom(0), first);
    // The replacement has a single level, though a 4 x 4 picture could have three.
    EXPECT_EQ(test::hooks::describe(between).info.num_levels, 1u);
    EXPECT_EQ(test::readLevel(device, between), scene.images[0].pixels);

    scene.images[0] = test::rgbaPicture(4, 4, 21);
    // The picture on screen when the fade began is the one to keep, so the second call releases
    // the texture in between and leaves `first` in place. Indexes -1 and 7 name no image and are
    // passed over.
    renderer->setImages(scene, {0, -1, 7}, true);
    EXPECT_EQ(fadeFrom(0), first);
    EXPECT_EQ(textures(), before + 1); // the texture from between the calls is gone
    EXPECT_TRUE(renderer->hasFadeFrom(0));
    EXPECT_FALSE(renderer->hasFadeFrom(1));
    EXPECT_EQ(test::readLevel(device, first), test::rgbaPicture(4, 4, 1).pixels);

    scene.images[0] = test::rgbaPicture(4, 4, 22);
    // Without a fade both the shown texture and the one kept for fading go, and one new texture is
    // made: before + 1 falls back to before.
    renderer->setImages(scene, {0}, false);
    EXPECT_FALSE(renderer->hasFadeFrom(0));
    EXPECT_TRUE(gpuScene().fadeFrom.empty());
    EXPECT_EQ(textures(), before);
    EXPECT_EQ(test::readLevel(device, gpuScene().imageTextures[0]), scene.images[0].pixels);
}

TEST_F(SceneImages, theFadeIsClampedAndReachingOneReleasesEveryFadeFromTexture) {
    scene::Scene scene = imageScene();
    const int before = textures();
    struct Case {
        float given;
        float stored;
        bool kept;
    };
    // 0.25 is stored as given, -1 becomes 0 and 1.5 becomes 1. A fade of 0 still needs the old
    // pictures; at 1 they no longer show and are released.
    for (const Case c : {Case{0.25f, 0.25f, true}, Case{-1, 0, true}, Case{1.5f, 1, false}}) {
        // Set again for each case. When the case before has kept its two textures these take their
        // places, so the count is before + 2 every time.
        renderer->setLightMapFadeFrom({{0, test::rgbaPicture(4, 4, 30)}, {2, test::rgbaPicture(4, 4, 31)}});
        ASSERT_EQ(textures(), before + 2);
        renderer->setLightMapFade(c.given);
        EXPECT_FLOAT_EQ(renderer->lightMapFade(), c.stored) << c.given;
        EXPECT_EQ(renderer->hasFadeFrom(0), c.kept) << c.given;
        EXPECT_EQ(renderer->hasFadeFrom(2), c.kept) << c.given;
        EXPECT_EQ(textures(), before + (c.kept ? 2 : 0)) << c.given;
    }
}

TEST_F(SceneImages, fadeFromPicturesReplaceTheirsByIndexAndSkipTheRest) {
    imageScene();
    const int before = textures();
    // Of the four pictures just the one for image 1 is taken: -1 and 3 are outside the three
    // images, and the one for image 2 has no pixels.
    renderer->setLightMapFadeFrom({{-1, test::rgbaPicture(4, 4, 40)},
                                   {1, test::rgbaPicture(4, 4, 41)},
                                   {3, test::rgbaPicture(4, 4, 42)},
                                   {2, scene::Image{}}});
    EXPECT_EQ(gpuScene().fadeFrom.size(), 1u);
    EXPECT_EQ(test::readLevel(device, fadeFrom(1)), test::rgbaPicture(4, 4, 41).pixels);
    renderer->setLightMapFadeFrom({{1, test::rgbaPicture(4, 4, 43)}});
    // The earlier texture for image 1 was released when its successor came, so there is still one
    // more than at the start.
    EXPECT_EQ(textures(), before + 1);
    EXPECT_EQ(test::readLevel(device, fadeFrom(1)), test::rgbaPicture(4, 4, 43).pixels);
}

TEST_F(SceneImages, aSkyboxOfSixPicturesTakesTheOldOnesPlaceAndOneOfFiveLeavesNone) {
    imageScene();
    SDL_GPUTexture* old = gpuScene().skybox;
    ASSERT_NE(old, nullptr);
    const int before = textures();
    std::vector<scene::Image> faces;
    for (std::uint32_t face = 0; face < 6; ++face)
        faces.push_back(test::rgbaPicture(4, 4, 50 + face));
    renderer->setSkybox(faces);
    ASSERT_NE(gpuScene().skybox, nullptr);
    EXPECT_EQ(textures(), before);
    // Face 5 is the last one, so a match shows that the upload got through the whole cube.
    EXPECT_EQ(test::readLevel(device, gpuScene().skybox, 0, 5), faces[5].pixels);
    // Five pictures can't make a cube. The old skybox is removed and not kept, which lowers the
    // count by one.
    faces.pop_back();
    renderer->setSkybox(faces);
    EXPECT_EQ(gpuScene().skybox, nullptr);
    EXPECT_EQ(textures(), before - 1);
}

TEST_F(SceneImages, aStreamOfOneSizeMakesNothingAfterItsFirstPictureAndShowsTheLast) {
    imageScene();
    // The channels follow i, so each frame has its own colour; for i up to 99 the values fit a
    // byte. Frame 99 is 198, 156, 99.
    auto frame = [](int i) {
        return test::flatPicture(4, {std::uint8_t(i * 2), std::uint8_t(255 - i), std::uint8_t(i), 255});
    };
    renderer->setImagePixels(0, frame(0));
    SDL_GPUTexture* streamed = gpuScene().imageTextures[0];
    const int made = textures();
    const int transfers = test::hooks::liveHandles(Handle::TransferBuffer);
    // Both failures are armed after the first picture, which is allowed to make the texture and
    // the transfer buffer of the stream.
    test::hooks::failNth(Call::Texture, 1, "made one");
    test::hooks::failNth(Call::TransferBuffer, 1, "made one");
    for (int i = 1; i < 100; ++i)
        renderer->setImagePixels(0, frame(i));
    // Neither armed failure fired: nothing was made.
    const SDL_GPUTransferBufferCreateInfo probe{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, 16, 0};
    // Null means that the armed transfer buffer failure was still waiting. The texture side is
    // covered below by the unchanged handle and count.
    EXPECT_EQ(SDL_CreateGPUTransferBuffer(device, &probe), nullptr);
    // The texture failure is still armed and would hit the drawing that follows.
    test::hooks::clearFailures();
    EXPECT_EQ(gpuScene().imageTextures[0], streamed);
    EXPECT_EQ(textures(), made);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers);

    const scene::Image drawn = picture();
    keep(drawn, "streamed_image.png");
    const auto centre = at(drawn, 2, 2);
    const scene::Image last = frame(99);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(centre[k], last.pixels[k], 1) << k;
}

TEST_F(SceneImages, aNewSizeRenewsTheStreamAndAFailedRenewalKeepsTheTexture) {
    imageScene();
    renderer->setImagePixels(1, test::rgbaPicture(4, 4, 60));
    SDL_GPUTexture* small = gpuScene().imageTextures[1];
    const int made = textures();
    const int transfers = test::hooks::liveHandles(Handle::TransferBuffer);
    // 8 x 2 has as many pixels as 4 x 4, so a check of the byte count alone would miss the change.
    // The stream has to compare width and height.
    renderer->setImagePixels(1, test::rgbaPicture(8, 2, 61));
    EXPECT_NE(gpuScene().imageTextures[1], small);
    EXPECT_EQ(gpuScene().streams.at(1).width, 8u);
    // The old texture and transfer buffer are released as the new ones arrive, so both counts stay
    // level.
    EXPECT_EQ(textures(), made);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers);
    EXPECT_EQ(test::readLevel(device, gpuScene().imageTextures[1]), test::rgbaPicture(8, 2, 61).pixels);

    for (const Call call : {Call::Texture, Call::TransferBuffer}) {
        SDL_GPUTexture* kept = gpuScene().imageTextures[1];
        test::hooks::failNth(call, 1, "no memory");
        renderer->setImagePixels(1, test::rgbaPicture(16, 16, 62));
        EXPECT_EQ(gpuScene().imageTextures[1], kept) << static_cast<int>(call);
        // Whichever of the two can't be made, the shown texture stays and the stream is dropped
        // with its transfer buffer, which explains the one fewer below.
        EXPECT_FALSE(gpuScene().streams.contains(1)) << static_cast<int>(call);
        EXPECT_EQ(textures(), made) << static_cast<int>(call);
        EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers - 1) << static_cast<int>(call);
        renderer->setImagePixels(1, test::rgbaPicture(8, 2, 63)); // the stream starts over
        // Starting over brings both counts back to where they were, so the second kind of failure
        // is checked against the same numbers.
        EXPECT_EQ(test::readLevel(device, gpuScene().imageTextures[1]), test::rgbaPicture(8, 2, 63).pixels);
    }
}

} // namespace
} // namespace wrn::render
