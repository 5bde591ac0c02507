/*
 * Tests how recolour choices are applied to objects on a lot and read back. RecolourLot sets up a
 * lot with a small catalog and four object types, and logs the models whose design subsets are
 * asked for. handRecolour takes an object's id and a list of choices, and the tests then look at
 * the recolours worn, the material changes and the material counter of the tiles. handRecolourOf
 * goes the other way and finds the recolour that a group wears.
 */
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using content::RecolourChoice;

constexpr std::uint32_t kRecolourChairGuid = 0x0000E700; // one tile drawn with "Chair_cres"
constexpr std::uint32_t kTableGuid = 0x0000E701;         // one tile drawn with "table"
constexpr std::uint32_t kOtherTableGuid = 0x0000E702;
constexpr std::uint32_t kNamelessGuid = 0x0000E703; // no entry in the model names table

// The chair is drawn with "Chair_cres", and the tests expect this choice to fit it: neither case
// nor the "_cres" ending counts when models are compared.
const RecolourChoice kRed{"CHAIR", "seat", "chair_seat_red", "red"};
const RecolourChoice kBlue{"Chair_cres", "seat", "chair_seat_blue", "blue"};
const RecolourChoice kRedSeat{"CHAIR", "Seat", "chair_seat_red", "red"};
const RecolourChoice kOak{"table", "top", "table_top_oak", "oak"};
const RecolourChoice kPlaid{"fabric_cres", "SEAT", "fabric_plaid", "plaid"};
const RecolourChoice kSilk{"shade_mat", "shade", "shade_silk", "silk"};

// The recolour catalog: the chair's seat in two colours, the table's top, a fabric any seat may take and a shade
// sold only with the table.
HandLotOptions recolourLot() {
    HandLotOptions options;
    // The last argument is the type a material is sold with. With 0 the fabric is tied to none,
    // while the shade can go on the table type alone.
    options.materials = {recolourMaterial(1, "Chair_cres", "seat", "chair_seat_red", "red", kMasterGuid),
                         recolourMaterial(2, "Chair_cres", "seat", "chair_seat_blue", "blue", kMasterGuid),
                         recolourMaterial(3, "table", "top", "table_top_oak", "oak", kMasterGuid),
                         recolourMaterial(4, "Fabric", "seat", "fabric_plaid", "plaid", 0),
                         recolourMaterial(5, "shade_mat", "shade", "shade_silk", "silk", kTableGuid)};
    return options;
}

struct RecolourLot {
    RecolourLot() : lot(recolourLot()) {
        // The lambda holds this, so a fixture must stay where it was built. A model without an
        // entry in subsets gives an empty list, and the request is logged all the same.
        lot.life->designSubsetSource = [this](const std::string& model) {
            asked.push_back(model);
            return subsets[model];
        };
        lot.addType(kRecolourChairGuid, {{72, 0}});
        lot.addType(kTableGuid, {{72, 1}});
        lot.addType(kOtherTableGuid, {{72, 1}});
        lot.addType(kNamelessGuid, {{72, 9}});
    }
    HandLot lot;
    std::vector<std::string> asked;
    std::map<std::string, std::vector<scene::Assets::DesignSubset>> subsets;
};

struct RecolourCase {
    const char* name;
    std::vector<std::vector<RecolourChoice>> calls; // each applied in one call
    std::vector<RecolourChoice> worn;               // then worn by the chair, oldest first
    std::vector<RecolourChoice> changed;            // its material changes
    // Counts the choices applied, not the rows that end up different: kRed applied twice leaves
    // one recolour but moves the counter by 2.
    std::int32_t versions;                          // how far its material counter moved
};

