/*
 * Builds the lot's user interface as data: UI script text put together from strings, plus the
 * pictures and text tables the scripts use, handed out as raw package entries. Small helpers write
 * one window line, one area or one children block, and a builder for each panel or dialog joins
 * them; scriptText and catalogScriptText pick the builder by script instance. lotUiEntries is the
 * widest way in: it walks kPanels, asks for each script and adds pictures, tables and the entries
 * of the helper modules. There is no shared state, but the order of the joined text matters, since
 * it decides which window owns a children block and which window stands over another.
 */
#include "support/lot_ui_scripts.h"

#include "formats/hash.h"
#include "support/live_panel_scripts.h"
#include "support/options_scripts.h"
#include "support/panel_scripts.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"
#include "support/wants_scripts.h"

#include <fmt/format.h>

#include <algorithm>

namespace wrn::test::lot_ui {

namespace {

// The group of both text tables lotUiEntries makes itself; the want texts go under the hashed
// "Wants" group instead.
constexpr std::uint32_t kTextGroup = 0x7FA7DC7C;
// The instance of the table that holds the fold and unfold tips in its rows 74 and 75.
constexpr std::uint32_t kHoodTips = 0xBB41;

// Callers give a size, the script wants the far corner: box(8, 60, 90, 40) becomes
// area=(8,60,98,100). The builders count a child's place from its parent's corner, not from the
// panel's.
std::string box(int x, int y, int width, int height) {
    return fmt::format("area=({},{},{},{})", x, y, x + width, y + height);
}

// A window line: its kind, id, place and whatever else it needs; shown unless `hidden`.
std::string line(const char* kind, std::uint32_t id, const std::string& area, const std::string& extra = {},
                 bool hidden = false) {
    // A hidden window gets no visible flag at all rather than a "no". The id is padded to eight
    // hex digits, so 10 is written 0x0000000A. `extra` goes in as it is, so callers bring their
    // own quotes for captions, and its leading space is added only when there is something to
    // separate.
    return fmt::format("<LEGACY iid={} id=0x{:08X} {}{}{}{}>\n", kind, id, area, hidden ? "" : " winflag_visible=yes",
                       extra.empty() ? "" : " ", extra);
}

std::string button(std::uint32_t id, int x, int y, int side = 32) {
    return line("IGZWinBtn", id, box(x, y, side, side));
}

// The block belongs to the window line written right before it. In a + b + children(x) the windows
// of x are b's, so nothing may be put between a parent's line and its block.
std::string children(const std::string& inside) { return "<CHILDREN>\n" + inside + "</CHILDREN>\n"; }

// A panel's top window showing its picture, its children inside.
std::string panelWindow(const LotPanel& panel, const std::string& inside) {
    // The tripled braces give a literal brace around the group and instance pair, as fmt reads a
    // doubled brace as one character. The rect covers the whole 8 x 8 picture lotUiEntries makes
    // for every panel.
    const std::string picture =
        fmt::format("image={{{:08X},{:08X}}} imagerect=(0,0,8,8)", kLotPictureGroup, panel.picture);
    return line("IGZWinGen", 0x1, box(0, 0, panel.width, panel.height), picture) + children(inside);
}

// The caption is the id of the control script's hidden kAnchorSpot window, in hex without padding,
// then ":bl". The marker starts at y = panel.height, so it lies just below the root window's area.
std::string marker(const LotPanel& panel) {
    return line("IGZWinText", 0x5001, box(0, panel.height, 1, 1), fmt::format("caption=\"{:X}:bl\"", kAnchorSpot),
                true);
}

// Without an imagerect, unlike imageOf, which names the 8 x 8 part to show.
std::string picture(std::uint32_t instance) {
    return fmt::format("image={{{:08X},{:08X}}}", kLotPictureGroup, instance);
}

// These two instances are used by the scripts here and again in lotUiEntries, which enters a solid
// picture under each.
constexpr std::uint32_t kSkewerPicture = 0x4BDEF001;
constexpr std::uint32_t kTrackedPicture = 0x4BDEF002;

// The column frame: its constants window and pieces, each piece shown in the column's colour.
std::string skewerFrame(const std::vector<std::string>& constants) {
    std::string inside;
    // With no constants the whole window 0x515D96DC is left out, not written empty. That is what
    // scriptText gives; controlScriptWith is the way to get a script that has it.
    if (!constants.empty()) {
        // The captions all share id 1 and the same spot, so only their text tells them apart.
        std::string captions;
        for (const std::string& caption : constants)
            captions += line("IGZWinText", 0x1, box(0, 0, 1, 1), fmt::format("caption=\"{}\"", caption), true);
        inside += line("IGZWinGen", 0x515D96DC, box(0, 0, 1, 1), {}, true) + children(captions);
    }
    // Each piece is 48 wide and starts at y 0. A height of 0 is allowed and gives an area with
    // equal top and bottom, as for 0xA002 and 0xA007.
    const auto piece = [](std::uint32_t id, int x, int height) {
        return line("IGZWinGen", id, box(x, 0, 48, height), picture(kSkewerPicture));
    };
    // Four pieces make the first column at x 0, the other three the second at kSecondColumnX.
    inside += piece(0xA001, 0, 4) + piece(0xA002, 0, 0) + piece(0xA003, 0, 4) + piece(0xA004, 0, 6) +
              piece(0xA005, kSecondColumnX, 6) + piece(0xA006, kSecondColumnX, 4) + piece(0xA007, kSecondColumnX, 0);
    // The hidden 0x4BDEFFAC is a sibling of the frame, not a child: it comes after the frame's
    // block has closed. Both share x and width, and only the height differs.
    return line("IGZWinGen", 0x4BDEFFAB, box(kSkewerAnchorX, 0, 48, 10)) + children(inside) +
           line("IGZWinGen", 0x4BDEFFAC, box(kSkewerAnchorX, 0, 48, kSkewerAnchorHeight), {}, true);
}

// Both thumbnail scripts come from here and differ in the root id alone, 0x100 or 0x200; the ids
// inside are the same, so a lookup has to start from the right root.
std::string thumbnailScript(std::uint32_t id) {
    // Three nested squares, from the full side inwards. Window 1 is 32 x 32, the size at which
    // lotUiEntries makes kThumbnailMask.
    const std::string inBox = line("IGZWinGen", 3, box(0, 0, kThumbSide, kThumbSide)) +
                              line("IGZWinGen", 2, box(3, 3, 34, 34)) + line("IGZWinGen", 1, box(4, 4, 32, 32));
    std::string inside = line("IGZWinGen", 0x1000, box(0, 0, kThumbSide, kThumbSide)) + children(inBox) +
                         button(0x2000, 0, 0, kThumbSide) +
                         line("IGZWinBtn", 0x3000, box(0, 0, kThumbSide, kThumbSide)) +
                         line("IGZWinGen", 0x4000, box(30, 0, 10, 10), picture(kTrackedPicture), true) +
                         line("IGZWinGen", 0x9000, box(0, 0, 4, 4));
    // Eleven icons on one spot, all hidden, so none shows until something makes it visible.
    for (const std::uint32_t icon :
         {0x5000u, 0x6000u, 0x7000u, 0x8000u, 0xA000u, 0x900Au, 0xA00Au, 0xB00Au, 0xC00Au, 0xD00Au, 0xD00Bu})
        inside += line("IGZWinGen", icon, box(0, 30, 10, 10), {}, true);
    return line("IGZWinGen", id, box(0, 0, kThumbSide, kThumbSide)) + children(inside);
}

std::string controlScript(const std::vector<std::string>& skewerConstants) {
    // The menu's window 5 ignores the mouse and comes before the buttons, so they stand over it.
    // The four buttons start at x 4, 38, 72 and 106; the last ends at 138, inside the menu's 140.
    std::string wallMenu = line("IGZWinGen", 5, box(0, 0, 140, 48), "winflag_ignoremouse=yes");
    for (std::uint32_t id = 1; id <= 4; ++id)
        wallMenu += button(id, 4 + 34 * static_cast<int>(id - 1), 8);
    // kAnchorSpot is the window the other panels' marker captions name, so it has to stay in this
    // script even though it is hidden.
    std::string inside = line("IGZWinGen", kAnchorSpot, box(0, 0, 1, 1), {}, true) + button(0x37D97B25, 8, 8) +
                         button(0x67D97B2A, 48, 8) + button(0x77D97B28, 88, 8) + button(0x67D97B2F, 128, 8) +
                         button(0x27D97B2D, 168, 8) +
                         line("IGZWinText", 0x3000, box(210, 8, 120, 20), "caption=\"20000\"");
    // The four buttons 0x1100 to 0x1103 share one place, and all of them are written as visible.
    for (std::uint32_t m = 0; m < 4; ++m)
        inside += button(0x1100 + m, 340, 8);
    // The wall menu's block must directly follow 0x4000, its parent; the column frame then comes
    // last, as a sibling.
    inside += button(0x2000, 380, 8) + button(0x2001, 420, 8) + button(0x7000, 460, 8) + button(0x1001, 500, 8) +
              button(0x1000, 540, 8) + button(0x1002, 500, 48) + button(0x1003, 540, 48) +
              line("IGZWinGen", 0x4000, box(330, 44, 140, 48)) + children(wallMenu) + skewerFrame(skewerConstants);
    // The script has two top windows: the panel and, after its block has closed, a hidden version
    // text outside it.
    return panelWindow(kControl, inside) +
           line("IGZWinText", 0x12345678, box(0, 0, 40, 16), "caption=\"version\"", true);
}

// Written out with line because button has no room for the extra text that carries the click
// sound, whose instance is in hex.
std::string pauseButton() {
    return line("IGZWinBtn", kPauseButton, box(kPauseButtonX, kPauseButtonY, 32, 32),
                fmt::format("btnclicksnd={{0,{:X}}}", kPauseClickSound));
}

// The clock, pause and speed controls both live panels share, with the pets background pair by the speeds.
std::string speedControls() {
    // The background pair shares one box to the right of the speeds, with the first shown and the
    // second hidden. The buttons at 0, 40 and 80 and the pair from 120 to 150 fill the parent's
    // width of 150.
    const std::string speeds = button(0x57E01CC1, 0, 0) + button(0x37E01CC3, 40, 0) + button(0x47E01CC5, 80, 0) +
                               line("IGZWinGen", 0xA94E97E3, box(120, 0, 30, 32)) +
                               line("IGZWinGen", 0xA94E97E4, box(120, 0, 30, 32), {}, true);
    return line("IGZWinText", 0x37D82A93, box(8, kPanelFootY + 8, 90, 16), "caption=\"12:00\"") + pauseButton() +
           line("IGZWinGen", 0x10, box(50, kPanelFootY + 30, 150, 32)) + children(speeds);
}

// A live panel's root: no picture of its own, hit only where a child shows.
std::string livePanelRoot(const LotPanel& panel, const std::string& inside) {
    return line("IGZWinGen", 0x1, box(0, 0, panel.width, panel.height), "winflag_container=yes") + children(inside);
}

// A back of the panel's colour over its foot.
std::string footBack(const LotPanel& panel, std::uint32_t id) {
    // The height is what is left below kPanelFootY, so the back always ends at the panel's lower
    // edge whatever the panel's height.
    return line("IGZWinGen", id, box(0, kPanelFootY, panel.width, panel.height - kPanelFootY),
                fmt::format("image={{{:08X},{:08X}}} imagerect=(0,0,8,8)", kLotPictureGroup, panel.picture));
}

// The pet panel's tabs, holder, frame and caps above its foot.
std::string petPanelWindows() {
    // The windows placed at kTop are 20 high, so their lower edge meets the top of the foot.
    constexpr int kTop = kPanelFootY - 20;
    std::string tabs;
    // Four tabs of 20 at x 0, 20, 40 and 60 exactly fill the 80 wide holder 0x31D5BA3A; a fifth
    // would need a wider holder.
    int x = 0;
    for (const std::uint32_t tab : {0x0D8AB291u, 0x17DEFBF5u, 0x57DEFBF4u, 0x47DEFBF2u}) {
        tabs += button(tab, x, 0, 20);
        x += 20;
    }
    return line("IGZWinGen", 0xA94E97EA, box(10, 0, 10, 10)) + line("IGZWinGen", 0x31D5BA3A, box(0, kTop, 80, 20)) +
           children(tabs) + line("IGZWinGen", 0x49064801, box(90, kTop, 40, 20)) +
           children(button(0x49064809, 0, 0, 20)) + line("IGZWinGen", 0xA94E97EB, box(0, kTop, 30, 20)) +
           line("IGZWinGen", 0xA94E97F5, box(140, kTop, 40, 20)) +
           line("IGZWinGen", 0x4906480B, box(180, kTop, 10, 20)) +
           line("IGZWinGen", 0xD152176B, box(kPet.width - 40, kTop, 40, 20)) + panels::ageMeterScriptText();
}

// Without masks the portrait and shadow windows stay in the script but name no picture. The
// constants are "name=value" captions in the hidden window 4, one text each.
std::string portraitFrame(bool withMasks = true,
                          const std::vector<std::string>& constants = {"kShadowOffsetX=7", "kShadowOffsetY=3"}) {
    std::string captions;
    for (const std::string& caption : constants)
        captions += line("IGZWinText", 0x1, box(0, 0, 1, 1), fmt::format("caption=\"{}\"", caption), true);
    // The shadow's window 2 is written before the portrait's window 1, so the portrait stands over
    // it. Window 1 has the 64 x 64 size of kPortraitMask.
    const std::string inside =
        line("IGZWinGen", 2, box(4, 4, 64, 64), withMasks ? picture(kShadowMask) : std::string{}) +
        line("IGZWinGen", 1, box(0, 0, 64, 64), withMasks ? picture(kPortraitMask) : std::string{}) +
        line("IGZWinGen", 4, box(0, 0, 1, 1), {}, true) + children(captions) +
        line("IGZWinGen", 0x4BDEFFAA, box(0, 0, 8, 8), picture(kTrackedPicture));
    return line("IGZWinGen", 0x4BDEFFA4, box(210, kPanelFootY + 8, 80, 80)) + children(inside);
}

std::string liveScript(bool withMasks = true,
                       const std::vector<std::string>& constants = {"kShadowOffsetX=7", "kShadowOffsetY=3"}) {
    // The panel's windows first: its own controls stand over them.
    const std::string panelWindows =
        panels::livePanelWindows(footBack(kLive, 0xA94E97F7) + footBack(kLive, 0xA94E97F6));
    // Both foot backs are handed to livePanelWindows instead of being joined here, so they come
    // before the clock, speeds and portrait and can't cover them.
    return livePanelRoot(kLive, panelWindows + marker(kLive) + speedControls() + portraitFrame(withMasks, constants) +
                                    line("IGZWinGen", 0x1320BD2F, box(8, kPanelFootY + 70, 90, 40)) +
                                    line("IGZWinGen", 0x20, box(110, kPanelFootY + 70, 90, 40)));
}

std::string petScript() {
    // The back and the tab windows come first for the same reason as in liveScript. The clock,
    // speeds and portrait have the same ids as in the live panel, so those ids are unique only
    // within one script.
    return livePanelRoot(kPet, footBack(kPet, 0x7235F4C7) + petPanelWindows() + marker(kPet) + speedControls() +
                                   portraitFrame() + line("IGZWinGen", 0x21, box(110, kPanelFootY + 70, 90, 40)));
}

std::string optionsScript() {
    return panelWindow(kOptions, marker(kOptions) + button(0xA210, 8, 8) + button(0xA220, 48, 8) +
                                     button(0xA230, 88, 8) + line("IGZWinGen", 0xA211, box(8, 60, 90, 40)) +
                                     line("IGZWinGen", 0xA100, box(130, 50, 100, 40)) + button(0xA241, 240, 8) +
                                     button(0xA242, 280, 8) + button(0xA243, 320, 8) +
                                     line("IGZWinGen", 0xA200, box(396, 146, 4, 4)));
}

// A tool panel with its nine tool buttons in a row, and a second copy of the first tool further in.
std::string toolScript(const LotPanel& panel, const std::array<std::uint32_t, 9>& ids, const std::string& more = {}) {
    // The nine buttons start at x 8 and step by 40, so the last one is at 328. `more` is written
    // before them, so the tools stand over the mode's own windows.
    std::string inside = marker(panel) + more;
    for (std::size_t slot = 0; slot < ids.size(); ++slot)
        inside += button(ids[slot], 8 + 40 * static_cast<int>(slot), 8);
    // The copy takes ids[1], the button at x 48 in the row: 0xCC607030 when buying, 0xAB when
    // building. That id is therefore in the script twice, the row's button first.
    inside += line("IGZWinGen", 0x30, box(8, 60, 200, 40)) + children(button(ids[1], 0, 0));
    return panelWindow(panel, inside);
}

// The sell button's first copy, then the buy page 10 and the build page 11, each with its text 1 (the name and the
// sale on lines of their own), its own sell button and its picture 3.
std::string heldScript() {
    // The page ids are decimal here: 10 and 11 are written 0x0000000A and 0x0000000B. Both pages
    // start hidden, on the same spot.
    const auto page = [](std::uint32_t id) {
        return line("IGZWinGen", id, box(8, 8, 180, 48), {}, true) +
               children(line("IGZWinText", 1, box(0, 0, 140, 48), "wrapped=yes") + button(2, 144, 0) +
                        line("IGZWinGen", 3, box(144, 34, 14, 14)));
    };
    // Button 2 is in the panel three times, under 0x30 and in each page, so its id alone doesn't
    // say which copy is meant.
    return panelWindow(kHeld, marker(kHeld) + line("IGZWinGen", 0x30, box(8, 8, 100, 40)) + children(button(2, 0, 0)) +
                                  page(10) + page(11));
}

// A circle's shape: opaque inside, transparent outside.
std::vector<std::uint8_t> roundPicture(int side) {
    // Four bytes a pixel, row by row, so side * side * 4 in all.
    std::vector<std::uint8_t> rgba;
    const float centre = static_cast<float>(side) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to measure from pixel centres, which keeps the circle
            // symmetric: with side 32 the first column is at -15.5 and the last at 15.5.
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            // With side 32 the limit is 256. The corner pixel gives 480.5 and is outside; the
            // middle of an edge gives 240.5 and is inside.
            const bool inside = dx * dx + dy * dy <= centre * centre;
            // The colour is white everywhere and only alpha carries the shape.
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(inside ? 255 : 0)});
        }
    return rgba;
}

