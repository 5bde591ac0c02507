/*
 * Changes a shown scene piece by piece (materials, whole meshes, single vertex ranges) and checks
 * both the GPU's bookkeeping and the drawn picture. Mesh data lives in slots, each a vertex and an
 * index buffer that several meshes can share, and a primitive names its slot by index. The tests
 * therefore follow which slot a mesh ends up in, whether its buffers were rewritten or renewed,
 * and which bytes changed. Armed failures and live handle counts show what was called and
 * released. Pictures are compared with a reference drawn from the same scene.
 */
#include "render/sdlgpu/changed_scene.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace wrn::render {
namespace {

using test::SceneFixture;
using test::gpu::Bytes;
using test::hooks::Call;
using test::hooks::Handle;

class SceneChanges : public test::ChangedScene {
protected:
    const SdlGpuRenderer::SceneGpu& gpuScene() const { return renderer->shownScene(); }

    // Catches std::runtime_error and nothing else, so an exception of another type still fails the
    // test. "none" means that the call returned normally.
    std::string errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "none";
    }

    // True while a failure armed for the next call of the kind has not fired yet.
    bool stillArmed(Call call) {
        // Other kinds of call have no probe here and report false.
        if (call != Call::CommandBuffer) return false;
        // The probe makes the call itself: a null result means the failure was still waiting, and
        // it is used up by this. Later calls in the test then work again. A command buffer that
        // was acquired is cancelled, so the probe leaves no handle behind.
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        if (commands) SDL_CancelGPUCommandBuffer(commands);
        return commands == nullptr;
    }

    // Returns the whole buffer, spare room included, so callers compare just the part their mesh
    // fills. A slot number past the end throws.
    Bytes slotVertices(std::size_t slot) {
        const SDL_GPUBuffer* buffer = gpuScene().slots.at(slot).vertices;
        const auto size = test::hooks::describe(const_cast<SDL_GPUBuffer*>(buffer)).info.size;
        return test::readBuffer(device, const_cast<SDL_GPUBuffer*>(buffer), size);
    }

    // Builds the bytes the GPU should hold for vertices `first` to `first + count - 1`: 17 floats
    // of 4 bytes make 68 bytes a vertex. It uses the renderer's own packVertex, so it checks where
    // data lands and which vertices were sent, not the packing itself.
    static Bytes packed(const scene::Primitive& p, std::size_t first, std::size_t count) {
        Bytes bytes(count * 68);
        for (std::size_t v = 0; v < count; ++v) {
            float out[17];
            packVertex(p, first + v, out);
            std::memcpy(&bytes[v * 68], out, 68);
        }
        return bytes;
    }

    // Three quads side by side in one primitive of twelve vertices.
    static scene::Primitive threeQuads(int material) {
        scene::Primitive p = SceneFixture::quadAt(0.5f, 0.5f, 1, 1.5f, 0.1f, material);
        for (const float x : {1.5f, 2.5f}) {
            const scene::Primitive q = SceneFixture::quadAt(x, 0.5f, x + 0.5f, 1.5f, 0.1f, material);
            // Taken before the positions grow, since it is the number of vertices already there: 4
            // for the second quad and 8 for the third. Added to a quad's own indexes 0 to 3, it
            // keeps them pointing at that quad's vertices.
            const auto base = static_cast<std::uint32_t>(p.positions.size() / 3);
            p.positions.insert(p.positions.end(), q.positions.begin(), q.positions.end());
            p.normals.insert(p.normals.end(), q.normals.begin(), q.normals.end());
            p.uvs.insert(p.uvs.end(), q.uvs.begin(), q.uvs.end());
            for (const std::uint32_t i : q.indices)
                p.indices.push_back(base + i);
        }
        return p;
    }

    // The floor and a red mesh of three quads, shown.
    scene::Scene movingScene() {
        // The floor is mesh 0 with four vertices, so in the shared slot 0 the red mesh begins at
        // vertex 4. The returned scene is the CPU copy, which tests edit before passing it to an
        // update.
        scene::Scene scene = floorScene();
        scene.materials.push_back(unlit({0.9f, 0.1f, 0.1f, 1}));
        scene.meshes.push_back(SceneFixture::mesh({threeQuads(1)}));
        addInstance(scene, 1);
        renderer->swap(renderer->prepare(scene));
        return scene;
    }
};

