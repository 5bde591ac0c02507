/*
 * Checks how SDL3's GPU API ties a device to a window: claiming and releasing it, acquiring and
 * presenting frames, the limit on frames in flight, and the present modes and compositions on
 * offer. A test usually claims a window, takes a command buffer, acquires the swapchain texture
 * with it and then submits it or, where no texture was handed out, cancels it. Results are read
 * through the hooks, which report the last presented picture, the swapchain's settings and the
 * number of live objects. Picture keeping is switched on before the frame that will be inspected,
 * and a held replay must be let go before joining a thread that waits on it.
 */
#include "compat/sdl3_gpu_window_support.h"
#include "support/wait_until.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace wrn::test::gpu;

class GpuSwapchain : public GpuWindowTest {};

// Both kinds of window must be claimable, yet the OpenGL flag may show only on the one created
// with it. Code that reads window flags therefore sees what it asked for.
TEST_F(GpuSwapchain, windowsAreOpenGlWindowsThatSayItOnlyWhenAsked) {
    SDL_Window* plain = makeWindow(32, 32);
    SDL_Window* asked = makeWindow(32, 32, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    EXPECT_EQ(SDL_GetWindowFlags(plain) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_NE(SDL_GetWindowFlags(asked) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_TRUE(SDL_ClaimWindowForGPUDevice(device, plain)) << SDL_GetError();
    EXPECT_TRUE(SDL_ClaimWindowForGPUDevice(device, asked)) << SDL_GetError();
}

// A second claim fails whether it comes from the owner or from another device, with a different
// message for each. The window changes hands only after a release or after the owner's
// destruction.
TEST_F(GpuSwapchain, aWindowHasOneClaimAtATime) {
    SDL_Window* window = claimedWindow(32, 32);
    SDL_GPUDevice* other = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_PRIVATE, false, nullptr);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    // Clears the error first, so that the text searched below must come from the refused claim and
    // not from an earlier call.
    SDL_SetError("");
    EXPECT_FALSE(SDL_ClaimWindowForGPUDevice(device, window));
    EXPECT_NE(std::string(SDL_GetError()).find("already claimed"), std::string::npos) << SDL_GetError();
    // No clearing is needed here: the previous message is about an existing claim and this check
    // looks for other words.
    EXPECT_FALSE(SDL_ClaimWindowForGPUDevice(other, window));
    EXPECT_NE(std::string(SDL_GetError()).find("another GPU device"), std::string::npos) << SDL_GetError();
    // The other device can't acquire it either.
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(other);
    // Starts as null so that the later check shows a failed acquisition hands out no texture.
    SDL_GPUTexture* texture = nullptr;
    EXPECT_FALSE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &texture, nullptr, nullptr));
    EXPECT_EQ(texture, nullptr);
    // Cancelling is allowed because no swapchain texture was acquired with this command buffer.
    EXPECT_TRUE(SDL_CancelGPUCommandBuffer(commands));

    SDL_ReleaseWindowFromGPUDevice(device, window);
    ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(other, window)) << SDL_GetError();
    // Destroying a device gives its windows back.
    SDL_DestroyGPUDevice(other);
    // There was no release by the other device, so this claim succeeds only if destroying that
    // device dropped its hold on the window.
    EXPECT_TRUE(SDL_ClaimWindowForGPUDevice(device, window)) << SDL_GetError();
}

// Destroying a claimed window must free what the device held for it, without a release call, and
// must leave the device able to draw elsewhere.
TEST_F(GpuSwapchain, aWindowDestroyedWhileClaimedIsGivenBack) {
    // Created directly with SDL because the test destroys this window itself halfway through.
    SDL_Window* window = SDL_CreateWindow("destroyed", 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(SDL_ClaimWindowForGPUDevice(device, window)) << SDL_GetError();
    // A frame is drawn first so that the swapchain has a texture and a framebuffer to give back;
    // without one the count below would prove little.
    drawMarkedFrame(window);
    SDL_DestroyWindow(window);
    EXPECT_EQ(liveEverything(), 1); // the device alone: no swapchain texture, no framebuffer
    // The device goes on drawing to a new window.
    SDL_Window* next = claimedWindow(32, 32);
    hooks::keepPresentedPictures(next, true);
    drawMarkedFrame(next);
    EXPECT_EQ(pixelAt(hooks::presentedPicture(next), 4, 4), kMarker);
}

// Without a claim there is no swapchain: acquiring fails with a message, and the format query
// answers INVALID instead of a usable format.
TEST_F(GpuSwapchain, acquiringOnAnUnclaimedWindowFails) {
    SDL_Window* window = makeWindow(32, 32);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUTexture* texture = nullptr;
    SDL_SetError("");
    EXPECT_FALSE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &texture, nullptr, nullptr));
    EXPECT_NE(std::string(SDL_GetError()).find("not claimed"), std::string::npos) << SDL_GetError();
    EXPECT_EQ(SDL_GetGPUSwapchainTextureFormat(device, window), SDL_GPU_TEXTUREFORMAT_INVALID);
    EXPECT_TRUE(SDL_CancelGPUCommandBuffer(commands));
}

