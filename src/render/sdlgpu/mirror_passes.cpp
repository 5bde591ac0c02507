#include "render/sdlgpu/mirror_passes.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/mirror_views.h"
#include "render/sdlgpu/uploads.h"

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
bool keeps(Mirrored kind, const Draw& draw) {
    const scene::Instance& in = *draw.instance;
    switch (kind) {
    case Mirrored::kPool:
        return !fields::water(in) && !(draw.material && fields::pondWater(*draw.material)) && !isGrid(in.part);
    case Mirrored::kSkirtSea:
    case Mirrored::kWater:
        return fields::seaReflection(in);
    case Mirrored::kImage:
        return !fields::water(in) && !(draw.material && mirrorOrWater(*draw.material));
    }
    return false;
}

void keepOnly(Mirrored kind, std::vector<Draw>& draws) {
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

// A mirrored view's pass: its picture cleared to opaque black or kept, its depth cleared and not kept.
SDL_GPURenderPass* beginMirroredPass(SDL_GPUCommandBuffer* commands, const MirrorTarget& target, bool clear) {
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
    return SDL_BeginGPURenderPass(commands, &colour, 1, &depth);
}

} // namespace

bool MirrorPasses::ready(MirrorTarget& target, unsigned width, unsigned height) {
    if (target.colour && target.depth && target.width == width && target.height == height) return true;
    for (SDL_GPUTexture* old : {target.colour, target.depth})
        if (old) SDL_ReleaseGPUTexture(gpu, old);
    target = {};
    target.colour = render_detail::makeTexture(
        gpu, format, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, width, height);
    target.depth = render_detail::makeTexture(gpu, SDL_GPU_TEXTUREFORMAT_D32_FLOAT,
                                              SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, width, height);
    if (!target.colour || !target.depth) return false;
    target.width = width;
    target.height = height;
    return true;
}

void MirrorPasses::clear(const GpuFrame& frame, const MirrorTarget& target) const {
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target.colour;
    colour.clear_color = {0, 0, 0, 0};
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.commands, &colour, 1, nullptr))
        SDL_EndGPURenderPass(pass);
}

void MirrorPasses::draw(const GpuFrame& frame, const std::array<float, 4>& plane, float clipBias,
                        const MirrorTarget& target, Mirrored kind, const std::array<float, 4>& area, bool clear) {
    Camera camera = *frame.view.camera;
    camera.eye = reflectedPoint(camera.eye, plane);
    camera.target = reflectedPoint(camera.target, plane);
    camera.up = reflectedDirection(camera.up, plane);
    GpuFrame mirror = frame;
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
    FramePlan::collectDraws(*state, *resources, collect, lists.opaque, lists.layers, lists.blended);
    for (std::vector<Draw>* list : {&lists.opaque, &lists.layers, &lists.blended})
        keepOnly(kind, *list);

    mirror.pass = beginMirroredPass(frame.commands, target, clear);
    if (!mirror.pass) return;
    const Scissor cut = mirrorScissor(swapped, frame.width, frame.height);
    const SDL_Rect scissor{cut.left, cut.top, cut.width, cut.height};
    SDL_SetGPUScissor(mirror.pass, &scissor);
    SDL_GPUTexture* sky = kind == Mirrored::kWater ? drawing->waterSky() : drawing->lotSky();
    if (sky) drawing->drawSky(mirror, mirror.pass, sky, skyValues(mirroredSkyCamera(frame.view, plane)));
    drawing->drawList(mirror, lists.opaque, 0, {}, false);
    if (kind == Mirrored::kWater) drawing->drawMirroredGround(mirror);
    drawing->drawList(mirror, lists.layers, 1, {}, false);
    if (kind == Mirrored::kWater)
        drawing->drawBlended(mirror, lists.blended);
    else
        drawing->drawList(mirror, lists.blended, 1, {}, false);
    SDL_EndGPURenderPass(mirror.pass);
}

void MirrorPasses::drawReflection(const GpuFrame& frame, float waterLevel) {
    if (state->reflections) {
        draw(frame, {0, 0, 1, -waterLevel}, 0, reflection, Mirrored::kWater, kWholeView, true);
        return;
    }
    SDL_GPURenderPass* pass =
        render_detail::beginClearedPass(frame.commands, reflection.colour, {0, 0, 0, 0}, reflection.depth, 0);
    if (!pass) return;
    // Without a sky cube the cleared picture is kept.
    if (SDL_GPUTexture* sky = drawing->waterSky())
        drawing->drawSky(frame, pass, sky, skyValues(mirroredSkyCamera(frame.view)));
    SDL_EndGPURenderPass(pass);
}

