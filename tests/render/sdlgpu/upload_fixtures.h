#pragma once

// Pictures made in code for the upload tests, and reading a texture level back on its own copy pass.

#include "compat/sdl3_gpu_support.h"
#include "formats/picture/dxt.h"
#include "scene/model/image.h"
#include "support/renderer_harness.h"
#include "support/wait_until.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wrn::test {

// A picture of distinct bytes; with `levels`, that many further RGBA levels, each side halved down to 1.
inline scene::Image rgbaPicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed, std::size_t levels = 0) {
    scene::Image image;
    image.width = width;
    image.height = height;
    image.pixels = gpu::patternBytes(std::size_t{width} * height * 4, seed);
    for (std::size_t level = 1; level <= levels; ++level) {
        const std::uint32_t w = std::max<std::uint32_t>(width >> level, 1);
        const std::uint32_t h = std::max<std::uint32_t>(height >> level, 1);
        image.mips.push_back(gpu::patternBytes(std::size_t{w} * h * 4, seed + static_cast<std::uint32_t>(level)));
    }
    return image;
}

// A picture with its pixels and its DXT5 blocks, `levels` block levels from its own halved pictures.
inline scene::Image dxt5Picture(std::uint32_t width, std::uint32_t height, std::uint32_t seed, std::size_t levels) {
    scene::Image image = rgbaPicture(width, height, seed);
    image.format = 8;
    for (std::size_t level = 0; level < levels; ++level) {
        const std::uint32_t w = std::max<std::uint32_t>(width >> level, 1);
        const std::uint32_t h = std::max<std::uint32_t>(height >> level, 1);
        image.stored.push_back(dxt::compressDxt5(
            gpu::patternBytes(std::size_t{w} * h * 4, seed + 100 + static_cast<std::uint32_t>(level)), w, h));
    }
    return image;
}

inline scene::Image flatPicture(std::uint32_t side, std::array<std::uint8_t, 4> colour) {
    scene::Image image;
    image.width = side;
    image.height = side;
    for (std::uint32_t i = 0; i < side * side; ++i)
        image.pixels.insert(image.pixels.end(), colour.begin(), colour.end());
    return image;
}

// Submits the command buffer with a fence and waits for it.
inline void submitAndWait(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands) {
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    ASSERT_NE(fence, nullptr) << SDL_GetError();
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
}

// Records `steps` into a download buffer of `size` bytes on a copy pass of its own, waits, and reads it back.
inline gpu::Bytes readBack(SDL_GPUDevice* device, std::uint32_t size,
                           const std::function<void(SDL_GPUCopyPass*, SDL_GPUTransferBuffer*)>& steps) {
    const SDL_GPUTransferBufferCreateInfo made{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, size, 0};
    SDL_GPUTransferBuffer* target = SDL_CreateGPUTransferBuffer(device, &made);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
    steps(pass, target);
    SDL_EndGPUCopyPass(pass);
    submitAndWait(device, commands);
    const auto* mapped = static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(device, target, false));
    gpu::Bytes bytes(mapped, mapped + size);
    SDL_UnmapGPUTransferBuffer(device, target);
    SDL_ReleaseGPUTransferBuffer(device, target);
    return bytes;
}

// The bytes of one level (and layer) of a texture.
inline gpu::Bytes readLevel(SDL_GPUDevice* device, SDL_GPUTexture* texture, std::uint32_t level = 0,
                            std::uint32_t layer = 0) {
    const SDL_GPUTextureCreateInfo info = gpu::hooks::describe(texture).info;
    const std::uint32_t w = std::max<std::uint32_t>(info.width >> level, 1);
    const std::uint32_t h = std::max<std::uint32_t>(info.height >> level, 1);
    return readBack(device, SDL_CalculateGPUTextureFormatSize(info.format, w, h, 1),
                    [&](SDL_GPUCopyPass* pass, SDL_GPUTransferBuffer* target) {
                        const SDL_GPUTextureRegion from{texture, level, layer, 0, 0, 0, w, h, 1};
                        const SDL_GPUTextureTransferInfo to{target, 0, 0, 0};
                        SDL_DownloadFromGPUTexture(pass, &from, &to);
                    });
}

// The first `size` bytes of a GPU buffer.
inline gpu::Bytes readBuffer(SDL_GPUDevice* device, SDL_GPUBuffer* buffer, std::uint32_t size) {
    return readBack(device, size, [&](SDL_GPUCopyPass* pass, SDL_GPUTransferBuffer* target) {
        const SDL_GPUBufferRegion from{buffer, 0, size};
        const SDL_GPUTransferBufferLocation to{target, 0};
        SDL_DownloadFromGPUBuffer(pass, &from, &to);
    });
}

// Keeps a picture for a look in the temporary folder's "render" folder.
inline void keepPicture(scene::Image picture, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "render";
    std::filesystem::create_directories(folder);
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(static_cast<int>(picture.width), static_cast<int>(picture.height), SDL_PIXELFORMAT_RGBA32,
                              picture.pixels.data(), static_cast<int>(picture.width * 4));
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(SDL_SavePNG(surface, (folder / name).string().c_str()));
    SDL_DestroySurface(surface);
}

// Polls for a prepared scene's pictures until they are there, as the baker does on later frames.
inline std::vector<scene::Image> takenPictures(render::IRenderer& renderer, render::IRenderer::PicturesBase& pictures) {
    std::optional<std::vector<scene::Image>> images;
    if (waitUntil([&] { return (images = renderer.takePreparedImages(pictures)).has_value(); })) return *images;
    ADD_FAILURE() << "the pictures never came";
    return {};
}

// A renderer on the harness's hidden window for each test.
class MadeRenderer : public RendererHarness {
protected:
    void SetUp() override {
        RendererHarness::SetUp();
        renderer = make();
        device = renderer->gpuDevice();
    }
    void TearDown() override {
        renderer.reset();
        RendererHarness::TearDown();
    }

    std::unique_ptr<render::SdlGpuRenderer> renderer;
    SDL_GPUDevice* device = nullptr;
};

} // namespace wrn::test
