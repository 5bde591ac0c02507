/*
 * Writes starting inputs for the material definition target, one for each of a range of material
 * types. Each seed is the bytes of a resource built from a type name and text properties, so the
 * target starts from well-formed definitions. Some values lie out of range or are no numbers,
 * which leads into the clamps the target checks.
 */
#include "support/scene_resources.h"

#include "seed_sink.h"

#include <string>

namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;

// Only the bytes are kept, as the target stores its input under the key of m_txmt itself.
std::vector<std::uint8_t> definition(const std::string& type, Properties properties) {
    return wrn::test::materialResource({.name = "m_txmt", .type = type, .properties = std::move(properties)}).bytes;
}

} // namespace

// Definitions of the standard, older, special and Zora types naming the texture "t" and the cube "c".
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const Properties textured{{"stdMatBaseTextureEnabled", "true"}, {"stdMatBaseTextureName", "t"}};
    Properties standard = textured;
    // The emitted colour has one value above the 4 the target allows, one below 0 and one that is
    // no number.
    standard.insert(standard.end(), {{"stdMatDiffCoef", "0.5,0.5,0.5,1"},
                                     {"stdMatAlphaBlendMode", "blend"},
                                     {"stdMatLayer", "2"},
                                     {"stdMatEmissiveCoef", "5,-1,word"},
                                     {"stdMatNormalMapTextureEnabled", "true"},
                                     {"stdMatNormalMapTextureName", "t"},
                                     {"stdMatEnvCubeMode", "reflection"},
                                     {"stdMatEnvCubeTextureName", "c"},
                                     {"stdMatEnvCubeCoef", "0.5,0.5,0.5"},
                                     {"stdMatSpecPower", "10"},
                                     {"stdMatSpecCoef", "0.1,0.1,0.2"},
                                     {"stdMatTextureCoordAnimMode", "tile"},
                                     {"stdMatTextureCoordAnimNumTiles", "4,1"},
                                     {"stdMatTextureCoordTileAnimSpeed", "2"}});
    seeds.add("standard.bin", definition("StandardMaterial", standard));
    Properties unlit = textured;
    // The target holds an unlit colour to 0 to 1; these channels are above, below and not a
    // number.
    unlit.insert(unlit.end(), {{"stdMatLightingEnabled", "0"}, {"stdMatDiffCoef", "2,-1,nan"}});
    seeds.add("unlit.bin", definition("StandardMaterial", unlit));
    seeds.add("phong_alpha.bin", definition("PhongTextureAlpha", {{"stdMatDiffCoef", "0.5,0.5,0.5,0.25"},
                                                                  {"deprecatedStdMatInvDiffuseCoeffMultiplier", "2"},
                                                                  {"stdMatBaseTextureName", "t"}}));
    // No texture is named here, so the material has to come from its type and blend strength
    // alone.
    seeds.add("additive.bin", definition("AdditiveTextureAlphaBlend", {{"blendStrength", "0.5"}}));
    seeds.add("mask_bump.bin", definition("PhongTextureMaskBump", {{"alphaRefValue", "128"}}));
    seeds.add("texture_alpha.bin",
              definition("TextureAlpha", {{"stdMatDiffCoef", "2,0.5,nan"}, {"stdMatBaseTextureName", "t"}}));
    seeds.add("vertex_alpha.bin", definition("VertexAlpha", {{"stdMatLayer", "1"}, {"stdMatCullMode", "none"}}));
    seeds.add("mirror.bin", definition("SimpleMirrorReflection", {}));
    seeds.add("hair.bin", definition("ZoraStandardMaterial", {{"stdMatAlphaBlendMode", "blend"}}));
    seeds.add("skin.bin", definition("ZoraSkin", {{"eyeGizmoEnable", "1"}}));
    // 100 is past the target's upper limit of 64 for a floor scale, and inf is not finite at all.
    seeds.add("floor.bin", definition("Floor", {{"floorMaterialScaleU", "100"}, {"floorMaterialScaleV", "inf"}}));
    // A normal map is named while its switch is off, so the two properties disagree.
    seeds.add("wallpaper.bin", definition("Wallpaper", {{"stdMatNormalMapTextureEnabled", "false"},
                                                        {"stdMatNormalMapTextureName", "t"}}));
    seeds.add("pool.bin", definition("FloorPool", {{"floorCausticsPass", "1"}}));
    // Like the mirror above, this has no properties, so the type alone decides.
    seeds.add("null.bin", definition("Null", {}));
}
