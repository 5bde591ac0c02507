/*
 * Builds resources in memory with the test builders, hands the bytes to the scenegraph parsers and
 * compares the fields that come back. Shapes, materials, lights and scene objects are covered, and
 * the tests share no state. The shape case runs once for each version from 5 to 8, with the
 * version deciding both the bytes that are written and the values that are expected. Other cases
 * damage or extend built bytes by hand to show where a parser stops reading.
 */
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_shape.h"

#include "support/failure.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrn::test {
namespace {

// The content stays the same for every version. The first item sets a model name and no index, the
// second an index and no name, so the test can tell which of the two a version stores.
ShapeSpec shapeOfVersion(std::uint32_t version) {
    return {.version = version,
            .name = "chair_shpe",
            .nodeName = "node",
            .wordList = {1, 2},
            .items = {{.level = 3, .modelName = "chair_gmnd"}, {.level = 4, .byte0 = 1, .byte1 = 2, .index = 77}},
            .parts = {{.subset = "seat", .material = "wood_txmt", .texts = {"x"}}}};
}

class ScenegraphShapeVersion : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ScenegraphShapeVersion, readsItemsAsTheVersionStoresThem) {
    std::uint32_t version = GetParam();
    scenegraph::Shape shape = scenegraph::parseShape(rcolResource({shapeBlock(shapeOfVersion(version))}));
    EXPECT_EQ(shape.version, version);
    EXPECT_EQ(shape.name, "chair_shpe");
    bool named = version >= 8;
    // The list stays as long as the item list: an item without a name gives an empty string.
    // Version 8 gives {"chair_gmnd", ""}, version 7 gives {"", ""}.
    EXPECT_EQ(shape.modelNames, (std::vector<std::string>{named ? "chair_gmnd" : "", ""}));
    // From version 8 a named item has no reference at all, while older versions give it reference
    // 0. The unnamed item keeps 77 in each version.
    EXPECT_EQ(shape.modelRefs[0], named ? std::nullopt : std::optional<std::uint32_t>(0));
    EXPECT_EQ(shape.modelRefs[1], 77u);
    // Version 5 gives 0 for both items instead of a shorter list, so the levels still line up with
    // them.
    EXPECT_EQ(shape.levels, version >= 6 ? (std::vector<std::uint32_t>{3, 4}) : (std::vector<std::uint32_t>{0, 0}));
    ASSERT_EQ(shape.parts.size(), 1u);
    EXPECT_EQ(shape.parts[0].subset, "seat");
    EXPECT_EQ(shape.parts[0].material, "wood_txmt");
}

INSTANTIATE_TEST_SUITE_P(Versions, ScenegraphShapeVersion, testing::Values(5u, 6u, 7u, 8u));

TEST(ScenegraphMaterial, laterDuplicatePropertyWins) {
    Bytes bytes = rcolResource({materialBlock(
        {.name = "m",
         .description = "d",
         .type = "StandardMaterial",
         .properties = {{"stdMatBaseTextureName", "first"}, {"alpha", "1"}, {"stdMatBaseTextureName", "second"}},
         .textures = {"tex"}})});
    scenegraph::Material material = scenegraph::parseMaterial(bytes);
    // The spec above sets no version, so 11 is the builder's default.
    EXPECT_EQ(material.version, 11u);
    EXPECT_EQ(material.name, "m");
    EXPECT_EQ(material.description, "d");
    EXPECT_EQ(material.type, "StandardMaterial");
    EXPECT_EQ(material.properties.size(), 2u);
    EXPECT_EQ(material.properties.at("stdMatBaseTextureName"), "second");
    EXPECT_EQ(material.textures, std::vector<std::string>{"tex"});
}

