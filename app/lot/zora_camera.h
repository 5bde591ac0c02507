#pragma once

#include "app/camera/lot_view.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wrn::sim {
struct SimObject;
struct RoomMap;
} // namespace wrn::sim

namespace app {

// The joint the camera centres on and follows.
inline constexpr std::string_view kZoraRootJoint = "root_trans";

// Where a joint (by its lower-case name, else "root_trans") of the Zora's first posed actor with a rig is in the
// world; none without such an actor, or when neither joint is posed.
std::optional<std::array<float, 3>> zoraJoint(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose,
                                              std::int16_t zora, std::string_view joint);

// How many storeys the view steps to show the Zora: to its storey when it is indoors, only up to it outdoors; 0 when
// its place isn't known. Without rooms the Zora counts as outdoors.
int zoraStoreyStep(const wrn::sim::SimObject& zora, const wrn::sim::RoomMap* rooms, const LotView& view);

} // namespace app
