/*
 * Fills, sizes and places the popup that shows one want's pictures and texts. The popup window is
 * loaded for the first want and reused after that. Each showing runs in a fixed order: the
 * contents go in, the texts are stacked from the top down by their fitted heights, and the bottom
 * edge that results sets the popup's height and its place above the layout's anchor. It is made
 * visible after that.
 */
#include "app/panels/meter_bar.h"
#include "app/panels/wants_panel.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::uint32_t kPopupPower = 0xA001;
constexpr std::uint32_t kPopupPicture = 0xA002;
constexpr std::uint32_t kPopupSecondIcon = 0xA003;
constexpr std::uint32_t kPopupTitle = 0xA004;
constexpr std::uint32_t kPopupText = 0xA005;
constexpr std::uint32_t kPopupSide = 0xA006;
constexpr std::uint32_t kPopupRule = 0xA007;
constexpr std::uint32_t kPopupFootMark = 0xA008;
constexpr std::uint32_t kPopupFoot = 0xA009;
constexpr std::uint32_t kPopupHidden = 0xA0CA;
constexpr std::uint32_t kPopupBack = 0xA0CB;
constexpr std::uint32_t kPopupBar = 0xA02A;
constexpr int kLeastTitleHeight = 47;
constexpr int kTextGap = 7;
constexpr int kPopupMargin = 36; // under the last text: the bar's room
constexpr int kBarHeight = 18;
constexpr int kBackReach = 19;

int bottomOf(const wrn::ui::Screen& screen, int h) { return screen.y(h) + screen.height(h); }

} // namespace

void WantsPanel::showPopup(const Want& want) {
    if (!screen) return;
    // When loading fails, `popup` stays negative and `popupWant` is left as it was, so the next
    // call tries again.
    if (popup < 0) {
        popup = loadScript(*screen, kPanelScripts, kWantPopupScript, 0, 0, window);
        if (popup < 0) return;
        for (const std::uint32_t id : {kPopupTitle, kPopupText, kPopupFoot})
            screen->setWrapped(screen->find(popup, id), true);
        screen->setVisible(screen->find(popup, kPopupHidden), false);
    }
    popupWant = want;
    const auto child = [&](std::uint32_t id) { return screen->find(popup, id); };
    screen->setVisible(child(kPopupPower), want.power);
    const int place = child(kPopupPicture);
    if (want.popupPicture) {
        screen->setVisible(place, true);
        screen->setImage(place, *want.popupPicture);
    } else if (want.hasTargetPicture || want.icon == 0) {
        // `want.icon` is not shown in place of a missing target picture; the picture window is
        // hidden instead.
        screen->setVisible(place, false);
    } else {
        const wrn::tga::Pixels& icon = picture(want.icon);
        // Centres the icon in the 46-pixel square: a 44-pixel icon lands at 1, 1.
        const int x = (kPopupPictureSide - static_cast<int>(icon.width)) / 2;
        const int y = (kPopupPictureSide - static_cast<int>(icon.height)) / 2;
        screen->setVisible(place, true);
        screen->setImage(place, wrn::content::placed(icon, kPopupPictureSide, kPopupPictureSide, x, y));
    }
    const int second = child(kPopupSecondIcon);
    const bool secondShown = want.secondIcon != 0 && want.secondIcon != kNoSecondIcon;
    screen->setVisible(second, secondShown);
    if (secondShown) screen->setImage(second, picture(want.secondIcon));
    screen->setText(child(kPopupTitle), want.title);
    screen->setText(child(kPopupText), want.text);
    int bottom = 0;
    layPopupTexts(bottom);
    placePopup(bottom);
    screen->setVisible(popup, true);
    highlight();
}

// Each window is placed from the bottom of the one above it, so a text must be fitted before its
// lower edge is read. A title at y 10 fitted to 20 pixels is raised to 47, and the text then
// starts at 10 + 47 + 7 = 64.
void WantsPanel::layPopupTexts(int& bottom) {
    const auto child = [&](std::uint32_t id) { return screen->find(popup, id); };
    const int title = child(kPopupTitle);
    screen->fitHeightToText(title);
    if (screen->height(title) < kLeastTitleHeight) screen->resize(title, screen->width(title), kLeastTitleHeight);
    const int text = child(kPopupText);
    screen->move(text, screen->x(text), bottomOf(*screen, title) + kTextGap);
    screen->fitHeightToText(text);
    const int rule = child(kPopupRule);
    screen->move(rule, screen->x(rule), bottomOf(*screen, text) + 1);
    const int foot = child(kPopupFoot);
    screen->move(foot, screen->x(foot), bottomOf(*screen, rule));
    screen->fitHeightToText(foot);
    const int mark = child(kPopupFootMark);
    screen->move(mark, screen->x(mark), screen->y(foot) + 8);
    const int side = child(kPopupSide);
    // The side window spans from the text's top to the foot's bottom, so it has to wait until the
    // foot is fitted.
    screen->move(side, screen->x(side), screen->y(text));
    screen->resize(side, screen->width(side), bottomOf(*screen, foot) - screen->y(text));
    bottom = bottomOf(*screen, foot);
    screen->resize(popup, screen->width(popup), bottom + kPopupMargin);
    const int back = child(kPopupBack);
    // The back ends at `bottom` + 19, one row into the bar, which placePopup puts at `bottom` +
    // 18. The bar's 18 rows then end at `bottom` + 36, the popup's own height.
    screen->resize(back, screen->width(popup), bottom - screen->y(back) + kBackReach);
}

// The bar under the popup points at the layout's anchor, the popup standing on the anchor's top.
void WantsPanel::placePopup(int bottom) {
    // With no layout shown, or no anchor in it, the popup keeps its present place.
    if (shownLayout < 0) return;
    const int anchor = screen->find(layouts[static_cast<std::size_t>(shownLayout)].window, kWantsPopupAnchor);
    if (anchor < 0) return;
    const int bar = screen->width(anchor) - 5;
    const int popupWidth = screen->width(popup);
    const int barWindow = screen->find(popup, kPopupBar);
    screen->resize(barWindow, bar, kBarHeight);
    screen->move(barWindow, (popupWidth - bar) / 2, bottom + kBarHeight);
    const wrn::ui::Point at = screenPlace(anchor);
    const wrn::ui::Point panel = screenPlace(window);
    // The places are on the screen while the popup moves within the panel window, hence the
    // subtraction. With an anchor 45 wide and a popup 240 wide, the bar is 40 wide and 100 into
    // the popup; the popup starts 2 − 100 = −98 from the anchor's left, so the bar starts 2 pixels
    // inside it.
    screen->move(popup, at.x + (screen->width(anchor) - bar) / 2 - (popupWidth - bar) / 2 - panel.x,
                 at.y - bottom - kPopupMargin - panel.y);
}

} // namespace app
