#pragma once

#include "scene/model/mesh.h"
#include "scene/model/transform.h"

#include <array>
#include <optional>

// How transparent a neighborhood prop or neighbour house is drawn while it stands between the camera and the lot.
// Everything is in the lot's frame, on squared horizontal distances; nothing allocates.
namespace wrn::scene::propfade {

struct Box {
    std::array<float, 3> min{};
    std::array<float, 3> max{}; // z up
};

// The world box of the mesh placed by `place`; none without a finite position component.
std::optional<Box> placedBox(const Mesh& mesh, const Transform& place);
// The ground tiles (10 units) a ground rectangle covers: min x, min y, max x, max y.
std::array<int, 4> groundTiles(const std::array<float, 4>& rect);
// Whether a prop may fade at all in the lot view: tall ones anywhere, others within 3 tiles of the lot.
bool fadesInLotView(const Box& box, const std::array<int, 4>& propTiles, const std::array<int, 4>& lotTiles);
// The squared distance props must be nearer than to fade; none while the eye is over the lot.
std::optional<float> reach(const std::array<float, 3>& eye, const std::array<float, 2>& lotSize);
// The fade alpha of a prop; none for a box sunk below the ground.
std::optional<float> alpha(const Box& box, const std::array<float, 3>& eye, float reach, float range);
// The fade alpha of a neighbour house's imposter.
float imposterAlpha(const Box& box, const std::array<float, 3>& eye, float reach, float range);

} // namespace wrn::scene::propfade
