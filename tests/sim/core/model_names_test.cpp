/*
 * Checks how an object's model name is found and whether the model is shown. A resource name is
 * first reduced to the drawn name, which may turn out empty. A created object takes its own name
 * if it has one, and otherwise asks a callback for the name of its graphic, which is reduced in
 * the same way. Hiding is decided separately, from two flag bits in the object data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/model_names.h"
#include "support/object_definition_builder.h"

namespace wrn::test {
namespace {

struct DrawnCase {
    const char* name;
    const char* expected;
};

class DrawnModelName : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnModelName, DropsTheResourceSuffixAndKeepsTheCase) {
    EXPECT_EQ(sim::drawnModelName(GetParam().name), GetParam().expected);
}

// The suffix matches in either case and is dropped once, so "table_cres_cres" keeps one; "cres"
// without the underscore stays. The names that mean no model must match whole, whatever their
// case: "nomodel_CRES" becomes empty after its suffix goes, while "nomodels" is kept.
INSTANTIATE_TEST_SUITE_P(Names, DrawnModelName,
                         ::testing::Values(DrawnCase{"Chair_Dining_cres", "Chair_Dining"},
                                           DrawnCase{"Chair_Dining_CRes", "Chair_Dining"},
                                           DrawnCase{"LampFloor", "LampFloor"}, DrawnCase{"_cres", ""},
                                           DrawnCase{"", ""}, DrawnCase{"NullModel", ""}, DrawnCase{"nomodel_CRES", ""},
                                           DrawnCase{"NOMODEL", ""}, DrawnCase{"nomodels", "nomodels"},
                                           DrawnCase{"table_cres_cres", "table_cres"}, DrawnCase{"cres", "cres"}));

struct CreatedCase {
    const char* name;
    const char* modelName;
    std::int16_t graphic;  // object data 0
    std::uint16_t field72; // 0 also for a definition too short to hold it
    bool shortDefinition;  // 72 words
    // The one graphic the callback must be asked for; nullopt means it must not be called.
    std::optional<unsigned long> asked;
    const char* expected;
};

class CreatedModelName : public ::testing::TestWithParam<CreatedCase> {};

// The graphic callback knows 5 ("Sofa_cres"), 7 ("nullmodel") and 65535 ("Rug").
TEST_P(CreatedModelName, TakesTheOwnNameThenTheGraphicsName) {
    const CreatedCase& c = GetParam();
    sim::SimObject object;
    object.modelName = c.modelName;
    object.objectData[0] = c.graphic;
    // A definition of 72 words ends at index 71, so word 72 can't be read from it and no graphic
    // is found.
    object.definition = definitionOf({{72, c.field72}}, c.shortDefinition ? 72 : 80);
    std::vector<unsigned long> asked;
    auto graphicName = [&asked](unsigned long graphic) -> std::optional<std::string> {
        asked.push_back(graphic);
        if (graphic == 5) return "Sofa_cres";
        if (graphic == 7) return "nullmodel";
        if (graphic == 65535) return "Rug";
        return std::nullopt;
    };
    EXPECT_EQ(sim::createdModelName(object, graphicName), c.expected) << c.name;
    // Comparing the whole list also proves that the callback is called at most once, with no
    // second try after an unknown graphic.
    EXPECT_EQ(asked, c.asked ? std::vector<unsigned long>{*c.asked} : std::vector<unsigned long>{}) << c.name;
}

// Object data 0 wins over field 72: with 5 and 9 the callback is asked for 5. A stored -1 is
// widened as an unsigned 16-bit value, so it asks for 65535 and not for a huge number.
INSTANTIATE_TEST_SUITE_P(Sources, CreatedModelName,
                         ::testing::Values(CreatedCase{"its own name", "Bed_CRES", 5, 5, false, std::nullopt, "Bed"},
                                           CreatedCase{"object data 0", "", 5, 9, false, 5ul, "Sofa"},
                                           CreatedCase{"field 72 when data 0 is 0", "", 0, 5, false, 5ul, "Sofa"},
                                           CreatedCase{"a graphic naming no model", "", 7, 0, false, 7ul, ""},
                                           CreatedCase{"an unknown graphic", "", 9, 0, false, 9ul, ""},
                                           CreatedCase{"an unsigned graphic", "", -1, 0, false, 65535ul, "Rug"},
                                           CreatedCase{"no graphic at all", "", 0, 0, false, std::nullopt, ""},
                                           CreatedCase{"a definition without field 72", "", 0, 5, true, std::nullopt,
                                                       ""}));

// Object data 0 names a graphic here, so the lookup does reach the callback and has to cope with
// an empty one.
TEST(CreatedModelNameCallback, AnAbsentCallbackGivesNoName) {
    sim::SimObject object;
    object.objectData[0] = 5;
    EXPECT_EQ(sim::createdModelName(object, {}), "");
}

// The mask is 0x21. 0x1E sets just bits 1 to 4, and 0x7FDE sets everything below the sign bit
// except 0 and 5, so both stay visible; -1 sets all bits and hides.
TEST(ModelHidden, IsBitZeroOrFiveOfObjectData34) {
    for (auto [flags, hidden] : std::vector<std::pair<std::int16_t, bool>>{
             {0, false}, {1, true}, {0x20, true}, {0x21, true}, {0x1E, false}, {-1, true}, {0x7FDE, false}}) {
        sim::SimObject object;
        object.objectData[34] = flags;
        EXPECT_EQ(sim::modelHidden(object), hidden) << flags;
    }
}

} // namespace
} // namespace wrn::test
