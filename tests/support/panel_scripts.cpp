#include "support/panel_scripts.h"

#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <cstdio>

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

std::string pieScriptText(const std::vector<std::string>& captions) {
    std::string text = "<LEGACY iid=IGZWinGen id=0x00001000 area=(0,0,200,200) winflag_visible=no>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x0bd726b1 area=(0,0,200,200)>\n"
                       "<CHILDREN>\n";
    for (const std::string& caption : captions)
        text += "<LEGACY iid=IGZWinText area=(0,0,100,10) caption=\"" + caption + "\">\n";
    return text + "</CHILDREN>\n</CHILDREN>\n";
}

RawEntry pieScript(const std::vector<std::string>& captions) {
    return scriptEntry(kScriptGroup, kPieScript, pieScriptText(captions));
}

std::vector<std::string> pieIconCaptions() {
    std::vector<std::string> captions;
    for (std::size_t k = 0; k < kPieIconIds.size(); ++k) {
        char line[40];
        std::snprintf(line, sizeof line, "kIcon%zu=0x%08X", k, static_cast<unsigned>(kPieIconIds[k]));
        captions.emplace_back(line);
    }
    return captions;
}

Colour piePieceColour(std::uint32_t id) {
    std::size_t base = 0;
    while (base + 1 < kPieBases.size() && (id & 0xFF000000) != kPieBases[base])
        ++base;
    const std::uint32_t parts = id & 0x00FFFFFF & ~kPieLitTwin;
    std::size_t part = 0;
    while (part + 1 < kPieParts.size() && parts != kPieParts[part])
        ++part;
    const bool lit = (id & kPieLitTwin) != 0;
    return {static_cast<std::uint8_t>(40 + 90 * base), static_cast<std::uint8_t>(20 + 20 * part),
            static_cast<std::uint8_t>(lit ? 250 : 120), 255};
}

std::vector<RawEntry> piePictures() {
    std::vector<RawEntry> all;
    auto add = [&](std::uint32_t id, int width, int height, const Colour& colour) {
        all.push_back(pictureEntry(kPictureGroup, id, solidPicture(width, height, colour)));
    };
    for (std::uint32_t base : kPieBases) {
        for (std::uint32_t part : kPieParts) {
            const bool connector = part < 0x100;
            const bool stem = part == 0x1 || part == 0x2;
            const int width = !connector ? (part == 0x10000 ? 4 : 16) : stem ? 35 : 38;
            const int height = stem ? 68 : 42;
            add(base + part, width, height, piePieceColour(base + part));
            if (connector) add(base + part + kPieLitTwin, width, height, piePieceColour(base + part + kPieLitTwin));
        }
    }
    for (std::size_t k = 0; k < kPieIconIds.size(); ++k)
        add(kPieIconIds[k], kPieIconWidth, 16, {250, static_cast<std::uint8_t>(60 * k), 250, 255});
    add(0x99100200, kPieMarkedIconWidth, 16, {255, 255, 0, 255});
    return all;
}

RawEntry pieMoreText() {
    std::vector<Text> texts(24, Text{1, ""});
    texts.push_back({1, kPieMoreText});
    return tableEntry(0x7FA7DC7C, 0xAB, texts);
}

std::string queueConstantsText(const std::vector<std::string>& captions) {
    std::string text = "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,100,100)>\n<CHILDREN>\n";
    for (const std::string& caption : captions)
        text += "<LEGACY iid=IGZWinText area=(0,0,100,10) caption=\"" + caption + "\">\n";
    return text + "</CHILDREN>\n";
}

