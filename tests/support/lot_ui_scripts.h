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
inline constexpr LotPanel kLive{0x49060005, 0x49060F05, 300, 120, {60, 160, 80, 255}};
inline constexpr LotPanel kPet{0xFEED2000, 0x49060F20, 300, 120, {150, 110, 60, 255}};
inline constexpr LotPanel kOptions{0x49060001, 0x49060F01, 400, 150, {120, 60, 150, 255}};
inline constexpr LotPanel kBuy{0x49060004, 0x49060F04, 520, 140, {200, 60, 60, 255}};
inline constexpr LotPanel kBuild{0x49060003, 0x49060F03, 520, 140, {200, 170, 40, 255}};
inline constexpr LotPanel kHeld{0x49060007, 0x49060F07, 200, 60, {60, 170, 170, 255}};
inline constexpr LotPanel kHood{0x0BB40010, 0x0BB40F10, 400, 40, {90, 90, 90, 255}};
inline constexpr std::array<LotPanel, 8> kPanels{kControl, kLive, kPet, kOptions, kBuy, kBuild, kHeld, kHood};

// Where the buy button's centre lies in the control panel.
inline constexpr int kBuyButtonX = 64;
inline constexpr int kBuyButtonY = 24;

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

// The script text of one of the eight instances above; empty for any other.
std::string scriptText(std::uint32_t instance);
// The scripts, the panels' pictures and the tip table; `without` leaves those scripts out.
std::vector<RawEntry> lotUiEntries(const std::vector<std::uint32_t>& without = {});

} // namespace wrn::test::lot_ui
