/*
 * Fills, sizes and places the description popup, and carries mouse moves and presses to the scroll
 * bar. attachPopup() measures the popup as loaded, and later layout leans on those margins because
 * it moves and resizes the same windows. showDescription() sets rows, texts and visibility first;
 * placeDescription() then stacks them from the top down, and placePopupAcross() lines the result
 * up with the area. On the mouse side, mouseAt(), mouseButton() and tick() work the bar, and
 * followBar() turns a changed top into a page.
 */
#include "app/catalog/catalog_grid.h"

#include "app/catalog/child_window.h"
#include "app/widgets/window_recipes.h"

#include <algorithm>

namespace app {

namespace {

int bottomOf(const wrn::ui::Screen& screen, int window) { return screen.y(window) + screen.height(window); }

} // namespace

int CatalogGrid::inPopup(std::uint32_t id) const { return screen->find(popup, id); }

// Must run before the first placeDescription(), which overwrites the geometry measured here. If
// the script fails to load, popup stays at -1 and the description methods do nothing.
void CatalogGrid::attachPopup() {
    popup = loadScript(*screen, kScriptGroup, kPopupScript, 0, 0, -1);
    if (popup < 0) return;
    screen->setVisible(popup, false);
    const int buyMark = inPopup(kBuyMark);
    const int bottomBar = childWindow(*screen, popup, kBottomBar);
    popupHeight = screen->height(popup);
    bottomMargin = popupHeight - bottomOf(*screen, buyMark);
    // The space right of the bar: a popup 300 wide with a bar 280 wide at 10 gives 10.
    barMargin = screen->width(popup) - (screen->x(bottomBar) + screen->width(bottomBar));
    barInset = screen->x(childWindow(*screen, bottomBar, kBarInsetChild));
    screen->setCovers(bottomBar, true);

    for (const std::uint32_t id : kPopupHidden)
        screen->setVisible(inPopup(id), false);
    screen->setVisible(inPopup(kStripWindows[1]), false);
    screen->setVisible(inPopup(kTwoRowMark), false);
    screen->setWrapped(inPopup(kText), true);
    screen->setWrapped(inPopup(kRatings), true);
    for (std::size_t i = 0; i < strips.size(); ++i)
        strips[i].attach(*screen, inPopup(kStripWindows[i]), kSwatches);
}

// Offers the click to the rows in turn until one handles it. False means no row wanted it, and
// clicked() passes that on as its own result.
bool CatalogGrid::popupClicked(int clickedWindow) {
    if (stripCount == 0) return false;
    for (std::size_t i = 0; i < stripCount; ++i) {
        SwatchStrip& strip = strips[i];
        bool handled = false;
        if (const std::optional<std::size_t> picked = strip.clicked(clickedWindow, handled)) {
            colourPickedForHand = true;
            colourPickedForCatalog = true;
            const std::vector<std::shared_ptr<const wrn::tga::Pixels>>& previews = strip.choices->previews;
            // A choice may come without a preview; the popup then keeps the picture it has.
            if (*picked < previews.size() && previews[*picked]) showDescriptionPicture(previews[*picked].get());
        }
        if (handled) return true;
    }
    return false;
}

void CatalogGrid::showDescription(const Description& description) {
    if (!attached() || popup < 0) return;
    // Rows past the second are dropped, and unused strips are set to null so that no choices of
    // the previous item remain.
    stripCount = std::min<std::size_t>(2, description.colours.size());
    buyable = description.buyable;
    strips[0].set(stripCount > 0 ? &description.colours[0] : nullptr);
    strips[1].set(stripCount > 1 ? &description.colours[1] : nullptr);
    // Sets the second row's visibility, as the lines below do for the ratings. placeDescription()
    // reads both to find where the content ends, so it has to come after them.
    sizeStripWindows();

    screen->setText(inPopup(kTitle), description.name + "   " + description.price);
    screen->setText(inPopup(kText), description.text);
    const int ratings = inPopup(kRatings);
    screen->setText(ratings, description.ratings);
    screen->setVisible(ratings, !description.ratings.empty());
    showDescriptionPicture(description.picture);

    placeDescription();
    screen->setVisible(popup, true);
    screen->raise(popup);
}

void CatalogGrid::showDescriptionPicture(const wrn::tga::Pixels* picture) {
    if (!attached() || popup < 0) return;
    const int shownPicture = inPopup(kItemPicture);
    if (picture) screen->setImage(shownPicture, *picture);
    screen->setVisible(shownPicture, picture != nullptr);
}

void CatalogGrid::showStripPictures(const std::vector<SwatchStrip::Choices>& choicesList) {
    for (std::size_t i = 0; i < stripCount && i < choicesList.size(); ++i)
        strips[i].setPictures(choicesList[i]);
}

// One entry per row in use, with 0 where a row has no choices.
std::vector<std::uint64_t> CatalogGrid::chosenColours() const {
    std::vector<std::uint64_t> chosen;
    for (std::size_t i = 0; i < stripCount; ++i)
        chosen.push_back(strips[i].choices ? strips[i].choices->chosen : 0);
    return chosen;
}

void CatalogGrid::sizeStripWindows() {
    const int second = inPopup(kStripWindows[1]);
    screen->setVisible(second, stripCount > 1);
    // The back is sized for the longer row, up to kSwatches of them, and loses the 4 that would
    // follow the last swatch.
    const std::size_t widest = std::max(strips[0].choiceCount(), strips[1].choiceCount());
    const int back = screen->find(second, kStripBack);
    // No choices in either row would give a width of -4.
    const int width = std::max(0, static_cast<int>(std::min<std::size_t>(kSwatches, widest)) * SwatchStrip::kPitch - 4);
    screen->resize(back, width, screen->height(back));
}

// Heights are fitted first because each text starts at the bottom of the one above. Hidden ratings
// are moved too but don't count as lastText, below which the rows go on.
void CatalogGrid::placeTexts(int& lastText) {
    const int title = inPopup(kTitle);
    const int text = inPopup(kText);
    const int ratings = inPopup(kRatings);
    for (const int shownText : {title, text, ratings})
        screen->fitHeightToText(shownText);
    screen->move(title, screen->x(title), 17);
    screen->move(text, screen->x(text), bottomOf(*screen, title));
    screen->move(ratings, screen->x(ratings), bottomOf(*screen, text));
    lastText = screen->visible(ratings) ? ratings : text;
}

void CatalogGrid::placeDescription() {
    if (!attached() || popup < 0) return;
    int lastText = -1;
    placeTexts(lastText);
    const int first = inPopup(kStripWindows[0]);
    const int second = inPopup(kStripWindows[1]);
    screen->setVisible(first, stripCount > 0);
    screen->move(first, screen->x(first), bottomOf(*screen, lastText) + 5);
    screen->move(second, screen->x(second), bottomOf(*screen, first) + 5);
    const bool secondShown = screen->visible(second);
    const int lastContent = stripCount == 0 ? lastText : secondShown ? second : first;

    const int bottomBar = childWindow(*screen, popup, kBottomBar);
    // At least the loaded height, or more if the content needs it: content ending at 190 with a
    // bar 20 high gives 190 + 20 + 16 = 226 against a loaded 200.
    int bottom = std::max(popupHeight, bottomOf(*screen, lastContent) + screen->height(bottomBar) + 16);

    const int buyMark = inPopup(kBuyMark);
    const int oneRow = inPopup(kOneRowMark);
    const int twoRows = inPopup(kTwoRowMark);
    screen->setVisible(buyMark, buyable);
    screen->setVisible(oneRow, stripCount > 0 && buyable && !secondShown);
    screen->setVisible(twoRows, secondShown && buyable);
    if (stripCount > 0) {
        // Centres the marks on the rows in view: rows from 100 to 180 have their middle at 140, so
        // a mark 30 high goes to 125.
        const int middle = (screen->y(first) + bottomOf(*screen, secondShown ? second : first)) / 2;
        for (const int mark : {buyMark, oneRow, twoRows})
            screen->move(mark, screen->x(mark), middle - screen->height(mark) / 2);
    } else if (buyable) {
        // Without rows the mark keeps its loaded distance from the bottom, and the popup grows if
        // that leaves less than 5 under the text. With bottom 200, margin 30 and a mark 40 high,
        // markY is 130; text ending at 128 is 3 short, so markY becomes 133 and bottom 203.
        int markY = bottom - bottomMargin - screen->height(buyMark);
        const int shortfall = 5 - (markY - bottomOf(*screen, inPopup(kText)));
        if (shortfall > 0) {
            markY += shortfall;
            bottom += shortfall;
        }
        screen->move(buyMark, screen->x(buyMark), markY);
    }

    // From here each step uses the one before: the top frame's height comes from the bar's
    // position, the popup ends at the bar's bottom, and placePopupAcross() needs that final height
    // to set the popup above its anchor.
    screen->move(bottomBar, screen->x(bottomBar), bottom - screen->height(bottomBar));
    const int topFrame = childWindow(*screen, popup, kTopFrame);
    screen->resize(topFrame, screen->width(topFrame), screen->y(bottomBar) + 2);
    const int centred = inPopup(kFrameCentred);
    screen->move(centred, screen->x(centred), (screen->height(topFrame) - screen->height(centred) + 2) / 2);
    screen->resize(popup, screen->width(popup), bottomOf(*screen, bottomBar));
    placePopupAcross();
}

// Works out placed, the popup's left edge on the screen, from where the bar should lie over the
// area. If the half, area or anchor isn't found, the popup stays where it was.
void CatalogGrid::placePopupAcross() {
    const std::size_t h = half();
    const int area = layouts[h].area;
    const int anchor = screen->find(halves[h], kPopupAnchor[h]);
    if (halves[h] < 0 || area < 0 || anchor < 0) return;
    const int ax = screen->origin(area).x;
    const int aw = screen->width(area);
    const int pw = screen->width(popup);
    const int inner = pw - 2 * barMargin;
    int x = ax;
    int barOffset = 0;
    int barWidth = 0;
    // A bar that is narrower than the area, insets aside, keeps its full width and is centred on
    // it. With pw 300, barMargin 10, barInset 20 and an area 400 wide at 100, x is 180 and placed
    // 150, so the bar spans 160 to 440.
    if (inner - 2 * barInset < aw) {
        x = ax + (aw - inner + 2 * barInset) / 2;
        barOffset = barMargin;
        barWidth = inner;
    } else {
        // Otherwise the bar takes the area's width plus an inset on each side and keeps its right
        // margin. An area 200 wide at 100 gives a width of 240 at offset 50; placed is 30 and the
        // bar spans 80 to 320.
        barWidth = 2 * barInset + aw;
        barOffset = pw - barMargin - barWidth;
    }
    const int placed = x - barInset - barOffset;
    int correction = 0;
    if (placed + pw > screen->screenSize.width)
        correction = screen->screenSize.width - (placed + pw);
    else if (placed < 0)
        correction = -placed;
    const int bottomBar = childWindow(*screen, popup, kBottomBar);
    // The bar moves against the correction, so it stays over the area when the popup is pushed
    // back on screen: with placed at -15 the popup goes to 0 and a bar offset of 50 becomes 35.
    screen->move(bottomBar, barOffset - correction, screen->y(bottomBar));
    screen->resize(bottomBar, barWidth, screen->height(bottomBar));
    screen->move(popup, placed + correction, screen->origin(anchor).y - screen->height(popup) + 1);
}

void CatalogGrid::mouseAt(int x, int y) {
    if (!attached()) return;
    // Kept for tick(), which is given no position of its own.
    mouse = {x, y};
    bar().mouseMove(*screen, x, y);
    followBar();
    if (popup < 0 || !screen->visible(popup)) return;
    const bool overPopup = pointIn(screen->origin(popup), {screen->width(popup), screen->height(popup)}, x, y);
    const bool overCatalog = pointIn(screen->origin(window), {screen->width(window), screen->height(window)}, x, y);
    // Hides the popup but leaves checked as it is, unlike closeDescription().
    if (!overPopup && !overCatalog) screen->setVisible(popup, false);
}

void CatalogGrid::mouseButton(int x, int y, bool down) {
    if (!attached()) return;
    mouse = {x, y};
    GameScrollBar& shownBar = bar();
    if (down) {
        if (shownBar.mouseDown(*screen, x, y, clock())) closeDescription();
    } else if (shownBar.pressed != GameScrollBar::kNone) {
        // Cleared before the frame is drawn again; hover is worked out afresh because the mouse
        // may have left the part it pressed.
        shownBar.pressed = GameScrollBar::kNone;
        shownBar.hover = shownBar.hit(*screen, x, y);
        shownBar.showFrame(*screen);
    }
    followBar();
}

// showPage() writes the page it settled on back to the bar's top, so the two agree again and a
// second call does nothing.
void CatalogGrid::followBar() {
    if (!attached() || bar().top == page) return;
    page = bar().top;
    showPage();
}

void CatalogGrid::tick() {
    if (!attached()) return;
    GameScrollBar& shownBar = bar();
    const int held = shownBar.pressed;
    if (held != GameScrollBar::kTrackBefore && held != GameScrollBar::kTrackAfter) return;
    // The repeat pauses while the mouse is off the pressed part and goes on when it returns.
    if (shownBar.hit(*screen, mouse.x, mouse.y) != held) return;
    const unsigned long long now = clock();
    if (now < shownBar.pressTime + kRepeatMs) return;
    // The next wait counts from now, not from when this step was due: a press at 1000 that is
    // served at 1310 repeats again from 1610.
    shownBar.pressTime = now;
    const int before = shownBar.top;
    shownBar.page(*screen);
    if (shownBar.top != before) followBar();
}

} // namespace app
