/*
 * Checks the functions that build window descriptions in code, along with the text formatters,
 * canvas size limits and script loading they are used with. A table pairs each recipe with the
 * exact attributes it should write and with what the Screen makes of them, so one loop covers both
 * the text and its effect. The remaining tests feed fixed values to the formatters and feed good,
 * broken and absent scripts to the two script readers. Those readers answer with -1 or an empty
 * optional where the Screen's own load would throw.
 */
#include "app/widgets/window_recipes.h"

#include "support/panel_screen.h"
#include "support/panel_scripts.h"

#include <gmock/gmock.h>

namespace app {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;
namespace panels = wrn::test::panels;

// One recipe with two sets of expectations: the attributes as written, and the values the Screen
// reports once the window has been added. An id of 0 stands for a recipe that writes none.
struct RecipeCase {
    const char* name;
    wrn::ui::Window window;
    Attributes attributes;
    // As the Screen reads it back.
    int kind;
    std::uint32_t id;
    wrn::ui::Size size;
    wrn::ui::Size picture; // {0, 0}: none
    bool ignoresMouse;
};

// Built with imageName rather than typed out, while the table spells the resulting text in full,
// so the formatter is checked on the way.
const std::string kTrackImage = imageName(panels::kPictureGroup, panels::kTrackPicture);

std::vector<RecipeCase> recipeCases() {
    using wrn::ui::Screen;
    // Attributes are compared as an ordered list, so a recipe that writes the right keys in
    // another order fails. A new attribute in a recipe needs its entry here at the same place.
    return {
        {"optionRow",
         optionRow(0x00A00003, 120, 17, kDefaultRowImage, "(4,2,4,2)", "center"),
         {{"iid", "IGZWinBtn"},
          {"winflag_visible", "yes"},
          {"id", "0x00a00003"},
          {"area", "(0,0,120,17)"},
          {"image", "{499db772,ac76e165}"},
          {"style", "radiocheck"},
          {"showcaption", "yes"},
          {"font", "OptionsText"},
          {"colorfontnormal", "(5,6,113)"},
          {"colorfontdisabled", "(84,85,105)"},
          {"colorfonthilited", "(204,214,255)"},
          {"gutters", "(4,2,4,2)"},
          {"align", "center"}},
         Screen::kButton,
         0x00A00003,
         {120, 17},
         {8 * panels::kCheckFrame, panels::kCheckFrame},
         false},
        {"label",
         label(areaAt(10, 20, 100, 17), "(2,1,2,1)"),
         {{"iid", "IGZWinBtn"},
          {"area", "(10,20,110,37)"},
          {"winflag_visible", "yes"},
          {"winflag_ignoremouse", "yes"},
          {"font", "OptionsText"},
          {"colorfontnormal", "(5,6,113)"},
          {"showcaption", "yes"},
          {"gutters", "(2,1,2,1)"},
          {"align", "left"}},
         Screen::kButton,
         0,
         {100, 17},
         {},
         true},
        {"listButton",
         listButton(0x00C00002, areaOf(200, 20), "PhoneBooksListBox"),
         {{"iid", "IGZWinBtn"},
          {"winflag_visible", "yes"},
          {"id", "0x00c00002"},
          {"area", "(0,0,200,20)"},
          {"showcaption", "yes"},
          {"font", "PhoneBooksListBox"},
          {"colorfontnormal", "(5,6,113)"},
          {"colorfonthilited", "(204,214,255)"},
          {"align", "left"}},
         Screen::kButton,
         0x00C00002,
         {200, 20},
         {},
         false},
        {"picturePiece",
         picturePiece(areaOf(1, 1), kTrackImage),
         {{"iid", "IGZWinGen"},
          {"winflag_visible", "yes"},
          {"paint", "yes"},
          {"area", "(0,0,1,1)"},
          {"image", "{499db772,e9f50525}"}},
         Screen::kGeneric,
         0,
         {1, 1},
         {panels::kTrackWidth, 16},
         false},
        {"picturePieceIgnoringTheMouse",
         picturePiece(areaOf(4, 9), kTrackImage, Mouse::ignores),
         {{"iid", "IGZWinGen"},
          {"winflag_visible", "yes"},
          {"winflag_ignoremouse", "yes"},
          {"paint", "yes"},
          {"area", "(0,0,4,9)"},
          {"image", "{499db772,e9f50525}"}},
         Screen::kGeneric,
         0,
         {4, 9},
         {panels::kTrackWidth, 16},
         true},
        {"holder",
         holder(16, 241),
         {{"iid", "IGZWinGen"}, {"winflag_visible", "yes"}, {"area", "(0,0,16,241)"}},
         Screen::kGeneric,
         0,
         {16, 241},
         {},
         false},
    };
}

class WindowRecipes : public wrn::test::PanelScreen {};

TEST_F(WindowRecipes, eachRecipeWritesItsKeysInOrderAndTheScreenReadsThemBack) {
    std::vector<wrn::test::RawEntry> resources = panels::resources();
    open(std::move(resources));
    // The parent is offset by 5,6 so that a position reported relative to the screen, 8,10, would
    // not pass for one relative to the parent.
    const int parent = screen->addWindows({holder(300, 300)}, 5, 6, -1);
    for (const RecipeCase& recipe : recipeCases()) {
        // Names the recipe in every failure below, since all of them share the same lines.
        SCOPED_TRACE(recipe.name);
        EXPECT_EQ(recipe.window.attributes, recipe.attributes);
        EXPECT_TRUE(recipe.window.children.empty());
        const int h = screen->addWindows({recipe.window}, 3, 4, parent);
        ASSERT_GE(h, 0);
        EXPECT_EQ(at(h).kind, recipe.kind);
        EXPECT_EQ(screen->id(h), recipe.id);
        EXPECT_EQ((wrn::ui::Size{screen->width(h), screen->height(h)}), recipe.size);
        // The position comes from the addWindows call and not from the recipe's area: the label's
        // area starts at 10,20 and it still has to read 3,4.
        EXPECT_EQ((wrn::ui::Point{screen->x(h), screen->y(h)}), (wrn::ui::Point{3, 4}));
        EXPECT_TRUE(screen->visible(h));
        EXPECT_EQ(screen->imageSize(h), recipe.picture);
        EXPECT_EQ(at(h).ignoreMouse, recipe.ignoresMouse);
        EXPECT_TRUE(at(h).enabled);
    }
}

TEST(WindowRecipeTexts, formatIdsAreasAndPictureNames) {
    EXPECT_EQ(controlId(0x00A00000), "0x00a00000");
    EXPECT_EQ(controlId(0xFFFFFFFF), "0xffffffff");
    EXPECT_EQ(areaOf(160, 170), "(0,0,160,170)");
    // A negative corner keeps its sign, and the far corner is counted from it: -3 + 20 = 17 and 7
    // + 5 = 12.
    EXPECT_EQ(areaAt(-3, 7, 20, 5), "(-3,7,17,12)");
    EXPECT_EQ(imageName(0x499DB772, 0xAC76E165), "{499db772,ac76e165}");
    // Both numbers are padded to eight lower-case hex digits, even when they are 0.
    EXPECT_EQ(imageName(0, 0x1F), "{00000000,0000001f}");
}

TEST(WindowRecipeTexts, canvasSizesStayWithinOneTo4096ASide) {
    struct Case {
        int width;
        int height;
        wrn::ui::Size wanted;
    };
    for (const Case& c :
         {Case{120, 17, {120, 17}}, Case{0, -5, {1, 1}}, Case{16384, 4096, {4096, 4096}}, Case{4097, 1, {4096, 1}}}) {
        EXPECT_EQ(canvasSize(c.width, c.height), c.wanted) << c.width << " x " << c.height;
    }
}

TEST_F(WindowRecipes, canvasSizeOfAWindowClampsItsSize) {
    open();
    const int huge = addScript("<LEGACY iid=IGZWinGen area=(0,0,16384,300)>");
    EXPECT_EQ(canvasSize(*screen, huge), (wrn::ui::Size{4096, 300}));
    // No window at all gives the smallest canvas, so a caller always gets a size it can use.
    EXPECT_EQ(canvasSize(*screen, -1), (wrn::ui::Size{1, 1}));
}

// A script whose text the parser refuses may come from a pack or a download: the panels take it as missing.
TEST_F(WindowRecipes, aScriptOfBadTextLoadsAndReadsAsMissingWithOneWarning) {
    constexpr std::uint32_t kBad = 0x100;
    constexpr std::uint32_t kGood = 0x101;
    open({wrn::test::scriptEntry(panels::kScriptGroup, kBad, "<LEGACY iid=IGZWinGen area=(0,0,4,4)"),
          wrn::test::scriptEntry(panels::kScriptGroup, kGood, "<LEGACY iid=IGZWinGen area=(1,2,5,6) id=0x77>")});
    // Shows that the Screen itself throws for this text, so the -1 below is loadScript's doing. It
    // runs before the capture starts so that its output can't be counted.
    EXPECT_THROW(screen->load(panels::kScriptGroup, kBad, 0, 0, -1), std::runtime_error);

    testing::internal::CaptureStderr();
    EXPECT_EQ(loadScript(*screen, panels::kScriptGroup, kBad, 0, 0, -1), -1);
    // The repeated load must fail in the same way but add no second warning; the count of two
    // lines below depends on it.
    EXPECT_EQ(loadScript(*screen, panels::kScriptGroup, kBad, 0, 0, -1), -1);
    EXPECT_EQ(readScript(*data, panels::kScriptGroup, kBad), std::nullopt);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_THAT(logged, testing::HasSubstr("panels: the UI script a99d8a11, 00000100 can't be read, so it is taken as "
                                           "missing: ui script: "));
    // Once from loading and once from reading.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;

    // An id with no entry gives the same answers as an unreadable script, so callers have a single
    // failure to handle.
    EXPECT_EQ(loadScript(*screen, panels::kScriptGroup, 0x999, 0, 0, -1), -1);
    EXPECT_EQ(readScript(*data, panels::kScriptGroup, 0x999), std::nullopt);
    const int good = loadScript(*screen, panels::kScriptGroup, kGood, 7, 8, -1);
    ASSERT_GE(good, 0);
    EXPECT_EQ(screen->id(good), 0x77u);
    // Loading places the window at the position passed in, 7, although its area starts at 1.
    // readScript keeps the area as written, as the last check shows.
    EXPECT_EQ(screen->x(good), 7);
    const std::optional<std::vector<wrn::ui::Window>> read = readScript(*data, panels::kScriptGroup, kGood);
    // Has to stop the test here, because the lines after it dereference the optional and then take
    // its first window.
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().text("area"), "(1,2,5,6)");
}

} // namespace
} // namespace app
