/*
 * Prepares a small scene apart from the one being shown, on a worker thread or in place, and
 * checks what happens when its GPU resources join the shown scene. Each test shows the floor
 * first, then prepares the neighbour, and may trim the result or hand it over together with a
 * merged scene. A merged scene holds the floor's entries first and the neighbour's after them, so
 * the neighbour's indexes move up by the floor's counts. Live handle counts show whether resources
 * were moved, made again or released.
 */
#include "render/sdlgpu/changed_scene.h"
#include "render/sdlgpu/scene_changes.h"

#include <thread>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::hooks::Handle;
using GpuAddition = SdlGpuRenderer::GpuAddition;

class SceneAdditions : public test::ChangedScene {
protected:
    const SdlGpuRenderer::SceneGpu& gpuScene() const { return renderer->shownScene(); }
    static int textures() { return test::hooks::liveHandles(Handle::Texture); }

    // A neighbour's house on its own: two pictures, a cube, two colours and two meshes, the second with a
    // primitive whose material is none.
    static scene::Scene neighbour() {
        // The floor brings one material, so here index 0 becomes 1 and index 1 becomes 2 once
        // merged. Material 9 is past both scenes' counts and stays "none" wherever it is read.
        scene::Scene scene;
        scene.images = {test::rgbaPicture(8, 8, 11), test::rgbaPicture(4, 4, 12)};
        scene.envCubes = {std::vector<scene::Image>(6, test::flatPicture(2, {5, 6, 7, 255}))};
        scene.materials = {unlit({0.1f, 0.8f, 0.2f, 1}), unlit({0.9f, 0.1f, 0.1f, 1})};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quadAt(0.5f, 0.5f, 1.5f, 1.5f, 0.1f, 1)}),
                        SceneFixture::mesh({SceneFixture::quadAt(2, 2, 3.5f, 3, 0.1f, 0),
                                            SceneFixture::quadAt(3, 0.2f, 3.8f, 0.8f, 0.1f, 9)})};
        return scene;
    }

    // The shown floor with the neighbour merged in after it.
    static scene::Scene merged(const scene::Scene& shown, const scene::Scene& addition) {
        scene::Scene scene = shown;
        scene.images.insert(scene.images.end(), addition.images.begin(), addition.images.end());
        scene.envCubes.insert(scene.envCubes.end(), addition.envCubes.begin(), addition.envCubes.end());
        const auto shift = static_cast<int>(scene.materials.size());
        scene.materials.insert(scene.materials.end(), addition.materials.begin(), addition.materials.end());
        // The mesh is taken by value, because the shift below must not reach the addition that was
        // prepared with its own numbering.
        for (scene::Mesh mesh : addition.meshes) {
            for (scene::Primitive& p : mesh.primitives)
                if (p.material < static_cast<int>(addition.materials.size())) p.material += shift;
            scene.meshes.push_back(mesh);
            addInstance(scene, scene.meshes.size() - 1);
        }
        return scene;
    }

    // The references captured by the thread stay valid because it is joined before this returns.
    // The join also makes its writes to `addition` and `worker` visible here.
    std::unique_ptr<IRenderer::AdditionBase> prepareOnAWorker(const scene::Scene& scene, std::vector<int> known) {
        std::unique_ptr<IRenderer::AdditionBase> addition;
        std::thread::id worker;
        std::thread([&] {
            worker = std::this_thread::get_id();
            addition = renderer->prepareAddition(scene, known);
        }).join();
        EXPECT_NE(worker, std::this_thread::get_id());
        return addition;
    }
};

TEST_F(SceneAdditions, leavingOutTakesTheListedEntriesFromTheLargestDown) {
    renderer->swap(renderer->prepare(floorScene()));
    // The neighbour's own two pictures become images 0 and 1, and the two pushed next are images 2
    // and 3.
    scene::Scene scene = neighbour();
    scene.images.push_back(test::rgbaPicture(4, 4, 13));
    scene.images.push_back(test::rgbaPicture(4, 4, 14));
    // Image 0 is known already; 1 to 3 are uploaded.
    std::unique_ptr<IRenderer::AdditionBase> addition = prepareOnAWorker(scene, {0, -1});
    auto* made = dynamic_cast<GpuAddition*>(addition.get());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->imageTextures.size(), 3u);
    ASSERT_EQ(made->pendingMipmaps.size(), 3u);
    // Image 0 took no entry, so entry 1 holds image 2. The known list has two elements for four
    // images, and those past its end count as not known.
    SDL_GPUTexture* second = made->imageTextures[1];
    const int before = textures();
    // Entries 2 and 0 go, the repeated 2 counts once and 9 is past the end. Going upwards instead,
    // removing 0 first would move entry 2 to place 1, and the later index would miss it.
    renderer->leaveOutPrepared(addition, {2, 0, 2, 9});
    ASSERT_EQ(made->imageTextures.size(), 1u);
    EXPECT_EQ(made->imageTextures[0], second);
    EXPECT_EQ(made->pendingMipmaps, std::vector<SDL_GPUTexture*>{second});
    EXPECT_EQ(textures(), before - 2);
    // Reading the pixels back shows that the surviving texture itself was not among those
    // released.
    EXPECT_EQ(test::readLevel(device, second), scene.images[2].pixels);
}

