/*
 * Makes the scripts, flat-coloured pictures and string tables that panel tests put in a UI
 * package: option rows, scroll bars, the pie menu, the queue, and the personality, age meter and
 * job pages. The script functions join window tags as text, and the picture functions turn colour
 * bands into TGA files through columnPicture() or bandedPicture(). Frames, signs and pieces take
 * their colours from functions that a test can call again to check what was drawn. resources()
 * gathers the bars, option row, pie, queue and notes into one list; the personality, age meter and
 * job page entries aren't in it and have to be added by whoever needs them.
 */
#include "support/panel_scripts.h"

#include "support/notification_scripts.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <cstdio>

namespace wrn::test::panels {

namespace {

// A TGA header keeps each side in 16 bits, so a side above 65535 would be cut here.
std::vector<std::uint8_t> picture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    return rgbaTgaFile(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), rgba);
}

} // namespace

// Windows 2 and 3 cover the same square, 18 to 33 across, so they differ by id and not by place.
// Window 7 is the one child written without winflag_visible.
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

// Red climbs by 25 and green falls by 20 with each frame, from (30, 220) to (205, 80) at frame 7,
// so the eight frames differ and no channel wraps.
Colour checkFrameColour(int frame) {
    return {static_cast<std::uint8_t>(30 + 25 * frame), static_cast<std::uint8_t>(220 - 20 * frame), 120, 255};
}

// Eight square frames side by side, so frame n starts at column n * kCheckFrame.
RawEntry optionRowPicture() {
    std::vector<std::pair<int, Colour>> frames;
    for (int frame = 0; frame < 8; ++frame)
        frames.emplace_back(kCheckFrame, checkFrameColour(frame));
    return pictureEntry(kPictureGroup, kOptionRowPicture, columnPicture(kCheckFrame, frames));
}

// The track's three bands make it 4 + 8 + 4 = 16 rows high, as high as the thumb's frames. The
// thumb has one frame, 16 wide, for each colour in kThumbFrameColours.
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

// Bands are stacked in the order given and the height is their sum, so the caller passes only the
// width: {25, a} and {25, b} at width 10 give a picture of 10 by 50. columnPicture() is the
// counterpart for bands side by side, where the width is the sum.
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

// Makes one row and repeats it `height` times. A pixel takes 4 bytes, so the width is the row's
// length over 4: ten bands of 1 column make 40 bytes and a width of 10.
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

// The captions go on text windows without an id, inside the inner window 0x0bd726b1 of a hidden
// root. They are pasted in as they are, so a caption must hold no quote.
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

// Numbers the icons from 0 and writes each id as eight hex digits after "=0x", ready to be the
// captions of pieScriptText().
std::vector<std::string> pieIconCaptions() {
    std::vector<std::string> captions;
    for (std::size_t k = 0; k < kPieIconIds.size(); ++k) {
        char line[40];
        std::snprintf(line, sizeof line, "kIcon%zu=0x%08X", k, static_cast<unsigned>(kPieIconIds[k]));
        captions.emplace_back(line);
    }
    return captions;
}

// Takes an id apart into its top byte (the base), its part and the lit bit, and gives each a
// channel of its own. Base 1, part 2 and lit give (130, 60, 250); the same piece unlit differs
// only in blue, 120.
Colour piePieceColour(std::uint32_t id) {
    std::size_t base = 0;
    // The search stops at the last entry whether it matches or not, so an id with an unknown base
    // or part gets the last one's colour, not an error.
    while (base + 1 < kPieBases.size() && (id & 0xFF000000) != kPieBases[base])
        ++base;
    // The lit bit has to go before the part is looked up, or a lit piece would match no part.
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
            // Parts below 0x100 are connectors: 0x1 and 0x2 are stems of 35 by 68, the others 38
            // by 42. Of the larger parts 0x10000 is 4 wide and the rest 16, all 42 high.
            const bool connector = part < 0x100;
            const bool stem = part == 0x1 || part == 0x2;
            const int width = !connector ? (part == 0x10000 ? 4 : 16) : stem ? 35 : 38;
            const int height = stem ? 68 : 42;
            add(base + part, width, height, piePieceColour(base + part));
            // Only connectors have a lit picture, filed under the plain id plus kPieLitTwin, the
            // same bit piePieceColour() tests.
            if (connector) add(base + part + kPieLitTwin, width, height, piePieceColour(base + part + kPieLitTwin));
        }
    }
    // The icons differ in green alone, in steps of 60, so indexes 0 to 4 fit in the byte and a
    // sixth icon would wrap.
    for (std::size_t k = 0; k < kPieIconIds.size(); ++k)
        add(kPieIconIds[k], kPieIconWidth, 16, {250, static_cast<std::uint8_t>(60 * k), 250, 255});
    // Has a width of its own and no blue, while the icons above have blue 250, so neither size nor
    // colour mixes them up.
    add(0x99100200, kPieMarkedIconWidth, 16, {255, 255, 0, 255});
    return all;
}

