/*
 * Builds the renderer's graphics pipelines, most of them into a caller's PassPipelines set, the
 * caustics and shadow ones into fixedPipelines. Each maker loads its shaders into local Shader
 * objects, fills a PipelineSpec with blend, depth and cull state and hands it to makePipeline. The
 * sample count and picture flag given by the caller decide which variant of a set is made. The
 * caustics and shadow makers also go on to make the textures their pipelines draw into, and the
 * shadow maker ends by calling the object shadow one. Handles are stored without releasing what
 * was there, so an earlier set has to be released first.
 */
#include "render/sdlgpu/pipeline_spec.h"
#include "render/sdlgpu/sdl_gpu_renderer.h"

#include <algorithm>

namespace wrn::render {

using render_detail::Blend;
using render_detail::Layout;
using render_detail::makePipeline;
using render_detail::PipelineSpec;
using render_detail::Shader;
using Path = std::filesystem::path;

namespace {

constexpr SDL_GPUBlendFactor kOne = SDL_GPU_BLENDFACTOR_ONE;
constexpr SDL_GPUBlendFactor kZero = SDL_GPU_BLENDFACTOR_ZERO;
constexpr SDL_GPUBlendFactor kSourceAlpha = SDL_GPU_BLENDFACTOR_SRC_ALPHA;
constexpr SDL_GPUBlendFactor kLessSourceAlpha = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
constexpr SDL_GPUBlendFactor kDestinationColour = SDL_GPU_BLENDFACTOR_DST_COLOR;
constexpr SDL_GPUCullMode kBack = SDL_GPU_CULLMODE_BACK;

// The four factors are source colour, destination colour, source alpha, destination alpha. Alpha
// accumulates as coverage: a source alpha of 0.5 over a target alpha of 1 gives 0.5 + 0.5 = 1, so
// an opaque target stays opaque.
constexpr Blend kOver{kSourceAlpha, kLessSourceAlpha, kOne, kLessSourceAlpha};
// The alpha factors zero and one leave the target's alpha as it was; only colour is added.
constexpr Blend kAdd{kSourceAlpha, kOne, kZero, kOne};
// Alpha is weighted like colour, so 0.5 over a target alpha of 1 gives 0.25 + 0.5 = 0.75, unlike
// kOver's 1.
constexpr Blend kOverBoth{kSourceAlpha, kLessSourceAlpha, kSourceAlpha, kLessSourceAlpha};
// For shaders whose colour is already multiplied by alpha; weighting it by source alpha again
// would darken soft edges.
constexpr Blend kPremultiplied{kOne, kLessSourceAlpha, kOne, kLessSourceAlpha};

// The sampler count is fixed at 0 here. The counts have to agree with what the compiled shader
// declares, because SDL lays out the resource slots from them.
Shader vertex(SDL_GPUDevice* device, const Path& folder, const char* name, unsigned uniforms, unsigned storage = 0) {
    return Shader(device, folder, name, SDL_GPU_SHADERSTAGE_VERTEX, 0, uniforms, storage);
}

Shader fragment(SDL_GPUDevice* device, const Path& folder, const char* name, unsigned samplers, unsigned uniforms,
                unsigned storage = 0) {
    return Shader(device, folder, name, SDL_GPU_SHADERSTAGE_FRAGMENT, samplers, uniforms, storage);
}

// Pictures keep a true alpha channel: alpha blends as colour does.
Blend forPicture(Blend blend) {
    // Copies the colour factors over the alpha ones: kOver turns into the factors of kOverBoth,
    // and kAdd then adds source alpha squared to the target's alpha instead of leaving it alone.
    return {blend.sourceColour, blend.destinationColour, blend.sourceColour, blend.destinationColour};
}

// One scene mode's state over the set's shaders and targets.
PipelineSpec sceneMode(PipelineSpec spec, int mode, bool forPictures) {
    // Modes 0, 5, 8 and 10 match no case and keep the blend the spec came with.
    switch (mode) {
    case 1:
    case 4:
    case 9:
        spec.blend = kOver;
        break;
    case 2:
        spec.blend = kAdd;
        break;
    case 3:
        // Adds the source at full weight, ignoring its alpha, where kAdd scales it by alpha first.
        spec.blend = Blend{kOne, kOne, kZero, kOne};
        break;
    case 6:
        // Source alpha decides how much of the target survives under the added colour: 0 replaces
        // it, 1 adds to it in full.
        spec.blend = Blend{kOne, kSourceAlpha, kZero, kOne};
        break;
    case 7:
        // With depthWrite set below, this mode fills the depth buffer and leaves no colour.
        spec.colourWrites = false;
        break;
    default:
        break;
    }
    // Has to come after the switch, so that it rewrites whichever blend was chosen; modes without
    // a blend are passed over.
    if (forPictures && spec.blend) spec.blend = forPicture(*spec.blend);
    spec.depthTest = true;
    // Modes 4 and 9 blend like mode 1 but also write depth, so they hide what is drawn behind them
    // later. The remaining blended modes only test.
    spec.depthWrite = mode == 0 || mode == 4 || mode == 7 || mode == 9;
    // The two line modes draw both faces whatever side was asked for. Their biases are opposite:
    // mode 8 raises the depth value and mode 10 lowers it, which moves the lines to different
    // sides of a surface at the same depth.
    if (mode == 8 || mode == 10) {
        spec.fill = SDL_GPU_FILLMODE_LINE;
        spec.cull = SDL_GPU_CULLMODE_NONE;
        spec.biasConstant = mode == 8 ? 2.0f : -2.0f;
        spec.biasSlope = mode == 8 ? 1.0f : -1.0f;
    }
    // A constant bias without a slope part; mode 9 stays filled and keeps the cull mode it was
    // given.
    if (mode == 9) spec.biasConstant = 2;
    return spec;
}

} // namespace

// Fills set.scene with each mix of still or skinned mesh, culled or two-sided face and scene mode,
// all sharing one fragment shader. The single-sample set that is not for pictures also fills
// mirrors.scene, so making that set replaces the mirror pipelines too.
void SdlGpuRenderer::makeScenePipelines(const Path& folder, PassPipelines& set, int samples, bool forPictures) {
    const Shader still = vertex(gpu, folder, "scene.vert", 1);
    const Shader skinned = vertex(gpu, folder, "skinned.vert", 1, 2);
    const Shader shading = fragment(gpu, folder, "scene.frag", 16, 2, 2);
    const bool windowSet = samples == 1 && !forPictures;
    auto makeInto = [&](std::array<SDL_GPUGraphicsPipeline*, kScenePipelines>& into, bool clip) {
        for (int kind = 0; kind < 2; ++kind) {
            for (int side = 0; side < 2; ++side) {
                for (int mode = 0; mode < kSceneModes; ++mode) {
                    // Mode 5 exists only in the unclipped window set. Elsewhere its slots are left
                    // untouched, so code that picks a pipeline by index can't count on one being
                    // there.
                    if (mode == 5 && (!windowSet || clip)) continue;
                    PipelineSpec spec{kind ? skinned.get() : still.get(), shading.get(), Layout::Mesh};
                    spec.skinned = kind == 1;
                    spec.cull = side == 0 ? kBack : SDL_GPU_CULLMODE_NONE;
                    spec.colour = colourFormat();
                    spec.samples = samples;
                    spec.depthClip = clip;
                    // The index runs by mode, then side, then kind. Mode 3, two-sided (1), skinned
                    // (1) lands at 3 + kSceneModes * (1 + 2) = 3 + 3 * kSceneModes. Code that
                    // looks a pipeline up has to use the same formula.
                    into[static_cast<std::size_t>(mode + kSceneModes * (side + 2 * kind))] =
                        makePipeline(gpu, sceneMode(spec, mode, forPictures), "pipeline");
                }
            }
        }
    };
    makeInto(set.scene, false);
    // The mirror variants differ from the window's in having depth clipping on, so geometry beyond
    // the depth range is cut instead of clamped.
    if (windowSet) makeInto(mirrors.scene, true);
}

void SdlGpuRenderer::makePoolPipeline(const Path& folder, PassPipelines& set, int samples, bool forPictures) {
    const Shader shape = vertex(gpu, folder, "pool.vert", 1);
    const Shader shading = fragment(gpu, folder, "pool.frag", 2, 0);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Mesh, 2};
    // Gives pictures the same factors that forPicture would make from kOver.
    spec.blend = forPictures ? kOverBoth : kOver;
    spec.depthTest = true;
    spec.cull = kBack;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.pool = makePipeline(gpu, spec, "pool pipeline");
}

