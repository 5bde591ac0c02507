#include "app/live_lot/lot_life.h"

#include "appearance_lot.h"
#include "diag/log.h"
#include "scene/zora/character_assets.h"
#include "scene/zora/skin_composites.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

using namespace wrn::test::appearance_lot;
using wrn::scene::AgeData;
using wrn::scenegraph::Link;

constexpr std::size_t kSpeciesField = 186;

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

    const std::vector<LotLife::ChangedLook> again = life->changedLooks();
    ASSERT_EQ(idsOf(again), idsOf(looks)) << "a second save writes the same looks";
    EXPECT_EQ(again[1].look.properties, looks[1].look.properties);
}

TEST_F(SavedLooks, aPickedFaceIsHandedOnWithTheSkinFaceTheLayersAndDashedOverlayNamesInPickedOrder) {
    const std::int16_t neighbor = neighborOf(0);
    life->changedLookIds = {neighbor};
    life->agedLooks[neighbor] = committed("8");
    const std::vector<std::string> overlays{"0000000b00000000000000000000cafe", "0000000a00000000000000000000beef",
                                            "plain"};
    life->pickedFaces[neighbor] = {.faceMaterial = "picked", .overlays = overlays};
    const std::vector<LotLife::ChangedLook> looks = life->changedLooks();
    ASSERT_EQ(looks.size(), 1u);
    ASSERT_TRUE(looks[0].face);
    EXPECT_EQ(looks[0].face->skinMaterial, "skin-face");
    EXPECT_EQ(looks[0].face->overlayEntries,
              (std::vector<std::string>{"0000000b-0000-0000-0000-00000000cafe", "0000000a-0000-0000-0000-00000000beef",
                                        "plain"}));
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
    world().addedNeighbors.insert(*id);
    // The look drawn for it when it came onto the lot.
    wrn::scene::MadeLook drawn;
    drawn.look = committed("8");
    drawn.faceTemplate = "drawn-face";
    life->madeLooks[*id] = drawn;

    const wrn::test::TempFolder folder;
    const wrn::sim::NewCharacterFiles files = life->newCharacterFiles(folder.path());
    expectCharacterKept("new files");
    ASSERT_TRUE(life->characterFileLooks.contains(*id));
    const wrn::sim::MadeZoraLook expected = wrn::scene::characterFileLook(drawn);
    EXPECT_EQ(life->characterFileLooks.at(*id).properties, expected.properties);
    EXPECT_EQ(life->characterFileLooks.at(*id).outfitParts, expected.outfitParts);
    EXPECT_EQ(life->characterFileLooks.at(*id).face, expected.face);
    EXPECT_EQ(life->madeLooks.size(), 1u) << "the drawn look is used, none is made";
    for (const wrn::sim::NewCharacterFile& file : files.files)
        EXPECT_FALSE(std::filesystem::exists(file.path)) << file.path;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SavedLooks, withoutAddedZoraNoFilesAreMade) {
    const wrn::test::TempFolder folder;
    const wrn::sim::NewCharacterFiles files = life->newCharacterFiles(folder.path());
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(files.leftOut.empty());
    EXPECT_TRUE(life->characterFileLooks.empty());
}

} // namespace
} // namespace app