// The 24 empty texts push kPieMoreText to index 24, which is text 25 when counted from 1.
RawEntry pieMoreText() {
    std::vector<Text> texts(24, Text{1, ""});
    texts.push_back({1, kPieMoreText});
    return tableEntry(0x7FA7DC7C, 0xAB, texts);
}

// Each caption is one setting written as name=value, such as "kLocationX=60", on a text window
// without an id.
std::string queueConstantsText(const std::vector<std::string>& captions) {
    std::string text = "<LEGACY iid=IGZWinGen id=0x00000001 area=(0,0,100,100)>\n<CHILDREN>\n";
    for (const std::string& caption : captions)
        text += "<LEGACY iid=IGZWinText area=(0,0,100,10) caption=\"" + caption + "\">\n";
    return text + "</CHILDREN>\n";
}

namespace {

// One queue entry: a frame picture with seven children, of which only child 1 starts visible.
// Child 3 alone takes its picture from the caller, the mask; the others share theirs between the
// row and the column template. snprintf cuts a text that outgrows its buffer, which would lose the
// tag's end, so longer attributes need larger arrays.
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

// The row template 0x100 is written in every case, the column template 0x200 and the animation
// window 0x300 only on request, so a test can check how the queue does without them.
std::string queueTemplatesText(bool withColumn, const std::vector<std::string>& animation, int columnTop) {
    std::string text = queueTemplate(0x100, "(0,0,51,52)", 0x51000000, kQueueRowMask);
    // The column keeps the row's size of 51 by 52 and only moves down: a top of 60 gives
    // (0,60,51,112).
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
        // Child 3 shows a mask, added below under two ids, so 0x53000003 gets no picture.
        if (child == 3) continue;
        const Colour colour{static_cast<std::uint8_t>(30 * child), 250, static_cast<std::uint8_t>(200 - 20 * child),
                            255};
        all.push_back(pictureEntry(kPictureGroup, 0x53000000 + child, solidPicture(8, 8, colour)));
    }
    // The left half is opaque and the right one clear, so a masked picture should show on its left
    // only. Taking the second width as the remainder keeps the sum right for an odd width: 43
    // splits into 21 and 22.
    const int half = kQueuePictureWidth / 2;
    const std::vector<std::pair<int, Colour>> mask{{half, {255, 255, 255, 255}},
                                                   {kQueuePictureWidth - half, {255, 255, 255, 0}}};
    all.push_back(pictureEntry(kPictureGroup, kQueueRowMask, columnPicture(kQueuePictureHeight, mask)));
    all.push_back(pictureEntry(kPictureGroup, kQueueColumnMask, columnPicture(kQueuePictureHeight, mask)));
    return all;
}

namespace {

// Takes the four corners of the area, not a place and a size, counted from the parent's corner. An
// `image` of 0 writes no image attribute. `visible` comes before it, so a window with a picture
// has to spell that out too.
std::string window(std::uint32_t id, int left, int top, int right, int bottom, const std::string& children = "",
                   bool visible = true, std::uint32_t image = 0) {
    char head[200];
    std::snprintf(head, sizeof head, "<LEGACY iid=IGZWinGen id=0x%08x area=(%d,%d,%d,%d) winflag_visible=%s", id, left,
                  top, right, bottom, visible ? "yes" : "no");
    std::string text = head;
    if (image != 0) {
        char picture[40];
        std::snprintf(picture, sizeof picture, " image={499db772,%08x}", image);
        text += picture;
    }
    text += ">\n";
    if (!children.empty()) text += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return text;
}

} // namespace

