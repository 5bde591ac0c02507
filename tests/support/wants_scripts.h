#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The live panel's wants page and Zoraology page as the tests and the sample install write them, with the slot,
// popup and cell scripts they load and the pictures and texts they name. Every picture is of colours of its own,
// so a painted window tells which picture, and which part of it, it shows.
namespace wrn::test::wants {

using panels::Colour;

// The wants page 0x49064900 (400 × 120): the seven layouts stacked at (0, 0), each holding the hover area 0xC000
// (0, 10, 400 × 110), the popup anchor 0xD000 (kAnchorX, 0, kAnchorWidth × 6) and its places, want slot i at
// (10 + 50 × i, 14) and fear slot i at (10 + 50 × i, 66), 44 × 44 each.
inline constexpr std::uint32_t kWantsPageScript = 0x49064900;
inline constexpr int kPageWidth = 400;
inline constexpr int kPageHeight = 120;
inline constexpr int kHoverY = 10;
inline constexpr int kAnchorX = 150;
inline constexpr int kAnchorWidth = 40;
inline constexpr int kPlaceStep = 50;
inline constexpr int kWantRowY = 14;
inline constexpr int kFearRowY = 66;
std::string wantsPageText();

// The slot script 0x49064901 (44 × 44): the want box 0xA000 holding the frames 0x2000 and 0x3000, the icon 11 (44
// × 44), the second icon 12 (16 × 16 at (28, 28)), the marks 10, 13 and 15 (8 × 8) and the highlight button 14 over
// all; beside the box the animation windows 0x4000 to 0x7000 (44 × 44, hidden) on the strip picture, each with its
// settings window 0x8D9DF6D4 whose children's captions are the lines `settings` gives for that id (kFourFrames for
// any id it leaves out).
inline const std::vector<std::string> kFourFrames{"kType=kPixelStrip", "kFrameCount=4", "kFrameRate=30",
                                                  "kLoopCount=1"};
inline constexpr int kSlotSide = 44;
std::string slotText(const std::map<std::uint32_t, std::vector<std::string>>& settings = {});

// The popup script 0x49064903 (220 × 200): the back 0xA0CB, the hidden-to-be 0xA0CA, the power mark 0xA001, the
// picture 0xA002 (46 × 46), the second icon 0xA003, the title 0xA004 and text 0xA005 (at x 70, 140 wide), the side
// 0xA006, the rule 0xA007, the foot mark 0xA008, the foot text 0xA009 and the bar 0xA02A.
inline constexpr int kPopupWidth = 220;
std::string popupText();

// The strip picture 0x49064F10: four 44 × 44 frames side by side, frame k in stripColour(k).
inline constexpr std::uint32_t kStripPicture = 0x49064F10;
Colour stripColour(int frame);
// Want icon n (0 to 7): picture 0x49064E00 + n, 40 × 40 in iconColour(n); the second icon 0x49064E80, 16 × 16.
inline constexpr std::uint32_t kFirstIcon = 0x49064E00;
inline constexpr std::uint32_t kSecondIcon = 0x49064E80;
inline constexpr int kIconSide = 40;
inline constexpr Colour kSecondIconColour{250, 250, 250, 255};
Colour iconColour(int n);

// The slot, popup and page scripts and the pictures above; the slot script with these settings.
std::vector<RawEntry> wantsEntries(const std::map<std::uint32_t, std::vector<std::string>>& settings = {});

// The Zoraology page 0x49064820 (300 × 240): the five tab buttons in a row at y 0 (36 × 16, 40 apart, in the order
// personality, interests, memories, chemistry, hobbies) and their pages: at (0, 0) the personality page of the
// panel scripts and the memories page of the relationship scripts, at (0, 20) the interests page 0x20000000 with its
// small half 0x1000 (the area 0x1006 at (0, 20), 280 × 60, the buttons 0x1004, 0x1005 and 0x1009 and the marks 0xA1 and
// 0xA2) and its large half 0x2000 (likewise, the area 120 tall, the marks 0xB1 and 0xB2), the chemistry page 0xA0000000
// whose 0x1000 holds the three slots (60 × 40, hidden, each with its tip window 5 and picture place 6 of 40 × 40), and
// the hobbies page 0xB0000000 whose 0x1000 holds the area 0x1006 (250 × 100) and the marks 0xA1 and 0xA2.
inline constexpr std::uint32_t kZoraologyPageScript = 0x49064820;
inline constexpr int kInterestAreaWidth = 280;
inline constexpr int kAttractionSide = 40;
std::string zoraologyPageText();

// The interest cell 0x4906500E (90 × 20): the name 1 (40 × 20) and the holder 2 (at (40, 7)) of the bar 3 (50 × 6).
// The hobby cell 0x0BB40013 (120 × 20): the name 1, the holder 2 (at (50, 7)) of the bar 3 (50 × 6) and the
// favourite mark 5, and the token mark 7, both marks hidden.
inline constexpr int kInterestCellWidth = 90;
inline constexpr int kHobbyCellWidth = 120;
inline constexpr int kCellHeight = 20;
inline constexpr int kCellBarX = 40;
inline constexpr int kCellBarY = 7;
// The hobby bar picture 0xAB201945 (50 × 6) in kHobbyBarColour; the interest bar is the personality page's.
inline constexpr Colour kHobbyBarColour{230, 140, 30, 255};
// Attraction n's picture (20 × 20) in attractionColour(n), under its instance; every attraction of the three
// groups has one.
Colour attractionColour(int attraction);
// The texts: interest n's name (STR# 0x8C), hobby n's (0xF2) and attraction n's tip (0xE1 of the other group).
std::string interestName(int interest);
std::string hobbyName(int hobby);
std::string attractionTip(int attraction);

// The page and cell scripts, the pictures and the texts above (the personality page's pictures not included).
std::vector<RawEntry> zoraologyEntries();

// Both of the above, as the lot's UI package holds them.
std::vector<RawEntry> liveEntries();

} // namespace wrn::test::wants