TEST_F(SceneChanges, addingMaterialsOfASceneWithNothingNewTouchesNoGpuAndNewOnesArriveWithTheirLevels) {
    scene::Scene scene = floorScene();
    scene.images = {test::rgbaPicture(8, 8, 3)};
    renderer->swap(renderer->prepare(scene));
    // The next command buffer fails, so an upload started by addMaterials for a scene with nothing
    // new would use this failure up.
    test::hooks::failNth(Call::CommandBuffer, 1, "no buffer");
    renderer->addMaterials(scene);
    EXPECT_TRUE(stillArmed(Call::CommandBuffer));

    scene.images.push_back(test::rgbaPicture(16, 4, 9));
    // A picture without pixels still takes its place in the texture list, as null, so the indexes
    // of later images and the materials naming them stay right.
    scene.images.push_back(scene::Image{});
    scene.envCubes = {std::vector<scene::Image>(6, test::flatPicture(2, {1, 2, 3, 255}))};
    scene.materials.push_back(unlit({0, 1, 0, 1}, 1));
    renderer->addMaterials(scene);
    ASSERT_EQ(gpuScene().imageTextures.size(), 3u);
    EXPECT_EQ(gpuScene().imageTextures[2], nullptr);
    ASSERT_EQ(gpuScene().envCubes.size(), 1u);
    EXPECT_NE(gpuScene().envCubes[0], nullptr);
    ASSERT_EQ(renderer->materials.size(), 2u);
    EXPECT_EQ(renderer->materials[1].texture, 1);
    SDL_GPUTexture* added = gpuScene().imageTextures[1];
    EXPECT_EQ(test::readLevel(device, added, 0), scene.images[1].pixels);
    // The longer side decides the number of levels: 16, 8, 4, 2 and 1 make five. Level 4 is then a
    // single texel of four bytes.
    EXPECT_EQ(test::hooks::describe(added).info.num_levels, 5u);
    // The lower levels were generated: the 1 x 1 level is the picture's mean, not zeros.
    EXPECT_NE(test::readLevel(device, added, 4), Bytes(4, 0));
}

TEST_F(SceneChanges, aFailingTextureWhileAddingReleasesWhatWasMadeAndChangesNothing) {
    scene::Scene scene = floorScene();
    renderer->swap(renderer->prepare(scene));
    scene.images = {test::rgbaPicture(4, 4, 1), test::rgbaPicture(4, 4, 2), test::rgbaPicture(4, 4, 3)};
    scene.materials.push_back(unlit({0, 1, 0, 1}));
    const int textures = test::hooks::liveHandles(Handle::Texture);
    // The first of the three textures is made and the second fails, so there is something to
    // release when the error is thrown.
    test::hooks::failNth(Call::Texture, 2, "out of video memory");
    EXPECT_EQ(errorOf([&] { renderer->addMaterials(scene); }), "GPU texture: out of video memory");
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures);
    EXPECT_EQ(test::hooks::liveHandles(Handle::CommandBuffer), 0);
    // The new material is held back as well: both lists stay as they were before the call, and no
    // material names a picture that never arrived.
    EXPECT_TRUE(gpuScene().imageTextures.empty());
    EXPECT_EQ(renderer->materials.size(), 1u);
}

