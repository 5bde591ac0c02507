/*
 * Works out ambient occlusion and bounced light for a full frame from its opaque draws.
 * occlusionFrame leads: it brings the pipelines in line with what is wanted, has ready make the
 * targets, lays depth and normals in a pre-pass, then runs a chain of full-screen passes in which
 * each reads what the one before wrote. Occlusion is drawn at full or half size, blurred, and
 * scaled up if needed; the bounce is drawn at quarter size and scaled up with the finished
 * occlusion as one of its inputs. The resulting picture is left in `inForce`, with flags in the
 * shared uniforms telling which kind it is.
 */
#include "render/sdlgpu/renderer_occlusion.h"

#include "diag/log.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/sdlgpu/pipeline_spec.h"
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>

namespace wrn::render {

using render_detail::Layout;
using render_detail::makePipeline;
using render_detail::PipelineSpec;
using render_detail::Shader;

// The raw size is that of the target the occlusion is first drawn into, half the frame's in
// half-size mode; the other is the frame's own.
OcclusionUniforms occlusionUniforms(const FrameView& view, std::uint32_t rawWidth, std::uint32_t rawHeight,
                                    std::uint32_t width, std::uint32_t height, float strength) {
    OcclusionUniforms u;
    u.inverseViewProj = view.viewProj.inverse().m;
    u.viewProj = view.viewProj.m;
    if (view.camera) u.eye = view.camera->eye;
    u.sizes = {float(rawWidth), float(rawHeight), float(width), float(height)};
    u.radius = kOcclusionRadius;
    // Without a strength this pass runs only for the sake of the bounce, which still reads the
    // occlusion picture, so a fixed strength takes the place of zero.
    u.strength = strength > 0 ? strength : kBounceOnlyStrength;
    return u;
}

BounceUniforms bounceUniforms(const FrameView& view, std::uint32_t width, std::uint32_t height,
                              const std::array<float, 20>& litGround, const std::array<float, 8>& filledLight,
                              std::uint32_t balls) {
    BounceUniforms u;
    u.inverseViewProj = view.viewProj.inverse().m;
    if (view.camera) u.eye = view.camera->eye;
    // Quarter size rounded up, by the same sum as ready uses for the quarterBounce target; the two
    // must agree. A width of 1922 gives 1925 / 4 = 481.
    u.sizes = {float((width + 3) / 4), float((height + 3) / 4), float(width), float(height)};
    u.litGround = litGround;
    u.filledLight = filledLight;
    u.ballCount = float(balls);
    return u;
}

namespace {

constexpr SDL_GPUTextureUsageFlags kSampledTarget = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
constexpr SDL_GPUTextureUsageFlags kSampledDepth =
    SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET;

// Textured depth draws run the alpha test and the mask as the scene shader does; the others need no texels.
bool texturedDepth(const DrawUniforms& u) { return u.alphaReference > 0 || u.hasMask > 0.5f || u.lampShading > 0.5f; }

// A draw without a material counts as no water.
bool hasWaterMaterial(std::span<const Draw> draws) {
    return std::ranges::any_of(draws, [](const Draw& draw) {
        const scene::Material* m = draw.material;
        return m && (fields::pondWater(*m) || fields::poolWater(*m) || fields::skirtSeaWater(*m));
    });
}

// The pre-pass into the normals and the depth, both cleared and kept.
SDL_GPURenderPass* beginPrePass(SDL_GPUCommandBuffer* commands, const OcclusionTargets& t) {
    SDL_GPUColorTargetInfo normals{};
    normals.texture = t.normals;
    normals.load_op = SDL_GPU_LOADOP_CLEAR;
    normals.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = t.depth;
    // A clear to 0 goes with a reversed depth range, where larger values are nearer, so untouched
    // pixels count as farthest.
    depth.clear_depth = 0;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    depth.store_op = SDL_GPU_STOREOP_STORE;
    return SDL_BeginGPURenderPass(commands, &normals, 1, &depth);
}

// One full-screen triangle into `target`, whose old content is not kept.
void drawScreen(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, SDL_GPUGraphicsPipeline* pipeline,
                std::initializer_list<SDL_GPUTextureSamplerBinding> samplers,
                std::initializer_list<SDL_GPUBuffer*> storage = {}) {
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    // The triangle covers every pixel of the target, so loading the old content would be wasted
    // work. A pipeline that discards pixels would need another load operation.
    colour.load_op = SDL_GPU_LOADOP_DONT_CARE;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
    // A pass that can't begin is skipped without a report, and the steps after it still run.
    if (!pass) return;
    SDL_BindGPUGraphicsPipeline(pass, pipeline);
    SDL_BindGPUFragmentSamplers(pass, 0, samplers.begin(), static_cast<Uint32>(samplers.size()));
    if (storage.size() > 0)
        SDL_BindGPUFragmentStorageBuffers(pass, 0, storage.begin(), static_cast<Uint32>(storage.size()));
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
}

} // namespace

void SdlGpuRenderer::setAmbientOcclusion(float strength) {
    occlusion.strength = strength;
    occlusion.syncPipelines();
}

// Needs no new pipelines, as the same ones serve both sizes. The next call of ready sees the
// difference and makes the targets again.
void SdlGpuRenderer::setAmbientOcclusionHalfSize(bool halfSize) { occlusion.halfSize = halfSize; }

void OcclusionPass::syncPipelines() {
    const bool wanted = strength > 0 || bounceWanted;
    // Since makePipelines sets bounceUp last, it stands for the whole set. A set that is only
    // partly made counts as absent.
    const bool present = pipelines.bounceUp != nullptr; // the last one made
    if (wanted == present) return;
    // Runs in both directions. It frees the targets too and clears `inForce`, so nothing is left
    // pointing at a texture of the old set.
    release();
    if (!wanted) return;
    try {
        makePipelines();
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("ambient occlusion: ") + error.what());
        // Drops whatever was made before the failure. The pass then stays off, as ready returns
        // false, until a later sync tries again.
        release();
    }
}

