/*
 * Builds the options pages' script texts, TGA pictures and string tables from values in code.
 * win() writes one window's tag around children that are already text, gen() and button() fix its
 * kind, and the page functions join such strings under one root window. resources() and
 * graphicsResources() then wrap the texts and pictures as package entries under their ids. The
 * slider and station pictures are filled by the same colour functions a test can call, so a drawn
 * pixel can be compared with its source.
 */
#include "support/options_scripts.h"

#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <fmt/format.h>

#include <algorithm>

namespace wrn::test::options {

namespace {

// The area holds corners, not a size, so the size is added to the place: x 10, y 20, width 40 and
// height 16 give (10,20,50,36). The children must be finished script text, with places counted
// from this window's corner.
std::string win(const char* kind, std::uint32_t id, int x, int y, int width, int height,
                const std::string& children = "", const std::string& extra = "") {
    std::string text = fmt::format("<LEGACY iid={} id=0x{:08x} area=({},{},{},{}) winflag_visible=yes{}{}>\n", kind, id,
                                   x, y, x + width, y + height, extra.empty() ? "" : " ", extra);
    // A window without children gets no CHILDREN block, so the next tag in the text is its
    // sibling.
    if (!children.empty()) text += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return text;
}

std::string gen(std::uint32_t id, int x, int y, int width, int height, const std::string& children = "",
                const std::string& extra = "") {
    return win("IGZWinGen", id, x, y, width, height, children, extra);
}

std::string button(std::uint32_t id, int x, int y, int width = 16, int height = 16, const std::string& extra = "") {
    return win("IGZWinBtn", id, x, y, width, height, "", extra);
}

// The number of values a caption gives its buttons; 2 for one that doesn't look like a caption.
int buttonCount(const std::string& caption) {
    // Kind, key and type each end in a colon and n values have n - 1 between them, which makes n +
    // 2 in all: the edgeScrolling caption has 4 colons and 2 buttons, the tooMany caption 19
    // colons and 17 buttons. Nothing but colons is looked at, so the caption with a space in its
    // key still gets 2.
    const auto fields = std::count(caption.begin(), caption.end(), ':');
    return fields >= 3 ? static_cast<int>(fields) - 2 : 2;
}

std::string captionControl(const CaptionControl& control, int x, int y) {
    std::string buttons;
    // The ids start at 1. Each button is 18 wide in a step of 20, so neighbours leave a gap of 2
    // and the control, 20 wide for each button, holds the last one too.
    for (int i = 1; i <= buttonCount(control.second); ++i)
        buttons += button(static_cast<std::uint32_t>(i), 20 * (i - 1), 0, 18, 16, "style=radiocheck");
    return gen(control.first, x, y, 20 * buttonCount(control.second), 16, buttons,
               fmt::format("caption=\"{}\"", control.second));
}

// Braces refuse to narrow an int, hence the casts. A value above 255 would wrap round, so the
// callers' factors have to stay small enough for their highest frame or part.
Colour mixed(int a, int b, int c) {
    return {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c), 255};
}

// A picture whose cells (columns of the given widths, rows of the given heights) each take their colour.
std::vector<std::uint8_t> gridPicture(const std::vector<int>& columns, const std::vector<int>& rows,
                                      Colour (*colour)(int row, int column)) {
    int width = 0;
    for (const int w : columns)
        width += w;
    std::vector<std::uint8_t> rgba;
    // The pixels are appended line by line, and within a line column by column, so the two outer
    // loops can't trade places with the inner ones. Columns {9, 18, 9} with four rows of 12 make a
    // picture of 36 by 48.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int line = 0; line < rows[r]; ++line)
            for (std::size_t c = 0; c < columns.size(); ++c)
                for (int k = 0; k < columns[c]; ++k) {
                    const Colour each = colour(static_cast<int>(r), static_cast<int>(c));
                    rgba.insert(rgba.end(), each.begin(), each.end());
                }
    int height = 0;
    for (const int h : rows)
        height += h;
    return rgbaTgaFile(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), rgba);
}

} // namespace

// The map hands the keys over sorted, not in the order the caller wrote them. Keys and values go
// in as they are, without escaping, so they must hold no markup characters.
std::string propsFileText(const std::map<std::string, std::string>& values, const char* element) {
    std::string body;
    for (const auto& [key, value] : values)
        body += fmt::format("<{0} key=\"{1}\">{2}</{0}>\n", element, key, value);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString>\n" + body + "</cGZPropertySetString>\n";
}

// The quotes are part of the search, so a key that is only the start of a longer one doesn't match
// it. The first match in the text wins.
std::string elementOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("key=\"" + key + "\"");
    if (at == std::string::npos) return {};
    // Goes back from the key to its tag's bracket; the name is what stands between the bracket and
    // the next space, such as AnyUint32.
    const std::size_t open = text.rfind('<', at);
    return text.substr(open + 1, text.find(' ', open) - open - 1);
}

