/*
 * Builds the matrices of a view and tests boxes against them. FrameView::make settles the aspect,
 * vertical angle and near distance, then multiplies the projection by the look-at matrix. The box
 * functions take any such clip matrix, multiplied by a model matrix when the box is in model
 * space, and put the eight corners through it. They depend on the clip range that projection
 * produces, so a change to its depth mapping has to be matched in outsideCode.
 */
#include "render/plan/views.h"

#include "render/interface/scene_fields.h"
#include "render/plan/vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace wrn::render {

Mat4 Mat4::operator*(const Mat4& other) const {
    // A separate result lets a product be assigned back to one of its operands.
    Mat4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[r * 4 + k] * other.m[k * 4 + c];
            out.m[r * 4 + c] = sum;
        }
    }
    return out;
}

std::array<float, 4> Mat4::apply(const std::array<float, 4>& v) const {
    std::array<float, 4> out{};
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r * 4] * v[0] + m[r * 4 + 1] * v[1] + m[r * 4 + 2] * v[2] + m[r * 4 + 3] * v[3];
    }
    return out;
}

Mat4 Mat4::lookAt(const std::array<float, 3>& eye, const std::array<float, 3>& target, const std::array<float, 3>& up) {
    using namespace vec3;
    // f points ahead, s to the right and u up. s needs normalising because up may lean towards f,
    // while u is already of unit length as the cross product of two perpendicular unit vectors. An
    // up parallel to f would leave s and u at zero.
    const V f = normalised(sub(target, eye));
    const V s = normalised(cross(f, up));
    const V u = cross(s, f);
    // The last column moves the eye to the origin, and the negated f puts what lies ahead at
    // negative z.
    return Mat4{
        {s[0], s[1], s[2], -dot(s, eye), u[0], u[1], u[2], -dot(u, eye), -f[0], -f[1], -f[2], dot(f, eye), 0, 0, 0, 1}};
}

// The adjugate over the determinant. The cofactor pattern is the same for a matrix and its transpose, so it
// serves the row-major layout unchanged.
Mat4 Mat4::inverse() const {
    const auto& a = m;
    std::array<float, 16> c{};
    c[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    c[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    c[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    c[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    c[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    c[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    c[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    c[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    c[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
    c[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    c[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    c[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    c[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
    c[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
    c[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
    c[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
    // Expansion along the first row. Its cofactors sit in c[0], c[4], c[8] and c[12] because the
    // adjugate holds them transposed.
    const float determinant = a[0] * c[0] + a[1] * c[4] + a[2] * c[8] + a[3] * c[12];
    if (determinant == 0) return Mat4{};
    Mat4 out;
    for (int i = 0; i < 16; ++i)
        out.m[i] = c[i] / determinant;
    return out;
}

Mat4 modelMatrix(const scene::Transform& place) {
    const auto& r = fields::rows(place);
    return Mat4{{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], 0, 0, 0, 1}};
}

namespace {

// Orthographic when the camera's left is below its right, otherwise perspective. Both reverse
// depth: with near 1 and far 101 the depth terms are 0.01 and 1.01, so z = -1 gives 1 and z = -101
// gives 0.
Mat4 projection(const Camera& camera, float aspect, float fovY, float near) {
    const float far = camera.far;
    if (camera.left < camera.right) {
        const float l = camera.left, r = camera.right, b = camera.bottom, t = camera.top;
        return Mat4{{2 / (r - l), 0, 0, -(r + l) / (r - l), 0, 2 / (t - b), 0, -(t + b) / (t - b), 0, 0,
                     1 / (far - near), far / (far - near), 0, 0, 0, 1}};
    }
    const float k = 1 / std::tan(fovY / 2);
    // The last row makes w equal to -z, the distance ahead of the eye, which nearestDepth reads
    // back.
    return Mat4{{k / aspect, 0, 0, 0, 0, k, 0, 0, 0, 0, near / (far - near), near * far / (far - near), 0, 0, -1, 0}};
}

} // namespace

FrameView FrameView::make(const Camera& camera, unsigned width, unsigned height) {
    FrameView view;
    view.camera = &camera;
    view.aspect = height == 0 ? 1.0f : static_cast<float>(width) / static_cast<float>(height);
    // A horizontal angle above 0 takes precedence over fovY. The aspect divides the tangent, not
    // the angle: 90 degrees across at aspect 2 gives 2 * atan(0.5), about 53 degrees.
    view.fovY = camera.fovX > 0 ? 2 * std::atan(std::tan(camera.fovX / 2) / view.aspect) : camera.fovY;
    // A perspective near of 0 would turn the whole depth row to 0, so a ten-thousandth of far
    // stands in: far 5000 gives 0.5.
    view.near = camera.near > 0 ? camera.near : camera.far / 10000;
    view.viewProj =
        projection(camera, view.aspect, view.fovY, view.near) * Mat4::lookAt(camera.eye, camera.target, camera.up);
    return view;
}

namespace {

// One bit for each plane the point is beyond: 1 left, 2 right, 4 bottom, 8 top, 16 far and 32
// near, since depth is reversed. Comparing with w instead of dividing by it also works at w = 0
// and behind the eye. A point exactly on a plane counts as inside.
std::uint32_t outsideCode(const Mat4& clip, float x, float y, float z) {
    const std::array<float, 4> p = clip.apply({x, y, z, 1});
    const float w = p[3];
    return (p[0] < -w ? 1u : 0u) | (p[0] > w ? 2u : 0u) | (p[1] < -w ? 4u : 0u) | (p[1] > w ? 8u : 0u) |
           (p[2] < 0 ? 16u : 0u) | (p[2] > w ? 32u : 0u);
}

// Corner i of the box: bit 0 picks x, bit 1 y, bit 2 z from hi.
std::array<float, 3> corner(const std::array<float, 3>& lo, const std::array<float, 3>& hi, int i) {
    return {(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2]};
}

} // namespace

int boxInView(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi) {
    // `all` keeps the planes that every corner so far is beyond, `any` those that at least one is
    // beyond. Codes 1 and 0 leave all = 0 and any = 1, a box across the left plane.
    std::uint32_t all = 0x3f;
    std::uint32_t any = 0;
    for (int i = 0; i < 8; ++i) {
        const auto p = corner(lo, hi, i);
        const std::uint32_t code = outsideCode(clip, p[0], p[1], p[2]);
        all &= code;
        any |= code;
        // Further corners can only clear bits of `all` and set bits of `any`, so the answer is
        // already final.
        if (all == 0 && any != 0) return 2;
    }
    if (all != 0) return 0;
    // A 2 may still be a box out of sight, when its corners are beyond different planes.
    return any == 0 ? 1 : 2;
}

bool boxOutside(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi) {
    // Agrees with boxInView returning 0, but stops once the corners so far share no plane.
    std::uint32_t all = 0x3f;
    for (int i = 0; i < 8 && all != 0; ++i) {
        const auto p = corner(lo, hi, i);
        all &= outsideCode(clip, p[0], p[1], p[2]);
    }
    return all != 0;
}

float nearestDepth(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi, float fallback) {
    float nearest = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        const auto p = corner(lo, hi, i);
        const float w = clip.apply({p[0], p[1], p[2], 1})[3];
        // A corner at or behind the eye has no usable distance, so the result is then at most
        // `fallback`.
        nearest = std::min(nearest, w > 0.00001f ? w : fallback);
    }
    return nearest;
}

} // namespace wrn::render
