/*
 * Builds materials from their text definitions and loads their base textures. material() finds and
 * parses a definition, materialOf rewrites the older types and picks the special, "TextureAlpha"
 * or standard path, and addMaterial takes the result. The standard path is a chain of readers
 * working on one Material, where later ones test what earlier ones set. Loading a base texture
 * also records its name in baseTextures, which layeredMaterial needs. A definition or texture that
 * can't be read is entered as -1, so it isn't tried again.
 */
#include "scene/builder/material_properties.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::scene {
namespace {

using materialprops::diffuse;
using materialprops::intProperty;
using materialprops::isOn;
using materialprops::parseFloats;
using materialprops::property;
using materialprops::sixDecimals;

constexpr std::uint32_t kTxmt = 0x49596978;
// Lower case, as it is searched for in the lowered key.
constexpr std::string_view kCutout = "-cutout-";

// An older material type and what its name promised; such definitions are rewritten into the standard properties
// before they are read.
struct OldType {
    std::string_view type;
    bool texture = false;
    bool alpha = false;
    bool mask = false;
    bool unlit = false;
    bool additive = false;
    bool bump = false;
};

// The switches follow the field order of OldType. PhongTexture and PhongTextureSpec have the same
// ones and so are rewritten alike.
constexpr std::array<OldType, 15> kOld{{
    {"Phong", false, false, false, false, false, false},
    {"PhongAlpha", false, true, false, false, false, false},
    {"PhongTexture", true, false, false, false, false, false},
    {"PhongTextureMask", true, false, true, false, false, false},
    {"PhongTextureAlpha", true, true, false, false, false, false},
    {"PhongTextureSpec", true, false, false, false, false, false},
    {"PhongTextureSpecMask", true, false, true, false, false, false},
    {"UnlitTexture", true, false, false, true, false, false},
    {"UnlitTextureAlpha", true, true, false, true, false, false},
    {"AdditiveTextureBlend", true, false, false, true, true, false},
    {"AdditiveTextureAlphaBlend", true, false, false, true, true, false},
    {"PhongTextureBump", true, false, false, false, false, true},
    {"PhongTextureMaskBump", true, false, true, false, false, true},
    {"PhongTextureCubeMapReflection", true, false, false, false, false, false},
    {"PhongAlphaCubeMapReflection", false, true, false, false, false, false},
}};

float firstOr(const std::string& text, float fallback) {
    const std::vector<float> values = parseFloats(text);
    return values.empty() ? fallback : values[0];
}

const char* switchText(bool on) { return on ? "true" : "false"; }

// Rewrites a definition of an older type into the standard properties; false for any other type.
bool asStandardMaterial(scenegraph::Material& definition) {
    const auto old =
        std::find_if(kOld.begin(), kOld.end(), [&](const OldType& row) { return row.type == definition.type; });
    if (old == kOld.end()) return false;
    // Has to be read before stdMatDiffCoef is overwritten below. The fourth value is the old
    // alpha, 1 when absent.
    std::vector<float> d = parseFloats(property(definition, "stdMatDiffCoef"));
    d.resize(4, 1.0f);
    const float t = firstOr(property(definition, "deprecatedStdMatInvDiffuseCoeffMultiplier"), 1.0f);
    std::map<std::string, std::string>& p = definition.properties;
    p["stdMatBaseTextureEnabled"] = switchText(old->texture);
    p["stdMatNormalMapTextureEnabled"] = switchText(old->bump);
    // Additive rows take their strength from blendStrength. The others use the fourth diffuse
    // value, and only when the row has alpha or a mask; a plain "Phong" keeps whatever multiplier
    // it came with.
    if (old->additive) {
        p["stdMatAlphaBlendMode"] = "additive";
        if (old->type == "AdditiveTextureAlphaBlend") p["stdMatBaseTextureAlphaReplicate"] = "true";
        p["stdMatAlphaMultiplier"] = sixDecimals(firstOr(property(definition, "blendStrength"), 1.0f));
    } else if (old->alpha || old->mask) {
        p["stdMatAlphaMultiplier"] = sixDecimals(d[3]);
    }
    if (old->alpha) p["stdMatAlphaBlendMode"] = "blend";
    if (old->mask) {
        p["stdMatAlphaTestEnabled"] = "true";
        const std::string reference = property(definition, "alphaRefValue");
        p["stdMatAlphaRefValue"] = reference.empty() ? "0" : reference;
    }
    if (old->unlit) p["stdMatLightingEnabled"] = "0";
    // The multiplier scales the colour but not the alpha: "0.25,0.25,0.25,0.75" with a multiplier
    // of 2 becomes "0.500000,0.500000,0.500000,0.750000".
    p["stdMatDiffCoef"] =
        sixDecimals(t * d[0]) + "," + sixDecimals(t * d[1]) + "," + sixDecimals(t * d[2]) + "," + sixDecimals(d[3]);
    // The type keeps its older name, so this result is what tells readMaps that the definition was
    // rewritten.
    return true;
}

float clampedOrOne(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }

bool isBlended(AlphaMode mode) {
    return mode == AlphaMode::kBlend || mode == AlphaMode::kAdditive || mode == AlphaMode::kAdditiveNoSourceAlpha;
}

bool animated(const scenegraph::Material& definition) {
    const std::string mode = property(definition, "stdMatTextureCoordAnimMode");
    return !mode.empty() && mode != "none";
}

// The texture has to be settled first, because an untextured material takes one more alpha factor.
// A blend mode wins over the alpha test, whose properties are then not read.
void readAlpha(const scenegraph::Material& definition, Material& material) {
    const std::string blend = property(definition, "stdMatAlphaBlendMode");
    if (blend == "additive") {
        material.alphaMode = AlphaMode::kAdditive;
    } else if (blend == "addNoSrcAlphaScale") {
        material.alphaMode = AlphaMode::kAdditiveNoSourceAlpha;
    } else if (!blend.empty() && blend != "none") {
        // Any word other than the ones tested above counts as ordinary blending.
        material.alphaMode = AlphaMode::kBlend;
    } else if (isOn(definition, "stdMatAlphaTestEnabled")) {
        material.alphaMode = AlphaMode::kAlphaTest;
        const std::vector<float> reference = parseFloats(property(definition, "stdMatAlphaRefValue"));
        // Half a step down puts the threshold between two byte values: 128 gives 127.5 / 255 =
        // 0.5, with an alpha of 127 just under it and 128 just over.
        if (!reference.empty()) material.alphaReference = (reference[0] - 0.5f) / 255.0f;
    }
    const std::vector<float> multiplier = parseFloats(property(definition, "stdMatAlphaMultiplier"));
    if (!multiplier.empty()) material.color[3] = multiplier[0];
    material.alphaReplicate = isOn(definition, "stdMatBaseTextureAlphaReplicate");
    if (material.texture >= 0) return;
    const std::vector<float> untextured = parseFloats(property(definition, "stdMatUntexturedDiffAlpha"));
    // A multiplier of 0.5 and an untextured alpha of 0.5 leave 0.25.
    if (!untextured.empty()) material.color[3] *= untextured[0];
}

void readTileAnimation(const scenegraph::Material& definition, Material& material) {
    if (property(definition, "stdMatTextureCoordAnimMode") != "tile" || material.texture < 0) return;
    const std::vector<float> tiles = parseFloats(property(definition, "stdMatTextureCoordAnimNumTiles"));
    const std::vector<float> speed = parseFloats(property(definition, "stdMatTextureCoordTileAnimSpeed"));
    // Takes a single row of 2 to 64 whole tiles, so "8,1" passes and "4,4" doesn't. The range is
    // tested in the negative so that a NaN fails as well.
    if (tiles.size() < 2 || tiles[1] != 1.0f || !(tiles[0] >= 2.0f && tiles[0] <= 64.0f) ||
        std::floor(tiles[0]) != tiles[0])
        return;
    if (speed.empty() || !(speed[0] > 0.0f) || !std::isfinite(speed[0])) return;
    material.tileCount = static_cast<int>(tiles[0]);
    material.tileSpeed = speed[0];
}

float floorScale(const scenegraph::Material& definition, const char* name) {
    const std::vector<float> values = parseFloats(property(definition, name));
    if (values.empty() || !std::isfinite(values[0])) return 1.0f;
    // A scale of 0 or less becomes 0.125, so the result is always positive.
    return std::clamp(values[0], 0.125f, 64.0f);
}

void readFloorTiles(const scenegraph::Material& definition, Material& material) {
    material.floorScaleU = floorScale(definition, "floorMaterialScaleU");
    material.floorScaleV = floorScale(definition, "floorMaterialScaleV");
}

void readUnlit(const scenegraph::Material& definition, const std::string& name, Material& material) {
    const std::string lighting = property(definition, "stdMatLightingEnabled");
    // An absent switch leaves the material lit.
    if (lighting != "0" && lighting != "false") return;
    material.unlit = true;
    const std::vector<float> emissive = parseFloats(property(definition, "stdMatEmissiveCoef"));
    const bool textured = material.texture >= 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const float channel = std::isfinite(material.color[i]) ? material.color[i] : 1.0f;
        // The glow of an unlit material goes straight into its colour, but only with a texture:
        // 0.5 with an emission of 0.25 becomes 0.75, and 0.9 with 0.25 stops at 1.
        const float glow = textured && i < emissive.size() && std::isfinite(emissive[i]) ? emissive[i] : 0.0f;
        material.color[i] = std::clamp(channel + glow, 0.0f, 1.0f);
    }
    const bool glows = std::any_of(emissive.begin(), emissive.end(), [](float e) { return e > 0.0f; });
    // A glow, any texture animation, a missing texture or "lighting" in the name each rule the
    // tint out.
    material.lightTinted = textured && !animated(definition) && !glows && name.find("lighting") == std::string::npos;
}

