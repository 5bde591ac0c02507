/*
 * Checks how a lot's lighting state is chosen from the period of the day and the conditions, and
 * how a lighting picture is taken from the packs. The state tests build a Lighting from a text
 * made of empty states, since only the names and the set values matter to the choice. The picture
 * tests write real packages with small JPEG pictures and tell them apart by their shade.
 */
#include "content/settings/lighting.h"

#include "formats/picture/jpeg_encoder.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// The extra text goes first, before any state is opened. The states are left empty, and their
// names keep the given spelling.
Lighting withStates(std::vector<std::string> names, std::string extra = "") {
    std::string text = extra;
    for (const std::string& name : names)
        text += "lightingState " + name + "\nend\n";
    return readLightingText(text);
}

// An exact match wins, and only without one is case ignored. "Day" fits both "DAY" and "day", and
// capitals sort first. Part of a name such as "nigh" finds nothing. The result points into the
// Lighting, so that must outlive it.
TEST(LightingStateChoice, FindsStatesExactlyOrInAnyCase) {
    Lighting lighting = withStates({"Night", "day", "DAY"});
    std::string found;
    EXPECT_EQ(findState(lighting, "DAY", &found), &lighting.states.at("DAY"));
    EXPECT_EQ(found, "DAY");
    EXPECT_EQ(findState(lighting, "NIGHT", &found), &lighting.states.at("Night"));
    EXPECT_EQ(found, "Night");
    EXPECT_EQ(findState(lighting, "Day"), &lighting.states.at("DAY")); // the first in key order
    EXPECT_EQ(findState(lighting, "nigh"), nullptr);
}

// The word for the time may stand at the start, in the middle or at the end, in any case. A name
// with none of the three words counts as day.
TEST(LightingStateChoice, TellsTheTimeOfDayOfAName) {
    struct Row {
        std::string name;
        StateTime time;
    };
    for (const Row& row : {Row{"night", StateTime::night}, Row{"demoNight", StateTime::night},
                           Row{"NEIGHBORHOODNIGHT", StateTime::night}, Row{"vacationNightNoPortals", StateTime::night},
                           Row{"morning", StateTime::morning}, Row{"eveningNoPortals", StateTime::evening},
                           Row{"eveningnoportals", StateTime::evening}, Row{"NoPortals", StateTime::day},
                           Row{"day", StateTime::day}, Row{"spring", StateTime::day}})
        EXPECT_EQ(stateTime(row.name), row.time) << row.name;
    // Four times share two skyboxes: morning goes with night, and evening goes with day.
    EXPECT_EQ(lotSkybox(StateTime::morning), "skymap-generic-night-envcube");
    EXPECT_EQ(lotSkybox(StateTime::night), "skymap-generic-night-envcube");
    EXPECT_EQ(lotSkybox(StateTime::day), "skymap-generic-day-highres-envcube");
    EXPECT_EQ(lotSkybox(StateTime::evening), "skymap-generic-day-highres-envcube");
}

// Periods 0 to 3 stand for day, evening, night and morning, and another number such as 9 falls
// back to day. The state's own spelling is returned, so "Night" keeps its capital.
TEST(LightingStateChoice, PicksTheStateOfEachPeriod) {
    Lighting lighting = withStates({"day", "dayNoPortals", "Night", "morning", "evening", "vacationNight", "spring"});
    LightingConditions plain;
    EXPECT_EQ(lotLightingState(lighting, 0, plain), "day");
    EXPECT_EQ(lotLightingState(lighting, 1, plain), "evening");
    EXPECT_EQ(lotLightingState(lighting, 2, plain), "Night");
    EXPECT_EQ(lotLightingState(lighting, 3, plain), "morning");
    EXPECT_EQ(lotLightingState(lighting, 9, plain), "day");

    LightingConditions noPortals;
    noPortals.portals = false;
    EXPECT_EQ(lotLightingState(lighting, 0, noPortals), "dayNoPortals");
    // There is no "eveningNoPortals" here, so the plain state is used.
    EXPECT_EQ(lotLightingState(lighting, 1, noPortals), "evening");

    LightingConditions vacation;
    vacation.vacation = true;
    vacation.vacationKind = 5;
    // On vacation the three periods other than day all share one night state.
    for (std::int32_t period : {1, 2, 3})
        EXPECT_EQ(lotLightingState(lighting, period, vacation), "vacationNight") << period;
    EXPECT_EQ(lotLightingState(lighting, 0, vacation), "spring");
    EXPECT_EQ(lotLightingState(withStates({"day"}), 0, vacation), "day");
    // Only the day choice falls back to "day". A night without a matching state gives an empty
    // name, and the caller has to expect that.
    EXPECT_EQ(lotLightingState(withStates({"day"}), 2, vacation), "");
    EXPECT_EQ(lotLightingState(withStates({"day"}), 2, plain), "");
}

