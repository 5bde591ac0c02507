/*
 * Tests the helpers that stage bytes, make textures and copy them to the GPU, mostly by reading
 * the result back. record() runs one upload pass from command buffer to finished submission, and
 * texture() uses it to upload a single picture. What they make is kept in the fixture's lists and
 * released in TearDown(). Where an exception has to leave the pass, a test opens the pass by hand
 * instead. Injected failures and live handle counts show that nothing is left behind.
 */
#include "render/sdlgpu/scene_gpu.h"
#include "render/sdlgpu/uploads.h"

#include "render/sdlgpu/upload_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace wrn::render {
namespace {

using render_detail::UploadPass;
using test::gpu::Bytes;
using test::gpu::hooks::Call;
using test::gpu::hooks::Handle;

constexpr std::uint32_t kMiB = 1u << 20;

class Uploads : public test::gpu::GpuTest {
protected:
    void TearDown() override {
        // texture() also stores the null it gets for a picture that can't be uploaded, so the
        // entries have to be checked.
        for (SDL_GPUTexture* texture : textures)
            if (texture) SDL_ReleaseGPUTexture(device, texture);
        for (SDL_GPUBuffer* buffer : buffers)
            SDL_ReleaseGPUBuffer(device, buffer);
        // Comes last, because the textures and buffers above have to be released while the device
        // still exists.
        GpuTest::TearDown();
    }

    // Records `steps` into one upload pass, ends it, submits and waits.
    void record(const std::function<void(UploadPass&)>& steps) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        ASSERT_NE(commands, nullptr);
        {
            // The pass lives in a block of its own, so its staging buffers are released before the
            // submission. SDL keeps a released buffer until the commands using it are done.
            UploadPass pass(device, commands, SDL_BeginGPUCopyPass(commands));
            steps(pass);
            // A pass destroyed without end() cancels its command buffer, and there would be
            // nothing left to submit.
            pass.end();
        }
        test::submitAndWait(device, commands);
    }

    // Textures whose smaller levels still have to be generated are added to `pending`. The list
    // grows from call to call, so a test that counts its entries clears it first.
    SDL_GPUTexture* texture(const scene::Image& image, bool mipmapped) {
        SDL_GPUTexture* made = nullptr;
        record([&](UploadPass& pass) { made = render_detail::uploadTexture(device, pass, image, mipmapped, pending); });
        textures.push_back(made);
        return made;
    }

    SDL_GPUTextureCreateInfo info(SDL_GPUTexture* made) { return test::gpu::hooks::describe(made).info; }

    std::vector<SDL_GPUTexture*> textures;
    std::vector<SDL_GPUBuffer*> buffers;
    std::vector<SDL_GPUTexture*> pending;
};

TEST_F(Uploads, stagingPacksSmallPiecesAtStepsAndGivesLargeOnesTheirOwnBuffer) {
    const Bytes first = test::gpu::patternBytes(100, 1);
    // One byte over 8 MiB, the largest piece that still goes into the shared buffer.
    const Bytes large = test::gpu::patternBytes(8 * kMiB + 1, 2);
    const Bytes eight(8 * kMiB, 7);
    SDL_GPUBuffer* ownCopy = nullptr;
    record([&](UploadPass& pass) {
        const render_detail::Staged a = pass.stage(first.data(), first.size());
        EXPECT_EQ(a.offset, 0u);
        EXPECT_EQ(pass.used, 100u);
        const render_detail::Staged b = pass.stage(eight.data(), eight.size());
        EXPECT_EQ(b.buffer, a.buffer) << "exactly 8 MiB shares the buffer";
        // The first piece ends at 100, and the next one starts at the following multiple of 512.
        EXPECT_EQ(b.offset, 512u);
        EXPECT_EQ(pass.used, 512u + 8 * kMiB);

        const render_detail::Staged own = pass.stage(large.data(), large.size());
        ASSERT_NE(own.buffer, nullptr);
        EXPECT_NE(own.buffer, a.buffer);
        EXPECT_EQ(own.offset, 0u);
        EXPECT_EQ(pass.used, 512u + 8 * kMiB) << "the shared fill is left as it was";
        EXPECT_EQ(pass.made.size(), 2u);

        // The own buffer is exactly the piece's size: one byte further in is past its end.
        const SDL_GPUBufferCreateInfo made{SDL_GPU_BUFFERUSAGE_VERTEX, 8 * kMiB + 1, 0};
        ownCopy = SDL_CreateGPUBuffer(device, &made);
        buffers.push_back(ownCopy);
        const SDL_GPUTransferBufferLocation shifted{own.buffer, 1};
        const SDL_GPUBufferRegion whole{ownCopy, 0, 8 * kMiB + 1};
        // Starting at 1, the copy would end one byte past the buffer, so SDL has to refuse it with
        // an error. The same copy from 0 then goes through, and its bytes are compared after the
        // submission.
        SDL_UploadToGPUBuffer(pass.copy, &shifted, &whole, false);
        EXPECT_NE(std::string(SDL_GetError()).find("transfer buffer"), std::string::npos) << SDL_GetError();
        const SDL_GPUTransferBufferLocation from{own.buffer, 0};
        SDL_UploadToGPUBuffer(pass.copy, &from, &whole, false);

        // Two more 8 MiB pieces fill the buffer to 24 MiB + 512; the next would end past 32 MiB.
        EXPECT_EQ(pass.stage(eight.data(), eight.size()).offset, 512u + 8 * kMiB);
        EXPECT_EQ(pass.stage(eight.data(), eight.size()).offset, 512u + 16 * kMiB);
        const render_detail::Staged next = pass.stage(first.data(), first.size());
        EXPECT_EQ(next.offset, 24 * kMiB + 512u);
        // The small piece ended at 24 MiB + 612, so this one would start at 24 MiB + 1024 and end
        // at 32 MiB + 1024. It doesn't fit, and a second shared buffer is begun at offset 0.
        const render_detail::Staged fresh = pass.stage(eight.data(), eight.size());
        EXPECT_NE(fresh.buffer, a.buffer);
        EXPECT_EQ(fresh.offset, 0u);
        // The first shared buffer, the large piece's own one and the second shared one. All three
        // are kept until the pass is destroyed, since the recorded copies still read from them.
        EXPECT_EQ(pass.made.size(), 3u);
        EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 3);
    });
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 0) << "the pass releases what it made";
    EXPECT_EQ(test::readBuffer(device, ownCopy, 8 * kMiB + 1), large);
}

