/*
 * Builds newborn and made character packages from fake catalogs and compares the stored resources,
 * their order and their contents with expected ones. The fake assets log the catalog questions
 * they are asked, so many tests check the recorded calls as well as the image. Resources are found
 * by hashing the names they should have, which ties each test to the naming scheme of ages,
 * details and material numbers. Ages occur in two forms: a bit value such as 8 in properties and
 * base face calls, and an index such as 3 in resource names and vertex calls. Further tests cover
 * refusals, the parsing of a made character's properties, and whether a finished file is complete
 * in itself.
 */
#include "sim/saving/characters/character_package.h"

#include "formats/code/objd.h"
#include "formats/hash.h"
#include "formats/leading_number.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "sim/saving/characters/character_age.h"
#include "sim/saving/characters/face_materials.h"
#include "sim/saving/characters/face_model.h"
#include "sim/saving/characters/face_rebuild.h"
#include "support/comma_locale.h"
#include "support/failure.h"
#include "support/fake_character_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace wrn::sim {
namespace {

using dbpf::ResourceKey;
using test::FakeCharacterAssets;

constexpr std::uint32_t kNodeType = 0x7BA3838C;
constexpr std::uint32_t kMeshType = 0xAC4F8687;
constexpr std::uint32_t kShapeType = 0xFC6EB1F7;
constexpr std::uint32_t kModelType = 0xE519C933;
constexpr std::uint32_t kMaterialType = 0x49596978;
constexpr std::uint32_t kDefinitionType = 0x4F424A44;
constexpr std::uint32_t kDirectoryType = 0xE86B1EEF;
// Resource names inside the file begin with this group written as text, "#0x6f000001!", which
// expectWholeFile checks.
constexpr std::uint32_t kZoraGroup = 0x6F000001;
// Serves both as the character's GUID and as the first face material number, so expected material
// names count up from it.
constexpr std::uint32_t kGuid = 0x00C0FFEE;
const std::vector<std::uint8_t> kPacks{0x50, 0x41, 0x43, 0x4B};

// Splits the 64-bit name hash: the low 32 bits become the instance and the high 32 bits the
// instance-high. The group is 0xFFFFFFFF for all keys made here.
ResourceKey nameKey(std::uint32_t type, const std::string& name) {
    const std::uint64_t key = hash::scenegraphKey(name);
    return {type, 0xFFFFFFFF, std::uint32_t(key), std::uint32_t(key >> 32)};
}
// The same hash as in nameKey but left whole, because takenMaterials holds unsplit 64-bit keys.
// The gender is the one used in names, 1 for female and 0 otherwise, and not the property value 2.
std::uint64_t materialNumberKey(std::uint32_t number, int age, std::uint32_t gender) {
    return hash::scenegraphKey(faceMaterialName(number, age, gender) + "_txmt");
}

// A template character object: its definition (284 bytes and a trailing name) and one more resource.
std::vector<TemplateResource> characterTemplate() {
    std::vector<std::uint8_t> definition(294, 0);
    // Gives bytes 64 to 279 distinct neighbours, so a shifted or overwritten stretch shows up in a
    // byte comparison. Values wrap at 256: byte 256 holds 0 and byte 279 holds 23.
    for (std::size_t i = 64; i < 280; ++i)
        definition[i] = static_cast<std::uint8_t>(i);
    const std::uint32_t trailing = 10;
    // The length of the trailing name sits at bytes 280 to 283, and 284 + 10 gives the 294 bytes
    // allocated above.
    std::memcpy(definition.data() + 280, &trailing, 4);
    // Has to come after the loop, which fills these two bytes with 146 and 147.
    definition[146] = 0x23;
    definition[147] = 0x01;
    return {{{kDefinitionType, 0x7F00B002, 0x80, 0}, definition},
            {{0x0000ABCD, 0x7F00B002, 9, 0}, std::vector<std::uint8_t>(40, 'a')}};
}

// The template GUID 0xB002 equals the low half of the group 0x7F00B002 used in characterTemplate,
// so the two have to change together.
NewCharacter character() {
    NewCharacter zora;
    zora.fileName = "N001_User00002";
    zora.firstName = "Ann";
    zora.lastName = "Lee";
    zora.guid = kGuid;
    zora.templateGuid = 0xB002;
    return zora;
}

// The values are chosen to be recognisable in the call log: shapes 7 and 8 appear as "7+8", a true
// region as "eyes=1" and a false one as "nose=2".
NewbornLookParts girl() {
    NewbornLookParts parts;
    parts.gender = 1;
    parts.skinColor = "skin2";
    parts.hairColor = "hairGuid";
    parts.eyeColor = "eyeGuid";
    parts.parts = {ResourceKey{0xAC506764, 1, 2, 0}, ResourceKey{0xAC506764, 1, 3, 0}, ResourceKey{0xAC506764, 1, 4, 0},
                   ResourceKey{0xAC506764, 1, 5, 0}};
    parts.firstParentFace = FakeCharacterAssets::someShape(7);
    parts.secondParentFace = FakeCharacterAssets::someShape(8);
    parts.faceRegions = {{"eyes", true}, {"nose", false}};
    parts.browFamily = "browFamily";
    parts.group = kZoraGroup;
    parts.firstMaterialNumber = kGuid;
    return parts;
}

// Properties are text, as madeAgeLook has to parse them. Age "8" becomes index 3, gender "2"
// becomes 0 in face names, and the 32 hex digits of the skin colour come out dashed in the logged
// calls.
MadeLookParts madeMan() {
    MadeLookParts parts;
    parts.properties = {{"age", "8"},          {"gender", "2"},
                        {"stretch", "1.25"},   {"skincolor", "0123456789ABCDEF0123456789ABCDEF"},
                        {"haircolor", "hair"}, {"eyecolor", "eye"}};
    parts.outfitParts = {{1, {ResourceKey{0xAC506764, 1, 7, 0}}}, {8, {ResourceKey{0xAC506764, 1, 8, 0}}}};
    parts.face = "faceText";
    parts.browFamily = "madeBrows";
    parts.group = kZoraGroup;
    parts.firstMaterialNumber = kGuid;
    return parts;
}

// Takes its argument by value, so the caller's parts stay without overlays. The order matters:
// glasses come first and become "age3_1", the beard becomes "age3_2". Glasses have one subset and
// the beard two, so together they use three material numbers.
MadeLookParts withOverlays(MadeLookParts parts) {
    parts.textureOverlays = {"makeup"};
    parts.meshOverlays = {{FakeCharacterAssets::kGlasses, "glassesFamily", 0x10},
                          {FakeCharacterAssets::kBeard, "beardFamily", 0x20}};
    return parts;
}

// The log in assets keeps growing over several builds, so a test that counts calls uses fresh
// assets or clears the log.
dbpf::PackageImage newborn(FakeCharacterAssets& assets, const NewbornLookParts& parts = girl()) {
    return newbornCharacterPackage(assets, characterTemplate(), character(), kPacks, parts);
}
dbpf::PackageImage made(FakeCharacterAssets& assets, const MadeLookParts& parts = madeMan()) {
    return madeCharacterPackage(assets, characterTemplate(), character(), kPacks, parts);
}

// The resources of a written image, decompressed, in index order, without the compression directory.
struct FileResources {
    // Filled before the constructor's body runs, because the package there works on a span over
    // these bytes.
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<ResourceKey, std::vector<std::uint8_t>>> resources;

