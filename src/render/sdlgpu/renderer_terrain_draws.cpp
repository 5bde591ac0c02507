/*
 * Records the draws of the shown scene's terrain, roads and imposters into an open render pass.
 * Each draw first checks the pipeline set in force and its main buffers, and quietly does nothing
 * when one is missing. After that it binds the pipeline, pushes uniforms, binds textures and draws
 * indexed triangles. Two entry points at the end fix the order: terrain, then roads, then
 * imposters, with the imposters left out of the mirrored view. `shown` and pipelinesInForce are
 * read without a null check, so both must be set before a call.
 */
#include "render/plan/terrain_draws.h"
#include "render/sdlgpu/scene_gpu.h"

namespace wrn::render {

// Fills only the sea fields of the shared uniforms and leaves the others as they are.
void copySea(const SdlGpuRenderer::SeaValues& sea, ShadowUniforms& shared) {
    shared.seaValue = sea.seaValue;
    shared.lastWaterSetting = sea.lastWaterSetting;
    shared.gradientCount = sea.gradientCount;
    shared.waterStyle = sea.waterStyle;
    shared.waterLevel = sea.waterLevel;
    shared.seaLight = sea.seaLight;
    shared.seaDepthColumns = sea.depthColumns;
    shared.seaDepthRows = sea.depthRows;
    shared.seaDepthPlacement = sea.depthPlacement;
    shared.gradient = sea.gradient;
}

// Takes the pass and matrix apart from the frame, but pushes uniforms to frame.commands, so the
// pass has to belong to that command buffer.
void SdlGpuRenderer::drawTerrain(const Frame& frame, SDL_GPURenderPass* pass, const Mat4& viewProj, bool mirrored) {
    const SceneGpu& scene = *shown;
    if (!pipelinesInForce->terrain || !scene.terrainVertices || !scene.terrainIndices || !scene.paint) return;
    SDL_BindGPUGraphicsPipeline(pass, pipelinesInForce->terrain);
    // The 64 bytes are the matrix: 16 floats of 4 bytes.
    SDL_PushGPUVertexUniformData(frame.commands, 0, viewProj.m.data(), 64);
    const TerrainBlock block = terrainPassBlock(scene.terrainBlock, terrainTiles, mirrored);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, block.data(), sizeof block);
    // The order sets the shader slots, 0 for the paint to 4 for the gradient. Paint and light map
    // repeat across the ground; the weights and the gradient clamp so that their edges don't wrap.
    const SDL_GPUTextureSamplerBinding textures[5] = {{scene.paint, sampler.repeating},
                                                      {scene.weights, sampler.singleLevelClamping},
                                                      {scene.secondWeights, sampler.singleLevelClamping},
                                                      {scene.terrainLightMap, sampler.repeating},
                                                      {scene.gradient, sampler.singleLevelClamping}};
    SDL_BindGPUFragmentSamplers(pass, 0, textures, 5);
    drawWhole(pass, scene.terrainVertices, scene.terrainIndices, scene.terrainIndexCount);
}

void SdlGpuRenderer::drawRoads(const Frame& frame) {
    const SceneGpu& scene = *shown;
    // The light map is required as well, since it fills the road shader's second slot.
    if (!pipelinesInForce->road || !scene.roadVertices || !scene.roadIndices || !scene.roadPictures ||
        !scene.terrainLightMap)
        return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->road);
    SDL_PushGPUVertexUniformData(frame.commands, 0, frame.view.viewProj.m.data(), 64);
    // Only the first value is used; the zeros pad it to a full vector of 16 bytes.
    const std::array<float, 4> scale{scene.roadTextureScale, 0, 0, 0};
    SDL_PushGPUFragmentUniformData(frame.commands, 0, scale.data(), sizeof scale);
    const SDL_GPUTextureSamplerBinding textures[2] = {{scene.roadPictures, sampler.road},
                                                      {scene.terrainLightMap, sampler.repeating}};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, textures, 2);
    drawWhole(frame.pass, scene.roadVertices, scene.roadIndices, scene.roadIndexCount);
}