// Each number given with a shader is how many samplers, uniform blocks or storage buffers it uses,
// and has to match both the shader and what the draw functions here bind. Throws when a step
// fails; syncPipelines catches it and cleans up.
void OcclusionPass::makePipelines() {
    constexpr const char* kWhat = "ambient occlusion pipeline";
    const auto vertex = [&](const char* name, unsigned uniforms, unsigned storage = 0) {
        return Shader(gpu, shaders, name, SDL_GPU_SHADERSTAGE_VERTEX, 0, uniforms, storage);
    };
    const auto fragment = [&](const char* name, unsigned samplers, unsigned uniforms, unsigned storage = 0) {
        return Shader(gpu, shaders, name, SDL_GPU_SHADERSTAGE_FRAGMENT, samplers, uniforms, storage);
    };
    const Shader still = vertex("scene.vert", 1);
    const Shader skinned = vertex("skinned.vert", 1, 2);
    const Shader depth = fragment("ao_depth.frag", 2, 1);
    const Shader solid = fragment("ao_solid.frag", 0, 0);
    // The index is 2 for skinned plus 1 for two-sided: 0 rigid, 1 rigid two-sided, 2 skinned, 3
    // skinned two-sided. drawOcclusion works out `kind` in the same way, so change both together.
    for (std::size_t index = 0; index < pipelines.depth.size(); ++index) {
        const bool isSkinned = index >= 2;
        PipelineSpec spec{isSkinned ? skinned.get() : still.get(), depth.get(), Layout::Mesh};
        spec.skinned = isSkinned;
        spec.cull = index % 2 == 0 ? SDL_GPU_CULLMODE_BACK : SDL_GPU_CULLMODE_NONE;
        spec.depthTest = spec.depthWrite = true;
        // Must be the format that ready gives the normals target. The same goes for each format
        // passed to `screen` below.
        spec.colour = SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM;
        pipelines.depth[index] = makePipeline(gpu, spec, kWhat);
        // The solid variant differs only in its fragment shader, which takes no samplers or
        // uniforms, so those draws can skip binding pictures.
        spec.fragment = solid.get();
        pipelines.solid[index] = makePipeline(gpu, spec, kWhat);
    }
    const Shader full = vertex("sky.vert", 0);
    auto screen = [&](const char* name, unsigned samplers, unsigned uniforms, unsigned storage,
                      SDL_GPUTextureFormat format) {
        const Shader shading = fragment(name, samplers, uniforms, storage);
        PipelineSpec spec{full.get(), shading.get()};
        spec.hasDepth = false;
        spec.colour = format;
        return makePipeline(gpu, spec, kWhat);
    };
    pipelines.occlusion = screen("ao.frag", 2, 1, 0, SDL_GPU_TEXTUREFORMAT_R8_UNORM);
    pipelines.blur = screen("ao_blur.frag", 2, 0, 0, SDL_GPU_TEXTUREFORMAT_R8_UNORM);
    pipelines.upsample = screen("ao_upsample.frag", 3, 0, 0, SDL_GPU_TEXTUREFORMAT_R8_UNORM);
    pipelines.halfDepth = screen("ao_halfdepth.frag", 1, 0, 0, SDL_GPU_TEXTUREFORMAT_R32_FLOAT);
    // Three storage buffers: filled light, balls and lit ground, in the order drawBounce passes
    // them.
    pipelines.bounce = screen("bounce.frag", 2, 1, 3, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT);
    // Keep this one last: syncPipelines and ready take its presence as proof that all the others
    // exist.
    pipelines.bounceUp = screen("bounce_up.frag", 4, 0, 0, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT);
}

