#pragma once

#include "support/sample_install.h"

namespace wrn::test {

// The sample's lighting states, one for each part of the day, each with an environment colour of its own.
inline constexpr const char* kSampleLightStates[] = {"day", "evening", "night", "morning"};

// Adds to the sample install what the scene builders read of it: the lighting definitions.
void writeSampleScene(const SampleInstall& sample);

} // namespace wrn::test
