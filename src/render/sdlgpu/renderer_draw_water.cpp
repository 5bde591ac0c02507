#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace wrn::render {

namespace {

// The pool casters, per recording thread, emptied but never freed.
std::vector<Draw>& casterList() {
    thread_local std::vector<Draw> casters;
    casters.clear();
    return casters;
}

} // namespace

bool SdlGpuRenderer::drawFrameCaustics(const Frame& frame, const std::vector<Draw>& blended, ShadowUniforms& shared) {
    const Draw* pool = FramePlan::poolWater(blended);
    const Draw* sea = FramePlan::skirtSea(blended);
    // Without a pool, a skirt sea whose material names a caustics picture casts them.
    if (!pool && sea && fields::poolCausticsImage(*sea->material) >= 0) pool = sea;
    return pool && drawPoolCaustics(frame, *pool, shared, true);
}

bool SdlGpuRenderer::drawPoolViewCaustics(const Frame& frame, ShadowUniforms& shared) {
    const std::optional<Draw> pool = FramePlan::poolViewWater(*this, *this, preparedTargets.poolViews);
    // The caustics targets keep one prepared scene's pictures, so its later shots only take the pool light.
    if (!pool || !drawPoolCaustics(frame, *pool, shared, preparedTargets.causticsSerial != preparedTargets.serial))
        return false;
    preparedTargets.causticsSerial = preparedTargets.serial;
    return true;
}

bool SdlGpuRenderer::drawPoolCaustics(const Frame& frame, const Draw& pool, ShadowUniforms& shared, bool drawPictures) {
    if (!lighting || lighting->lights.empty() || !pool.material) return false;
    const int image = fields::poolCausticsImage(*pool.material);
    if (!hasImage(image)) return false;
    std::array<float, 3> sun = lighting->lights.front().direction;
    const float length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    if (length > 0) sun = {sun[0] / length, sun[1] / length, sun[2] / length};
    const scene::Instance& in = *pool.instance;
    const PoolLight light = poolLight(fields::rows(fields::place(in)), fields::poolBox(in), sun);

    if (drawPictures && fixedPipelines.caustics) {
        SDL_GPUColorTargetInfo target{};
        target.texture = targets.caustics;
        target.load_op = SDL_GPU_LOADOP_DONT_CARE;
        target.store_op = SDL_GPU_STOREOP_STORE;
        if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &target, 1, nullptr)) {
            SDL_BindGPUGraphicsPipeline(pass, fixedPipelines.caustics);
            const CausticsFrame cell = causticsFrame(time, fields::causticsIntensity(in));
            SDL_PushGPUFragmentUniformData(frame.commands, 0, &cell, sizeof(cell));
            const SDL_GPUTextureSamplerBinding picture{shown->imageTextures[static_cast<std::size_t>(image)],
                                                       sampler.repeating};
            SDL_BindGPUFragmentSamplers(pass, 0, &picture, 1);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
            SDL_EndGPURenderPass(pass);
        }
        drawPoolShadowMap(frame, light.lightClip);
    }
    std::memcpy(shared.lightTexture.data(), light.lightTexture.m.data(), sizeof(shared.lightTexture));
    std::memcpy(shared.poolLocal.data(), light.poolLocal.m.data(), sizeof(shared.poolLocal));
    shared.sunDirection = sun;
    return true;
}

void SdlGpuRenderer::drawPoolSurface(const Frame& frame, const Draw& draw) {
    const GpuPrimitive& p = *draw.primitive;
    if (!pipelinesInForce->pool || p.mesh >= shown->slots.size()) return;
    const PoolUniforms u = FramePlan::poolUniformsFor(*this, frame.view, draw);
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->pool);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const auto bump = static_cast<std::size_t>(fields::bumpImage(*draw.material));
    const SDL_GPUTextureSamplerBinding pictures[2] = {{mirrors.pool.colour, sampler.clamping},
                                                      {shown->imageTextures[bump], sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 2);
    drawRigid(frame, p);
}

void SdlGpuRenderer::drawPondWater(const Frame& frame, const Draw& draw) {
    const GpuPrimitive& p = *draw.primitive;
    if (!pipelinesInForce->pond || p.mesh >= shown->slots.size()) return;
    const PondUniforms u = FramePlan::pondUniformsFor(*this, frame.view, draw);
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->pond);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const float light[4] = {u.colour[0], u.colour[1], u.colour[2], u.one};
    SDL_PushGPUFragmentUniformData(frame.commands, 0, light, sizeof(light));
    const auto cube = static_cast<std::size_t>(fields::pondEnvCube(*draw.material));
    const auto& images = fields::pondImages(*draw.material);
    const SDL_GPUTextureSamplerBinding pictures[3] = {
        {shown->envCubes[cube], sampler.clamping},
        {shown->imageTextures[static_cast<std::size_t>(images[0])], sampler.repeating},
        {shown->imageTextures[static_cast<std::size_t>(images[1])], sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 3);
    drawRigid(frame, p);
}

