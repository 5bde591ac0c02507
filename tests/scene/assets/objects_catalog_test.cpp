/*
 * Checks the lookups that Assets offers on objects, patterns and models after an install is open.
 * The first tests build objects packages and ask for definitions, slot bones and strings; their
 * results depend on guids, groups and the English entries of string tables. The pattern tests
 * follow a name to a material and on to its picture. The design tests walk from a model through
 * its shape to the geometries that list recolourable parts. Resources that can't be read give an
 * empty answer, and several tests capture stderr around the lookup to check the warning.
 */
#include "formats/picture/texture.h"
#include "scene/assets/open_assets.h"
#include "support/code_package_builder.h"
#include "support/rcol_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wrn::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::uint32_t kGroup = 0x7F000001;
constexpr std::uint32_t kGuid = 0x00AB1234;

// Writes the package over the pack's objects package.
void objects(SceneInstall& install, std::string_view pack, const CodePackageBuilder& builder) {
    builder.write(install.objectsPackage(pack, {}));
}

// Language 1 is English here. The order matters, because bones and strings are looked up by their
// position in the table.
std::vector<str::Entry> english(std::initializer_list<const char*> texts) {
    std::vector<str::Entry> entries;
    for (const char* text : texts)
        entries.push_back({.language = 1, .text = text});
    return entries;
}

// Word 14 is the low half of the guid and word 15 the high half, so 0x00AB1234 is 0x1234 and
// 0x00AB. Words beyond the end count as 0: fifteen words with 0x5678 in the last give 0x5678, and
// ten words give guid 0.
TEST(AssetsObjects, TheLaterDefinitionOfAGuidWinsAndItsGuidComesFromWords14And15) {
    SceneInstall install;
    std::vector<std::uint16_t> fifteen(15, 0);
    fifteen[14] = 0x5678;
    std::vector<std::uint16_t> shortOne(10, 3);
    // Word 3 tells the two definitions of kGuid apart, 1 in the base pack and 2 in EP1. Their
    // groups differ as well, so objectGroup can be checked for the same winner.
    objects(install, kBase, CodePackageBuilder().objd(kGroup, 1, definitionWords(kGuid, 20, {{3, 1}})));
    objects(install, "EP1",
            CodePackageBuilder()
                .objd(kGroup + 1, 1, definitionWords(kGuid, 20, {{3, 2}}))
                .objd(kGroup + 1, 2, fifteen)
                .objd(kGroup + 1, 3, shortOne));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    const objd::ObjectDefinition* definition = assets->objectDefinition(kGuid);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->words[3], 2);
    EXPECT_EQ(assets->objectGroup(kGuid), kGroup + 1);
    ASSERT_NE(assets->objectDefinition(0x5678), nullptr);
    EXPECT_EQ(assets->objectDefinition(0x5678)->words.size(), 15u);
    ASSERT_NE(assets->objectDefinition(0), nullptr);
    EXPECT_EQ(assets->objectDefinition(0)->words.size(), 10u);
    EXPECT_EQ(assets->objectDefinition(0x999), nullptr);
    EXPECT_EQ(assets->objectGroup(0x999), std::nullopt);
}

