/*
 * Builds the box's meshes once, on the first placeToolBox call, and afterwards only moves their
 * instances. There is one instance per look, and at most one of the two is on show while the other
 * sits at the hidden transform. Instances that are made or moved are added to changedInstances.
 */
#include "app/live_lot/lot_life.h"
#include "app/tools/tool_visuals.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The deck foundation's box: a unit cube drawn translucent with outlined edges, yellow where the platform tool may
// build and red where it may not, stretched over the foundation by its placement.
namespace app {

namespace {

constexpr int kBoxOrder = 9991;
// Indexes kFaces: corners 4, 5, 7 and 6 all have bit 2 set, which puts them at height 1.
constexpr std::size_t kTopFace = 4;
using Face = std::array<int, 4>;
// By corner: corner c stands at (bit 1, bit 0, bit 2) of c.
constexpr std::array<Face, 6> kFaces{
    {{1, 3, 7, 5}, {2, 0, 4, 6}, {3, 2, 6, 7}, {0, 1, 5, 4}, {4, 5, 7, 6}, {2, 3, 1, 0}}};

struct BoxLook {
    const char* name;
    std::array<float, 4> colour;
};
// The order is relied on: placeToolBox shows look 0 when the box may be placed and look 1 when it
// may not, and toolBoxInstances uses the same indices.
constexpr std::array<BoxLook, 2> kBoxLooks{{{"DeckFoundationPreviewPlaceable", {0.5f, 0.5f, 0, 0.5f}},
                                            {"DeckFoundationPreviewNotPlaceable", {1, 0, 0, 0.5f}}}};

std::array<float, 3> corner(int c) {
    // Corner 6 is binary 110, so it stands at (1, 0, 1).
    return {static_cast<float>((c >> 1) & 1), static_cast<float>(c & 1), static_cast<float>((c >> 2) & 1)};
}

// The face's outward normal: along the axis on which its four corners agree.
std::array<float, 3> outward(const Face& face) {
    std::array<float, 3> normal{};
    const std::array<float, 3> first = corner(face[0]);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        bool flat = true;
        for (const int c : face)
            flat = flat && corner(c)[axis] == first[axis];
        // For the top face only the third axis agrees, at 1, giving (0, 0, 1); the face 2, 3, 1, 0
        // agrees there at 0 and gives (0, 0, -1).
        if (flat) normal[axis] = first[axis] > 0 ? 1.0f : -1.0f;
    }
    return normal;
}

void addFace(wrn::scene::Primitive& primitive, const Face& face, bool keepsSense) {
    // Positions hold three floats a vertex, so this is the number of vertices already present.
    // Every face adds four of its own, as shared corners couldn't carry a different normal for
    // each face.
    const auto base = static_cast<std::uint32_t>(primitive.positions.size() / 3);
    const std::array<float, 3> normal = outward(face);
    for (const int c : face) {
        const std::array<float, 3> at = corner(c);
        primitive.positions.insert(primitive.positions.end(), at.begin(), at.end());
        primitive.normals.insert(primitive.normals.end(), normal.begin(), normal.end());
        primitive.uvs.insert(primitive.uvs.end(), {0.0f, 0.0f});
    }
    // As listed in kFaces, the corners run counterclockwise seen from inside the cube. When the
    // lot's transform keeps the sense they are taken in reverse to face outward; otherwise the
    // listed order is used.
    if (keepsSense)
        primitive.indices.insert(primitive.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        primitive.indices.insert(primitive.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Returns the new material's index, which is how primitives refer to it.
int addMaterial(wrn::scene::Scene& scene, wrn::scene::Material material) {
    scene.materials.push_back(std::move(material));
    return static_cast<int>(scene.materials.size() - 1);
}

// The box's edge-line materials, then a face material, mesh and instance per look.
void makeBox(LotLife& life, wrn::scene::Scene& scene) {
    const bool keepsSense = tool_visuals::keepsSense(life.lotTransform);
    wrn::scene::Primitive faces;
    wrn::scene::Primitive top;
    wrn::scene::Primitive rest;
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        addFace(faces, kFaces[f], keepsSense);
        // The faces are added twice: once together for the translucent fill, once split so that
        // the top's edges and the other edges can have different depth bias.
        addFace(f == kTopFace ? top : rest, kFaces[f], keepsSense);
    }
    wrn::scene::SceneBuilder& builder = life.materials.builder;
    wrn::scene::Material topEdges =
        tool_visuals::flatMaterial(builder, "DeckFoundationPreviewTopEdges", {0, 0, 0, 1}, kBoxOrder);
    topEdges.depthBias = true;
    top.material = addMaterial(scene, std::move(topEdges));
    wrn::scene::Material hiddenEdges =
        tool_visuals::flatMaterial(builder, "DeckFoundationPreviewHiddenEdges", {0, 0, 0, 1}, kBoxOrder);
    hiddenEdges.depthBias = true;
    hiddenEdges.depthBiasReversed = true;
    rest.material = addMaterial(scene, std::move(hiddenEdges));
    for (std::size_t look = 0; look < kBoxLooks.size(); ++look) {
        const BoxLook& box = kBoxLooks[look];
        wrn::scene::Material overlay = tool_visuals::flatMaterial(builder, box.name, box.colour, kBoxOrder);
        overlay.blendedDepthBias = true;
        // The fill is copied for each look because its material differs, while both looks use the
        // same two edge materials.
        wrn::scene::Primitive shown = faces;
        shown.material = addMaterial(scene, std::move(overlay));
        scene.meshes.push_back(wrn::scene::Mesh{.name = box.name, .primitives = {std::move(shown), top, rest}});
        const int mesh = static_cast<int>(scene.meshes.size() - 1);
        life.toolBoxInstances[look] = tool_visuals::addHiddenInstance(scene, mesh, box.name);
        life.changedInstances.push_back(life.toolBoxInstances[look]);
    }
}

// Maps the unit cube onto the box: route y along the lot's first axis, route x along its second.
wrn::scene::Transform boxPlacement(const LotLife& life, const LotLife::ToolBox& box) {
    wrn::scene::Transform onLot;
    // Three rows of four, with the offset last in each. For bottom 1 and top 4 the third row sends
    // height 0 to 1 and height 1 to 3 + 1 = 4.
    onLot.m = {box.sizeY, box.skewA, 0, box.y, box.skewB, box.sizeX, 0, box.x, 0, 0, box.top - box.bottom, box.bottom};
    return life.lotTransform * onLot;
}

} // namespace

void LotLife::placeToolBox(wrn::scene::Scene& scene) {
    // Must come before the loop below, which reads the instance indices that makeBox stores.
    if (!toolBoxMade) {
        toolBoxMade = true;
        makeBox(*this, scene);
    }
    const wrn::scene::Transform placed = toolBox ? boxPlacement(*this, *toolBox) : tool_visuals::kHidden;
    // A box of one level belongs to the ground level: with ground level 2, 3 levels give 2 + 3 - 1
    // = 4.
    const int level = scene.groundLevel + (toolBox ? toolBox->levels : 1) - 1;
    for (std::size_t look = 0; look < toolBoxInstances.size(); ++look) {
        const bool shown = toolBox && toolBox->placeable == (look == 0);
        const wrn::scene::Transform& wanted = shown ? placed : tool_visuals::kHidden;
        wrn::scene::Instance& instance = scene.instances[toolBoxInstances[look]];
        // An instance already where it should be is skipped, so a box at rest adds nothing to the
        // changed list. When placeable flips, both instances move and both are listed.
        if (instance.transform.m == wanted.m) continue;
        instance.transform = wanted;
        instance.level = level;
        changedInstances.push_back(toolBoxInstances[look]);
    }
}

} // namespace app
