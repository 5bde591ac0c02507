/*
 * Fills the colour, texture and shading uniforms of one draw. setMaterial sets the diffuse colour,
 * then the base texture, light maps and bump image, then skin, reflection and animation, and last
 * the tile highlight or the material's overlay, which share a slot. The steps pass data on through
 * the uniforms: skin shading and the per-pixel colours use what setLights wrote, and light mapping
 * may change the bump image before it is bound. Images are looked up through ResourceQuery, and a
 * missing one leaves its feature off.
 */
#include "render/interface/scene_fields.h"
#include "render/plan/frame_plan.h"

#include <cmath>

namespace wrn::render {

namespace {

using Binding = TextureBinding;

// Negative numbers mean no image and are not passed to the back-end.
bool exists(const ResourceQuery& query, int image) { return image >= 0 && query.hasImage(image); }

Binding image(int number, bool clamp) {
    return {Binding::kImage, static_cast<std::uint32_t>(number), static_cast<std::uint8_t>(clamp ? 1 : 0)};
}

void diffuse(DrawUniforms& u, const Draw& draw, const scene::ObjectLighting* lighting) {
    const scene::Material* material = draw.material;
    u.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    if (material) {
        u.diffuse = material->color;
        // Tinting comes before the mirror's override, which replaces the colour outright, so an
        // overridden mirror shows no tint.
        if (lighting && fields::takesLightingColour(*material))
            for (std::size_t k = 0; k < 3; ++k)
                u.diffuse[k] *= lighting->tint[k];
        if (lighting && material->mirror && lighting->overrideColour)
            for (std::size_t k = 0; k < 3; ++k)
                u.diffuse[k] = (*lighting->overrideColour)[k];
    }
    const auto& colour = fields::instanceColour(*draw.instance);
    if (colour && (!material || fields::takesInstanceColour(*material))) {
        for (std::size_t k = 0; k < 3; ++k)
            u.diffuse[k] *= (*colour)[k];
        // Red, green and blue are multiplied, but alpha is rebuilt from the two sources: instance
        // alpha 0.5 on a material with 0.5 gives 0.25, and without a material the instance's alpha
        // stands alone.
        u.diffuse[3] = (*colour)[3] * (material ? material->color[3] : 1.0f);
    }
}

float alphaReference(const scene::Material& material, int listKind) {
    // Modes 1, 3 and 6 use the material's own reference, and 4 and 5 fixed ones. For the rest,
    // strong alpha comes first, then the kind of list being drawn.
    switch (static_cast<int>(fields::blendMode(material))) {
    case 1:
    case 3:
    case 6:
        return material.alphaReference;
    case 4:
        return 1.0f / 255.0f;
    case 5:
        return 0.0f;
    default:
        if (fields::strongAlpha(material)) return 0.2372549f;
        return listKind != 0 ? 0.01f : 0.0f;
    }
}

void baseTexture(const ResourceQuery& query, DrawUniforms& u, const scene::Material& material, int listKind) {
    if (exists(query, material.texture)) {
        u.textures[DrawUniforms::kBase] = image(material.texture, fields::clampFlag(material));
        u.hasBaseTexture = 1;
    }
    u.alphaReference = alphaReference(material, listKind);
    u.unlit = material.unlit ? 1.0f : 0.0f;
    // Reads hasBaseTexture, so it must follow the binding above; without a bound texture the flag
    // stays 0.
    u.textureAlphaFlag = fields::textureAlpha(material) && u.hasBaseTexture != 0 ? 1.0f : 0.0f;
}

// Binds a light map and, when it has one, the picture it fades from.
void bindLightMap(const ResourceQuery& query, DrawUniforms& u, int map) {
    u.textures[DrawUniforms::kLightMap] = image(map, true);
    // The fade slot starts with the same map, so it holds a picture even when there is nothing to
    // fade from.
    u.textures[DrawUniforms::kLightMapFade] = image(map, true);
    if (query.hasFadeFrom(map)) {
        u.lightMapFade = query.lightMapFade();
        u.textures[DrawUniforms::kLightMapFade] = {Binding::kFadeFrom, static_cast<std::uint32_t>(map), 1};
    }
}

void lightMaps(const RendererState& state, const ResourceQuery& query, DrawUniforms& u, const Draw& draw,
               int& bumpImage) {
    const scene::Instance& in = *draw.instance;
    const auto& flags = fields::lightMapFlags(in);
    u.lightMapFade = 1;
    if (draw.primitive->hasSecondCoordinates && exists(query, fields::lightMapImage(in))) {
        bindLightMap(query, u, fields::lightMapImage(in));
        u.lightMapValue = fields::lightMapValue(in);
        u.lightMapFlagA = flags[0] ? 1.0f : 0.0f;
        u.lightMapFlagB = flags[1] ? 1.0f : 0.0f;
        if (in.part == scene::Part::kFloor || flags[1]) {
            const std::int32_t lowest = state.shadows.lowestStorey;
            // With the second flag the level is the lowest storey, so isShownLevel is 1. Without
            // it, a floor on level 2 while the lowest storey is 1 gets level 2, isShownLevel 0 and
            // floorOfLevel 1.
            const std::int32_t level = flags[1] ? lowest : in.level;
            u.hasLevel = 1;
            u.level = static_cast<float>(level);
            u.isShownLevel = level == lowest ? 1.0f : 0.0f;
            u.floorOfLevel = in.part == scene::Part::kFloor && !flags[1] ? 1.0f : 0.0f;
        }
    }
    const scene::Material* material = draw.material;
    const int wallMap = fields::secondLightMapImage(in);
    if (material && state.floorAndWallNormalMapping && state.bumpMapping &&
        exists(query, fields::bumpImage(*material)) && exists(query, wallMap) && !flags[1]) {
        u.textures[DrawUniforms::kWallMap] = image(wallMap, true);
        u.hasWallMap = 1;
        // Replaces the caller's bump image through the reference; setMaterial binds it after this
        // function returns.
        bumpImage = fields::bumpImage(*material);
    }
    // Unlike the first case, the skirt needs no second coordinates on the primitive, since its
    // placement values are passed along. If both cases apply, this one binds last.
    if (in.part == scene::Part::kLotSkirt && fields::skirtLightMapAmount(in) > 0 &&
        exists(query, fields::lightMapImage(in))) {
        bindLightMap(query, u, fields::lightMapImage(in));
        u.skirtLightMap = fields::skirtLightMapValues(in);
        u.skirtLightMapAmount = fields::skirtLightMapAmount(in);
    }
}

void skinShading(const RendererState& state, DrawUniforms& u, const Draw& draw, bool lit) {
    const scene::Material& material = *draw.material;
    if (lit && fields::skinFlag(material) && draw.instance->part == scene::Part::kObject) {
        // Lamp shading and a fill exclude each other: a fillAmount above 0 from setLights turns
        // off both this and soft skin.
        u.lampShading = u.fillAmount > 0 ? 0.0f : 1.0f;
        if (u.fillAmount <= 0 && state.softSkinLight && fields::skinMode(material) != 0) u.softSkin = 1;
    }
    u.skinModeTwo = fields::skinMode(material) == 2 ? 1.0f : 0.0f;
    u.instanceFlag = fields::instanceShading(*draw.instance) ? 1.0f : 0.0f;
}

void reflection(const ResourceQuery& query, DrawUniforms& u, const FrameView& view, const Draw& draw,
                const scene::ObjectLighting* lighting) {
    const scene::Material& material = *draw.material;
    const int cube = material.envCube;
    const bool colourTaken = fields::instanceColour(*draw.instance) && fields::takesInstanceColour(material);
    // A draw that takes an instance colour gets no reflection, even if its cube is ready.
    if (cube < 0 || !query.hasEnvCube(cube) || colourTaken) return;
    u.textures[DrawUniforms::kReflection] = {Binding::kEnvCube, static_cast<std::uint32_t>(cube), 1};
    u.reflectionColour = fields::reflectionColour(material);
    if (lighting && fields::reflectionLit(material))
        for (std::size_t k = 0; k < 3; ++k)
            u.reflectionColour[k] *= lighting->tint[k];
    u.hasReflection = 1;
    if (!fields::viewAligned(material) || !view.camera) return;
    const auto unit = [](std::array<float, 3> v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector is returned as it is, so a camera whose eye and target coincide gives
        // zeros instead of a division by zero.
        return l > 0 ? std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l} : v;
    };
    const auto cross = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
        return std::array<float, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto& eye = view.camera->eye;
    const auto& target = view.camera->target;
    const auto f = unit({target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]});
    auto r = cross(f, {0, 0, 1});
    // Looking straight up or down makes the cross product with z vanish, so y is used instead.
    // Forward (0, 0, -1) then gives right (1, 0, 0) and up (0, 1, 0).
    if (r[0] * r[0] + r[1] * r[1] + r[2] * r[2] <= 0.00000001f) r = cross(f, {0, 1, 0});
    r = unit(r);
    u.reflectionForward = f;
    u.reflectionRight = r;
    u.reflectionUp = cross(r, f);
    u.reflectionViewAligned = 1;
}

