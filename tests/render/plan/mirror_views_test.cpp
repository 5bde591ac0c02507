/*
 * Checks the matrices that show the world mirrored in a plane or zoomed to part of the screen, the
 * planning of mirror images into slots, and the axes a sky is drawn with. The matrix tests share
 * one camera above the plane z = 2 and judge a matrix by where points land, or against a second
 * camera built on the other side of the plane. The planning tests go through one helper that hands
 * the planner a list with stale content, so each of them also depends on the output being rebuilt.
 * The sky tests start from a frame view and compare axis lengths, signs and reflections.
 */
#include "render/plan/mirror_views.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace wrn::render {
namespace {

using P3 = std::array<float, 3>;

Camera overTheMirror() {
    Camera camera;
    camera.eye = {0, -10, 5};
    camera.target = {0, 0, 0};
    camera.up = {0, 0, 1};
    camera.fovY = 1;
    camera.far = 100;
    camera.near = 0.1f;
    return camera;
}

std::array<float, 4> clipOf(const Mat4& m, const P3& p) { return m.apply({p[0], p[1], p[2], 1}); }

// Twice the signed screen area; positive is counter-clockwise.
float winding(const Mat4& m, const P3& a, const P3& b, const P3& c) {
    // Dividing by w gives screen positions, so the points must lie in front of the camera: a point
    // with negative w lands on the opposite side of the screen and can turn the sign.
    const auto pa = clipOf(m, a), pb = clipOf(m, b), pc = clipOf(m, c);
    const float ax = pa[0] / pa[3], ay = pa[1] / pa[3];
    const float bx = pb[0] / pb[3], by = pb[1] / pb[3];
    const float cx = pc[0] / pc[3], cy = pc[1] / pc[3];
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

P3 reflectedZ(const P3& p, float height) { return {p[0], p[1], 2 * height - p[2]}; }

TEST(PlaneMirror, clipsWhatLiesMoreThanTheMarginBehindIt) {
    const Camera camera = overTheMirror();
    // The plane's value at a point is z - 2, so the margin of 0.05 puts the cut at z = 1.95. The
    // point at 1.96 is 0.04 behind the plane and stays; the one at 1.9 is 0.1 behind and goes.
    const Mat4 mirror = planeMirror(FrameView::make(camera, 100, 100).viewProj, {0, 0, 1, -2}, 0.05f);
    const auto kept = clipOf(mirror, {0, 0, 1.96f});
    EXPECT_GE(kept[2], 0);
    EXPECT_LE(kept[2], kept[3]);
    const auto clipped = clipOf(mirror, {0, 0, 1.9f});
    // Depth is 1 at the near end and 0 at the far end, so z above w means the point is cut at the
    // near side.
    EXPECT_GT(clipped[2], clipped[3]);
}

// The mirror view is the view from the camera reflected through the plane, so a triangle that camera sees
// counter-clockwise stays counter-clockwise in the mirror target.
TEST(PlaneMirror, keepsTheWindingTheReflectedCameraSees) {
    const Camera camera = overTheMirror();
    const Mat4 viewProj = FrameView::make(camera, 100, 100).viewProj;
    const Mat4 mirror = planeMirror(viewProj, {0, 0, 1, -2}, 0.05f);
    Camera reflected = camera;
    // The eye goes from z = 5 to 2 * 2 - 5 = -1 and the target from 0 to 4, while up is a
    // direction and just changes sign. The rebuilt camera's right is forward x up, (0, 10, 5) x
    // (0, 0, -1), which points to -x, whereas the first camera's right points to +x. The mirror
    // matrix has to carry that turned x row to match.
    reflected.eye = reflectedZ(camera.eye, 2);
    reflected.target = reflectedZ(camera.target, 2);
    reflected.up = {0, 0, -1};
    const Mat4 seen = FrameView::make(reflected, 100, 100).viewProj;

    P3 a{-1, 0, 3}, b{1, 0, 3}, c{0, 0, 4};
    // The order is settled by the reflected camera first, so the check does not depend on which
    // side of the triangle it happens to face.
    if (winding(seen, a, b, c) < 0) std::swap(b, c);
    ASSERT_GT(winding(seen, a, b, c), 0);
    EXPECT_GT(winding(mirror, a, b, c), 0);
    // Row 2 is skipped because it makes the depth, which the mirror matrix bends to cut at the
    // plane; the rows for x, y and w must agree with the real camera.
    for (int r : {0, 1, 3}) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(mirror.m[r * 4 + k], seen.m[r * 4 + k], 1e-4f) << r << ' ' << k;
    }
}

TEST(PlaneMirror, poolMirrorIsThePlaneMirrorOfItsHeight) {
    const Camera camera = overTheMirror();
    const Mat4 viewProj = FrameView::make(camera, 100, 100).viewProj;
    EXPECT_EQ(poolMirror(viewProj, 2, 0.05f).m, planeMirror(viewProj, {0, 0, 1, -2}, 0.05f).m);
}

TEST(NarrowedTo, aDegenerateSideLeavesItsRow) {
    const Camera camera = overTheMirror();
    const Mat4 clip = FrameView::make(camera, 100, 100).viewProj;
    // An area is lowest x, highest x, lowest y, highest y. Here x has no width, so stretching it
    // would divide by zero and row 0 must stay as it was, while y still gets its stretch.
    const Mat4 narrowed = narrowedTo(clip, {0.3f, 0.3f, -0.5f, 0.5f});
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(narrowed.m[k], clip.m[k]);
    EXPECT_NE(narrowed.m[4 + 1], clip.m[4 + 1]);
    EXPECT_EQ(narrowedTo(clip, {0.3f, 0.3f, 0.2f, 0.2f}).m, clip.m);
}

TEST(NarrowedTo, theAreasCornersFillTheTarget) {
    const Camera camera = overTheMirror();
    const Mat4 clip = FrameView::make(camera, 100, 100).viewProj;
    const Mat4 back = clip.inverse();
    // The x range is 1 wide and the y range 0.5, so the stretches are 2 and 4: the corner (-0.5,
    // -0.25) lands on (-1, -1).
    const Mat4 narrowed = narrowedTo(clip, {-0.5f, 0.5f, -0.25f, 0.25f});
    for (const auto& [x, y] : {std::pair{-0.5f, -0.25f}, {0.5f, -0.25f}, {-0.5f, 0.25f}, {0.5f, 0.25f}}) {
        // The result is left undivided by w, since the next matrix is linear and the division
        // below removes the common factor. The depth of 0.5 is arbitrary: x and y on screen are
        // the same along the whole ray.
        const auto world = back.apply({x, y, 0.5f, 1});
        const auto p = narrowed.apply(world);
        EXPECT_NEAR(p[0] / p[3], x < 0 ? -1 : 1, 1e-4f);
        EXPECT_NEAR(p[1] / p[3], y < 0 ? -1 : 1, 1e-4f);
    }
}

MirrorGlass glass(std::array<float, 4> plane, std::array<float, 4> area) { return {plane, area}; }

// Returns the images; glassImage receives, for each glass, the index of its image, or -1 when that
// image got no slot.
std::vector<MirrorImage> planned(std::span<const MirrorGlass> glasses, int slots, std::vector<int>& glassImage) {
    std::vector<MirrorImage> images{{{9, 9, 9, 9}, {}, 5}}; // refilled, not added to
    planMirrors(glasses, slots, images, glassImage);
    return images;
}

TEST(PlanMirrors, glassesOnOnePlaneMakeOneImage) {
    // The offsets differ by 0.0005, close enough to count as one plane. The image takes the first
    // glass's plane and the box around both areas: x from -0.5 to 0.6, y from -0.5 to 0.4.
    const std::vector<MirrorGlass> glasses{glass({1, 0, 0, -3}, {-0.5f, 0, -0.5f, 0}),
                                           glass({1, 0, 0, -3.0005f}, {0.2f, 0.6f, 0, 0.4f})};
    // Three entries for two glasses: the planner must shrink the list as well as overwrite it.
    std::vector<int> glassImage{7, 7, 7};
    const auto images = planned(glasses, 2, glassImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].area, (std::array<float, 4>{-0.5f, 0.6f, -0.5f, 0.4f}));
    EXPECT_EQ(images[0].plane, glasses[0].plane);
    EXPECT_EQ(images[0].slot, 0);
    EXPECT_EQ(glassImage, (std::vector<int>{0, 0}));

