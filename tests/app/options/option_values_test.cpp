#include "app/options/audio_options_panel.h"
#include "app/options/option_values.h"

#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace app {
namespace {

wrn::content::UserProps propsOf(std::map<std::string, std::string> values) { return {std::move(values)}; }

TEST(WholeNumber, takesOnlyAWholeThirtyTwoBitDecimal) {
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
    const AudioValues defaults{};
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
             v.levels[1] = 0;
             v.levels[4] = 0.5f;
         })},
        {"a music level that is no number", {{"MusicVolume", "abc"}}, {{"MusicVolume", "50"}}, with([](AudioValues& v) {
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
             v.levels[4] = 0;
         })},
        {"a mute flag that isn't a boolean falls to the global one",
         {{"SoundMasterGroupFXEnabled", "yes"}},
         {{"SoundMasterGroupFXEnabled", "false"}},
         with([](AudioValues& v) {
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
             v.muted[0] = true;
             v.levels[4] = 0.5f;
         })},
        {"speakers 5.1", {{"SoundOutputMode", "5.1"}}, {}, with([](AudioValues& v) {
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

TEST(AudioOptionsPanelSettings, readsTheSaveFoldersOptionsAndTheNewestGlobalProps) {
    wrn::test::SyntheticInstall install;
    const auto props = [](const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<Properties>\n" + body + "</Properties>\n";
    };
    wrn::test::writeFile(install.addRes("The Zora 2") / "Config" / "globalProps.xml",
                         props("<AnyUint32 key=\"AudioPerformance\">0</AnyUint32>\n"));
    wrn::test::writeFile(install.save() / "Config" / "userProps.xml",
                         props("<AnyUint32 key=\"MusicVolume\">30</AnyUint32>\n"));
    AudioOptionsPanel panel;
    panel.readSettings(install.install(), install.save());
    EXPECT_EQ(panel.settings.saveFolder, install.save());
    EXPECT_FLOAT_EQ(panel.levels()[2], 0.3f);
    EXPECT_EQ(panel.performance(), 0.0f); // "AudioPerformance" 0 + 1 is quality 1
    EXPECT_EQ(panel.number("AudioPerformance", 7), 0);
    EXPECT_EQ(panel.number("Missing", 7), 7);
    EXPECT_TRUE(panel.flag("Missing", true));

    AudioOptionsPanel other;
    other.takeSettings(panel);
    EXPECT_EQ(other.settings.values, panel.settings.values);
    EXPECT_EQ(other.settings.saveFolder, install.save());
}

} // namespace
} // namespace app
