/*
 * Checks the preview box and lit tiles that the build tools add to a lot's scene: their materials,
 * the box's mesh and where its instances stand. The box has two instances, one per look, and at
 * most one is shown while the other is hidden by an all-zero transform. Each frame compares the
 * wanted state with the placed one and lists just the instances that changed, so the tests read
 * both the transforms and that list.
 */
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using app::LotLife;

// A matrix of zeros collapses every vertex into one point, so nothing is drawn although the
// instance stays in the scene.
constexpr std::array<float, 12> kZero{};

struct BoxLot {
    BoxLot() {
        lot.life->lotTransform = scene::Transform::at(100, 50, 1, 0);
        // With the ground on grid level 2, a box two storeys high ends up on level 2 + 2 - 1 = 3.
        scene.groundLevel = 2;
    }
    LotLife& life() { return *lot.life; }
    // Clears the list first, so the result holds only what this one call changed.
    std::vector<std::uint64_t> frame() {
        life().changedInstances.clear();
        life().placeToolBox(scene);
        return life().changedInstances;
    }
    // Look 0 is the placeable box and look 1 the one that can't be placed. The instances exist
    // only after a first frame.
    const scene::Instance& box(std::size_t look) const { return scene.instances.at(lot.life->toolBoxInstances[look]); }

    HandLot lot;
    scene::Scene scene;
};

// The expected values for one material; the flags after the order map to blendedDepthBias,
// depthBias, depthBiasReversed and twoSided.
struct MaterialRow {
    const char* name;
    std::array<float, 4> colour;
    int order;
    bool overlay; // drawn blended over what is below it
    bool edges;
    bool hiddenEdges;
    bool bothSides; // a closed box shows its outer faces only, a lit tile lies flat
};

TEST(ToolVisualMaterials, areMadeOnceWithTheirColoursOrdersAndDrawFlags) {
    BoxLot lot;
    // Materials already in the scene must keep their indices, so the tools' own begin at 3.
    lot.scene.materials.resize(3); // the lot's own
    // The second round must find the materials of the first: the count stays 3 + 6 = 9 instead of
    // growing every frame.
    for (int frame = 0; frame < 2; ++frame) {
        lot.life().placeToolBox(lot.scene);
        lot.life().placeToolTiles(lot.scene);
    }
    // The rows stand in the order the materials are made, box before tiles, because they are
    // matched by index.
    const MaterialRow rows[] = {
        {"DeckFoundationPreviewTopEdges", {0, 0, 0, 1}, 9991, false, true, false, false},
        {"DeckFoundationPreviewHiddenEdges", {0, 0, 0, 1}, 9991, false, true, true, false},
        {"DeckFoundationPreviewPlaceable", {0.5f, 0.5f, 0, 0.5f}, 9991, true, false, false, false},
        {"DeckFoundationPreviewNotPlaceable", {1, 0, 0, 0.5f}, 9991, true, false, false, false},
        {"tileShaderMayLevel_0", {0, 1, 0, 1}, 0, true, false, false, true},
        {"tileShaderMayNotLevel_0", {1, 0, 0, 1}, 0, true, false, false, true},
    };
    ASSERT_EQ(lot.scene.materials.size(), 3u + std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const MaterialRow& row = rows[i];
        const scene::Material& made = lot.scene.materials[3 + i];
        EXPECT_EQ(made.name, row.name);
        EXPECT_EQ(made.color, row.colour) << row.name;
        EXPECT_EQ(made.layer, row.order) << row.name;
        EXPECT_EQ(made.alphaMode, scene::AlphaMode::kBlend) << row.name;
        EXPECT_TRUE(made.unlit) << row.name;
        EXPECT_EQ(made.blendedDepthBias, row.overlay) << row.name;
        EXPECT_EQ(made.depthBias, row.edges) << row.name;
        EXPECT_EQ(made.depthBiasReversed, row.hiddenEdges) << row.name;
        EXPECT_EQ(made.twoSided, row.bothSides) << row.name;
    }
}