    // An offset of 0.002 is already a plane of its own, so the tolerance lies between 0.0005 and
    // 0.002.
    const std::vector<MirrorGlass> apart{glass({1, 0, 0, -3}, {-0.5f, 0, -0.5f, 0}),
                                         glass({1, 0, 0, -3.002f}, {0.2f, 0.6f, 0, 0.4f})};
    EXPECT_EQ(planned(apart, 2, glassImage).size(), 2u);
    EXPECT_EQ(glassImage, (std::vector<int>{0, 1}));
}

TEST(PlanMirrors, disjointImagesShareASlot) {
    // The x ranges end at -0.6 and 0 and the next ones begin at -0.5 and 0.2, so three images fit
    // side by side in one slot.
    const std::vector<MirrorGlass> glasses{glass({1, 0, 0, 0}, {-1, -0.6f, -1, 1}),
                                           glass({0, 1, 0, 0}, {-0.5f, 0, -1, 1}),
                                           glass({0, 0, 1, 0}, {0.2f, 1, -1, 1})};
    std::vector<int> glassImage;
    const auto images = planned(glasses, 1, glassImage);
    ASSERT_EQ(images.size(), 3u);
    for (const MirrorImage& image : images)
        EXPECT_EQ(image.slot, 0);
    EXPECT_EQ(glassImage, (std::vector<int>{0, 1, 2}));
}

