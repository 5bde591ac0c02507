// Windows claimed by a device: one swapchain texture per window, drawn by the program and presented after the
// commands of the command buffer that acquired it, flipped into the window's bottom-up framebuffer and swapped.

#include "gpu_internal.h"
#include "sdl2_bridge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace wrn::sdl3 {

namespace {

using gpu::WindowClaim;

// The upper bound that SDL_SetGPUAllowedFramesInFlight checks against. Its error text spells the
// number out, so the two have to change together.
constexpr Uint32 kMostFramesInFlight = 3;

// Which device holds each claimed window, so that a second device's claim is refused.
std::mutex& ownersMutex() {
    // A function-local static is built on first use, under the language's own guard, so no static
    // initialiser in another file can meet it unbuilt.
    static std::mutex mutex;
    return mutex;
}

// Guarded by ownersMutex. A window is entered here before its claim joins device->claims and
// leaves after the claim does, so a window found here may have no claim yet, or no longer; readers
// have to cope with findClaim giving null.
std::unordered_map<SDL_Window*, SDL_GPUDevice*>& owners() {
    static std::unordered_map<SDL_Window*, SDL_GPUDevice*> map;
    return map;
}

// Returns a counted reference, so the claim outlives the lock even if another thread releases the
// window meanwhile. The lock covers the list, not the claim's fields. No error is set here, which
// lets callers probe quietly; claimedWindow adds the messages.
std::shared_ptr<WindowClaim> findClaim(SDL_GPUDevice* device, SDL_Window* window) {
    const std::lock_guard lock(device->claimsMutex);
    for (const auto& claim : device->claims) {
        if (claim->window == window) {
            return claim;
        }
    }
    return nullptr;
}

std::shared_ptr<WindowClaim> claimedWindow(SDL_GPUDevice* device, SDL_Window* window) {
    if (device == nullptr || window == nullptr) {
        SDL_SetError("Invalid GPU device or window");
        return nullptr;
    }
    std::shared_ptr<WindowClaim> claim = findClaim(device, window);
    if (!claim) {
        SDL_SetError("The window is not claimed by this GPU device");
    }
    return claim;
}

// 1 waits for the screen's refresh, 0 doesn't. Every mode other than VSYNC maps to 0, so MAILBOX,
// when an override permits it, presents just as IMMEDIATE does.
int swapIntervalOf(SDL_GPUPresentMode mode) { return mode == SDL_GPU_PRESENTMODE_VSYNC ? 1 : 0; }

// A set override wins over the real answer. Without one, VSYNC is always offered and IMMEDIATE
// depends on what the driver answered when the window was claimed.
bool supportsPresentMode(const WindowClaim& claim, SDL_GPUPresentMode mode) {
    const gpu_test::Overrides overrides = gpu::currentOverrides();
    switch (mode) {
    case SDL_GPU_PRESENTMODE_VSYNC:
        return overrides.vsyncPresent.value_or(true);
    case SDL_GPU_PRESENTMODE_IMMEDIATE:
        return overrides.immediatePresent.value_or(claim.takesNoInterval);
    case SDL_GPU_PRESENTMODE_MAILBOX:
        // GL offers no presentation that replaces a waiting frame.
        return overrides.mailboxPresent.value_or(false);
    }
    return false;
}

// Stops at the first unsignalled fence, because the queue holds frames in the order they were
// recorded. With signalled states (yes, no, yes) one fence is dropped and two frames still count.
void dropSignalled(WindowClaim& claim) {
    while (!claim.inFlight.empty() && claim.inFlight.front()->signalled.load()) {
        claim.inFlight.pop_front();
    }
}

// Waits (or, without `wait`, looks) until the window has fewer frames in flight than allowed.
bool roomForAFrame(WindowClaim& claim, Uint32 allowed, bool wait) {
    dropSignalled(claim);
    // With 3 frames queued and 2 allowed, one finished frame leaves 2, which is still not below 2,
    // so a second has to finish before there is room.
    while (claim.inFlight.size() >= allowed) {
        if (!wait) {
            return false;
        }
        // Only the oldest frame is waited for. Once its fence is signalled, the next drop removes
        // it and any finished ones right behind it, so each round shrinks the queue.
        claim.device->core->waitFences(true, {claim.inFlight.front()});
        dropSignalled(claim);
    }
    return true;
}

// The swapchain texture of the window's pixel size; remade when that size changed.
bool keepTextureSized(WindowClaim& claim, Uint32 width, Uint32 height) {
    if (claim.texture != nullptr && claim.texture->info.width == width && claim.texture->info.height == height) {
        return true;
    }
    // Reached on the first acquire and after a resize. The pointer is cleared before the new
    // texture is made, so a failed creation leaves the claim without a texture and the next
    // acquire tries again.
    SDL_ReleaseGPUTexture(claim.device, claim.texture);
    claim.texture = nullptr;
    const SDL_GPUTextureCreateInfo info{SDL_GPU_TEXTURETYPE_2D,
                                        claim.format,
                                        SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                        width,
                                        height,
                                        1,
                                        1,
                                        SDL_GPU_SAMPLECOUNT_1,
                                        0};
    claim.texture = SDL_CreateGPUTexture(claim.device, &info);
    return claim.texture != nullptr;
}

// Three outcomes: false with an error; true with a null texture, when there is no frame to draw
// now; true with a texture, which the command buffer holds until it is submitted. The outputs are
// cleared before anything else can fail, so callers can test the pointer in every case.
bool acquire(SDL_GPUCommandBuffer* command_buffer, SDL_Window* window, SDL_GPUTexture** swapchain_texture,
             Uint32* width, Uint32* height, bool wait) {
    if (swapchain_texture == nullptr) {
        return SDL_SetError("No place for the swapchain texture");
    }
    *swapchain_texture = nullptr;
    if (width) {
        *width = 0;
    }
    if (height) {
        *height = 0;
    }
    if (command_buffer == nullptr) {
        return SDL_SetError("Invalid command buffer");
    }
    SDL_GPUDevice* device = command_buffer->device;
    const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window);
    if (!claim) {
        return false;
    }
    // A window has a single swapchain texture, so only one command buffer may hold it at a time.
    // recordPresents clears the holder.
    if (claim->acquiredBy == command_buffer) {
        return SDL_SetError("The command buffer already holds this window's swapchain texture");
    }
    if (claim->acquiredBy != nullptr) {
        return SDL_SetError("Another command buffer holds this window's swapchain texture until it is submitted");
    }
    // The limit is copied and the lock let go before roomForAFrame, which may block on a fence;
    // findClaim needs the same mutex, so holding it would stall other threads' lookups.
    Uint32 allowed = 0;
    {
        const std::lock_guard lock(device->claimsMutex);
        allowed = device->framesInFlight;
    }
    // Too many frames in flight is not an error: the caller gets true and a null texture, and may
    // skip the frame. With `wait` set this branch isn't taken, since roomForAFrame then returns
    // only once there is room.
    if (!roomForAFrame(*claim, allowed, wait)) {
        return true;
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    sdl2::windowPixelSize(window, pixelWidth, pixelHeight);
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return true; // a minimised window has nothing to draw into
    }
    // Resizing happens only here, after the checks that no command buffer holds the texture, so a
    // texture handed out is not swapped for another size while the program draws into it.
    if (!keepTextureSized(*claim, static_cast<Uint32>(pixelWidth), static_cast<Uint32>(pixelHeight))) {
        return false;
    }
    claim->acquiredBy = command_buffer;
    // This entry makes submission present the window, and its reference keeps the claim alive even
    // if the window is released first.
    command_buffer->presents.push_back(claim);
    *swapchain_texture = claim->texture;
    if (width) {
        *width = claim->texture->info.width;
    }
    if (height) {
        *height = claim->texture->info.height;
    }
    return true;
}

