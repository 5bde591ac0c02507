#pragma once

#include "scene/builder/scene_builder.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <array>
#include <cstdint>
#include <string>

// What the hand's and the build tools' visuals in the lot scene share: the zero placement that hides an instance,
// their instances, their flat-colour materials and the sense in which their triangles turn.
namespace app::tool_visuals {

inline constexpr wrn::scene::Transform kHidden{{}};

// A new object-kind instance of the mesh, named by its mesh's name and hidden; its index.
std::uint64_t addHiddenInstance(wrn::scene::Scene& scene, int mesh, const std::string& name);

// A flat colour drawn blended in the given order, as the builder makes one; the caller sets its draw flags.
wrn::scene::Material flatMaterial(wrn::scene::SceneBuilder& builder, const std::string& name,
                                  const std::array<float, 4>& colour, int order);

// Whether the placement's turning part keeps a triangle's sense (its determinant is 0 or more).
bool keepsSense(const wrn::scene::Transform& placement);

} // namespace app::tool_visuals
