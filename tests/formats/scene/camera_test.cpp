/*
 * Feeds short camera texts to parse and checks the resulting configs, then asks the distance
 * queries about such configs. A camera line opens a config, and the lines after it fill that
 * config until the next camera line. Per-level values are stored by position: the first value of a
 * group goes to level 0, the second to level 1, and so on, whichever line they come from. The
 * queries blend between the two levels around a distance, so their tests depend on the levels
 * being listed from far to near.
 */
#include "formats/scene/camera.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrn::camera {
namespace {

// Gathers one field across the levels, so a comparison checks the number of levels as well as the
// values.
std::vector<float> fieldOf(const Config& config, float ZoomLevel::*field) {
    std::vector<float> values;
    for (const ZoomLevel& level : config.zoomLevels)
        values.push_back(level.*field);
    return values;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. With no camera it
// hands back an empty config, since front() on an empty vector is undefined.
Config only(std::string_view text) {
    std::vector<Config> cameras = parse(text);
    EXPECT_EQ(cameras.size(), 1u);
    return cameras.empty() ? Config{} : cameras.front();
}

TEST(CameraText, ReadsACameraWithItsZoomLevels) {
    Config lot = only("fov (10)\n" // before any camera: ignored
                      "camera Lot Orbit\n"
                      "zoom 2 (100 50 20) (40 45 50)\n");
    EXPECT_EQ(lot.name, "Lot");
    EXPECT_EQ(lot.secondName, "Orbit");
    // The zoom number is kept as written and doesn't limit the levels: 2 stands beside groups of
    // three values, and three levels result.
    EXPECT_EQ(lot.zoomNumber, 2);
    EXPECT_EQ(fieldOf(lot, &ZoomLevel::distance), (std::vector<float>{100, 50, 20}));
    EXPECT_EQ(fieldOf(lot, &ZoomLevel::fov), (std::vector<float>{40, 45, 50}));
    for (auto field : {&ZoomLevel::nearClip, &ZoomLevel::farClip, &ZoomLevel::pitch0, &ZoomLevel::pitch1})
        EXPECT_EQ(fieldOf(lot, field), (std::vector<float>{0, 0, 0}));
}

TEST(CameraText, FillsLevelsFromEachKindOfLine) {
    // Later lines overwrite as many levels as they have values and leave the rest. The zoom line
    // makes three levels from its first six groups, in the order distance, fov, near, far and the
    // two pitches, and the seventh, (99), has no field to go to. The first fov line brings a
    // fourth value and so adds a fourth level, whose other fields stay 0.
    Config config = only("camera \"Build\" Mode  # a comment (1 2)\r\n"
                         "zoom 3x (100 50 20) (40 45 50) (1 2 3) (7 8 9) (10 20 30) (11 21 31) (99)\n"
                         "fov (30 35 40 45)\n"
                         "clip (5 6) (500 600)\n"
                         "pitch (60) (70 71)\n"
                         "fov (30 # 35)\n"
                         "fov ()\n"
                         "fov (1 2 x 3) ignored words\n"
                         "orientation 4 (45 135 225 315) (1 2)\n"
                         "orientation 5\n");
    EXPECT_EQ(config.name, "Build");
    EXPECT_EQ(config.zoomNumber, 3);
    EXPECT_EQ(fieldOf(config, &ZoomLevel::distance), (std::vector<float>{100, 50, 20, 0}));
    // After (30 35 40 45) the empty group clears nothing, and (1 2 x 3) stops at the x. So 1 and 2
    // replace the first two values while 40 and 45 remain.
    EXPECT_EQ(fieldOf(config, &ZoomLevel::fov), (std::vector<float>{1, 2, 40, 45}));
    // Levels 0 and 1 come from the clip line, level 2 still has the zoom line's 3, and level 3 was
    // made by the fov line.
    EXPECT_EQ(fieldOf(config, &ZoomLevel::nearClip), (std::vector<float>{5, 6, 3, 0}));
    EXPECT_EQ(fieldOf(config, &ZoomLevel::farClip), (std::vector<float>{500, 600, 9, 0}));
    EXPECT_EQ(fieldOf(config, &ZoomLevel::pitch0), (std::vector<float>{60, 20, 30, 0}));
    EXPECT_EQ(fieldOf(config, &ZoomLevel::pitch1), (std::vector<float>{70, 71, 31, 0}));
    // The last line has a number but no group, so it changes neither the number nor the values.
    EXPECT_EQ(config.orientationNumber, 4);
    EXPECT_EQ(config.orientationValues, (std::vector<float>{45, 135, 225, 315}));
    // A clip line with groups fills the levels; the camera's own clip comes from the form with two
    // plain numbers.
    EXPECT_FALSE(config.clip.has_value());
}

TEST(CameraText, ReadsClipsConstraintsAndParameters) {
    struct Row {
        std::string line;
        std::optional<std::pair<float, float>> clip;
        std::optional<std::array<float, 4>> constraint;
    };
    // A line is taken whole or not at all. Hexadecimal and exponent forms are read and plain words
    // count as 0, but a missing number, a group in its place or an infinite value leaves the clip
    // unset. For constrain, 0.5 as the last number is kept while 0.6 drops all four, and the
    // longer word constraint is a different keyword.
    const Row rows[] = {
        {"clip 0.5 1000", std::pair{0.5f, 1000.0f}, std::nullopt},
        {"clip 0.5 inf", std::nullopt, std::nullopt},
        {"clip 0x10 -2e1", std::pair{16.0f, -20.0f}, std::nullopt},
        {"clip near far", std::pair{0.0f, 0.0f}, std::nullopt},
        {"clip 1", std::nullopt, std::nullopt},
        {"clip 1 (2)", std::nullopt, std::nullopt},
        {"constrain 0.1 0.2 0.3 0.5", std::nullopt, std::array{0.1f, 0.2f, 0.3f, 0.5f}},
        {"constrain 0.1 0.2 0.3 0.6", std::nullopt, std::nullopt},
        {"constrain 0.1 0.2 0.3 nan", std::nullopt, std::nullopt},
        {"constrain 0.1 0.2 0.3", std::nullopt, std::nullopt},
        {"constraint 0.1 0.2 0.3 0.4", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        // A new camera for each row, so nothing set by an earlier row can hide a line that was
        // refused.
        Config config = only("camera a b\n" + row.line);
        EXPECT_EQ(config.clip, row.clip) << row.line;
        EXPECT_EQ(config.constraint, row.constraint) << row.line;
    }

    std::string text = "camera a b\nsetparam MaxVelocity 12\nsetparam big 2000000\nsetparam Nan nan\n";
    for (int key = 0; key < 300; ++key)
        text += "setparam k" + std::to_string(key) + " 1\n";
    // Sent when the table is full: a new key is turned away, but a key already there still takes a
    // new value.
    text += "setparam MAXVELOCITY 13\nsetparam late 1\nsetparam (x) 1\n";
    Config config = only(text);
    EXPECT_EQ(config.params.size(), kMaxParams);
    EXPECT_EQ(config.params.at("maxvelocity"), 13.0f);
    EXPECT_FALSE(config.params.contains("big"));
    EXPECT_FALSE(config.params.contains("nan"));
    // maxvelocity and k0 to k254 make 256 entries, and k255 would be the next. The refused big and
    // nan take no place.
    EXPECT_TRUE(config.params.contains("k254"));
    EXPECT_FALSE(config.params.contains("k255"));
    EXPECT_FALSE(config.params.contains("late"));
}

TEST(CameraText, ReadsSeveralCamerasAndPassesOverWhatItDoesNotKnow) {
    std::vector<Config> cameras = parse("camera One\n" // too few items
                                        "camera A first\n"
                                        "(1 2) fov (9)\n"
                                        "Fov (3)\n"
                                        "fov (4)\n"
                                        "camera B second\n"
                                        "zoom x (7)\n"
                                        "camera A third");
    // "camera One" lacks a second name and opens nothing. The two cameras called A stay separate
    // entries, and the last line counts although no line end follows it.
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(fieldOf(cameras[0], &ZoomLevel::fov), (std::vector<float>{4}));
    // A zoom number that can't be read becomes 0, but the groups behind it are still used.
    EXPECT_EQ(cameras[1].zoomNumber, 0);
    EXPECT_EQ(fieldOf(cameras[1], &ZoomLevel::distance), (std::vector<float>{7}));
    EXPECT_EQ(cameras[2].secondName, "third");
}

TEST(CameraText, ReadsNumbersTheSameUnderACommaDecimalLocale) {
    test::CommaDecimalLocale comma;
    // Not every system has a locale with a decimal comma; without one there is nothing to test, so
    // the test is skipped and doesn't fail.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    Config config = only("camera a b\nzoom 1 (100.5 2.25)\nclip 0.5 1000.5\nsetparam speed 1.5\n");
    EXPECT_EQ(fieldOf(config, &ZoomLevel::distance), (std::vector<float>{100.5f, 2.25f}));
    EXPECT_EQ(config.clip, (std::pair{0.5f, 1000.5f}));
    EXPECT_EQ(config.params.at("speed"), 1.5f);
}

TEST(CameraQueries, BlendTheLevelsAroundADistance) {
    Config config = only("camera a b\nzoom 1 (100 50 20) (40 50 60) (1 2 3)\npitch (10 20 30) (20 40 60)\n");
    struct Row {
        float distance;
        float fov, nearClip, pitchHalf, detail;
        std::int32_t level;
    };
    // Distance 70 lies (100 - 70) / (100 - 50) = 0.6 of the way from level 0 to level 1: fov 40 +
    // 0.6 * 10 = 46 and near clip 1.6. The pitch halves are 15 and 30, blended to 24. Effect
    // detail counts levels from 1, hence 1.6, while zoomLevelAt counts from 0. Beyond 100 or below
    // 20 the end level's values hold.
    for (const Row& row : {Row{150, 40, 1, 15, 1, 0}, Row{100, 40, 1, 15, 1, 0}, Row{70, 46, 1.6f, 24, 1.6f, 1},
                           Row{50, 50, 2, 30, 2, 1}, Row{35, 55, 2.5f, 37.5f, 2.5f, 2}, Row{10, 60, 3, 45, 3, 2}}) {
        EXPECT_FLOAT_EQ(fovAt(config, row.distance), row.fov) << row.distance;
        EXPECT_FLOAT_EQ(nearClipAt(config, row.distance), row.nearClip) << row.distance;
        EXPECT_FLOAT_EQ(pitchAt(config, row.distance, 0.5f), row.pitchHalf) << row.distance;
        EXPECT_FLOAT_EQ(effectDetailAt(config, row.distance), row.detail) << row.distance;
        EXPECT_EQ(zoomLevelAt(config, row.distance), row.level) << row.distance;
    }
    // The last argument goes from the first pitch at 0 to the second at 1.
    EXPECT_FLOAT_EQ(pitchAt(config, 100, 0), 10);
    EXPECT_FLOAT_EQ(pitchAt(config, 100, 1), 20);
}

TEST(CameraQueries, AnswerACameraWithOneOrNoLevels) {
    Config none = only("camera a b\n");
    EXPECT_EQ(fovAt(none, 10), 0);
    EXPECT_EQ(nearClipAt(none, 10), 0);
    EXPECT_EQ(pitchAt(none, 10, 0.5f), 0);
    EXPECT_EQ(effectDetailAt(none, 10), 1);
    // -1 tells that there is no level, as 0 is a valid index.
    EXPECT_EQ(zoomLevelAt(none, 10), -1);

    Config one = only("camera a b\nzoom 1 (50) (33)\n");
    EXPECT_EQ(fovAt(one, 100), 33);
    EXPECT_EQ(fovAt(one, 10), 33);
    EXPECT_EQ(effectDetailAt(one, 10), 1);
    EXPECT_EQ(zoomLevelAt(one, 100), 0);
    EXPECT_EQ(zoomLevelAt(one, 10), 0);

    // Two levels at the same distance leave an interval of zero, which must not become a divisor.
    // At 50 the first level answers.
    Config equal = only("camera a b\nzoom 1 (50 50) (10 20)\n");
    EXPECT_EQ(fovAt(equal, 50), 10);
    EXPECT_EQ(fovAt(equal, 40), 20); // below both: the last level
}

} // namespace
} // namespace wrn::camera
