#pragma once

#include "render/interface/camera.h"
#include "scene/model/transform.h"

#include <array>

namespace wrn::render {

// A 4x4 float matrix, row-major, applied to column vectors; a default one is the identity and a * b applies b
// first. Clip space keeps -w <= x, y <= w and 0 <= z <= w, with depth reversed: the near plane is at 1.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // row r, column c at r * 4 + c

    Mat4 operator*(const Mat4& other) const;
    std::array<float, 4> apply(const std::array<float, 4>& v) const;
    // The view matrix of a right-handed view space looking down -z.
    static Mat4 lookAt(const std::array<float, 3>& eye, const std::array<float, 3>& target,
                       const std::array<float, 3>& up);
    // The identity when the determinant is exactly 0.
    Mat4 inverse() const;
};

// A placement's model matrix: its three rows and (0, 0, 0, 1).
Mat4 modelMatrix(const scene::Transform& place);

// The matrices of one view of a target of a given size.
struct FrameView {
    const Camera* camera = nullptr; // not owned; must outlive the view
    float aspect = 1;
    float fovY = 0; // the vertical field of view used
    float near = 0; // the near distance used
    Mat4 viewProj{};
    std::array<float, 3> lightDirection{0.4056161f, -0.5070201f, 0.7605302f};

    static FrameView make(const Camera& camera, unsigned width, unsigned height);
};

// 0 when every corner of the box lies outside one and the same clip plane, 1 when all lie inside, else 2.
int boxInView(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi);
// Every corner outside one and the same clip plane.
bool boxOutside(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi);
// The smallest clip w over the corners, a corner with w not above 0.00001 counting as `fallback`.
float nearestDepth(const Mat4& clip, const std::array<float, 3>& lo, const std::array<float, 3>& hi, float fallback);

} // namespace wrn::render
