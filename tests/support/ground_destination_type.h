#pragma once

#include "support/sample_install.h"

namespace wrn::test {

namespace sample {
inline constexpr const char* kGoHereInteraction = "Go Here";
} // namespace sample

// Gives the written sample the object type that routing makes where the player clicks the ground (GUID 0x7C4), so
// that a click on the lot's ground offers the selected Zora "Go Here", a walk to the clicked spot. No motive
// advertises it, so autonomy leaves it alone; the objects package is written again with the type added.
void addGroundDestinationType(const SampleInstall& sample);

} // namespace wrn::test