TEST_F(SceneChanges, twoAddedMeshesShareOneNewSlotAndAreDrawnWhereTheReferencePutsThem) {
    scene::Scene scene = floorScene();
    renderer->swap(renderer->prepare(scene));
    scene.materials.push_back(unlit({0.9f, 0.1f, 0.1f, 1}));
    scene.materials.push_back(unlit({0.1f, 0.2f, 0.9f, 1}));
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(0.5f, 0.5f, 1.5f, 2.5f, 0.1f, 1)}));
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(2.2f, 1.8f, 3.6f, 3.4f, 0.1f, 2)}));
    addInstance(scene, 1);
    addInstance(scene, 2);
    // Materials come first, then the meshes that name them, then the instances that place those
    // meshes.
    renderer->addMaterials(scene);
    renderer->addMeshes(scene);
    renderer->setInstance(scene, 1);
    renderer->setInstance(scene, 2);
    ASSERT_EQ(gpuScene().slots.size(), 2u);
    ASSERT_EQ(gpuScene().meshes.size(), 3u);
    for (const std::size_t mesh : {1u, 2u}) {
        ASSERT_EQ(gpuScene().meshes[mesh].primitives.size(), 1u);
        EXPECT_EQ(gpuScene().meshes[mesh].primitives[0].mesh, 1u);
    }
    // The first added quad fills vertices 0 to 3 of the new slot, so the second mesh starts at 4.
    // Drawing it from 0 would show the first quad again.
    EXPECT_EQ(gpuScene().meshes[2].primitives[0].firstVertex, 4u);
    const scene::Image drawn = picture();
    keep(drawn, "added_meshes.png");
    expectSame(drawn, reference(scene, above()));
}

TEST_F(SceneChanges, aReplacedMeshTakesANewRoomySlotThenIsRewrittenInPlaceAndMovesOnWhenItGrows) {
    scene::Scene scene = floorScene();
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(1, 1, 2, 2, 0.1f, 0)}));
    renderer->swap(renderer->prepare(scene));
    // Slot 0 is shared with the floor and exact, so the first replacement appends a slot with room.
    scene.meshes[1] = SceneFixture::mesh({SceneFixture::quadAt(1, 1, 3, 2, 0.1f, 0)});
    renderer->replaceMeshes(scene, {1});
    ASSERT_EQ(gpuScene().slots.size(), 2u);
    const SdlGpuRenderer::MeshBuffers slot = gpuScene().slots[1];
    // A replacement reserves half as much again as it needs: 4 vertices of 68 bytes are 272, which
    // gives 408, and 6 indexes of 4 bytes are 24, which gives 36.
    EXPECT_EQ(slot.vertexCapacity, 4u * 68 * 3 / 2);
    EXPECT_EQ(slot.indexCapacity, 6u * 4 * 3 / 2);
    EXPECT_EQ(test::hooks::describe(slot.vertices).info.size, slot.vertexCapacity);
    EXPECT_NE(gpuScene().slots[0].vertices, nullptr); // the floor still names it
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].mesh, 1u);

    // Same size: the same buffers, the same GL objects, nothing released.
    const unsigned glVertices = test::hooks::describe(slot.vertices).glName;
    // From here on the number of live buffers must hold through rewriting in place and through
    // moving to another slot, as a move makes two and releases two.
    const int buffers = test::hooks::liveHandles(Handle::Buffer);
    scene.meshes[1] = SceneFixture::mesh({SceneFixture::quadAt(2, 2, 3, 3.5f, 0.1f, 0)});
    renderer->replaceMeshes(scene, {1});
    ASSERT_EQ(gpuScene().slots.size(), 2u);
    EXPECT_EQ(gpuScene().slots[1].vertices, slot.vertices);
    EXPECT_EQ(gpuScene().slots[1].indices, slot.indices);
    // The GL name is compared as well as the handle, because one handle could have had new storage
    // put behind it.
    EXPECT_EQ(test::hooks::describe(gpuScene().slots[1].vertices).glName, glVertices);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers);
    const Bytes vertices = slotVertices(1);
    // Just the first 272 of the 408 bytes are compared, as the rest is spare room.
    EXPECT_EQ(Bytes(vertices.begin(), vertices.begin() + 4 * 68), packed(scene.meshes[1].primitives[0], 0, 4));

    // Larger than the room: no empty slot to take, so one is appended and the old one emptied.
    scene::Primitive two = SceneFixture::quadAt(0, 0, 1, 1, 0.1f, 0);
    // Two quads need 8 x 68 = 544 bytes, more than the 408 in slot 1.
    scene::Mesh bigger = SceneFixture::mesh({two, SceneFixture::quadAt(2, 2, 3, 3, 0.1f, 0)});
    scene.meshes[1] = bigger;
    renderer->replaceMeshes(scene, {1});
    ASSERT_EQ(gpuScene().slots.size(), 3u);
    // The emptied slot keeps its place in the list. Erasing it would shift the slots behind it and
    // leave primitives naming the wrong one.
    EXPECT_EQ(gpuScene().slots[1].vertices, nullptr);
    EXPECT_EQ(gpuScene().slots[1].indices, nullptr);
    EXPECT_EQ(gpuScene().slots[2].vertexCapacity, 8u * 68 * 3 / 2);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers);
    for (const GpuPrimitive& p : gpuScene().meshes[1].primitives)
        EXPECT_EQ(p.mesh, 2u);

    // Larger again: the emptied slot is taken before appending.
    scene.meshes[1] = SceneFixture::mesh({two, two, two, two});
    // Four quads need 16 x 68 = 1088 bytes, more than the 816 in slot 2. Slot 1 is empty by now,
    // so the mesh moves back there and the list stays at three.
    renderer->replaceMeshes(scene, {1});
    ASSERT_EQ(gpuScene().slots.size(), 3u);
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].mesh, 1u);
    EXPECT_NE(gpuScene().slots[1].vertices, nullptr);
    EXPECT_EQ(gpuScene().slots[2].vertices, nullptr);
    expectSame(picture(), reference(scene, above()));
}

