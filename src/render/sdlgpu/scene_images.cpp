/*
 * Changes pictures of the scene on screen without preparing a new scene. New pixels are recorded
 * in a copy pass, the finished textures are exchanged into the shown SceneGpu, and the old ones go
 * to releaseShownTexture or wait in fadeFrom as the picture a light map fades away from. Two maps
 * keyed by image number accompany imageTextures: fadeFrom owns the older pictures, and streams
 * holds the transfer buffers of images rewritten through setImagePixels. A whole replacement drops
 * the image's stream, and setLightMapFade empties fadeFrom once the fade reaches 1.
 */
#include "render/sdlgpu/scene_gpu.h"

#include <cstring>

namespace wrn::render {

using render_detail::sdlError;

namespace {

// Uploads each picture without mip levels inside one copy pass; on an error the textures made are released.
template <typename Each>
std::vector<std::pair<int, SDL_GPUTexture*>> uploadSingleLevels(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands,
                                                                Each&& each) {
    std::vector<std::pair<int, SDL_GPUTexture*>> made;
    // uploadTexture wants a list for textures awaiting mip generation. Mip levels are turned off
    // below, so this list is local and nobody reads it.
    std::vector<SDL_GPUTexture*> noLevels;
    try {
        render_detail::UploadPass pass(device, commands, SDL_BeginGPUCopyPass(commands));
        each([&](int image, const scene::Image& picture) {
            SDL_GPUTexture* texture = render_detail::uploadTexture(device, pass, picture, false, noLevels);
            if (texture) made.emplace_back(image, texture);
        });
        pass.end();
    } catch (...) {
        // The caller hasn't seen these textures yet, so nobody else could release them. Rethrowing
        // also skips the caller's exchange loop, which leaves the shown scene's slots as they
        // were.
        for (const auto& [image, texture] : made)
            SDL_ReleaseGPUTexture(device, texture);
        throw;
    }
    return made;
}

} // namespace

// Makes all new textures first and exchanges them afterwards, so an upload that throws changes no
// slot. Numbers that are negative, beyond the scene or the shown textures, or without pixels are
// skipped. Example with fading: A is shown and B arrives, so A moves to fadeFrom. If C arrives
// during that fade, B is released and A stays the picture faded from. If D then arrives without
// fading, both C and A are released.
void SdlGpuRenderer::setImages(const scene::Scene& scene, const std::vector<int>& images, bool fade) {
    if (images.empty()) return;
    SceneGpu& into = *shown;
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    const auto made = uploadSingleLevels(gpu, commands, [&](auto&& upload) {
        for (const int image : images) {
            const auto i = static_cast<std::size_t>(image);
            if (image >= 0 && i < scene.images.size() && i < into.imageTextures.size() && hasPixels(scene.images[i]))
                upload(image, scene.images[i]);
        }
    });
    for (const auto& [image, texture] : made) {
        SDL_GPUTexture* before = std::exchange(into.imageTextures[static_cast<std::size_t>(image)], texture);
        // A stream of the image wrote into the texture just replaced, whose size it knew.
        if (const auto stream = into.streams.find(image); stream != into.streams.end()) {
            if (stream->second.upload) SDL_ReleaseGPUTransferBuffer(gpu, stream->second.upload);
            // With the entry gone, the next setImagePixels call finds no transfer buffer and makes
            // a texture of its own instead of writing into this one.
            into.streams.erase(stream);
        }
        const auto from = into.fadeFrom.find(image);
        // Only the first replacement during a fade keeps the old texture. Once it sits in fadeFrom
        // the map owns it, hence the continue past the release below.
        if (fade && from == into.fadeFrom.end() && before) {
            into.fadeFrom.emplace(image, before);
            continue;
        }
        releaseShownTexture(before);
        if (!fade && from != into.fadeFrom.end()) {
            releaseShownTexture(from->second);
            into.fadeFrom.erase(from);
        }
    }
    SDL_SubmitGPUCommandBuffer(commands);
}

// Rewrites one image, keeping its texture and transfer buffer between calls as long as the size
// stays the same. The first call, or a new size, makes both anew and retires the texture in the
// slot. If either can't be made, the stream is dropped and the slot keeps its old picture.
void SdlGpuRenderer::setImagePixels(int image, const scene::Image& pixels) {
    SceneGpu& into = *shown;
    if (image < 0 || static_cast<std::size_t>(image) >= into.imageTextures.size() || !hasPixels(pixels)) return;
    SceneGpu::Streamed& stream = into.streams[image];
    // Four bytes for each RGBA pixel: a 64 by 32 picture takes 64 * 32 * 4 = 8192 bytes.
    const std::uint32_t bytes = pixels.width * pixels.height * 4;
    if (!stream.upload || stream.width != pixels.width || stream.height != pixels.height) {
        SDL_GPUTexture* texture = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                                             SDL_GPU_TEXTUREUSAGE_SAMPLER, pixels.width, pixels.height);
        const SDL_GPUTransferBufferCreateInfo uploadInfo{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, bytes, 0};
        SDL_GPUTransferBuffer* upload = texture ? SDL_CreateGPUTransferBuffer(gpu, &uploadInfo) : nullptr;
        if (!texture || !upload) {
            if (texture) SDL_ReleaseGPUTexture(gpu, texture);
            if (stream.upload) SDL_ReleaseGPUTransferBuffer(gpu, stream.upload);
            into.streams.erase(image);
            return;
        }
        if (stream.upload) SDL_ReleaseGPUTransferBuffer(gpu, stream.upload);
        releaseShownTexture(std::exchange(into.imageTextures[static_cast<std::size_t>(image)], texture));
        // Recorded only after both objects exist, because a matching size here is what lets later
        // calls skip the creation.
        stream = {pixels.width, pixels.height, upload};
    }
    // Both cycle, so a frame still reading last frame's picture keeps it.
    void* mapped = SDL_MapGPUTransferBuffer(gpu, stream.upload, true);
    if (!mapped) return;
    std::memcpy(mapped, pixels.pixels.data(), bytes);
    SDL_UnmapGPUTransferBuffer(gpu, stream.upload);
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    const SDL_GPUTextureTransferInfo from{stream.upload, 0, pixels.width, pixels.height};
    const SDL_GPUTextureRegion to{
        into.imageTextures[static_cast<std::size_t>(image)], 0, 0, 0, 0, 0, pixels.width, pixels.height, 1};
    SDL_UploadToGPUTexture(copy, &from, &to, true);
    SDL_EndGPUCopyPass(copy);
    SDL_SubmitGPUCommandBuffer(commands);
}

