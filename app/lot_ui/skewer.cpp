/*
 * Shows a household's thumbnails in up to two main columns that stand on an anchor in the lot UI,
 * with further columns for those that don't fit. attach comes first, since it supplies the screen,
 * the frame, the spacing constants and the pictures. setHousehold then loads one script window per
 * member and fills entries, the list that the setters search by id and layout walks. The selected
 * and tracked ids are kept outside entries, so they survive a new household.
 */
#include "app/lot_ui/skewer.h"

#include "content/ui/ui_meters.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"
#include "diag/log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace app {

namespace {

// The column pieces inside the frame, bottom to top: 0xA004 the foot, 0xA002 group 1's column with 0xA003 and
// 0xA001 above it, 0xA005 group 2's foot, 0xA007 its column and 0xA006 its cap.
constexpr std::uint32_t kTop1 = 0xA001;
constexpr std::uint32_t kColumn1 = 0xA002;
constexpr std::uint32_t kCap1 = 0xA003;
constexpr std::uint32_t kFoot = 0xA004;
constexpr std::uint32_t kFoot2 = 0xA005;
constexpr std::uint32_t kTop2 = 0xA006;
constexpr std::uint32_t kColumn2 = 0xA007;

// Cleared as a whole for a pet before its single icon is shown, so an icon used for pets must be
// listed here to be hidden again.
constexpr std::array<std::uint32_t, 11> kAwayIcons{0x5000, 0x7000, 0xA000, 0x900A, 0xA00A, 0xB00A,
                                                   0xC00A, 0xD00A, 0xD00B, 0x6000, 0x8000};

// Every other member's icons and the bit each stands for; 0x5000 and 0xC00A share bit 0x1 and the flag decides.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 8> kPersonAwayIcons{{{0x6000, 0x2},
                                                                                   {0x7000, 0x4},
                                                                                   {0x8000, 0x8},
                                                                                   {0x900A, 0x20},
                                                                                   {0xB00A, 0x40},
                                                                                   {0xA00A, 0x80},
                                                                                   {0xD00A, 0x100},
                                                                                   {0xD00B, 0x200}}};

// Taller of the limit and the wanted height, never above the wanted one: a column grows with its members only up to
// its ceiling, and never shrinks below 100 pixels for it.
int columnHeight(int roomLimit, int wanted) { return std::max(0, std::min(std::max(100, roomLimit), wanted)); }

} // namespace

void Skewer::attach(wrn::ui::Screen& on, int skewerWindow) {
    screen = &on;
    window = skewerWindow;
    frame = screen->find(window, kFrame);
    readConstants();
    moodColours = screen->data().image(kPictureGroup, kMoodColours).value_or(wrn::tga::Pixels{});
    thumbnailMask = screen->data().image(kPictureGroup, kThumbnailMask).value_or(wrn::tga::Pixels{});
    // Without a frame, setHousehold and layout return at once, so no thumbnail is ever loaded.
    if (frame < 0) return;
    screen->setVisible(frame, false);
    screen->detach(frame, window);
}

void Skewer::readConstants() {
    const std::vector<std::string> lines = screen->childTexts(screen->find(frame, kConstants));
    const std::array<std::pair<const char*, std::int32_t*>, 9> named{{{"kThumbnailOffsetX", &offsetX},
                                                                      {"kThumbnailSpacer", &spacer},
                                                                      {"kOverflowCeiling", &overflowCeiling},
                                                                      {"kThumbnailTopMargin1", &topMargin1},
                                                                      {"kThumbnailTopMargin2", &topMargin2},
                                                                      {"kThumbnailBottomMargin1", &bottomMargin1},
                                                                      {"kThumbnailBottomMargin2", &bottomMargin2},
                                                                      {"kSkewerCeiling1", &ceiling1},
                                                                      {"kSkewerCeiling2", &ceiling2}}};
    // A constant the script doesn't name keeps the value its field already holds.
    for (const auto& [name, value] : named)
        *value = wrn::content::uiConstant(lines, name).value_or(*value);
}

// Looks at direct children only and gives -1 for a missing parent, so calls nest without a check
// between them: child(child(made, kBox), 3) is -1 when the box is absent.
int Skewer::child(int parent, std::uint32_t id) const {
    if (parent < 0) return -1;
    for (const int each : screen->children(parent))
        if (screen->id(each) == id) return each;
    return -1;
}

