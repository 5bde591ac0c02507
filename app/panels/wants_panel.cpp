/*
 * Lays the wants and fears out in one of several prepared layouts and keeps a popup and highlight
 * on the chosen want. show picks the layout, hands each slot its want and refreshes the highlight;
 * the slots' own windows are loaded only when first filled. A slot's shown is what it draws now
 * and may lag behind the wants and fears lists while an animation runs. popupWant outlives a popup
 * that is merely hidden, so the highlight can stay.
 */
#include "app/panels/wants_panel.h"

#include "app/panels/meter_bar.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"

namespace app {

namespace {

bool sameWant(const WantsPanel::Want& a, const WantsPanel::Want& b) { return a.want == b.want && a.target == b.target; }

// Takes the first row with room for both counts, so the order of kLayouts decides between rows
// that fit. If none fits, the last is used and wants beyond its places are not drawn.
std::size_t layoutFor(std::size_t wantCount, std::size_t fearCount) {
    for (std::size_t i = 0; i < kLayouts.size(); ++i)
        if (kLayouts[i].wants >= wantCount && kLayouts[i].fears >= fearCount) return i;
    return kLayouts.size() - 1;
}

// The places have consecutive ids from first. One that is not found stays negative, and fill skips
// it.
std::vector<WantsPanel::Slot> slotsIn(const wrn::ui::Screen& screen, int layout, std::uint32_t first,
                                      std::size_t count) {
    std::vector<WantsPanel::Slot> slots(count);
    for (std::size_t i = 0; i < count; ++i)
        slots[i].place = screen.find(layout, first + static_cast<std::uint32_t>(i));
    return slots;
}

} // namespace

// One step of the minimal standard generator, x * 48271 mod 2147483647, split by Schrage's method
// so that no large product is needed. For 44488 the first term is 0 and the second 3399, giving
// -3399 and, after the correction, 2147480248. Zero maps to zero, so the sequence needs a nonzero
// start.
std::uint32_t minimalStandardStep(std::uint32_t x) {
    constexpr std::int64_t modulus = 2147483647;
    const std::int64_t value = static_cast<std::int64_t>(x);
    std::int64_t next = 48271 * (value % 44488) - 3399 * (value / 44488);
    if (next < 0) next += modulus;
    return static_cast<std::uint32_t>(next);
}

void WantsPanel::attach(wrn::ui::Screen& on, int panel) {
    screen = &on;
    window = panel;
    layouts.clear();
    for (const WantsLayoutRow& row : kLayouts) {
        Layout layout;
        layout.window = on.find(panel, row.window);
        layout.wantCount = row.wants;
        layout.fearCount = row.fears;
        layout.wantSlots = slotsIn(on, layout.window, kFirstWantPlace, row.wants);
        layout.fearSlots = slotsIn(on, layout.window, kFirstFearPlace, row.fears);
        on.setVisible(layout.window, false);
        layouts.push_back(std::move(layout));
    }
}

void WantsPanel::show(const std::vector<Want>& newWants, const std::vector<Want>& newFears, std::size_t wantCount,
                      std::size_t fearCount, const Refill& refill) {
    if (!screen || layouts.empty()) return;
    const int chosen = static_cast<int>(layoutFor(wantCount, fearCount));
    // Another Zora or another layout fills the slots directly; animating would present the
    // difference between two Zoras as wants being satisfied or replaced.
    bool reset = refill.zora != lastZora;
    if (chosen != shownLayout) {
        if (shownLayout >= 0) screen->setVisible(layouts[static_cast<std::size_t>(shownLayout)].window, false);
        screen->setVisible(layouts[static_cast<std::size_t>(chosen)].window, true);
        shownLayout = chosen;
        reset = true;
    }
    lastZora = refill.zora;
    if (newWants != wants || newFears != fears) {
        wants = newWants;
        fears = newFears;
        // The argument refers into popupWant itself, so keepPopupOn must return once it has
        // assigned to it.
        if (popupWant) keepPopupOn(*popupWant);
    }
    Layout& layout = layouts[static_cast<std::size_t>(chosen)];
    showSlots(layout.wantSlots, wants, false, reset, refill);
    showSlots(layout.fearSlots, fears, true, reset, refill);
    // Comes last, because the highlight is matched against what the slots show after filling.
    highlight();
}

void WantsPanel::showSlots(std::vector<Slot>& slots, const std::vector<Want>& group, bool fear, bool reset,
                           const Refill& refill) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        std::optional<Want> want;
        // A want number of 0 is an empty place, the same as a place past the end of the list.
        if (i < group.size() && group[i].want != 0) want = group[i];
        std::uint32_t value = 0;
        if (refill.satisfied) {
            // Wants are keyed by place from 0 and fears from 1000, so the third fear is 1002. A
            // key that is not there counts as 0.
            const auto found = refill.satisfied->find(i + (fear ? 1000 : 0));
            if (found != refill.satisfied->end()) value = static_cast<std::uint32_t>(found->second);
        }
        if (reset) {
            // Stopping first marks a slot that was animating as stale, so the fill below cannot
            // skip it.
            stop(slot);
            slot.pending = want;
            slot.satisfiedValue = value;
            fill(slot, want, fear);
        } else {
            give(slot, want, value, fear, refill);
        }
        // Runs right after give, so an animation begun there gets its frame set in the same pass.
        animate(slot, fear);
    }
}

