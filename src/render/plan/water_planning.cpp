/*
 * Prepares what the water passes draw with: uniform blocks for pool, pond and sea, the choice of
 * water draws, a pool's light matrices and casters, and the caustics cell for a given time. The
 * uniform functions all start from withPlacement and then add lighting, time or tint. The
 * lightClip that poolLight makes goes from world to clip space, the form poolCasters expects
 * before it multiplies in each model matrix. Draws made here point at primitives, instances and
 * materials instead of copying them, so they hold only while those stay in place.
 */
#include "render/plan/water_planning.h"
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/vec3.h"

#include <algorithm>
#include <cmath>

namespace wrn::render {

namespace {

// The pool light sees this far around the pool's box and above it.
constexpr float kLightSideMargin = 2;
constexpr float kLightTopMargin = 6;
// Lower limit for the ranges poolLight divides by, so a box with no extent along an axis can't
// cause a division by zero.
constexpr float kLeastRange = 0.001f;
// Compared with a squared length, so it stands for a length of 0.0001.
constexpr float kStraightDown = 0.00000001f;
constexpr int kCausticsColumns = 8;
constexpr int kCausticsRows = 4;

bool blendedMode(int mode) { return mode == 2 || mode == 4 || mode == 5; }

// U needs viewProj, model and eye members, and its other members keep their defaults. The draw's
// instance and the view's camera must not be null.
template <typename U> U withPlacement(const FrameView& view, const Draw& draw) {
    U u;
    u.viewProj = view.viewProj;
    u.model = modelMatrix(fields::place(*draw.instance));
    u.eye = view.camera->eye;
    return u;
}

// An override wins whatever its value, negative ones included, so callers check the range before
// indexing the materials.
int materialIndexOf(const RendererState& state, std::size_t instance, const GpuPrimitive& p) {
    if (instance < state.materialOverrides.size() && p.primitiveIndex < state.materialOverrides[instance].size())
        return state.materialOverrides[instance][p.primitiveIndex];
    return p.materialIndex;
}

// Whether a primitive with this material (null: none) takes part for the part kind.
bool castsWith(scene::Part part, const scene::Material* material) {
    // Without a material only objects cast. Floors and walls need one with a causticsNumber other
    // than 0.
    if (!material) return part == scene::Part::kObject;
    if (blendedMode(static_cast<int>(fields::blendMode(*material))) || fields::poolWater(*material)) return false;
    return part == scene::Part::kObject || fields::causticsNumber(*material) != 0;
}

bool castingPart(scene::Part part) {
    return part == scene::Part::kObject || part == scene::Part::kFloor || part == scene::Part::kWall;
}

void setRow(Mat4& m, int row, const vec3::V& v, float w) {
    for (int c = 0; c < 3; ++c)
        m.m[static_cast<std::size_t>(row * 4 + c)] = v[static_cast<std::size_t>(c)];
    m.m[static_cast<std::size_t>(row * 4 + 3)] = w;
}

// Rounding down keeps the result from going negative: -0.25 gives 0.75.
float fraction(float x) { return x - std::floor(x); }

} // namespace

PoolUniforms FramePlan::poolUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw) {
    auto u = withPlacement<PoolUniforms>(view, draw);
    // Only the first light counts as the lamp. With no lighting or an empty list the lamp members
    // keep their defaults.
    if (state.lighting && !state.lighting->lights.empty()) {
        u.lampPosition = state.lighting->lights.front().position;
        u.lampColour = state.lighting->lights.front().colour;
        u.hasLamp = 1;
    }
    const float intensity = fields::causticsIntensity(*draw.instance);
    u.caustics = {intensity, intensity, intensity};
    u.time = state.time;
    if (draw.material) u.colour = draw.material->color;
    return u;
}

PondUniforms FramePlan::pondUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw) {
    auto u = withPlacement<PondUniforms>(view, draw);
    if (state.lighting) u.colour = state.lighting->tint;
    u.time = state.time;
    return u;
}

SeaUniforms FramePlan::seaUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw) {
    auto u = withPlacement<SeaUniforms>(view, draw);
    u.time = state.time;
    if (fields::seaVariant(*draw.instance)) u.colourShift = {-0.3f, -0.2f, -0.1f};
    return u;
}

