/*
 * Converts between window pixels and directions in the world, for a camera given by its eye,
 * target and field of view. Both ways share one basis of view axes and half-window tangents, so a
 * pixel's ray and the pixel of a point along it agree. The window's width and height must not be
 * 0, as both are divided by.
 */
#include "app/camera/screen_ray.h"

#include <cmath>

namespace app {
namespace {

using Vector = std::array<float, 3>;

Vector normalised(const Vector& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negation so that a NaN length also returns the input undivided.
    if (!(length > 0)) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The view's axes and half-width tangent. The same right and up as the projection's, so a ray and its screen point
// agree; a camera looking straight down keeps its right axis from its forward's x and y, unnormalised.
struct ViewBasis {
    Vector forward{};
    Vector right{};
    Vector up{};
    float halfWidth = 0;  // tangent
    float halfHeight = 0; // tangent
};

ViewBasis basisOf(const wrn::render::Camera& camera, int width, int height) {
    ViewBasis basis;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    basis.halfWidth = camera.fovX > 0 ? std::tan(camera.fovX / 2) : aspect * std::tan(camera.fovY / 2);
    basis.halfHeight = basis.halfWidth / aspect;
    basis.forward = normalised(
        {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1], camera.target[2] - camera.eye[2]});
    basis.right = normalised({basis.forward[1], -basis.forward[0], 0});
    basis.up = cross(basis.right, basis.forward);
    return basis;
}

} // namespace

std::array<float, 3> screenRay(const wrn::render::Camera& camera, int width, int height, float x, float y) {
    const ViewBasis basis = basisOf(camera, width, height);
    // Maps the window to -1..1 across: in an 800 pixel window, x = 600 gives half of the
    // half-width tangent. The next line flips y, which grows downwards in the window.
    const float across = (x / static_cast<float>(width) * 2 - 1) * basis.halfWidth;
    const float upward = (1 - y / static_cast<float>(height) * 2) * basis.halfHeight;
    Vector ray{};
    for (int i = 0; i < 3; ++i)
        ray[i] = basis.forward[i] + basis.right[i] * across + basis.up[i] * upward;
    // The result is a unit direction only; the ray itself starts at the camera's eye.
    return normalised(ray);
}

std::optional<std::array<int, 2>> screenPixel(const wrn::render::Camera& camera, int width, int height,
                                              const std::array<float, 3>& point) {
    const ViewBasis basis = basisOf(camera, width, height);
    const Vector d{point[0] - camera.eye[0], point[1] - camera.eye[1], point[2] - camera.eye[2]};
    const float depth = dot(basis.forward, d);
    // The negated comparisons also reject NaN, along with points at or behind the eye and a view
    // of no width.
    if (!(depth > 0) || !(basis.halfWidth > 0) || !(basis.halfHeight > 0)) return std::nullopt;
    const double x = (dot(basis.right, d) / (basis.halfWidth * depth) + 1.0) * width / 2.0;
    const double y = (1.0 - dot(basis.up, d) / (basis.halfHeight * depth)) * height / 2.0;
    constexpr double kLimit = 1000000.0;
    // Checked before rounding so the results fit an int. Points outside the window still give a
    // pixel as long as they are within the limit.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLimit || std::fabs(y) > kLimit) return std::nullopt;
    return std::array<int, 2>{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

} // namespace app