// GL thread: the last presented picture, from the window's back buffer, rows turned to run from the top.
void keepPicture(const gl::Functions& gl, WindowClaim& claim, GLsizei width, GLsizei height) {
    // Held for the whole copy, so presentedPicture can't see a half-written picture and
    // keepPresentedPictures can't switch the setting midway.
    const std::lock_guard lock(claim.pictureMutex);
    if (!claim.keepPictures) {
        return;
    }
    // Four bytes per pixel: a 3 by 2 picture has rows of 12 bytes and 24 bytes in all.
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed without gaps to fit the buffer. An alignment of 8 would pad a 12-byte
    // row to 16 and write past the end.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    claim.picture.width = width;
    claim.picture.height = height;
    claim.picture.rgba.resize(bottomUp.size());
    // GL returns the bottom row first. For a height of 3, output row 0 comes from source row 2,
    // row 1 from row 1 and row 2 from row 0.
    for (GLsizei y = 0; y < height; ++y) {
        std::memcpy(&claim.picture.rgba[static_cast<std::size_t>(y) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * rowBytes], rowBytes);
    }
}

// GL thread: the swapchain texture into the window's framebuffer, row 0 at the top, then the swap.
void present(gpu::Replay& replay, WindowClaim& claim, const gpu::GlName& texture, GLsizei width, GLsizei height,
             int swapInterval) {
    const gl::Functions& gl = replay.gl;
    // Has to come first: framebuffer 0 below means the framebuffer of whichever window the context
    // currently draws to. When that fails, the frame is dropped and nothing is swapped.
    if (!claim.device->core->drawToWindow(claim.window, swapInterval)) {
        return;
    }
    // Made on the first present and kept for the claim's later ones; releaseClaim deletes it.
    if (claim.readFramebuffer == 0) {
        claim.readFramebuffer = gpu::makeFramebuffer(gl);
    }
    // Attached anew for each present, because a resize replaces the swapchain texture while this
    // framebuffer stays.
    gl.NamedFramebufferTexture(claim.readFramebuffer, GL_COLOR_ATTACHMENT0, texture.name, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test applies to blits as well, so one left on would cut the picture down to its
    // rectangle.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    {
        const gl::DriverAllocations driver;
        // The destination's vertical edges are given as height then 0, which mirrors the picture.
        // For a height of 600, texture row 0 lands in window row 599, the top one, since GL counts
        // window rows from the bottom.
        gl.BlitNamedFramebuffer(claim.readFramebuffer, 0, 0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                                GL_NEAREST);
    }
    // Must come before the swap, after which the back buffer's contents are undefined.
    keepPicture(gl, claim, width, height);
    const gl::DriverAllocations driver;
    sdl2::swapWindow(claim.window);
}

