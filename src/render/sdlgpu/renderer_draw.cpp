/*
 * Records a frame as a fixed chain of passes and delivers it to the window, an image, a PNG file
 * or a benchmark loop. All of them go through render(), which uploads the frame's streams, works
 * out the lighting, collects the draw lists, draws the mirror and occlusion passes and ends with
 * the main pass. The caller owns the command buffer and must finish it, by submitting it and
 * calling recordedSubmitted() or by dropping it through cancelRecorded(). The pictureMode and
 * worldShown switches and the state of preparedTargets decide which passes a frame gets.
 */
#include "diag/log.h"
#include "diag/timings.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/mirror_views.h"
#include "render/plan/shadow_uniforms.h"
#include "render/sdlgpu/scene_gpu.h"

#include <SDL3/SDL.h>

#include <cstring>
#include <optional>
#include <utility>

namespace wrn::render {

// The frame's draw lists, per recording thread, emptied but never freed.
struct SdlGpuRenderer::DrawLists {
    std::vector<Draw> opaque;
    // Drawn after the opaque list and the neighborhood, but before the water and the blended list.
    std::vector<Draw> layers;
    std::vector<Draw> blended;
    std::vector<DrawUniforms> opaqueUniforms; // of the occlusion frame, kept for the main pass
};

namespace {

// At 8192 x 8192 a picture takes 268,435,456 bytes, so the 32-bit size in drawOffscreen() cannot
// overflow.
constexpr unsigned kLargestSide = 8192;

bool sideFits(unsigned side) { return side >= 1 && side <= kLargestSide; }

// There is one set per thread: calling this again while a frame is being recorded would empty that
// frame's lists.
SdlGpuRenderer::DrawLists& drawLists() {
    thread_local SdlGpuRenderer::DrawLists lists;
    lists.opaque.clear();
    lists.layers.clear();
    lists.blended.clear();
    lists.opaqueUniforms.clear();
    return lists;
}

// A colour target that can also be sampled and copied from.
SDL_GPUTexture* sampledTarget(SDL_GPUDevice* gpu, SDL_GPUTextureFormat format, Uint32 width, Uint32 height) {
    return render_detail::makeTexture(gpu, format, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                      width, height);
}

// An orthographic camera has left below right; anything else, equal sides included, counts as
// perspective.
bool perspective(const Camera& camera) { return !(camera.left < camera.right); }

void blitWhole(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* from, SDL_GPUTexture* to, Uint32 width, Uint32 height) {
    SDL_GPUBlitInfo blit{};
    blit.source = {from, 0, 0, 0, 0, width, height};
    blit.destination = {to, 0, 0, 0, 0, width, height};
    blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
    // Source and destination have the same size, so nearest filtering takes over each pixel
    // unchanged.
    blit.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commands, &blit);
}

} // namespace

// The frame in its order: every pass before the main one makes what the main pass shows.
bool SdlGpuRenderer::render(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, unsigned width, unsigned height,
                            const Camera& camera) {
    const diag::Timer timer("record frame");
    startFrame();
    MainTargets main;
    // Settled first, so that a missing depth target ends the frame before anything is recorded.
    if (!mainTargets(width, height, main)) return false;
    // Uploads need copy passes, which cannot be opened inside a render pass, and the passes below
    // read these streams.
    uploadFrameStreams(commands);
    Frame frame = frameFor(commands, camera, width, height);
    ShadowUniforms shared = frameLighting(frame);
    DrawLists& lists = collectFrame(frame, shared);
    // Pushed only now because collectFrame() may still write the pool light into the block. The
    // data stays in slot 1 for the draws that follow until something else is pushed there.
    SDL_PushGPUFragmentUniformData(commands, 1, &shared, sizeof(shared));
    drawMirrorPasses(frame, lists);
    bool depthLaid = false;
    const bool occluded = occlusionFrame(frame, lists.opaque, lists.opaqueUniforms, shared, !main.smooth, depthLaid);
    const bool begun = beginMainPass(frame, target, main, depthLaid);
    if (begun) {
        drawMainPass(frame, lists, shared, occluded, depthLaid);
        SDL_EndGPURenderPass(frame.pass);
    }
    occlusion.inForce = nullptr;
    return begun;
}

void SdlGpuRenderer::startFrame() {
    // The passes before the main one use the window pipelines; the last frame may have left the
    // smooth ones in force.
    pipelinesInForce = &windowPipelines;
    occlusion.inForce = targets.noOcclusion;
    mirrors.startFrame();
}