TEST(ScenegraphMaterial, textureListOnlyAboveVersion8WithFourBytesLeft) {
    Bytes version8 = rcolResource({materialBlock({.version = 8})});
    // Read as a texture list, these bytes would be a count of 1 and the one-character string "x".
    // The list must stay empty because the version is 8.
    version8.insert(version8.end(), {1, 0, 0, 0, 1, 'x'});
    EXPECT_TRUE(scenegraph::parseMaterial(version8).textures.empty());
    Bytes short11 = rcolResource({materialBlock({.version = 11})});
    // Four bytes go and three come back, one too few for a four-byte count. The parser then has to
    // give an empty list, not fail.
    short11.resize(short11.size() - 4);
    short11.insert(short11.end(), {1, 0, 0});
    EXPECT_TRUE(scenegraph::parseMaterial(short11).textures.empty());
}

TEST(ScenegraphLight, readsTheValuesOfEachKind) {
    scenegraph::LightResource ambient = scenegraph::parseLight(
        rcolResource({{0, lightBlock({.kind = "cAmbientLight", .name = "sky", .values = {1, 2, 3, 4, 5}})}}));
    EXPECT_EQ(ambient.name, "sky");
    EXPECT_EQ(ambient.intensity, 1);
    EXPECT_EQ(ambient.color, (std::array<float, 3>{3, 4, 5}));
    EXPECT_EQ(ambient.pointValue, 0);
    scenegraph::LightResource point = scenegraph::parseLight(
        rcolResource({{0, lightBlock({.kind = "cPointLight", .values = {1, 2, 3, 4, 5, 6, 7}})}}));
    EXPECT_EQ(point.pointValue, 6);
    EXPECT_EQ(point.endValue, 7);
    scenegraph::LightResource spot = scenegraph::parseLight(
        rcolResource({{0, lightBlock({.kind = "cSpotLight", .values = {1, 2, 3, 4, 5, 6, 7, 8, 9}})}}));
    // The sixth value has the same meaning as in a point light. The spot light has two more values
    // before its last one, so `endValue` is the ninth here and the seventh there.
    EXPECT_EQ(spot.pointValue, 6);
    EXPECT_EQ(spot.spotValues, (std::array<float, 2>{7, 8}));
    EXPECT_EQ(spot.endValue, 9);
    scenegraph::LightResource unnamed = scenegraph::parseLight(
        rcolResource({{0, lightBlock({.kind = "cDirectionalLight", .graphVersion = 3, .values = {1, 2, 3, 4, 5}})}}));
    EXPECT_TRUE(unnamed.name.empty());
    EXPECT_EQ(unnamed.color, (std::array<float, 3>{3, 4, 5}));
}

TEST(ScenegraphLight, refusesOtherKinds) {
    EXPECT_EQ(failureOf([] {
                  scenegraph::parseLight(rcolResource({{0, lightBlock({.kind = "cLightT"})}}));
              }),
              "scenegraph: light kind cLightT is not read");
}

TEST(ScenegraphSceneObject, readsMaterialPairsAcrossNodes) {
    // Three bytes in front of the record make the parser search for it instead of expecting it at
    // offset 0.
    Bytes bytes{1, 2, 3};
    Bytes record = sceneObjectRecord(17, "chair", {{.materials = {{"a", "b"}}}, {.materials = {{"c", "d"}}}});
    bytes.insert(bytes.end(), record.begin(), record.end());
    scenegraph::SceneObject object = scenegraph::parseSceneObject(bytes);
    EXPECT_EQ(object.name, "chair");
    EXPECT_EQ(object.materials, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", "d"}}));
    Bytes old = sceneObjectRecord(16, "old", {{.text = "n"}});
    EXPECT_TRUE(scenegraph::parseSceneObject(old).materials.empty());
}

TEST(ScenegraphSceneObject, emptyNameReadsNoNodes) {
    Bytes bytes = sceneObjectRecord(17, "", {});
    // Taken as a node count, these bytes would be huge. An empty name has to end the reading
    // before them.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(scenegraph::parseSceneObject(bytes).name, "");
}

TEST(ScenegraphSceneObject, refusesBytesWithoutTheRecord) {
    Bytes record = sceneObjectRecord(17, "", {});
    record.resize(15); // too short for the pattern
    EXPECT_EQ(failureOf([&] { scenegraph::parseSceneObject(record); }), "scenegraph: no cObject block");
}

} // namespace
} // namespace wrn::test
