/*
 * Writes the text of legacy UI scripts and gathers thumbnail and popup scripts with the pictures
 * they name into package entries. One helper formats an element's line, and window, button and
 * text build on it. Nesting comes from passing finished text as children, while siblings are
 * simply joined, so the order of the joins is the order of the windows. The two page texts are
 * returned as strings and are not among the entries.
 */
#include "support/relationship_scripts.h"

#include "support/ui_package.h"

#include <cstdio>

namespace wrn::test::relations {

namespace {

using panels::kPictureGroup;
using panels::kScriptGroup;

// Shared by the scripts' image attributes and the entries in memoryResources, so that a window and
// its picture keep the same id.
constexpr std::uint32_t kFlagOffPicture = 0xAB2016E0;
constexpr std::uint32_t kFlagOnPicture = 0xAB2016E1;
constexpr std::uint32_t kPopupBackPicture = 0xAB2016E2;
constexpr std::uint32_t kPopupFootPicture = 0xAB2016E3;

// Formats one element's opening line. `more` is inserted as it stands, so it must bring its own
// leading space; image 0 leaves the image attribute out.
std::string head(const char* kind, std::uint32_t id, int left, int top, int right, int bottom, bool visible,
                 std::uint32_t image, const char* more) {
    // Room for 239 characters, beyond which snprintf cuts the line short. The image part reuses
    // this buffer, so the first part is copied into `line` before it is overwritten.
    char text[240];
    std::snprintf(text, sizeof text, "<LEGACY iid=%s id=0x%08x area=(%d,%d,%d,%d) winflag_visible=%s%s", kind, id, left,
                  top, right, bottom, visible ? "yes" : "no", more);
    std::string line = text;
    if (image != 0) {
        std::snprintf(text, sizeof text, " image={499db772,%08x}", image);
        line += text;
    }
    return line + ">\n";
}

// The children's text must already be complete elements; it follows the window's own line inside a
// CHILDREN block, which is left out when there are none.
std::string window(std::uint32_t id, int left, int top, int right, int bottom, const std::string& children = "",
                   bool visible = true, std::uint32_t image = 0) {
    std::string text = head("IGZWinGen", id, left, top, right, bottom, visible, image, "");
    if (!children.empty()) text += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return text;
}

std::string button(std::uint32_t id, int left, int top, int right, int bottom) {
    return head("IGZWinBtn", id, left, top, right, bottom, true, 0, " style=checkbox");
}

std::string text(std::uint32_t id, int left, int top, int right, int bottom) {
    return head("IGZWinText", id, left, top, right, bottom, true, 0, " font=OptionsText");
}

// Returns siblings without a window around them; the caller supplies the view window. `maximised`
// is a full id rather than an offset from base: 161 gives windows 161 and 162.
std::string memoryView(std::uint32_t base, int areaHeight, int anchorX, int anchorY, int anchorWidth, int lineY,
                       std::uint32_t maximised) {
    return window(base + 6, kMemoryAreaLeft, kMemoryAreaTop, kMemoryAreaLeft + 400, kMemoryAreaTop + areaHeight) +
           button(base + 4, 0, 250, 20, 270) + button(base + 5, 30, 250, 50, 270) + button(base + 9, 60, 250, 80, 270) +
           window(base + 8, anchorX, anchorY, anchorX + anchorWidth, anchorY + 10) +
           window(base + 7, 0, lineY, 500, lineY + 4) + window(maximised, 480, 0, 490, 10) +
           window(maximised + 1, 490, 0, 500, 10);
}

std::string relationshipView(std::uint32_t base, int areaHeight) {
    std::string buttons =
        button(base + 4, 0, 0, 20, 20) + button(base + 5, 20, 0, 40, 20) + button(base + 9, 40, 0, 60, 20);
    int left = 100;
    // These five ids do not depend on base, so both views hold the same ones and a lookup has to
    // start from the wanted view. The buttons stand side by side from x 100 to x 200.
    for (std::uint32_t id : {0x0BA16776u, 0x0BA16779u, 0x0BA16778u, 0x0BA16775u, 0x0BA16777u}) {
        buttons += button(id, left, 0, left + 20, 20);
        left += 20;
    }
    for (std::uint32_t id : {base + 0x01u, base + 0x03u, base + 0xA1u, base + 0xA3u})
        buttons += window(id, 300, 0, 310, 10);
    // An area 372 wide fits six thumbnails of 62; the heights 108 and 216 fit one and two rows of
    // them.
    return window(base + 6, 0, kRelationshipAreaTop, 372, kRelationshipAreaTop + areaHeight) + buttons;
}

// Lays the frames side by side as vertical bands: 12 frames of 16 make a picture 192 wide, and a
// pixel's colour tells which frame it came from.
std::vector<std::uint8_t> frames(int frameWidth, int height, int count, Colour (*colour)(int)) {
    std::vector<std::pair<int, Colour>> bands;
    for (int frame = 0; frame < count; ++frame)
        bands.emplace_back(frameWidth, colour(frame));
    return panels::columnPicture(height, bands);
}

} // namespace

std::string memoriesPageText() {
    // The small view starts visible and the large one hidden. The large area's height of 208 is
    // four times the small one's 52.
    return window(kMemoriesPage, 0, 0, 500, 300,
                  window(0x1000, 0, 0, 500, 300, memoryView(0x1000, 52, 230, 240, 40, 280, 161)) +
                      window(0x2000, 0, 0, 500, 300, memoryView(0x2000, 208, 180, 250, 60, 290, 177), false));
}

std::string memoryThumbnailText() {
    const int side = kMemoryThumbnailSide;
    // Both flag windows are visible and cover the same square, so the script alone does not choose
    // between on and off.
    return window(0x500, 0, 0, side, side,
                  window(10, 0, 0, side, side, "", true, kFlagOffPicture) +
                      window(11, 0, 0, side, side, "", true, kFlagOnPicture) + window(12, 15, 15, 35, 35) +
                      button(13, 0, 0, side, side));
}

std::string memoryPopupText() {
    return window(0x600, 0, 0, kMemoryPopupWidth, 100,
                  window(1, 0, 0, kMemoryPopupWidth, 90, "", true, kPopupBackPicture) +
                      window(2, 0, 90, 20, 100, "", true, kPopupFootPicture) + text(161, 10, 5, 230, 25) +
                      text(162, 10, 30, 230, kSubjectLineBottom) + text(163, 10, 80, 230, 100) +
                      window(164, 150, 60, 190, 100) + window(165, 0, 0, 10, 10));
}

std::vector<RawEntry> memoryResources(bool withThumbnail, bool withPopup) {
    // Every text starts as a dash, so an unexpected lookup shows up as one. Index 16 is text 17
    // when counted from one.
    std::vector<Text> texts(17, Text{1, "-"});
    texts[16].text = "About %s";
    std::vector<RawEntry> all{
        tableEntry(0x7F96C284, 0x91, texts),
        pictureEntry(kPictureGroup, kFlagOffPicture, panels::solidPicture(50, 50, {90, 90, 140, 255})),
        pictureEntry(kPictureGroup, kFlagOnPicture, panels::solidPicture(50, 50, {200, 170, 60, 255})),
        pictureEntry(kPictureGroup, kPopupBackPicture, panels::solidPicture(240, 90, {235, 235, 220, 255})),
        pictureEntry(kPictureGroup, kPopupFootPicture, panels::solidPicture(20, 10, {150, 120, 90, 255}))};
    // The flags leave out scripts only; the string table and the four pictures are there in every
    // case.
    if (withThumbnail) all.push_back(scriptEntry(kScriptGroup, 0x4906500A, memoryThumbnailText()));
    if (withPopup) all.push_back(scriptEntry(kScriptGroup, 0x4906500C, memoryPopupText()));
    return all;
}

std::string relationshipsPageText() {
    return window(kRelationshipsPage, 0, 0, 400, 300,
                  window(0x1000, 0, 0, 400, 300, relationshipView(0x1000, 108)) +
                      window(0x2000, 0, 0, 400, 300, relationshipView(0x2000, 216), false));
}

std::string relationshipThumbnailText(bool withFrame) {
    const auto meter = [](std::uint32_t id, int top) {
        // Window 7 comes before the bar 3 and is only 4 wide, so code that took the first child
        // instead of looking for id 3 would get the wrong width.
        return window(id, 6, top, 56, top + 6, window(7, 0, 0, 4, 6) + window(3, 0, 0, 50, 6));
    };
    std::string icons;
    // The icons are 16 wide but 15 apart, so neighbours overlap by one pixel and the last ends at
    // 61, inside the width of 62.
    for (std::uint32_t k = 0; k < 4; ++k)
        icons += window(165 + k, 15 * static_cast<int>(k), 46, 15 * static_cast<int>(k) + 16, 62);
    std::string marks = window(171, 50, 0, 62, 12);
    // All fourteen windows share one place, so they can be told apart by id but not by position.
    for (std::uint32_t id = 192; id <= 205; ++id)
        marks += window(id, 52, 14, 62, 24);
    const int right = kPortraitLeft + kPortraitSide;
    const int bottom = kPortraitTop + kPortraitSide;
    return window(
        0x300, 0, 0, 62, 108,
        meter(161, 64) + meter(162, 72) +
            window(163, kPortraitLeft, kPortraitTop, right, bottom, "", true, withFrame ? kPortraitFramePicture : 0) +
            button(164, kPortraitLeft, kPortraitTop, right, bottom) + icons + text(169, 0, 80, 31, 92) +
            text(170, 31, 80, 62, 92) + marks + window(240, 6, 94, 56, 104) + window(250, 6, 94, 56, 104));
}

// Rows 0 to 4 run from (0, 220, 60) to (200, 60, 60). From row 6 on, red and green would wrap in
// their bytes.
Colour paletteRowColour(int row) {
    return {static_cast<std::uint8_t>(50 * row), static_cast<std::uint8_t>(220 - 40 * row), 60, 255};
}

// Frame 11, the last in the strip, gives (220, 40, 20); from frame 13 on the bytes would wrap.
Colour iconFrameColour(int frame) {
    return {static_cast<std::uint8_t>(20 * frame), 40, static_cast<std::uint8_t>(240 - 20 * frame), 255};
}

// Frame 23 gives red 230, still within a byte. Blue is 200 here and 100 in strip B, so no frame of
// one strip matches a frame of the other.
Colour stripAColour(int frame) { return {static_cast<std::uint8_t>(10 * frame), 200, 200, 255}; }

Colour stripBColour(int frame) { return {200, static_cast<std::uint8_t>(10 * frame), 100, 255}; }

std::vector<RawEntry> relationshipResources(bool withThumbnail, bool withFrame, std::uint32_t withoutPicture) {
    std::vector<std::pair<int, Colour>> rows;
    for (int row = 0; row < kPaletteRows; ++row)
        rows.emplace_back(1, paletteRowColour(row));
    const std::vector<std::uint8_t> bar = panels::solidPicture(50, 6, {255, 255, 255, 255});
    std::vector<RawEntry> pictures{
        pictureEntry(kPictureGroup, 0xA9300047, panels::bandedPicture(4, rows)),
        pictureEntry(kPictureGroup, 0xAB201735, bar),
        pictureEntry(kPictureGroup, 0xAB201745, bar),
        pictureEntry(kPictureGroup, 0xA9300037, frames(16, 16, 12, iconFrameColour)),
        pictureEntry(kPictureGroup, 0xAB201698, frames(50, 10, 24, stripAColour)),
        pictureEntry(kPictureGroup, 0xAB201699, frames(50, 10, 24, stripBColour)),
        pictureEntry(kPictureGroup, kPortraitFramePicture,
                     panels::columnPicture(kPortraitSide, {{20, {255, 255, 255, 255}}, {20, {0, 0, 0, 0}}}))};
    std::vector<RawEntry> all;
    // The default of 0 matches none of these instances, so nothing is dropped. Without the frame,
    // withFrame changes only the script's image attribute; the frame picture stays unless
    // withoutPicture names it.
    for (RawEntry& entry : pictures)
        if (entry.instance != withoutPicture) all.push_back(std::move(entry));
    if (withThumbnail) all.push_back(scriptEntry(kScriptGroup, 0x49065005, relationshipThumbnailText(withFrame)));
    return all;
}

} // namespace wrn::test::relations