bool SdlGpuRenderer::mainTargets(unsigned width, unsigned height, MainTargets& main) {
    // Pictures are drawn with one sample, whatever the window uses.
    main.smooth = sampleCount > 1 && !pictureMode;
    if (main.smooth) {
        main.colour = smoothTarget(smoothColour, false, width, height);
        main.depth = smoothTarget(smoothDepth, true, width, height);
        // Multisampled colour and depth are needed together, so if either is missing the frame
        // falls back to the plain path below.
        if (!main.colour || !main.depth) {
            WRN_WARN_ONCE("smooth edges: no video memory for its targets, so edges stay as they are");
            main.smooth = false;
        }
    }
    if (!main.smooth) {
        // A prepared shot brings its own depth target, other pictures share one and the window has
        // another, so a picture of a different size leaves the window's depth alone.
        main.depth = depthFor(preparedTargets.depthOverride ? *preparedTargets.depthOverride
                              : pictureMode                 ? pictureDepth
                                                            : windowDepth,
                              width, height);
        if (!main.depth) return false;
    }
    return true;
}

void SdlGpuRenderer::uploadFrameStreams(SDL_GPUCommandBuffer* commands) {
    generatePendingLevels(commands);
    uploadSpriteVertices(commands);
    uploadParticleVertices(commands);
    uploadJoints(commands);
}

SdlGpuRenderer::Frame SdlGpuRenderer::frameFor(SDL_GPUCommandBuffer* commands, const Camera& camera, unsigned width,
                                               unsigned height) const {
    Frame frame;
    frame.view = FrameView::make(camera, width, height);
    frame.commands = commands;
    frame.width = width;
    frame.height = height;
    // This flag gates the shadows, reflections, neighborhood and sky, so pictures go without them.
    frame.fullFrame = worldShown && !pictureMode;
    return frame;
}

ShadowUniforms SdlGpuRenderer::frameLighting(const Frame& frame) {
    if (frame.fullFrame) {
        lightingUploads.updateObjectShadows(frame);
        lightingUploads.updateLitGround(frame);
        lightingUploads.updateZoraBalls(frame);
    }
    const std::size_t casters = frame.fullFrame ? zoraShadows.draw(frame) : 0;
    // Occlusion fills the rest of this block with its own work.
    ShadowUniforms shared = FramePlan::shadowUniforms(*this, casters);
    // The block is made anew by shadowUniforms(), so the values of the lighting uploads can be
    // copied in only after it.
    if (frame.fullFrame) lightingUploads.copyValues(shared);
    if (shown->paint) copySea(shown->sea, shared);
    return shared;
}

SdlGpuRenderer::DrawLists& SdlGpuRenderer::collectFrame(const Frame& frame, ShadowUniforms& shared) {
    // Only a prepared shot has pool views; for any other frame this sets causticsReady to false
    // until the full-frame case below.
    causticsReady = !preparedTargets.poolViews.empty() && poolCaustics.drawPoolView(frame, shared, preparedTargets);
    DrawLists& lists = drawLists();
    if (worldShown) FramePlan::collectDraws(*this, *this, frame.view, lists.opaque, lists.layers, lists.blended);
    if (frame.fullFrame && !preparedTargets.drawing) {
        causticsReady = poolCaustics.drawFrame(frame, lists.blended, shared);
        // A full frame has just drawn over the caustics targets, so the serial of the prepared
        // scene whose pictures lay there is reset.
        if (causticsReady) preparedTargets.causticsSerial = 0;
    }
    return lists;
}

void SdlGpuRenderer::drawMirrorPasses(Frame& frame, const DrawLists& lists) {
    // drawMainPass() draws the water only when this is set, so a missing reflection target also
    // leaves the water out.
    frame.reflectionReady =
        frame.fullFrame && shown->waterIndexCount != 0 && mirrors.ready(mirrors.reflection, frame.width, frame.height);
    if (frame.reflectionReady) mirrors.drawReflection(frame, shown->waterLevel);
    std::vector<unsigned char>& poolViews = preparedTargets.poolViews;
    // The pool mirror is the one mirror pass a picture can have, and only when its shot names pool
    // views.
    if (frame.fullFrame || !poolViews.empty()) mirrors.drawPoolMirror(frame, lists.blended, poolViews);
    if (frame.fullFrame) mirrors.drawSeaMirror(frame, lists.blended, shown->waterSea);
    if (frame.fullFrame && reflections && !preparedTargets.drawing && poolViews.empty() && pipelinesInForce->mirror)
        mirrors.drawImages(frame, {lists.opaque, lists.layers});
}

