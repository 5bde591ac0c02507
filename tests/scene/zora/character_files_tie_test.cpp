/*
 * Runs the writer of character files from end to end, with SceneCharacterAssets between the sim
 * and the scene. The fixture prepares two parents with genomes and files, a small catalog and an
 * opened install; madeZora and newborn then create characters, and files() hands everything to the
 * writer through callbacks. Characters must be made before files() is called, because it takes its
 * copy of the looks at that moment. The tests parse the written packages again and compare their
 * faces with what the scene's functions give directly.
 */
#include "scene/zora/character_assets.h"

#include "formats/hash.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "scene/assets/assets.h"
#include "scene/zora/made_look.h"
#include "scene/zora/mesh_overlay_fit.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_face_shape.h"
#include "sim/saving/characters/new_character_files.h"
#include "sim/saving/characters/new_character_files_fixture.h"
#include "support/character_install.h"
#include "support/new_character_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The Zora that Make New Character made and bore on the lot get character files at save time: the writer asks the
// scene for their faces through the adapter, over a skin catalog install.
namespace wrn::test {
namespace {

constexpr std::uint32_t kMeshType = 0xAC4F8687;
constexpr std::uint32_t kDefinitionType = 0x4F424A44;
const std::vector<std::uint8_t> kInstalledPacks{0x50, 0x41, 0x43, 0x4B};

// The resource of the type and instance in a written character file.
std::optional<std::vector<std::uint8_t>> resourceOf(const std::vector<std::uint8_t>& file, std::uint32_t type,
                                                    std::uint32_t instance) {
    // The package is opened over the caller's bytes through a span, so those bytes must outlive
    // it; here both last until the return.
    dbpf::Package package{std::span<const std::uint8_t>(file)};
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == type && entry.key.instance == instance) return package.read(entry);
    return std::nullopt;
}

class CharacterFilesTie : public NewCharacters {
protected:
    CharacterFilesTie() {
        addParents();
        lot.code.everyResource[PrimitiveHarness::kCodeGroup] = {
            {{kDefinitionType, PrimitiveHarness::kCodeGroup, 0x80, 0}, sim::newfiles::templateDefinition()}};
        useCatalog();
        catalog.skins = {{kSkinTone, 1.0f}};
        catalog.hairs = {{"00000001-0000-0000-0000-000000000000", 0.0f}};
        catalog.eyes = {{kEyeFamily, 0.0f}};
        // Both parents carry the same pair of equal values for genes 2, 3 and 6. Whichever half a
        // child takes, its skin tone is kSkinTone, and the tests can pass that constant when they
        // work out the expected face.
        const sim::Genome shared{{1, {"00000001-0000-0000-0000-000000000000", ""}},
                                 {2, {kSkinTone, kSkinTone}},
                                 {3, {kEyeFamily, kEyeFamily}},
                                 {6, {kSkinTone, kSkinTone}}};
        hood.saved.neighbors[1].genes = shared;
        // Gene 5 is set after the copy, because it must differ: each parent names other face
        // regions, so a child's face can be told apart by whom a region came from.
        hood.saved.neighbors[1].genes[5] = {"nose,eyes,", ""};
        hood.saved.neighbors[2].genes = shared;
        hood.saved.neighbors[2].genes[5] = {"cheeks,mouth,", ""};
        share();
        // Only the first parent's file gets this resource; the second has a face shape and nothing
        // else.
        const SceneResource packs{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, kInstalledPacks};
        // The keys 1 and 2 are the parents' neighbour numbers, the same as in the saved neighbours
        // above. The writer looks the files up by them.
        parentFiles[1] =
            install.characterFile("N001_User00001.package", {}, {}, {faceShapeResource(everyKeyParent(true)), packs});
        parentFiles[2] =
            install.characterFile("N001_User00002.package", {}, {}, {faceShapeResource(everyKeyParent(false))});
        // Two steps up from a character file: past the folder that holds it, to the folder above.
        // The writer gets this one as the place for its new files.
        folder = parentFiles[1].parent_path().parent_path();
        // Opened after both parents' files are in place, and the catalogs are then read from the
        // opened packages.
        assets = install.open();
        outfits = scene::readOutfitCatalog(assets->skinPackages(), {});
        babies = scene::readBabyCatalog(assets->skinPackages());
    }

