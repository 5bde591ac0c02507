#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"

// The world tip's speech bubble: where it goes beside, above or below the point it points at, and its picture cut
// from the game's bubble picture, a 5 x 5 grid of cells (corners, edges, body rows and the four pointers).
namespace wrn::ui {

// The bubble for a text block at a point inside the area; `unit` is a fifth of the bubble picture's width.
WorldTipLayout layoutWorldTip(int x, int y, int textWidth, int textHeight, const Edges& area, int unit);

// The bubble picture of a layout, the size of its bounds; empty for no size or a picture too small to cut.
tga::Pixels drawWorldTip(const tga::Pixels& picture, const WorldTipLayout& layout);

} // namespace wrn::ui
