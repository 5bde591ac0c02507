/*
 * Shows one page at a time inside the options box and restores the box afterwards. open records
 * the closed box's size and the rise, and close uses those fields to reverse the same steps, so
 * they must stay untouched in between.
 */
#include "app/options/options_menu.h"

#include <algorithm>

namespace app {

void OptionsMenu::placePage(std::int32_t page) {
    screen.setVisible(page, false);
    const int ownPart = screen.find(menuWindow, kOwnPart);
    const int under = screen.find(menuWindow, kPagesUnder);
    // Without both parts the page stays hidden where it was loaded.
    if (ownPart < 0 || under < 0) return;
    screen.move(page, screen.x(ownPart), 0);
    screen.placeUnder(page, under);
}

void OptionsMenu::open(std::int32_t page, std::uint32_t button) {
    // Closing first makes the sizes saved below those of the bare box, not of one grown by another
    // page.
    close();
    savedWidth = screen.width(menuWindow);
    savedHeight = screen.height(menuWindow);
    // A page 500 high in a box 400 high raises it by 100; a lower page raises it by 0.
    raisedBy = std::max(0, screen.height(page) - savedHeight);
    // The page, a child at y 0, rises with the box's top while the other parts keep their place on the screen.
    shiftParts(page, raisedBy);
    screen.resize(menuWindow, std::max(savedWidth, screen.x(page) + screen.width(page)), savedHeight + raisedBy);
    screen.setVisible(screen.find(menuWindow, kOwnPart), false);
    openPage = page;
    pageButton = button;
    screen.setChecked(screen.find(menuWindow, pageButton), true);
    screen.setVisible(page, true);
}

void OptionsMenu::close() {
    // Without an open page there are no saved sizes to restore.
    if (openPage == -1) return;
    screen.setVisible(openPage, false);
    shiftParts(openPage, -raisedBy);
    screen.resize(menuWindow, savedWidth, savedHeight);
    screen.setVisible(screen.find(menuWindow, kOwnPart), true);
    screen.setChecked(screen.find(menuWindow, pageButton), false);
    openPage = -1;
}

void OptionsMenu::shiftParts(std::int32_t except, std::int32_t dy) {
    if (menuWindow < 0) return;
    for (const int child : screen.children(menuWindow))
        if (child != except) screen.move(child, screen.x(child), screen.y(child) + dy);
    screen.move(menuWindow, screen.x(menuWindow), screen.y(menuWindow) - dy);
}

} // namespace app