// Sets neither a depth test nor a cull mode, so sprites cover each other by draw order alone.
void SdlGpuRenderer::makeSpritePipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "ui.vert", 1);
    const Shader shading = fragment(gpu, folder, "ui.frag", 1, 1);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Sprite};
    spec.blend = kOver;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.sprite = makePipeline(gpu, spec, "sprite pipeline");
}

void SdlGpuRenderer::makeParticlePipelines(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "particle.vert", 1);
    const Shader shading = fragment(gpu, folder, "particle.frag", 1, 1);
    for (int mode = 0; mode < kParticleModes; ++mode) {
        PipelineSpec spec{shape.get(), shading.get(), Layout::Particle};
        // Modes 0 to 3 blend over, 4 to 6 add, and the rest multiply the target by the source
        // colour while keeping the target's alpha.
        spec.blend = mode < 4 ? kOver : mode < 7 ? kAdd : Blend{kDestinationColour, kZero, kZero, kOne};
        // The additive modes repeat the first three depth choices: mode 5 gives 5 - 4 = 1, a test
        // behind, and mode 6 gives 2, no test. Only mode 3 writes depth.
        const int depth = mode < 4 ? mode : mode < 7 ? mode - 4 : 0; // 0 test, 1 test behind, 2 none, 3 write
        spec.depthTest = depth != 2;
        spec.depthWrite = depth == 3;
        // A strict compare rejects a particle that lies at exactly the stored depth.
        if (depth == 1) spec.compare = SDL_GPU_COMPAREOP_LESS;
        spec.depthClip = true;
        spec.colour = colourFormat();
        spec.samples = samples;
        set.particle[static_cast<std::size_t>(mode)] = makePipeline(gpu, spec, "particle pipeline");
    }
}

