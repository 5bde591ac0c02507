/*
 * Prepares the character shadow passes: which primitives each caster draws, the matrices for those
 * draws, and the blocks the blur and scene shaders read. The caster's index ties it all together,
 * choosing its draw list, camera, atlas cell and indoors flag. The casters come from the front of
 * the state's list, up to a shared limit, so reordering or skipping one in a single method would
 * pair shadows with the wrong cell.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "scene/shadows/zora_shadows.h"

#include <algorithm>

namespace wrn::render {
namespace {

// The lists are treated differently when too short: an instance past the end of shown counts as
// shown, but one without a joint row casts nothing.
bool casts(const RendererState& state, const ResourceQuery& query, std::size_t instance) {
    if (instance >= state.instances.size()) return false;
    if (instance < state.shown.size() && state.shown[instance] == 0) return false;
    const int mesh = state.instances[instance].mesh;
    if (mesh < 0 || static_cast<std::size_t>(mesh) >= query.meshes().size()) return false;
    return instance < state.jointRows.size() && state.jointRows[instance] >= 0;
}

bool hiddenByOverride(const RendererState& state, std::size_t instance, const GpuPrimitive& p) {
    // Instances or primitives without an override entry stay visible, as do those with a value
    // other than -2.
    if (instance >= state.materialOverrides.size()) return false;
    const auto& overrides = state.materialOverrides[instance];
    return p.primitiveIndex < overrides.size() && overrides[p.primitiveIndex] == -2;
}

std::size_t casterLimit(const RendererState& state, std::size_t maxCasters) {
    // The constant caps the count whatever the caller asks for, which keeps indices inside the
    // 16-entry uniform arrays.
    return std::min({state.shadows.casters.size(), maxCasters, kMaxShadowCasters});
}

// The kernel of `radius` laid out in 7 x 7 taps, rows first.
std::array<Float4, 49> kernel7(int radius) {
    std::array<Float4, 49> k{};
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            k[static_cast<std::size_t>((dy + 3) * 7 + dx + 3)][0] =
                static_cast<float>(scene::zorahadows::blurWeight(dy, dx, radius)) / 255.0f;
    return k;
}

} // namespace

std::span<const std::vector<Draw>> FramePlan::shadowCasters(const RendererState& state, const ResourceQuery& query,
                                                            std::vector<std::vector<Draw>>& lists) {
    const std::size_t n = casterLimit(state, kMaxShadowCasters);
    // The outer list only grows and the inner ones are cleared, so their capacity is reused. Lists
    // past n may hold old draws, which is why only the first n are returned.
    if (lists.size() < n) lists.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        lists[c].clear();
        for (const std::size_t i : state.shadows.casters[c].instances) {
            if (!casts(state, query, i)) continue;
            const scene::Instance& in = state.instances[i];
            for (const GpuPrimitive& p : query.meshes()[static_cast<std::size_t>(in.mesh)].primitives) {
                if (!p.skinned || !query.skinReady(p.mesh) || hiddenByOverride(state, i, p)) continue;
                // The draw keeps pointers into the query's meshes and the state's instances, so it
                // is usable only while neither is moved or rebuilt.
                lists[c].push_back({&p, &in, nullptr, 0, 0, 1});
            }
        }
    }
    return std::span<const std::vector<Draw>>(lists).first(n);
}

DrawUniforms FramePlan::shadowCasterUniforms(const RendererState& state, const Draw& draw, std::size_t caster) {
    DrawUniforms u{};
    if (caster < state.shadows.casters.size()) {
        const ShadowCaster& c = state.shadows.casters[caster];
        // Indoors the camera follows the caster's facing, outdoors the sun's direction.
        // shadowUniforms makes the same choice and must agree for shadows to land where they were
        // drawn.
        u.viewProj = c.indoors ? scene::zorahadows::indoorCamera(c.position, c.facing)
                               : scene::zorahadows::camera(state.shadows.sunDirection, c.position);
    }
    if (!draw.instance) return u;
    u.model = modelMatrix(fields::place(*draw.instance)).m;
    // Recovers the instance's index from its address, so the draw must point into this same
    // state's instances and not at a copy.
    const auto i = static_cast<std::size_t>(draw.instance - state.instances.data());
    if (i < state.jointRows.size() && state.jointRows[i] >= 0)
        u.jointRow = static_cast<std::uint32_t>(state.jointRows[i]);
    u.morphRow = state.morphRow(i);
    return u;
}

ShadowUniforms FramePlan::shadowUniforms(const RendererState& state, std::size_t maxCasters) {
    ShadowUniforms u{};
    const std::size_t n = casterLimit(state, maxCasters);
    for (std::size_t i = 0; i < n; ++i) {
        const ShadowCaster& c = state.shadows.casters[i];
        u.casterCameras[i] = c.indoors ? scene::zorahadows::indoorQuad(c.position, c.facing)
                                       : scene::zorahadows::camera(state.shadows.sunDirection, c.position);
        // Each cell is a quarter of the atlas across: caster 6 is in column 2, row 1, so its
        // corner is (0.5, 0.25).
        u.casterCells[i] = {static_cast<float>(i % kShadowAtlasSide) * 0.25f,
                            static_cast<float>(i / kShadowAtlasSide) * 0.25f, static_cast<float>(c.storey),
                            c.indoors ? 1.0f : 0.0f};
    }
    // Grounds beyond the block's array are dropped, and the count given to the shader is the
    // number copied.
    const std::size_t grounds = std::min(state.neighborGrounds.size(), u.neighborGrounds.size());
    std::copy_n(state.neighborGrounds.begin(), grounds, u.neighborGrounds.begin());
    u.neighborGroundCount = static_cast<float>(grounds);
    u.shadeColour = state.shadows.shade;
    u.casterCount = static_cast<float>(n);
    return u;
}

ShadowBlurUniforms FramePlan::shadowBlurUniforms(const RendererState& state) {
    ShadowBlurUniforms u{};
    u.kernelA = kernel7(2);
    u.kernelB = kernel7(3);
    // Flags follow the same order as the atlas cells; entries past n stay 0.
    const std::size_t n = casterLimit(state, kMaxShadowCasters);
    for (std::size_t i = 0; i < n; ++i)
        u.indoors[i][0] = state.shadows.casters[i].indoors ? 1.0f : 0.0f;
    return u;
}

OutdoorBlurWeights FramePlan::outdoorBlurWeights() {
    OutdoorBlurWeights w{};
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            w[static_cast<std::size_t>((dy + 2) * 5 + dx + 2)][0] =
                static_cast<float>(scene::zorahadows::blurWeight(dy, dx, 2)) / 255.0f;
    return w;
}

} // namespace wrn::render