std::string hoodScript() {
    const std::string toggle = line("IGZWinBtn", 0x46000005, box(4, 4, 32, 32), "tips=yes tiptext=\"toggle\"");
    // The three name texts share one place and differ in font and id. The ids are decimal: 179 and
    // 163 are written as 0x000000B3 and 0x000000A3.
    const std::string strip =
        line("IGZWinGen", 1, box(0, 0, 300, 40)) + button(2, 4, 4) +
        line("IGZWinText", 3, box(40, 8, 100, 24), "font=HoodNameLarge caption=\"name\"") +
        line("IGZWinText", 179, box(40, 8, 100, 24), "font=HoodNameMiddle caption=\"name\"") +
        line("IGZWinText", 163, box(40, 8, 100, 24), "font=HoodNameSmall caption=\"name\"") +
        line("IGZWinBtn", 5, box(260, 4, 32, 32), fmt::format("tips=yes tiptext=\"{}\"", kHoodTipTemplate));
    return panelWindow(kHood, line("IGZWinGen", 0x46BE0000, box(0, 0, 40, 40)) + children(toggle) +
                                  line("IGZWinGen", 0x46BE0001, box(40, 0, 360, 40)) + children(strip));
}

std::string imageOf(std::uint32_t picture) {
    return fmt::format("image={{{:08X},{:08X}}} imagerect=(0,0,8,8)", kLotPictureGroup, picture);
}

