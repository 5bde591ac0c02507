#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The needs page, the meters under a Zora panel, the aspiration popup and the pause frame as the tests and the
// sample install write them: scripts by the control ids the panels look for, and pictures whose rows or columns
// each have a colour of their own, so a painted window tells which row or column it took.
namespace wrn::test::panels {

// The needs page 0x6000 (300 × 300): the layouts 0xA003 to 0xA00A stacked at (0, 0), each 300 × 200 with the slots
// 161 to 168 (120 × 20, 22 apart) that `without` doesn't name as (layout, slot).
inline constexpr std::uint32_t kNeedsPage = 0x6000;
inline constexpr int kNeedsSlotStep = 22;
std::string needsPageText(std::optional<std::pair<std::uint32_t, std::uint32_t>> without = std::nullopt);
// The bar script 0x4906500B: its first window (100 × 16) at the area's first two values, holding the arrows 1 to 6
// (4 × 4) first, the label 8, and the fill holder 7 at (20, 3) whose child 3 is the 80 × 10 fill. `area` is the
// first window's area attribute as written.
inline constexpr std::uint32_t kNeedsBarScript = 0x4906500B;
inline constexpr int kNeedsFillWidth = 80;
inline constexpr int kNeedsFillHeight = 10;
inline constexpr int kNeedsFillX = 24; // the fill's place in its slot at the default area (4, 3)
inline constexpr int kNeedsFillY = 6;
std::string needsBarText(const std::string& area = "(4,3,104,19)");
// The bar picture 0xB2050 (80 × 10, its right half at alpha 128) and the palette 0xB2060, one colour a row, 4 wide
// and `rows` high.
inline constexpr std::uint8_t kNeedsBarHalfAlpha = 128;
Colour needsRowColour(int row);
std::vector<RawEntry> needsPictures(int rows = 9);
// STR# 0x82 of the live texts: text n reads "need text n", 1 to 40.
std::string needText(int n);
RawEntry needNames();

// Under the panel 0x7100 (400 × 300): the mood meters 0x49064803 and 0x49064804 with their painted child 3 and the
// platinum windows 0x49064805 to 0x49064808 (hidden); the aspiration and score holders 0x4BDEFFA1 and 0x4BDEFFB1
// (hidden, child 3 at 1 × 1) with their flags 0x4BDEFFA2 and 0x4BDEFFB2; the influence parent 0x7110 (hidden)
// holding the holders 0xCE9375A1 to 0xCE9375A5, each with children 3, 14 and 15; the hover button 0x00BB0001 at
// (300, 200, 40 × 20, hidden) under the shown 0x7120; the anchor 0xCD8B8B20 at (300, 250, 30 × 10); 0xA94E97E5 at y
// 40 and 0x2E9CAC56 at y 10, shown when `reachShown`.
inline constexpr std::uint32_t kMeterPanel = 0x7100;
inline constexpr std::uint32_t kInfluenceParent = 0x7110;
inline constexpr int kHoverX = 300;
inline constexpr int kHoverY = 200;
inline constexpr int kAnchorX = 300;
inline constexpr int kAnchorY = 250;
inline constexpr int kAnchorWidth = 30;
inline constexpr int kAnchorHeight = 10;
inline constexpr int kTailReach = 30; // y(0xA94E97E5) − y(0x2E9CAC56)
std::string meterPanelText(bool reachShown = false);
// The mood shapes 0xB0725 and 0xB0715 (20 × 6, opaque) and palette 0xB0160 (`moodColumns` × 6, one colour a column);
// the aspiration shape 0x0BB41003 (30 × 5) and palette 0xB0151 (20 columns); the score shape 0x0BB41051 (40 × 5) and
// palette 0x0BB41096 (101 columns, so a column is the value); the influence shapes (10 × 4) and palette 0xB5180
// (101 columns).
inline constexpr int kMoodShapeWidth = 20;
inline constexpr int kMoodShapeHeight = 6;
inline constexpr int kAspirationShapeWidth = 30;
inline constexpr int kScoreShapeWidth = 40;
inline constexpr int kMeterShapeHeight = 5;
Colour meterColumnColour(int column);
std::vector<RawEntry> meterPictures(int moodColumns = 20);

// The popup script 0x4906502A, a 200 × 150 top window: the body 1 (0, 0, 200 × 130), the header 0xA000 (0, 0, 200 ×
// 30) with the texts 0xA001 (at y 4) and 0xA003 and the mark 0xA002, the title 0xA004, the aspiration text 0xA006 (30
// high) and its mark 0xA005, the want heading 0xA009, the want box 0xA00A (180 × 40) holding the picture place 0xA00B
// (30 × 30), its mark 0xA00D, the want's title 0xA00C and text 0xA00E (at x 40, 130 wide), the footer 0xA008 (at y
// 110) and its back 0xA007, and the tail 2 (150, 120, 30 × 20 after the footer) whose child 1 stands at x 5.
inline constexpr std::uint32_t kPopupScript = 0x4906502A;
inline constexpr int kPopupWidth = 200;
inline constexpr int kPopupHeight = 150;
inline constexpr int kPopupTailX = 150;
inline constexpr int kPopupTailY = 120;
inline constexpr int kPopupTailHeight = 30;
inline constexpr int kPopupTailInset = 5;
inline constexpr int kPopupBodyHeight = 130;
inline constexpr int kPopupFooterY = 110;
inline constexpr int kPopupFooterHeight = 14;
inline constexpr int kWantBoxHeight = 40;
std::string popupText();
// The want picture 0x7A100001 (10 × 6).
inline constexpr std::uint32_t kWantPicture = 0x7A100001;
inline constexpr Colour kWantPictureColour{250, 200, 20, 255};
RawEntry wantPicture();

// The pause frame script 0x8C364B93: the eight pieces 0x6C364770 to 0x6C364777 as top windows, corners `corner`
// square, edges `corner` thick and 8 long, each showing its own picture 0x7A2000k0 of pauseColour(k); and one
// window of another id.
inline constexpr std::uint32_t kPauseFrameScript = 0x8C364B93;
std::string pauseFrameText(int corner = 32, bool withBottomRight = true);
Colour pauseColour(int piece);
std::vector<RawEntry> pausePictures(int corner = 32);

} // namespace wrn::test::panels