TEST_F(Uploads, anExceptionWhileRecordingEndsThePassCancelsAndReleases) {
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    const Bytes bytes = test::gpu::patternBytes(1000, 3);
    try {
        // The exception destroys the pass before the handler runs. Its destructor has to end the
        // copy pass, cancel the command buffer and release the staging buffer, since nobody
        // submits anything here.
        UploadPass pass(device, commands, SDL_BeginGPUCopyPass(commands));
        pass.stage(bytes.data(), bytes.size());
        throw std::runtime_error("while recording");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::CommandBuffer), 0);
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 0);
    // The device takes new work afterwards.
    SDL_GPUTexture* made = texture(test::rgbaPicture(4, 4, 9), false);
    EXPECT_EQ(test::readLevel(device, made), test::rgbaPicture(4, 4, 9).pixels);
}

TEST_F(Uploads, aStreamGrowsToTheLargerOfTheAskAndTwiceItsSize) {
    StreamUpload stream;
    // Pairs of the size asked for and the size expected. 150 after 100 gives max(150, 2 * 100) =
    // 200; 50 fits and leaves 200; 1000 is more than 2 * 200 and is taken as it is.
    const std::uint32_t asks[][2] = {{100, 100}, {150, 200}, {50, 200}, {1000, 1000}};
    for (const auto& [ask, size] : asks) {
        SCOPED_TRACE(ask);
        ASSERT_NE(render_detail::mapStream(device, stream, ask), nullptr);
        SDL_UnmapGPUTransferBuffer(device, stream.buffer);
        EXPECT_EQ(stream.size, size);
        // Growing replaces the buffer, so the old one must be gone each time.
        EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 1);
    }
    test::gpu::hooks::failNth(Call::TransferBuffer, 1, "no room");
    // 5000 needs a larger buffer, which is refused. The old one has been released by then, so the
    // stream is left empty with size 0, and releasing it again below must do no harm.
    EXPECT_EQ(render_detail::mapStream(device, stream, 5000), nullptr);
    EXPECT_EQ(stream.size, 0u);
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 0);
    render_detail::releaseStream(device, stream);

    test::gpu::hooks::failNth(Call::Map, 1, "no map");
    const Bytes bytes(16, 1);
    EXPECT_EQ(render_detail::filledUpload(device, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 0) << "the unmapped buffer is released";
}