    explicit FileResources(const dbpf::PackageImage& image) : bytes(dbpf::writeImage(image)) {
        dbpf::Package package{std::span<const std::uint8_t>(bytes)};
        for (const dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type != kDirectoryType) resources.emplace_back(entry.key, package.read(entry));
    }
    // Returns a reference into this object, so it has to outlive the use of the bytes. A missing
    // key throws, which fails the test instead of handing back empty data.
    const std::vector<std::uint8_t>& at(const ResourceKey& key) const {
        for (const auto& [found, data] : resources)
            if (found == key) return data;
        throw std::runtime_error("no such resource");
    }
    bool has(const ResourceKey& key) const {
        return std::ranges::any_of(resources, [&](const auto& resource) { return resource.first == key; });
    }
};

std::vector<ResourceKey> keysOf(const dbpf::PackageImage& image) {
    std::vector<ResourceKey> keys;
    for (const dbpf::StoredResource& resource : image.resources)
        keys.push_back(resource.key);
    return keys;
}

// The seven resources of one age's face, the material named by its number.
std::vector<ResourceKey> ageKeys(int age, const std::string& material) {
    // The order is the stored one and is compared as such: full-detail node and mesh, low-detail
    // node and mesh, shape, model, material. For age 5 the names run from "age5_0_gmnd" over
    // "age5_0LOD15_gmnd" to "age5_0_cres".
    const std::string a = std::to_string(age);
    return {nameKey(kNodeType, "age" + a + "_0_gmnd"),      nameKey(kMeshType, "age" + a + "_0_gmdc"),
            nameKey(kNodeType, "age" + a + "_0LOD15_gmnd"), nameKey(kMeshType, "age" + a + "_0LOD15_gmdc"),
            nameKey(kShapeType, "age" + a + "_00_shpe"),    nameKey(kModelType, "age" + a + "_0_cres"),
            nameKey(kMaterialType, material + "_txmt")};
}

std::vector<std::string> callsStartingWith(const FakeCharacterAssets& assets, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& call : assets.calls)
        if (call.starts_with(start)) found.push_back(call);
    return found;
}

// The face material names of the ages a file holds, in its order.
std::vector<std::string> faceMaterials(const dbpf::PackageImage& image, const std::vector<int>& ages,
                                       std::uint32_t gender) {
    std::vector<std::string> names;
    // A hash can't be turned back into a name, so candidate names are hashed and compared. Numbers
    // from kGuid to kGuid + 19 are tried for each given age. A material outside that range or of
    // another age is silently left out, which then shows as a shorter list.
    for (const ResourceKey& key : keysOf(image))
        if (key.type == kMaterialType)
            for (std::uint32_t n = kGuid; n < kGuid + 20; ++n)
                for (const int age : ages)
                    if (key == nameKey(kMaterialType, faceMaterialName(n, age, gender) + "_txmt"))
                        names.push_back(faceMaterialName(n, age, gender));
    return names;
}

TEST(NewbornCharacterPackage, StoresTheTemplateTheBabyLooksTheBlendedShapeThenEveryAgeFromBabyToElder) {
    FakeCharacterAssets assets;
    const NewbornLookParts parts = girl();
    const dbpf::PackageImage image = newborn(assets, parts);

    // The first part of the expected file is made with the same helpers the builder's output is
    // compared against. This test therefore checks which records are joined and in what order, not
    // what those helpers write.
    dbpf::PackageImage expected = newCharacterPackage(characterTemplate(), character(), kPacks);
    addBabyLookRecords(expected, parts);
    addFaceShapeRecord(expected, faceshape::write(*assets.newbornShape));
    std::vector<ResourceKey> keys = keysOf(expected);
    // Age indices in order of life, which isn't numeric order: 5 is the baby, 0 the toddler, 2 the
    // teen, 7 the young adult, 3 the adult and 4 the elder.
    const std::vector<int> ages = {5, 0, 1, 2, 7, 3, 4};
    for (std::size_t i = 0; i < ages.size(); ++i) {
        // Material numbers follow the position in the life order and not the age index: the baby
        // gets kGuid, the toddler kGuid + 1 and the elder kGuid + 6.
        const std::vector<ResourceKey> age = ageKeys(ages[i], faceMaterialName(kGuid + std::uint32_t(i), ages[i], 1));
        keys.insert(keys.end(), age.begin(), age.end());
    }
    EXPECT_EQ(keysOf(image), keys);
    for (std::size_t i = 0; i < expected.resources.size(); ++i)
        EXPECT_EQ(image.resources[i].bytes, expected.resources[i].bytes) << i;
    EXPECT_EQ(image.resources[expected.resources.size() - 1].key, (ResourceKey{0xCCCEF852, 0xFFFFFFFF, 1, 0}));

    // The parents' shapes, regions and the skin reach the blend and every face question.
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceShape"),
              std::vector<std::string>{"newbornFaceShape 7+8 eyes=1 nose=2 skin2"});
    // Seven ages in two levels of detail make 14 vertex questions, while grips are asked for once
    // per age.
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceVertices 7+8 eyes=1 nose=2 skin2").size(), 14u);
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceGrips 7+8 eyes=1 nose=2 skin2").size(), 7u);
    // Catalog positions are needed for fitting mesh overlays, and a newborn has none.
    EXPECT_TRUE(callsStartingWith(assets, "meshPositions").empty());
}

