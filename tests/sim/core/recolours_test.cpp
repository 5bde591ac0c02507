/*
 * Checks how a recolour finds its place among an object's material names. recolourRow picks the
 * text row that a material takes. applyRecolour looks a chosen material up in a catalog and gives
 * the materials of its family the names one past their rows, and applyChosenRecolours does this
 * for the choices saved with a lot's objects. The fixture builds a new catalog, object and set of
 * rows for each applyRecolour test, so no test sees another's changes.
 */
#include "sim/core/recolours.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using Names = std::vector<std::string>;

// A row fits when it holds the model's name without _cres, the subset between underscores and the
// state word of the material. For lamp_cres, shade and lampshade_lit, rows 0 and 2 fit and the
// later one, 2, is the answer. A row equal to the full model name ends the search, so in the
// second case row 1 beats row 2, which fits as well.
TEST(RecolourRow, findsTheRowAMaterialTakes) {
    struct Case {
        const char* name;
        std::string model, subset, material;
        Names rows;
        std::optional<std::size_t> row;
    };
    // In the cases with two state words the expected row stands first: as later rows win, the
    // answer would be 1 if the weaker word counted. A bare substring isn't enough for the word, as
    // lamp_shade_unlit doesn't fit a lit material. Case is ignored for the ending but not for the
    // rest, so Lamp_shade_ beats the later lamp_shade_.
    for (const Case& c : {
             Case{"the later of two rows wins",
                  "lamp_cres",
                  "shade",
                  "lampshade_lit",
                  {"lamp_shade_lit", "lamp_base_lit", "lamp_x_shade_lit_2"},
                  2},
             Case{"the model's name wins at once",
                  "lamp_cres",
                  "shade",
                  "lampshade_lit",
                  {"lamp_shade_lit", "lamp_cres", "lamp_shade_lit_2"},
                  1},
             Case{"the ending in any case", "Lamp_CRES", "shade", "x", {"Lamp_shade_", "lamp_shade_"}, 0},
             Case{"without the ending the whole name", "lamp", "shade", "x", {"lamp_shade_", "lam_shade_"}, 0},
             Case{"the state word must be there",
                  "lamp_cres",
                  "shade",
                  "lampshade_lit",
                  {"lamp_shade_unlit", "lamp_shade_"},
                  std::nullopt},
             Case{"dirty before clean", "tub", "body", "tub_clean_dirty", {"tub_body_dirty", "tub_body_clean"}, 0},
             Case{"clean before lit", "tub", "body", "tub_lit_clean", {"tub_body_clean", "tub_body_lit"}, 0},
             Case{"lit before unlit", "tub", "body", "tub_unlit_lit", {"tub_body_lit", "tub_body_unlit"}, 0},
             Case{"unlit", "tub", "body", "tub_unlit", {"tub_body_unlit", "tub_body_x"}, 0},
             Case{"no state word: any row of the subset", "tub", "body", "tub_plain", {"tub_body_a", "tub_body_b"}, 1},
             Case{"the subset between underscores", "tub", "body", "x", {"tub_bodyx_", "tubbody_"}, std::nullopt},
             Case{"an empty base takes every row of the subset", "_cres", "top", "x", {"a_top_", "b"}, 0},
             Case{"no rows", "tub", "body", "x", {}, std::nullopt},
         }) {
        EXPECT_EQ(recolourRow(c.rows, c.model, c.subset, c.material), c.row) << c.name;
    }
}

constexpr std::uint32_t kRecolourGroup = 0x7F00E001;

struct RecolourFixture : ::testing::Test {
    test::MemoryCodeSource code;
    content::RecolourCatalog catalog;
    SimObject object;

    RecolourFixture() {
        object.group = kRecolourGroup;
        // Name 0 belongs to no row, because row r sets name r + 1. Row 0 (table_top_) sets name 1,
        // and row 6 (table_legs_) sets name 7, which lies past the end of these three.
        object.materialNames = {"model", "a", "b"};
        code.texts[{kRecolourGroup, 136}] = {"table_top_", "table_x_", "table_y_",   "table_z_",
                                             "table_w_",   "table_v_", "table_legs_"};
        // material() stores this family as oak, the same as for the legs and the rail.
        material("table", "top", "oak_top", "Oak");
        material("table", "legs", "oak_legs", "oak");
        material("table", "rail", "oak_rail", "oak"); // no row of the table takes it
        material("table", "top", "pine_top", "pine");
        // Shares family and subset with oak_legs but not the model, so name 7 must still become
        // oak_legs when the table turns oak.
        material("chair", "legs", "oak_chair", "oak");
    }

    void material(std::string model, std::string subset, std::string name, std::string family) {
        content::RecolourMaterial added;
        added.model = std::move(model);
        added.subset = std::move(subset);
        added.name = std::move(name);
        // tolower takes values in the range of unsigned char; a plain char can be negative, and
        // passing that on is undefined.
        for (char& letter : family)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        added.family = std::move(family);
        catalog.add(std::move(added));
    }

