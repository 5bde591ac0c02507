/*
 * Gives the renderer references to single members of the scene records, plus a few small values
 * worked out from them. Each reader is a one-line template held to one record type by Of, and its
 * deduced reference return type carries the record's constness through. A returned reference
 * points into the record itself, so it lasts only as long as the record, and writing through it
 * changes the scene. The plain functions (bone word, skirt placement, light scale) return copies
 * and handle short lists where they index by number. Nothing here keeps state or needs a call
 * order.
 */
#pragma once

#include "scene/model/instance.h"
#include "scene/model/material.h"
#include "scene/model/mesh.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The renderer names the scene records' members here and nowhere else, in the renderer's own words, so that a
// rename in the scene layer touches this one file. Each reader gives a const reference for a const record and
// a writable one otherwise.
namespace wrn::render::fields {

// T is deduced as a const type when the argument is const, so const is stripped before the
// comparison; without that, const records would match no reader. The match is exact: a class
// derived from the record is refused.
template <typename T, typename Record>
concept Of = std::same_as<std::remove_const_t<T>, Record>;

// Scene.
template <Of<scene::Scene> S> auto& sceneMaterials(S& s) { return s.materials; }
template <Of<scene::Scene> S> auto& sceneInstances(S& s) { return s.instances; }
template <Of<scene::Scene> S> auto& sceneLighting(S& s) { return s.lighting; }
// Differs by one letter from the reader above but reaches a separate member, lightings rather than
// lighting.
template <Of<scene::Scene> S> auto& sceneLightings(S& s) { return s.lightings; }

// Transform: three rows of four, the fourth row (0, 0, 0, 1) left out.
template <Of<scene::Transform> T> auto& rows(T& t) { return t.m; }

// Primitive.
template <Of<scene::Primitive> P> auto& tangents(P& p) { return p.directions; }
template <Of<scene::Primitive> P> auto& vertexAlphas(P& p) { return p.alphas; }
template <Of<scene::Primitive> P> auto& vertexColours(P& p) { return p.colors; }
template <Of<scene::Primitive> P> auto& secondUvs(P& p) { return p.uvs2; }
template <Of<scene::Primitive> P> auto& boneIndexBytes(P& p) { return p.boneIndices; }
template <Of<scene::Primitive> P> auto& morphNumbers(P& p) { return p.morphSlots; }
template <Of<scene::Primitive> P> auto& morphPositionDeltas(P& p) { return p.morphFloatsA; }
template <Of<scene::Primitive> P> auto& morphNormalDeltas(P& p) { return p.morphFloatsB; }
// Reaches eyeUvs, a different list from the uvs2 that secondUvs gives.
template <Of<scene::Primitive> P> auto& lastUvs(P& p) { return p.eyeUvs; }
template <Of<scene::Primitive> P> auto& storedPlane(P& p) { return p.mirrorPlane; }
template <Of<scene::Primitive> P> auto& sortKey(P& p) { return p.sortKey; }
template <Of<scene::Primitive> P> auto& sortSubKey(P& p) { return p.sortSubKey; }

// A vertex's four bone indices as one little-endian word; 0 past the list's end.
inline std::uint32_t boneIndexWord(const scene::Primitive& p, std::size_t vertex) {
    const auto& bytes = p.boneIndices;
    // All four bytes must be present: vertex 2 needs 12 bytes, so a list of 11 gives 0 rather than
    // a partly read word.
    if (bytes.size() < (vertex + 1) * 4) return 0;
    const std::size_t at = vertex * 4;
    // Each byte is widened to 32 unsigned bits before its shift; shifted as a plain int, a last
    // byte of 128 or more would run into the sign bit. Bytes 1, 2, 3, 4 give 0x04030201.
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Material.
template <Of<scene::Material> M> auto& blendMode(M& m) { return m.alphaMode; }
template <Of<scene::Material> M> auto& takesInstanceColour(M& m) { return m.takesShapeColor; }
template <Of<scene::Material> M> auto& bumpImage(M& m) { return m.normalMap; }
// Number of frames side by side in the texture. The animation step in draw_material.cpp leaves the
// picture still when this is 1 or less, or when frameRate is not above 0.
template <Of<scene::Material> M> auto& frameCount(M& m) { return m.tileCount; }
template <Of<scene::Material> M> auto& frameRate(M& m) { return m.tileSpeed; }
template <Of<scene::Material> M> auto& skinFlag(M& m) { return m.zoraMaterial; }
// A number, not a flag: draw_material.cpp tests it against 0 for soft skin light and against 2 for
// a mode of its own.
template <Of<scene::Material> M> auto& skinMode(M& m) { return m.skinLight; }
template <Of<scene::Material> M> auto& reflectionColour(M& m) { return m.envCubeCoef; }
template <Of<scene::Material> M> auto& viewAligned(M& m) { return m.envCubeLockedToCamera; }
template <Of<scene::Material> M> auto& reflectionLit(M& m) { return m.envCubeLit; }
template <Of<scene::Material> M> auto& glowColour(M& m) { return m.emissive; }
template <Of<scene::Material> M> auto& maskTexture(M& m) { return m.cutout; }
template <Of<scene::Material> M> auto& maskFlag(M& m) { return m.mirrorMask; }
template <Of<scene::Material> M> auto& poolWater(M& m) { return m.poolSurface; }
template <Of<scene::Material> M> auto& poolCausticsImage(M& m) { return m.causticsTexture; }
template <Of<scene::Material> M> auto& pondWater(M& m) { return m.pondWater; }
// The same envCube member supplies the ordinary reflection in draw_material.cpp, so writing
// through this reader changes that too.
template <Of<scene::Material> M> auto& pondEnvCube(M& m) { return m.envCube; }
template <Of<scene::Material> M> auto& pondImages(M& m) { return m.waterNormalMaps; }
template <Of<scene::Material> M> auto& causticsNumber(M& m) { return m.caustics; }
// Three similar flags follow, each on its own member: this one is depthBias, secondLineFlag is
// depthBiasReversed and depthBiasFlag is blendedDepthBias.
template <Of<scene::Material> M> auto& lineFlag(M& m) { return m.depthBias; }
template <Of<scene::Material> M> auto& secondLineFlag(M& m) { return m.depthBiasReversed; }
template <Of<scene::Material> M> auto& depthBiasFlag(M& m) { return m.blendedDepthBias; }
template <Of<scene::Material> M> auto& blendedDepthWrite(M& m) { return m.hairBlend; }
template <Of<scene::Material> M> auto& secondBlendedDepthWrite(M& m) { return m.hairLikeBlend; }
// Passed to the draw's uniforms even when overlayImage cannot be bound, so it has an effect
// without a picture.
template <Of<scene::Material> M> auto& overlayWanted(M& m) { return m.terrain; }
template <Of<scene::Material> M> auto& overlayImage(M& m) { return m.detailTexture; }
template <Of<scene::Material> M> auto& overlayValue(M& m) { return m.detailScale; }
template <Of<scene::Material> M> auto& secondShadingFlag(M& m) { return m.listedProp; }
// Inverted on its way to the uniforms: set here, it makes materialFlagC 0.
template <Of<scene::Material> M> auto& thirdShadingFlag(M& m) { return m.seaCaustics; }
template <Of<scene::Material> M> auto& takesLightingColour(M& m) { return m.lightTinted; }
template <Of<scene::Material> M> auto& clampFlag(M& m) { return m.clamp; }
// Read by alphaReference in draw_material.cpp just for blend modes without a reference of their
// own.
template <Of<scene::Material> M> auto& strongAlpha(M& m) { return m.strongAlpha; }
template <Of<scene::Material> M> auto& textureAlpha(M& m) { return m.textureAlpha; }
template <Of<scene::Material> M> auto& defaultLight(M& m) { return m.defaultLight; }
template <Of<scene::Material> M> auto& brightTint(M& m) { return m.brightTint; }
template <Of<scene::Material> M> auto& twoSided(M& m) { return m.twoSided; }
template <Of<scene::Material> M> auto& skirtSeaWater(M& m) { return m.skirtSea; }
// A lit mirror takes the lighting's override colour, where there is one, in place of its own.
template <Of<scene::Material> M> auto& mirrorGlass(M& m) { return m.mirror; }

// Instance.
template <Of<scene::Instance> I> auto& place(I& i) { return i.transform; }
// Optional, so test it before reading. Where the material accepts it, or there is no material, it
// tints the draw, supplies its alpha and moves it to the blended list.
template <Of<scene::Instance> I> auto& instanceColour(I& i) { return i.shapeColor; }
// Compared with the renderer's highlight id, where 0 stands for no highlight.
template <Of<scene::Instance> I> auto& tag(I& i) { return i.objectId; }
template <Of<scene::Instance> I> auto& lightMapImage(I& i) { return i.lightMap; }
template <Of<scene::Instance> I> auto& secondLightMapImage(I& i) { return i.lightMapSecond; }
template <Of<scene::Instance> I> auto& lightMapValue(I& i) { return i.lightMapScale; }
// Holds at least two flags. The second ties the light map to the lowest storey instead of the
// instance's own level, and rules out the wall map.
template <Of<scene::Instance> I> auto& lightMapFlags(I& i) { return i.lightMapOn; }
template <Of<scene::Instance> I> auto& skirtLightFactor(I& i) { return i.lightMapHigh; }
template <Of<scene::Instance> I> auto& lightMapRowU(I& i) { return i.lightMapU; }
template <Of<scene::Instance> I> auto& lightMapRowV(I& i) { return i.lightMapV; }
// The skirt's eight light-map placement values are the u row then the v row; its amount is the light-map strength.
inline std::array<float, 8> skirtLightMapValues(const scene::Instance& i) {
    // Zero-filled first, so a row shorter than four would leave zeros. Rows must not hold more
    // than four values, as a longer v row would be written past the array's end.
    std::array<float, 8> values{};
    std::copy(i.lightMapU.begin(), i.lightMapU.end(), values.begin());
    std::copy(i.lightMapV.begin(), i.lightMapV.end(), values.begin() + 4);
    return values;
}
// Shares lightMapScale with lightMapValue, so a write through either reader shows in both.
template <Of<scene::Instance> I> auto& skirtLightMapAmount(I& i) { return i.lightMapScale; }
template <Of<scene::Instance> I> auto& fillColour(I& i) { return i.color; }
// Any value but 0 turns on ground shading for the instance.
template <Of<scene::Instance> I> auto& shadingMark(I& i) { return i.drawWord; }
template <Of<scene::Instance> I> auto& causticsIntensity(I& i) { return i.shade; }
template <Of<scene::Instance> I> auto& poolBox(I& i) { return i.poolBox; }
template <Of<scene::Instance> I> auto& lightingNumber(I& i) { return i.lighting; }
template <Of<scene::Instance> I> auto& primitiveLightingNumbers(I& i) { return i.primitiveLightings; }
template <Of<scene::Instance> I> auto& primitiveFades(I& i) { return i.primitiveFades; }
template <Of<scene::Instance> I> auto& shadowFacts(I& i) { return i.shadowFacts; }
// Only a request: draw collection combines it with shadowFacts and the shadow options to get the
// kind in force.
template <Of<scene::Instance> I> auto& requestedShadowKind(I& i) { return i.shadowKind; }
template <Of<scene::Instance> I> auto& seaVariant(I& i) { return i.seaVariant; }
template <Of<scene::Instance> I> auto& water(I& i) { return i.water; }
template <Of<scene::Instance> I> auto& seaReflection(I& i) { return i.seaReflection; }
template <Of<scene::Instance> I> auto& depthFirst(I& i) { return i.depthFirst; }
template <Of<scene::Instance> I> auto& defaultLighting(I& i) { return i.defaultLighting; }
template <Of<scene::Instance> I> auto& materialLight(I& i) { return i.materialLight; }
template <Of<scene::Instance> I> auto& instanceShading(I& i) { return i.instanceShading; }
template <Of<scene::Instance> I> auto& isZora(I& i) { return i.isZora; }
// Adds 1 to the ambient light and lets the instance write depth first whatever its blend mode, as
// long as its colour is taken.
template <Of<scene::Instance> I> auto& refusedLook(I& i) { return i.refusedLook; }
// 0 lets a floor take the level highlight; other values keep it out.
template <Of<scene::Instance> I> auto& highlightExclusion(I& i) { return i.highlightExclusion; }

// The light scale of one primitive of an instance; a missing entry is 1.
inline float lightScale(const scene::Instance& i, std::size_t primitive) {
    // setLights applies this scale to sun lamps alone, and not on the skirt.
    return primitive < i.primitiveSun.size() ? i.primitiveSun[primitive] : 1.0f;
}

} // namespace wrn::render::fields
