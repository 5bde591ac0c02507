/*
 * Builds the records that the scene and mirror shaders read for one draw. uniformsFor copies the
 * matrices, eye and specular values, picks a lighting, then settles bump and per-pixel lighting
 * before it hands these choices to setLights and setMaterial as arguments. The helpers only read
 * the renderer state; what lasts between calls is a per-thread cache of one merged lighting.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"

#include <cmath>

namespace wrn::render {

namespace {

// draw.instance must point into state.instances, because the index is a pointer difference; a
// copied instance would give a meaningless number.
std::size_t instanceIndex(const RendererState& state, const Draw& draw) {
    return static_cast<std::size_t>(draw.instance - state.instances.data());
}

// The last Zora lighting merged on this thread, so an unchanged one isn't merged again.
struct ZoraLightCache {
    scene::ObjectLighting source{};
    scene::ObjectLighting merged{};
    bool made = false;
};

// The result points into this thread's single cache slot, so a later call with a different
// lighting overwrites what it points to.
const scene::ObjectLighting* zoraLit(const scene::ObjectLighting& lighting) {
    thread_local ZoraLightCache cache;
    if (!cache.made || !(cache.source == lighting)) {
        cache.source = lighting;
        cache.merged = scene::withZoraLights(lighting);
        cache.made = true;
    }
    return &cache.merged;
}

// Null when no lighting applies. With per-primitive numbers {2, -1}, primitive 0 takes
// lightings[2], primitive 1 keeps the state's lighting without trying the instance's number, and
// primitive 2, past the list, uses the instance's number.
const scene::ObjectLighting* chosenLighting(const RendererState& state, const Draw& draw) {
    const scene::ObjectLighting* chosen = state.lighting ? &*state.lighting : nullptr;
    if (!state.pictureLighting) {
        const scene::Instance& in = *draw.instance;
        const auto& perPrimitive = fields::primitiveLightingNumbers(in);
        const std::uint64_t at = draw.primitive->primitiveIndex;
        const int number = at < perPrimitive.size() ? perPrimitive[at] : fields::lightingNumber(in);
        if (number >= 0 && static_cast<std::size_t>(number) < state.lightings.size())
            chosen = &state.lightings[static_cast<std::size_t>(number)];
    }
    if (chosen && !chosen->zoraLights.empty() && fields::isZora(*draw.instance)) chosen = zoraLit(*chosen);
    return chosen;
}

struct LightFlags {
    bool defaultLit = false;
    bool dimLit = false;
};

// At most one flag is set, and only when state.lighting has a value; uniformsFor relies on that
// when it dereferences the optional for either flag.
LightFlags lightFlags(const RendererState& state, const Draw& draw) {
    LightFlags flags;
    const scene::Material* material = draw.material;
    if (!material) return flags;
    const bool hasDefault = state.lighting.has_value();
    if (draw.instance->part == scene::Part::kRoof) {
        if (fields::defaultLight(*material)) {
            flags.defaultLit = hasDefault;
        } else {
            flags.dimLit = hasDefault && !material->unlit;
        }
    } else {
        flags.defaultLit = fields::materialLight(*draw.instance) && fields::defaultLight(*material) && hasDefault;
    }
    return flags;
}

void copyMatrix(std::array<float, 16>& to, const Mat4& from) { to = from.m; }

} // namespace

DrawUniforms FramePlan::uniformsFor(const RendererState& state, const ResourceQuery& query, const FrameView& view,
                                    const Draw& draw, int listKind) {
    DrawUniforms u{};
    const scene::Instance& in = *draw.instance;
    const scene::Material* material = draw.material;
    copyMatrix(u.viewProj, view.viewProj);
    copyMatrix(u.model, modelMatrix(fields::place(in)));
    if (view.camera) u.eye = view.camera->eye;
    if (state.specularHighlights && material && material->specularPower > 0 && !fields::skinFlag(*material)) {
        u.specular = material->specular;
        u.specularPower = material->specularPower;
    }
    const scene::ObjectLighting* chosen = chosenLighting(state, draw);
    const LightFlags flags = lightFlags(state, draw);

    const GpuPrimitive& p = *draw.primitive;
    const bool bumpOn = state.bumpMapping && p.hasNormals && p.hasCoordinates && material;
    int bumpImage = -1;
    if (bumpOn && fields::bumpImage(*material) >= 0 && query.hasImage(fields::bumpImage(*material)))
        bumpImage = fields::bumpImage(*material);
    // A skin-flagged material is lit per pixel even without an uploaded bump image, but bumpOn
    // still demands normals and coordinates.
    const bool pixelLit = bumpOn && !material->unlit && (bumpImage >= 0 || fields::skinFlag(*material));

    const scene::ObjectLighting* lighting = chosen;
    const bool useDefault = flags.defaultLit || flags.dimLit || (fields::defaultLighting(in) && state.lighting);
    if (useDefault) lighting = &*state.lighting;
    // Other parts get lights only through the default paths. When this is false, setLights is
    // skipped but setMaterial still receives the lighting, which may be null.
    const bool lightsApply = in.part == scene::Part::kObject || in.part == scene::Part::kLotSkirt || flags.defaultLit ||
                             flags.dimLit || fields::defaultLighting(in);
    if (lighting && lightsApply)
        setLights(state, u, draw, *lighting, in.part == scene::Part::kLotSkirt, flags.defaultLit, pixelLit);
    // Rigid primitives keep zeros here, as their vertex block ends just before jointRow. An
    // instance past the end of jointRows falls back to row 0.
    if (p.skinned) {
        const std::size_t i = instanceIndex(state, draw);
        u.jointRow = static_cast<std::uint32_t>(i < state.jointRows.size() ? state.jointRows[i] : 0);
        u.morphRow = state.morphRow(i);
        u.eyes = state.eyesOf(i);
    }
    setMaterial(state, query, u, view, draw, listKind, bumpImage, lighting);
    return u;
}

MirrorUniforms FramePlan::mirrorUniformsFor(const FrameView& view, const Draw& draw) {
    return {view.viewProj, modelMatrix(fields::place(*draw.instance))};
}

} // namespace wrn::render