TEST_F(SceneAdditions, aMatchingAdditionMovesInWithShiftedMaterialsAndIsDrawnWhereTheReferencePutsIt) {
    const scene::Scene floor = floorScene();
    renderer->swap(renderer->prepare(floor));
    const scene::Scene house = neighbour();
    std::unique_ptr<IRenderer::AdditionBase> addition = prepareOnAWorker(house, {});
    auto* made = dynamic_cast<GpuAddition*>(addition.get());
    ASSERT_NE(made, nullptr);
    // These handles are copied now because `addition` is given away below, after which `made` must
    // not be used.
    const std::vector<SDL_GPUTexture*> images = made->imageTextures;
    const SdlGpuRenderer::MeshBuffers slot = made->slot;
    const scene::Scene scene = merged(floor, house);
    // The count already includes the addition's textures, so an unchanged number afterwards means
    // they were taken over and not uploaded again.
    const int before = textures();
    renderer->addPrepared(scene, std::move(addition));
    // Instance 0 is the floor's and was placed by the swap; those after it belong to the
    // neighbour.
    for (std::size_t i = 1; i < scene.instances.size(); ++i)
        renderer->setInstance(scene, i);
    EXPECT_EQ(textures(), before);
    ASSERT_EQ(gpuScene().imageTextures.size(), 2u);
    EXPECT_EQ(gpuScene().imageTextures[0], images[0]);
    EXPECT_EQ(gpuScene().imageTextures[1], images[1]);
    ASSERT_EQ(gpuScene().envCubes.size(), 1u);
    ASSERT_EQ(gpuScene().slots.size(), 2u);
    EXPECT_EQ(gpuScene().slots[1].vertices, slot.vertices);
    EXPECT_EQ(renderer->materials.size(), 3u);
    ASSERT_EQ(gpuScene().meshes.size(), 3u);
    const std::vector<GpuPrimitive>& second = gpuScene().meshes[2].primitives;
    ASSERT_EQ(second.size(), 2u);
    // The neighbour's material 1 plus the floor's one material gives 2. In the other mesh 0
    // becomes 1, and 9 fits neither scene and is stored as -1.
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].materialIndex, 2);
    EXPECT_EQ(second[0].materialIndex, 1);
    EXPECT_EQ(second[1].materialIndex, -1);
    for (const std::size_t m : {1u, 2u})
        for (const GpuPrimitive& p : gpuScene().meshes[m].primitives)
            EXPECT_EQ(p.mesh, 1u);
    // The levels waiting in the addition were generated: the smallest level of the 8 x 8 picture is not blank.
    EXPECT_NE(test::readLevel(device, images[0], 3), test::gpu::Bytes(4, 0));

    const scene::Image drawn = picture();
    keep(drawn, "merged_addition.png");
    expectSame(drawn, reference(scene, above()));
}

TEST_F(SceneAdditions, anAdditionThatDoesNotAddUpIsReleasedAndTheSceneAddsItself) {
    const scene::Scene floor = floorScene();
    const scene::Scene house = neighbour();
    struct Case {
        const char* what;
        bool empty;
    };
    for (const Case c : {Case{"a mesh short", false}, Case{"empty", true}}) {
        // The old renderer goes before the new one is made, so each case counts handles from a
        // fresh start. The device pointer has to be fetched again with it.
        renderer.reset();
        renderer = make();
        device = renderer->gpuDevice();
        renderer->swap(renderer->prepare(floor));
        const int shownTextures = textures();
        const int buffers = test::hooks::liveHandles(Handle::Buffer);
        std::unique_ptr<IRenderer::AdditionBase> addition;
        if (!c.empty) addition = renderer->prepareAddition(house, {});
        scene::Scene scene = merged(floor, house);
        // The addition was prepared with two meshes, but the scene now has just one beyond the
        // floor, so the two no longer match.
        if (!c.empty) scene.meshes.pop_back();
        renderer->addPrepared(scene, std::move(addition));
        // Only what the scene's own additions made is left: two pictures and a cube, one slot's two buffers.
        EXPECT_EQ(textures(), shownTextures + 3) << c.what;
        // `addition` is still in scope while the handles are counted, so a refused addition has to
        // be released by the call itself and not by the end of the loop body.
        EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers + 2) << c.what;
        EXPECT_EQ(gpuScene().meshes.size(), scene.meshes.size()) << c.what;
        ASSERT_EQ(gpuScene().imageTextures.size(), 2u) << c.what;
        EXPECT_EQ(renderer->materials.size(), 3u) << c.what;
        EXPECT_EQ(test::readLevel(device, gpuScene().imageTextures[1]), house.images[1].pixels) << c.what;
    }
}

} // namespace
} // namespace wrn::render