void readLayer(const scenegraph::Material& definition, Material& material) {
    const int layer = intProperty(definition, "stdMatLayer");
    material.twoSided = property(definition, "stdMatCullMode") == "none";
    material.hairBlend = definition.type == "ZoraHair" && property(definition, "stdMatAlphaBlendMode") == "blend";
    const bool blended = isBlended(material.alphaMode);
    // One step of stdMatLayer is worth 18, and the additions order the draws within it. A blended
    // material on layer 1 without stdMatAddLayer gets 18 + 17 = 35, just below layer 2 at 36;
    // blended hair gets 21 and ignores stdMatAddLayer.
    if (definition.type == "ZoraHair")
        material.layer = 18 * layer + (blended ? 3 : 0);
    else
        material.layer = 18 * layer + intProperty(definition, "stdMatAddLayer") + (blended ? 17 : 0);
}

// The types that set everything themselves and read nothing more.
std::optional<Material> specialMaterial(const scenegraph::Material& definition, Material material) {
    const int layer = intProperty(definition, "stdMatLayer");
    if (definition.type == "SimpleMirrorReflection") {
        material.mirror = true;
        material.unlit = true;
        material.color = {0.6f, 0.6f, 0.6f, 1.0f};
        material.takesShapeColor = false;
        // The mirror stays on layer 0 whatever stdMatLayer says.
        material.layer = 0;
        return material;
    }
    if (definition.type == "VertexAlpha") {
        material.vertexAlpha = true;
        material.unlit = true;
        material.alphaMode = AlphaMode::kBlend;
        material.layer = 18 * layer + 17;
        material.twoSided = property(definition, "stdMatCullMode") == "none";
        return material;
    }
    return std::nullopt;
}

