#pragma once

#include "app/catalog/catalog_grid.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace app {

inline int rightEdge(const wrn::ui::Screen& screen, int window) { return screen.x(window) + screen.width(window); }

// The ends of a catalog panel, all children of the panel's window: the filler from the left piece's right edge to
// `right` (hidden when there is no room, drawn tiled), the end cap after it, and the grid's window at `right`, shown
// only with a list.
inline void layPanelEnds(wrn::ui::Screen& screen, int leftPiece, int filler, int endCap, int gridWindow, int right,
                         bool withList) {
    const int fillerX = rightEdge(screen, leftPiece);
    screen.move(filler, fillerX, screen.y(filler));
    const bool filled = fillerX < right;
    screen.setVisible(filler, filled);
    if (filled) screen.resize(filler, right - fillerX, screen.height(filler));
    screen.move(endCap, filled ? rightEdge(screen, filler) : fillerX, screen.y(endCap));
    screen.move(gridWindow, right, screen.y(gridWindow));
    screen.setVisible(gridWindow, withList);
}

// The windows a buy or build panel keeps: its own, the area of its buttons, the category list and the sub-panels.
struct CatalogPanelWindows {
    wrn::ui::Screen* screen = nullptr;
    int window = -1;
    int area = -1;
    int categoryFrame = -1;
    std::vector<int> subPanels;

protected:
    bool attached() const { return screen && window >= 0; }

    // Keeps the screen and the panel's window and finds the button area and the category list in it; false, with
    // nothing found, when the panel has no window.
    bool attachWindows(wrn::ui::Screen& onScreen, int panelWindow, std::uint32_t areaId,
                       std::uint32_t categoryFrameId) {
        screen = &onScreen;
        window = panelWindow;
        if (window < 0) return false;
        area = screen->find(window, areaId);
        categoryFrame = screen->find(area, categoryFrameId);
        subPanels.clear();
        return true;
    }

    // The answer to a click that ends before the panel's own buttons: false when it isn't the panel's, true when
    // its grid took it; none for a click elsewhere in the panel, once the grid's description is closed.
    std::optional<bool> clickBeforeButtons(int clickedWindow, CatalogGrid& grid) const {
        if (!attached() || clickedWindow < 0) return false;
        if (grid.clicked(clickedWindow)) return true;
        if (!screen->inside(clickedWindow, window)) return false;
        grid.closeDescription();
        return std::nullopt;
    }
};

} // namespace app
