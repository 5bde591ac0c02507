/*
 * Checks what a lot's life hands over for a save: looks changed in play, a newly picked face, and
 * whole character files for Zoras made on the lot. The tests fill the life's maps by hand, ask for
 * changedLooks, savedFace or newCharacterFiles, and compare what is returned. A look is listed
 * when its id is marked as changed and has both committed data and a character file; new files are
 * made for the world's added neighbors. Those files come back as bytes, and asking for them writes
 * nothing.
 */
#include "app/live_lot/lot_life.h"

#include "appearance_lot.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/nhood/faceshape.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "scene/zora/character_assets.h"
#include "scene/zora/newborn_face_shape.h"
#include "scene/zora/skin_composites.h"
#include "sim/core/object_type.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_look.h"
#include "support/captured_warnings.h"
#include "support/character_install.h"
#include "support/code_package_builder.h"
#include "support/object_code_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {
namespace {

using namespace wrn::test::appearance_lot;
using wrn::scene::AgeData;
using wrn::scenegraph::Link;

constexpr std::size_t kSpeciesField = 186;

// The age is the only thing that varies, so two Zoras' looks can be told apart by it. The outfits
// are links here and come out of changedLooks as resource keys.
AgeData committed(const std::string& age) {
    AgeData data;
    data.properties = {{"age", age}, {"gender", "1"}, {"species", "1"}, {"haircolor", kToneOne}};
    data.outfits[0x10001] = {hairKey(0x41), hairKey(0x42)};
    data.outfits[0x10008] = {Link{0xEBCF3E27, 0xFFFFFFFF, 3, 7}};
    return data;
}

std::vector<std::int16_t> idsOf(const std::vector<LotLife::ChangedLook>& looks) {
    std::vector<std::int16_t> ids;
    for (const LotLife::ChangedLook& look : looks)
        ids.push_back(look.neighborId);
    return ids;
}

class SavedLooks : public AppearanceLotCase {
protected:
    void SetUp() override {
        // Warnings already given are remembered by site, so a test that expects one has to start
        // with that memory cleared.
        wrn::diag::forgetWarnedSites();
        AppearanceLotCase::SetUp();
    }
};

TEST_F(SavedLooks, theChangedZoraWithAFileAndCommittedDataAreListedInAscendingIdWithCopiesOfTheirLook) {
    const std::int16_t first = std::min(neighborOf(0), neighborOf(1));
    const std::int16_t second = std::max(neighborOf(0), neighborOf(1));
    life->changedLookIds = {second, first, 777};
    life->agedLooks[second] = committed("8");
    life->agedLooks[first] = committed("16");
    life->agedLooks[777] = committed("8");      // no file
    life->changedLookIds.insert(neighborOf(2)); // a file but no committed data

    const std::vector<LotLife::ChangedLook> looks = life->changedLooks();
    ASSERT_EQ(idsOf(looks), (std::vector<std::int16_t>{first, second}));
    EXPECT_EQ(looks[0].look.properties, committed("16").properties);
    EXPECT_EQ(
        looks[0].look.outfits,
        (std::map<std::uint32_t, std::vector<wrn::dbpf::ResourceKey>>{
            {0x10001, {{wrn::scene::catalogtype::kPart, 0, 0x41, 0}, {wrn::scene::catalogtype::kPart, 0, 0x42, 0}}},
            {0x10008, {{0xEBCF3E27, 0xFFFFFFFF, 3, 7}}}}));
    EXPECT_EQ(looks[0].characterFile, life->simulation->characterFile(first)->string());
    EXPECT_EQ(looks[0].guid, *world().neighborGuid(first));
    EXPECT_NE(looks[0].guid, 0u);
    EXPECT_EQ(looks[1].guid, *world().neighborGuid(second));
    for (const LotLife::ChangedLook& look : looks)
        EXPECT_FALSE(look.face) << look.neighborId << ": no face was picked";

    // Asking must not use up changedLookIds: if the first call cleared them, this list would be
    // empty.
    const std::vector<LotLife::ChangedLook> again = life->changedLooks();
    ASSERT_EQ(idsOf(again), idsOf(looks)) << "a second save writes the same looks";
    EXPECT_EQ(again[1].look.properties, looks[1].look.properties);
}

TEST_F(SavedLooks, aPickedFaceIsHandedOnWithTheSkinFaceTheLayersAndDashedOverlayNamesInPickedOrder) {
    const std::int16_t neighbor = neighborOf(0);
    life->changedLookIds = {neighbor};
    life->agedLooks[neighbor] = committed("8");
    // Names of 32 hex digits come out dashed in groups of 8, 4, 4, 4 and 12; "plain" isn't of that
    // form and stays as it is. The name starting 0000000b is picked before the one starting
    // 0000000a, so a sorted result would be noticed.
    const std::vector<std::string> overlays{"0000000b00000000000000000000cafe", "0000000a00000000000000000000beef",
                                            "plain"};
    life->pickedFaces[neighbor] = {.faceMaterial = "picked", .overlays = overlays};
    const std::vector<LotLife::ChangedLook> looks = life->changedLooks();
    ASSERT_EQ(looks.size(), 1u);
    ASSERT_TRUE(looks[0].face);
    // The name handed on is that of the skin face, not the "picked" material stored with the face.
    EXPECT_EQ(looks[0].face->skinMaterial, "skin-face");
    EXPECT_EQ(looks[0].face->overlayEntries,
              (std::vector<std::string>{"0000000b-0000-0000-0000-00000000cafe", "0000000a-0000-0000-0000-00000000beef",
                                        "plain"}));
    // The expected layers are worked out straight from the catalog with 8, 1 and 1, the same age,
    // gender and species that committed("8") holds.
    const std::vector<wrn::sim::FaceOverlays::Layer> layers =
        wrn::scene::faceOverlayLayers(*shared()->assets, life->readyOutfitCatalog(), 8, 1, 1, overlays);
    ASSERT_EQ(looks[0].face->layers.size(), layers.size());
    for (std::size_t n = 0; n < layers.size(); ++n) {
        EXPECT_EQ(looks[0].face->layers[n].texture, layers[n].texture) << n;
        EXPECT_EQ(looks[0].face->layers[n].material, layers[n].material) << n;
    }
}

TEST_F(SavedLooks, theSkinFaceMaterialLosesATrailingTxmtOnlyWhenItIsLongerThanThat) {
    struct Case {
        const char* tone;
        std::string name;
    };
    // Each tone leads to a material whose name is tested for the suffix. The name that is just
    // "txmt" comes back whole rather than cut to nothing.
    const std::vector<Case> cases{{"00000001-AA", "face"}, {"00000002-aa", ""}, {"00000003-aa", "txmt"}};
    for (const Case& c : cases) {
        AgeData data = committed("8");
        data.properties["skincolor"] = c.tone;
        const std::optional<wrn::sim::FaceOverlays> face = life->savedFace(data, {});
        ASSERT_TRUE(face) << c.tone;
        EXPECT_EQ(face->skinMaterial, c.name) << c.tone;
    }
}

TEST_F(SavedLooks, aFaceThatCantBePreparedIsLeftOutWithAWarningAndTheLookIsStillSaved) {
    struct Case {
        const char* name;
        std::string age;
        std::string skin;
        std::string warning;
    };
    const std::vector<Case> cases{
        {"no skin face of the age", "64", "",
         "save: a Zora's new face is left out: the catalog has no skin face for it"},
        {"a material that can't be read", "8", "00000004-aa",
         "save: a Zora's new face is left out: its skin face material can't be read: "},
    };
    for (const Case& c : cases) {
        // The fixture is set up again for each case, so that neither the maps filled nor the
        // warnings given by one case reach the next.
        SetUp();
        const std::int16_t neighbor = neighborOf(0);
        AgeData data = committed(c.age);
        data.properties["skincolor"] = c.skin;
        life->changedLookIds = {neighbor};
        life->agedLooks[neighbor] = data;
        life->pickedFaces[neighbor] = {.faceMaterial = "picked", .overlays = {"a"}};
        std::vector<LotLife::ChangedLook> looks;
        const std::string log = wrn::test::warned([&] { looks = life->changedLooks(); });
        EXPECT_NE(log.find(c.warning), std::string::npos) << c.name << ": " << log;
        // Only the face is dropped: the entry stays with its properties, so a face that fails
        // doesn't cost the save the rest of the look.
        ASSERT_EQ(looks.size(), 1u) << c.name;
        EXPECT_FALSE(looks[0].face) << c.name;
        EXPECT_EQ(looks[0].look.properties, data.properties) << c.name;
    }
}

TEST_F(SavedLooks, aMadeZorasFileIsAskedForWithTheLookTheSceneDrewAndNothingIsWritten) {
    wrn::sim::SavedNeighbor made;
    made.guid = 0x5A00F7A1;
    made.personData.assign(231, 0);
    made.personData[kSpeciesField] = 0;
    made.madeAs = wrn::sim::SavedNeighbor::MadeAs{{8, 1, 0, 0x5A000001}};
    const std::optional<std::int16_t> id = world().addNeighbor(made);
    ASSERT_TRUE(id);
    // Adding the neighbor isn't enough: its id also goes into addedNeighbors, from which
    // newCharacterFiles learns who needs a file.
    world().addedNeighbors.insert(*id);
    // The look drawn for it when it came onto the lot.
    wrn::scene::MadeLook drawn;
    drawn.look = committed("8");
    drawn.faceTemplate = "drawn-face";
    // With a look already in madeLooks, newCharacterFiles takes it over; the size of 1 checked
    // later shows that no second one was stored.
    life->madeLooks[*id] = drawn;

    const wrn::test::TempFolder folder;
    const wrn::sim::NewCharacterFiles files = life->newCharacterFiles(folder.path());
    expectCharacterKept("new files");
    ASSERT_TRUE(life->characterFileLooks.contains(*id));
    // The look put into a file is the drawn one passed through characterFileLook, and the life
    // keeps it by id in characterFileLooks.
    const wrn::sim::MadeZoraLook expected = wrn::scene::characterFileLook(drawn);
    EXPECT_EQ(life->characterFileLooks.at(*id).properties, expected.properties);
    EXPECT_EQ(life->characterFileLooks.at(*id).outfitParts, expected.outfitParts);
    EXPECT_EQ(life->characterFileLooks.at(*id).face, expected.face);
    EXPECT_EQ(life->madeLooks.size(), 1u) << "the drawn look is used, none is made";
    for (const wrn::sim::NewCharacterFile& file : files.files)
        EXPECT_FALSE(std::filesystem::exists(file.path)) << file.path;
    // The loop above checks only the paths returned, so the folder as a whole is checked too,
    // which also catches a file written under another name.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SavedLooks, withoutAddedZoraNoFilesAreMade) {
    const wrn::test::TempFolder folder;
    const wrn::sim::NewCharacterFiles files = life->newCharacterFiles(folder.path());
    // Having no added neighbor isn't a failure, so leftOut stays empty as well.
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(files.leftOut.empty());
    EXPECT_TRUE(life->characterFileLooks.empty());
}

// The sample with a whole character install beside it: every catalog piece a made Zora's file is made from, and a
// person template whose object definition has the layout a character file's copy is made from.
constexpr std::uint32_t kSavedTemplateGuid = 0x5A00F7B0;
constexpr std::uint32_t kTemplateGroup = 0x7F00F7B0;
constexpr std::uint32_t kMadeGuid = 0x5A00F7B1;
// 110 words take 220 bytes, which with the 64-byte name make up 284.
constexpr std::size_t kTemplateWords = 110; // the 284 fixed bytes after the 64-byte name
// This word holds the length of the name that follows the words, 13 for "made template".
constexpr std::size_t kTrailingWord = 108;
constexpr std::size_t kTemplateGuidWord = 70;
constexpr std::uint32_t kInstalledPacksType = 0xEBFEE342;
const std::vector<std::uint8_t> kInstalledPacks{0x50, 0x41, 0x43, 0x4B};
// A hair value given by the test itself, so that finding it in the file shows the drawn look was
// used and not one made afresh.
const std::string kDrawnHair = "0000000d-0000-0000-0000-00000000000d";

// The order matters: the old life goes before its assets are replaced, the packages are written
// before the new assets open them, and the new life is built last, over those assets.
std::unique_ptr<wrn::test::LiveLotFixture> characterFilesLot() {
    auto fixture = std::make_unique<wrn::test::LiveLotFixture>();
    fixture->life.reset(); // made over the assets replaced below
    const std::filesystem::path res = fixture->sample().install() / "Base/TZData/Res";
    const wrn::test::CharacterInstall characters;
    wrn::test::writeFile(res / "Catalog/Skins/Skins.package", wrn::test::packageBytes(characters.skinResources));
    wrn::test::writeFile(res / "3D/characters.package", wrn::test::packageBytes(characters.sceneResources));

    const std::filesystem::path objects = res / "Objects/objects.package";
    // The package is read in a scope of its own, so it is destroyed before its path is written
    // again.
    wrn::test::SceneResources code;
    {
        wrn::dbpf::Package package(objects);
        // The compression directory describes the entries as they were packed before, so it isn't
        // copied into the rebuilt package.
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type != wrn::dbpf::kCompressionDirectoryType)
                code.push_back({entry.key, package.read(entry)});
    }
    const std::string name = "made template";
    std::vector<std::uint16_t> words(kTemplateWords, 0);
    words[wrn::sim::kKindWord] = wrn::sim::kPersonKind;
    // A guid takes two 16-bit words, low half first: 0x5A00F7B0 is stored as 0xF7B0 and then
    // 0x5A00.
    words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(kSavedTemplateGuid);
    words[wrn::sim::kGuidLowWord + 1] = static_cast<std::uint16_t>(kSavedTemplateGuid >> 16);
    words[kTrailingWord] = static_cast<std::uint16_t>(name.size());
    code.push_back({{wrn::test::codetype::kObjd, kTemplateGroup, 0x80, 0},
                    wrn::test::objdResource(name, words, std::vector<std::uint8_t>(name.begin(), name.end())).bytes});
    wrn::test::writeFile(objects, wrn::test::packageBytes(code));

