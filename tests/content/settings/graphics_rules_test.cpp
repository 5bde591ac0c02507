/*
 * Checks the path from a graphics option to the property it controls. One part collects the
 * properties of one level of one option from a rules text, directly or through the level saved in
 * the user's props. Another picks the rules file among the packs of an install. The last parses
 * the captions that describe option controls and converts between their buttons and saved values.
 */
#include "content/settings/graphics_rules.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using Props = std::map<std::string, std::string>;

// One text carries many edge cases, so that each row of the test below can aim at one of them.
// Lines end in CRLF except in the option Last, which uses plain line feeds and stops without an
// end or a final line break. Changing a line here can change what several rows expect.
const std::string kRules = "# graphics rules\r\n"
                           "seti Medium 2\r\n"
                           "seti Low\r\n" // two tokens: ignored
                           "option Lighting\r\n"
                           "   setting 1\r\n"
                           "      boolProp lightA on\r\n"
                           "      uintProp shadows 1   # a comment\r\n"
                           "      Prop bare yes\r\n"
                           "      notAProperty skip me\r\n"
                           "      boolProp lightA off\r\n"
                           "   setting $Medium\r\n"
                           "      intProp shadows 2 t4 t5 t6 t7 t8 t9\r\n"
                           "      seti High 3\r\n"
                           "      floatProp\tfog\t0.5\r\n"
                           "   setting $High\r\n"
                           "      uintProp shadows 3\r\n"
                           "   setting $Missing\r\n"
                           "      uintProp missing 1\r\n"
                           "   setting -1\r\n"
                           "      uintProp off 1\r\n"
                           "   setting 07\r\n"
                           "      uintProp seven 1\r\n"
                           "end\r\n"
                           "option Water\r\n"
                           "   setting 1\r\n"
                           "      uintProp waves 1\r\n"
                           "option Trees\r\n" // interrupts Water
                           "   setting 1\r\n"
                           "      uintProp leaves 1\r\n"
                           "end\r\n"
                           "option Trees\r\n"
                           "   setting 1\r\n"
                           "      uintProp later 1\r\n"
                           "end\r\n"
                           "uintProp stray 1\r\n"
                           "option Sky\r\n"
                           "   setting 1\r\n"
                           "      uintProp clouds 1\r\n"
                           "end\r\n"
                           "   setting 1\r\n"
                           "      uintProp afterEnd 1\r\n"
                           "option Last\n"
                           "   setting 1\n"
                           "      uintProp unended 1";

