#include "support/lot_ui_scripts.h"

#include "support/panel_scripts.h"
#include "support/ui_package.h"

#include <fmt/format.h>

#include <algorithm>

namespace wrn::test::lot_ui {

namespace {

constexpr std::uint32_t kTextGroup = 0x7FA7DC7C;
constexpr std::uint32_t kHoodTips = 0xBB41;

std::string box(int x, int y, int width, int height) {
    return fmt::format("area=({},{},{},{})", x, y, x + width, y + height);
}

// A window line: its kind, id, place and whatever else it needs; shown unless `hidden`.
std::string line(const char* kind, std::uint32_t id, const std::string& area, const std::string& extra = {},
                 bool hidden = false) {
    return fmt::format("<LEGACY iid={} id=0x{:08X} {}{}{}{}>\n", kind, id, area, hidden ? "" : " winflag_visible=yes",
                       extra.empty() ? "" : " ", extra);
}

std::string button(std::uint32_t id, int x, int y, int side = 32) {
    return line("IGZWinBtn", id, box(x, y, side, side));
}

std::string children(const std::string& inside) { return "<CHILDREN>\n" + inside + "</CHILDREN>\n"; }

// A panel's top window showing its picture, its children inside.
std::string panelWindow(const LotPanel& panel, const std::string& inside) {
    const std::string picture =
        fmt::format("image={{{:08X},{:08X}}} imagerect=(0,0,8,8)", kLotPictureGroup, panel.picture);
    return line("IGZWinGen", 0x1, box(0, 0, panel.width, panel.height), picture) + children(inside);
}

std::string marker(const LotPanel& panel) {
    return line("IGZWinText", 0x5001, box(0, panel.height, 1, 1), fmt::format("caption=\"{:X}:bl\"", kAnchorSpot),
                true);
}

std::string controlScript() {
    std::string wallMenu = line("IGZWinGen", 5, box(0, 0, 140, 48), "winflag_ignoremouse=yes");
    for (std::uint32_t id = 1; id <= 4; ++id)
        wallMenu += button(id, 4 + 34 * static_cast<int>(id - 1), 8);
    std::string inside = line("IGZWinGen", kAnchorSpot, box(0, 0, 1, 1), {}, true) + button(0x37D97B25, 8, 8) +
                         button(0x67D97B2A, 48, 8) + button(0x77D97B28, 88, 8) + button(0x67D97B2F, 128, 8) +
                         button(0x27D97B2D, 168, 8) +
                         line("IGZWinText", 0x3000, box(210, 8, 120, 20), "caption=\"20000\"");
    for (std::uint32_t m = 0; m < 4; ++m)
        inside += button(0x1100 + m, 340, 8);
    inside += button(0x2000, 380, 8) + button(0x2001, 420, 8) + button(0x7000, 460, 8) + button(0x1001, 500, 8) +
              button(0x1000, 540, 8) + button(0x1002, 500, 48) + button(0x1003, 540, 48) +
              line("IGZWinGen", 0x4000, box(330, 44, 140, 48)) + children(wallMenu);
    return panelWindow(kControl, inside) +
           line("IGZWinText", 0x12345678, box(0, 0, 40, 16), "caption=\"version\"", true);
}

// The clock, pause and speed controls both live panels share, with the pets background pair by the speeds.
std::string speedControls() {
    const std::string speeds = button(0x57E01CC1, 0, 0) + button(0x37E01CC3, 40, 0) + button(0x47E01CC5, 80, 0) +
                               line("IGZWinGen", 0xA94E97E3, box(120, 0, 30, 32)) +
                               line("IGZWinGen", 0xA94E97E4, box(120, 0, 30, 32), {}, true);
    return line("IGZWinText", 0x37D82A93, box(8, 8, 90, 16), "caption=\"12:00\"") + button(0x27D7258F, 8, 30) +
           line("IGZWinGen", 0x10, box(50, 30, 150, 32)) + children(speeds);
}

std::string portraitFrame() {
    return line("IGZWinGen", 0x4BDEFFA4, box(210, 8, 80, 80)) +
           children(line("IGZWinGen", 0x4BDEFFAA, box(0, 0, 8, 8)));
}

std::string liveScript() {
    return panelWindow(kLive, marker(kLive) + speedControls() + portraitFrame() +
                                  line("IGZWinGen", 0x1320BD2F, box(8, 70, 90, 40)) +
                                  line("IGZWinGen", 0x20, box(110, 70, 90, 40)));
}

std::string petScript() {
    return panelWindow(kPet, marker(kPet) + speedControls() + portraitFrame() +
                                 line("IGZWinGen", 0x7235F4C7, box(8, 70, 90, 40)) +
                                 line("IGZWinGen", 0x21, box(110, 70, 90, 40)));
}

std::string optionsScript() {
    return panelWindow(kOptions, marker(kOptions) + button(0xA210, 8, 8) + button(0xA220, 48, 8) +
                                     button(0xA230, 88, 8) + line("IGZWinGen", 0xA211, box(8, 60, 90, 40)));
}

// A tool panel with its nine tool buttons in a row, and a second copy of the first tool further in.
std::string toolScript(const LotPanel& panel, const std::array<std::uint32_t, 9>& ids) {
    std::string inside = marker(panel);
    for (std::size_t slot = 0; slot < ids.size(); ++slot)
        inside += button(ids[slot], 8 + 40 * static_cast<int>(slot), 8);
    inside += line("IGZWinGen", 0x30, box(8, 60, 200, 40)) + children(button(ids[1], 0, 0));
    return panelWindow(panel, inside);
}

std::string heldScript() {
    return panelWindow(kHeld, marker(kHeld) + line("IGZWinGen", 0x30, box(8, 8, 100, 40)) + children(button(2, 0, 0)));
}

std::string hoodScript() {
    const std::string toggle = line("IGZWinBtn", 0x46000005, box(4, 4, 32, 32), "tips=yes tiptext=\"toggle\"");
    const std::string strip =
        line("IGZWinGen", 1, box(0, 0, 300, 40)) + button(2, 4, 4) +
        line("IGZWinText", 3, box(40, 8, 100, 24), "font=HoodNameLarge caption=\"name\"") +
        line("IGZWinText", 179, box(40, 8, 100, 24), "font=HoodNameMiddle caption=\"name\"") +
        line("IGZWinText", 163, box(40, 8, 100, 24), "font=HoodNameSmall caption=\"name\"") +
        line("IGZWinBtn", 5, box(260, 4, 32, 32), fmt::format("tips=yes tiptext=\"{}\"", kHoodTipTemplate));
    return panelWindow(kHood, line("IGZWinGen", 0x46BE0000, box(0, 0, 40, 40)) + children(toggle) +
                                  line("IGZWinGen", 0x46BE0001, box(40, 0, 360, 40)) + children(strip));
}

} // namespace

std::string scriptText(std::uint32_t instance) {
    switch (instance) {
    case kControl.script:
        return controlScript();
    case kLive.script:
        return liveScript();
    case kPet.script:
        return petScript();
    case kOptions.script:
        return optionsScript();
    case kBuy.script:
        return toolScript(kBuy, {0xCC607031, 0xCC607030, 0xCC607032, 0xAE, 0xCC607035, 0xCC607036, 0xCC6070AF,
                                 0xCC607033, 0xCC607034});
    case kBuild.script:
        return toolScript(kBuild, {0xA5, 0xAB, 0xA4, 0xAE, 0xAA, 0xA3, 0xAF, 0xA1, 0xA2});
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
        if (std::find(without.begin(), without.end(), panel.script) == without.end())
            made.push_back(scriptEntry(kLotScriptGroup, panel.script, scriptText(panel.script)));
        made.push_back(pictureEntry(kLotPictureGroup, panel.picture, panels::solidPicture(8, 8, panel.colour)));
    }
    std::vector<Text> tips(76, Text{1, "-"});
    tips[74].text = kUnfoldTip;
    tips[75].text = kFoldTip;
    made.push_back(tableEntry(kTextGroup, kHoodTips, tips));
    return made;
}

} // namespace wrn::test::lot_ui