bool SdlGpuRenderer::beginMainPass(Frame& frame, SDL_GPUTexture* target, const MainTargets& main, bool depthLaid) {
    SDL_GPUColorTargetInfo colourTarget{};
    colourTarget.texture = main.smooth ? main.colour : target;
    // Pictures start from transparent black, so whatever no draw covers keeps an alpha of 0.
    colourTarget.clear_color =
        pictureMode ? SDL_FColor{0, 0, 0, 0} : SDL_FColor{clearColor[0], clearColor[1], clearColor[2], 1};
    colourTarget.load_op = SDL_GPU_LOADOP_CLEAR;
    // With smooth edges the samples are resolved into the real target and then need no storing.
    colourTarget.store_op = main.smooth ? SDL_GPU_STOREOP_RESOLVE : SDL_GPU_STOREOP_STORE;
    colourTarget.resolve_texture = main.smooth ? target : nullptr;
    SDL_GPUDepthStencilTargetInfo depthTarget{};
    // When the occlusion frame has already laid the depth, its target is loaded rather than
    // cleared, and the opaque draws test against it.
    depthTarget.texture = depthLaid ? occlusion.targets.depth : main.depth;
    // Depth is reversed, so 0 is the farthest value.
    depthTarget.clear_depth = 0;
    depthTarget.load_op = depthLaid ? SDL_GPU_LOADOP_LOAD : SDL_GPU_LOADOP_CLEAR;
    depthTarget.store_op = pictureMode ? SDL_GPU_STOREOP_DONT_CARE : SDL_GPU_STOREOP_STORE;
    frame.pass = SDL_BeginGPURenderPass(frame.commands, &colourTarget, 1, &depthTarget);
    if (!frame.pass) return false;
    // A pipeline's sample count must match that of its pass, so the set changes together with the
    // main pass.
    pipelinesInForce = main.smooth ? &smoothPipelines : &windowPipelines;
    return true;
}

void SdlGpuRenderer::drawMainPass(const Frame& frame, const DrawLists& lists, ShadowUniforms& shared, bool occluded,
                                  bool depthLaid) {
    // Without a lot sky the neighborhood's water sky shows.
    SDL_GPUTexture* sky = shown->skybox ? shown->skybox : shown->waterSky;
    if (frame.fullFrame && perspective(*frame.view.camera) && sky)
        drawSky(frame, frame.pass, sky, skyValues(skyCamera(frame.view, 1)));
    // With occlusion, the uniforms worked out for the occlusion frame are used again, so they must
    // stay in the order of the opaque list.
    drawList(frame, lists.opaque, 0, occluded ? lists.opaqueUniforms : std::span<const DrawUniforms>{}, depthLaid);
    if (frame.fullFrame) drawNeighborhood(frame);
    drawList(frame, lists.layers, 1, {}, false);
    if (occluded) {
        // Water and blended draws take no occlusion.
        shared.occlusionOn = shared.bounceOnly = shared.bounceFlag = 0;
        // Replaces slot 1 for the draws after this point; the opaque and layer draws already
        // recorded keep the block with occlusion.
        SDL_PushGPUFragmentUniformData(frame.commands, 1, &shared, sizeof(shared));
    }
    if (frame.reflectionReady && !shown->waterSea) drawWater(frame);
    if (frame.fullFrame)
        drawBlended(frame, lists.blended);
    else
        drawList(frame, lists.blended, 1, {}, false);
    if (!pictureMode) drawSprites(frame);
}

bool SdlGpuRenderer::draw(const Camera& camera) {
    // Dropped before anything can fail, so showAgain() never repeats a frame from before a failed
    // draw.
    keptValid = false;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return false;
    SDL_GPUTexture* swapchain = nullptr;
    Uint32 width = 0;
    Uint32 height = 0;
    // The call can succeed without giving a texture, for instance while the window is minimized.
    // The command buffer is still submitted, since every acquired one has to be finished.
    if (!SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &swapchain, &width, &height) || !swapchain) {
        SDL_SubmitGPUCommandBuffer(commands);
        return false;
    }
    SDL_GPUTexture* into = swapchain;
    if (keepFrames) {
        // The kept copy must match the window, as blitWhole() uses one size for both sides.
        if (kept.texture && (kept.width != width || kept.height != height)) {
            SDL_ReleaseGPUTexture(gpu, kept.texture);
            kept = {};
        }
        if (!kept.texture) {
            if ((kept.texture = sampledTarget(gpu, colourFormat(), width, height)))
                kept = {kept.texture, width, height};
        }
        // If the copy could not be made, the frame goes straight to the window and keptValid stays
        // false.
        if (kept.texture) into = kept.texture;
    }
    const bool drawn = render(commands, into, width, height, camera);
    if (into != swapchain) {
        keptValid = drawn;
        if (drawn) blitWhole(commands, into, swapchain, width, height);
    }
    // Submitted even when render() failed, because a command buffer that has acquired a swapchain
    // texture may not be cancelled.
    SDL_SubmitGPUCommandBuffer(commands);
    recordedSubmitted();
    return drawn;
}