// A choice that does not fit or is not in the catalog is passed over without moving the counter,
// and the rest of its list still applies. A later choice replaces an earlier one for the same
// subset, but here case does count: "Seat" and "seat" are kept side by side.
TEST(HandRecolour, appliesEachFittingChoiceOnceForItsModelAndSubset) {
    const RecolourCase cases[] = {
        {"an empty list", {{}}, {}, {}, 0},
        {"the model in another case", {{kRed}}, {kRed}, {kRed}, 1},
        {"the same choice twice", {{kRed}, {kRed}}, {kRed}, {kRed}, 2},
        {"the later choice for a subset wins", {{kRed, kBlue}}, {kBlue}, {kBlue}, 2},
        {"subsets differing in case both stay", {{kRedSeat, kRed}}, {kRedSeat, kRed}, {kRedSeat, kRed}, 2},
        {"a material the catalog lacks", {{{"chair", "seat", "no_such", "red"}, kBlue}}, {kBlue}, {kBlue}, 1},
        {"a choice for another model", {{kOak, kBlue}}, {kBlue}, {kBlue}, 1},
    };
    for (const RecolourCase& row : cases) {
        SCOPED_TRACE(row.name);
        RecolourLot fixture;
        sim::SimObject& chair = fixture.lot.make(kRecolourChairGuid);
        const std::int32_t before = chair.materialVersion;
        for (const std::vector<RecolourChoice>& call : row.calls)
            fixture.lot.life->handRecolour(idOf(chair), call);
        EXPECT_EQ(chair.chosenRecolours.size(), row.worn.size());
        for (std::size_t i = 0; i < row.worn.size() && i < chair.chosenRecolours.size(); ++i) {
            // The model is stored as the choice spells it, "CHAIR" for kRed, and not as the
            // catalog has it.
            EXPECT_EQ(chair.chosenRecolours[i].model, row.worn[i].model);
            EXPECT_EQ(chair.chosenRecolours[i].subset, row.worn[i].subset);
            EXPECT_EQ(chair.chosenRecolours[i].material, row.worn[i].name);
        }
        ASSERT_EQ(chair.materialChanges.size(), row.changed.size());
        for (std::size_t i = 0; i < row.changed.size(); ++i) {
            EXPECT_EQ(chair.materialChanges[i].subset, row.changed[i].subset);
            EXPECT_EQ(chair.materialChanges[i].material, row.changed[i].name);
        }
        EXPECT_EQ(chair.materialVersion - before, row.versions);
    }
}

TEST(HandRecolour, aChoiceOfTheObjectsOwnModelAsksNoDesignSubsets) {
    RecolourLot fixture;
    sim::SimObject& chair = fixture.lot.make(kRecolourChairGuid);
    const RecolourChoice choices[] = {kRed};
    fixture.lot.life->handRecolour(idOf(chair), choices);
    EXPECT_EQ(chair.chosenRecolours.size(), 1u);
    EXPECT_TRUE(fixture.asked.empty());
    EXPECT_TRUE(fixture.lot.life->designCache.empty());
}

// A call reaches the whole group whichever tile's id it gets: kRed passed with the table's id
// lands on the lead, and kOak passed with the lead's id on the table. The tile that does not fit
// keeps its counter.
TEST(HandRecolour, eachTileOfAGroupTakesOnlyTheChoicesOfItsModel) {
    RecolourLot fixture;
    sim::SimObject& lead = fixture.lot.makeGroup(); // tiles drawn with "Chair_cres" and "table"
    sim::SimObject& table = *fixture.lot.world().find(fixture.lot.life->handGroup(idOf(lead))[1]);
    const RecolourChoice choices[] = {kRed};
    fixture.lot.life->handRecolour(idOf(table), choices);
    EXPECT_EQ(lead.chosenRecolours.size(), 1u);
    EXPECT_TRUE(table.chosenRecolours.empty());
    EXPECT_EQ(table.materialVersion, 0);
    const RecolourChoice top[] = {kOak};
    fixture.lot.life->handRecolour(idOf(lead), top);
    EXPECT_EQ(table.chosenRecolours.size(), 1u);
    EXPECT_EQ(lead.chosenRecolours.size(), 1u);
}