std::vector<CaptionControl> gameCaptions() {
    return {{160, "radio:rotateCameraZora1Mode:bool:0:1"},
            {161, "radio:simInBackground:bool:0:1"},
            {162, "radiooption:LotSkirtSizeIncrease:int:0:1:2:3"},
            {163, "radio:neighborhoodPropFadeDistance:int:50:100:200"},
            {164, "radio:edgeScrolling:bool:0:1"},
            {165, "radio:tooMany:int:1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17"},
            {166, "radio:bad key:bool:0:1"},
            {167, "radiooption:EnableLotImpostersInLot:int:0:1"},
            {168, "slider:cameraSpeed:int:1:2:3"}};
}

std::string gamePageText(const std::vector<CaptionControl>& captions) {
    std::string inside;
    std::string held;
    int row = 0;
    for (const CaptionControl& control : captions) {
        // Control 167 sits alone at the holder's corner and doesn't advance `row`. In the default
        // list 168 comes after it and takes the eighth place, y 150, with no gap.
        if (control.first == 167)
            held += captionControl(control, 0, 0);
        else
            inside += captionControl(control, 10, 10 + 20 * row++);
    }
    inside += gen(kImposterHolder, kImposterHolderX, kImposterHolderY, 190, 200, held);
    inside += button(0xCDFA287F, 10, 240, 40, 16, "style=radiocheck") +
              button(0xCDFA2884, 60, 240, 40, 16, "style=radiocheck");
    inside += gen(0xEDFA259B, 10, 260, 40, 10) + gen(0xEDFA25B0, 60, 260, 40, 10);
    inside += button(0x2DFA25D9, 110, 240, 20, 16) + button(0x0DFA25C6, 140, 240, 20, 16);
    inside += button(0x2FBC027E, 170, 240, 20, 16) + button(0x719A685F, 200, 240, 20, 16) +
              button(0xAABBCCDD, 230, 240, 20, 16);
    return gen(0x0BB00200, 0, 0, kGamePageWidth, kGamePageHeight, inside);
}

std::string audioPageText() {
    std::string inside;
    for (const Track& track : kTracks)
        inside += gen(track.id, track.x, track.y, track.width, 12);
    for (std::uint32_t k = 0; k < 4; ++k)
        inside += button(0x10 + k, 230, 10 + 20 * static_cast<int>(k), 16, 16, "style=toggle");
    inside += button(0x0A01, 260, 10, 40, 16) + button(0x0A03, 260, 30, 40, 16) + button(0x0A04, 260, 50, 40, 16);
    // In order of place from the left: 0x0D06 comes first, so a tab's place doesn't follow from
    // its id.
    const std::uint32_t tabs[5] = {0x0D06, 0x0D02, 0x0D03, 0x0D04, 0x0D05};
    for (int k = 0; k < 5; ++k)
        inside += button(tabs[k], 310 + 30 * k, 10, 28, 16);
    inside += gen(0x0400, kStationHolderX, kStationHolderY, 116, 215);
    inside += button(0x02AA, 130, 110, 16, 16) + button(0x02BB, 130, 310, 16, 16);
    // The remainder only spreads the windows over a few heights and isn't unique: 0x0200 and
    // 0x00CC both leave 1 and stand at y 48. Tell them apart by id, not by place.
    for (const std::uint32_t id : {0x0200u, 0x00CCu, 0x0D07u, 0x0100u, 0x00DDu, 0x0D08u})
        inside += gen(id, 310, 40 + static_cast<int>(id % 7) * 8, 20, 6);
    inside += gen(0x0CC3BA9B, 200, 96, 30, 10) + gen(0x0299, 380, 40, 10, 10) + gen(0x0201, 380, 60, 10, 10);
    inside += gen(0x0297, 160, 110, 300, 260);
    return gen(0x0BB00300, 0, 0, kAudioPageWidth, kAudioPageHeight, inside);
}