bool SdlGpuRenderer::showAgain() {
    if (!keptValid) return false;
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return false;
    SDL_GPUTexture* swapchain = nullptr;
    Uint32 width = 0;
    Uint32 height = 0;
    // After a resize the sizes differ and nothing is blitted; the false result tells the caller to
    // draw a new frame.
    const bool shownAgain = SDL_WaitAndAcquireGPUSwapchainTexture(commands, window, &swapchain, &width, &height) &&
                            swapchain && width == kept.width && height == kept.height;
    if (shownAgain) blitWhole(commands, kept.texture, swapchain, width, height);
    SDL_SubmitGPUCommandBuffer(commands);
    return shownAgain;
}

void SdlGpuRenderer::setKeepFrames(bool keep) {
    keepFrames = keep;
    // Switching keeping on also clears this, so showAgain() fails until the next draw() has filled
    // the copy.
    keptValid = false;
    if (!keep && kept.texture) SDL_ReleaseGPUTexture(gpu, kept.texture);
    if (!keep) kept = {};
}

void SdlGpuRenderer::setWaitForScreen(bool wait) {
    waitForScreen = wait;
    // VSYNC is the fallback because SDL supports it for every claimed window; the other modes have
    // to be asked for first, mailbox before immediate.
    SDL_GPUPresentMode mode = SDL_GPU_PRESENTMODE_VSYNC;
    if (!wait && SDL_WindowSupportsGPUPresentMode(gpu, window, SDL_GPU_PRESENTMODE_MAILBOX))
        mode = SDL_GPU_PRESENTMODE_MAILBOX;
    else if (!wait && SDL_WindowSupportsGPUPresentMode(gpu, window, SDL_GPU_PRESENTMODE_IMMEDIATE))
        mode = SDL_GPU_PRESENTMODE_IMMEDIATE;
    SDL_SetGPUSwapchainParameters(gpu, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode);
}

double SdlGpuRenderer::screenRefreshRate() const {
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window));
    if (!mode) return 0;
    // The fraction is more exact than the rounded rate: 60000 over 1001 gives about 59.94. Without
    // a denominator the plain rate is used, and an unknown display mode gives 0.
    if (mode->refresh_rate_denominator >= 1)
        return double(mode->refresh_rate_numerator) / double(mode->refresh_rate_denominator);
    return mode->refresh_rate;
}

// Blocks until the GPU is done. `out` is replaced only once the pixels are mapped; on a false
// result it keeps what it held.
bool SdlGpuRenderer::drawOffscreen(const Camera& camera, unsigned width, unsigned height, scene::Image& out) {
    const SDL_GPUTextureFormat format = colourFormat();
    const bool bgra = format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
    if (!sideFits(width) || !sideFits(height) || !(bgra || format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM))
        return false;
    render_detail::Filling<SDL_GPUTexture> target(gpu, sampledTarget(gpu, format, width, height));
    const std::uint32_t bytes = width * height * 4;
    const SDL_GPUTransferBufferCreateInfo readInfo{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, bytes, 0};
    // Each step is tried only if the one before it worked, so a failure falls through to the
    // shared cleanup at the end.
    SDL_GPUTransferBuffer* read = target.get() ? SDL_CreateGPUTransferBuffer(gpu, &readInfo) : nullptr;
    SDL_GPUCommandBuffer* commands = read ? SDL_AcquireGPUCommandBuffer(gpu) : nullptr;
    bool done = false;
    if (commands && render(commands, target.get(), width, height, camera)) {
        SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
        const SDL_GPUTextureRegion from{target.get(), 0, 0, 0, 0, 0, width, height, 1};
        // Zero row length and height mean tightly packed rows, which is what the single assign
        // below relies on.
        const SDL_GPUTextureTransferInfo to{read, 0, 0, 0};
        SDL_DownloadFromGPUTexture(copy, &from, &to);
        SDL_EndGPUCopyPass(copy);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        if (fence)
            recordedSubmitted();
        else
            cancelRecorded(nullptr);
        const auto* mapped = fence && SDL_WaitForGPUFences(gpu, true, &fence, 1)
                                 ? static_cast<const std::uint8_t*>(SDL_MapGPUTransferBuffer(gpu, read, false))
                                 : nullptr;
        if (mapped) {
            out = scene::Image{};
            out.width = width;
            out.height = height;
            out.pixels.assign(mapped, mapped + bytes);
            // Images hold red first, so BGRA pixels have their first and third bytes swapped.
            if (bgra)
                for (std::size_t i = 0; i < out.pixels.size(); i += 4)
                    std::swap(out.pixels[i], out.pixels[i + 2]);
            SDL_UnmapGPUTransferBuffer(gpu, read);
            done = true;
        }
        if (fence) SDL_ReleaseGPUFence(gpu, fence);
    } else if (commands) {
        cancelRecorded(commands);
    }
    if (read) SDL_ReleaseGPUTransferBuffer(gpu, read);
    return done;
}

