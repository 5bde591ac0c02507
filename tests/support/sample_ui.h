#pragma once

#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The sample install's user interface: its one UI package, which every screen's scripts join (the main menu's and the
// neighborhood screen's), and its fonts.
namespace wrn::test {

inline constexpr std::uint32_t kMenuGroup = 0xA99D8A11;
inline constexpr std::uint32_t kMainMenuScript = 0x49001017;
inline constexpr std::uint32_t kTileScript = 0x49001018;
inline constexpr std::uint32_t kPreviewScript = 0x49001021;
inline constexpr std::uint32_t kMenuBackdrop = 0x49A01017; // the backdrop's picture: a flat colour in a dark frame
inline constexpr std::uint8_t kMenuColour[3] = {200, 120, 40};
inline constexpr int kMenuWidth = 800;
inline constexpr int kMenuHeight = 600;
inline constexpr int kBackdropWidth = 222; // 11 pixels of frame around 200 x 150
inline constexpr int kBackdropHeight = 172;

// The beacon: a 64 x 64 window over a strip of four frames of these colours.
inline constexpr int kBeaconSide = 64;
inline constexpr std::uint8_t kBeaconColours[4][3] = {{250, 230, 90}, {250, 200, 60}, {250, 170, 30}, {250, 140, 0}};

// The menu's Zora pictures: the upper-left window shows the first, the lower-right the second.
inline constexpr std::uint32_t kZoraPictureGroup = 0x499DB772;
inline constexpr std::uint32_t kZoraPictures[2] = {0x5A0000E1, 0x5A0000E2};
inline constexpr std::uint8_t kZoraColours[2][3] = {{60, 160, 90}, {90, 90, 200}};

// The menu's texts: table 0x86 of group 0x7F3A262A, numbered from 1.
inline constexpr std::uint32_t kMenuTextGroup = 0x7F3A262A;
inline constexpr std::uint32_t kMenuTextTable = 0x86;
inline constexpr const char* kNoDescriptionText = "This neighborhood has no story yet."; // text 0x34
inline constexpr const char* kTileTipText = "Double-click to play this neighborhood";    // text 0x3F
// The preview's sub-neighborhood buttons' tips, in button order 0x2007 to 0x2010.
inline constexpr const char* kSubHoodTips[4] = {"Visit %s's university", "Go downtown from %s",
                                                "Drive to the suburbs of %s", "Take a holiday from %s"};

// Where the menu's parts stand, relative to the menu window, in UI pixels.
inline constexpr int kTileContainerX = 100, kTileContainerY = 150, kTileContainerWidth = 600,
                     kTileContainerHeight = 200;
inline constexpr int kTileWidth = 180, kTileHeight = 180;
inline constexpr int kTilePictureLeft = 10, kTilePictureTop = 28, kTilePictureRight = 170, kTilePictureBottom = 172;
inline constexpr int kZoraLeft[2] = {24, 616};
inline constexpr int kZoraTop = 360, kZoraWidth = 160, kZoraHeight = 220;
inline constexpr std::uint8_t kTileBackColour[3] = {20, 40, 90};

// A main menu of one top window 800 x 600 showing a picture of the menu colour, and nothing else: for tests of the
// game's loop, which draw only it.
inline constexpr std::uint32_t kBareMenuPicture = 0x49A01016;
std::vector<RawEntry> bareMenuEntries();

// The preview's description 0x2002, a wrapped edit window, stands at (224, 44) of the preview's panel at (160, 120),
// 240 × 144; its first child holds the scroll bar of the description boxes' pictures (support/editing_scripts.h).
inline constexpr int kPreviewDescriptionX = 160 + 224, kPreviewDescriptionY = 120 + 44;
inline constexpr int kPreviewDescriptionWidth = 240, kPreviewDescriptionHeight = 144;

// The main menu: the backdrop, the beacon, the Zora and their windows, the tile container, the page buttons and
// the quit and back-to-game buttons; the tile and the preview scripts; their pictures and texts.
std::vector<RawEntry> sampleMenuEntries();

// Every screen's entries in one package (the menu's, the message boxes' and the lot screens'); a key written twice
// throws, so two screens never shadow each other.
std::vector<RawEntry> sampleUiEntries();

// "Base/TZData/Res/UI/ui.package" of the install with sampleUiEntries(), and "UI/Fonts" beside it with a
// "FontStyle.ini" and one ".mxf" face (Noto Sans).
void writeSampleUi(const std::filesystem::path& install);

// A neighborhood as the menu lists it: its package with the names table (and any further records), and beside it
// the looping picture and the picture file when they are given.
struct MenuNeighborhood {
    std::string folder; // the folder's name, also the package's and the pictures' prefix
    std::string name;
    std::string description;
    std::vector<std::uint8_t> video;   // folder + "_Neighborhood.reia"; none when empty
    std::vector<std::uint8_t> picture; // folder + "_Neighborhood.png"; none when empty
    std::vector<RawEntry> records{};   // more resources of the package
};
void writeMenuNeighborhood(const std::filesystem::path& neighborhoods, const MenuNeighborhood& neighborhood);

// A neighborhood id record of version 9 (name, id, type, second name, two zero values, kind, zero), as a resource.
RawEntry neighborhoodIdEntry(const std::string& name, std::uint32_t id, std::uint32_t type,
                             const std::string& secondName, std::uint32_t kind);

// The sample neighborhood's menu look: its looping picture of two flat frames at 2 frames a second and its
// picture file, beside the package in the save folder.
inline constexpr std::uint8_t kHoodVideoColours[2][3] = {{40, 160, 220}, {220, 60, 90}};
inline constexpr std::uint8_t kHoodPictureColour[3] = {120, 200, 120};
inline constexpr int kHoodVideoSide = 64;
std::vector<std::uint8_t> sampleHoodVideo();
std::vector<std::uint8_t> sampleHoodPicture();
void writeSampleHoodPictures(const std::filesystem::path& neighborhoodFolder);

} // namespace wrn::test
