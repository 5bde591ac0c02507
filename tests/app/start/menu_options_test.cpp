/*
 * Checks how parseMenuOptions turns command-line words into a MenuOptions record or a refusal
 * text. The tables pair words with the change they make to a default record, and fields() compares
 * the two records whole, so an unexpected change in another field fails too. An option short of
 * values is skipped without a word, while a value that doesn't read as a number is refused. Two
 * options set process-wide switches instead of fields, so the parse tests run in a fixture that
 * resets them.
 */
#include "app/start/menu_options.h"

#include "scene/bounce/lit_ground.h"
#include "scene/zora/smoothing.h"
#include "support/comma_locale.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

// Every field but the callable, in declared order, so that two records compare whole.
auto fields(const MenuOptions& o) {
    // std::tie keeps references, so both records must outlive the comparison. A field added to
    // MenuOptions has to be added here too, or the tables below can't notice it. The callable is
    // left out because a std::function has no comparison with another one.
    return std::tie(o.windowWidth, o.windowHeight, o.fitScreen, o.picturePath, o.saveFolder, o.addNeighborhoods,
                    o.previewNeighborhood, o.playNeighborhood, o.bin, o.lotNumber, o.clickPoint, o.cardPoint,
                    o.hoverPoint, o.uiClicks, o.timedUiClicks, o.timedMouseEvents, o.view, o.groundClick, o.choose,
                    o.runSeconds, o.unpaused, o.speed, o.noGameTips, o.smoothFollow, o.poolStylePonds, o.poolStyleSea,
                    o.smoothLotSkirts, o.softSkinLight, o.uiScale, o.uiScaleGiven, o.bumpMapping,
                    o.floorAndWallNormalMapping, o.sizeGiven, o.renderer, o.timings, o.soundToPlay, o.noAudio, o.mute,
                    o.seed, o.saveFolderLock, o.saveLot);
}

MenuParse parse(const std::vector<std::string>& words) {
    // These pointers lead into the strings of words, which outlive the call to the parser.
    std::vector<const char*> arguments;
    for (const std::string& word : words)
        arguments.push_back(word.c_str());
    return parseMenuOptions(arguments);
}

// The process-wide switches the parse may set are off before and after each test.
class MenuOptionsParse : public testing::Test {
protected:
    void SetUp() override { resetSwitches(); }
    void TearDown() override { resetSwitches(); }
    // Runs before a test as well as after, since tests outside this fixture share the same process
    // and switches.
    static void resetSwitches() {
        wrn::scene::setSmoothZora(false);
        wrn::scene::litground::setOn(false);
    }
};

TEST(MenuOptionsRecord, startsWithEveryDefault) {
    const MenuOptions o;
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_FALSE(o.fitScreen);
    EXPECT_TRUE(o.picturePath.empty());
    EXPECT_TRUE(o.saveFolder.empty());
    EXPECT_FALSE(o.addNeighborhoods);
    EXPECT_EQ(o.previewNeighborhood, -1);
    EXPECT_EQ(o.playNeighborhood, -1);
    EXPECT_EQ(o.bin, "");
    EXPECT_EQ(o.lotNumber, 0);
    for (const WindowPoint& point : {o.clickPoint, o.cardPoint, o.hoverPoint})
        EXPECT_EQ(point, (WindowPoint{-1, -1}));
    EXPECT_TRUE(o.uiClicks.empty());
    EXPECT_TRUE(o.timedUiClicks.empty());
    EXPECT_TRUE(o.timedMouseEvents.empty());
    EXPECT_FALSE(o.view);
    EXPECT_FALSE(o.groundClick);
    EXPECT_FALSE(o.choose);
    EXPECT_EQ(o.runSeconds, 0.0);
    EXPECT_FALSE(o.unpaused);
    EXPECT_FALSE(o.speed);
    for (bool flag : {o.noGameTips, o.smoothFollow, o.poolStylePonds, o.poolStyleSea, o.smoothLotSkirts,
                      o.softSkinLight, o.uiScaleGiven, o.sizeGiven, o.timings, o.noAudio, o.mute, o.saveLot})
        EXPECT_FALSE(flag);
    EXPECT_EQ(o.uiScale, 100);
    EXPECT_TRUE(o.bumpMapping);
    EXPECT_TRUE(o.floorAndWallNormalMapping);
    // Two separate facts: the record follows defaultBackend(), and in this build that is the SDL
    // GPU back-end.
    EXPECT_EQ(o.renderer, wrn::render::defaultBackend());
    EXPECT_EQ(o.renderer, wrn::render::Backend::kSdlGpu);
    EXPECT_EQ(o.soundToPlay, "");
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.damagedFilesMessage);
    EXPECT_EQ(o.saveFolderLock, nullptr);
}

