/*
 * Builds small worlds, collects their draws and checks which of the three lists each draw lands
 * in, in what order and with which depth, layer and light scale. A world starts with materials,
 * meshes and instances, is then altered by the test, and is collected last, because the lists
 * reflect the state at that moment. The order of opaque draws is compared with an independent
 * stable sort. The last tests call the planning rules directly on draws made by hand.
 */
#include "plan_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

namespace wrn::render {
namespace {

using test::PlanWorld;
using test::SceneFixture;

// The members are in the order in which the tables below write their expected numbers; the
// defaulted comparison lets EXPECT_EQ compare all three at once.
struct Counts {
    std::size_t opaque, layers, blended;
    bool operator==(const Counts&) const = default;
};

Counts counts(const PlanWorld& w) { return {w.opaque.size(), w.layers.size(), w.blended.size()}; }

TEST(DrawCollection, WhatIsDrawnAndWhere) {
    struct Row {
        std::string name;
        std::function<void(PlanWorld&)> setUp;
        Counts expected;
    };
    // Every world starts with materials of blend modes 0 to 6 and one instance of a quad of material 0.
    const Row rows[] = {
        {"plain", [](PlanWorld&) {}, {1, 0, 0}},
        {"world hidden", [](PlanWorld& w) { w.state.worldShown = false; }, {0, 0, 0}},
        {"no mesh", [](PlanWorld& w) { w.state.instances[0].mesh = -1; }, {0, 0, 0}},
        {"mesh past the list", [](PlanWorld& w) { w.state.instances[0].mesh = 9; }, {0, 0, 0}},
        {"shown flag 0", [](PlanWorld& w) { w.state.shown = {0}; }, {0, 0, 0}},
        {"past the shown list", [](PlanWorld& w) { w.state.shown = {}; }, {1, 0, 0}},
        {"outside the view",
         [](PlanWorld& w) { w.state.instances[0].transform = scene::Transform::at(0, -500, 0, 0); },
         {0, 0, 0}},
        {"override -2", [](PlanWorld& w) { w.state.materialOverrides = {{-2}}; }, {0, 0, 0}},
        {"override out of range",
         [](PlanWorld& w) {
             // An override past the seven materials still gives a draw, but one whose material is
             // null. The loop below collects a second time and expects one draw, so collecting
             // must refill the lists and not append to them.
             w.state.materialOverrides = {{40}};
             w.collect();
             EXPECT_EQ(w.opaque.at(0).material, nullptr);
         },
         {1, 0, 0}},
        {"mode 3", [](PlanWorld& w) { w.state.materialOverrides = {{3}}; }, {0, 1, 0}},
        {"mode 2", [](PlanWorld& w) { w.state.materialOverrides = {{2}}; }, {0, 0, 1}},
        {"coloured",
         [](PlanWorld& w) {
             // A colour moves a quad of blend mode 0 from the opaque list to the blended one.
             w.state.instances[0].shapeColor = std::array<float, 4>{1, 1, 1, 0.5f};
         },
         {0, 0, 1}},
        {"coloured, colour not taken",
         [](PlanWorld& w) {
             // The same colour has no effect when the material does not take it, so the quad stays
             // opaque.
             w.state.materials[0].takesShapeColor = false;
             w.state.instances[0].shapeColor = std::array<float, 4>{1, 1, 1, 0.5f};
         },
         {1, 0, 0}},
        {"coloured, no material",
         [](PlanWorld& w) {
             // Override -1 keeps the draw without a material, whereas -2 above drops it. The
             // colour's alpha is 1 here, so having a colour is enough to make it blended.
             w.state.materialOverrides = {{-1}};
             w.state.instances[0].shapeColor = std::array<float, 4>{1, 1, 1, 1};
         },
         {0, 0, 1}},
    };
    for (const Row& row : rows) {
        // A fresh world for each row, because setUp changes it.
        PlanWorld w;
        w.state.materials = SceneFixture::everyBlendMode();
        w.addInstance(w.addMesh(SceneFixture::mesh({SceneFixture::quad()})));
        row.setUp(w);
        w.collect();
        EXPECT_EQ(counts(w), row.expected) << row.name;
    }
}

TEST(DrawCollection, CullingSparesMeshesWithoutBoxesAndPrimitivesThatCannotBeCulled) {
    PlanWorld w;
    w.state.materials = SceneFixture::everyBlendMode();
    scene::Primitive far = SceneFixture::quad();
    // Positions are flat x, y, z triples, so k + 1 is the y of each vertex.
    for (std::size_t k = 0; k < far.positions.size(); k += 3)
        far.positions[k + 1] -= 500; // behind the camera
    scene::Primitive noBox = SceneFixture::quad();
    // With an infinite coordinate the primitive has no usable bounds, so it cannot be culled and
    // must be kept.
    noBox.positions[0] = std::numeric_limits<float>::infinity();
    w.addInstance(w.addMesh(SceneFixture::mesh({far, noBox})));
    w.collect();
    ASSERT_EQ(w.opaque.size(), 1u);
    // The index shows that culling works primitive by primitive: the far one went, although it
    // shares its instance with one that stayed.
    EXPECT_EQ(w.opaque[0].primitive->primitiveIndex, 1u);

    PlanWorld skinned;
    skinned.state.materials = SceneFixture::everyBlendMode();
    // Placed behind the camera on purpose. A box would get it culled, but this skinned mesh has
    // none, so only its joints decide below whether it is drawn.
    skinned.addInstance(skinned.addMesh(SceneFixture::mesh({SceneFixture::skinnedStrip()})), 0, -500, 0);
    EXPECT_FALSE(skinned.query.packed[0].hasBox);
    skinned.collect();
    EXPECT_EQ(skinned.opaque.size(), 0u); // no joint row yet
    skinned.state.jointRows[0] = 0;
    skinned.collect();
    EXPECT_EQ(skinned.opaque.size(), 1u);
    // Having a joint row is not enough: with 0 in this list the draw disappears again.
    skinned.query.skinsNotReady = {0};
    skinned.collect();
    EXPECT_EQ(skinned.opaque.size(), 0u);
}

TEST(DrawCollection, ShadowGeometryFollowsTheShadowRules) {
    struct Row {
        bool backendDrawsShadows;
        std::uint8_t kind;
        bool objectShadows, guob;
        std::size_t expected;
    };
    // With guob off nothing is drawn in either row that has it so. With it on, kind 2 is drawn
    // only if the backend draws no shadows itself, while kind 0 is drawn even if it does.
    const Row rows[] = {
        {true, 2, true, true, 0},  {true, 0, false, true, 1},  {true, 0, false, false, 0},
        {false, 2, true, true, 1}, {false, 2, true, false, 0},
    };
    for (const Row& row : rows) {
        PlanWorld w;
        w.state.materials = SceneFixture::everyBlendMode();
        scene::Primitive shadow = SceneFixture::quad();
        shadow.name = "GroundShadow";
        w.addInstance(w.addMesh(SceneFixture::mesh({shadow}))).shadowKind = row.kind;
        w.state.offered.drawsShadows = row.backendDrawsShadows;
        w.state.shadowOptions = {false, row.objectShadows, row.guob};
        w.collect();
        EXPECT_EQ(w.opaque.size(), row.expected) << row.backendDrawsShadows << int(row.kind) << row.guob;
    }
}

TEST(DrawCollection, LayersDepthsAndLightScales) {
    PlanWorld w;
    w.state.materials = {SceneFixture::material(0, 5), SceneFixture::material(4, 5)};
    const int mesh =
        w.addMesh(SceneFixture::mesh({SceneFixture::quad(0, 1, false, 0), SceneFixture::quad(0, 1, false, 1)}));
    scene::Instance& in = w.addInstance(mesh);
    // The colour brings both quads into the blended list, including the one whose material has
    // mode 0.
    in.shapeColor = std::array<float, 4>{1, 1, 1, 0.5f};
    in.primitiveSun = {0.5f};
    w.collect();
    ASSERT_EQ(w.blended.size(), 2u);
    // The list is sorted by layer, so its first draw is the second primitive. The first primitive
    // moved from layer 5 to 22 and therefore comes last.
    EXPECT_EQ(w.blended[0].layer, 5); // the additive one stays at its layer
    EXPECT_EQ(w.blended[1].layer, 22);
    // primitiveSun has one entry, for primitive 0, which is at position 1 after sorting. The other
    // draw falls back to 1.
    EXPECT_EQ(w.blended[1].lightScale, 0.5f);
    EXPECT_EQ(w.blended[0].lightScale, 1.0f);
    // Works the depth out again from the primitive's box: it is the nearest depth of the box after
    // the instance and view transforms.
    const Mat4 clip = w.view.viewProj * modelMatrix(in.transform);
    const GpuPrimitive& p = w.query.packed[0].primitives[0];
    EXPECT_EQ(w.blended[1].depth, nearestDepth(clip, p.boxLow, p.boxHigh, w.view.near));
}

// The reference order, made with std::stable_sort.
void referenceOpaqueSort(std::vector<Draw>& draws, const scene::Material* materials) {
    // False sorts before true, so within a layer roofs come before other parts and unskinned draws
    // before skinned ones. A material counts by its place in the array, with -1 for none, so the
    // draws' pointers must lead into that same array.
    const auto key = [materials](const Draw& d) {
        return std::make_tuple(d.layer, d.instance->part != scene::Part::kRoof, d.primitive->skinned,
                               d.material ? d.material - materials : -1, d.primitive->mesh, d.primitive->firstIndex);
    };
    std::stable_sort(draws.begin(), draws.end(), [&](const Draw& a, const Draw& b) { return key(a) < key(b); });
}

TEST(DrawOrder, OpaqueDrawsSortLikeTheReference) {
    PlanWorld w;
    // Modes 0 and 1 both go to the opaque list, and the layers run from -1 to 1, so all 200 draws
    // can be compared in one list.
    for (int i = 0; i < 6; ++i)
        w.state.materials.push_back(SceneFixture::material(i % 2, i % 3 - 1));
    std::vector<int> meshes;
    for (int m = 0; m < 4; ++m) {
        std::vector<scene::Primitive> prims;
        for (int p = 0; p < 5; ++p)
            prims.push_back(p == 4 ? SceneFixture::skinnedStrip(1, {}, (m + p) % 6)
                                   : SceneFixture::quad(0, 1, false, (m * 3 + p) % 6));
        meshes.push_back(w.addMesh(SceneFixture::mesh(prims)));
    }
    for (int i = 0; i < 40; ++i) {
        // The step of 7 visits the meshes in the order 0, 3, 2, 1, so equal meshes are not next to
        // each other when collected.
        w.addInstance(meshes[static_cast<std::size_t>(i * 7 % 4)], float(i % 5) - 2, float(i % 3), 0).part =
            i % 4 == 0 ? scene::Part::kRoof : scene::Part::kObject;
        // Without a joint row the skinned strips would not be drawn and the total would fall short
        // of 200.
        w.state.jointRows.back() = 0;
        // Every fifth instance gets draws without a material, which puts the -1 of the key to use.
        // Resizing leaves empty entries for the instances in between.
        if (i % 5 == 0) {
            w.state.materialOverrides.resize(w.state.instances.size());
            w.state.materialOverrides.back() = {-1};
        }
    }
    w.collect();
    ASSERT_EQ(w.opaque.size(), 40u * 5u);
    // Collection order is instance by instance, primitive by primitive: rebuild it and sort it the plain way.
    std::vector<Draw> byCollection;
    for (std::size_t i = 0; i < w.state.instances.size(); ++i)
        for (const GpuPrimitive& p : w.query.packed[static_cast<std::size_t>(w.state.instances[i].mesh)].primitives)
            for (const Draw& d : w.opaque)
                if (d.instance == &w.state.instances[i] && d.primitive == &p) byCollection.push_back(d);
    // A stable sort keeps equal keys in collection order, for instance the same primitive drawn by
    // two instances, so the comparison below also pins down how ties are settled.
    referenceOpaqueSort(byCollection, w.state.materials.data());
    ASSERT_EQ(byCollection.size(), w.opaque.size());
    for (std::size_t i = 0; i < byCollection.size(); ++i) {
        EXPECT_EQ(byCollection[i].instance, w.opaque[i].instance) << i;
        EXPECT_EQ(byCollection[i].primitive, w.opaque[i].primitive) << i;
    }
}

TEST(DrawOrder, BlendedDrawsGoByLayerThenFarToNear) {
    PlanWorld w;
    // The first material is on layer 1 and the second on layer 0, so the mesh named low is drawn
    // first.
    w.state.materials = {SceneFixture::material(2, 1), SceneFixture::material(2, 0)};
    const int near = w.addMesh(SceneFixture::mesh({SceneFixture::quad(0, 1, false, 0)}));
    const int low = w.addMesh(SceneFixture::mesh({SceneFixture::quad(0, 1, false, 1)}));
    w.addInstance(near, 0, -5, 0);
    w.addInstance(near, 0, 10, 0);
    w.addInstance(low, 0, -5, 0);
    w.collect();
    ASSERT_EQ(w.blended.size(), 3u);
    // The layer outweighs distance: instance 2 stands at the same place as instance 0, yet comes
    // before both others. Within layer 1 the farther one, at y = 10, precedes the one at y = -5.
    EXPECT_EQ(w.blended[0].instance, &w.state.instances[2]);
    EXPECT_EQ(w.blended[1].instance, &w.state.instances[1]);
    EXPECT_EQ(w.blended[2].instance, &w.state.instances[0]);
    EXPECT_GT(w.blended[1].depth, w.blended[2].depth);
}

TEST(DrawOrder, AnInstancesBlendedDrawsKeepTheirSortKeyOrder) {
    PlanWorld w;
    w.state.materials = {SceneFixture::material(2)};
    scene::Primitive nearFirst = SceneFixture::quad();
    nearFirst.sortKey = 1;
    for (std::size_t k = 1; k < nearFirst.positions.size(); k += 3)
        nearFirst.positions[k] -= 5;
    scene::Primitive farSecond = SceneFixture::quad();
    farSecond.sortKey = 2;
    for (std::size_t k = 1; k < farSecond.positions.size(); k += 3)
        farSecond.positions[k] += 5;
    // The mesh lists the farther quad first, and sorting by distance would put it first too, so
    // only the sort keys can produce the order expected here.
    w.addInstance(w.addMesh(SceneFixture::mesh({farSecond, nearFirst})));
    w.collect();
    ASSERT_EQ(w.blended.size(), 2u);
    EXPECT_EQ(w.blended[0].primitive->sortKey, 1);
    EXPECT_EQ(w.blended[1].primitive->sortKey, 2);
    // The quad at index 0 is really the nearer one, yet its depth is not the smaller. The stored
    // depth thus follows the key order and can differ from the true distance.
    EXPECT_GE(w.blended[0].depth, w.blended[1].depth);
}

TEST(DrawRules, EndOfLayer) {
    std::vector<Draw> draws(4);
    draws[0].layer = 0;
    draws[1].layer = 0;
    draws[2].layer = 3;
    draws[3].layer = 5;
    // Gives the first index, from the given start on, whose layer is above the given one, or the
    // list's length if there is none. For start 2 and layer 4, the draw on layer 3 is passed and
    // the one on layer 5 stops the search at 3.
    EXPECT_EQ(FramePlan::endOfLayer({}, 0, 0), 0u);
    EXPECT_EQ(FramePlan::endOfLayer(draws, 0, 0), 2u);
    EXPECT_EQ(FramePlan::endOfLayer(draws, 2, 4), 3u);
    EXPECT_EQ(FramePlan::endOfLayer(draws, 1, 9), 4u);
    // A start past the end comes back unchanged, so a caller's position never moves backwards.
    EXPECT_EQ(FramePlan::endOfLayer(draws, 6, 0), 6u);
}

TEST(DrawRules, WritesDepthFirst) {
    struct Row {
        std::string name;
        int mode;
        bool coloured, takesColour, refused, withMaterial;
        bool expected;
    };
    // A true result takes a colour that the material accepts and, in these rows, mode 0. The names
    // notebook and teddybear are exceptions, but a refused look lifts the one for notebook. A
    // coloured draw without a material qualifies as well.
    const Row rows[] = {
        {"notebook", 0, true, true, false, true, false},  {"Book", 0, true, true, false, true, true},
        {"chair", 0, true, true, false, true, true},      {"bedside", 2, true, true, false, true, false},
        {"teddybear", 0, true, true, false, true, false}, {"chair", 4, true, true, false, true, false},
        {"notebook", 0, true, true, true, true, true},    {"chair", 0, false, true, false, true, false},
        {"chair", 0, true, false, false, true, false},    {"", 0, true, true, false, false, true},
    };
    for (const Row& row : rows) {
        scene::Material material = SceneFixture::material(row.mode, 0, row.name);
        material.takesShapeColor = row.takesColour;
        scene::Instance in;
        if (row.coloured) in.shapeColor = std::array<float, 4>{1, 1, 1, 1};
        in.refusedLook = row.refused;
        Draw draw;
        // The draw only points at the instance and material, so both are declared in the loop body
        // and outlive the call.
        draw.instance = &in;
        draw.material = row.withMaterial ? &material : nullptr;
        EXPECT_EQ(FramePlan::writesDepthFirst(draw), row.expected) << row.name << row.mode << row.refused;
    }
}

TEST(DrawRules, ParticleAlphaReference) {
    // The expected values are 128 / 255 for 3 and 1 / 255 for the other two.
    EXPECT_FLOAT_EQ(FramePlan::particleAlphaReference(3), 0.50196081f);
    EXPECT_FLOAT_EQ(FramePlan::particleAlphaReference(0), 0.0039215689f);
    EXPECT_FLOAT_EQ(FramePlan::particleAlphaReference(4), 0.0039215689f);
}

} // namespace
} // namespace wrn::render
