/*
 * Checks how the colours of an object are offered, marked as worn, kept and put back for the
 * design tool. The fixture answers questions about a model's subsets from a table and notes each
 * one, so a test can see when the cache answered instead. An object of several tiles is treated as
 * one: its tiles carry the lead's id in word 19, and models, strips and kept colours are gathered
 * over all of them.
 */
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using content::RecolourChoice;

constexpr std::uint32_t kDesignLampGuid = 0x0000E800; // drawn with "Lamp_CRES"
constexpr std::uint32_t kDesignChairGuid = 0x0000E801;
constexpr std::uint32_t kTileGuid = 0x0000E802;  // a tile of a three-tile object, all drawn with "Chair_cres"
constexpr std::uint32_t kBlankGuid = 0x0000E803; // its model names table entry is empty
constexpr std::uint32_t kZoraGuid = 0x0000E804;

// Gives the chair two subsets, a seat with three colours and a frame with two. The entries that
// end in true, red and oak, are the defaults, which the strips select when nothing else is worn.
HandLotOptions designLot() {
    HandLotOptions options;
    options.materials = {recolourMaterial(1, "Chair_cres", "seat", "chair_seat_red", "red", 0, true),
                         recolourMaterial(2, "Chair_cres", "seat", "chair_seat_blue", "blue"),
                         recolourMaterial(3, "Chair_cres", "seat", "chair_seat_green", "green"),
                         recolourMaterial(4, "Chair_cres", "frame", "chair_frame_oak", "oak", 0, true),
                         recolourMaterial(5, "Chair_cres", "frame", "chair_frame_ash", "ash")};
    return options;
}

struct DesignLot {
    DesignLot() : lot(designLot()) {
        // The source captures this, so a DesignLot has to stay where it was built. Looking up an
        // unknown model adds an empty entry, which makes the answer for it an empty list.
        lot.life->designSubsetSource = [this](const std::string& model) {
            asked.push_back(model);
            return subsets[model];
        };
        // Written with a capital while the materials say seat, so the strips only come out right
        // if case is ignored.
        subsets["chair"] = {{"Seat", "Chair_cres"}, {"frame", "Chair_cres"}};
        // Each pair is a word's index and its value. Word 72 picks the entry in the model names
        // table: 0 is the chair, 3 the lamp and 2 the empty one.
        lot.addType(kDesignChairGuid, {{72, 0}});
        lot.addType(kDesignLampGuid, {{72, 3}});
        lot.addType(kTileGuid, {{10, 5}, {11, 1}, {72, 0}});
        lot.addType(kBlankGuid, {{10, 5}, {11, 2}, {72, 2}});
        lot.addType(kZoraGuid, {{9, 2}, {72, 0}});
    }
    // Three tiles of one object, led by the first.
    std::vector<sim::SimObject*> threeTiles() {
        std::vector<sim::SimObject*> tiles;
        for (int n = 0; n < 3; ++n)
            tiles.push_back(&lot.make(kTileGuid, 2.5f + static_cast<float>(n), 2.5f));
        for (sim::SimObject* tile : tiles)
            tile->objectData[19] = tiles.front()->id;
        return tiles;
    }
    HandLot lot;
    std::vector<std::string> asked;
    std::map<std::string, std::vector<scene::Assets::DesignSubset>> subsets;
};

TEST(DesignSubsetsOf, offersTheFirstTwoSubsetsOnceEachAndCachesByBareName) {
    DesignLot fixture;
    // Shade and SHADE count as one subset and the first spelling stays, so Base is the second and
    // Foot is one too many. Both models in the list below come down to the name lamp, which is why
    // the source is asked once.
    fixture.subsets["lamp"] = {{"Shade", "lampshade"}, {"SHADE", ""}, {"Base", ""}, {"Foot", ""}};
    const std::vector<std::string> models{"Lamp_CRES", "lamp"};
    const std::vector<content::DesignSubset> subsets = fixture.lot.life->designSubsetsOf(models, 7);
    ASSERT_EQ(subsets.size(), 2u);
    EXPECT_EQ(subsets[0].subset, "Shade");
    EXPECT_EQ(subsets[0].materialsModel, "lampshade");
    EXPECT_EQ(subsets[0].model, "Lamp_CRES");
    EXPECT_EQ(subsets[0].guid, 7u);
    EXPECT_EQ(subsets[1].subset, "Base");
    EXPECT_EQ(subsets[1].model, "Lamp_CRES");

    fixture.subsets["lamp"] = {{"Foot", ""}}; // asked no more: the cache answers
    const std::vector<std::string> plain{"lamp"};
    const std::vector<content::DesignSubset> again = fixture.lot.life->designSubsetsOf(plain, 8);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].model, "lamp"); // as asked
    // The cache holds only the subsets. The model's spelling and the guid are filled in from each
    // call, here 8 where the first call had 7.
    EXPECT_EQ(again[0].guid, 8u);
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"lamp"});
    EXPECT_EQ(fixture.lot.life->designCache.size(), 1u);

    const std::vector<std::string> none{"bare_cres"};
    EXPECT_TRUE(fixture.lot.life->designSubsetsOf(none, 7).empty());
    EXPECT_TRUE(fixture.lot.life->designSubsetsOf(none, 7).empty());
    EXPECT_EQ(fixture.asked, (std::vector<std::string>{"lamp", "bare"})); // the empty answer is kept too
    EXPECT_TRUE(fixture.lot.life->designCache.at("bare").empty());
}

