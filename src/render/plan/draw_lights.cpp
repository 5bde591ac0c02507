/*
 * Fills a draw's ambient, fill and lamp uniforms from its lighting. setLights settles the ambient
 * first, then takes at most one fill case (skirt, default-lit, own colour or per-pixel), then
 * writes up to eight lamps. Fields of cases not taken keep their earlier values. setMaterial reads
 * the fill amount, lamp colours and per-pixel count, so it must run afterwards.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"

#include <algorithm>
#include <cmath>

namespace wrn::render {

namespace {

// The skirt and default-lit ambient: a quarter, kept to a byte, times the instance's factor.
float byteAmbient(float x, float factor) {
    // With x 0.5 and factor 4: 0.125 becomes 32 of 255, and the result is about 0.502.
    return std::round(std::clamp(x * 0.25f, 0.0f, 1.0f) * 255.0f) / 255.0f * factor;
}

void setLamp(DrawUniforms& u, std::size_t slot, const scene::ObjectLighting::Light& lamp, float scale) {
    // The fourth value is the squared range of a point lamp, and 0 for a directional one.
    u.lightPositions[slot] = {lamp.direction[0], lamp.direction[1], lamp.direction[2],
                              lamp.point ? lamp.range * lamp.range : 0.0f};
    if (lamp.point) {
        u.lightDirections[slot] = {lamp.position[0], lamp.position[1], lamp.position[2], lamp.falloff};
        if (lamp.spot) {
            const float spread = lamp.cosInner - lamp.cosOuter;
            // Cosines 0.9 and 0.8 give a factor of 10; the fixed large number avoids dividing by
            // zero when the cone has no soft edge.
            u.lightCones[slot] = {lamp.cosOuter, spread > 0.000001f ? 1.0f / spread : 1000000.0f, 1, 0};
        }
    }
    u.lightColours[slot] = {lamp.colour[0] * scale, lamp.colour[1] * scale, lamp.colour[2] * scale, 0};
}

std::array<float, 3> materialColour(const scene::Material* material) {
    if (!material) return {1, 1, 1};
    return {material->color[0], material->color[1], material->color[2]};
}

} // namespace

void FramePlan::setLights(const RendererState& state, DrawUniforms& u, const Draw& draw,
                          const scene::ObjectLighting& lighting, bool skirt, bool defaultLit, bool pixelLit) {
    const scene::Instance& in = *draw.instance;
    u.ambient = lighting.ambient;
    if (skirt || defaultLit) {
        // The 4 cancels the quarter, leaving a default-lit ambient near its input but in coarser
        // steps.
        const float factor = skirt ? fields::skirtLightFactor(in) : 4.0f;
        for (float& x : u.ambient)
            x = byteAmbient(x, factor);
    }
    if (state.highlightId != 0 && in.part == scene::Part::kObject && fields::tag(in) == state.highlightId)
        for (float& x : u.ambient)
            x += state.highlightAmount;
    if (fields::refusedLook(in) && (!draw.material || fields::takesInstanceColour(*draw.material)))
        for (float& x : u.ambient)
            x += 1.0f;
    u.ambientMode = skirt ? 3.0f : 1.0f;

    const std::size_t lamps = std::min<std::size_t>(lighting.lights.size(), 8);
    if (skirt) {
        u.fillColour = fields::fillColour(in);
        unsigned mask = 0;
        // One bit per sun lamp: suns in slots 0 and 2 give 5. Eight bits fit a float exactly.
        for (std::size_t i = 0; i < lamps; ++i)
            if (lighting.lights[i].sun) mask |= 1u << i;
        u.fillAmount = static_cast<float>(mask);
    } else if (defaultLit) {
        u.fillColour = materialColour(draw.material);
        u.fillAmount = 0.5f;
    } else if (lighting.ownColourShare > 0) {
        u.fillColour = materialColour(draw.material);
        u.fillAmount = lighting.ownColourShare;
    } else if (pixelLit) {
        const scene::PerPixelLights chosen = scene::perPixelLights(lighting, 8);
        u.pixelLightCount = static_cast<float>(chosen.count);
        for (std::size_t i = 0; i < chosen.count; ++i)
            u.pixelLights[i] = static_cast<float>(chosen.lights[i]);
    }
    for (std::size_t i = 0; i < lamps; ++i) {
        const auto& lamp = lighting.lights[i];
        // The primitive's light scale dims or brightens sun lamps alone.
        setLamp(u, i, lamp, !skirt && lamp.sun ? draw.lightScale : 1.0f);
    }
}

} // namespace wrn::render
