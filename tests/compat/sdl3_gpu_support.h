/*
 * Gives GPU tests a way to move bytes into textures and back while hiding the transfer work.
 * Uploads and downloads both pass through a temporary transfer buffer and one copy pass that
 * blocks on its fence, so when a helper returns the data has arrived and the buffer can be
 * released. The fixture creates the device before each test and destroys it afterwards. It then
 * sums the layer's live counters, so anything a test forgets to release can show up as a failure
 * of that test.
 */
#pragma once

// A device per test and the small steps the GPU tests repeat: filled transfer buffers, one-shot copy passes and
// downloads waited for on a fence. Every test ends with no live handle or GL object.

#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include "support/x_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace wrn::test::gpu {

namespace hooks = wrn::sdl3::gpu_test;

using Bytes = std::vector<std::uint8_t>;

// Walks both enums up to their Count entry, so a kind added before Count is included without a
// change here. The device is part of the sum, so zero is expected only after it has been
// destroyed.
inline int liveEverything() {
    int total = 0;
    for (int kind = 0; kind < static_cast<int>(hooks::Handle::Count); ++kind) {
        total += hooks::liveHandles(static_cast<hooks::Handle>(kind));
    }
    for (int kind = 0; kind < static_cast<int>(hooks::GlObject::Count); ++kind) {
        total += hooks::liveGlObjects(static_cast<hooks::GlObject>(kind));
    }
    return total;
}

class GpuTest : public testing::Test {
protected:
    // A failed assertion returns at once and leaves `device` null. GoogleTest then skips the test
    // body but still runs TearDown.
    void SetUp() override {
        ASSERT_EQ(displayProblem(), "");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
        ASSERT_NE(device, nullptr) << SDL_GetError();
    }

    void TearDown() override {
        // Injected failures and overrides are cleared first, so that one left armed does not reach
        // the next test.
        hooks::clearFailures();
        hooks::clearOverrides();
        // The device goes before the count is taken and SDL is shut down last, since the device
        // depends on it.
        SDL_DestroyGPUDevice(device);
        EXPECT_EQ(liveEverything(), 0);
        SDL_Quit();
    }

    // The default usage allows sampling only, so a texture to be drawn into needs its usage passed
    // in. `layers` is 1 for a plain texture and 6 for a cube. The caller releases the result.
    SDL_GPUTexture* makeTexture(SDL_GPUTextureType type, SDL_GPUTextureFormat format, Uint32 w, Uint32 h,
                                Uint32 layers = 1, Uint32 levels = 1,
                                SDL_GPUTextureUsageFlags usage = SDL_GPU_TEXTUREUSAGE_SAMPLER) {
        const SDL_GPUTextureCreateInfo info{type, format, usage, w, h, layers, levels, SDL_GPU_SAMPLECOUNT_1, 0};
        SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
        EXPECT_NE(texture, nullptr) << SDL_GetError();
        return texture;
    }

    SDL_GPUTransferBuffer* makeTransfer(SDL_GPUTransferBufferUsage usage, Uint32 size) {
        const SDL_GPUTransferBufferCreateInfo info{usage, size, 0};
        SDL_GPUTransferBuffer* buffer = SDL_CreateGPUTransferBuffer(device, &info);
        EXPECT_NE(buffer, nullptr) << SDL_GetError();
        return buffer;
    }