std::string graphicsPageText() {
    std::string inside = win("IGZWinBMP", 0x0100, 0, 0, kGraphicsPageWidth, kGraphicsPageHeight, "",
                             fmt::format("image={{499db772,{:08x}}}", kStripPicture));
    inside +=
        gen(0x10, 10, 10, 160, 50,
            win("IGZWinText", 0, 0, 0, 100, 16, "", "caption=\"Full Screen\"") +
                button(0x11, 0, 20, 60, 16, "style=radiocheck") + button(0x12, 70, 20, 60, 16, "style=radiocheck"));
    inside += gen(0x35, 10, 70, kSizeListWidth, 138);
    inside += win("IGZWinText", 0xAD7FAA35, 180, 55, 100, 14);
    // The list and its twin have the same place and size in the holder, which is wider and higher
    // than both.
    inside += gen(kRateHolder, 180, 70, kRateHolderWidth, 120,
                  gen(0x45, 0, 0, kRateListWidth, 100) + gen(kRateTwin, 0, 0, kRateListWidth, 100));
    inside += gen(0xC0, 340, 10, 120, 50,
                  gen(0xECD97AFE, 0, 0, 40, 10) + gen(0x2E10C53D, 0, 12, 40, 10) + gen(0x2E10C541, 0, 24, 40, 10));
    // The first id of a line is the group's box, the others its buttons; a 0 makes no button. Line
    // g stands at y 10 + 28g, so the last one spans 234 to 258 and stays clear of 0x94 at 270.
    const std::uint32_t groups[9][4] = {{0x90, 0x91, 0x92, 0x93}, {0x80, 0x81, 0x82, 0x83}, {0x50, 0x51, 0x52, 0x53},
                                        {0x60, 0x61, 0x62, 0},    {0xA0, 0xA1, 0xA2, 0},    {0x30, 0xC1, 0xC2, 0},
                                        {0x40, 0x41, 0x42, 0x43}, {0x70, 0x71, 0x72, 0},    {0x20, 0x21, 0x22, 0}};
    const std::string checkRow = "style=radiocheck image={499db772,ac76e165}";
    for (int g = 0; g < 9; ++g) {
        std::string buttons;
        for (int b = 1; b < 4; ++b)
            if (groups[g][b] != 0) buttons += button(groups[g][b], 40 * (b - 1), 4, 36, 16, checkRow);
        inside += gen(groups[g][0], 520, 10 + 28 * g, 150, 24, buttons);
    }
    inside += button(0x94, 520, 270, 60, 16);
    // The second button starts 10 lower than the first, so kBelowTop stays the top of the lower
    // part.
    inside += button(0xAABBCCDD, 400, kBelowTop, 80, 20) + button(0x2D1A5296, 500, kBelowTop + 10, 80, 20);
    return gen(0x0BB00400, 0, 0, kGraphicsPageWidth, kGraphicsPageHeight, inside);
}

std::vector<RawEntry> graphicsResources() {
    std::vector<RawEntry> all;
    all.push_back(scriptEntry(panels::kScriptGroup, kGraphicsPage, graphicsPageText()));
    all.push_back(pictureEntry(
        panels::kPictureGroup, kStripPicture,
        panels::bandedPicture(kGraphicsPageWidth, {{301, kUpperColour}, {3, kStripColour}, {127, kLowerColour}})));
    // Texts are numbered from 1 and the list from 0, so text 3 is rows[2] and text 0x10 is
    // rows[15]. The rest read "-", which makes a lookup by a wrong number show.
    std::vector<Text> rows(16, Text{1, "-"});
    rows[2].text = kNoneText;
    rows[4].text = kMediumText;
    rows[15].text = kConfirmMessage;
    all.push_back(tableEntry(0x7F232750, 0x80, rows));
    return all;
}

// resources() leaves these two tables out, so a package that needs the confirmation box's title
// and buttons must add them. Text 0x12 is again one index lower, titles[0x11].
std::vector<RawEntry> confirmationTexts() {
    std::vector<Text> titles(0x12, Text{1, "-"});
    titles[0x11].text = kConfirmTitle;
    return {tableEntry(0x7FA7DC7C, 0x0001, titles),
            tableEntry(0x7FA7DC7C, 0x008E, {{1, "-"}, {1, "-"}, {1, kKeepText}, {1, kPutBackText}})};
}

Colour trackColour(int part) { return mixed(200, 60 + 60 * part, 40); }

// The highest values are red 190 for frame 3 and blue 200 for part 2, so none of the twelve
// colours wraps or equals another.
Colour thumbColour(int frame, int part) { return mixed(40 + 50 * frame, 40, 60 + 70 * part); }

// Green runs from 80 to 230 over the four frames; a fifth would wrap from 280 to 24.
Colour stationColour(int frame) { return mixed(30, 80 + 50 * frame, 200); }

std::vector<RawEntry> resources() {
    std::vector<RawEntry> all;
    all.push_back(scriptEntry(panels::kScriptGroup, kGamePage, gamePageText()));
    all.push_back(scriptEntry(panels::kScriptGroup, kAudioPage, audioPageText()));
    all.push_back(pictureEntry(panels::kPictureGroup, kTrackPicture,
                               gridPicture({9, 18, 9}, {12}, [](int, int column) { return trackColour(column); })));
    all.push_back(pictureEntry(
        panels::kPictureGroup, kThumbPicture,
        gridPicture({9, 18, 9}, {12, 12, 12, 12}, [](int row, int column) { return thumbColour(row, column); })));
    all.push_back(
        pictureEntry(panels::kPictureGroup, kStationPicture,
                     gridPicture({116, 116, 116, 116}, {20}, [](int, int column) { return stationColour(column); })));
    // The returned list lives until the loop ends, so its entries can be moved out of it.
    for (RawEntry& entry : graphicsResources())
        all.push_back(std::move(entry));
    return all;
}

} // namespace wrn::test::options
