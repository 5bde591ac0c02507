/*
 * Adds hidden instances, makes flat materials and tests placements for mirroring on behalf of the
 * tool visuals.
 */
#include "app/tools/tool_visuals.h"

namespace app::tool_visuals {

std::uint64_t addHiddenInstance(wrn::scene::Scene& scene, int mesh, const std::string& name) {
    wrn::scene::Instance& made = scene.instances.emplace_back();
    made.mesh = mesh;
    made.name = name;
    made.transform = kHidden;
    made.part = wrn::scene::Part::kObject;
    // The level to start from; placeToolTiles, for one, sets its own when it places the instance.
    made.level = scene.groundLevel;
    return scene.instances.size() - 1;
}

wrn::scene::Material flatMaterial(wrn::scene::SceneBuilder& builder, const std::string& name,
                                  const std::array<float, 4>& colour, int order) {
    const int made = builder.blendedColorMaterial(name, colour, order);
    // Returned by value, so flags the caller sets leave the builder's own material as it was.
    return builder.scene.materials[static_cast<std::size_t>(made)];
}

bool keepsSense(const wrn::scene::Transform& placement) {
    const std::array<float, 12>& m = placement.m;
    // Entries 3, 7 and 11 are the shift and play no part. A mirrored first axis, m[0] = -1, gives
    // -1 and so false.
    const float determinant =
        m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) + m[2] * (m[4] * m[9] - m[5] * m[8]);
    return determinant >= 0;
}

} // namespace app::tool_visuals