std::string buttonAt(std::uint32_t id, int x, int y, int width, int height) {
    return line("IGZWinBtn", id, box(x, y, width, height));
}

// One half of the catalog window; `base` is 0x1000 for the small half, 0x2000 for the large one.
std::string catalogHalf(std::uint32_t base, int areaHeight, bool shown) {
    // The 24 below the area are a gap of 4, the strip `base + 0x8` of 16 and another 4.
    // catalogWindowText repeats this sum, so the two must change together.
    const int height = kAreaY + areaHeight + 24;
    // The visible `base + 0x2` and the hidden `base + 0x6` cover the same area. 0x3001 is not
    // counted from `base`, so it is found in both halves.
    std::string inside = line("IGZWinGen", base + 0x2, box(kAreaX, kAreaY, kAreaWidth, areaHeight)) +
                         line("IGZWinGen", base + 0x6, box(kAreaX, kAreaY, kAreaWidth, areaHeight), {}, true) +
                         buttonAt(base + 0x4, 4, kAreaY, 20, 40) + buttonAt(base + 0x5, kNextX, kAreaY, 24, 40) +
                         line("IGZWinGen", base + 0x7, box(kAreaX, 0, kAreaWidth, 4)) +
                         line("IGZWinGen", base + 0x8, box(kAreaX, kAreaY + areaHeight + 4, kAreaWidth, 16)) +
                         buttonAt(base + 0x9, kGrowX, 64, 20, 20) +
                         line("IGZWinGen", base + 0xA, box(kGrowX, 88, 20, 20)) +
                         children(line("IGZWinGen", 10, box(0, 0, 8, 8))) + line("IGZWinGen", 0x3001, box(0, 0, 8, 8));
    // 0x1001 and 0xB7 belong to the small half only.
    if (base == 0x1000)
        inside +=
            line("IGZWinGen", 0x1001, box(0, height - 8, 8, 8)) + line("IGZWinGen", 0xB7, box(8, height - 8, 8, 8));
    // `shown` is turned round because line asks whether the window is hidden.
    return line("IGZWinGen", base, box(0, 0, kHalfWidth, height), {}, !shown) + children(inside);
}

