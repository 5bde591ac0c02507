#pragma once

#include "support/panel_scripts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The notification bubbles' layouts and constants scripts, with the ids and places the stack looks for.
namespace wrn::test::panels {

inline constexpr std::uint32_t kNoteLayoutsScript = 0x8C354A82;
inline constexpr std::uint32_t kNoteConstantsScript = 0xCCD02692;
inline constexpr std::array<std::uint32_t, 3> kNoteLayouts{0xA0000000, 0xB0000000, 0xC0000000};
// Each layout's background picture, one colour per kind.
inline constexpr std::array<std::uint32_t, 3> kNoteBackgrounds{0x6B000000, 0x6B000001, 0x6B000002};
inline constexpr std::array<Colour, 3> kNoteColours{{{200, 60, 60, 255}, {60, 170, 70, 255}, {70, 90, 210, 255}}};

// Kind 0 (260 × 80): the portrait group 0x3000 at (8, 8) holding 0x3001 with its shadow 2 (64 × 64), its picture 1
// (56 × 56) and the constants window 4; the text 0x6000 at (80, 8), 170 × 32, over the second picture group 0x3100
// (40 × 40 at its right end, holding 0x3101 with its picture 1); the overflow text 0x6001 under it.
inline constexpr int kNoteWidth0 = 260;
inline constexpr int kNoteHeight0 = 80;
inline constexpr std::array<int, 4> kNoteText0{80, 8, 170, 32}; // x, y, width, height
inline constexpr int kNoteSecondSide = 40;
inline constexpr int kNotePortraitSide = 56;
inline constexpr int kNoteShadowSide = 64;
// Kinds 1 and 2 (240 × 60): the picture group 0x3000 (40 × 40) at the right end of the text 0x6000 (224 × 32 at
// (8, 8)).
inline constexpr int kNoteWidth1 = 240;
inline constexpr int kNoteHeight1 = 60;
inline constexpr std::array<int, 4> kNoteText1{8, 8, 224, 32};
inline constexpr int kNotePictureSide1 = 40;

// The windows every layout has beside the text and pictures, by id: x, y, width, height.
struct NotePlace {
    std::uint32_t id;
    std::array<int, 4> area;
};
std::vector<NotePlace> noteRolePlaces(int kind);

// The three layouts; with `optional` false, without 0x6001, 0x4000, 0x1000, 0x5000, 0x7000, 0x2000, 0x9000 and
// 0x8000. `constants` are the captions of 0xA000's children, `shadow` those of the shadow constants window.
std::string noteLayoutsText(bool optional = true, const std::vector<std::string>& constants = {"kMaxWidth=400"},
                            const std::vector<std::string>& shadow = {});
// The constants script: a first window whose children's captions are the lines.
std::string noteConstantsText(const std::vector<std::string>& captions);
// The background pictures.
std::vector<RawEntry> notePictures();
// The game's own constants.
inline const std::vector<std::string> kGameNoteConstants{"kTopOffset=20", "kRightOffset=4", "kNotificationMargin=6"};
// The layouts, the pictures and, unless there are none, the constants script of these captions.
std::vector<RawEntry> noteResources(const std::string& layouts = noteLayoutsText(),
                                    const std::vector<std::string>& constants = {});

} // namespace wrn::test::panels
