/*
 * Splits a lot point into its tile and its distances to the four tile edges, then picks the
 * quarter whose edge is nearest.
 */
#include "app/tools/floor_spots.h"

#include <algorithm>
#include <cmath>

namespace app {

FloorSpot floorSpotAt(float x, float y, int level) {
    // Rounding down also suits negative points: x = -0.25 gives tile -1 and fx 0.75.
    const float tileX = std::floor(x);
    const float tileY = std::floor(y);
    const float fx = x - tileX;
    const float fy = y - tileY;
    int quarter = 0;
    if (fy < std::min({1.0f - fx, 1.0f - fy, fx}))
        quarter = 3;
    else if (1.0f - fx < std::min(1.0f - fy, fx))
        quarter = 2;
    else if (1.0f - fy < fx)
        quarter = 1;
    return {level, static_cast<int>(tileX), static_cast<int>(tileY), quarter};
}

} // namespace app
