/*
 * Checks how sprite pictures, sprite and particle vertices and the joint pool reach the GPU, by
 * uploading them and reading the textures and buffers back. Data is first handed to the renderer
 * with a show or set call, and the upload is then recorded into a command buffer that the test
 * submits and waits for, so a readback sees finished work. Hooks refuse single calls to show what
 * state a failure leaves, and handle counts show when objects are reused, replaced or released.
 */
#include "render/sdlgpu/scene_gpu.h"

#include "render/sdlgpu/upload_fixtures.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace wrn::render {
namespace {

using test::gpu::Bytes;
using test::hooks::Call;
using test::hooks::Handle;

// Adds short helpers to the made renderer of the base class, so that a test can show data and
// upload it in a frame of its own.
class Streams : public test::MadeRenderer {
protected:
    // One frame's command buffer with `steps` recorded, submitted and waited for.
    void frame(const std::function<void(SDL_GPUCommandBuffer*)>& steps) {
        // The assertion returns from this helper alone: the steps are skipped, but the calling
        // test goes on.
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        ASSERT_NE(commands, nullptr);
        steps(commands);
        test::submitAndWait(device, commands);
    }

    void showSprites(std::size_t count) {
        std::vector<Sprite> list(count);
        renderer->showSprites(list, true);
    }

    void uploadSprites() {
        frame([&](SDL_GPUCommandBuffer* commands) { renderer->uploadSpriteVertices(commands); });
    }
    void uploadJoints() {
        frame([&](SDL_GPUCommandBuffer* commands) { renderer->uploadJoints(commands); });
    }

