/*
 * Draws pictures of a scene from its prepared form while some other scene may be the one shown. A
 * test prepares a scene, hands a list of shots to startPreparedImages and collects the images
 * later, once the GPU has let go of them. The colour targets and the download buffers behind the
 * pictures are sorted by power-of-two side, and the tests that count handles rely on this. Test
 * hooks hold back the GPU's work or make a chosen call fail, so a hold has to be lifted before
 * pictures can be waited for.
 */
#include "render/sdlgpu/changed_scene.h"
#include "render/sdlgpu/prepared_pictures.h"

#include <chrono>
#include <thread>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Call;
using test::hooks::Handle;
using Shot = IRenderer::PreparedShot;

class PreparedPictures : public test::ChangedScene {
protected:
    // The floor, a red quad and a blue box.
    static scene::Scene houseScene() {
        // The floor scene brings one material and one instance. The materials added here are
        // therefore numbers 1 and 2, which quadAt and box take as their last argument, and the
        // instances end up in the order floor, quad, box.
        scene::Scene scene = floorScene();
        scene.materials.push_back(unlit({0.9f, 0.1f, 0.1f, 1}));
        scene.materials.push_back(unlit({0.1f, 0.2f, 0.9f, 1}));
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(0.3f, 2.5f, 1.7f, 3.6f, 0.1f, 1)}));
        scene.meshes.push_back(SceneFixture::mesh({SceneFixture::box({2.2f, 0.6f, 0}, {3.4f, 1.6f, 1.2f}, 2)}));
        addInstance(scene, 1);
        addInstance(scene, 2);
        return scene;
    }

    // Leaves shown and poolSees at their defaults; a test that wants them sets them on the
    // returned shot.
    static Shot shot(std::uint32_t width, std::uint32_t height, Camera camera = above()) {
        Shot s;
        s.camera = camera;
        s.width = width;
        s.height = height;
        return s;
    }

    // Sets no left, right, bottom or top, so this view is a perspective one, unlike the
    // orthographic default of shot().
    static Camera slanted() {
        Camera camera;
        camera.eye = {2, -2.5f, 5};
        camera.target = {2, 2, 0};
        return camera;
    }

    std::vector<scene::Image> taken(IRenderer::PicturesBase& pictures) {
        return test::takenPictures(*renderer, pictures);
    }

    SdlGpuRenderer::TransferPool& pool() { return *renderer->transferPool(); }
};

TEST_F(PreparedPictures, eachShotTakesThePowerOfTwoTargetItNeedsAndAnEmptyOneGivesAnEmptyPicture) {
    const scene::Scene scene = houseScene();
    IRenderer::Prepared prepared = renderer->prepare(scene);
    const Shot wide = shot(100, 40);
    // The longer side picks the target: 100 x 40 goes to side 128 and 50 x 50 to side 64. A width
    // of 0 or of 8193 is refused, but must not spoil the other shots.
    std::unique_ptr<IRenderer::PicturesBase> pictures =
        renderer->startPreparedImages(prepared, {wide, shot(50, 50), shot(0, 10), shot(8193, 4)});
    ASSERT_NE(pictures, nullptr);
    const std::vector<scene::Image> images = taken(*pictures);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[1].width, 50u);
    EXPECT_EQ(images[1].pixels.size(), 50u * 50 * 4);
    // Refused shots keep their place in the result, so the index of an image still matches that of
    // its shot.
    for (const std::size_t empty : {2u, 3u}) {
        EXPECT_EQ(images[empty].width, 0u);
        EXPECT_EQ(images[empty].height, 0u);
        EXPECT_TRUE(images[empty].pixels.empty());
    }
    std::vector<unsigned> sides;
    for (const auto& [side, target] : renderer->pictureTargets()) {
        sides.push_back(side);
        EXPECT_EQ(test::hooks::describe(target.first).info.width, side);
        EXPECT_EQ(target.second.width, side);
    }
    // Four shots leave two targets behind, since the refused ones must not create any.
    EXPECT_EQ(sides, (std::vector<unsigned>{64, 128}));
    // The orthographic shot shows its own rectangle at 100 x 40, as a picture of that size would.
    keep(images[0], "prepared_wide.png");
    expectSame(images[0], reference(scene, above(), 100, 40, {0, 0, 0, 0}), 100, 40);
}