TEST_F(SceneChanges, skinnedMeshesAndIndexesPastEitherCountAreLeftAsTheyAre) {
    scene::Scene scene = floorScene();
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::skinnedStrip(2, {0, 1})}, 2));
    renderer->swap(renderer->prepare(scene));
    // Copied before any call, since the loop compares the live meshes with it after each case.
    const std::vector<GpuMesh> before = gpuScene().meshes;
    const int buffers = test::hooks::liveHandles(Handle::Buffer);
    scene::Scene shorter = scene;
    // The shown scene has two meshes and this one has one, so index 1 exists on the GPU but has no
    // source to read. In the case of 2 and 5 the index is missing on both sides.
    shorter.meshes.resize(1);
    struct Case {
        const char* what;
        const scene::Scene* from;
        std::vector<std::size_t> meshes;
    };
    for (const Case& c :
         {Case{"skinned", &scene, {1}}, Case{"past both", &scene, {2, 5}}, Case{"past the scene's", &shorter, {1}}}) {
        renderer->replaceMeshes(*c.from, c.meshes);
        // A single slot and an unchanged buffer count mean that the request was dropped before
        // anything was made.
        EXPECT_EQ(gpuScene().slots.size(), 1u) << c.what;
        EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers) << c.what;
        for (std::size_t m = 0; m < before.size(); ++m)
            EXPECT_EQ(gpuScene().meshes[m].primitives.size(), before[m].primitives.size()) << c.what;
        EXPECT_EQ(gpuScene().meshes[1].primitives[0].firstVertex, before[1].primitives[0].firstVertex) << c.what;
    }
}