SeaUniforms FramePlan::skirtSeaUniformsFor(const RendererState& state, const FrameView& view, const Draw& draw,
                                           bool waterReflection) {
    SeaUniforms u = seaUniformsFor(state, view, draw);
    constexpr std::array<float, 4> kPlainSea{0.56f, 0.63f, 0.6f, -0.06f};
    std::array<float, 4> tint = kPlainSea;
    // Over a reflection every draw gets a tint: the bright one is tried first, then the one chosen
    // by instance name, and the plain sea is what remains.
    if (waterReflection) {
        u.overReflection = 1;
        if (draw.material && fields::brightTint(*draw.material))
            tint = {0.8f, 1.0f, 1.0f, 0.0f};
        else if (draw.instance->name == "neighborhood ponds")
            tint = {0.48f, 0.66f, 0.9f, 0.2f};
    } else if (!fields::water(*draw.instance)) {
        // Leaves with the colour shift from seaUniformsFor and the default tint. The other paths
        // clear that shift, so a sea variant has no effect on them.
        return u;
    }
    u.colourShift = {0, 0, 0};
    u.tint = tint;
    return u;
}

const Draw* FramePlan::poolWater(const std::vector<Draw>& blended) {
    const Draw* first = nullptr;
    for (const Draw& d : blended) {
        if (!d.material || !fields::poolWater(*d.material) || !d.primitive->boxValid) continue;
        // A draw whose instance lacks materialLight wins at once, wherever it stands in the list.
        // Otherwise the first match is returned, or null if there is none. The pointer leads into
        // the caller's list and goes stale when that list is changed.
        if (!fields::materialLight(*d.instance)) return &d;
        if (!first) first = &d;
    }
    return first;
}

const Draw* FramePlan::skirtSea(const std::vector<Draw>& blended) {
    for (const Draw& d : blended) {
        if (d.material && fields::skirtSeaWater(*d.material) && d.primitive->boxValid) return &d;
    }
    return nullptr;
}

std::optional<Draw> FramePlan::poolViewWater(const RendererState& state, const ResourceQuery& query,
                                             std::span<const unsigned char> poolSees) {
    const auto& meshes = query.meshes();
    // Flags and instances pair up by position, and instances past the end of poolSees count as not
    // seen.
    for (std::size_t i = 0; i < poolSees.size() && i < state.instances.size(); ++i) {
        const scene::Instance& in = state.instances[i];
        if (!poolSees[i] || !fields::water(in) || in.mesh < 0 || static_cast<std::size_t>(in.mesh) >= meshes.size())
            continue;
        for (const GpuPrimitive& p : meshes[static_cast<std::size_t>(in.mesh)].primitives) {
            const int index = materialIndexOf(state, i, p);
            if (index < 0 || static_cast<std::size_t>(index) >= state.materials.size()) continue;
            const scene::Material& material = state.materials[static_cast<std::size_t>(index)];
            if (fields::poolWater(material)) return Draw{&p, &in, &material, 0, 0, 1};
        }
    }
    return std::nullopt;
}

void FramePlan::poolCasters(const RendererState& state, const ResourceQuery& query, const Mat4& lightClip,
                            std::vector<Draw>& out) {
    const auto& meshes = query.meshes();
    for (std::size_t i = 0; i < state.instances.size(); ++i) {
        const scene::Instance& in = state.instances[i];
        if (in.mesh < 0 || static_cast<std::size_t>(in.mesh) >= meshes.size() || !castingPart(in.part)) continue;
        // Takes model-space boxes straight to the light's clip space, so one matrix serves all of
        // the instance's primitives.
        const Mat4 clip = lightClip * modelMatrix(fields::place(in));
        const bool joints = i < state.jointRows.size() && state.jointRows[i] >= 0;
        for (const GpuPrimitive& p : meshes[static_cast<std::size_t>(in.mesh)].primitives) {
            const int index = materialIndexOf(state, i, p);
            // An index of -2 leaves the primitive out. Any other index out of range means no
            // material, which castsWith accepts for objects only.
            if (index == -2 || p.shadowGroup) continue;
            const bool valid = index >= 0 && static_cast<std::size_t>(index) < state.materials.size();
            const scene::Material* material = valid ? &state.materials[static_cast<std::size_t>(index)] : nullptr;
            if (!castsWith(in.part, material)) continue;
            // A skinned primitive needs both a joint row for its instance and a ready skin for its
            // mesh.
            if (p.skinned && (!joints || !query.skinReady(p.mesh))) continue;
            // Primitives not marked cullable are kept wherever their box lies.
            if (p.cullable && boxOutside(clip, p.boxLow, p.boxHigh)) continue;
            out.push_back({&p, &in, material, 0, 0, 1});
        }
    }
}