TEST_F(PreparedPictures, picturesAreNotTakenWhileTheGpuHoldsThemAndComeOnceReleased) {
    IRenderer::Prepared prepared = renderer->prepare(houseScene());
    // The hold comes before the start, otherwise the GPU could finish before the first look at the
    // pictures.
    test::hooks::holdReplay(device, true);
    std::unique_ptr<IRenderer::PicturesBase> pictures =
        renderer->startPreparedImages(prepared, {shot(64, 64), shot(20, 30)});
    ASSERT_NE(pictures, nullptr);
    // Asking too early returns nothing instead of blocking, and it may be repeated without losing
    // the pictures.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(renderer->takePreparedImages(*pictures).has_value());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    test::hooks::holdReplay(device, false);
    const std::vector<scene::Image> images = taken(*pictures);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].width, 20u);
    EXPECT_EQ(images[1].height, 30u);
}

TEST_F(PreparedPictures, aShotEqualsTheShownScenesPictureAndLeavesTheShownSceneAsItWas) {
    const scene::Scene scene = houseScene();
    // One flag per instance: the floor and the box are visible, the red quad is hidden.
    const std::vector<unsigned char> flags{1, 0, 1};
    renderer->swap(renderer->prepare(scene));
    renderer->show(flags);
    const std::optional<scene::Image> shown = renderer->drawInstancesToImage(slanted(), 64, 64, std::nullopt);
    ASSERT_TRUE(shown);

    // Something else is shown while the pictures are drawn.
    renderer->swap(renderer->prepare(floorScene()));
    // Hides the floor scene's single instance. This list differs from the shot's flags, so a
    // leftover of the shot would be noticed below.
    renderer->show({0});
    std::vector<scene::ParticleVertex> vertices(3);
    std::vector<ParticleBatch> batches(1);
    renderer->showParticles(vertices, batches);
    // The address is compared later: drawing the shot must leave this very object in place, not an
    // equal copy.
    const SdlGpuRenderer::SceneGpu* before = &renderer->shownScene();

    IRenderer::Prepared prepared = renderer->prepare(scene);
    Shot same = shot(64, 64, slanted());
    same.shown = flags;
    same.poolSees = {1, 1, 1};
    std::unique_ptr<IRenderer::PicturesBase> pictures = renderer->startPreparedImages(prepared, {same});
    ASSERT_NE(pictures, nullptr);
    // These checks run before the pictures are taken, so the shown state has to be back by the
    // time startPreparedImages returns.
    EXPECT_EQ(&renderer->shownScene(), before);
    EXPECT_EQ(static_cast<RendererState&>(*renderer).shown, std::vector<unsigned char>{0});
    EXPECT_EQ(renderer->particleBatches.size(), 1u);
    EXPECT_EQ(renderer->instances.size(), 1u);
    EXPECT_EQ(renderer->materials.size(), 1u);
    EXPECT_FALSE(renderer->pictureMode);
    EXPECT_FALSE(renderer->drawingPreparedImages());
    EXPECT_TRUE(renderer->poolViewInstances().empty());
    // The prepared scene also keeps its own three instances, so they were not moved away for the
    // drawing.
    EXPECT_EQ(prepared->instances.size(), 3u);
    const std::vector<scene::Image> images = taken(*pictures);
    ASSERT_EQ(images.size(), 1u);
    keep(images[0], "prepared_shot.png");
    EXPECT_EQ(images[0].pixels, shown->pixels);
}

