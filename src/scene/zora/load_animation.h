#pragma once

#include "formats/scene/anim.h"

#include <optional>
#include <string>

namespace wrn::scene {

struct Assets;

// The animation resource name + "_anim"; none when it is missing, and none, noted in the assets' problems as
// "animation " + name + ": " + the reader's text, when it can't be read.
std::optional<anim::Animation> loadAnimation(Assets& assets, const std::string& name);

} // namespace wrn::scene
