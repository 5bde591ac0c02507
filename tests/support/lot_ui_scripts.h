#pragma once

#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The lot screens' eight UI scripts as the tests, the fuzz seeds and the sample install write them: every control
// the lot UI looks for, each panel a plain picture of its own colour, and the neighborhood strip's tips.
//
// The control panel (640 × 96) has its buttons in one row at y 8 to 40: live (x 8), buy (48), build (88),
// options (128), household (168), the funds label (210), the four wall-mode buttons (340, one place), storey down
// (380) and up (420), ceilings (460) and the camera buttons 0x1001 (500), 0x1000 (540), 0x1002 and 0x1003 (the
// same columns at y 48). The wall menu (330, 44, 140 × 48) holds its area 5 and buttons 1 to 4. Every other panel
// carries a hidden "5000:bl" marker at its bottom-left corner, so anchoring stands it on the control panel's top
// edge (control 0x5000 sits at the panel's top-left corner). The version label is the control panel script's
// second, hidden top window.
namespace wrn::test::lot_ui {

using PanelColour = std::array<std::uint8_t, 4>;

inline constexpr std::uint32_t kLotScriptGroup = 0xA99D8A11;
inline constexpr std::uint32_t kLotPictureGroup = 0x499DB772;
inline constexpr std::uint32_t kAnchorSpot = 0x5000;

// The eight scripts, in the order the lot UI loads them.
inline constexpr std::array<std::uint32_t, 8> kLotScripts{0x4905F85B, 0x49060005, 0xFEED2000, 0x49060001,
                                                          0x49060004, 0x49060003, 0x49060007, 0x0BB40010};

struct LotPanel {
    std::uint32_t script;
    std::uint32_t picture; // in kLotPictureGroup, 8 × 8 of one colour
    int width;
    int height;
    PanelColour colour;
};

inline constexpr LotPanel kControl{0x4905F85B, 0x4905F001, 640, 96, {40, 90, 160, 255}};
// The live and pet panels' roots hold no picture and take the mouse only where a child shows: their own controls
// stand in the bottom 120 pixels, from kPanelFootY, on a back of the panel's colour (0xA94E97F7 and 0xA94E97F6 of
// the live panel, 0x7235F4C7 of the pet panel), with the live and pet panels' tabs and page holders above. The live
// panel's windows are the live panel scripts' own (support/live_panel_scripts.h); the pet panel has its holder at x
// 10, its tab bar (four buttons 20 wide), the corner 0x49064801 (x 90) holding the needs button 0x49064809, the
// open cap, the frame and 0x4906480B along y 160, and the closed cap 0xD152176B at its right end.
inline constexpr LotPanel kLive{0x49060005, 0x49060F05, 300, 300, {60, 160, 80, 255}};
inline constexpr LotPanel kPet{0xFEED2000, 0x49060F20, 300, 300, {150, 110, 60, 255}};
inline constexpr int kPanelFootY = 180;
inline constexpr LotPanel kOptions{0x49060001, 0x49060F01, 400, 150, {120, 60, 150, 255}};
inline constexpr LotPanel kBuy{0x49060004, 0x49060F04, 520, 140, {200, 60, 60, 255}};
inline constexpr LotPanel kBuild{0x49060003, 0x49060F03, 520, 140, {200, 170, 40, 255}};
inline constexpr LotPanel kHeld{0x49060007, 0x49060F07, 200, 60, {60, 170, 170, 255}};
inline constexpr LotPanel kHood{0x0BB40010, 0x0BB40F10, 400, 40, {90, 90, 90, 255}};
inline constexpr std::array<LotPanel, 8> kPanels{kControl, kLive, kPet, kOptions, kBuy, kBuild, kHeld, kHood};
// The options panel holds the buttons 0xA210, 0xA220, 0xA230 (x 8, 48, 88), the window 0xA211, the box's own part
// 0xA100 (130, 50, 100 × 40), the page buttons 0xA241, 0xA242, 0xA243 (x 240, 280, 320, y 8) and 0xA200 (396, 146,
// 4 × 4), under which the game and audio pages of support/options_scripts.h open (the UI package holds them).

// Where the buy button's centre lies in the control panel.
inline constexpr int kBuyButtonX = 64;
inline constexpr int kBuyButtonY = 24;

// The live panels' pause button, where it stands in them, and the sound its click plays (a key of the sample
// install's sound package).
inline constexpr std::uint32_t kPauseButton = 0x27D7258F;
inline constexpr int kPauseButtonX = 8;
inline constexpr int kPauseButtonY = kPanelFootY + 30;
inline constexpr std::uint32_t kPauseClickSound = 0x0C11C001;

// The neighborhood strip's tool tips: STR# 0xBB41 of group 0x7FA7DC7C, texts 75 and 76.
inline constexpr const char* kUnfoldTip = "Show the neighborhood name";
inline constexpr const char* kFoldTip = "Hide the neighborhood name";
inline constexpr const char* kHoodTipTemplate = "Go to %s";

// Font styles for the strip's three name controls (3 large, 179 middle, 163 small) beside the default.
inline constexpr const char* kLotUiStyles = "[Font Styles]\n"
                                            "Default = Noto Sans, 11\n"
                                            "HoodNameLarge = Noto Sans, 24\n"
                                            "HoodNameMiddle = Noto Sans, 14\n"
                                            "HoodNameSmall = Noto Sans, 8\n";

// Buy mode's windows in the buy panel, under the tool buttons: the left piece 0x4CC48AA1 (8 wide) and the area
// 0xA00 beside it at y 48, 88 tall, both hidden; in the area the category frame 0xA000 (380 wide, the nine category
// buttons 0xA100 … 0xA900 in a row) and the nine sub-panels 0xB100 … 0xB900, each with its back button (low byte
// 0x10) and its sub-category buttons in a row, 40 pixels a button; the mark 0x2C584E6C, the filler 0x4CC48AA6, the
// end cap 0x4CC48AA4 (16 wide), the sixteen windows the panel hides, all shown; and the catalog window.
inline constexpr int kBuyAreaY = 48;
inline constexpr int kBuyAreaHeight = 88;
inline constexpr int kBuyLeftPieceWidth = 8;
inline constexpr int kBuyCategoryFrameWidth = 380;
inline constexpr int kBuyEndCapWidth = 16;
inline const std::array<std::vector<std::uint32_t>, 9> kBuySubPanels{{
    {0xB120, 0xB130, 0xB140, 0xB150, 0xB160, 0xB170, 0xB180},
    {0xB220, 0xB230, 0xB240, 0xB250, 0xB260, 0xB270, 0xB280, 0xB290},
    {0xB320, 0xB330, 0xB340, 0xB350, 0xB360, 0xB370},
    {0xB420, 0xB430, 0xB440, 0xB450, 0xB460, 0xB470},
    {0xB520, 0xB530, 0xB540, 0xB550, 0xB560, 0xB570},
    {0xB620, 0xB630, 0xB640, 0xB650, 0xB660, 0xB670, 0xB680, 0xB690},
    {0xB740, 0xB750, 0xB760, 0xB770, 0xB780, 0xB790, 0xB7A0},
    {0xB820, 0xB830, 0xB840, 0xB850, 0xB860, 0xB870, 0xB880},
    {0xB920, 0xB940, 0xB950, 0xB960, 0xB970, 0xB980},
}};

// Build mode's windows in the build panel, laid out as buy mode's: the home button 0xA6 (at x 480), the left pieces
// 0xB1 (hidden) and 0xB2 (16 wide), the area 0xA8 with the category frame 0xA000 (364 wide, the twelve category
// buttons 0xA100 … 0xAC00, 30 pixels apart) and the twelve sub-panels 0xB100 … 0xBC00 with their back buttons and
// their rows' buttons (the elevation panel 0xB700 also holds the brush-size box 0xB750 with 0xB751 to 0xB753), the
// filler 0xB4, the end cap 0xB5, the eight windows the panel hides, and the catalog window 0xAD502BBF.
inline constexpr std::uint32_t kBuildCatalogWindow = 0xAD502BBF;
inline constexpr int kBuildCategoryFrameWidth = 364;
inline const std::array<std::vector<std::uint32_t>, 12> kBuildSubPanels{{
    {0xB120, 0xB130},
    {},
    {0xB320, 0xB330, 0xB340, 0xB350, 0xB370, 0xB360},
    {0xB420, 0xB430, 0xB440, 0xB450, 0xB460, 0xB470, 0xB480, 0xB490, 0xB4A0},
    {0xB520, 0xB530, 0xB540, 0xB550, 0xB560, 0xB570, 0xB580, 0xB590, 0xB5A1, 0xB5A0},
    {0xB630, 0xB640},
    {0xB720},
    {0xB820, 0xB830, 0xB840, 0xB850},
    {},
    {0xBA20, 0xBA30, 0xBA40, 0xBA50, 0xBA60, 0xBA70, 0xBA80, 0xBA90},
    {},
    {},
}};

// The catalogs' widgets. The catalog window (a hidden child of the buy panel at (200, 0), control 0x898F42CD) holds
// the small half and, at the same place, the hidden large half; each half has its cell area at (30, 20), 236 wide
// (five cells), the previous-page button left of it, the next-page button, the grow (or shrink) button and the box
// with child 10 right of it, the back 0x1002 (0x2002) over the area, the popup anchor along the half's top and the
// scroll bar's holder (16 tall) under the area. Windows 0x4000, 0x3300 and 0x5500 of the catalog window, 0x3001 of
// each half and child 10 of each box start shown, as do 0x1001 and 0xB7.
inline constexpr std::uint32_t kCatalogWindow = 0x898F42CD;
inline constexpr int kCatalogX = 200; // in the buy panel
inline constexpr int kHalfWidth = 300;
inline constexpr int kAreaX = 30;
inline constexpr int kAreaY = 20;
inline constexpr int kAreaWidth = 236;
inline constexpr int kSmallAreaHeight = 92;  // two rows
inline constexpr int kLargeAreaHeight = 140; // three rows
inline constexpr int kNextX = 270;
inline constexpr int kGrowX = 276;
std::string catalogWindowText(std::uint32_t id = kCatalogWindow, int smallAreaHeight = kSmallAreaHeight,
                              int largeAreaHeight = kLargeAreaHeight, bool shown = false);

// A cell (0x49063002): the frame picture (child 1, 44 × 44 over a picture of the two looks side by side), the item
// picture (child 2, 40 × 40 at (2, 2)) and the check button (child 3) over both.
inline constexpr std::uint32_t kCellScript = 0x49063002;
inline constexpr std::uint32_t kCellFramePicture = 0x49063F02;
inline constexpr PanelColour kUnaffordableColour{190, 40, 40, 255}; // pixels 0 to 44
inline constexpr PanelColour kAffordableColour{40, 170, 80, 255};   // pixels 44 to 88

// The description popup (0x49063003), 520 × 180 as loaded: the top frame (1) and the bottom bar (2, at (10, 160),
// 500 × 20, its child 1 at x 6) each show a picture of their own colour; the title, text and ratings at x 10, 280
// wide; the marks 0x7000, 0x1000 and 0x2000 (40 × 20 at x 460, 0x7000 at y 130); 0x8000 (100 × 100 at (410, 20))
// holding the item picture 0x8001; the two strip windows 0x9000 and 0xA000 (400 × 44 at x 10), the second holding
// the back 0x2323 first; 0x6000, 0x7122A8B5 and 0x8003 start shown.
inline constexpr std::uint32_t kPopupScript = 0x49063003;
inline constexpr std::uint32_t kPopupFramePicture = 0x49063F03;
inline constexpr std::uint32_t kPopupBarPicture = 0x49063F04;
inline constexpr PanelColour kPopupFrameColour{230, 220, 190, 255};
inline constexpr PanelColour kPopupBarColour{70, 70, 120, 255};
inline constexpr int kPopupWidth = 520;
inline constexpr int kPopupHeight = 180;
inline constexpr int kPopupBarMargin = 10;
inline constexpr int kPopupBarInset = 6;
inline constexpr int kPopupBottomMargin = 30;

// A swatch (0x3C605F86): the swatch picture (child 2, 40 × 40 at (2, 2)) under the check button (child 1, 44 × 44);
// child 3 starts shown. A strip window has its previous-page button 0x1004 (12 wide at x 0), the first swatch's spot
// 0x1006 at (14, 0) and its next-page button 0x1005 (12 wide at x 388).
inline constexpr std::uint32_t kSwatchScript = 0x3C605F86;
inline constexpr int kStripSpotX = 14;

// The design dialog (0x3C605F85): the two-row frame 0xA1000 (350 × 250) and the one-row frame 0xA2000 (250 × 150),
// both fill windows of their own colour, the title 0xA3000, the strip windows 0xA4000 (y 30) and 0xA5000 (y 80) each
// with a child 10 shown, and the button bar 0xA6000 (250 × 40 at y 100) with the text 0xA6001, accept 0xA6002 and
// cancel 0xA6003.
inline constexpr std::uint32_t kDesignScript = 0x3C605F85;
inline constexpr PanelColour kTwoRowFill{90, 120, 200, 255};
inline constexpr PanelColour kOneRowFill{200, 120, 90, 255};

// The catalog's scroll bar pictures: the track (16 × 16, bands across the bar) and the thumb (16 × 64, four frames
// stacked).
inline constexpr std::uint32_t kBarTrack = 0xA9200330;
inline constexpr std::uint32_t kBarThumb = 0xA9200335;

// The text of the cell, popup, swatch or dialog script; empty for any other instance.
std::string catalogScriptText(std::uint32_t instance);
// The cell, popup, swatch and dialog scripts, their pictures and the bar's; `without` leaves those scripts out.
std::vector<RawEntry> catalogEntries(const std::vector<std::uint32_t>& without = {});

// The household column: the control panel holds its frame 0x4BDEFFAB (the pieces 0xA001 to 0xA007, group 1's
// column at x 0 and group 2's at x 50, each 48 wide) and the anchor 0x4BDEFFAC at (310, 0, 48, 4), so the column
// stands on the control panel's top edge at x 310. A member's thumbnail script is 40 × 40: the box 0x1000 with the
// ring 3, the silhouette 2 and the portrait 1, the select buttons 0x2000 and 0x3000, the tracked marker 0x4000, the
// unused 0x9000 and the eleven away icons, all hidden at first.
inline constexpr std::uint32_t kSkewerFirstScript = 0x49060053;
inline constexpr std::uint32_t kSkewerSecondScript = 0xFEED2002;
inline constexpr std::uint32_t kMoodColours = 0xE9100002;   // 1 × 5, one colour a row
inline constexpr std::uint32_t kThumbnailMask = 0xA9300115; // 32 × 32, opaque inside a circle
inline constexpr std::uint32_t kPortraitMask = 0x4BDE0001;  // 64 × 64, the panel portrait's
inline constexpr std::uint32_t kShadowMask = 0x4BDE0002;    // 48 × 48, its shadow's
inline constexpr int kSkewerAnchorX = 310;
inline constexpr int kSkewerAnchorHeight = 4;
inline constexpr int kThumbSide = 40;
inline constexpr int kSecondColumnX = 50;
inline constexpr std::array<PanelColour, 5> kMoodRowColours{
    {{40, 220, 40, 255}, {140, 220, 40, 255}, {220, 220, 40, 255}, {220, 140, 40, 255}, {220, 40, 40, 255}}};
inline constexpr PanelColour kSkewerColour{30, 30, 60, 255};
inline constexpr PanelColour kTrackedColour{250, 250, 0, 255};
// The held panel's sale text: STR# 0x88 of group 0x7FA7DC7C, text 5.
inline constexpr const char* kSaleText = "Sell for %s\r\nor keep %s\rit";

// The control panel with the given captions in the skewer's constants window (none: no such window).
std::string controlScriptWith(const std::vector<std::string>& skewerConstants);
// The live panel; its portrait frame has the two masks only `withMasks`, and the given captions in window 4.
std::string liveScriptWith(bool withMasks, const std::vector<std::string>& portraitConstants);

// Four wants' texts in the "Wants" group, string sets kWantTexts + 0 to 3: the headline, two empty texts, then the
// popup's text.
inline constexpr std::uint32_t kWantTexts = 0x7100;
inline constexpr std::array<const char*, 4> kWantHeadlines{"Eat a snack", "Watch the TV", "Plant a flower",
                                                           "Call a friend"};
inline constexpr const char* kWantText = "It would cheer the day up.";

// The script text of one of the eight instances above, or of the two thumbnail scripts; empty for any other.
std::string scriptText(std::uint32_t instance);
// The scripts, the panels' pictures, the tip table, the catalog entries and the wants and Zoraology pages'
// entries; `without` leaves those scripts out.
std::vector<RawEntry> lotUiEntries(const std::vector<std::uint32_t>& without = {});

} // namespace wrn::test::lot_ui