TEST(MenuOptionsRecord, aCopyHasTheSameValuesACallableThatAnswersAlikeAndTheSameLock) {
    const wrn::test::TempFolder temp;
    // Declared after the folder, so the lock is let go before the folder is removed.
    const wrn::paths::SaveFolderLock lock(temp / "Mine");
    MenuOptions original;
    original.picturePath = "shots/p\xC3\xA9.png";
    original.saveFolder = "/saves/Mine";
    original.bin = "lots";
    original.soundToPlay = "door";
    original.uiClicks = {{1, 2, 0}, {3, 4, 2}, {5, 6, 1}};
    original.timedUiClicks = {{0.5, 7, 8}, {1.5, 9, 10}};
    original.timedMouseEvents = {{2, 1, 3, 4}, {2.5, 0, 5, 6}};
    original.view = ScriptedView{0.5f, 0.9f, 40};
    original.seed = 7;
    int calls = 0;
    // The counter is captured by reference, so the copied callable counts on the same variable:
    // the copy answers "call 1" and the original then "call 2".
    original.damagedFilesMessage = [&calls] { return "call " + std::to_string(++calls); };
    // The record holds a plain pointer to the lock, so copying it neither takes nor releases the
    // lock.
    original.saveFolderLock = &lock;

    const MenuOptions copy = original; // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
    EXPECT_TRUE(fields(copy) == fields(original));
    EXPECT_EQ(copy.uiClicks[1], (UiClick{3, 4, 2}));
    EXPECT_EQ(copy.saveFolderLock, &lock);
    ASSERT_TRUE(copy.damagedFilesMessage);
    EXPECT_EQ(copy.damagedFilesMessage(), "call 1");
    EXPECT_EQ(original.damagedFilesMessage(), "call 2");
}

struct ParseRow {
    std::vector<std::string> arguments;
    std::function<void(MenuOptions&)> change; // what the arguments change from the defaults
};

