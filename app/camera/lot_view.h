#pragma once

#include "app/camera/orbit.h"
#include "platform/keys.h"
#include "scene/model/scene.h"

#include <cstdint>

namespace app {

// How a played lot is cut for viewing: the shown storey, whether walls stand up, are cut away or lie down, and
// whether roofs are drawn.
struct LotView {
    std::uint32_t wallMode = 0; // 0 walls up, 1 walls cut away, 2 walls down
    std::int32_t storey = 0;
    bool roofsShown = true;
    float eyeHeight = 1e9f; // the camera's eye height in lot space; the lot frame writes it
    std::int32_t lowestStorey = 0;
    std::int32_t highestStorey = 0;

    // A new default orbit and view for a newly built lot scene: the orbit frames what isn't terrain, walls stand
    // with roofs, the top storey shows.
    void start(const wrn::scene::Scene& scene, Orbit& orbit);
    // Wall view 0 walls down, 1 cutaway, 2 walls up, 3 walls up with roofs; others are clamped into that range.
    void setWallMode(int index);
    // Steps the shown storey within the lot's storeys; in direct mode the focus moves with it.
    void changeLevel(int delta, Orbit& orbit);
    // The wall view shown now.
    int wallViewIndex() const;
    // A key press: roofs, the wall views, storeys, the rotation keys and the zoom-level steps; true when used.
    bool key(wrn::platform::Key key, Orbit& orbit);
};

} // namespace app
