/*
 * Finds the one water draw that casts caustics, records its caustics picture and a shadow map seen
 * from the sun, and writes the pool light into the shared uniform block. The entry points for a
 * full frame and for a prepared shot's pool view both end in draw(), which decides whether there
 * is anything to light and calls drawShadowMap() for the casters. The passes open on the frame's
 * command buffer, so no other render pass may be open there. A false result leaves the shared
 * block untouched.
 */
#include "render/sdlgpu/pool_caustics.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/water_planning.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace wrn::render {

namespace {

// The pool casters, per recording thread, emptied but never freed.
std::vector<Draw>& casterList() {
    // One vector serves every call on a thread, so a second call empties the list the first one
    // handed out.
    thread_local std::vector<Draw> casters;
    casters.clear();
    return casters;
}

// {0, 3, 4} has length 5 and becomes {0, 0.6, 0.8}; a zero vector stays zero instead of being
// divided by zero.
std::array<float, 3> unitSun(std::array<float, 3> v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0) v = {v[0] / length, v[1] / length, v[2] / length};
    return v;
}

} // namespace

bool PoolCaustics::drawFrame(const GpuFrame& frame, const std::vector<Draw>& blended, ShadowUniforms& shared) const {
    const Draw* pool = FramePlan::poolWater(blended);
    const Draw* sea = FramePlan::skirtSea(blended);
    // Without a pool, a skirt sea whose material names a caustics picture casts them.
    if (!pool && sea && fields::poolCausticsImage(*sea->material) >= 0) pool = sea;
    return pool && draw(frame, *pool, shared, true);
}

bool PoolCaustics::drawPoolView(const GpuFrame& frame, ShadowUniforms& shared, PictureTargets& pictures) const {
    const std::optional<Draw> pool = FramePlan::poolViewWater(*given.state, *given.resources, pictures.poolViews);
    // The caustics targets keep one prepared scene's pictures, so its later shots only take the pool light.
    if (!pool || !draw(frame, *pool, shared, pictures.causticsSerial != pictures.serial)) return false;
    // Only a shot that found its light marks the pictures as drawn; after a false result the next
    // shot tries again.
    pictures.causticsSerial = pictures.serial;
    return true;
}

bool PoolCaustics::draw(const GpuFrame& frame, const Draw& pool, ShadowUniforms& shared, bool drawPictures) const {
    const RendererState& state = *given.state;
    // An empty light list has to be turned away here, because front() is read below as the sun.
    if (!state.lighting || state.lighting->lights.empty() || !pool.material) return false;
    const int image = fields::poolCausticsImage(*pool.material);
    if (!given.resources->hasImage(image)) return false;
    const std::array<float, 3> sun = unitSun(state.lighting->lights.front().direction);
    const scene::Instance& in = *pool.instance;
    const PoolLight light = poolLight(fields::rows(fields::place(in)), fields::poolBox(in), sun);

    if (drawPictures && given.pipelines->caustics) {
        SDL_GPUColorTargetInfo target{};
        target.texture = given.targets->caustics;
        // The old contents are not loaded, so the three-vertex draw, which binds no vertex buffer,
        // has to cover the whole target.
        target.load_op = SDL_GPU_LOADOP_DONT_CARE;
        target.store_op = SDL_GPU_STOREOP_STORE;
        if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &target, 1, nullptr)) {
            SDL_BindGPUGraphicsPipeline(pass, given.pipelines->caustics);
            const CausticsFrame cell = causticsFrame(state.time, fields::causticsIntensity(in));
            SDL_PushGPUFragmentUniformData(frame.commands, 0, &cell, sizeof(cell));
            const TextureBinding named{TextureBinding::kImage, static_cast<std::uint32_t>(image), 0};
            const SDL_GPUTextureSamplerBinding picture{given.drawing->textureFor(named), given.samplers->repeating};
            SDL_BindGPUFragmentSamplers(pass, 0, &picture, 1);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
            SDL_EndGPURenderPass(pass);
        }
        // Comes after the caustics pass has ended, since passes cannot nest, and runs even when
        // that pass could not begin.
        drawShadowMap(frame, light.lightClip);
    }
    std::memcpy(shared.lightTexture.data(), light.lightTexture.m.data(), sizeof(shared.lightTexture));
    std::memcpy(shared.poolLocal.data(), light.poolLocal.m.data(), sizeof(shared.poolLocal));
    shared.sunDirection = sun;
    return true;
}

void PoolCaustics::drawShadowMap(const GpuFrame& frame, const Mat4& lightClip) const {
    const RendererState& state = *given.state;
    std::vector<Draw>& casters = casterList();
    FramePlan::poolCasters(state, *given.resources, lightClip, casters);
    // Begun even when there are no casters, so that the clear wipes the shadows of the last
    // picture.
    SDL_GPURenderPass* pass = render_detail::beginClearedPass(frame.commands, given.targets->poolShadowMap,
                                                              {1, 1, 1, 1}, given.targets->poolShadowDepth, 1);
    if (!pass) return;
    SDL_GPUGraphicsPipeline* bound = nullptr;
    SDL_GPUBuffer* joints = given.drawing->jointsOrPlaceholder();
    for (const Draw& draw : casters) {
        const GpuPrimitive& p = *draw.primitive;
        const MeshBuffers* slot = given.drawing->shownSlot(p);
        if (!slot || !slot->vertices || !slot->indices || (p.skinned && !slot->skin)) continue;
        SDL_GPUGraphicsPipeline* pipeline = given.pipelines->poolShadow[p.skinned ? 1 : 0];
        if (!pipeline) continue;
        if (pipeline != bound) {
            SDL_BindGPUGraphicsPipeline(pass, pipeline);
            bound = pipeline;
            // The joints are bound once with each switch to the skinned pipeline, not for each
            // draw.
            if (p.skinned) SDL_BindGPUVertexStorageBuffers(pass, 0, &joints, 1);
        }
        DrawUniforms u{};
        u.viewProj = lightClip.m;
        u.model = modelMatrix(fields::place(*draw.instance)).m;
        if (p.skinned) {
            // The instance's index is its distance from the start of state.instances, so the draw
            // must point into that very array. A missing or negative joint row leaves the block's
            // default.
            const auto i = static_cast<std::size_t>(draw.instance - state.instances.data());
            if (i < state.jointRows.size() && state.jointRows[i] >= 0)
                u.jointRow = static_cast<std::uint32_t>(state.jointRows[i]);
            u.morphRow = state.morphRow(i);
        }
        // Rigid draws push only the leading bytes of the block, so the fields they need must stay
        // ahead of the skinning ones.
        SDL_PushGPUVertexUniformData(frame.commands, 0, &u,
                                     p.skinned ? DrawUniforms::kVertexBytes : DrawUniforms::kRigidVertexBytes);
        const SDL_GPUBufferBinding indices{slot->indices, 0};
        SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        const Sint32 vertexOffset = given.drawing->bindMeshInput(pass, *slot, p, joints);
        SDL_DrawGPUIndexedPrimitives(pass, p.indexCount, 1, p.firstIndex, vertexOffset, 0);
    }
    SDL_EndGPURenderPass(pass);
}

} // namespace wrn::render
