/*
 * Makes materials that are put together in code rather than read whole from a definition: plain
 * colours, water, particles, terrain, grids and cut-out texture regions. The methods work alike:
 * they build a lowercase key from what sets the material apart, return the index already stored
 * under it, and otherwise fetch the pictures and add a new material. Where a needed picture is
 * missing, the method returns -1 before adding anything, so a later call tries again. A few accept
 * a missing picture and add the material untextured.
 */
#include "diag/log.h"
#include "scene/builder/material_properties.h"
#include "scene/builder/scene_builder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace wrn::scene {
namespace {

using materialprops::sixDecimals;

// Past this a region picture would be gigabytes; no caller asks for more than a few hundred pixels a side.
constexpr std::uint32_t kMaxRegionSide = 16384;

// What a standard text stream writes by default (six significant digits), whatever the process locale.
std::string streamText(double value) {
    // Six significant digits with sign and exponent stay far below 64 characters, so the
    // conversion can't run out of room. 0.25 becomes "0.25" and 1234567 becomes "1.23457e+06".
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
    return std::string(text.data(), written.ptr);
}

// printf's "%g" in the "C" locale.
std::string gText(float value) { return streamText(static_cast<double>(value)); }

// For example, {1, 0.5, 0} becomes "1,0.5,0".
std::string joined(const SceneBuilder::Rgb& rgb) {
    return streamText(rgb[0]) + "," + streamText(rgb[1]) + "," + streamText(rgb[2]);
}

// "%.200s particle %g %g %g %g %d %d", cut to 255 characters as a 256-byte buffer would be.
std::string particleKey(const std::string& textureName, const SceneBuilder::Rgba& rgba, bool additive, int layer) {
    // "Smoke" with {1, 1, 1, 0.5}, additive, on layer 3 gives "smoke particle 1 1 1 0.5 1 3".
    // Measuring with strlen ends the name at an embedded zero character, as "%s" does.
    const std::string name = lower(textureName);
    std::string key = name.substr(0, std::min<std::size_t>(200, std::strlen(name.c_str()))) + " particle";
    for (float value : rgba)
        key += " " + gText(value);
    key += std::string(additive ? " 1 " : " 0 ") + std::to_string(layer);
    if (key.size() > 255) key.resize(255);
    return key;
}

// An empty result means the key was never stored. A stored -1 comes back as a value, so callers
// pass on a remembered failure instead of building again.
std::optional<int> cached(const SceneBuilder& builder, const std::string& key) {
    const auto found = builder.materialIndex.find(key);
    if (found == builder.materialIndex.end()) return std::nullopt;
    return found->second;
}

// A negative index counts as no picture; any other must be valid for the scene's images.
bool hasArea(const SceneBuilder& builder, int picture) {
    if (picture < 0) return false;
    const Image& image = builder.scene.images[static_cast<std::size_t>(picture)];
    return image.width != 0 && image.height != 0;
}

// Common start for water, reflections, particles and the pool grid. Callers set their own fields
// on the result afterwards, and some replace the alpha mode.
Material blended(const std::string& name, int layer) {
    return Material{.name = name, .alphaMode = AlphaMode::kBlend, .unlit = true, .layer = layer};
}

// Source pixel by pixel, each side's coordinate clamped into the picture; a coordinate that is no number is 0.
std::uint32_t sourceIndex(double at, std::uint32_t size) {
    const double floored = std::floor(at);
    // The negated test catches NaN as well as values at or below zero. With a size of 4, -0.3
    // gives 0, 2.9 gives 2 and 4.2 gives 3. The size must not be 0, or size - 1 would wrap.
    if (!(floored > 0)) return 0;
    return floored >= static_cast<double>(size - 1) ? size - 1 : static_cast<std::uint32_t>(floored);
}

// Resamples by nearest pixel, taking each output pixel at its centre. A region from 0 to 0.25 of a
// 512 pixel wide source, drawn 128 wide, reads column 0 for the first pixel (0.5) and column 127
// for the last (127.5). Swapped bounds give a mirrored picture.
Image regionPicture(const Image& source, double uMin, double vMin, double uMax, double vMax, std::uint32_t width,
                    std::uint32_t height) {
    Image out{.width = width, .height = height};
    // Widened before multiplying, so large sides don't overflow 32 bits. The new bytes start at
    // zero, which is what skipped pixels keep.
    out.pixels.resize(std::size_t(width) * height * 4);
    const std::size_t sourceBytes = std::size_t(source.width) * source.height * 4;
    for (std::uint32_t i = 0; i < height; ++i) {
        const double v = vMin + (vMax - vMin) * (i + 0.5) / height;
        const std::uint32_t y = sourceIndex(v * source.height, source.height);
        for (std::uint32_t j = 0; j < width; ++j) {
            const double u = uMin + (uMax - uMin) * (j + 0.5) / width;
            const std::uint32_t x = sourceIndex(u * source.width, source.width);
            const std::size_t from = (std::size_t(y) * source.width + x) * 4;
            // The pixel must lie inside both the size the picture declares and the bytes it really
            // holds.
            if (from + 4 > std::min(sourceBytes, source.pixels.size())) continue; // a short picture stays black
            std::copy_n(source.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t(i) * width + j) * 4));
        }
    }
    return out;
}

