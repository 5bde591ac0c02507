#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The game and audio options pages' scripts and pictures as the tests and the sample install write them.
namespace wrn::test::options {

using panels::Colour;

// One caption control of the game page: its id and caption. Its buttons 1 … n (n the caption's values, 2 when
// the caption doesn't parse) stand 20 apart in it.
using CaptionControl = std::pair<std::uint32_t, std::string>;

// The game page 0x49060F02 (400 × 300): the caption controls, control 167 inside the holder 0x5000 at (200, 10);
// the free-will buttons 0xCDFA287F, 0xCDFA2884; 0xEDFA259B, 0xEDFA25B0, 0x2DFA25D9, 0x0DFA25C6, 0x2FBC027E,
// 0x719A685F and 0xAABBCCDD.
inline constexpr std::uint32_t kGamePage = 0x49060F02;
inline constexpr int kGamePageWidth = 400;
inline constexpr int kGamePageHeight = 300;
inline constexpr std::uint32_t kImposterHolder = 0x5000;
inline constexpr int kImposterHolderX = 200;
inline constexpr int kImposterHolderY = 10;
// 160 rotateCameraZora1Mode (bool), 161 simInBackground (bool), 162 LotSkirtSizeIncrease (Graphics Rules, 0-3),
// 163 neighborhoodPropFadeDistance (radio, 50/100/200), 164 edgeScrolling (bool, a key nothing acts on), 165 a
// caption of 17 values, 166 a caption that doesn't parse, 167 EnableLotImpostersInLot (Graphics Rules, 0-1), 168
// cameraSpeed (slider, 1-3).
std::vector<CaptionControl> gameCaptions();
std::string gamePageText(const std::vector<CaptionControl>& captions = gameCaptions());

// The audio page 0x49060F01 (420 × 320): every control of its table. Slider tracks 210 wide (the quality track 90)
// and 12 high; the station holder 0x0400 (116 × 220); the songs list 0x0297 (300 × 260).
inline constexpr std::uint32_t kAudioPage = 0x49060F01;
inline constexpr int kAudioPageWidth = 420;
inline constexpr int kAudioPageHeight = 320;
inline constexpr int kTrackWidth = 210;
inline constexpr int kQualityTrackWidth = 90;
struct Track {
    std::uint32_t id;
    int x;
    int y;
    int width;
};
// Voices, effects, music, ambience, quality; places in the page.
inline constexpr Track kTracks[5] = {{0x0B31, 10, 10, kTrackWidth},
                                     {0x0B01, 10, 30, kTrackWidth},
                                     {0x0B41, 10, 50, kTrackWidth},
                                     {0x0B21, 10, 70, kTrackWidth},
                                     {0x0B11, 10, 90, kQualityTrackWidth}};
inline constexpr int kStationHolderX = 10;
inline constexpr int kStationHolderY = 110;
std::string audioPageText();

// The slider pictures, 36 wide: the track 0xE9F50515 (12 high) has its left cap (columns 0-8), middle (9-26) and
// right cap (27-35) in colours of their own; the thumb 0xE9F50510 (48 high) has four 12-row frames, each part of
// each frame a colour of its own. The station button picture 0xE9F50546 holds four 116 × 20 frames side by side,
// each a colour of its own (a checked station shows frame 2).
inline constexpr std::uint32_t kTrackPicture = 0xE9F50515;
inline constexpr std::uint32_t kThumbPicture = 0xE9F50510;
inline constexpr std::uint32_t kStationPicture = 0xE9F50546;
// Part 0, 1, 2 (left, middle, right) of the track.
Colour trackColour(int part);
// Part 0, 1, 2 of the thumb's frame row 0, 12, 24 or 36 (frame 0 … 3).
Colour thumbColour(int frame, int part);
// Frame 0 … 3 of the station picture.
Colour stationColour(int frame);

// The graphics page 0x49060F03 (681 × 430): its first child the background 0x0100 showing kStripPicture; the
// full-screen box 0x10 (a text child of id 0, the buttons 0x11 and 0x12); the screen-size list 0x35 (150 wide,
// bottom at 208) in the page; the frame-rate list 0x45 (120 wide) at (0, 0) of the holder 0x5500 (140 wide) at
// (180, 70) with its twin 0x46 and the title 0xAD7FAA35; the smooth-edges box 0xC0 at (340, 10) with its three
// children that are hidden; the nine quality groups in a column at x 520; 0x94; and, below y 300, Defaults at
// (400, 320) and Apply at (500, 320). The page's own groups then end at y 360.
inline constexpr std::uint32_t kGraphicsPage = 0x49060F03;
inline constexpr int kGraphicsPageWidth = 681;
inline constexpr int kGraphicsPageHeight = 430;
inline constexpr std::uint32_t kRateHolder = 0x5500;
inline constexpr std::uint32_t kRateTwin = 0x46;
inline constexpr int kSizeListWidth = 150;
inline constexpr int kRateListWidth = 120;
inline constexpr int kRateHolderWidth = 140;
inline constexpr int kBelowTop = 320; // the highest script window below y 300
// The picture 0xDAFE9000 (681 × 431): rows 0-300, 301-303 and 304-430 each in a colour.
inline constexpr std::uint32_t kStripPicture = 0xDAFE9000;
inline constexpr Colour kUpperColour{60, 90, 160, 255};
inline constexpr Colour kStripColour{200, 170, 40, 255};
inline constexpr Colour kLowerColour{40, 150, 90, 255};
// The confirmation box's texts and the built rows' table texts (STR# 0x7F232750, 0x80: 3, 5 and 0x10; the title,
// keep and put-back texts in group 0x7FA7DC7C, text 0x12 of table 0x1 and texts 3 and 4 of table 0x8E, which the
// sample's message boxes share, so they come apart).
inline constexpr const char* kConfirmTitle = "Keep these settings?";
inline constexpr const char* kConfirmMessage = "Going back in";
inline constexpr const char* kKeepText = "Keep";
inline constexpr const char* kPutBackText = "Put Back";
inline constexpr const char* kNoneText = "Off";
inline constexpr const char* kMediumText = "Medium";
std::string graphicsPageText();
// The graphics page, its picture and its rows' texts.
std::vector<RawEntry> graphicsResources();
// The two tables of the confirmation box's title and buttons.
std::vector<RawEntry> confirmationTexts();

// An options file holding the values, each in an element of the kind ("AnyString", "AnyUint32").
std::string propsFileText(const std::map<std::string, std::string>& values, const char* element = "AnyString");
// The element that holds the key's value in an options file's text ("AnyBoolean", "AnyUint32"), empty without.
std::string elementOf(const std::string& text, const std::string& key);

// The game page, the audio page, the song rows and the pictures, and the graphics page's, for one UI package.
std::vector<RawEntry> resources();

} // namespace wrn::test::options