// Supplies the pictures to fade from directly, while the shown textures stay in place. A picture
// already waiting in fadeFrom for the same image is replaced and released.
void SdlGpuRenderer::setLightMapFadeFrom(const std::map<int, scene::Image>& pictures) {
    if (pictures.empty()) return;
    SceneGpu& into = *shown;
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    const auto made = uploadSingleLevels(gpu, commands, [&](auto&& upload) {
        for (const auto& [image, picture] : pictures)
            if (image >= 0 && static_cast<std::size_t>(image) < into.imageTextures.size() && hasPixels(picture))
                upload(image, picture);
    });
    for (const auto& [image, texture] : made) {
        SDL_GPUTexture*& slot = into.fadeFrom[image];
        releaseShownTexture(std::exchange(slot, texture));
    }
    SDL_SubmitGPUCommandBuffer(commands);
}

// Stores the fade held between 0 and 1, so 1.5 becomes 1. At 0.4 the older pictures are kept,
// since they are still mixed in; from 1 on they are released and hasFadeFrom turns false for each
// image.
void SdlGpuRenderer::setLightMapFade(float fade) {
    SceneGpu& into = *shown;
    into.lightMapFade = std::clamp(fade, 0.0f, 1.0f);
    if (!(fade >= 1)) return;
    for (const auto& [image, texture] : into.fadeFrom)
        releaseShownTexture(texture);
    into.fadeFrom.clear();
}

void SdlGpuRenderer::setSkybox(const std::vector<scene::Image>& faces) {
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    SDL_GPUTexture* cube = nullptr;
    {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        cube = render_detail::uploadCube(gpu, pass, faces);
        pass.end();
    }
    SDL_SubmitGPUCommandBuffer(commands);
    // Exchanged last, so if the upload throws, the old skybox stays in place.
    releaseShownTexture(std::exchange(shown->skybox, cube));
}

bool SdlGpuRenderer::hasFadeFrom(int image) const { return shown->fadeFrom.contains(image); }

} // namespace wrn::render
