/*
 * Formats window scripts and builds matching picture entries in memory, so tests need no game
 * files for edit windows and the console. Both script functions go through one helper and differ
 * only in its flag. The pictures are package entries that share a group, and the bar's and the
 * console's are joined into one list.
 */
#include "support/editing_scripts.h"

#include "support/ui_package.h"

#include <fmt/format.h>

namespace wrn::test::editing {

namespace {

std::string editWindow(std::uint32_t id, int x, int y, int width, int height, bool wrapped) {
    // The area is left, top, right, bottom, not a size: the wrapped box at (20, 30) of 200 × 60 is
    // written as (20,30,220,90).
    return fmt::format("<LEGACY iid=IGZWinTextEdit id=0x{:08x} area=({},{},{},{}) winflag_visible=yes font=Default "
                       "colorfontnormal=(0,0,0) highlightcolor=({},{},{}) caretcolor=(0,0,0) "
                       "colorfonthilited=(255,255,255){}>\n",
                       id, x, y, x + width, y + height, kHighlightColour[0], kHighlightColour[1], kHighlightColour[2],
                       wrapped ? " wrapped=yes" : "");
}

std::string boxes(bool withHolder) {
    std::string text = "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,300,200) winflag_visible=yes>\n<CHILDREN>\n";
    text += editWindow(kBoxId, kBoxX, kBoxY, kBoxWidth, kBoxHeight, true);
    // Must directly follow the wrapped window's tag, since the nested list belongs to the window
    // before it.
    if (withHolder)
        text += "<CHILDREN>\n<LEGACY iid=IGZWinGen id=0x00000002 area=(0,0,10,60) winflag_visible=yes>\n"
                "</CHILDREN>\n";
    text += editWindow(kLineBoxId, kLineBoxX, kLineBoxY, 150, 16, false);
    return text + "</CHILDREN>\n";
}

} // namespace

std::string boxesScriptText() { return boxes(true); }
std::string bareBoxScriptText() { return boxes(false); }

std::vector<RawEntry> boxBarPictures() {
    std::vector<std::pair<int, Colour>> frames;
    for (const Colour& colour : kBoxThumbColours)
        frames.emplace_back(16, colour);
    return {pictureEntry(panels::kPictureGroup, kBarTrack, panels::solidPicture(14, 16, kBoxTrackColour)),
            pictureEntry(panels::kPictureGroup, kBarThumb, panels::columnPicture(16, frames))};
}

Colour consoleColour(int part) {
    // Part 7 gives (140, 135, 200). Parts 0 to 11 fit a byte, but red at part 13 would wrap from
    // 260 to 4.
    return {static_cast<std::uint8_t>(20 * part), static_cast<std::uint8_t>(240 - 15 * part),
            static_cast<std::uint8_t>(part % 2 == 0 ? 40 : 200), 255};
}

RawEntry consolePicture() {
    std::vector<std::pair<int, Colour>> parts;
    for (int part = 0; part < 12; ++part)
        parts.emplace_back(16, consoleColour(part));
    return pictureEntry(panels::kPictureGroup, kConsolePicture, panels::columnPicture(16, parts));
}

std::vector<RawEntry> resources() {
    std::vector<RawEntry> all = boxBarPictures();
    all.push_back(consolePicture());
    return all;
}

} // namespace wrn::test::editing
