/*
 * Reads lighting settings from small installs, from plain texts and through the reader itself. The
 * files of the packs are read one after another into a single Lighting, so later packs override
 * earlier ones and an open state or condition carries over. The tests cover which includes are
 * followed, how the data folder is found from a package's path, and the limits on lines, bytes,
 * include depth and macro growth. Input past a limit is left out with a warning where the test
 * looks for one, and what was read before it stays.
 */
#include "content/settings/lighting.h"
#include "content/settings/lighting_reader.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kBase = "Base/TZData";
constexpr std::string_view kCampus = "The Zora 2 Campus Life/TZData";

// Sets up an install with two packs that have no lighting files yet. Each test writes its own and
// then calls read(), which looks for the packs again and starts from an empty Lighting.
class LightingFiles : public testing::Test {
protected:
    void SetUp() override {
        for (std::string_view data : {kBase, kCampus}) {
            test::RawPackageBuilder builder;
            builder.add(0x10, 0x20, 1, {1});
            test::writeFile(install / data / "Res/Objects/objects.package", builder.build());
        }
    }
    void lights(std::string_view data, std::string_view file, std::string_view text) {
        test::writeFile(install / data / "Res/Lights" / file, text);
    }
    Lighting read() { return readLighting(findProducts(install.path())); }
    // The capture has to start before the read and end after it, and this keeps that order in one
    // place. Each warning comes once per run, so a test that expects one must be the first to
    // cause it.
    std::pair<Lighting, std::string> readLogged() {
        testing::internal::CaptureStderr();
        Lighting lighting = read();
        return {std::move(lighting), testing::internal::GetCapturedStderr()};
    }

    test::TempFolder install;
};

// The tests that read the log come first: each warning is logged once per run from its source line.
TEST_F(LightingFiles, LeavesOutIncludesThatLeaveTheInstall) {
    test::writeFile(install / "outside.txt", "set outside yes\n");
    // This file lies beside the install's folder, so the temporary folder does not cover it and
    // the test removes it itself at the end.
    test::writeFile(install.path().parent_path() / "wrenhold-lighting-outside.txt", "set far yes\n");
    // The includes start from Base/TZData/Res/Lights. Four steps up reach the install, so the
    // quoted path stays inside and is read; a fifth step leaves it. The first include names a file
    // within the install by its absolute path, and the test expects that to be left out too.
    lights(kBase, "Lighting.txt",
           "include " + (install / "outside.txt").string() +
               "\n"
               "include ../../../../../wrenhold-lighting-outside.txt\n"
               "sinclude \"../../../../The Zora 2 Campus Life/TZData/Res/Lights/shared.txt\"\n"
               "include away.txt\n"
               "include near.txt\n");
    lights(kCampus, "shared.txt", "set shared yes\n");
    lights(kCampus, "linked.txt", "set linked yes\n");
    // Links in the install: one leads out of it, one to another pack's file.
    fs::create_symlink(install.path().parent_path() / "wrenhold-lighting-outside.txt",
                       install / kBase / "Res/Lights/away.txt");
    // A link is judged by where it ends, so this one, which ends in another pack, is followed.
    fs::create_symlink(install / kCampus / "Res/Lights/linked.txt", install / kBase / "Res/Lights/near.txt");
    auto [lighting, log] = readLogged();
    EXPECT_THAT(log, HasSubstr("lighting: an include outside the install is left out"));
    EXPECT_FALSE(lighting.values.contains("outside"));
    EXPECT_FALSE(lighting.values.contains("far"));
    EXPECT_EQ(lighting.values.at("shared"), "yes");
    EXPECT_EQ(lighting.values.at("linked"), "yes");
    fs::remove(install.path().parent_path() / "wrenhold-lighting-outside.txt");
}

