/*
 * Checks how the text of material properties turns into numbers, into specular and cube settings,
 * and into a yes or no for shadow group names. The tests feed tables of strings straight to the
 * readers, or wrap them in a bare material through withProperties, so no scene is opened. The
 * float table runs twice, once as is and once under a locale with a decimal comma, and has to give
 * the same values both times.
 */
#include "scene/builder/material_properties.h"
#include "scene/builder/materials.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::materialprops::intProperty;
using scene::materialprops::parseFloats;

scenegraph::Material withProperties(std::map<std::string, std::string> properties) {
    return scenegraph::Material{.type = "StandardMaterial", .properties = std::move(properties)};
}

void expectFloatReadings() {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        std::string text;
        std::vector<float> values;
    };
    // A piece that is empty, not a number or out of float range reads as 1, while empty text gives
    // no values and a comma at the end adds none. So "0.25,,-3.5" gives 0.25, 1 and -3.5, but
    // "1,2," just 1 and 2. Leading blanks and trailing letters are passed over, and inf is kept.
    for (const Row& row : {
             Row{"", {}},
             Row{"1,2,", {1, 2}},
             Row{",", {1}},
             Row{"abc", {1}},
             Row{"1e99", {1}},
             Row{"-1e99", {1}},
             Row{"1e-50", {1}},
             Row{" 2x", {2}},
             Row{"0.25,,-3.5", {0.25f, 1, -3.5f}},
             Row{"0x1p-2", {0.25f}},
             Row{"inf,-inf", {inf, -inf}},
         })
        EXPECT_EQ(parseFloats(row.text), row.values) << row.text;
    // NaN compares unequal to itself, so it can't sit in the table and is checked by itself.
    const std::vector<float> notANumber = parseFloats("nan");
    ASSERT_EQ(notANumber.size(), 1u);
    EXPECT_TRUE(std::isnan(notANumber[0]));
}

TEST(MaterialProperties, FloatsSplitAtCommasAndReadUnreadablePiecesAsOne) { expectFloatReadings(); }

TEST(MaterialProperties, FloatsReadWithAPointWhateverTheLocale) {
    CommaDecimalLocale comma;
    // If the locale did not switch, the readings would pass without ever having met a decimal
    // comma, so the test stops here.
    ASSERT_TRUE(comma.active()) << comma.why();
    expectFloatReadings();
}

TEST(MaterialProperties, IntegersStartAtTheFirstCharacterAndClampToAThousand) {
    struct Row {
        const char* text;
        int value;
    };
    // A blank or plus sign in front makes the result 0, and so does a number too big for an int,
    // whereas 5000 fits and is cut to 1000. Digits before a letter still count: "12abc" is 12.
    for (const Row& row : {Row{"-5", -5}, Row{" 5", 0}, Row{"+5", 0}, Row{"99999999999", 0}, Row{"5000", 1000},
                           Row{"-5000", -1000}, Row{"12abc", 12}, Row{"", 0}, Row{"x", 0}})
        EXPECT_EQ(intProperty(withProperties({{"stdMatLayer", row.text}}), "stdMatLayer"), row.value) << row.text;
    EXPECT_EQ(intProperty(withProperties({}), "stdMatLayer"), 0);
}

