/*
 * Casts a ray from the camera's eye through a window pixel and turns the distance to the scene's
 * first hit into a world point.
 */
#include "app/lot/cursor_point.h"

#include "app/camera/screen_ray.h"

namespace app {

std::optional<std::array<float, 3>> scenePointUnder(const ScenePick& pick, const wrn::render::Camera& camera, int width,
                                                    int height, std::array<float, 2> pixel) {
    if (width < 1 || height < 1) return std::nullopt;
    const std::array<float, 3> direction = screenRay(camera, width, height, pixel[0], pixel[1]);
    const std::optional<wrn::scene::Picker::Hit> hit = pick(camera.eye, direction);
    if (!hit) return std::nullopt;
    std::array<float, 3> point{};
    // Distance 10 along {0, 0, -1} from eye {1, 2, 3} gives {1, 2, -7}.
    for (std::size_t i = 0; i < 3; ++i)
        point[i] = camera.eye[i] + hit->distance * direction[i];
    return point;
}

} // namespace app