TEST(NewbornCharacterPackage, RefusesParentsWhoseFaceShapesDontBlend) {
    FakeCharacterAssets assets;
    assets.newbornShape.reset();
    EXPECT_EQ(test::failureOf([&] { newborn(assets); }),
              "newborn character file: its face shape can't be blended from its parents'");
    // The blend is tried before any age is built, so a refusal leaves the base faces unasked.
    EXPECT_TRUE(callsStartingWith(assets, "baseFaceNode").empty());
}

TEST(CharacterPackageMaterials, NumberEachAgeAboveTheLastAndPassOverNumbersOtherFilesUse) {
    struct Case {
        const char* what;
        std::set<std::uint64_t> taken;
        std::vector<std::uint32_t> numbers; // above kGuid, baby to elder
    };
    // A number is tested with the age and gender of the face that wants it, and the next age
    // starts one above the number used. With the teen's +3 and +4 taken, the teen gets +5 and the
    // later ages +6, +7 and +8, although +3 and +4 would be free for them.
    const std::vector<Case> cases = {
        {"nothing taken", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"the baby's first name taken", {materialNumberKey(kGuid, 5, 1)}, {1, 2, 3, 4, 5, 6, 7}},
        // Only the toddler's own name counts: the number it passes over isn't taken at the other ages.
        {"the toddler's first name taken", {materialNumberKey(kGuid + 1, 0, 1)}, {0, 2, 3, 4, 5, 6, 7}},
        {"a name of another age taken", {materialNumberKey(kGuid, 3, 1)}, {0, 1, 2, 3, 4, 5, 6}},
        {"two of the teen's taken",
         {materialNumberKey(kGuid + 3, 2, 1), materialNumberKey(kGuid + 4, 2, 1)},
         {0, 1, 2, 5, 6, 7, 8}},
    };
    const std::vector<int> ages = {5, 0, 1, 2, 7, 3, 4};
    for (const Case& c : cases) {
        FakeCharacterAssets assets;
        NewbornLookParts parts = girl();
        parts.takenMaterials = c.taken;
        const dbpf::PackageImage image = newborn(assets, parts);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < ages.size(); ++i)
            expected.push_back(faceMaterialName(kGuid + c.numbers[i], ages[i], 1));
        EXPECT_EQ(faceMaterials(image, ages, 1), expected) << c.what;
        // The names used during the build aren't added to the caller's set.
        EXPECT_EQ(parts.takenMaterials, c.taken) << c.what;
    }
}