// damaged() spoils the resource added just before it, so definitions 1 and 2 are unreadable and 3
// is whole. Two failures must still give one warning.
TEST(AssetsObjects, ADamagedDefinitionIsLoggedOnceAndTheRestAreRead) {
    SceneInstall install;
    objects(install, kBase,
            CodePackageBuilder()
                .objd(kGroup, 1, definitionWords(1, 16))
                .damaged()
                .objd(kGroup, 2, definitionWords(2, 16))
                .damaged()
                .objd(kGroup, 3, definitionWords(3, 16)));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // The capture starts after opening because the definitions are read at the first lookup, which
    // prints the warning.
    testing::internal::CaptureStderr();
    EXPECT_NE(assets->objectDefinition(3), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string text = "objects: an object definition that can't be read is left out: ";
    EXPECT_THAT(log, HasSubstr(text));
    EXPECT_EQ(log.find(text), log.rfind(text));
    EXPECT_EQ(assets->objectDefinition(1), nullptr);
}

SlotSpec slots(std::initializer_list<std::pair<std::uint16_t, std::uint32_t>> typesAndBones) {
    SlotSpec spec;
    for (const auto& [type, bone] : typesAndBones)
        spec.entries.push_back({.type = type, .bone = bone});
    return spec;
}

// Word 20 of the definition names slot resource 5, and table 144 of the same group holds the bone
// names. Only slots of type 0 are listed, so five entries give four names. Bones count from 0:
// bone 1 is "b", while 0xFFFFFFFF, 7 and 0x80000000 lie outside the table and give empty names
// that keep the later slots in place.
TEST(AssetsSlotBones, NamesTheContainerSlotsBonesFromTheEnglishTable) {
    SceneInstall install;
    std::vector<str::Entry> table = english({"a", "b"});
    table.push_back({.language = 2, .text = "other"});
    objects(install, kBase,
            CodePackageBuilder()
                .objd(kGroup, 1, definitionWords(1, 24, {{20, 5}}))
                .slot(kGroup, 5, slots({{0, 1}, {3, 0}, {0, 0xFFFFFFFF}, {0, 7}, {0, 0x80000000}}))
                .strings(codetype::kStr, kGroup, 144, table));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->slotBones(1), (std::vector<std::string>{"b", "", "", ""}));
    EXPECT_EQ(assets->slotBone(1, 0), "b");
    // Index 4 is past the four listed slots and gives an empty name, not an error.
    EXPECT_EQ(assets->slotBone(1, 4), "");
    EXPECT_TRUE(assets->slotBones(2).empty());
}

// Each guid fails in its own way. Object 1 has 0 in word 20, which means no slots even though a
// slot resource 0 exists. Object 2 has a slot resource but no string table in its group. Object 3
// has its table, but its slot resource is damaged.
TEST(AssetsSlotBones, WithoutSlotsTableOrAReadableSlotTheListIsEmptyAndStaysSo) {
    SceneInstall install;
    objects(install, kBase,
            CodePackageBuilder()
                .objd(kGroup, 1, definitionWords(1, 24, {{20, 0}}))
                .slot(kGroup, 0, slots({{0, 0}}))
                .objd(kGroup + 1, 1, definitionWords(2, 24, {{20, 5}}))
                .slot(kGroup + 1, 5, slots({{0, 0}}))
                .objd(kGroup + 2, 1, definitionWords(3, 24, {{20, 5}}))
                .slot(kGroup + 2, 5, slots({{0, 0}}))
                .damaged()
                .strings(codetype::kStr, kGroup + 2, 144, english({"a"}))
                .strings(codetype::kStr, kGroup, 144, english({"a"})));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    for (unsigned guid : {1u, 2u, 3u}) {
        const std::vector<std::string>& first = assets->slotBones(guid);
        EXPECT_TRUE(first.empty()) << guid;
        // The same address and a single entry in slotBoneLists show that an empty answer is kept
        // and not worked out again at the next call.
        EXPECT_EQ(&assets->slotBones(guid), &first) << guid;
        EXPECT_EQ(assets->slotBoneLists.count(guid), 1u) << guid;
    }
}