TEST(PlanMirrors, anOverlappingImageWithoutAFreeSlotIsLeftOut) {
    // The last two glasses share a plane, so their image spans -0.5 to 0.8 both ways and overlaps
    // the first. With one slot it gets -1, and the third glass loses its image too, although its
    // own area is clear of the first image.
    const std::vector<MirrorGlass> glasses{glass({1, 0, 0, 0}, {-1, 0, -1, 0}),
                                           glass({0, 1, 0, 0}, {-0.5f, 0.5f, -0.5f, 0.5f}),
                                           glass({0, 1, 0, 0}, {0.6f, 0.8f, 0.6f, 0.8f})};
    std::vector<int> glassImage;
    auto images = planned(glasses, 1, glassImage);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].slot, 0);
    EXPECT_EQ(images[1].slot, -1);
    EXPECT_EQ(glassImage, (std::vector<int>{0, -1, -1}));

    images = planned(glasses, 2, glassImage);
    EXPECT_EQ(images[1].slot, 1);
    EXPECT_EQ(glassImage, (std::vector<int>{0, 1, 1}));
    images = planned(glasses, 0, glassImage);
    EXPECT_EQ(glassImage, (std::vector<int>{-1, -1, -1}));
}

TEST(SkyCamera, scalesItsAxesByTheFieldOfView) {
    Camera camera = overTheMirror();
    const FrameView view = FrameView::make(camera, 200, 100);
    const SkyCamera sky = skyCamera(view, 1);
    // The field of view is 1, so half of it is 0.5. Up has the length tan(0.5), and right has that
    // times the aspect of 200 / 100 = 2.
    const float t = std::tan(0.5f);
    EXPECT_NEAR(std::hypot(sky.right[0], sky.right[1], sky.right[2]), t * 2, 1e-5f);
    EXPECT_NEAR(std::hypot(sky.up[0], sky.up[1], sky.up[2]), t, 1e-5f);
    EXPECT_NEAR(std::hypot(sky.forward[0], sky.forward[1], sky.forward[2]), 1, 1e-5f);
    EXPECT_GT(sky.up[2], 0);
    EXPECT_GT(sky.right[0], 0);
    EXPECT_EQ(sky.right[3], 0);
    EXPECT_EQ(sky.flip, 1);

    // Left below right makes the camera orthographic. Its rays are parallel, so right and up are
    // zero and forward alone gives the sky's direction.
    camera.left = -1;
    camera.right = 1;
    const SkyCamera flat = skyCamera(FrameView::make(camera, 200, 100), -1);
    EXPECT_EQ(flat.right, (std::array<float, 4>{}));
    EXPECT_EQ(flat.up, (std::array<float, 4>{}));
    EXPECT_EQ(flat.flip, -1);
}

TEST(SkyCamera, lookingStraightDownTakesRightFromTheCamerasUp) {
    Camera camera;
    // The view runs along z, so a right axis built from world z would vanish; from the camera's
    // up, (0, 0, -1) x (0, 1, 0) gives (1, 0, 0).
    camera.eye = {0, 0, 10};
    camera.target = {0, 0, 0};
    camera.up = {0, 1, 0};
    const FrameView view = FrameView::make(camera, 100, 100);
    const SkyCamera sky = skyCamera(view, 1);
    const float t = std::tan(view.fovY / 2);
    EXPECT_NEAR(sky.right[0], t, 1e-6f);
    EXPECT_NEAR(sky.right[1], 0, 1e-6f);
    EXPECT_NEAR(sky.up[1], t, 1e-6f);
    EXPECT_EQ(sky.forward, (std::array<float, 3>{0, 0, -1}));
}

TEST(SkyCamera, mirroredSkies) {
    const Camera camera = overTheMirror();
    const FrameView view = FrameView::make(camera, 100, 100);
    const SkyCamera plain = skyCamera(view, -1);
    // Without a plane the mirrored sky differs from the plain one in right alone, which is negated
    // to match the turned x of a mirror image.
    const SkyCamera pool = mirroredSkyCamera(view);
    EXPECT_EQ(pool.up, plain.up);
    EXPECT_EQ(pool.forward, plain.forward);
    EXPECT_EQ(pool.flip, -1);
    EXPECT_EQ(pool.right, (std::array<float, 4>{-plain.right[0], -plain.right[1], -plain.right[2], 0}));

    const SkyCamera ahead = skyCamera(view, 1);
    // With a plane the three directions are reflected, which negates z here, and right is then
    // negated as a whole, so its z comes back to the plain sign. The offset -2 leaves no trace, as
    // directions have no position.
    const SkyCamera wall = mirroredSkyCamera(view, {0, 0, 1, -2});
    EXPECT_EQ(wall.flip, 1);
    EXPECT_EQ(wall.forward, (std::array<float, 3>{ahead.forward[0], ahead.forward[1], -ahead.forward[2]}));
    EXPECT_EQ(wall.up, (std::array<float, 4>{ahead.up[0], ahead.up[1], -ahead.up[2], 0}));
    EXPECT_EQ(wall.right, (std::array<float, 4>{-ahead.right[0], -ahead.right[1], ahead.right[2], 0}));
}

} // namespace
} // namespace wrn::render
