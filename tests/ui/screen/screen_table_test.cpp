/*
 * Feeds small window scripts through parsing, adding, loading and removing, then checks the window
 * records, texts, texture slots and free lists that result. The fixture tests call open first,
 * with made-up resource entries where they need them, and afterwards name windows by the integer
 * handle that adding returns; -1 stands for no window, no parent or no image. Windows share the
 * screen's texture slots and picture caches, so several tests read those containers directly and
 * depend on the order of creation and release. The test of colourClearTexels works on bare pixel
 * buffers instead.
 */
#include "ui/screen/screen_fixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace wrn::ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One row of the key table: the label shown when a check fails, a script for a single window, and
// the check run on the record read from it.
struct KeyCase {
    const char* name;
    std::string script;
    std::function<void(const Screen::Window&)> check;
};

TEST_F(ScreenTest, readsEachScriptKeyIntoTheWindowRecord) {
    open();
    // Rows come in pairs or groups that fix the boundary of a rule: an accepted value beside one
    // with the wrong count, letter case or window kind. An area is left, top, right, bottom and
    // needs exactly four numbers, so (10,20,110,70) becomes x 10, y 20, width 100, height 50,
    // while three or five numbers leave all four at 0.
    const KeyCase rows[] = {
        {"areaOfThree", "<LEGACY area=(10,20,110)>",
         [](const auto& w) { EXPECT_EQ(std::tie(w.x, w.y, w.width, w.height), std::tuple(0, 0, 0, 0)); }},
        {"areaOfFive", "<LEGACY area=(10,20,110,70,5)>",
         [](const auto& w) { EXPECT_EQ(std::tie(w.x, w.y, w.width, w.height), std::tuple(0, 0, 0, 0)); }},
        {"areaOfFour", "<LEGACY area=(10,20,110,70)>",
         [](const auto& w) { EXPECT_EQ(std::tie(w.x, w.y, w.width, w.height), std::tuple(10, 20, 100, 50)); }},
        {"noVisibleFlagStartsHidden", "<LEGACY iid=IGZWinGen>", [](const auto& w) { EXPECT_FALSE(w.visible); }},
        {"visibleFlag", "<LEGACY winflag_visible=yes>", [](const auto& w) { EXPECT_TRUE(w.visible); }},
        {"enabledCapitalNoStaysEnabled", "<LEGACY winflag_enabled=No>", [](const auto& w) { EXPECT_TRUE(w.enabled); }},
        {"enabledNoDisables", "<LEGACY winflag_enabled=no>", [](const auto& w) { EXPECT_FALSE(w.enabled); }},
        {"kindGeneric", "<LEGACY iid=IGZWinGen>", [](const auto& w) { EXPECT_EQ(w.kind, 0); }},
        {"kindPicture", "<LEGACY iid=IGZWinBMP>", [](const auto& w) { EXPECT_EQ(w.kind, 1); }},
        {"kindButton", "<LEGACY iid=IGZWinBtn>", [](const auto& w) { EXPECT_EQ(w.kind, 2); }},
        {"kindText", "<LEGACY iid=IGZWinText>", [](const auto& w) { EXPECT_EQ(w.kind, 3); }},
        {"kindTextEdit", "<LEGACY iid=IGZWinTextEdit>", [](const auto& w) { EXPECT_EQ(w.kind, 4); }},
        {"kindFlatRect", "<LEGACY iid=IGZWinFlatRect>", [](const auto& w) { EXPECT_EQ(w.kind, 5); }},
        {"kindLowerCaseIsOther", "<LEGACY iid=igzwinbtn>", [](const auto& w) { EXPECT_EQ(w.kind, 6); }},
        {"kindMissingIsOther", "<LEGACY>", [](const auto& w) { EXPECT_EQ(w.kind, 6); }},
        {"hexadecimalId", "<LEGACY id=0x1A>", [](const auto& w) { EXPECT_EQ(w.id, 26u); }},
        {"badIdIsZero", "<LEGACY id=twelve>", [](const auto& w) { EXPECT_EQ(w.id, 0u); }},
        {"clickSoundIsTheLastElement", "<LEGACY btnclicksnd={1,2,ABCD}>",
         [](const auto& w) { EXPECT_EQ(w.clickSound, 0xABCD); }},
        {"clickSoundOfOneElement", "<LEGACY btnclicksnd={ABCD}>", [](const auto& w) { EXPECT_EQ(w.clickSound, 0); }},
        {"guttersOfTwo", "<LEGACY gutters=(3,4)>",
         [](const auto& w) { EXPECT_THAT(w.gutters, ElementsAre(3, 4, 3, 4)); }},
        {"guttersOfFour", "<LEGACY gutters=(1,2,3,4,5)>",
         [](const auto& w) { EXPECT_THAT(w.gutters, ElementsAre(1, 2, 3, 4)); }},
        {"guttersOfOne", "<LEGACY gutters=(1)>",
         [](const auto& w) { EXPECT_THAT(w.gutters, ElementsAre(0, 0, 0, 0)); }},
        {"normalColour", "<LEGACY iid=IGZWinBtn colorfontnormal=(255,0,0)>",
         [](const auto& w) { EXPECT_THAT(w.textColor, ElementsAre(1, 0, 0, 1)); }},
        {"textWindowIgnoresNormalColour", "<LEGACY iid=IGZWinText colorfontnormal=(255,0,0)>",
         [](const auto& w) { EXPECT_THAT(w.textColor, ElementsAre(1, 1, 1, 1)); }},
        {"textWindowReadsForeColour", "<LEGACY iid=IGZWinText forecolor=(0,255,0)>",
         [](const auto& w) { EXPECT_THAT(w.textColor, ElementsAre(0, 1, 0, 1)); }},
        {"buttonHoverAndDisabledColours", "<LEGACY iid=IGZWinBtn colorfonthilited=(0,0,255) colorfontdisabled=(0,0)>",
         [](const auto& w) {
             // The has flags record whether the script gave a usable colour, so a short list such
             // as (0,0) counts as not given. Components are scaled from 0..255 to 0..1, with alpha
             // 1 added: (0,0,255) becomes 0, 0, 1, 1.
             EXPECT_TRUE(w.hasHilitedColor);
             EXPECT_THAT(w.hilitedColor, ElementsAre(0, 0, 1, 1));
             EXPECT_FALSE(w.hasDisabledColor) << "fewer than three numbers";
         }},
        {"textEditColoursWhiteWhenShort", "<LEGACY iid=IGZWinTextEdit highlightcolor=(1) caretcolor=(0,0,255)>",
         [](const auto& w) {
             // These two colours have no flag checked here; a list that is too short falls back to
             // opaque white.
             EXPECT_THAT(w.highlightColor, ElementsAre(1, 1, 1, 1));
             EXPECT_THAT(w.caretColor, ElementsAre(0, 0, 1, 1));
         }},
        {"tipsTimeOutNo", "<LEGACY tipstimeout=no>", [](const auto& w) { EXPECT_FALSE(w.tipsTimeOut); }},
        {"tipsTimeOutNO", "<LEGACY tipstimeout=NO>", [](const auto& w) { EXPECT_TRUE(w.tipsTimeOut); }},
        {"styleToggle", "<LEGACY style=toggle>", [](const auto& w) { EXPECT_TRUE(w.toggle); }},
        {"styleCapitalToggleSetsNothing", "<LEGACY style=Toggle>",
         [](const auto& w) { EXPECT_FALSE(w.toggle || w.checkable || w.radioCheck); }},
        {"styleRadioCheck", "<LEGACY style=radiocheck>",
         [](const auto& w) { EXPECT_TRUE(w.checkable && w.radioCheck && !w.toggle); }},
        {"mouseTransparentClassIsHitThroughChildren",
         "<LEGACY winflag_mousetrans=yes clsid=0X49495E7F winflag_pbuff=yes winflag_premulalpha=yes>",
         [](const auto& w) { EXPECT_TRUE(w.childrenHit && w.pixelHit && w.clips && w.inBuffer); }},
        {"otherClassIsNotHitThroughChildren", "<LEGACY winflag_mousetrans=yes clsid=0x12345678>",
         [](const auto& w) { EXPECT_FALSE(w.childrenHit || w.pixelHit); }},
        {"classWithoutMouseTransparency", "<LEGACY clsid=0x0c683787>",
         [](const auto& w) { EXPECT_FALSE(w.childrenHit); }},
        {"paintOfGenericWindows", "<LEGACY iid=IGZWinGen paint=no>", [](const auto& w) { EXPECT_FALSE(w.paint); }},
        {"otherKindsPaint", "<LEGACY iid=IGZWinBMP paint=no>", [](const auto& w) { EXPECT_TRUE(w.paint); }},
        {"alignCenterTop", "<LEGACY align=centertop>",
         [](const auto& w) { EXPECT_EQ(std::pair(w.alignX, w.alignY), std::pair(1, 0)); }},
        {"alignLeftCenter", "<LEGACY align=leftcenter>",
         [](const auto& w) { EXPECT_EQ(std::pair(w.alignX, w.alignY), std::pair(0, 1)); }},
        {"alignRightBottom", "<LEGACY align=rightbottom>",
         [](const auto& w) { EXPECT_EQ(std::pair(w.alignX, w.alignY), std::pair(2, 2)); }},
        {"imageRectOfFour", "<LEGACY imagerect=(1,2,3,4) edgeimage=yes>",
         [](const auto& w) {
             // Unlike area, the four numbers are kept as written and not turned into a width and
             // height.
             EXPECT_THAT(w.imageRect, ElementsAre(1, 2, 3, 4));
             EXPECT_TRUE(w.edgeImage);
         }},
        {"wrapCaptionOnlyForButtons", "<LEGACY iid=IGZWinText wrapcaption=yes showcaption=no wrapped=yes>",
         [](const auto& w) { EXPECT_TRUE(!w.wrapCaption && w.showCaption && w.wrapped); }},
        {"buttonWithoutCaption", "<LEGACY iid=IGZWinBtn showcaption=no wrapcaption=yes>",
         [](const auto& w) { EXPECT_TRUE(w.wrapCaption && !w.showCaption); }},
    };
    // All rows add to the same screen, so a row must not rely on its window being the first or
    // having a given handle.
    for (const KeyCase& row : rows) {
        SCOPED_TRACE(row.name);
        // The parser returns a list of windows; the first one is added with parent -1, and the
        // returned handle finds the finished record.
        row.check(at(screen->add(parse(row.script).at(0), -1)));
    }
}