// The entry in language 3 has index 2 in the table, yet asking for it gives nothing and the list
// leaves it out. A table that doesn't exist gives nothing for one string and an empty list for
// all.
TEST(AssetsObjectStrings, GiveEnglishEntriesOnly) {
    SceneInstall install;
    std::vector<str::Entry> table = english({"one", "two"});
    table.push_back({.language = 3, .text = "eins"});
    objects(install, kBase, CodePackageBuilder().strings(codetype::kStr, kGroup, 300, table));
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    EXPECT_EQ(assets->objectString(kGroup, 300, 0), "one");
    EXPECT_EQ(assets->objectString(kGroup, 300, 1), "two");
    EXPECT_EQ(assets->objectString(kGroup, 300, 2), std::nullopt);
    EXPECT_EQ(assets->objectString(kGroup, 301, 0), std::nullopt);
    EXPECT_EQ(assets->objectStrings(kGroup, 300), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(assets->objectStrings(kGroup, 301).empty());
}

// The scripts are asked first, in the floor or wall map as the flag says and without regard to
// case. Next the name is read as a hexadecimal guid and looked up in the coverings, for floors and
// walls alike. What is left gets "floor_" or "wall_" before the name as it was written.
TEST(AssetsPatterns, MaterialsComeFromTheScriptsThenTheCoveringsThenTheName) {
    SceneInstall install;
    install.addPack(kBase);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // The maps are filled by hand after opening, so no script files are needed. The keys are lower
    // case, and "CarPet" must still find "carpet".
    assets->buildScripts.floorPatterns["carpet"] = "carpet_material";
    assets->buildScripts.wallPatterns["paper"] = "paper_material";
    assets->coveringMaterials[0x1A2B] = "covering_material";
    struct Case {
        std::string name;
        bool wall;
        std::string material;
    };
    // "1a2B" and "00001A2B" both read as 0x1A2B and find the covering. "carpet" as a wall misses
    // because it is only a floor pattern. "1a2x" isn't hexadecimal and "123456789" has more than
    // eight digits; both fall through to the plain name.
    const Case cases[] = {
        {"CarPet", false, "carpet_material"},
        {"carpet", true, "wall_carpet"},
        {"Paper", true, "paper_material"},
        {"1a2B", false, "covering_material"},
        {"00001A2B", true, "covering_material"},
        {"123456789", false, "floor_123456789"},
        {"1a2x", false, "floor_1a2x"},
        {"Brick", true, "wall_Brick"},
        {"", false, "floor_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assets->patternMaterial(c.name, c.wall), c.material) << c.name;
}

// "tile" becomes the material floor_tile, whose base texture "tilepic" leads to tilepic_txtr. The
// bare material names no base texture and "none" has no material at all; both give nothing.
TEST(AssetsPatterns, APatternsPictureIsItsMaterialsBaseTexture) {
    SceneInstall install;
    const TextureSpec picture{.name = "tilepic_txtr", .format = 1, .width = 4, .height = 4};
    SceneResources resources = textureResources(picture);
    resources.push_back(
        materialResource({.name = "floor_tile_txmt", .properties = {{"stdMatBaseTextureName", "tilepic"}}}));
    resources.push_back(materialResource({.name = "floor_bare_txmt", .properties = {{"stdMatAlpha", "1"}}}));
    resources.push_back({sceneKey(scenetype::kTxmt, "floor_broken_txmt"), {1, 2, 3}});
    install.scenePackage(kBase, "patterns.package", resources);
    std::unique_ptr<scene::Assets> assets = openAssets(install);

    const std::optional<scene::Image> tile = assets->patternTexture("tile", false);
    ASSERT_TRUE(tile);
    // The expected pixels are decoded from the bytes the picture was built from, so the test needs
    // no colour values written out.
    EXPECT_EQ(tile->pixels, scenegraph::decodeRgba(textureLevelBytes(picture, 0, 0), 4, 4, 1));
    EXPECT_EQ(assets->patternTexture("bare", false), std::nullopt);
    EXPECT_EQ(assets->patternTexture("none", false), std::nullopt);
    // Only the broken material's lookup is captured, so the warning found must come from that one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(assets->patternTexture("broken", false), std::nullopt);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("catalog: a covering material that can't be read gets no picture: "));
}

// The design list uses only the name, so the value is left empty there. In the list of models the
// name is the part and the value its materials model.
DataSpec text(const std::string& name, const std::string& value = "") {
    return {.type = 6, .name = name, .text = value};
}

// A GMND whose data lists are the design list and the materials' model names.
SceneResource designNode(const std::string& name, const std::vector<DataSpec>& subsets,
                         const std::vector<DataSpec>& meshNames) {
    const DataSpec design{.type = 7, .name = "tzDesignModeEnabled", .children = subsets};
    const DataSpec models{.type = 7, .name = "tzMaterialsMeshName", .children = meshNames};
    return {sceneKey(scenetype::kGmnd, name), rcolResource({dataListBlock(design), dataListBlock(models)})};
}

// A model whose shape reference, reached after `depth` transforms, names a shape with one geometry by name and
// one by the shape's link.
SceneResources designModel(const std::string& name, std::uint32_t depth, const std::string& byName,
                           const std::string& byLink) {
    ModelSpec spec{.name = name, .roots = {1}, .shapeLinks = {name + "_shpe"}};
    // Node numbers start at 1, as the root shows. The transform made at step i is node i + 1 and
    // points to i + 2, so with a depth of 2 the chain is 1, 2, 3 and ends at the shape reference.
    // With a depth of 0 the reference itself is node 1.
    for (std::uint32_t i = 0; i < depth; ++i)
        spec.nodes.push_back({.name = "t" + std::to_string(i), .children = {i + 2}});
    spec.nodes.push_back({.kind = ModelNode::Kind::shapeRef, .name = "shape", .shapes = {0}});
    spec.shapes.push_back(
        {.name = name + "_shpe", .entries = {{.geometry = byName}, {.geometry = byLink, .byLink = true}}});
    return modelResources(spec);
}

// Turns the parts into plain pairs so that a test can compare the names, models and order in one
// go.
std::vector<std::pair<std::string, std::string>> subsetsOf(scene::Assets& assets, const std::string& model) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const scene::Assets::DesignSubset& subset : assets.designSubsets(model))
        out.emplace_back(subset.name, subset.materialsModel);
    return out;
}

// Names match without regard to case and the first spelling is kept, so "BODY" and the second
// geometry's "body" add nothing after "Body". "Seat" takes the first of its two models and "cloth"
// gains "_cres", whereas "Cloth_CRES" already has the ending and stays. "BodyShadow", the empty
// name and "Legs" have no model listed and don't appear.
TEST(AssetsDesignSubsets, FindsTheRecolourablePartsOfAModel) {
    SceneInstall install;
    SceneResources resources = designModel("chair", 2, "chair_a_gmnd", "chair_b_gmnd");
    resources.push_back(designNode("chair_a_gmnd", {text("Body"), text("BODY"), text("BodyShadow"), text("")},
                                   {text("body", "Cloth_CRES")}));
    resources.push_back(designNode("chair_b_gmnd", {text("body"), text("Seat"), text("Legs")},
                                   {text("seat", "cloth"), text("seat", "other")}));
    // The walk through the nodes has a depth limit: 250 transforms are still followed and 300 are
    // not. Both models name a second geometry that doesn't exist, which must not cost them the
    // parts of the first.
    const SceneResources deep = designModel("deep", 300, "chair_a_gmnd", "none_gmnd");
    resources.insert(resources.end(), deep.begin(), deep.end());
    const SceneResources shallow = designModel("shallow", 250, "chair_a_gmnd", "none_gmnd");
    resources.insert(resources.end(), shallow.begin(), shallow.end());
    // The model itself is whole; the three bytes of its geometry are what can't be read. The
    // answer is an empty list and a warning, not an exception.
    const SceneResources broken = designModel("broken", 0, "broken_gmnd", "none_gmnd");
    resources.insert(resources.end(), broken.begin(), broken.end());
    resources.push_back({sceneKey(scenetype::kGmnd, "broken_gmnd"), {1, 2, 3}});
    install.scenePackage(kBase, "models.package", resources);
    std::unique_ptr<scene::Assets> assets = openAssets(install);

    using Subsets = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(subsetsOf(*assets, "chair"), (Subsets{{"Body", "Cloth_CRES"}, {"Seat", "cloth_cres"}}));
    EXPECT_EQ(subsetsOf(*assets, "shallow"), (Subsets{{"Body", "Cloth_CRES"}}));
    EXPECT_TRUE(subsetsOf(*assets, "deep").empty());
    EXPECT_TRUE(subsetsOf(*assets, "missing").empty());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(subsetsOf(*assets, "broken").empty());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("design: a model that can't be read has no recolourable parts: "));
}

// Guid 7 is known only as a fence and guid 8 only as a roof pattern, so each lookup is tried with
// a guid that just the other map holds. Callers have to check for null before they use the result.
TEST(AssetsCatalog, UnknownFencesAndRoofPatternsAreNull) {
    SceneInstall install;
    install.addPack(kBase);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    assets->fences[7] = {.rail = "rail"};
    assets->roofPatterns[8] = {.textureTop = "top"};
    ASSERT_NE(assets->fence(7), nullptr);
    EXPECT_EQ(assets->fence(7)->rail, "rail");
    EXPECT_EQ(assets->fence(8), nullptr);
    ASSERT_NE(assets->roofPattern(8), nullptr);
    EXPECT_EQ(assets->roofPattern(8)->textureTop, "top");
    EXPECT_EQ(assets->roofPattern(7), nullptr);
}

} // namespace
} // namespace wrn::test