    // An upload transfer buffer holding `bytes` at `offset`.
    SDL_GPUTransferBuffer* filledTransfer(const Bytes& bytes, Uint32 offset = 0) {
        // The buffer is made large enough for the gap as well: 64 bytes at offset 16 need 80. The
        // bytes before `offset` are left unwritten, and the caller releases the buffer.
        SDL_GPUTransferBuffer* buffer =
            makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, offset + static_cast<Uint32>(bytes.size()));
        auto* mapped = static_cast<std::uint8_t*>(SDL_MapGPUTransferBuffer(device, buffer, false));
        std::memcpy(mapped + offset, bytes.data(), bytes.size());
        SDL_UnmapGPUTransferBuffer(device, buffer);
        return buffer;
    }

    // Call it only after the download into `buffer` has finished, since mapping does not wait for
    // the GPU. The bytes are copied out because the mapped pointer is no longer valid after
    // unmapping.
    Bytes readTransfer(SDL_GPUTransferBuffer* buffer, Uint32 offset, std::size_t size) {
        const auto* mapped = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(device, buffer, false));
        Bytes bytes(mapped + offset, mapped + offset + size);
        SDL_UnmapGPUTransferBuffer(device, buffer);
        return bytes;
    }

    // Records `steps` into one copy pass, submits it with a fence and waits for it.
    void copyPass(const std::function<void(SDL_GPUCopyPass*)>& steps) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        ASSERT_NE(commands, nullptr) << SDL_GetError();
        SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
        // The callback only records commands; nothing it asks for is complete until the wait below
        // returns.
        steps(pass);
        SDL_EndGPUCopyPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        EXPECT_TRUE(SDL_WaitForGPUFences(device, true, &fence, 1));
        SDL_ReleaseGPUFence(device, fence);
    }

    // Blocks until the texels are in the texture. `bytes` must hold every row at the given stride,
    // and a `pixelsPerRow` of 0 means that rows are packed at width w. `x` and `y` place a smaller
    // region within the level.
    void upload(SDL_GPUTexture* texture, const Bytes& bytes, Uint32 w, Uint32 h, Uint32 level = 0, Uint32 layer = 0,
                Uint32 x = 0, Uint32 y = 0, Uint32 pixelsPerRow = 0, Uint32 offset = 0) {
        SDL_GPUTransferBuffer* source = filledTransfer(bytes, offset);
        copyPass([&](SDL_GPUCopyPass* pass) {
            const SDL_GPUTextureTransferInfo from{source, offset, pixelsPerRow, 0};
            const SDL_GPUTextureRegion to{texture, level, layer, x, y, 0, w, h, 1};
            SDL_UploadToGPUTexture(pass, &from, &to, false);
        });
        // The copy has finished by this point, so the source is no longer needed.
        SDL_ReleaseGPUTransferBuffer(device, source);
    }

    // Downloads a region into a buffer of `size` bytes at `offset`, rows `pixelsPerRow` apart (0: packed).
    Bytes download(SDL_GPUTexture* texture, Uint32 w, Uint32 h, std::size_t size, Uint32 level = 0, Uint32 layer = 0,
                   Uint32 x = 0, Uint32 y = 0, Uint32 pixelsPerRow = 0, Uint32 offset = 0) {
        // `size` has to cover all the rows including any padding between them, as it decides how
        // large the buffer is.
        SDL_GPUTransferBuffer* target = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, offset + Uint32(size));
        copyPass([&](SDL_GPUCopyPass* pass) {
            const SDL_GPUTextureRegion from{texture, level, layer, x, y, 0, w, h, 1};
            const SDL_GPUTextureTransferInfo to{target, offset, pixelsPerRow, 0};
            SDL_DownloadFromGPUTexture(pass, &from, &to);
        });
        // copyPass has already waited on the fence, so the bytes are complete when they are
        // mapped.
        Bytes bytes = readTransfer(target, offset, size);
        SDL_ReleaseGPUTransferBuffer(device, target);
        return bytes;
    }

    SDL_GPUDevice* device = nullptr;
};

// Bytes that differ from their neighbours and from one fixture to the next.
inline Bytes patternBytes(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    // Unsigned arithmetic wraps by definition, so the same seed gives the same bytes on every
    // platform. Multiplying the seed starts neighbouring seeds far apart, and adding 1 keeps seed
    // 0 from starting at zero.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of this kind of generator repeat after short
        // periods.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

} // namespace wrn::test::gpu