TEST(Designable, needsALiveObjectThatIsNoZoraWithSubsets) {
    DesignLot fixture;
    EXPECT_TRUE(fixture.lot.life->designable(idOf(fixture.lot.make(kDesignChairGuid))));
    EXPECT_FALSE(fixture.lot.life->designable(idOf(fixture.lot.make(kZoraGuid)))); // the chair's model, but a Zora
    EXPECT_FALSE(fixture.lot.life->designable(idOf(fixture.lot.make(kDesignLampGuid)))); // no subsets
    // No object has this id, and the answer is a plain no.
    EXPECT_FALSE(fixture.lot.life->designable(300));
}

TEST(DesignModels, namesEveryTilesModelOnceATileAndSkipsEmptyEntries) {
    DesignLot fixture;
    std::vector<sim::SimObject*> tiles = fixture.threeTiles();
    sim::SimObject& blank = fixture.lot.make(kBlankGuid);
    // Makes the blank object a fourth member of the group. It has no model name, so three entries
    // remain.
    blank.objectData[19] = tiles.front()->id;
    const std::vector<app::LotLife::DesignModel> models = fixture.lot.life->designModels(idOf(*tiles.front()));
    ASSERT_EQ(models.size(), 3u);
    for (const app::LotLife::DesignModel& model : models) {
        EXPECT_EQ(model.model, "Chair_cres");
        EXPECT_EQ(model.group, kGroup);
    }
    // The three tiles share one model: its subsets are offered once.
    EXPECT_EQ(fixture.lot.life->designSubsets(idOf(*tiles.front())).size(), 2u);
    EXPECT_TRUE(fixture.lot.life->designModels(300).empty());
}

TEST(DesignStrips, markTheSwatchTheGroupWearsTheLastMatchWinning) {
    DesignLot fixture;
    std::vector<sim::SimObject*> tiles = fixture.threeTiles();
    auto strips = fixture.lot.life->designStrips(idOf(*tiles.front()));
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].subset, "seat");
    EXPECT_EQ(strips[0].selected, 0u); // the default red
    EXPECT_EQ(strips[1].selected, 0u);

    // Two recolours of the same subset on one tile, written in different case: both match the
    // seat, and blue wins because it comes later.
    tiles[0]->chosenRecolours = {{"chair", "SEAT", "chair_seat_green"}, {"chair", "seat", "chair_seat_blue"}};
    strips = fixture.lot.life->designStrips(idOf(*tiles.front()));
    EXPECT_EQ(strips[0].choices[strips[0].selected].family, "blue"); // the later recolour of the list
    // The first tile still wears blue, but the third comes after it in the group, so its green
    // decides.
    tiles[2]->chosenRecolours = {{"chair", "seat", "chair_seat_green"}};
    strips = fixture.lot.life->designStrips(idOf(*tiles.front()));
    EXPECT_EQ(strips[0].choices[strips[0].selected].family, "green"); // a later member
    EXPECT_EQ(strips[1].selected, 0u);                                // nothing worn on the frame: the default stays

    // A material that matches no swatch leaves the selection alone. The first tile is cleared too,
    // or its blue would still be marked.
    tiles[2]->chosenRecolours = {{"chair", "seat", "no_such"}};
    tiles[0]->chosenRecolours.clear();
    strips = fixture.lot.life->designStrips(idOf(*tiles.front()));
    EXPECT_EQ(strips[0].selected, 0u);
}

TEST(DesignKeep, putsTheKeptColoursBackAsOftenAsAsked) {
    DesignLot fixture;
    std::vector<sim::SimObject*> tiles = fixture.threeTiles();
    tiles[0]->chosenRecolours = {{"chair", "seat", "chair_seat_blue"}};
    tiles[0]->materialChanges = {{"seat", "chair_seat_blue"}};
    tiles[0]->materialNames = {"", "chair_seat_blue"};
    tiles[0]->savedMaterialNames = std::vector<std::string>{"", "chair_plain"};
    fixture.lot.life->designKeep(idOf(*tiles[1])); // any tile keeps the whole group
    ASSERT_EQ(fixture.lot.life->keptColours.size(), 3u);

    const RecolourChoice green[] = {{"Chair_cres", "seat", "chair_seat_green", "green"}};
    fixture.lot.life->handRecolour(idOf(*tiles[0]), green);
    // A tile that was kept is now gone, so restoring has to pass over it and still reach the
    // others.
    fixture.lot.world().removeOne(*tiles[2]); // this tile alone
    sim::SimObject& joined = fixture.lot.make(kTileGuid);
    joined.objectData[19] = tiles.front()->id;
    joined.chosenRecolours = {{"chair", "seat", "chair_seat_red"}};

    // The second round shows that restoring doesn't use up what was kept. Each call raises the
    // material version by one, even when the colours are already the kept ones.
    for (int call = 1; call <= 2; ++call) {
        const std::int32_t before = tiles[1]->materialVersion;
        fixture.lot.life->designRestore();
        EXPECT_EQ(tiles[1]->materialVersion, before + 1);
        ASSERT_EQ(tiles[0]->chosenRecolours.size(), 1u);
        EXPECT_EQ(tiles[0]->chosenRecolours[0].material, "chair_seat_blue");
        ASSERT_EQ(tiles[0]->materialChanges.size(), 1u);
        EXPECT_EQ(tiles[0]->materialChanges[0].material, "chair_seat_blue");
        EXPECT_EQ(tiles[0]->materialNames, (std::vector<std::string>{"", "chair_seat_blue"}));
        EXPECT_EQ(tiles[0]->savedMaterialNames, (std::vector<std::string>{"", "chair_plain"}));
        EXPECT_FALSE(tiles[1]->savedMaterialNames);   // had none, gets none back
        EXPECT_EQ(joined.chosenRecolours.size(), 1u); // joined after the keep: left alone
    }
}

} // namespace
} // namespace wrn::test