TEST(CharacterPackageMaterials, GiveAnOverlaysSubsetsTheNumbersAfterTheFaceMaterials) {
    struct Case {
        const char* what;
        std::set<std::uint64_t> taken;
        std::vector<std::uint32_t> numbers; // face, glasses' frame, beard, moustache
    };
    // Face and overlays share one running number. If the frame's +1 is taken, the frame moves to
    // +2, and the beard and moustache follow at +3 and +4. If the face itself moves to +1,
    // everything after it shifts by one.
    const std::vector<Case> cases = {
        {"nothing taken", {}, {0, 1, 2, 3}},
        {"the frame's first number taken", {materialNumberKey(kGuid + 1, 3, 0)}, {0, 2, 3, 4}},
        {"the face's taken", {materialNumberKey(kGuid, 3, 0)}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        FakeCharacterAssets assets;
        MadeLookParts parts = withOverlays(madeMan());
        parts.takenMaterials = c.taken;
        std::vector<std::string> expected;
        for (const std::uint32_t n : c.numbers)
            expected.push_back(faceMaterialName(kGuid + n, 3, 0));
        EXPECT_EQ(faceMaterials(made(assets, parts), {3}, 0), expected) << c.what;
    }
}

// Every key of numbers kGuid to kGuid + count - 1 of the adult man's face material taken.
std::set<std::uint64_t> takenRun(std::uint32_t count) {
    std::set<std::uint64_t> taken;
    for (std::uint32_t i = 0; i < count; ++i)
        taken.insert(materialNumberKey(kGuid + i, 3, 0));
    return taken;
}

TEST(CharacterPackageMaterials, RefuseWhenAMillionNumbersInARowAreTaken) {
    MadeLookParts parts = madeMan();
    // Blocks the whole search range, kGuid to kGuid + 1048575, so no candidate is left.
    parts.takenMaterials = takenRun(character_detail::kMaterialNumbers);
    // Pins the limit itself, since the other checks are written in terms of the constant and would
    // pass with any value.
    ASSERT_EQ(character_detail::kMaterialNumbers, 1048576u);
    FakeCharacterAssets assets;
    EXPECT_EQ(test::failureOf([&] { made(assets, parts); }), "no free face material name");

    // One number short of the limit, the last one tested is used.
    parts.takenMaterials.erase(materialNumberKey(kGuid + character_detail::kMaterialNumbers - 1, 3, 0));
    // Just the last candidate is free now. The search has to test exactly kMaterialNumbers numbers
    // with the first one included; stopping one earlier would refuse here.
    const dbpf::PackageImage image = made(assets, parts);
    EXPECT_TRUE(FileResources(image).has(
        nameKey(kMaterialType, faceMaterialName(kGuid + character_detail::kMaterialNumbers - 1, 3, 0) + "_txmt")));
}

TEST(CharacterPackageAges, AYoungAdultWearsTheAdultsBaseFaceAndVerticesUnderItsOwnNames) {
    FakeCharacterAssets assets;
    newborn(assets);
    // Base faces are asked for by age bit: 32 for the baby, 1 for the toddler, 8 for the adult.
    // The young adult has no face of its own here, so the pair for 8 appears twice in a row.
    const std::vector<std::string> nodes = {
        "baseFaceNode 32 1 full skin2", "baseFaceNode 32 1 low skin2", "baseFaceNode 1 1 full skin2",
        "baseFaceNode 1 1 low skin2",   "baseFaceNode 2 1 full skin2", "baseFaceNode 2 1 low skin2",
        "baseFaceNode 4 1 full skin2",  "baseFaceNode 4 1 low skin2",  "baseFaceNode 8 1 full skin2",
        "baseFaceNode 8 1 low skin2",   "baseFaceNode 8 1 full skin2", "baseFaceNode 8 1 low skin2",
        "baseFaceNode 16 1 full skin2", "baseFaceNode 16 1 low skin2"};
    EXPECT_EQ(callsStartingWith(assets, "baseFaceNode"), nodes);
    std::vector<std::string> vertices;
    // Vertices are asked for by age index, and "3" stands twice because the young adult uses the
    // adult's. The grips below keep the young adult's own index 7.
    for (const char* age : {"5", "0", "1", "2", "3", "3", "4"})
        for (const char* detail : {" full", " low"})
            vertices.push_back("newbornFaceVertices 7+8 eyes=1 nose=2 skin2 " + std::string(age) + " 1" + detail);
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceVertices"), vertices);
    std::vector<std::string> grips;
    for (const char* age : {"5 1 buSkel_cres", "0 1 puSkel_cres", "1 1 cuSkel_cres", "2 1 auSkel_cres",
                            "7 1 auSkel_cres", "3 1 auSkel_cres", "4 1 auSkel_cres"})
        grips.push_back("newbornFaceGrips 7+8 eyes=1 nose=2 skin2 " + std::string(age));
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceGrips"), grips);
    // The skeleton model is looked up anew for every age, even though four of the seven share
    // auSkel_cres.
    EXPECT_EQ(callsStartingWith(assets, "byName").size(), 7u);
    EXPECT_EQ(callsStartingWith(assets, "byName")[0], "byName 3843672371 buSkel_cres");
}

TEST(CharacterPackageAges, AFemaleFaceIsGenderOneAndAnyOtherMale) {
    for (const std::uint32_t gender : {1u, 2u}) {
        FakeCharacterAssets assets;
        NewbornLookParts parts = girl();
        parts.gender = gender;
        // Two forms of gender are in use. Vertex calls, material names and paramGender take this 1
        // or 0, while base face nodes and material parts get the property value, so a male is 2
        // there and 0 here.
        const std::uint32_t female = gender == 1 ? 1 : 0;
        const FileResources file(newborn(assets, parts));
        EXPECT_EQ(callsStartingWith(assets, "baseFaceNode")[0],
                  "baseFaceNode 32 " + std::to_string(gender) + " full skin2");
        EXPECT_EQ(callsStartingWith(assets, "newbornFaceVertices")[0],
                  "newbornFaceVertices 7+8 eyes=1 nose=2 skin2 5 " + std::to_string(female) + " full");
        EXPECT_EQ(callsStartingWith(assets, "newbornFaceMaterialParts")[0],
                  "newbornFaceMaterialParts 32 " + std::to_string(gender) + " skin2 eyeGuid hairGuid browFamily");
        const std::string name = faceMaterialName(kGuid, 5, female);
        const auto material = scenegraph::parseMaterial(file.at(nameKey(kMaterialType, name + "_txmt")));
        EXPECT_EQ(material.properties.at("paramGender"), std::to_string(female));
    }
}

TEST(CharacterPackageAges, TakeTheNodesFirstMeshLinkTheCatalogHas) {
    FakeCharacterAssets assets;
    // The first link exists in the catalog but isn't a mesh, and the second is a mesh the catalog
    // lacks. The third is the first that fits, and the fourth exists too but comes too late.
    const std::vector<test::LinkSpec> links = {
        {0x1C4A276C, 1, 1, 0}, {kMeshType, 1, 2, 0}, {kMeshType, 1, 3, 0}, {kMeshType, 1, 4, 0}};
    assets.resources[{0x1C4A276C, 1, 1, 0}] = {1};
    assets.resources[{kMeshType, 1, 3, 0}] = {3};
    assets.resources[{kMeshType, 1, 4, 0}] = {4};
    const auto found = character_detail::catalogMesh(assets, test::catalogFaceNode("n", links));
    EXPECT_EQ(found, (std::vector<std::uint8_t>{3}));
    // No "byKey 1" is logged, so links of other types are skipped without a lookup, and the search
    // ends at the first hit.
    EXPECT_EQ(assets.calls, (std::vector<std::string>{"byKey 2", "byKey 3"}));
    assets.calls.clear();
    // With just the wrong type and the missing mesh left, the result is empty and nothing is
    // thrown.
    EXPECT_FALSE(character_detail::catalogMesh(assets, test::catalogFaceNode("n", {links[0], links[1]})));
    EXPECT_EQ(assets.calls, (std::vector<std::string>{"byKey 2"}));
}

TEST(CharacterPackageAges, BuildEachAgesMeshesShapeModelAndMaterialFromItsCatalogAndFace) {
    FakeCharacterAssets assets;
    const FileResources file(newborn(assets));
    const std::vector<int> ages = {5, 0, 1, 2, 7, 3, 4};
    for (std::size_t i = 0; i < ages.size(); ++i) {
        const int age = ages[i];
        const std::string a = std::to_string(age);
        // The young adult, index 7, carries the vertices of the adult, index 3, although its
        // resources are named with 7.
        const std::uint8_t vertexAge = age == 7 ? 3 : static_cast<std::uint8_t>(age);
        // The new meshes hold the face's vertices of its age and detail.
        for (const bool low : {false, true}) {
            const auto mesh =
                scenegraph::parseMesh(file.at(nameKey(kMeshType, "age" + a + (low ? "_0LOD15" : "_0") + "_gmdc")));
            EXPECT_EQ(scenegraph::floats(mesh.elements.at(0)),
                      FakeCharacterAssets::vertices(vertexAge, 1, low).positions)
                << age;
            // The low-detail mesh carries no morphs; the full-detail one keeps its single morph.
            EXPECT_EQ(mesh.morphs.size(), low ? 0u : 1u);
        }
        const std::string material = faceMaterialName(kGuid + std::uint32_t(i), age, 1);
        const scenegraph::Shape shape = scenegraph::parseShape(file.at(nameKey(kShapeType, "age" + a + "_00_shpe")));
        ASSERT_EQ(shape.parts.size(), 1u);
        // The shape refers to its material in lower case, unlike the name it is compared with. The
        // next check makes sure the name has capitals at all; otherwise this one would hold
        // without any lowering.
        EXPECT_EQ(shape.parts[0].material, hash::lowered(material)) << age;
        EXPECT_NE(shape.parts[0].material, material);

        // The full-detail catalog mesh's morphs and the face's grips reach the skeleton model.
        const rcol::Resource model = rcol::read(file.at(nameKey(kModelType, "age" + a + "_0_cres")));
        std::vector<std::string> morphs;
        std::vector<std::string> tags;
        // Collects from whichever block holds the data, so the test doesn't depend on block
        // positions. The grip tag is the text of the first child of each "bone_adjust" list.
        for (const rcol::Block& block : model.blocks) {
            if (const auto* shapeRef = std::get_if<rcol::ShapeRef>(&block)) morphs = shapeRef->valueNames;
            if (const auto* list = std::get_if<rcol::DataList>(&block))
                if (list->value.name == "bone_adjust") tags.push_back(list->value.children.at(0).text);
        }
        EXPECT_EQ(morphs, std::vector<std::string>{"brow::up"}) << age;
        EXPECT_EQ(tags, std::vector<std::string>{"glasses"}) << age;

        const auto look = scenegraph::parseMaterial(file.at(nameKey(kMaterialType, material + "_txmt"))).properties;
        EXPECT_EQ(look.at("cafOverlay0"), "eyeGuid,") << age;
        EXPECT_EQ(look.at("cafOverlay1"), "browFamily,") << age;
        // An elder gets a fixed hair tone in place of the character's own, while the other six
        // ages keep "hairGuid".
        EXPECT_EQ(look.at("cafHairTone"), age == 4 ? "00000005-0000-0000-0000-000000000000" : "hairGuid") << age;
        EXPECT_EQ(look.at("paramAge"), a);
    }
    // Entry 6 is the last age built, the elder with age bit 16. The fixed hair tone is already in
    // the question to the catalog and not just in the written material.
    EXPECT_EQ(callsStartingWith(assets, "newbornFaceMaterialParts")[6],
              "newbornFaceMaterialParts 16 1 skin2 eyeGuid 00000005-0000-0000-0000-000000000000 browFamily");
}

TEST(CharacterPackageAges, AMadeFacePutsItsBrowsBeforeItsEyesAndListsItsOverlays) {
    FakeCharacterAssets assets;
    MadeLookParts parts = withOverlays(madeMan());
    // 16 is the elder's age bit, so the material is looked up under index 4 below.
    parts.properties["age"] = "16";
    const FileResources file(made(assets, parts));
    const auto look =
        scenegraph::parseMaterial(file.at(nameKey(kMaterialType, faceMaterialName(kGuid, 4, 0) + "_txmt"))).properties;
    // A newborn has the eyes in overlay 0 and the brows in overlay 1; a made face has them the
    // other way round. Texture overlays follow from 2, then the mesh overlays' families in their
    // given order.
    EXPECT_EQ(look.at("cafOverlay0"), "madeBrows,");
    EXPECT_EQ(look.at("cafOverlay1"), "eye,");
    EXPECT_EQ(look.at("cafOverlay2"), "makeup,");
    EXPECT_EQ(look.at("cafOverlay3"), "glassesFamily,");
    EXPECT_EQ(look.at("cafOverlay4"), "beardFamily,");
    EXPECT_EQ(look.at("cafHairTone"), "00000005-0000-0000-0000-000000000000");
    EXPECT_EQ(look.at("baseTexture3"), "makeup_tx");
    // The grips are asked for with the age index 4 but with the gender as given, 2.
    EXPECT_EQ(callsStartingWith(assets, "madeFaceGrips"),
              std::vector<std::string>{"madeFaceGrips faceText 01234567-89ab-cdef-0123-456789abcdef 4 2 auSkel_cres"});
}

TEST(CharacterPackageAges, RefuseCatalogDataAnAgeLacks) {
    struct Case {
        const char* what;
        std::function<void(FakeCharacterAssets&)> change;
        std::string message; // for the newborn's toddler and the made adult
        bool madeOnly = false;
    };
    // Each change removes the data of both the toddler and the adult, so that one table serves
    // both kinds of file. A newborn's baby still succeeds, which makes the toddler, index 0, the
    // first age to fail.
    const std::vector<Case> cases = {
        {"base face node",
         [](FakeCharacterAssets& a) {
             a.baseNodes.erase({1, 2, true}), a.baseNodes.erase({8, 2, true});
         },
         "base face node"},
        {"base face mesh",
         [](FakeCharacterAssets& a) {
             // The catalog mesh's instance packs the age bit and the gender: 1 << 8 | 2 << 4 is
             // 0x120 for a male toddler, and 8 << 8 | 2 << 4 is 0x820 for a man.
             a.resources.erase(
                 FakeCharacterAssets::keyOf({kMeshType, FakeCharacterAssets::kCatalogGroup, 1 << 8 | 2 << 4, 0}));
             a.resources.erase(
                 FakeCharacterAssets::keyOf({kMeshType, FakeCharacterAssets::kCatalogGroup, 8 << 8 | 2 << 4, 0}));
         },
         "base face mesh"},
        {"new face",
         [](FakeCharacterAssets& a) {
             // These are age indices, 0 and 3, where the base nodes and materials of the other
             // cases use the age bits 1 and 8.
             a.noVertices = {{0, true}, {3, true}};
         },
         "new face"},
        {"skeleton model",
         [](FakeCharacterAssets& a) {
             // The toddler has a skeleton of its own, puSkel, so both models have to go to make
             // both kinds of file fail.
             a.byNames.erase({kModelType, hash::scenegraphKey("puSkel_cres")});
             a.byNames.erase({kModelType, hash::scenegraphKey("auSkel_cres")});
         },
         "skeleton model"},
        {"base face material", [](FakeCharacterAssets& a) { a.materials.erase(1), a.materials.erase(8); },
         "base face material"},
        {"facial hair overlay", [](FakeCharacterAssets& a) { a.overlayTextures.clear(); }, "facial hair overlay", true},
    };
    for (const Case& c : cases) {
        for (const bool isNewborn : {true, false}) {
            if (isNewborn && c.madeOnly) continue;
            FakeCharacterAssets assets;
            c.change(assets);
            // The base nodes and meshes removed above are those of gender 2, so a girl would still
            // find hers.
            NewbornLookParts boy = girl();
            boy.gender = 2;
            const std::string failure = test::failureOf([&] {
                if (isNewborn)
                    newborn(assets, boy);
                else
                    made(assets, withOverlays(madeMan()));
            });
            // The message begins with "newborn character file" for made characters as well; just
            // the age at the end differs.
            EXPECT_EQ(failure, "newborn character file: no " + c.message + " for age " + (isNewborn ? "0" : "3"))
                << c.what << (isNewborn ? " newborn" : " made");
        }
    }
}

TEST(CharacterPackageAges, RefuseAMeshOverlayTheCatalogLacksOrThatCantBeFitted) {
    FakeCharacterAssets assets;
    // The glasses are still in the catalog. One missing overlay refuses the whole file instead of
    // being left out.
    assets.overlays.erase(FakeCharacterAssets::keyOf(FakeCharacterAssets::kBeard));
    EXPECT_EQ(test::failureOf([&] { made(assets, withOverlays(madeMan())); }),
              "character file: a mesh overlay the skin catalog doesn't have");
    FakeCharacterAssets unfit;
    unfit.fitFails = true;
    EXPECT_EQ(test::failureOf([&] { made(unfit, withOverlays(madeMan())); }),
              "character file: a mesh overlay that can't be fitted to the face");
}

TEST(MadeAgeLook, ReadsTheAgeAsTheCLibraryDoesAndRefusesAgesThatArentAMadeLifeStage) {
    // Hexadecimal and leading blanks are accepted, so "0x40" and " 64" both read as 64. 32 is the
    // baby's bit, which a newborn uses but a made character can't have. 4294967360 is 2^32 + 64:
    // cut to 32 bits it would pass as 64, so it has to be refused with its full value.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0x40", ""},
        {"64", ""},
        {" 64", ""},
        {"8", ""},
        {"0x1", ""},
        {"16", ""},
        {"32", "made character file: an age that isn't known: 32"},
        {"", "made character file: an age that isn't known: 0"},
        {"abc", "made character file: an age that isn't known: 0"},
        {"3", "made character file: an age that isn't known: 3"},
        {"4294967360", "made character file: an age that isn't known: 4294967360"},
    };
    const std::map<std::string, std::uint32_t> indices = {{"0x40", 7}, {"64", 7},  {" 64", 7},
                                                          {"8", 3},    {"0x1", 0}, {"16", 4}};
    for (const auto& [age, refusal] : cases) {
        MadeLookParts parts = madeMan();
        parts.properties["age"] = age;
        if (refusal.empty()) {
            const MadeAgeLook look = character_detail::madeAgeLook(parts);
            EXPECT_EQ(look.ageIndex, indices.at(age)) << age;
            EXPECT_EQ(look.age, detail::strtoulC(age)) << age;
        } else {
            EXPECT_EQ(test::failureOf([&] { character_detail::madeAgeLook(parts); }), refusal) << age;
        }
    }
    MadeLookParts parts = madeMan();
    parts.properties.erase("age");
    // A missing age reads as 0, just like an empty one, and gives the same refusal.
    EXPECT_EQ(test::failureOf([&] { character_detail::madeAgeLook(parts); }),
              "made character file: an age that isn't known: 0");
}

