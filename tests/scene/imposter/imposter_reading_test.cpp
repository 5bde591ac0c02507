/*
 * Checks what the reader makes of a package: whether it holds an imposter at all, and which parts,
 * pages, light maps and vertices come out of it. Each test builds a package in memory, hands it to
 * readFrom and looks at both the imposter and the warnings, since some parts are dropped silently
 * and others with a message. The order in which resources are added matters, because the first
 * match wins and later geometries and shapes stay unread. Rules for a single part are rows of
 * partCases, which one parameterized test runs; rules about several resources have tests of their
 * own.
 */
#include "scene/imposter/imposter_reading.h"

#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "imposter_lots.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace wrn::scene::reading_tests {
namespace {

using test::ImposterPackage;
using test::kMeshName;
using test::kShapeName;
using test::PartSpec;
using test::readFrom;
using test::squareGroup;

// Resource types passed to damaged(). The warnings expected further down show that a resource of
// the first type is parsed as a mesh and one of the third as a material.
constexpr std::uint32_t kGmdc = 0xAC4F8687;
constexpr std::uint32_t kShpe = 0xFC6EB1F7;
constexpr std::uint32_t kTxmt = 0x49596978;

PartSpec wallPart(const std::string& group = "walls", const std::string& page = "A") {
    return {squareGroup(group, 0, 0, 4, 2), "wallmat", "ImposterWallMaterial", {{"page", page}}};
}

// An imposter needs both a mesh and a shape, and both names must carry the imposter suffix: the
// third package has the pair, but named "body". A lot without an imposter is an ordinary case, so
// no warning is expected either.
TEST(ImposterReading, packageWithoutShapeOrGeometryGivesNothing) {
    ImposterPackage meshOnly;
    meshOnly.mesh(kMeshName, {squareGroup("walls", 0, 0, 1, 1)}).material("wallmat_txmt", "ImposterWallMaterial");
    ImposterPackage shapeOnly;
    shapeOnly.shape(kShapeName, {{"walls", "wallmat"}}).material("wallmat_txmt", "ImposterWallMaterial");
    ImposterPackage otherNames;
    otherNames.mesh("Lot7!body_gmdc", {squareGroup("walls", 0, 0, 1, 1)})
        .shape("Lot7!body_shpe", {{"walls", "wallmat"}})
        .material("wallmat_txmt", "ImposterWallMaterial");
    for (const ImposterPackage* package : {&meshOnly, &shapeOnly, &otherNames}) {
        test::ReadImposter read = readFrom(*package);
        EXPECT_FALSE(read.imposter.has_value());
        EXPECT_TRUE(read.warnings.empty());
    }
}

// The name comes from the mesh, up to and including its first "!": "Lot7!Part!IMPOSTER_GMDC" gives
// "Lot7!", while the shape would have given "LOT7!". The shape's "WallMat" finds "wallmat_txmt",
// so case doesn't count there either, but the page keeps the case of its property.
TEST(ImposterReading, upperCaseSuffixesCountAndNameStopsAtFirstBang) {
    ImposterPackage package;
    package.mesh("Lot7!Part!IMPOSTER_GMDC", {squareGroup("walls", 0, 0, 4, 2)})
        .shape("LOT7!IMPOSTER_SHPE", {{"walls", "WallMat"}})
        .material("wallmat_txmt", "ImposterWallMaterial", {{"page", "B"}});
    test::ReadImposter read = readFrom(package);
    ASSERT_TRUE(read.imposter.has_value());
    EXPECT_EQ(read.imposter->name, "Lot7!");
    ASSERT_EQ(read.imposter->parts.size(), 1u);
    EXPECT_EQ(read.imposter->parts[0].page, "walls_B");
    EXPECT_TRUE(read.warnings.empty());
}

// The damaged resources come after a complete imposter. Had the reader tried to parse them, they
// would have left warnings, so the empty list shows that it passed them by.
TEST(ImposterReading, laterGeometriesAndShapesAreNotRead) {
    ImposterPackage package = test::imposterOf({wallPart()});
    package.damaged(kGmdc, 1).damaged(kShpe, 2);
    test::ReadImposter read = readFrom(package);
    ASSERT_TRUE(read.imposter.has_value());
    EXPECT_EQ(read.imposter->parts.size(), 1u);
    EXPECT_TRUE(read.warnings.empty());
}

// The damaged mesh comes first and must not count as the imposter's geometry, or the good one
// behind it would never be read. Warnings follow the order of the resources, mesh before material.
TEST(ImposterReading, unreadableResourceBeforeTheImposterWarnsAndTheWalkGoesOn) {
    ImposterPackage package;
    package.damaged(kGmdc, 1).damaged(kTxmt, 3).add(test::imposterOf({wallPart()}));
    test::ReadImposter read = readFrom(package);
    ASSERT_TRUE(read.imposter.has_value());
    EXPECT_EQ(read.imposter->parts.size(), 1u);
    // The expected texts are taken from the parsers themselves, so the wording of their messages
    // isn't fixed here. The checks for empty strings make sure that each parser did complain.
    const std::vector<std::uint8_t> junk{1, 2, 3};
    const std::string mesh = test::messageOf([&] { scenegraph::parseMesh(junk); });
    const std::string material = test::messageOf([&] { scenegraph::parseMaterial(junk); });
    ASSERT_FALSE(mesh.empty());
    ASSERT_FALSE(material.empty());
    EXPECT_EQ(read.warnings, (std::vector<std::string>{"imposter: " + mesh, "imposter: " + material}));
}

// Both names match "wallmat" once case is ignored. The first one added must keep its place; if the
// later one replaced it, the page would be "walls_second".
TEST(ImposterReading, materialsDifferingInCaseResolveToTheFirstInIndexOrder) {
    ImposterPackage package;
    package.mesh(kMeshName, {squareGroup("walls", 0, 0, 1, 1)})
        .shape(kShapeName, {{"walls", "wallmat"}})
        .material("WallMat_txmt", "ImposterWallMaterial", {{"page", "first"}})
        .material("wallmat_TXMT", "ImposterWallMaterial", {{"page", "second"}});
    test::ReadImposter read = readFrom(package);
    ASSERT_TRUE(read.imposter.has_value());
    ASSERT_EQ(read.imposter->parts.size(), 1u);
    EXPECT_EQ(read.imposter->parts[0].page, "walls_first");
}

// The seven floats of each vertex: position, first uv, second uv.
std::vector<float> joined(const test::ImposterGroup& group, const std::vector<float>& first,
                          const std::vector<float>& second) {
    std::vector<float> out;
    for (std::size_t i = 0; i < group.positions.size() / 3; ++i)
        out.insert(out.end(), {group.positions[3 * i], group.positions[3 * i + 1], group.positions[3 * i + 2],
                               first[2 * i], first[2 * i + 1], second[2 * i], second[2 * i + 1]});
    return out;
}

// The defaults describe a plain wall: no light map and a tint of 1, which leaves colours as they
// are when multiplied.
struct Expected {
    std::uint8_t kind = LotImposter::walls;
    std::string page{};
    std::string lightMap{};
    std::array<float, 3> tint{1, 1, 1};
    std::vector<float> vertices{};
};

// One row of the table: a single part, what it should become and the warnings it should cause. An
// absent part doesn't imply a warning, so the two are stated separately.
struct PartCase {
    std::string name;
    PartSpec spec;
    std::optional<Expected> part; // nothing: the part is passed over
    std::vector<std::string> warnings{};
};

// Clears both sets, so that neither can stand in for the other.
test::ImposterGroup withoutUvs(test::ImposterGroup group) {
    group.uvs.clear();
    group.secondUvs.clear();
    return group;
}

test::ImposterGroup withSecond(test::ImposterGroup group, std::vector<float> second) {
    group.secondUvs = std::move(second);
    return group;
}

std::vector<PartCase> partCases() {
    const test::ImposterGroup square = squareGroup("g", 0, 0, 32, 16, 3);
    const test::ImposterGroup bare = withoutUvs(square);
    // Roofs without coordinates get them from their positions, one page spanning 64 units with v
    // running against y. The far corner (32, 16) has u = 32 / 64 = 0.5 and v = 1 - 16 / 64 = 0.75.
    const std::vector<float> roofUvs{0, 1, 0.5f, 1, 0.5f, 0.75f, 0, 0.75f};
    auto terrain = [&](std::vector<std::pair<std::string, std::string>> properties) {
        return PartSpec{square, "ground", "ImposterTerrainMaterial", std::move(properties)};
    };
    // The tint stays 1 in the unlit rows even where lightMapTint is given, because it counts only
    // together with a light map. Empty, "0" and "false" in either case switch the map off; "yes"
    // and "1" switch it on. A tint of two numbers is ignored as a whole, so it gives the same part
    // as no tint.
    const Expected unlitTerrain{
        LotImposter::terrain, "terrain", "", {1, 1, 1}, joined(square, square.uvs, square.secondUvs)};
    Expected litTerrain = unlitTerrain;
    litTerrain.lightMap = "terrainLmap";
    Expected tintedTerrain = litTerrain;
    tintedTerrain.tint = {0.5f, 0.25f, 2};
    test::ImposterGroup pastTheEnd = square;
    // The square has vertices 0 to 3, so index 4 is the first one out of range. One such index
    // drops the whole part, including its good first triangle, and does so without a warning.
    pastTheEnd.indices = {0, 1, 2, 0, 2, 4};
    return {
        {"roofWithoutCoordinates",
         {bare, "roof", "ImposterRoofMaterial"},
         Expected{LotImposter::roofs, "roofs", "", {1, 1, 1}, joined(bare, roofUvs, roofUvs)}},
        {"shortSecondCoordinatesReuseTheFirst",
         {withSecond(square, {0.25f, 0.25f}), "wall", "ImposterWallMaterial", {{"page", "3"}}},
         Expected{LotImposter::walls, "walls_3", "", {1, 1, 1}, joined(square, square.uvs, square.uvs)}},
        {"wallWithoutPage",
         {square, "wall", "ImposterWallMaterial"},
         Expected{LotImposter::walls, "walls_", "", {1, 1, 1}, joined(square, square.uvs, square.secondUvs)}},
        {"slicePage",
         {square, "slice", "ImposterDualPackedSliceMaterial", {{"page", "P2"}}},
         Expected{LotImposter::slices, "slices_P2", "", {1, 1, 1}, joined(square, square.uvs, square.secondUvs)}},
        {"lightMapEmpty", terrain({{"includeLightMap", ""}, {"lightMapTint", "(0.5, 0.25, 2)"}}), unlitTerrain},
        {"lightMapZero", terrain({{"includeLightMap", "0"}, {"lightMapTint", "(0.5, 0.25, 2)"}}), unlitTerrain},
        {"lightMapFalse", terrain({{"includeLightMap", "false"}}), unlitTerrain},
        {"lightMapFalseInCapitals", terrain({{"includeLightMap", "FALSE"}}), unlitTerrain},
        {"lightMapYesWithoutTint", terrain({{"includeLightMap", "yes"}}), litTerrain},
        {"lightMapTintOfThree", terrain({{"includeLightMap", "yes"}, {"lightMapTint", "(0.5, 0.25, 2)"}}),
         tintedTerrain},
        {"lightMapTintOfTwo", terrain({{"includeLightMap", "1"}, {"lightMapTint", "(1, 2)"}}), litTerrain},
        {"indexEqualToVertexCount", {pastTheEnd, "wall", "ImposterWallMaterial"}, std::nullopt},
        {"unknownMaterialType", {square, "wall", "Foo"}, std::nullopt, {"imposter material type Foo not handled"}},
        {"groupWithoutCoordinates",
         {bare, "wall", "ImposterWallMaterial"},
         std::nullopt,
         {"imposter group g has no texture coordinates"}},
    };
}

class ImposterParts : public testing::TestWithParam<PartCase> {};

// The imposter exists even when its only part was passed over: finding the mesh and the shape is
// enough. Warnings are compared before the branch, so rows with and without a part are both held
// to their exact list.
TEST_P(ImposterParts, readAsTheMaterialAndGroupSay) {
    const PartCase& row = GetParam();
    test::ReadImposter read = readFrom(test::imposterOf({row.spec}));
    ASSERT_TRUE(read.imposter.has_value());
    EXPECT_EQ(read.warnings, row.warnings);
    if (!row.part) {
        EXPECT_TRUE(read.imposter->parts.empty());
        return;
    }
    ASSERT_EQ(read.imposter->parts.size(), 1u);
    const LotImposter::Part& part = read.imposter->parts[0];
    EXPECT_EQ(part.kind, row.part->kind);
    EXPECT_EQ(part.page, row.part->page);
    EXPECT_EQ(part.lightMap, row.part->lightMap);
    EXPECT_EQ(part.lightMapTint, row.part->tint);
    EXPECT_EQ(part.vertices, row.part->vertices);
    // The indices must come through unchanged, as the square's two triangles, since no row that
    // yields a part alters them.
    EXPECT_EQ(part.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
}

// The row's name becomes part of the test's name, and GoogleTest wants those unique and made of
// letters and digits, so a new row can't have spaces in its name.
INSTANTIATE_TEST_SUITE_P(Rows, ImposterParts, testing::ValuesIn(partCases()),
                         [](const testing::TestParamInfo<PartCase>& info) { return info.param.name; });

// Five shape entries leave two parts: "b" as a roof, then "a" as a wall, though the mesh lists "a"
// first. The entry that pairs "a" with an unknown material is dropped alone and doesn't keep the
// later entry from using the same group. None of the three dropped entries warns.
TEST(ImposterReading, partsFollowTheShapeOrderAndSkipPartsWithoutGroupMaterialOrTriangleList) {
    ImposterPackage package;
    test::ImposterGroup strips = squareGroup("strips", 0, 0, 1, 1);
    // Any group whose primitive isn't a triangle list is to be skipped; the value set here makes
    // this one such a group, while its material is a good one.
    strips.primitive = 1;
    package.mesh(kMeshName, {squareGroup("a", 0, 0, 1, 1), squareGroup("b", 0, 0, 2, 2), strips})
        .shape(kShapeName, {{"b", "roof"}, {"missing", "roof"}, {"a", "nomaterial"}, {"strips", "wall"}, {"a", "wall"}})
        .material("roof_txmt", "ImposterRoofMaterial")
        .material("wall_txmt", "ImposterWallMaterial", {{"page", "x"}});
    test::ReadImposter read = readFrom(package);
    ASSERT_TRUE(read.imposter.has_value());
    ASSERT_EQ(read.imposter->parts.size(), 2u);
    EXPECT_EQ(read.imposter->parts[0].page, "roofs");
    EXPECT_EQ(read.imposter->parts[1].page, "walls_x");
    EXPECT_TRUE(read.warnings.empty());
}

} // namespace
} // namespace wrn::scene::reading_tests