void releaseClaim(SDL_GPUDevice* device, const std::shared_ptr<WindowClaim>& claim) {
    // Recorded presents use the claim's window and framebuffer, so they have to finish before
    // either is given up.
    device->core->waitIdle();
    device->core->runNow([&](const gl::Functions& gl) {
        device->core->forgetWindow(claim->window);
        if (claim->readFramebuffer != 0) {
            gpu::deleteFramebuffer(gl, claim->readFramebuffer);
            claim->readFramebuffer = 0;
        }
    });
    SDL_ReleaseGPUTexture(device, claim->texture);
    // The null texture is the sign recordPresents looks for: a command buffer that acquired this
    // window and is submitted later skips its present.
    claim->texture = nullptr;
    {
        const std::lock_guard lock(device->claimsMutex);
        // Callers pass their own reference, not the element in device->claims. A reference to that
        // element would no longer name this claim after the erase, yet claim->window is still read
        // below.
        std::erase(device->claims, claim);
    }
    // Given up last, so another device can claim the window only when this one has let go of
    // everything. The claims lock is already released: the two mutexes are not held together, so
    // they need no locking order.
    const std::lock_guard lock(ownersMutex());
    owners().erase(claim->window);
}

} // namespace

namespace gpu {

// Presents are appended after the commands already recorded, so the program's drawing is replayed
// before its picture is shown. The fence is passed by reference because one may be made here, and
// the caller has to see it for it to be signalled.
void recordPresents(SDL_GPUCommandBuffer* commands, std::shared_ptr<FenceState>& fence) {
    if (commands->presents.empty()) {
        return;
    }
    if (!fence) {
        fence = std::make_shared<FenceState>();
    }
    // All windows of one command buffer share its fence, so they leave their in-flight queues by
    // the same signal.
    for (const std::shared_ptr<WindowClaim>& claim : commands->presents) {
        const SDL_GPUTexture* texture = claim->texture;
        // Cleared even when the present is skipped.
        claim->acquiredBy = nullptr;
        if (texture == nullptr) { // the window was given back meanwhile
            continue;
        }
        // Size, texture object and interval are captured by value now, because a later acquire may
        // remake the texture and SDL_SetGPUSwapchainParameters may change the mode before the
        // replay reaches this command.
        commands->commands.push_back([claim, object = texture->object, width = GLsizei(texture->info.width),
                                      height = GLsizei(texture->info.height),
                                      interval = swapIntervalOf(claim->presentMode)](Replay& replay) {
            present(replay, *claim, *object, width, height, interval);
        });
        // From here the frame counts against the limit in roomForAFrame, until dropSignalled finds
        // its fence signalled.
        claim->inFlight.push_back(fence);
    }
    commands->presents.clear();
}

void releaseAllClaims(SDL_GPUDevice* device) {
    std::vector<std::shared_ptr<WindowClaim>> claims;
    {
        // Works from a copy: releaseClaim takes this mutex itself and erases from the list, so
        // looping over the original under the lock would deadlock and without it would break the
        // iterators.
        const std::lock_guard lock(device->claimsMutex);
        claims = device->claims;
    }
    for (const auto& claim : claims) {
        releaseClaim(device, claim);
    }
}

// A window that no device claimed is passed over without setting an error.
void releaseDestroyedWindow(SDL_Window* window) {
    SDL_GPUDevice* device = nullptr;
    {
        const std::lock_guard lock(ownersMutex());
        const auto found = owners().find(window);
        if (found == owners().end()) {
            return;
        }
        device = found->second;
    }
    if (const std::shared_ptr<WindowClaim> claim = findClaim(device, window)) {
        releaseClaim(device, claim);
    }
}

} // namespace gpu