// Properties are gathered for a setting whose number equals the level, and a later line replaces
// an earlier one of the same name, so lightA ends as "off". Names of options are matched in exact
// case.
TEST(GraphicsRules, CollectsThePropertiesOfOneLevelOfOneOption) {
    struct Row {
        std::string option;
        std::int32_t level;
        Props expected;
    };
    // For level 2, $Medium stands for 2, and the tokens after the value of shadows are dropped.
    // Level 0 stays empty although the text has "setting $Missing", so an unset variable does not
    // count as 0. Level 7 is found through "setting 07", as levels are compared as numbers. Sky
    // gives only clouds, because what follows its end belongs to no option.
    const Row rows[] = {
        {"Lighting", 1, {{"bare", "yes"}, {"lightA", "off"}, {"shadows", "1"}}},
        {"Lighting", 2, {{"fog", "0.5"}, {"shadows", "2"}}},
        {"Lighting", 3, {{"shadows", "3"}}}, // a variable set inside the block still counts
        {"Lighting", 0, {}},
        {"Lighting", -1, {{"off", "1"}}},
        {"Lighting", 7, {{"seven", "1"}}},
        {"Water", 1, {{"waves", "1"}}},
        {"Trees", 1, {{"leaves", "1"}}}, // the first end inside the wanted option ends the search
        {"Sky", 1, {{"clouds", "1"}}},
        {"Last", 1, {{"unended", "1"}}},
        {"Absent", 1, {}},
        {"lighting", 1, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(graphicsOptionProps(kRules, row.option, row.level), row.expected) << row.option << " " << row.level;
    EXPECT_TRUE(graphicsOptionProps("", "Lighting", 1).empty());
}

// The bytes A0 and 85 are a blank and a line break in some single-byte character sets. Splitting
// there would cut the name and the value in two, so only plain blanks may separate tokens.
TEST(GraphicsRules, SplitsTokensAtBlanksOnlyAndKeepsHighBytes) {
    std::string rules = "option \xC3\xA9t\xC3\xA9\nsetting 1\nuintProp n\xA0me v\xFF\x85lue\nend\n";
    EXPECT_EQ(graphicsOptionProps(rules, "\xC3\xA9t\xC3\xA9", 1), (Props{{"n\xA0me", "v\xFF\x85lue"}}));
}

// The saved text must be a whole number with nothing around it. 4294967298 is 2 to the power of 32
// plus 2, so it would turn into level 2 if it were cut to 32 bits, and it has to be refused
// instead. "-1" and "0" are valid numbers, but no setting of theirs has shadows.
TEST(GraphicsRules, AnswersAPropertyAtTheSavedLevel) {
    struct Row {
        std::string saved;
        std::optional<std::string> shadows;
    };
    const Row rows[] = {
        {"2", "2"},           {"3", "3"},           {"-1", std::nullopt}, {"2 ", std::nullopt},
        {"+2", std::nullopt}, {"2a", std::nullopt}, {"", std::nullopt},   {"4294967298", std::nullopt},
        {"0", std::nullopt},
    };
    for (const Row& row : rows) {
        // The level is looked up under "option" followed by the option's name.
        UserProps props{{{"optionLighting", row.saved}}};
        EXPECT_EQ(savedOptionProp(props, kRules, "Lighting", "shadows"), row.shadows) << "'" << row.saved << "'";
    }
    // A negative level does work when the rules have a setting for it.
    EXPECT_EQ(savedOptionProp(UserProps{{{"optionLighting", "-1"}}}, kRules, "Lighting", "off"), "1");
    // Without a saved level there is no answer, and no default level is assumed.
    EXPECT_EQ(savedOptionProp(UserProps{}, kRules, "Lighting", "shadows"), std::nullopt);
}

void writeObjects(const fs::path& path) {
    test::RawPackageBuilder builder;
    builder.add(0x10, 0x20, 1, {1});
    test::writeFile(path, builder.build());
}

// The newest pack that has a rules file decides. Weather is the newest but has no such file at
// first, so Nightfall's is read.
TEST(GraphicsRulesFile, ReadsTheNewestPacksRulesOrNothing) {
    test::TempFolder install;
    writeObjects(install / "Base/TZData/Res/Objects/objects.package");
    EXPECT_EQ(readGraphicsRules(install.path()), "");

    writeObjects(install / "Nightfall/TZData/Res/Objects/objects.package");
    writeObjects(install / "Weather/TZData/Res/Objects/objects.package");
    test::writeFile(install / "Base/TZData/Res/Config/Graphics Rules.sgr", "option Base\n");
    test::writeFile(install / "Nightfall/TZData/Res/Config/Graphics Rules.sgr", "option Nightfall\n");
    EXPECT_EQ(readGraphicsRules(install.path()), "option Nightfall\n");

    // A file over the limit gives an empty text and does not fall back to Nightfall's rules. One
    // of exactly the limit is read whole.
    test::writeFile(install / "Weather/TZData/Res/Config/Graphics Rules.sgr", std::string(kMaxPropsFileSize + 1, '#'));
    EXPECT_EQ(readGraphicsRules(install.path()), "");
    test::writeFile(install / "Weather/TZData/Res/Config/Graphics Rules.sgr", std::string(kMaxPropsFileSize, '#'));
    EXPECT_EQ(readGraphicsRules(install.path()).size(), kMaxPropsFileSize);
}

// A caption is kind, name, type and then the values, split at colons. Kind and type are read in
// any case, while the name keeps its spelling.
TEST(OptionCaption, ParsesTheFieldsOfAChoiceGroup) {
    std::optional<OptionControl> control = parseOptionCaption("RadioOption:LightingQuality:INT:0:1:2:3");
    ASSERT_TRUE(control.has_value());
    EXPECT_EQ(control->kind, OptionControl::Kind::radioOption);
    EXPECT_EQ(control->name, "LightingQuality");
    EXPECT_FALSE(control->isBool);
    EXPECT_EQ(control->values, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(control->savedKey(), "optionLightingQuality");

    // The "option" prefix belongs to the key of a radioOption control; a plain radio saves under
    // its bare name.
    EXPECT_EQ(parseOptionCaption("radio:Sound:bool:0:1")->savedKey(), "Sound");
    EXPECT_EQ(parseOptionCaption("slider:Volume:int:0:10")->kind, OptionControl::Kind::slider);
    EXPECT_TRUE(parseOptionCaption("slider:Volume:bool:5")->isBool);

    // Three leading fields and 16 values make 19 fields, the most that is accepted. One more
    // refuses the whole caption instead of dropping the extra value.
    std::string nineteen = "radio:n:int";
    for (int button = 0; button < 16; ++button)
        nineteen += ":" + std::to_string(button);
    ASSERT_TRUE(parseOptionCaption(nineteen).has_value());
    EXPECT_EQ(parseOptionCaption(nineteen)->values.size(), 16u);
    EXPECT_EQ(parseOptionCaption(nineteen + ":16"), std::nullopt);
    EXPECT_EQ(parseOptionCaption(nineteen + ":16:17:18"), std::nullopt);
}

// A caption needs a known kind, a name, the type int or bool, and at least one value. Values are
// digits only, so a sign, a point, a blank or an empty field refuses the caption. The name can't
// hold a hyphen or bytes beyond ASCII.
TEST(OptionCaption, RefusesCaptionsThatBreakARule) {
    for (std::string_view caption :
         {"radiooption:Q:int", "checkbox:Q:int:0", "radiooption:Q:float:0", "radiooption::int:0",
          "radiooption:Q-1:int:0", "radiooption:Q:int:-1", "radiooption:Q:int:1a", "radiooption:Q:int:",
          "radiooption:Q:int:0::1", "radiooption:Q:int:1.5", "radiooption:Q\xC3\xA9:int:0", "radiooption:Q:int: 1", ""})
        EXPECT_EQ(parseOptionCaption(caption), std::nullopt) << caption;
    // The longest accepted name has 1024 characters.
    EXPECT_EQ(parseOptionCaption("radiooption:" + std::string(1025, 'Q') + ":int:0"), std::nullopt);
    EXPECT_TRUE(parseOptionCaption("radiooption:" + std::string(1024, 'Q') + ":int:0").has_value());
}

// Buttons count from 1, so 0 and 3 are both out of range for two buttons and give an empty text. A
// boolean radio saves words, and finding its button again needs exactly those words.
TEST(OptionCaption, SavesAndFindsButtonsByTextOrByNumber) {
    OptionControl flag = *parseOptionCaption("radio:Sound:bool:0:1");
    EXPECT_EQ(flag.savedValue(1), "false");
    EXPECT_EQ(flag.savedValue(2), "true");
    EXPECT_EQ(flag.savedValue(0), "");
    EXPECT_EQ(flag.savedValue(3), "");
    EXPECT_EQ(flag.buttonFor("true"), 2u);
    EXPECT_EQ(flag.buttonFor("false"), 1u);
    EXPECT_EQ(flag.buttonFor("TRUE"), std::nullopt);
    EXPECT_EQ(flag.buttonFor("1"), std::nullopt);

    // Buttons 2 and 4 both stand for 7. "-0" equals 0 and finds button 1, while "13" is a valid
    // number that no button has.
    OptionControl levels = *parseOptionCaption("radiooption:Q:int:0:7:12:7");
    EXPECT_EQ(levels.savedValue(2), "7");
    EXPECT_EQ(levels.buttonFor("07"), 2u); // compared as numbers; the first match wins
    EXPECT_EQ(levels.buttonFor("12"), 3u);
    EXPECT_EQ(levels.buttonFor("-0"), 1u);
    for (std::string_view saved : {"7 ", "x", "", "13", "true"})
        EXPECT_EQ(levels.buttonFor(saved), std::nullopt) << saved;

    OptionControl boolSlider = *parseOptionCaption("slider:S:bool:0:1");
    EXPECT_EQ(boolSlider.savedValue(1), "0"); // only radio controls save booleans as words
    EXPECT_EQ(boolSlider.buttonFor("1"), 2u);
}

} // namespace
} // namespace wrn::content