namespace {

std::string queueTemplate(std::uint32_t id, const char* area, std::uint32_t frame, std::uint32_t mask) {
    char head[160];
    std::snprintf(head, sizeof head,
                  "<LEGACY iid=IGZWinGen id=0x%08x area=%s winflag_visible=yes image={499db772,%08x}>\n", id, area,
                  frame);
    char picture[160];
    std::snprintf(picture, sizeof picture,
                  "<LEGACY iid=IGZWinGen id=0x00000003 area=(4,4,47,44) winflag_visible=no image={499db772,%08x}>\n",
                  mask);
    return std::string(head) + "<CHILDREN>\n" +
           "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,46,51,52) winflag_visible=yes image={499db772,53000001}>\n"
           "<LEGACY iid=IGZWinGen id=0x00000002 area=(0,46,51,52) winflag_visible=no image={499db772,53000002}>\n" +
           picture +
           "<LEGACY iid=IGZWinGen id=0x00000004 area=(35,4,47,16) winflag_visible=no image={499db772,53000004}>\n"
           "<LEGACY iid=IGZWinGen id=0x00000005 area=(4,4,16,16) winflag_visible=no image={499db772,53000005}>\n"
           "<LEGACY iid=IGZWinGen id=0x00000006 area=(0,0,51,3) winflag_visible=no image={499db772,53000006}>\n"
           "<LEGACY iid=IGZWinGen id=0x00000007 area=(0,44,51,46) winflag_visible=no image={499db772,53000007}>\n"
           "</CHILDREN>\n";
}

} // namespace

std::string queueTemplatesText(bool withColumn, const std::vector<std::string>& animation, int columnTop) {
    std::string text = queueTemplate(0x100, "(0,0,51,52)", 0x51000000, kQueueRowMask);
    const std::string columnArea = "(0," + std::to_string(columnTop) + ",51," + std::to_string(columnTop + 52) + ")";
    if (withColumn) text += queueTemplate(0x200, columnArea.c_str(), 0x52000000, kQueueColumnMask);
    if (!animation.empty()) {
        text += "<LEGACY iid=IGZWinGen id=0x00000300 area=(0,0,10,10)>\n<CHILDREN>\n";
        for (const std::string& caption : animation)
            text += "<LEGACY iid=IGZWinText area=(0,0,100,10) caption=\"" + caption + "\">\n";
        text += "</CHILDREN>\n";
    }
    return text;
}

std::vector<RawEntry> queuePictures() {
    std::vector<RawEntry> all{pictureEntry(kPictureGroup, 0x51000000, solidPicture(51, 52, kQueueRowFrameColour)),
                              pictureEntry(kPictureGroup, 0x52000000, solidPicture(51, 52, kQueueColumnFrameColour))};
    for (std::uint8_t child = 1; child <= 7; ++child) {
        if (child == 3) continue;
        const Colour colour{static_cast<std::uint8_t>(30 * child), 250, static_cast<std::uint8_t>(200 - 20 * child),
                            255};
        all.push_back(pictureEntry(kPictureGroup, 0x53000000 + child, solidPicture(8, 8, colour)));
    }
    const int half = kQueuePictureWidth / 2;
    const std::vector<std::pair<int, Colour>> mask{{half, {255, 255, 255, 255}},
                                                   {kQueuePictureWidth - half, {255, 255, 255, 0}}};
    all.push_back(pictureEntry(kPictureGroup, kQueueRowMask, columnPicture(kQueuePictureHeight, mask)));
    all.push_back(pictureEntry(kPictureGroup, kQueueColumnMask, columnPicture(kQueuePictureHeight, mask)));
    return all;
}

std::vector<RawEntry> resources() {
    std::vector<RawEntry> all = barPictures();
    all.push_back(optionRowScript());
    all.push_back(optionRowPicture());
    all.push_back(pieScript(pieIconCaptions()));
    all.push_back(pieMoreText());
    for (RawEntry& entry : piePictures())
        all.push_back(std::move(entry));
    all.push_back(scriptEntry(kScriptGroup, kQueueConstantsScript,
                              queueConstantsText({"kLocationX=60", "kLocationY=10", "kIconMarginX=5"})));
    all.push_back(scriptEntry(kScriptGroup, kQueueTemplatesScript, queueTemplatesText()));
    for (RawEntry& entry : queuePictures())
        all.push_back(std::move(entry));
    return all;
}

} // namespace wrn::test::panels
