/*
 * Checks the command-line parser by comparing whole option sets. A table pairs each argument line
 * with the change it should make to default options, or with no change when the line must be
 * refused. The lines are split into words and handed to the parser without a program name or
 * package path. Further tests pin the defaults, the process-wide bounce-light switch and number
 * reading under a comma locale. Because that switch outlives a parse, the fixture turns it off
 * after each test.
 */
#include "app/viewer/viewer_options.h"

#include "scene/bounce/lit_ground.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

// Splits at any run of whitespace, so an empty line gives no words at all and the first table row
// parses an empty command line.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The pointers borrow the characters of arguments, which must stay alive and unchanged while the
// parser reads them.
std::optional<ViewerOptions> parse(const std::vector<std::string>& arguments) {
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    return parseViewerOptions(pointers);
}

// "--bounce-light" switches a process-wide setting; every test here leaves it off as a fresh run has it.
class ViewerOptionsParse : public testing::Test {
protected:
    // Runs after a failed assertion too, so one failing test can't leave the switch on for the
    // next.
    void TearDown() override { wrn::scene::litground::setOn(false); }
};

struct ParseCase {
    std::string arguments;                      // after the package, split at spaces
    std::function<void(ViewerOptions&)> change; // empty: the command line is refused
};

// The rows pin three ways of treating numbers. Clamping: "--clock 30 75" becomes 23:59 and
// "--bench 500000" becomes 100000. Wrapping: seed 4294967297 is 2^32 + 1 and becomes 1. Refusing:
// level 2147483648 is one past the largest 32-bit int, while -2147483648 still fits. When an
// option is repeated the last one wins, so "--walls down --walls up" ends at the default.
const std::vector<ParseCase>& parseCases() {
    static const std::vector<ParseCase> cases = {
        {"", [](ViewerOptions&) {}},
        {"--shot p --walls down", [](ViewerOptions& o) { o.picturePath = "p", o.wallsMode = 2; }},
        {"--shot p 0.5 0.9 40",
         [](ViewerOptions& o) {
             // The camera is taken only as a full set of three numbers, and cameraGiven records
             // that it was.
             o.picturePath = "p", o.yaw = 0.5f, o.pitch = 0.9f, o.distance = 40.0f, o.cameraGiven = true;
         }},
        {"--shot p -0.5 0.9 40",
         [](ViewerOptions& o) {
             // A leading minus doesn't make a word an option here: -0.5 is read as the yaw.
             o.picturePath = "p", o.yaw = -0.5f, o.pitch = 0.9f, o.distance = 40.0f, o.cameraGiven = true;
         }},
        // Four follow, but the second is an option: only the path is taken.
        {"--shot p --level 2 --roofs off",
         [](ViewerOptions& o) { o.picturePath = "p", o.level = 2, o.roofsShown = false; }},
        {"--shot p 1 2", {}},   // "1" is no option
        {"--shot p - 2 3", {}}, // "-" does not parse
        {"--shot", {}},
        {"--clock 30 75", [](ViewerOptions& o) { o.clockHour = 23, o.clockMinute = 59; }},
        {"--clock -5 10", [](ViewerOptions& o) { o.clockHour = 0, o.clockMinute = 10; }},
        {"--clock 7", {}},
        {"--bench 500000", [](ViewerOptions& o) { o.benchFrames = 100000; }},
        {"--bench -3", [](ViewerOptions& o) { o.benchFrames = 0; }},
        {"--bench 12", [](ViewerOptions& o) { o.benchFrames = 12; }},
        {"--size 640 480", [](ViewerOptions& o) { o.pictureWidth = 640, o.pictureHeight = 480; }},
        {"--size 640", {}},
        {"--walls cutaway", [](ViewerOptions& o) { o.wallsMode = 1; }},
        {"--walls down --walls up", [](ViewerOptions&) {}},
        {"--walls sideways", {}},
        {"--walls", {}},
        {"--roofs on", {}},
        {"--bumps no", {}},
        {"--roofs off --bumps off --wall-bumps off",
         [](ViewerOptions& o) { o.roofsShown = false, o.bumpMapping = false, o.floorAndWallNormalMapping = false; }},
        {"--renderer sdlgpu", [](ViewerOptions& o) { o.renderer = wrn::render::Backend::kSdlGpu; }},
        {"--renderer gl2", {}}, // named, but not built in
        {"--renderer SDLGPU", {}},
        {"--level 2x", {}},
        {"--level 2147483648", {}},
        {"--level -2147483648", [](ViewerOptions& o) { o.level = -2147483647 - 1; }},
        {"--seed -1", {}},
        {"--seed 12x", {}},
        {"--seed 4294967297", [](ViewerOptions& o) { o.seed = 1u; }},
        {"--seed 0", [](ViewerOptions& o) { o.seed = 0u; }},
        {"--fov abc", {}},
        {"--fov 45", [](ViewerOptions& o) { o.fieldOfView = 45.0f; }},
        {"--frobnicate", {}},
        {"stray", {}},
        // The start-up diagnostics take nothing out yet, so their options are strangers here.
        {"--log-folder logs", {}},
        {"--time 0.05", [](ViewerOptions& o) { o.seconds = 0.05; }},
        {"--choose 5 1", [](ViewerOptions& o) { o.chooseObject = 5, o.choice = 1, o.chooseGiven = true; }},
        {"--choose 5", {}},
        {"--target 1 -2 3.5",
         [](ViewerOptions& o) { o.targetGiven = true, o.targetX = 1.0f, o.targetY = -2.0f, o.targetZ = 3.5f; }},
        {"--target 1 2", {}},
        {"--numbers poses.txt", [](ViewerOptions& o) { o.poseDumpPath = "poses.txt"; }},
        {"--top-down --pool-style-ponds --full-size-occlusion",
         [](ViewerOptions& o) { o.topDown = true, o.poolStylePonds = true, o.fullSizeOcclusion = true; }},
        {"--ambient-occlusion 0.6", [](ViewerOptions& o) { o.ambientOcclusion = 0.6f; }},
        {"--light-state evening", [](ViewerOptions& o) { o.lightState = "evening"; }},
        {"--bounce-light", [](ViewerOptions&) {}},
        // Numbers that aren't finite would leave a picture undefined or a warm-up endless.
        {"--shot p nan 0.9 40", {}},
        {"--shot p 0.5 inf 40", {}},
        {"--target 0 -INFINITY 0", {}},
        {"--fov NaN", {}},
        {"--fov 1e39", {}}, // past a 32-bit float
        {"--time inf", {}},
        {"--time nan(1)", {}},
        {"--ambient-occlusion -inf", {}},
    };
    return cases;
}

