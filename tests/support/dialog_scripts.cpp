/*
 * Generates the dialogs' scripts as markup text and paints their pictures, then wraps both as raw
 * package entries. A window's line followed directly by a children block makes a tree, so each
 * script is put together by joining strings from the leaves up. The resource sets all come from
 * one function that takes the phone book's shape; the others call it with the default shape or
 * remove an entry from its result.
 */
#include "support/dialog_scripts.h"

#include "support/ui_package.h"

#include <fmt/format.h>

#include <algorithm>

namespace wrn::test::dialogs {

namespace {

using panels::kPictureGroup;
using panels::kScriptGroup;

constexpr Colour kWhite{255, 255, 255, 255};
// White like the opaque half, so the two halves of a mask differ in alpha alone.
constexpr Colour kClear{255, 255, 255, 0};

// The script stores an area as left, top, right and bottom, so a 40 × 16 window at (10, 250) is
// written as (10,250,50,266). Extra attributes get their separating space only when there are
// some.
std::string window(const char* kind, std::uint32_t id, int x, int y, int width, int height,
                   const std::string& more = "") {
    return fmt::format("<LEGACY iid={} id=0x{:08x} area=({},{},{},{}) winflag_visible=yes{}{}>\n", kind, id, x, y,
                       x + width, y + height, more.empty() ? "" : " ", more);
}

// The block belongs to the window whose line comes directly before it, so callers must append it
// there with nothing in between.
std::string children(const std::string& inside) { return "<CHILDREN>\n" + inside + "</CHILDREN>\n"; }

// Only red, green and blue are written; the alpha of the colour is dropped.
std::string fill(const Colour& colour) {
    return fmt::format("fillcolor=({},{},{}) transparentbkg=no", colour[0], colour[1], colour[2]);
}

std::string hidden(const char* kind, std::uint32_t id, int x, int y, int width, int height) {
    return fmt::format("<LEGACY iid={} id=0x{:08x} area=({},{},{},{}) winflag_visible=no>\n", kind, id, x, y, x + width,
                       y + height);
}

// Box and picture ids repeat in every panel, so a box can be told apart only by the panel it is
// in. The third box, for example, has id 3, y 50 and the pictures 28 and 44 in each of them.
std::string babyPanel(int panel) {
    std::string boxes;
    for (int n = 0; n < 4; ++n) {
        const auto number = static_cast<std::uint32_t>(n);
        const int y = kBoxStep * n;
        boxes += window("IGZWinTextEdit", number + 1, 0, y, kBoxWidth, kBoxHeight,
                        "font=Default colorfontnormal=(0,0,0) caretcolor=(0,0,0)");
        boxes += hidden("IGZWinBMP", 26 + number, kBoxWidth + 4, y, 8, 8);
        boxes += hidden("IGZWinBMP", 42 + number, kBoxWidth + 14, y, 8, 8);
    }
    // The frame is 180 × 100: wide enough for the second picture, which ends at 172, and small
    // enough for the narrowest panel, 200 × 130, when placed at (10, 20).
    const std::string frame = window("IGZWinGen", 0x77, kBoxFrameX, kBoxFrameY, kBoxWidth + 30, kBoxStep * 4);
    return window("IGZWinGen", kFirstBabyPanel + static_cast<std::uint32_t>(panel), 0, 0, babyPanelWidth(panel),
                  babyPanelHeight(panel)) +
           children(frame + children(boxes));
}

std::string button(std::uint32_t id, int x, int y) { return window("IGZWinBtn", id, x, y, 40, 16, "style=checkbox"); }

// The marks sit at 0 or 44 on each axis, 44 being the cell's 50 less their own 6. A change of
// either size must move them as well.
std::string cellText() {
    return window("IGZWinGen", 0x100, 0, 0, 50, 50) +
           children(window("IGZWinBMP", 1, kPortraitX, kPortraitY, 40, 40) +
                    window("IGZWinBtn", 2, 0, 0, 50, 50, "style=checkbox") + window("IGZWinGen", 3, 0, 0, 6, 6) +
                    window("IGZWinGen", 4, 44, 0, 6, 6) + window("IGZWinGen", 5, 0, 44, 6, 6) +
                    window("IGZWinGen", 6, 44, 44, 6, 6));
}

std::string typePickerText() {
    const std::string inside =
        window("IGZWinBMP", 0x0F00, 0, 0, kTypePickerWidth, kTypePickerHeight, fill(kTypePickerFill)) +
        window("IGZWinText", 0x1000, 10, 5, 280, 16, "font=Default caption=\"-\"") +
        window("IGZWinText", 0x2000, 10, 25, 280, 16, "font=Default caption=\"-\"") +
        window("IGZWinBMP", 0x3001, 10, 45, 32, 32, fmt::format("image={{499db772,{:08x}}}", kTypePickerPicture)) +
        window("IGZWinGen", 0x4000, kPickerListX, kPickerListY, kPickerListWidth, kPickerListHeight) +
        button(0xAAAA, 10, 290) + button(0xBBBB, 100, 290);
    return window("IGZWinGen", 0x100, 0, 0, kTypePickerWidth, kTypePickerHeight) + children(inside);
}

std::vector<RawEntry> pictures() {
    // The thumb's four frames lie side by side as columns 16 wide, in the order of the colour
    // list.
    std::vector<std::pair<int, Colour>> frames;
    for (const Colour& colour : kListThumbColours)
        frames.emplace_back(16, colour);
    std::vector<RawEntry> all{
        pictureEntry(kPictureGroup, kCellMask,
                     panels::columnPicture(kCellMaskSide, {{kCellMaskSide / 2, kWhite}, {kCellMaskSide / 2, kClear}})),
        pictureEntry(
            kPictureGroup, kPickedMask,
            panels::bandedPicture(kPickedMaskSide, {{kPickedMaskSide / 2, kWhite}, {kPickedMaskSide / 2, kClear}})),
        pictureEntry(kPictureGroup, kListTrack, panels::solidPicture(16, 16, kListTrackColour)),
        pictureEntry(kPictureGroup, kListThumb, panels::columnPicture(16, frames)),
        pictureEntry(kPictureGroup, kTypePickerPicture, panels::solidPicture(32, 32, kTypePickerPictureColour))};
    // Two columns of 10 make the 20 × 10 icon, and only the left one depends on the instance.
    for (const std::uint32_t icon : {kIconC, kIconD, kIconA, kIconB})
        all.push_back(pictureEntry(kPictureGroup, icon,
                                   panels::columnPicture(10, {{10, iconColour(icon)}, {10, kIconRightColour}})));
    return all;
}

} // namespace

std::string babyNamesScriptText() {
    std::string inside;
    // The panels' sizes grow with their number, from 200 × 130 up to 320 × 178 for the last, which
    // lets a test recognise a panel by its size although they share one position.
    for (int panel = 0; panel < 13; ++panel)
        inside += babyPanel(panel);
    inside += button(0xA000, 10, 0);
    return window("IGZWinGen", 0x100, 0, 0, 500, 400) + children(inside);
}

// Leaving out the cell area or the list moves nothing else, as every position is fixed. By default
// both are present and start at the same point, so they overlap.
std::string phoneBookScriptText(const PhoneBookShape& shape) {
    std::string inside = window("IGZWinBMP", 0x0F00, 0, 0, kPhoneBookWidth, kPhoneBookHeight, fill(kPhoneBookFill)) +
                         window("IGZWinText", 0xA000, 10, 5, 290, 16, "font=Default caption=\"-\"") +
                         window("IGZWinText", 0x7000, 310, 5, 160, 16, "font=Default caption=\"-\"") +
                         window("IGZWinGen", 0x1008, 0, 0, 4, 4) + hidden("IGZWinGen", 0x9000, 10, 240, 100, 4);
    if (shape.cellArea)
        inside += window("IGZWinGen", 0x1006, kCellAreaX, kCellAreaY, shape.cellAreaWidth, shape.cellAreaHeight);
    if (shape.list) inside += window("IGZWinGen", 0x8001, kListX, kListY, kListWidth, kListHeight);
    inside += button(0x3000, 10, 250) + button(0x4000, 60, 250) + button(0x1000, 120, 250) + button(0x2000, 170, 250) +
              button(0xB000, 220, 250) + button(0x1004, 280, 250) + button(0x1005, 330, 250) +
              window("IGZWinText", 0x6000, 10, 275, 290, 16, "font=Default") +
              window("IGZWinBMP", 0x5002, 410, 240, kPickedMaskSide, kPickedMaskSide) + button(0xAAAA, 10, 320) +
              button(0xBBBB, 60, 320);
    return window("IGZWinGen", 0x100, 0, 0, kPhoneBookWidth, kPhoneBookHeight) + children(inside);
}

std::string cellScriptText() { return cellText(); }

std::string typePickerScriptText() { return typePickerText(); }

RawEntry phoneBookScript(const PhoneBookShape& shape) {
    return scriptEntry(kScriptGroup, kPhoneBookScript, phoneBookScriptText(shape));
}

// Red is the lowest byte of the instance and green is bits 4 to 11: 0xA9590161 gives 0x61 and
// 0x16, that is (97, 22, 30). 0xA9590166 has the same green, so red is what separates those two
// icons.
Colour iconColour(std::uint32_t instance) {
    return {static_cast<std::uint8_t>(instance & 0xFF), static_cast<std::uint8_t>(instance >> 4 & 0xFF), 30, 255};
}

// Pictures come first, then the scripts; the shape affects the phone book script alone.
std::vector<RawEntry> resourcesWith(const PhoneBookShape& shape) {
    std::vector<RawEntry> all = pictures();
    all.push_back(scriptEntry(kScriptGroup, kBabyNamesScript, babyNamesScriptText()));
    all.push_back(phoneBookScript(shape));
    all.push_back(scriptEntry(kScriptGroup, kCellScript, cellScriptText()));
    all.push_back(scriptEntry(kScriptGroup, kTypePickerScript, typePickerScriptText()));
    return all;
}

std::vector<RawEntry> resources() { return resourcesWith({}); }

std::vector<RawEntry> resourcesWithout(std::uint32_t instance) {
    std::vector<RawEntry> all = resources();
    // Matches the instance only, whatever the group or type. An instance that is not in the set
    // leaves it complete.
    std::erase_if(all, [&](const RawEntry& entry) { return entry.instance == instance; });
    return all;
}

// Four bytes are appended per pixel, so 2 × 3 gives 24 bytes, and a width or height of zero gives
// an empty buffer.
tga::Pixels solid(std::uint32_t width, std::uint32_t height, const Colour& colour) {
    tga::Pixels picture{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    return picture;
}

} // namespace wrn::test::dialogs