    fixture->assets = std::make_unique<wrn::scene::Assets>(fixture->sample().install());
    fixture->life = std::make_unique<app::LotLife>(fixture->load(), *fixture->assets, nullptr);
    return fixture;
}

class NewCharacterFiles : public wrn::test::LiveLotCase {
protected:
    static void SetUpTestSuite() { shared() = characterFilesLot(); }
    void SetUp() override {
        wrn::diag::forgetWarnedSites();
        LiveLotCase::SetUp();
        // The save's other character files hold the installed packs record a new file copies.
        wrn::test::writeFile(hood / "Characters/N001_User00000.package",
                             wrn::test::packageBytes({{{kInstalledPacksType, 0xFFFFFFFF, 1, 0}, kInstalledPacks}}));
    }

    // An adult man of stock tone 2 made on the lot from the template, as Make New Character leaves him.
    std::int16_t madeZora() {
        wrn::sim::CodeSource& code = life->simulation->code();
        const wrn::sim::ObjectType* model = code.objectType(kSavedTemplateGuid);
        EXPECT_NE(model, nullptr) << "the template is among the lot's types";
        if (!model) return 0;
        // This is a copy, so the template's own type stays as it was. The new guid differs from
        // the template's only in the low word, 0xF7B1 against 0xF7B0, and the template's guid is
        // kept in words 70 and 71.
        wrn::sim::ObjectType type = *model;
        std::vector<std::uint16_t>& words = type.definition.words;
        words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(kMadeGuid);
        words[wrn::sim::kGuidLowWord + 1] = static_cast<std::uint16_t>(kMadeGuid >> 16);
        words[kTemplateGuidWord] = static_cast<std::uint16_t>(kSavedTemplateGuid);
        words[kTemplateGuidWord + 1] = static_cast<std::uint16_t>(kSavedTemplateGuid >> 16);
        // The words must be set before this call, since the type is moved away here.
        EXPECT_TRUE(code.addMadeObjectType(std::move(type)));
        wrn::sim::SavedNeighbor made;
        made.guid = kMadeGuid;
        made.personData.assign(231, 0);
        made.madeAs = wrn::sim::SavedNeighbor::MadeAs{{8, 2, 2, 0}};
        const std::optional<std::int16_t> id = world().addNeighbor(made);
        EXPECT_TRUE(id);
        if (!id) return 0;
        world().addedNeighbors.insert(*id);
        world().firstNames[*id] = "Ana";
        world().surnames[*id] = "Lee";
        world().languageNames[*id] = {{"Ana", "Lee"}};
        return *id;
    }