// Expects four bytes a pixel with alpha last, and so writes bytes 3, 7, 11 and so on.
void makeOpaque(std::vector<std::uint8_t>& rgba) {
    for (std::size_t at = 3; at < rgba.size(); at += 4)
        rgba[at] = 255;
}

// Painted ground of the lot itself, not its beach or cliff paint.
bool isLotGround(const std::string& textureName, bool paint) {
    // Terrain that isn't paint counts as lot ground whatever its name. Of the paints,
    // "lottexture-a" passes and "lottexture-beach" does not.
    if (!paint) return true;
    const std::string name = lower(textureName);
    return name.find("lottexture") != std::string::npos && name.find("beach") == std::string::npos &&
           name.find("cliff") == std::string::npos;
}

} // namespace

// The name alone is the key: a second call with the same name returns the first material, whatever
// colour or sidedness it asks for. Callers must put what differs into the name.
int SceneBuilder::colorMaterial(const std::string& name, const Rgb& rgb, bool bothSides) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    return addMaterial(key, {.name = name, .color = {rgb[0], rgb[1], rgb[2], 1}, .twoSided = bothSides});
}

// Found again by name alone, so one name must stand for one colour and layer.
int SceneBuilder::blendedColorMaterial(const std::string& name, const Rgba& rgba, int layer) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    Material made = blended(name, layer);
    made.color = rgba;
    return addMaterial(key, std::move(made));
}

int SceneBuilder::poolSurfaceMaterial(const std::string& name, const std::string& normalMapName,
                                      const std::string& causticsName, int layer, const Rgb& rgb, float alpha) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    // Looked up before the material is made, since the surface is not built without its normal
    // map. The caustics picture is not checked and may be missing.
    const int normals = normalMap(normalMapName);
    if (normals < 0) return -1;
    Material made = blended(name, layer);
    // Alpha is held between 0 and 1; the colour channels pass through as given.
    made.color = {rgb[0], rgb[1], rgb[2], std::clamp(alpha, 0.0f, 1.0f)};
    made.normalMap = normals;
    made.poolSurface = true;
    made.causticsTexture = image(causticsName);
    return addMaterial(key, std::move(made));
}

// Needs the environment cube and both normal maps; if one is missing the result is -1. The two
// maps keep the order they were passed in.
int SceneBuilder::pondWaterMaterial(const std::string& name, const std::string& envCubeName,
                                    const std::array<std::string, 2>& normalMapNames, int layer) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int cube = envCube(envCubeName);
    if (cube < 0) return -1;
    const std::array<int, 2> normals{normalMap(normalMapNames[0]), normalMap(normalMapNames[1])};
    if (normals[0] < 0 || normals[1] < 0) return -1;
    Material made = blended(name, layer);
    made.twoSided = true;
    made.envCube = cube;
    made.waterNormalMaps = normals;
    made.pondWater = true;
    return addMaterial(key, std::move(made));
}

// Returns a material name, not an index. The name leads to a copy of the wall material with its
// own caustics setting, or stays the wall's own name when that material can't be had.
std::string SceneBuilder::poolWallMaterial(const std::string& wallMaterialName) {
    const std::string key = lower(wallMaterialName) + "|pool wall";
    if (materialIndex.contains(key)) return key;
    const int wall = material(wallMaterialName, false);
    if (wall < 0) return wallMaterialName;
    // Taken by value, so the wall keeps its name and caustics setting for walls elsewhere, and
    // adding the copy doesn't depend on a reference into the list being extended.
    Material copy = scene.materials[static_cast<std::size_t>(wall)];
    copy.name = key;
    copy.caustics = 2;
    addMaterial(key, std::move(copy));
    return key;
}

