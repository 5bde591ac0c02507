/*
 * Draws the water surfaces, each with its own pipeline, uniforms and pictures. The pool, pond and
 * skirt sea are single scene draws sent here by drawWaterOrGlass, which has already checked their
 * pictures and whose caller has bound the index buffer that drawRigid uses. The water sheet stands
 * apart: drawWater takes its mesh and values from the shown scene and binds its own buffers.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/scene_gpu.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace wrn::render {

void SdlGpuRenderer::drawPoolSurface(const Frame& frame, const Draw& draw) {
    const GpuPrimitive& p = *draw.primitive;
    // drawRigid indexes the slots without a check, so the range is tested here.
    if (!pipelinesInForce->pool || p.mesh >= shown->slots.size()) return;
    const PoolUniforms u = FramePlan::poolUniformsFor(*this, frame.view, draw);
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->pool);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const auto bump = static_cast<std::size_t>(fields::bumpImage(*draw.material));
    // The order is the shader's slot order: the mirror picture first, clamped at its edges, then
    // the bump picture, which repeats across the surface.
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
    // The fragment stage gets its colour from the uniforms just built for the vertex stage, so the
    // two cannot disagree.
    const float light[4] = {u.colour[0], u.colour[1], u.colour[2], u.one};
    SDL_PushGPUFragmentUniformData(frame.commands, 0, light, sizeof(light));
    const auto cube = static_cast<std::size_t>(fields::pondEnvCube(*draw.material));
    const auto& images = fields::pondImages(*draw.material);
    // The cube must stay in slot 0, with the material's two pond images after it in their own
    // order.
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
    // The same flag went into skirtSeaUniformsFor above. The uniforms and the picture must follow
    // it together, or the sea would look up one reflection with values made for the other.
    SDL_GPUTexture* seen = mirrors.seaOverReflection ? mirrors.reflection.colour : mirrors.sea.colour;
    const SDL_GPUTextureSamplerBinding pictures[2] = {{seen, sampler.clamping},
                                                      {shown->imageTextures[bump], sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 2);
    drawRigid(frame, p);
}

void SdlGpuRenderer::drawWater(const Frame& frame) {
    const SceneGpu& scene = *shown;
    // An empty sheet or a missing picture draws nothing.
    if (!pipelinesInForce->water || scene.waterIndexCount == 0 || !scene.waterPicture) return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->water);
    SDL_PushGPUVertexUniformData(frame.commands, 0, frame.view.viewProj.m.data(), 64);
    // Worked out anew for each call, because the values take in the current time and the frame's
    // size.
    const auto values = waterSheetValues(scene.waterValues, frame.width, frame.height, time, reflections);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, values.data(), sizeof(values));
    const SDL_GPUTextureSamplerBinding pictures[2] = {{mirrors.reflection.colour, sampler.singleLevelClamping},
                                                      {scene.waterPicture, sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pictures, 2);
    drawWhole(frame.pass, scene.waterVertices, scene.waterIndices, scene.waterIndexCount);
}

} // namespace wrn::render
