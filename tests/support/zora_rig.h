#pragma once

#include "support/rig_spec.h"

#include <cstdint>
#include <vector>

// The Zora skeleton and idle the actor tests and the sample install build their Zora with.
namespace wrn::test {

inline constexpr const char* kZoraIdle = "a-idle"; // the idle's name, stored as "a-idle_anim"

// The Zora skeleton "skel": "root_trans" under the root carries a spine that stretches up, with a head and two upper
// arms that don't stretch until a teen's are made to. No joint is turned.
RigSpec zoraSkeleton();

// An idle that turns the spine over its first second, and moves it (so its binding fits the rig's stretch).
std::vector<std::uint8_t> idleBytes();

} // namespace wrn::test
