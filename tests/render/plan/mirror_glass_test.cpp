/*
 * Checks which part of the screen a mirror or a pool surface covers, so that a reflection can be
 * limited to it. mirrorGlass gives the plane and area of one flat mirror, or nothing if it cannot
 * be seen; poolMirrorArea does the same job for the pool draws in a blended list but falls back to
 * the whole screen when in doubt. mirrorScissor then turns such an area into pixels. The worlds
 * below place meshes before a fixed camera, and the expected bounds are projected again by hand
 * through the view's matrix.
 */
#include "plan_world.h"
#include "render/plan/mirror_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wrn::render {
namespace {

using test::PlanWorld;
using test::SceneFixture;
using Area = std::array<float, 4>;

// An area is low x, high x, low y, high y in screen units from -1 to 1, with y pointing up.
constexpr Area kWhole{-1, 1, -1, 1};

// A flat mirror facing up (material 0), a box with the mirror material (1) and a plain material (2), seen from
// (0, -20, 10) on 640 x 480.
struct GlassWorld : PlanWorld {
    int flat = -1, wide = -1, solid = -1, wideInX = -1;
    // Kept outside state.materials, so a draw can point at it whatever happens to that vector.
    scene::Material plain = SceneFixture::material();

    GlassWorld() {
        scene::Material glass = SceneFixture::material();
        glass.mirror = true;
        state.materials = {glass};
        flat = addMesh(SceneFixture::mesh({SceneFixture::quadAt(-1, -1, 1, 1, 0, 0)}));
        wide = addMesh(SceneFixture::mesh({SceneFixture::quadAt(-50, -50, 50, 50, 0, 0)}));
        wideInX = addMesh(SceneFixture::mesh({SceneFixture::quadAt(-40, -1, 40, 1, 0, 0)}));
        solid = addMesh(SceneFixture::mesh({SceneFixture::box({-1, -1, 0}, {1, 1, 1}, 0)}));
        // Draws keep pointers to their instances. Without the reserved room, adding an instance
        // could move the earlier ones and leave those pointers dangling, so a test should stay
        // within 16.
        state.instances.reserve(16);
    }

    // Every call adds a new instance and draws that one, so several placements can be tried in one
    // world without disturbing each other.
    std::optional<MirrorGlass> glassOf(int mesh, const scene::Transform& place, const scene::Material* material,
                                       unsigned width = 640, unsigned height = 480) {
        addInstance(mesh).transform = place;
        return mirrorGlass(view, drawOf(state.instances.size() - 1, material), width, height);
    }
    std::optional<MirrorGlass> glassAt(int mesh, float x, float y, float z) {
        return glassOf(mesh, scene::Transform::at(x, y, z, 0), &state.materials[0]);
    }

    // The projected bounds of the quad (-1, -1) to (1, 1) at z = 0.
    Area quadBounds() const {
        Area a{INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (float x : {-1.0f, 1.0f})
            for (float y : {-1.0f, 1.0f}) {
                // Dividing by c[3] turns clip coordinates into screen units. This works here
                // because the whole quad lies in front of the eye.
                const auto c = view.viewProj.apply({x, y, 0, 1});
                a = {std::min(a[0], c[0] / c[3]), std::max(a[1], c[0] / c[3]), std::min(a[2], c[1] / c[3]),
                     std::max(a[3], c[1] / c[3])};
            }
        return a;
    }
};

scene::Transform scaledBy(float sx, float sy, float sz) {
    scene::Transform t;
    // Three rows of four, with the scales on the diagonal and no translation.
    t.m = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0};
    return t;
}

TEST(MirrorGlass, givesNoneForWhatIsNoFacingFlatMirrorOnTheScreen) {
    struct Case {
        const char* what;
        int mesh; // 0 flat, 1 solid
        scene::Transform place;
        int material; // 0 mirror, 1 plain, 2 none
        unsigned width;
    };
    // The eye is at height 10, so a mirror at z = 20 shows its back and one at z = 10 only its
    // edge. The last two cases do face the eye, and it is their place off the screen that rules
    // them out. The determinant of 1e-13 counts as zero, while a later test accepts 1e-11.
    const Case cases[] = {
        {"seen from behind", 0, scene::Transform::at(0, 0, 20, 0), 0, 640},
        {"edge-on, the eye in its plane", 0, scene::Transform::at(0, 0, 10, 0), 0, 640},
        {"not flat", 1, {}, 0, 640},
        {"no mirror material", 0, {}, 1, 640},
        {"no material", 0, {}, 2, 640},
        {"zero size", 0, {}, 0, 0},
        {"a determinant of 1e-13", 0, scaledBy(1, 1, 1e-13f), 0, 640},
        {"wholly right of the screen", 0, scene::Transform::at(200, 0, 0, 0), 0, 640},
        {"wholly below the screen", 0, scene::Transform::at(0, -19, -30, 0), 0, 640},
    };
    for (const Case& c : cases) {
        GlassWorld w;
        const scene::Material* material = c.material == 0   ? &w.state.materials[0]
                                          : c.material == 1 ? &w.plain
                                                            : nullptr;
        EXPECT_FALSE(w.glassOf(c.mesh == 0 ? w.flat : w.solid, c.place, material, c.width, 480)) << c.what;
    }
}

TEST(MirrorGlass, isTheBoundsWidenedByTwoPixelsOfTheSmallerSide) {
    GlassWorld w;
    const auto glass = w.glassAt(w.flat, 0, 0, 0);
    ASSERT_TRUE(glass);
    const Area bounds = w.quadBounds();
    // The screen is 2 units across, so a pixel of the 480 side is 2/480 and two of them are 4/480,
    // about 0.0083. The same margin is used in x, where it comes to about 2.7 of the 640 pixels.
    const float m = 4.0f / 480;
    const Area expected{bounds[0] - m, bounds[1] + m, bounds[2] - m, bounds[3] + m};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glass->area[i], expected[i], 1e-5f) << i;
    const Area plane{0, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glass->plane[i], plane[i], 1e-6f) << i;
}