    // Copies the elements' memory as it stands, padding included, so T has to be trivially
    // copyable and without gaps for a comparison to mean anything.
    template <typename T> static Bytes bytesOf(const std::vector<T>& list) {
        Bytes bytes(list.size() * sizeof(T));
        std::memcpy(bytes.data(), list.data(), bytes.size());
        return bytes;
    }
};

TEST_F(Streams, aSpritePictureFillsItsSlotAndASlotKeepsItsTextureWhileTheSizeStays) {
    const scene::Image first = test::rgbaPicture(4, 2, 1);
    renderer->setSprites({{5, &first}});
    // Bound once and read after every later change, so the checks see the renderer's current
    // slots.
    const SdlGpuRenderer::SpriteSlots& slots = renderer->spriteSlots();
    // The picture's number is its slot index, so number 5 makes six slots, 0 to 5, and the five
    // before it stay null.
    ASSERT_EQ(slots.textures.size(), 6u);
    ASSERT_EQ(slots.sizes.size(), 6u);
    for (std::size_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(slots.textures[slot], nullptr) << slot;
    ASSERT_NE(slots.textures[5], nullptr);
    EXPECT_EQ(slots.sizes[5], (std::array<std::uint32_t, 2>{4, 2}));
    EXPECT_EQ(test::readLevel(device, slots.textures[5]), first.pixels);
    // GL's own name for the texture. If it is unchanged after the next picture, the pixels were
    // replaced in place and no new texture was made.
    const unsigned name = test::hooks::describe(slots.textures[5]).glName;

    const scene::Image same = test::rgbaPicture(4, 2, 2);
    renderer->setSprites({{5, &same}});
    EXPECT_EQ(test::hooks::describe(slots.textures[5]).glName, name);
    EXPECT_EQ(test::readLevel(device, slots.textures[5]), same.pixels);

    // Counted while slot 5 is filled. A new size needs a new texture, so the total stays the same
    // only if the old one is released.
    const int textures = test::hooks::liveHandles(Handle::Texture);
    const scene::Image larger = test::rgbaPicture(8, 8, 3);
    renderer->setSprites({{5, &larger}});
    EXPECT_EQ(slots.sizes[5], (std::array<std::uint32_t, 2>{8, 8}));
    EXPECT_EQ(test::readLevel(device, slots.textures[5]), larger.pixels);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures) << "the old texture went";

    // An 8 by 8 picture needs 8 * 8 * 4 = 256 bytes and this one has 255. The size matches the
    // slot's, so only the byte count can give it away.
    scene::Image wrongBytes = test::rgbaPicture(8, 8, 4);
    wrongBytes.pixels.pop_back();
    const scene::Image other = test::rgbaPicture(8, 8, 5);
    struct Case {
        const char* name;
        int number;
        const scene::Image* picture;
    };
    const Case untouched[] = {{"a byte short", 5, &wrongBytes}, {"negative", -1, &other}, {"null", 5, nullptr}};
    for (const Case& entry : untouched) {
        SCOPED_TRACE(entry.name);
        SDL_GPUTexture* before = slots.textures[5];
        renderer->setSprites({{entry.number, entry.picture}});
        EXPECT_EQ(slots.textures.size(), 6u);
        EXPECT_EQ(slots.textures[5], before);
        EXPECT_EQ(test::readLevel(device, slots.textures[5]), larger.pixels);
    }

    // Number 9 would need ten slots. With no command buffer to upload through, the list must stay
    // at six rather than grow by empty slots.
    test::hooks::failNth(Call::CommandBuffer, 1, "none");
    renderer->setSprites({{9, &other}});
    EXPECT_EQ(slots.textures.size(), 6u);
    renderer->releaseSprites();
    EXPECT_TRUE(slots.textures.empty());
    // One less than before, because slot 5 held the only sprite texture.
    EXPECT_EQ(test::hooks::liveHandles(Handle::Texture), textures - 1);
}

// Capacity counts vertices: 10 sprites need 60, 11 need 66 and so double it to 120, and 3 need
// only 18 but the buffer doesn't shrink. A vertex is eight floats, 32 bytes, so the buffer grows
// from 1920 to 3840 bytes.
TEST_F(Streams, theSpriteBufferGrowsByDoublingAndHoldsSixVerticesASprite) {
    const SdlGpuRenderer::StreamBuffers& stream = renderer->spriteStream();
    struct Step {
        std::size_t sprites;
        std::uint32_t capacity;
    };
    for (const Step& step : {Step{10, 60}, Step{11, 120}, Step{3, 120}}) {
        SCOPED_TRACE(step.sprites);
        showSprites(step.sprites);
        uploadSprites();
        EXPECT_EQ(stream.capacity, step.capacity);
        ASSERT_NE(stream.buffer, nullptr);
        EXPECT_EQ(test::hooks::describe(stream.buffer).info.size, step.capacity * 32);
        EXPECT_EQ(test::hooks::describe(stream.buffer).info.usage, SDL_GPU_BUFFERUSAGE_VERTEX);
    }

    std::vector<Sprite> list{{0, 0, 10, 20, 0, 0, 1, 1, 2, 0.25f, 0.5f, 0.75f, 1}};
    renderer->showSprites(list, true);
    uploadSprites();
    // Two triangles that share the diagonal from (0, 0) to (10, 20). Each vertex has its position,
    // texture place and colour; the sprite's ninth value, 2, doesn't appear among them.
    const std::vector<float> expected{
        0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 10, 0,  1, 0, 0.25f, 0.5f, 0.75f, 1, 10, 20, 1, 1, 0.25f, 0.5f, 0.75f, 1,
        0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 10, 20, 1, 1, 0.25f, 0.5f, 0.75f, 1, 0,  20, 0, 1, 0.25f, 0.5f, 0.75f, 1,
    };
    // Six vertices of 32 bytes are 192. The buffer is larger, and what lies beyond them isn't
    // compared.
    EXPECT_EQ(test::readBuffer(device, stream.buffer, 192), bytesOf(expected));
}

TEST_F(Streams, particleVerticesGoByteForByte) {
    std::vector<scene::ParticleVertex> vertices(5);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {{float(i), 2.5f, -1}, {0.5f, float(i) / 4}, 0xFF102030u + std::uint32_t(i)};
    // Taken before the vertices are handed over, so it doesn't depend on what showParticles()
    // leaves in the list.
    const Bytes expected = bytesOf(vertices);
    std::vector<ParticleBatch> batches(1);
    renderer->showParticles(vertices, batches);
    frame([&](SDL_GPUCommandBuffer* commands) { renderer->uploadParticleVertices(commands); });
    const SdlGpuRenderer::StreamBuffers& stream = renderer->particleStream();
    EXPECT_EQ(stream.capacity, 5u);
    // Five vertices of 24 bytes: three floats, two floats and a packed 32-bit colour.
    EXPECT_EQ(test::readBuffer(device, stream.buffer, 120), expected);
}

TEST_F(Streams, thePoolGoesUpOnlyWhenChangedAndAFailedBufferIsTriedAgain) {
    const SdlGpuRenderer::StreamBuffers& stream = renderer->jointStream();
    renderer->pool.assign(24, 1.5f);
    // The upload goes by this flag and doesn't compare contents, so code that writes to the pool
    // must set it.
    renderer->poolChanged = true;
    test::hooks::failNth(Call::Buffer, 1, "no memory");
    uploadJoints();
    EXPECT_EQ(stream.capacity, 0u);
    EXPECT_EQ(stream.buffer, nullptr);
    // The flag stays set after the refusal, which is what makes the next frame try again.
    EXPECT_TRUE(renderer->poolChanged);

    uploadJoints();
    // Capacity counts single floats here, so 24 of them take 96 bytes.
    EXPECT_EQ(stream.capacity, 24u);
    EXPECT_EQ(test::hooks::describe(stream.buffer).info.usage, SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ);
    EXPECT_FALSE(renderer->poolChanged);
    EXPECT_EQ(test::readBuffer(device, stream.buffer, 96), bytesOf(renderer->pool));

    const Bytes uploaded = bytesOf(renderer->pool);
    renderer->pool.assign(24, -2.0f);
    uploadJoints();
    EXPECT_EQ(test::readBuffer(device, stream.buffer, 96), uploaded) << "an unchanged pool isn't sent";
    renderer->poolChanged = true;
    uploadJoints();
    EXPECT_EQ(test::readBuffer(device, stream.buffer, 96), bytesOf(renderer->pool));
}

TEST_F(Streams, steadyFramesMakeNoGpuObject) {
    showSprites(2000);
    // The first upload makes the buffers, so it comes before the handles and counts are noted.
    uploadSprites();
    const SDL_GPUBuffer* buffer = renderer->spriteStream().buffer;
    const SDL_GPUTransferBuffer* transfer = renderer->spriteStream().upload.buffer;
    const int buffers = test::hooks::liveHandles(Handle::Buffer);
    const int transfers = test::hooks::liveHandles(Handle::TransferBuffer);
    // SDL can keep several GL buffers behind one handle when it cycles them, so growth there
    // wouldn't show in the handle counts.
    const int glBuffers = test::hooks::liveGlObjects(test::hooks::GlObject::Buffer);
    for (int i = 0; i < 100; ++i) {
        showSprites(2000);
        frame([&](SDL_GPUCommandBuffer* commands) { renderer->uploadSpriteVertices(commands); });
    }
    EXPECT_EQ(renderer->spriteStream().buffer, buffer);
    EXPECT_EQ(renderer->spriteStream().upload.buffer, transfer);
    EXPECT_EQ(test::hooks::liveHandles(Handle::Buffer), buffers);
    EXPECT_EQ(test::hooks::liveHandles(Handle::TransferBuffer), transfers);
    EXPECT_EQ(test::hooks::liveGlObjects(test::hooks::GlObject::Buffer), glBuffers);
}

} // namespace
} // namespace wrn::render
