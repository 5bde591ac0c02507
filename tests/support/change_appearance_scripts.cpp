/*
 * Builds the scripts and pictures of a small appearance dialog as raw package entries. The script
 * text is put together from the inside out: small helpers return the lines of one window, larger
 * ones join them into cells, rows and panels, and the whole dialog wraps those. A shape passed
 * down from the top varies the captions, the makeup rows and the view's width, while the pictures
 * stay the same for every shape.
 */
#include "support/change_appearance_scripts.h"

#include "support/ui_package.h"

#include <fmt/format.h>

#include <algorithm>

namespace wrn::test::appearance {

namespace {

using panels::kPictureGroup;
using panels::kScriptGroup;

constexpr Colour kWhite{255, 255, 255, 255};
// White like the opaque colour, so the two halves of a mask differ in alpha alone.
constexpr Colour kClear{255, 255, 255, 0};
// In the order they stand from left to right, which isn't the order of their ids.
constexpr std::array<std::uint32_t, 8> kTabButtons{0x4CEDF125, 0x4CEDF132, 0x4CEDF126, 0x4CEDF128,
                                                   0x4CEDF127, 0x4CEDF130, 0x4CEDF131, 0x4CEDF129};

std::string window(const char* kind, std::uint32_t id, int x, int y, int width, int height,
                   const std::string& more = "") {
    // The area holds left, top, right and bottom, not a size: a 40 by 16 button at (420, 440) is
    // written as (420,440,460,456).
    return fmt::format("<LEGACY iid={} id=0x{:08x} area=({},{},{},{}) winflag_visible=yes{}{}>\n", kind, id, x, y,
                       x + width, y + height, more.empty() ? "" : " ", more);
}

// Goes straight after the line of the window that owns the children; their positions are written
// from that window's corner.
std::string children(const std::string& inside) { return "<CHILDREN>\n" + inside + "</CHILDREN>\n"; }

std::string button(std::uint32_t id, int x, int y, int width = 40, int height = 16) {
    return window("IGZWinBtn", id, x, y, width, height, "style=checkbox");
}

// One hidden text window per line, all with the same id, so only their order and captions tell
// them apart.
std::string captions(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += fmt::format(
            "<LEGACY iid=IGZWinText id=0x00007701 area=(0,0,100,10) winflag_visible=no caption=\"{}\">\n", line);
    return text;
}

// The outer window's id is 0x7800 above the button's, so 0x8800 sits in 0x10000. The button covers
// the whole picture, and k moves the swatch down by one pitch each.
std::string swatch(std::uint32_t id, int k) {
    return window("IGZWinGen", 0x7800 + id, kSwatchX, kSwatchPitch * k, kSwatchSide, kSwatchSide) +
           children(window("IGZWinBMP", 1, 0, 0, kSwatchSide, kSwatchSide) +
                    button(id, 0, 0, kSwatchSide, kSwatchSide));
}

std::string hairPanel(const Shape& shape) {
    std::string swatches;
    for (std::uint32_t id = 0x8800; id <= 0x8805; ++id)
        swatches += swatch(id, static_cast<int>(id - 0x8800));
    const std::string grid = window("IGZWinGen", kGridParent, 0, 0, 150, 300) +
                             children(captions(shape.hairConstants) + window("IGZWinGen", 0x8CB8C2B9, 0, 0, 150, 300));
    return window("IGZWinGen", kHairPanel, kPanelX, kPanelY, 400, 440) +
           children(grid + button(0x8CB8C2C3, 0, 310) + button(0xACB8C2CF, 50, 310) + swatches);
}

std::string makeupRow(std::uint32_t id, int r, const Shape& shape) {
    const std::string inside =
        window("IGZWinGen", 0xACA52919, 0, 0, 1, 1) + children(captions(shape.rowConstants)) +
        window("IGZWinGen", 0x4011, 0, 0, 200, 50) + button(0x4008, 210, 0) + button(0x4009, 260, 0) +
        window("IGZWinGen", 0xEC8D06FF, 0, kRowBarY, kRowBarWidth, kRowBarHeight) + button(0xADA5FB3D, 310, 0);
    return window("IGZWinGen", id, 0, kRowPitch * r, 400, kRowPitch) + children(inside);
}

std::string overlayPanel(const Shape& shape) {
    std::string rows;
    // Without makeup rows the loop ends at once and the panel is still written, with an empty list
    // of children.
    for (std::size_t r = 0; shape.makeupRows && r < kRowIds.size(); ++r)
        rows += makeupRow(kRowIds[r], static_cast<int>(r), shape);
    return window("IGZWinGen", kOverlayPanel, kPanelX, kPanelY, 400, 440) + children(rows);
}

std::string hairCellText() {
    return window("IGZWinGen", 0x100, 0, 0, 70, 70) +
           children(window("IGZWinBMP", 6, kCellInset, kCellInset, kHairMaskSide, kHairMaskSide) +
                    button(5, 0, 0, 70, 70));
}

std::string overlayCellText() {
    return window("IGZWinGen", 0x100, 0, 0, 50, 50) +
           children(window("IGZWinGen", 3, 0, 0, 6, 6) +
                    window("IGZWinBMP", 6, kCellInset, kCellInset, kOverlayMaskSide, kOverlayMaskSide) +
                    button(5, 0, 0, 50, 50));
}

std::vector<RawEntry> pictures() {
    // Each mask is half opaque and half clear, in two runs of side / 2, so a side must be even for
    // them to fill it.
    std::vector<RawEntry> all{
        pictureEntry(kPictureGroup, kSwatchMask,
                     panels::bandedPicture(kSwatchSide, {{kSwatchSide / 2, kWhite}, {kSwatchSide / 2, kClear}})),
        pictureEntry(kPictureGroup, kHairMask,
                     panels::columnPicture(kHairMaskSide, {{kHairMaskSide / 2, kWhite}, {kHairMaskSide / 2, kClear}})),
        pictureEntry(
            kPictureGroup, kOverlayMask,
            panels::bandedPicture(kOverlayMaskSide, {{kOverlayMaskSide / 2, kWhite}, {kOverlayMaskSide / 2, kClear}})),
        pictureEntry(kPictureGroup, kRowTrack, panels::solidPicture(16, 12, kRowTrackColour)),
        pictureEntry(kPictureGroup, kRowThumb, panels::solidPicture(16, 48, kRowThumbColour))};
    // Coloured by the button's id and stored under the picture's instance, which ties each swatch
    // picture to its button.
    for (const auto& [button, instance] : kSwatchPictures)
        all.push_back(pictureEntry(kPictureGroup, instance,
                                   panels::solidPicture(kSwatchSide, kSwatchSide, swatchColour(button))));
    return all;
}

} // namespace

std::string dialogScriptText(const Shape& shape) {
    std::string inside =
        window("IGZWinBMP", 0x0F00, 0, 0, kDialogWidth, kDialogHeight,
               fmt::format("fillcolor=({},{},{}) transparentbkg=no", kDialogFill[0], kDialogFill[1], kDialogFill[2])) +
        button(0xA000, 420, 440) + button(0xA001, 480, 440);
    // Tabs are 40 wide and 45 apart, which leaves a gap of 5: tab 0 starts at x 10 and tab 7 at
    // 325.
    for (std::size_t k = 0; k < kTabButtons.size(); ++k)
        inside += button(kTabButtons[k], 10 + 45 * static_cast<int>(k), 5);
    inside += window("IGZWinBMP", 0xACB91188, kViewX, kViewY, shape.viewWidth, kViewHeight);
    inside += hairPanel(shape) + overlayPanel(shape);
    // These three are empty and share the hair and overlay panels' place and size. All five are
    // written as visible, so the script itself doesn't choose which one shows.
    for (std::uint32_t panel : {0x2CEDF329u, 0x2CEDF328u, 0xAD4F1B1Cu})
        inside += window("IGZWinGen", panel, kPanelX, kPanelY, 400, 440);
    return window("IGZWinGen", 0x100, 0, 0, kDialogWidth, kDialogHeight) + children(inside);
}

// A distinct colour for each of the buttons 0x8800 to 0x8805: 0x8802 gives k = 2, so red 120 and
// green 160. From k = 6 red would pass 255 and wrap round.
Colour swatchColour(std::uint32_t button) {
    const auto k = static_cast<std::uint8_t>(button - 0x8800);
    return {static_cast<std::uint8_t>(40 + 40 * k), static_cast<std::uint8_t>(220 - 30 * k), 90, 255};
}

std::vector<RawEntry> resources(const Shape& shape) {
    std::vector<RawEntry> all = pictures();
    all.push_back(scriptEntry(kScriptGroup, kDialogScript, dialogScriptText(shape)));
    all.push_back(scriptEntry(kScriptGroup, kHairCellScript, hairCellText()));
    all.push_back(scriptEntry(kScriptGroup, kOverlayCellScript, overlayCellText()));
    return all;
}

std::vector<RawEntry> resourcesWithout(std::uint32_t instance) {
    std::vector<RawEntry> all = resources();
    // Compares the instance alone, not type or group, so every entry with that number goes; a
    // number no entry has leaves the list whole.
    std::erase_if(all, [&](const RawEntry& entry) { return entry.instance == instance; });
    return all;
}

} // namespace wrn::test::appearance