TEST_F(ScreenTest, takesCaptionsByKindOrFromTheStringTable) {
    // The string reference {7F001234,00420002} is hexadecimal. Its second number splits into the
    // table's instance 0x0042 in the high 16 bits and the string's position 0002 in the low 16
    // bits, counted from 1, which gives "second".
    open({test::tableEntry(0x7F001234, 0x0042, {{1, "first"}, {1, "second"}})});
    struct Row {
        const char* script;
        std::string caption;
    };
    // A button or picture takes no text from the caption key, a text edit takes initvalue, and the
    // other kinds here take caption. A valid string reference wins over that; a zero group or a
    // third element makes the reference count for nothing, so "Go" stays.
    const Row rows[] = {
        {"<LEGACY iid=IGZWinBtn caption=Go>", ""},
        {"<LEGACY iid=IGZWinFlatRect caption=Go>", "Go"},
        {"<LEGACY iid=IGZWinGen caption=Go>", "Go"},
        {"<LEGACY iid=IGZWinText caption=Go initvalue=No>", "Go"},
        {"<LEGACY iid=IGZWinTextEdit caption=Go initvalue=Typed>", "Typed"},
        {"<LEGACY iid=IGZWinBMP caption=Go>", ""},
        {"<LEGACY iid=IGZWinBtn caption=Go captionres={7F001234,00420002}>", "second"},
        {"<LEGACY iid=IGZWinText caption=Go captionres={0,00420002}>", "Go"},
        {"<LEGACY iid=IGZWinText caption=Go captionres={7F001234,00420002,1}>", "Go"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(screen->text(screen->add(parse(row.script).at(0), -1)), row.caption) << row.script;
}

// A tip needs both the button kind and tips=yes; without either one the tip stays empty even
// though tiptext is given.
TEST_F(ScreenTest, readsAButtonsTipOnlyWithTips) {
    open({test::tableEntry(0x7F001234, 0x0042, {{1, "from the table"}})});
    struct Row {
        const char* script;
        std::string tip;
    };
    // The table holds a single string, so position 1 is found, while position 9 lies past the end
    // and falls back to tiptext.
    const Row rows[] = {
        {"<LEGACY iid=IGZWinBtn tips=yes tipres={7F001234,00420001} tiptext=Plain>", "from the table"},
        {"<LEGACY iid=IGZWinBtn tips=yes tiptext=Plain>", "Plain"},
        {"<LEGACY iid=IGZWinBtn tips=yes tipres={7F001234,00420009} tiptext=Plain>", "Plain"},
        {"<LEGACY iid=IGZWinBtn tiptext=Plain>", ""},
        {"<LEGACY iid=IGZWinText tips=yes tiptext=Plain>", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(at(screen->add(parse(row.script).at(0), -1)).tip, row.tip) << row.script;
}

TEST_F(ScreenTest, damagedStringTableLeavesTheCaptionEmptyAndWarns) {
    std::vector<std::uint8_t> cut = test::stringTable({{1, "a"}, {1, "b"}});
    // The 68 bytes that remain still hold the entry count but not the entries it announces, which
    // is what the expected message complains about.
    cut.resize(68);
    open({{test::kStringTableResource, 0x7F001234, 0x0042, 0, cut, {}, {}}});
    // Capturing has to begin before the window is added, because the string table is read, and the
    // warning written, during the add.
    testing::internal::CaptureStderr();
    const int h = addScript("<LEGACY iid=IGZWinText caption=Go captionres={7F001234,00420001}>");
    // A damaged table gives an empty text and does not fall back to the plain caption "Go", unlike
    // a reference that is ignored.
    EXPECT_EQ(screen->text(h), "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("ui: a window's text can't be read: STR#: entry count larger than the data"));
}

TEST_F(ScreenTest, sharesScriptPicturesAndKeysMagentaUnderATransparentBuffer) {
    // Two pixels, as red, green, blue, alpha: opaque magenta, which is the key colour, and an
    // ordinary opaque colour beside it.
    const std::vector<std::uint8_t> pixels = {255, 0, 255, 255, 10, 20, 30, 255};
    open({test::pictureEntry(kUiGroup, 5, rgbaTga(2, 1, pixels))});
    const int first = addScript("<LEGACY image={7F001234,5}>");
    // With three elements the last two name the picture, so this is the same resource as
    // {7F001234,5} and must give the same slot.
    const int second = addScript("<LEGACY image={1,7F001234,5}>");
    EXPECT_EQ(at(first).image, at(second).image);
    // Without a transparent buffer the magenta pixel is left as it is.
    EXPECT_EQ(screen->textures[static_cast<std::size_t>(at(first).image)].rgba, pixels);
    EXPECT_EQ(screen->imageSize(first), (Size{2, 1}));

    // The flag sits on the parent while the picture sits on the child, so keying has to be passed
    // down the tree.
    const int keyed = addScript("<LEGACY winflag_pbufftrans=yes><CHILDREN><LEGACY image={7F001234,5}></CHILDREN>");
    const int child = screen->children(keyed).at(0);
    EXPECT_TRUE(at(child).colourKey);
    // The keyed copy has different pixels and therefore needs its own slot; sharing one would
    // punch holes into the windows that show the picture unkeyed.
    EXPECT_NE(at(child).image, at(first).image);
    // The keyed pixel is cleared, then takes its neighbour's colour with alpha 0.
    EXPECT_THAT(screen->textures[static_cast<std::size_t>(at(child).image)].rgba,
                ElementsAre(10, 20, 30, 0, 10, 20, 30, 255));
    // Keyed and plain pictures are cached apart, one entry each, although three windows use this
    // resource.
    EXPECT_EQ(screen->keyedImageCache.size(), 1u);
    EXPECT_EQ(screen->imageCache.size(), 1u);
    // A cached picture may be in use by other windows, so the window is not marked as its owner.
    EXPECT_FALSE(at(child).ownsImage);
}

TEST_F(ScreenTest, missingPictureLeavesNoImageAndCachesNothing) {
    open({test::pictureEntry(kUiGroup, 6, test::bytesOf("not a picture"))});
    const std::size_t slots = screen->textures.size();
    // Three ways to get no picture: a resource that does not exist, one whose bytes cannot be
    // decoded, and a reference with too few elements.
    for (const char* script : {"<LEGACY image={7F001234,5}>", "<LEGACY image={7F001234,6}>", "<LEGACY image={5}>"}) {
        const int h = addScript(script);
        EXPECT_EQ(at(h).image, -1) << script;
        EXPECT_EQ(screen->imageSize(h), (Size{0, 0})) << script;
    }
    // A failed lookup must leave neither a cache entry nor a texture slot behind.
    EXPECT_TRUE(screen->imageCache.empty());
    EXPECT_EQ(screen->textures.size(), slots);
}

TEST(ColourClearTexels, fillsTransparentPixelsFromTheirFirstOpaqueNeighbourOnePixelWide) {
    // Rows of 4: A . . B  /  . . . .  /  C . D .   ("." transparent, colour 9, 9, 9)
    auto pixel = [](std::uint8_t v, std::uint8_t a) { return std::vector<std::uint8_t>{v, v, v, a}; };
    const std::vector<std::uint8_t> opaque[] = {pixel(10, 255), pixel(20, 255), pixel(30, 255), pixel(40, 7)};
    // Pixels are stored row by row, so column c of row r is index r * 4 + c; D, in row 2 and
    // column 2, is 10.
    std::vector<std::vector<std::uint8_t>> grid(12, pixel(9, 0));
    grid[0] = opaque[0];
    grid[3] = opaque[1];
    grid[8] = opaque[2];
    grid[10] = opaque[3];
    tga::Pixels picture{4, 3, {}};
    for (const auto& p : grid)
        picture.rgba.insert(picture.rgba.end(), p.begin(), p.end());
    colourClearTexels(picture);
    // The three colour bytes of each test pixel are equal, so reading the first one is enough.
    auto rgbOf = [&](int i) { return picture.rgba[static_cast<std::size_t>(i) * 4]; };
    auto alphaOf = [&](int i) { return picture.rgba[static_cast<std::size_t>(i) * 4 + 3]; };
    // 1 left, 2 right, 4 above, 5 above-left, 6 below before above-right, 7 above; D's low alpha still counts.
    const std::pair<int, std::uint8_t> expected[] = {
        {1, 10}, {2, 20}, {4, 10}, {5, 10}, {6, 40}, {7, 20}, {9, 30}, {11, 40},
    };
    for (const auto& [index, rgb] : expected) {
        // The pixel receives a colour but stays fully transparent.
        EXPECT_EQ(rgbOf(index), rgb) << "pixel " << index;
        EXPECT_EQ(alphaOf(index), 0) << "pixel " << index;
    }
    EXPECT_EQ(alphaOf(10), 7);

    // Pixel 1 takes 50 from pixel 0. Pixel 2 touches just pixel 1, which was transparent in the
    // input, so it keeps 9; a pixel filled in this pass must not serve as a source for the next.
    tga::Pixels wide{3, 1, {}};
    for (const auto& p : {pixel(50, 255), pixel(9, 0), pixel(9, 0)})
        wide.rgba.insert(wide.rgba.end(), p.begin(), p.end());
    colourClearTexels(wide);
    EXPECT_THAT(wide.rgba, ElementsAre(50, 50, 50, 255, 50, 50, 50, 0, 9, 9, 9, 0)) << "one pixel wide only";

    // Nine bytes are given where 2 x 1 x 4 makes 8, so pixel 1 keeps its 9 despite the opaque
    // neighbour.
    tga::Pixels odd{2, 1, {50, 50, 50, 255, 9, 9, 9, 0, 1}};
    colourClearTexels(odd);
    EXPECT_EQ(odd.rgba[4], 9) << "a byte count other than width x height x 4 is left alone";
}

TEST_F(ScreenTest, reusesReleasedSlotsLastFirstAndNeverReleasesWhite) {
    open();
    const int white = screen->whiteTexture;
    EXPECT_EQ(screen->textures.at(static_cast<std::size_t>(white)).rgba,
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
    // The white texture is shared by the screen, and -1 means no texture; releasing either must
    // change nothing.
    screen->release(white);
    screen->release(-1);
    EXPECT_EQ(screen->textures[static_cast<std::size_t>(white)].width, 1u);
    const int a = screen->texture({1, 1, {1, 2, 3, 255}});
    const int b = screen->texture({1, 1, {4, 5, 6, 255}});
    screen->release(a);
    screen->release(b);
    // The second release must not list b again, or the same slot would later be handed to two
    // textures.
    screen->release(b);
    // The free slots work as a stack: b went in last and comes out first, then a. With none left,
    // the next texture gets a new slot at the end, which is b + 1.
    EXPECT_EQ(screen->texture({1, 1, {0, 0, 0, 255}}), b);
    EXPECT_EQ(screen->texture({1, 1, {0, 0, 0, 255}}), a);
    EXPECT_EQ(screen->texture({1, 1, {0, 0, 0, 255}}), b + 1) << "a twice-released slot is handed out once";
}

TEST_F(ScreenTest, changedTexturesKeepOrderAndRepeatsButLeaveOutReleasedSlots) {
    open();
    // Opening the screen has already created the white texture; taking the list here also empties
    // it, so later checks see just the changes made below.
    EXPECT_THAT(screen->takeChangedTextures(), ElementsAre(screen->whiteTexture));
    const int a = screen->texture({1, 1, {1, 2, 3, 255}});
    const int b = screen->texture({1, 1, {4, 5, 6, 255}});
    const int c = screen->texture({1, 1, {7, 8, 9, 255}});
    // Replacing notes a a second time, so the changes run a, b, c, a. Once b is released its entry
    // drops out and a, c, a remains.
    screen->replaceTexture(a, {1, 1, {1, 1, 1, 255}});
    screen->release(b);
    EXPECT_THAT(screen->takeChangedTextures(), ElementsAre(a, c, a));
    EXPECT_THAT(screen->takeChangedTextures(), IsEmpty());
}

TEST_F(ScreenTest, removingAParentFreesItsSubtreeFirstAndItsHandleComesBackFirst) {
    open();
    const int parent = addScript("<LEGACY id=1 iid=IGZWinText caption=Hi><CHILDREN><LEGACY id=2><LEGACY id=3>"
                                 "</CHILDREN>");
    const auto children = screen->children(parent);
    // The slot number has to be saved now, because removal resets the field to -1.
    const int textSlot = at(parent).textTexture;
    ASSERT_NE(textSlot, -1);
    // The four window references point partly at the parent and partly at its children, so the
    // checks cover both the removed window and its subtree.
    screen->pressedWindow = parent;
    screen->modal = children[0];
    screen->tipWindow = parent;
    screen->tipPopup = children[1];
    screen->remove(parent);
    // Freed handles are taken back from the end of this list, so adding the parent last makes its
    // handle the next one reused.
    EXPECT_THAT(screen->freeWindows, ElementsAre(children[0], children[1], parent));
    EXPECT_THAT(screen->topLevel, IsEmpty());
    EXPECT_EQ(std::tie(screen->pressedWindow, screen->modal, screen->tipWindow, screen->tipPopup),
              std::tuple(-1, -1, -1, -1));
    // A width of 0 marks a released slot. The slot and the window record both stay in their
    // containers, which is why they can still be read after the removal.
    EXPECT_EQ(screen->textures[static_cast<std::size_t>(textSlot)].width, 0u);
    EXPECT_FALSE(at(parent).visible);
    EXPECT_EQ(at(parent).textTexture, -1);
    screen->remove(parent);
    EXPECT_EQ(screen->freeWindows.size(), 3u) << "removing twice does nothing";
    // The reused handle must describe the new window, hence the check of the new id.
    EXPECT_EQ(addScript("<LEGACY id=9>"), parent);
    EXPECT_EQ(at(parent).id, 9u);
}

TEST_F(ScreenTest, addWindowsMovesOnlyTheFirstAndLoadAddsScriptsFromTheUiData) {
    open({test::scriptEntry(kUiGroup, 1, "<LEGACY id=1 area=(5,6,10,10)><LEGACY id=2 area=(7,8,10,10)>"),
          test::scriptEntry(kUiGroup, 2, "<LEGACY id=\"unclosed>"), test::scriptEntry(kUiGroup, 3, "")});
    // The position passed to load replaces the first window's own (5,6); the second window keeps
    // (7,8) from its script.
    const int first = screen->load(kUiGroup, 1, 100, 200, -1);
    ASSERT_EQ(screen->topLevel.size(), 2u);
    const int second = screen->topLevel[1];
    EXPECT_EQ(screen->origin(first), (Point{100, 200}));
    EXPECT_EQ(screen->origin(second), (Point{7, 8}));
    EXPECT_EQ(screen->load(kUiGroup, 9, 0, 0, -1), -1) << "missing";
    EXPECT_EQ(screen->load(kUiGroup, 3, 0, 0, -1), -1) << "empty";
    // Counted before the failing load, to show that a script that cannot be parsed adds no windows
    // at all.
    const std::size_t windows = screen->windows.size();
    try {
        screen->load(kUiGroup, 2, 0, 0, -1);
        ADD_FAILURE() << "a bad script must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("ui script: "));
    }
    EXPECT_EQ(screen->windows.size(), windows);
    EXPECT_EQ(screen->topLevel.size(), 2u);

    // Both windows of the script go under the given parent, and the first of them is the handle
    // returned.
    const int under = screen->load(kUiGroup, 1, 1, 2, first);
    EXPECT_EQ(screen->parent(under), first);
    EXPECT_EQ(screen->children(first).size(), 2u);
    EXPECT_EQ(screen->topLevel.size(), 2u) << "windows under a parent are not top-level";
}

} // namespace
} // namespace wrn::ui