// The new lists may hold the popup's want again, perhaps changed; without it the popup closes.
void WantsPanel::keepPopupOn(const Want& old) {
    for (const std::vector<Want>* group : {&wants, &fears}) {
        for (const Want& want : *group) {
            if (!sameWant(want, old)) continue;
            // A popup hidden by the mouse is not reopened by new lists; only the remembered want
            // is brought up to date.
            if (popup >= 0 && screen->visible(popup))
                showPopup(want);
            else
                popupWant = want;
            return;
        }
    }
    hidePopup();
}

// The popup takes its want from the current lists, so during an animation it may be the coming
// want and not the one still drawn. A hit on a slot returns true even when the list has no want
// for it.
bool WantsPanel::clicked(int clickedWindow) {
    const std::optional<std::pair<std::size_t, bool>> found = slotOf(clickedWindow);
    if (!found) return false;
    const std::vector<Want>& group = found->second ? fears : wants;
    if (found->first < group.size()) showPopup(group[found->first]);
    return true;
}

// Gives the place and whether it is a fear. Only slots of the shown layout that have a want count.
std::optional<std::pair<std::size_t, bool>> WantsPanel::slotOf(int clickedWindow) const {
    if (!screen || shownLayout < 0) return std::nullopt;
    const Layout& layout = layouts[static_cast<std::size_t>(shownLayout)];
    for (const bool fear : {false, true}) {
        const std::vector<Slot>& slots = fear ? layout.fearSlots : layout.wantSlots;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].window >= 0 && slots[i].shown && screen->inside(clickedWindow, slots[i].window))
                return std::pair{i, fear};
    }
    return std::nullopt;
}

// Hides the popup once the mouse leaves the hover area, or at once if the layout has no such area.
// popupWant is kept, so the highlight stays, unlike in hidePopup.
void WantsPanel::mouseAt(int x, int y) {
    if (!screen || popup < 0 || !screen->visible(popup) || shownLayout < 0) return;
    const int area = screen->find(layouts[static_cast<std::size_t>(shownLayout)].window, kWantsHoverArea);
    if (area >= 0 && pointIn(screenPlace(area), {screen->width(area), screen->height(area)}, x, y)) return;
    screen->setVisible(popup, false);
}

void WantsPanel::hidePopup() {
    popupWant.reset();
    if (screen) screen->setVisible(popup, false);
    highlight();
}

