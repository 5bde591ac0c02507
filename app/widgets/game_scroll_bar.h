#pragma once

#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <cstdint>
#include <string>

namespace app {

// The game's own scroll bar: a track and a thumb, each cut into a start cap, a stretched middle and an end cap, in
// six picture pieces inside a holder window. The thumb picture holds four frames side by side across the bar
// (stacked for a horizontal bar): 1 normal, 2 hovered, 3 pressed. The owner sets `count`, `visible` and `top`, then
// calls `show`. Every operation on an unattached bar (holder -1) does nothing.
class GameScrollBar {
public:
    // Parts under a point.
    static constexpr int kNone = 0;
    static constexpr int kTrackBefore = 1; // the track before the thumb
    static constexpr int kTrackAfter = 2;
    static constexpr int kThumb = 3;

    // The bar's thickness: the larger of the track picture's width and a quarter of the thumb picture's width, a
    // missing picture counting 0.
    static int width(wrn::ui::Screen& screen, unsigned group, unsigned track, unsigned thumb);
    // False, leaving the bar unattached, for a negative holder, a missing picture, a track 0 wide or a thumb of 3 or
    // fewer pixels across.
    bool attach(wrn::ui::Screen& screen, int holder, unsigned group, unsigned track, unsigned thumb, bool horizontal);
    static wrn::ui::Window piece(const std::string& image);

    void layTrack(wrn::ui::Screen& screen) const;
    void showFrame(wrn::ui::Screen& screen);
    void show(wrn::ui::Screen& screen);
    int hit(const wrn::ui::Screen& screen, int x, int y) const;
    // The point's offset along the bar from the holder's start on screen.
    int along(const wrn::ui::Screen& screen, int x, int y) const;
    bool mouseDown(wrn::ui::Screen& screen, int x, int y, unsigned long long ms);
    void mouseMove(wrn::ui::Screen& screen, int x, int y);
    // One page step towards the pressed track part: a screenful less one item.
    void page(wrn::ui::Screen& screen);

    int lastTop() const { return count > visible ? count - visible : 0; }

    int holder = -1;
    int trackStart = -1;
    int trackMiddle = -1;
    int trackEnd = -1;
    int thumbStart = -1;
    int thumbMiddle = -1;
    int thumbEnd = -1;
    bool horizontal = false;
    int trackLength = 0; // the track picture along the bar
    int trackThickness = 0;
    int trackCap = 0;
    int thumbLength = 0; // the thumb picture along the bar
    int thumbCap = 0;
    int frameSize = 0; // one frame of the thumb picture across the bar
    int thumbSize = 0; // the shown thumb along the holder
    int thumbPosition = 0;
    int count = 0;
    int visible = 0;
    int top = 0;
    int pressed = kNone;
    int hover = kNone;
    int grab = 0;                     // while dragging, the press point's offset from the thumb's start
    unsigned long long pressTime = 0; // of the last page step

private:
    int holderLength(const wrn::ui::Screen& screen) const;
    // Sizes and places a piece given across and along the bar.
    void place(wrn::ui::Screen& screen, int piece, int across, int alongSize, int at) const;
    // A picture part given as for a vertical bar.
    void showPart(wrn::ui::Screen& screen, int piece, int left, int top, int right, int bottom) const;
};

} // namespace app
