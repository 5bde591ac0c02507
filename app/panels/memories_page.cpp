/*
 * Shows memories as a paged grid of thumbnails, with a popup for the one that was picked. attach
 * must run first, as it stores the screen and page and builds the thumbnail windows of both views.
 * After that show replaces the data, and clicked changes the page, the view or the selection.
 * These end in layout when something has to be redrawn, and layout refreshes the shown grid and
 * arrows before it calls showPopup. The popup needs both a selection and popupOpen; mouseAt clears
 * only the latter.
 */
#include "app/panels/memories_page.h"

#include "app/panels/grid_paging.h"
#include "app/panels/meter_bar.h"
#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"

#include <algorithm>

namespace app {

namespace {

constexpr std::uint32_t kSmallView = 0x1000;
constexpr std::uint32_t kLargeView = 0x2000;
constexpr int kPerRow = 6;
constexpr int kColumnStep = 54;
constexpr int kRowStep = 52;
// Five steps of 54 take 270, which leaves 52 for the last column.
constexpr int kGridWidth = 322;
constexpr int kLargeRows = 4;
constexpr int kTextTopWithoutSubject = 64;
constexpr int kLeastTextBottom = 128;
constexpr int kPopupFoot = 43;

// The ids of a view's own windows: the small view's, plus 0x1000 for the large one.
constexpr std::uint32_t kArea = 0x1006;
constexpr std::uint32_t kPrevious = 0x1004;
constexpr std::uint32_t kNext = 0x1005;
constexpr std::uint32_t kViewSwitch = 0x1009;
constexpr std::uint32_t kAnchor = 0x1008;
constexpr std::uint32_t kBottomLine = 0x1007;
constexpr std::uint32_t kLargeOffset = 0x1000;

constexpr std::uint32_t kThumbnailButton = 13;

// In the coordinates of the window's parent. A missing window counts as 0, so it never wins a
// maximum.
int bottomOf(const wrn::ui::Screen& screen, int window) {
    return window < 0 ? 0 : screen.y(window) + screen.height(window);
}

// Floor division, so an area narrower than the grid still centres it.
constexpr int halfDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

} // namespace

void MemoriesPage::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    page = window;
    smallThumbnails.clear();
    largeThumbnails.clear();
    makeThumbnails(on.find(on.find(window, kSmallView), kArea), 1, smallThumbnails);
    makeThumbnails(on.find(on.find(window, kLargeView), kArea + kLargeOffset), kLargeRows, largeThumbnails);
    // The anchors stay hidden; showPopup reads only their place and width.
    on.setVisible(on.find(window, kAnchor), false);
    on.setVisible(on.find(window, kAnchor + kLargeOffset), false);
    layout();
}

void MemoriesPage::makeThumbnails(int area, int rows, std::vector<Thumbnail>& list) {
    if (!screen || area < 0) return;
    const int left = halfDown(screen->width(area) - kGridWidth);
    for (int i = 0; i < rows * kPerRow; ++i) {
        const int window = loadScript(*screen, kPanelScripts, kMemoryThumbnailScript,
                                      left + (i % kPerRow) * kColumnStep, (i / kPerRow) * kRowStep, area);
        // A failed load ends the list early. layout and clicked take the page size from the list's
        // length, so they still agree with each other on a shorter grid.
        if (window < 0) return;
        // Each thumbnail starts hidden and without a memory; layout shows it once there is
        // something to put in it.
        screen->setVisible(window, false);
        list.push_back(Thumbnail{window, std::nullopt});
    }
}

int MemoriesPage::view() const { return screen->find(page, large ? kLargeView : kSmallView); }

std::vector<MemoriesPage::Thumbnail>& MemoriesPage::shownThumbnails() {
    return large ? largeThumbnails : smallThumbnails;
}

void MemoriesPage::show(std::vector<Memory> shown) {
    if (!screen || shown == memories) return;
    // The page is kept when the count is unchanged, so a mere change of icon or flag doesn't throw
    // the player back to the first page.
    if (shown.size() != memories.size()) pageNumber = 0;
    // The selection is only an index, so it survives only if the same texts stand in the same
    // order. New pictures or flags alone leave an open popup open, and layout refreshes it.
    const bool sameTexts =
        shown.size() == memories.size() &&
        std::equal(shown.begin(), shown.end(), memories.begin(),
                   [](const Memory& a, const Memory& b) { return a.text == b.text && a.description == b.description; });
    if (!sameTexts) selected = false;
    memories = std::move(shown);
    layout();
}