void OcclusionPass::releasePipelines() {
    auto release = [this](SDL_GPUGraphicsPipeline*& pipeline) { render_detail::releasePipeline(gpu, pipeline); };
    std::ranges::for_each(pipelines.depth, release);
    std::ranges::for_each(pipelines.solid, release);
    for (SDL_GPUGraphicsPipeline** pipeline : {&pipelines.occlusion, &pipelines.blur, &pipelines.upsample,
                                               &pipelines.halfDepth, &pipelines.bounce, &pipelines.bounceUp})
        release(*pipeline);
}

void OcclusionPass::releaseTargets() {
    OcclusionTargets& t = targets;
    for (SDL_GPUTexture* texture :
         {t.depth, t.normals, t.raw, t.scratch, t.halfDepth, t.occlusion, t.quarterBounce, t.bounce})
        if (texture) SDL_ReleaseGPUTexture(gpu, texture);
    // Also forgets the stored size, so ready can't mistake the empty set for a usable one.
    t = {};
    // It refers to one of the textures just released.
    inForce = nullptr;
}

void OcclusionPass::release() {
    if (!gpu) return; // nothing was made
    releasePipelines();
    releaseTargets();
}

// Makes sure pipelines and targets exist for this size, and makes the targets again when the size
// or the half-size setting has changed. On false the caller has to leave the pass out for this
// frame.
bool OcclusionPass::ready(unsigned width, unsigned height) {
    if (!pipelines.bounceUp) return false;
    OcclusionTargets& t = targets;
    const bool half = halfSize;
    // The two bounce targets are not asked for here. Occlusion works without them, and drawBounce
    // checks for them itself.
    const bool made = t.depth && t.normals && t.raw && t.occlusion && (!half || (t.scratch && t.halfDepth));
    if (made && t.width == width && t.height == height && t.halfSize == half) return true;

    releaseTargets();
    // Rounded up, so an odd last column or row is still covered: 1081 gives 541.
    const Uint32 halfWidth = (width + 1) / 2;
    const Uint32 halfHeight = (height + 1) / 2;
    t.depth = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_D32_FLOAT, kSampledDepth, width, height);
    t.normals = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R10G10B10A2_UNORM, kSampledTarget, width, height);
    // Holds the occlusion before the blur, at the size it is worked out in.
    t.raw = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R8_UNORM, kSampledTarget, half ? halfWidth : width,
                                       half ? halfHeight : height);
    if (half) {
        t.scratch =
            render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R8_UNORM, kSampledTarget, halfWidth, halfHeight);
        t.halfDepth =
            render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R32_FLOAT, kSampledTarget, halfWidth, halfHeight);
    }
    t.occlusion = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R8_UNORM, kSampledTarget, width, height);
    t.quarterBounce = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, kSampledTarget,
                                                 (width + 3) / 4, (height + 3) / 4);
    t.bounce = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT, kSampledTarget, width, height);
    if (!t.depth || !t.normals || !t.raw || !t.occlusion || (half && (!t.scratch || !t.halfDepth))) {
        WRN_WARN_ONCE("ambient occlusion: no video memory for its targets, so it is left out");
        return false; // the size stays forgotten, so the next frame tries again
    }
    // Written only when the needed targets exist, because a matching size is what lets the next
    // frame return early.
    t.width = width;
    t.height = height;
    t.halfSize = half;
    return true;
}

