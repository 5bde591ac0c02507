#pragma once

#include "scene/model/image.h"

#include <string>
#include <vector>

namespace wrn::scene {

// Recolours the cube faces of one of the realistic skies in place and says whether it did. Until the realistic
// skies are known, no name is one of them.
inline bool recolourRealisticSky(const std::string& name, std::vector<Image>& faces) {
    (void)name;
    (void)faces;
    return false;
}

} // namespace wrn::scene
