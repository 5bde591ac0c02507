/*
 * Writes a small neighborhood screen as UI script text and packs it with the texts and
 * flat-coloured pictures it uses. Each script function builds a tree of Win values, mostly through
 * helpers such as button, label and flat, and text() turns that tree into markup. resources() then
 * gathers scripts, text tables and pictures as package entries. Picture instances and sizes are
 * shared between the trees and the entries, so the two sides have to change together. Some ids
 * occur more than once in a script, which makes the order of siblings matter.
 */
#include "support/neighborhood_ui_scripts.h"

#include "support/panel_scripts.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <fmt/format.h>

namespace wrn::test::hood_ui {

namespace {

// The flat pictures of the parts, by instance.
constexpr std::uint32_t kBarPicture = 0x4E000001;
constexpr std::uint32_t kBinPicture = 0x4E000002;
constexpr std::uint32_t kStripPicture = 0x4E000003;
constexpr std::uint32_t kSlotPicture = 0x4E000004;
constexpr std::uint32_t kCardPicture = 0x4E000005;
constexpr std::uint32_t kFramePicture = 0x4E000006;
constexpr std::uint32_t kOptionsPicture = 0x4E000007;
constexpr std::uint32_t kButtonPicture = 0x4E000008;

// One window of a script, with x and y counted from its parent. The helpers fill it by position,
// so the order of the members is fixed. The kind is a bare pointer and has to outlive the window,
// as a string literal does.
struct Win {
    const char* kind;
    std::uint32_t id;
    int x, y, width, height;
    std::string extra = "";
    std::vector<Win> children = {};
    bool shown = true;
};

std::string picture(std::uint32_t instance) {
    // Instance 0 means no picture, as for the name panel and the card's outer window.
    if (instance == 0) return "";
    // The rectangle has to match the picture that resources() packs: 32 × 8 for the button's four
    // columns, 8 × 8 for the flat ones.
    const int side = instance == kButtonPicture ? 32 : 8;
    return fmt::format("image={{{:08X},{:08X}}} imagerect=(0,0,{},8)", kPictureGroup, instance, side);
}

void write(const Win& window, std::string& out) {
    // The area holds edges, not a size: 330 × 100 at (30, 110) becomes (30,110,360,210). A hidden
    // window is simply written without the visible flag.
    out += fmt::format("<LEGACY iid={} id=0x{:08X} area=({},{},{},{}){}{}{}>\n", window.kind, window.id, window.x,
                       window.y, window.x + window.width, window.y + window.height,
                       window.shown ? " winflag_visible=yes" : "", window.extra.empty() ? "" : " ", window.extra);
    if (window.children.empty()) return;
    out += "<CHILDREN>\n";
    // Children keep their given order, which decides which of two windows with equal ids comes
    // first in the script.
    for (const Win& child : window.children)
        write(child, out);
    out += "</CHILDREN>\n";
}

std::string text(const Win& window) {
    std::string out;
    write(window, out);
    return out;
}

Win button(std::uint32_t id, int x, int y, int side = 40) {
    return {"IGZWinBtn", id, x, y, side, side, picture(kButtonPicture)};
}

Win label(std::uint32_t id, int x, int y, int width, int height, bool shown = true) {
    return {"IGZWinText", id, x, y, width, height, "forecolor=(20,20,20)", {}, shown};
}

Win flat(std::uint32_t id, int x, int y, int width, int height, std::uint32_t instance, std::vector<Win> children = {},
         bool shown = true) {
    return {"IGZWinGen", id, x, y, width, height, picture(instance), std::move(children), shown};
}

// The family part's description: a wrapped edit window whose first child holds its scroll bar.
Win familyText() {
    return {"IGZWinTextEdit",
            0xA009,
            30,
            110,
            kFamilyTextWidth,
            100,
            "font=Default colorfontnormal=(20,20,20) caretcolor=(20,20,20) wrapped=yes",
            {{"IGZWinGen", kFamilyTextBarHolder, 0, 0, 10, 100}}};
}

// A strip 483 wide (four slots), its frame parts and arrows by the ids the layout moves.
Win strip() {
    // Both bins hold a copy of this tree. The left piece ends at x 428 and the right piece runs
    // from 458 to 483, the strip's own edge, so a new width has to move the right piece too.
    return {"IGZWinGen",
            0x1000,
            0,
            0,
            483,
            90,
            "",
            {flat(0x1002, 0, 0, 428, 90, kStripPicture),
             flat(0x1003, 458, 0, 25, 90, kStripPicture),
             flat(0x1004, 0, 0, 10, 10, kStripPicture),
             button(0x1005, 433, 30, 20),
             flat(0x1006, 0, 80, 10, 10, kStripPicture),
             button(0x1008, 440, 60, 20),
             button(0x1009, 452, 30, 20),
             {"IGZWinGen", 0x100A, 459, 0, 20, 30, "", {button(0x100B, 0, 0, 10), button(0x100C, 10, 0, 10)}}}};
}

// Builds one part of the card, with its frame as the first child. The frame's id is id | 1, so
// 0xA000 gets 0xA001; the id passed in must be even, and the children must leave that value free.
// The inset comes off both sides: 400 - 2 * 4 = 392.
Win cardPart(std::uint32_t id, std::vector<Win> children) {
    std::vector<Win> all{flat(id | 1, kCardFrameInset, kCardFrameInset, kCardWidth - 2 * kCardFrameInset,
                              kCardHeight - 2 * kCardFrameInset, kFramePicture)};
    all.insert(all.end(), children.begin(), children.end());
    return flat(id, 0, 0, kCardWidth, kCardHeight, kCardPicture, std::move(all));
}

Win apartmentRow(int k) {
    // Each row has a block of 256 ids: row 1 starts at 0xD0100 and row 4 at 0xD0400.
    const std::uint32_t row = 0xD0000 + 256 * static_cast<std::uint32_t>(k);
    std::vector<Win> parts;
    for (std::uint32_t p = 0x01; p <= 0x08; ++p)
        parts.push_back({"IGZWinGen", row + p, 0, 0, 10, 10});
    // Eight holders stand 26 apart, the last at 150 + 26 * 7 = 332. The bitmap in each has id 1,
    // so only the holder's id, row + 0x11 to row + 0x18, tells them apart.
    for (std::uint32_t j = 0; j < 8; ++j)
        parts.push_back({"IGZWinGen",
                         row + 0x11 + j,
                         150 + 26 * static_cast<int>(j),
                         0,
                         24,
                         24,
                         "",
                         {{"IGZWinBMP", 1, 0, 0, 24, 24}}});
    parts.push_back(label(row + 0x20, 60, 12, 80, 12));
    parts.push_back(label(row + 0x21, 60, 0, 80, 12));
    return {"IGZWinGen", row, 10, 60 + 40 * k, 380, 36, "", std::move(parts)};
}

// Text numbers count from 1 and must not exceed size, as the index isn't checked. Entries without
// a given text keep a dash: the 0xDF table sets 1 and 3 of its 3, so its second text is the dash.
std::vector<Text> table(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& texts) {
    std::vector<Text> entries(size, Text{1, "-"});
    for (const auto& [number, value] : texts)
        entries[number - 1].text = value;
    return entries;
}

RawEntry flatPicture(std::uint32_t instance, const Colour& colour) {
    return pictureEntry(kPictureGroup, instance, panels::solidPicture(8, 8, colour));
}

} // namespace

std::string rootScript() {
    // The name label shares id 3 with the hidden label that comes first in the root, so a
    // first-match search for 3 from the root meets the hidden one. Searching inside the name panel
    // reaches the right label.
    const Win bar{"IGZWinGen",
                  kBar,
                  0,
                  0,
                  1280,
                  kBarHeight,
                  "",
                  {flat(0, 0, 0, 110, kBarHeight, kBarPicture),
                   flat(kNamePanel, kNamePanelX, 10, 400, 30, 0,
                        {flat(1, 0, 0, 100, 30, kFramePicture), label(3, kLabelX, 4, 380, 22)}),
                   button(kFamiliesButton, 10, 50),
                   button(kFamiliesButton, 10, 50),
                   button(kLotsButton, 60, 50),
                   button(kOptionsButton, kOptionsButtonX, kOptionsButtonY),
                   button(kNightButton, 950, 50),
                   flat(kDowntownControl, 1000, 50, 40, 40, kBarPicture),
                   flat(kDowntownControl, 1000, 50, 40, 40, kFramePicture),
                   {"IGZWinGen",
                    0x20,
                    1050,
                    50,
                    200,
                    40,
                    "",
                    {button(kCameraButtons[0], 0, 0), button(kCameraButtons[1], 50, 0),
                     button(kCameraButtons[2], 100, 0), button(kCameraButtons[3], 150, 0)}}}};
    // The two panels made from this differ only in being shown, so their id alone can't tell them
    // apart.
    const auto barPanel = [](bool shown) {
        return Win{
            "IGZWinGen", kBarPanel,
            0,           0,
            10,          10,
            "",          {{"IGZWinGen", kRepeatedControl, 0, 0, 5, 5}, {"IGZWinGen", kRepeatedControl, 5, 0, 5, 5}},
            shown};
    };
    return text({"IGZWinGen",
                 1,
                 0,
                 0,
                 1024,
                 768,
                 "winflag_container=yes",
                 {label(3, 0, 0, 50, 10, false), bar, barPanel(true), barPanel(false)}});
}

std::string familiesBinScript() {
    // The hidden copy stands last for 0x8EA600A9 but first for 0x6D13DDA1, so taking the first
    // match gives a shown window for one id and a hidden one for the other.
    return text(flat(0x1, 0, 0, 700, 110, kBinPicture,
                     {{"IGZWinGen", 0x8EA600A9, 0, 0, 5, 5},
                      {"IGZWinGen", 0x8EA600A9, 5, 0, 5, 5},
                      {"IGZWinGen", 0x8EA600A9, 10, 0, 5, 5, "", {}, false},
                      {"IGZWinGen", 0x6D13DDA1, 0, 0, 5, 5, "", {}, false},
                      {"IGZWinGen", 0x6D13DDA1, 5, 0, 5, 5},
                      {"IGZWinGen", 0xB, 0, 10, 700, 100, "", {{"IGZWinGen", 0x2000, 0, 0, 10, 10}, strip()}}}));
}

std::string lotsBinScript() {
    // The strip lies one level deeper here than in the families bin. This window carries the
    // visible flag, but its parent 0xC000 is written hidden.
    const Win inner{"IGZWinGen", 0xC300, 0, 0, 700, 100, "", {{"IGZWinGen", 0x2000, 0, 0, 10, 10}, strip()}};
    // 0xD000 and 0x1111D000 agree in their low 16 bits, so a lookup has to compare the whole id.
    return text(flat(0x1, 0, 0, 700, 110, kBinPicture,
                     {{"IGZWinGen", 0xC200, 0, 0, 5, 5},
                      {"IGZWinGen", 0xC200, 5, 0, 5, 5},
                      {"IGZWinGen", 0xD200, 10, 0, 5, 5},
                      {"IGZWinGen", 0xD000, 15, 0, 5, 5},
                      {"IGZWinGen", 0x1111D000, 20, 0, 5, 5},
                      {"IGZWinGen", 0xF000, 25, 0, 5, 5},
                      button(0xC100, 30, 0, 5),
                      {"IGZWinGen", 0xC000, 0, 10, 700, 100, "", {button(0xC600, 0, 0, 5), inner}, false}}));
}

std::string slotScript() {
    // The bitmap leaves a border of 4 all round: 4 + 82 + 4 = 90 and 4 + 64 + 4 = 72.
    return text({"IGZWinGen", 0x1, 0, 0, 90, 72, picture(kSlotPicture), {{"IGZWinBMP", 2, 4, 4, 82, 64}}});
}

std::string cardScript() {
    std::vector<Win> apartments{button(0xD0002, 300, 240),
                                button(0xD0004, 250, 240),
                                label(0xD0007, 30, 30, 300, 14),
                                label(0xD0008, 30, 46, 300, 14),
                                flat(0xD0009, 30, 240, 20, 20, kFramePicture),
                                button(0xD000A, 350, 30, 20),
                                flat(0xD000B, 60, 240, 20, 20, kFramePicture)};
    // The choose buttons stand in the part itself, beside their rows.
    for (int k = 1; k <= 4; ++k) {
        apartments.push_back(apartmentRow(k));
        // The id continues the row's block though the button isn't the row's child: for row 1 it
        // is 0xD0122, at (20, 100).
        apartments.push_back(button(0xD0022 + 256 * static_cast<std::uint32_t>(k), 20, 60 + 40 * k, 24));
    }
    // All four parts cover the whole card and are written shown, so the script doesn't choose
    // between them; that is left to the code that loads it.
    return text(
        flat(0x1, 0, 0, kCardWidth, kCardHeight, 0,
             {cardPart(0xD000, {label(0xD002, 30, 30, 300, 14), label(0xD003, 30, 50, 300, 14),
                                label(0xD004, 30, 70, 300, 14), button(0xD005, 300, 240), button(0xD007, 350, 30, 20)}),
              cardPart(0xA000, {button(0xA002, 300, 240),
                                {"IGZWinBMP", 0xA005, 30, 30, 64, 64},
                                label(0xA006, 110, 30, 250, 14),
                                label(0xA007, 110, 50, 250, 14),
                                label(0xA008, 110, 70, 250, 14),
                                familyText(),
                                button(0xA00A, 350, 30, 20)}),
              cardPart(0xE000,
                       {label(0xE003, 30, 30, 300, 14), label(0xE004, 30, 50, 300, 100), button(0xE007, 350, 30, 20)}),
              cardPart(0xD0000, apartments)}));
}

std::string optionsBoxScript() {
    // The anchor's caption spells out the value of kOptionsButton, so the two have to change
    // together. Its y of 190 plus its height of 10 reaches the box's bottom edge at 200.
    return text(flat(0x1, 0, 0, 300, 200, kOptionsPicture,
                     {{"IGZWinGen", 0x2, 0, 0, 280, 10, "", {{"IGZWinGen", 0x3, 0, 0, 1, 1}}},
                      {"IGZWinGen", 0x4, 0, kOptionsAnchorY, 10, 10, "caption=\"2BF08BEC:bl\"", {}, false},
                      flat(0xA200, kOptionsFrameX, 10, kOptionsFrameWidth, 170, kFramePicture),
                      button(0xA220, 20, 140),
                      button(0xA221, 70, 140)}));
}

std::vector<RawEntry> resources() { return resources(kTagPictureSide, kTagPictureSide); }

std::vector<RawEntry> resources(int tagWidth, int tagHeight) {
    // A table must be at least as long as its highest text number, hence 25 entries for one
    // heading. The button picture's four columns of 8 add up to the width of 32 that picture()
    // writes.
    std::vector<RawEntry> entries{
        scriptEntry(kScriptGroup, kRootScript, rootScript()),
        scriptEntry(kScriptGroup, kFamiliesBinScript, familiesBinScript()),
        scriptEntry(kScriptGroup, kLotsBinScript, lotsBinScript()),
        scriptEntry(kScriptGroup, kSlotScript, slotScript()),
        scriptEntry(kScriptGroup, kCardScript, cardScript()),
        scriptEntry(kScriptGroup, kOptionsBoxScript, optionsBoxScript()),
        tableEntry(kTextGroup, 0x81, table(25, {{25, kForSaleHeading}})),
        tableEntry(kTextGroup, 0x82, table(1, {{1, kForSaleLine}})),
        tableEntry(kTextGroup, 0xDF, table(3, {{1, kRentText}, {3, kNoApartment}})),
        flatPicture(kBarPicture, kBarColour),
        flatPicture(kBinPicture, kBinColour),
        flatPicture(kStripPicture, kStripColour),
        flatPicture(kSlotPicture, kSlotColour),
        flatPicture(kCardPicture, kCardColour),
        flatPicture(kFramePicture, kFrameColour),
        flatPicture(kOptionsPicture, kOptionsColour),
        flatPicture(kTagIconPicture, kIconColour),
        pictureEntry(kPictureGroup, kButtonPicture,
                     panels::columnPicture(
                         8, {{8, {150, 150, 150, 255}}, {8, kButtonColour}, {8, kCheckedColour}, {8, kButtonColour}})),
    };
    // The tag picture: its top-left 60 × 60 in the tag's colour, the rest another.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < tagHeight; ++y)
        for (int x = 0; x < tagWidth; ++x) {
            // Pixel (59, 59) still has the tag's colour and (60, 59) doesn't. At 40 × 40 no pixel
            // reaches 60, so the whole picture is in the tag's colour.
            const Colour& colour = x < 60 && y < 60 ? kTagColour : kTagOutsideColour;
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    // A TGA header holds 16-bit sizes, so a side above 65535 would no longer agree with the pixels
    // gathered above.
    entries.push_back(
        pictureEntry(kPictureGroup, kTagPicture,
                     rgbaTgaFile(static_cast<std::uint16_t>(tagWidth), static_cast<std::uint16_t>(tagHeight), rgba)));
    return entries;
}

} // namespace wrn::test::hood_ui
