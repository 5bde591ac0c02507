#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The Change Appearance dialog's scripts and pictures, each part where a test can tell it apart by its place, size or
// colour.
namespace wrn::test::appearance {

using panels::Colour;

// The dialog script 0x8C159280, kDialogWidth × kDialogHeight: its first child a painted fill in kDialogFill; OK
// 0xA000 and Cancel 0xA001; the eight tab buttons along the top (tab k at (10 + 45k, 5)); the Zora view 0xACB91188
// at (kViewX, kViewY), kViewWidth × kViewHeight, outside every panel; and the five panels at (kPanelX, kPanelY):
// - the hair panel 0x2CEDF326: the grid's parent at (0, 0) holding the constants lines as hidden captions and the hair
// grid
//   0x8CB8C2B9 (150 × 300); the page buttons 0x8CB8C2C3 and 0xACB8C2CF below it; the swatches 0x8800 to 0x8805,
//   each a button over its picture (child 1, kSwatchSide square) inside a parent of its own at (kSwatchX,
//   kSwatchPitch × k);
// - the overlay panel 0x2CEDF327: the four make-up rows kRowIds, row r at (0, kRowPitch × r), each holding the
//   constants window 0xACA52919 (its children's captions the row constants), the grid 0x4011 (200 × 50), the page
//   buttons 0x4008 and 0x4009, the bar 0xEC8D06FF (kRowBarWidth × kRowBarHeight at (0, kRowBarY)) and 0xADA5FB3D;
// - the panels 0x2CEDF329, 0x2CEDF328 and 0xAD4F1B1C, empty.
inline constexpr std::uint32_t kDialogScript = 0x8C159280;
inline constexpr int kDialogWidth = 600;
inline constexpr int kDialogHeight = 480;
inline constexpr Colour kDialogFill{50, 60, 80, 255};
inline constexpr int kViewX = 420;
inline constexpr int kViewY = 40;
inline constexpr int kViewWidth = 160;
inline constexpr int kViewHeight = 240;
inline constexpr int kPanelX = 10;
inline constexpr int kPanelY = 30;
inline constexpr std::uint32_t kHairPanel = 0x2CEDF326;
inline constexpr std::uint32_t kOverlayPanel = 0x2CEDF327;
inline constexpr std::uint32_t kGridParent = 0x77000001;
inline constexpr int kSwatchX = 170;
inline constexpr int kSwatchPitch = 40;
inline constexpr int kSwatchSide = 30;
inline constexpr std::array<std::uint32_t, 4> kRowIds{0x6CA52068, 0xAD474C78, 0x6CA52069, 0x6CA52067};
inline constexpr int kRowPitch = 100;
inline constexpr int kRowBarY = 55;
inline constexpr int kRowBarWidth = 200;
inline constexpr int kRowBarHeight = 12;

struct Shape {
    std::vector<std::string> hairConstants{"kHairGridNumPerPage=8", "kHairGridNumColumns=2"};
    std::vector<std::string> rowConstants{"kOverlayGridNumPerPage=4", "kOverlayGridNumColumns=4"};
    bool makeupRows = true; // the overlay panel holds the rows
    int viewWidth = kViewWidth;
};
std::string dialogScriptText(const Shape& shape = {});

// The hair cell 0x8C159283, 70 × 70: its picture 6 (kHairMaskSide square at (kCellInset, kCellInset)) under the pick
// button 5 over the whole cell. The overlay cell 0xCB980E93, 50 × 50: the none mark 3, its picture 6
// (kOverlayMaskSide square at (kCellInset, kCellInset)) and the pick button 5 over the whole cell.
inline constexpr std::uint32_t kHairCellScript = 0x8C159283;
inline constexpr std::uint32_t kOverlayCellScript = 0xCB980E93;
inline constexpr int kCellInset = 5;

// The masks, white: the swatch mask 0xCA200870 (kSwatchSide square, opaque in its top half), the hair mask 0xCF090965
// (kHairMaskSide square, opaque in its left half) and the overlay mask 0xCB002255 (kOverlayMaskSide square, opaque
// in its top half).
inline constexpr std::uint32_t kSwatchMask = 0xCA200870;
inline constexpr std::uint32_t kHairMask = 0xCF090965;
inline constexpr std::uint32_t kOverlayMask = 0xCB002255;
inline constexpr int kHairMaskSide = 60;
inline constexpr int kOverlayMaskSide = 40;

// The swatch pictures, kSwatchSide square, each in swatchColour(its button).
inline constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 5> kSwatchPictures{
    {{0x8800, 0xCA2A0015}, {0x8801, 0xCA2A0010}, {0x8802, 0xCA2A0000}, {0x8803, 0xCA2A0005}, {0x8805, 0xCA2A0017}}};
Colour swatchColour(std::uint32_t button);

// The make-up rows' bar: the track 0xCF091020 (16 × 12) and the thumb 0xCF091010 (16 × 48, four frames of 12
// stacked), so the bar is 12 high.
inline constexpr std::uint32_t kRowTrack = 0xCF091020;
inline constexpr std::uint32_t kRowThumb = 0xCF091010;
inline constexpr Colour kRowTrackColour{200, 180, 40, 255};
inline constexpr Colour kRowThumbColour{40, 200, 200, 255};

// Every script and picture above.
std::vector<RawEntry> resources(const Shape& shape = {});
// The same without the resource of that instance.
std::vector<RawEntry> resourcesWithout(std::uint32_t instance);

} // namespace wrn::test::appearance
