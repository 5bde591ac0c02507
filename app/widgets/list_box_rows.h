#pragma once

#include "app/widgets/game_scroll_bar.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <vector>

namespace app {

// The row windows of one list window, scrolled by whole rows: the rows that fit are placed one under the other, the
// others hidden, and the game's scroll bar stands beside the list (or at a given place in it). Inert until attached.
class ListBoxRows {
public:
    struct Layout {
        int rowHeight = 0; // below 1 counts as 1
        int rowGap = 0;    // space above each row; 0 or less packs the rows
        int rowLeft = 0;   // x of every row in the list window
        int rowTop = 0;    // added to the y of the first row
        int barX = 0;      // the bar's place and length in the list window, with `placeBar` only
        int barY = 0;
        int barLength = 0;
        bool placeBar = false; // false: 3 pixels right of the list, from its top, as long as the visible rows
    };
    struct BarImages {
        std::uint32_t group = 0;
        std::uint32_t track = 0;
        std::uint32_t thumb = 0;
    };

    void attach(wrn::ui::Screen& screen, int listWindow, const Layout& layout, BarImages images);
    void attach(wrn::ui::Screen& screen, int listWindow, int rowHeight, BarImages images);
    // Takes the row windows, scrolls to the top and shows them.
    void setRows(std::vector<int> rowWindows);
    void showRows();
    int lastTop() const; // the row count less the visible count, at least 0
    void showRow(int row);
    // `top` takes the bar's top, and the rows follow when it moved.
    void followBar();
    // True exactly when the bar took the press.
    bool mouseDown(int x, int y, unsigned long long ms);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    // While the track is held, one more page step each time more than `kRepeatMs` passed since the last.
    void tick(unsigned long long ms);
    // One row back for a positive delta, one forward for a negative one; true when the point is over the list.
    bool wheel(int x, int y, int delta);

    static constexpr unsigned long long kRepeatMs = 300;

    wrn::ui::Screen* screen = nullptr;
    int list = -1;
    int barHolder = -1;
    GameScrollBar bar;
    std::vector<int> rows;
    int rowHeight = 1;
    int listWidth = 0; // as found at attach
    int listHeight = 0;
    int visibleRows = 0;
    int pitch = 1;
    int firstRowY = 0;
    int rowX = 0;
    int top = 0; // the first visible row
};

} // namespace app