// Draws nothing itself: the next fill of each slot sees the mark and redraws an unchanged want
// too.
void WantsPanel::refresh() {
    for (Layout& layout : layouts) {
        for (Slot& slot : layout.wantSlots)
            slot.stale = true;
        for (Slot& slot : layout.fearSlots)
            slot.stale = true;
    }
}

// Window positions are relative to the parent, so the offsets are added up to the root. A window
// at 5, 5 in a root window at 100, 40 is at 105, 45.
wrn::ui::Point WantsPanel::screenPlace(int of) const {
    wrn::ui::Point place{0, 0};
    for (int at = of; at >= 0; at = screen->parent(at)) {
        place.x += screen->x(at);
        place.y += screen->y(at);
    }
    return place;
}

void WantsPanel::highlight() {
    if (!screen) return;
    for (Layout& layout : layouts) {
        for (std::vector<Slot>* slots : {&layout.wantSlots, &layout.fearSlots}) {
            for (const Slot& slot : *slots) {
                if (slot.window < 0) continue;
                // Only want and target are compared, so a change of tip or marks does not lose the
                // highlight.
                const bool on = popupWant && slot.shown && sameWant(*slot.shown, *popupWant);
                screen->setChecked(screen->find(slot.window, kWantHighlight), on);
            }
        }
    }
}

// Skips a slot whose want is equal in full and not stale. If the slot's window cannot be loaded,
// shown and stale are left as they were, so a later fill tries again.
void WantsPanel::fill(Slot& slot, const std::optional<Want>& want, bool fear) {
    if (slot.place < 0 || (want == slot.shown && !slot.stale)) return;
    if (slot.window < 0) {
        slot.window = loadScript(*screen, kPanelScripts, kWantSlotScript, 0, 0, slot.place);
        if (slot.window < 0) return;
    }
    screen->setVisible(slot.window, want.has_value());
    slot.shown = want;
    slot.stale = false;
    if (want) fillMarks(slot.window, *want, fear);
}

void WantsPanel::fillMarks(int slotWindow, const Want& want, bool fear) {
    const auto child = [&](std::uint32_t id) { return screen->find(slotWindow, id); };
    screen->setVisible(child(kWantBox), true);
    screen->setVisible(child(kWantFrame), !fear);
    screen->setVisible(child(kFearFrame), fear);
    screen->setVisible(child(kPowerMark), want.power);
    screen->setVisible(child(kInfluenceMark), want.influence);
    screen->setVisible(child(kHeldMark), want.held);
    screen->setTip(child(kWantHighlight), want.tip);
    const int icon = child(kWantIcon);
    // The target's own picture comes first. A want that has one which is not there yet hides the
    // icon and does not fall back to the want's general picture.
    if (want.targetPicture) {
        screen->setVisible(icon, true);
        screen->setImage(icon, *want.targetPicture);
    } else {
        const bool iconShown = !want.hasTargetPicture && want.icon != 0;
        screen->setVisible(icon, iconShown);
        if (iconShown && icon >= 0)
            screen->setImage(icon, wrn::content::placed(picture(want.icon), kWantIconSide, kWantIconSide, 2, 0));
    }
    const int second = child(kWantSecondIcon);
    // Both 0 and kNoSecondIcon stand for no second icon.
    const bool secondShown = want.secondIcon != 0 && want.secondIcon != kNoSecondIcon;
    screen->setVisible(second, secondShown);
    if (secondShown && second >= 0) screen->setImage(second, picture(want.secondIcon));
}

// Reads each picture once. A failed read is stored as an empty picture, so it is not tried again
// at every fill.
const wrn::tga::Pixels& WantsPanel::picture(std::uint32_t instance) {
    const auto found = pictures.find(instance);
    if (found != pictures.end()) return found->second;
    std::optional<wrn::tga::Pixels> read = screen->data().image(kMeterPictureGroup, instance);
    return pictures.emplace(instance, read ? std::move(*read) : wrn::tga::Pixels{}).first->second;
}

} // namespace app
