/*
 * Groups mirror glasses into images, gives the images render slots, and builds the matrices and
 * sky rays for drawing them. Planning first merges glasses on one plane and then shares slots
 * between images whose screen areas don't overlap. The mirror matrix reflects the world, swaps
 * left and right and replaces the depth row with a clip against the plane. The mirrored sky
 * cameras negate their right vector to match that swap, so the two must change together.
 */
#include "render/plan/mirror_views.h"

#include "render/plan/vec3.h"

#include <algorithm>
#include <cmath>

namespace wrn::render {

namespace {

// Glasses closer than these lie on one plane.
constexpr float kSameNormal = 0.9999f;
constexpr float kSameDistance = 0.001f;
constexpr float kDegenerateSide = 0.000001f;

bool overlaps(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    // The comparisons are strict, so areas that merely touch can share a slot: x ranges (-1, 0)
    // and (0, 1) do not overlap.
    return a[0] < b[1] && b[0] < a[1] && a[2] < b[3] && b[2] < a[3];
}

std::array<float, 4> unionOf(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return {std::min(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::max(a[3], b[3])};
}

bool samePlane(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    // Needs unit normals. The sign counts: two glasses back to back give -1 and stay separate
    // images.
    const float facing = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return facing > kSameNormal && std::fabs(a[3] - b[3]) < kSameDistance;
}

// The lowest slot none of whose earlier images overlaps `image`, or -1.
int freeSlot(const std::vector<MirrorImage>& images, std::size_t image, int slots) {
    // Reads the slots of earlier images, so images must be handled in list order. With two slots,
    // a left half, a whole screen and a right half get slots 0, 1 and 0.
    for (int slot = 0; slot < slots; ++slot) {
        bool taken = false;
        for (std::size_t earlier = 0; earlier < image && !taken; ++earlier) {
            taken = images[earlier].slot == slot && overlaps(images[earlier].area, images[image].area);
        }
        if (!taken) return slot;
    }
    return -1;
}

void setRow(Mat4& m, int row, const std::array<float, 4>& values) {
    for (int c = 0; c < 4; ++c)
        m.m[row * 4 + c] = values[c];
}

std::array<float, 4> row(const Mat4& m, int r) { return {m.m[r * 4], m.m[r * 4 + 1], m.m[r * 4 + 2], m.m[r * 4 + 3]}; }

// Needs a unit n and leaves out the plane's d, so it suits directions and not points: (1, 0, -1)
// over (0, 0, 1) becomes (1, 0, 1).
vec3::V reflected(const vec3::V& v, const vec3::V& n) { return vec3::sub(v, vec3::scaled(n, 2 * vec3::dot(n, v))); }

vec3::V first3(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }

std::array<float, 4> padded(const vec3::V& v) { return {v[0], v[1], v[2], 0}; }

} // namespace

void planMirrors(std::span<const MirrorGlass> glasses, int slots, std::vector<MirrorImage>& images,
                 std::vector<int>& glassImage) {
    images.clear();
    glassImage.assign(glasses.size(), -1);
    for (std::size_t g = 0; g < glasses.size(); ++g) {
        std::size_t image = 0;
        // Compares with the plane of the image's first glass, which merging never changes, so a
        // row of slightly differing planes can't drift into one image.
        while (image < images.size() && !samePlane(images[image].plane, glasses[g].plane))
            ++image;
        if (image == images.size()) {
            images.push_back({glasses[g].plane, glasses[g].area, -1});
        } else {
            images[image].area = unionOf(images[image].area, glasses[g].area);
        }
        glassImage[g] = static_cast<int>(image);
    }
    // Slots wait until all glasses are merged, because a later glass can still widen an image's
    // area into one that shares its slot.
    if (slots > 0) {
        for (std::size_t image = 0; image < images.size(); ++image)
            images[image].slot = freeSlot(images, image, slots);
    }
    // Images left without a slot stay in the list with slot -1; only the glasses' references to
    // them are cleared.
    for (int& image : glassImage) {
        if (images[static_cast<std::size_t>(image)].slot < 0) image = -1;
    }
}

Mat4 planeMirror(const Mat4& viewProj, const std::array<float, 4>& plane, float margin) {
    const float n[3] = {plane[0], plane[1], plane[2]};
    Mat4 reflection;
    // Maps p to p - 2 (n . p + d) n. For the plane z = 1, (0, 0, 1, -1), a point at z = 3 goes to
    // -3 + 2 = -1. The bottom row is not written here and has to be 0, 0, 0, 1 from the start.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            reflection.m[r * 4 + c] = (r == c ? 1.0f : 0.0f) - 2 * n[r] * n[c];
        reflection.m[r * 4 + 3] = -2 * plane[3] * n[r];
    }
    Mat4 out = viewProj * reflection;
    // Left and right swap, so mirrored triangles keep their winding.
    for (int c = 0; c < 4; ++c)
        out.m[c] = -out.m[c];
    // With reversed depth, z = w - (n . p + d + margin) clips what lies more than the margin behind the mirror.
    const std::array<float, 4> w = row(out, 3);
    // The plane is measured at the unreflected point. With margin 0.1, a point 0.5 behind has z =
    // w + 0.4 and is clipped, while one 0.05 behind has z = w - 0.05 and is kept.
    setRow(out, 2, {w[0] - n[0], w[1] - n[1], w[2] - n[2], w[3] - (plane[3] + margin)});
    return out;
}

Mat4 poolMirror(const Mat4& viewProj, float height, float margin) {
    return planeMirror(viewProj, {0, 0, 1, -height}, margin);
}

Mat4 narrowedTo(const Mat4& clip, const std::array<float, 4>& area) {
    Mat4 out = clip;
    const std::array<float, 4> w = row(clip, 3);
    for (int axis = 0; axis < 2; ++axis) {
        const float low = area[axis * 2];
        const float high = area[axis * 2 + 1];
        const float side = high - low;
        if (side <= kDegenerateSide) continue;
        const std::array<float, 4> old = row(clip, axis);
        std::array<float, 4> narrowed{};
        // Sends low to -1 and high to 1. For low 0 and high 0.5 this is 4x - w, so x / w = 0
        // becomes -1 and 0.5 becomes 1. The depth and w rows stay as they were.
        for (int c = 0; c < 4; ++c)
            narrowed[c] = old[c] * 2 / side - w[c] * (low + high) / side;
        setRow(out, axis, narrowed);
    }
    return out;
}

SkyCamera skyCamera(const FrameView& view, float flip) {
    using namespace vec3;
    const Camera& camera = *view.camera;
    const V f = normalised(sub(camera.target, camera.eye));
    V side = cross(f, {0, 0, 1});
    // Looking straight up or down, the camera's own up picks the sideways direction.
    if (dot(side, side) < 0.00000001f) side = cross(f, camera.up);
    const V r = normalised(side);
    const V u = cross(r, f);
    // A zero scale makes every ray of an orthographic view run straight forward. In perspective, a
    // 90 degree fovY with aspect 2 gives an up of length 1 and a right of length 2.
    const float t = camera.left < camera.right ? 0.0f : std::tan(view.fovY / 2);
    return SkyCamera{padded(scaled(r, t * view.aspect)), padded(scaled(u, t)), f, flip};
}

std::array<float, 12> skyValues(const SkyCamera& sky) {
    std::array<float, 12> values{};
    std::copy(sky.right.begin(), sky.right.end(), values.begin());
    std::copy(sky.up.begin(), sky.up.end(), values.begin() + 4);
    std::copy(sky.forward.begin(), sky.forward.end(), values.begin() + 8);
    values[11] = sky.flip;
    return values;
}

SkyCamera mirroredSkyCamera(const FrameView& view, const std::array<float, 4>& plane) {
    SkyCamera sky = skyCamera(view, 1);
    const vec3::V n = first3(plane);
    sky.forward = reflected(sky.forward, n);
    sky.up = padded(reflected(first3(sky.up), n));
    sky.right = padded(vec3::scaled(reflected(first3(sky.right), n), -1));
    return sky;
}

SkyCamera mirroredSkyCamera(const FrameView& view) {
    // Unlike the plane version, forward and up are left unreflected and the flip of -1 is passed
    // on instead.
    SkyCamera sky = skyCamera(view, -1);
    for (int i = 0; i < 3; ++i)
        sky.right[i] = -sky.right[i];
    return sky;
}

} // namespace wrn::render