TEST(MirrorGlass, isClampedToTheScreenAndWholeWithACornerNearerThanNear) {
    GlassWorld w;
    const auto partly = w.glassAt(w.wideInX, 0, 0, 0);
    ASSERT_TRUE(partly);
    // The quad reaches from -40 to 40 in x and is cut to exactly the screen edges, while its y
    // range stays well inside them.
    EXPECT_EQ(partly->area[0], -1);
    EXPECT_EQ(partly->area[1], 1);
    EXPECT_GT(partly->area[2], -0.9f);
    EXPECT_LT(partly->area[3], 0.9f);
    // This quad reaches back to y = -50, behind the eye at y = -20. Dividing by w gives no usable
    // bounds for such corners, so the whole screen is taken.
    const auto behind = w.glassAt(w.wide, 0, 0, 0);
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->area, kWhole);
}

TEST(MirrorGlass, planeFollowsTheInstancePlacement) {
    GlassWorld w;
    const auto raised = w.glassAt(w.flat, 3, 4, 2);
    ASSERT_TRUE(raised);
    // Moving the mirror up to z = 2 changes d to -2. The shift in x and y leaves the plane as it
    // is, because the normal points along z.
    EXPECT_NEAR(raised->plane[3], -2, 1e-5f);
    // Mirrored in x the quad's winding flips, so it still faces up, towards the same eye.
    const auto mirrored = w.glassOf(w.flat, scaledBy(-1, 1, 1), &w.state.materials[0]);
    ASSERT_TRUE(mirrored);
    EXPECT_NEAR(mirrored->plane[2], 1, 1e-6f);
    // Squashed to 1e-11 in z the determinant still counts and the normal stays up.
    const auto squashed = w.glassOf(w.flat, scaledBy(1, 1, 1e-11f), &w.state.materials[0]);
    ASSERT_TRUE(squashed);
    EXPECT_NEAR(squashed->plane[2], 1, 1e-6f);
    // Mirrored in z it faces down, away from the eye.
    EXPECT_FALSE(w.glassOf(w.flat, scaledBy(1, 1, -1), &w.state.materials[0]));
}

TEST(MirrorGlass, anOrthographicViewNeedsTheViewDirectionAgainstTheNormal) {
    GlassWorld w;
    w.camera.left = -10;
    w.camera.right = 10;
    w.camera.bottom = -10;
    w.camera.top = 10;
    w.camera.eye = {0, -20, -10}; // below the mirror's plane, yet looking down on it
    w.camera.target = {0, 0, -20};
    // The view is built from the camera's values, so it must be made again after each change.
    w.view = FrameView::make(w.camera, 640, 480);
    EXPECT_TRUE(w.glassAt(w.flat, 0, 0, -15));
    // The view direction is now (0, 20, 10), which climbs along the mirror's normal, where before
    // it was (0, 20, -10). Eye and mirror have not moved, so the direction alone decides.
    w.camera.target = {0, 0, 0};
    w.view = FrameView::make(w.camera, 640, 480);
    EXPECT_FALSE(w.glassAt(w.flat, 0, 0, -15));
}

