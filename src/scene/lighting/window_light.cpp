/*
 * Computes the light a portal lets through. suppress comes first and stores in each portal how
 * much of its light is left beside its neighbours; lightsFor reads that factor, which stays 1 if
 * suppress never ran. For one portal, colorsFor picks a main and an inner colour with weights,
 * from the sun and sky or from the wall light. lightsFor then scales these by the modifiers for
 * indoor or outdoor portals into lights, ambient and spills.
 */
#include "scene/lighting/window_light.h"

#include "diag/log.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::windowlight {
namespace {

struct Point {
    float x = 0;
    float y = 0;
};

Point centreOf(const Portal& p) {
    return {static_cast<float>((static_cast<double>(p.x0) + p.x1) / 2),
            static_cast<float>((static_cast<double>(p.y0) + p.y1) / 2)};
}

// What portal j takes off portal i, or 0 when it stands elsewhere.
float shareTaken(const Portal& i, const Portal& j, const Suppression& s) {
    Point ci = centreOf(i);
    Point cj = centreOf(j);
    float ox = cj.x - ci.x;
    float oy = cj.y - ci.y;
    float distance = std::sqrt(ox * ox + oy * oy);
    // Each portal must lie ahead of the other, or level with it, along its own light direction.
    // Windows on one wall give a product of 0, and the 0.001 tolerance keeps rounding from ruling
    // them out.
    bool beside = i.directionX * ox + i.directionY * oy >= -0.001f && j.directionX * ox + j.directionY * oy <= 0.001f;
    if (!beside || distance < 0.1f || distance > s.portalSuppressionRadius) return 0;
    float v = i.directionX * j.directionX + i.directionY * j.directionY;
    // Squaring v makes parallel and opposite portals count the same, while a right angle (v = 0)
    // leaves just the corner amount. With the default settings the amount is 0.2 either way, so at
    // distance 2 of radius 4 the share is (1 - 0.5) * 0.2 = 0.1.
    float amount =
        v * v * (s.portalSuppressionAmount - s.portalCornerSuppressionAmount) + s.portalCornerSuppressionAmount;
    return (1 - distance / s.portalSuppressionRadius) * amount;
}

Color scaledBy(const Color& c, float k) { return {c[0] * k, c[1] * k, c[2] * k}; }

Color times(const Color& a, const Color& b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }

Color plus(const Color& a, const Color& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// From s toward c by `amount`.
Color toward(const Color& s, const Color& c, float amount) {
    return {s[0] + (c[0] - s[0]) * amount, s[1] + (c[1] - s[1]) * amount, s[2] + (c[2] - s[2]) * amount};
}

bool anyLit(const Color& c) { return c[0] != 0 || c[1] != 0 || c[2] != 0; }

// Main (D, a) and inner (P, b) colours with their weights.
struct Weighted {
    Color main{};
    float mainWeight = 0;
    Color inner{};
    float innerWeight = 0;
};

Weighted colorsFor(const Portal& portal, bool fromOutdoors, const Daylight& day, const Color& wallLight) {
    Weighted w;
    // Light that goes outdoors or comes from another room takes nothing from the sun or sky
    // colours; half the wall light feeds the main part and, if there is sky light, the inner part
    // too.
    if (portal.room == 0 || !fromOutdoors) {
        w.main = scaledBy(wallLight, 0.5f);
        w.mainWeight = 1;
        if (day.hasSkyLight) {
            w.inner = scaledBy(wallLight, 0.5f);
            w.innerWeight = 1;
        }
        return w;
    }
    // The light travels into the room, so the reversed direction faces outdoors and serves as the
    // surface normal.
    std::array<float, 3> out{-portal.directionX, -portal.directionY, 0};
    if (!day.hasSkyLight) {
        w.main = skyLight(day, out);
        w.mainWeight = 1;
    } else {
        w.main = scaledBy(day.sunColor, day.sunStrength);
        w.mainWeight =
            std::max(0.0f, out[0] * day.sunDirection[0] + out[1] * day.sunDirection[1] + out[2] * day.sunDirection[2]);
        w.inner = day.skyColor;
        w.innerWeight = 1;
        // Below 1, both colours move toward the mixed skylight and the main weight moves toward 1.
        // A weight of 0.4 at saturation 0.5 becomes (0.4 - 1) * 0.5 + 1 = 0.7.
        if (day.portalSaturation < 1) {
            Color sky = skyLight(day, out);
            w.main = toward(sky, w.main, day.portalSaturation);
            w.inner = toward(sky, w.inner, day.portalSaturation);
            w.mainWeight = (w.mainWeight - 1) * day.portalSaturation + 1;
        }
    }
    // Added after the blend, so the saturation does not touch the wall light. Without sky light
    // innerWeight is still 0, and the inner colour has no effect.
    w.main = plus(w.main, wallLight);
    w.inner = plus(w.inner, scaledBy(wallLight, 0.5f));
    return w;
}

// The colour passed in already contains the template's tint, so it replaces the template's colour.
// A black one adds no light, which is why a result may hold fewer than two spills.
void addSpill(Result& result, const LightSource& spill, const Color& color, float falloff) {
    if (!anyLit(color)) return;
    LightSource light = spill;
    light.color = color;
    light.falloff = falloff * spill.falloff;
    result.spills.push_back(light);
}

} // namespace

void suppress(std::vector<Portal>& portals, const Suppression& suppression) {
    // Resetting first keeps repeated calls from adding up and leaves 1 in portals that the loops
    // below skip.
    for (Portal& p : portals)
        p.suppression = 1;
    // Written as negated comparisons so that NaN settings also end here; past this point the
    // radius is a valid divisor.
    if (!(suppression.portalSuppressionAmount > 0) || !(suppression.portalSuppressionRadius > 0)) return;
    if (portals.size() > kMaxSuppressedPortals)
        WRN_WARN_ONCE("window light: windows and doors past 1024 share no light");
    std::size_t count = std::min(portals.size(), kMaxSuppressedPortals);
    for (std::size_t i = 0; i < count; ++i) {
        Portal& portal = portals[i];
        if (portal.room == 0) continue;
        for (std::size_t j = 0; j < count; ++j) {
            const Portal& other = portals[j];
            if (j == i || other.room != portal.room || other.level != portal.level) continue;
            // The share depends on positions and directions, not on the neighbour's own
            // suppression, so the order of the pairs does not feed back. Shares of 0.1 and 0.05
            // leave 0.85, and the result stops at 0.
            float taken = shareTaken(portal, other, suppression);
            if (taken == 0) continue;
            portal.suppression = taken >= portal.suppression ? 0 : portal.suppression - taken;
        }
    }
}

Color skyLight(const Daylight& daylight, const std::array<float, 3>& normal) {
    Color sum{};
    float weights = 0;
    std::size_t count = std::min<std::size_t>(daylight.lights.size(), 4);
    for (std::size_t k = 0; k < count; ++k) {
        const OutdoorLight& light = daylight.lights[k];
        float facing = normal[0] * light.direction[0] + normal[1] * light.direction[1] + normal[2] * light.direction[2];
        float weight = light.strength * std::max(0.0f, facing);
        sum = plus(sum, scaledBy(light.color, weight));
        weights += weight;
    }
    // The sky colour fills what the lights leave: weights of 0.5 and 0.2 give it 0.3. Lights
    // behind the surface weigh 0.
    return scaledBy(plus(sum, scaledBy(daylight.skyColor, 1 - weights)), daylight.outdoorStrength);
}

Result lightsFor(const Portal& portal, bool fromOutdoors, const Daylight& daylight, const Color& wallLight) {
    // m shapes the main light and its spill, n the inner light and its spill.
    const PortalModifier& m = portal.room != 0 ? daylight.insidePortals : daylight.outsidePortals;
    const PortalModifier& n = portal.room != 0 ? daylight.insidePortalSpills : daylight.outsidePortalSpills;
    Weighted w = colorsFor(portal, fromOutdoors, daylight, wallLight);
    Result result;
    result.ambient = plus(scaledBy(w.inner, w.innerWeight), scaledBy(w.main, w.mainWeight));
    if (daylight.applySuppression) result.ambient = scaledBy(result.ambient, portal.suppression);
    // Doors and arches scale the main light and its spill by the multiplier; the ambient above has
    // already used the plain weight.
    float f = portal.doorOrArch ? w.mainWeight * daylight.doorOrArchDirectMultiplier : w.mainWeight;
    result.main.color =
        scaledBy(times(w.main, portal.color), m.directStrength * portal.suppression * portal.strength * f);
    result.main.falloff = m.directScale * portal.falloff;
    // Spills use neither the portal's strength nor its suppression, so a fully suppressed portal
    // can still give them.
    addSpill(result, portal.spill, scaledBy(times(w.main, portal.spill.color), m.spillStrength * f), m.spillFalloff);
    float k = n.directStrength * portal.suppression * portal.strength * w.innerWeight;
    if (k > 0) result.inner = Light{scaledBy(times(w.inner, portal.color), k), n.directScale * portal.falloff};
    addSpill(result, portal.spill, scaledBy(times(w.inner, portal.spill.color), n.spillStrength * w.innerWeight),
             n.spillFalloff);
    return result;
}

} // namespace wrn::scene::windowlight
