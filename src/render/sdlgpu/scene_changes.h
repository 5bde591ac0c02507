#pragma once

#include "render/sdlgpu/scene_gpu.h"

#include <cstddef>
#include <vector>

namespace wrn::render {

// A neighbour's textures, cubes and meshes uploaded on a worker, waiting to be merged into the shown scene.
class SdlGpuRenderer::GpuAddition : public IRenderer::AdditionBase {
public:
    explicit GpuAddition(SDL_GPUDevice* gpu) : device(gpu) {}
    ~GpuAddition() override;
    GpuAddition(const GpuAddition&) = delete;
    GpuAddition& operator=(const GpuAddition&) = delete;

    // Releases everything still held; what was moved into the renderer is no longer here.
    void release();

    SDL_GPUDevice* device;
    std::vector<SDL_GPUTexture*> imageTextures{}; // the uploaded images, in scene order; none without pixels
    std::vector<SDL_GPUTexture*> envCubes{};
    std::vector<SDL_GPUTexture*> pendingMipmaps{};
    MeshBuffers slot{};
    std::vector<GpuMesh> meshes{}; // naming slot 0 and the addition scene's own materials
    std::size_t materialCount = 0;
};

namespace render_detail {
// Fills a slot's vertex, index, skin and morph buffers from the packed streams (the last two when they hold
// anything). Throws on failure, releasing what it made.
void fillSlot(SDL_GPUDevice* device, UploadPass& pass, const MeshData& data, SdlGpuRenderer::MeshBuffers& slot);
void releaseSlot(SDL_GPUDevice* device, SdlGpuRenderer::MeshBuffers& slot);
} // namespace render_detail

} // namespace wrn::render
