#pragma once

#include "support/panel_scripts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The scripts of the rewards page, the live panel and the pet panel with their pages, and the options box, by the
// ids the panels look for.
namespace wrn::test::panels {

// The rewards page 0x49064800 (300 × 150): the twelve backgrounds, the tab-3 list 0x13000000 with its normal part
// 0x1000 and large part 0x2000, the one-part tab-2 (with the points text 161) and tab-1 lists, each part with its
// previous, next and size buttons (x004, x005, x009), its cell area x006 (kRewardsAreaWidth wide) and the hidden
// x008; the tab-4 window 0x19000000, the empty inventory 0x16000000 with 0x16001000 to 0x16001003, the aspiration
// buttons 0xC0000000 and 0xD0000000 with children 1 to 8, the career buttons, the tab buttons and the flag windows.
inline constexpr std::uint32_t kRewardsPage = 0x49064800;
inline constexpr int kRewardsAreaWidth = 170;
std::string rewardsPageText();
// A reward cell w × h: the back 0xA001, the picture 0xA002 (4 × 4 at (2, 2)), the price tip 0xA003, the icon 0xA006
// when asked and the count text 0x2000.
std::string rewardsCellText(int width, int height, bool withIcon);
inline constexpr std::uint32_t kTab3CellScript = 0x49064812;
inline constexpr std::uint32_t kTab2CellScript = 0x49064805;
inline constexpr std::uint32_t kTab1CellScript = 0x49064810;
// The masks, 4 × 4 white: the available one 0xB0357 of alpha 128, the unavailable 0xB0358 of alpha 64 (the tab-1
// list's 0xB0349 and 0xB0346: 200 and 32).
inline constexpr std::uint8_t kAvailableMaskAlpha = 128;
inline constexpr std::uint8_t kUnavailableMaskAlpha = 64;
// The page script, the three cell scripts of that size (the tab-3 one left out when asked) and the masks.
std::vector<RawEntry> rewardsResources(int cellWidth = 40, int cellHeight = 50, bool withTab3Cells = true);

// An options box 300 × 100: its own part 0xA100 at (20, 10), the part 0xA200 at (0, 60) and the toggle buttons
// 0xA241 (graphics), 0xA242 (audio) and 0xA243 (game) in a row at y 80.
inline constexpr int kOptionsBoxWidth = 300;
inline constexpr int kOptionsBoxHeight = 100;
inline constexpr int kOptionsOwnPartX = 20;
std::string optionsBoxText();
// A page of the options box, w × h, with one child.
std::string optionsPageText(int width, int height);

// The live panel's root (800 × 300): the frame, both backs, the wants holder, the strip 0xA94E97E5, the edges, the
// needs corners, the maximise group 0xCD8B8B10 (hidden, two buttons), 0x2E9CAC56 and the button 0x00BB0001 along y
// 100, the four end caps (kCapWidth wide), the page holder, both tab bars (each with the five tab buttons, the fifth
// hidden, and 0x8B85BADD), the aspiration icons and the age meter. The frame's and each page's picture is of a
// colour of its own; the tab buttons' pictures hold four frames of kTabFrameColours.
inline constexpr std::uint32_t kLiveRoot = 0x0B000001;
inline constexpr int kCapWidth = 30;
inline constexpr int kTabButtonSide = 20;
inline constexpr int kFilterButtonsLeft = 100;
inline constexpr std::array<std::uint32_t, 5> kRelationshipFilterIds{0x0BA16776, 0x0BA16779, 0x0BA16778, 0x0BA16775,
                                                                     0x0BA16777};
inline constexpr Colour kFrameColour{210, 180, 40, 255};
inline constexpr std::array<Colour, 4> kTabFrameColours{
    {{80, 80, 80, 255}, {40, 90, 200, 255}, {230, 40, 150, 255}, {60, 220, 220, 255}}};
std::string liveRootText();
// The live panel's own windows of that root, with `backs` (its two backs) just after the frame; the lot screens'
// live panel carries them too.
std::string livePanelWindows(const std::string& backs);
// The pet panel's root (400 × 300): the holder at (10, 0), the tab bar 0x31D5BA3A (hidden, four tab buttons), the
// needs button 0x49064809, the needs corner, the open cap (kCapWidth wide), the frame at x 20, the closed cap
// 0xD152176B at x 100 (40 wide), 0x4906480B and the age meter.
inline constexpr std::uint32_t kPetRoot = 0x0B000002;
std::string petRootText();
// The pages' scripts and sizes, by script: wants, needs (with 0xA001 and 0xA002), relationships (with its button
// 0x1009 and the small view 0x1000: its area 0x1006 along the bottom and the five filter buttons of filters 1 to 5,
// kTabButtonSide square in the tab buttons' picture, in a row along the top from kFilterButtonsLeft), job, Zoraology
// (with 0xA001 and 0xA002), rewards (the rewards page above), the pet's job page (its rows 161 to 169 and 0x71ECC381 to
// 0xD002) and the petology page (the buttons 177 to 180, the sub-pages 0x10000000 to 0x40000000, the trait windows
// 0x1000 to 0x1004 each with the children 1 to 3, the sign picture 0x1006 and its tip window 0x1007).
struct PageScript {
    std::uint32_t script;
    int width;
    int height;
    Colour colour;
};
inline constexpr std::array<PageScript, 8> kPageScripts{{{0x49064900, 150, 40, {90, 40, 40, 255}},
                                                         {0x49064905, 200, 150, {40, 90, 40, 255}},
                                                         {0x49065002, 220, 120, {40, 40, 150, 255}},
                                                         {0x49065003, 240, 130, {120, 60, 20, 255}},
                                                         {0x49064820, 260, 140, {20, 100, 120, 255}},
                                                         {0x49064800, 300, 150, {0, 0, 0, 0}},
                                                         {0xFEED2006, 180, 100, {100, 100, 20, 255}},
                                                         {0xFEED2008, 190, 110, {100, 20, 100, 255}}}};
// The job page's sub-page 165, an adult's without a job (hidden until the job panel shows it), of a colour of its
// own.
inline constexpr std::uint32_t kAdultJobPage = 165;
inline constexpr int kAdultJobX = 20;
inline constexpr int kAdultJobY = 15;
inline constexpr int kAdultJobWidth = 200;
inline constexpr int kAdultJobHeight = 100;
inline constexpr Colour kAdultJobColour{150, 210, 90, 255};
const PageScript& pageScript(std::uint32_t script);
std::string pageScriptText(std::uint32_t script);
// Every page script (but the one left out, 0 for none), the pictures of the pages, frame and tab buttons, the
// rewards page's resources, the personality pictures (the signs, but the one left out) and the sign texts "Sign n"
// (STR# 0x90 of group 0x7F96C284).
std::vector<RawEntry> liveResources(std::uint32_t withoutScript = 0, int withoutSign = 0);
// What the lot's UI package holds of these beside its own wants and Zoraology pages: the other page scripts, the
// pictures of the pages, frame and tab buttons, and the rewards page's resources.
std::vector<RawEntry> lotPageResources();

} // namespace wrn::test::panels