std::string cellScript() {
    // catalogEntries lists the frame picture's two columns of 44 with the unaffordable colour
    // first, so the rect from x 44 to 88 takes the affordable one.
    const std::string frame =
        fmt::format("image={{{:08X},{:08X}}} imagerect=(44,0,88,44)", kLotPictureGroup, kCellFramePicture);
    return line("IGZWinGen", 0x100, box(0, 0, 44, 44)) +
           children(line("IGZWinBMP", 1, box(0, 0, 44, 44), frame) + line("IGZWinBMP", 2, box(2, 2, 40, 40)) +
                    line("IGZWinBtn", 3, box(0, 0, 44, 44)));
}

// A strip window of the popup: its page buttons, the first swatch's spot and, in the second, the back first.
std::string popupStrip(std::uint32_t id, int y, bool withBack) {
    // The back has to be the first child, or it would cover the swatch spot written after it.
    std::string inside =
        withBack ? line("IGZWinBMP", 0x2323, box(kStripSpotX, 0, 346, 44), imageOf(kPopupBarPicture)) : "";
    inside += buttonAt(0x1004, 0, 0, 12, 44) + line("IGZWinGen", 0x1006, box(kStripSpotX, 0, 44, 44)) +
              buttonAt(0x1005, 388, 0, 12, 44);
    return line("IGZWinGen", id, box(10, y, 400, 44)) + children(inside);
}

