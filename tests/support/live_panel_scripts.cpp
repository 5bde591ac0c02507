/*
 * Writes UI scripts as nested window text and packs them, with pictures of plain colours, into
 * package entries. The small helpers each return the text of one window or group, and the larger
 * functions join such texts and hand them on as the children of an outer window. The table
 * kPageScripts ties a page together: its index gives the page's root id and its picture's id, both
 * when the script is written and when the pictures are packed. Nothing is kept between calls, so a
 * test can ask for any part in any order.
 */
#include "support/live_panel_scripts.h"
#include "support/ui_package.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The scripts of the live panel, the pet panel, their pages and the options box.
namespace wrn::test::panels {

namespace {

// Children are finished window texts, put in a block after the window's own tag; extra goes inside
// the tag as further attributes. The id is padded to eight hex digits, so 0xA241 is written as
// 0x0000a241.
std::string win(const char* kind, std::uint32_t id, int left, int top, int right, int bottom,
                const std::string& children = "", bool visible = true, const std::string& extra = "") {
    // The fixed text, a ten-letter kind, the id and four full-length ints come to less than 120
    // characters, so nothing is cut off; the parts of free length, extra and children, are added
    // outside this buffer.
    char head[200];
    std::snprintf(head, sizeof head, "<LEGACY iid=%s id=0x%08x area=(%d,%d,%d,%d) winflag_visible=%s", kind, id, left,
                  top, right, bottom, visible ? "yes" : "no");
    std::string text = head + (extra.empty() ? "" : " " + extra) + ">\n";
    if (!children.empty()) text += "<CHILDREN>\n" + children + "</CHILDREN>\n";
    return text;
}

std::string gen(std::uint32_t id, int left, int top, int right, int bottom, const std::string& children = "",
                bool visible = true, const std::string& extra = "") {
    return win("IGZWinGen", id, left, top, right, bottom, children, visible, extra);
}

std::string button(std::uint32_t id, int left, int top, int right, int bottom, const std::string& children = "") {
    return win("IGZWinBtn", id, left, top, right, bottom, children);
}

// A list part: its previous, next and size buttons, its cell area and the window it hides.
std::string listPart(std::uint32_t high, int areaHeight) {
    // The ids are made by OR, so the low four bits of high must be clear: 0x2000 gives 0x2004,
    // 0x2005, 0x2009, 0x2006 and 0x2008.
    return button(high | 0x004, 0, 0, 10, 10) + button(high | 0x005, 10, 0, 20, 10) +
           button(high | 0x009, 20, 0, 30, 10) + gen(high | 0x006, 5, 10, 5 + kRewardsAreaWidth, 10 + areaHeight) +
           gen(high | 0x008, 0, 0, 5, 5);
}

std::string aspirationButton(std::uint32_t id) {
    std::string children;
    // The eight children share one place and differ in their ids alone, which repeat in both
    // aspiration buttons.
    for (std::uint32_t n = 1; n <= 8; ++n)
        children += button(n, 0, 0, 20, 20);
    return button(id, 200, 0, 220, 20, children);
}

std::vector<std::uint8_t> whiteMask(std::uint8_t alpha) { return solidPicture(4, 4, {255, 255, 255, alpha}); }

} // namespace

// Child ids are unique only within their own list: the part 0x1000 and its buttons come back in
// the tab-1, tab-2 and tab-3 lists, so a search has to start from the list's window and not from
// the page.
std::string rewardsPageText() {
    std::string children;
    for (std::uint32_t id : {0x20000000u, 0x10000000u, 0x40000000u, 0x30000000u, 0x1E000000u, 0x1D000000u, 0x1C000000u,
                             0x1B000000u, 0x18000000u, 0x17000000u, 0x12000000u, 0x11000000u})
        children += gen(id, 0, 0, 300, 150);
    children +=
        gen(0x13000000, 10, 20, 190, 150,
            gen(0x1000, 0, 0, 180, 60, listPart(0x1000, 50)) + gen(0x2000, 0, 0, 180, 120, listPart(0x2000, 100)));
    children += gen(0x60000000, 10, 20, 190, 150, listPart(0x1000, 50) + win("IGZWinText", 161, 0, 70, 100, 85));
    children += gen(0x50000000, 10, 20, 190, 150, listPart(0x1000, 50));
    children += gen(0x19000000, 10, 20, 190, 150);
    // Of the four windows in the empty inventory, the last starts hidden and the others are
    // visible.
    children += gen(0x16000000, 10, 20, 190, 150,
                    gen(0x16001000, 0, 0, 5, 5) + gen(0x16001001, 0, 0, 5, 5) + gen(0x16001002, 0, 0, 5, 5) +
                        gen(0x16001003, 0, 0, 5, 5, "", false));
    children += aspirationButton(0xC0000000) + aspirationButton(0xD0000000);
    for (std::uint32_t id : {0xA0000000u, 0xB0000000u, 0x14000000u, 0x1A000000u, 0x80000000u, 0x90000000u, 0x70000000u})
        children += button(id, 230, 0, 250, 20);
    for (std::uint32_t id : {0xE0000000u, 0xE0000001u, 0xE0000005u})
        children += gen(id, 260, 0, 270, 10);
    return gen(kRewardsPage, 0, 0, 300, 150, children);
}

// The button and the price tip cover the whole cell, while the count text takes the bottom 12
// units: in a cell 50 high it runs from y 38 to 50. A cell has to be at least 12 high for that
// strip to start inside it.
std::string rewardsCellText(int width, int height, bool withIcon) {
    std::string children =
        button(0xA001, 0, 0, width, height) + gen(0xA002, 2, 2, 6, 6) + gen(0xA003, 0, 0, width, height);
    if (withIcon) children += gen(0xA006, 8, 2, 12, 6);
    children += win("IGZWinText", 0x2000, 0, height - 12, width, height);
    return gen(0x100, 0, 0, width, height, children);
}

std::vector<RawEntry> rewardsResources(int cellWidth, int cellHeight, bool withTab3Cells) {
    // The page script has to stay the first entry, because pageResources erases the front one and
    // adds the page again with the others.
    std::vector<RawEntry> all{scriptEntry(kScriptGroup, kRewardsPage, rewardsPageText()),
                              scriptEntry(kScriptGroup, kTab2CellScript, rewardsCellText(cellWidth, cellHeight, false)),
                              scriptEntry(kScriptGroup, kTab1CellScript, rewardsCellText(cellWidth, cellHeight, true)),
                              pictureEntry(kPictureGroup, 0xB0357, whiteMask(kAvailableMaskAlpha)),
                              pictureEntry(kPictureGroup, 0xB0358, whiteMask(kUnavailableMaskAlpha)),
                              pictureEntry(kPictureGroup, 0xB0349, whiteMask(200)),
                              pictureEntry(kPictureGroup, 0xB0346, whiteMask(32))};
    if (withTab3Cells)
        all.push_back(scriptEntry(kScriptGroup, kTab3CellScript, rewardsCellText(cellWidth, cellHeight, false)));
    return all;
}

std::string optionsBoxText() {
    return gen(0x0BB00001, 0, 0, kOptionsBoxWidth, kOptionsBoxHeight,
               gen(0xA100, kOptionsOwnPartX, 10, 280, 50) + gen(0xA200, 0, 60, 300, 70) +
                   button(0xA241, 10, 80, 40, 95) + button(0xA242, 50, 80, 80, 95) + button(0xA243, 90, 80, 120, 95));
}

// The root is written as hidden, unlike that of the options box.
std::string optionsPageText(int width, int height) {
    return gen(0x0BB00100, 0, 0, width, height, gen(1, 5, 5, 10, 10), false);
}

namespace {

constexpr std::uint32_t kFramePicture = 0x0B100001;
constexpr std::uint32_t kTabPicture = 0x0B100002;
// Pages take ids upwards from here by their index in kPageScripts, so the eight pages use
// 0x0B100010 to 0x0B100017. The job picture's id below leaves room for 32 pages before the two
// would meet.
constexpr std::uint32_t kFirstPagePicture = 0x0B100010;
constexpr std::uint32_t kAdultJobPicture = 0x0B100030;

// Meant for the extra argument of win or gen, which puts it inside the window's tag.
std::string pictured(std::uint32_t picture) {
    char text[40];
    std::snprintf(text, sizeof text, "image={499db772,%08x}", picture);
    return text;
}

// Lays the buttons side by side from x 0 and ends with the window 0x8B85BADD, 10 wide. Five
// buttons put that window at x 100 and make the bar 110 wide; four put it at 80 and make it 90
// wide.
std::string tabBar(std::uint32_t id, int left, const std::vector<std::uint32_t>& buttons, bool visible = true) {
    std::string children;
    int x = 0;
    for (std::uint32_t button : buttons) {
        // The button 0x8B85BA4E is hidden but still takes up its place, so what follows it doesn't
        // move.
        children += win("IGZWinBtn", button, x, 0, x + kTabButtonSide, kTabButtonSide, "", button != 0x8B85BA4E,
                        pictured(kTabPicture));
        x += kTabButtonSide;
    }
    children += gen(0x8B85BADD, x, 0, x + 10, 10);
    return gen(id, left, 0, left + x + 10, kTabButtonSide, children, visible);
}

std::string cap(std::uint32_t id, int width = kCapWidth) { return gen(id, 0, 0, width, 100); }

// The needs layouts 0xA003 to 0xA00A from below the tab bars to the page's bottom, each with the slots 161 to 168
// (120 × 20) close enough for eight bars to fit.
std::string needsLayouts(int width, int height) {
    constexpr int kTop = 22;
    constexpr int kSlotStep = 16;
    std::string layouts;
    for (std::uint32_t layout = 0xA003; layout <= 0xA00A; ++layout) {
        std::string slots;
        for (std::uint32_t slot = 161; slot <= 168; ++slot) {
            // Slots are 20 high but start 16 apart, so neighbours overlap by 4: slot 161 covers y
            // 0 to 20 and slot 162 starts at 16.
            const int y = static_cast<int>(slot - 161) * kSlotStep;
            slots += gen(slot, 10, y, 130, y + 20);
        }
        layouts += gen(layout, 0, kTop, width, height, slots);
    }
    return layouts;
}

// Gives what goes inside a page's root window. A script without a case, such as the wants page
// 0x49064900, gets no children; the rewards page never comes here, since pageScriptText answers
// for it first.
std::string pageChildren(std::uint32_t script) {
    switch (script) {
    case 0x49064905:
        return gen(0xA001, 0, 0, 10, 10) + gen(0xA002, 10, 0, 20, 10) +
               needsLayouts(pageScript(script).width, pageScript(script).height);
    case 0x49064820:
        return gen(0xA001, 0, 0, 10, 10) + gen(0xA002, 10, 0, 20, 10);
    case 0x49065002: {
        // The small view with its thumbnail area and the five filter buttons in the tab buttons' picture, so that a
        // filter's checked look shows; the page's middle stays clear.
        std::string filters;
        // Five buttons of 20 from x 100 end at x 200, inside the page's width of 220.
        int x = kFilterButtonsLeft;
        for (std::uint32_t id : kRelationshipFilterIds) {
            filters += win("IGZWinBtn", id, x, 0, x + kTabButtonSide, kTabButtonSide, "", true, pictured(kTabPicture));
            x += kTabButtonSide;
        }
        const PageScript& page = pageScript(script);
        return button(0x1009, 0, 0, 10, 10) +
               gen(0x1000, 0, 0, page.width, page.height, gen(0x1006, 0, 100, page.width, page.height) + filters);
    }
    // The sub-page covers (20, 15) to (220, 115) of a page 240 × 130, so a border of the page's
    // own colour stays around it once it's shown.
    case 0x49065003:
        return gen(kAdultJobPage, kAdultJobX, kAdultJobY, kAdultJobX + kAdultJobWidth, kAdultJobY + kAdultJobHeight, "",
                   false, pictured(kAdultJobPicture));
    case 0xFEED2006: {
        std::string rows;
        for (std::uint32_t id : {161u, 164u, 165u, 167u, 169u, 0x71ECC381u, 0x71ECC38Bu, 0x71ECC38Cu, 0xD002u})
            rows += gen(id, 0, 0, 10, 10);
        return rows;
    }
    case 0xFEED2008: {
        std::string parts;
        // Each step adds a button and its hidden sub-page: n = 2 gives the button 179 at x 40 and
        // the sub-page 0x30000000.
        for (std::uint32_t n = 0; n < 4; ++n)
            parts += button(177 + n, 20 * static_cast<int>(n), 0, 20 * static_cast<int>(n) + 20, 20) +
                     gen((n + 1) << 28, 0, 20, 100, 100, "", false);
        // The five trait windows lie on one another and use the same child ids, so a child has to
        // be looked up through its trait window.
        for (std::uint32_t k = 0; k < 5; ++k)
            parts +=
                gen(0x1000 + k, 0, 0, 30, 10, gen(1, 0, 0, 10, 10) + gen(2, 10, 0, 20, 10) + gen(3, 20, 0, 30, 10));
        return parts + gen(0x1006, 100, 0, 108, 8, "", false) + gen(0x1007, 100, 0, 110, 10);
    }
    default:
        return "";
    }
}

} // namespace

std::string livePanelWindows(const std::string& backs) {
    // The last of the five is the one that tabBar hides.
    const std::vector<std::uint32_t> tabs{0x0D8AB291, 0x17DEFBF5, 0x57DEFBF4, 0x47DEFBF2, 0x8B85BA4E};
    // The frame first and the tab bars after the page holder, so that the bars are drawn over both and take the
    // clicks where a tall page reaches up to them.
    std::string children =
        gen(0xA94E97F5, 0, 0, 50, 100, "", true, pictured(kFramePicture)) + backs + gen(0xA94E97E7, 0, 0, 10, 10) +
        gen(0xA94E97E5, 0, 0, 100, 30) + gen(0xA94E97F3, 0, 0, 20, 100) + gen(0xA94E97F1, 0, 0, 20, 100) +
        gen(0x49064801, 0, 0, 20, 20) + gen(0x49064802, 0, 0, 20, 20) +
        gen(0xCD8B8B10, 10, 100, 50, 120, button(0xCD8B8B19, 0, 0, 20, 20) + button(0xCD8B8B1A, 20, 0, 40, 20), false) +
        gen(0x2E9CAC56, 60, 100, 70, 110) + button(0x00BB0001, 80, 100, 100, 120);
    for (std::uint32_t id : {0xA94E97F2u, 0xA94E97E6u, 0xA94E97EBu, 0xA94E97ECu})
        children += cap(id);
    // Both bars get the same buttons, so a button's id alone doesn't say which bar it belongs to.
    children += gen(0xA94E97EA, 0, 0, 10, 10) + tabBar(0xA94E97E8, 0, tabs) + tabBar(0xA94E97F4, 0, tabs);
    for (std::uint32_t id = 0xCD8B8B11; id <= 0xCD8B8B18; ++id)
        children += gen(id, 110, 100, 120, 110);
    return children + ageMeterScriptText();
}

std::string liveRootText() {
    return gen(kLiveRoot, 0, 0, 800, 300,
               livePanelWindows(gen(0xA94E97F7, 0, 100, 300, 300) + gen(0xA94E97F6, 0, 100, 700, 300)));
}

// The tab bar is written hidden here, and with four tabs, as the pet's list leaves out the one
// that tabBar would hide.
std::string petRootText() {
    std::string children = gen(0xA94E97EA, 10, 0, 20, 10) +
                           tabBar(0x31D5BA3A, 0, {0x0D8AB291, 0x17DEFBF5, 0x57DEFBF4, 0x47DEFBF2}, false) +
                           button(0x49064809, 120, 0, 140, 20) + gen(0x49064801, 0, 0, 20, 20) +
                           cap(0xA94E97EB, kCapWidth) + gen(0xA94E97F5, 20, 200, 60, 300) +
                           gen(0xD152176B, 100, 200, 140, 300) + gen(0x4906480B, 0, 200, 10, 300);
    children += ageMeterScriptText();
    return gen(kPetRoot, 0, 0, 400, 300, children);
}

// Returns a reference into kPageScripts itself and not a copy; pageScriptText needs that to work
// out the index.
const PageScript& pageScript(std::uint32_t script) {
    for (const PageScript& page : kPageScripts)
        if (page.script == script) return page;
    // An unknown script gets the first entry, the wants page, so callers have a size and a colour
    // in any case.
    return kPageScripts[0];
}

std::string pageScriptText(std::uint32_t script) {
    // The rewards page has a root id of its own and names no picture, so it skips the numbering by
    // index.
    if (script == kRewardsPage) return rewardsPageText();
    const PageScript& page = pageScript(script);
    // The distance from the table's start is the page's index: 0x49065002 is entry 2, which gives
    // the root 0x0B200002 and the picture 0x0B100012.
    const auto index = static_cast<std::uint32_t>(&page - kPageScripts.data());
    return gen(0x0B200000 + index, 0, 0, page.width, page.height, pageChildren(script), true,
               pictured(kFirstPagePicture + index));
}

namespace {

// The rewards page's resources, the page scripts but those left out, and the pictures of the pages, the frame and
// the tab buttons.
std::vector<RawEntry> pageResources(const std::vector<std::uint32_t>& without) {
    std::vector<RawEntry> all = rewardsResources();
    all.erase(all.begin()); // the rewards page comes with the other pages
    for (std::size_t k = 0; k < kPageScripts.size(); ++k) {
        const PageScript& page = kPageScripts[k];
        // Only the script is left out. The picture is still added, so a test can drop a page
        // without changing the ids or pictures of the others.
        if (std::find(without.begin(), without.end(), page.script) == without.end())
            all.push_back(scriptEntry(kScriptGroup, page.script, pageScriptText(page.script)));
        all.push_back(pictureEntry(kPictureGroup, kFirstPagePicture + static_cast<std::uint32_t>(k),
                                   solidPicture(8, 8, page.colour)));
    }
    all.push_back(pictureEntry(kPictureGroup, kFramePicture, solidPicture(8, 8, kFrameColour)));
    all.push_back(pictureEntry(kPictureGroup, kAdultJobPicture, solidPicture(8, 8, kAdultJobColour)));
    // One frame of kTabButtonSide for each colour, in the order of kTabFrameColours.
    std::vector<std::pair<int, Colour>> frames;
    for (const Colour& colour : kTabFrameColours)
        frames.emplace_back(kTabButtonSide, colour);
    all.push_back(pictureEntry(kPictureGroup, kTabPicture, columnPicture(kTabButtonSide, frames)));
    return all;
}

} // namespace

// The default 0 matches no entry of kPageScripts, so no page is left out.
std::vector<RawEntry> liveResources(std::uint32_t withoutScript, int withoutSign) {
    std::vector<RawEntry> all = pageResources({withoutScript});
    for (RawEntry& entry : personalityPictures(withoutSign))
        all.push_back(std::move(entry));
    // All twelve texts are written whatever withoutSign says; that number affects the pictures
    // alone.
    std::vector<Text> signs;
    for (int n = 1; n <= 12; ++n)
        signs.push_back({1, "Sign " + std::to_string(n)});
    all.push_back(tableEntry(0x7F96C284, 0x90, signs));
    return all;
}

// The two scripts left out are the wants and Zoraology pages, whose pictures are still included.
std::vector<RawEntry> lotPageResources() { return pageResources({0x49064900, 0x49064820}); }

} // namespace wrn::test::panels