TEST_F(Uploads, aCompleteStoredChainIsUploadedAsStoredAndAnIncompleteOneWaitsForGeneration) {
    // Six further levels, 32 down to 1, complete the seven levels of a 64 x 64 picture.
    const scene::Image whole = test::rgbaPicture(64, 64, 11, 6);
    SDL_GPUTexture* made = texture(whole, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(info(made).num_levels, 7u);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(test::readLevel(device, made, 0), whole.pixels);
    for (std::uint32_t level = 1; level < 7; ++level)
        EXPECT_EQ(test::readLevel(device, made, level), whole.mips[level - 1]) << level;

    scene::Image shortChain = whole;
    // Only the one-texel level is missing, yet none of the stored smaller levels is used: the
    // texture gets all seven levels and waits for them to be generated.
    shortChain.mips.pop_back();
    SDL_GPUTexture* waiting = texture(shortChain, true);
    EXPECT_EQ(info(waiting).num_levels, 7u);
    EXPECT_EQ(pending, std::vector<SDL_GPUTexture*>{waiting});
    EXPECT_EQ(test::readLevel(device, waiting, 0), whole.pixels);
    EXPECT_NE(test::readLevel(device, waiting, 1), whole.mips[0]) << "only level 0 came from the picture";

    struct Case {
        std::uint32_t width, height;
        bool mipmapped;
        std::uint32_t levels;
        bool waits;
    };
    // The longer side decides the count: 256 down to 1 is nine levels. A single texel has no
    // smaller level to wait for, and a picture that isn't mipmapped gets one level whatever its
    // size.
    const Case cases[] = {{256, 64, true, 9, true}, {1, 1, true, 1, false}, {64, 64, false, 1, false}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.width) + " x " + std::to_string(entry.height));
        pending.clear();
        SDL_GPUTexture* one = texture(test::rgbaPicture(entry.width, entry.height, 5), entry.mipmapped);
        EXPECT_EQ(info(one).num_levels, entry.levels);
        EXPECT_EQ(info(one).format, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
        // SDL generates mipmaps by drawing into the smaller levels, which needs the colour target
        // usage.
        EXPECT_EQ(info(one).usage, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
        EXPECT_EQ(pending.size(), entry.waits ? 1u : 0u);
    }
}

TEST_F(Uploads, storedBlocksGoAsTheyAreOnlyWhenMipmappedWholeBlocksAndTheDeviceTakesThem) {
    // Five levels, 16 down to 1. The levels of 2 and 1 texels still take one whole 4 x 4 block
    // each.
    const scene::Image dxt = test::dxt5Picture(16, 16, 21, 5);
    SDL_GPUTexture* blocks = texture(dxt, true);
    EXPECT_EQ(info(blocks).format, SDL_GPU_TEXTUREFORMAT_BC3_RGBA_UNORM);
    // No colour target here: the levels all come from the picture, and none are generated.
    EXPECT_EQ(info(blocks).usage, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    ASSERT_EQ(info(blocks).num_levels, 5u);
    for (std::uint32_t level = 0; level < 5; ++level)
        EXPECT_EQ(test::readLevel(device, blocks, level), dxt.stored[level]) << level;
    EXPECT_TRUE(pending.empty());

    scene::Image shortLevel = dxt;
    // One byte is missing from the third level, which is enough to reject the whole stored chain.
    shortLevel.stored[2].pop_back();
    scene::Image tooMany = dxt;
    // A sixth level where 16 x 16 has five.
    tooMany.stored.push_back(tooMany.stored.back());
    struct Case {
        const char* name;
        scene::Image image;
        bool mipmapped;
    };
    // In each of these the blocks are passed over and the picture's own pixels are uploaded as
    // RGBA.
    const Case rgba[] = {
        {"not mipmapped", dxt, false},
        {"6 x 8", test::dxt5Picture(6, 8, 22, 4), true},
        {"a short stored level", shortLevel, true},
        {"more stored levels than the size allows", tooMany, true},
    };
    for (const Case& entry : rgba) {
        SCOPED_TRACE(entry.name);
        SDL_GPUTexture* made = texture(entry.image, entry.mipmapped);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(info(made).format, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(test::readLevel(device, made), entry.image.pixels);
    }

    test::gpu::hooks::setOverrides({.blockCompression = false});
    EXPECT_EQ(info(texture(dxt, true)).format, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
}

TEST_F(Uploads, aBlockOnlyPictureIsDecodedForTheRgbaPathAndOneThatWontDecodeStaysAsItIs) {
    scene::Image blockOnly = test::dxt5Picture(8, 8, 31, 4);
    blockOnly.pixels.clear();
    scene::Image scratch;
    const scene::Image& decoded = withPixels(blockOnly, scratch);
    // The address tells what happened: `scratch` holds a decoded copy, while a picture that can't
    // be decoded comes back as itself, as `broken` does below.
    ASSERT_EQ(&decoded, &scratch);
    ASSERT_EQ(decoded.pixels.size(), 8u * 8u * 4u);
    EXPECT_TRUE(decoded.stored.empty());
    SDL_GPUTexture* made = texture(blockOnly, false);
    EXPECT_EQ(test::readLevel(device, made), decoded.pixels);

    scene::Image broken = blockOnly;
    // 8 x 8 texels are four blocks of 16 bytes, so 3 bytes can't be decoded.
    broken.stored[0].resize(3);
    EXPECT_EQ(&withPixels(broken, scratch), &broken);
    EXPECT_EQ(texture(broken, true), nullptr);

    SDL_GPUTexture* fallback = nullptr;
    std::vector<SDL_GPUTexture*> waiting;
    record([&](UploadPass& pass) {
        SdlGpuRenderer::SceneGpu::Copy copy(device, pass, waiting);
        // uploadTexture() gives null for this picture, but plain() must always leave something to
        // draw with, so it makes one white texel.
        fallback = copy.plain(withPixels(broken, scratch), true);
    });
    textures.push_back(fallback);
    EXPECT_EQ(info(fallback).width, 1u);
    EXPECT_EQ(test::readLevel(device, fallback), (Bytes{255, 255, 255, 255}));
    EXPECT_TRUE(waiting.empty()) << "one texel has one level";
}

TEST_F(Uploads, arrayTexturesTakeEachLayersBytesAndWaitForTheirLevels) {
    const Bytes layers[] = {test::gpu::patternBytes(8 * 4 * 4, 1), test::gpu::patternBytes(8 * 4 * 4, 2)};
    SDL_GPUTexture* made = nullptr;
    std::vector<SDL_GPUTexture*> waiting;
    record([&](UploadPass& pass) {
        SdlGpuRenderer::SceneGpu::Copy copy(device, pass, waiting);
        // The layers are 8 x 4, which allows the four levels 8, 4, 2 and 1, and each RGBA texel
        // has four bytes: the two fours at the end.
        made = copy.array(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 8, 4, 2, 4, 4,
                          [&](std::uint32_t layer) { return layers[layer].data(); });
    });
    textures.push_back(made);
    EXPECT_EQ(info(made).type, SDL_GPU_TEXTURETYPE_2D_ARRAY);
    EXPECT_EQ(info(made).usage, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    EXPECT_EQ(test::readLevel(device, made, 0, 1), layers[1]);
    EXPECT_TRUE(waiting.empty()) << "the caller lists it";
}

TEST_F(Uploads, sixEqualSquarePicturesMakeACubeAndAnythingElseNone) {
    std::vector<scene::Image> six;
    for (std::uint32_t face = 0; face < 6; ++face)
        six.push_back(test::rgbaPicture(64, 64, 40 + face));
    std::vector<scene::Image> five(six.begin(), six.end() - 1);
    std::vector<scene::Image> seven = six;
    seven.push_back(six.front());
    std::vector<scene::Image> smallFace = six;
    smallFace[4] = test::rgbaPicture(32, 32, 50);
    std::vector<scene::Image> noPixels = six;
    // The sizes all match here; only the pixels of one face are missing.
    noPixels[2].pixels.clear();

    SDL_GPUTexture* cube = nullptr;
    record([&](UploadPass& pass) {
        cube = render_detail::uploadCube(device, pass, six);
        for (const auto* faces : {&five, &seven, &smallFace, &noPixels})
            EXPECT_EQ(render_detail::uploadCube(device, pass, *faces), nullptr);
    });
    textures.push_back(cube);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(info(cube).type, SDL_GPU_TEXTURETYPE_CUBE);
    EXPECT_EQ(info(cube).layer_count_or_depth, 6u);
    EXPECT_EQ(test::readLevel(device, cube, 0, 3), six[3].pixels);
    // The four refused lists must not have left a texture behind.
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::Texture), 1);
}

TEST_F(Uploads, stagingFailingHalfWayThroughATextureReleasesIt) {
    // Level 0 (16 MiB) gets a buffer of its own; level 1 needs the first shared one, which is refused.
    const scene::Image large = test::rgbaPicture(2048, 2048, 61, 11);
    // The picture needs its complete chain of twelve levels. With one missing, only level 0 would
    // be staged and the second buffer never asked for.
    test::gpu::hooks::failNth(Call::TransferBuffer, 2, "refused");
    std::string error;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    try {
        UploadPass pass(device, commands, SDL_BeginGPUCopyPass(commands));
        render_detail::uploadTexture(device, pass, large, true, pending);
    } catch (const std::runtime_error& failure) {
        error = failure.what();
    }
    EXPECT_EQ(error, "GPU upload buffer: refused");
    // The exception means the caller never gets the texture, so uploadTexture() has to release it
    // itself.
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::Texture), 0);
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::TransferBuffer), 0);
    EXPECT_EQ(test::gpu::hooks::liveHandles(Handle::CommandBuffer), 0);
}

} // namespace
} // namespace wrn::render
