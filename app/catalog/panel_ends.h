#pragma once

#include "ui/screen/screen.h"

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

} // namespace app