    // Matches type and instance only and gives the first such entry; group and high instance are
    // ignored. The package is opened on a view of `file`, so those bytes must stay alive during
    // the call, while the result is a vector of its own.
    static std::optional<std::vector<std::uint8_t>> resourceOf(const std::vector<std::uint8_t>& file,
                                                               const wrn::dbpf::ResourceKey& key) {
        wrn::dbpf::Package package{std::span<const std::uint8_t>(file)};
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            if (entry.key.type == key.type && entry.key.instance == key.instance) return package.read(entry);
        return std::nullopt;
    }

    wrn::test::TempFolder save;
    // Built from `save`, so it must be declared after it: members are initialized in the order of
    // declaration.
    std::filesystem::path hood = save / "N001";
};

// The file of a made Zora holds the look the lot drew for it, or, for one never drawn, the look made for it then
// by the same rules and kept for the next asking; its face shape is the one its face template makes. Nothing is
// written: the save writes the bytes.
TEST_F(NewCharacterFiles, aMadeZorasWholeFileHoldsTheLookTheLotDrewOrMakesOne) {
    for (const bool drawn : {true, false}) {
        SetUp();
        const std::int16_t id = madeZora();
        ASSERT_NE(id, 0);
        const wrn::sim::SavedNeighbor& neighbor = *world().neighbor(id);
        // In the other round nothing is stored, and newCharacterFiles has to make the look itself
        // and leave it in madeLooks.
        if (drawn) {
            // As addCreatedZora drew it, its hair a colour of its own.
            wrn::scene::MadeLook look = life->madeLook(id, *neighbor.madeAs);
            ASSERT_TRUE(look.problems.empty()) << look.problems.front();
            look.look.properties["haircolor"] = kDrawnHair;
            life->madeLooks[id] = look;
        }
        const wrn::sim::NewCharacterFiles files = life->newCharacterFiles(hood);
        ASSERT_EQ(files.leftOut, "") << (drawn ? "drawn" : "never drawn");
        ASSERT_EQ(files.files.size(), 1u);
        const wrn::sim::NewCharacterFile& file = files.files.front();
        EXPECT_EQ(file.zoraId, id);
        // SetUp has already put number 00000 in this folder, and the new file is numbered 00001.
        EXPECT_EQ(file.path, hood / "Characters" / "N001_User00001.package");
        EXPECT_NO_THROW(wrn::dbpf::verifyPackage(file.bytes));
        EXPECT_FALSE(std::filesystem::exists(file.path)) << "only bytes";

        ASSERT_TRUE(life->madeLooks.contains(id)) << "the look is kept";
        const wrn::scene::MadeLook& look = life->madeLooks.at(id);
        const auto ageData = resourceOf(file.bytes, wrn::sim::kAgeDataKey);
        ASSERT_TRUE(ageData);
        const wrn::propset::Map properties = wrn::propset::parse(*ageData);
        ASSERT_TRUE(properties.contains("haircolor"));
        // When never drawn, the hair in the file is compared with the look the life kept, so the
        // two must agree.
        EXPECT_EQ(properties.at("haircolor"), drawn ? kDrawnHair : look.look.properties.at("haircolor"));
        const auto shape = resourceOf(file.bytes, wrn::sim::kFaceShapeKey);
        ASSERT_TRUE(shape);
        // The expected shape is made again from the kept look's face template, so the stored one
        // has to match that template. Only the meshes are compared.
        const auto made = wrn::scene::madeFaceShape(*shared()->assets, life->readyOutfitCatalog().faceTemplates,
                                                    look.faceTemplate, wrn::test::kSkinTone);
        ASSERT_TRUE(made);
        EXPECT_EQ(wrn::faceshape::parse(*shape).meshes, made->meshes);
    }
}

} // namespace
} // namespace app