void SdlGpuRenderer::makeTerrainPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "terrain.vert", 1);
    // The five samplers and one uniform block are what drawTerrain binds and pushes; change both
    // together.
    const Shader shading = fragment(gpu, folder, "terrain.frag", 5, 1);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Terrain};
    spec.depthTest = spec.depthWrite = true;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.terrain = makePipeline(gpu, spec, "terrain pipeline");
}

void SdlGpuRenderer::makeRoadPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "road.vert", 1);
    const Shader shading = fragment(gpu, folder, "road.frag", 2, 1);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Road};
    spec.blend = kOver;
    // Roads blend with the ground yet write depth, so even their transparent parts can hide things
    // drawn later behind them.
    spec.depthTest = spec.depthWrite = true;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.road = makePipeline(gpu, spec, "road pipeline");
}

void SdlGpuRenderer::makeImposterPipelines(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "imposter.vert", 1);
    const Shader shading = fragment(gpu, folder, "imposter.frag", 1, 1);
    // One row of state per imposter mode; an empty blend means the pixels simply replace the
    // target.
    struct Mode {
        std::optional<Blend> blend;
        bool depthWrite;
        bool culled;
    };
    // drawImposters picks a pipeline by the step's mode, so the order of the rows matters. Row 0
    // multiplies: source 0.5 with alpha 1 over a target of 0.8 gives 0.4, while a source of all
    // zeros leaves 0.8. Rows 1 and 2 differ only in writing depth, rows 4 and 5 only in culling.
    // Row 3 is the one without blending.
    const std::array<Mode, kImposterModes> modes{
        {{Blend{kDestinationColour, kLessSourceAlpha, kDestinationColour, kLessSourceAlpha}, false, true},
         {kPremultiplied, false, true},
         {kPremultiplied, true, true},
         {std::nullopt, true, false},
         {kOverBoth, false, true},
         {kOverBoth, false, false}}};
    for (std::size_t mode = 0; mode < modes.size(); ++mode) {
        PipelineSpec spec{shape.get(), shading.get(), Layout::Imposter};
        spec.blend = modes[mode].blend;
        spec.depthTest = true;
        spec.depthWrite = modes[mode].depthWrite;
        spec.cull = modes[mode].culled ? kBack : SDL_GPU_CULLMODE_NONE;
        spec.colour = colourFormat();
        spec.samples = samples;
        set.imposter[mode] = makePipeline(gpu, spec, "imposter pipeline");
    }
}

