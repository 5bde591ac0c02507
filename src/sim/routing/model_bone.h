#pragma once

namespace wrn::sim {

// A bone's place in tiles and its turn about the vertical.
struct ModelBone {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f; // radians
    float z = 0.0f;
};

} // namespace wrn::sim
