#pragma once

#include "render/interface/renderer_state.h"
#include "render/interface/resource_query.h"
#include "render/plan/draw.h"
#include "render/plan/draw_uniforms.h"
#include "render/plan/shadow_planning.h"
#include "render/plan/shadow_uniforms.h"
#include "render/plan/views.h"
#include "render/plan/water_planning.h"
#include "scene/lighting/object_lighting.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace wrn::render {

// The back-end neutral planning of one frame: pure functions of the renderer state, what the back-end has
// uploaded and a view. None touches the GPU; scratch lists are per thread and keep their capacity.
struct FramePlan {
    // Appends the current scene's draws for the view to the three lists, culled and in drawing order: `opaque`
    // with depth writes, `layers` (blend mode 3, after the ground, unsorted) and `blended` back to front.
    static void collectDraws(const RendererState& state, const ResourceQuery& query, const FrameView& view,
                             std::vector<Draw>& opaque, std::vector<Draw>& layers, std::vector<Draw>& blended);
    // The first index at or after `start` whose layer is above `layer`; `start` itself at or past the end.
    static std::size_t endOfLayer(std::span<const Draw> draws, std::size_t start, int layer);
    // Whether a blended draw gets a depth-only pass before its colour.
    static bool writesDepthFirst(const Draw& draw);
    static float particleAlphaReference(unsigned char blendMode);

    // The scene shaders' record of one draw; `listKind` 0 for the opaque list, 1 for the others.
    static DrawUniforms uniformsFor(const RendererState& state, const ResourceQuery& query, const FrameView& view,
                                    const Draw& draw, int listKind);
    static void setLights(const RendererState& state, DrawUniforms& u, const Draw& draw,
                          const scene::ObjectLighting& lighting, bool skirt, bool defaultLit, bool pixelLit);
    static void setMaterial(const RendererState& state, const ResourceQuery& query, DrawUniforms& u,
                            const FrameView& view, const Draw& draw, int listKind, int bumpImage,
                            const scene::ObjectLighting* lighting);
    static MirrorUniforms mirrorUniformsFor(const FrameView& view, const Draw& draw);

    // The skinned primitives each Zora shadow caster draws into its atlas cell, one list per caster in the
    // state's order and at most 16 lists; a caster with nothing to draw keeps its (empty) list and its cell. The
    // lists are the first of `lists`, which the caller keeps between frames: it only grows, and every list keeps
    // its capacity, so a warm frame allocates nothing.
    static std::span<const std::vector<Draw>> shadowCasters(const RendererState& state, const ResourceQuery& query,
                                                            std::vector<std::vector<Draw>>& lists);
    // The vertex block (the first 752 bytes) of one caster draw: the caster's shadow camera, the instance's
    // model and rows; everything else zero.
    static DrawUniforms shadowCasterUniforms(const RendererState& state, const Draw& draw, std::size_t caster);
    // The frame's shared block with the first min(casters, maxCasters, 16) casters, the shade colour and the
    // neighbour grounds; the frame and the pool fill the rest.
    static ShadowUniforms shadowUniforms(const RendererState& state, std::size_t maxCasters);
    static ShadowBlurUniforms shadowBlurUniforms(const RendererState& state);
    static OutdoorBlurWeights outdoorBlurWeights();

    static PoolUniforms poolUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw);
    static PondUniforms pondUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw);
    static SeaUniforms seaUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw);
    // The skirt sea's record as drawn: over the water reflection it takes the tint of its kind, else a water
    // instance takes the plain sea tint and no colour shift.
    static SeaUniforms skirtSeaUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw,
                                           bool waterReflection);
    // The pool surface: the first pool-water draw with a box not lit by its material, else the first one.
    static const Draw* poolWater(const std::vector<Draw>& blended);
    static const Draw* skirtSea(const std::vector<Draw>& blended);
    // The pool a prepared shot's pool view sees: the first instance it names that is water with a primitive of
    // pool-water material.
    static std::optional<Draw> poolViewWater(const RendererState& state, const ResourceQuery& query,
                                             std::span<const unsigned char> poolSees);
    // Appends what casts into the pool's caustics and shadow picture as seen by the pool light.
    static void poolCasters(const RendererState& state, const ResourceQuery& query, const Mat4& lightClip,
                            std::vector<Draw>& out);
};

} // namespace wrn::render