void MirrorPasses::drawImages(const GpuFrame& frame, std::initializer_list<std::span<const Draw>> lists) {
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
    planMirrors(m.inView, kSlots, m.images, m.glassImage);
    const std::vector<MirrorImage>& planned = m.images;
    std::array<bool, kSlots> used{}, made{}, drawn{};
    for (const MirrorImage& image : planned)
        if (image.slot >= 0 && image.slot < kSlots) used[static_cast<std::size_t>(image.slot)] = true;
    for (std::size_t slot = 0; slot < used.size(); ++slot)
        made[slot] = used[slot] && ready(images[slot], frame.width, frame.height);
    for (const MirrorImage& image : planned) {
        if (image.slot < 0 || image.slot >= kSlots || !made[static_cast<std::size_t>(image.slot)]) continue;
        const auto slot = static_cast<std::size_t>(image.slot);
        draw(frame, image.plane, 0, images[slot], Mirrored::kImage, image.area, !drawn[slot]);
        drawn[slot] = true;
    }
    for (std::size_t g = 0; g < m.glasses.size(); ++g) {
        const int image = m.glassImage[g];
        if (image < 0) continue;
        const int slot = planned[static_cast<std::size_t>(image)].slot;
        if (made[static_cast<std::size_t>(slot)])
            glassesShown.push_back({m.glasses[g].primitive, m.glasses[g].instance, slot});
    }
}

const ShownGlass* MirrorPasses::shownGlassOf(const Draw& draw) const {
    for (const ShownGlass& glass : glassesShown)
        if (glass.primitive == draw.primitive && glass.instance == draw.instance) return &glass;
    return nullptr;
}

bool MirrorPasses::drawShownGlass(const GpuFrame& frame, const Draw& draw) const {
    const ShownGlass* glass = shownGlassOf(draw);
    if (!glass) return false;
    SDL_GPUGraphicsPipeline* pipeline = drawing->passPipelines().mirror;
    if (!pipeline || glass->slot < 0 || glass->slot >= kSlots) return true;
    SDL_BindGPUGraphicsPipeline(frame.pass, pipeline);
    const MirrorUniforms u = FramePlan::mirrorUniformsFor(frame.view, draw);
    SDL_PushGPUVertexUniformData(frame.commands, 0, &u, sizeof(u));
    const SDL_GPUTextureSamplerBinding picture{images[static_cast<std::size_t>(glass->slot)].colour, clamping};
    SDL_BindGPUFragmentSamplers(frame.pass, 0, &picture, 1);
    drawing->drawRigid(frame, *draw.primitive);
    return true;
}

void MirrorPasses::drawPoolMirror(const GpuFrame& frame, const std::vector<Draw>& blended,
                                  std::vector<unsigned char>& poolViews) {
    const Draw* water = FramePlan::poolWater(blended);
    if (!water || !drawing->passPipelines().pool || !ready(pool, frame.width, frame.height)) return;
    const GpuPrimitive& p = *water->primitive;
    // Pool water keeps no flat plane of its own; its box's top is the surface.
    const float surface = p.hasPlane && p.plane[2] != 0 ? -p.plane[3] / p.plane[2] : p.boxHigh[2];
    const float height = fields::rows(fields::place(*water->instance))[11] + surface - kPoolMirrorDrop;
    const std::array<float, 4> plane{0, 0, 1, -height};
    if (!poolViews.empty()) {
        // A prepared shot's pool reflects the instances it names, over the whole view.
        const SwappedFlags seen(state->shown, poolViews);
        draw(frame, plane, 0, pool, Mirrored::kPool, kWholeView, true);
    } else if (state->reflections) {
        draw(frame, plane, 0, pool, Mirrored::kPool, poolMirrorArea(frame.view, blended, frame.width, frame.height),
             true);
    } else {
        clear(frame, pool);
    }
    poolDrawn = true;
}

void MirrorPasses::drawSeaMirror(const GpuFrame& frame, const std::vector<Draw>& blended, bool bySea) {
    const Draw* water = FramePlan::skirtSea(blended);
    const bool drawable = water && state->reflections && drawing->passPipelines().sea;
    if (bySea) {
        // Around a lot by the sea the skirt sea shows the water reflection, and no sheet is drawn.
        seaOverReflection = frame.reflectionReady && drawable;
        seaReflectionReady = seaOverReflection;
        return;
    }
    if (!drawable || !state->seaReflections || !ready(sea, frame.width, frame.height)) return;
    const float height = fields::rows(fields::place(*water->instance))[11] + water->primitive->boxHigh[2];
    draw(frame, {0, 0, 1, -height}, 0, sea, Mirrored::kSkirtSea, kWholeView, true);
    seaReflectionReady = true;
}

void MirrorPasses::startFrame() {
    glassesShown.clear();
    poolDrawn = false;
    seaReflectionReady = false;
    seaOverReflection = false;
}

void MirrorPasses::releaseTargets() {
    for (MirrorTarget* target : {&images[0], &images[1], &images[2], &pool, &sea, &reflection}) {
        for (SDL_GPUTexture* texture : {target->colour, target->depth})
            if (texture) SDL_ReleaseGPUTexture(gpu, texture);
        *target = {};
    }
    glassesShown.clear();
}

} // namespace wrn::render