void MemoriesPage::layout() {
    if (!screen) return;
    screen->setVisible(screen->find(page, kSmallView), !large);
    screen->setVisible(screen->find(page, kLargeView), large);
    std::vector<Thumbnail>& shown = shownThumbnails();
    // An empty list still counts as one per page, which keeps the page size above zero.
    const std::size_t perPage = shown.empty() ? 1 : shown.size();
    const std::size_t first = firstOnPage(pageNumber, perPage, memories.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Thumbnail& thumbnail = shown[i];
        const bool has = first + i < memories.size();
        screen->setVisible(thumbnail.window, has);
        // An empty optional differs from any memory, so a thumbnail is drawn the first time it is
        // used. Later it is redrawn only if its memory changed; pictures compare by pointer, not
        // by pixels.
        if (has && thumbnail.memory != memories[first + i]) drawThumbnail(thumbnail, memories[first + i]);
        // Set on every thumbnail at each layout, so that at most one button stays checked whatever
        // the click itself did to it.
        screen->setChecked(screen->find(thumbnail.window, kThumbnailButton), selected && first + i == selectedIndex);
    }
    const int shownView = view();
    const std::uint32_t offset = large ? kLargeOffset : 0;
    screen->setVisible(screen->find(shownView, kPrevious + offset), pageNumber > 0);
    // With 13 memories and six per page, a page starting at 6 shows the arrow (12 < 13) and one
    // starting at 12 hides it (18 is past the end).
    screen->setVisible(screen->find(shownView, kNext + offset), first + perPage < memories.size());
    showPopup();
}

void MemoriesPage::drawThumbnail(Thumbnail& thumbnail, const Memory& memory) {
    // The copy is what layout compares against next time to skip an unchanged thumbnail.
    thumbnail.memory = memory;
    const int window = thumbnail.window;
    screen->setVisible(screen->find(window, 11), memory.flag);
    screen->setVisible(screen->find(window, 10), !memory.flag);
    const int icon = screen->find(window, 12);
    screen->setVisible(icon, memory.icon != nullptr);
    if (memory.icon && icon >= 0) {
        const int width = screen->width(icon);
        const int height = screen->height(icon);
        // Centred on a canvas of the window's size: an icon 30 wide in a window of 40 starts at 5,
        // and one of 50 starts at -5, so both its sides are cut.
        screen->setImage(icon,
                         barPicture(*memory.icon, width, height, (width - static_cast<int>(memory.icon->width)) / 2,
                                    (height - static_cast<int>(memory.icon->height)) / 2));
    }
    screen->setTip(screen->find(window, kThumbnailButton), memory.text);
}

// Returns true only when the click was used. Windows outside the page are turned away first, since
// the ids tested below are small numbers that other panels may use too.
bool MemoriesPage::clicked(int window) {
    if (!screen || window < 0 || page < 0 || !screen->inside(window, page)) return false;
    const std::uint32_t id = screen->id(window);
    std::vector<Thumbnail>& shown = shownThumbnails();
    if (id == kThumbnailButton) {
        // All thumbnail buttons share one id, so the parent window tells which thumbnail was
        // clicked.
        const int parent = screen->parent(window);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].window != parent) continue;
            // The index counts through the whole list, not the page: the third thumbnail (i = 2)
            // on page 1 of a 24-thumbnail grid is memory 26.
            selectedIndex = i + shown.size() * static_cast<std::size_t>(pageNumber);
            selected = true;
            popupOpen = true;
            layout();
            return true;
        }
    }
    if (id == kPrevious || id == kPrevious + kLargeOffset) {
        pageNumber = std::max(0, pageNumber - 1);
    } else if (id == kNext || id == kNext + kLargeOffset) {
        ++pageNumber;
    } else if (id == kViewSwitch || id == kViewSwitch + kLargeOffset) {
        // Only the small view's switch has the plain id, so it leads to the large view, and the
        // large view's switch (0x2009) leads back.
        large = id == kViewSwitch;
    } else {
        return false;
    }
    layout();
    return true;
}

// Loads the popup on first need as a child of the page and then reuses it. After a failed load
// popup stays negative, so the next call tries again.
bool MemoriesPage::makePopup() {
    if (popup >= 0) return true;
    popup = loadScript(*screen, kPanelScripts, kMemoryPopupScript, 0, 0, page);
    if (popup < 0) return false;
    screen->setWrapped(screen->find(popup, 163), true);
    return true;
}

int MemoriesPage::showSubject(const Memory& memory) {
    const int subject = screen->find(popup, 162);
    screen->setVisible(subject, !memory.subjectName.empty());
    if (memory.subjectName.empty()) return kTextTopWithoutSubject;
    // The table number goes in the upper 16 bits and the text number in the lower: 0x91 and 17
    // give 0x910011.
    std::string about = screen->data().text(kLiveTextGroup, kMemoryTexts << 16 | kAboutSubjectText, 1);
    // Replaced by hand rather than through a format call, so a percent sign in the name stays
    // plain text. A text without the placeholder is shown as it is.
    if (const std::size_t at = about.find("%s"); at != std::string::npos) about.replace(at, 2, memory.subjectName);
    screen->setText(subject, about);
    return bottomOf(*screen, subject);
}