// Every trait row holds two windows of id 3, one inside window 170 and one directly in the row.
// 170 is written first, so a search that goes down into children before moving on finds the inner
// one; to get the other, look at the row's direct children.
std::string personalityScriptText() {
    std::string rows;
    int top = 10;
    // The order is that of the places on the page, from y 10 in steps of 20, and not that of the
    // ids: 0x1002 comes last, at y 90.
    for (std::uint32_t row : {0x1001u, 0x1003u, 0x1005u, 0x1004u, 0x1002u}) {
        rows += window(row, 10, top, 110, top + 12,
                       window(170, 0, 6, 100, 12, window(3, 0, 0, 100, 6)) + window(3, 0, 0, 100, 6));
        top += 20;
    }
    return window(kPersonalityPage, 0, 0, 300, 200,
                  rows + window(0x1008, 250, 10, 260, 60, window(3, 0, 0, 10, 50)) +
                      window(0x1009, 200, 120, 210, 130) + window(0x100A, 200, 140, 210, 150) +
                      window(0x100B, 200, 160, 210, 170) +
                      window(0x1006, 130, 10, 138, 18, "", true, kSignStartPicture));
}

// Signs count from 1: sign 1 is (20, 100, 230) and sign 12 is (240, 100, 10). Green is 100
// throughout, so no sign can pass for the black start picture.
Colour signColour(int sign) {
    return {static_cast<std::uint8_t>(20 * sign), 100, static_cast<std::uint8_t>(250 - 20 * sign), 255};
}

// Leaves out the picture of one sign, to test what happens without it. Signs start at 1, so 0
// keeps all twelve.
std::vector<RawEntry> personalityPictures(int withoutSign) {
    // Sign n is entry n - 1. The ids don't rise with the sign, so they can't be computed and the
    // order here must stay.
    static constexpr std::uint32_t kSigns[12] = {0xAB202525, 0xAB202505, 0xAB202515, 0xAB202540,
                                                 0xAB202530, 0xAB202535, 0xAB202520, 0xAB202545,
                                                 0xAB202510, 0xAB202550, 0xAB202555, 0xAB202500};
    std::vector<RawEntry> all{pictureEntry(kPictureGroup, 0xAB200480, solidPicture(100, 6, kTraitBarColour)),
                              pictureEntry(kPictureGroup, 0xAB200495, solidPicture(100, 6, kSecondBarColour)),
                              pictureEntry(kPictureGroup, 0xAB204015,
                                           bandedPicture(10, {{25, kVerticalTopColour}, {25, kVerticalBottomColour}})),
                              pictureEntry(kPictureGroup, kSignStartPicture, solidPicture(8, 8, {0, 0, 0, 255}))};
    for (int sign = 1; sign <= 12; ++sign)
        if (sign != withoutSign)
            all.push_back(pictureEntry(kPictureGroup, kSigns[sign - 1], solidPicture(8, 8, signColour(sign))));
    return all;
}

// The eight stages lie on top of each other, all at (0,0,60,20) and all visible, so the script
// itself doesn't pick one. Each has a small window 3 at its right end and another, the fill,
// hidden inside window 1; the id alone doesn't tell them apart.
std::string ageMeterScriptText() {
    std::string stages;
    for (std::uint32_t id :
         {0xAD8A9F0Bu, 0xAD8A9F0Cu, 0xAD8A9F0Du, 0xAD8A9F0Eu, 0xAD8A9F0Fu, 0xBD8A9F0Bu, 0xBD8A9F0Eu, 0xBD8A9F0Fu})
        stages += window(id, 0, 0, 60, 20,
                         window(2, 0, 0, 5, 5) + window(3, 50, 0, 55, 5) +
                             window(1, 5, 5, 55, 15, window(3, 0, 0, kAgeFillWidth, kAgeFillHeight, "", false)));
    return window(kAgeMeterHolder, 0, 0, 200, 40,
                  window(0x2E9AF844, 0, 0, 200, 40, window(0xAD8A9F10, 0, 0, 200, 40) + stages));
}

// The fill picture has the very size of the fill window. Of the two texts the first takes a string
// and the second a number, so their arguments can't be swapped.
std::vector<RawEntry> ageMeterResources() {
    return {pictureEntry(kPictureGroup, 0xB1180, solidPicture(kAgeFillWidth, kAgeFillHeight, kAgeFillColour)),
            tableEntry(0x7F96C284, 0x83, {{1, "%s days to go"}, {1, "Grows up in %d days"}})};
}

namespace {

// An empty text line of 150 by 14, whose caption is left for the page's code to fill in.
std::string text(std::uint32_t id, int left, int top) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "<LEGACY iid=IGZWinText id=0x%08x area=(%d,%d,%d,%d) winflag_visible=yes caption=\"\">\n", id, left,
                  top, left + 150, top + 14);
    return line;
}

