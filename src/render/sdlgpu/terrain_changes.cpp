/*
 * Changes parts of the shown scene in place: distant imposters, water style, sea light, terrain
 * light map and sky. Most changes go through uploadNow, which records and submits a command buffer
 * of its own. prepareImposterTextures uploads textures without touching the shown scene, and
 * addImposters later takes them over or falls back to setSurroundings, which rebuilds all
 * imposters.
 */
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>
#include <cmath>

namespace wrn::render {

namespace {

// Six square pictures of one size with pixels.
bool skyFaces(const std::vector<scene::Image>& pictures) {
    // The count is tested first, so an empty list never reaches pictures[0]. Six faces of 256 x
    // 256 pass; one of 256 x 128 among them fails all.
    if (pictures.size() != 6 || pictures[0].width == 0) return false;
    return std::ranges::all_of(pictures, [&](const scene::Image& face) {
        return face.width == pictures[0].width && face.height == face.width && hasPixels(face);
    });
}

} // namespace

// Records `each(copy)` into one copy pass of a new command buffer and submits it; the lower levels it leaves
// pending are generated on the same command buffer.
template <typename Each> void SdlGpuRenderer::uploadNow(Each&& each) {
    SDL_GPUCommandBuffer* commands = commandsOrThrow();
    std::vector<SDL_GPUTexture*> levels;
    {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        SceneGpu::Copy copy(gpu, pass, levels);
        each(copy);
        pass.end();
    }
    // SDL generates mipmaps only outside a pass, hence after pass.end(), and before the submit so
    // that they follow the copies.
    for (SDL_GPUTexture* texture : levels)
        SDL_GenerateMipmapsForGPUTexture(commands, texture);
    SDL_SubmitGPUCommandBuffer(commands);
}

// Returns null when no command buffer can be had, where uploadNow goes through commandsOrThrow;
// addImposters accepts a null set.
std::unique_ptr<IRenderer::ImposterTexturesBase>
SdlGpuRenderer::prepareImposterTextures(const scene::SharedImages& images) const {
    auto made = std::make_unique<GpuImposterTextures>(gpu);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(gpu);
    if (!commands) return nullptr;
    {
        render_detail::UploadPass pass(gpu, commands, SDL_BeginGPUCopyPass(commands));
        std::vector<SDL_GPUTexture*> noLevels;
        SceneGpu::Copy copy(gpu, pass, noLevels);
        for (std::size_t i = 0; i < images.size(); ++i)
            made->textures.push_back(SceneGpu::uploadImposterTexture(copy, images[i]));
        pass.end();
    }
    SDL_SubmitGPUCommandBuffer(commands);
    return made;
}

void SdlGpuRenderer::addImposters(const scene::Scene& scene, std::unique_ptr<ImposterTexturesBase> textures) {
    if (!scene.paintedTerrain) return setSurroundings(scene);
    const scene::PaintedTerrain& terrain = *scene.paintedTerrain;
    SceneGpu& into = *shown;
    const std::size_t have = into.imposterTextures.size();
    // A compacted shared list no longer matches the textures by number.
    if (terrain.imposterImages.size() < have) return setSurroundings(scene);
    auto* prepared = dynamic_cast<GpuImposterTextures*>(textures.get());
    // The new textures must continue the shared numbering exactly: with 10 present and 14 images
    // listed, a set of 4 is adopted and a set of 3 is not. The device must match too, since a
    // texture belongs to the device that made it.
    if (prepared && prepared->device == gpu && have + prepared->textures.size() == terrain.imposterImages.size()) {
        into.imposterTextures.insert(into.imposterTextures.end(), prepared->textures.begin(), prepared->textures.end());
        // Ownership has moved to the shown scene, so the prepared set must forget the handles.
        prepared->textures.clear();
    }
    // Geometry is rebuilt in full while the textures stay. The pointers are nulled because no
    // upload follows when there are no parts.
    for (SDL_GPUBuffer** buffer : {&into.imposterVertices, &into.imposterIndices}) {
        if (*buffer) SDL_ReleaseGPUBuffer(gpu, *buffer);
        *buffer = nullptr;
    }
    into.imposterDraws.clear();
    if (!terrain.imposterParts.empty()) uploadNow([&](SceneGpu::Copy& copy) { into.uploadImposters(copy, terrain); });
}

void SdlGpuRenderer::setSurroundings(const scene::Scene& scene) {
    SceneGpu& into = *shown;
    const auto& terrain = scene.paintedTerrain;
    // A sea wins over the second mode; without painted terrain the style keeps its value.
    if (terrain) into.sea.waterStyle = terrain->hasSea ? 1.0f : terrain->secondMode ? 2.0f : 0;
    into.releaseImposters(gpu);
    if (terrain && !terrain->imposterParts.empty())
        uploadNow([&](SceneGpu::Copy& copy) { into.uploadImposters(copy, *terrain); });
}

void SdlGpuRenderer::setSeaLight(float light) {
    // A NaN or infinite light is ignored. The value lives in two places, which must stay equal.
    if (!std::isfinite(light)) return;
    shown->terrainBlock[14] = light;
    shown->sea.seaLight = light;
}

void SdlGpuRenderer::setTerrainLightMap(const scene::Image& lightMap) {
    SceneGpu& into = *shown;
    // Only replaces an existing light map.
    if (!into.terrainLightMap || !hasPixels(lightMap)) return;
    SDL_GPUTexture* made = nullptr;
    uploadNow([&](SceneGpu::Copy& copy) {
        made = copy.array(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, lightMap.width, lightMap.height, 1, 1, 4,
                          [&](std::uint32_t) { return lightMap.pixels.data(); });
    });
    // Swapped after the upload, so an exception from uploadNow leaves the old map in place.
    releaseShownTexture(std::exchange(into.terrainLightMap, made));
}

void SdlGpuRenderer::setNeighborhoodSky(const std::vector<scene::Image>& pictures) {
    SceneGpu& into = *shown;
    if (!into.waterSky || !skyFaces(pictures)) return;
    SDL_GPUTexture* made = nullptr;
    uploadNow([&](SceneGpu::Copy& copy) { made = SceneGpu::uploadSkyCube(copy, pictures); });
    releaseShownTexture(std::exchange(into.waterSky, made));
}

} // namespace wrn::render
