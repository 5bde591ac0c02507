/*
 * Checks how text from property sets becomes numbers in TrackSettings and Tuning. Each settings
 * row changes a default object by hand and compares it whole with the parsed one, so a field that
 * should have stayed untouched is checked too. The tuning readers write into an object passed in,
 * which lets several sets build up one Tuning.
 */
#include "audio/bank/sound_tuning.h"

#include <gtest/gtest.h>

#include <functional>

namespace wrn::audio {
namespace {

struct SettingsCase {
    const char* name;
    propset::Map values;
    std::function<void(TrackSettings&)> change; // what the values change in the defaults
};

// Keys are parsed as hexadecimal numbers after 0x, so letter case and leading zeros do not matter.
// One past 32 bits is refused and not cut down to 0xFF90AAC8. Values use their leading number, so
// "12abc" gives 12, while a plus sign, a word, inf and nan leave the default. Out-of-range results
// are clamped: 1e20 becomes the largest 32-bit number, and a volume stops at 16. A rolloff scale
// of 0 or less is ignored instead.
const SettingsCase kSettingsCases[] = {
    {"first volume factor", {{"0xFF90AAC8", "2048"}}, [](TrackSettings& s) { s.volume = 2; }},
    {"both volume factors, clamped",
     {{"0xFF90AAC8", "8192"}, {"0xFF53DBF3", "8192"}},
     [](TrackSettings& s) { s.volume = 16; }},
    {"negative volume", {{"0xFF53DBF3", "-5"}}, [](TrackSettings& s) { s.volume = 0; }},
    {"lower-case digits", {{"0xff90aac8", "2048"}}, [](TrackSettings& s) { s.volume = 2; }},
    {"upper-case X", {{"0XFF90AAC8", "2048"}}, [](TrackSettings& s) { s.volume = 2; }},
    {"no 0x", {{"FF90AAC8", "2048"}}, [](TrackSettings&) {}},
    {"key past 32 bits", {{"0x1FF90AAC8", "2048"}}, [](TrackSettings&) {}},
    {"leading zero digits", {{"0x00FF90AAC8", "2048"}}, [](TrackSettings& s) { s.volume = 2; }},
    {"rolloff scale 0", {{"0xFF0150F2", "0"}}, [](TrackSettings&) {}},
    {"rolloff scale -1", {{"0xFF0150F2", "-1"}}, [](TrackSettings&) {}},
    {"rolloff scale 3", {{"0xFF0150F2", "3"}}, [](TrackSettings& s) { s.rolloffScale = 3; }},
    {"chance truncated", {{"0xFFE1CF85", "50.9"}}, [](TrackSettings& s) { s.chance = 50; }},
    {"negative chance", {{"0xFFE1CF85", "-3"}}, [](TrackSettings& s) { s.chance = 0; }},
    {"fade time at most u32", {{"0xFF595FFD", "1e20"}}, [](TrackSettings& s) { s.fadeTime = 4294967295u; }},
    {"digits then letters", {{"0xFF303B1B", "12abc"}}, [](TrackSettings& s) { s.mode = 12; }},
    {"leading spaces", {{"0xFF303B1B", "  2"}}, [](TrackSettings& s) { s.mode = 2; }},
    {"plus sign", {{"0xFF303B1B", "+5"}}, [](TrackSettings&) {}},
    {"word", {{"0xFF303B1B", "abc"}}, [](TrackSettings&) {}},
    {"infinity", {{"0xFFAAB623", "inf"}}, [](TrackSettings&) {}},
    {"not a number", {{"0xFFAAB623", "nan"}}, [](TrackSettings&) {}},
    {"flags and distances",
     {{"0xFFF7B8DF", "1"},
      {"0xFFCC156F", "0.5"},
      {"0xFFFBD55D", "-1"},
      {"0xFFAAB623", "-4"},
      {"0xFFA6A614", "2e6"},
      {"0xFF050A94", "5e9"}},
     [](TrackSettings& s) {
         // A flag is on for values other than 0, tested before any rounding: 0.5 and -1 both
         // count.
         s.loops = s.positional = s.keep = true;
         s.minDistance = 0;
         s.maxDistance = 1000000;
         s.priority = 1e9f;
     }},
    // Two spellings of one key: the later in the map's key order wins.
    {"later spelling wins", {{"0xFF050A94", "7"}, {"0xff050a94", "9"}}, [](TrackSettings& s) { s.priority = 9; }},
    {"other keys", {{"0x12345678", "5"}, {"volume", "3"}}, [](TrackSettings&) {}},
    {"empty map", {}, [](TrackSettings&) {}},
};

TEST(TrackSettingsRead, SetsEachFieldByItsRule) {
    for (const SettingsCase& row : kSettingsCases) {
        TrackSettings expected;
        row.change(expected);
        EXPECT_EQ(trackSettings(row.values), expected) << row.name;
    }
}

// Surplus numbers are dropped, and the first part that is no number ends the list, so the 16 after
// "x" is not used. Places without a number keep their defaults.
TEST(TuningRead, TakesAsManyLeadingListNumbersAsTheFieldHasPlaces) {
    Tuning tuning;
    readManagerTuning({{"MaxPlayingSoundsPerPerformanceLevel", "8,12,16,20"}}, tuning);
    EXPECT_EQ(tuning.maxPlaying, (std::array<int, 3>{8, 12, 16}));

    Tuning partial;
    readManagerTuning({{"MaxPlayingSoundsPerPerformanceLevel", "8,x,16"}}, partial);
    EXPECT_EQ(partial.maxPlaying, (std::array<int, 3>{8, -1, -1}));

    Tuning clamped;
    // 9000 is held to 4096 and -7.9 to -1, while 2.9 is cut to 2. The group list fills row after
    // row, so its 4 lands in the first place of the second row. Names must match in letter case
    // here, so the all-lower-case key changes nothing.
    readManagerTuning({{"MaxPlayingSoundsPerPerformanceLevel", " 9000, -7.9 ,2.9"},
                       {"MaxPlayingSoundsPerPerformanceLevelByGroup", "1,2,3,4"},
                       {"SimSpeedPitchMultipliers", "0.5,9,-1,"},
                       {"maxplayingsoundsperperformancelevel", "1,1,1"}},
                      clamped);
    EXPECT_EQ(clamped.maxPlaying, (std::array<int, 3>{4096, -1, 2}));
    EXPECT_EQ(clamped.maxPlayingByGroup[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(clamped.maxPlayingByGroup[1], (std::array<int, 3>{4, -1, -1}));
    EXPECT_EQ(clamped.simSpeedPitch, (std::array<float, 5>{0.5f, 8, 0, 1, 1}));
}

// Times are given in seconds: 0.25 becomes 250, and 100 would be 100000 but stops at 60000.
// Volumes stop at 1.
TEST(TuningRead, ReadsTimesAsMillisecondsWithinAMinute) {
    Tuning tuning;
    readDippingTuning({{"dippingstarttime", "0.25"}, {"dippingstoptime", "100"}, {"voxdippingvolume", "2"}}, tuning);
    EXPECT_EQ(tuning.dippingStartTime, 250.0);
    EXPECT_EQ(tuning.dippingStopTime, 60000.0);
    EXPECT_EQ(tuning.voxDippingVolume, 1.0f);
    readMusicTuning({{"trackfadeouttime", "1e9"}, {"musicpriority", "64"}}, tuning);
    EXPECT_EQ(tuning.trackFadeOutTime, 60000u);
    EXPECT_EQ(tuning.musicPriority, 64.0f);
}

// A reader must not reset what its map leaves out, or applying one set would wipe the values of
// another. RolloffAspectRatio changes nothing here, and heights and scalars below -1000 are raised
// to it.
TEST(TuningRead, SetsOnlyTheFieldsItsKeysGive) {
    Tuning tuning;
    readListenerTuning({{"rolloff", "2.5"}, {"listenerminheight", "-5000"}, {"RolloffAspectRatio", "3"}}, tuning);
    Tuning expected;
    expected.rolloff = 2.5f;
    expected.listenerMinHeight = -1000;
    EXPECT_EQ(tuning, expected);
    readManagerTuning({}, tuning);
    readDippingTuning({}, tuning);
    readMusicTuning({}, tuning);
    EXPECT_EQ(tuning, expected);
    readManagerTuning({{"2dMusicVolumeScalar", "0.5"}, {"ListenerAttenuationPositionsScalar", "-2000"}}, tuning);
    EXPECT_EQ(tuning.musicVolumeScalar2d, 0.5f);
    EXPECT_EQ(tuning.listenerAttenuationPositionsScalar, -1000.0f);
}

} // namespace
} // namespace wrn::audio
