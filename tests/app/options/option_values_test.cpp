/*
 * Table-driven checks of how stored option texts become typed values: strict and lenient number
 * parsing, audio levels and mutes, on/off flags, and the view around a lot. Input comes as
 * property maps, the user's and often the global defaults as well, so that a case can show which
 * layer wins and when a bad text falls through to the next source. For the lot view a small rules
 * text stands between them and turns a chosen level into a property value. The tests share no
 * changing state, so they can run in any order.
 */
#include "app/options/option_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace app {
namespace {

// Takes the map by value and moves it on: a const case's map is copied and its table stays intact,
// while a temporary isn't copied again.
wrn::content::UserProps propsOf(std::map<std::string, std::string> values) { return {std::move(values)}; }

// The whole text has to be a number in int's range: 2147483647 passes, and 2147483648 gives an
// empty optional instead of wrapping. A leading plus, a leading space or trailing characters also
// reject the text, unlike in leadingInteger, where +3 reads 3 and 12x reads 12.
TEST(WholeNumber, takesOnlyAWholeThirtyTwoBitDecimal) {
    // Empty braces expect no value at all, which is different from the 0 expected for the text 0.
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 doesn't fit
    // int, so its negation would have a wider type.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"40", 40},         {"-5", -5},  {"0", 0},    {"2147483647", 2147483647},
        {"2147483648", {}}, {"abc", {}}, {"12a", {}}, {"", {}},
        {"+3", {}},         {" 3", {}},  {"3.5", {}}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(wholeNumber(text), expected) << text;
}

TEST(AudioValues, readTheKeyTableWithItsLookupOrderAndDefaults) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> user;
        std::map<std::string, std::string> global;
        AudioValues expected;
    };
    // A default-constructed AudioValues matches what quality 3 gives, not what empty files give:
    // with nothing stored the quality is 2 and levels[4] is 0.5. So many cases below set levels[4]
    // even though they test something else.
    const AudioValues defaults{};
    // Starts from a fresh copy of the defaults, so a case names just the fields that differ and
    // can't change another case's expectation.
    auto with = [&](auto change) {
        AudioValues values = defaults;
        change(values);
        return values;
    };
    const Case cases[] = {
        {"nothing: full levels, quality 2 of 3, stereo, nothing muted", {}, {}, with([](AudioValues& v) {
             v.levels[4] = 0.5f;
         })},
        {"a voice level above 100", {{"VOXVolume", "150"}}, {}, with([](AudioValues& v) { v.levels[4] = 0.5f; })},
        {"a negative effects level", {{"FXVolume", "-5"}}, {}, with([](AudioValues& v) {
             // Negative levels stop at 0; at the other end, the 150 of the case before stays at
             // the full level.
             v.levels[1] = 0;
             v.levels[4] = 0.5f;
         })},
        {"a music level that is no number", {{"MusicVolume", "abc"}}, {{"MusicVolume", "50"}}, with([](AudioValues& v) {
             // The user's unreadable text counts as 0 and still hides the global 50, which would
             // have read 0.5.
             v.levels[2] = 0;
             v.levels[4] = 0.5f;
         })},
        {"the global ambience level", {}, {{"AmbienceVolume", "25"}}, with([](AudioValues& v) {
             v.levels[3] = 0.25f;
             v.levels[4] = 0.5f;
         })},
        {"quality from the global performance", {}, {{"AudioPerformance", "2"}}, defaults},
        {"quality from the global performance, past 3", {}, {{"AudioPerformance", "2147483647"}}, defaults},
        {"quality 9 counts as 3", {{"optionSoundQuality", "9"}}, {}, defaults},
        {"quality 1", {{"optionSoundQuality", "1"}}, {{"AudioPerformance", "2"}}, with([](AudioValues& v) {
             // Quality 1 maps to 0 and quality 2 to 0.5. The user's 1 wins over the global
             // performance, whose 2 alone gives the same as quality 3, one more than its own
             // number. The 2147483647 case guards that step of one against overflow: it still has
             // to come out as quality 3.
             v.levels[4] = 0;
         })},
        {"a mute flag that isn't a boolean falls to the global one",
         {{"SoundMasterGroupFXEnabled", "yes"}},
         {{"SoundMasterGroupFXEnabled", "false"}},
         with([](AudioValues& v) {
             // The key says enabled and the field says muted, so false turns into true. The user's
             // yes is passed over because it is no boolean, whereas a level that is no number
             // counts as 0.
             v.muted[1] = true;
             v.levels[4] = 0.5f;
         })},
        {"... or to the default", {{"SoundMasterGroupFXEnabled", "yes"}}, {}, with([](AudioValues& v) {
             v.levels[4] = 0.5f;
         })},
        {"the user's voices mute",
         {{"SoundMasterGroupVoxEnabled", "false"}},
         {{"SoundMasterGroupVoxEnabled", "true"}},
         with([](AudioValues& v) {
             // A readable flag of the user's hides the global one, so the global true doesn't
             // unmute the voices.
             v.muted[0] = true;
             v.levels[4] = 0.5f;
         })},
        {"speakers 5.1", {{"SoundOutputMode", "5.1"}}, {}, with([](AudioValues& v) {
             // 5.1 gives mode 2 and 4.0 gives mode 1; a text outside these, such as 7.1 below,
             // leaves the default mode.
             v.speakerMode = 2;
             v.levels[4] = 0.5f;
         })},
        {"speakers 4.0", {{"SoundOutputMode", "4.0"}}, {}, with([](AudioValues& v) {
             v.speakerMode = 1;
             v.levels[4] = 0.5f;
         })},
        {"speakers 7.1 stay stereo", {{"SoundOutputMode", "7.1"}}, {}, with([](AudioValues& v) {
             v.levels[4] = 0.5f;
         })},
        {"speakers only from the user file", {}, {{"SoundOutputMode", "5.1"}}, with([](AudioValues& v) {
             v.levels[4] = 0.5f;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioValues got = readAudioValues(propsOf(c.user), propsOf(c.global));
        EXPECT_EQ(got.levels, c.expected.levels);
        EXPECT_EQ(got.muted, c.expected.muted);
        EXPECT_EQ(got.speakerMode, c.expected.speakerMode);
    }
}

// Reading stops at the first character that doesn't belong to the number: 12x gives 12 and x12
// gives 0. A caller therefore can't tell a bad text from a stored 0.
TEST(LeadingNumbers, readTheLeadingDigitsAndSaturateInsteadOfOverflowing) {
    // 9223372036854775808 is one past INT64_MAX and stays at that limit, and the long negative
    // number stays at INT64_MIN.
    const std::pair<const char*, std::int64_t> integers[] = {
        {"7", 7},
        {"-5", -5},
        {"12x", 12},
        {"x12", 0},
        {"", 0},
        {"+3", 3},
        {"-", 0},
        {"9223372036854775808", INT64_MAX},
        {"-99999999999999999999999999999999999999999", INT64_MIN},
    };
    for (const auto& [text, expected] : integers)
        EXPECT_EQ(leadingInteger(text), expected) << text;
    // The unsigned reading accepts no minus, so -5 ends at its first character and gives 0 rather
    // than 5 or a huge wrapped value.
    const std::pair<const char*, std::uint64_t> digits[] = {
        {"100000", 100000},
        {"50abc", 50},
        {"-5", 0},
        {"", 0},
        {"99999999999999999999999999999999999999999", UINT64_MAX},
    };
    for (const auto& [text, expected] : digits)
        EXPECT_EQ(leadingDigits(text), expected) << text;
}

// The first source that holds the key decides, even with a text that is no boolean: the user's yes
// reads as off although the default and the fallback both say on. The audio mutes differ, as they
// pass such a text on to the next source.
TEST(GameFlag, takesTheUsersValueThenTheDefaultThenTheFallbackAndOnlyTrueIsOn) {
    EXPECT_TRUE(gameFlag(propsOf({{"k", "true"}}), propsOf({{"k", "false"}}), "k", false));
    EXPECT_FALSE(gameFlag(propsOf({{"k", "yes"}}), propsOf({{"k", "true"}}), "k", true));
    EXPECT_TRUE(gameFlag(propsOf({}), propsOf({{"k", "true"}}), "k", false));
    EXPECT_TRUE(gameFlag(propsOf({}), propsOf({}), "k", true));
    EXPECT_FALSE(gameFlag(propsOf({}), propsOf({}), "k", false));
}

TEST(LotImposterChoice, realHousesWinAndNeedTheLargestView) {
    EXPECT_EQ(readLotImposters(propsOf({{"lotRealHouses", "true"}, {"lotHighImposters", "true"}})),
              LotImposters::realHouses);
    EXPECT_EQ(readLotImposters(propsOf({{"lotHighImposters", "true"}})), LotImposters::high);
    EXPECT_EQ(readLotImposters(propsOf({{"lotRealHouses", "yes"}})), LotImposters::original);
    // The size is compared as text, not as a number: 03 is refused although it would parse to 3.
    EXPECT_TRUE(realHousesAllowed(propsOf({{"optionLotSkirtSizeIncrease", "3"}})));
    EXPECT_FALSE(realHousesAllowed(propsOf({{"optionLotSkirtSizeIncrease", "03"}})));
    EXPECT_FALSE(realHousesAllowed(propsOf({})));
    EXPECT_EQ(shownImposters(LotImposters::realHouses, propsOf({{"optionLotSkirtSizeIncrease", "2"}})),
              LotImposters::high);
    EXPECT_EQ(shownImposters(LotImposters::realHouses, propsOf({{"optionLotSkirtSizeIncrease", "3"}})),
              LotImposters::realHouses);
}

// Levels 0 to 4 of the skirt size give "0", "-5", "999", "3" and a 40-digit number; imposters in the lot are off at
// level 0 and on at level 1; occupants have no block.
constexpr const char* kViewRules = "option LotSkirtSizeIncrease\n"
                                   "   setting 0\n      uintProp lotSkirtSizeIncrease 0\n"
                                   "   setting 1\n      intProp lotSkirtSizeIncrease -5\n"
                                   "   setting 2\n      uintProp lotSkirtSizeIncrease 999\n"
                                   "   setting 3\n      uintProp lotSkirtSizeIncrease 3\n"
                                   "   setting 4\n      uintProp lotSkirtSizeIncrease "
                                   "9999999999999999999999999999999999999999\n"
                                   "end\n"
                                   "option EnableLotImpostersInLot\n"
                                   "   setting 0\n      boolProp enableLotImpostersInLot false\n"
                                   "   setting 1\n      boolProp enableLotImpostersInLot true\n"
                                   "end\n";

// The user's option level picks a setting in the rules, a level the rules lack falls back to the
// default under the property key, and the number found is held between 1 and 256. So level 1 finds
// -5 and gives 1, and level 9 finds nothing and takes the default 5. With neither source the skirt
// size stays empty.
TEST(LotView, readsTheViewFromTheUsersLevelsTheDefaultsAndTheImposterChoice) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> user;
        std::map<std::string, std::string> global;
        LotImposters choice;
        LotViewOptions expected;
    };
    // The fade is kept squared: 2500 is a distance of 50, used when neither map sets one. A text
    // that is no number gives 0 instead of falling to the global 30.
    constexpr float kDefaultFade = 2500;
    // The parameters aren't in the struct's order: occupants comes last so that it can default to
    // true, and the body puts it back in third place. Swapped bools would still compile, so check
    // both orders when adding a field.
    const auto view = [](std::optional<std::int32_t> skirt, bool imposters, bool real, bool high, float fade,
                         bool occupants = true) {
        return LotViewOptions{skirt, imposters, occupants, real, high, fade};
    };
    // Real houses need the choice, imposters in the lot switched on, and the user's level 3. With
    // these the fade is 0 although the distance is set to 100. With imposters off, neither real
    // houses nor high imposters are expected. At level 2 the choice drops to high imposters, even
    // though that level's skirt of 256 is larger than level 3's skirt of 3: the level decides, not
    // the size.
    const Case cases[] = {
        {"nothing anywhere", {}, {}, LotImposters::original, view({}, true, false, false, kDefaultFade)},
        {"skirt 0 reads 1",
         {{"optionLotSkirtSizeIncrease", "0"}},
         {},
         LotImposters::original,
         view(1, true, false, false, kDefaultFade)},
        {"skirt -5 reads 1",
         {{"optionLotSkirtSizeIncrease", "1"}},
         {},
         LotImposters::original,
         view(1, true, false, false, kDefaultFade)},
        {"skirt 999 reads 256",
         {{"optionLotSkirtSizeIncrease", "2"}},
         {},
         LotImposters::original,
         view(256, true, false, false, kDefaultFade)},
        {"a 40-digit skirt saturates to 256",
         {{"optionLotSkirtSizeIncrease", "4"}},
         {},
         LotImposters::original,
         view(256, true, false, false, kDefaultFade)},
        {"the default under the property key",
         {},
         {{"lotSkirtSizeIncrease", "7x"}},
         LotImposters::original,
         view(7, true, false, false, kDefaultFade)},
        {"a level the rules don't know falls to the default",
         {{"optionLotSkirtSizeIncrease", "9"}},
         {{"lotSkirtSizeIncrease", "5"}},
         LotImposters::original,
         view(5, true, false, false, kDefaultFade)},
        {"imposters in the lot off at their level",
         {{"optionEnableLotImpostersInLot", "0"}},
         {},
         LotImposters::original,
         view({}, false, false, false, kDefaultFade)},
        {"occupants off by default",
         {},
         {{"enableNeighborhoodOccupantsInLot", "false"}},
         LotImposters::original,
         view({}, true, false, false, kDefaultFade, false)},
        {"real houses at skirt 3 with imposters on: nothing fades",
         {{"optionLotSkirtSizeIncrease", "3"},
          {"optionEnableLotImpostersInLot", "1"},
          {"neighborhoodPropFadeDistance", "100"}},
         {},
         LotImposters::realHouses,
         view(3, true, true, false, 0)},
        {"real houses with imposters off: no real houses, no high imposters, the fade as set",
         {{"optionLotSkirtSizeIncrease", "3"},
          {"optionEnableLotImpostersInLot", "0"},
          {"neighborhoodPropFadeDistance", "100"}},
         {},
         LotImposters::realHouses,
         view(3, false, false, false, 10000)},
        {"real houses at skirt 2 show high imposters",
         {{"optionLotSkirtSizeIncrease", "2"}, {"neighborhoodPropFadeDistance", "100"}},
         {},
         LotImposters::realHouses,
         view(256, true, false, true, 10000)},
        {"high imposters", {}, {}, LotImposters::high, view({}, true, false, true, kDefaultFade)},
        {"a fade past 65535 is capped before squaring",
         {{"neighborhoodPropFadeDistance", "100000"}},
         {},
         LotImposters::original,
         view({}, true, false, false, 65535.0f * 65535.0f)},
        {"the fade of the defaults",
         {},
         {{"neighborhoodPropFadeDistance", "30"}},
         LotImposters::original,
         view({}, true, false, false, 900)},
        {"a fade that isn't a number",
         {{"neighborhoodPropFadeDistance", "far"}},
         {{"neighborhoodPropFadeDistance", "30"}},
         LotImposters::original,
         view({}, true, false, false, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wrn::content::UserProps user = propsOf(c.user);
        const wrn::content::UserProps global = propsOf(c.global);
        // The choice goes in on its own and not through the user's map, so a case can pair it with
        // a skirt level without setting lotRealHouses or lotHighImposters.
        const LotViewOptions got = readLotView({user, global, kViewRules}, c.choice);
        EXPECT_EQ(got.skirtSize, c.expected.skirtSize);
        EXPECT_EQ(got.lotImpostersInLot, c.expected.lotImpostersInLot);
        EXPECT_EQ(got.neighborhoodOccupantsInLot, c.expected.neighborhoodOccupantsInLot);
        EXPECT_EQ(got.realHouses, c.expected.realHouses);
        EXPECT_EQ(got.highImposters, c.expected.highImposters);
        EXPECT_EQ(got.propFadeSquared, c.expected.propFadeSquared);
    }
}

} // namespace
} // namespace app