    bool apply(const std::string& subset, const std::string& material) {
        return applyRecolour(code, object, catalog, "table", subset, material);
    }
};

using ApplyRecolour = RecolourFixture;

TEST_F(ApplyRecolour, aMaterialTheCatalogLacksChangesNothing) {
    EXPECT_FALSE(apply("top", "walnut_top"));
    // Material and subset exist, but not for this model, so the lookup fails all the same.
    EXPECT_FALSE(applyRecolour(code, object, catalog, "sofa", "top", "oak_top"));

    EXPECT_EQ(object.materialNames, (Names{"model", "a", "b"}));
    EXPECT_FALSE(object.savedMaterialNames);
}

// Choosing the top brings the oak legs along, and the lookup ignores case. Names 3 to 6 are filled
// with empty strings to reach name 7. oak_rail finds no row, yet the call still returns true.
TEST_F(ApplyRecolour, eachFamilyMemberTakesItsRowGrowingTheNames) {
    EXPECT_TRUE(apply("TOP", "OAK_TOP"));

    EXPECT_EQ(object.materialNames, (Names{"model", "oak_top", "b", "", "", "", "", "oak_legs"}));
    EXPECT_EQ(object.savedMaterialNames, (Names{"model", "a", "b"}));
}

TEST_F(ApplyRecolour, laterRecoloursKeepTheNamesFromBeforeTheFirst) {
    ASSERT_TRUE(apply("top", "oak_top"));
    // The pine family has just a top, so this call changes name 1 and leaves the oak legs of the
    // first call in name 7. The saved names are already there and must not be replaced by the oak
    // ones.
    ASSERT_TRUE(apply("top", "pine_top"));

    EXPECT_EQ(object.materialNames[1], "pine_top");
    EXPECT_EQ(object.materialNames[7], "oak_legs");
    EXPECT_EQ(object.savedMaterialNames, (Names{"model", "a", "b"}));
}

TEST_F(ApplyRecolour, readsAtMost1024Rows) {
    Names rows(1100, "none");
    // Row 1023 is the last one read and sets name 1024, hence 1025 names. If row 1030 were read
    // too, oak_legs would go to index 1031 and the list would grow to 1032.
    rows[1023] = "table_top_";
    rows[1030] = "table_legs_";
    code.texts[{kRecolourGroup, 136}] = rows;

    EXPECT_TRUE(apply("top", "oak_top"));

    ASSERT_EQ(object.materialNames.size(), 1025u);
    EXPECT_EQ(object.materialNames[1024], "oak_top");
}

TEST_F(ApplyRecolour, anObjectWithoutRowsKeepsItsNames) {
    code.texts.clear();

    // True tells that the catalog has the material, not that a name changed.
    EXPECT_TRUE(apply("top", "oak_top"));

    EXPECT_EQ(object.materialNames, (Names{"model", "a", "b"}));
    EXPECT_FALSE(object.savedMaterialNames);
}

TEST_F(ApplyRecolour, chosenRecoloursOfLiveObjectsAreAppliedInOrderAndNoted) {
    World world;
    SimObject& table = *world.restore(5, kRecolourGroup, test::definitionOf({}));
    table.materialNames = {"model", "a"};
    world.restore(7, kRecolourGroup, test::definitionOf({}));
    content::Lot lot;
    auto choose = [&](std::uint32_t id, std::vector<xobj::MaterialOverride> choices) {
        content::LotObject saved;
        saved.instance = id;
        saved.saved.tail.emplace().materialOverrides = std::move(choices);
        lot.objects.push_back(std::move(saved));
    };
    // The catalog lacks walnut_top, so it changes no name but is still noted as the second of
    // three. pine_top comes last and keeps name 1, while oak_legs from the first choice stays in
    // name 7.
    choose(5, {{"table", "top", "oak_top"}, {"table", "top", "walnut_top"}, {"table", "top", "pine_top"}});
    choose(6, {{"table", "top", "oak_top"}});         // not in the World
    choose(7, {});                                    // no choices
    // Cut to 16 bits, 65541 would be 5 again and add a fourth recolour to the table.
    choose(5 + 65536, {{"table", "top", "oak_top"}}); // past the ids
    lot.objects.push_back({});                        // id 0 without a tail

    applyChosenRecolours(lot, code, world, catalog);

    ASSERT_EQ(table.chosenRecolours.size(), 3u);
    EXPECT_EQ(table.chosenRecolours[1].model, "table");
    EXPECT_EQ(table.chosenRecolours[1].subset, "top");
    EXPECT_EQ(table.chosenRecolours[1].material, "walnut_top");
    EXPECT_EQ(table.chosenRecolours[2].material, "pine_top");
    EXPECT_EQ(table.materialNames[1], "pine_top");
    EXPECT_EQ(table.materialNames[7], "oak_legs");
    EXPECT_EQ(table.savedMaterialNames, (Names{"model", "a"}));
    EXPECT_TRUE(world.find(7)->chosenRecolours.empty());
}

} // namespace
} // namespace wrn::sim
