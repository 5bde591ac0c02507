#pragma once

#include "formats/picture/pixels.h"
#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The scripts and pictures of the baby name, phone book and type picker dialogs, each part where a test can tell it
// apart: its own size, place or colour.
namespace wrn::test::dialogs {

using panels::Colour;

// The baby names script 0x2D91050A: a 500 × 400 root holding the 13 panels 0xCDC2CAA4 to 0xCDC2CAB0 at (0, 0), all
// shown, panel k (from 0) babyPanelWidth(k) × babyPanelHeight(k); and the OK button 0xA000 at (10, 0, 60 × 16). In
// every panel a frame at (kBoxFrameX, kBoxFrameY) holds the name boxes 1 to 4 (one-line edit windows, kBoxWidth ×
// kBoxHeight, box n at y kBoxStep × n in the frame) and beside box n the hidden pictures 26 + n and 42 + n.
inline constexpr std::uint32_t kBabyNamesScript = 0x2D91050A;
inline constexpr std::uint32_t kFirstBabyPanel = 0xCDC2CAA4;
inline constexpr int kBoxFrameX = 10;
inline constexpr int kBoxFrameY = 20;
inline constexpr int kBoxStep = 25;
inline constexpr int kBoxWidth = 150;
inline constexpr int kBoxHeight = 20;
constexpr int babyPanelWidth(int panel) { return 200 + 10 * panel; }
constexpr int babyPanelHeight(int panel) { return 130 + 4 * panel; }
std::string babyNamesScriptText();

// The phone book script 0x8C159244, 480 × 360: its first child a painted fill over the whole dialog in
// kPhoneBookFill, the title 0xA000, the text 0x7000 (caption "-"), the shown window 0x1008, the cell area 0x1006
// at (kCellAreaX, kCellAreaY) of the given size (left out when asked), the window 0x9000, the list 0x8001 at
// (kListX, kListY), kListWidth × kListHeight (left out when asked), the view buttons 0x3000 and 0x4000, the sort
// buttons 0x1000, 0x2000 and 0xB000, the page buttons 0x1004 and 0x1005, the caption 0x6000, the picked picture
// 0x5002 (60 × 60) and the buttons OK 0xAAAA and cancel 0xBBBB.
inline constexpr std::uint32_t kPhoneBookScript = 0x8C159244;
inline constexpr int kPhoneBookWidth = 480;
inline constexpr int kPhoneBookHeight = 360;
inline constexpr int kCellAreaX = 10;
inline constexpr int kCellAreaY = 30;
inline constexpr int kListX = 10;
inline constexpr int kListY = 30;
inline constexpr int kListWidth = 400;
inline constexpr int kListHeight = 200; // ten rows of 20
inline constexpr Colour kPhoneBookFill{60, 70, 90, 255};
struct PhoneBookShape {
    int cellAreaWidth = 208;  // four columns
    int cellAreaHeight = 104; // two rows
    bool cellArea = true;
    bool list = true;
};
std::string phoneBookScriptText(const PhoneBookShape& shape = {});
RawEntry phoneBookScript(const PhoneBookShape& shape = {});

// The cell script 0x8C159245, 50 × 50: the portrait 1 (40 × 40 at (5, 5)), the pick button 2 over the whole cell
// and the marks 3 to 6, 6 × 6 in its corners, all shown.
inline constexpr std::uint32_t kCellScript = 0x8C159245;
inline constexpr int kPortraitX = 5;
inline constexpr int kPortraitY = 5;
std::string cellScriptText();

// The cell mask 0xA9590255 (40 × 40, white, opaque in its left half only) and the picked mask 0xA9590995 (60 × 60,
// white, opaque in its top half only).
inline constexpr std::uint32_t kCellMask = 0xA9590255;
inline constexpr std::uint32_t kPickedMask = 0xA9590995;
inline constexpr int kCellMaskSide = 40;
inline constexpr int kPickedMaskSide = 60;

// The row icons, 20 × 10: the left square in iconColour(instance), the right one grey.
inline constexpr std::uint32_t kIconC = 0xA9590171;
inline constexpr std::uint32_t kIconD = 0xA9590166;
inline constexpr std::uint32_t kIconA = 0xA9590161;
inline constexpr std::uint32_t kIconB = 0xA9590157;
inline constexpr Colour kIconRightColour{128, 128, 128, 255};
Colour iconColour(std::uint32_t instance);

// The list bar: the track 0xA9591035 (16 × 16, kListTrackColour) and the thumb 0xA9591040 (64 × 16, four frames of
// kListThumbColours), so the bar is 16 wide.
inline constexpr std::uint32_t kListTrack = 0xA9591035;
inline constexpr std::uint32_t kListThumb = 0xA9591040;
inline constexpr int kListBarWidth = 16;
inline constexpr Colour kListTrackColour{200, 200, 40, 255};
inline constexpr std::array<Colour, 4> kListThumbColours{
    {{230, 90, 20, 255}, {20, 230, 90, 255}, {90, 20, 230, 255}, {230, 230, 230, 255}}};

// The type picker script 0x8C159243, 300 × 320: its first child a painted fill in kTypePickerFill, the title 0x1000,
// the caption 0x2000, the picture 0x3001 (32 × 32, showing the script's own kTypePickerPicture in
// kTypePickerPictureColour), the list 0x4000 at (kPickerListX, kPickerListY), kPickerListWidth × kPickerListHeight,
// and the buttons OK 0xAAAA and cancel 0xBBBB.
inline constexpr std::uint32_t kTypePickerScript = 0x8C159243;
inline constexpr std::uint32_t kTypePickerPicture = 0x7E000001;
inline constexpr int kTypePickerWidth = 300;
inline constexpr int kTypePickerHeight = 320;
inline constexpr int kPickerListX = 10;
inline constexpr int kPickerListY = 85;
inline constexpr int kPickerListWidth = 220;
inline constexpr int kPickerListHeight = 168; // eight rows of 21
inline constexpr Colour kTypePickerFill{40, 40, 50, 255};
inline constexpr Colour kTypePickerPictureColour{210, 60, 160, 255};
std::string typePickerScriptText();

// Every script and picture above, the phone book in its default shape.
std::vector<RawEntry> resources();
// The same without the resource of that instance.
std::vector<RawEntry> resourcesWithout(std::uint32_t instance);
// The same with the phone book in another shape.
std::vector<RawEntry> resourcesWith(const PhoneBookShape& shape);

// A picture of one colour, as a portrait or a choice's picture.
tga::Pixels solid(std::uint32_t width, std::uint32_t height, const Colour& colour);

} // namespace wrn::test::dialogs
