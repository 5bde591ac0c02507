#include "render/sdlgpu/mirror_passes.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/mirror_views.h"
#include "render/sdlgpu/scene_gpu.h"

#include <algorithm>
#include <vector>

namespace wrn::render {

namespace {

// A mirrored view's lists and the wall mirrors' planning, per recording thread, emptied but never freed.
struct MirrorLists {
    std::vector<Draw> opaque;
    std::vector<Draw> layers;
    std::vector<Draw> blended;
    std::vector<Draw> glasses;
    std::vector<MirrorGlass> inView;
    std::vector<int> glassImage;
    std::vector<MirrorImage> images;
};

MirrorLists& mirrorLists() {
    thread_local MirrorLists lists;
    return lists;
}

using V3 = std::array<float, 3>;

constexpr std::array<float, 4> kWholeView{-1, 1, -1, 1};
// The pool mirror's plane lies this far below the surface.
constexpr float kPoolMirrorDrop = 0.01f;

V3 reflectedPoint(const V3& p, const std::array<float, 4>& plane) {
    const float side = plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
    return {p[0] - 2 * side * plane[0], p[1] - 2 * side * plane[1], p[2] - 2 * side * plane[2]};
}

V3 reflectedDirection(const V3& v, const std::array<float, 4>& plane) {
    const float along = plane[0] * v[0] + plane[1] * v[1] + plane[2] * v[2];
    return {v[0] - 2 * along * plane[0], v[1] - 2 * along * plane[1], v[2] - 2 * along * plane[2]};
}

bool isGrid(scene::Part part) {
    return part == scene::Part::kGroundGrid || part == scene::Part::kGridBelow || part == scene::Part::kGridLevel;
}

bool mirrorOrWater(const scene::Material& m) {
    return fields::mirrorGlass(m) || fields::pondWater(m) || fields::poolWater(m) || fields::skirtSeaWater(m);
}

// Whether a mirrored view of the kind draws the draw.
bool keeps(SdlGpuRenderer::Mirrored kind, const Draw& draw) {
    const scene::Instance& in = *draw.instance;
    switch (kind) {
    case SdlGpuRenderer::Mirrored::kPool:
        return !fields::water(in) && !(draw.material && fields::pondWater(*draw.material)) && !isGrid(in.part);
    case SdlGpuRenderer::Mirrored::kSkirtSea:
    case SdlGpuRenderer::Mirrored::kWater:
        return fields::seaReflection(in);
    case SdlGpuRenderer::Mirrored::kImage:
        return !fields::water(in) && !(draw.material && mirrorOrWater(*draw.material));
    }
    return false;
}

void keepOnly(SdlGpuRenderer::Mirrored kind, std::vector<Draw>& draws) {
    draws.erase(std::remove_if(draws.begin(), draws.end(), [kind](const Draw& d) { return !keeps(kind, d); }),
                draws.end());
}

// Two flag lists exchanged for one pass and exchanged back however it ends.
struct SwappedFlags {
    SwappedFlags(std::vector<unsigned char>& a, std::vector<unsigned char>& b) : one(a), other(b) { one.swap(other); }
    ~SwappedFlags() { one.swap(other); }
    SwappedFlags(const SwappedFlags&) = delete;
    SwappedFlags& operator=(const SwappedFlags&) = delete;

    std::vector<unsigned char>& one;
    std::vector<unsigned char>& other;
};

} // namespace

bool SdlGpuRenderer::mirrorReady(MirrorTarget& target, unsigned width, unsigned height) {
    if (target.colour && target.depth && target.width == width && target.height == height) return true;
    for (SDL_GPUTexture* old : {target.colour, target.depth})
        if (old) SDL_ReleaseGPUTexture(gpu, old);
    target = {};
    target.colour = render_detail::makeTexture(
        gpu, colourFormat(), SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, width, height);
    target.depth = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_D32_FLOAT,
                                              SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, width, height);
    if (!target.colour || !target.depth) return false;
    target.width = width;
    target.height = height;
    return true;
}

void SdlGpuRenderer::clearMirror(const Frame& frame, const MirrorTarget& target) {
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target.colour;
    colour.clear_color = {0, 0, 0, 0};
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &colour, 1, nullptr))
        SDL_EndGPURenderPass(pass);
}