TEST(MaterialProperties, HighlightsNeedAPowerAboveOneAndEnoughColour) {
    struct Row {
        const char* power;
        const char* coef;
        std::optional<std::array<float, 3>> colour;
        float storedPower = 0;
    };
    // The colour is judged by the sum of its first three values: 0.1 + 0.1 + 0.2 = 0.4 passes, 0.1
    // + 0.1 + 0.05 = 0.25 does not. Missing values count as 0 and a fourth is dropped.
    for (const Row& row : {
             Row{"1", "0.1,0.1,0.2", std::nullopt},
             Row{"10", "0.1,0.1,0.2", std::array<float, 3>{0.1f, 0.1f, 0.2f}, 4.0f},
             Row{"10", "0.1,0.1,0.05", std::nullopt},
             Row{"10", "0.1,0.1,0.1", std::nullopt}, // 0.3 is not enough
             Row{"10", "0.5", std::array<float, 3>{0.5f, 0, 0}, 4.0f},
             Row{"10", "0.2,0.2,0.2,9", std::array<float, 3>{0.2f, 0.2f, 0.2f}, 4.0f},
             Row{"inf", "0.5,0.5,0.5", std::nullopt},
             Row{"nan", "0.5,0.5,0.5", std::nullopt},
             Row{"", "0.5,0.5,0.5", std::nullopt},
             Row{"10", "0.5,inf,0.5", std::nullopt},
         }) {
        const std::optional<scene::SpecularSettings> settings =
            scene::specularSettings(withProperties({{"stdMatSpecPower", row.power}, {"stdMatSpecCoef", row.coef}}));
        ASSERT_EQ(settings.has_value(), row.colour.has_value()) << row.power << " " << row.coef;
        if (!settings) continue;
        EXPECT_EQ(settings->coef, *row.colour) << row.coef;
        EXPECT_FLOAT_EQ(settings->power, row.storedPower);
    }
}

TEST(MaterialProperties, CubesNeedAModeANameAndEnoughStrength) {
    using Props = std::map<std::string, std::string>;
    const Props cube{{"stdMatEnvCubeMode", "reflection"}, {"stdMatEnvCubeTextureName", "sky"}};
    // Lays the given properties over the working cube. Assignment lets a row replace a value of
    // the base, as "none" does for the mode, where insert would keep the old one.
    const auto with = [&](Props more) {
        Props all = cube;
        for (auto& [name, value] : more)
            all[name] = value;
        return scene::envCubeSettings(withProperties(all));
    };
    EXPECT_EQ(with({{"stdMatEnvCubeCoef", "0.001,0.001,0"}}), std::nullopt);
    EXPECT_EQ(with({{"stdMatEnvCubeCoef", "0.5,nan,0"}}), std::nullopt);
    EXPECT_EQ(with({{"stdMatEnvCubeMode", "none"}, {"stdMatEnvCubeCoef", "0.5"}}), std::nullopt);
    EXPECT_EQ(with({{"stdMatEnvCubeTextureName", ""}, {"stdMatEnvCubeCoef", "0.5"}}), std::nullopt);
    EXPECT_EQ(scene::envCubeSettings(withProperties({{"stdMatEnvCubeCoef", "0.5"}})), std::nullopt);

    const std::optional<scene::EnvCubeSettings> single = with({{"stdMatEnvCubeCoef", "0.5"}});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->textureName, "sky");
    EXPECT_EQ(single->coef, (std::array<float, 3>{0.5f, 0, 0}));
    EXPECT_FALSE(single->lockedToCamera);

    struct Row {
        const char* locked;
        bool expected;
    };
    // Locked means the exact word "true" or an integer other than 0, read as strictly as by
    // intProperty: " 1" starts with a blank and counts as 0.
    for (const Row& row : {Row{"true", true}, Row{"2", true}, Row{"-1", true}, Row{"1", true}, Row{"True", false},
                           Row{"0", false}, Row{"false", false}, Row{" 1", false}}) {
        const std::optional<scene::EnvCubeSettings> settings =
            with({{"stdMatEnvCubeCoef", "0.2,0.2,0.2,5"}, {"stdMatEnvCubeLockedToCamera", row.locked}});
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->coef, (std::array<float, 3>{0.2f, 0.2f, 0.2f}));
        EXPECT_EQ(settings->lockedToCamera, row.expected) << row.locked;
    }
}

TEST(MaterialProperties, WallShadowGroupsAreTheFiveNamesInAnyCase) {
    for (const char* name :
         {"WallShadow", "wallshadow", "NorthWallShadow", "SOUTHWALLSHADOW", "eastWallShadow", "westwallshadow"})
        EXPECT_TRUE(scene::isWallShadowGroup(name)) << name;
    // Near matches fail: neither a suffix such as _1 nor a blank inside the name is accepted.
    for (const char* name : {"groundshadow", "wallshadow_1", "north wallshadow", "", "shadow"})
        EXPECT_FALSE(scene::isWallShadowGroup(name)) << name;
}

} // namespace
} // namespace wrn::test
