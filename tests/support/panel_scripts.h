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

// The pie menu's constants script: a hidden window holding the icon window, whose children's captions are the
// given lines.
inline constexpr std::uint32_t kPieScript = 0x090617B7;
inline constexpr std::uint32_t kPieIconWindow = 0x0BD726B1;
std::string pieScriptText(const std::vector<std::string>& captions);
RawEntry pieScript(const std::vector<std::string>& captions);
// The sample's icon constants: entries 0 to 2 name the three icon pictures.
inline constexpr std::array<std::uint32_t, 3> kPieIconIds{0x99000001, 0x99000002, 0x99000004};
inline constexpr int kPieIconWidth = 12;
inline constexpr int kPieMarkedIconWidth = 10;
std::vector<std::string> pieIconCaptions();
// Every piece of every pie item base, each a colour of its own, and the icons.
inline constexpr std::array<std::uint32_t, 3> kPieBases{0x98000000, 0x96000000, 0x76000000};
inline constexpr std::array<std::uint32_t, 11> kPieParts{0x100, 0x10000, 0x200, 0x1, 0x2, 0x10,
                                                         0x8,   0x40,    0x80,  0x4, 0x20};
inline constexpr std::uint32_t kPieLitTwin = 0x100000;
Colour piePieceColour(std::uint32_t id);
std::vector<RawEntry> piePictures();
// "More" as text 25 of the paging item's table.
inline constexpr const char* kPieMoreText = "More";
RawEntry pieMoreText();

// The action queue's constants script (first window's children captions) and templates script: the row template
// 0x100 at (0,0,51,52) and the column template 0x200 at (0,columnTop,51,columnTop + 52), each a frame picture with
// children 1 to 7 (child 3 the 43 × 40 picture place whose image is the template's mask), and the sliding constants in
// 0x300.
inline constexpr std::uint32_t kQueueConstantsScript = 0xCCD02691;
inline constexpr std::uint32_t kQueueTemplatesScript = 0x0609A1C0;
inline constexpr std::uint32_t kQueueRowMask = 0x51000003;
inline constexpr std::uint32_t kQueueColumnMask = 0x52000003;
inline constexpr int kQueuePictureLeft = 4; // child 3's place in a template
inline constexpr int kQueuePictureTop = 4;
inline constexpr int kQueuePictureWidth = 43;
inline constexpr int kQueuePictureHeight = 40;
inline constexpr Colour kQueueRowFrameColour{230, 130, 30, 255};
inline constexpr Colour kQueueColumnFrameColour{30, 130, 230, 255};
std::string queueConstantsText(const std::vector<std::string>& captions);
// Leaving out the column template or the sliding constants when asked.
std::string queueTemplatesText(bool withColumn = true,
                               const std::vector<std::string>& animation = {"kAnimationSteps=6", "kAnimationDelta=1"},
                               int columnTop = 52);
// The frame pictures, the child marks and the masks (opaque on the left half of the picture place).
std::vector<RawEntry> queuePictures();

// The personality page 0x10000000 (300 × 200): the five trait rows (the row's child 170 holding the second bar 3
// comes before the trait bar 3, both 100 × 6), the vertical bar holder 0x1008 with its bar 3 (10 × 50), the marks
// 0x1009 to 0x100B and the sign window 0x1006 showing kSignStartPicture.
inline constexpr std::uint32_t kPersonalityPage = 0x10000000;
inline constexpr std::uint32_t kSignStartPicture = 0xAB2025FF;
inline constexpr Colour kTraitBarColour{220, 60, 60, 255};
inline constexpr Colour kSecondBarColour{60, 60, 220, 255};
// The vertical bar picture: its top half in kVerticalTopColour, its bottom half in kVerticalBottomColour.
inline constexpr Colour kVerticalTopColour{240, 240, 40, 255};
inline constexpr Colour kVerticalBottomColour{40, 200, 40, 255};
std::string personalityScriptText();
// Sign n's picture (8 × 8) in a colour of its own.
Colour signColour(int sign);
// The bar pictures and every sign picture but the one left out (0 for none), and the sign window's first picture.
std::vector<RawEntry> personalityPictures(int withoutSign = 0);

// The age meter under window 0x5000: the meter 0x2E9AF844 holding the tip window 0xAD8A9F10 and a 60 × 20 window
// per stage id of the Zora's and the pet's meters, each with its direct children 2 and 3 (shown) and its holder 1
// whose child 3 is the fill place.
inline constexpr std::uint32_t kAgeMeterHolder = 0x5000;
inline constexpr int kAgeFillWidth = 40;
inline constexpr int kAgeFillHeight = 10;
inline constexpr Colour kAgeFillColour{250, 150, 30, 255};
std::string ageMeterScriptText();
// The fill picture 0xB1180 and the tip texts (STR# 0x83 of the live texts): 1 "%s days to go", 2 "Grows up in %d
// days".
std::vector<RawEntry> ageMeterResources();

// The job page 0x7000 (400 × 300). Under its skills sub-page 166, the seven skill rows 0x4BDEFF01 to 0x4BDEFF07
// (kSkillRowWidth wide, 14 apart) each with the bar 3 (100 × 8) and the marker 5 (4 × 12 at y 2); the badges
// sub-page 174 with 0xF0AEAB42, 0xF0AEAB43, 0x1004 and 0x1005; the switch buttons 0x506E0940 and 0x506E0941; the
// performance meter 167 with its 40 × 8 child 3; window 168; the three expanded pairs; and the sub-pages 161 to
// 165, 169 (193 to 197), 170 and 171 (0x2EA70169 holding 0x2EA70172, and the college windows the page hides),
// with 163 holding 177 to 181. Every school and job part holds its texts, icon and days row: the days 20 wide at
// x 20 × bit (0x0C1FC411 for bit 6) and the today mark 0x0C1FC421 10 wide.
inline constexpr std::uint32_t kJobPage = 0x7000;
inline constexpr int kSkillRowWidth = 100;
inline constexpr int kDayWidth = 20;
inline constexpr int kTodayMarkWidth = 10;
inline constexpr Colour kSkillBarColour{60, 200, 90, 255};
inline constexpr Colour kTodayMarkColour{250, 250, 250, 255};
inline constexpr Colour kDayColour{70, 70, 160, 255};
std::string jobPageScriptText();
// The skill bar (100 × 8), the performance mask (40 × 8, opaque) and palette (a 10 × 8 strip, as tall as the mask, of
// colour column n = (25n, 0, 250 − 25n)), the day and today mark pictures, and the live texts: STR# 0x88 text 12 "Mood
// %s", 0x89 texts 12 "%s to %s", 14 "Work %s-%s, up at %s", 18 "School %s-%s, up at %s", 0x8B texts 1-18 "Grade n",
// 0xC8 texts 1-7 "Year n".
std::vector<RawEntry> jobPageResources();
Colour paletteColour(int column);

// Every script and picture above, for one UI package.
std::vector<RawEntry> resources();

} // namespace wrn::test::panels