std::string popupScript() {
    const std::string text = "forecolor=(20,20,20) caption=\"-\"";
    // Id 1 is both the frame and the child inside bar 2, so that child must be looked up from its
    // bar. 0x7000 is placed from the bottom: 20 high, it ends kPopupBottomMargin above the popup's
    // lower edge.
    const std::string inside =
        line("IGZWinBMP", 1, box(0, 0, kPopupWidth, 170), imageOf(kPopupFramePicture)) +
        line("IGZWinBMP", 2, box(kPopupBarMargin, 160, kPopupWidth - 2 * kPopupBarMargin, 20),
             imageOf(kPopupBarPicture)) +
        children(line("IGZWinGen", 1, box(kPopupBarInset, 0, 8, 8))) +
        line("IGZWinText", 0x3000, box(10, 17, 280, 16), text) +
        line("IGZWinText", 0x4000, box(10, 33, 280, 16), text) +
        line("IGZWinText", 0x5000, box(10, 49, 280, 16), text) +
        line("IGZWinGen", 0x7000, box(460, kPopupHeight - kPopupBottomMargin - 20, 40, 20)) +
        line("IGZWinGen", 0x1000, box(460, 60, 40, 20)) + line("IGZWinGen", 0x2000, box(460, 60, 40, 20)) +
        line("IGZWinGen", 0x6000, box(0, 0, 8, 8)) + line("IGZWinGen", 0x7122A8B5, box(0, 0, 8, 8)) +
        line("IGZWinGen", 0x8003, box(0, 0, 8, 8)) + line("IGZWinGen", 0x8000, box(410, 20, 100, 100)) +
        children(line("IGZWinBMP", 0x8001, box(0, 0, 100, 100))) + popupStrip(0x9000, 70, false) +
        popupStrip(0xA000, 120, true);
    return line("IGZWinGen", 0x100, box(0, 0, kPopupWidth, kPopupHeight)) + children(inside);
}

// The numbering differs from the cell's: the button is 1 here and 3 there, while picture 2 has the
// same inset in both.
std::string swatchScript() {
    return line("IGZWinGen", 0x100, box(0, 0, 44, 44)) +
           children(line("IGZWinBMP", 2, box(2, 2, 40, 40)) + line("IGZWinBtn", 1, box(0, 0, 44, 44)) +
                    line("IGZWinGen", 3, box(0, 0, 4, 4)));
}

// Only red, green and blue are written; the colour's alpha is dropped and the background is marked
// as not transparent.
std::string fill(const PanelColour& colour) {
    return fmt::format("fillcolor=({},{},{}) transparentbkg=no", colour[0], colour[1], colour[2]);
}