TEST_F(PreparedPictures, levelsAreMadeSixteenAtATimeAndWaitForACommandBuffer) {
    // With nothing prepared there is nothing to wait for, which counts as done.
    IRenderer::Prepared none;
    EXPECT_TRUE(renderer->makePreparedLevels(none, 16));
    scene::Scene scene = floorScene();
    for (std::uint32_t i = 0; i < 40; ++i)
        scene.images.push_back(test::rgbaPicture(8, 8, 100 + i));
    IRenderer::Prepared prepared = renderer->prepare(scene);
    // A reference to the live list, so its size can be followed from call to call.
    auto& waiting = dynamic_cast<SdlGpuRenderer::GpuPrepared&>(*prepared).pendingMipmaps;
    ASSERT_EQ(waiting.size(), 40u);
    // The list is worked off from its end, so the last texture belongs to the first batch.
    SDL_GPUTexture* firstDone = waiting.back();
    // Without a command buffer the call must leave the list untouched, so that the same textures
    // are tried again next time.
    test::hooks::failNth(Call::CommandBuffer, 1, "busy");
    EXPECT_FALSE(renderer->makePreparedLevels(prepared, 16));
    EXPECT_EQ(waiting.size(), 40u);
    // The list shrinks from 40 to 24, then 8, then 0. The result is true on the call that empties
    // it, not on the one before.
    EXPECT_FALSE(renderer->makePreparedLevels(prepared, 16));
    EXPECT_EQ(waiting.size(), 24u);
    EXPECT_FALSE(renderer->makePreparedLevels(prepared, 16));
    EXPECT_TRUE(renderer->makePreparedLevels(prepared, 16));
    EXPECT_TRUE(waiting.empty());
    // An 8 x 8 picture has levels of 8, 4, 2 and 1 pixels, so level 3 is one pixel of four bytes.
    // Anything but zeros shows that it was filled.
    EXPECT_NE(test::readLevel(device, firstDone, 3), test::gpu::Bytes(4, 0));
}

TEST_F(PreparedPictures, thePoolKeepsSixteenBuffersASideAndAShutPoolTakesNothingBack) {
    const int transfers = test::hooks::liveHandles(Handle::TransferBuffer);
    std::vector<SDL_GPUTransferBuffer*> taken;
    // Nothing has been given back yet, so these 17 calls create 17 buffers.
    for (int i = 0; i < 17; ++i)
        taken.push_back(pool().take(64));
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers + 17);
    for (SDL_GPUTransferBuffer* buffer : taken)
        pool().giveBack(64, buffer);
    // The seventeenth buffer found the pool full and was released, which leaves taken[15] as the
    // last one kept.
    EXPECT_EQ(pool().freeCount(64), 16u);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers + 16);
    EXPECT_EQ(pool().take(64), taken[15]); // the last given back comes out first

    // Goes back first, so that releaseAll finds all sixteen and the count returns to its start.
    pool().giveBack(64, taken[15]);
    // Passing true also shuts the pool: from here on take gives null and giveBack keeps nothing.
    pool().releaseAll(true);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers);
    // Made by hand because the shut pool hands out none. Its size is that of a 64 x 64 picture at
    // four bytes a pixel, 16384 bytes.
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 64 * 64 * 4, 0};
    SDL_GPUTransferBuffer* late = SDL_CreateGPUTransferBuffer(device, &info);
    pool().giveBack(64, late);
    EXPECT_EQ(pool().freeCount(64), 0u);
    EXPECT_EQ(pool().take(64), nullptr);
    SDL_ReleaseGPUTransferBuffer(device, late);
}

TEST_F(PreparedPictures, picturesDestroyedInFlightWaitAndGiveTheirBuffersBackAndTargetsCanAllBeFreed) {
    IRenderer::Prepared prepared = renderer->prepare(houseScene());
    // Counted after prepare, so the scene's own textures are part of the starting number.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    test::hooks::holdReplay(device, true);
    std::unique_ptr<IRenderer::PicturesBase> pictures =
        renderer->startPreparedImages(prepared, {shot(64, 64), shot(30, 60), shot(100, 100)});
    ASSERT_NE(pictures, nullptr);
    // One fence covers the whole list of shots.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Fence), 1);
    // Destroying the pictures waits for the GPU, which is held. The hold must be lifted from a
    // second thread, or reset() below would never return.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        test::hooks::holdReplay(device, false);
    });
    pictures.reset();
    release.join();
    EXPECT_EQ(test::hooks::liveHandles(Handle::Fence), 0);
    // 64 x 64 and 30 x 60 both use side 64, and 100 x 100 uses side 128.
    EXPECT_EQ(pool().freeCount(64), 2u);
    EXPECT_EQ(pool().freeCount(128), 1u);
    // Two sides, each a colour target and its depth buffer.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures + 4);
    const int pooled = test::hooks::liveHandles(Handle::TransferBuffer);
    // Frees the pooled download buffers along with the targets: two of side 64 and one of side
    // 128, hence the three fewer below.
    renderer->releasePictureTargets();
    EXPECT_TRUE(renderer->pictureTargets().empty());
    EXPECT_EQ(pool().freeCount(64), 0u);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), pooled - 3);
}

} // namespace
} // namespace wrn::render
