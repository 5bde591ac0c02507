#pragma once

#include "render/plan/draw.h"
#include "render/plan/draw_uniforms.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/mesh_buffers.h"
#include "render/sdlgpu/pass_pipelines.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <span>
#include <vector>

namespace wrn::render {

// How a pass other than the main one draws the shown scene: through the renderer's own sky, lists, ground and
// surfaces, with the pipelines in force, so that a mirrored view draws exactly what the main pass would.
class SceneDrawing {
public:
    virtual const PassPipelines& passPipelines() const = 0;
    // The lot's sky cube and the neighborhood water's; null where the shown scene has none.
    virtual SDL_GPUTexture* lotSky() const = 0;
    virtual SDL_GPUTexture* waterSky() const = 0;
    virtual void drawSky(const GpuFrame& frame, SDL_GPURenderPass* pass, SDL_GPUTexture* cube,
                         const std::array<float, 12>& camera) = 0;
    // `blended` is 0 for the opaque list, 1 for the others; `uniforms`, when given, holds one record per draw.
    virtual void drawList(const GpuFrame& frame, std::span<const Draw> draws, int blended,
                          std::span<const DrawUniforms> uniforms, bool depthLaid) = 0;
    // The blended list with the particle batches between its layers.
    virtual void drawBlended(const GpuFrame& frame, const std::vector<Draw>& blended) = 0;
    // The terrain and roads as the water mirrors them, where the shown scene has them.
    virtual void drawMirroredGround(const GpuFrame& frame) = 0;
    // One indexed draw of a rigid primitive from its slot's vertex buffer; the slot's index buffer is bound.
    virtual void drawRigid(const GpuFrame& frame, const GpuPrimitive& primitive) = 0;
    // The shown slot a primitive draws from; null when there is none.
    virtual const MeshBuffers* shownSlot(const GpuPrimitive& primitive) const = 0;
    // This frame's joint stream, null while no skinned instance is shown; the storage bound where a slot has none.
    virtual SDL_GPUBuffer* jointBuffer() const = 0;
    virtual SDL_GPUBuffer* placeholderStorage() const = 0;
    SDL_GPUBuffer* jointsOrPlaceholder() const { return jointBuffer() ? jointBuffer() : placeholderStorage(); }
    // The shown slot a primitive draws from, its index buffer bound unless it is `boundSlot` already; null when the
    // slot is missing or has no buffers.
    virtual const MeshBuffers* bindSlot(SDL_GPURenderPass* pass, const GpuPrimitive& primitive,
                                        const MeshBuffers*& boundSlot) const = 0;
    // Binds a primitive's vertex streams (and, skinned, its joints and morphs); the vertex offset to draw with.
    virtual Sint32 bindMeshInput(SDL_GPURenderPass* pass, const MeshBuffers& slot, const GpuPrimitive& primitive,
                                 SDL_GPUBuffer* joints) const = 0;
    // The shown texture a binding names, or a stand-in (white, or the empty cube) where it has none.
    virtual SDL_GPUTexture* textureFor(const TextureBinding& binding) const = 0;

protected:
    ~SceneDrawing() = default;
};

} // namespace wrn::render