// The spot and page buttons have the same ids as in popupStrip, but here the two buttons are
// stacked at the right edge, at y 0 and 24.
std::string dialogStrip(std::uint32_t id, int y) {
    return line("IGZWinGen", id, box(0, y, 250, 44)) +
           children(line("IGZWinGen", 0x1006, box(0, 0, 44, 44)) + buttonAt(0x1004, 246, 0, 4, 20) +
                    buttonAt(0x1005, 246, 24, 4, 20) + line("IGZWinGen", 10, box(0, 0, 4, 4)));
}

std::string designScript() {
    const std::string bar = line("IGZWinText", 0xA6001, box(4, 4, 150, 16), "caption=\"-\"") +
                            buttonAt(0xA6002, 160, 4, 32, 32) + buttonAt(0xA6003, 200, 4, 32, 32);
    // Both backs are visible and share a corner; the smaller one comes later and so stands over
    // the larger. The two strips have equal ids inside and are told apart by their parents,
    // 0xA4000 and 0xA5000.
    return line("IGZWinGen", 0x100, box(0, 0, 350, 250)) +
           children(line("IGZWinBMP", 0xA1000, box(0, 0, 350, 250), fill(kTwoRowFill)) +
                    line("IGZWinBMP", 0xA2000, box(0, 0, 250, 150), fill(kOneRowFill)) +
                    line("IGZWinText", 0xA3000, box(10, 8, 230, 16), "caption=\"-\"") + dialogStrip(0xA4000, 30) +
                    dialogStrip(0xA5000, 80) + line("IGZWinGen", 0xA6000, box(0, 100, 250, 40)) + children(bar));
}

// A sub-panel of buy mode: its back button 0x10 and its sub-category buttons in a row, 40 pixels a button.
std::string buySubPanel(std::uint32_t id, const std::vector<std::uint32_t>& buttons) {
    // The back button's id follows from the panel's: panel 0xB100 has 0xB110.
    std::string inside = button(id + 0x10, 4, 4);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        inside += button(buttons[i], 44 + 40 * static_cast<int>(i), 4);
    // One extra place of 40 is for the back button: three sub-categories give a width of 160, with
    // the last button from 124 to 156.
    return line("IGZWinGen", id, box(0, 0, 40 * static_cast<int>(buttons.size() + 1), kBuyAreaHeight)) +
           children(inside);
}

// The mark, the filler and the end cap stand over the category frame (the build panel's filler and end cap too):
// the category buttons take the clicks.
constexpr const char* kIgnoresMouse = "winflag_ignoremouse=yes";

std::string buyModeWindows() {
    std::string categories;
    // Nine ids from 0xA100 to 0xA900 in steps of 0x100. The sub-panels below use the same step
    // from 0xB100, so index i gives both a category and its panel.
    for (int i = 0; i < 9; ++i)
        categories += button(0xA100 + 0x100 * static_cast<std::uint32_t>(i), 4 + 40 * i, 4);
    std::string area =
        line("IGZWinGen", 0xA000, box(0, 0, kBuyCategoryFrameWidth, kBuyAreaHeight)) + children(categories);
    // The sub-panels are all written as visible and all start at the area's corner, so they lie on
    // top of one another and of the category frame.
    for (std::size_t i = 0; i < kBuySubPanels.size(); ++i)
        area += buySubPanel(0xB100 + 0x100 * static_cast<std::uint32_t>(i), kBuySubPanels[i]);
    std::string hidden;
    for (const std::uint32_t id :
         {0x4CC48AA2u, 0x4CC48AA3u, 0x4CC48AA5u, 0x4CC48AA7u, 0x4CC48AA8u, 0x5CC48AA1u, 0x5CC48AA2u, 0x5CC48AA3u,
          0x5CC48AA4u, 0x5CC48AA5u, 0x5CC48AA6u, 0x5CC48AA8u, 0xC00u, 0xE00u, 0xF00u, 0x0D87DCF9u})
        hidden += line("IGZWinGen", id, box(0, 0, 4, 4));
    // The area block belongs to 0xA00, which is itself hidden, so the visible flags of the frame
    // and sub-panels count only once 0xA00 is shown.
    return line("IGZWinGen", 0x4CC48AA1, box(0, kBuyAreaY, kBuyLeftPieceWidth, kBuyAreaHeight), {}, true) +
           line("IGZWinGen", 0xA00, box(kBuyLeftPieceWidth, kBuyAreaY, 8, kBuyAreaHeight), {}, true) + children(area) +
           line("IGZWinGen", 0x2C584E6C, box(kBuyLeftPieceWidth, kBuyAreaY - 6, 100, 4), kIgnoresMouse) +
           line("IGZWinGen", 0x4CC48AA6, box(0, kBuyAreaY, 8, kBuyAreaHeight), kIgnoresMouse) +
           line("IGZWinGen", 0x4CC48AA4, box(0, kBuyAreaY, kBuyEndCapWidth, kBuyAreaHeight), kIgnoresMouse) + hidden +
           catalogWindowText();
}

