/*
 * Builds the window scripts and matching pictures that panel tests load, as text and package
 * entries made from a few numbers. One helper writes a window tag with its children nested inside,
 * and the script functions call it from the innermost windows outwards. Scripts and pictures meet
 * only through ids and the sizes in the header, so a change to one side has to be made on the
 * other too. The colour functions are shared with the tests' expectations: they give the colour
 * painted for a row, column or piece.
 */
#include "support/needs_scripts.h"

#include "support/ui_package.h"

#include <cstdio>

namespace wrn::test::panels {

namespace {

// Filled by position throughout, so the order of the fields matters: {8, 0, 4, 20, 12, true, 0,
// true} is window 8 at (0, 4), 20 × 12, visible, without a picture, and a text window.
struct Win {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    std::uint32_t image = 0;
    bool text = false;
};

// The area is written as two corners, not as a size: x 20, y 3, 80 × 10 becomes (20,3,100,13). A
// non-empty `area` replaces it as it stands, and the window's own place and size then go unused.
std::string window(const Win& w, const std::string& children = "", const std::string& area = "") {
    char head[240];
    // The temporary string behind c_str() lives until this whole call ends, so the pointer stays
    // valid while it is formatted. The buffer holds 239 characters at most, a limit that a long
    // `area` counts against.
    std::snprintf(head, sizeof head, "<LEGACY iid=%s id=0x%08x area=%s winflag_visible=%s",
                  w.text ? "IGZWinText" : "IGZWinGen", w.id,
                  area.empty() ? ("(" + std::to_string(w.x) + "," + std::to_string(w.y) + "," +
                                  std::to_string(w.x + w.width) + "," + std::to_string(w.y + w.height) + ")")
                                     .c_str()
                               : area.c_str(),
                  w.visible ? "yes" : "no");
    std::string out = head;
    // Image 0 stands for no picture and leaves the attribute out altogether.
    if (w.image != 0) {
        char picture[40];
        std::snprintf(picture, sizeof picture, " image={499db772,%08x}", w.image);
        out += picture;
    }
    if (w.text) out += " caption=\"\"";
    out += ">\n";
    if (!children.empty()) out += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return out;
}

// Keeps the low eight bits, so a colour formula that leaves 0 to 255 wraps around instead of
// clamping: 280 becomes 24.
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

} // namespace

std::string needsPageText(std::optional<std::pair<std::uint32_t, std::uint32_t>> without) {
    std::string layouts;
    for (std::uint32_t layout = 0xA003; layout <= 0xA00A; ++layout) {
        std::string slots;
        for (std::uint32_t slot = 161; slot <= 168; ++slot) {
            // A slot's y comes from its id and not from how many were written, so leaving one out
            // makes a gap and moves no other: slot 163 stays at y 44.
            if (without && without->first == layout && without->second == slot) continue;
            slots += window({slot, 10, static_cast<int>(slot - 161) * kNeedsSlotStep, 120, 20});
        }
        layouts += window({layout, 0, 0, 300, 200}, slots);
    }
    return window({kNeedsPage, 0, 0, 300, 300}, layouts);
}

std::string needsBarText(const std::string& area) {
    std::string arrows;
    for (std::uint32_t arrow = 1; arrow <= 6; ++arrow)
        arrows += window({arrow, 4 + 5 * static_cast<int>(arrow), 0, 4, 4});
    // The fill stands at (0, 0) in its holder, so its place in the slot is the bar's corner plus
    // the holder's: (4 + 20, 3 + 3) gives kNeedsFillX 24 and kNeedsFillY 6.
    const std::string fill =
        window({7, 20, 3, kNeedsFillWidth, kNeedsFillHeight}, window({3, 0, 0, kNeedsFillWidth, kNeedsFillHeight}));
    // With an empty `area` the bar falls back to (0,0,100,16).
    return window({0x100, 0, 0, 100, 16}, arrows + window({8, 0, 4, 20, 12, true, 0, true}) + fill, area);
}

// Rows 0 to 9 stay within a byte; from row 10 on green wraps, as 30 + 250 is 280. Row 8 is (40,
// 230, 140).
Colour needsRowColour(int row) { return {byte(200 - 20 * row), byte(30 + 25 * row), byte(60 + 10 * row), 255}; }

std::vector<RawEntry> needsPictures(int rows) {
    std::vector<std::pair<int, Colour>> bands;
    for (int row = 0; row < rows; ++row)
        bands.push_back({1, needsRowColour(row)});
    // The second band takes the remainder, so the two add up to the fill's width even if that
    // becomes odd.
    const int half = kNeedsFillWidth / 2;
    return {
        pictureEntry(kPictureGroup, 0xB2050,
                     columnPicture(kNeedsFillHeight, {{half, {255, 255, 255, 255}},
                                                      {kNeedsFillWidth - half, {255, 255, 255, kNeedsBarHalfAlpha}}})),
        pictureEntry(kPictureGroup, 0xB2060, bandedPicture(4, bands))};
}

std::string needText(int n) { return "need text " + std::to_string(n); }

// The texts are added in order from n = 1, so "need text 1" is the first element of the table.
RawEntry needNames() {
    std::vector<Text> texts;
    for (int n = 1; n <= 40; ++n)
        texts.push_back({1, needText(n)});
    return tableEntry(0x7F96C284, 0x82, texts);
}

std::string meterPanelText(bool reachShown) {
    std::string meters;
    meters += window({0x49064803, 10, 10, 20, 6}, window({3, 0, 0, kMoodShapeWidth, kMoodShapeHeight}));
    meters += window({0x49064804, 10, 20, 20, 6}, window({3, 0, 0, kMoodShapeWidth, kMoodShapeHeight}));
    // Spaced 6 apart by id: the four windows stand at y 10, 16, 22 and 28.
    for (std::uint32_t id = 0x49064805; id <= 0x49064808; ++id)
        meters += window({id, 40, 10 + 6 * static_cast<int>(id - 0x49064805), 5, 5, false});
    meters += window({0x4BDEFFA1, 10, 40, 60, 10, false}, window({3, 0, 0, 1, 1}));
    meters += window({0x4BDEFFA2, 80, 40, 5, 5, false});
    meters += window({0x4BDEFFB1, 10, 60, 60, 10, false}, window({3, 0, 0, 1, 1}));
    meters += window({0x4BDEFFB2, 80, 60, 5, 5, false});
    std::string holders;
    // Holders are 12 apart and 10 high, so the fifth ends at 58, inside the parent's 60.
    for (std::uint32_t k = 0; k < 5; ++k)
        holders += window({0xCE9375A1 + k, 0, 12 * static_cast<int>(k), 60, 10},
                          window({3, 0, 0, 10, 4}) + window({14, 20, 0, 4, 4}) + window({15, 30, 0, 4, 4}));
    meters += window({kInfluenceParent, 10, 80, 60, 60, false}, holders);
    meters += window({0x7120, 0, 0, 400, 300}, window({0x00BB0001, kHoverX, kHoverY, 40, 20, false}));
    meters += window({0xCD8B8B20, kAnchorX, kAnchorY, kAnchorWidth, kAnchorHeight});
    meters += window({0xA94E97E5, 200, 40, 5, 5});
    // Placed relative to the 40 of the window above, so the distance between the two is kTailReach
    // by construction: 40 - 30 puts it at y 10.
    meters += window({0x2E9CAC56, 200, 40 - kTailReach, 5, 5, reachShown});
    return window({kMeterPanel, 0, 0, 400, 300}, meters);
}

// Distinct for each column of the widest palette: column 0 is (10, 240, 100) and column 100 is
// (210, 40, 200), with no wrap on the way.
Colour meterColumnColour(int column) {
    return {byte(10 + 2 * column), byte(240 - 2 * column), byte(100 + column), 255};
}

std::vector<RawEntry> meterPictures(int moodColumns) {
    // One band of width 1 per column makes the palette exactly `columns` wide, and a painted
    // colour can be traced back to its column.
    auto palette = [](int columns, int height) {
        std::vector<std::pair<int, Colour>> bands;
        for (int column = 0; column < columns; ++column)
            bands.push_back({1, meterColumnColour(column)});
        return columnPicture(height, bands);
    };
    const Colour opaque{255, 255, 255, 255};
    std::vector<RawEntry> all{
        pictureEntry(kPictureGroup, 0xB0725, solidPicture(kMoodShapeWidth, kMoodShapeHeight, opaque)),
        pictureEntry(kPictureGroup, 0xB0715, solidPicture(kMoodShapeWidth, kMoodShapeHeight, opaque)),
        pictureEntry(kPictureGroup, 0xB0160, palette(moodColumns, kMoodShapeHeight)),
        pictureEntry(kPictureGroup, 0x0BB41003, solidPicture(kAspirationShapeWidth, kMeterShapeHeight, opaque)),
        pictureEntry(kPictureGroup, 0xB0151, palette(20, kMeterShapeHeight)),
        pictureEntry(kPictureGroup, 0x0BB41051, solidPicture(kScoreShapeWidth, kMeterShapeHeight, opaque)),
        pictureEntry(kPictureGroup, 0x0BB41096, palette(101, kMeterShapeHeight)),
        pictureEntry(kPictureGroup, 0xB5180, palette(101, 4))};
    // These shapes share the 4 pixel height of the palette 0xB5180.
    for (std::uint32_t shape : {0x0BB41022u, 0x0BB41025u, 0x0BB41030u, 0x0BB41033u, 0x0BB41036u})
        all.push_back(pictureEntry(kPictureGroup, shape, solidPicture(10, 4, opaque)));
    return all;
}

std::string popupText() {
    const std::string header = window({0xA000, 0, 0, kPopupWidth, 30});
    const std::string texts = window({0xA001, 10, 4, 180, 12, true, 0, true}) +
                              window({0xA003, 10, 16, 180, 12, true, 0, true}) + window({0xA002, 2, 20, 5, 5});
    const std::string aspiration = window({0xA004, 10, 34, 180, 12, true, 0, true}) +
                                   window({0xA006, 10, 46, 180, 30, true, 0, true}) + window({0xA005, 2, 46, 5, 5});
    // The children's places count from the want box, not from the popup: the picture place at (2,
    // 2) lies at (12, 94) in the top window.
    const std::string want =
        window({0xA009, 10, 80, 180, 12, true, 0, true}) +
        window({0xA00A, 10, 92, 180, kWantBoxHeight},
               window({0xA00B, 2, 2, 30, 30, false}) + window({0xA00D, 2, 2, 6, 6, false}) +
                   window({0xA00C, 40, 2, 130, 12, true, 0, true}) + window({0xA00E, 40, 14, 130, 12, true, 0, true}));
    const std::string footer = window({0xA007, 10, kPopupFooterY, 180, kPopupFooterHeight}) +
                               window({0xA008, 10, kPopupFooterY, 180, kPopupFooterHeight, true, 0, true});
    // Reaches from y 120 to 150, the popup's bottom edge, and so hangs 20 below the body, which
    // ends at 130.
    const std::string tail =
        window({2, kPopupTailX, kPopupTailY, 30, kPopupTailHeight}, window({1, kPopupTailInset, 0, 20, 10}));
    return window({0x4906502A, 0, 0, kPopupWidth, kPopupHeight}, window({1, 0, 0, kPopupWidth, kPopupBodyHeight}) +
                                                                     header + texts + aspiration + want + footer +
                                                                     tail);
}

RawEntry wantPicture() { return pictureEntry(kPictureGroup, kWantPicture, solidPicture(10, 6, kWantPictureColour)); }

// Stays within a byte for the eight pieces; piece 7 is (215, 80, 195).
Colour pauseColour(int piece) { return {byte(40 + 25 * piece), byte(220 - 20 * piece), byte(90 + 15 * piece), 255}; }

std::string pauseFrameText(int corner, bool withBottomRight) {
    std::string text;
    for (int k = 0; k < 8; ++k) {
        if (k == 7 && !withBottomRight) continue;
        // The pieces run row by row around an empty centre: 0 to 2 on top, 3 and 4 at the sides, 5
        // to 7 below. That makes 1 and 6 the horizontal edges, 3 and 4 the vertical ones, and the
        // rest corners.
        const bool horizontalEdge = k == 1 || k == 6;
        const bool verticalEdge = k == 3 || k == 4;
        const int width = horizontalEdge ? 8 : corner;
        const int height = verticalEdge ? 8 : corner;
        // The picture id must follow the same formula as in pausePictures: piece 3 is window
        // 0x6C364773 with picture 0x7A200030.
        text += window({0x6C364770 + static_cast<std::uint32_t>(k), 0, 0, width, height, true,
                        0x7A200000 + static_cast<std::uint32_t>(k) * 0x10});
    }
    return text + window({0x6C364790, 0, 0, 4, 4});
}

// Makes all eight pictures, each `corner` square, for the edges too, though their windows are 8
// long. Pass the same `corner` as to pauseFrameText so the corner pieces match their windows.
std::vector<RawEntry> pausePictures(int corner) {
    std::vector<RawEntry> all;
    for (int k = 0; k < 8; ++k)
        all.push_back(pictureEntry(kPictureGroup, 0x7A200000 + static_cast<std::uint32_t>(k) * 0x10,
                                   solidPicture(corner, corner, pauseColour(k))));
    return all;
}

} // namespace wrn::test::panels