TEST_F(ViewerOptionsParse, changesTheNamedFieldsOrRefusesTheCommandLine) {
    for (const ParseCase& row : parseCases()) {
        const std::optional<ViewerOptions> parsed = parse(words(row.arguments));
        // A row written with {} holds an empty std::function, which tests false; calling it would
        // throw, so the refusal is handled before the change is applied.
        if (!row.change) {
            EXPECT_FALSE(parsed.has_value()) << "accepted: " << row.arguments;
            continue;
        }
        // Starting from defaults lets a row name just the fields it changes, and the comparison
        // then also notices a field that changed unasked.
        ViewerOptions expected;
        row.change(expected);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value()) << "refused: " << row.arguments;
        EXPECT_TRUE(*parsed == expected) << row.arguments;
    }
}

TEST_F(ViewerOptionsParse, startsFromTheDocumentedDefaults) {
    const std::optional<ViewerOptions> parsed = parse({});
    ASSERT_TRUE(parsed.has_value());
    EXPECT_FALSE(parsed->picturePath.has_value());
    EXPECT_FALSE(parsed->poseDumpPath.has_value());
    EXPECT_EQ(parsed->pictureWidth, 1280);
    EXPECT_EQ(parsed->pictureHeight, 800);
    EXPECT_TRUE(parsed->roofsShown);
    EXPECT_TRUE(parsed->bumpMapping);
    EXPECT_TRUE(parsed->floorAndWallNormalMapping);
    // An hour of -1 means no clock was given. The option itself can't produce it, since a negative
    // hour is clamped to 0.
    EXPECT_EQ(parsed->clockHour, -1);
    EXPECT_EQ(parsed->clockMinute, 0);
    EXPECT_FALSE(parsed->seed.has_value());
    EXPECT_EQ(parsed->wallsMode, 0);
    EXPECT_EQ(parsed->level, 0);
    EXPECT_EQ(parsed->benchFrames, 0);
    EXPECT_EQ(parsed->seconds, 0.0);
    EXPECT_EQ(parsed->renderer, wrn::render::defaultBackend());
}

TEST_F(ViewerOptionsParse, switchesBounceLightOnAtOnceEvenWhenALaterArgumentIsRefused) {
    // Without this the last check could pass on a switch left on earlier.
    ASSERT_FALSE(wrn::scene::litground::on());
    // The switch is thrown while the arguments are read from left to right, so the refusal of
    // "sideways" comes too late to undo it.
    EXPECT_FALSE(parse({"--bounce-light", "--walls", "sideways"}).has_value());
    EXPECT_TRUE(wrn::scene::litground::on());
}

TEST_F(ViewerOptionsParse, readsNumbersTheSameWhateverTheLocale) {
    // The comma locale must be in force during the parses below, so the object lives to the end of
    // the test.
    const wrn::test::CommaDecimalLocale comma;
    // A machine may lack such a locale; the test is then skipped with the reason rather than
    // passed without having tried anything.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    const std::optional<ViewerOptions> parsed = parse({"--time", "0.05", "--fov", "12.5"});
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->seconds, 0.05);
    EXPECT_EQ(parsed->fieldOfView, 12.5f);
    // The comma is refused even where the locale would read it as a decimal point.
    EXPECT_FALSE(parse({"--time", "0,05"}).has_value());
}

} // namespace
} // namespace app