TEST_F(MenuOptionsParse, readsEachOptionAndSkipsWhatIsNoOptionOrShortOfValues) {
    // Some rows pin down how loosely words are read. Option names are matched by case, so "--LOT"
    // is skipped. A speed word other than "high" or "ultra" gives 2, "HIGH" included. A number may
    // have leading space, a plus sign or trailing text: " +7" is 7 and "12x" is 12. The seed
    // 4294967297 is 2^32 + 1 and keeps its low 32 bits, which is 1.
    const std::vector<ParseRow> rows = {
        {{"--ui-scale", "120"}, [](MenuOptions&) {}},
        {{"--ui-scale", "175"},
         [](MenuOptions& o) {
             // 175 is taken and marked as given, while 120 in the row above changes neither field
             // and isn't refused.
             o.uiScale = 175;
             o.uiScaleGiven = true;
         }},
        {{"--bumps", "on", "--mute"}, [](MenuOptions& o) { o.mute = true; }},
        {{"--bumps", "off"}, [](MenuOptions& o) { o.bumpMapping = false; }},
        {{"--wall-bumps", "off"}, [](MenuOptions& o) { o.floorAndWallNormalMapping = false; }},
        {{"--bumps"}, [](MenuOptions&) {}},
        {{"--ui-click", "10", "20", "--ui-hover", "30", "40", "--ui-right-click", "50", "60"},
         [](MenuOptions& o) {
             // The three options share one list in command-line order; the last number tells them
             // apart: 0 for a click, 2 for a hover, 1 for a right click.
             o.uiClicks = {{10, 20, 0}, {30, 40, 2}, {50, 60, 1}};
         }},
        {{"--speed", "high"}, [](MenuOptions& o) { o.speed = 3; }},
        {{"--speed", "ultra"}, [](MenuOptions& o) { o.speed = 4; }},
        {{"--speed", "normal"}, [](MenuOptions& o) { o.speed = 2; }},
        {{"--speed", "HIGH"}, [](MenuOptions& o) { o.speed = 2; }},
        {{"--view", "0.5", "0.9"}, [](MenuOptions&) {}},
        {{"--view", "0.5", "0.9", "40"},
         [](MenuOptions& o) {
             // All three values are needed: the row above gives two, and the whole option is
             // dropped rather than filled in part.
             o.view = ScriptedView{0.5f, 0.9f, 40.0f};
         }},
        {{"--lot", "0"}, [](MenuOptions&) {}},
        {{"--lot", "3"}, [](MenuOptions& o) { o.lotNumber = 3; }},
        {{"--Menu", "--LOT", "3", "stray"}, [](MenuOptions&) {}},
        {{"--size", "640", "480"},
         [](MenuOptions& o) {
             o.windowWidth = 640;
             o.windowHeight = 480;
             o.sizeGiven = true;
         }},
        {{"--size", "640"}, [](MenuOptions&) {}},
        {{"--seed", "4294967297"}, [](MenuOptions& o) { o.seed = 1; }},
        {{"--lot", "12x"}, [](MenuOptions& o) { o.lotNumber = 12; }},
        {{"--lot", " +7"}, [](MenuOptions& o) { o.lotNumber = 7; }},
        {{"--preview", "-1", "--play", "2", "--play", "3"},
         [](MenuOptions& o) {
             // "-1" is taken as the value of --preview although it begins with a dash. Of a
             // repeated option the last one counts, so --play ends at 3.
             o.previewNeighborhood = -1;
             o.playNeighborhood = 3;
         }},
        {{"--mouse-at", "1.5", "1", "10", "20"},
         [](MenuOptions& o) {
             o.timedMouseEvents = {{1.5, 1, 10, 20}};
         }},
        {{"--ui-click-at", "2.5", "7", "8", "--ui-click-at", "3", "9"},
         [](MenuOptions& o) {
             // The second --ui-click-at has two of its three values, so it adds nothing, and the
             // complete one before it stays.
             o.timedUiClicks = {{2.5, 7, 8}};
         }},
        {{"--click", "1", "2", "--card", "3", "4", "--hover", "5", "6"},
         [](MenuOptions& o) {
             o.clickPoint = {1, 2};
             o.cardPoint = {3, 4};
             o.hoverPoint = {5, 6};
         }},
        {{"--ground-click", "4", "5", "1", "--choose", "12", "2"},
         [](MenuOptions& o) {
             o.groundClick = GroundClick{4, 5, 1};
             o.choose = ObjectChoice{12, 2};
         }},
        {{"--run", "2.5", "--bin", "families", "--play-sound", "door bell"},
         [](MenuOptions& o) {
             o.runSeconds = 2.5;
             o.bin = "families";
             // The space is inside a single argument, so the name must arrive unsplit.
             o.soundToPlay = "door bell";
         }},
        {{"--shot", "out/p.png", "--user", "saves/\xFF\xFEmine"},
         [](MenuOptions& o) {
             o.picturePath = "out/p.png";
             // These bytes are not valid UTF-8. Going through std::string keeps them as they are
             // in the expected path, as the parser must.
             o.saveFolder = fs::path(std::string("saves/\xFF\xFEmine"));
         }},
        {{"--renderer", "sdlgpu"}, [](MenuOptions& o) { o.renderer = wrn::render::Backend::kSdlGpu; }},
        {{"--fit-screen", "--add-neighborhoods", "--unpaused", "--no-game-tips", "--smooth-follow",
          "--pool-style-ponds", "--pool-style-sea", "--smooth-lot-skirts", "--soft-skin-light", "--timings",
          "--no-audio", "--mute", "--save-lot"},
         [](MenuOptions& o) {
             // None of these options takes a value, so each one must leave the next word to be
             // read as an option.
             for (bool* flag :
                  {&o.fitScreen, &o.addNeighborhoods, &o.unpaused, &o.noGameTips, &o.smoothFollow, &o.poolStylePonds,
                   &o.poolStyleSea, &o.smoothLotSkirts, &o.softSkinLight, &o.timings, &o.noAudio, &o.mute, &o.saveLot})
                 *flag = true;
         }},
    };
    for (const ParseRow& row : rows) {
        std::string line;
        for (const std::string& word : row.arguments)
            line += word + " ";
        const MenuParse parsed = parse(row.arguments);
        // Each row starts from a new default record, so no row can lean on the one before.
        MenuOptions expected;
        row.change(expected);
        // Skipped words and incomplete options must stay silent as well; a refusal is for values
        // that were there but didn't read.
        EXPECT_EQ(parsed.refusal, "") << line;
        EXPECT_TRUE(fields(parsed.options) == fields(expected)) << line;
    }
    // The byte 0xFF is kept as it is, not converted.
    EXPECT_EQ(parse({"--user", "a\xFF"}).options.saveFolder.native(), "a\xFF");
}

TEST_F(MenuOptionsParse, smoothZoraAndBounceLightSwitchTheirProcessWideSettingsAsTheyAreRead) {
    // The switches are set while the words are read, so the refusal of "nope" at the end comes too
    // late to hold them back.
    const MenuParse parsed = parse({"--smooth-zora", "--bounce-light", "--lot", "nope"});
    EXPECT_NE(parsed.refusal, "") << "a refused value later on leaves the switches set";
    EXPECT_TRUE(wrn::scene::smoothZora());
    EXPECT_TRUE(wrn::scene::litground::on());
    resetSwitches();
    // After the reset, a parse without the two options has to leave both switches off.
    parse({"--mute"});
    EXPECT_FALSE(wrn::scene::smoothZora());
    EXPECT_FALSE(wrn::scene::litground::on());
}