    // An adult man of stock tone 2, and his look drawn from the outfit templates as the live lot draws it.
    std::int16_t madeZora(const std::vector<scene::AgeData>& outfitTemplates = {}) {
        locals(2, 8, 2, 0);
        EXPECT_EQ(static_cast<std::uint16_t>(run({}).value), 0x101);
        // The new character's number is in the first object array. The array is cleared afterwards
        // so that position 0 belongs to the next one made.
        const std::int16_t id = stack->objectArrays[0].at(0);
        stack->objectArrays[0].clear();
        const sim::SavedNeighbor& record = made(id);
        EXPECT_TRUE(record.madeAs);
        // The binding has to name all four stored values; the look is drawn from the first three.
        const auto& [ageCode, gender, skinTone, outfitGuid] = record.madeAs->values;
        // A fixed seed gives the same look on each run. Another seed may draw other parts and
        // change what the tests expect.
        scene::OutfitRandom random{31};
        madeLooks[id] = scene::makeLook({ageCode, gender, skinTone}, outfitTemplates, outfits, random);
        named(id);
        lot.world.languageNames[id] = {{"Ana", "Lee"}};
        return id;
    }

    std::int16_t newborn() {
        locals(0, 0, 0, 0);
        const std::int16_t id = bornChild();
        named(id);
        return id;
    }

    // The number goes into the first name, so 5 becomes "Zora5" and no two characters share one.
    void named(std::int16_t id) {
        lot.world.firstNames[id] = "Zora" + std::to_string(id);
        lot.world.surnames[id] = "Lee";
    }

    sim::NewCharacterFiles files(scene::SceneCharacterAssets& answers) {
        const sim::CharacterFileOf characterFile = [this](std::int16_t id) -> std::optional<std::filesystem::path> {
            const auto found = parentFiles.find(id);
            // A number without a file gives no path; only the two parents are in this map.
            return found == parentFiles.end() ? std::nullopt : std::optional(found->second);
        };
        // The looks are converted before the callback is built, and the callback returns pointers
        // into this local map. They hold only while this function runs, so the result must not
        // keep them.
        std::map<std::int16_t, sim::MadeZoraLook> looks;
        for (const auto& [id, look] : madeLooks)
            looks[id] = scene::characterFileLook(look);
        const sim::MadeLooks lookOf = [&looks](std::int16_t id) -> const sim::MadeZoraLook* {
            const auto found = looks.find(id);
            // A newborn has no made look and gets null here; its face comes from its parents.
            return found == looks.end() ? nullptr : &found->second;
        };
        return sim::newCharacterFiles(lot.world, lot.code, characterFile, answers, folder, lookOf);
    }

