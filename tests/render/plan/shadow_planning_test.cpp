/*
 * Checks how shadow casters become draw lists, per-draw uniforms, the block that shading reads,
 * and the blur kernels. A small world is filled with casters that each own one instance, and the
 * plan's static functions then read that state. The draw lists come first in the caster pass,
 * since its uniforms are made from one of their draws. Fixed sizes run through the tests: at most
 * 16 casters and 32 neighbour grounds are taken, and the rest is dropped.
 */
#include "plan_world.h"
#include "scene/shadows/zora_shadows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wrn::render {
namespace {

using test::PlanWorld;
using test::SceneFixture;

// Zora meshes of two skinned strips around a rigid quad, one instance per caster, each with a joint row.
struct CasterWorld : PlanWorld {
    // Index of the packed mesh in the query, 0 here as it is the first one added. Its primitives 0
    // and 2 are skinned and 1 is rigid.
    int zoraMesh = -1;

    CasterWorld() {
        // Materials are set before the mesh is added because packing reads them.
        state.materials = {SceneFixture::material()};
        zoraMesh = addMesh(
            SceneFixture::mesh({SceneFixture::skinnedStrip(), SceneFixture::quad(), SceneFixture::skinnedStrip(2)}));
    }

    // A caster of one new instance at (x, y, 0); its joint row is the caster's number.
    ShadowCaster& addCaster(float x = 0, float y = 0, bool indoors = false) {
        // Taken before the instance is added, so it is the new instance's index.
        const std::size_t i = state.instances.size();
        addInstance(zoraMesh, x, y, 0);
        // addInstance has just appended -1 here; the caster itself is pushed further down, so the
        // current size is its number.
        state.jointRows.back() = static_cast<std::int32_t>(state.shadows.casters.size());
        ShadowCaster c;
        c.instances = {i};
        c.position = {x, y, 0};
        // Storeys cycle through 0, 1 and 2, so neighbouring casters can be told apart in the
        // cells.
        c.storey = static_cast<std::int32_t>(i % 3);
        c.indoors = indoors;
        c.facing = {1, 0, 0};
        state.shadows.casters.push_back(c);
        // The reference points into the vector, so adding another caster can invalidate it.
        return state.shadows.casters.back();
    }
};

TEST(ShadowCasters, SeventeenCastersGiveSixteenListsOfTheSkinnedPrimitives) {
    CasterWorld w;
    for (int i = 0; i < 17; ++i)
        w.addCaster(float(i), 0);
    std::vector<std::vector<Draw>> owned;
    const auto lists = FramePlan::shadowCasters(w.state, w.query, owned);
    // The seventeenth caster gets no list at all, rather than an empty one.
    ASSERT_EQ(lists.size(), 16u);
    for (std::size_t c = 0; c < lists.size(); ++c) {
        ASSERT_EQ(lists[c].size(), 2u) << c;
        const GpuMesh& mesh = w.query.packed[std::size_t(w.zoraMesh)];
        // Compared by address: a draw points at the packed primitive and the instance held by the
        // world, so both must stay in place while the lists are used. Primitive 1 is the rigid
        // quad and casts nothing here.
        EXPECT_EQ(lists[c][0].primitive, &mesh.primitives[0]);
        EXPECT_EQ(lists[c][1].primitive, &mesh.primitives[2]);
        for (const Draw& d : lists[c]) {
            EXPECT_EQ(d.instance, &w.state.instances[c]);
            EXPECT_EQ(d.material, nullptr);
            EXPECT_EQ(d.layer, 0);
            EXPECT_EQ(d.depth, 0);
            EXPECT_EQ(d.lightScale, 1);
        }
    }
}

// What leaves a caster's instance, or one of its primitives, out while the caster keeps its list.
TEST(ShadowCasters, LeftOutInstancesAndPrimitives) {
    // The change is applied to a world of two casters and always aims at the second one; drawn is
    // how many primitives its list should keep.
    struct Case {
        const char* name;
        void (*change)(CasterWorld&);
        std::size_t drawn;
    };
    const Case cases[] = {
        {"hidden",
         [](CasterWorld& w) {
             w.state.shown = {1, 0};
         },
         0},
        {"no joint row", [](CasterWorld& w) { w.state.jointRows[1] = -1; }, 0},
        {"joint rows end before it", [](CasterWorld& w) { w.state.jointRows.resize(1); }, 0},
        {"instance past the list", [](CasterWorld& w) { w.state.shadows.casters[1].instances = {7}; }, 0},
        {"negative mesh", [](CasterWorld& w) { w.state.instances[1].mesh = -1; }, 0},
        {"mesh not uploaded", [](CasterWorld& w) { w.state.instances[1].mesh = 1; }, 0},
        {"first primitive overridden -2",
         [](CasterWorld& w) {
             w.state.materialOverrides = {{}, {-2}};
         },
         1},
        {"rigid primitive overridden -2",
         [](CasterWorld& w) {
             w.state.materialOverrides = {{}, {0, -2, 0}};
         },
         2},
        {"other override kept",
         [](CasterWorld& w) {
             w.state.materialOverrides = {{}, {0, 0, 0}};
         },
         2},
        {"skin not ready", [](CasterWorld& w) { w.query.skinsNotReady = {unsigned(w.zoraMesh)}; }, 0},
        {"shown past the flags", [](CasterWorld& w) { w.state.shown = {1}; }, 2},
    };
    // Each case gets a fresh world, so no change leaks into the next.
    for (const Case& c : cases) {
        CasterWorld w;
        w.addCaster(0, 0);
        w.addCaster(2, 0);
        c.change(w);
        std::vector<std::vector<Draw>> owned;
        const auto lists = FramePlan::shadowCasters(w.state, w.query, owned);
        // The count stays at 2 even when the second list is empty, so a list's index remains its
        // caster's number.
        ASSERT_EQ(lists.size(), 2u) << c.name;
        EXPECT_EQ(lists[1].size(), c.drawn) << c.name;
        // In the one case that keeps a single draw, primitive 0 was overridden, which leaves the
        // second skinned strip.
        if (c.drawn == 1) {
            EXPECT_EQ(lists[1][0].primitive, &w.query.packed[0].primitives[2]) << c.name;
        }
    }
}

TEST(ShadowCasterUniforms, CameraModelAndRowsOnly) {
    for (const bool indoors : {false, true}) {
        CasterWorld w;
        w.addCaster(0, 0);
        w.addCaster(3, 4, indoors);
        w.state.shadows.sunDirection = {0.3f, 0.2f, 0.9f};
        // The stored 2 comes back as 6 from morphRow, so the uniform must hold the converted row
        // and not the stored one.
        w.state.morphRows[1] = 2;
        std::vector<std::vector<Draw>> owned;
        const auto lists = FramePlan::shadowCasters(w.state, w.query, owned);
        const DrawUniforms u = FramePlan::shadowCasterUniforms(w.state, lists[1][0], 1);
        // An indoor caster's camera follows from its position and facing, an outdoor one's from
        // the sun and its position. The last argument of the call above picks the caster, here
        // number 1.
        const auto camera = indoors ? scene::zorahadows::indoorCamera({3, 4, 0}, {1, 0, 0})
                                    : scene::zorahadows::camera({0.3f, 0.2f, 0.9f}, {3, 4, 0});
        EXPECT_EQ(u.viewProj, camera) << indoors;
        EXPECT_EQ(u.model, modelMatrix(w.state.instances[1].transform).m);
        EXPECT_EQ(u.jointRow, 1u);
        EXPECT_EQ(u.morphRow, w.state.morphRow(1));
        EXPECT_EQ(u.morphRow, 6);
        // Clears the four fields the caster pass fills and compares the remaining bytes with zero,
        // so a further field set by mistake shows up without being named here.
        DrawUniforms rest = u;
        rest.viewProj = {};
        rest.model = {};
        rest.jointRow = 0;
        rest.morphRow = 0;
        const DrawUniforms zero{};
        EXPECT_EQ(std::memcmp(&rest, &zero, sizeof rest), 0) << indoors;
    }
    // Stops the build when the size of the vertex part changes.
    static_assert(DrawUniforms::kVertexBytes == 752);
}

TEST(ShadowUniforms, NoCastersStillCopyShadeAndGrounds) {
    CasterWorld w;
    w.addCaster(1, 2);
    w.state.shadows.shade = {0.4f, 0.5f, 0.6f};
    w.state.neighborGrounds = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    // The world does hold a caster, so it is the count passed in that decides: with 0, cameras and
    // cells stay zero, while shade and grounds are still copied.
    const ShadowUniforms u = FramePlan::shadowUniforms(w.state, 0);
    EXPECT_EQ(u.casterCount, 0);
    for (const auto& camera : u.casterCameras)
        EXPECT_EQ(camera, (std::array<float, 16>{}));
    EXPECT_EQ(u.casterCells[0], (Float4{}));
    EXPECT_EQ(u.shadeColour, (std::array<float, 3>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(u.neighborGroundCount, 2);
    EXPECT_EQ(u.neighborGrounds[1], (Float4{5, 6, 7, 8}));
    EXPECT_EQ(u.neighborGrounds[2], (Float4{}));
}

TEST(ShadowUniforms, CellsCamerasAndCounts) {
    CasterWorld w;
    w.state.shadows.sunDirection = {0, 0.5f, 0.8f};
    for (int i = 0; i < 18; ++i)
        w.addCaster(float(i), 1, i % 2 == 1);
    w.state.neighborGrounds.assign(40, {1, 1, 1, 1});
    w.state.neighborGrounds[31] = {9, 9, 9, 9};
    // 20 is asked for and 18 exist, yet 16 are taken.
    const ShadowUniforms u = FramePlan::shadowUniforms(w.state, 20);
    EXPECT_EQ(u.casterCount, 16);
    // Cells lie in a 4 x 4 grid in steps of 0.25, followed by storey and indoor flag. Caster 5 is
    // in column 5 % 4 = 1 and row 5 / 4 = 1, with storey 5 % 3 = 2, and is indoors because it is
    // odd.
    EXPECT_EQ(u.casterCells[5], (Float4{0.25f, 0.25f, 2, 1}));
    EXPECT_EQ(u.casterCells[15], (Float4{0.75f, 0.75f, 0, 1}));
    EXPECT_EQ(u.casterCells[4], (Float4{0, 0.25f, 1, 0}));
    EXPECT_EQ(u.casterCameras[4], scene::zorahadows::camera({0, 0.5f, 0.8f}, {4, 1, 0}));
    // Shading uses indoorQuad for an indoor caster, not the indoorCamera matrix its own pass draws
    // with; outdoors both use the same camera.
    EXPECT_EQ(u.casterCameras[5], scene::zorahadows::indoorQuad({5, 1, 0}, {1, 0, 0}));
    // 40 grounds are cut to 32, and the marked one at index 31 is the last that fits.
    EXPECT_EQ(u.neighborGroundCount, 32);
    EXPECT_EQ(u.neighborGrounds[31], (Float4{9, 9, 9, 9}));

    const ShadowUniforms three = FramePlan::shadowUniforms(w.state, 3);
    EXPECT_EQ(three.casterCount, 3);
    EXPECT_NE(three.casterCameras[2], (std::array<float, 16>{}));
    EXPECT_EQ(three.casterCameras[3], (std::array<float, 16>{}));
    EXPECT_EQ(three.casterCells[3], (Float4{}));
}

TEST(ShadowBlur, KernelsAndIndoorFlags) {
    CasterWorld w;
    // Caster 16 is indoors too but lies past the sixteen flags, so it must not spill into the last
    // one.
    for (int i = 0; i < 17; ++i)
        w.addCaster(0, 0, i == 2 || i == 16);
    const ShadowBlurUniforms b = FramePlan::shadowBlurUniforms(w.state);
    // Offsets run from -3 to 3 in rows of 7, so the centre is entry 3 * 7 + 3 = 24.
    const auto tap = [](const std::array<Float4, 49>& k, int dy, int dx) {
        return k[std::size_t((dy + 3) * 7 + dx + 3)];
    };
    EXPECT_EQ(tap(b.kernelB, 0, 0)[0], float(scene::zorahadows::blurWeight(0, 0, 3)) / 255);
    float sumA = 0, sumB = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const Float4 a = tap(b.kernelA, dy, dx);
            EXPECT_EQ(a[0], float(scene::zorahadows::blurWeight(dy, dx, 2)) / 255) << dy << " " << dx;
            EXPECT_EQ(tap(b.kernelB, dy, dx)[0], float(scene::zorahadows::blurWeight(dy, dx, 3)) / 255);
            // Kernel A has radius 2 but is stored in the same 7 x 7 layout, so its outer ring must
            // be zero.
            if (std::abs(dy) == 3 || std::abs(dx) == 3) {
                EXPECT_EQ(a[0], 0) << dy << " " << dx;
            } else {
                EXPECT_GT(a[0], 0) << dy << " " << dx;
            }
            EXPECT_EQ(a[1] + a[2] + a[3], 0);
            sumA += a[0];
            sumB += tap(b.kernelB, dy, dx)[0];
        }
    // The weights are whole numbers adding up to 255, so after the division the blur neither
    // brightens nor darkens.
    EXPECT_NEAR(sumA, 1, 1e-5);
    EXPECT_NEAR(sumB, 1, 1e-5);
    for (const int dy : {-3, 3})
        for (const int dx : {-3, 3})
            EXPECT_GT(tap(b.kernelB, dy, dx)[0], 0);
    EXPECT_EQ(b.indoors[2], (Float4{1, 0, 0, 0}));
    EXPECT_EQ(b.indoors[1], (Float4{}));
    EXPECT_EQ(b.indoors[15], (Float4{}));
    // Two kernels of 49 entries at 16 bytes each come first: 2 * 49 * 16 = 1568.
    EXPECT_EQ(offsetof(ShadowBlurUniforms, indoors), 1568u);
}

TEST(ShadowBlur, OutdoorWeights) {
    const OutdoorBlurWeights w = FramePlan::outdoorBlurWeights();
    // Just the 5 x 5 weights, without a zero ring: 25 * 16 = 400 bytes.
    ASSERT_EQ(sizeof w, 400u);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(w[std::size_t((dy + 2) * 5 + dx + 2)],
                      (Float4{float(scene::zorahadows::blurWeight(dy, dx, 2)) / 255, 0, 0, 0}))
                << dy << " " << dx;
}

} // namespace
} // namespace wrn::render