TEST_F(MenuOptionsParse, refusesANumberThatDoesNotReadAndARendererThatIsNotBuilt) {
    struct Row {
        std::vector<std::string> arguments;
        std::string refusal;
    };
    // Range counts as well as spelling: 99999999999 doesn't fit a 32-bit int, 1e39 is beyond the
    // largest float of about 3.4e38, and the long seed is beyond 64 bits. "nan" and "inf" are
    // refused although C's number functions read them. In the --click row the next option's name
    // is taken as the missing value and refused. The last row shows that reading ends at the first
    // refusal: the bad --lot after it isn't mentioned.
    const std::vector<Row> rows = {
        {{"--lot", "abc"}, "Bad command line: --lot needs a number, not \"abc\"\n"},
        {{"--play", "x"}, "Bad command line: --play needs a number, not \"x\"\n"},
        {{"--size", "1", "99999999999"}, "Bad command line: --size needs a number, not \"99999999999\"\n"},
        {{"--size", "99999999999", "1"}, "Bad command line: --size needs a number, not \"99999999999\"\n"},
        {{"--run", "nan"}, "Bad command line: --run needs a number, not \"nan\"\n"},
        {{"--view", "0", "inf", "1"}, "Bad command line: --view needs a number, not \"inf\"\n"},
        {{"--view", "0", "1", "1e39"}, "Bad command line: --view needs a number, not \"1e39\"\n"},
        {{"--mouse-at", "1", "-inf", "2", "3"}, "Bad command line: --mouse-at needs a number, not \"-inf\"\n"},
        {{"--seed", "-1"}, "Bad command line: --seed needs a number, not \"-1\"\n"},
        {{"--seed", "99999999999999999999"}, "Bad command line: --seed needs a number, not \"99999999999999999999\"\n"},
        {{"--lot", "+-3"}, "Bad command line: --lot needs a number, not \"+-3\"\n"},
        {{"--lot", ""}, "Bad command line: --lot needs a number, not \"\"\n"},
        {{"--ui-scale", "big"}, "Bad command line: --ui-scale needs a number, not \"big\"\n"},
        {{"--click", "5", "--mute"}, "Bad command line: --click needs a number, not \"--mute\"\n"},
        {{"--renderer", "gl2"}, "Unknown renderer: use sdlgpu\n"},
        {{"--renderer", "vulkan"}, "Unknown renderer: use sdlgpu\n"},
        {{"--mute", "--renderer", "SDLGPU", "--lot", "x"}, "Unknown renderer: use sdlgpu\n"},
    };
    // The failure text prints the first two words, so a row added here needs at least two.
    for (const Row& row : rows)
        EXPECT_EQ(parse(row.arguments).refusal, row.refusal) << row.arguments[0] << " " << row.arguments[1];
}

TEST(UnknownRendererText, namesTheBackEndsThatAreBuilt) {
    struct Row {
        // A plain function pointer, so the lambdas in the rows can't capture anything.
        bool (*available)(wrn::render::Backend);
        std::string text;
    };
    // The four rows cover every combination of the two back-ends. With none available the text
    // still names sdlgpu, so the player isn't shown an empty list.
    const std::vector<Row> rows = {
        {[](wrn::render::Backend) { return true; }, "sdlgpu or gl2"},
        {[](wrn::render::Backend b) { return b == wrn::render::Backend::kSdlGpu; }, "sdlgpu"},
        {[](wrn::render::Backend b) { return b == wrn::render::Backend::kGl2; }, "gl2"},
        {[](wrn::render::Backend) { return false; }, "sdlgpu"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(unknownRendererText(row.available), row.text);
    EXPECT_EQ(unknownRendererText(), "sdlgpu") << "this build has only the SDL GPU back-end";
}

TEST_F(MenuOptionsParse, readsNumbersTheSameWhateverTheLocale) {
    // The comma locale holds for the life of this object. A machine without such a locale can't
    // show the difference, so the test is skipped there.
    const wrn::test::CommaDecimalLocale comma;
    if (!comma.active()) GTEST_SKIP() << comma.why();
    // A reader that followed the locale would stop at the point and make 0.5 into 0, and would
    // read "1,5" as 1.5. Here the comma is trailing text, dropped like the x in "12x".
    const MenuParse parsed = parse({"--view", "0.5", "0.25", "40", "--run", "1,5"});
    ASSERT_EQ(parsed.refusal, "");
    EXPECT_EQ(parsed.options.view, (ScriptedView{0.5f, 0.25f, 40.0f}));
    EXPECT_EQ(parsed.options.runSeconds, 1.0) << "the comma ends the number as in the C locale";
}

} // namespace
} // namespace app