int SceneBuilder::causticsOverlayMaterial(const std::string& name) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    return addMaterial(
        key, {.name = name, .color = {0, 0, 0, 1}, .alphaMode = AlphaMode::kAdditiveNoSourceAlpha, .caustics = 3});
}

// Shows a texture with its own alpha removed. "Sea" on layer 3 has the material key "sea blended
// 3" but the picture key "opaque|sea", so materials on other layers share one picture.
int SceneBuilder::blendedTextureMaterial(const std::string& textureName, int layer) {
    const std::string key = lower(textureName) + " blended " + std::to_string(layer);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    // The prefix keeps this altered picture apart from the ordinary one of the same texture, which
    // still has its alpha.
    const std::string pictureKey = "opaque|" + lower(textureName);
    int picture = -1;
    if (const auto found = imageIndex.find(pictureKey); found != imageIndex.end()) {
        picture = found->second;
    } else if (std::optional<Image> decoded = assets.texture(textureName)) {
        makeOpaque(decoded->pixels);
        // The smaller levels carry their own alpha, so they need the same change, or the picture
        // would turn see-through where they are drawn.
        for (std::vector<std::uint8_t>& level : decoded->mips)
            makeOpaque(level);
        picture = addImage(std::move(*decoded));
        imageIndex[pictureKey] = picture;
    }
    if (picture < 0) return -1;
    Material made = blended(textureName, layer);
    made.texture = picture;
    return addMaterial(key, std::move(made));
}

int SceneBuilder::cubeReflectionMaterial(const std::string& name, const std::string& envCubeName, const Rgb& coef,
                                         float alpha, int layer) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int cube = envCube(envCubeName);
    if (cube < 0) return -1;
    Material made = blended(name, layer);
    // The base colour is black, so the tint goes into envCubeCoef and this colour contributes its
    // alpha.
    made.color = {0, 0, 0, alpha};
    made.envCube = cube;
    made.envCubeCoef = coef;
    made.envCubeLit = false;
    return addMaterial(key, std::move(made));
}

// Built like the cube reflection, with a normal map that is required and caustics that are
// optional: an empty caustics name leaves that field at its default.
int SceneBuilder::skirtSeaMaterial(const std::string& name, const std::string& normalMapName,
                                   const std::string& envCubeName, const Rgb& coef, float alpha, int layer,
                                   const std::string& causticsName) {
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int cube = envCube(envCubeName);
    if (cube < 0) return -1;
    const int normals = normalMap(normalMapName);
    if (normals < 0) return -1;
    Material made = blended(name, layer);
    made.color = {0, 0, 0, alpha};
    made.envCube = cube;
    made.envCubeCoef = coef;
    made.envCubeLit = false;
    made.normalMap = normals;
    made.skirtSea = true;
    if (!causticsName.empty()) made.causticsTexture = image(causticsName);
    return addMaterial(key, std::move(made));
}

int SceneBuilder::particleMaterial(const std::string& textureName, const Rgba& rgba, bool additive, int layer) {
    // The key covers texture, colour, additive flag and layer, which are the inputs that shape the
    // material. Leaving one out would hand one particle's look to another.
    const std::string key = particleKey(textureName, rgba, additive, layer);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int picture = image(textureName);
    if (picture < 0) return -1;
    Material made = blended(textureName, layer);
    made.texture = picture;
    made.color = rgba;
    // Replaces the kBlend set by blended(); the other settings from there stay.
    if (additive) made.alphaMode = AlphaMode::kAdditive;
    made.twoSided = true;
    made.particle = true;
    return addMaterial(key, std::move(made));
}

// The picture's index is stored unchecked, so a texture that can't be found still gives a
// material. Brightness enters the key as text, so values that print alike share one material.
int SceneBuilder::textureMaterial(const std::string& textureName, float brightness, bool bothSides) {
    const std::string key =
        lower(textureName) + " texture " + sixDecimals(brightness) + (bothSides ? " both sides" : "");
    if (const std::optional<int> found = cached(*this, key)) return *found;
    return addMaterial(key, {.name = textureName,
                             .color = {brightness, brightness, brightness, 1},
                             .texture = image(textureName),
                             .twoSided = bothSides});
}

int SceneBuilder::textureCellMaterial(const std::string& textureName, int columns, int rows, int column, int row,
                                      const Rgb& rgb) {
    // Doubles, so the divisions keep their fractions: column 1 of 4 spans 0.25 to 0.5, where whole
    // numbers would give 0 to 0. Columns and rows must not be zero.
    const double across = columns, down = rows;
    return textureRegionMaterial(textureName, column / across, row / down, (column + 1) / across, (row + 1) / down, 128,
                                 128, rgb);
}