// Without a model name there is nothing to match a choice against, so design subsets are not asked
// for either. No object has the id 300, and the call does nothing.
TEST(HandRecolour, aTileWithoutAModelNameAndAMissingObjectAreLeftAlone) {
    RecolourLot fixture;
    sim::SimObject& nameless = fixture.lot.make(kNamelessGuid);
    const RecolourChoice choices[] = {kRed};
    fixture.lot.life->handRecolour(idOf(nameless), choices);
    EXPECT_TRUE(nameless.chosenRecolours.empty());
    EXPECT_EQ(nameless.materialVersion, 0);
    fixture.lot.life->handRecolour(300, choices);
    EXPECT_TRUE(fixture.asked.empty());
}

TEST(HandRecolour, theRowsBeforeTheFirstRecolourAreKeptOnce) {
    RecolourLot fixture;
    sim::SimObject& chair = fixture.lot.make(kRecolourChairGuid);
    // Row 1 is the seat's. The first recolour saves these rows before it writes "chair_seat_red";
    // the second must leave the saved copy alone, or it would hold red and the plain name would be
    // lost.
    chair.materialNames = {"", "chair_plain"};
    const RecolourChoice red[] = {kRed};
    fixture.lot.life->handRecolour(idOf(chair), red);
    ASSERT_TRUE(chair.savedMaterialNames);
    EXPECT_EQ(*chair.savedMaterialNames, (std::vector<std::string>{"", "chair_plain"}));
    EXPECT_EQ(chair.materialNames[1], "chair_seat_red");
    const RecolourChoice blue[] = {kBlue};
    fixture.lot.life->handRecolour(idOf(chair), blue);
    EXPECT_EQ(*chair.savedMaterialNames, (std::vector<std::string>{"", "chair_plain"}));
    EXPECT_EQ(chair.materialNames[1], "chair_seat_blue");
}

TEST(HandRecolour, fitsThroughTheModelsDesignSubsets) {
    RecolourLot fixture;
    // "SEAT" of kPlaid meets "Seat" here, and its model "fabric_cres" meets "Fabric", so it fits
    // both tables although neither is drawn with a fabric model. kSilk meets "shade" but is sold
    // with kTableGuid, which the other table's type does not match.
    fixture.subsets["table"] = {{"Seat", "Fabric"}, {"shade", ""}};
    sim::SimObject& table = fixture.lot.make(kTableGuid);
    sim::SimObject& other = fixture.lot.make(kOtherTableGuid);
    const RecolourChoice choices[] = {kPlaid, kSilk};
    fixture.lot.life->handRecolour(idOf(table), choices);
    fixture.lot.life->handRecolour(idOf(other), choices);
    // The fabric fits both by the subset's materials model; the shade only the table it is sold with.
    EXPECT_EQ(table.chosenRecolours.size(), 2u);
    ASSERT_EQ(other.chosenRecolours.size(), 1u);
    EXPECT_EQ(other.chosenRecolours[0].material, "fabric_plaid");
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"table"}); // read once for the live lot
}

TEST(HandRecolourOf, isTheFirstWearingTilesOldestRecolour) {
    RecolourLot fixture;
    sim::SimObject& lead = fixture.lot.makeGroup();
    sim::SimObject& table = *fixture.lot.world().find(fixture.lot.life->handGroup(idOf(lead))[1]);
    EXPECT_FALSE(fixture.lot.life->handRecolourOf(idOf(lead)));
    // Set directly, so the test does not depend on handRecolour or the catalog. The lead wears
    // nothing and is passed over; of the table's two recolours the first in the list is the
    // oldest.
    table.chosenRecolours = {{"table", "top", "table_top_oak"}, {"table", "leg", "table_leg_oak"}};
    const auto worn = fixture.lot.life->handRecolourOf(idOf(lead));
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->first.material, "table_top_oak");
    EXPECT_EQ(worn->second, table.group);
    EXPECT_FALSE(fixture.lot.life->handRecolourOf(300));
}

} // namespace
} // namespace wrn::test
