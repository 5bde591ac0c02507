/*
 * Turns the shown instances into three draw lists: opaque, layers (blend mode 3) and blended. For
 * each instance, collectInstance drops primitives that must not be drawn, resolves the material,
 * picks a list and puts the instance's own blended draws in order. collectDraws then sorts the
 * opaque list by layer and state and the blended one by layer and depth, leaving layers in
 * instance order. It appends to the caller's lists without emptying them. The sorts share one set
 * of buffers per thread, so one sort must finish before the next begins.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"
#include "render/plan/mesh_packing.h"
#include "render/plan/stable_merge.h"

#include <algorithm>
#include <string_view>

namespace wrn::render {

namespace {

int blendOf(const scene::Material* material) { return material ? static_cast<int>(fields::blendMode(*material)) : 0; }

// Mode 3 is not counted here because it has its own list; mode 1 is drawn with the opaque ones.
bool blendedMode(int mode) { return mode == 2 || mode == 4 || mode == 5 || mode == 6; }

struct Scratch {
    std::vector<Draw> merge{};
    std::vector<float> depths{};
    std::vector<float> depthMerge{};
};

// Kept per thread so the buffers' memory is reused from instance to instance and frame to frame.
Scratch& scratch() {
    thread_local Scratch lists;
    return lists;
}

// Orders one instance's blended draws, then hands their depths back in falling order so the frame's sort by
// depth keeps the instance's own order.
void orderInstanceDraws(Draw* first, std::size_t count) {
    if (count < 2) return;
    Scratch& lists = scratch();
    // Lower layer, then lower sort key, then farther first, then higher sub-key.
    stableMerge(first, count, lists.merge, [](const Draw& a, const Draw& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.primitive->sortKey != b.primitive->sortKey) return a.primitive->sortKey < b.primitive->sortKey;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.primitive->sortSubKey > b.primitive->sortSubKey;
    });
    // Works on one run of equal layers at a time. If the chosen order has depths 3, 9, 5, the
    // draws stay put and are given 9, 5, 3, so a later sort by falling depth cannot swap them.
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start;
        while (end < count && first[end].layer == first[start].layer)
            ++end;
        lists.depths.clear();
        for (std::size_t i = start; i < end; ++i)
            lists.depths.push_back(first[i].depth);
        stableMerge(lists.depths.data(), lists.depths.size(), lists.depthMerge, [](float a, float b) { return a > b; });
        for (std::size_t i = start; i < end; ++i)
            first[i].depth = lists.depths[i - start];
        start = end;
    }
}

bool leftOut(const RendererState& state, const ResourceQuery& query, std::size_t instance, const GpuPrimitive& p,
             int meshInView, const Mat4& clip) {
    const scene::Instance& in = state.instances[instance];
    // A skinned primitive needs both a joint row and a skin the back-end has ready.
    if (p.skinned) {
        const bool joints = instance < state.jointRows.size() && state.jointRows[instance] >= 0;
        if (!joints || !query.skinReady(p.mesh)) return true;
    }
    // 1 means the whole mesh is in view, so the primitive's own box needs no test; 0 means none of
    // it is. A primitive that is not cullable stays in either case.
    if (p.cullable && meshInView != 1 && (meshInView == 0 || boxOutside(clip, p.boxLow, p.boxHigh))) return true;
    if (p.shadowGroup) {
        if (state.capabilities().drawsShadows) {
            const auto kind = scene::objectshadow::inForce(fields::requestedShadowKind(in), fields::shadowFacts(in),
                                                           state.shadowOptions);
            if (kind >= 2) return true;
        } else if (!state.shadowOptions.guob) {
            return true;
        }
    }
    // The override table may be shorter than the instance list. -2 hides the primitive, while
    // other invalid numbers merely leave it without a material.
    const auto* overrides = instance < state.materialOverrides.size() ? &state.materialOverrides[instance] : nullptr;
    return overrides && p.primitiveIndex < overrides->size() && (*overrides)[p.primitiveIndex] == -2;
}

const scene::Material* materialOf(const RendererState& state, std::size_t instance, const GpuPrimitive& p) {
    int index = p.materialIndex;
    if (instance < state.materialOverrides.size() && p.primitiveIndex < state.materialOverrides[instance].size())
        index = state.materialOverrides[instance][p.primitiveIndex];
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < state.materials.size();
    return valid ? &state.materials[static_cast<std::size_t>(index)] : nullptr;
}

void collectInstance(const RendererState& state, const ResourceQuery& query, const FrameView& view, std::size_t i,
                     std::vector<Draw>& opaque, std::vector<Draw>& layers, std::vector<Draw>& blended) {
    const scene::Instance& in = state.instances[i];
    const auto& meshes = query.meshes();
    if (in.mesh < 0 || static_cast<std::size_t>(in.mesh) >= meshes.size()) return;
    // An instance past the end of the list counts as shown.
    if (i < state.shown.size() && state.shown[i] == 0) return;
    const Mat4 clip = view.viewProj * modelMatrix(fields::place(in));
    const GpuMesh& mesh = meshes[static_cast<std::size_t>(in.mesh)];
    const int meshInView = mesh.hasBox ? boxInView(clip, mesh.boxLow, mesh.boxHigh) : 1;
    const bool coloured = fields::instanceColour(in).has_value();
    // Marks where this instance's draws begin in the shared list, so that the ordering below
    // leaves earlier instances alone. An index is kept because push_back may move the storage.
    const std::size_t blendedBefore = blended.size();
    for (const GpuPrimitive& p : mesh.primitives) {
        if (leftOut(state, query, i, p, meshInView, clip)) continue;
        const scene::Material* material = materialOf(state, i, p);
        const int mode = blendOf(material);
        const bool colourTaken = coloured && (!material || fields::takesInstanceColour(*material));
        const bool isBlended = blendedMode(mode) || colourTaken;
        // The starting depth is the clip w of the instance's origin; blended draws with a valid
        // box replace it with a depth taken from the box.
        Draw draw{&p,         &in,
                  material,   material ? material->layer : 0,
                  clip.m[15], fields::lightScale(in, static_cast<std::size_t>(p.primitiveIndex))};
        if (isBlended && p.boxValid) draw.depth = nearestDepth(clip, p.boxLow, p.boxHigh, view.near);
        // A draw blended just because of its instance colour goes 17 layers up: from layer 0 it
        // lands on 17, behind blended draws of layers 0 to 16 in the list.
        if (isBlended && !blendedMode(mode)) draw.layer += 17;
        (isBlended ? blended : mode == 3 ? layers : opaque).push_back(draw);
    }
    orderInstanceDraws(blended.data() + blendedBefore, blended.size() - blendedBefore);
}

} // namespace

void FramePlan::collectDraws(const RendererState& state, const ResourceQuery& query, const FrameView& view,
                             std::vector<Draw>& opaque, std::vector<Draw>& layers, std::vector<Draw>& blended) {
    for (std::size_t i = 0; i < state.instances.size() && state.worldShown; ++i)
        collectInstance(state, query, view, i, opaque, layers, blended);
    const scene::Material* materials = state.materials.data();
    // materialOf points into this same array, so the pointer difference is the material's index;
    // draws without a material sort first.
    const auto materialPosition = [materials](const Draw& d) {
        return d.material ? d.material - materials : std::ptrdiff_t{-1};
    };
    Scratch& lists = scratch();
    // Depth plays no part: within a layer roofs come first, then unskinned draws, and the rest
    // groups equal materials and meshes together.
    stableMerge(opaque.data(), opaque.size(), lists.merge, [&](const Draw& a, const Draw& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        const bool roofA = a.instance->part == scene::Part::kRoof, roofB = b.instance->part == scene::Part::kRoof;
        if (roofA != roofB) return roofA;
        if (a.primitive->skinned != b.primitive->skinned) return !a.primitive->skinned;
        if (materialPosition(a) != materialPosition(b)) return materialPosition(a) < materialPosition(b);
        if (a.primitive->mesh != b.primitive->mesh) return a.primitive->mesh < b.primitive->mesh;
        return a.primitive->firstIndex < b.primitive->firstIndex;
    });
    // Equal depths must keep their order, or the order set within each instance would be lost.
    stableMerge(blended.data(), blended.size(), lists.merge, [](const Draw& a, const Draw& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.depth > b.depth;
    });
}

std::size_t FramePlan::endOfLayer(std::span<const Draw> draws, std::size_t start, int layer) {
    if (start >= draws.size()) return start;
    // Needs draws sorted by layer. With layers 0, 0, 2, 5, start 0 and layer 2, the result is 3.
    for (std::size_t i = start; i < draws.size(); ++i)
        if (draws[i].layer > layer) return i;
    return draws.size();
}

bool FramePlan::writesDepthFirst(const Draw& draw) {
    if (!fields::instanceColour(*draw.instance)) return false;
    if (!draw.material) return true;
    if (!fields::takesInstanceColour(*draw.material)) return false;
    // Comes before the mode and name tests, so a refused look skips both.
    if (fields::refusedLook(*draw.instance)) return true;
    const int mode = blendOf(draw.material);
    if (mode != 0 && mode != 2) return false;
    const std::string_view name = draw.material->name;
    // Matches anywhere in the name and minds case: "bedspread" is ruled out, "Bed" is not.
    for (std::string_view word : {"book", "teddybear", "bed"})
        if (name.find(word) != std::string_view::npos) return false;
    return true;
}

float FramePlan::particleAlphaReference(unsigned char blendMode) {
    return blendMode == 3 ? 128.0f / 255.0f : 1.0f / 255.0f;
}

} // namespace wrn::render