void MemoriesPage::showPopup() {
    if (!screen) return;
    // The index is checked against the list before it is used below, as the list may have been
    // replaced since the click.
    if (!selected || !popupOpen || selectedIndex >= memories.size()) {
        screen->setVisible(popup, false);
        return;
    }
    if (!makePopup()) return;
    const Memory& memory = memories[selectedIndex];
    screen->setText(screen->find(popup, 161), memory.text);
    const int top = showSubject(memory);

    const int mark = screen->find(popup, 165);
    if (mark >= 0) screen->move(mark, screen->x(mark), top);
    const int picture = screen->find(popup, 164);
    screen->setVisible(picture, memory.subjectPicture != nullptr);
    if (memory.subjectPicture && picture >= 0) screen->setImage(picture, *memory.subjectPicture);

    const int description = screen->find(popup, 163);
    if (description >= 0) {
        screen->move(description, screen->x(description), top);
        screen->setText(description, memory.description);
        // The height has to be fitted before textBottom is taken from it.
        screen->fitHeightToText(description);
    }
    // A short text still gets the least height: a description from 64 to 104 gives 128, and so a
    // popup 171 high.
    const int textBottom = std::max({bottomOf(*screen, description), bottomOf(*screen, mark), kLeastTextBottom});

    const int shownView = view();
    const std::uint32_t offset = large ? kLargeOffset : 0;
    const int anchor = screen->find(shownView, kAnchor + offset);
    const int line = screen->find(shownView, kBottomLine + offset);
    const int width = screen->width(popup);
    const int anchorWidth = anchor < 0 ? 0 : screen->width(anchor);
    // The popup is a child of the page while the anchor and line lie deeper, so their places are
    // summed up to the page first.
    const wrn::ui::Point anchorAt = placeInPage(anchor);
    const wrn::ui::Point lineAt = placeInPage(line);
    const int lineHeight = line < 0 ? 0 : screen->height(line);
    screen->resize(popup, width, textBottom + kPopupFoot);
    // Centres the popup on the anchor and puts its bottom edge on the line's bottom edge, so a
    // longer text makes it grow upward.
    screen->move(popup, anchorAt.x - (width - anchorWidth) / 2, lineAt.y + lineHeight - textBottom - kPopupFoot);

    screen->resize(screen->find(popup, 1), width, textBottom + 26);
    const int foot = screen->find(popup, 2);
    if (foot >= 0) {
        // The same half difference was subtracted from the popup's x, so the foot lands exactly on
        // the anchor's columns.
        screen->move(foot, (width - anchorWidth) / 2, textBottom + 25);
        screen->resize(foot, anchorWidth, screen->height(foot));
    }
    screen->setVisible(popup, true);
}

void MemoriesPage::mouseAt(int x, int y) {
    if (!screen || popup < 0 || !screen->visible(popup)) return;
    const std::vector<Thumbnail>& shown = shownThumbnails();
    if (shown.empty()) return;
    // The grid is the rectangle from the first thumbnail's corner to the last one's far corner.
    // Hidden thumbnails count too, so on a half-filled page the empty places don't close the
    // popup.
    const wrn::ui::Point from = screenPlace(shown.front().window);
    const wrn::ui::Point last = screenPlace(shown.back().window);
    const wrn::ui::Size size{last.x + screen->width(shown.back().window) - from.x,
                             last.y + screen->height(shown.back().window) - from.y};
    if (pointIn(from, size, x, y)) return;
    // Cleared so that a later layout doesn't reopen the popup; the selection and its checked
    // button stay until the next click or new texts.
    popupOpen = false;
    screen->setVisible(popup, false);
}

// Sets both views, so switching between them needs no further update.
void MemoriesPage::setMaximized(bool maximized) {
    if (!screen) return;
    const int smallView = screen->find(page, kSmallView);
    const int largeView = screen->find(page, kLargeView);
    screen->setVisible(screen->find(smallView, 161), maximized);
    screen->setVisible(screen->find(smallView, 162), !maximized);
    screen->setVisible(screen->find(largeView, 177), maximized);
    screen->setVisible(screen->find(largeView, 178), !maximized);
}

// Stops before adding the page's own position. A window at 10 in an area at 20 in a view at 5 is
// at 35; a negative window gives 0, 0.
wrn::ui::Point MemoriesPage::placeInPage(int window) const {
    wrn::ui::Point at{0, 0};
    for (int h = window; h >= 0 && h != page; h = screen->parent(h)) {
        at.x += screen->x(h);
        at.y += screen->y(h);
    }
    return at;
}

wrn::ui::Point MemoriesPage::screenPlace(int window) const {
    return window < 0 ? wrn::ui::Point{0, 0} : screen->origin(window);
}

} // namespace app