TEST_F(SceneChanges, aFrameSubmittedBeforeAReplacementDrawsTheOldGeometryAndOneAfterItTheNew) {
    scene::Scene scene = floorScene();
    scene.materials.push_back(unlit({0.9f, 0.1f, 0.1f, 1}));
    scene.meshes.push_back(SceneFixture::mesh({SceneFixture::quadAt(0.5f, 0.5f, 1.5f, 1.5f, 0.1f, 1)}));
    addInstance(scene, 1);
    renderer->swap(renderer->prepare(scene));
    renderer->replaceMeshes(scene, {1}); // into a roomy slot, so the next one rewrites it in place
    // The targets take the swapchain's format because render draws here as it does into the
    // window, and a pipeline has to match the format of the target it draws to.
    const SDL_GPUTextureFormat format = SDL_GetGPUSwapchainTextureFormat(device, platform::sdlWindow(*window));
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                        format,
                                        SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                        kSide,
                                        kSide,
                                        1,
                                        1,
                                        SDL_GPU_SAMPLECOUNT_1,
                                        0};
    const SDL_GPUTransferBufferCreateInfo readInfo{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, kSide * kSide * 4, 0};
    std::array<SDL_GPUTexture*, 2> targets{};
    std::array<SDL_GPUTransferBuffer*, 2> reads{};
    std::array<SDL_GPUFence*, 2> fences{};
    auto frame = [&](int i) {
        targets[i] = SDL_CreateGPUTexture(device, &info);
        reads[i] = SDL_CreateGPUTransferBuffer(device, &readInfo);
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        ASSERT_TRUE(renderer->render(commands, targets[i], kSide, kSide, above()));
        // The download is recorded in the same command buffer after the draw, so it reads this
        // frame's picture and not a later one.
        SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
        const SDL_GPUTextureRegion from{targets[i], 0, 0, 0, 0, 0, kSide, kSide, 1};
        const SDL_GPUTextureTransferInfo to{reads[i], 0, 0, 0};
        SDL_DownloadFromGPUTexture(copy, &from, &to);
        SDL_EndGPUCopyPass(copy);
        fences[i] = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    };
    // Replay is held so that the first frame has been submitted but not yet carried out when the
    // mesh is replaced. A rewrite that did not keep its place in the order would then put the new
    // quad into the first picture.
    test::hooks::holdReplay(device, true);
    frame(0);
    const SDL_GPUBuffer* slotBuffer = gpuScene().slots[1].vertices;
    // The change is made in a copy, because the unchanged scene is still needed as the reference
    // for the first frame.
    scene::Scene moved = scene;
    moved.meshes[1] = SceneFixture::mesh({SceneFixture::quadAt(2.5f, 2.5f, 3.5f, 3.5f, 0.1f, 1)});
    renderer->replaceMeshes(moved, {1});
    // The same buffer handle shows that the mesh was rewritten in place. With a new buffer the two
    // frames could not have got in each other's way.
    EXPECT_EQ(gpuScene().slots[1].vertices, slotBuffer);
    frame(1);
    test::hooks::holdReplay(device, false);
    // Both downloads have to be finished before their transfer buffers are mapped and read.
    SDL_WaitForGPUFences(device, true, fences.data(), 2);
    for (int i = 0; i < 2; ++i) {
        scene::Image drawn;
        drawn.width = drawn.height = kSide;
        const auto* mapped = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(device, reads[i], false));
        // The pixels are copied out, as the mapped pointer is no longer valid after the unmap.
        drawn.pixels.assign(mapped, mapped + kSide * kSide * 4);
        SDL_UnmapGPUTransferBuffer(device, reads[i]);
        // The reference is in RGBA order, so a BGRA picture has its first and third channels
        // exchanged first.
        if (format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM)
            for (std::size_t at = 0; at < drawn.pixels.size(); at += 4)
                std::swap(drawn.pixels[at], drawn.pixels[at + 2]);
        expectSame(drawn, reference(i == 0 ? scene : moved, above()));
        SDL_ReleaseGPUFence(device, fences[i]);
        SDL_ReleaseGPUTransferBuffer(device, reads[i]);
        SDL_ReleaseGPUTexture(device, targets[i]);
    }
}