void animation(const RendererState& state, DrawUniforms& u, const scene::Material& material) {
    u.frameScale = {1, 1};
    const int count = fields::frameCount(material);
    const float rate = fields::frameRate(material);
    // Written as a negated comparison so that a rate that is not a number also leaves the picture
    // still.
    if (count <= 1 || !(rate > 0)) return;
    const double frames = std::trunc(state.lotTime * static_cast<double>(rate));
    // Four frames at rate 10 and time 0.65: 6 whole frames, remainder 2, offset 0.5 and scale
    // 0.25. For negative times fmod gives a negative remainder, and adding the count below wraps
    // it: -1 becomes 3.
    const double frame = std::fmod(frames, static_cast<double>(count));
    u.frameScale = {1.0f / static_cast<float>(count), 1};
    u.frameOffset = static_cast<float>((frame < 0 ? frame + count : frame) / count);
}

void materialValues(const RendererState& state, const ResourceQuery& query, DrawUniforms& u, const FrameView& view,
                    const Draw& draw, const scene::ObjectLighting* lighting) {
    const scene::Material& material = *draw.material;
    const auto& glow = fields::glowColour(material);
    if (glow[0] > 0 || glow[1] > 0 || glow[2] > 0) {
        u.emissive = glow;
        u.hasEmissive = 1;
    }
    animation(state, u, material);
    reflection(query, u, view, draw, lighting);
    if (exists(query, fields::maskTexture(material))) {
        u.textures[DrawUniforms::kMask] = image(fields::maskTexture(material), true);
        u.hasMask = 1;
        u.maskFlag = fields::maskFlag(material) ? 1.0f : 0.0f;
    }
    u.materialFlagB = fields::secondShadingFlag(material) ? 1.0f : 0.0f;
    u.materialFlagC = fields::thirdShadingFlag(material) ? 0.0f : 1.0f;
}