PoolLight poolLight(const std::array<float, 12>& poolTransform, const std::array<float, 6>& poolBox,
                    const std::array<float, 3>& lightDirection) {
    using namespace vec3;
    const auto& t = poolTransform;
    // The columns are the pool's axes in world space, and dotting with them carries the light
    // direction into pool space. This inverts the rotation only for axes of unit length at right
    // angles, which poolLocal below relies on too.
    const V column[3] = {{t[0], t[4], t[8]}, {t[1], t[5], t[9]}, {t[2], t[6], t[10]}};
    const V move{t[3], t[7], t[11]};
    const V d =
        normalised({dot(column[0], lightDirection), dot(column[1], lightDirection), dot(column[2], lightDirection)});
    // Turns d's sideways part by a quarter, which makes r perpendicular to d: d = (0.6, 0, 0.8)
    // gives r = (0, 1, 0) and s = (-0.8, 0, 0.6).
    V r{-d[1], d[0], 0};
    // Straight down the pool's axis any sideways direction does.
    r = dot(r, r) > kStraightDown ? normalised(r) : V{1, 0, 0};
    const V s = cross(d, r);
    // The box grows sideways and upwards, but its bottom stays where it is.
    const V lo{poolBox[0] - kLightSideMargin, poolBox[1] - kLightSideMargin, poolBox[2]};
    const V hi{poolBox[3] + kLightSideMargin, poolBox[4] + kLightSideMargin, poolBox[5] + kLightTopMargin};
    float minR = INFINITY, maxR = -INFINITY, maxS = -INFINITY, minD = INFINITY, maxD = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        const V p{(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]};
        minR = std::min(minR, dot(r, p));
        maxR = std::max(maxR, dot(r, p));
        maxS = std::max(maxS, dot(s, p));
        // Distance is measured against d, so it grows from the side d points to towards the far
        // side.
        minD = std::min(minD, -dot(d, p));
        maxD = std::max(maxD, -dot(d, p));
    }
    const float rangeR = std::max(maxR - minR, kLeastRange);
    const float rangeD = std::max(maxD - minD, kLeastRange);
    Mat4 projection;
    setRow(projection, 0, scaled(r, 2 / rangeR), -(maxR + minR) / rangeR);
    // The s axis is scaled by rangeD and pinned at its top: with maxS = 3 and rangeD = 4, s = 3
    // maps to 1 and s = -1 maps to -1. That is why no minimum of s is gathered above.
    setRow(projection, 1, scaled(s, 2 / rangeD), -(2 * maxS - rangeD) / rangeD);
    // Depth isn't reversed here as it is in the camera's projection: minD maps to 0 and maxD to 1.
    setRow(projection, 2, scaled(d, -1 / rangeD), -minD / rangeD);
    PoolLight light;
    for (int i = 0; i < 3; ++i)
        setRow(light.poolLocal, i, column[i], -dot(column[i], move));
    light.lightClip = projection * light.poolLocal;
    Mat4 bias;
    // Moves x and y from -1..1 to 0..1 and flips y, so clip y = 1 becomes 0. Depth passes through.
    bias.m = {0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1};
    light.lightTexture = bias * light.lightClip;
    return light;
}

std::array<float, 12> waterSheetValues(const std::array<float, 12>& values, unsigned width, unsigned height, float time,
                                       bool reflections) {
    std::array<float, 12> out = values;
    out[4] = static_cast<float>(width);
    out[5] = static_cast<float>(height);
    out[9] = time;
    // With reflections off, values 0 to 3 become fixed and 6 and 7 are cleared. Values 8, 10 and
    // 11 pass through either way.
    if (!reflections) {
        out[0] = 0.4f;
        out[1] = 0.6f;
        out[2] = 0.9f;
        out[3] = 0.6f;
        out[6] = out[7] = 0;
    }
    return out;
}

CausticsFrame causticsFrame(float time, float intensity) {
    // Each unit of time runs once through the 32 cells. The whole part of f picks the row and its
    // fraction the column: time 2.3 gives f = 1.2, so row 1 and, from 0.2 * 8 = 1.6, column 1.
    const float f = fraction(time) * kCausticsRows;
    CausticsFrame frame;
    frame.origin = {std::floor(fraction(f) * kCausticsColumns) * frame.size[0], std::floor(f) * frame.size[1]};
    frame.colour = {intensity, intensity, intensity};
    return frame;
}

} // namespace wrn::render