// Draws each visible record in one or more steps, where a step picks a pipeline, a picture and a
// sampler. The index buffer is bound once for all of them.
void SdlGpuRenderer::drawImposters(SDL_GPUCommandBuffer* commands, SDL_GPURenderPass* pass, const Mat4& viewProj) {
    const SceneGpu& scene = *shown;
    if (scene.imposterDraws.empty() || !impostersShown || !scene.imposterVertices || !scene.imposterIndices) return;
    const SDL_GPUBufferBinding indices{scene.imposterIndices, 0};
    SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
    // Null matches no pipeline, so the first step drawn binds its pipeline, matrix and vertices.
    SDL_GPUGraphicsPipeline* bound = nullptr;
    const auto samplerOf = [this](ImposterSampler kind) {
        return kind == ImposterSampler::Repeating ? sampler.repeating
               : kind == ImposterSampler::Road    ? sampler.road
                                                  : sampler.nearestRepeating;
    };
    const auto drawRecord = [&](const ImposterDraw& record) {
        // Leaves out lots that are excluded by number and boxes wholly outside the view, before
        // any GPU work.
        if (impostersLeftOut.contains(record.lot) || boxOutside(viewProj, record.boxLow, record.boxHigh)) return;
        const auto faded = imposterAlpha.find(record.lot);
        // A lot without an entry counts as fully opaque, so the map needs to hold only lots with
        // an alpha of their own.
        const float alpha = faded == imposterAlpha.end() ? 1.0f : faded->second;
        const ImposterSteps steps = imposterSteps(record.kind, record.lightMap != nullptr, alpha);
        for (int i = 0; i < steps.count; ++i) {
            const ImposterStep& step = steps.steps[static_cast<std::size_t>(i)];
            // The mode is an index into the table in makeImposterPipelines.
            SDL_GPUGraphicsPipeline* pipeline = pipelinesInForce->imposter[static_cast<std::size_t>(step.mode)];
            SDL_GPUTexture* picture = step.lightMap ? record.lightMap : record.picture;
            // Skips this step alone; the record's other steps are still drawn.
            if (!pipeline || !picture) continue;
            // Neighbouring steps often share a pipeline, and then only the fragment values and the
            // picture change.
            if (pipeline != bound) {
                SDL_BindGPUGraphicsPipeline(pass, pipeline);
                SDL_PushGPUVertexUniformData(commands, 0, viewProj.m.data(), 64);
                const SDL_GPUBufferBinding vertices{scene.imposterVertices, 0};
                SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
                bound = pipeline;
            }
            const std::array<float, 12> values = imposterValues(record.values, step, imposterLight);
            SDL_PushGPUFragmentUniformData(commands, 0, values.data(), sizeof values);
            const SDL_GPUTextureSamplerBinding texture{picture, samplerOf(step.sampler)};
            SDL_BindGPUFragmentSamplers(pass, 0, &texture, 1);
            // firstVertex is added to each index, so a record's indices count from its own first
            // vertex: with firstVertex 100, index 3 reads vertex 103.
            SDL_DrawGPUIndexedPrimitives(pass, record.indexCount, 1, record.firstIndex,
                                         static_cast<Sint32>(record.firstVertex), 0);
        }
    };
    // Records of kind 0 all go before the others, because blending and depth writes make the
    // result depend on order. Within each group the list's order holds.
    for (const ImposterDraw& record : scene.imposterDraws)
        if (record.kind == 0) drawRecord(record);
    for (const ImposterDraw& record : scene.imposterDraws)
        if (record.kind != 0) drawRecord(record);
}

// Only the terrain is told that the view is mirrored; roads are recorded the same way in both
// views.
void SdlGpuRenderer::drawMirroredGround(const Frame& frame) {
    if (shown->terrainIndexCount != 0) drawTerrain(frame, frame.pass, frame.view.viewProj, true);
    if (shown->roadIndexCount != 0) drawRoads(frame);
}

void SdlGpuRenderer::drawNeighborhood(const Frame& frame) {
    if (shown->terrainIndexCount != 0) drawTerrain(frame, frame.pass, frame.view.viewProj, false);
    // Roads have to follow the terrain, because they blend over the ground colour already in the
    // target.
    if (shown->roadIndexCount != 0) drawRoads(frame);
    drawImposters(frame.commands, frame.pass, frame.view.viewProj);
}

} // namespace wrn::render