// The acquired texture must agree with the window in three places: the size written by the acquire
// call, the size in the texture's description and the window's own pixel size, both before and
// after a resize.
TEST_F(GpuSwapchain, swapchainTextureIsAColourTargetOfTheWindowsPixelSize) {
    SDL_Window* window = claimedWindow(64, 48);
    EXPECT_EQ(SDL_GetGPUSwapchainTextureFormat(device, window), SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
    // Takes one whole frame, from command buffer to submission, and compares its size. The ASSERT
    // macros return from this lambda only, so a failure here is recorded but the test body carries
    // on.
    const auto acquireSize = [&](Uint32 expectedW, Uint32 expectedH) {
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
        SDL_GPUTexture* texture = nullptr;
        Uint32 w = 0;
        Uint32 h = 0;
        ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &texture, &w, &h)) << SDL_GetError();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(w, expectedW);
        EXPECT_EQ(h, expectedH);
        const hooks::TextureDescription described = hooks::describe(texture);
        EXPECT_EQ(described.info.width, expectedW);
        EXPECT_EQ(described.info.height, expectedH);
        EXPECT_EQ(described.info.format, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM);
        EXPECT_NE(described.info.usage & SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, 0u);
        // Once acquired, the frame must be submitted: SDL3 refuses to cancel it.
        SDL_SetError("");
        EXPECT_FALSE(SDL_CancelGPUCommandBuffer(commands));
        EXPECT_NE(std::string(SDL_GetError()), "");
        // The refused cancel leaves the command buffer usable, so it can still be submitted, which
        // ends the frame before the next one is acquired.
        EXPECT_TRUE(SDL_SubmitGPUCommandBuffer(commands)) << SDL_GetError();
    };
    // The first expected size is asked of the window, since a window of 64 x 48 units can have
    // more pixels than that on a high density display.
    int pixelW = 0;
    int pixelH = 0;
    ASSERT_TRUE(SDL_GetWindowSizeInPixels(window, &pixelW, &pixelH));
    acquireSize(static_cast<Uint32>(pixelW), static_cast<Uint32>(pixelH));
    ASSERT_TRUE(SDL_SetWindowSize(window, 96, 80));
    // A resize may be applied asynchronously. Without this wait the next acquisition could still
    // see the old size.
    ASSERT_TRUE(SDL_SyncWindow(window)) << SDL_GetError();
    acquireSize(96, 80);
}

// A hidden window still has a presented picture to inspect. Points near all four corners are
// sampled, so a picture flipped or mirrored on its way to presentation would put the marker at a
// wrong one.
TEST_F(GpuSwapchain, presentedPictureOfAHiddenWindowIsWhatWasDrawn) {
    SDL_Window* window = claimedWindow(64, 48);
    hooks::keepPresentedPictures(window, true);
    drawMarkedFrame(window);
    const hooks::Picture presented = hooks::presentedPicture(window);
    ASSERT_EQ(presented.width, 64);
    ASSERT_EQ(presented.height, 48);
    // The marker's right angle at the top-left, the rest cleared.
    EXPECT_EQ(pixelAt(presented, 6, 6), kMarker);
    EXPECT_EQ(pixelAt(presented, 12, 8), kMarker);
    EXPECT_EQ(pixelAt(presented, 6, 40), kClearBlue);
    EXPECT_EQ(pixelAt(presented, 58, 6), kClearBlue);
    EXPECT_EQ(pixelAt(presented, 58, 40), kClearBlue);
}

