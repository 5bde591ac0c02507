#include "support/panel_scripts.h"

#include "support/tga_builder.h"
#include "support/ui_package.h"

namespace wrn::test::panels {

namespace {

std::vector<std::uint8_t> picture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return rgbaTgaFile(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), rgba);
}

} // namespace

std::string optionRowScriptText() {
    // The back and the hover mark take no mouse, so a click on the row lands on the row or one of its controls.
    return "<LEGACY iid=IGZWinGen id=0x00000100 area=(0,0,280,19) winflag_visible=yes>\n"
           "<CHILDREN>\n"
           "<LEGACY iid=IGZWinGen id=0x00000006 area=(0,0,280,19) winflag_visible=yes winflag_ignoremouse=yes>\n"
           "<LEGACY iid=IGZWinBtn id=0x00000001 area=(2,2,17,17) winflag_visible=yes style=checkbox>\n"
           "<LEGACY iid=IGZWinGen id=0x00000002 area=(18,2,33,17) winflag_visible=yes>\n"
           "<LEGACY iid=IGZWinGen id=0x00000003 area=(18,2,33,17) winflag_visible=yes>\n"
           "<LEGACY iid=IGZWinText id=0x00000004 area=(36,0,200,19) winflag_visible=yes font=OptionsText>\n"
           "<LEGACY iid=IGZWinGen id=0x00000005 area=(0,0,280,19) winflag_visible=yes winflag_ignoremouse=yes>\n"
           "<LEGACY iid=IGZWinGen id=0x00000007 area=(36,0,270,19)>\n"
           "</CHILDREN>\n";
}

RawEntry optionRowScript() { return scriptEntry(kScriptGroup, kOptionRowScript, optionRowScriptText()); }

Colour checkFrameColour(int frame) {
    return {static_cast<std::uint8_t>(30 + 25 * frame), static_cast<std::uint8_t>(220 - 20 * frame), 120, 255};
}

RawEntry optionRowPicture() {
    std::vector<std::pair<int, Colour>> frames;
    for (int frame = 0; frame < 8; ++frame)
        frames.emplace_back(kCheckFrame, checkFrameColour(frame));
    return pictureEntry(kPictureGroup, kOptionRowPicture, columnPicture(kCheckFrame, frames));
}

std::vector<RawEntry> barPictures() {
    std::vector<std::pair<int, Colour>> frames;
    for (const Colour& colour : kThumbFrameColours)
        frames.emplace_back(16, colour);
    return {pictureEntry(
                kPictureGroup, kTrackPicture,
                bandedPicture(kTrackWidth, {{4, kTrackStartColour}, {8, kTrackMiddleColour}, {4, kTrackEndColour}})),
            pictureEntry(kPictureGroup, kThumbPicture, columnPicture(16, frames))};
}

std::vector<std::uint8_t> solidPicture(int width, int height, const Colour& colour) {
    return columnPicture(height, {{width, colour}});
}

std::vector<std::uint8_t> bandedPicture(int width, const std::vector<std::pair<int, Colour>>& bands) {
    std::vector<std::uint8_t> rgba;
    int height = 0;
    for (const auto& [rows, colour] : bands) {
        for (int k = 0; k < rows * width; ++k)
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        height += rows;
    }
    return picture(width, height, rgba);
}

std::vector<std::uint8_t> columnPicture(int height, const std::vector<std::pair<int, Colour>>& bands) {
    std::vector<std::uint8_t> row;
    for (const auto& [columns, colour] : bands) {
        for (int k = 0; k < columns; ++k)
            row.insert(row.end(), colour.begin(), colour.end());
    }
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        rgba.insert(rgba.end(), row.begin(), row.end());
    return picture(static_cast<int>(row.size() / 4), height, rgba);
}

std::vector<RawEntry> resources() {
    std::vector<RawEntry> all = barPictures();
    all.push_back(optionRowScript());
    all.push_back(optionRowPicture());
    return all;
}

} // namespace wrn::test::panels