// The base texture by name, remembered as the one the material key took.
int baseTexture(SceneBuilder& builder, const std::string& key, const std::string& name) {
    // Recorded even when the image then fails to load. layeredMaterial finds it by the lowered
    // name of the base material.
    builder.baseTextures[key] = name;
    return builder.image(name);
}

// Its own four colour values and its texture whatever the switches say; blended, unlit, above the layer's draws.
Material textureAlphaMaterial(SceneBuilder& builder, const scenegraph::Material& definition, const std::string& key,
                              Material material) {
    std::vector<float> colour = parseFloats(property(definition, "stdMatDiffCoef"));
    // Unlike diffuse(), this keeps the fourth value and uses it as the alpha.
    colour.resize(4, 1.0f);
    for (std::size_t i = 0; i < 4; ++i)
        material.color[i] = clampedOrOne(colour[i]);
    const std::string texture = property(definition, "stdMatBaseTextureName");
    if (!texture.empty()) material.texture = baseTexture(builder, key, texture);
    material.unlit = true;
    material.alphaMode = AlphaMode::kBlend;
    material.layer = 18 * intProperty(definition, "stdMatLayer") + 17;
    material.takesShapeColor = false;
    return material;
}

// The readers have to stay in this order. readAlpha, readTileAnimation and readUnlit test
// material.texture, readMaps tests the unlit flag, and readLayer tests the alpha mode.
Material standardMaterial(SceneBuilder& builder, const scenegraph::Material& definition, bool converted,
                          const std::string& key, Material material) {
    material.color = diffuse(definition);
    const std::string texture = property(definition, "stdMatBaseTextureName");
    if (!texture.empty() && property(definition, "stdMatBaseTextureEnabled") == "true")
        material.texture = baseTexture(builder, key, texture);
    // A composed face replaces the texture just set, while baseTextures keeps the plain name.
    if (const int composed = builder.composedFace(definition); composed >= 0) material.texture = composed;
    readAlpha(definition, material);
    readTileAnimation(definition, material);
    readFloorTiles(definition, material);
    readUnlit(definition, material.name, material);
    builder.readMaps(definition, converted, material);
    readLayer(definition, material);
    return material;
}