TEST(MadeAgeLook, ReadsTheStretchInTheCLocaleAndOneWithoutIt) {
    // With a comma as the decimal sign, a parser that follows the locale would read "1.5" as 1 and
    // "0,5" as 0.5. The expected 1.5 and 0 hold when the C locale is used regardless.
    const test::CommaDecimalLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    // An absent stretch means 1, but one that is present and unreadable gives 0, the empty text
    // included.
    const std::vector<std::pair<std::optional<std::string>, float>> cases = {
        {std::nullopt, 1.0f}, {"abc", 0.0f}, {"1.5", 1.5f}, {"", 0.0f}, {"0,5", 0.0f}};
    for (const auto& [text, stretch] : cases) {
        MadeLookParts parts = madeMan();
        parts.properties.erase("stretch");
        if (text) parts.properties["stretch"] = *text;
        EXPECT_EQ(character_detail::madeAgeLook(parts).stretch, stretch) << text.value_or("(absent)");
    }
}

TEST(MadeAgeLook, DashesTheColoursRefusesUnknownGendersAndNamesTheSkeletonOfItsAge) {
    MadeLookParts parts = madeMan();
    parts.properties["age"] = "0x40";
    parts.properties["eyecolor"] = "FFFFFFFF00000000FFFFFFFF00000000";
    const MadeAgeLook look = character_detail::madeAgeLook(parts);
    // 32 hex digits are lowered and dashed in groups of 8, 4, 4, 4 and 12. Text that isn't of that
    // form, such as "hair", passes through unchanged.
    EXPECT_EQ(look.skinColor, "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(look.hairColor, "hair");
    EXPECT_EQ(look.eyeColor, "ffffffff-0000-0000-ffff-ffff00000000");
    EXPECT_EQ(look.gender, 2u);
    const std::uint64_t skeleton = hash::scenegraphKey(skeletonModelName(7));
    // The skeleton's key comes from hashing the model name for age index 7, split into low and
    // high halves as in nameKey, but with a fixed group in place of 0xFFFFFFFF.
    EXPECT_EQ(look.skeleton,
              (ResourceKey{0xE519C933, 0x1C0532FA, std::uint32_t(skeleton), std::uint32_t(skeleton >> 32)}));
    EXPECT_EQ(look.outfits, parts.outfitParts);
    EXPECT_TRUE(look.overlayCategories.empty());
    EXPECT_EQ(character_detail::madeAgeLook(withOverlays(parts)).overlayCategories,
              (std::vector<std::uint32_t>{0x10, 0x20}));

    // 4294967297 is 2^32 + 1, which would become the valid gender 1 if it were cut to 32 bits
    // before the check.
    for (const char* gender : {"0", "3", "", "4294967297"}) {
        parts.properties["gender"] = gender;
        EXPECT_EQ(test::failureOf([&] { character_detail::madeAgeLook(parts); }),
                  "made character file: a gender that isn't known")
            << gender;
    }
    // The age is refused first; nothing is asked of the catalogs.
    parts.properties["age"] = "32";
    // The gender still holds the last refused value from the loop, so both properties are wrong
    // here and the message shows which is checked first.
    EXPECT_EQ(test::failureOf([&] { character_detail::madeAgeLook(parts); }),
              "made character file: an age that isn't known: 32");
    FakeCharacterAssets assets;
    parts.properties["age"] = "8";
    EXPECT_EQ(test::failureOf([&] { made(assets, parts); }), "made character file: a gender that isn't known");
    EXPECT_TRUE(assets.calls.empty());
    parts.properties["gender"] = "1";
    EXPECT_EQ(character_detail::madeAgeLook(parts).gender, 1u);
}

TEST(MadeCharacterPackage, StoresTheTemplateTheMadeLooksTheShapeFromTheFaceTextAndItsOneAge) {
    FakeCharacterAssets assets;
    const MadeLookParts parts = madeMan();
    const dbpf::PackageImage image = made(assets, parts);
    dbpf::PackageImage expected = newCharacterPackage(characterTemplate(), character(), kPacks);
    addMadeLookRecords(expected, character_detail::madeAgeLook(parts));
    addFaceShapeRecord(expected, faceshape::write(*assets.madeShape));
    std::vector<ResourceKey> keys = keysOf(expected);
    const std::vector<ResourceKey> age = ageKeys(3, faceMaterialName(kGuid, 3, 0));
    keys.insert(keys.end(), age.begin(), age.end());
    EXPECT_EQ(keysOf(image), keys);
    for (std::size_t i = 0; i < expected.resources.size(); ++i)
        EXPECT_EQ(image.resources[i].bytes, expected.resources[i].bytes) << i;
    EXPECT_EQ(callsStartingWith(assets, "madeFaceShape"),
              std::vector<std::string>{"madeFaceShape faceText 01234567-89ab-cdef-0123-456789abcdef"});
    // A made character has a single age, so there are two vertex questions, one per level of
    // detail, where a newborn's file takes 14.
    EXPECT_EQ(callsStartingWith(assets, "madeFaceVertices"),
              (std::vector<std::string>{"madeFaceVertices faceText 01234567-89ab-cdef-0123-456789abcdef 3 0 full",
                                        "madeFaceVertices faceText 01234567-89ab-cdef-0123-456789abcdef 3 0 low"}));

    // The image above is already built, so the reset affects just the second build.
    assets.madeShape.reset();
    EXPECT_EQ(test::failureOf([&] { made(assets, parts); }), "made character file: its face shape can't be made");
}

TEST(MadeCharacterPackage, AddsGlassesThenABeardAfterTheFacesSevenResources) {
    FakeCharacterAssets assets;
    const dbpf::PackageImage image = made(assets, withOverlays(madeMan()));
    const std::vector<ResourceKey> all = keysOf(image);
    const std::vector<ResourceKey> face = ageKeys(3, faceMaterialName(kGuid, 3, 0));
    // Finds where the face begins, behind the template, look and shape records. Comparing from
    // there to the end also proves that nothing follows the last overlay.
    const auto faceAt = std::ranges::find(all, face[0]);
    ASSERT_NE(faceAt, all.end());
    std::vector<ResourceKey> expected = face;
    // An overlay has one level of detail, so there is no LOD15 pair, and its materials stand
    // before its shape, one per subset. The shape name adds a 0 to the base: "age3_1" gives
    // "age3_10_shpe".
    const auto overlay = [&](const std::string& base, const std::vector<std::uint32_t>& numbers) {
        expected.push_back(nameKey(kNodeType, base + "_gmnd"));
        expected.push_back(nameKey(kMeshType, base + "_gmdc"));
        for (const std::uint32_t n : numbers)
            expected.push_back(nameKey(kMaterialType, faceMaterialName(kGuid + n, 3, 0) + "_txmt"));
        expected.push_back(nameKey(kShapeType, base + "0_shpe"));
        expected.push_back(nameKey(kModelType, base + "_cres"));
    };
    overlay("age3_1", {1});
    overlay("age3_2", {2, 3});
    EXPECT_EQ(std::vector<ResourceKey>(faceAt, all.end()), expected);

    const FileResources file(image);
    const scenegraph::Shape glasses = scenegraph::parseShape(file.at(nameKey(kShapeType, "age3_10_shpe")));
    ASSERT_EQ(glasses.parts.size(), 1u);
    EXPECT_EQ(glasses.parts[0].subset, "frame");
    EXPECT_EQ(glasses.parts[0].material, hash::lowered(faceMaterialName(kGuid + 1, 3, 0)));
    const scenegraph::Shape beard = scenegraph::parseShape(file.at(nameKey(kShapeType, "age3_20_shpe")));
    ASSERT_EQ(beard.parts.size(), 2u);
    EXPECT_EQ(beard.parts[1].subset, "moustache");
    EXPECT_EQ(beard.parts[1].material, hash::lowered(faceMaterialName(kGuid + 3, 3, 0)));

    // The fit takes the overlay's and reference's catalog positions and the face's full-detail meshes.
    ASSERT_EQ(assets.fits.size(), 2u);
    // A second, untouched catalog supplies the expected input, so it doesn't depend on what the
    // build did to the first one.
    const FakeCharacterAssets catalog;
    const auto& glassesCatalog = catalog.overlays.at(FakeCharacterAssets::keyOf(FakeCharacterAssets::kGlasses));
    // Computes the expected positions apart from assets, whose call log the same question would
    // extend.
    FakeCharacterAssets positions;
    EXPECT_EQ(assets.fits[0].overlay, positions.meshPositions(glassesCatalog.mesh));
    EXPECT_EQ(assets.fits[0].reference, positions.meshPositions(glassesCatalog.referenceMesh));
    EXPECT_EQ(assets.fits[0].colours, glassesCatalog.referenceColours);
    EXPECT_EQ(assets.fits[0].face, positions.meshPositions(catalog.resources.at(FakeCharacterAssets::keyOf(
                                       {kMeshType, FakeCharacterAssets::kCatalogGroup, 8 << 8 | 2 << 4, 0}))));
    EXPECT_EQ(assets.fits[0].newFace, FakeCharacterAssets::vertices(3, 0, false).positions);
    // Both overlays are fitted against the same pair of old and new face; the beard doesn't see
    // the already fitted glasses.
    EXPECT_EQ(assets.fits[1].face, assets.fits[0].face);
    EXPECT_EQ(assets.fits[1].newFace, assets.fits[0].newFace);

    // The overlay mesh holds the fitted positions, its model the overlay mesh's morphs and no grips.
    const auto mesh = scenegraph::parseMesh(file.at(nameKey(kMeshType, "age3_1_gmdc")));
    std::vector<float> fitted = assets.fits[0].overlay;
    // The fake fit answers with the overlay's positions raised by 1, so matching values prove that
    // the fit's result was written and not the catalog's positions.
    for (float& value : fitted)
        value += 1.0f;
    EXPECT_EQ(scenegraph::floats(mesh.elements.at(0)), fitted);
    const rcol::Resource model = rcol::read(file.at(nameKey(kModelType, "age3_2_cres")));
    for (const rcol::Block& block : model.blocks) {
        if (const auto* shapeRef = std::get_if<rcol::ShapeRef>(&block)) {
            EXPECT_EQ(shapeRef->valueNames, std::vector<std::string>{"beard::fit"});
        }
        EXPECT_FALSE(std::holds_alternative<rcol::DataList>(block));
    }
}

// Checks every file-wide promise of a new character file.
void expectWholeFile(const dbpf::PackageImage& image) {
    // Writes the image and reads it back, so the checks below see the finished file and not the
    // in-memory resources.
    const FileResources file(image);
    dbpf::verifyPackage(file.bytes);
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> keys;
    // Inserting reports whether the key is new; a repeated type, group and instance pair fails
    // here.
    for (const auto& [key, bytes] : file.resources)
        EXPECT_TRUE(keys.insert({key.type, key.group, key.instance, key.instanceHigh}).second)
            << std::hex << key.type << " " << key.instance;
    for (const auto& [key, bytes] : file.resources) {
        if (key.type == kNodeType || key.type == kModelType) {
            // Nodes and models may link just to resources of this same file, so a key that was
            // renamed on one side alone is caught here.
            for (const scenegraph::Link& link : scenegraph::parseContainer(bytes).links)
                EXPECT_TRUE(file.has({link.type, link.group, link.instance, link.instanceHigh}))
                    << std::hex << key.instance << " links " << link.type << " " << link.instance;
        }
        std::string name;
        const bool face = key.type == kNodeType || key.type == kMeshType || key.type == kShapeType ||
                          key.type == kModelType || key.type == kMaterialType;
        if (!face) continue;
        const rcol::Resource resource = rcol::read(bytes);
        // Takes the name from the first block, whichever type it has. A block without a resource
        // name leaves the string empty, and the prefix check below then fails.
        std::visit(
            [&](const auto& block) {
                if constexpr (requires { block.resource.name; }) name = block.resource.name;
            },
            resource.blocks.at(0));
        ASSERT_TRUE(name.starts_with("#0x6f000001!")) << name;
        // The prefix "#0x6f000001!" is 12 characters long. Hashing what follows it has to give the
        // key the resource is stored under, otherwise the name and the key have drifted apart.
        EXPECT_EQ(nameKey(key.type, name.substr(12)), key) << name;
    }
    // The definition is looked up in group 0xFFFFFFFF, although the template has it in 0x7F00B002.
    // Its name joins the file name and the first name.
    EXPECT_EQ(objd::parse(file.at({kDefinitionType, 0xFFFFFFFF, 0x80, 0})).name, "N001_User00002 - Ann");
}

TEST(CharacterPackageFiles, ANewbornsAndAMadeZorasFilesAreWholeAndSelfContained) {
    FakeCharacterAssets assets;
    const dbpf::PackageImage baby = newborn(assets);
    expectWholeFile(baby);
    // The temporary lives until the end of this statement, so the reference returned by at stays
    // valid while the shape is parsed.
    EXPECT_EQ(faceshape::parse(FileResources(baby).at(kFaceShapeKey)).meshes, assets.newbornShape->meshes);
    const dbpf::PackageImage adult = made(assets, withOverlays(madeMan()));
    expectWholeFile(adult);
    EXPECT_EQ(faceshape::parse(FileResources(adult).at(kFaceShapeKey)).meshes, assets.madeShape->meshes);
}

TEST(CharacterPackageFiles, AMadeZorasFaceRebuildsWithoutLosingAResourceOfItsAge) {
    FakeCharacterAssets assets;
    const FileResources file(made(assets, withOverlays(madeMan())));
    FaceOverlays overlays;
    overlays.skinMaterial = "base_face";
    overlays.layers = {{"brow_tx", "brows"}};
    overlays.overlayEntries = {"madeBrows"};
    // The file already uses the numbers kGuid to kGuid + 3 for the face, frame, beard and
    // moustache. Starting at + 10 gives the rebuilt face a name that can't be confused with any of
    // them.
    const std::vector<std::uint8_t> rebuilt = rebuildFace(file.bytes, overlays, kGuid + 10, {});
    dbpf::verifyPackage(rebuilt);
    const dbpf::PackageImage after = dbpf::readImage(rebuilt);
    const std::vector<ResourceKey> kept = keysOf(after);
    const ResourceKey oldMaterial = nameKey(kMaterialType, faceMaterialName(kGuid, 3, 0) + "_txmt");
    for (const auto& [key, bytes] : file.resources)
        if (key != oldMaterial) {
            EXPECT_NE(std::ranges::find(kept, key), kept.end()) << std::hex << key.type << " " << key.instance;
        }
    EXPECT_NE(std::ranges::find(kept, nameKey(kMaterialType, faceMaterialName(kGuid + 10, 3, 0) + "_txmt")),
              kept.end());
    // One material is replaced by one other. An equal count shows that the old one isn't kept
    // beside the new and that nothing else was added.
    EXPECT_EQ(kept.size(), file.resources.size());
}

} // namespace
} // namespace wrn::sim
