/*
 * Sets up and tears down the renderer: the device, the window claim, the pipeline sets and the
 * links between the passes. The constructor makes the device and claims the window before create
 * builds the rest, and destroy undoes it both at the end and after a failed start. Three pipeline
 * sets exist side by side: one for the window, one for pictures and one for smoothed edges, which
 * is built only on request. pipelinesInForce points at the window or the smoothed set, and
 * setSmoothEdges keeps it in step with sampleCount.
 */
#include "render/sdlgpu/sdl_gpu_renderer.h"

#include "diag/log.h"
#include "render/sdlgpu/pipeline_spec.h"
#include "render/sdlgpu/prepared_pictures.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <string>

namespace wrn::render {

namespace render_detail {
// Reads SDL's last error when called, so call it right after the failure, before another SDL call
// can replace the message.
std::runtime_error sdlError(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }
} // namespace render_detail

// Metal wins when its bit is set; anything else gets the GLSL entry. The constructor passes
// kShaderFormat, which leads to GLSL.
ShaderInterface shaderInterface(SDL_GPUShaderFormat formats) {
    if (formats & SDL_GPU_SHADERFORMAT_MSL) return {SDL_GPU_SHADERFORMAT_MSL, ".msl", "Metal"};
    // Our GPU layer's own format: GLSL 4.50 core over OpenGL 4.5.
    return {SDL_GPU_SHADERFORMAT_PRIVATE, ".glsl", "OpenGL 4.5"};
}

namespace {

constexpr SDL_GPUShaderFormat kShaderFormat = SDL_GPU_SHADERFORMAT_PRIVATE;

// 8 and more give 8, 4 to 7 give 4, 2 and 3 give 2, anything else 1.
int sampleCountFor(int samples) {
    if (samples >= 8) return 8;
    if (samples >= 4) return 4;
    if (samples >= 2) return 2;
    return 1;
}

std::string property(SDL_GPUDevice* device, const char* name, const char* otherwise) {
    const char* text = SDL_GetStringProperty(SDL_GetGPUDeviceProperties(device), name, nullptr);
    // A property that is missing and one that is empty both give the fallback text.
    return text && *text ? text : otherwise;
}

} // namespace

// A constructor that throws never gets its destructor run, so each failure after the device exists
// has to clean up here.
SdlGpuRenderer::SdlGpuRenderer(SDL_Window* target, const std::filesystem::path& shaderFolder)
    : window(target), shown(std::make_unique<SceneGpu>()) {
    const ShaderInterface shading = shaderInterface(kShaderFormat);
    gpu = SDL_CreateGPUDevice(shading.format, false, nullptr);
    if (!gpu) {
        diag::error(std::string("no GPU device: ") + SDL_GetError());
        throw std::runtime_error(std::string("Wrenhold needs a graphics card and driver that support ") + shading.name +
                                 ", and none was found.\n\nUpdate your graphics driver and try again. Wrenhold "
                                 "can't run over Remote Desktop or in most virtual machines.");
    }
    if (!SDL_ClaimWindowForGPUDevice(gpu, window)) {
        // The message is taken before the device is destroyed, since that call could overwrite
        // SDL's error text.
        const std::runtime_error error = render_detail::sdlError("can't draw to the window");
        SDL_DestroyGPUDevice(gpu);
        gpu = nullptr;
        throw error;
    }
    // With one frame in flight the CPU can't queue frames ahead of the GPU. That keeps input lag
    // low at some cost in throughput.
    SDL_SetGPUAllowedFramesInFlight(gpu, 1);
    preparedTargets.transfers = std::make_shared<TransferPool>(gpu);
    try {
        create(shaderFolder);
    } catch (...) {
        // destroy copes with a half-built renderer, so it serves any step at which create gave up.
        destroy();
        throw;
    }
}

SdlGpuRenderer::~SdlGpuRenderer() { destroy(); }

// Runs once the window is claimed, because colourFormat reads the format of its swapchain. The
// passes receive pointers to this renderer and its members, so the renderer must stay at one
// address.
void SdlGpuRenderer::create(const std::filesystem::path& folder) {
    const SDL_GPUBufferCreateInfo storage{SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ, 16, 0};
    placeholder = SDL_CreateGPUBuffer(gpu, &storage);
    if (!placeholder) throw render_detail::sdlError("GPU buffer");
    // Stored before any pipeline is made, as makePassPipelines reads the folder from this member.
    shaders = folder;
    occlusion.gpu = gpu;
    occlusion.shaders = folder;
    occlusion.lighting = &lightingUploads;
    occlusion.samplers = &sampler;
    occlusion.drawing = this;
    mirrors.gpu = gpu;
    mirrors.format = colourFormat();
    mirrors.state = this;
    mirrors.resources = this;
    mirrors.drawing = this;
    // The targets, pipelines and samplers are still empty here. The passes get their addresses and
    // see the contents once they are made below.
    const PassInputs given{gpu, this, this, this, &targets, &fixedPipelines, &sampler};
    lightingUploads.given = given;
    zoraShadows.given = given;
    poolCaustics.given = given;
    makeSamplers();
    makePassPipelines(windowPipelines, 1);
    // Pictures get only the scene and pool pipelines; the rest of that set stays empty.
    makeScenePipelines(folder, picturePipelines, 1, true);
    makePoolPipeline(folder, picturePipelines, 1, true);
    makeCausticsPipelines(folder);
    makeShadowPipelines(folder);
    // This is a copy of the handle, not a pointer to the member, so it has to follow makeSamplers.
    mirrors.clamping = sampler.clamping;
    targets.noOcclusion = makeTarget(SDL_GPU_TEXTUREFORMAT_R8_UNORM, 1, 1, SDL_GPU_TEXTUREUSAGE_SAMPLER, "GPU texture");
}

// Does nothing without a device, so a second call is harmless. Everything made from the device
// goes first, then the window claim, then the device.
void SdlGpuRenderer::destroy() {
    if (!gpu) return;
    releaseUploads();
    lightingUploads.release();
    // The pool is created after the window claim, and picture targets are only released while it
    // exists.
    if (preparedTargets.transfers) {
        releasePictureTargets();
        preparedTargets.transfers->releaseAll(true);
    }
    releaseFrameTargets();
    releasePassPipelines(windowPipelines);
    releasePassPipelines(smoothPipelines);
    releasePassPipelines(picturePipelines);
    occlusion.release();
    releaseSamplers();
    releaseDevicePipelines();
    releaseTargets();
    for (SDL_GPUGraphicsPipeline*& pipeline : mirrors.scene)
        render_detail::releasePipeline(gpu, pipeline);
    if (placeholder) SDL_ReleaseGPUBuffer(gpu, placeholder);
    placeholder = nullptr;
    SDL_ReleaseWindowFromGPUDevice(gpu, window);
    SDL_DestroyGPUDevice(gpu);
    gpu = nullptr;
    pipelinesInForce = &windowPipelines;
    sampleCount = 1;
}

SDL_GPUTextureFormat SdlGpuRenderer::colourFormat() const { return SDL_GetGPUSwapchainTextureFormat(gpu, window); }

void SdlGpuRenderer::makePassPipelines(PassPipelines& set, int samples) {
    makeScenePipelines(shaders, set, samples, false);
    makeSpritePipeline(shaders, set, samples);
    makeParticlePipelines(shaders, set, samples);
    makeTerrainPipeline(shaders, set, samples);
    makeRoadPipeline(shaders, set, samples);
    makeImposterPipelines(shaders, set, samples);
    makeSkyPipeline(shaders, set, samples);
    makeWaterPipeline(shaders, set, samples);
    makePoolPipeline(shaders, set, samples, false);
    makeSeaPipeline(shaders, set, samples);
    makePondPipeline(shaders, set, samples);
    makeMirrorPipeline(shaders, set, samples);
}

// Also used on a set whose creation stopped halfway, so it goes through every pipeline whether it
// was made or not.
void SdlGpuRenderer::releasePassPipelines(PassPipelines& set) {
    auto release = [this](SDL_GPUGraphicsPipeline*& pipeline) { render_detail::releasePipeline(gpu, pipeline); };
    std::ranges::for_each(set.scene, release);
    std::ranges::for_each(set.particle, release);
    std::ranges::for_each(set.imposter, release);
    for (SDL_GPUGraphicsPipeline** pipeline :
         {&set.sprite, &set.terrain, &set.road, &set.sky, &set.water, &set.pond, &set.pool, &set.mirror, &set.sea})
        release(*pipeline);
}

// The colour and the depth format must both support a count, because the main pass uses them
// together. If 2 and 4 work and 8 doesn't, the result is 4; if none does, it is 1.
int SdlGpuRenderer::mostSmoothEdgeSamples() const {
    int most = 1;
    for (const int samples : {2, 4, 8}) {
        if (SDL_GPUTextureSupportsSampleCount(gpu, colourFormat(), render_detail::gpuSampleCount(samples)) &&
            SDL_GPUTextureSupportsSampleCount(gpu, SDL_GPU_TEXTUREFORMAT_D32_FLOAT,
                                              render_detail::gpuSampleCount(samples)))
            most = samples;
    }
    return most;
}

// Asking for 6 on a card that manages 8 gives 4 samples. If 4 are already in force, nothing is
// rebuilt.
void SdlGpuRenderer::setSmoothEdges(int samples) {
    const int wanted = std::min(samples, mostSmoothEdgeSamples());
    if (sampleCountFor(wanted) == sampleCount) return;
    releasePassPipelines(smoothPipelines);
    for (FrameTarget* buffer : {&smoothColour, &smoothDepth}) {
        if (buffer->texture) SDL_ReleaseGPUTexture(gpu, buffer->texture);
        *buffer = {};
    }
    // Points back at the window set before anything new is tried, as the smoothed set was just
    // released. From here on, returning early or failing leaves a renderer that draws without
    // smoothing.
    pipelinesInForce = &windowPipelines;
    sampleCount = 1;
    if (wanted <= 1) return;
    try {
        makePassPipelines(smoothPipelines, sampleCountFor(wanted));
        // The count and the pointer change only after the whole set is built, so a frame never
        // uses a multisampled target with missing pipelines.
        sampleCount = sampleCountFor(wanted);
        pipelinesInForce = &smoothPipelines;
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(std::string("smooth edges: ") + error.what());
        releasePassPipelines(smoothPipelines);
    }
}

Capabilities SdlGpuRenderer::capabilities() const {
    Capabilities offered{true, true, true, true, true, true, true, true, true};
    offered.largestPictureSide = 8192;
    offered.mostSmoothEdgeSamples = mostSmoothEdgeSamples();
    return offered;
}

std::string SdlGpuRenderer::backend() const {
    const char* name = SDL_GetGPUDeviceDriver(gpu);
    return name ? name : "";
}

// Reads like "unknown card, driver unknown (...)" when SDL knows neither property, with the
// backend's name in the brackets.
std::string SdlGpuRenderer::device() const {
    return property(gpu, SDL_PROP_GPU_DEVICE_NAME_STRING, "unknown card") + ", driver " +
           property(gpu, SDL_PROP_GPU_DEVICE_DRIVER_VERSION_STRING, "unknown") + " (" + backend() + ")";
}

} // namespace wrn::render