std::string buildModeWindows() {
    std::string categories;
    // Twelve categories, 0xA100 to 0xAC00, are set closer than in buy mode: buttons of 28 every
    // 30, from x 4 to 362.
    for (int i = 0; i < 12; ++i)
        categories += button(0xA100 + 0x100 * static_cast<std::uint32_t>(i), 4 + 30 * i, 4, 28);
    std::string area =
        line("IGZWinGen", 0xA000, box(0, 0, kBuildCategoryFrameWidth, kBuyAreaHeight)) + children(categories);
    for (std::size_t i = 0; i < kBuildSubPanels.size(); ++i) {
        const std::uint32_t id = 0xB100 + 0x100 * static_cast<std::uint32_t>(i);
        area += buySubPanel(id, kBuildSubPanels[i]);
        // Index 6 gives 0xB700. The finished panel ends with the closing line children wrote,
        // which is cut off so that more windows fit inside and is then written again. The cut goes
        // by the length of that exact text, so a change to the closing line in children must be
        // made here too.
        if (id == 0xB700) {
            // The brush sizes sit in the elevation panel, after its button.
            area.resize(area.size() - std::string("</CHILDREN>\n").size());
            // x 84 is the second sub-category place (44 + 40), right after a single button.
            area += line("IGZWinGen", 0xB750, box(84, 4, 120, 32)) +
                    children(button(0xB751, 0, 0) + button(0xB752, 40, 0) + button(0xB753, 80, 0)) + "</CHILDREN>\n";
        }
    }
    std::string hidden;
    for (const std::uint32_t id : {0xB3u, 0xF1u, 0xF2u, 0xF3u, 0xF4u, 0xF5u, 0xACu, 0xADu})
        hidden += line("IGZWinGen", id, box(0, 0, 4, 4));
    // The same catalog window as in buy mode ends the list, under an id of its own, so both modes
    // share the halves' ids.
    return button(0xA6, 480, 8, 32) +
           line("IGZWinGen", 0xB1, box(0, kBuyAreaY, kBuyLeftPieceWidth, kBuyAreaHeight), {}, true) +
           line("IGZWinGen", 0xB2, box(0, kBuyAreaY, 2 * kBuyLeftPieceWidth, kBuyAreaHeight)) +
           line("IGZWinGen", 0xA8, box(kBuyLeftPieceWidth, kBuyAreaY, 8, kBuyAreaHeight)) + children(area) +
           line("IGZWinGen", 0xB4, box(0, kBuyAreaY, 8, kBuyAreaHeight), kIgnoresMouse) +
           line("IGZWinGen", 0xB5, box(0, kBuyAreaY, kBuyEndCapWidth, kBuyAreaHeight), kIgnoresMouse) + hidden +
           catalogWindowText(kBuildCatalogWindow);
}

} // namespace

std::string catalogWindowText(std::uint32_t id, int smallAreaHeight, int largeAreaHeight, bool shown) {
    // The small half starts shown and the large one hidden, whatever `shown` says about the window
    // around them.
    const std::string inside = line("IGZWinGen", 0x4000, box(0, 0, 8, 8)) + line("IGZWinGen", 0x3300, box(0, 0, 8, 8)) +
                               line("IGZWinGen", 0x5500, box(0, 0, 8, 8)) + catalogHalf(0x1000, smallAreaHeight, true) +
                               catalogHalf(0x2000, largeAreaHeight, false);
    // The taller half sets the height, so either fits: areas of 100 and 200 give kAreaY + 224.
    const int height = kAreaY + std::max(smallAreaHeight, largeAreaHeight) + 24;
    return line("IGZWinGen", id, box(kCatalogX, 0, kHalfWidth, height), {}, !shown) + children(inside);
}

// Gives an empty text for an instance it doesn't know; catalogEntries asks only for the four it
// does.
std::string catalogScriptText(std::uint32_t instance) {
    switch (instance) {
    case kCellScript:
        return cellScript();
    case kPopupScript:
        return popupScript();
    case kSwatchScript:
        return swatchScript();
    case kDesignScript:
        return designScript();
    default:
        return {};
    }
}

// `without` leaves out scripts only: the pictures below are entered in every case.
std::vector<RawEntry> catalogEntries(const std::vector<std::uint32_t>& without) {
    std::vector<RawEntry> made;
    for (const std::uint32_t instance : {kCellScript, kPopupScript, kSwatchScript, kDesignScript})
        if (std::find(without.begin(), without.end(), instance) == without.end())
            made.push_back(scriptEntry(kLotScriptGroup, instance, catalogScriptText(instance)));
    made.push_back(pictureEntry(kLotPictureGroup, kCellFramePicture,
                                panels::columnPicture(44, {{44, kUnaffordableColour}, {44, kAffordableColour}})));
    made.push_back(pictureEntry(kLotPictureGroup, kPopupFramePicture, panels::solidPicture(8, 8, kPopupFrameColour)));
    made.push_back(pictureEntry(kLotPictureGroup, kPopupBarPicture, panels::solidPicture(8, 8, kPopupBarColour)));
    // The columns of 4, 8 and 4 add up to 16 and each has its own colour, so the two ends can be
    // told from the middle.
    made.push_back(pictureEntry(
        kLotPictureGroup, kBarTrack,
        panels::columnPicture(16, {{4, {200, 40, 40, 255}}, {8, {40, 160, 40, 255}}, {4, {40, 40, 200, 255}}})));
    made.push_back(pictureEntry(kLotPictureGroup, kBarThumb,
                                panels::bandedPicture(16, {{16, {90, 90, 90, 255}},
                                                           {16, {230, 200, 40, 255}},
                                                           {16, {40, 200, 220, 255}},
                                                           {16, {220, 60, 200, 255}}})));
    return made;
}

