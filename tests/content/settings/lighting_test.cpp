/*
 * Feeds short scripts to readLightingText and checks the Lighting that comes back. Statements
 * between a lightingState line and its end fill one named entry of states, set lines fill values,
 * and lightAttribOverride lines fill the lamps that light() looks up. Conditions and macros decide
 * which lines take part at all, so their tests look at which names ended up in values or in a
 * state. Every test builds its own text and Lighting, so nothing carries over from one to the
 * next.
 */
#include "content/settings/lighting.h"

#include "support/comma_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::content {
namespace {

using testing::ElementsAre;
using testing::Pair;

// A missing name records a failure but doesn't stop the test: the caller gets a static state with
// start values, so end() is never dereferenced. Otherwise the reference points into the given
// Lighting, which must therefore outlive it; callers keep the Lighting in a local variable.
const Lighting::State& stateOf(const Lighting& lighting, const std::string& name) {
    static const Lighting::State kNone;
    auto found = lighting.states.find(name);
    EXPECT_NE(found, lighting.states.end()) << name;
    return found == lighting.states.end() ? kNone : found->second;
}

TEST(LightingText, ReadsEveryStateStatement) {
    Lighting lighting = readLightingText("set strength 0.5   # a comment\n"
                                         "lightingState day\n"
                                         "  light sun (0.5, -1, 0.25) \"(1 0.9 0.8)\" $strength\n"
                                         "  skylight (0.2 0.4 0.6) 2\n"
                                         "  portalSaturation 0.75\n"
                                         "  projectiveShadowStrength $missing\n"
                                         "  transitionTimes 3 4.5\n"
                                         "  environment (1 1 0.5) 0.5\n"
                                         "  lightMap 0x10 -strength 0.5 -other x -tint (1, 0.9, 0.8)\n"
                                         "  modifiers lamp 2 3\n"
                                         "  modifiers wall 1 2 3 4 5\n"
                                         "  unlitRoomColor (0.1 0.2 0.3) -threshold 0.25\n"
                                         "  diffParam spread (1 2 3)\n"
                                         "  diffParam falloff 0.5\n"
                                         "  diffParam none $missing\n"
                                         "end\n"
                                         "light orphan (1 1 1) (1 1 1) 1\n");
    const Lighting::State& day = stateOf(lighting, "day");
    // One light also shows that "light orphan", which follows the end line, didn't join the state.
    // The check is an ASSERT because at("sun") below throws when the light is absent.
    ASSERT_EQ(day.lights.size(), 1u);
    const Lighting::Light& sun = day.lights.at("sun");
    // The direction is written with commas and the color with blanks inside quotes; both forms
    // read as a triple. The intensity comes from $strength, set to 0.5 on the first line despite
    // the comment after it.
    EXPECT_EQ(sun.direction, (Triple{0.5f, -1, 0.25f}));
    EXPECT_EQ(sun.color, (Triple{1, 0.9f, 0.8f}));
    EXPECT_EQ(sun.intensity, 0.5f);
    // The number after the triple multiplies it: (0.2 0.4 0.6) times 2. Doubling a float is exact,
    // so comparing with == works here.
    EXPECT_EQ(day.skylight, (Triple{0.4f, 0.8f, 1.2f}));
    EXPECT_EQ(day.portalSaturation, 0.75f);
    // A "$" name that was never set reads as zero.
    EXPECT_EQ(day.projectiveShadowStrength, 0.0f);
    EXPECT_EQ(day.transitionTimes, (std::pair{3.0f, 4.5f}));
    // Scaled like the skylight: 1 * 0.5, 1 * 0.5 and 0.5 * 0.5.
    EXPECT_EQ(day.environment, (Triple{0.5f, 0.5f, 0.25f}));
    // 0x10 is read as hexadecimal. The unknown option "-other x" stands between -strength and
    // -tint, and both of those must still be read.
    EXPECT_EQ(day.lightMap, 16u);
    EXPECT_EQ(day.lightMapStrength, 0.5f);
    EXPECT_EQ(day.lightMapTint, (Triple{1, 0.9f, 0.8f}));
    // Values not given stay 1, so "2 3" becomes 2 3 1 1; of the five values for wall the last is
    // dropped.
    EXPECT_EQ(day.modifiers.at("lamp").values, (std::array<float, 4>{2, 3, 1, 1}));
    EXPECT_EQ(day.modifiers.at("wall").values, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(day.unlitRoomColor, (std::pair{Triple{0.1f, 0.2f, 0.3f}, 0.25f}));
    // The expected pairs are in name order, not in the order of the text. A single number gives a
    // list of one element, and so does a missing variable, as 0.
    EXPECT_THAT(day.diffParams, ElementsAre(Pair("falloff", ElementsAre(0.5f)), Pair("none", ElementsAre(0.0f)),
                                            Pair("spread", ElementsAre(1, 2, 3))));
}

TEST(LightingText, KeepsStartValuesAndReadsShortTriplesAsZero) {
    // "plain" has no end line: the next lightingState line takes over, and the statements below it
    // must not reach "plain".
    Lighting lighting = readLightingText("lightingState plain\n"
                                         "lightingState odd\n"
                                         "  light two (1 2) (1 x 3) 1\n"
                                         "  light signs (+1 -2 inf) (nan 1 1) abc\n"
                                         "  lightMap 0 -strength 0.25\n"
                                         "  lightMap\n"
                                         "  skylight (1 1 1)\n");
    const Lighting::State& plain = stateOf(lighting, "plain");
    EXPECT_EQ(plain, Lighting::State{});
    // Environment starts at 1 for each component, not at 0 like the parts of a triple that can't
    // be read.
    EXPECT_EQ(plain.environment, (Triple{1, 1, 1}));
    EXPECT_EQ(plain.modifiers.size(), 0u);
    const Lighting::State& odd = stateOf(lighting, "odd");
    // Reading a triple stops at the first part that is missing or isn't a number, and the rest
    // stays 0. So (1 2) gives 1 2 0, and (1 x 3) gives 1 0 0 with the 3 lost.
    EXPECT_EQ(odd.lights.at("two").direction, (Triple{1, 2, 0}));
    EXPECT_EQ(odd.lights.at("two").color, (Triple{1, 0, 0}));
    // A leading plus is accepted. inf and nan count as unreadable, so a nan in first place leaves
    // the whole color 0 although 1 1 follows.
    EXPECT_EQ(odd.lights.at("signs").direction, (Triple{1, -2, 0}));
    EXPECT_EQ(odd.lights.at("signs").color, (Triple{0, 0, 0}));
    EXPECT_EQ(odd.lights.at("signs").intensity, 0);
    // Number 0 means no light map, yet the -strength on that line is still stored. The bare
    // lightMap line after it changes neither.
    EXPECT_EQ(odd.lightMap, std::nullopt);
    EXPECT_EQ(odd.lightMapStrength, 0.25f);
    EXPECT_EQ(odd.skylight, (Triple{1, 1, 1}));
}

TEST(LightingText, CopiesABaseStateOnlyWhenTheStateIsNew) {
    Lighting lighting = readLightingText("lightingState day\n  portalSaturation 0.5\n  light sun (1) (1) 1\nend\n"
                                         "lightingState dusk : day\n  portalSaturation 0.25\nend\n"
                                         "lightingState day : dusk\n  projectiveShadowStrength 0.1\nend\n"
                                         "lightingState fresh : nothing\nend\n"
                                         "lightingState self : self\nend\n");
    EXPECT_EQ(stateOf(lighting, "dusk").portalSaturation, 0.25f);
    // The text for dusk names no light, so sun can only have come from the copy of day.
    EXPECT_TRUE(stateOf(lighting, "dusk").lights.contains("sun"));
    EXPECT_EQ(stateOf(lighting, "day").portalSaturation, 0.5f); // neither copied nor reset
    // Opening day again continues the existing state. Had dusk been copied over it,
    // portalSaturation would now be 0.25.
    EXPECT_EQ(stateOf(lighting, "day").projectiveShadowStrength, 0.1f);
    EXPECT_EQ(stateOf(lighting, "fresh"), Lighting::State{});
    // A state that names itself as base gets start values, just as one with an unknown base does.
    EXPECT_EQ(stateOf(lighting, "self"), Lighting::State{});
}

TEST(LightingText, FollowsConditionsByTheTruthOfTheirValue) {
    struct Row {
        std::string setting;
        bool taken;
    };
    // Only a nonzero finite number or the word true, in capitals too, takes the branch. Other
    // words, nan and inf are false, and so is the last row, where x is never set.
    for (const Row& row :
         {Row{"set x 3", true}, Row{"set x 0", false}, Row{"set x false", false}, Row{"set x abc", false},
          Row{"set x TRUE", true}, Row{"set x nan", false}, Row{"set x inf", false}, Row{"", false}}) {
        Lighting lighting = readLightingText(row.setting + "\nif $x\n  set taken yes\nelse\n  set other yes\nendif\n");
        EXPECT_EQ(lighting.values.contains("taken"), row.taken) << row.setting;
        EXPECT_EQ(lighting.values.contains("other"), !row.taken) << row.setting;
    }
    EXPECT_TRUE(readLightingText("if (true)\nset a 1\nendif\n").values.contains("a"));
    // The first true branch wins: a is set, and the second elseif is skipped though its value is 1
    // as well. Comparing the whole map catches any extra name.
    EXPECT_TRUE(readLightingText("if 0\nelseif 1\nset a 1\nelseif 1\nset b 1\nelse\nset c 1\nendif\n").values ==
                (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST(LightingText, KeepsConditionsBalancedInsideSkippedRegions) {
    // Inner conditions must be counted even while lines are skipped. If they were ignored, the
    // first inner else would be taken as the else of the outer "if 0" and b would be set.
    Lighting lighting = readLightingText("if 0\n"
                                         "  if 1\n    set a 1\n  else\n    set b 1\n  endif\n"
                                         "  if 0\n  elseif 1\n    set c 1\n  else\n    set d 1\n  endif\n"
                                         "  set e 1\n"
                                         "else\n"
                                         "  set f 1\n"
                                         "endif\n"
                                         "set g 1\n");
    EXPECT_EQ(lighting.values, (std::map<std::string, std::string>{{"f", "1"}, {"g", "1"}}));
}

TEST(LightingText, TreatsUnmatchedConditionLinesAsOrdinaryLines) {
    Lighting lighting = readLightingText("endif\nelse\nset a 1\n"
                                         "if 0\n  if\n  endif\nset c 1\n"); // the bare if pushes nothing
    // The endif below the bare if closes "if 0" instead, so c is set. If the bare if had opened a
    // level, c would still be skipped.
    EXPECT_EQ(lighting.values, (std::map<std::string, std::string>{{"a", "1"}, {"c", "1"}}));
}

TEST(LightingText, ExpandsMacrosWithTheirOneParameter) {
    // The body uses the parameter as &x and as &{x}, where the braces mark the end of the name.
    // Its "if 1" has no endif of its own; that line follows the create line.
    Lighting lighting = readLightingText("set power 2\n"
                                         "define lamp (x)\n"
                                         "  light &x (0 0 1) (1 1 1) $power   # cut when recorded\n"
                                         "  light &{x}_back (0 0 -1) (1 1 1) 1\n"
                                         "  if 1\n"
                                         "enddef\n"
                                         "lightingState day\n"
                                         "create lamp (sun)\n"
                                         "endif\n"
                                         "create missing (x)\n"
                                         "define gone x\nset never 1\nenddef\nundefine gone\ncreate gone (y)\n");
    const Lighting::State& day = stateOf(lighting, "day");
    // Creating the unknown macro "missing" and the undefined "gone" adds nothing, so the two
    // lights of the one lamp expansion are all there is.
    EXPECT_THAT(day.lights, ElementsAre(Pair("sun", testing::_), Pair("sun_back", testing::_)));
    EXPECT_EQ(day.lights.at("sun").intensity, 2);
    EXPECT_FALSE(lighting.values.contains("never"));
}

TEST(LightingText, ExpandsMacrosNestedUpTo16Deep) {
    // Each expansion is one level deeper; a macro that creates itself stops after depth 16.
    Lighting lighting = readLightingText("set n 0\ndefine deep (x)\nset n x&x\ncreate deep (&xa)\nenddef\n"
                                         "create deep (1)\n");
    // The outer create runs at depth 0 and sets x1. Each deeper run appends one "a", because &xa
    // is read as the parameter x followed by a plain "a". Depth 16 is the 17th run, hence 16 of
    // them.
    EXPECT_EQ(lighting.values.at("n"), "x1" + std::string(16, 'a'));
}

TEST(LightingText, SetsLampAttributesInAnyLetterCase) {
    Lighting lighting = readLightingText("set wide 45\n"
                                         "lightAttribOverride TableLamp intensity 2\n"
                                         "lightAttribOverride tablelamp coneAngle $wide\n"
                                         "lightAttribOverride TABLELAMP color (1 0.5 0.25)\n"
                                         "lightAttribOverride tablelamp diffusionSourceMin (1 2 3)\n"
                                         "lightAttribOverride tablelamp diffusionSourceIsDirectional true\n"
                                         "lightAttribOverride tablelamp Intensity 9\n"
                                         "lightAttribOverride Other unknownWord 1\n");
    const Lighting::LightAttributes* lamp = lighting.light("TableLAMP");
    ASSERT_NE(lamp, nullptr);
    // Four spellings of the lamp name reach one entry, but attribute words are matched by exact
    // case: "Intensity 9" doesn't replace the 2.
    EXPECT_EQ(lamp->intensity, 2.0f);
    EXPECT_EQ(lamp->coneAngle, 45.0f);
    EXPECT_EQ(lamp->color, (Triple{1, 0.5f, 0.25f}));
    // This attribute is a pair, so the third number of (1 2 3) is dropped.
    EXPECT_EQ(lamp->diffusionSourceMin, (std::pair{1.0f, 2.0f}));
    EXPECT_EQ(lamp->diffusionSourceIsDirectional, true);
    EXPECT_EQ(lamp->range, std::nullopt);
    // An unknown attribute word still creates the lamp, with none of its values set. A lamp that
    // no line names gives a null pointer instead.
    ASSERT_NE(lighting.light("other"), nullptr);
    EXPECT_FALSE(lighting.light("other")->intensity.has_value());
    EXPECT_EQ(lighting.light("none"), nullptr);
}

TEST(LightingText, AnswersNamedNumbers) {
    Lighting lighting =
        readLightingText("seti a 3\nsetf b 0x10\nsetb c nan\nset d $a\nset e $$a\nset f \"two words\"\n");
    EXPECT_EQ(lighting.number("a", 7), 3);
    EXPECT_EQ(lighting.number("b", 7), 16);
    // The fallback 7 is for names that aren't set. c is set, but to nan, which counts as 0.
    EXPECT_EQ(lighting.number("c", 7), 0);
    EXPECT_EQ(lighting.number("d", 7), 3);
    EXPECT_EQ(lighting.values.at("e"), ""); // only one level of "$" is resolved
    EXPECT_EQ(lighting.values.at("f"), "two words");
    EXPECT_EQ(lighting.number("missing", 7), 7);
    // Names of values are matched by exact case, unlike lamp names.
    EXPECT_EQ(lighting.number("A", 7), 7);
}

TEST(LightingText, ReadsNumbersTheSameUnderACommaDecimalLocale) {
    // Must be in force before the text is read. A conversion that follows the locale would expect
    // a comma and stop at the point, turning 0.5 into 0. The test is skipped where no such locale
    // can be activated.
    test::CommaDecimalLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    Lighting lighting = readLightingText("set x 0.5\nlightingState day\nlight sun (0.5 0.25 1) (1 1 1) 1.5\n");
    EXPECT_EQ(lighting.number("x", 0), 0.5f);
    EXPECT_EQ(lighting.states.at("day").lights.at("sun").direction, (Triple{0.5f, 0.25f, 1}));
    EXPECT_EQ(lighting.states.at("day").lights.at("sun").intensity, 1.5f);
}

} // namespace
} // namespace wrn::content