void SdlGpuRenderer::drawMirror(const Frame& frame, const std::array<float, 4>& plane, float clipBias,
                                const MirrorTarget& target, Mirrored kind, const std::array<float, 4>& area,
                                bool clear) {
    Camera camera = *frame.view.camera;
    camera.eye = reflectedPoint(camera.eye, plane);
    camera.target = reflectedPoint(camera.target, plane);
    camera.up = reflectedDirection(camera.up, plane);
    Frame mirror = frame;
    mirror.view.camera = &camera;
    mirror.view.viewProj = planeMirror(frame.view.viewProj, plane, clipBias);
    mirror.mirrorFrame = true;
    // The mirrored view swaps left and right, so the glass's area lies swapped in its picture.
    const std::array<float, 4> swapped{-area[1], -area[0], area[2], area[3]};
    FrameView collect = mirror.view;
    collect.viewProj = narrowedTo(mirror.view.viewProj, swapped);

    MirrorLists& lists = mirrorLists();
    lists.opaque.clear();
    lists.layers.clear();
    lists.blended.clear();
    FramePlan::collectDraws(*this, *this, collect, lists.opaque, lists.layers, lists.blended);
    for (std::vector<Draw>* list : {&lists.opaque, &lists.layers, &lists.blended})
        keepOnly(kind, *list);

    SDL_GPUColorTargetInfo colour{};
    colour.texture = target.colour;
    colour.clear_color = {0, 0, 0, 1};
    colour.load_op = clear ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = target.depth;
    depth.clear_depth = 0;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    depth.store_op = SDL_GPU_STOREOP_DONT_CARE;
    mirror.pass = SDL_BeginGPURenderPass(frame.commands, &colour, 1, &depth);
    if (!mirror.pass) return;
    const Scissor cut = mirrorScissor(swapped, frame.width, frame.height);
    const SDL_Rect scissor{cut.left, cut.top, cut.width, cut.height};
    SDL_SetGPUScissor(mirror.pass, &scissor);
    SDL_GPUTexture* sky = kind == Mirrored::kWater ? shown->waterSky : shown->skybox;
    if (sky) drawSky(mirror, mirror.pass, sky, skyValues(mirroredSkyCamera(frame.view, plane)));
    drawList(mirror, lists.opaque, 0, {}, false);
    if (kind == Mirrored::kWater) {
        if (shown->terrainIndexCount != 0) drawTerrain(mirror, mirror.pass, mirror.view.viewProj, true);
        if (shown->roadIndexCount != 0) drawRoads(mirror);
    }
    drawList(mirror, lists.layers, 1, {}, false);
    if (kind == Mirrored::kWater)
        drawBlended(mirror, lists.blended);
    else
        drawList(mirror, lists.blended, 1, {}, false);
    SDL_EndGPURenderPass(mirror.pass);
}

SDL_GPURenderPass* SdlGpuRenderer::beginClearedPass(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* colour,
                                                    SDL_FColor clearColour, SDL_GPUTexture* depth, float clearDepth) {
    SDL_GPUColorTargetInfo colourTarget{};
    colourTarget.texture = colour;
    colourTarget.clear_color = clearColour;
    colourTarget.load_op = SDL_GPU_LOADOP_CLEAR;
    colourTarget.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depthTarget{};
    depthTarget.texture = depth;
    depthTarget.clear_depth = clearDepth;
    depthTarget.load_op = SDL_GPU_LOADOP_CLEAR;
    depthTarget.store_op = SDL_GPU_STOREOP_DONT_CARE;
    depthTarget.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depthTarget.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
    return SDL_BeginGPURenderPass(commands, &colourTarget, 1, &depthTarget);
}

void SdlGpuRenderer::drawReflection(const Frame& frame) {
    if (reflections) {
        drawMirror(frame, {0, 0, 1, -shown->waterLevel}, 0, mirrors.reflection, Mirrored::kWater, kWholeView, true);
        return;
    }
    SDL_GPURenderPass* pass =
        beginClearedPass(frame.commands, mirrors.reflection.colour, {0, 0, 0, 0}, mirrors.reflection.depth, 0);
    if (!pass) return;
    // Without a sky cube the cleared picture is kept.
    if (shown->waterSky) drawSky(frame, pass, shown->waterSky, skyValues(mirroredSkyCamera(frame.view)));
    SDL_EndGPURenderPass(pass);
}

void SdlGpuRenderer::drawMirrorImages(const Frame& frame, std::initializer_list<std::span<const Draw>> lists) {
    MirrorLists& m = mirrorLists();
    m.glasses.clear();
    m.inView.clear();
    for (std::span<const Draw> list : lists)
        for (const Draw& draw : list)
            if (const auto glass = mirrorGlass(frame.view, draw, frame.width, frame.height)) {
                m.glasses.push_back(draw);
                m.inView.push_back(*glass);
            }
    if (m.glasses.empty()) return;
    planMirrors(m.inView, kMirrorSlots, m.images, m.glassImage);
    const std::vector<MirrorImage>& planned = m.images;
    std::array<bool, kMirrorSlots> used{}, ready{}, drawn{};
    for (const MirrorImage& image : planned)
        if (image.slot >= 0 && image.slot < kMirrorSlots) used[static_cast<std::size_t>(image.slot)] = true;
    for (std::size_t slot = 0; slot < used.size(); ++slot)
        ready[slot] = used[slot] && mirrorReady(mirrors.images[slot], frame.width, frame.height);
    for (const MirrorImage& image : planned) {
        if (image.slot < 0 || image.slot >= kMirrorSlots || !ready[static_cast<std::size_t>(image.slot)]) continue;
        const auto slot = static_cast<std::size_t>(image.slot);
        drawMirror(frame, image.plane, 0, mirrors.images[slot], Mirrored::kImage, image.area, !drawn[slot]);
        drawn[slot] = true;
    }
    for (std::size_t g = 0; g < m.glasses.size(); ++g) {
        const int image = m.glassImage[g];
        if (image < 0) continue;
        const int slot = planned[static_cast<std::size_t>(image)].slot;
        if (ready[static_cast<std::size_t>(slot)])
            mirrors.glassesShown.push_back({m.glasses[g].primitive, m.glasses[g].instance, slot});
    }
}

