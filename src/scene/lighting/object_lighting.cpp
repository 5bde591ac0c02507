/*
 * Prepares the lights of an ObjectLighting record for drawing. One function folds the Zora-only
 * lights into the main list, and the other picks the few lamps to be lit per pixel. The picks are
 * indices into the list of the record passed in, so they do not carry over to a merged record,
 * whose order may differ.
 */
#include "scene/lighting/object_lighting.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace wrn::scene {

namespace {

// The squared length ranks colours just as the length would, without a root.
float strength(const ObjectLighting::Light& light) {
    const auto& c = light.colour;
    const float length = (c[0] * c[0] + c[1] * c[1]) + c[2] * c[2];
    // A NaN would break the sort's ordering, which is undefined behaviour; it ranks as a dark light instead.
    return std::isnan(length) ? 0.0f : length;
}

} // namespace

ObjectLighting withZoraLights(const ObjectLighting& lighting) {
    ObjectLighting merged = lighting;
    merged.lights.insert(merged.lights.end(), std::make_move_iterator(merged.zoraLights.begin()),
                         std::make_move_iterator(merged.zoraLights.end()));
    merged.zoraLights.clear();
    std::stable_sort(
        merged.lights.begin(), merged.lights.end(),
        [](const ObjectLighting::Light& a, const ObjectLighting::Light& b) { return strength(a) > strength(b); });
    // Cutting after the sort drops the weakest lights.
    if (merged.lights.size() > 8) merged.lights.resize(8);
    return merged;
}

PerPixelLights perPixelLights(const ObjectLighting& lighting, unsigned long count) {
    PerPixelLights result;
    const std::size_t n = std::min<std::size_t>(count, lighting.lights.size());
    for (std::size_t i = 0; i < n && result.count < 3; ++i)
        if (!lighting.lights[i].point) result.lights[result.count++] = i;
    if (result.count == 3) return result;
    // At least one slot is free here. Plain point lights are searched first, then spots, and the
    // first match ends the search.
    for (bool spot : {false, true})
        for (std::size_t i = 0; i < n; ++i)
            if (lighting.lights[i].point && lighting.lights[i].spot == spot) {
                result.lights[result.count++] = i;
                return result;
            }
    return result;
}

} // namespace wrn::scene