// `uniforms` must hold one entry for each draw in the same order, as they are paired by index.
// Ends with the screen passes, so the occlusion picture is finished on return.
void OcclusionPass::drawOcclusion(const GpuFrame& frame, std::span<const Draw> opaque,
                                  std::span<const DrawUniforms> uniforms) const {
    SDL_GPURenderPass* pass = beginPrePass(frame.commands, targets);
    if (!pass) return;
    const MeshBuffers* boundSlot = nullptr;
    SDL_GPUGraphicsPipeline* bound = nullptr;
    SDL_GPUBuffer* joints = drawing->jointsOrPlaceholder();
    // Stops at the shorter of the two lists, so a mismatch can't read past either end.
    for (std::size_t i = 0; i < opaque.size() && i < uniforms.size(); ++i) {
        const GpuPrimitive& primitive = *opaque[i].primitive;
        const MeshBuffers* const slot = drawing->bindSlot(pass, primitive, boundSlot);
        if (!slot) continue;
        const DrawUniforms& u = uniforms[i];
        const bool textured = texturedDepth(u);
        const scene::Material* material = opaque[i].material;
        const std::size_t kind = (primitive.skinned ? 2 : 0) + (material && fields::twoSided(*material) ? 1 : 0);
        // Most of the choice is about cost: only draws with an alpha test, a mask or lamp shading
        // run the shader that reads textures.
        SDL_GPUGraphicsPipeline* pipeline = textured ? pipelines.depth[kind] : pipelines.solid[kind];
        // Rebinding is skipped while the pipeline stays the same. Skinned and rigid draws never
        // share one, so the first skinned draw after a rigid one comes through here and gets its
        // joints bound.
        if (pipeline != bound) {
            SDL_BindGPUGraphicsPipeline(pass, pipeline);
            bound = pipeline;
            if (primitive.skinned) SDL_BindGPUVertexStorageBuffers(pass, 0, &joints, 1);
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&u);
        // Both sizes start at the front of the block; a rigid draw pushes just the shorter part
        // that its shader reads.
        SDL_PushGPUVertexUniformData(frame.commands, 0, bytes,
                                     primitive.skinned ? DrawUniforms::kVertexBytes : DrawUniforms::kRigidVertexBytes);
        if (textured) bindDepthPictures(frame, pass, u);
        const Sint32 vertexOffset = drawing->bindMeshInput(pass, *slot, primitive, joints);
        SDL_DrawGPUIndexedPrimitives(pass, primitive.indexCount, 1, primitive.firstIndex, vertexOffset, 0);
    }
    // The pass has to end before drawPictures, which samples the depth and normals written here.
    SDL_EndGPURenderPass(pass);
    drawPictures(frame);
}

// A textured depth draw's alpha test and mask read the base picture and the mask as the scene shader does.
void OcclusionPass::bindDepthPictures(const GpuFrame& frame, SDL_GPURenderPass* pass, const DrawUniforms& u) const {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&u);
    // The fragment part lies further back in the same block, so it is pushed from its own offset,
    // apart from the vertex part.
    SDL_PushGPUFragmentUniformData(frame.commands, 0, bytes + DrawUniforms::kFragmentOffset,
                                   DrawUniforms::kFragmentBytes);
    // Texture 0 goes to sampler slot 0 and texture 6 to slot 1, the two that the textured depth
    // shader was made with. Each keeps its own clamp or repeat setting.
    const TextureBinding& base = u.textures[0];
    const TextureBinding& mask = u.textures[6];
    const SDL_GPUTextureSamplerBinding pairs[2] = {
        {drawing->textureFor(base), base.clamp ? samplers->clamping : samplers->repeating},
        {drawing->textureFor(mask), mask.clamp ? samplers->clamping : samplers->repeating}};
    SDL_BindGPUFragmentSamplers(pass, 0, pairs, 2);
}

void OcclusionPass::drawPictures(const GpuFrame& frame) const {
    const OcclusionTargets& t = targets;
    SDL_GPUSampler* const nearest = samplers->nearest;
    const bool half = t.halfSize;
    // Comes first in half-size mode because both the blur and the upsampling read it.
    if (half) drawScreen(frame.commands, t.halfDepth, pipelines.halfDepth, {{t.depth, nearest}});
    // These sizes must equal those of the raw target: a width of 1921 gives 961 in half-size mode.
    const OcclusionUniforms values =
        occlusionUniforms(frame.view, half ? (t.width + 1) / 2 : t.width, half ? (t.height + 1) / 2 : t.height,
                          frame.width, frame.height, strength);
    // Pushed once before the pass begins; only the occlusion shader takes uniforms, while the blur
    // and upsampling have none.
    SDL_PushGPUFragmentUniformData(frame.commands, 0, &values, sizeof(values));
    drawScreen(frame.commands, t.raw, pipelines.occlusion, {{t.depth, nearest}, {t.normals, nearest}});
    // At full size the blur writes the final picture directly. At half size it goes to scratch,
    // and the next pass brings it to full size with the help of both depths.
    drawScreen(frame.commands, half ? t.scratch : t.occlusion, pipelines.blur,
               {{t.raw, nearest}, {half ? t.halfDepth : t.depth, nearest}});
    if (half)
        drawScreen(frame.commands, t.occlusion, pipelines.upsample,
                   {{t.scratch, nearest}, {t.halfDepth, nearest}, {t.depth, nearest}});
}