// Removes every thumbnail window and loads new ones in the members' order. Portrait, tracked
// marker and selection are put back here; name, mood, away icons and pressable state went with the
// old windows and have to be set again.
void Skewer::setHousehold(const std::vector<Member>& members) {
    if (!screen || frame < 0) return;
    for (const Entry& entry : entries)
        screen->remove(entry.window);
    entries.clear();
    for (const Member& member : members) {
        const std::uint32_t script = member.secondGroup ? kSecondGroupScript : kFirstGroupScript;
        int made = -1;
        try {
            made = screen->load(kScriptGroup, script, 0, 0, frame);
        } catch (const std::runtime_error& error) {
            WRN_WARN_ONCE(std::string("lot UI: a household thumbnail that can't be read ends the column: ") +
                          error.what());
        }
        // Members already loaded keep their thumbnails; this one and those after it get none, and
        // the layout below still runs for the shorter list.
        if (made < 0) break;
        Entry entry{member.zora,          member.secondGroup,      member.pet, made, child(child(made, kBox), 3),
                    child(made, kSelect), child(made, kSelectAway)};
        screen->setVisible(screen->find(made, kUnused), false);
        screen->setVisible(screen->find(made, kTrackedMarker), member.zora == tracked);
        screen->setVisible(child(child(made, kBox), 2), member.portrait.has_value());
        if (member.portrait) showPortrait(entry, *member.portrait);
        entries.push_back(entry);
    }
    layout();
    // Called directly because select returns early for an unchanged id, which would leave the new
    // buttons as they were loaded.
    showSelection();
}

// Scales the crop to the mask's size so that the two cover each other pixel for pixel. Without a
// mask the crop keeps its own size.
wrn::tga::Pixels Skewer::thumbnailPicture(const wrn::tga::Pixels& picture) const {
    const wrn::tga::Pixels crop = wrn::content::portraitCrop(picture);
    if (thumbnailMask.width == 0) return crop;
    return wrn::content::masked(wrn::content::scaled(crop, thumbnailMask.width, thumbnailMask.height), thumbnailMask);
}

// The silhouette is made from the full picture and then cropped and masked the same way, so it
// lines up with the portrait.
void Skewer::showPortrait(const Entry& entry, const wrn::tga::Pixels& picture) {
    const int box = child(entry.window, kBox);
    screen->setImage(child(box, 2), thumbnailPicture(wrn::content::portraitSilhouette(picture)));
    screen->setImage(child(box, 1), thumbnailPicture(picture));
}

void Skewer::select(std::int16_t zora) {
    // Asked every frame: the buttons change only with the selection.
    if (zora == selected) return;
    selected = zora;
    showSelection();
}

// Both buttons are set, though showAway leaves only one of them visible, so the selection is still
// right when a member leaves or returns.
void Skewer::showSelection() {
    if (!screen) return;
    for (const Entry& entry : entries) {
        screen->setChecked(entry.selectWindow, entry.zora == selected);
        screen->setChecked(entry.selectAwayWindow, entry.zora == selected);
    }
}

void Skewer::setTracked(std::int16_t zora) {
    if (zora == tracked || !screen) return;
    tracked = zora;
    for (const Entry& entry : entries)
        screen->setVisible(screen->find(entry.window, kTrackedMarker), entry.zora == zora);
}

void Skewer::setPortrait(std::int16_t zora, const wrn::tga::Pixels& picture) {
    if (!screen) return;
    for (const Entry& entry : entries) {
        if (entry.zora != zora) continue;
        screen->setVisible(child(child(entry.window, kBox), 2), true);
        showPortrait(entry, picture);
    }
}

void Skewer::setName(std::int16_t zora, std::string_view text) {
    if (!screen) return;
    for (const Entry& entry : entries)
        if (entry.zora == zora) screen->setTip(child(entry.window, kBox), text);
}

void Skewer::setMood(std::int16_t zora, std::int32_t mood) {
    if (!screen || moodColours.height == 0) return;
    const auto rows = static_cast<std::int32_t>(moodColours.height);
    for (Entry& entry : entries) {
        if (entry.zora != zora) continue;
        const std::int32_t row = wrn::content::moodRow(mood, rows);
        // The fill is rebuilt only when the mood moves to another row of the colour picture.
        if (row == entry.moodRow) continue;
        const std::uint32_t colour = wrn::content::pixel(moodColours, 0, static_cast<std::uint32_t>(row));
        const std::array<std::uint8_t, 3> rgb{static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                              static_cast<std::uint8_t>(colour >> 16)};
        screen->setImage(entry.moodWindow, wrn::content::fillShape(thumbnailMask, rgb));
        entry.moodRow = row;
    }
}

