#pragma once

// Windows for the GPU tests: made hidden or shown, claimed by the test's device, and a frame that clears the
// swapchain texture and draws a marked triangle into its top-left quarter.

#include "compat/sdl3_gpu_draw_support.h"

#include <vector>

namespace wrn::test::gpu {

// A right triangle in the top-left quarter, its right angle at the target's top-left corner (+y up in clip space).
constexpr const char* kMarkedTriangleVertex = R"(
void main0() {
    const vec2 corners[3] = vec2[3](vec2(-0.9, 0.9), vec2(-0.9, 0.1), vec2(-0.1, 0.9));
    gl_Position = vec4(corners[gl_VertexID], 0.5, 1.0);
}
)";

constexpr const char* kMarkerFragment = R"(
layout(location = 0) out vec4 result;
void main0() { result = vec4(1.0, 0.5, 0.0, 1.0); }
)";

constexpr std::array<std::uint8_t, 4> kMarker = {255, 128, 0, 255};
constexpr std::array<std::uint8_t, 4> kClearBlue = {0, 0, 255, 255};

class GpuWindowTest : public GpuDrawTest {
protected:
    void TearDown() override {
        // The device goes first and gives its windows back.
        SDL_DestroyGPUDevice(device);
        device = nullptr;
        for (SDL_Window* window : windows) {
            SDL_DestroyWindow(window);
        }
        GpuDrawTest::TearDown();
    }

    SDL_Window* makeWindow(int w, int h, SDL_WindowFlags flags = SDL_WINDOW_HIDDEN) {
        SDL_Window* window = SDL_CreateWindow("gpu test", w, h, flags);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        if (window != nullptr) {
            windows.push_back(window);
        }
        return window;
    }

    SDL_Window* claimedWindow(int w, int h, SDL_WindowFlags flags = SDL_WINDOW_HIDDEN) {
        SDL_Window* window = makeWindow(w, h, flags);
        EXPECT_TRUE(SDL_ClaimWindowForGPUDevice(device, window)) << SDL_GetError();
        return window;
    }

    // Clears the window's swapchain texture to blue and draws the marked triangle, with `samples` resolved into
    // the swapchain texture when more than one; submitted and waited for.
    void drawMarkedFrame(SDL_Window* window, SDL_GPUSampleCount samples = SDL_GPU_SAMPLECOUNT_1) {
        SDL_GPUShader* vertex = shader(SDL_GPU_SHADERSTAGE_VERTEX, kMarkedTriangleVertex);
        SDL_GPUShader* fragment = shader(SDL_GPU_SHADERSTAGE_FRAGMENT, kMarkerFragment);
        const SDL_GPUColorTargetDescription format{SDL_GetGPUSwapchainTextureFormat(device, window), {}};
        SDL_GPUGraphicsPipelineCreateInfo info = pipelineInfo(vertex, fragment, &format);
        info.multisample_state.sample_count = samples;
        SDL_GPUGraphicsPipeline* marked = pipeline(info);
        SDL_ReleaseGPUShader(device, vertex);
        SDL_ReleaseGPUShader(device, fragment);

        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUTexture* swapchain = nullptr;
        Uint32 w = 0;
        Uint32 h = 0;
        ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &swapchain, &w, &h)) << SDL_GetError();
        ASSERT_NE(swapchain, nullptr);
        SDL_GPUTexture* multisample = nullptr;
        SDL_GPUColorTargetInfo colour = colourTarget(swapchain, SDL_GPU_LOADOP_CLEAR, {0, 0, 1, 1});
        if (samples != SDL_GPU_SAMPLECOUNT_1) {
            multisample = target(format.format, w, h, samples);
            colour.texture = multisample;
            colour.store_op = SDL_GPU_STOREOP_RESOLVE;
            colour.resolve_texture = swapchain;
        }
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
        ASSERT_NE(pass, nullptr) << SDL_GetError();
        SDL_BindGPUGraphicsPipeline(pass, marked);
        SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        SDL_EndGPURenderPass(pass);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        ASSERT_NE(fence, nullptr) << SDL_GetError();
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
        SDL_ReleaseGPUTexture(device, multisample);
        SDL_ReleaseGPUGraphicsPipeline(device, marked);
    }

    std::vector<SDL_Window*> windows;
};

inline std::array<std::uint8_t, 4> pixelAt(const hooks::Picture& picture, int x, int y) {
    return pixelAt(picture.rgba, static_cast<Uint32>(picture.width), static_cast<Uint32>(x), static_cast<Uint32>(y));
}

} // namespace wrn::test::gpu