TEST_F(SceneChanges, movingTwoVerticesSendsOnlyTheirBytesAndWidensTheBox) {
    scene::Scene scene = movingScene();
    const Bytes before = slotVertices(0);
    const GpuPrimitive primitive = gpuScene().meshes[1].primitives[0];
    // The floor's four vertices come first in slot 0, so vertex 10 of this mesh is vertex 14 of
    // the buffer.
    ASSERT_EQ(primitive.firstVertex, 4u);
    ASSERT_EQ(primitive.vertexCount, 12u);
    scene::Primitive& p = scene.meshes[1].primitives[0];
    p.positions[0] = 0.2f; // outside the ranges: must not reach the GPU
    p.positions[10 * 3 + 1] = 3.2f;
    p.positions[11 * 3 + 1] = 3.4f;

    // 10 + 5 is 15, past the mesh's 12 vertices, so the range is dropped whole. Neither the bytes
    // nor the box may change, not even for vertices 10 and 11, which do exist.
    renderer->updateMeshVertices(scene, 1, {{10, 5}});
    EXPECT_EQ(slotVertices(0), before);
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].boxHigh, primitive.boxHigh);

    renderer->updateMeshVertices(scene, 1, {{10, 2}});
    const Bytes after = slotVertices(0);
    // (4 + 10) x 68 = 952 is where the range starts in the slot, and its two vertices cover 136
    // bytes. Everything before and after must equal the earlier copy, which includes the floor's
    // data and vertex 0 with its changed x.
    const std::size_t from = (4 + 10) * 68;
    EXPECT_EQ(Bytes(after.begin(), after.begin() + from), Bytes(before.begin(), before.begin() + from));
    EXPECT_EQ(Bytes(after.begin() + from, after.begin() + from + 136), packed(p, 10, 2));
    EXPECT_EQ(Bytes(after.begin() + from + 136, after.end()), Bytes(before.begin() + from + 136, before.end()));
    EXPECT_FLOAT_EQ(gpuScene().meshes[1].primitives[0].boxHigh[1], 3.4f);
    EXPECT_FLOAT_EQ(gpuScene().meshes[1].boxHigh[1], 3.4f);
    // Vertex 0 moved to x 0.2 in the scene but was not sent, so the low side of the box must not
    // follow it.
    EXPECT_FLOAT_EQ(gpuScene().meshes[1].primitives[0].boxLow[0], primitive.boxLow[0]);

    const scene::Image drawn = picture();
    keep(drawn, "moved_vertices.png");
    // The third quad now reaches up to y 3.2..3.4 at its top edge; the first keeps its old place.
    EXPECT_NEAR(at(drawn, 2.75f, 2.5f)[0], 230, 1);
    // At x 0.75 the first quad still ends at y 1.5, so 2.5 shows the floor's grey. The point at x
    // 0.35 lies left of that quad's edge at 0.5.
    EXPECT_NEAR(at(drawn, 0.75f, 2.5f)[0], 128, 1);
    EXPECT_NEAR(at(drawn, 0.35f, 1.0f)[0], 128, 1);
}

TEST_F(SceneChanges, aChangedVertexCountReplacesTheWholeMesh) {
    scene::Scene scene = movingScene();
    scene.meshes[1].primitives[0] = SceneFixture::quadAt(2, 2, 3, 3, 0.1f, 1);
    // The range 0 to 1 would fit the new quad, but the mesh went from 12 vertices to 4, so the
    // stored vertex and index layout no longer holds and the range alone is not enough.
    renderer->updateMeshVertices(scene, 1, {{0, 2}});
    ASSERT_EQ(gpuScene().meshes[1].primitives.size(), 1u);
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].vertexCount, 4u);
    // Slot 0 is shared with the floor, so the replacement goes to a slot of its own.
    EXPECT_EQ(gpuScene().meshes[1].primitives[0].mesh, 1u);
    expectSame(picture(), reference(scene, above()));
}

// Where the ranges can't be sent, the whole mesh is, so the GPU copy never stays behind.
TEST_F(SceneChanges, whenTheRangesCantBeSentTheWholeMeshIsReplaced) {
    for (const Call call : {Call::TransferBuffer, Call::Map, Call::CommandBuffer}) {
        // Each kind of failure starts from a fresh renderer with the mesh in slot 0, so finding it
        // in slot 1 afterwards proves that it was replaced.
        renderer.reset();
        renderer = make();
        device = renderer->gpuDevice();
        scene::Scene scene = movingScene();
        scene::Primitive& p = scene.meshes[1].primitives[0];
        p.positions[0] = 0.2f;
        p.positions[10 * 3 + 1] = 3.2f;
        // The failure fires once. It stops the sending of the range, and the same kind of call
        // works again when the replacement makes it.
        test::hooks::failNth(call, 1, "refused");
        renderer->updateMeshVertices(scene, 1, {{10, 2}});
        const GpuPrimitive& now = gpuScene().meshes[1].primitives[0];
        ASSERT_EQ(now.mesh, 1u) << static_cast<int>(call);
        const Bytes vertices = slotVertices(1);
        // All 12 vertices are compared, among them vertex 0, which no range named but which the
        // whole mesh brings along.
        EXPECT_EQ(Bytes(vertices.begin(), vertices.begin() + 12 * 68), packed(p, 0, 12)) << static_cast<int>(call);
        // A failure that had not fired would otherwise hit the next renderer while it is being set
        // up.
        test::hooks::clearFailures();
    }
}

} // namespace
} // namespace wrn::render
