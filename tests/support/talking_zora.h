#pragma once

#include "support/sample_install.h"

namespace wrn::test {

namespace sample {
inline constexpr const char* kTalkInteraction = "Talk";
} // namespace sample

// Gives the written sample's Zora one interaction with one another, "Talk", that no motive advertises (so autonomy
// leaves it alone and the lot lives as before), so that the player may point at a Zora and ask it something: the
// person type's definition names the interaction table, which the objects package now holds.
void letZoraTalk(const SampleInstall& sample);

} // namespace wrn::test
