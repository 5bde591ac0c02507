#pragma once

#include "support/panel_scripts.h"
#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Fixtures of the text boxes and the cheat console: an edit window with a bar holder, a one-line edit window, the
// boxes' bar pictures and the console's picture strip, each part in a colour of its own.
namespace wrn::test::editing {

using panels::Colour;

// A wrapped edit window 200 × 60 at (20, 30), text in "Default", whose first child (10 × 60 at (0, 0)) holds the bar;
// and a one-line edit window 150 × 16 at (20, 120) without children. Both are under one 300 × 200 top window.
inline constexpr int kBoxX = 20;
inline constexpr int kBoxY = 30;
inline constexpr int kBoxWidth = 200;
inline constexpr int kBoxHeight = 60;
inline constexpr int kLineBoxX = 20;
inline constexpr int kLineBoxY = 120;
inline constexpr std::uint32_t kBoxId = 0x10;
inline constexpr std::uint32_t kLineBoxId = 0x11;
inline constexpr Colour kHighlightColour{250, 40, 160, 255};
std::string boxesScriptText();
// The same multi-line window with no bar holder.
std::string bareBoxScriptText();

// The boxes' bar pictures: the track 14 × 16 in one colour, the thumb 64 × 16 in four 16-wide frames, so the bar is
// 16 wide.
inline constexpr std::uint32_t kBarTrack = 0x0DDD0150;
inline constexpr std::uint32_t kBarThumb = 0xCCC30015;
inline constexpr int kBarWidth = 16;
inline constexpr Colour kBoxTrackColour{30, 90, 30, 255};
inline constexpr std::array<Colour, 4> kBoxThumbColours{
    {{10, 10, 10, 255}, {200, 120, 20, 255}, {20, 120, 200, 255}, {120, 20, 200, 255}}};
std::vector<RawEntry> boxBarPictures();

// The console's strip 0x00001003, 192 × 16: twelve 16-wide parts, part n in consoleColour(n). Parts 6 and 7 are the
// up arrow, 8 the thumb, 9 the track, 10 and 11 the down arrow.
inline constexpr std::uint32_t kConsolePicture = 0x00001003;
Colour consoleColour(int part);
RawEntry consolePicture();

// Every picture above.
std::vector<RawEntry> resources();

} // namespace wrn::test::editing