// Must follow drawOcclusion in the same frame, since it reads that call's depth, normals and
// finished occlusion. Returns false without drawing when a target, a pipeline or the filled light
// is lacking.
bool OcclusionPass::drawBounce(const GpuFrame& frame) const {
    const OcclusionTargets& t = targets;
    SDL_GPUSampler* const nearest = samplers->nearest;
    // Null when there is no lighting, and the test below stops at `!filled` before it would reach
    // through the null pointer.
    SDL_GPUBuffer* filled = lighting ? lighting->filledLightBuffer : nullptr;
    if (!pipelines.bounce || !pipelines.bounceUp || !t.quarterBounce || !t.bounce || !filled ||
        !(lighting->filledLight[7] > 0))
        return false;
    SDL_GPUBuffer* balls = lighting->ballBuffer;
    SDL_GPUBuffer* ground = lighting->litGroundBuffer;
    // A missing ball buffer is passed on as a count of zero, so the shader has no balls to look
    // up.
    const BounceUniforms values = bounceUniforms(frame.view, frame.width, frame.height, lighting->litGround,
                                                 lighting->filledLight, balls ? lighting->ballCount : 0);
    SDL_PushGPUFragmentUniformData(frame.commands, 0, &values, sizeof(values));
    // The pipeline declares three storage buffers, so every slot needs one bound. The filled
    // light's buffer fills the slot of a missing one.
    drawScreen(frame.commands, t.quarterBounce, pipelines.bounce, {{t.depth, nearest}, {t.normals, nearest}},
               {filled, balls ? balls : filled, ground ? ground : filled});
    // Scales the quarter-size light up to the full frame, with full-size depth, normals and
    // occlusion to guide it.
    drawScreen(frame.commands, t.bounce, pipelines.bounceUp,
               {{t.quarterBounce, nearest}, {t.depth, nearest}, {t.occlusion, nearest}, {t.normals, nearest}});
    return true;
}

// Returns true when an occlusion picture was drawn. On false the shared flags are left as they
// came, and depthLaid is false.
bool SdlGpuRenderer::occlusionFrame(const Frame& frame, std::span<const Draw> opaque,
                                    std::vector<DrawUniforms>& uniforms, ShadowUniforms& shared, bool singleSampled,
                                    bool& depthLaid) {
    depthLaid = false;
    if (!frame.fullFrame) return false;
    // Concerns only the case without occlusion: lit ground then keeps the pipelines alive for the
    // bounce. With a strength above zero they exist anyway, and the bounce is still tried below.
    const bool bounce = occlusion.strength <= 0 && shadows.litGround != nullptr;
    // Synced only when the wish changes, so a failed attempt to make the pipelines isn't repeated
    // each frame.
    if (bounce != occlusion.bounceWanted) {
        occlusion.bounceWanted = bounce;
        occlusion.syncPipelines();
    }
    if (!occlusion.ready(frame.width, frame.height)) return false;
    // The caller's vector is filled in draw order, which is what lets drawOcclusion pair it with
    // `opaque`.
    uniforms.clear();
    for (const Draw& draw : opaque)
        uniforms.push_back(FramePlan::uniformsFor(*this, *this, frame.view, draw, 0));
    occlusion.drawOcclusion(frame, opaque, uniforms);
    // The occlusion picture is the fallback; the bounce picture takes its place only when it was
    // really drawn.
    occlusion.inForce = occlusion.targets.occlusion;
    if (occlusion.drawBounce(frame)) {
        occlusion.inForce = occlusion.targets.bounce;
        shared.bounceFlag = 1;
    }
    // Any one of these rules it out: several samples, a prepared drawing or depth override,
    // neighbouring ground, or a water material among the opaque draws.
    depthLaid = singleSampled && !preparedTargets.drawing && !preparedTargets.depthOverride &&
                shared.neighborGroundCount == 0 && !hasWaterMaterial(opaque);
    (occlusion.strength > 0 ? shared.occlusionOn : shared.bounceOnly) = 1;
    // Pushed after the flags are set, so the draws that follow see them. It uses slot 1, while the
    // passes above used slot 0.
    SDL_PushGPUFragmentUniformData(frame.commands, 1, &shared, sizeof(shared));
    return true;
}

} // namespace wrn::render