// Seven days side by side and the mark for today after them. Places 0 to 5 have the ids 0x0C1FC412
// to 0x0C1FC417, but the last place has 0x0C1FC411, one below the first, so it needs its own case.
std::string daysRow(int top) {
    std::string days;
    for (int bit = 0; bit <= 6; ++bit)
        days += window(bit == 6 ? 0x0C1FC411 : 0x0C1FC412 + static_cast<std::uint32_t>(bit), kDayWidth * bit, 0,
                       kDayWidth * bit + kDayWidth, 10, "", true, 0x7A000001);
    days += window(0x0C1FC421, 0, 2, kTodayMarkWidth, 8, "", true, 0x7A000002);
    return window(0x47E74B6E, 0, top, 140, top + 10, days);
}

// The id is the caller's, but the ids inside are the same in every school part, and the days row
// has the same ones in job parts too. A lookup has to start from the part, not from the page.
std::string schoolPart(std::uint32_t id) {
    return window(id, 0, 0, 300, 120,
                  text(0x0DB4B9D5, 0, 0) + window(0x0DB4B9D6, 160, 0, 176, 16) + text(0xEC2D3BBA, 0, 16) +
                      text(0xAC2D3A85, 0, 32) + daysRow(60));
}

// Has four lines of text, the last ending at y 62, so its days row stands at 80; the school part
// has three and puts it at 60.
std::string jobPart(std::uint32_t id) {
    return window(id, 0, 0, 300, 120,
                  window(0x4C2D86DF, 160, 0, 176, 16) + text(0x77E74B47, 0, 0) + text(0x47E74B6D, 0, 16) +
                      text(0x27E74B64, 0, 32) + text(0xEC2CFCFD, 0, 48) + daysRow(80));
}

// Despite the string's name, these seven windows are written visible; only the page around them is
// hidden. If they are gone once the page shows, it was the page's code that hid them.
std::string collegePage(std::uint32_t id) {
    std::string hidden;
    for (std::uint32_t each :
         {0x2EA70170u, 0x2EA70171u, 0x2EA70173u, 0x2EA70174u, 0x2EA70175u, 0x2EA70176u, 0x2EA70180u})
        hidden += window(each, 0, 20, 10, 30);
    return window(id, 0, 0, 300, 120, window(0x2EA70169, 0, 0, 300, 20, text(0x2EA70172, 0, 0)) + hidden, false);
}

} // namespace

// Column 0 is pure blue at 250 and column 9 is (225, 0, 25), so the colour alone tells which of
// the ten columns was read.
Colour paletteColour(int column) {
    return {static_cast<std::uint8_t>(25 * column), 0, static_cast<std::uint8_t>(250 - 25 * column), 255};
}

std::string jobPageScriptText() {
    std::string rows;
    for (std::uint32_t i = 0; i < 7; ++i) {
        const int top = 14 * static_cast<int>(i);
        // Row i has the id 0x4BDEFF01 + i and stands 14 below the one before. Its window 3 is 100
        // by 8, the size of the skill bar picture, and window 5 borrows the picture of today's
        // mark.
        rows += window(0x4BDEFF01 + i, 0, top, kSkillRowWidth, top + 14,
                       window(3, 0, 3, 100, 11) + window(5, 0, 2, 4, 14, "", true, 0x7A000002));
    }
    const std::string badges = window(0xF0AEAB42, 0, 0, 10, 10) + window(0xF0AEAB43, 0, 10, 10, 20) +
                               window(0x1004, 0, 20, 10, 30) + window(0x1005, 0, 30, 10, 40);
    std::string pairs;
    for (std::uint32_t id : {0x8CB609ABu, 0x8CB609ACu, 0xD06E0E91u, 0xD06E0E90u, 0x306E0EF1u, 0x306E0EF0u})
        pairs += window(id, 390, 0, 400, 10);
    // Holds two school parts and a job part, so the ids inside them occur more than once on this
    // one page.
    const std::string teen = window(163, 0, 0, 300, 120,
                                    schoolPart(177) + schoolPart(178) + jobPart(179) + window(180, 280, 0, 296, 16) +
                                        window(181, 280, 20, 296, 36),
                                    false);
    const std::string retired =
        window(169, 0, 0, 300, 120,
               window(193, 0, 0, 300, 60, text(0x2D0A50A6, 0, 0)) + window(194, 0, 0, 300, 60, text(0x2D0A50A6, 0, 0)) +
                   jobPart(195) + window(196, 280, 0, 296, 16) + window(197, 280, 20, 296, 36),
               false);
    // Every page lies at the same place in window 10 and starts hidden, so nothing shows there
    // until the code under test picks a page. 161 and 165 are empty on purpose of the layout: they
    // have an id and an area but no children.
    const std::string pages = window(161, 0, 0, 300, 120, "", false) +
                              window(162, 0, 0, 300, 120, schoolPart(0x5162), false) + teen +
                              window(164, 0, 0, 300, 120, jobPart(0x5164), false) +
                              window(165, 0, 0, 300, 120, "", false) + retired + collegePage(170) + collegePage(171);
    // Window 10 holds the pages; the skill rows (166) and the badges (174) share one area below
    // it, both visible in the script. The six windows of `pairs` also share one place, at the
    // right edge.
    return window(kJobPage, 0, 0, 400, 300,
                  window(10, 0, 0, 300, 120, pages) + window(166, 0, 130, 300, 230, rows) +
                      window(174, 0, 130, 300, 230, badges) + window(0x506E0940, 310, 130, 326, 146) +
                      window(0x506E0941, 310, 150, 326, 166) + window(167, 310, 200, 350, 208, window(3, 0, 0, 40, 8)) +
                      window(168, 310, 220, 320, 230) + pairs);
}