// Pool-water draws (material 0, alpha 0.5) over the flat quad; the blended list is built by hand.
struct PoolAreaWorld : GlassWorld {
    std::vector<Draw> blended;
    PoolAreaWorld() {
        // The same quad now counts as pool water and no longer as a mirror. The differing alphas,
        // 0.5 here and 1 for the plain material, show whose alpha enters the margin.
        state.materials[0].mirror = false;
        state.materials[0].poolSurface = true;
        state.materials[0].color[3] = 0.5f;
        plain.color[3] = 1;
    }
    void add(int mesh, const scene::Material* material, float z = 0) {
        addInstance(mesh, 0, 0, z);
        blended.push_back(drawOf(state.instances.size() - 1, material));
    }
};

TEST(PoolMirrorArea, isTheWholeScreenWhenItCannotTell) {
    {
        PoolAreaWorld w;
        EXPECT_EQ(poolMirrorArea(w.view, w.blended, 640, 480), kWhole) << "empty list";
        w.add(w.flat, &w.plain);
        EXPECT_EQ(poolMirrorArea(w.view, w.blended, 640, 480), kWhole) << "no pool draw";
        w.add(w.flat, &w.state.materials[0]);
        EXPECT_EQ(poolMirrorArea(w.view, w.blended, 0, 480), kWhole) << "zero width";
        // The same list with a real width gives a smaller area, so the result above came from the
        // zero width. One pool that reaches behind the eye then makes the whole screen necessary
        // again.
        EXPECT_NE(poolMirrorArea(w.view, w.blended, 640, 480), kWhole);
        w.add(w.wide, &w.state.materials[0]);
        EXPECT_EQ(poolMirrorArea(w.view, w.blended, 640, 480), kWhole) << "a corner nearer than near";
    }
    PoolAreaWorld w;
    w.add(w.flat, &w.state.materials[0]);
    // Changes a copy, as the draw merely points at the packed primitive. The copy has to live
    // until the call below is done.
    GpuPrimitive boxless = *w.blended[0].primitive;
    boxless.boxValid = false;
    w.blended[0].primitive = &boxless;
    EXPECT_EQ(poolMirrorArea(w.view, w.blended, 640, 480), kWhole) << "a pool without a box";
}

TEST(PoolMirrorArea, widensTheBoundsForPixelsAlphaAndDepth) {
    PoolAreaWorld w;
    w.add(w.flat, &w.state.materials[0]);
    w.add(w.flat, &w.plain); // not pool water: neither its alpha nor its box counts
    w.blended[1].instance = &w.state.instances[0];
    const Area area = poolMirrorArea(w.view, w.blended, 640, 480);
    Area bounds{INFINITY, -INFINITY, INFINITY, -INFINITY};
    float nearestW = INFINITY;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-0.02f, 0.02f}) {
                const auto c = w.view.viewProj.apply({x, y, z, 1});
                bounds = {std::min(bounds[0], c[0] / c[3]), std::max(bounds[1], c[0] / c[3]),
                          std::min(bounds[2], c[1] / c[3]), std::max(bounds[3], c[1] / c[3])};
                nearestW = std::min(nearestW, c[3]);
            }
    // Three parts add up: two pixels (about 0.0083), 0.032 times the pool's alpha of 0.5 (0.016),
    // and 0.2 over the smallest w, which grows as the nearest corner comes closer. Using the plain
    // draw's alpha would give 0.032 for the middle part.
    const float m = 4.0f / 480 + 0.032f * 0.5f + 0.2f / nearestW;
    const Area expected{bounds[0] - m, bounds[1] + m, bounds[2] - m, bounds[3] + m};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(area[i], std::clamp(expected[i], -1.0f, 1.0f), 1e-5f) << i;
}

TEST(MirrorScissor, truncatesTheAreaToPixels) {
    struct Case {
        Area area;
        Scissor expected;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // For 0 to 0.5 on 1280 x 800, x runs from pixel 640 to 960, and counting both ends gives 321.
    // In y, 400 to 600 from the bottom gives 201 rows, and turned to count from the top they start
    // at 800 - 1 - 600 = 199. An area off the screen still yields one pixel, and a NaN or infinite
    // bound yields the full size.
    const Case cases[] = {
        {kWhole, {0, 0, 1280, 800}},
        {{0, 0.5f, 0, 0.5f}, {640, 199, 321, 201}},
        {{-3, -2, -3, -2}, {0, 799, 1, 1}}, // wholly off the left and bottom
        {{nan, 0.5f, 0, 0.5f}, {0, 0, 1280, 800}},
        {{0, INFINITY, 0, 0.5f}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        const Scissor s = mirrorScissor(c.area, 1280, 800);
        EXPECT_EQ(s.left, c.expected.left) << c.area[0] << " " << c.area[1];
        EXPECT_EQ(s.top, c.expected.top) << c.area[0];
        EXPECT_EQ(s.width, c.expected.width) << c.area[0];
        EXPECT_EQ(s.height, c.expected.height) << c.area[0];
    }
}

} // namespace
} // namespace wrn::render