// The demolish tool's picture on the highlighted wall or on the floors of the highlighted level.
bool tileHighlight(const RendererState& state, const ResourceQuery& query, DrawUniforms& u, const Draw& draw) {
    // Past this test the tool's picture takes the overlay slot for each draw, matched or not, and
    // the true result keeps overlay from rebinding it. highlightKind tells which draws match: 2
    // for the wall, 1 for a floor.
    if (!state.tileHighlight || !exists(query, state.tileHighlight->image)) return false;
    const TileHighlight& h = *state.tileHighlight;
    const scene::Instance& in = *draw.instance;
    // The draw's instance must point into state.instances for this difference to be its index.
    const std::size_t index = static_cast<std::size_t>(draw.instance - state.instances.data());
    if (h.onWall && index == h.instance) u.highlightKind = 2;
    if (!h.onWall && in.part == scene::Part::kFloor && in.level == h.level && fields::highlightExclusion(in) == 0)
        u.highlightKind = 1;
    u.highlightValue = h.strength;
    u.highlightColour = h.uRow;
    u.highlightRect = h.vRow;
    u.textures[DrawUniforms::kOverlay] = image(h.image, true);
    return true;
}

void overlay(const ResourceQuery& query, DrawUniforms& u, const scene::Material& material) {
    if (!fields::overlayWanted(material)) return;
    u.overlayWanted = 1;
    // A missing picture leaves overlayWanted at 1 and hasOverlay unset, so the two are not
    // interchangeable.
    if (!exists(query, fields::overlayImage(material))) return;
    u.textures[DrawUniforms::kOverlay] = image(fields::overlayImage(material), false);
    u.hasOverlay = 1;
    u.overlayAmount = fields::overlayValue(material);
}

} // namespace

void FramePlan::setMaterial(const RendererState& state, const ResourceQuery& query, DrawUniforms& u,
                            const FrameView& view, const Draw& draw, int listKind, int bumpImage,
                            const scene::ObjectLighting* lighting) {
    const scene::Instance& in = *draw.instance;
    const scene::Material* material = draw.material;
    diffuse(u, draw, lighting);
    if (in.part == scene::Part::kLotSkirt) u.skirtShading = 2;
    u.lightDirection = view.lightDirection;
    if (material && fields::causticsNumber(*material) != 0 && state.causticsReady) {
        u.caustics = static_cast<float>(fields::causticsNumber(*material));
        u.causticsColour = state.lighting ? state.lighting->tint : std::array<float, 3>{1, 1, 1};
    }
    if (material) baseTexture(query, u, *material, listKind);
    lightMaps(state, query, u, draw, bumpImage);
    u.pixelLightCount2 = u.pixelLightCount;
    // Tested after lightMaps, which may have supplied an image; a negative number means none.
    if (bumpImage >= 0) {
        u.hasBump = 1;
        u.textures[DrawUniforms::kBump] = image(bumpImage, false);
    }
    for (std::size_t i = 0; i < 3; ++i)
        if (static_cast<float>(i) < u.pixelLightCount)
            u.pixelLightColours[i] = u.lightColours[static_cast<std::size_t>(u.pixelLights[i]) % 8];
    if (material) {
        skinShading(state, u, draw, lighting != nullptr);
        materialValues(state, query, u, view, draw, lighting);
    }
    // Runs after materialValues, which may bind a real cube; otherwise the slot gets the empty
    // cube, so it holds a cube in both cases.
    if (u.textures[DrawUniforms::kReflection].kind != Binding::kEnvCube)
        u.textures[DrawUniforms::kReflection] = {Binding::kEmptyCube, 0, 1};
    const bool shape = in.part == scene::Part::kLotSkirt || fields::shadingMark(in) != 0 || in.name == "terrain";
    u.groundShading = shape ? 1.0f : 0.0f;
    const bool highlighted = tileHighlight(state, query, u, draw);
    if (material && !highlighted) overlay(query, u, *material);
}

} // namespace wrn::render
