/*
 * Draws the shadow pictures of the Zora casters in two render passes on one command buffer. The
 * frame plan picks the casters and hands back a list of draws for each. The first pass renders
 * every list into a square cell of the atlas, and the second reads that atlas and writes a blurred
 * copy into the other shadow picture. A caster's position in the list selects both its cell and
 * its uniforms, so the same index has to be used for both. The count returned at the end tells the
 * caller how many cells hold a picture.
 */
#include "render/sdlgpu/zora_shadows.h"
#include "render/plan/frame_plan.h"

#include <span>
#include <vector>

namespace wrn::render {

namespace {

constexpr Uint32 kShadowCell = 128;
constexpr Uint32 kShadowAtlasPixels = kShadowCell * kShadowAtlasSide;

// Cells fill the atlas row by row from the top left. With caster equal to kShadowAtlasSide the
// remainder is 0 and the quotient 1, so its cell starts at x 0, y 128, the first of the second
// row.
SDL_GPUViewport shadowCell(std::size_t caster) {
    return {static_cast<float>(caster % kShadowAtlasSide * kShadowCell),
            static_cast<float>(caster / kShadowAtlasSide * kShadowCell),
            float(kShadowCell),
            float(kShadowCell),
            0,
            1};
}

} // namespace

std::size_t ZoraShadows::draw(const GpuFrame& frame) const {
    if (!given.drawing->jointBuffer() || !given.pipelines->shadowCaster || !given.pipelines->shadowBlur) return 0;
    // The lists live on between calls on the same thread, so their storage can be reused; the span
    // below may point into them and is used only within this call.
    thread_local std::vector<std::vector<Draw>> casterLists;
    const std::span<const std::vector<Draw>> casters =
        FramePlan::shadowCasters(*given.state, *given.resources, casterLists);
    // The order matters: the blur samples what the caster pass has stored. If the blur can't
    // begin, the result is 0 even though the atlas has been drawn.
    if (casters.empty() || !drawCasters(frame, casters) || !drawBlur(frame, casters.size())) return 0;
    return casters.size();
}

bool ZoraShadows::drawCasters(const GpuFrame& frame, std::span<const std::vector<Draw>> casters) const {
    SDL_GPUColorTargetInfo atlas{};
    atlas.texture = given.targets->shadowPictures[0];
    atlas.clear_color = {1, 1, 1, 0};
    atlas.load_op = SDL_GPU_LOADOP_CLEAR;
    atlas.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &atlas, 1, nullptr);
    if (!pass) return false;
    SDL_GPUBuffer* joints = given.drawing->jointBuffer();
    SDL_BindGPUGraphicsPipeline(pass, given.pipelines->shadowCaster);
    SDL_BindGPUVertexStorageBuffers(pass, 0, &joints, 1);
    for (std::size_t i = 0; i < casters.size(); ++i) {
        const SDL_GPUViewport cell = shadowCell(i);
        SDL_SetGPUViewport(pass, &cell);
        for (const Draw& draw : casters[i]) {
            const GpuPrimitive& primitive = *draw.primitive;
            const MeshBuffers* slot = given.drawing->shownSlot(primitive);
            // Buffers may be absent for a primitive, and one without skin data can't be posed by
            // the joints, so such a draw is left out while the caster keeps its cell.
            if (!slot || !slot->vertices || !slot->indices || !slot->skin) continue;
            const DrawUniforms u = FramePlan::shadowCasterUniforms(*given.state, draw, i);
            SDL_PushGPUVertexUniformData(frame.commands, 0, &u, DrawUniforms::kVertexBytes);
            const SDL_GPUBufferBinding indices{slot->indices, 0};
            SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
            // The vertex offset is turned into bytes here, which is why the draw call below passes
            // 0 as its vertex offset; skinOffset is used as bytes already.
            const SDL_GPUBufferBinding streams[2] = {{slot->vertices, primitive.firstVertex * kMeshVertexBytes},
                                                     {slot->skin, primitive.skinOffset}};
            SDL_BindGPUVertexBuffers(pass, 0, streams, 2);
            // The second storage slot is bound for every draw, with a placeholder when the mesh
            // has no morphs, so no draw inherits the morphs of the one before it.
            SDL_GPUBuffer* const storage[2] = {joints,
                                               slot->morphs ? slot->morphs : given.drawing->placeholderStorage()};
            SDL_BindGPUVertexStorageBuffers(pass, 0, storage, 2);
            SDL_DrawGPUIndexedPrimitives(pass, primitive.indexCount, 1, primitive.firstIndex, 0, 0);
        }
    }
    SDL_EndGPURenderPass(pass);
    return true;
}

bool ZoraShadows::drawBlur(const GpuFrame& frame, std::size_t casters) const {
    SDL_GPUColorTargetInfo blurred{};
    blurred.texture = given.targets->shadowPictures[1];
    // The old contents needn't be loaded, so whatever lies below the rows drawn here is undefined
    // afterwards and must not be sampled.
    blurred.load_op = SDL_GPU_LOADOP_DONT_CARE;
    blurred.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &blurred, 1, nullptr);
    if (!pass) return false;
    // Rounded up so that a partly filled row is blurred too: kShadowAtlasSide + 1 casters give 2
    // rows, a viewport 256 pixels high.
    const std::size_t rows = (casters + kShadowAtlasSide - 1) / kShadowAtlasSide;
    const SDL_GPUViewport used{0, 0, float(kShadowAtlasPixels), float(rows * kShadowCell), 0, 1};
    SDL_SetGPUViewport(pass, &used);
    SDL_BindGPUGraphicsPipeline(pass, given.pipelines->shadowBlur);
    const ShadowBlurUniforms blur = FramePlan::shadowBlurUniforms(*given.state);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, &blur, sizeof(blur));
    const SDL_GPUTextureSamplerBinding source{given.targets->shadowPictures[0], given.samplers->nearest};
    SDL_BindGPUFragmentSamplers(pass, 0, &source, 1);
    // Three vertices with no vertex buffer bound: the vertex shader has to make the covering
    // triangle from the vertex index alone.
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    return true;
}

} // namespace wrn::render