void SdlGpuRenderer::makeSkyPipeline(const Path& folder, PassPipelines& set, int samples) {
    // This vertex shader takes no uniforms and the spec names no vertex layout, which lets the
    // caustics and blur pipelines below reuse it.
    const Shader shape = vertex(gpu, folder, "sky.vert", 0);
    const Shader shading = fragment(gpu, folder, "sky.frag", 1, 1);
    PipelineSpec spec{shape.get(), shading.get()};
    spec.colour = colourFormat();
    spec.samples = samples;
    set.sky = makePipeline(gpu, spec, "sky pipeline");
}

void SdlGpuRenderer::makeWaterPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "water.vert", 1);
    const Shader shading = fragment(gpu, folder, "water.frag", 2, 1);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Water};
    spec.blend = kOver;
    // Tests depth without asking for depth writes, so the water is hidden by nearer things but
    // doesn't hide what is drawn after it.
    spec.depthTest = true;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.water = makePipeline(gpu, spec, "water pipeline");
}

void SdlGpuRenderer::makeSeaPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "sea.vert", 1);
    const Shader shading = fragment(gpu, folder, "sea.frag", 2, 0);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Mesh, 4};
    spec.blend = kOver;
    spec.depthTest = true;
    spec.cull = kBack;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.sea = makePipeline(gpu, spec, "sea pipeline");
}

void SdlGpuRenderer::makePondPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "pond.vert", 1);
    const Shader shading = fragment(gpu, folder, "pond.frag", 3, 1);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Mesh, 4};
    // Unlike the water and the sea, the pond takes premultiplied colour and writes depth.
    spec.blend = kPremultiplied;
    spec.depthTest = spec.depthWrite = true;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.pond = makePipeline(gpu, spec, "pond pipeline");
}

void SdlGpuRenderer::makeMirrorPipeline(const Path& folder, PassPipelines& set, int samples) {
    const Shader shape = vertex(gpu, folder, "mirror.vert", 1);
    const Shader shading = fragment(gpu, folder, "mirror.frag", 1, 0);
    PipelineSpec spec{shape.get(), shading.get(), Layout::Mesh, 1};
    spec.depthTest = spec.depthWrite = true;
    spec.cull = kBack;
    spec.colour = colourFormat();
    spec.samples = samples;
    set.mirror = makePipeline(gpu, spec, "mirror pipeline");
}