// Bounds are fractions of the source picture, while width and height are the size of the new
// picture in pixels.
int SceneBuilder::textureRegionMaterial(const std::string& textureName, double uMin, double vMin, double uMax,
                                        double vMax, std::uint32_t width, std::uint32_t height, const Rgb& rgb) {
    const std::string name = textureName + " region " + streamText(uMin) + "," + streamText(vMin) + "," +
                             streamText(uMax) + "," + streamText(vMax) + " " + joined(rgb);
    const std::string key = lower(name);
    if (const std::optional<int> found = cached(*this, key)) return *found;
    // Stays -1 when the size is refused or the source is missing or empty; the material is then
    // added with its colour alone.
    int picture = -1;
    // Tested before the source is loaded or the output allocated. At the limit itself the picture
    // takes 16384 * 16384 * 4 bytes, which is 1 GiB.
    if (width > kMaxRegionSide || height > kMaxRegionSide) {
        WRN_WARN_ONCE("materials: a texture region picture larger than 16384 x 16384 is left untextured");
    } else if (std::optional<Image> source = assets.texture(textureName);
               source && source->width != 0 && source->height != 0) {
        picture = addImage(regionPicture(*source, uMin, vMin, uMax, vMax, width, height));
    }
    return addMaterial(key, {.name = name, .color = {rgb[0], rgb[1], rgb[2], 1}, .texture = picture});
}

// Paint is laid over the ground with kOverlay while base terrain is opaque, so the flag is part of
// the key and one texture can serve as both.
int SceneBuilder::terrainMaterial(const std::string& textureName, int detailRepeat, float brightness, bool paint) {
    const std::string key = lower(textureName) + " terrain " + std::to_string(detailRepeat) + " " +
                            sixDecimals(brightness) + (paint ? " paint" : "");
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int picture = image(textureName);
    // Terrain without a usable base picture is refused, unlike a missing detail picture further
    // down.
    if (!hasArea(*this, picture)) return -1;
    Material made{.name = textureName + " terrain",
                  .color = {brightness, brightness, brightness, 1},
                  .texture = picture,
                  .alphaMode = paint ? AlphaMode::kOverlay : AlphaMode::kOpaque,
                  .alphaReference = 10.0f / 255.0f,
                  .terrain = true,
                  .lotGround = isLotGround(textureName, paint)};
    // The detail picture goes by the texture's name plus "_detail". Without one the detail fields
    // keep their defaults, and the repeat count has no effect beyond the key.
    if (const int detail = image(textureName + "_detail"); hasArea(*this, detail)) {
        made.detailTexture = detail;
        made.detailScale = static_cast<float>(detailRepeat);
    }
    return addMaterial(key, std::move(made));
}

// Shares the "floor-grid" picture with the pool and upper grids; the words after it in the key
// keep their different materials apart.
int SceneBuilder::groundGridMaterial() {
    const std::string key = "floor-grid ground grid";
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int picture = image("floor-grid");
    if (picture < 0) return -1;
    return addMaterial(key, {.name = "floorGridBlack",
                             .color = {0, 0, 0, 0.775f},
                             .texture = picture,
                             .alphaMode = AlphaMode::kOverlay,
                             .alphaReference = 0.5f / 255.0f,
                             .unlit = true});
}

// The same black at 0.775 alpha as the ground grid, but truly blended and placed on layer 7
// instead of overlaid.
int SceneBuilder::poolGridMaterial() {
    const std::string key = "floor-grid pool grid";
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int picture = image("floor-grid");
    if (picture < 0) return -1;
    Material made = blended("floorGridBlack", 7);
    made.texture = picture;
    made.color = {0, 0, 0, 0.775f};
    return addMaterial(key, std::move(made));
}

// The active and inactive grids use different pictures, and the picture's name starts the key, so
// both materials can exist side by side and switching between them adds nothing new.
int SceneBuilder::upperGridMaterial(bool active) {
    const std::string textureName = active ? "floor-grid-active" : "floor-grid";
    const std::string key = textureName + " upper grid";
    if (const std::optional<int> found = cached(*this, key)) return *found;
    const int picture = image(textureName);
    if (picture < 0) return -1;
    return addMaterial(key, {.name = active ? "floorGridWhiteActiveLevel" : "floorGridWhite",
                             .texture = picture,
                             .alphaMode = AlphaMode::kBlendTested,
                             .alphaReference = 0.2f,
                             .alphaReplicate = true,
                             .unlit = true});
}

} // namespace wrn::scene
