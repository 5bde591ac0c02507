#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <cstdint>
#include <string>
#include <vector>

// The memories page and the relationships page with their thumbnail and popup scripts and pictures, by the ids
// the two panels look for.
namespace wrn::test::relations {

using panels::Colour;

// The memories page 0x30000000 (500 × 300). Each view (0x1000 small, 0x2000 large) holds its thumbnail area (0x1006
// at (50, 20), 400 × 52, and 0x2006 at (50, 20), 400 × 208), previous, next and view switch buttons, the popup
// anchor (0x1008 at (230, 240), 40 × 10; 0x2008 at (180, 250), 60 × 10), the popup bottom line (0x1007 at y 280,
// 0x2007 at y 290, 4 high) and the maximised pair (161/162 small, 177/178 large).
inline constexpr std::uint32_t kMemoriesPage = 0x30000000;
inline constexpr int kMemoryAreaLeft = 50;
inline constexpr int kMemoryAreaTop = 20;
std::string memoriesPageText();
// The memory thumbnail 0x4906500A: 50 × 50, the flag windows 10 and 11, the 20 × 20 icon window 12 at (15, 15) and
// the button 13 over it all.
inline constexpr int kMemoryThumbnailSide = 50;
std::string memoryThumbnailText();
// The memory popup 0x4906500C, 240 × 100: back 1, foot 2 (at y 90, 10 high), title 161, subject line 162 at y 30,
// 20 high, description 163 at (10, 80), 220 wide, subject picture 164 at (150, 60), 40 × 40 and the mark 165 at
// (0, 0), 10 × 10.
inline constexpr int kMemoryPopupWidth = 240;
inline constexpr int kSubjectLineBottom = 50;
std::string memoryPopupText();
// The thumbnail and popup scripts (each leavable out) and STR# 0x91 text 17 "About %s".
std::vector<RawEntry> memoryResources(bool withThumbnail = true, bool withPopup = true);

// The relationships page 0x40000000 (400 × 300): each view holds its area (0x1006 at (0, 40), 372 × 108; 0x2006 at
// (0, 40), 372 × 216), the previous, next and view switch buttons, the five filter buttons and the maximised
// windows (0x1001, 0x1003, 0x10A1, 0x10A3 and their large twins).
inline constexpr std::uint32_t kRelationshipsPage = 0x40000000;
inline constexpr int kRelationshipAreaTop = 40;
std::string relationshipsPageText();
// The relationship thumbnail 0x49065005, 62 × 108: the meter holders 161 and 162, each with its bar 3 (50 × 6) that
// is not their first child, the portrait 163 (40 × 40 at (10, 5)) naming the frame picture (or none), the button 164,
// the icons 165 to 168 (16 × 16), the numbers 169 and 170, 171, the level and pet windows 192 to 205, 240 and 250
// (50 × 10). A nested decoy 163 comes first, inside 161, so only a direct child names the frame.
inline constexpr int kPortraitLeft = 10;
inline constexpr int kPortraitTop = 5;
inline constexpr int kPortraitSide = 40;
std::string relationshipThumbnailText(bool withFrame = true);

// The palette 0xA9300047: one row per colour, 4 wide, kPaletteRows rows.
inline constexpr int kPaletteRows = 5;
Colour paletteRowColour(int row);
// The icon strip: twelve 16-wide frames, a colour each; the fraction strips: 24 frames of 50, a colour each.
Colour iconFrameColour(int frame);
Colour stripAColour(int frame);
Colour stripBColour(int frame);
// The portrait frame picture 0xAB2016F0, 40 × 40: opaque on its left half, clear on its right.
inline constexpr std::uint32_t kPortraitFramePicture = 0xAB2016F0;
// The thumbnail script (with or without its frame), the seven pictures and the frame (each of the seven leavable
// out by instance).
std::vector<RawEntry> relationshipResources(bool withThumbnail = true, bool withFrame = true,
                                            std::uint32_t withoutPicture = 0);

} // namespace wrn::test::relations