Material materialOf(SceneBuilder& builder, scenegraph::Material definition, const std::string& name,
                    const std::string& key) {
    // Comes first because the readers know only the standard properties. The definition was passed
    // by value, so the rewriting stays in here.
    const bool converted = asStandardMaterial(definition);
    Material made{.name = name};
    // The new material goes in as a copy, because it is still needed when the type isn't a special
    // one.
    if (std::optional<Material> special = specialMaterial(definition, made)) return std::move(*special);
    if (definition.type == "TextureAlpha") return textureAlphaMaterial(builder, definition, key, std::move(made));
    return standardMaterial(builder, definition, converted, key, std::move(made));
}

bool hasArea(const Image& picture) { return picture.width != 0 && picture.height != 0; }

// A missing definition: a "-cutout-" name is its base material with the mask laid over it.
int missingMaterial(SceneBuilder& builder, const std::string& name, const std::string& key) {
    // Only a plain request gets here, so the key has no "|hair" at its end and the position found
    // in it serves for the name too. "Frame-cutout-Hole" splits into the base "Frame" and the mask
    // "Hole".
    const std::size_t at = key.find(kCutout);
    if (at == std::string::npos) {
        ++builder.badMaterials;
        builder.materialIndex[key] = -1;
        return -1;
    }
    const std::string mask = name.substr(at + kCutout.size());
    const int base = builder.material(name.substr(0, at), false);
    // A failed base skips the mask, and a picture of -1 ends the test below before it can be used
    // as an index.
    const int picture = base < 0 || mask == "0" ? -1 : builder.image(mask);
    if (picture < 0 || !hasArea(builder.scene.images[static_cast<std::size_t>(picture)])) {
        // Without a usable mask the name becomes another key for the base itself, or for -1 when
        // the base failed.
        builder.materialIndex[key] = base;
        return base;
    }
    // Taken by value, so the base keeps its own name and has no cutout put on it.
    Material copy = builder.scene.materials[static_cast<std::size_t>(base)];
    copy.name = name;
    copy.cutout = picture;
    copy.mirrorMask = false;
    return builder.addMaterial(key, std::move(copy));
}

} // namespace

int SceneBuilder::material(const std::string& name, bool hair) {
    // Hair has a key of its own because the same definition, read as "ZoraHair", gets another
    // layer and other flags.
    const std::string key = lower(name) + (hair ? "|hair" : "");
    if (const auto found = materialIndex.find(key); found != materialIndex.end()) return found->second;
    scenegraph::Material definition;
    try {
        const std::optional<Assets::Bytes> bytes = assets.byName(kTxmt, name + "_txmt");
        // A hair request without a definition starts over as a plain one, so cutout names and the
        // count of bad materials are handled on a single path.
        if (!bytes) return hair ? material(name, false) : missingMaterial(*this, name, key);
        definition = scenegraph::parseMaterial(*bytes);
    } catch (const std::exception& error) {
        assets.problems.push_back("material " + name + ": " + error.what());
        ++badMaterials;
        materialIndex[key] = -1;
        return -1;
    }
    // Only "ZoraStandardMaterial" has a hair reading; other types share the plain material.
    if (hair && definition.type != "ZoraStandardMaterial") return material(name, false);
    // The key is noted, but the material is still built like any other.
    if (definition.type == "Null") nullMaterials.insert(key);
    if (hair) definition.type = "ZoraHair";
    return addMaterial(key, materialOf(*this, std::move(definition), name, key));
}

int SceneBuilder::image(const std::string& name) {
    const std::string key = lower(name);
    if (const auto found = imageIndex.find(key); found != imageIndex.end()) return found->second;
    // Stays -1 both when the texture is absent and when reading it throws, but only the second
    // adds to the problems.
    int index = -1;
    try {
        if (std::optional<Image> picture = assets.textureAsStored(name)) index = addImage(std::move(*picture));
    } catch (const std::exception& error) {
        // A level in a LIFO that can't be read spoils the stored chain; the texture is left out like any other.
        assets.problems.push_back("texture " + name + ": " + error.what());
    }
    imageIndex[key] = index;
    return index;
}

} // namespace wrn::scene