void SdlGpuRenderer::drawSkirtSea(const Frame& frame, const Draw& draw) {
    const GpuPrimitive& p = *draw.primitive;
    if (!pipelinesInForce->sea || p.mesh >= shown->slots.size()) return;
    const SeaUniforms u = FramePlan::skirtSeaUniformsFor(*this, frame.view, draw, mirrors.seaOverReflection);
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->sea);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const auto bump = static_cast<std::size_t>(fields::bumpImage(*draw.material));
    SDL_GPUTexture* seen = mirrors.seaOverReflection ? mirrors.reflection.colour : mirrors.sea.colour;
    const SDL_GPUTextureSamplerBinding pictures[2] = {{seen, sampler.clamping},
                                                      {shown->imageTextures[bump], sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 2);
    drawRigid(frame, p);
}

void SdlGpuRenderer::drawWater(const Frame& frame) {
    const SceneGpu& scene = *shown;
    if (!pipelinesInForce->water || scene.waterIndexCount == 0 || !scene.waterPicture) return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->water);
    SDL_PushGPUVertexUniformData(frame.commands, 0, frame.view.viewProj.m.data(), 64);
    const auto values = waterSheetValues(scene.waterValues, frame.width, frame.height, time, reflections);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, values.data(), sizeof(values));
    const SDL_GPUTextureSamplerBinding pictures[2] = {{mirrors.reflection.colour, sampler.singleLevelClamping},
                                                      {scene.waterPicture, sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 2);
    drawWhole(frame.pass, scene.waterVertices, scene.waterIndices, scene.waterIndexCount);
}

void SdlGpuRenderer::drawPoolShadowMap(const Frame& frame, const Mat4& lightClip) {
    std::vector<Draw>& casters = casterList();
    FramePlan::poolCasters(*this, *this, lightClip, casters);
    SDL_GPURenderPass* pass = render_detail::beginClearedPass(frame.commands, targets.poolShadowMap, {1, 1, 1, 1},
                                                              targets.poolShadowDepth, 1);
    if (!pass) return;
    SDL_GPUGraphicsPipeline* bound = nullptr;
    SDL_GPUBuffer* joints = jointBuffers.buffer ? jointBuffers.buffer : placeholder;
    for (const Draw& draw : casters) {
        const GpuPrimitive& p = *draw.primitive;
        if (p.mesh >= shown->slots.size()) continue;
        const MeshBuffers& slot = shown->slots[p.mesh];
        if (!slot.vertices || !slot.indices || (p.skinned && !slot.skin)) continue;
        SDL_GPUGraphicsPipeline* pipeline = fixedPipelines.poolShadow[p.skinned ? 1 : 0];
        if (!pipeline) continue;
        if (pipeline != bound) {
            SDL_BindGPUGraphicsPipeline(pass, pipeline);
            bound = pipeline;
            if (p.skinned) SDL_BindGPUVertexStorageBuffers(pass, 0, &joints, 1);
        }
        DrawUniforms u{};
        u.viewProj = lightClip.m;
        u.model = modelMatrix(fields::place(*draw.instance)).m;
        if (p.skinned) {
            const auto i = static_cast<std::size_t>(draw.instance - instances.data());
            if (i < jointRows.size() && jointRows[i] >= 0) u.jointRow = static_cast<std::uint32_t>(jointRows[i]);
            u.morphRow = morphRow(i);
        }
        SDL_PushGPUVertexUniformData(frame.commands, 0, &u,
                                     p.skinned ? DrawUniforms::kVertexBytes : DrawUniforms::kRigidVertexBytes);
        const SDL_GPUBufferBinding indices{slot.indices, 0};
        SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        const Sint32 vertexOffset =
            bindMeshInput(pass, slot, p, jointBuffers.buffer ? jointBuffers.buffer : placeholder);
        SDL_DrawGPUIndexedPrimitives(pass, p.indexCount, 1, p.firstIndex, vertexOffset, 0);
    }
    SDL_EndGPURenderPass(pass);
}

} // namespace wrn::render
