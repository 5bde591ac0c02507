#include "app/camera/screen_ray.h"

#include <cmath>

namespace app {
namespace {

using Vector = std::array<float, 3>;

Vector normalised(const Vector& v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0)) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

} // namespace

std::array<float, 3> screenRay(const wrn::render::Camera& camera, int width, int height, float x, float y) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float tanH = camera.fovX > 0 ? std::tan(camera.fovX / 2) : aspect * std::tan(camera.fovY / 2);
    const Vector forward = normalised(
        {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1], camera.target[2] - camera.eye[2]});
    // The same right and up as the projection's, so a ray and its screen point agree.
    const Vector right = normalised({forward[1], -forward[0], 0});
    const Vector up = cross(right, forward);
    const float across = (x / static_cast<float>(width) * 2 - 1) * tanH;
    const float upward = (1 - y / static_cast<float>(height) * 2) * (tanH / aspect);
    Vector ray{};
    for (int i = 0; i < 3; ++i)
        ray[i] = forward[i] + right[i] * across + up[i] * upward;
    return normalised(ray);
}

} // namespace app