bool SDL_ClaimWindowForGPUDevice(SDL_GPUDevice* device, SDL_Window* window) {
    if (device == nullptr || window == nullptr) {
        return SDL_SetError("Invalid GPU device or window");
    }
    {
        // The window is reserved before the GL work, under the same lock as the check, so of two
        // racing claims one is refused. The reservation is withdrawn below if the context can't
        // draw to the window.
        const std::lock_guard lock(ownersMutex());
        const auto found = owners().find(window);
        if (found != owners().end()) {
            return SDL_SetError(found->second == device ? "The window is already claimed by this GPU device"
                                                        : "The window is claimed by another GPU device");
        }
        owners()[window] = device;
    }
    auto claim = std::make_shared<WindowClaim>();
    claim->window = window;
    claim->device = device;
    // Chosen once per claim. Later changes to the overrides don't affect a window already claimed.
    claim->format = gpu::currentOverrides().bgraSwapchain.value_or(false) ? SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM
                                                                          : SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    bool drawable = false;
    std::string reason;
    // The locals are captured by reference and read right after, which relies on runNow finishing
    // the call before it returns.
    device->core->runNow([&](const gl::Functions&) {
        drawable = device->core->drawToWindow(window, 0);
        if (!drawable) {
            // SDL keeps its error text per thread, so it is fetched here, on the thread where the
            // call failed, and carried back as a string.
            reason = sdl2::error();
            return;
        }
        // Whether the driver presents without waiting for the screen, then in step with it as a claim starts.
        claim->takesNoInterval = sdl2::setSwapInterval(0);
        device->core->drawToWindow(window, 1);
    });
    if (!drawable) {
        const std::lock_guard lock(ownersMutex());
        owners().erase(window);
        return SDL_SetError(("The GPU device's OpenGL context can't draw to the window: " + reason).c_str());
    }
    const std::lock_guard lock(device->claimsMutex);
    device->claims.push_back(std::move(claim));
    return true;
}

void SDL_ReleaseWindowFromGPUDevice(SDL_GPUDevice* device, SDL_Window* window) {
    if (const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window)) {
        releaseClaim(device, claim);
    }
}

bool SDL_WindowSupportsGPUSwapchainComposition(SDL_GPUDevice* device, SDL_Window* window,
                                               SDL_GPUSwapchainComposition swapchain_composition) {
    return claimedWindow(device, window) && swapchain_composition == SDL_GPU_SWAPCHAINCOMPOSITION_SDR;
}

bool SDL_WindowSupportsGPUPresentMode(SDL_GPUDevice* device, SDL_Window* window, SDL_GPUPresentMode present_mode) {
    const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window);
    // False covers both an unclaimed window and an unsupported mode; of the two, only the
    // unclaimed window sets an error here.
    return claim && supportsPresentMode(*claim, present_mode);
}

bool SDL_SetGPUSwapchainParameters(SDL_GPUDevice* device, SDL_Window* window,
                                   SDL_GPUSwapchainComposition swapchain_composition, SDL_GPUPresentMode present_mode) {
    const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window);
    if (!claim) {
        return false;
    }
    if (swapchain_composition != SDL_GPU_SWAPCHAINCOMPOSITION_SDR) {
        return SDL_SetError("The OpenGL driver's swapchains are standard dynamic range only");
    }
    if (!supportsPresentMode(*claim, present_mode)) {
        return SDL_SetError("The window doesn't support that present mode");
    }
    // Written only after both checks, so a refused call leaves the old settings. Presents already
    // recorded keep the interval they captured.
    claim->composition = swapchain_composition;
    claim->presentMode = present_mode;
    return true;
}