const SdlGpuRenderer::ShownGlass* SdlGpuRenderer::shownGlassOf(const Draw& draw) const {
    for (const ShownGlass& glass : mirrors.glassesShown)
        if (glass.primitive == draw.primitive && glass.instance == draw.instance) return &glass;
    return nullptr;
}

void SdlGpuRenderer::drawMirrorGlass(const Frame& frame, const Draw& draw, int slot) {
    const GpuPrimitive& primitive = *draw.primitive;
    if (!pipelinesInForce->mirror || slot < 0 || slot >= kMirrorSlots || primitive.mesh >= shown->slots.size()) return;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipelinesInForce->mirror);
    const MirrorUniforms u = FramePlan::mirrorUniformsFor(frame.view, draw);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const SDL_GPUTextureSamplerBinding picture{mirrors.images[static_cast<std::size_t>(slot)].colour, sampler.clamping};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, &picture, 1);
    drawRigid(frame, primitive);
}

void SdlGpuRenderer::drawFramePoolMirror(const Frame& frame, const std::vector<Draw>& blended) {
    const Draw* pool = FramePlan::poolWater(blended);
    if (!pool || !pipelinesInForce->pool || !mirrorReady(mirrors.pool, frame.width, frame.height)) return;
    const GpuPrimitive& p = *pool->primitive;
    // Pool water keeps no flat plane of its own; its box's top is the surface.
    const float surface = p.hasPlane && p.plane[2] != 0 ? -p.plane[3] / p.plane[2] : p.boxHigh[2];
    const float height = fields::rows(fields::place(*pool->instance))[11] + surface - kPoolMirrorDrop;
    const std::array<float, 4> plane{0, 0, 1, -height};
    if (!preparedTargets.poolViews.empty()) {
        // A prepared shot's pool reflects the instances it names, over the whole view.
        const SwappedFlags seen(RendererState::shown, preparedTargets.poolViews);
        drawMirror(frame, plane, 0, mirrors.pool, Mirrored::kPool, kWholeView, true);
    } else if (reflections) {
        drawMirror(frame, plane, 0, mirrors.pool, Mirrored::kPool,
                   poolMirrorArea(frame.view, blended, frame.width, frame.height), true);
    } else {
        clearMirror(frame, mirrors.pool);
    }
    mirrors.poolDrawn = true;
}

void SdlGpuRenderer::drawFrameSeaMirror(const Frame& frame, const std::vector<Draw>& blended) {
    const Draw* sea = FramePlan::skirtSea(blended);
    if (shown->waterSea) {
        // Around a lot by the sea the skirt sea shows the water reflection, and no sheet is drawn.
        mirrors.seaOverReflection = frame.reflectionReady && reflections && sea && pipelinesInForce->sea;
        mirrors.seaReflectionReady = mirrors.seaOverReflection;
        return;
    }
    if (!sea || !reflections || !seaReflections || !pipelinesInForce->sea) return;
    if (!mirrorReady(mirrors.sea, frame.width, frame.height)) return;
    const float height = fields::rows(fields::place(*sea->instance))[11] + sea->primitive->boxHigh[2];
    drawMirror(frame, {0, 0, 1, -height}, 0, mirrors.sea, Mirrored::kSkirtSea, kWholeView, true);
    mirrors.seaReflectionReady = true;
}

void MirrorPasses::startFrame() {
    glassesShown.clear();
    poolDrawn = false;
    seaReflectionReady = false;
    seaOverReflection = false;
}

void MirrorPasses::releaseTargets(SDL_GPUDevice* gpu) {
    for (MirrorTarget* target : {&images[0], &images[1], &images[2], &pool, &sea, &reflection}) {
        for (SDL_GPUTexture* texture : {target->colour, target->depth})
            if (texture) SDL_ReleaseGPUTexture(gpu, texture);
        *target = {};
    }
    glassesShown.clear();
}

} // namespace wrn::render