TEST_F(LightingFiles, PassesOverAFileWhoseStatusCannotBeTold) {
    fs::create_directories(install / kBase / "Res/Lights");
    // Asking for the status of such a link gives an error and not a plain "not found", which is
    // the case tested here. The later pack's file must still be read after it.
    fs::create_symlink("Lighting.txt", install / kBase / "Res/Lights/Lighting.txt"); // a link to itself
    lights(kCampus, "Lighting.txt", "set campus yes\n");
    // The packs by hand: listing an install that holds a link loop fails before any lighting is read.
    std::vector<Product> products{{"base", "Base", 0, {install / kBase / "Res/Objects/objects.package"}, {}},
                                  {"ep1", "Campus", 1, {install / kCampus / "Res/Objects/objects.package"}, {}}};
    testing::internal::CaptureStderr();
    Lighting lighting = readLighting(products);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("lighting: a file that can't be read is left out: "));
    EXPECT_EQ(lighting.values.at("campus"), "yes");
}

// Both files describe the state "day", and they are merged: the single value is replaced by the
// later 0.25, while the lights of both files are kept under their names.
TEST_F(LightingFiles, LetsTheLaterPackOverrideAndAddToTheSameState) {
    lights(kBase, "Lighting.txt", "lightingState day\n  portalSaturation 0.5\n  light sun (1) (1) 1\nend\n");
    lights(kCampus, "Lighting.txt", "lightingState day\n  portalSaturation 0.25\n  light moon (1) (1) 1\nend\n");
    Lighting lighting = read();
    const Lighting::State& day = lighting.states.at("day");
    EXPECT_EQ(day.portalSaturation, 0.25f);
    EXPECT_TRUE(day.lights.contains("sun"));
    EXPECT_TRUE(day.lights.contains("moon"));
}

// Base's file ends inside the state day and inside a false condition. The next file therefore
// starts out skipped until its endif, and after that its portalSaturation still goes to day. $kind
// also keeps its value from the first file.
TEST_F(LightingFiles, CarriesConditionsStatesAndValuesIntoTheNextFile) {
    lights(kBase, "Lighting.txt", "set kind campus\nlightingState day\nif 0\n");
    lights(kCampus, "Lighting.txt", "set skipped yes\nendif\nportalSaturation 0.5\nset seen $kind\n");
    Lighting lighting = read();
    EXPECT_FALSE(lighting.values.contains("skipped"));
    EXPECT_EQ(lighting.values.at("seen"), "campus");
    EXPECT_EQ(lighting.states.at("day").portalSaturation, 0.5f);
}

// The first pass sets seen only after the condition has been checked. A second pass would find it
// set and add twice, so the missing value proves that there was none.
TEST_F(LightingFiles, ReadsAFileThatIncludesItselfOnce) {
    lights(kBase, "Lighting.txt", "if $seen\n  set twice yes\nendif\nset seen 1\ninclude Lighting.txt\n");
    Lighting lighting = read();
    EXPECT_EQ(lighting.values.at("seen"), "1");
    EXPECT_FALSE(lighting.values.contains("twice"));
}

// Lighting.txt is depth 0 and inc1.txt is depth 1. The file inc17.txt does exist, so only the
// depth limit can keep depth17 out.
TEST_F(LightingFiles, FollowsIncludesUpToDepth16) {
    lights(kBase, "Lighting.txt", "include inc1.txt\n");
    for (int depth = 1; depth <= 17; ++depth)
        lights(kBase, "inc" + std::to_string(depth) + ".txt",
               "set depth" + std::to_string(depth) + " yes\ninclude inc" + std::to_string(depth + 1) + ".txt\n");
    Lighting lighting = read();
    EXPECT_TRUE(lighting.values.contains("depth16"));
    EXPECT_FALSE(lighting.values.contains("depth17"));
}

// The file other.txt is there in Base, but a text read on its own has no folder to look in, so the
// line is passed over without ending the read.
TEST_F(LightingFiles, IgnoresIncludesInAText) {
    lights(kBase, "other.txt", "set included yes\n");
    Lighting lighting = readLightingText("include other.txt\nset read yes\n");
    EXPECT_EQ(lighting.values, (std::map<std::string, std::string>{{"read", "yes"}}));
}

