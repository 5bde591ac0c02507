/*
 * Checks which bumps, cubes, highlights, emission and flags a material takes from its definition,
 * depending on the definition's type, and how the builder shares the pictures behind them. Most
 * cases are rows of a table, giving a type, its properties and a check to run on the material made
 * from them in a newly opened builder. Other tests ask one builder for the same picture twice, to
 * show that an index is reused and that a failure is kept as -1 and reported once. Lookup keys are
 * lowercase, while problem texts keep the spelling of the first request.
 */
#include "scene/builder/material_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace wrn::test {
namespace {

using scene::Material;

class MaterialMaps : public MaterialScene {
protected:
    // Textures every map row may name: the default grid bump, a bump of its own and a cube.
    static SceneResources pictures() {
        // The bump named bumps is 8 x 8 and the default is 4 x 4, so a row can tell them apart by
        // width. Sky needs its six faces to be accepted as a cube.
        SceneResources resources = texture("reggrid-bump");
        append(resources, texture("bumps", 8, 8));
        append(resources, texture("sky", 4, 4, 6));
        return resources;
    }

    int imageNamed(const std::string& key) const { return builder->imageIndex.at(key); }
};

const Properties kCube{
    {"stdMatEnvCubeMode", "reflection"}, {"stdMatEnvCubeTextureName", "sky"}, {"stdMatEnvCubeCoef", "0.5,0.25,0"}};
// The power isn't stored as written: with these coefficients the 10 comes out as 4 where the type
// reads highlights.
const Properties kHighlight{{"stdMatSpecPower", "10"}, {"stdMatSpecCoef", "0.1,0.1,0.2"}};

// Appends the lists in order and doesn't merge equal names. The lists joined in this table share
// no property name, so no row depends on which of two equal entries would win.
Properties joined(std::initializer_list<Properties> parts) {
    Properties all;
    for (const Properties& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct MapRow {
    const char* what;
    const char* type;
    Properties properties;
    // The builder is passed along because a material holds indexes; the image, the key or the
    // number of cubes has to be looked up there.
    std::function<void(const Material&, const scene::SceneBuilder&)> check;
};

const std::vector<MapRow>& mapRows() {
    // Built on the first call, from inside a test, when kCube and kHighlight have already been
    // initialised. For the standard material's bump switch, "1" and "true" turn it on, but "True"
    // leaves it off.
    static const std::vector<MapRow> rows{
        {"a lit standard material's default bump",
         "StandardMaterial",
         {{"stdMatNormalMapTextureEnabled", "1"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             // A picture that can't be found is filed as -1 too, so the equality below would also
             // hold for a missing bump. This line rules that out.
             EXPECT_GE(m.normalMap, 0);
             EXPECT_EQ(m.normalMap, b.imageIndex.at("reggrid-bump normals"));
         }},
        {"a named bump",
         "StandardMaterial",
         {{"stdMatNormalMapTextureEnabled", "true"}, {"stdMatNormalMapTextureName", "Bumps"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             EXPECT_EQ(m.normalMap, b.imageIndex.at("bumps normals"));
             // The normal map keeps the size of its picture, and 8 shows that it wasn't made from
             // the 4 x 4 default.
             EXPECT_EQ(b.scene.images.at(std::size_t(m.normalMap)).width, 8u);
         }},
        {"the bump switch off",
         "StandardMaterial",
         {{"stdMatNormalMapTextureEnabled", "True"}, {"stdMatNormalMapTextureName", "bumps"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.normalMap, -1); }},
        {"a wallpaper names its bump whatever the switch",
         "Wallpaper",
         {{"stdMatNormalMapTextureEnabled", "false"}, {"stdMatNormalMapTextureName", "bumps"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             // For wallpapers it matters that the switch is present, not what it says: "false"
             // still gives the bump, while the next row leaves the switch out and gets -1. The row
             // after that shows that a wallpaper without a name doesn't fall back to reggrid-bump.
             EXPECT_EQ(m.normalMap, b.imageIndex.at("bumps normals"));
         }},
        {"a wallpaper without the switch",
         "WallpaperBump",
         {{"stdMatNormalMapTextureName", "bumps"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.normalMap, -1); }},
        {"a wallpaper with the switch and no name",
         "Wallpaper",
         {{"stdMatNormalMapTextureEnabled", "true"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.normalMap, -1); }},
        {"an unlit standard material keeps only its cube", "StandardMaterial",
         joined({kCube,
                 kHighlight,
                 {{"stdMatLightingEnabled", "0"},
                  {"stdMatNormalMapTextureEnabled", "1"},
                  {"stdMatEmissiveCoef", "1,1,1"}}}),
         [](const Material& m, const scene::SceneBuilder&) {
             // Lighting is off, so bump, emission and highlight are dropped even though the
             // properties ask for them. The cube is still read, and as the first in this row's
             // builder it has index 0.
             EXPECT_EQ(m.envCube, 0);
             EXPECT_EQ(m.envCubeCoef, (std::array<float, 3>{0.5f, 0.25f, 0}));
             EXPECT_EQ(m.normalMap, -1);
             EXPECT_EQ(m.emissive, (std::array<float, 3>{}));
             EXPECT_EQ(m.specular, (std::array<float, 3>{}));
             EXPECT_EQ(m.specularPower, 0.0f);
         }},
        {"a lit standard material's cube and highlight", "StandardMaterial",
         joined({kCube, kHighlight, {{"stdMatEnvCubeLockedToCamera", "2"}}}),
         [](const Material& m, const scene::SceneBuilder& b) {
             EXPECT_EQ(m.envCube, 0);
             // The value 2 counts as locked, so this property isn't limited to the "1" and "true"
             // of the bump switch.
             EXPECT_TRUE(m.envCubeLockedToCamera);
             EXPECT_EQ(b.scene.envCubes.size(), 1u);
             EXPECT_EQ(m.specular, (std::array<float, 3>{0.1f, 0.1f, 0.2f}));
             // The 4 is calculated from the 10 in the definition, so the comparison allows for
             // float rounding.
             EXPECT_FLOAT_EQ(m.specularPower, 4.0f);
         }},
        {"an unlit floor keeps its bump",
         "Floor",
         {{"stdMatLightingEnabled", "false"}, {"stdMatNormalMapTextureEnabled", "1"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             // Unlike a standard material, a floor keeps its bump when lighting is off, so unlit
             // doesn't imply a normalMap of -1.
             EXPECT_TRUE(m.unlit);
             EXPECT_EQ(m.normalMap, b.imageIndex.at("reggrid-bump normals"));
         }},
        {"a floor has no cube", "Floor", kCube,
         [](const Material& m, const scene::SceneBuilder& b) {
             EXPECT_EQ(m.envCube, -1);
             // The cube isn't merely left unassigned: the floor never adds it to the scene.
             EXPECT_TRUE(b.scene.envCubes.empty());
         }},
        {"emission clamps",
         "StandardMaterial",
         {{"stdMatEmissiveCoef", "5,-1,word"}},
         [](const Material& m, const scene::SceneBuilder&) {
             // Values are held between 0 and 4, so 5 becomes 4 and -1 becomes 0. A word that isn't
             // a number reads as 1.
             EXPECT_EQ(m.emissive, (std::array<float, 3>{4, 0, 1}));
         }},
        {"emission of fewer values",
         "StandardMaterial",
         {{"stdMatEmissiveCoef", "nan,0.5"}},
         [](const Material& m, const scene::SceneBuilder&) {
             // Here nan turns into 0, unlike the word above, and the third value, which isn't
             // given, is 0 as well.
             EXPECT_EQ(m.emissive, (std::array<float, 3>{0, 0.5f, 0}));
         }},
        {"converted types glow",
         "PhongTexture",
         {{"stdMatEmissiveCoef", "0.5,0.5,0.5"}},
         [](const Material& m, const scene::SceneBuilder&) {
             // Emission depends on the type: the same property on the Floor in the next row is
             // ignored.
             EXPECT_EQ(m.emissive, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
         }},
        {"other types don't",
         "Floor",
         {{"stdMatEmissiveCoef", "0.5,0.5,0.5"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.emissive, (std::array<float, 3>{})); }},
        {"eyes", "ZoraSkin", joined({kCube, kHighlight, {{"eyeGizmoEnable", "1"}}}),
         [](const Material& m, const scene::SceneBuilder&) {
             EXPECT_TRUE(m.eyeGizmo);
             EXPECT_EQ(m.skinLight, 1);
             EXPECT_TRUE(m.zoraMaterial);
             // Skin takes neither the cube nor the highlight, although this row supplies
             // properties for both.
             EXPECT_EQ(m.envCube, -1);
             EXPECT_EQ(m.specularPower, 0.0f);
         }},
        {"skin without eyes",
         "ZoraSkin",
         {{"eyeGizmoEnable", "yes"}},
         [](const Material& m, const scene::SceneBuilder&) {
             // The value "yes" doesn't switch the eyes on, while the "1" of the row before does.
             // Without eyes skinLight is 0 instead of 1.
             EXPECT_FALSE(m.eyeGizmo);
             EXPECT_EQ(m.skinLight, 0);
         }},
        {"eyes only on skin",
         "ZoraStandardMaterial",
         {{"eyeGizmoEnable", "1"}, {"stdMatNormalMapTextureEnabled", "1"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             // The eye switch is ignored on this type, though it is marked as a zoraMaterial like
             // skin and gets the default bump.
             EXPECT_FALSE(m.eyeGizmo);
             EXPECT_TRUE(m.zoraMaterial);
             EXPECT_EQ(m.normalMap, b.imageIndex.at("reggrid-bump normals"));
         }},
        {"pool floor caustics",
         "FloorPool",
         {{"floorCausticsPass", "true"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.caustics, 1); }},
        {"pool floor without caustics",
         "FloorPool",
         {{"floorCausticsPass", "on"}},
         [](const Material& m, const scene::SceneBuilder&) { EXPECT_EQ(m.caustics, 0); }},
        {"particle models reflect", "StandardParticleModelMaterial", joined({kCube, kHighlight}),
         [](const Material& m, const scene::SceneBuilder&) {
             // Particle models read the cube and highlight as a lit standard material does, and
             // the 10 again becomes 4.
             EXPECT_TRUE(m.particleModel);
             EXPECT_EQ(m.envCube, 0);
             EXPECT_FLOAT_EQ(m.specularPower, 4.0f);
         }},
        {"a failed cube keeps its strengths",
         "StandardMaterial",
         {{"stdMatEnvCubeMode", "reflection"}, {"stdMatEnvCubeTextureName", "nosky"}, {"stdMatEnvCubeCoef", "1"}},
         [](const Material& m, const scene::SceneBuilder& b) {
             EXPECT_EQ(m.envCube, -1);
             // The strengths are stored even though no cube was found, so code that uses them has
             // to test envCube first. The single value "1" fills the first channel and leaves the
             // other two at 0.
             EXPECT_EQ(m.envCubeCoef, (std::array<float, 3>{1, 0, 0}));
             EXPECT_EQ(b.cubeIndex.at("nosky"), -1);
         }},
    };
    return rows;
}

TEST_F(MaterialMaps, TheTypeDecidesWhichMapsAreRead) {
    for (const MapRow& row : mapRows()) {
        SCOPED_TRACE(row.what);
        // A new builder is opened for the row, which is why rows can expect index 0 for their
        // cube. The reference lasts until the next row replaces that builder.
        const Material& m = made(row.type, row.properties, pictures());
        row.check(m, *builder);
        // The rows' material is named "m", which isn't a listed prop, so no type or property may
        // set the mark by itself.
        EXPECT_FALSE(m.listedProp);
    }
}

TEST_F(MaterialMaps, TheFourListedPropsAreMarkedInAnyCase) {
    SceneResources resources;
    // The spellings mix upper and lower case because the match has to ignore case.
    const std::vector<std::string> listed{"Bridge_Sides", "cliff_boulder_material", "PLESIOSAUR_SKIN_MATERIAL",
                                          "neighborhood_bouyside_material"};
    for (const std::string& name : listed)
        resources.push_back(definition(name, "Floor"));
    // Begins with a listed name but goes on after it, which shows that the whole name has to
    // match.
    resources.push_back(definition("bridge_sides_2", "StandardMaterial"));
    scene::SceneBuilder& built = open(resources);
    for (const std::string& name : listed)
        EXPECT_TRUE(built.scene.materials.at(std::size_t(built.material(name, false))).listedProp) << name;
    EXPECT_FALSE(built.scene.materials.at(std::size_t(built.material("bridge_sides_2", false))).listedProp);
}

TEST_F(MaterialMaps, PicturesAreMadeOnceAScene) {
    SceneResources resources = pictures();
    // The bump is spelled BUMPS here, and the base textures below are Bumps and bumps: three
    // spellings that must lead to one texture.
    const Properties bumped{{"stdMatBaseTextureEnabled", "true"},
                            {"stdMatNormalMapTextureEnabled", "true"},
                            {"stdMatNormalMapTextureName", "BUMPS"}};
    Properties first = bumped, second = bumped;
    first.emplace_back("stdMatBaseTextureName", "Bumps");
    second.emplace_back("stdMatBaseTextureName", "bumps");
    resources.push_back(definition("one", "StandardMaterial", first));
    resources.push_back(definition("two", "StandardMaterial", second));
    resources.push_back(definition("lost", "StandardMaterial",
                                   {{"stdMatBaseTextureEnabled", "true"}, {"stdMatBaseTextureName", "gone"}}));
    resources.push_back(definition("lost2", "TextureAlpha", {{"stdMatBaseTextureName", "Gone"}}));
    scene::SceneBuilder& built = open(resources);

    // Copied, not referenced, because building the second material adds to the list and may move
    // the first one.
    const Material one = built.scene.materials.at(std::size_t(built.material("one", false)));
    const Material two = built.scene.materials.at(std::size_t(built.material("two", false)));
    EXPECT_EQ(one.texture, two.texture);
    EXPECT_EQ(one.normalMap, two.normalMap);
    EXPECT_NE(one.texture, one.normalMap);
    // One texture gives two images, the plain picture and its normals, so the suffix keeps their
    // keys apart. Comparing the whole map also shows that no spelling got an entry of its own.
    EXPECT_EQ(built.imageIndex, (std::map<std::string, int>{{"bumps", one.texture}, {"bumps normals", one.normalMap}}));
    EXPECT_EQ(built.scene.images.size(), 2u);
    EXPECT_EQ(built.imageKeys(), (std::vector<std::string>{"bumps", "bumps normals"}));

    EXPECT_EQ(built.scene.materials.at(std::size_t(built.material("lost", false))).texture, -1);
    EXPECT_EQ(built.scene.materials.at(std::size_t(built.material("lost2", false))).texture, -1);
    EXPECT_EQ(built.imageIndex.at("gone"), -1);
    // The first request said gone, so that is the spelling in the problem. The later request for
    // Gone finds the stored -1 and reports nothing.
    EXPECT_EQ(problemsWith("texture gone not found"), 1u);
    EXPECT_EQ(problemsWith("texture Gone not found"), 0u);
}

TEST_F(MaterialMaps, ACubeIsSixSquareFacesOfOneSize) {
    SceneResources resources = texture("sky", 4, 4, 6);
    // Five lacks a face, while wide has six that are 64 x 32 and so not square; the two break
    // different parts of the rule.
    append(resources, texture("five", 4, 4, 5));
    append(resources, texture("wide", 64, 32, 6));
    scene::SceneBuilder& built = open(resources);

    EXPECT_EQ(built.envCube("Sky"), 0);
    EXPECT_EQ(built.envCube("sky"), 0);
    // The lines below index into the list, so the test has to stop if the cube isn't there.
    ASSERT_EQ(built.scene.envCubes.size(), 1u);
    EXPECT_EQ(built.scene.envCubes[0].size(), 6u);
    EXPECT_EQ(built.scene.envCubes[0][5].width, 4u);

    for (const char* name : {"five", "wide", "missing"}) {
        SCOPED_TRACE(name);
        const std::string problem = std::string("environment cube ") + name + ": not six square faces of one size";
        EXPECT_EQ(built.envCube(name), -1);
        // The second request is answered from the stored -1. Looking the cube up again would
        // report the problem twice and fail the count below.
        EXPECT_EQ(built.envCube(name), -1);
        EXPECT_EQ(problemsWith(problem), 1u);
        EXPECT_EQ(built.cubeIndex.at(name), -1);
    }
    // Sky is still the one cube: the refused ones left entries in cubeIndex but no partly filled
    // cube in the scene.
    EXPECT_EQ(built.scene.envCubes.size(), 1u);
}

TEST_F(MaterialMaps, AMissingNormalMapIsAskedForOnce) {
    scene::SceneBuilder& built = open({});
    EXPECT_EQ(built.normalMap("Flat"), -1);
    EXPECT_EQ(built.normalMap("flat"), -1);
    // The failure is filed under the key of the normal map, suffix included, which is how the
    // second spelling finds it without another search.
    EXPECT_EQ(built.imageIndex.at("flat normals"), -1);
    EXPECT_EQ(problemsWith("texture Flat not found"), 1u);
    EXPECT_TRUE(built.scene.images.empty());
}

} // namespace
} // namespace wrn::test
