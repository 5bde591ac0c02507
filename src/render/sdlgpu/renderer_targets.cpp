/*
 * Makes and releases the samplers and fixed-size textures that the renderer shares between passes.
 * A refused sampler or texture throws, and whatever was made before it stays in its member for
 * releaseSamplers or releaseTargets. The makers overwrite members without releasing them, so a
 * remake has to follow a release.
 */
#include "render/sdlgpu/sdl_gpu_renderer.h"

namespace wrn::render {

namespace {

struct SamplerSpec {
    SDL_GPUFilter filter;
    SDL_GPUSamplerMipmapMode mip;
    SDL_GPUSamplerAddressMode address;
    float anisotropy; // 0: none
    // Caps the mip level: 0 holds sampling to the base level, while 1000 is beyond any real mip
    // chain and so sets no limit.
    float largestLevel;
};

// Uses one filter for shrinking and enlarging and one address mode on all three axes. The caller
// owns the sampler returned.
SDL_GPUSampler* makeSampler(SDL_GPUDevice* device, const SamplerSpec& spec) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = spec.filter;
    info.mag_filter = spec.filter;
    info.mipmap_mode = spec.mip;
    info.address_mode_u = spec.address;
    info.address_mode_v = spec.address;
    info.address_mode_w = spec.address;
    info.max_anisotropy = spec.anisotropy;
    // The number doubles as the switch: 8 turns anisotropic filtering on, 0 leaves it off.
    info.enable_anisotropy = spec.anisotropy > 0;
    info.max_lod = spec.largestLevel;
    SDL_GPUSampler* sampler = SDL_CreateGPUSampler(device, &info);
    if (!sampler) throw render_detail::sdlError("GPU sampler");
    return sampler;
}

constexpr SDL_GPUFilter kLinear = SDL_GPU_FILTER_LINEAR;
constexpr SDL_GPUFilter kNearest = SDL_GPU_FILTER_NEAREST;
constexpr SDL_GPUSamplerMipmapMode kLinearMip = SDL_GPU_SAMPLERMIPMAPMODE_LINEAR;
constexpr SDL_GPUSamplerMipmapMode kNearestMip = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
constexpr SDL_GPUSamplerAddressMode kRepeat = SDL_GPU_SAMPLERADDRESSMODE_REPEAT;
constexpr SDL_GPUSamplerAddressMode kClamp = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;

// For textures that one pass draws and a later one samples; SDL needs both uses declared at
// creation.
constexpr SDL_GPUTextureUsageFlags kDrawnInto = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

} // namespace

void SdlGpuRenderer::makeSamplers() {
    sampler.repeating = makeSampler(gpu, {kLinear, kLinearMip, kRepeat, 8, 1000});
    sampler.clamping = makeSampler(gpu, {kLinear, kLinearMip, kClamp, 8, 1000});
    // With a largest level of 0 only the base picture is read, even if the texture has more
    // levels.
    sampler.singleLevelClamping = makeSampler(gpu, {kLinear, kNearestMip, kClamp, 0, 0});
    // Blends between mip levels like the clamping sampler but without anisotropy.
    sampler.road = makeSampler(gpu, {kLinear, kLinearMip, kClamp, 0, 1000});
    sampler.nearestRepeating = makeSampler(gpu, {kNearest, kNearestMip, kRepeat, 0, 0});
}

void SdlGpuRenderer::makeShadowSamplers() {
    // Has the same settings as singleLevelClamping but is a separate object, so releaseSamplers
    // can release each member once.
    sampler.shadowPicture = makeSampler(gpu, {kLinear, kNearestMip, kClamp, 0, 0});
    sampler.nearest = makeSampler(gpu, {kNearest, kNearestMip, kClamp, 0, 0});
}

