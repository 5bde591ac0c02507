/*
 * Defines a scene's copying, moving and destruction once, as plain memberwise operations on its
 * fields.
 */
#include "scene/model/scene.h"

namespace wrn::scene {

Scene::Scene() = default;
Scene::Scene(const Scene&) = default;
Scene::Scene(Scene&&) noexcept = default;
Scene& Scene::operator=(const Scene&) = default;
Scene& Scene::operator=(Scene&&) noexcept = default;
Scene::~Scene() = default;

} // namespace wrn::scene
