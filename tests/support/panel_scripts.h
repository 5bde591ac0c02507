#pragma once

#include "support/raw_package.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The panels' UI scripts and pictures as the tests and the sample install write them, by the ids the panels look
// for.
namespace wrn::test::panels {

inline constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
inline constexpr std::uint32_t kPictureGroup = 0x499DB772;

using Colour = std::array<std::uint8_t, 4>;

// The option row script (the song rows of the audio page): a row window 280 × 19 holding the check (control 1),
// the picked and hidden marks (2, 3), the text (4, 164 wide), the hover mark (5), the picked row's back (6) and
// the wider text place of the picked row (7, 234 wide).
inline constexpr std::uint32_t kOptionRowScript = 0x49060F04;
inline constexpr std::uint32_t kOptionRowWindow = 0x00000100;
inline constexpr int kOptionRowWidth = 280;
inline constexpr int kOptionRowHeight = 19;
inline constexpr int kOptionRowTextWidth = 164;
inline constexpr int kOptionRowPickedTextWidth = 234;
std::string optionRowScriptText();
RawEntry optionRowScript();

// The picture of code-built option rows: a check box of eight 12 × 12 frames side by side, each a colour of its
// own (frame 2 × state, + 1 when unchecked).
inline constexpr std::uint32_t kOptionRowPicture = 0xAC76E165;
inline constexpr int kCheckFrame = 12;
Colour checkFrameColour(int frame);
RawEntry optionRowPicture();

// The option lists' scroll bar pictures. The track, 20 × 16, is striped along the bar: its start cap (rows 0-3),
// middle (4-11) and end cap (12-15) each have a colour. The thumb, 64 × 16, holds four 16-wide frames of a colour
// each, so the track shows beside the thumb too.
inline constexpr std::uint32_t kTrackPicture = 0xE9F50525;
inline constexpr std::uint32_t kThumbPicture = 0xE9F50520;
inline constexpr int kTrackWidth = 20;
inline constexpr Colour kTrackStartColour{200, 40, 40, 255};
inline constexpr Colour kTrackMiddleColour{40, 160, 40, 255};
inline constexpr Colour kTrackEndColour{40, 40, 200, 255};
inline constexpr std::array<Colour, 4> kThumbFrameColours{
    {{90, 90, 90, 255}, {230, 200, 40, 255}, {40, 200, 220, 255}, {220, 60, 200, 255}}};
std::vector<RawEntry> barPictures();

// A picture of one colour.
std::vector<std::uint8_t> solidPicture(int width, int height, const Colour& colour);
// A picture of horizontal bands, top to bottom: each band is (rows, colour) across the whole width.
std::vector<std::uint8_t> bandedPicture(int width, const std::vector<std::pair<int, Colour>>& bands);
// A picture of vertical bands, left to right: each band is (columns, colour) down the whole height.
std::vector<std::uint8_t> columnPicture(int height, const std::vector<std::pair<int, Colour>>& bands);

// Every script and picture above, for one UI package.
std::vector<RawEntry> resources();

} // namespace wrn::test::panels