// Turns a null texture into an exception named by `what`, so the makers below can store the result
// unchecked. The member that receives it owns the texture.
SDL_GPUTexture* SdlGpuRenderer::makeTarget(SDL_GPUTextureFormat format, Uint32 width, Uint32 height,
                                           SDL_GPUTextureUsageFlags usage, const char* what) {
    SDL_GPUTexture* texture = render_detail::makeTexture(gpu, format, usage, width, height);
    if (!texture) throw render_detail::sdlError(what);
    return texture;
}

// The pipelines' makers call these after their pipelines, so a refused target finds the pipelines already kept.
void SdlGpuRenderer::makeCausticsTargets() {
    targets.caustics = makeTarget(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 64, 64, kDrawnInto, "caustics textures");
    // Depth is kept as a colour value here so that it can be sampled later. The depth texture
    // below serves only the test while drawing, and has the same 1024 x 1024 size because
    // attachments of one pass have to agree.
    targets.poolShadowMap = makeTarget(SDL_GPU_TEXTUREFORMAT_R32_FLOAT, 1024, 1024, kDrawnInto, "caustics textures");
    targets.poolShadowDepth = makeTarget(SDL_GPU_TEXTUREFORMAT_D32_FLOAT, 1024, 1024,
                                         SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, "caustics textures");
}

void SdlGpuRenderer::makeShadowTargets() {
    // The reference matters: the loop writes into the array itself, where a copy of the pointer
    // would lose the new texture.
    for (SDL_GPUTexture*& picture : targets.shadowPictures)
        picture = makeTarget(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, 512, 512, kDrawnInto, "shadow pictures");
}

void SdlGpuRenderer::makeObjectShadowTargets() {
    constexpr const char* kWhat = "object shadow pictures";
    constexpr SDL_GPUTextureFormat kColour = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    constexpr SDL_GPUTextureFormat kFloats = SDL_GPU_TEXTUREFORMAT_R32G32B32A32_FLOAT;
    targets.objectShadowSmall = makeTarget(kColour, 128, 128, kDrawnInto, kWhat);
    targets.objectShadowAtlas = makeTarget(kColour, 2048, 2048, kDrawnInto, kWhat);
    // This and the two below lack the colour target use, so no render pass can draw into them and
    // their texels have to be uploaded. A row here holds 5 texels of 4 floats, 20 floats in all.
    targets.objectPlaces = makeTarget(kFloats, 5, 1024, SDL_GPU_TEXTUREUSAGE_SAMPLER, kWhat);
    targets.objectTable = makeTarget(kFloats, 512, 256, SDL_GPU_TEXTUREUSAGE_SAMPLER, kWhat);
    targets.tileIndex = makeTarget(kColour, 256, 2048, SDL_GPU_TEXTUREUSAGE_SAMPLER, kWhat);
}

void SdlGpuRenderer::releaseSamplers() {
    // A sampler added to the struct has to be added here as well, because the reset below forgets
    // the handle either way.
    for (SDL_GPUSampler* made : {sampler.repeating, sampler.clamping, sampler.singleLevelClamping, sampler.road,
                                 sampler.nearestRepeating, sampler.shadowPicture, sampler.nearest})
        if (made) SDL_ReleaseGPUSampler(gpu, made);
    // Clears the handles just released, so a second call doesn't release them again.
    sampler = Samplers{};
}

void SdlGpuRenderer::releaseTargets() {
    // noOcclusion is released here too, though none of the makers above fills it. The shadow
    // pictures are named by index, so a longer array needs more entries.
    for (SDL_GPUTexture* made :
         {targets.noOcclusion, targets.caustics, targets.poolShadowMap, targets.poolShadowDepth,
          targets.shadowPictures[0], targets.shadowPictures[1], targets.objectShadowSmall, targets.objectShadowAtlas,
          targets.objectPlaces, targets.objectTable, targets.tileIndex})
        if (made) SDL_ReleaseGPUTexture(gpu, made);
    targets = FixedTargets{};
}

} // namespace wrn::render