// With a BGRA swapchain, raw downloads must come in B, G, R, A byte order while the presented
// picture keeps its colours. One clear colour is checked along both paths.
TEST_F(GpuSwapchain, bgraSwapchainDownloadsInItsByteOrderAndPresentsTheSameColours) {
    hooks::Overrides overrides;
    // Set before the window is claimed, so that the format query and the frame below both see the
    // BGRA swapchain.
    overrides.bgraSwapchain = true;
    hooks::setOverrides(overrides);
    SDL_Window* window = claimedWindow(16, 16);
    ASSERT_EQ(SDL_GetGPUSwapchainTextureFormat(device, window), SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM);
    hooks::keepPresentedPictures(window, true);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUTexture* swapchain = nullptr;
    ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &swapchain, nullptr, nullptr));
    const SDL_GPUColorTargetInfo colour = colourTarget(swapchain, SDL_GPU_LOADOP_CLEAR, {1.0f, 0.5f, 0.0f, 1.0f});
    // The pass is empty on purpose: the clear load operation alone fills the texture.
    SDL_EndGPURenderPass(SDL_BeginGPURenderPass(commands, &colour, 1, nullptr));
    SDL_GPUTransferBuffer* readBack = makeTransfer(SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, 16 * 16 * 4);
    // The copy is recorded after the clear and in the same command buffer, because a swapchain
    // texture may be used only until the command buffer that acquired it is submitted.
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureRegion from{swapchain, 0, 0, 0, 0, 0, 16, 16, 1};
    // Zero for the row length and the rows per layer means tightly packed, so the data takes 16 *
    // 16 * 4 = 1024 bytes, the size of the transfer buffer.
    const SDL_GPUTextureTransferInfo to{readBack, 0, 0, 0};
    SDL_DownloadFromGPUTexture(copy, &from, &to);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    ASSERT_NE(fence, nullptr) << SDL_GetError();
    // The download has reached the transfer buffer only once the fence is signalled; reading
    // earlier could give old bytes.
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
    const Bytes downloaded = readTransfer(readBack, 0, 16 * 16 * 4);
    SDL_ReleaseGPUTransferBuffer(device, readBack);
    // The clear colour is red 1, green 0.5, blue 0, alpha 1. Half of 255 is 127.5, which rounds to
    // 128, so in BGRA order the bytes are 0, 128, 255, 255.
    EXPECT_EQ(pixelAt(downloaded, 16, 5, 5), (std::array<std::uint8_t, 4>{0, 128, 255, 255}));
    // The picture is compared by colour: the same pixel that downloaded with blue first must equal
    // the marker colour here.
    EXPECT_EQ(pixelAt(hooks::presentedPicture(window), 5, 5), kMarker);
}

// Reads the pixels of a visible window instead of the kept picture, once drawn directly and once
// resolved from 4 samples, as the two could differ in orientation.
TEST_F(GpuSwapchain, aShownWindowShowsTheMarkerAtItsTopLeft) {
    for (const SDL_GPUSampleCount samples : {SDL_GPU_SAMPLECOUNT_1, SDL_GPU_SAMPLECOUNT_4}) {
        SCOPED_TRACE(samples == SDL_GPU_SAMPLECOUNT_1 ? "one sample" : "4 samples resolved");
        // Flags of 0 leave out SDL_WINDOW_HIDDEN, so this window is shown.
        SDL_Window* window = claimedWindow(128, 96, 0);
        drawMarkedFrame(window, samples);
        const hooks::Picture shown = hooks::windowPixels(window);
        ASSERT_EQ(shown.width, 128);
        ASSERT_EQ(shown.height, 96);
        EXPECT_EQ(pixelAt(shown, 12, 10), kMarker);
        EXPECT_EQ(pixelAt(shown, 30, 12), kMarker);
        EXPECT_EQ(pixelAt(shown, 12, 86), kClearBlue);  // not flipped upside down
        EXPECT_EQ(pixelAt(shown, 116, 10), kClearBlue); // nor sideways
        EXPECT_EQ(pixelAt(shown, 100, 80), kClearBlue);
        // The claim is dropped and the window hidden before the next round, so that only one test
        // window is on screen at a time.
        SDL_ReleaseWindowFromGPUDevice(device, window);
        SDL_HideWindow(window);
    }
}

// The limits on both sides are tested: 0 and 4 are refused with an error message, while 1, 2 and 3
// are accepted.
TEST_F(GpuSwapchain, framesInFlightAreOneToThree) {
    for (const Uint32 count : {0u, 4u}) {
        SDL_SetError("");
        EXPECT_FALSE(SDL_SetGPUAllowedFramesInFlight(device, count)) << count;
        EXPECT_NE(std::string(SDL_GetError()), "");
    }
    for (const Uint32 count : {1u, 2u, 3u}) {
        EXPECT_TRUE(SDL_SetGPUAllowedFramesInFlight(device, count)) << SDL_GetError();
    }
}