// Opens the file-local builder to tests that need column constants; scriptText always passes none.
std::string controlScriptWith(const std::vector<std::string>& skewerConstants) {
    return controlScript(skewerConstants);
}

std::string liveScriptWith(bool withMasks, const std::vector<std::string>& portraitConstants) {
    return liveScript(withMasks, portraitConstants);
}

// The script ids are case labels, so they must be compile-time constants and differ from one
// another. A panel added to kPanels needs a case here, or lotUiEntries enters an empty script for
// it.
std::string scriptText(std::uint32_t instance) {
    switch (instance) {
    case kControl.script:
        return controlScript({});
    case kLive.script:
        return liveScript();
    case kSkewerFirstScript:
        return thumbnailScript(0x100);
    case kSkewerSecondScript:
        return thumbnailScript(0x200);
    case kPet.script:
        return petScript();
    case kOptions.script:
        return optionsScript();
    // The order of the ids is the order of the buttons in the row, and the second one is also the
    // copy toolScript makes.
    case kBuy.script:
        return toolScript(
            kBuy,
            {0xCC607031, 0xCC607030, 0xCC607032, 0xAE, 0xCC607035, 0xCC607036, 0xCC6070AF, 0xCC607033, 0xCC607034},
            buyModeWindows());
    case kBuild.script:
        return toolScript(kBuild, {0xA5, 0xAB, 0xA4, 0xAE, 0xAA, 0xA3, 0xAF, 0xA1, 0xA2}, buildModeWindows());
    case kHeld.script:
        return heldScript();
    case kHood.script:
        return hoodScript();
    default:
        return {};
    }
}

std::vector<RawEntry> lotUiEntries(const std::vector<std::uint32_t>& without) {
    std::vector<RawEntry> made;
    for (const LotPanel& panel : kPanels) {
        // Only the script is skipped; the panel's picture is still entered.
        if (std::find(without.begin(), without.end(), panel.script) == without.end())
            made.push_back(scriptEntry(kLotScriptGroup, panel.script, scriptText(panel.script)));
        made.push_back(pictureEntry(kLotPictureGroup, panel.picture, panels::solidPicture(8, 8, panel.colour)));
    }
    // The thumbnail scripts are entered even when `without` names them.
    for (const std::uint32_t script : {kSkewerFirstScript, kSkewerSecondScript})
        made.push_back(scriptEntry(kLotScriptGroup, script, scriptText(script)));
    // One pixel a mood, top to bottom: the 1 x 5 picture needs exactly five colours of four bytes,
    // 20 in all.
    std::vector<std::uint8_t> moods;
    for (const PanelColour& colour : kMoodRowColours)
        moods.insert(moods.end(), colour.begin(), colour.end());
    made.push_back(pictureEntry(kLotPictureGroup, kMoodColours, rgbaTgaFile(1, 5, moods)));
    made.push_back(pictureEntry(kLotPictureGroup, kThumbnailMask, rgbaTgaFile(32, 32, roundPicture(32))));
    made.push_back(pictureEntry(kLotPictureGroup, kPortraitMask, rgbaTgaFile(64, 64, roundPicture(64))));
    made.push_back(pictureEntry(kLotPictureGroup, kShadowMask, rgbaTgaFile(48, 48, roundPicture(48))));
    made.push_back(pictureEntry(kLotPictureGroup, kSkewerPicture, panels::solidPicture(8, 8, kSkewerColour)));
    made.push_back(pictureEntry(kLotPictureGroup, kTrackedPicture, panels::solidPicture(8, 8, kTrackedColour)));
    // The sale text is found by its position, so rows 0 to 3 are filled with "-" to bring it to
    // index 4.
    std::vector<Text> sale(5, Text{1, "-"});
    sale[4].text = kSaleText;
    made.push_back(tableEntry(kTextGroup, 0x88, sale));
    // 76 rows, because the last tip is at index 75.
    std::vector<Text> tips(76, Text{1, "-"});
    tips[74].text = kUnfoldTip;
    tips[75].text = kFoldTip;
    made.push_back(tableEntry(kTextGroup, kHoodTips, tips));
    for (RawEntry& entry : catalogEntries(without))
        made.push_back(std::move(entry));
    for (RawEntry& entry : wants::liveEntries())
        made.push_back(std::move(entry));
    for (RawEntry& entry : options::resources())
        made.push_back(std::move(entry));
    // One table for each headline, at consecutive instances from kWantTexts. The headline is row 0
    // and the description row 3, with two empty rows keeping the description in its place.
    for (std::uint32_t n = 0; n < kWantHeadlines.size(); ++n)
        made.push_back(tableEntry(hash::groupId("Wants"), kWantTexts + n,
                                  {{1, kWantHeadlines[n]}, {1, ""}, {1, ""}, {1, kWantText}}));
    // `without` holds script instances, so the type is checked too: a picture or table that
    // happens to share a listed instance is kept.
    for (RawEntry& entry : panels::lotPageResources())
        if (std::find(without.begin(), without.end(), entry.instance) == without.end() ||
            entry.type != kUiScriptResource)
            made.push_back(std::move(entry));
    return made;
}

} // namespace wrn::test::lot_ui
