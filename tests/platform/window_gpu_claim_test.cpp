/*
 * Creates one GPU device and takes three windows through it in turn: one without an OpenGL request
 * and two with different ones. Each window is claimed, cleared to green through its swapchain, and
 * its presented picture is read back, so a claim that succeeds but shows nothing still fails the
 * test. The device outlives every window it claims.
 */
#include "platform/window.h"
#include "platform_session.h"

#include <SDL3/SDL.h>
#include <gpu_layer_test.h>

#include <string>

namespace {

using wrn::platform::GlRequest;
using wrn::platform::Window;
using wrn::platform::WindowOptions;

class WindowGpuClaim : public wrn::test::PlatformSession {};

// The renderer claims the platform's window for its GPU device, whether or not the window asked for OpenGL.
TEST_F(WindowGpuClaim, platformWindowsCanBeClaimedWithOrWithoutAnOpenGlRequest) {
    SDL_GPUDevice* device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    ASSERT_NE(device, nullptr) << SDL_GetError();
    struct Case {
        const char* name;
        std::optional<GlRequest> gl;
    };
    const Case cases[] = {{"no OpenGL request", std::nullopt},
                          {"an OpenGL 3.3 core request", GlRequest{3, 3, false, 24, true}},
                          {"an OpenGL 2.1 compatibility request", GlRequest{2, 1, true, 16, false}}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        WindowOptions options;
        options.title = "claimed";
        options.width = 40;
        options.height = 30;
        options.hidden = true;
        options.gl = entry.gl;
        const std::unique_ptr<Window> window = Window::create(options);
        SDL_Window* handle = wrn::platform::sdlWindow(*window);
        // The flag must match the request both ways: absent in the first case, present in the
        // other two.
        EXPECT_EQ((SDL_GetWindowFlags(handle) & SDL_WINDOW_OPENGL) != 0, entry.gl.has_value());
        ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(device, handle)) << SDL_GetError();
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUTexture* swapchain = nullptr;
        Uint32 w = 0;
        Uint32 h = 0;
        ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, handle, &swapchain, &w, &h)) << SDL_GetError();
        ASSERT_NE(swapchain, nullptr);
        EXPECT_EQ(w, 40u);
        EXPECT_EQ(h, 30u);
        // Asked for before the submit, which is what presents the frame that is read back below.
        wrn::sdl3::gpu_test::keepPresentedPictures(handle, true);
        SDL_GPUColorTargetInfo colour{};
        colour.texture = swapchain;
        colour.clear_color = {0.0f, 1.0f, 0.0f, 1.0f};
        colour.load_op = SDL_GPU_LOADOP_CLEAR;
        colour.store_op = SDL_GPU_STOREOP_STORE;
        SDL_EndGPURenderPass(SDL_BeginGPURenderPass(commands, &colour, 1, nullptr));
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(commands)) << SDL_GetError();
        // The submit only queues the work, so the picture is read once the device has finished it.
        ASSERT_TRUE(SDL_WaitForGPUIdle(device));
        const wrn::sdl3::gpu_test::Picture presented = wrn::sdl3::gpu_test::presentedPicture(handle);
        // Four bytes a pixel make 40 * 30 * 4 = 4800. The first pixel's red 0 and green 255 are
        // the clear colour.
        ASSERT_EQ(presented.rgba.size(), std::size_t{40} * 30 * 4);
        EXPECT_EQ(presented.rgba[0], 0);
        EXPECT_EQ(presented.rgba[1], 255);
        // The claim ends while the window still exists, as the window is destroyed when this pass
        // of the loop ends.
        SDL_ReleaseWindowFromGPUDevice(device, handle);
    }
    SDL_DestroyGPUDevice(device);
}

} // namespace