// Holding the replay keeps submitted frames in flight for as long as the test likes, which makes
// the waiting visible. With a limit of 1 a second acquisition blocks until the replay goes on;
// with a limit of 2 it goes through at once.
TEST_F(GpuSwapchain, withOneFrameInFlightTheNextAcquisitionWaitsForThePreviousFrame) {
    SDL_Window* window = claimedWindow(32, 32);
    ASSERT_TRUE(SDL_SetGPUAllowedFramesInFlight(device, 1));
    // Acquires with waiting and submits, so the call blocks while the allowed number of frames is
    // in flight.
    const auto submitFrame = [&](SDL_GPUCommandBuffer* commands) {
        SDL_GPUTexture* texture = nullptr;
        ASSERT_TRUE(SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &texture, nullptr, nullptr));
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(SDL_SubmitGPUCommandBuffer(commands));
    };
    // Held before the first submission; otherwise that frame could finish before the checks and
    // the next acquisition would have no reason to wait.
    hooks::holdReplay(device, true);
    submitFrame(SDL_AcquireGPUCommandBuffer(device));
    // Without waiting, there is no texture while the frame is in flight.
    SDL_GPUCommandBuffer* early = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUTexture* none = nullptr;
    // The call that doesn't wait reports success with a null texture when too many frames are in
    // flight, so callers must test the texture as well as the result.
    EXPECT_TRUE(SDL_AcquireGPUSwapchainTexture(early, window, &none, nullptr, nullptr));
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(SDL_CancelGPUCommandBuffer(early));

    std::atomic<bool> acquired{false};
    // The waiting acquisition runs on its own thread because this one has to stay free to let the
    // replay go on.
    std::thread next([&] {
        submitFrame(SDL_AcquireGPUCommandBuffer(device));
        acquired = true;
    });
    // Gives the thread time to get through if it wrongly could. A slow start of the thread only
    // leaves the flag false, so it can't make this check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(acquired.load());
    // Must come before the join: the thread waits for the held frame, and joining first would
    // never return.
    hooks::holdReplay(device, false);
    next.join();
    EXPECT_TRUE(acquired.load());
    // Both frames are finished before the limit changes, so the second half starts with nothing in
    // flight.
    SDL_WaitForGPUIdle(device);

    // With two allowed, a second frame is acquired while the first is still held.
    ASSERT_TRUE(SDL_SetGPUAllowedFramesInFlight(device, 2));
    hooks::holdReplay(device, true);
    submitFrame(SDL_AcquireGPUCommandBuffer(device));
    std::atomic<bool> second{false};
    std::thread beside([&] {
        submitFrame(SDL_AcquireGPUCommandBuffer(device));
        second = true;
    });
    // An EXPECT and not an ASSERT, so that a failure still reaches the release and the join below.
    // Returning early would destroy a joinable std::thread, which ends the program.
    EXPECT_TRUE(wrn::test::waitUntil([&] { return second.load(); })) << "the second frame waited for the first";
    hooks::holdReplay(device, false);
    beside.join();
}