void Skewer::setAwayIcons(std::int16_t zora, std::uint32_t bits, bool flag) {
    if (!screen) return;
    for (Entry& entry : entries) {
        if (entry.zora != zora || entry.away == bits) continue;
        entry.away = bits;
        showAway(entry, bits, flag);
    }
}

// A pet shows at most one icon, the first in kPetAwayIcons whose bits match; a person shows one
// for each bit that has an icon, so 0x6 lights 0x6000 and 0x7000 together. The pairs run opposite
// ways: bits then icon in the pet table, icon then bit in the person table.
void Skewer::showAway(const Entry& entry, std::uint32_t bits, bool flag) {
    const auto show = [&](std::uint32_t icon, bool on) { screen->setVisible(child(entry.window, icon), on); };
    if (entry.pet) {
        for (const std::uint32_t icon : kAwayIcons)
            show(icon, false);
        // The mask leaves out 0x2 and 0x8: a pet with only those set shows no icon, yet still gets
        // the away button below.
        if (bits & 0x3F5) {
            const auto first = std::find_if(kPetAwayIcons.begin(), kPetAwayIcons.end(),
                                            [&](const auto& pair) { return (bits & pair.first) != 0; });
            if (first != kPetAwayIcons.end()) show(first->second, true);
        }
    } else {
        show(0x5000, (bits & 0x1) && !flag);
        show(0xC00A, (bits & 0x1) && flag);
        for (const auto& [icon, bit] : kPersonAwayIcons)
            show(icon, (bits & bit) != 0);
    }
    screen->setVisible(entry.selectWindow, bits == 0);
    screen->setVisible(entry.selectAwayWindow, bits != 0);
}

void Skewer::setPressable(std::int16_t zora, bool on) {
    if (!screen) return;
    for (const Entry& entry : entries) {
        if (entry.zora != zora) continue;
        screen->setEnabled(entry.selectWindow, on);
        screen->setEnabled(entry.selectAwayWindow, on);
    }
}

// A click counts only when the window's direct parent is a thumbnail, as it is for the two select
// buttons; a window inside the box gives nothing.
std::optional<std::int16_t> Skewer::clicked(int clickedWindow) const {
    if (!screen || clickedWindow < 0) return std::nullopt;
    const int parent = screen->parent(clickedWindow);
    for (const Entry& entry : entries)
        if (parent >= 0 && entry.window == parent) return entry.zora;
    return std::nullopt;
}

// Whether the frame shows depends on this flag and on hidden together, so both setters leave the
// decision to layout.
void Skewer::setLiveMode(bool on) {
    if (on == liveMode || !screen) return;
    liveMode = on;
    layout();
}

void Skewer::setHidden(bool on) {
    if (on == hidden || !screen) return;
    hidden = on;
    layout();
}

void Skewer::layout() {
    if (!screen || frame < 0) return;
    if (entries.empty()) {
        screen->setVisible(frame, false);
        return;
    }
    screen->setVisible(frame, liveMode && !hidden);
    const int thumb = screen->height(entries.front().window);
    const int anchor = screen->find(window, kAnchor);
    // The anchor's bottom edge, where the frame's bottom is to stand: a window at y 500 with an
    // anchor at 20 and 30 high gives 550.
    const int base = screen->y(window) + screen->y(anchor) + screen->height(anchor);
    // Order matters: thumbnails are placed from the columns' positions, the frame is grown around
    // both, and only then is its height known for the move that puts its bottom at base.
    layoutColumns(thumb, base);
    placeThumbnails(thumb);
    growFrame();
    screen->move(frame, screen->x(window) + screen->x(anchor), base - screen->height(frame));
}