// Makes the pipeline that draws the caustics picture and a still and a skinned one for the pool's
// shadow map, then the textures for both.
void SdlGpuRenderer::makeCausticsPipelines(const Path& folder) {
    const Shader full = vertex(gpu, folder, "sky.vert", 0);
    const Shader caustics = fragment(gpu, folder, "caustics.frag", 1, 1);
    const Shader still = vertex(gpu, folder, "scene.vert", 1);
    const Shader skinned = vertex(gpu, folder, "skinned.vert", 1, 2);
    const Shader shadow = fragment(gpu, folder, "pool_shadow.frag", 0, 0);
    PipelineSpec spec{full.get(), caustics.get()};
    // A pipeline has to match the attachments of its pass, and the caustics picture is drawn
    // without a depth texture.
    spec.hasDepth = false;
    fixedPipelines.caustics = makePipeline(gpu, spec, "caustics pipeline");
    for (int kind = 0; kind < 2; ++kind) {
        PipelineSpec depth{kind ? skinned.get() : still.get(), shadow.get(), Layout::Mesh};
        depth.skinned = kind == 1;
        depth.depthTest = depth.depthWrite = true;
        // Keeps the nearest surface at each texel, whatever order the meshes come in.
        depth.compare = SDL_GPU_COMPAREOP_LESS;
        depth.depthClip = true;
        // Has to stay the format that makeCausticsTargets gives poolShadowMap.
        depth.colour = SDL_GPU_TEXTUREFORMAT_R32_FLOAT;
        fixedPipelines.poolShadow[static_cast<std::size_t>(kind)] = makePipeline(gpu, depth, "caustics pipeline");
    }
    makeCausticsTargets();
}

// The inner block ends the lives of the shader objects before textures, samplers and the object
// shadow pipelines are made. Anything that throws later leaves the finished pipelines in
// fixedPipelines, where releaseDevicePipelines finds them.
void SdlGpuRenderer::makeShadowPipelines(const Path& folder) {
    {
        const Shader skinned = vertex(gpu, folder, "skinned.vert", 1, 2);
        const Shader caster = fragment(gpu, folder, "shadow_caster.frag", 0, 0);
        const Shader full = vertex(gpu, folder, "sky.vert", 0);
        const Shader blur = fragment(gpu, folder, "shadow_blur.frag", 1, 1);
        PipelineSpec spec{skinned.get(), caster.get(), Layout::Mesh};
        spec.skinned = true;
        // The caster draws into a colour picture alone, so no depth test sorts its triangles.
        spec.hasDepth = false;
        fixedPipelines.shadowCaster = makePipeline(gpu, spec, "shadow pipeline");
        PipelineSpec blurring{full.get(), blur.get()};
        blurring.hasDepth = false;
        fixedPipelines.shadowBlur = makePipeline(gpu, blurring, "shadow pipeline");
    }
    makeShadowTargets();
    makeShadowSamplers();
    makeObjectShadowPipelines(folder);
}

// The counterpart for still meshes: it uses scene.vert in place of the skinned shader and has a
// blur shader of its own.
void SdlGpuRenderer::makeObjectShadowPipelines(const Path& folder) {
    {
        const Shader still = vertex(gpu, folder, "scene.vert", 1);
        const Shader caster = fragment(gpu, folder, "shadow_caster.frag", 0, 0);
        const Shader full = vertex(gpu, folder, "sky.vert", 0);
        const Shader blur = fragment(gpu, folder, "object_blur.frag", 1, 1);
        PipelineSpec spec{still.get(), caster.get(), Layout::Mesh};
        spec.hasDepth = false;
        fixedPipelines.objectShadowCaster = makePipeline(gpu, spec, "object shadow pipeline");
        PipelineSpec blurring{full.get(), blur.get()};
        blurring.hasDepth = false;
        fixedPipelines.objectShadowBlur = makePipeline(gpu, blurring, "object shadow pipeline");
    }
    makeObjectShadowTargets();
}

// Covers the pipelines in fixedPipelines only, not the PassPipelines sets. The list is written by
// hand, so a new fixed pipeline has to be added here or it outlives the release.
void SdlGpuRenderer::releaseDevicePipelines() {
    for (SDL_GPUGraphicsPipeline** pipeline :
         {&fixedPipelines.caustics, &fixedPipelines.poolShadow[0], &fixedPipelines.poolShadow[1],
          &fixedPipelines.shadowCaster, &fixedPipelines.shadowBlur, &fixedPipelines.objectShadowCaster,
          &fixedPipelines.objectShadowBlur})
        render_detail::releasePipeline(gpu, *pipeline);
}

} // namespace wrn::render
