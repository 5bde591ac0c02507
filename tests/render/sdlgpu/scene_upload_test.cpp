/*
 * Checks the life of a scene on the GPU: prepare creates its textures and buffers, swap or upload
 * installs it, and the replaced scene is released at once or in steps. The tests build small
 * seeded scenes, read textures and buffers back from the device and compare the bytes with the
 * source. Hooks make a chosen SDL call fail, hold back submitted work and count live handles, so
 * the tests can see what survives a failure and whether anything is left over. Mip levels that a
 * swap has to generate are followed separately, since they can stay owed until a later command
 * buffer.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"
#include "support/scene_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::gpu::Bytes;
using test::hooks::Call;
using test::hooks::Handle;
using SceneGpu = SdlGpuRenderer::SceneGpu;
using GpuPrepared = SdlGpuRenderer::GpuPrepared;

class SceneUpload : public test::MadeRenderer {
protected:
    // Every face gets its own seed, so a check of one layer can tell it from its neighbours. A
    // count other than six gives an incomplete cube.
    static std::vector<scene::Image> cube(std::uint32_t side, std::uint32_t seed, std::size_t faces = 6) {
        std::vector<scene::Image> list;
        for (std::size_t face = 0; face < faces; ++face)
            list.push_back(test::rgbaPicture(side, side, seed + static_cast<std::uint32_t>(face)));
        return list;
    }

    // Three images (the middle one without pixels), a plain and a skinned, morphed mesh, a skybox and two
    // environment cubes, the second of five faces.
    static scene::Scene fixture(std::uint32_t seed = 1) {
        scene::Scene scene;
        // The first picture brings its own smaller levels, the last brings none. That covers both
        // ways a texture gets its mips: uploaded from the scene, or generated later.
        scene.images = {test::rgbaPicture(8, 8, seed, 3), scene::Image{}, test::rgbaPicture(16, 4, seed + 1)};
        // A size without pixels: the image keeps its place in the list but must get no texture.
        scene.images[1].width = 4;
        scene.images[1].height = 4;
        scene.materials = {SceneFixture::material(0)};
        scene.meshes = {SceneFixture::mesh({SceneFixture::quad(), SceneFixture::box({0, 0, 0}, {1, 1, 1})}),
                        SceneFixture::mesh({SceneFixture::skinnedStrip(3, {0, 1})}, 2)};
        scene.instances.resize(2);
        scene.skybox = cube(4, seed + 10);
        scene.envCubes = {cube(2, seed + 20), cube(2, seed + 30, 5)};
        return scene;
    }

    // Every kind of handle a scene can hold, counted.
    static std::array<int, 5> counts() {
        // The renderer's own handles are included, so the numbers mean something only against a
        // count taken earlier in the same test.
        return {test::hooks::liveHandles(Handle::Texture), test::hooks::liveHandles(Handle::Buffer),
                test::hooks::liveHandles(Handle::TransferBuffer), test::hooks::liveHandles(Handle::CommandBuffer),
                test::hooks::liveHandles(Handle::Fence)};
    }

    SDL_GPUTextureCreateInfo info(SDL_GPUTexture* texture) { return test::hooks::describe(texture).info; }

    // The shown scene's first 4 x 4 image has its 1 x 1 level generated: the picture's mean red, not what an
    // ungenerated level holds.
    void expectMeanLastLevel(const scene::Image& picture) {
        // Level 2 is the 1 x 1 level only for a 4 x 4 picture, which is also where the 16 in the
        // mean comes from. The tolerance of 2 leaves room for rounding in each of the two
        // halvings.
        const Bytes last = test::readLevel(device, renderer->shownScene().imageTextures[0], 2);
        int sum = 0;
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
            sum += picture.pixels[i];
        EXPECT_NEAR(last[0], sum / 16.0, 2);
    }
};

// A prepared scene of a type the SDL GPU renderer did not make, for swap to refuse. It holds
// nothing, so there is nothing to release in steps.
class Foreign : public IRenderer::PreparedBase {
public:
    void releaseSome(std::size_t) override {}
};

// Follows one fixture through prepare alone, before any swap: what is created, what stays null and
// what is noted as still to be done.
TEST_F(SceneUpload, aPreparedSceneHoldsItsTexturesMeshBuffersAndCubes) {
    const scene::Scene scene = fixture();
    IRenderer::Prepared prepared = renderer->prepare(scene);
    auto& made = dynamic_cast<GpuPrepared&>(*prepared);
    ASSERT_NE(made.scene, nullptr);
    const SceneGpu& gpuScene = *made.scene;

    ASSERT_EQ(gpuScene.imageTextures.size(), 3u);
    // The null entry keeps texture indices equal to image indices, so the third image is still
    // found at 2.
    EXPECT_EQ(gpuScene.imageTextures[1], nullptr);
    // The scene's mips list starts at level 1, so level 2 of the texture is mips[1].
    EXPECT_EQ(test::readLevel(device, gpuScene.imageTextures[0], 2), scene.images[0].mips[1]);
    EXPECT_EQ(test::readLevel(device, gpuScene.imageTextures[2]), scene.images[2].pixels);
    // 16 x 4 halves down through 8 x 2, 4 x 1 and 2 x 1 to 1 x 1: five levels.
    EXPECT_EQ(info(gpuScene.imageTextures[2]).num_levels, 5u);
    // Only the picture without mips of its own is queued for generation; the first one arrived
    // complete.
    EXPECT_EQ(made.pendingMipmaps, std::vector<SDL_GPUTexture*>{gpuScene.imageTextures[2]});
    EXPECT_EQ(test::readLevel(device, gpuScene.white), (Bytes{255, 255, 255, 255}));

    // Packs the meshes again on the CPU for the expected contents. Each call appends to the same
    // MeshData, as both meshes share the single slot.
    MeshData packed;
    for (const scene::Mesh& mesh : scene.meshes)
        packMesh(mesh, scene.materials, 0, packed);
    ASSERT_EQ(gpuScene.slots.size(), 1u);
    const SdlGpuRenderer::MeshBuffers& slot = gpuScene.slots[0];
    struct Buffer {
        const char* name;
        SDL_GPUBuffer* buffer;
        std::size_t bytes;
        SDL_GPUBufferUsageFlags usage;
    };
    // The vertex, index and morph arrays hold four-byte elements, hence the factor 4; skin is
    // already counted in bytes.
    const Buffer buffers[] = {
        {"vertices", slot.vertices, packed.vertices.size() * 4, SDL_GPU_BUFFERUSAGE_VERTEX},
        {"indices", slot.indices, packed.indices.size() * 4, SDL_GPU_BUFFERUSAGE_INDEX},
        {"skin", slot.skin, packed.skin.size(), SDL_GPU_BUFFERUSAGE_VERTEX},
        {"morphs", slot.morphs, packed.morphs.size() * 4, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ},
    };
    for (const Buffer& entry : buffers) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.buffer, nullptr);
        ASSERT_GT(entry.bytes, 0u);
        EXPECT_EQ(test::hooks::describe(entry.buffer).info.size, entry.bytes);
        EXPECT_EQ(test::hooks::describe(entry.buffer).info.usage, entry.usage);
    }
    Bytes vertexBytes(packed.vertices.size() * 4);
    std::memcpy(vertexBytes.data(), packed.vertices.data(), vertexBytes.size());
    EXPECT_EQ(test::readBuffer(device, slot.vertices, static_cast<std::uint32_t>(vertexBytes.size())), vertexBytes);
    ASSERT_EQ(gpuScene.meshes.size(), 2u);
    EXPECT_EQ(gpuScene.meshes[1].primitives.size(), 1u);
    EXPECT_TRUE(gpuScene.meshes[1].primitives[0].skinned);

    ASSERT_NE(gpuScene.skybox, nullptr);
    // The last argument is the layer, here the sixth face, which shows that upload reached the end
    // of the cube.
    EXPECT_EQ(test::readLevel(device, gpuScene.skybox, 0, 5), scene.skybox[5].pixels);
    ASSERT_EQ(gpuScene.envCubes.size(), 2u);
    ASSERT_NE(gpuScene.envCubes[0], nullptr);
    EXPECT_EQ(info(gpuScene.envCubes[0]).type, SDL_GPU_TEXTURETYPE_CUBE);
    // Five faces do not make a cube, so this entry stays null while the list keeps its length.
    EXPECT_EQ(gpuScene.envCubes[1], nullptr);
    ASSERT_NE(gpuScene.blackCube, nullptr);
    EXPECT_EQ(test::readLevel(device, gpuScene.blackCube, 0, 4), (Bytes{0, 0, 0, 255}));

    EXPECT_EQ(made.materials.size(), 1u);
    EXPECT_EQ(made.instances.size(), 2u);
}

// The light map's floor image is number 5 of seven equal 8 x 8 pictures. It must keep one level,
// while the others get the full chain of 8, 4, 2 and 1.
TEST_F(SceneUpload, lightMapImagesGetOneLevelAndASceneWithoutMeshesOneEmptySlot) {
    scene::Scene scene;
    for (std::uint32_t i = 0; i < 7; ++i)
        scene.images.push_back(test::rgbaPicture(8, 8, i));
    scene.lightMaps = scene::LightMaps{};
    scene.lightMaps->floorImages = {5};
    IRenderer::Prepared prepared = renderer->prepare(scene);
    const SceneGpu& gpuScene = *dynamic_cast<GpuPrepared&>(*prepared).scene;
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(info(gpuScene.imageTextures[i]).num_levels, i == 5 ? 1u : 4u) << i;
    ASSERT_EQ(gpuScene.slots.size(), 1u);
    EXPECT_EQ(gpuScene.slots[0].vertices, nullptr);
    EXPECT_EQ(gpuScene.slots[0].indices, nullptr);
    EXPECT_EQ(gpuScene.skybox, nullptr);
}

// Walks the failure through prepare: for each kind of call the first one fails, then the second,
// and so on until prepare gets through. If a kind is called three times, rounds 1 to 3 throw and
// round 4 succeeds, which ends the loop.
TEST_F(SceneUpload, eachFailureInsidePrepareThrowsItsTextAndLeavesNothingBehind) {
    const scene::Scene scene = fixture();
    const std::array<int, 5> own = counts();
    struct Case {
        Call call;
        const char* text;
    };
    const Case cases[] = {
        {Call::Texture, "GPU texture: injected"},
        {Call::TransferBuffer, "GPU upload buffer: injected"},
        {Call::Map, "GPU upload buffer: injected"},
        {Call::Buffer, "GPU buffer: injected"},
        {Call::CommandBuffer, "GPU command buffer: injected"},
        {Call::FencedSubmit, "GPU upload: injected"},
    };
    for (const Case& entry : cases) {
        int failures = 0;
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(entry.text) + ", call " + std::to_string(nth));
            test::hooks::failNth(entry.call, nth, "injected");
            std::string error;
            try {
                // The result is not kept, so a successful round also destroys its scene here and
                // the handle count below holds for it too.
                renderer->prepare(scene);
            } catch (const std::runtime_error& failure) {
                error = failure.what();
            }
            // Disarms a failure that was never reached, so it cannot strike in the next round or
            // the next kind.
            test::hooks::clearFailures();
            EXPECT_EQ(counts(), own);
            if (error.empty()) break;
            EXPECT_EQ(error, entry.text);
            ++failures;
        }
        // Without this a kind of call that prepare never makes would pass unnoticed, its first
        // round simply succeeding.
        EXPECT_GT(failures, 0) << entry.text;
    }
}

TEST_F(SceneUpload, swapRefusesAForeignSceneAndInstallsAnEmptyOne) {
    const scene::Scene scene = fixture();
    renderer->upload(renderer->prepare(scene));
    const std::vector<SDL_GPUTexture*> shownTextures = renderer->shownScene().imageTextures;
    ASSERT_EQ(shownTextures.size(), 3u);
    try {
        // The refusal has to come before anything is exchanged: the checks after it expect the
        // shown textures and materials unchanged.
        renderer->swap(std::make_unique<Foreign>());
        ADD_FAILURE() << "a foreign scene was taken";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "a scene prepared by another renderer was given to the SDL GPU one");
    }
    EXPECT_EQ(renderer->shownScene().imageTextures, shownTextures);
    EXPECT_EQ(renderer->materials.size(), 1u);

    // A null scene empties the renderer, and the previous one is handed back whole, its textures
    // still alive and its materials with it.
    IRenderer::Prepared old = renderer->swap(nullptr);
    auto& held = dynamic_cast<GpuPrepared&>(*old);
    ASSERT_NE(held.scene, nullptr);
    EXPECT_EQ(held.scene->imageTextures, shownTextures);
    EXPECT_EQ(held.materials.size(), 1u);
    EXPECT_TRUE(renderer->shownScene().imageTextures.empty());
    EXPECT_TRUE(renderer->shownScene().slots.empty());
    EXPECT_TRUE(renderer->materials.empty());
    EXPECT_TRUE(renderer->meshes().empty());
}

// The two fixtures differ only in their seeds and so need equally many textures. An equal count
// after the second upload means that the first scene's textures are gone.
TEST_F(SceneUpload, uploadReleasesThePreviousSceneAtOnce) {
    const int before = test::hooks::liveHandles(Handle::Texture);
    renderer->upload(renderer->prepare(fixture(1)));
    const int one = test::hooks::liveHandles(Handle::Texture);
    EXPECT_GT(one, before);
    renderer->upload(renderer->prepare(fixture(2)));
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), one);
    EXPECT_EQ(renderer->meshes().size(), 2u);
    renderer->upload(nullptr);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), before);
}

TEST_F(SceneUpload, uploadedWaitsForTheSwapsWorkAndTheLevelsAreGenerated) {
    // With nothing submitted yet there is nothing to wait for.
    EXPECT_TRUE(renderer->uploaded());
    // A 4 x 4 picture of four 2 x 2 colours: level 1 is the four colours, level 2 their mean.
    const std::array<std::array<std::uint8_t, 4>, 4> colours{
        {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {100, 100, 100, 255}}};
    scene::Image picture;
    picture.width = picture.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Picks the colour by quadrant: x = 3, y = 1 gives index 1, and x = 0, y = 2 gives
            // index 2.
            const auto& colour = colours[(y / 2) * 2 + x / 2];
            picture.pixels.insert(picture.pixels.end(), colour.begin(), colour.end());
        }
    scene::Scene scene;
    scene.images = {picture};
    IRenderer::Prepared prepared = renderer->prepare(scene);
    // Holding starts after prepare, whose own upload is to finish normally; only the work
    // submitted by swap is kept from completing.
    test::hooks::holdReplay(device, true);
    renderer->swap(std::move(prepared));
    EXPECT_FALSE(renderer->uploaded());
    test::hooks::holdReplay(device, false);
    SDL_WaitForGPUIdle(device);
    EXPECT_TRUE(renderer->uploaded());

    SDL_GPUTexture* texture = renderer->shownScene().imageTextures[0];
    Bytes quadrants;
    for (const auto& colour : colours)
        quadrants.insert(quadrants.end(), colour.begin(), colour.end());
    // Every 2 x 2 block has a single colour, so averaging changes nothing and the comparison can
    // be exact.
    EXPECT_EQ(test::readLevel(device, texture, 1), quadrants);
    const Bytes mean = test::readLevel(device, texture, 2);
    // Each colour channel has 200 in one quadrant, 100 in another and 0 in two: 300 / 4 = 75.
    // Alpha is 255 throughout.
    const int expected[] = {75, 75, 75, 255};
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(mean[channel], expected[channel], 1) << channel;
}

TEST_F(SceneUpload, levelsASwapCouldNotGenerateWaitForTheNextCommandBuffer) {
    scene::Scene scene;
    scene.images = {test::rgbaPicture(4, 4, 3)};
    IRenderer::Prepared prepared = renderer->prepare(scene);
    // Armed after prepare, so the first command buffer to fail is the one swap asks for to
    // generate the levels.
    test::hooks::failNth(Call::CommandBuffer, 1, "none left");
    try {
        renderer->swap(std::move(prepared));
        ADD_FAILURE() << "the swap had a command buffer";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "GPU command buffer: none left");
    }
    ASSERT_EQ(renderer->shownScene().imageTextures.size(), 1u) << "the new scene stays installed";
    // The count goes by texture: this one lacks both its 2 x 2 and its 1 x 1 level and still
    // counts as one.
    EXPECT_EQ(renderer->pendingLevelCount(), 1u);

    const scene::Image sprite = test::rgbaPicture(2, 2, 4);
    // Any work that gets a command buffer may settle the debt; here uploading a sprite picture
    // does.
    renderer->setSprites({{0, &sprite}});
    EXPECT_EQ(renderer->pendingLevelCount(), 0u);
    SDL_WaitForGPUIdle(device);
    expectMeanLastLevel(scene.images[0]);
}

// A frame cancelled after it recorded the owed levels and the joint pool leaves both for the next frame.
TEST_F(SceneUpload, aFrameWhosePassFailsLeavesItsLevelsAndJointsToTheNext) {
    scene::Scene scene;
    scene.images = {test::rgbaPicture(4, 4, 3)};
    IRenderer::Prepared prepared = renderer->prepare(scene);
    // A failed swap is the means here, not the subject: it leaves an installed scene with levels
    // still owed when the frame begins.
    test::hooks::failNth(Call::CommandBuffer, 1, "none left");
    EXPECT_THROW(renderer->swap(std::move(prepared)), std::runtime_error);
    ASSERT_EQ(renderer->pendingLevelCount(), 1u);
    std::vector<float> joints(24);
    // The values run 0, 0.5, 1 up to 11.5, so a shifted or partial upload would show in the bytes.
    for (std::size_t i = 0; i < joints.size(); ++i)
        joints[i] = 0.5f * static_cast<float>(i);
    renderer->pool = joints;
    renderer->poolChanged = true;

    const Camera camera{};
    scene::Image picture;
    // The pass fails after the levels and joints were recorded. As that command buffer never runs,
    // both marks must survive or the work would be lost.
    test::hooks::failNth(Call::RenderPass, 1, "no pass");
    EXPECT_FALSE(renderer->drawOffscreen(camera, 8, 8, picture));
    EXPECT_EQ(renderer->pendingLevelCount(), 1u);
    EXPECT_TRUE(renderer->poolChanged);

    // The same call without the failure now carries out both jobs and clears both marks.
    ASSERT_TRUE(renderer->drawOffscreen(camera, 8, 8, picture));
    EXPECT_EQ(renderer->pendingLevelCount(), 0u);
    EXPECT_FALSE(renderer->poolChanged);
    SDL_WaitForGPUIdle(device);
    expectMeanLastLevel(scene.images[0]);
    Bytes expected(joints.size() * sizeof(float));
    std::memcpy(expected.data(), joints.data(), expected.size());
    ASSERT_NE(renderer->jointStream().buffer, nullptr);
    // 24 floats of four bytes make the 96 bytes read back.
    EXPECT_EQ(test::readBuffer(device, renderer->jointStream().buffer, 96), expected);
}

TEST_F(SceneUpload, aHeldSceneIsReleasedTextureByTextureThenWhole) {
    scene::Scene scene = fixture();
    // Gives the middle image pixels, so all three entries are real textures and the steps below
    // can be counted.
    scene.images[1] = test::rgbaPicture(4, 4, 77);
    const std::array<int, 5> own = counts();
    renderer->upload(renderer->prepare(scene));
    IRenderer::Prepared old = renderer->swap(nullptr);
    auto& held = dynamic_cast<GpuPrepared&>(*old);
    const std::vector<SDL_GPUTexture*> textures = held.scene->imageTextures;
    const int textureCount = test::hooks::liveHandles(Handle::Texture);

    // Releases from the end of the list: of three textures the last two go and the first stays.
    // The scene object remains while it still owns something.
    held.releaseSome(2);
    ASSERT_NE(held.scene, nullptr);
    EXPECT_EQ(held.scene->imageTextures, std::vector<SDL_GPUTexture*>{textures[0]});
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textureCount - 2);
    // One texture is left, fewer than the two allowed, so this step finishes the list and releases
    // the rest of the scene, cubes and buffers included.
    held.releaseSome(2);
    EXPECT_EQ(held.scene, nullptr);
    SDL_WaitForGPUIdle(device);
    // Fences are among the counted handles, so the swap's work must be finished and seen as
    // finished before the counts are compared.
    EXPECT_TRUE(renderer->uploaded());
    EXPECT_EQ(counts(), own);
    // Once the scene is gone, further releases of either kind must do nothing.
    held.releaseSome(2);
    held.release();
    EXPECT_EQ(counts(), own);

    SceneGpu twice;
    const SDL_GPUTextureCreateInfo one{SDL_GPU_TEXTURETYPE_2D,
                                       SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                       SDL_GPU_TEXTUREUSAGE_SAMPLER,
                                       1,
                                       1,
                                       1,
                                       1,
                                       SDL_GPU_SAMPLECOUNT_1,
                                       0};
    twice.white = SDL_CreateGPUTexture(device, &one);
    // The null entry stands for an image without pixels, which release has to pass over.
    twice.imageTextures = {SDL_CreateGPUTexture(device, &one), nullptr};
    twice.release(device);
    EXPECT_EQ(counts(), own);
    EXPECT_EQ(twice.white, nullptr);
    EXPECT_TRUE(twice.imageTextures.empty());
    // The first release cleared the members, so a second finds no handle to give back twice.
    twice.release(device);
    EXPECT_EQ(counts(), own);
}

TEST_F(SceneUpload, workersPrepareWhileTheDrawingThreadStreamsAndEverySceneDownloadsExactly) {
    constexpr int kWorkers = 4;
    constexpr int kEach = 2;
    // Sized before the threads start, so no element moves. Each worker writes only its own slots,
    // worker 2 for example 4 and 5, and needs no lock for them.
    std::vector<IRenderer::Prepared> prepared(kWorkers * kEach);
    std::vector<std::vector<std::uint64_t>> serials(kWorkers);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.emplace_back([&, worker] {
            for (int i = 0; i < kEach; ++i) {
                const int index = worker * kEach + i;
                // Seeds lie 100 apart, more than the offsets used inside one fixture, so the eight
                // scenes share no seed and mixed-up uploads would show.
                prepared[index] = renderer->prepare(fixture(static_cast<std::uint32_t>(100 * index)));
                serials[worker].push_back(dynamic_cast<GpuPrepared&>(*prepared[index]).serial);
            }
        });
    // Meanwhile this thread keeps replacing sprite pictures and streaming vertices, so its uploads
    // overlap with those of the workers.
    for (int frame = 0; frame < 20; ++frame) {
        const scene::Image picture = test::rgbaPicture(8, 8, static_cast<std::uint32_t>(frame));
        renderer->setSprites({{frame % 3, &picture}});
        std::vector<Sprite> sprites(50);
        renderer->showSprites(sprites, false);
        // SDL ties a command buffer to the thread that acquired it, so this one is acquired,
        // filled and submitted here.
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        renderer->uploadSpriteVertices(commands);
        SDL_SubmitGPUCommandBuffer(commands);
    }
    // Joining comes before any read of the scenes or serials the workers wrote.
    for (std::thread& worker : workers)
        worker.join();

    std::vector<std::uint64_t> all;
    for (const auto& list : serials) {
        // Serials rise within one worker. Across workers only uniqueness is checked, because the
        // order in which threads get them is open.
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1], list[i]);
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "every serial is its own";

    for (std::size_t index = 0; index < prepared.size(); ++index) {
        SCOPED_TRACE(index);
        // Built again from the same seed instead of being passed along from the worker; the
        // comparison relies on a seed always giving the same pictures.
        const scene::Scene scene = fixture(static_cast<std::uint32_t>(100 * index));
        renderer->upload(std::move(prepared[index]));
        const SceneGpu& shown = renderer->shownScene();
        EXPECT_EQ(test::readLevel(device, shown.imageTextures[0], 0), scene.images[0].pixels);
        // Level 3 of the 8 x 8 picture is its 1 x 1 level, the last of the three mips supplied
        // with it.
        EXPECT_EQ(test::readLevel(device, shown.imageTextures[0], 3), scene.images[0].mips[2]);
        EXPECT_EQ(test::readLevel(device, shown.imageTextures[2], 0), scene.images[2].pixels);
        EXPECT_EQ(test::readLevel(device, shown.skybox, 0, 2), scene.skybox[2].pixels);
    }
}

} // namespace
} // namespace wrn::render
