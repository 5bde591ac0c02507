/*
 * Records the scene's surfaces, sky, particles and sprites into a frame's open render pass. For
 * each draw, drawList binds the mesh's index buffer, lets water and mirror glass take their own
 * path, then picks a scene pipeline, pushes uniforms and issues the indexed draw. A ListBindings
 * value travels through these steps so that state already on the pass is not bound again. Meshes
 * and scene pictures come from the scene that shown points to, which must be set before the
 * methods that read it run. drawBlended splits the blended draws around the particle batches, so
 * the two kinds mix in layer order.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/pipeline_spec.h"
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>

namespace wrn::render {

namespace {

// Scene pipelines sit in blocks of this many modes. The constants below are offsets inside a
// block, added to the result of pipelineBase, so they must agree with the order in which the
// pipeline arrays are filled.
constexpr int kPipelineModes = SdlGpuRenderer::kSceneModes;
constexpr int kLinesMode = 8;
constexpr int kSecondLinesMode = 10;
constexpr int kDepthBiasMode = 9;
constexpr int kDepthLaidMode = 5;
constexpr int kDepthOnlyMode = 7;

// The scene pipeline mode of one draw in a list.
int sceneMode(const Draw& draw, int blended, bool depthLaid) {
    // A draw may have no material, so each test that reads one checks for it first. The order of
    // the tests is the precedence: lines win over everything, then depth bias, then a depth
    // already laid, then the blend choice.
    const scene::Material* material = draw.material;
    if (material && fields::lineFlag(*material))
        return fields::secondLineFlag(*material) ? kSecondLinesMode : kLinesMode;
    // Tested ahead of depthLaid, so a depth-biased material in a blended == 1 list gets mode 9
    // even when the depth is already laid.
    if (material && blended == 1 && fields::depthBiasFlag(*material)) return kDepthBiasMode;
    if (depthLaid) return kDepthLaidMode;
    // Such an instance takes mode 2 whatever its material's blend mode says. The instance is read
    // without a null check, so draws in a blended == 1 list need one.
    if (blended == 1 && fields::depthFirst(*draw.instance)) return 2;
    if (blended == 0) return 0;
    if (!material) return 1;
    // Reached only for a non-zero blended value with a material present. Blend mode 5, for
    // example, gives pipeline mode 3, while a value outside 4 to 6 falls to the default and is
    // split by its depth-write flags.
    switch (static_cast<int>(fields::blendMode(*material))) {
    case 4:
        return 2;
    case 5:
        return 3;
    case 6:
        return 6;
    default:
        // The two flags are joined before the choice, so either one alone selects mode 4.
        return fields::blendedDepthWrite(*material) || fields::secondBlendedDepthWrite(*material) ? 4 : 1;
    }
}

// Compares texture and sampler handles slot by slot. Equal handles mean that binding the set again
// would change nothing.
bool samePairs(const std::array<SDL_GPUTextureSamplerBinding, 16>& a,
               const std::array<SDL_GPUTextureSamplerBinding, 16>& b) {
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto& x, const auto& y) { return x.texture == y.texture && x.sampler == y.sampler; });
}

} // namespace

// Returns the buffer's depth texture, making a new one only when the size differs. The old texture
// is released first, so a pointer from an earlier call must not be used after a call with another
// size. On failure the result is null and the stored size is 0 by 0, and a later call tries again.
SDL_GPUTexture* SdlGpuRenderer::depthFor(FrameTarget& buffer, unsigned width, unsigned height) {
    if (buffer.texture && buffer.width == width && buffer.height == height) return buffer.texture;
    if (buffer.texture) SDL_ReleaseGPUTexture(gpu, buffer.texture);
    buffer.texture = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_D32_FLOAT,
                                                SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, width, height);
    buffer.width = buffer.texture ? width : 0;
    buffer.height = buffer.texture ? height : 0;
    return buffer.texture;
}

// Works as depthFor does, but for a multisampled colour or depth target. The match is on size
// alone, so a buffer keeps the kind and sample count it was made with for as long as its size
// stays the same.
SDL_GPUTexture* SdlGpuRenderer::smoothTarget(FrameTarget& buffer, bool depth, unsigned width, unsigned height) {
    if (buffer.texture && buffer.width == width && buffer.height == height) return buffer.texture;
    if (buffer.texture) SDL_ReleaseGPUTexture(gpu, buffer.texture);
    // Rounds the setting to a count of 2, 4 or 8: 3 becomes 2, 6 becomes 4 and 16 becomes 8. Even
    // a setting of 1 gives 2 here.
    const int samples = sampleCount >= 8 ? 8 : sampleCount < 4 ? 2 : 4;
    buffer.texture = render_detail::makeTexture(gpu, depth ? SDL_GPU_TEXTUREFORMAT_D32_FLOAT : colourFormat(),
                                                depth ? SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET
                                                      : SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                                width, height, 1, render_detail::gpuSampleCount(samples));
    buffer.width = buffer.texture ? width : 0;
    buffer.height = buffer.texture ? height : 0;
    return buffer.texture;
}

// Turns a binding's kind and number into a texture of the shown scene. An image that is out of
// range or not loaded gives a fallback, so a draw with a missing picture still goes ahead.
SDL_GPUTexture* SdlGpuRenderer::textureFor(const TextureBinding& binding) const {
    const SceneGpu& scene = *shown;
    switch (binding.kind) {
    case TextureBinding::kImage:
        if (binding.image < scene.imageTextures.size() && scene.imageTextures[binding.image])
            return scene.imageTextures[binding.image];
        break;
    case TextureBinding::kEmptyCube:
        return scene.blackCube;
    // Here the number is a key into a map and not an index, so it is looked up with find, which
    // adds no entry when the key is absent.
    case TextureBinding::kFadeFrom:
        if (const auto from = scene.fadeFrom.find(static_cast<int>(binding.image)); from != scene.fadeFrom.end())
            return from->second;
        break;
    case TextureBinding::kEnvCube:
        if (binding.image < scene.envCubes.size() && scene.envCubes[binding.image])
            return scene.envCubes[binding.image];
        // An environment slot falls back to the black cube and not to white, the same cube that
        // kEmptyCube gives.
        return scene.blackCube;
    default:
        break;
    }
    return scene.white;
}

SDL_GPUTexture* SdlGpuRenderer::lotSky() const { return shown->skybox; }

SDL_GPUTexture* SdlGpuRenderer::waterSky() const { return shown->waterSky; }

// Draws one triangle of three vertices without binding a vertex buffer. It leaves its own pipeline
// on the pass, so whatever draws next must bind its own, as drawList does by starting with empty
// bindings.
void SdlGpuRenderer::drawSky(const Frame& frame, SDL_GPURenderPass* pass, SDL_GPUTexture* cube,
                             const std::array<float, 12>& camera) {
    if (!pipelinesInForce->sky || !cube) return;
    SDL_BindGPUGraphicsPipeline(pass, pipelinesInForce->sky);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, camera.data(), sizeof(camera));
    const SDL_GPUTextureSamplerBinding binding{cube, sampler.repeating};
    SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
}

// Finds the primitive's mesh buffers and puts the index buffer on the pass if another mesh was
// bound last. Null means that the mesh is out of range or lacks vertices or indices, and the
// caller skips the draw. boundSlot refers to the caller's record and is updated here; it compares
// addresses, so the slots must not move while a list is drawn.
const SdlGpuRenderer::MeshBuffers* SdlGpuRenderer::bindSlot(SDL_GPURenderPass* pass, const GpuPrimitive& primitive,
                                                            const MeshBuffers*& boundSlot) const {
    if (primitive.mesh >= shown->slots.size()) return nullptr;
    const MeshBuffers& slot = shown->slots[primitive.mesh];
    if (!slot.vertices || !slot.indices) return nullptr;
    if (&slot != boundSlot) {
        const SDL_GPUBufferBinding indices{slot.indices, 0};
        SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
        boundSlot = &slot;
    }
    return &slot;
}

// Binds the vertex streams and returns the vertex offset that the indexed draw must use. The two
// must be used together, because the primitive's first vertex is applied in one place or the
// other, never in both.
Sint32 SdlGpuRenderer::bindMeshInput(SDL_GPURenderPass* pass, const MeshBuffers& slot, const GpuPrimitive& primitive,
                                     SDL_GPUBuffer* joints) const {
    if (!primitive.skinned) {
        // A rigid mesh is bound from its start and the draw call adds firstVertex. With
        // firstVertex 100, index 0 reads vertex 100.
        const SDL_GPUBufferBinding stream{slot.vertices, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &stream, 1);
        return static_cast<Sint32>(primitive.firstVertex);
    }
    // A skinned primitive has two streams that begin at unrelated byte offsets. One vertex offset
    // would move both by the same number of vertices, so each start is given in bytes here and the
    // returned offset is 0.
    const SDL_GPUBufferBinding streams[2] = {{slot.vertices, primitive.firstVertex * kMeshVertexBytes},
                                             {slot.skin, primitive.skinOffset}};
    SDL_BindGPUVertexBuffers(pass, 0, streams, 2);
    // Both storage slots are filled even for a mesh without morphs, where the placeholder takes
    // the second. The morph buffer differs by mesh, so the pair is bound for each skinned draw.
    SDL_GPUBuffer* const storage[2] = {joints, slot.morphs ? slot.morphs : placeholder};
    SDL_BindGPUVertexStorageBuffers(pass, 0, storage, 2);
    return 0;
}

// What a list's draws left bound, so the next draw binds only what changes.
struct SdlGpuRenderer::ListBindings {
    // The mesh whose index buffer is on the pass.
    const MeshBuffers* slot = nullptr;
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    // True once the joint buffer has been bound since the last pipeline change.
    bool joints = false;
    // While this is false, pairs holds nothing that can be compared with.
    bool pairsKnown = false;
    std::array<SDL_GPUTextureSamplerBinding, 16> pairs{};

    // A water or glass draw binds its own pipeline and pictures, so the next draw starts afresh.
    void forget() {
        // The slot is kept, because drawRigid draws with the index buffer already bound and does
        // not replace it.
        pipeline = nullptr;
        joints = false;
        pairsKnown = false;
    }
};

// Draws the list in the order given, which blended surfaces depend on. uniforms is either empty,
// and then each draw's values are worked out here, or holds one entry per draw at the same index.
// A draw whose mesh or pipeline is absent is skipped and the rest go on.
void SdlGpuRenderer::drawList(const Frame& frame, std::span<const Draw> draws, int blended,
                              std::span<const DrawUniforms> uniforms, bool depthLaid) {
    if (draws.empty() || !frame.pass) return;
    ListBindings bound;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Draw& draw = draws[i];
        const MeshBuffers* const slot = bindSlot(frame.pass, *draw.primitive, bound.slot);
        // bindSlot has to come first: the water draws end in drawRigid, which needs this mesh's
        // index buffer on the pass.
        if (!slot || drawWaterOrGlass(frame, draw, bound)) continue;
        const int base = pipelineBase(draw);
        const int pipeline = base + sceneMode(draw, blended, depthLaid);
        if (!bindScenePipeline(frame, pipeline, draw.primitive->skinned, bound)) continue;
        // This is a copy, so the change to the diffuse colour below does not reach the caller's
        // prepared uniforms.
        DrawUniforms u =
            uniforms.empty() ? FramePlan::uniformsFor(*this, *this, frame.view, draw, blended) : uniforms[i];
        // Mirror glass gets this far when it is drawn as an ordinary surface. In a mirror frame,
        // or while preparedTargets.drawing is set, it then takes a fixed grey.
        if (draw.material && fields::mirrorGlass(*draw.material) && (frame.mirrorFrame || preparedTargets.drawing))
            u.diffuse[0] = u.diffuse[1] = u.diffuse[2] = 0.4f;
        pushSceneUniforms(frame, u, draw.primitive->skinned, bound);
        // Minus one tells drawScenePrimitive to draw once. Otherwise it gets the depth-only
        // pipeline from the same block, so sidedness and skinning match the main draw.
        const bool depthFirst = blended == 1 && FramePlan::writesDepthFirst(draw);
        drawScenePrimitive(frame, *draw.primitive, *slot, pipeline, depthFirst ? base + kDepthOnlyMode : -1);
    }
}

// True means that the draw is finished with, which includes water that is deliberately left out.
// False sends it on to the ordinary scene pipelines.
bool SdlGpuRenderer::drawWaterOrGlass(const Frame& frame, const Draw& draw, ListBindings& bound) {
    const scene::Material* material = draw.material;
    if (!material) return false;
    // A pond without its pictures and a pool without its mirror this frame are not drawn; a skirt sea without
    // its reflection draws as an ordinary surface.
    if (fields::pondWater(*material)) {
        const auto& images = fields::pondImages(*material);
        // These checks also guard the indexing in drawPondWater, which uses the cube and both
        // image numbers without testing them again.
        if (hasEnvCube(fields::pondEnvCube(*material)) && hasImage(images[0]) && hasImage(images[1])) {
            drawPondWater(frame, draw);
            bound.forget();
        }
        return true;
    }
    if (fields::skirtSeaWater(*material) && mirrors.seaReflectionReady && hasImage(fields::bumpImage(*material))) {
        drawSkirtSea(frame, draw);
        bound.forget();
        return true;
    }
    if (fields::poolWater(*material)) {
        if (mirrors.poolDrawn && hasImage(fields::bumpImage(*material))) {
            drawPoolSurface(frame, draw);
            bound.forget();
        }
        return true;
    }
    // The tests run left to right, so drawShownGlass is called only for mirror glass outside a
    // mirror frame. If it returns false, the glass is drawn as an ordinary surface.
    if (!fields::mirrorGlass(*material) || frame.mirrorFrame || !mirrors.drawShownGlass(frame, draw)) return false;
    bound.forget();
    return true;
}

// Gives the start of one of four blocks: rigid, rigid two-sided, skinned, skinned two-sided. A
// skinned two-sided draw in mode 4 thus uses index 3 * kPipelineModes + 4. A draw without a
// material counts as one-sided.
int SdlGpuRenderer::pipelineBase(const Draw& draw) {
    const int sided = draw.material && fields::twoSided(*draw.material) ? kPipelineModes : 0;
    const int half = draw.primitive->skinned ? 2 * kPipelineModes : 0;
    return half + sided;
}

// Mirror frames have their own array with the same layout, so one index serves for both.
const std::array<SDL_GPUGraphicsPipeline*, SdlGpuRenderer::kScenePipelines>&
SdlGpuRenderer::scenePipelines(const Frame& frame) const {
    return frame.mirrorFrame ? mirrors.scene : pipelinesInForce->scene;
}

// Binds the pipeline if it differs from the last one. A null entry returns false before anything
// is changed, so the record in bound stays true.
bool SdlGpuRenderer::bindScenePipeline(const Frame& frame, int index, bool skinned, ListBindings& bound) {
    SDL_GPUGraphicsPipeline* pipeline = scenePipelines(frame)[static_cast<std::size_t>(index)];
    if (!pipeline) return false;
    if (pipeline != bound.pipeline) {
        SDL_BindGPUGraphicsPipeline(frame.pass, pipeline);
        bound.pipeline = pipeline;
        // After a pipeline change the joints and pictures are treated as unbound, so that they are
        // bound again for the new pipeline.
        bound.joints = false;
        bound.pairsKnown = false;
    }
    if (skinned && !bound.joints) {
        SDL_GPUBuffer* joints = jointsOrPlaceholder();
        SDL_BindGPUVertexStorageBuffers(frame.pass, 0, &joints, 1);
        bound.joints = true;
    }
    return true;
}

// Builds the full set of 16 fragment pictures in slot order. The draw's own textures come first
// and may fill only slots 0 to 7, since the fixed ones from 8 on are written over anything placed
// there.
std::array<SDL_GPUTextureSamplerBinding, 16> SdlGpuRenderer::scenePictures(const DrawUniforms& u) const {
    std::array<SDL_GPUTextureSamplerBinding, 16> pairs{};
    for (std::size_t t = 0; t < u.textures.size(); ++t)
        pairs[t] = {textureFor(u.textures[t]), u.textures[t].clamp ? sampler.clamping : sampler.repeating};
    pairs[8] = {targets.shadowPictures[1], sampler.shadowPicture};
    pairs[9] = {targets.objectShadowAtlas, sampler.shadowPicture};
    pairs[10] = {targets.objectPlaces, sampler.nearest};
    pairs[11] = {targets.objectTable, sampler.nearest};
    pairs[12] = {targets.caustics, sampler.repeating};
    pairs[13] = {targets.poolShadowMap, sampler.nearest};
    pairs[14] = {occlusion.inForce ? occlusion.inForce : targets.noOcclusion, sampler.nearest};
    pairs[15] = {targets.tileIndex, sampler.nearest};
    return pairs;
}

// Uniforms are pushed for every draw, while the pictures are bound only when they differ from the
// last set. bytes views the one struct as two ranges: the vertex part at its start and the
// fragment part at kFragmentOffset.
void SdlGpuRenderer::pushSceneUniforms(const Frame& frame, const DrawUniforms& u, bool skinned, ListBindings& bound) {
    const std::array<SDL_GPUTextureSamplerBinding, 16> pairs = scenePictures(u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&u);
    SDL_PushGPUVertexUniformData(frame.commands, 0, bytes,
                                 skinned ? DrawUniforms::kVertexBytes : DrawUniforms::kRigidVertexBytes);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, bytes + DrawUniforms::kFragmentOffset,
                                   DrawUniforms::kFragmentBytes);
    // Returning here also skips the storage buffers below. They do not depend on the draw, so they
    // need binding only when the pictures do.
    if (bound.pairsKnown && samePairs(pairs, bound.pairs)) return;
    SDL_BindGPUFragmentSamplers(frame.pass, 0, pairs.data(), static_cast<Uint32>(pairs.size()));
    SDL_GPUBuffer* const ground = lightingUploads.litGroundBuffer;
    SDL_GPUBuffer* const storage[2] = {placeholder, ground ? ground : placeholder};
    SDL_BindGPUFragmentStorageBuffers(frame.pass, 0, storage, 2);
    bound.pairs = pairs;
    bound.pairsKnown = true;
}

// Draws the primitive once, or twice when depthFirst is a pipeline index and that pipeline exists.
// Both draws use the same vertex input and index range, so they cover the same triangles.
void SdlGpuRenderer::drawScenePrimitive(const Frame& frame, const GpuPrimitive& primitive, const MeshBuffers& slot,
                                        int pipeline, int depthFirst) {
    const Sint32 vertexOffset = bindMeshInput(frame.pass, slot, primitive, jointsOrPlaceholder());
    const auto& pipelines = scenePipelines(frame);
    if (depthFirst >= 0) {
        if (SDL_GPUGraphicsPipeline* first = pipelines[static_cast<std::size_t>(depthFirst)]) {
            SDL_BindGPUGraphicsPipeline(frame.pass, first);
            SDL_DrawGPUIndexedPrimitives(frame.pass, primitive.indexCount, 1, primitive.firstIndex, vertexOffset, 0);
            // The main pipeline must go back before the second draw. This also keeps
            // bound.pipeline correct, since the switch is not recorded there.
            SDL_BindGPUGraphicsPipeline(frame.pass, pipelines[static_cast<std::size_t>(pipeline)]);
        }
    }
    SDL_DrawGPUIndexedPrimitives(frame.pass, primitive.indexCount, 1, primitive.firstIndex, vertexOffset, 0);
}

// Binds only the vertex stream. The caller must already have put this mesh's index buffer on the
// pass and checked that primitive.mesh is in range.
void SdlGpuRenderer::drawRigid(const Frame& frame, const GpuPrimitive& primitive) {
    const SDL_GPUBufferBinding stream{shown->slots[primitive.mesh].vertices, 0};
    SDL_BindGPUVertexBuffers(frame.pass, 0, &stream, 1);
    SDL_DrawGPUIndexedPrimitives(frame.pass, primitive.indexCount, 1, primitive.firstIndex,
                                 static_cast<Sint32>(primitive.firstVertex), 0);
}

// Null only for a mesh number out of range. Unlike bindSlot, it does not look at whether the
// slot's buffers exist.
const SdlGpuRenderer::MeshBuffers* SdlGpuRenderer::shownSlot(const GpuPrimitive& primitive) const {
    return primitive.mesh < shown->slots.size() ? &shown->slots[primitive.mesh] : nullptr;
}

// Draws a whole indexed mesh from its first index, with 32-bit indices. It binds its own index
// buffer and so replaces the one bound before.
void SdlGpuRenderer::drawWhole(SDL_GPURenderPass* pass, SDL_GPUBuffer* vertices, SDL_GPUBuffer* indices,
                               std::uint32_t indexCount) {
    const SDL_GPUBufferBinding stream{vertices, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &stream, 1);
    const SDL_GPUBufferBinding indexBinding{indices, 0};
    SDL_BindGPUIndexBuffer(pass, &indexBinding, SDL_GPU_INDEXELEMENTSIZE_32BIT);
    SDL_DrawGPUIndexedPrimitives(pass, indexCount, 1, 0, 0, 0);
}

// Draws each batch of particles after the surfaces that belong before it. With ten draws and two
// batches whose ends are 4 and 7, the order is draws 0 to 3, the first batch, draws 4 to 6, the
// second batch, draws 7 to 9. from only moves forward, so the batches must already be in layer
// order.
void SdlGpuRenderer::drawBlended(const Frame& frame, const std::vector<Draw>& blended) {
    const std::span<const Draw> all(blended);
    std::size_t from = 0;
    for (const ParticleBatch& batch : particleBatches) {
        const std::size_t to = FramePlan::endOfLayer(all, from, batch.layer);
        drawList(frame, all.subspan(from, to - from), 1, {}, false);
        drawParticles(frame, batch);
        from = to;
    }
    // Takes what is left after the last batch, which is the whole list when there are no
    // particles.
    drawList(frame, all.subspan(from), 1, {}, false);
}

void SdlGpuRenderer::drawParticles(const Frame& frame, const ParticleBatch& batch) {
    if (!particleBuffers.buffer || !hasImage(batch.texture) || batch.mode >= kParticleModes) return;
    // The sum is made in 64 bits, so two large 32-bit values cannot wrap round and pass. A first
    // vertex of 6 with a count of 12 needs at least 18 vertices.
    if (batch.firstVertex < 0 || batch.vertexCount < 0 ||
        std::int64_t{batch.firstVertex} + batch.vertexCount > static_cast<std::int64_t>(particleVertices.size()))
        return;
    SDL_GPUGraphicsPipeline* pipeline = pipelinesInForce->particle[batch.mode];
    if (!pipeline) return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipeline);
    // The matrix is 16 floats, hence 64 bytes.
    SDL_PushGPUVertexUniformData(frame.commands, 0, frame.view.viewProj.m.data(), 64);
    const float alpha[4] = {FramePlan::particleAlphaReference(batch.mode), 0, 0, 0};
    SDL_PushGPUFragmentUniformData(frame.commands, 0, alpha, sizeof(alpha));
    const SDL_GPUBufferBinding stream{particleBuffers.buffer, 0};
    SDL_BindGPUVertexBuffers(frame.pass, 0, &stream, 1);
    const SDL_GPUTextureSamplerBinding image{shown->imageTextures[static_cast<std::size_t>(batch.texture)],
                                             sampler.clamping};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, &image, 1);
    SDL_DrawGPUPrimitives(frame.pass, static_cast<Uint32>(batch.vertexCount), 1, static_cast<Uint32>(batch.firstVertex),
                          0);
}

// Draws the sprites in list order, with one call for each run of neighbours that share a texture.
// Sprites with the same texture are not gathered from further apart, as that would change which
// lies on top.
void SdlGpuRenderer::drawSprites(const Frame& frame) {
    if (sprites.empty() || !spriteBuffers.buffer || !pipelinesInForce->sprite) return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->sprite);
    const float target[4] = {float(frame.width), float(frame.height), 0, 0};
    SDL_PushGPUVertexUniformData(frame.commands, 0, target, sizeof(target));
    const SDL_GPUBufferBinding stream{spriteBuffers.buffer, 0};
    SDL_BindGPUVertexBuffers(frame.pass, 0, &stream, 1);
    // Each sprite owns six vertices. Textures 3, 3, 5, 3 give three calls: 12 vertices from 0, 6
    // from 12 and 6 from 18.
    for (std::size_t first = 0; first < sprites.size();) {
        const std::int32_t id = sprites[first].texture;
        std::size_t end = first + 1;
        while (end < sprites.size() && sprites[end].texture == id)
            ++end;
        // A number that is negative, too large or without a texture falls back to the white
        // picture, with a size of 1 by 1.
        const bool slotted = id >= 0 && static_cast<std::size_t>(id) < slots.textures.size() && slots.textures[id];
        SDL_GPUTexture* texture = slotted ? slots.textures[id] : shown->white;
        if (texture) {
            const std::array<std::uint32_t, 2> size = slotted ? slots.sizes[id] : std::array<std::uint32_t, 2>{1, 1};
            const SDL_GPUTextureSamplerBinding binding{texture, sampler.singleLevelClamping};
            SDL_BindGPUFragmentSamplers(frame.pass, 0, &binding, 1);
            const float values[4] = {float(size[0]), float(size[1]), spriteScale, 0};
            SDL_PushGPUFragmentUniformData(frame.commands, 0, values, sizeof(values));
            SDL_DrawGPUPrimitives(frame.pass, static_cast<Uint32>(6 * (end - first)), 1, static_cast<Uint32>(6 * first),
                                  0);
        }
        // Stands outside the texture test, so a run without any texture is passed over and the
        // loop still ends.
        first = end;
    }
}

const std::vector<GpuMesh>& SdlGpuRenderer::meshes() const { return shown->meshes; }

// The negative test comes before the cast, since -1 as a size would become a huge number. Callers
// use this before they index imageTextures directly.
bool SdlGpuRenderer::hasImage(int image) const {
    return image >= 0 && static_cast<std::size_t>(image) < shown->imageTextures.size() &&
           shown->imageTextures[static_cast<std::size_t>(image)];
}

bool SdlGpuRenderer::hasEnvCube(int image) const {
    return image >= 0 && static_cast<std::size_t>(image) < shown->envCubes.size() &&
           shown->envCubes[static_cast<std::size_t>(image)];
}

float SdlGpuRenderer::lightMapFade() const { return shown->lightMapFade; }

// A skinned draw reads both the shared joint buffer and the mesh's own skin stream, so both must
// be present.
bool SdlGpuRenderer::skinReady(unsigned mesh) const {
    return jointBuffers.buffer && mesh < shown->slots.size() && shown->slots[mesh].skin;
}

} // namespace wrn::render