bool SDL_SetGPUAllowedFramesInFlight(SDL_GPUDevice* device, Uint32 allowed_frames_in_flight) {
    if (device == nullptr) {
        return SDL_SetError("Invalid GPU device");
    }
    // Zero must stay refused: in roomForAFrame an empty queue would satisfy 0 >= 0, and its front
    // would be read though there is none.
    if (allowed_frames_in_flight < 1 || allowed_frames_in_flight > kMostFramesInFlight) {
        return SDL_SetError("A device allows 1 to 3 frames in flight");
    }
    const std::lock_guard lock(device->claimsMutex);
    // Takes effect at the next acquire or wait. Lowering it doesn't wait for frames already in
    // flight.
    device->framesInFlight = allowed_frames_in_flight;
    return true;
}

SDL_GPUTextureFormat SDL_GetGPUSwapchainTextureFormat(SDL_GPUDevice* device, SDL_Window* window) {
    const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window);
    return claim ? claim->format : SDL_GPU_TEXTUREFORMAT_INVALID;
}

bool SDL_AcquireGPUSwapchainTexture(SDL_GPUCommandBuffer* command_buffer, SDL_Window* window,
                                    SDL_GPUTexture** swapchain_texture, Uint32* swapchain_texture_width,
                                    Uint32* swapchain_texture_height) {
    return acquire(command_buffer, window, swapchain_texture, swapchain_texture_width, swapchain_texture_height, false);
}

bool SDL_WaitAndAcquireGPUSwapchainTexture(SDL_GPUCommandBuffer* command_buffer, SDL_Window* window,
                                           SDL_GPUTexture** swapchain_texture, Uint32* swapchain_texture_width,
                                           Uint32* swapchain_texture_height) {
    return acquire(command_buffer, window, swapchain_texture, swapchain_texture_width, swapchain_texture_height, true);
}

// Waits for room but reserves nothing; the texture still has to be acquired afterwards.
bool SDL_WaitForGPUSwapchain(SDL_GPUDevice* device, SDL_Window* window) {
    const std::shared_ptr<WindowClaim> claim = claimedWindow(device, window);
    if (!claim) {
        return false;
    }
    Uint32 allowed = 0;
    {
        const std::lock_guard lock(device->claimsMutex);
        allowed = device->framesInFlight;
    }
    return roomForAFrame(*claim, allowed, true);
}

} // namespace wrn::sdl3

namespace wrn::sdl3::gpu_test {

namespace {

// Finds the claim from the window alone, by way of its owner, for test calls that aren't given a
// device.
std::shared_ptr<gpu::WindowClaim> anyClaim(SDL_Window* window) {
    SDL_GPUDevice* device = nullptr;
    {
        const std::lock_guard lock(ownersMutex());
        const auto found = owners().find(window);
        if (found == owners().end()) {
            return nullptr;
        }
        device = found->second;
    }
    return findClaim(device, window);
}

} // namespace

void keepPresentedPictures(SDL_Window* window, bool on) {
    if (const auto claim = anyClaim(window)) {
        const std::lock_guard lock(claim->pictureMutex);
        claim->keepPictures = on;
        // Emptied on switching either way, so a picture from before the switch is not reported
        // afterwards.
        claim->picture = {};
    }
}

Picture presentedPicture(SDL_Window* window) {
    const auto claim = anyClaim(window);
    if (!claim) {
        return {};
    }
    const std::lock_guard lock(claim->pictureMutex);
    return claim->picture;
}

Picture windowPixels(SDL_Window* window) {
    Picture picture;
    if (window == nullptr || !sdl2::readWindowPixels(window, picture.width, picture.height, picture.rgba)) {
        // A failed read may have filled part of the picture, so an empty one is returned instead.
        return {};
    }
    return picture;
}

SwapchainDescription describeSwapchain(SDL_GPUDevice* device, SDL_Window* window) {
    const auto claim = findClaim(device, window);
    return claim ? SwapchainDescription{claim->composition, claim->presentMode}
                 : SwapchainDescription{SDL_GPU_SWAPCHAINCOMPOSITION_SDR, SDL_GPU_PRESENTMODE_VSYNC};
}

void swapWindow(SDL_GPUDevice* device, SDL_Window* window) {
    const auto claim = findClaim(device, window);
    if (claim && device->core->drawToWindow(window, swapIntervalOf(claim->presentMode))) {
        const gl::DriverAllocations driver;
        sdl2::swapWindow(window);
    }
}

} // namespace wrn::sdl3::gpu_test