// The support queries and the setter must agree: what a query denies, the setter refuses with an
// error, keeping the parameters set before. Overrides then turn the answers round on the same
// claimed window.
TEST_F(GpuSwapchain, presentModesAndCompositions) {
    SDL_Window* window = claimedWindow(32, 32);
    EXPECT_TRUE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_VSYNC));
    EXPECT_FALSE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_MAILBOX));
    // Xvfb's GL takes no swap interval, so nothing presents without waiting there.
    EXPECT_FALSE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_IMMEDIATE));
    EXPECT_TRUE(SDL_WindowSupportsGPUSwapchainComposition(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR));
    EXPECT_FALSE(SDL_WindowSupportsGPUSwapchainComposition(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR_LINEAR));
    // Puts a known pair in place, which the refused calls below must leave unchanged.
    EXPECT_TRUE(
        SDL_SetGPUSwapchainParameters(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPU_PRESENTMODE_VSYNC))
        << SDL_GetError();

    struct Refused {
        const char* name;
        SDL_GPUSwapchainComposition composition;
        SDL_GPUPresentMode mode;
    };
    // Each entry differs from the accepted pair, SDR with vsync, in one value only, so a refusal
    // can be put down to that value.
    const Refused refused[] = {
        {"mailbox", SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPU_PRESENTMODE_MAILBOX},
        {"immediate", SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPU_PRESENTMODE_IMMEDIATE},
        {"linear composition", SDL_GPU_SWAPCHAINCOMPOSITION_SDR_LINEAR, SDL_GPU_PRESENTMODE_VSYNC},
        {"HDR composition", SDL_GPU_SWAPCHAINCOMPOSITION_HDR10_ST2084, SDL_GPU_PRESENTMODE_VSYNC},
    };
    for (const Refused& entry : refused) {
        SCOPED_TRACE(entry.name);
        SDL_SetError("");
        EXPECT_FALSE(SDL_SetGPUSwapchainParameters(device, window, entry.composition, entry.mode));
        EXPECT_NE(std::string(SDL_GetError()), "");
        // A refused call must not be half applied: both values are read back, including the one
        // that was acceptable in itself.
        const hooks::SwapchainDescription kept = hooks::describeSwapchain(device, window);
        EXPECT_EQ(kept.composition, SDL_GPU_SWAPCHAINCOMPOSITION_SDR);
        EXPECT_EQ(kept.presentMode, SDL_GPU_PRESENTMODE_VSYNC);
    }

    // Each answer can be overridden, and a frame presents in the mode it allows.
    hooks::Overrides overrides;
    overrides.vsyncPresent = false;
    overrides.immediatePresent = true;
    overrides.mailboxPresent = true;
    // The window is already claimed by now, so the queries below have to follow the overrides as
    // they stand at the time of the call.
    hooks::setOverrides(overrides);
    EXPECT_FALSE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_VSYNC));
    EXPECT_TRUE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_IMMEDIATE));
    EXPECT_TRUE(SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_MAILBOX));
    for (const SDL_GPUPresentMode mode : {SDL_GPU_PRESENTMODE_MAILBOX, SDL_GPU_PRESENTMODE_IMMEDIATE}) {
        ASSERT_TRUE(SDL_SetGPUSwapchainParameters(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode))
            << SDL_GetError();
        EXPECT_EQ(hooks::describeSwapchain(device, window).presentMode, mode);
        hooks::keepPresentedPictures(window, true);
        drawMarkedFrame(window);
        EXPECT_EQ(pixelAt(hooks::presentedPicture(window), 4, 4), kMarker);
    }
    // The same pair was accepted earlier in this test; with vsync overridden to false it is
    // refused, so the setter checks support on every call here.
    EXPECT_FALSE(
        SDL_SetGPUSwapchainParameters(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPU_PRESENTMODE_VSYNC));
}

// The mode is checked against other facts about the same display, not against fixed numbers, so
// the test doesn't depend on the screen it runs on.
TEST_F(GpuSwapchain, currentDisplayModeGivesTheDisplaysSizeAndRate) {
    SDL_Window* window = makeWindow(32, 32);
    const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
    ASSERT_NE(display, 0u);
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(display);
    ASSERT_NE(mode, nullptr) << SDL_GetError();
    EXPECT_EQ(mode->displayID, display);
    SDL_Rect usable{};
    ASSERT_TRUE(SDL_GetDisplayUsableBounds(display, &usable));
    // Usable bounds leave out areas such as panels, so the full mode is at least that large and
    // may be equal.
    EXPECT_GE(mode->w, usable.w);
    EXPECT_GE(mode->h, usable.h);
    // Xvfb's modes carry no rate; a known one is whole hertz over 1.
    if (mode->refresh_rate == 0.0f) {
        EXPECT_EQ(mode->refresh_rate_numerator, 0);
        EXPECT_EQ(mode->refresh_rate_denominator, 0);
    } else {
        // At 60 Hz, for example, the numerator is 60 and the denominator 1, and the numerator
        // equals the float rate.
        EXPECT_EQ(mode->refresh_rate_denominator, 1);
        EXPECT_EQ(static_cast<float>(mode->refresh_rate_numerator), mode->refresh_rate);
    }
    // Zero is not a valid display ID, and the answer for it must be null.
    EXPECT_EQ(SDL_GetCurrentDisplayMode(0), nullptr);
}

// Here the window outlives its claim, unlike in the test that destroys it. API handles and GL
// objects are counted separately, because a handle could go away while the GL object behind it
// stays.
TEST_F(GpuSwapchain, releasingTheWindowLeavesNoSwapchainObjects) {
    const int texturesBefore = hooks::liveHandles(hooks::Handle::Texture);
    SDL_Window* window = claimedWindow(32, 32);
    drawMarkedFrame(window);
    EXPECT_EQ(hooks::liveHandles(hooks::Handle::Texture), texturesBefore + 1);
    // One texture handle is expected exactly, but framebuffers only have to exist, so their number
    // may change without breaking this test.
    EXPECT_GT(hooks::liveGlObjects(hooks::GlObject::Framebuffer), 0);
    SDL_ReleaseWindowFromGPUDevice(device, window);
    EXPECT_EQ(hooks::liveHandles(hooks::Handle::Texture), texturesBefore);
    EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Texture), 0);
    EXPECT_EQ(hooks::liveGlObjects(hooks::GlObject::Framebuffer), 0);
    EXPECT_EQ(liveEverything(), 1); // the device alone
}

} // namespace