// With the switch off, morning turns into night and evening into day. Only "false" in any case and
// "0" switch it off; "no" and "00" leave it on.
TEST(LightingStateChoice, SwitchesMorningAndEveningOffByANamedValue) {
    for (std::string value : {"false", "FALSE", "0"}) {
        Lighting lighting = withStates({"day", "night", "morning", "evening"}, "set morningEvening " + value + "\n");
        EXPECT_EQ(lotLightingState(lighting, 3, {}), "night") << value;
        EXPECT_EQ(lotLightingState(lighting, 1, {}), "day") << value;
    }
    for (std::string value : {"no", "00", "true"}) {
        Lighting lighting = withStates({"day", "night", "morning", "evening"}, "set morningEvening " + value + "\n");
        EXPECT_EQ(lotLightingState(lighting, 3, {}), "morning") << value;
    }
    LightingConditions vacation;
    vacation.vacation = true;
    Lighting off = withStates({"day", "vacationNight"}, "set morningEvening 0\n");
    EXPECT_EQ(lotLightingState(off, 1, vacation), "day"); // the day choice, so no vacation night
}

// Season 0 gives spring, 2 autumn and 3 winter, while 1 has no state of its own and stays at day.
// Overcast goes before the season, so season 3 with overcast gives "overcast".
TEST(LightingStateChoice, PicksTheSeasonsAndWeatherLook) {
    Lighting lighting = withStates({"day", "overcast", "spring", "autumn", "winter"});
    struct Row {
        std::int32_t season;
        bool overcast;
        std::string state;
    };
    for (const Row& row : {Row{0, false, "spring"}, Row{2, false, "autumn"}, Row{3, false, "winter"},
                           Row{1, false, "day"}, Row{0, true, "overcast"}, Row{3, true, "overcast"}}) {
        LightingConditions conditions;
        conditions.seasons = true;
        conditions.season = row.season;
        conditions.overcast = row.overcast;
        EXPECT_EQ(lotLightingState(lighting, 0, conditions), row.state) << row.season << row.overcast;
    }
    LightingConditions overcast;
    overcast.seasons = true;
    overcast.overcast = true;
    // Without an "overcast" state the choice falls back to day.
    EXPECT_EQ(lotLightingState(withStates({"day"}), 0, overcast), "day");
    LightingConditions vacationInSeasons = overcast;
    vacationInSeasons.overcast = false;
    vacationInSeasons.vacation = true;
    vacationInSeasons.vacationKind = 6; // not used with seasons
    vacationInSeasons.season = 1;
    EXPECT_EQ(lotLightingState(lighting, 0, vacationInSeasons), "day");
}

// Makes a 2 by 2 picture of one grey shade. Four pixels of four bytes are 16 bytes, and each
// fourth one, from index 3 on, is the alpha and is made opaque. JPEG loses some detail, so tests
// compare shades with a margin.
std::vector<std::uint8_t> pictureOf(std::uint8_t shade) {
    tga::Pixels pixels{2, 2, std::vector<std::uint8_t>(16, shade)};
    for (std::size_t at = 3; at < pixels.rgba.size(); at += 4)
        pixels.rgba[at] = 255;
    return jpeg::encode(pixels, 90, {});
}

class LightingPictures : public testing::Test {
protected:
    // The objects package makes the folder count as a pack, and the pictures go into a second
    // package. An instance may be given twice, which a test uses to put a broken picture beside a
    // good one.
    void pack(std::string_view folder, std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> pictures) {
        test::RawPackageBuilder objects;
        objects.add(0x10, 0x20, 1, {1});
        test::writeFile(install / folder / "TZData/Res/Objects/objects.package", objects.build());
        test::RawPackageBuilder builder;
        for (auto& [instance, bytes] : pictures)
            builder.add(0x856DDBAC, 0x1234, instance, bytes);
        test::writeFile(install / folder / "TZData/Res/Lighting/lighting.package", builder.build());
    }
    // Reads the first byte of the first pixel, which is enough as all pixels are alike. Reversing
    // the products shows whether the result depends on their order.
    std::optional<std::uint8_t> shadeOf(std::uint32_t instance, bool reversed = false) {
        std::vector<Product> products = findProducts(install.path());
        if (reversed) std::reverse(products.begin(), products.end());
        std::optional<tga::Pixels> pixels = lightingImage(products, instance);
        if (!pixels) return std::nullopt;
        return pixels->rgba[0];
    }
    test::TempFolder install;
};

// Both packs have picture 7, and Nightfall's 120 must win over Base's 40 in either order; the
// margin of 6 can't confuse the two. Picture 8 is only in Base, so the search goes on to the
// earlier pack.
TEST_F(LightingPictures, TakesThePictureFromTheGreatestPackWhateverTheOrder) {
    pack("Base", {{7, pictureOf(40)}, {8, pictureOf(200)}});
    pack("Nightfall", {{7, pictureOf(120)}, {7, {1, 2, 3}}}); // a picture that does not decode is passed over
    for (bool reversed : {false, true}) {
        std::optional<std::uint8_t> shade = shadeOf(7, reversed);
        ASSERT_TRUE(shade.has_value());
        EXPECT_NEAR(*shade, 120, 6) << reversed;
        EXPECT_NEAR(*shadeOf(8, reversed), 200, 6);
    }
    EXPECT_EQ(shadeOf(9), std::nullopt);
}

} // namespace
} // namespace wrn::content