// The face's corners as the cube's corner numbers, from its four vertices.
std::array<int, 4> cornersOf(const scene::Primitive& primitive, std::size_t face) {
    // A corner's number is 2 * x + y + 4 * z, so (1, 0, 1) gives 2 + 0 + 4 = 6. This holds only
    // for coordinates of exactly 0 or 1, as the cast drops fractions.
    std::array<int, 4> corners{};
    for (std::size_t v = 0; v < 4; ++v) {
        const float* at = &primitive.positions[3 * (4 * face + v)];
        corners[v] = static_cast<int>(at[0]) << 1 | static_cast<int>(at[1]) | static_cast<int>(at[2]) << 2;
    }
    return corners;
}

TEST(ToolBox, isTheUnitCubeFaceByFaceTurnedAsTheLotsPlacementTurns) {
    const std::array<std::array<int, 4>, 6> faces{
        {{1, 3, 7, 5}, {2, 0, 4, 6}, {3, 2, 6, 7}, {0, 1, 5, 4}, {4, 5, 7, 6}, {2, 3, 1, 0}}};
    // Each normal agrees with its face's corner numbers: the first face's 1, 3, 7 and 5 all have
    // the y bit set, so it looks along +y.
    const std::array<std::array<float, 3>, 6> normals{
        {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (const bool mirrored : {false, true}) {
        BoxLot lot;
        // Negating one axis stands for a mirrored lot. It must be set before the first frame,
        // which makes the mesh.
        if (mirrored) lot.life().lotTransform.m[0] = -1;
        const std::vector<std::uint64_t> listed = lot.frame();
        ASSERT_EQ(listed.size(), 2u) << "made, then listed";
        const scene::Mesh& mesh = lot.scene.meshes.at(static_cast<std::size_t>(lot.box(0).mesh));
        EXPECT_EQ(mesh.name, "DeckFoundationPreviewPlaceable");
        EXPECT_EQ(lot.box(0).name, mesh.name);
        EXPECT_EQ(lot.scene.meshes.at(static_cast<std::size_t>(lot.box(1).mesh)).name,
                  "DeckFoundationPreviewNotPlaceable");
        ASSERT_EQ(mesh.primitives.size(), 3u);
        const scene::Primitive& all = mesh.primitives[0];
        EXPECT_EQ(lot.scene.materials.at(static_cast<std::size_t>(all.material)).name, mesh.name);
        EXPECT_EQ(lot.scene.materials.at(static_cast<std::size_t>(mesh.primitives[1].material)).name,
                  "DeckFoundationPreviewTopEdges");
        EXPECT_EQ(lot.scene.materials.at(static_cast<std::size_t>(mesh.primitives[2].material)).name,
                  "DeckFoundationPreviewHiddenEdges");
        // Faces share no vertices, since each needs its own normal: 6 * 4 vertices of 3 floats,
        // and two triangles of 3 indices per face.
        ASSERT_EQ(all.positions.size(), 6u * 4 * 3);
        ASSERT_EQ(all.indices.size(), 6u * 6);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            EXPECT_EQ(cornersOf(all, f), faces[f]) << f;
            for (std::size_t v = 0; v < 4; ++v)
                EXPECT_EQ((std::array<float, 3>{all.normals[12 * f + 3 * v], all.normals[12 * f + 3 * v + 1],
                                                all.normals[12 * f + 3 * v + 2]}),
                          normals[f])
                    << f;
            // Face 1 starts at vertex 4 and is expected as 4, 6, 5, 4, 7, 6. Mirroring reverses
            // the turning sense of a triangle, so the mirrored lot needs 4, 5, 6, 4, 6, 7 to keep
            // the outer side facing out.
            const auto b = static_cast<std::uint32_t>(4 * f);
            const std::vector<std::uint32_t> wanted =
                mirrored ? std::vector<std::uint32_t>{b, b + 1, b + 2, b, b + 2, b + 3}
                         : std::vector<std::uint32_t>{b, b + 2, b + 1, b, b + 3, b + 2};
            EXPECT_EQ(std::vector<std::uint32_t>(all.indices.begin() + 6 * f, all.indices.begin() + 6 * f + 6), wanted)
                << f << (mirrored ? " mirrored" : "");
        }
        // The top face, number 4, is repeated alone for the top edges' material; the other five
        // make up the hidden edges' primitive, where face 5 therefore moves up to position 4.
        const scene::Primitive& top = mesh.primitives[1];
        ASSERT_EQ(top.positions.size(), 4u * 3);
        EXPECT_EQ(cornersOf(top, 0), faces[4]);
        const scene::Primitive& rest = mesh.primitives[2];
        ASSERT_EQ(rest.positions.size(), 5u * 4 * 3);
        EXPECT_EQ(cornersOf(rest, 4), faces[5]);
        EXPECT_EQ(rest.indices.size(), 5u * 6);
    }
}

TEST(ToolBox, isPlacedOverTheFoundationInTheInstanceOfItsKindAndHiddenWithoutOne) {
    BoxLot lot;
    lot.frame();
    for (const std::size_t look : {0u, 1u})
        EXPECT_EQ(lot.box(look).transform.m, kZero) << "no box yet";
    // A second frame without a box has nothing to change, so hidden instances aren't listed again.
    EXPECT_TRUE(lot.frame().empty());

    lot.life().toolBox = LotLife::ToolBox{
        .x = 2, .y = 3, .sizeX = 4, .sizeY = 5, .bottom = 0, .top = 0.77f, .levels = 2, .placeable = true};
    EXPECT_EQ(lot.frame(), std::vector<std::uint64_t>{lot.life().toolBoxInstances[0]});
    scene::Transform onLot;
    // Three rows of four, the last of each an offset. The unit cube's first axis runs along the
    // lot's y, so size 5 and offset 3 come before size 4 and offset 2: corner (1, 1, 1) lands at
    // (8, 6, 0.77).
    onLot.m = {5, 0, 0, 3, 0, 4, 0, 2, 0, 0, 0.77f, 0};
    EXPECT_EQ(lot.box(0).transform.m, (lot.life().lotTransform * onLot).m);
    EXPECT_EQ(lot.box(0).level, 3) << "the ground's grid level, plus the storeys above it";
    EXPECT_EQ(lot.box(1).transform.m, kZero);
    EXPECT_TRUE(lot.frame().empty()) << "an unchanged box lists nothing";

    lot.life().toolBox->placeable = false;
    // Changing the look touches both instances, one to hide and one to show.
    EXPECT_EQ(lot.frame(),
              (std::vector<std::uint64_t>{lot.life().toolBoxInstances[0], lot.life().toolBoxInstances[1]}));
    EXPECT_EQ(lot.box(0).transform.m, kZero);
    EXPECT_EQ(lot.box(1).transform.m, (lot.life().lotTransform * onLot).m);

    // The skews are cross terms of the lot's two axes.
    lot.life().toolBox->skewA = 0.5f;
    // With both skews, corner (1, 1) lands at 5 + 0.5 + 3 = 8.5 and 0.25 + 4 + 2 = 6.25.
    lot.life().toolBox->skewB = 0.25f;
    lot.frame();
    onLot.m[1] = 0.5f;
    onLot.m[4] = 0.25f;
    EXPECT_EQ(lot.box(1).transform.m, (lot.life().lotTransform * onLot).m);

    lot.life().toolBox.reset();
    // Only the instance that was showing is listed; the other was hidden already.
    EXPECT_EQ(lot.frame(), std::vector<std::uint64_t>{lot.life().toolBoxInstances[1]});
    EXPECT_EQ(lot.box(1).transform.m, kZero);
    // Hiding also puts the level back to the ground's, not the 3 it had with the box.
    EXPECT_EQ(lot.box(1).level, 2);
}

} // namespace
} // namespace wrn::test