std::vector<RawEntry> jobPageResources() {
    // Ten bands of one column each, so the palette picture is 10 wide and column n has
    // paletteColour(n).
    std::vector<std::pair<int, Colour>> palette;
    for (int column = 0; column < 10; ++column)
        palette.push_back({1, paletteColour(column)});
    // Eighteen grades and seven years, each naming its own number counted from 1, so a text that
    // is off by one shows in the caption.
    std::vector<Text> grades;
    for (int n = 1; n <= 18; ++n)
        grades.push_back({1, "Grade " + std::to_string(n)});
    std::vector<Text> years;
    for (int n = 1; n <= 7; ++n)
        years.push_back({1, "Year " + std::to_string(n)});
    // Only texts 12, 14 and 18 are used, at the indexes 11, 13 and 17; the others read "-", so a
    // wrong number stands out. The last two take three strings in a row: start, end and the time
    // to be up.
    std::vector<Text> hours(18, Text{1, "-"});
    hours[11].text = "%s to %s";
    hours[13].text = "Work %s-%s, up at %s";
    hours[17].text = "School %s-%s, up at %s";
    std::vector<Text> mood(12, Text{1, "-"});
    mood[11].text = "Mood %s";
    return {pictureEntry(kPictureGroup, 0xAB201945, solidPicture(100, 8, kSkillBarColour)),
            pictureEntry(kPictureGroup, 0xAB201875, solidPicture(40, 8, {255, 255, 255, 255})),
            pictureEntry(kPictureGroup, 0xAB201876, columnPicture(8, palette)),
            pictureEntry(kPictureGroup, 0x7A000001, solidPicture(kDayWidth, 10, kDayColour)),
            pictureEntry(kPictureGroup, 0x7A000002, solidPicture(kTodayMarkWidth, 6, kTodayMarkColour)),
            tableEntry(0x7F96C284, 0x88, mood),
            tableEntry(0x7F96C284, 0x89, hours),
            tableEntry(0x7F96C284, 0x8B, grades),
            tableEntry(0x7F96C284, 0xC8, years)};
}

std::vector<RawEntry> resources() {
    std::vector<RawEntry> all = barPictures();
    all.push_back(optionRowScript());
    all.push_back(optionRowPicture());
    all.push_back(pieScript(pieIconCaptions()));
    all.push_back(pieMoreText());
    for (RawEntry& entry : piePictures())
        all.push_back(std::move(entry));
    // These captions decide where the queue stands for tests on the shared resources: 60 across
    // and 10 down, with an icon margin of 5.
    all.push_back(scriptEntry(kScriptGroup, kQueueConstantsScript,
                              queueConstantsText({"kLocationX=60", "kLocationY=10", "kIconMarginX=5"})));
    all.push_back(scriptEntry(kScriptGroup, kQueueTemplatesScript, queueTemplatesText()));
    for (RawEntry& entry : queuePictures())
        all.push_back(std::move(entry));
    // The notes' entries are made by the notification scripts and moved in here, so one call
    // covers the notes as well.
    for (RawEntry& entry : noteResources(noteLayoutsText(), kGameNoteConstants))
        all.push_back(std::move(entry));
    return all;
}

} // namespace wrn::test::panels