void Skewer::layoutColumns(int thumb, int base) {
    wrn::ui::Screen& s = *screen;
    const auto count = [&](bool second) {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const Entry& entry) { return entry.secondGroup == second; }));
    };
    const int count1 = count(false);
    const int count2 = count(true);
    const int step = thumb + spacer;
    const int foot = child(frame, kFoot);
    // The other pieces are stacked upward from the foot, so each must be moved before the one
    // above it reads its position.
    s.move(foot, s.x(foot), s.height(frame) - s.height(foot));

    // With thumbnails of 40, a spacer of 5, margins of 10 and 10 and three members, the wanted
    // height is 20 + 3 * 45 - 5 = 150, as the last one needs no spacer. Room for 120 cuts it to
    // 120, and room for 60 only to 100.
    const int column1 = child(frame, kColumn1);
    const int height1 =
        count1 == 0 || thumb <= 0
            ? 0
            : columnHeight(base + spacer - ceiling1 - bottomMargin1 - topMargin1 - s.height(child(frame, kCap1)),
                           topMargin1 + bottomMargin1 + count1 * step - spacer);
    s.resize(column1, s.width(column1), height1);
    s.move(column1, s.x(column1), s.y(foot) - height1);
    const int top1 = child(frame, kTop1);
    s.move(top1, s.x(top1), s.y(column1) - s.height(top1));

    const int foot2 = child(frame, kFoot2);
    s.move(foot2, s.x(foot2), s.y(foot) - s.height(foot2));
    const int column2 = child(frame, kColumn2);
    const int height2 =
        count2 == 0
            ? 0
            : columnHeight(base + spacer - s.height(foot) - s.height(foot2) - ceiling2 - bottomMargin2 - topMargin2,
                           topMargin2 + bottomMargin2 + count2 * step - spacer);
    s.resize(column2, s.width(column2), height2);
    s.move(column2, s.x(column2), s.y(foot2) - height2);
    const int top2 = child(frame, kTop2);
    s.move(top2, s.x(top2), s.y(column2) - s.height(top2));

    // Hidden pieces are still placed: column 2's x gives the column step that placeThumbnails uses
    // for the overflow even when group 2 is empty.
    for (const int piece : {foot2, column2, top2})
        s.setVisible(piece, count2 > 0);
    s.setVisible(column1, count1 > 0);
}

void Skewer::placeThumbnails(int thumb) {
    wrn::ui::Screen& s = *screen;
    const int step = thumb + spacer;
    const int column1 = child(frame, kColumn1);
    const int column2 = child(frame, kColumn2);
    const int columnStep = s.x(column2) - s.x(column1);
    // Overflow starts level with group 1's lowest slot and climbs to overflowTop before it moves
    // on by one column step.
    const int overflowStart = s.y(column1) + s.height(column1) - thumb - bottomMargin1;
    const int overflowTop = s.y(child(frame, kTop1)) + overflowCeiling + topMargin1 - ceiling1;
    int overflowX = offsetX + 2 * columnStep;
    int overflowY = overflowStart;

    // Moves each thumbnail to the slot already worked out, then finds the next. The walk runs
    // backwards, so the last member stands lowest. With thumbnails of 40, a step of 45, a column
    // 120 high and margins of 10, the slots lie 70 and 25 below the column's top; the next, at
    // -20, would pass the limit of 10, so that member goes to the overflow.
    const auto placeGroup = [&](bool second, int x, int y, int limit) {
        bool overflowing = false;
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (entry->secondGroup != second) continue;
            s.move(entry->window, x, y);
            if (!overflowing && y - step >= limit) {
                y -= step;
                continue;
            }
            // Stays set, since y now follows the overflow and this group's limit no longer applies
            // to it. overflowX and overflowY are shared by both calls, so group 2 goes on from
            // where group 1 left them.
            overflowing = true;
            x = overflowX;
            y = overflowY;
            if (overflowY - step < overflowTop) {
                overflowX += columnStep;
                overflowY = overflowStart;
            } else {
                overflowY -= step;
            }
        }
    };
    placeGroup(false, s.x(column1) + offsetX, s.y(column1) + s.height(column1) - thumb - bottomMargin1,
               s.y(column1) + topMargin1);
    placeGroup(true, s.x(column2) + offsetX, s.y(column2) + s.height(column2) - thumb - bottomMargin2,
               s.y(column2) + topMargin2);
}

// Widens the frame around all its children that have a size, hidden ones too; it never gets
// smaller here.
void Skewer::growFrame() {
    wrn::ui::Screen& s = *screen;
    int left = 0;
    int top = 0;
    int right = s.width(frame);
    int bottom = s.height(frame);
    for (const int each : s.children(frame)) {
        if (s.width(each) <= 0 || s.height(each) <= 0) continue;
        left = std::min(left, s.x(each));
        top = std::min(top, s.y(each));
        right = std::max(right, s.x(each) + s.width(each));
        bottom = std::max(bottom, s.y(each) + s.height(each));
    }
    // Columns taller than the frame reach above its top. With a top of -60 and a bottom of 200,
    // every child moves down by 60 and the frame becomes 260 high.
    if (left < 0 || top < 0)
        for (const int each : s.children(frame))
            s.move(each, s.x(each) - left, s.y(each) - top);
    s.resize(frame, right - left, bottom - top);
}

} // namespace app