    CharacterInstall install;
    std::map<std::int16_t, std::filesystem::path> parentFiles;
    std::filesystem::path folder;
    std::unique_ptr<scene::Assets> assets;
    scene::OutfitCatalog outfits;
    scene::BabyCatalog babies;
    std::map<std::int16_t, scene::MadeLook> madeLooks;
};

// Covers both sources of a face in one save: a template for the grown Zora, and two parents' files
// for the baby.
TEST_F(CharacterFilesTie, AMadeZoraAndANewbornGetFilesHoldingTheFacesTheSceneMakes) {
    const std::int16_t grown = madeZora();
    const std::int16_t baby = newborn();
    const scene::MadeLook& look = madeLooks.at(grown);
    ASSERT_EQ(look.faceTemplate, scene::catalogGuid(kTemplateFamily)) << "the catalog's one template";
    // A look with problems would be refused, so this must hold before the files are worth
    // checking.
    ASSERT_TRUE(look.problems.empty());

    scene::SceneCharacterAssets answers(*assets, &outfits, babies);
    const sim::NewCharacterFiles written = files(answers);
    ASSERT_EQ(written.leftOut, "");
    ASSERT_EQ(written.files.size(), 2u);
    EXPECT_EQ(written.zoraIds, (std::set<std::int16_t>{grown, baby}));
    std::map<std::int16_t, const sim::NewCharacterFile*> byZora;
    // The map keeps pointers into written.files, which is const and outlives it, so they stay
    // valid to the end of the test.
    for (const sim::NewCharacterFile& file : written.files) {
        EXPECT_NO_THROW(dbpf::verifyPackage(file.bytes)) << file.path;
        byZora[file.zoraId] = &file;
    }
    // The lookups below use operator[], which would insert a null pointer for a missing number.
    // This check stops the test first.
    ASSERT_TRUE(byZora.contains(grown) && byZora.contains(baby));

    // A lambda with a result can't use ASSERT, so a missing resource is reported and an empty
    // shape returned, which then fails the comparison as well.
    const auto shapeOf = [](const sim::NewCharacterFile& file) {
        const auto bytes = resourceOf(file.bytes, faceshape::kResourceType, 1);
        EXPECT_TRUE(bytes);
        return bytes ? faceshape::parse(*bytes) : faceshape::FaceShape{};
    };
    const auto madeShape = scene::madeFaceShape(*assets, outfits.faceTemplates, look.faceTemplate, kSkinTone);
    ASSERT_TRUE(madeShape);
    EXPECT_EQ(shapeOf(*byZora[grown]).meshes, madeShape->meshes);

    const sim::SavedNeighbor& child = made(baby);
    // The child's first two made values are its parents' numbers, which lead to their files, and
    // its made texts take the place of the face regions. The expected face thus follows what the
    // birth recorded and not a repeat of the draw.
    const auto bornShape =
        scene::newbornFaceShape(*assets, scene::faceShapeOf(parentFiles[child.madeValues[0]]),
                                scene::faceShapeOf(parentFiles[child.madeValues[1]]), child.madeTexts, kSkinTone);
    ASSERT_TRUE(bornShape);
    EXPECT_EQ(shapeOf(*byZora[baby]).meshes, bornShape->meshes);

    // The grown Zora's own adult face mesh holds the template's face.
    const auto mesh =
        resourceOf(byZora[grown]->bytes, kMeshType, static_cast<std::uint32_t>(hash::scenegraphKey("age3_0_gmdc")));
    ASSERT_TRUE(mesh);
    const auto vertices =
        scene::madeFaceVertices(*assets, outfits.faceTemplates, look.faceTemplate, kSkinTone, 3, 0, false);
    ASSERT_TRUE(vertices);
    EXPECT_EQ(scene::meshPositions(*mesh), vertices->positions);
    // Equal positions alone would also hold if neither side applied the template, so the result is
    // compared with the unchanged base face too.
    EXPECT_NE(vertices->positions,
              scene::meshPositions(*assets->byKey(linkOf(sceneKey(scenetype::kGmdc, "face_gmnd_gmdc")))))
        << "the template should move the face";
}

// The one outfit template brings its own face, which the look records as kFaceNotMade. One such
// problem is enough to stop the save: no file is written, and the reason names the neighbour. Only
// the start and end of that message are checked, so the wording between them may change.
TEST_F(CharacterFilesTie, AMadeLookWhoseFaceAnOutfitBringsIsRefused) {
    scene::AgeData facedOutfit;
    facedOutfit.properties = {{"age", "8"}, {"gender", "2"}, {"species", "1"}, {"validparts", "8"}};
    const std::int16_t grown = madeZora({facedOutfit});
    ASSERT_EQ(madeLooks.at(grown).problems, (std::vector<std::string>{scene::kFaceNotMade}));

    scene::SceneCharacterAssets answers(*assets, &outfits, babies);
    const sim::NewCharacterFiles written = files(answers);
    EXPECT_TRUE(written.files.empty());
    EXPECT_THAT(written.leftOut, testing::StartsWith("a made Zora's look isn't fully made yet (neighbor " +
                                                     std::to_string(grown) + ", made in outfit 0x00000000): "));
    EXPECT_THAT(written.leftOut, testing::EndsWith(scene::kFaceNotMade));
}

// The look is drawn and passed on as usual; the one difference is the null catalog given to the
// adapter. The writer must then refuse with a reason and not write a file without a face.
TEST_F(CharacterFilesTie, WithoutTheOutfitCatalogAMadeZoraIsRefused) {
    madeZora();
    scene::SceneCharacterAssets answers(*assets, nullptr, babies);
    const sim::NewCharacterFiles written = files(answers);
    EXPECT_TRUE(written.files.empty());
    EXPECT_EQ(written.leftOut, "a made Zora's look isn't known");
}

} // namespace
} // namespace wrn::test