bool SdlGpuRenderer::drawToFile(const Camera& camera, unsigned width, unsigned height,
                                const std::filesystem::path& path) {
    scene::Image picture;
    if (!drawOffscreen(camera, width, height, picture)) return false;
    // The surface borrows the pixels instead of copying them, so `picture` must outlive it. The
    // last argument is the length of a row in bytes.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(static_cast<int>(width), static_cast<int>(height), SDL_PIXELFORMAT_RGBA32,
                              picture.pixels.data(), static_cast<int>(width * 4));
    if (!surface) return false;
    // SDL expects file names in UTF-8; the local string keeps the pointer valid during the save.
    const std::u8string name = path.u8string();
    const bool written = SDL_SavePNG(surface, reinterpret_cast<const char*>(name.c_str()));
    SDL_DestroySurface(surface);
    return written;
}

std::optional<scene::Image> SdlGpuRenderer::drawInstancesToImage(const Camera& camera, unsigned width, unsigned height,
                                                                 std::optional<scene::ObjectLighting> given) {
    // However the drawing ends, the scene-wide lighting goes back and both picture switches go off.
    struct Restore {
        SdlGpuRenderer& renderer;
        // The outer optional says whether the lighting was replaced at all; the inner one is the
        // old value, which may itself be empty.
        std::optional<std::optional<scene::ObjectLighting>> kept;
        ~Restore() {
            if (kept) renderer.lighting = std::move(*kept);
            renderer.pictureMode = false;
            renderer.pictureLighting = false;
        }
    } restore{*this, std::nullopt};
    if (given) {
        // The old lighting is stored in `restore` in the same step, so it goes back on every way
        // out from here.
        restore.kept = std::exchange(lighting, std::move(given));
        pictureLighting = true;
    }
    pictureMode = true;
    scene::Image picture;
    if (!drawOffscreen(camera, width, height, picture)) return std::nullopt;
    return picture;
}

void SdlGpuRenderer::benchmark(const Camera& camera, unsigned width, unsigned height, int frames) {
    if (!sideFits(width) || !sideFits(height)) return;
    render_detail::Filling<SDL_GPUTexture> target(gpu, sampledTarget(gpu, colourFormat(), width, height));
    if (!target.get()) return;
    const bool timing = diag::timingsOn();
    constexpr int kWarmFrames = 10;
    // The first ten frames are drawn with timings off: asking for 20 draws 30 and times those from
    // i = 10 on.
    for (int i = 0; i < frames + kWarmFrames; ++i) {
        diag::setTimings(i >= kWarmFrames);
        const diag::Timer timer("gpu frame");
        SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
        if (!commands) break;
        if (!render(commands, target.get(), width, height, camera)) {
            cancelRecorded(commands);
            break;
        }
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
        if (!fence) {
            cancelRecorded(nullptr);
            break;
        }
        recordedSubmitted();
        // Waiting inside the timer's scope makes "gpu frame" cover the GPU's work as well as the
        // recording.
        SDL_WaitForGPUFences(gpu, true, &fence, 1);
        SDL_ReleaseGPUFence(gpu, fence);
    }
    // Every way out of the loop passes here, so the caller's own timing switch comes back.
    diag::setTimings(timing);
}

void SdlGpuRenderer::releaseFrameTargets() {
    for (FrameTarget* buffer : {&windowDepth, &pictureDepth, &smoothColour, &smoothDepth, &kept}) {
        if (buffer->texture) SDL_ReleaseGPUTexture(gpu, buffer->texture);
        *buffer = {};
    }
    mirrors.releaseTargets();
    // The kept texture is among those released, so showAgain() must not use it.
    keptValid = false;
}

} // namespace wrn::render