// Climbs from the package to the nearest Res folder and then asks that its direct parent is
// TZData, both in any case. In the fourth row TZData stands much higher up, above a Res folder
// that lies in Unknown, so it doesn't count.
TEST(LightingDataFolder, IsTheTzdataFolderHoldingTheNearestResFolder) {
    struct Row {
        fs::path package;
        std::optional<fs::path> data;
    };
    const Row rows[] = {
        {"/games/Zora/Base/TZData/Res/Objects/objects.package", fs::path("/games/Zora/Base/TZData")},
        {"/games/Zora/Pack/tzdata/RES/StuffPack/Objects/spobjects.package", fs::path("/games/Zora/Pack/tzdata")},
        {"/games/Zora/Unknown/Res/Objects/objects.package", std::nullopt},
        {"/TZData/games/Zora/Unknown/Res/Objects/objects.package", std::nullopt},
        {"/games/Zora/Base/TZData/Objects/objects.package", std::nullopt},
        {"objects.package", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lighting_detail::dataFolderOf(row.package), row.data) << row.package;
}

TEST(LightingLimits, StopsAfterTheLineLimitWithALineOnce) {
    std::string text;
    text.reserve(2 * kMaxLightingLines + 16);
    // This adds one line less than the limit. "set last yes" is then the last line allowed, and
    // "set past yes" is the first one too many.
    for (std::uint64_t line = 0; line + 1 < kMaxLightingLines; ++line)
        text += "x\n";
    text += "set last yes\nset past yes\n";
    testing::internal::CaptureStderr();
    Lighting lighting = readLightingText(text);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("lighting: the settings files are too long, the rest is left out"));
    EXPECT_TRUE(lighting.values.contains("last"));
    EXPECT_FALSE(lighting.values.contains("past"));
}

// The line that crosses the byte limit is still read: after the first line the count is 7, below
// 13, so the second is taken and brings it to 14, and the third is dropped.
TEST(LightingLimits, StopsAtSmallerLimitsWhenGivenThem) {
    struct Row {
        lighting_detail::ReadLimits limits;
        std::vector<std::string> kept;
    };
    const Row rows[] = {
        {{3, kMaxLightingBytes}, {"a", "b", "c"}},
        {{kMaxLightingLines, 13}, {"a", "b"}}, // each line is 7 bytes
        {{}, {"a", "b", "c", "d"}},
    };
    for (const Row& row : rows) {
        // Uses the reader directly because limits can be handed to it, which keeps the input to
        // four short lines.
        lighting_detail::Reader reader({}, false, row.limits);
        reader.readText("set a 1\nset b 2\nset c 3\nset d 4\n", {}, 0);
        std::vector<std::string> kept;
        // The values are ordered by name, so the kept names come out in the order of the rows.
        for (const auto& [name, value] : reader.take().values)
            kept.push_back(name);
        EXPECT_EQ(kept, row.kept) << row.limits.lines << " lines, " << row.limits.bytes << " bytes";
    }
}

TEST(LightingLimits, LeavesOutAMacroLineGrowingPast64KBWithoutBuildingIt) {
    std::string manyUses(2000, ' ');
    // Fills the text with "&x" pairs. The length is even, so writing at + 1 stays inside it.
    for (std::size_t at = 0; at < manyUses.size(); at += 2)
        manyUses[at] = '&', manyUses[at + 1] = 'x'; // 1000 uses: 64 MB if built whole
    std::string argument(60000, 'a');
    testing::internal::CaptureStderr();
    // One use of the argument gives about 60,000 characters, which fits, and two give about
    // 120,000, which does not. Only the line that grows too long is dropped, so "set after yes"
    // still takes effect.
    Lighting lighting = readLightingText("define grow (x)\nset short &x\nset long &x&x\nset many " + manyUses +
                                         "\nset after yes\nenddef\ncreate grow (" + argument + ")\n");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("lighting: a macro line expanding past 64 KB is left out"));
    EXPECT_EQ(lighting.values.at("short"), argument);
    EXPECT_FALSE(lighting.values.contains("long"));
    EXPECT_FALSE(lighting.values.contains("many"));
    EXPECT_EQ(lighting.values.at("after"), "yes");
}

} // namespace
} // namespace wrn::content
