#pragma once

#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The neighborhood screen's UI scripts, texts and pictures as the tests and the sample install write them: the
// root with its bottom bar, the two bins, a strip slot, the lot card and the options box, by the control ids the
// screen looks for, each part painted in a flat colour of its own.
namespace wrn::test::hood_ui {

inline constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
inline constexpr std::uint32_t kPictureGroup = 0x499DB772;
inline constexpr std::uint32_t kTextGroup = 0x7F3A262A;

inline constexpr std::uint32_t kRootScript = 0x49000000;
inline constexpr std::uint32_t kFamiliesBinScript = 0x49001004;
inline constexpr std::uint32_t kLotsBinScript = 0x49001003;
inline constexpr std::uint32_t kSlotScript = 0x49001006;
inline constexpr std::uint32_t kCardScript = 0x49001000;
inline constexpr std::uint32_t kOptionsBoxScript = 0x49001028;

// The bar and its controls. The bar is 120 high; its name panel at (10, 10) holds the frame (id 1, at 0, 0) and
// the label (id 3, at 8, 4); the root holds a hidden label of id 3 before the bar. Two copies of the families
// button and of control 6 (the Downtown version first) stand in the bar; the camera buttons sit in a panel of it.
inline constexpr std::uint32_t kBar = 0x4BE6ED7D;
inline constexpr int kBarHeight = 120;
inline constexpr std::uint32_t kBarPanel = 0x4BE6ED7E;
inline constexpr std::uint32_t kNamePanel = 0x10;
inline constexpr int kNamePanelX = 10;
inline constexpr int kLabelX = 8;
inline constexpr std::uint32_t kOptionsButton = 0x2BF08BEC;
inline constexpr int kOptionsButtonX = 900; // in the bar, y 50
inline constexpr int kOptionsButtonY = 50;
inline constexpr std::uint32_t kFamiliesButton = 0x2BE6F563;
inline constexpr std::uint32_t kLotsButton = 0x4BE6F571;
inline constexpr std::uint32_t kNightButton = 0x0FB31A16;
inline constexpr std::array<std::uint32_t, 4> kCameraButtons{0x2BE6FB52, 0x2BE6FB57, 0x2BE6FB48, 0x2BE6FB4E};
inline constexpr std::uint32_t kDowntownControl = 6;
inline constexpr std::uint32_t kRepeatedControl = 0x30; // twice in each bar panel, an id of no sub-neighborhood

// The options box: 300 wide, its frame 0xA200 at x 10 and 270 wide, its hidden anchor "2BF08BEC:bl" at (0, 190).
inline constexpr int kOptionsAnchorY = 190;
inline constexpr int kOptionsFrameX = 10;
inline constexpr int kOptionsFrameWidth = 270;

// The card: 400 × 300, each part's frame (part | 1) at (4, 4) and 392 × 292, so its glow reaches past the card.
inline constexpr int kCardWidth = 400;
inline constexpr int kCardHeight = 300;
inline constexpr int kCardFrameInset = 4;
// The family text 0xA009, a wrapped edit window 330 × 100 at (30, 110); its first child holds the scroll bar.
inline constexpr std::uint32_t kFamilyTextBarHolder = 0xA0090;
inline constexpr int kFamilyTextWidth = 330;

// The tag picture is 64 × 64: its top-left 60 × 60 one colour, the rest another.
inline constexpr std::uint32_t kTagPicture = 0x14416193;
inline constexpr std::uint32_t kTagIconPicture = 0xDAFE8501;
inline constexpr int kTagPictureSide = 64;

using Colour = std::array<std::uint8_t, 4>;
inline constexpr Colour kBarColour{30, 60, 120, 255};
inline constexpr Colour kBinColour{90, 140, 60, 255};
inline constexpr Colour kStripColour{200, 200, 200, 255};
inline constexpr Colour kSlotColour{240, 220, 150, 255};
inline constexpr Colour kCardColour{250, 245, 230, 255};
inline constexpr Colour kFrameColour{180, 160, 120, 255};
inline constexpr Colour kOptionsColour{120, 120, 160, 255};
inline constexpr Colour kButtonColour{200, 90, 60, 255};
inline constexpr Colour kCheckedColour{250, 200, 60, 255};
inline constexpr Colour kTagColour{250, 250, 210, 255};
inline constexpr Colour kTagOutsideColour{255, 0, 0, 255};
inline constexpr Colour kIconColour{220, 120, 40, 255};

// The texts: the for-sale heading (0x81, 25), the for-sale tag line (0x82, 1), the rent text (0xDF, 1) and the
// empty apartment row's name (0xDF, 3).
inline constexpr const char* kForSaleHeading = "Lot for sale";
inline constexpr const char* kForSaleLine = "For sale";
inline constexpr const char* kRentText = "from %s to %s";
inline constexpr const char* kNoApartment = "No apartment";

std::string rootScript();
std::string familiesBinScript();
std::string lotsBinScript();
std::string slotScript();
std::string cardScript();
std::string optionsBoxScript();

// The six scripts, the four texts and every picture they name, for one UI package.
std::vector<RawEntry> resources();
// The same with the tag picture of that size (each side under 60 gives the tag no corner).
std::vector<RawEntry> resources(int tagWidth, int tagHeight);

} // namespace wrn::test::hood_ui
