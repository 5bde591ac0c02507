/*
 * Generates the UI scripts of the wants and Zoraology pages with the pictures and string tables
 * they use, and packs them as package entries. Small helpers each return a window's text; nesting
 * is done by joining the children's text and handing it to the parent, so a page is built from the
 * innermost window outwards. wantsEntries and zoraologyEntries wrap the finished scripts with
 * their resources, and liveEntries joins the two sets.
 */
#include "support/wants_scripts.h"

#include "support/relationship_scripts.h"
#include "support/ui_package.h"

#include <fmt/format.h>

namespace wrn::test::wants {

namespace {

constexpr std::uint32_t kLiveTexts = 0x7F96C284;
constexpr std::uint32_t kOtherTexts = 0x7FA7DC7C;

// Scripts store edges, not sizes: area(28, 28, 16, 16) gives area=(28,28,44,44).
std::string area(int x, int y, int width, int height) {
    return fmt::format("area=({},{},{},{})", x, y, x + width, y + height);
}

// A window line, shown unless `hidden`, with its children.
std::string window(const char* kind, std::uint32_t id, const std::string& place, const std::string& inside = {},
                   const std::string& extra = {}, bool hidden = false) {
    // `extra` gets a leading space only when there is some, and the closing newline lets sibling
    // windows be joined with a plain +.
    std::string out = fmt::format("<LEGACY iid={} id=0x{:08X} {}{}{}{}>\n", kind, id, place,
                                  hidden ? "" : " winflag_visible=yes", extra.empty() ? "" : " ", extra);
    if (!inside.empty()) out += "<CHILDREN>\n" + inside + "</CHILDREN>\n";
    return out;
}

std::string gen(std::uint32_t id, int x, int y, int width, int height, const std::string& inside = {},
                bool hidden = false) {
    return window("IGZWinGen", id, area(x, y, width, height), inside, {}, hidden);
}

std::string text(std::uint32_t id, int x, int y, int width, int height) {
    return window("IGZWinText", id, area(x, y, width, height), {}, "caption=\"\"");
}

std::string button(std::uint32_t id, int x, int y, int width, int height, bool hidden = false) {
    return window("IGZWinBtn", id, area(x, y, width, height), {}, {}, hidden);
}

// Doubled braces are fmt's escape for a single one, so the strip picture gives
// image={499DB772,49064F10}.
std::string image(std::uint32_t instance) { return fmt::format("image={{499DB772,{:08X}}}", instance); }

// Keeps the low eight bits, so a value past 255 wraps: 260 becomes 4. The colours of the pictures
// made below stay within range.
std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// With 7 wants the last place starts at 10 + 50 × 6 = 310 and ends at 354, inside the 400 wide
// page.
std::string layoutText(std::uint32_t id, int wants, int fears) {
    std::string inside =
        gen(0xC000, 0, kHoverY, kPageWidth, kPageHeight - kHoverY) + gen(0xD000, kAnchorX, 0, kAnchorWidth, 6);
    for (int i = 0; i < wants; ++i)
        inside += gen(0xA001 + static_cast<std::uint32_t>(i), 10 + kPlaceStep * i, kWantRowY, kSlotSide, kSlotSide);
    for (int i = 0; i < fears; ++i)
        inside += gen(0xB001 + static_cast<std::uint32_t>(i), 10 + kPlaceStep * i, kFearRowY, kSlotSide, kSlotSide);
    return gen(id, 0, 0, kPageWidth, kPageHeight, inside);
}

// Each line becomes the caption of a hidden text window, in the order given. All of them share the
// id 1, so only position tells them apart. A line goes between the quotes as it stands, without
// escaping.
std::string animationText(std::uint32_t id, const std::vector<std::string>& lines) {
    std::string captions;
    for (const std::string& line : lines)
        captions += window("IGZWinText", 1, area(0, 0, 1, 1), {}, fmt::format("caption=\"{}\"", line), true);
    return window("IGZWinGen", id, area(0, 0, kSlotSide, kSlotSide),
                  window("IGZWinGen", 0x8D9DF6D4, area(0, 0, 1, 1), captions, {}, true), image(kStripPicture), true);
}

} // namespace

std::string wantsPageText() {
    struct Row {
        std::uint32_t id;
        int wants;
        int fears;
    };
    // Each pair of want and fear counts has one layout, from 4 and 3 up to 7 and 3; 7 wants with 4
    // fears has none.
    constexpr Row rows[] = {{0x2E9E02BA, 4, 3}, {0xCE9C9E38, 4, 4}, {0xEE9C9E55, 5, 3}, {0xCE9C9F29, 5, 4},
                            {0xCE9C9F2D, 6, 3}, {0xCE9C9F40, 6, 4}, {0xCE9C9F39, 7, 3}};
    std::string layouts;
    for (const Row& row : rows)
        layouts += layoutText(row.id, row.wants, row.fears);
    return gen(kWantsPageScript, 0, 0, kPageWidth, kPageHeight, layouts);
}

std::string slotText(const std::map<std::uint32_t, std::vector<std::string>>& settings) {
    const std::string box = gen(
        0xA000, 0, 0, kSlotSide, kSlotSide,
        gen(0x2000, 0, 0, kSlotSide, kSlotSide, {}, true) + gen(0x3000, 0, 0, kSlotSide, kSlotSide, {}, true) +
            gen(11, 0, 0, kSlotSide, kSlotSide) + gen(12, 28, 28, 16, 16) + gen(10, 0, 0, 8, 8, {}, true) +
            gen(13, 36, 0, 8, 8, {}, true) + gen(15, 0, 36, 8, 8, {}, true) + button(14, 0, 0, kSlotSide, kSlotSide));
    std::string animations;
    for (const std::uint32_t id : {0x4000u, 0x5000u, 0x6000u, 0x7000u}) {
        const auto found = settings.find(id);
        // Only a missing id falls back to kFourFrames; an id mapped to an empty list gets a
        // settings window with no children.
        animations += animationText(id, found == settings.end() ? kFourFrames : found->second);
    }
    return gen(0x100, 0, 0, kSlotSide, kSlotSide, box + animations);
}

std::string popupText() {
    const std::string inside = gen(0xA0CB, 0, 0, kPopupWidth, 150) + gen(0xA0CA, 0, 0, 10, 10) +
                               gen(0xA001, 4, 4, 10, 10, {}, true) + gen(0xA002, 10, 10, 46, 46) +
                               gen(0xA003, 40, 40, 16, 16) + text(0xA004, 70, 10, 140, 20) +
                               text(0xA005, 70, 40, 140, 20) + gen(0xA006, 2, 40, 4, 40) + gen(0xA007, 10, 70, 200, 2) +
                               gen(0xA008, 10, 80, 8, 8) + text(0xA009, 10, 72, 200, 14) + gen(0xA02A, 0, 160, 50, 18);
    return gen(0x200, 0, 0, kPopupWidth, 200, inside);
}

// Red falls as green rises: frame 0 is (200, 40, 90) and frame 3 is (80, 190, 90).
Colour stripColour(int frame) { return {byte(200 - 40 * frame), byte(40 + 50 * frame), byte(90), 255}; }

Colour iconColour(int n) { return {byte(30 + 25 * n), byte(200 - 20 * n), byte(60 + 20 * n), 255}; }

std::vector<RawEntry> wantsEntries(const std::map<std::uint32_t, std::vector<std::string>>& settings) {
    std::vector<RawEntry> made{scriptEntry(panels::kScriptGroup, kWantsPageScript, wantsPageText()),
                               scriptEntry(panels::kScriptGroup, 0x49064901, slotText(settings)),
                               scriptEntry(panels::kScriptGroup, 0x49064903, popupText())};
    std::vector<std::pair<int, Colour>> frames;
    for (int frame = 0; frame < 4; ++frame)
        frames.push_back({kSlotSide, stripColour(frame)});
    made.push_back(pictureEntry(panels::kPictureGroup, kStripPicture, panels::columnPicture(kSlotSide, frames)));
    // Icons 0 to 7 take the instances 0x49064E00 to 0x49064E07, clear of the second icon at
    // 0x49064E80.
    for (int n = 0; n < 8; ++n)
        made.push_back(pictureEntry(panels::kPictureGroup, kFirstIcon + static_cast<std::uint32_t>(n),
                                    panels::solidPicture(kIconSide, kIconSide, iconColour(n))));
    made.push_back(pictureEntry(panels::kPictureGroup, kSecondIcon, panels::solidPicture(16, 16, kSecondIconColour)));
    return made;
}

std::string zoraologyPageText() {
    std::string tabs;
    const std::uint32_t order[5] = {0x40000000, 0x50000000, 0x60000000, 0x70000000, 0x80000000};
    for (int k = 0; k < 5; ++k)
        tabs += button(order[k], 40 * k, 0, 36, 16);
    // Builds one half of the interests page. The low digit of `base` is 0, so OR works as adding:
    // 0x2000 | 6 is 0x2006. Both halves fill the same rectangle and differ in area height, 60
    // against 120, and in their mark ids.
    const auto half = [](std::uint32_t base, int areaHeight, std::uint32_t on, std::uint32_t off) {
        return gen(base, 0, 0, 300, 200,
                   gen(base | 6, 0, 20, kInterestAreaWidth, areaHeight) + button(base | 4, 0, 0, 16, 16, true) +
                       button(base | 5, 20, 0, 16, 16, true) + button(base | 9, 40, 0, 16, 16) + gen(on, 60, 0, 8, 8) +
                       gen(off, 70, 0, 8, 8));
    };
    const std::string interests =
        gen(0x20000000, 0, 20, 300, 200,
            half(0x1000, 3 * kCellHeight, 0xA1, 0xA2) + half(0x2000, 6 * kCellHeight, 0xB1, 0xB2));
    std::string slots;
    for (int k = 0; k < 3; ++k)
        slots += gen(0x1001 + static_cast<std::uint32_t>(k), 70 * k, 0, 60, 40,
                     button(5, 0, 0, 60, 40) + gen(6, 10, 0, kAttractionSide, kAttractionSide), true);
    const std::string chemistry = gen(0xA0000000, 0, 20, 300, 200, gen(0x1000, 0, 0, 300, 100, slots));
    // 0x1000, 0x1006, 0xA1 and 0xA2 are also used on the interests page, so an id alone does not
    // name one window; the page around it has to be known.
    const std::string hobbies = gen(
        0xB0000000, 0, 20, 300, 200,
        gen(0x1000, 0, 0, 300, 200, gen(0x1006, 0, 0, 250, 100) + gen(0xA1, 260, 0, 8, 8) + gen(0xA2, 270, 0, 8, 8)));
    const std::string pages =
        panels::personalityScriptText() + relations::memoriesPageText() + interests + chemistry + hobbies;
    // The root window's id is 0x4820, while the script is stored under the instance 0x49064820.
    return gen(0x4820, 0, 0, 300, 240, tabs + pages);
}

// Attraction 1 gives (26, 225, 123) and attraction 34 gives (224, 60, 222), so no channel wraps
// between them.
Colour attractionColour(int attraction) {
    return {byte(20 + 6 * attraction), byte(230 - 5 * attraction), byte(120 + 3 * attraction), 255};
}

std::string interestName(int interest) { return "interest " + std::to_string(interest); }
std::string hobbyName(int hobby) { return "hobby " + std::to_string(hobby); }
std::string attractionTip(int attraction) { return "attraction " + std::to_string(attraction); }

std::vector<RawEntry> zoraologyEntries() {
    const std::string interestCell =
        gen(0x100, 0, 0, kInterestCellWidth, kCellHeight,
            text(1, 0, 0, 40, kCellHeight) + gen(2, kCellBarX, kCellBarY, 50, 6, gen(3, 0, 0, 50, 6)));
    // The 60 wide holder takes the 50 wide bar, a gap of 2 and the 6 wide favourite mark; the
    // token mark ends at 120, the cell's right edge.
    const std::string hobbyCell =
        gen(0x100, 0, 0, kHobbyCellWidth, kCellHeight,
            text(1, 0, 0, 50, kCellHeight) +
                gen(2, 50, kCellBarY, 60, 6, gen(3, 0, 0, 50, 6) + gen(5, 52, 0, 6, 6, {}, true)) +
                gen(7, 114, 0, 6, 6, {}, true));
    std::vector<RawEntry> made{
        scriptEntry(panels::kScriptGroup, kZoraologyPageScript, zoraologyPageText()),
        scriptEntry(panels::kScriptGroup, 0x4906500E, interestCell),
        scriptEntry(panels::kScriptGroup, 0x0BB40013, hobbyCell),
        pictureEntry(panels::kPictureGroup, 0xAB201945, panels::solidPicture(50, 6, kHobbyBarColour))};
    struct Group {
        std::uint32_t base;
        int first;
        int count;
    };
    // Each group numbers its pictures from 1, while attractions run on across the groups: 1 to 14,
    // 15 to 30, 31 to 34.
    for (const Group& group : {Group{0x30010000, 1, 14}, Group{0x30020000, 15, 16}, Group{0x30030000, 31, 4}}) {
        // The instance spells n's decimal digits as hex digits: n = 14 gives 1 × 16 + 4 = 0x14, so
        // 0x30010014. In the second group n = 16 is attraction 15 + 16 - 1 = 30.
        for (int n = 1; n <= group.count; ++n)
            made.push_back(pictureEntry(panels::kPictureGroup,
                                        group.base | static_cast<std::uint32_t>((n / 10) * 16 + n % 10),
                                        panels::solidPicture(20, 20, attractionColour(group.first + n - 1))));
    }
    std::vector<Text> interests;
    for (int i = 0; i < 18; ++i)
        interests.push_back({1, interestName(i)});
    std::vector<Text> hobbies;
    for (int i = 0; i < 10; ++i)
        hobbies.push_back({1, hobbyName(i)});
    std::vector<Text> tips;
    // Attractions count from 1, so tip a sits at position a - 1 of its table; interests and
    // hobbies start at 0 and sit at their own number.
    for (int a = 1; a <= 34; ++a)
        tips.push_back({1, attractionTip(a)});
    made.push_back(tableEntry(kLiveTexts, 0x8C, interests));
    made.push_back(tableEntry(kLiveTexts, 0xF2, hobbies));
    made.push_back(tableEntry(kOtherTexts, 0xE1, tips));
    return made;
}

std::vector<RawEntry> liveEntries() {
    std::vector<RawEntry> made = wantsEntries();
    // The loop keeps the returned vector alive until it ends, so its entries can be moved out.
    for (RawEntry& entry : zoraologyEntries())
        made.push_back(std::move(entry));
    return made;
}

} // namespace wrn::test::wants
